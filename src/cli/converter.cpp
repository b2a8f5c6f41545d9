#include "converter.h"

#include "columns.h"
#include "convert/conversion.h"
#include "csv.h"
#include "folders/addfolder.h"
#include "report.h"
#include "schedule/reader.h"
#include "schedule/rows.h"
#include "taskgrid/version.h"
#include "terminal.h"
#include "workbook/outputfiles.h"

#include <CLI/CLI.hpp>

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QUrl>

namespace taskgrid::cli {

namespace {

const char* const kDescription =
    "Converts Microsoft Project files (.mpp, .mpt, Project XML, MPX) into one .xlsx workbook: "
    "one row per task with its name, duration, start and finish, or the columns chosen with "
    "--columns. Folders are searched recursively for .mpp, .mpt, .xml and .mpx files.";

const char* const kExamples =
    "Examples:\n"
    "  taskgrid-convert -o plans.xlsx --columns id,name,wbs,percent-complete plans/\n"
    "  taskgrid-convert --csv --report report.tsv --columns name,start,finish,milestone \\\n"
    "      plan.mpp > plan.csv";

struct Options
{
    bool oneSheet = false;
    bool multiSheet = false;
    std::string output;
    bool overwrite = false;
    bool tsv = false;
    bool csv = false;
    std::string columnList;
    std::vector<schedule::Field> columns{std::begin(schedule::kFourFields),
                                         std::end(schedule::kFourFields)};
    std::string report;
    std::vector<std::string> paths;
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

// What became of the files, for the report.
struct Outcome
{
    QStringList notImported;
    QHash<QString, QString> reasons; // the run's, where the reader gave none
};

// --tsv and --csv: the rows of each file as text, read here without the run.
int printRows(const Options& o, const QStringList& files, Report& report, Outcome& outcome,
              Environment& env)
{
    int status = AllImported;
    if (o.csv)
        env.out << csvHeader(o.columns);
    for (const QString& path : files) {
        if (!o.csv && files.size() > 1)
            env.out << "# " << path.toStdString() << '\n';
        const schedule::ReadResult r = schedule::readScheduleFile(local(path));
        report.noteRead(path, r);
        if (r.ok()) {
            env.out << (o.csv ? csvRows(*r.schedule, o.columns)
                              : schedule::canonicalRows(*r.schedule, o.columns));
        } else {
            const convert::NotImported file{path, QString::fromStdString(r.error.description)};
            say(env.err, QStringLiteral("not imported: ") + file.line());
            outcome.notImported << path;
            status = SomeNotImported;
        }
    }
    env.out.flush();
    return status;
}

int convertFiles(const Options& o, const QStringList& files, TerminalDialogs& dialogs,
                 Report& report, Outcome& outcome, Environment& env)
{
    convert::ConversionRequest request;
    request.mode = o.multiSheet ? convert::CombineMode::MultiSheet : convert::CombineMode::OneSheet;
    request.columns = o.columns;
    request.outputFolder = env.outputFolder;
    request.outputFile = QString::fromStdString(o.output);
    request.replace = o.overwrite;
    request.files = env.outputFiles;
    // The reader's answer for each file also goes into the report.
    request.read = [&](const std::string& path) {
        schedule::ReadResult r = env.read ? env.read(path) : schedule::readScheduleFile(path);
        report.noteRead(QString::fromStdString(path), r);
        return r;
    };
    convert::ListQueue queue(files);
    TerminalProgress progress(static_cast<int>(files.size()), env.err, env.errIsTerminal);

    const convert::ConversionOutcome run =
        convert::runConversion(request, queue, progress, dialogs);
    progress.finish();
    env.err << "Done.\n";
    // One line for each file not imported, with its reason.
    for (const convert::NotImported& file : run.notImported) {
        outcome.notImported << file.path;
        outcome.reasons.insert(file.path, file.reason);
        say(env.err, QStringLiteral("not imported: ") + file.line());
    }
    for (const convert::CutCells& file : run.cutCells) {
        say(env.err, QStringLiteral("cut: ") + file.line());
        report.noteCut(file.path, file.notice());
    }
    const int status = run.notImported.isEmpty() ? AllImported : SomeNotImported;
    if (run.savedAs.isEmpty()) {
        say(env.err, QStringLiteral("no workbook was written"));
        // Then no file was imported anywhere.
        for (const QString& path : files) {
            if (!outcome.notImported.contains(path)) {
                outcome.notImported << path;
                outcome.reasons.insert(path, QStringLiteral("no workbook was written"));
            }
        }
        return SomeNotImported;
    }
    env.out << run.savedAs.toStdString() << '\n';
    env.out.flush();
    return status;
}

} // namespace

int runConverter(const std::vector<std::string>& arguments, Environment& env)
{
    Options o;
    CLI::App cli{kDescription, "taskgrid-convert"};
    cli.set_version_flag("--version", "taskgrid-convert " TASKGRID_VERSION,
                         "Show the version and exit");
    cli.footer(kExamples);
    auto* one = cli.add_flag("--one-sheet", o.oneSheet, "All tasks on one sheet (the default)");
    auto* multi = cli.add_flag("--multi-sheet", o.multiSheet, "One sheet per file");
    one->excludes(multi);
    auto* output = cli.add_option("-o,--output", o.output,
                                  "Write the workbook to this file (without it: the next free "
                                  "BookN.xlsx in Documents/Taskgrid)");
    output->type_name("OUT.xlsx");
    cli.add_option("--columns", o.columnList,
                   "The columns, in this order, from: " + columnNames() +
                       " (default: name,duration,start,finish)")
        ->type_name("LIST")
        ->check(CLI::Validator(
            [](std::string& list) {
                std::string unknown;
                if (parseColumns(list, &unknown))
                    return std::string();
                return "unknown column \"" + unknown + "\"; the columns are " + columnNames();
            },
            "", "columns"));
    auto* tsv =
        cli.add_flag("--tsv", o.tsv, "Print each file's task rows as tab-separated text instead");
    tsv->excludes(output);
    auto* csv =
        cli.add_flag("--csv", o.csv, "Print the task rows as CSV (UTF-8, header row) instead");
    csv->excludes(output)->excludes(tsv);
    cli.add_option("--report", o.report,
                   "Write one line per input file to this file: path, status, reason, "
                   "format, saving program, task count")
        ->type_name("FILE.tsv");
    cli.add_flag("--overwrite", o.overwrite, "Replace the -o or --report file when it exists");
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
    if (cli.count("--columns") > 0)
        o.columns = *parseColumns(o.columnList);

    // Output files that exist are refused before any work is done.
    for (const std::string& name : {o.output, o.report}) {
        const QString path = QString::fromStdString(name);
        if (!name.empty() && !o.overwrite && QFileInfo::exists(path)) {
            say(env.err,
                QStringLiteral("%1 already exists; use --overwrite to replace it").arg(path));
            return BadUsage;
        }
    }

    TerminalDialogs dialogs(env.err);
    const QStringList files = queueFor(o.paths, dialogs);
    Report report;
    Outcome outcome;
    int status = SomeNotImported;
    if (files.isEmpty()) {
        // What the run itself says of an empty queue.
        say(env.err, QStringLiteral("No files added."));
    } else if (o.tsv || o.csv) {
        status = printRows(o, files, report, outcome, env);
    } else {
        status = convertFiles(o, files, dialogs, report, outcome, env);
    }

    if (!o.report.empty()) {
        const std::string text = report.text(files, outcome.notImported, [&](const QString& path) {
            const QString reason = outcome.reasons.value(path);
            return reason.isEmpty() ? QStringLiteral("could not be imported") : reason;
        });
        workbook::OutputFiles& outputFiles =
            env.outputFiles ? *env.outputFiles : workbook::systemOutputFiles();
        if (const std::string error = writeWhole(o.report, text, o.overwrite, outputFiles);
            !error.empty()) {
            say(env.err, QStringLiteral("no report was written: ") + QString::fromStdString(error));
            return SomeNotImported;
        }
    }
    return status;
}

} // namespace taskgrid::cli
