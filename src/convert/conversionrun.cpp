#include "conversionrun.h"

#include "columns.h"
#include "readiness.h"
#include "shell/errorreport.h"
#include "shell/failure.h"
#include "shell/pointer.h"

#include <QDir>

#include <algorithm>
#include <climits>
#include <memory>
#include <string>

namespace taskgrid::convert {

QString FileNameFromPath(const QString& path)
{
    // Queued paths use the platform's separator.
    const qsizetype i = path.lastIndexOf(QDir::separator());
    return i < 0 ? path : path.mid(i + 1);
}

QString NotImported::line() const
{
    QString shown;
    shown.reserve(path.size());
    for (const QChar c : path) {
        if (c == QLatin1Char('\n'))
            shown += QStringLiteral("\\n");
        else if (c == QLatin1Char('\r'))
            shown += QStringLiteral("\\r");
        else if (c == QLatin1Char('\t'))
            shown += QStringLiteral("\\t");
        else if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            shown += QStringLiteral("\\x%1").arg(static_cast<uint>(c.unicode()), 2, 16,
                                                 QLatin1Char('0'));
        else
            shown += c;
    }
    return shown + QStringLiteral(": ") + reason;
}

namespace {

const QString kLocation = QStringLiteral("in Tessera2021/08/31.Form1.PushButton2_Click ");
const QString kNothingOpen = QStringLiteral("no project is open after opening the file");
const QString kNoActiveProject = QStringLiteral("no project is active after opening the file");
// Tasks are counted with a 16-bit index.
constexpr int kMaxTasks = 32767;

// Using an object that was never obtained fails as it would through automation,
// so every later step that needs it is reported on its own.
[[noreturn]] void objectNotSet()
{
    throw app::Failure(91, QStringLiteral("Object variable or With block variable not set"));
}

template <class P> auto& need(const P& p)
{
    if (!p)
        objectNotSet();
    return *p;
}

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

// Step numbers of the task loop, which both modes share. Columns after the
// fourth, which only the batch converter asks for, share the fourth's step.
struct TaskSteps
{
    int loop;
    int fetch;
    int emptyTest;
    int cells[4];
    int row;
    int next;
};

constexpr TaskSteps kOneSheetTaskSteps{154, 156, 158, {160, 162, 164, 166}, 168, 170};
constexpr TaskSteps kMultiSheetTaskSteps{260, 262, 264, {266, 268, 270, 272}, 274, 276};

class Run
{
public:
    Run(RunView& view, app::Dialogs& dialogs, ProjectApplicationFactory& projects,
        SpreadsheetApplicationFactory& spreadsheets)
        : m_view(view), m_dialogs(dialogs), m_projects(projects), m_spreadsheets(spreadsheets),
          m_guard(dialogs, kLocation), m_columns(view.columns())
    {}

    RunOutcome execute();

private:
    void oneSheet();
    void oneSheetFile(int n);
    void multiSheet();
    void multiSheetFile(int n);
    void finish();

    // Runs body(n) for n from 1 to the queue's count, read once at `step`.
    template <class F> void forEachFile(int step, F&& body);
    void showProgress(int step, int n);
    void takePath(int step, int n);
    // True when the open failed with 1004; other failures are reported.
    bool openFile(int step);
    void createWorkbook(int createStep, int addStep, int takeStep);
    void writeHeaders(int firstStep);
    void copyTasks(const TaskSteps& steps);
    bool sheetFull(int step);
    void recordNotImported(const QString& reason);
    void closeProject(int step);
    void endProject(int quitStep);

    std::shared_ptr<Sheets> sheets()
    {
        std::shared_ptr<Sheets> all = need(m_workbook).sheets();
        if (!all)
            objectNotSet();
        return all;
    }
    std::shared_ptr<Sheet> activeSheet() { return need(m_workbook).ActiveSheet(); }
    int columnCount() const { return static_cast<int>(m_columns.size()); }

    RunView& m_view;
    app::Dialogs& m_dialogs;
    ProjectApplicationFactory& m_projects;
    SpreadsheetApplicationFactory& m_spreadsheets;
    app::Guard m_guard;
    const std::vector<schedule::Field> m_columns;

    RunOutcome m_outcome;
    QString m_notImported;
    QString m_path;
    QString m_openFailure; // why the current file did not open
    int m_row = 2;
    int m_sheetRows = 0; // the one sheet's row count; 0 when not known
    bool m_sheetFull = false;
    std::unique_ptr<SpreadsheetApplication> m_excel;
    std::shared_ptr<Workbook> m_workbook;
    std::unique_ptr<ProjectApplication> m_project;
    std::shared_ptr<Project> m_activeProject;
    std::shared_ptr<ProjectTask> m_task;
};

RunOutcome Run::execute()
{
    m_guard.step(102, [&] { m_notImported.clear(); });

    // A failing warning does not hold the run back.
    if (!m_guard.test(106, [&] { return !WarnIfExcelOpen(m_spreadsheets, m_dialogs); })) {
        m_outcome.ending = RunOutcome::Ending::Abandoned;
        return m_outcome;
    }

    if (!m_guard.test(112, [&] { return m_view.queueCount() > 0; })) {
        m_guard.step(334,
                     [&] { m_dialogs.messageBox(QStringLiteral("No files added."), app::OkOnly); });
        m_outcome.ending = RunOutcome::Ending::NoFiles;
        return m_outcome;
    }

    if (m_guard.test(114, [&] { return m_view.option4Selected(); }))
        oneSheet();
    else
        multiSheet();
    finish();
    m_outcome.ending = RunOutcome::Ending::Done;
    return m_outcome;
}

void Run::oneSheet()
{
    createWorkbook(116, 118, 120);
    m_guard.step(122, [&] { m_row = 2; });
    writeHeaders(124);
    // Every file lands on this sheet, so its rows can run out. Without a sheet
    // there is no limit to know; the writes report that on their own.
    try {
        m_sheetRows = need(activeSheet()).rowsCount();
    } catch (const app::Failure&) {
        m_sheetRows = 0;
    }

    forEachFile(132, [&](int n) { oneSheetFile(n); });

    m_guard.step(208, [&] { need(activeSheet()).columnsAutoFit(); });
    m_guard.step(210, [&] { need(activeSheet()).rangeSelect(QStringLiteral("A1")); });
    m_guard.step(212, [&] { need(m_excel).setVisible(true); });
}

void Run::oneSheetFile(int n)
{
    m_guard.step(132, [&] { m_view.yield(); });
    m_guard.step(136, [&] { m_view.setPointer(app::BusyPointer); });
    showProgress(134, n);
    takePath(138, n);

    // Nothing more can be written: the file is not even opened.
    if (m_sheetFull) {
        recordNotImported(kSheetFull);
        m_guard.step(204, [&] { m_view.setPointer(app::BusyPointer); });
        return;
    }

    m_guard.step(140, [&] { m_project = m_projects.create(); });
    if (openFile(142)) {
        recordNotImported(m_openFailure);
    } else {
        m_guard.step(146, [&] { need(m_project).setVisible(true); });
        if (!m_guard.test(148, [&] { return need(m_project).projectsCount() > 0; })) {
            recordNotImported(m_openFailure.isEmpty() ? kNothingOpen : m_openFailure);
        } else {
            m_guard.step(150, [&] { m_activeProject = need(m_project).ActiveProject(); });
            if (m_guard.test(152, [&] { return m_activeProject != nullptr; }))
                copyTasks(kOneSheetTaskSteps);
            else
                recordNotImported(kNoActiveProject);
            closeProject(180);
        }
    }
    endProject(198);
    m_guard.step(204, [&] { m_view.setPointer(app::BusyPointer); });
}

void Run::multiSheet()
{
    createWorkbook(214, 216, 218);
    for (int i = 1; i <= 3; ++i) {
        m_guard.step(218 + 2 * i, [&] {
            need(sheets()->item(i)).setName(QStringLiteral("Temp Sheet xx%1").arg(i));
        });
    }

    forEachFile(226, [&](int n) { multiSheetFile(n); });

    // Only the active sheet, the last one added, is fitted.
    m_guard.step(312, [&] { need(activeSheet()).columnsAutoFit(); });
    m_guard.step(314, [&] { need(m_excel).setDisplayAlerts(false); });
    for (int i = 1; i <= 3; ++i) {
        const int step = 314 + 2 * i;
        // A failed count still deletes: the sheet is then deleted or its
        // deletion fails on its own.
        if (m_guard.test(step, [&] { return sheets()->count() > 1; })) {
            m_guard.step(step, [&] {
                need(sheets()->item(QStringLiteral("Temp Sheet xx%1").arg(i))).Delete();
            });
        }
    }
    m_guard.step(322, [&] { need(m_excel).setDisplayAlerts(true); });
    m_guard.step(324, [&] { need(sheets()->item(1)).Select(); });
    m_guard.step(326, [&] { need(m_excel).setVisible(true); });
}

void Run::multiSheetFile(int n)
{
    m_guard.step(226, [&] { m_view.yield(); });
    m_guard.step(228, [&] { m_view.setPointer(app::BusyPointer); });
    showProgress(228, n);
    takePath(232, n);

    m_guard.step(234, [&] { m_project = m_projects.create(); });
    if (openFile(236)) {
        recordNotImported(m_openFailure);
    } else {
        m_guard.step(240, [&] { need(m_excel).setDisplayAlerts(false); });
        m_guard.step(242, [&] {
            const std::shared_ptr<Sheets> all = sheets();
            all->add(all->item(all->count()));
        });
        writeHeaders(244);
        if (!m_guard.test(252, [&] { return need(m_project).projectsCount() > 0; })) {
            recordNotImported(m_openFailure.isEmpty() ? kNothingOpen : m_openFailure);
        } else {
            m_guard.step(254, [&] { m_activeProject = need(m_project).ActiveProject(); });
            if (m_guard.test(256, [&] { return m_activeProject != nullptr; })) {
                m_guard.step(258, [&] { m_row = 2; });
                copyTasks(kMultiSheetTaskSteps);
            } else {
                recordNotImported(kNoActiveProject);
            }
            closeProject(286);
        }
    }
    endProject(304);
}

void Run::finish()
{
    // Where the hand-over put the workbook, if it wrote one: nothing else on
    // screen says so when the desktop's program for it does not start.
    QString folder;
    QString name;
    try {
        folder = need(m_workbook).path();
        name = need(m_workbook).name();
    } catch (const app::Failure&) {
        folder.clear();
    }
    if (!folder.isEmpty())
        m_outcome.savedAs = folder + QDir::separator() + name;

    m_guard.step(326, [&] { m_view.setPointer(app::DefaultPointer); });
    m_guard.step(326, [&] { m_view.setProgressValue(0); });
    m_guard.step(326, [&] {
        m_view.setProgressText(
            folder.isEmpty()
                ? QStringLiteral("Progress Bar")
                : QStringLiteral("Saved: %1 in %2").arg(name, homeAbbreviated(folder)));
    });

    QStringList details;
    if (!m_outcome.savedAs.isEmpty())
        details << QStringLiteral("Saved: ") + m_outcome.savedAs;
    for (const NotImported& file : m_outcome.notImported)
        details << file.line();
    m_guard.step(332, [&] {
        m_dialogs.messageBox(QStringLiteral("Done.") + m_notImported, app::OkOnly, QString(),
                             details.join(QLatin1Char('\n')));
    });
}

template <class F> void Run::forEachFile(int step, F&& body)
{
    // A count that cannot be read leaves nothing to convert.
    int count = 0;
    if (!m_guard.step(step, [&] { count = m_view.queueCount(); }))
        return;
    for (int n = 1; n <= count; ++n) {
        body(n);
        if (n == INT_MAX)
            break;
    }
}

void Run::showProgress(int step, int n)
{
    m_guard.step(step, [&] {
        // Read again: files added during the run change the share.
        const int count = m_view.queueCount();
        if (count == 0)
            throw app::Failure(11, QStringLiteral("Division by zero"));
        m_view.setProgressValue(static_cast<double>(n) / count * 100.0);
    });
}

void Run::takePath(int step, int n)
{
    // Never open the previous file again when this entry cannot be read.
    m_path.clear();
    m_guard.step(step, [&] { m_path = m_view.queueText(n); });
    m_guard.step(step, [&] {
        m_view.setProgressText(QStringLiteral("Processing: ") + FileNameFromPath(m_path));
    });
    m_guard.step(step, [&] { m_view.yield(); });
}

bool Run::openFile(int step)
{
    bool cannotOpen = false;
    m_openFailure.clear();
    m_guard.step(step, [&] {
        try {
            need(m_project).FileOpen(m_path, true);
        } catch (const app::Failure& f) {
            m_openFailure = f.description();
            // The file cannot be opened: it is listed, not reported.
            if (f.number() != 1004)
                throw;
            cannotOpen = true;
        }
    });
    return cannotOpen;
}

void Run::createWorkbook(int createStep, int addStep, int takeStep)
{
    m_guard.step(createStep, [&] { m_excel = m_spreadsheets.create(); });
    m_guard.step(addStep, [&] { need(need(m_excel).workbooks()).add(); });
    m_guard.step(takeStep, [&] {
        const std::shared_ptr<Workbooks> books = need(m_excel).workbooks();
        m_workbook = need(books).item(need(books).count());
    });
}

void Run::writeHeaders(int firstStep)
{
    for (int column = 1; column <= columnCount(); ++column) {
        m_guard.step(firstStep + 2 * (std::min(column, 4) - 1), [&] {
            need(activeSheet())
                .setCell(1, column, Value{columnHeader(m_columns[std::size_t(column) - 1])});
        });
    }
}

void Run::copyTasks(const TaskSteps& steps)
{
    int count = 0;
    QString uncounted;
    const bool counted = m_guard.step(steps.loop, [&] {
        try {
            count = need(m_activeProject).tasksCount();
        } catch (const app::Failure& f) {
            uncounted = f.description();
            throw;
        }
        if (count > kMaxTasks) {
            uncounted = QStringLiteral("more than 32,767 tasks");
            throw app::Failure(6, QStringLiteral("Overflow"));
        }
    });
    if (!counted) {
        // Without a bound the tasks cannot be walked.
        recordNotImported(uncounted.isEmpty() ? QStringLiteral("the tasks cannot be counted")
                                              : uncounted);
        return;
    }

    for (int t = 1; t <= count;) {
        // A failed fetch must not write the previous task a second time.
        m_task.reset();
        m_guard.step(steps.fetch, [&] { m_task = need(m_activeProject).tasksItem(t); });
        if (m_guard.test(steps.emptyTest, [&] { return m_task != nullptr; })) {
            if (sheetFull(steps.cells[0]))
                break;
            for (int column = 1; column <= columnCount(); ++column) {
                m_guard.step(steps.cells[std::min(column, 4) - 1], [&] {
                    Value value = need(m_task).GetField(m_columns[std::size_t(column) - 1]);
                    need(activeSheet()).setCell(m_row, column, value);
                });
            }
            m_guard.step(steps.row, [&] {
                if (m_row == INT_MAX)
                    throw app::Failure(6, QStringLiteral("Overflow"));
                ++m_row;
            });
        }
        if (!m_guard.step(steps.next, [&] { ++t; }))
            break;
    }
}

bool Run::sheetFull(int step)
{
    if (m_sheetRows <= 0 || m_row <= m_sheetRows)
        return false;
    // Said once: every further cell would fail the same way, each with a box
    // to click away. This file and all later ones are listed instead.
    if (!m_sheetFull) {
        m_sheetFull = true;
        m_guard.report(QStringLiteral("The sheet is full: all its %1 rows are used, so the tasks "
                                      "that follow cannot be written")
                           .arg(m_sheetRows),
                       step);
        recordNotImported(kSheetFull);
    }
    return true;
}

void Run::recordNotImported(const QString& reason)
{
    if (m_notImported.isEmpty())
        m_notImported += QStringLiteral("\r\nThese files could not be imported:");
    m_notImported += QStringLiteral("\r\n") + m_path;
    m_outcome.notImported.append(NotImported{m_path, reason});
}

void Run::closeProject(int step)
{
    m_guard.step(step, [&] { need(m_project).FileClose(0); });
}

void Run::endProject(int quitStep)
{
    m_guard.step(quitStep, [&] { need(m_project).quit(); });
    m_guard.step(quitStep + 2, [&] { m_activeProject.reset(); });
    m_guard.step(quitStep + 4, [&] { m_project.reset(); });
}

} // namespace

RunOutcome PushButton2_Click(RunView& view, app::Dialogs& dialogs,
                             ProjectApplicationFactory& projects,
                             SpreadsheetApplicationFactory& spreadsheets)
{
    return Run(view, dialogs, projects, spreadsheets).execute();
}

} // namespace taskgrid::convert
