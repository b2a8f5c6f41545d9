/*
 * Runs taskgrid-convert: it parses the command line with CLI11, checks that the output paths may
 * be written, expands folders into a queue of schedule files and refuses a queue that contains an
 * output. The queue then goes either to printRows, which reads each file itself and prints TSV or
 * CSV to standard output, or to convertFiles, which hands it to the conversion run that writes one
 * workbook and prints its path. Both fill a Report and an Outcome, and the report file is written
 * from them last. The result is AllImported, SomeNotImported or BadUsage.
 */
#include "converter.h"

#include "columns.h"
#include "convert/conversion.h"
#include "csv.h"
#include "folders/addfolder.h"
#include "outputchecks.h"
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
    "      plan.mpp > plan.csv\n"
    "  taskgrid-convert --csv --columns project,name,predecessors,resource-names,work,cost \\\n"
    "      plans/ > costs.csv";

// Filled by the CLI11 options in runConverter; columns keeps its default of kFourFields unless
// --columns was given.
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
    // Names indented by outline level and rows grouped under their summary
    // tasks in the workbook.
    bool outline = false;
    std::string report;
    std::vector<std::string> paths;
};

// Every message gets the program name in front and ends its own line.
void say(std::ostream& err, const QString& text)
{
    err << "taskgrid-convert: " << text.toStdString() << '\n';
}

// The help as CLI11 writes it, except that the file list is shown by its
// name alone: its type, count and "REQUIRED" only repeated what the usage
// line says.
class HelpFormatter : public CLI::Formatter
{
public:
    // Positional arguments get no option text, so PATH shows by its name only; named options keep
    // what CLI11 writes.
    std::string make_option_opts(const CLI::Option* option) const override
    {
        return option->nonpositional() ? CLI::Formatter::make_option_opts(option) : std::string();
    }
};

bool isScheduleFileName(const QString& path)
{
    // Matches the suffix case-insensitively, so "PLAN.MPP" counts. Only files found in folders are
    // tested; files named directly are queued whatever their extension.
    for (const char* ext : {".mpp", ".mpt", ".xml", ".mpx"}) {
        if (path.endsWith(QLatin1String(ext), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

// The queue, as the window would hold it: files as given, folders replaced by
// the schedule files found beneath them.
QStringList queueFor(const std::vector<std::string>& paths, shell::Dialogs& dialogs)
{
    QStringList files;
    for (const std::string& p : paths) {
        QString path = QString::fromStdString(p);
        if (!QFileInfo(path).isDir()) {
            files << path;
            continue;
        }
        // Trailing separators are cut, but a lone "/" is kept by the size test; "plans//" becomes
        // "plans".
        while (path.size() > 1 &&
               (path.endsWith(QLatin1Char('/')) || path.endsWith(QDir::separator())))
            path.chop(1);
        // Only found files with a schedule extension are queued, in the order the scan reports
        // them.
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
    // toStdString gives UTF-8.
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
    // One failed file lowers the status, but the loop goes on with the rest.
    int status = AllImported;
    // CSV gets a single header for all files; plain TSV instead puts a "# path" line before each
    // file when more than one is queued.
    if (o.csv)
        env.out << csvHeader(o.columns);
    for (const QString& path : files) {
        if (!o.csv && files.size() > 1)
            env.out << "# " << path.toStdString() << '\n';
        const schedule::ReadResult r =
            schedule::readScheduleFile(local(path), schedule::readOptionsFor(o.columns));
        // Each read goes into the report, whether it succeeded or not.
        report.noteRead(path, r);
        if (r.ok()) {
            // The file's name without its folder, as the progress text shows it.
            const std::string project = convert::FileNameFromPath(path).toStdString();
            env.out << (o.csv ? csvRows(*r.schedule, o.columns, project)
                              : schedule::canonicalRows(*r.schedule, o.columns, project));
        } else {
            const convert::NotImported file{path, QString::fromStdString(r.error.description)};
            say(env.err, QStringLiteral("not imported: ") + file.line());
            // No reason goes into outcome.reasons here, so the report's callback falls back to its
            // general text.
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
    // Anything other than --multi-sheet gives OneSheet, which is the default.
    request.mode = o.multiSheet ? convert::CombineMode::MultiSheet : convert::CombineMode::OneSheet;
    request.columns = o.columns;
    request.outline = o.outline;
    request.outputFolder = env.outputFolder;
    request.outputFile = QString::fromStdString(o.output);
    request.replace = o.overwrite;
    request.files = env.outputFiles;
    // The reader's answer for each file also goes into the report.
    const schedule::ReadOptions readOptions = schedule::readOptionsFor(o.columns);
    // When env.read is set, it replaces the file reader and readOptions goes unused.
    request.read = [&](const std::string& path) {
        schedule::ReadResult r =
            env.read ? env.read(path) : schedule::readScheduleFile(path, readOptions);
        report.noteRead(QString::fromStdString(path), r);
        return r;
    };
    convert::ListQueue queue(files);
    // The bar redraws in place only when standard error is a terminal.
    TerminalProgress progress(static_cast<int>(files.size()), env.err, env.errIsTerminal);

    const convert::ConversionOutcome run =
        convert::runConversion(request, queue, progress, dialogs);
    // The bar is finished first, so "Done." and the lines for each file start after it.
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
    // Decided before savedAs is checked; a run that saved nothing overrides it below.
    const int status = run.notImported.isEmpty() ? AllImported : SomeNotImported;
    // With no workbook saved, every queued file counts as not imported: files the run gave a
    // reason for keep it, and the rest get "no workbook was written".
    if (run.savedAs.isEmpty()) {
        say(env.err, QStringLiteral("no workbook was written"));
        // Then no entry was imported anywhere.
        for (const QString& path : files) {
            if (!outcome.reasons.contains(path))
                outcome.reasons.insert(path, QStringLiteral("no workbook was written"));
        }
        // Replaces the list as a whole, so paths already appended above are not listed twice.
        outcome.notImported = files;
        return SomeNotImported;
    }
    // On success the saved workbook's path is the only thing written to standard output.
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
    cli.formatter(std::make_shared<HelpFormatter>());
    auto* one = cli.add_flag("--one-sheet", o.oneSheet, "All tasks on one sheet (the default)");
    auto* multi = cli.add_flag("--multi-sheet", o.multiSheet, "One sheet per file");
    // --one-sheet and --multi-sheet cannot be given together.
    one->excludes(multi);
    auto* output = cli.add_option(
        "-o,--output", o.output,
        "Write the workbook to this file (without it: the next free "
        "BookN.xlsx in " +
            QDir::toNativeSeparators(QStringLiteral("Documents/Taskgrid")).toStdString() + ")");
    output->type_name("OUT.xlsx");
    cli.add_option("--columns", o.columnList,
                   "The columns, in this order, from: " + columnNames() +
                       " (all: the 22 task columns from name to cost; project: the file's "
                       "name; default: name,duration,start,finish)")
        ->type_name("LIST")
        ->check(CLI::Validator(
            [](std::string& list) {
                std::string unknown;
                if (parseColumns(list, &unknown))
                    return std::string();
                return "unknown column \"" + unknown + "\"; the columns are " + columnNames();
            },
            "", "columns"));
    cli.add_flag("--outline", o.outline,
                 "Indent each task name by its outline level and group the rows under their "
                 "summary tasks");
    auto* tsv =
        cli.add_flag("--tsv", o.tsv, "Print each file's task rows as tab-separated text instead");
    // --tsv and --csv print rows instead of writing a workbook, so -o is refused with either, and
    // they exclude each other.
    tsv->excludes(output);
    auto* csv =
        cli.add_flag("--csv", o.csv, "Print the task rows as CSV (UTF-8, header row) instead");
    csv->excludes(output)->excludes(tsv);
    cli.add_option("--report", o.report,
                   "Write one line per queued file to this file: path, status, reason, "
                   "format, saving program, task count (CSV when the name ends in .csv)")
        ->type_name("FILE.tsv");
    cli.add_flag("--overwrite", o.overwrite, "Replace the -o or --report file when it exists");
    cli.add_option("PATH", o.paths, "Schedule files, or folders to search (one or more)")
        ->required()
        ->type_name("PATH...");

    // The pointers point into `arguments`, which outlives parse; CLI11 takes the first entry as
    // the program name.
    std::vector<const char*> argv;
    for (const std::string& a : arguments)
        argv.push_back(a.c_str());
    try {
        cli.parse(static_cast<int>(argv.size()), argv.data());
    } catch (const CLI::ParseError& e) {
        // exit prints the help or version to out and errors to err; code 0 means --help or
        // --version, which counts as success.
        const int code = cli.exit(e, env.out, env.err);
        return code == 0 ? AllImported : BadUsage;
    }
    if (cli.count("--columns") > 0)
        o.columns = *parseColumns(o.columnList);

    // The files to be written are checked before any work is done.
    OutputPath workbookFile{"-o", o.output, cli.count("--output") > 0};
    OutputPath reportFile{"--report", o.report, cli.count("--report") > 0};
    for (OutputPath* out : {&workbookFile, &reportFile}) {
        // checkOutputPath may change the path, which is copied back into the options below.
        if (const auto refused = checkOutputPath(*out, o.overwrite)) {
            say(env.err, *refused);
            return BadUsage;
        }
    }
    o.output = workbookFile.path;
    o.report = reportFile.path;

    TerminalDialogs dialogs(env.err);
    // Folders are scanned only after the output checks have passed, and the queue is then checked
    // against both outputs.
    const QStringList files = queueFor(o.paths, dialogs);
    if (const auto refused = checkNoInputIsAnOutput(workbookFile, reportFile, files)) {
        say(env.err, *refused);
        return BadUsage;
    }
    Report report;
    Outcome outcome;
    // Starts as a failure, so an empty queue ends with SomeNotImported.
    int status = SomeNotImported;
    if (files.isEmpty()) {
        // What the run itself says of an empty queue.
        say(env.err, QStringLiteral("No files added."));
    } else if (o.tsv || o.csv) {
        status = printRows(o, files, report, outcome, env);
    } else {
        status = convertFiles(o, files, dialogs, report, outcome, env);
    }
    // Rows or a workbook's path lost on the way out are a failure too.
    if (!outputWasWritten(env.out, env.err))
        status = SomeNotImported;

    // The report is written after the run, whatever its outcome, and covers each queued file.
    if (!o.report.empty()) {
        const std::string text = report.text(
            files, outcome.notImported,
            [&](const QString& path) {
                // Uses the run's reason where one was stored; otherwise the general text.
                const QString reason = outcome.reasons.value(path);
                return reason.isEmpty() ? QStringLiteral("could not be imported") : reason;
            },
            Report::styleFor(o.report));
        workbook::OutputFiles& outputFiles =
            env.outputFiles ? *env.outputFiles : workbook::systemOutputFiles();
        if (const std::string error = writeWhole(o.report, text, o.overwrite, outputFiles);
            !error.empty()) {
            say(env.err, QStringLiteral("no report was written: ") + QString::fromStdString(error));
            // A report that cannot be written makes the whole run a failure, even when every file
            // was imported.
            return SomeNotImported;
        }
    }
    return status;
}

} // namespace taskgrid::cli
