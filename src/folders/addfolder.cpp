#include "addfolder.h"
#include "ansicode.h"

#include "filesystem.h"

#include "queue/paths.h"
#include "shell/designnames.h"
#include "shell/dialogs.h"
#include "shell/errorreport.h"
#include "shell/eventloop.h"
#include "shell/failure.h"

#include <QDir>
#include <QElapsedTimer>

#include <algorithm>
#include <new>
#include <unordered_set>

namespace taskgrid::folders {

namespace {

const QString kScanLocation = shell::design::locationText(shell::design::Routine::FolderScan);

// Names this long never fitted a Windows path, and they bound the depth of
// the walk.
constexpr qsizetype kMaxName = 260;

// The attribute values of folders the walk never takes: hidden system
// folders, also when they are reparse points.
constexpr int kHiddenSystemFolder = Hidden | System | Directory;
constexpr int kHiddenSystemLink = kHiddenSystemFolder | ReparsePoint;

QChar separator()
{
    return QDir::separator();
}

bool passesFolderFilter(const FileSystem& fs, const QString& entry, int attributes)
{
    return fs.isRootFolder(entry) ||
           (attributes != kHiddenSystemFolder && attributes != kHiddenSystemLink);
}

void sortByName(QStringList& names)
{
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int c = QString::compare(a, b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
}

struct FolderKeyHash
{
    size_t operator()(const FolderKey& k) const noexcept
    {
        return std::hash<std::uint64_t>()(k.inode * 31 + k.device);
    }
};

// Folders taken so far by one walk. A link to a folder is followed only when
// its target has not been taken yet, so a link back up the tree never loops.
class Walk
{
public:
    explicit Walk(const FileSystem& fs) : m_fs(fs) {}

    // A large tree passes a yield point tens of thousands of times a second;
    // turning the event loop at most every few milliseconds keeps the window
    // just as responsive (a frame lasts 16 ms) at a fraction of the cost. The
    // first yield point of a walk always turns it.
    void yield()
    {
        if (!m_sinceYield.isValid() || m_sinceYield.hasExpired(4)) {
            shell::yieldToEventLoop();
            m_sinceYield.start();
        }
    }

    void note(const QString& folder)
    {
        if (const auto key = m_fs.folderKey(folder))
            m_taken.insert(*key);
    }

    bool admit(const QString& folder)
    {
        const auto key = m_fs.folderKey(folder);
        if (!key)
            return true;
        if (m_taken.insert(*key).second)
            return true;
        // Taken before: a real folder is still walked where it stands, a link
        // to it is not followed.
        const int attributes = m_fs.attributes(folder);
        return attributes < 0 || (attributes & ReparsePoint) == 0;
    }

private:
    const FileSystem& m_fs;
    std::unordered_set<FolderKey, FolderKeyHash> m_taken;
    QElapsedTimer m_sinceYield;
};

// Returns how many folders it appended to the list.
qsizetype walkLevel(shell::Dialogs& dialogs, QStringList& folderList, bool recurse, Walk& walk)
{
    shell::Guard guard(dialogs, kScanLocation);
    const FileSystem& fs = fileSystem(); // 100
    QStringList children;                // 104

    // Once a folder has passed the filter, a failure no longer gets a report:
    // it ends the work on the folder it happened in.
    bool listingHandler = false;
    auto step = [&](int number, auto&& statements) {
        if (listingHandler)
            statements();
        else
            guard.step(number, statements);
    };
    auto test = [&](int number, auto&& condition) {
        return listingHandler ? condition() : guard.test(number, condition);
    };

    // 106: a snapshot, so taking a folder out of the list does not disturb
    // the walk over it.
    const QStringList entries = folderList;
    for (const QString& entry : entries) {
        int failure = 0;
        try {
            if (!test(108, [&] { return IsFolder(entry); }))
                continue;
            if (!test(110, [&] { return entry.size() < kMaxName; }))
                continue;
            int attributes = -1;
            step(112, [&] {
                attributes = fs.attributes(entry);
                if (attributes < 0)
                    throw shell::Failure(shell::ErrorNumber::PathNotFound,
                                         QStringLiteral("Path not found"));
            });
            step(114, [&] { walk.yield(); });
            if (!test(116, [&] { return passesFolderFilter(fs, entry, attributes); }))
                continue;
            listingHandler = true;

            QStringList names = fs.subFolders(entry); // 118
            sortByName(names);
            for (const QString& name : names) {
                walk.yield(); // 120
                if (name.size() >= kMaxName || HasUnusualCharacters(name) ||
                    name.contains(QLatin1Char('?')) || name == QLatin1String(".") ||
                    name == QLatin1String(".."))
                    continue;
                const QString child = entry + name + separator();
                if (walk.admit(child))
                    children.append(child); // 132, 134
            }
        } catch (const shell::Failure& f) {
            failure = f.number();
        } catch (const std::bad_alloc&) {
            failure = base::number(base::ErrorNumber::OutOfMemory);
        } catch (const std::exception&) {
            failure = -1;
        }
        // 138: a folder that cannot be listed, or is gone, leaves the list;
        // any other failure is forgotten.
        if (failure == base::number(base::ErrorNumber::PermissionDenied) ||
            failure == base::number(base::ErrorNumber::PathNotFound)) {
            const qsizetype at = folderList.indexOf(entry);
            if (at >= 0)
                folderList.removeAt(at);
        }
    }

    qsizetype descendants = 0;
    guard.step(150, [&] {
        if (!children.isEmpty() && recurse)
            descendants = walkLevel(dialogs, children, true, walk);
    });

    // The descendants the level below appended have passed these same tests
    // there; asking again at every level above would only repeat the lookups.
    const qsizetype checked = children.size() - descendants;
    qsizetype appended = 0;
    for (qsizetype i = 0; i < children.size(); ++i) { // 152
        const QString& child = children[i];
        if (i < checked) {
            if (!guard.test(154, [&] { return IsFolder(child); }))
                continue;
        }
        guard.step(156, [&] { walk.yield(); });
        if (i < checked) {
            if (!guard.test(158,
                            [&] { return passesFolderFilter(fs, child, fs.attributes(child)); }))
                continue;
        }
        if (guard.step(160, [&] { folderList.append(child); }))
            ++appended;
    }
    return appended;
}

bool matchFrom(QStringView name, QStringView pattern)
{
    // Greedy match with one backtrack point: the last "*" seen.
    qsizetype n = 0, p = 0, starP = -1, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == QLatin1Char('*')) {
            starP = p++;
            starN = n;
        } else if (p < pattern.size() && (pattern[p] == QLatin1Char('?') ||
                                          pattern[p].toCaseFolded() == name[n].toCaseFolded())) {
            ++p;
            ++n;
        } else if (starP >= 0) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == QLatin1Char('*'))
        ++p;
    return p == pattern.size();
}

} // namespace

QString BrowseForFolder(shell::Dialogs& dialogs, const QString& title, const QString& startFolder)
{
    // Whatever form the dialog gives, the root keeps its separator and every
    // other folder has none.
    return queue::WithoutEndingSeparators(dialogs.browseForFolder(title, startFolder));
}

void collectSubfolders(shell::Dialogs& dialogs, QStringList& folderList, bool recurse)
{
    Walk walk(fileSystem());
    for (const QString& entry : std::as_const(folderList))
        walk.note(entry);
    walkLevel(dialogs, folderList, recurse, walk);
}

QStringList ListFilesInFolder(const QString& folder, const QString& pattern)
{
    QString dir = folder;
    if (!dir.endsWith(separator()))
        dir += separator();
    const FileSystem& fs = fileSystem();
    QStringList names = fs.fileNames(dir);
    names.removeIf([&](const QString& name) { return !MatchesPattern(name, pattern); });
    sortByName(names);
    return names;
}

bool IsOpenableFile(const QString& path)
{
    return fileSystem().isOpenableFile(path);
}

bool IsFolder(const QString& path)
{
    const int attributes = fileSystem().attributes(path);
    return attributes >= 0 && (attributes & Directory) != 0;
}

bool HasUnusualCharacters(QStringView name)
{
    for (QChar c : name) {
        const int code = AnsiCode(c.unicode());
        if (code < 32 || (code >= 127 && code <= 159) || code == '?')
            return true;
    }
    return false;
}

bool IsQueueableListedFile(const QString& path)
{
    return !fileSystem().isHiddenArchiveOnly(path);
}

int FileAttributes(const QString& path)
{
    return fileSystem().attributes(path);
}

bool MatchesPattern(QStringView name, QStringView pattern)
{
    if (pattern == u"*" || pattern == u"*.*")
        return true;
    if (matchFrom(name, pattern))
        return true;
    return pattern.endsWith(QLatin1String(".*")) && matchFrom(name, pattern.chopped(2));
}

void ScanDroppedFolder(shell::Dialogs& dialogs, const QString& folder,
                       const std::function<void(const QString&)>& found)
{
    QStringList folders{folder + separator()};
    collectSubfolders(dialogs, folders, true);
    for (const QString& entry : std::as_const(folders)) {
        const QString dir = entry.chopped(1);
        QStringList names;
        try {
            names = ListFilesInFolder(dir, QStringLiteral("*.*"));
        } catch (const shell::Failure&) {
            // Gone or denied since the walk: it has nothing to give.
            continue;
        }
        for (const QString& name : std::as_const(names)) {
            if (name.startsWith(QLatin1Char('~')))
                continue;
            const QString path = dir + separator() + name;
            if (IsQueueableListedFile(path))
                found(queue::CleanPath(path));
        }
    }
}

} // namespace taskgrid::folders
