#include "startimport.h"

#include "convert/columnchoice.h"
#include "shell/errorreport.h"
#include "shell/failure.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>
#include <QUrl>

namespace taskgrid::commands {

namespace {

// "~/Documents/Taskgrid" for a folder in the home folder, as a Unix desktop
// writes it; the folder as it is elsewhere.
QString homeAbbreviated(const QString& folder)
{
#ifdef Q_OS_WIN
    return folder;
#else
    const QString home = QDir::homePath();
    if (home.size() > 1 && (folder == home || folder.startsWith(home + QLatin1Char('/'))))
        return QLatin1Char('~') + folder.mid(home.size());
    return folder;
#endif
}

// The window's queue as the conversion reads it.
class WindowQueue : public convert::ConversionQueue
{
public:
    explicit WindowQueue(queue::FileQueue& list) : m_list(list) {}
    int count() override { return m_list.count(); }
    QString text(int position) override { return m_list.text(position); }

private:
    queue::FileQueue& m_list;
};

// The run's progress on the window: the busy pointer, the bar and its text.
class WindowProgress : public convert::ConversionObserver
{
public:
    WindowProgress(shell::PointerState& pointer, ImportView& view)
        : m_pointer(pointer), m_view(view)
    {}
    void setBusy() override { m_pointer.setPointer(shell::BusyPointer); }
    void showProgress(double value) override { m_view.setProgressValue(value); }
    void showStatus(const QString& text) override { m_view.setProgressText(text); }
    void yield() override { m_view.yield(); }

private:
    shell::PointerState& m_pointer;
    ImportView& m_view;
};

// A second click while the run yields must not start a run inside the run.
bool g_importing = false;

class Importing
{
public:
    Importing() { g_importing = true; }
    ~Importing() { g_importing = false; }
    Importing(const Importing&) = delete;
    Importing& operator=(const Importing&) = delete;
};

// The hand-over: the workbook opens in the desktop's program for .xlsx files.
// Where there is none, the user is told where the workbook is and can open its
// folder; nothing failed, so no error report.
void handOver(CommandContext& ctx, shell::Guard& guard, int step, const QString& savedAs)
{
    guard.step(step, [&] {
        if (ctx.desktop.openUrl(QUrl::fromLocalFile(savedAs)))
            return;
        const QString folder = QFileInfo(savedAs).absolutePath();
        const int answer = ctx.dialogs.messageBox(
            QStringLiteral("The workbook was saved as %1.\r\n\r\nNo program opened it: there may "
                           "be none for .xlsx files on this computer. Would you like to open its "
                           "folder?")
                .arg(QDir::toNativeSeparators(savedAs)),
            shell::YesNo);
        if (answer == shell::AnswerYes)
            ctx.desktop.openUrl(QUrl::fromLocalFile(folder));
    });
}

} // namespace

ImportSetup defaultImportSetup()
{
    ImportSetup setup;
    setup.outputFolder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) +
                         QStringLiteral("/Taskgrid");
    return setup;
}

void startImport(CommandContext& ctx, ImportView& view, const ImportSetup& setup)
{
    if (g_importing)
        return;
    const Importing importing;
    shell::Guard guard(ctx.dialogs, convert::kStartImportLocation);

    // 102: the list of files not imported starts empty. 106: no spreadsheet
    // program is ever driven, so none can be open and in the way.
    if (!guard.test(112, [&] { return ctx.list.count() > 0; })) {
        guard.step(
            334, [&] { ctx.dialogs.messageBox(QStringLiteral("No files added."), shell::OkOnly); });
        return;
    }

    convert::ConversionRequest request;
    // A failed reading of the option selects one-sheet mode.
    request.mode = guard.test(114, [&] { return view.oneSheetSelected(); })
                       ? convert::CombineMode::OneSheet
                       : convert::CombineMode::MultiSheet;
    // The chosen columns. A store that cannot be read gives the four standard
    // ones quietly: the run itself has nothing to report.
    convert::ColumnChoice columns;
    try {
        columns = convert::parseColumnChoice(ctx.settings.read(shell::Settings::kColumns));
    } catch (const shell::Failure&) {
        columns = convert::ColumnChoice{};
    }
    request.columns = columns.columns;
    request.outline = columns.outline;
    request.outputFolder = setup.outputFolder;
    request.files = setup.files;
    request.read = setup.read;

    WindowQueue queue(ctx.list);
    WindowProgress progress(ctx.pointer, view);
    const convert::ConversionOutcome outcome =
        convert::runConversion(request, queue, progress, ctx.dialogs);
    if (!outcome.savedAs.isEmpty())
        handOver(ctx, guard, request.mode == convert::CombineMode::OneSheet ? 212 : 326,
                 outcome.savedAs);

    // 326: the finishing steps.
    guard.step(326, [&] { ctx.pointer.setPointer(shell::DefaultPointer); });
    guard.step(326, [&] { view.setProgressValue(0); });
    guard.step(326, [&] {
        // Where the workbook went: nothing else on screen says so when the
        // desktop's program for it does not start.
        const QFileInfo saved(outcome.savedAs);
        view.setProgressText(
            outcome.savedAs.isEmpty()
                ? QStringLiteral("Progress Bar")
                : QStringLiteral("Saved: %1 in %2")
                      .arg(saved.fileName(),
                           homeAbbreviated(QDir::toNativeSeparators(saved.absolutePath()))));
    });

    QString text = QStringLiteral("Done.");
    if (!outcome.notImported.isEmpty())
        text += QStringLiteral("\r\nThese files could not be imported:");
    QStringList details;
    if (!outcome.savedAs.isEmpty()) {
        const QFileInfo saved(outcome.savedAs);
        details << QStringLiteral("Saved: ") + QDir::toNativeSeparators(saved.absolutePath()) +
                       QDir::separator() + saved.fileName();
    }
    for (const convert::NotImported& file : outcome.notImported) {
        // Escaped, so that a name holding a line break cannot read as two files.
        text += QStringLiteral("\r\n") + convert::escapedPath(file.path);
        details << file.line();
    }
    for (const convert::CutCells& file : outcome.cutCells)
        details << file.line();
    guard.step(332, [&] {
        ctx.dialogs.messageBox(text, shell::OkOnly, QString(), details.join(QLatin1Char('\n')));
    });
}

} // namespace taskgrid::commands
