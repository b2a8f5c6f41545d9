#pragma once

// Builds small file trees in a temporary folder for the folder tests.

#include "qstringprinter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#endif

namespace taskgrid::test {

class TempTree
{
public:
    TempTree() { EXPECT_TRUE(m_dir.isValid()); }

    QString root() const { return m_dir.path(); }
    QString path(const QString& relative) const { return root() + "/" + relative; }

    // Creates a file (and its folders); a name ending in "/" makes a folder.
    TempTree& add(const QString& relative)
    {
        const QString full = path(relative);
        if (relative.endsWith('/')) {
            EXPECT_TRUE(QDir().mkpath(full)) << full.toStdString();
        } else {
            QDir().mkpath(QFileInfo(full).path());
            QFile f(full);
            EXPECT_TRUE(f.open(QIODevice::WriteOnly)) << full.toStdString();
        }
        return *this;
    }
    TempTree& link(const QString& relative, const QString& target)
    {
        EXPECT_TRUE(QFile::link(target, path(relative))) << relative.toStdString();
        return *this;
    }
    TempTree& readOnly(const QString& relative)
    {
        EXPECT_TRUE(QFile::setPermissions(path(relative),
                                          QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        return *this;
    }

    // A name starting with "." hides a file on POSIX; Windows keeps an
    // attribute for it, which this sets there.
    TempTree& hidden(const QString& relative)
    {
#ifdef _WIN32
        const std::wstring p = QDir::toNativeSeparators(path(relative)).toStdWString();
        const DWORD a = GetFileAttributesW(p.c_str());
        EXPECT_TRUE(a != INVALID_FILE_ATTRIBUTES &&
                    SetFileAttributesW(p.c_str(), a | FILE_ATTRIBUTE_HIDDEN))
            << relative.toStdString();
#else
        EXPECT_TRUE(QFileInfo(relative).fileName().startsWith('.')) << relative.toStdString();
#endif
        return *this;
    }

private:
    QTemporaryDir m_dir;
};

} // namespace taskgrid::test
