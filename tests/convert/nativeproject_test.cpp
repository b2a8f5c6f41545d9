#include "convert/nativeproject.h"

#include "convert/conversionrun.h"
#include "support/fakes.h"

#include "recording.h"
#include "shell/failure.h"

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace taskgrid::test {
namespace {

using convert::NativeProjectApplicationFactory;

schedule::Task scheduled(std::string name, schedule::Duration d, schedule::DateTime start,
                         schedule::DateTime finish)
{
    schedule::Task t;
    t.name = std::move(name);
    t.duration = d;
    t.start = start;
    t.finish = finish;
    return t;
}

schedule::Schedule sampleSchedule()
{
    schedule::Schedule s;
    s.tasks.push_back(scheduled("Design", {5, schedule::DurationUnit::Days, false},
                                {2024, 1, 2, 8, 0, 0}, {2024, 1, 8, 17, 0, 45}));
    schedule::Task blank;
    blank.blank = true;
    s.tasks.push_back(blank);
    s.tasks.push_back(schedule::Task{}); // no name, no duration, no dates
    return s;
}

// Expects `call` to fail with `number`; returns the description.
template <class F> QString failure(F&& call, int number)
{
    try {
        call();
    } catch (const app::Failure& f) {
        EXPECT_EQ(f.number(), number) << f.description().toStdString();
        return f.description();
    }
    ADD_FAILURE() << "no failure";
    return {};
}

TEST(NativeProject, PresentsTheReadScheduleAsTheApplicationsObjects)
{
    std::vector<std::string> asked;
    NativeProjectApplicationFactory factory([&](const std::string& path) {
        asked.push_back(path);
        return schedule::ReadResult::success(sampleSchedule());
    });
    auto app = factory.create();
    EXPECT_EQ(app->projectsCount(), 0);
    EXPECT_EQ(app->ActiveProject(), nullptr);

    app->FileOpen(QStringLiteral("/plans/Pl\u00e4ne \u00df.xml"), true);
    // The queued text reaches the reader as the local 8-bit file name.
    EXPECT_THAT(asked, ::testing::ElementsAre("/plans/Pl\xc3\xa4ne \xc3\x9f.xml"));
    app->setVisible(true);
    EXPECT_EQ(app->projectsCount(), 1);
    auto project = app->ActiveProject();
    ASSERT_NE(project, nullptr);
    ASSERT_EQ(project->tasksCount(), 3);

    auto design = project->tasksItem(1);
    ASSERT_NE(design, nullptr);
    EXPECT_EQ(design->name(), Value{std::string("Design")});
    EXPECT_TRUE(std::holds_alternative<std::string>(design->duration()));
    EXPECT_EQ(design->Start(), (Value{workbook::DateTime{2024, 1, 2, 8, 0, 0}}));
    EXPECT_EQ(design->Finish(), (Value{workbook::DateTime{2024, 1, 8, 17, 0, 45}}));

    EXPECT_EQ(project->tasksItem(2), nullptr) << "a blank row is an empty task entry";

    auto bare = project->tasksItem(3);
    ASSERT_NE(bare, nullptr);
    for (const Value& v : {bare->name(), bare->duration(), bare->Start(), bare->Finish()})
        EXPECT_TRUE(std::holds_alternative<std::monostate>(v)) << show(v);

    for (int outside : {0, 4, -1})
        failure([&] { project->tasksItem(outside); }, 9);

    // The task keeps its schedule alive after the file is closed.
    app->FileClose(0);
    EXPECT_EQ(app->projectsCount(), 0);
    EXPECT_EQ(app->ActiveProject(), nullptr);
    EXPECT_EQ(design->name(), Value{std::string("Design")});
    failure([&] { app->FileClose(0); }, 1100);

    app->FileOpen(QStringLiteral("a.xml"), true);
    app->quit();
    failure([&] { app->projectsCount(); }, 462);
    failure([&] { app->FileOpen(QStringLiteral("a.xml"), true); }, 462);
}

TEST(NativeProject, AFileThatCannotBeReadFailsTheOpenWith1004AndItsReason)
{
    struct Case
    {
        const char* what;
        NativeProjectApplicationFactory::Reader reader;
        QString reason;
    };
    const Case cases[] = {
        {"reader failure",
         [](const std::string&) { return schedule::ReadResult::failure("password-protected"); },
         QStringLiteral("password-protected")},
        {"reader fault", [](const std::string&) -> schedule::ReadResult { throw std::bad_alloc(); },
         QStringLiteral("damaged file")},
    };
    for (const Case& c : cases) {
        NativeProjectApplicationFactory factory(c.reader);
        auto app = factory.create();
        EXPECT_EQ(failure([&] { app->FileOpen(QStringLiteral("x.mpp"), true); }, 1004), c.reason)
            << c.what;
        EXPECT_EQ(app->projectsCount(), 0) << c.what;
    }
}

TEST(NativeProject, RealFilesThatAreNoScheduleFailWith1004AndStayUntouched)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString text = dir.filePath(QStringLiteral("notes.mpp"));
    const QString empty = dir.filePath(QStringLiteral("empty.mpp"));
    const QByteArray notes("Just some notes, no schedule.\n");
    {
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(notes);
        QFile e(empty);
        ASSERT_TRUE(e.open(QIODevice::WriteOnly));
    }
    struct Case
    {
        QString path;
        QString reason;
    };
    const Case cases[] = {
        {dir.filePath(QStringLiteral("missing.mpp")),
         QStringLiteral("file not found or not readable")},
        {text, QStringLiteral("not a schedule file")},
        {empty, QStringLiteral("not a schedule file")},
        {dir.path(), QStringLiteral("not a schedule file")},
    };
    NativeProjectApplicationFactory factory;
#ifdef Q_OS_UNIX
    // A pipe with a writer and some bytes, so that a read of it could not
    // hang this test; it must not be read at all.
    const QByteArray fifo = QFile::encodeName(dir.filePath(QStringLiteral("pipe.mpp")));
    ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
    const int writer = ::open(fifo.constData(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(writer, 0);
    ASSERT_EQ(::write(writer, "MPX,", 4), 4);
    {
        auto app = factory.create();
        EXPECT_EQ(failure([&] { app->FileOpen(QFile::decodeName(fifo), true); }, 1004),
                  QStringLiteral("not a schedule file"));
    }
    ::close(writer);
#endif
    for (const Case& c : cases) {
        auto app = factory.create();
        EXPECT_EQ(failure([&] { app->FileOpen(c.path, true); }, 1004), c.reason)
            << c.path.toStdString();
    }
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), notes);
}

// A small Project XML file: a summary task, two tasks around a blank row.
const char* const kPlanXml = R"(<?xml version="1.0" encoding="UTF-8"?>
<Project xmlns="http://schemas.microsoft.com/project">
  <Tasks>
    <Task><UID>0</UID><ID>0</ID><Name>Summary</Name></Task>
    <Task><UID>1</UID><ID>1</ID><Name>Design</Name>
      <Duration>PT40H0M0S</Duration><DurationFormat>7</DurationFormat>
      <Start>2024-01-02T08:00:00</Start><Finish>2024-01-08T17:00:45</Finish></Task>
    <Task><UID>2</UID><ID>2</ID><IsNull>1</IsNull></Task>
    <Task><UID>3</UID><ID>3</ID><Name>Review &amp; sign</Name>
      <Duration>PT4H0M0S</Duration><DurationFormat>5</DurationFormat><Estimated>1</Estimated>
      <Start>2024-01-09T08:00:00</Start><Finish>2024-01-09T12:00:00</Finish></Task>
  </Tasks>
</Project>
)";

QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
}

TEST(NativeProject, ReadsAProjectXmlFileUnderANonAsciiName)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = writeFile(dir, QStringLiteral("Pl\u00e4ne \u00df.xml"), kPlanXml);

    NativeProjectApplicationFactory factory;
    auto app = factory.create();
    app->FileOpen(path, true);
    auto project = app->ActiveProject();
    ASSERT_NE(project, nullptr);
    ASSERT_EQ(project->tasksCount(), 3);
    EXPECT_EQ(project->tasksItem(2), nullptr);

    struct Expected
    {
        int index;
        std::string name, duration;
        workbook::DateTime start, finish;
    };
    for (const Expected& e :
         {Expected{1, "Design", "5 days", {2024, 1, 2, 8, 0, 0}, {2024, 1, 8, 17, 0, 45}},
          Expected{3, "Review & sign", "4 hrs?", {2024, 1, 9, 8, 0, 0}, {2024, 1, 9, 12, 0, 0}}}) {
        auto task = project->tasksItem(e.index);
        ASSERT_NE(task, nullptr);
        EXPECT_EQ(task->name(), Value{e.name});
        EXPECT_EQ(task->duration(), Value{e.duration});
        EXPECT_EQ(task->Start(), Value{e.start});
        EXPECT_EQ(task->Finish(), Value{e.finish});
    }
}

TEST(NativeProject, TheRunOverRealFilesWritesRowsAndListsWhatCannotBeRead)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString plan = writeFile(dir, QStringLiteral("plan.xml"), kPlanXml);
    const QString notes = writeFile(dir, QStringLiteral("notes.mpp"), "no schedule here\n");
    const QString missing = dir.filePath(QStringLiteral("missing.mpp"));
    const QDateTime planTime = QFileInfo(plan).lastModified();

    Recorder r;
    RecordingView view(r);
    view.queue = {plan, notes, missing};
    ScriptedDialogs dialogs;
    NativeProjectApplicationFactory projects;
    FakeSpreadsheetFactory spreadsheets(r);

    const convert::RunOutcome outcome =
        convert::PushButton2_Click(view, dialogs, projects, spreadsheets);

    // Each with the reason the reader gave.
    EXPECT_THAT(
        outcome.notImported,
        ::testing::ElementsAre(
            convert::NotImported{notes, QStringLiteral("not a schedule file")},
            convert::NotImported{missing, QStringLiteral("file not found or not readable")}));
    EXPECT_THAT(dialogs.messages(),
                ::testing::ElementsAre(QStringLiteral("Done.\r\nThese files could not be "
                                                      "imported:\r\n") +
                                       notes + QStringLiteral("\r\n") + missing));
    const auto& sheet = *spreadsheets.books.at(0)->sheets.at(0);
    EXPECT_THAT(FakeBook::rows(sheet),
                ::testing::ElementsAre(
                    std::vector<std::string>{"Task Name", "Duration", "Start Date", "Finish Date"},
                    std::vector<std::string>{"Design", "5 days", "2024-01-02 08:00:00",
                                             "2024-01-08 17:00:45"},
                    std::vector<std::string>{"Review & sign", "4 hrs?", "2024-01-09 08:00:00",
                                             "2024-01-09 12:00:00"}));

    // Reading never changes a file.
    QFile f(plan);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray(kPlanXml));
    EXPECT_EQ(QFileInfo(plan).lastModified(), planTime);
}

} // namespace
} // namespace taskgrid::test
