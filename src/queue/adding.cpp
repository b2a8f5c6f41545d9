/*
 * Adds the files chosen in the open-file dialog to the queue, each step run through the guard with
 * its number. openFileResult packs a choice into one NUL-separated string, folder first, which the
 * command splits back apart; openFileNameFilters turns a "description|patterns" filter into Qt
 * name filters.
 */
#include "adding.h"

#include "listview1.h"
#include "paths.h"

#include "app/errorreport.h"
#include "app/failure.h"

#include <QDir>
#include <QFileInfo>

namespace taskgrid::queue {

namespace {

const QString kLocation = QStringLiteral("in Tessera2021/08/31.Form1.PushButton1_Click ");
constexpr int kBufferTooSmall = 20476;

} // namespace

void PushButton1_Click(CommandContext& ctx)
{
    app::Guard guard(ctx.dialogs, kLocation);

    app::OpenFileRequest request;
    guard.step(100, [&] {
        request.title = kOpenFileTitle;
        request.filter = kOpenFileFilter;
        request.flags = kOpenFileFlags;
    });

    QString fileName;
    bool tooMany = false;
    guard.step(102, [&] {
        try {
            fileName = ctx.dialogs.openFile(request);
        } catch (const app::Failure& f) {
            // Only the buffer-too-small failure, the one openFileResult throws, becomes the
            // too-many-files message; any other failure goes on to the guard.
            if (f.number() != kBufferTooSmall)
                throw;
            tooMany = true;
        }
    });
    if (tooMany) {
        guard.step(102, [&] {
            ctx.dialogs.messageBox(QStringLiteral("You've selected too many files to add.\r\r"
                                                  "Please try adding via the \"Add All\" button."),
                                   app::OkOnly);
        });
        return;
    }

    // An empty answer, as openFileResult gives when no path is chosen, adds nothing.
    if (!guard.test(104, [&] { return !fileName.isEmpty(); }))
        return;

    QStringList parts;
    guard.step(106, [&] { parts = fileName.split(QChar(0)); });

    if (guard.test(108, [&] { return parts.size() <= 1; })) {
        guard.step(110, [&] { ctx.list.append(parts.value(0)); });
        return;
    }

    const QString folder = parts.front();
    for (qsizetype i = 1; i < parts.size(); ++i) { // 112
        // A failure here costs this one file; the others are still added.
        guard.step(114, [&] {
            // Folder, separator and name can double a separator, as a root folder does: "/" + "/"
            // + "a.mpx" gives "//a.mpx", which CleanPath makes "/a.mpx".
            if (!parts[i].isEmpty())
                ctx.list.append(CleanPath(folder + QDir::separator() + parts[i]));
        });
    }
}

QString openFileResult(const QStringList& chosenPaths, int bufferSize)
{
    // Qt's dialog answers with "/"; the queue shows the platform's separators.
    QString result;
    if (chosenPaths.size() == 1) {
        result = QDir::toNativeSeparators(chosenPaths.front());
    } else if (chosenPaths.size() > 1) {
        const QString folder = QFileInfo(chosenPaths.front()).absolutePath();
        const QDir dir(folder);
        result = QDir::toNativeSeparators(folder);
        for (const QString& path : chosenPaths)
            result += QChar(0) + dir.relativeFilePath(path);
    }
    // One more character is counted for a terminating NUL: "/p", "a.mpx" and "b.mpx" make
    // "/p\0a.mpx\0b.mpx", 14 characters, so a buffer below 15 throws.
    if (result.size() + 1 > bufferSize)
        throw app::Failure(kBufferTooSmall, QStringLiteral("Buffer too small"));
    return result;
}

QStringList openFileNameFilters(const QString& filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    // Parts pair up as description and patterns; an odd last part is dropped.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString& description = parts[i];
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        // "Projects|*.mpp;*.mpx" becomes "Projects (*.mpp *.mpx)"; a description that already
        // shows its patterns is kept as it is.
        if (description.contains(QLatin1Char('(') + patterns + QLatin1Char(')')))
            out.append(description);
        else
            out.append(description + QStringLiteral(" (") + patterns + QLatin1Char(')'));
    }
    return out;
}

} // namespace taskgrid::queue
