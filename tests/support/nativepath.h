#pragma once

// Paths as the platform spells them. Tests write paths with "/"; the code
// under test joins names with the platform's separator, as Windows users see
// them in the list.

#include "qstringprinter.h"

#include <QDir>
#include <QString>
#include <QStringList>

namespace taskgrid::test {

// What an absolute path starts with before its first separator: a drive on
// Windows, nothing elsewhere, so that top + "/plans" names a folder on both.
#ifdef _WIN32
inline const QString top = QStringLiteral("C:");
#else
inline const QString top;
#endif

inline QString native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

inline QStringList native(const QStringList& paths)
{
    QStringList out;
    out.reserve(paths.size());
    for (const QString& p : paths)
        out.append(native(p));
    return out;
}

// The same path with "/" again, for comparing with what a test wrote.
inline QString portable(const QString& path)
{
    return QDir::fromNativeSeparators(path);
}

} // namespace taskgrid::test
