#include "paths.h"

#include "filequeue.h"

#include <QDir>

namespace taskgrid::queue {

namespace {

// Replaces pairs of separators, left to right over non-overlapping pairs.
QString collapsePairs(QStringView s, QChar sep)
{
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        out.append(s[i]);
        if (s[i] == sep && i + 1 < s.size() && s[i + 1] == sep)
            ++i;
    }
    return out;
}

} // namespace

QString CleanPath(const QString& path)
{
    const QChar sep = QDir::separator();
    if (path.isEmpty() || path.front() != sep)
        return collapsePairs(path, sep);
    qsizetype k = 1;
    while (k < path.size() && path[k] == sep)
        ++k;
    // A leading run names a network path where the separator is a backslash;
    // on POSIX it is just the root.
    const QString lead = sep == QLatin1Char('\\') ? QStringLiteral("\\\\") : QStringLiteral("/");
    return lead + collapsePairs(QStringView(path).mid(k), sep);
}

QString WithoutEndingSeparators(QString folder)
{
    const QChar sep = QDir::separator();
    // "C:" alone would name the drive's current folder, not its root.
    const auto isDriveRoot = [&](qsizetype end) {
        return end == 3 && folder[0].isLetter() && folder[1] == QLatin1Char(':');
    };
    qsizetype end = folder.size();
    while (end > 1 && folder[end - 1] == sep && !isDriveRoot(end))
        --end;
    folder.truncate(end);
    return folder;
}

bool IsInList(const FileQueue& list, const QString& text)
{
    bool found = false;
    for (int i = 1; i <= list.count(); ++i) {
        if (list.text(i) == text)
            found = true;
    }
    return found;
}

} // namespace taskgrid::queue
