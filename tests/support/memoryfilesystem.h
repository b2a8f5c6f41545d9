/*
 * An in-memory folders::FileSystem for tests. folder and file register paths and create any
 * missing parent folders, while failListing and failAttributes arm a failure number that the
 * matching query then throws as shell::Failure. Every path first goes through key, which collapses
 * repeated separators and drops a trailing one, so different spellings reach the same Node. Each
 * node keeps its children's names, and subFolders and fileNames split them by the Directory bit.
 * Each add gives the node a new serial, which folderKey returns as the folder's identity.
 */
#pragma once

// A file system held in memory, for what cannot be made on disk by a test
// running as root: denied listings, system attributes, the root folder.

#include "folders/filesystem.h"
#include "shell/failure.h"

#include <QDir>
#include <QMap>
#include <QString>
#include <QStringList>

namespace taskgrid::test {

class MemoryFileSystem : public folders::FileSystem
{
public:
    // Adds a folder and any missing parents.
    MemoryFileSystem& folder(const QString& path, int attributes = folders::Directory)
    {
        // The Directory bit is forced on, so extra attributes such as hidden never turn a folder
        // into a file.
        add(path, attributes | folders::Directory);
        return *this;
    }
    MemoryFileSystem& file(const QString& path, int attributes = folders::Archive)
    {
        add(path, attributes);
        return *this;
    }
    // Listing the folder's subfolders fails with this number.
    MemoryFileSystem& failListing(const QString& path, int number)
    {
        // Arming a path that was never added creates a bare folder node, and no parent lists it.
        m_nodes[key(path)].listingFailure = number;
        return *this;
    }
    // Reading the path's attributes fails with this number (a broken
    // file-system service).
    MemoryFileSystem& failAttributes(const QString& path, int number)
    {
        m_nodes[key(path)].attributeFailure = number;
        return *this;
    }

    // An unknown path gives -1 rather than throwing; an armed failure takes precedence over the
    // stored attributes.
    int attributes(const QString& path) const override
    {
        const auto it = m_nodes.find(key(path));
        if (it == m_nodes.end())
            return -1;
        if (it->attributeFailure)
            throw shell::Failure(it->attributeFailure, QStringLiteral("Attributes failed"));
        return it->attributes;
    }
    // Root is the key "/" after collapsing, so "//" counts as root too.
    bool isRootFolder(const QString& path) const override { return key(path) == "/"; }
    // An unknown folder throws 76 before any armed listing failure is checked; fileNames, by
    // contrast, returns an empty list for it.
    QStringList subFolders(const QString& folder) const override
    {
        const auto it = m_nodes.find(key(folder));
        if (it == m_nodes.end())
            throw shell::Failure(76, QStringLiteral("Path not found"));
        if (it->listingFailure)
            throw shell::Failure(it->listingFailure, QStringLiteral("Listing failed"));
        return names(key(folder), true);
    }
    QStringList fileNames(const QString& folder) const override
    {
        return m_nodes.contains(key(folder)) ? names(key(folder), false) : QStringList{};
    }
    bool isOpenableFile(const QString& path) const override
    {
        const auto it = m_nodes.find(key(path));
        return it != m_nodes.end() && !(it->attributes & folders::Directory);
    }
    std::optional<folders::FolderKey> folderKey(const QString& path) const override
    {
        const auto it = m_nodes.find(key(path));
        if (it == m_nodes.end() || !(it->attributes & folders::Directory))
            return std::nullopt;
        // The first part is 0 for every path, so only the serial tells folders apart. Re-adding a
        // path gives it a new serial.
        return folders::FolderKey{0, static_cast<std::uint64_t>(it->serial)};
    }

private:
    struct Node
    {
        int attributes = folders::Directory;
        int listingFailure = 0;
        int attributeFailure = 0;
        int serial = 0;
        QStringList children;
    };

    // One separator between names, none at the end but for the root. Either
    // separator serves, as on Windows.
    static QString key(const QString& path)
    {
        // For example, "a//b/" gives "a/b": the second slash is skipped because k already ends
        // with one, and the trailing slash is chopped. "/" stays "/" because its size is 1.
        QString k;
        for (QChar c : QDir::fromNativeSeparators(path)) {
            if (c != QLatin1Char('/') || !k.endsWith(QLatin1Char('/')))
                k.append(c);
        }
        if (k.size() > 1 && k.endsWith(QLatin1Char('/')))
            k.chop(1);
        return k;
    }

    void add(const QString& path, int attributes)
    {
        const QString k = key(path);
        const qsizetype slash = k.lastIndexOf(QLatin1Char('/'));
        // A key with no slash gets no parent. For "/plans/a.mpp" the parent is "/plans", and the
        // recursion then adds "/" above it.
        if (slash >= 0 && k != "/") {
            const QString parent = slash == 0 ? QStringLiteral("/") : k.left(slash);
            if (!m_nodes.contains(parent))
                add(parent, folders::Directory);
            m_nodes[parent].children.append(k.mid(slash + 1));
        }
        Node& n = m_nodes[k];
        // Re-adding an existing path overwrites its attributes.
        n.attributes = attributes;
        n.serial = ++m_serial;
    }

    QStringList names(const QString& folder, bool folders) const
    {
        QStringList out;
        for (const QString& name : m_nodes.value(folder).children) {
            // Builds the child's key with the same single separator key produces, so the lookup
            // matches the stored node.
            const QString child = folder == "/" ? "/" + name : folder + "/" + name;
            if (bool(m_nodes.value(child).attributes & folders::Directory) == folders)
                out.append(name);
        }
        return out;
    }

    QMap<QString, Node> m_nodes;
    int m_serial = 0;
};

} // namespace taskgrid::test
