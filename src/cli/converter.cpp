#include "converter.h"

#include "convert/conversionrun.h"
#include "convert/nativeproject.h"
#include "convert/nativespreadsheet.h"
#include "folders/addfolder.h"
#include "reasons.h"
#include "schedule/reader.h"
#include "schedule/rows.h"
#include "terminal.h"

#include <CLI/CLI.hpp>

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace taskgrid::cli {

namespace {

const char* const kDescription =
    "Converts Microsoft Project files (.mpp, .mpt, Project XML, MPX) into one .xlsx workbook: "
    "one row per task with its name, duration, start and finish. Folders are searched "
    "recursively for .mpp, .mpt, .xml and .mpx files.";

const QString kNotImportedHeading = QStringLiteral("These files could not be imported:");

struct Options
{
    bool oneSheet = false;
    bool multiSheet = false;
    std::string output;
    bool overwrite = false;
    bool tsv = false;
    std::vector<std::string> paths;
};

// The converter opens nothing on the desktop: it prints the workbook's path.
class NoDesktop : public app::Desktop
{
public:
    bool openUrl(const QUrl&) override { return true; }
};

void say(std::ostream& err, const QString& text)
{
    err << "taskgrid-convert: " << text.toStdString() << '\n';
}

bool isScheduleFileName(const QString& path)
{
    for (const char* ext : {".mpp", ".mpt", ".xml", ".mpx"}) {
        if (path.endsWith(QLatin1String(ext), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

// The queue, as the window would hold it: files as given, folders replaced by
// the schedule files found beneath them.
QStringList queueFor(const std::vector<std::string>& paths, app::Dialogs& dialogs)
{
    QStringList files;
    for (const std::string& p : paths) {
        QString path = QString::fromStdString(p);
        if (!QFileInfo(path).isDir()) {
            files << path;
            continue;
        }
        while (path.size() > 1 &&
               (path.endsWith(QLatin1Char('/')) || path.endsWith(QDir::separator())))
            path.chop(1);
        folders::ScanDroppedFolder(dialogs, path, [&](const QString& found) {
            if (isScheduleFileName(found))
                files << found;
        });
    }
    return files;
}

// Paths are handed on as UTF-8 on every platform.
std::string local(const QString& path)
{
    return path.toStdString();
}

int printRows(const QStringList& files, Environment& env)
{
    int status = AllImported;
    for (const QString& path : files) {
        if (files.size() > 1)
            env.out << "# " << path.toStdString() << '\n';
        const schedule::ReadResult r = schedule::readScheduleFile(local(path));
        if (r.ok()) {
            env.out << schedule::canonicalRows(*r.schedule);
        } else {
            say(env.err, QStringLiteral("not imported: %1: %2")
                             .arg(path, QString::fromStdString(r.error.description)));
            status = SomeNotImported;
        }
    }
    env.out.flush();
    return status;
}

int convertFiles(const Options& o, const QStringList& files, TerminalDialogs& dialogs,
                 Environment& env)
{
    NoDesktop desktop;
    convert::NativeSpreadsheetApplicationFactory spreadsheets(desktop, env.outputFolder);
    spreadsheets.setOpenWhenWritten(false);
    spreadsheets.setOutputFiles(env.outputFiles);
    if (!o.output.empty())
        spreadsheets.setOutputFile(QString::fromStdString(o.output), o.overwrite);
    convert::NativeProjectApplicationFactory nativeProjects;
    ReasonRecordingProjects projects(env.projects ? *env.projects : nativeProjects);
    TerminalRunView view(files, !o.multiSheet, env.err, env.errIsTerminal);

    convert::PushButton2_Click(view, dialogs, projects, spreadsheets);

    int status = AllImported;
    const QString done = terminalText(dialogs.doneMessage());
    if (!done.isEmpty())
        env.err << done.toStdString() << '\n';
    // The run's own list, then the reason for each file where the reader gave one.
    const QStringList lines = done.split(QLatin1Char('\n'));
    const qsizetype heading = lines.indexOf(kNotImportedHeading);
    if (heading >= 0) {
        status = SomeNotImported;
        for (qsizetype i = heading + 1; i < lines.size(); ++i) {
            const QString reason = projects.reason(lines[i]);
            say(env.err,
                QStringLiteral("not imported: %1: %2")
                    .arg(lines[i],
                         reason.isEmpty() ? QStringLiteral("could not be imported") : reason));
        }
    }
    if (done.isEmpty() || spreadsheets.writtenFiles().isEmpty()) {
        say(env.err, QStringLiteral("no workbook was written"));
        return SomeNotImported;
    }
    for (const QString& path : spreadsheets.writtenFiles())
        env.out << path.toStdString() << '\n';
    env.out.flush();
    return status;
}

} // namespace

int runConverter(const std::vector<std::string>& arguments, Environment& env)
{
    Options o;
    CLI::App cli{kDescription, "taskgrid-convert"};
    auto* one = cli.add_flag("--one-sheet", o.oneSheet, "All tasks on one sheet (the default)");
    auto* multi = cli.add_flag("--multi-sheet", o.multiSheet, "One sheet per file");
    one->excludes(multi);
    auto* output = cli.add_option("-o,--output", o.output,
                                  "Write the workbook to this file (without it: the next free "
                                  "BookN.xlsx in Documents/Taskgrid)");
    output->type_name("OUT.xlsx");
    cli.add_flag("--overwrite", o.overwrite, "Replace the -o file when it exists");
    cli.add_flag("--tsv", o.tsv, "Print each file's task rows as tab-separated text instead")
        ->excludes(output);
    cli.add_option("PATH", o.paths, "Schedule files, or folders to search")
        ->required()
        ->type_name("PATH...");

    std::vector<const char*> argv;
    for (const std::string& a : arguments)
        argv.push_back(a.c_str());
    try {
        cli.parse(static_cast<int>(argv.size()), argv.data());
    } catch (const CLI::ParseError& e) {
        const int code = cli.exit(e, env.out, env.err);
        return code == 0 ? AllImported : BadUsage;
    }

    if (!o.output.empty() && !o.overwrite && QFileInfo::exists(QString::fromStdString(o.output))) {
        say(env.err, QStringLiteral("%1 already exists; use --overwrite to replace it")
                         .arg(QString::fromStdString(o.output)));
        return BadUsage;
    }

    TerminalDialogs dialogs(env.err);
    const QStringList files = queueFor(o.paths, dialogs);
    if (files.isEmpty()) {
        // What the run itself says of an empty queue.
        say(env.err, QStringLiteral("No files added."));
        return SomeNotImported;
    }
    return o.tsv ? printRows(files, env) : convertFiles(o, files, dialogs, env);
}

} // namespace taskgrid::cli
