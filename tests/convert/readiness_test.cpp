#include "convert/readiness.h"

#include "recording.h"
#include "support/fakes.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace taskgrid::test {
namespace {

using ::testing::ElementsAre;

// A factory whose instances cannot be created, or that hands out none.
class NoSpreadsheet : public convert::SpreadsheetApplicationFactory
{
public:
    explicit NoSpreadsheet(bool throws) : m_throws(throws) {}
    std::unique_ptr<convert::SpreadsheetApplication> create() override
    {
        if (m_throws)
            throw app::Failure(429, QStringLiteral("ActiveX component can't create object"));
        return nullptr;
    }
    std::unique_ptr<convert::SpreadsheetApplication> attachRunning() override { return create(); }

private:
    bool m_throws;
};

class NoProject : public convert::ProjectApplicationFactory
{
public:
    std::unique_ptr<convert::ProjectApplication> create() override
    {
        throw app::Failure(429, QStringLiteral("ActiveX component can't create object"));
    }
};

TEST(Readiness, IsExcelRunningOnlyForAReachableMicrosoftExcel)
{
    struct Case
    {
        const char* what;
        std::optional<QString> running;
        bool defaultFails;
        bool expected;
    };
    const Case cases[] = {
        {"none running", std::nullopt, false, false},
        {"Excel running", QStringLiteral("Microsoft Excel"), false, true},
        {"another program", QStringLiteral("Microsoft Excel 2016"), false, false},
        {"default value unreadable", QStringLiteral("Microsoft Excel"), true, false},
    };
    for (const Case& c : cases) {
        Recorder r;
        FakeSpreadsheetFactory s(r);
        s.running = c.running;
        if (c.defaultFails)
            r.fail("xl:defaultValue");
        EXPECT_EQ(convert::IsExcelRunning(s), c.expected) << c.what;
        EXPECT_FALSE(std::count(r.log.begin(), r.log.end(), "xl:create")) << c.what;
    }
    NoSpreadsheet nothing(false);
    EXPECT_FALSE(convert::IsExcelRunning(nothing));
}

TEST(Readiness, WarnIfExcelOpenAsksOnlyWhenRunningAndProceedsOnlyOnYes)
{
    const QString text =
        QStringLiteral("Excel may be open. It is recommended that you close Excel first.\r"
                       "Use Ctrl+Alt+Del > Task Manager > EXCEL.EXE if necessary.\r\n\r\n"
                       "Would you like to proceed anyway?");
    struct Case
    {
        bool running;
        std::optional<int> answer;
        bool abandon;
    };
    const Case cases[] = {{false, std::nullopt, false},
                          {true, app::AnswerYes, false},
                          {true, app::AnswerNo, true},
                          {true, app::AnswerCancel, true}};
    for (const Case& c : cases) {
        Recorder r;
        FakeSpreadsheetFactory s(r);
        ScriptedDialogs d;
        if (c.running)
            s.running = QStringLiteral("Microsoft Excel");
        if (c.answer)
            d.answer(*c.answer);
        EXPECT_EQ(convert::WarnIfExcelOpen(s, d), c.abandon);
        if (!c.running) {
            EXPECT_TRUE(d.calls.empty());
            continue;
        }
        ASSERT_EQ(d.calls.size(), 1u);
        EXPECT_EQ(d.calls[0].text, text);
        EXPECT_EQ(d.calls[0].style, app::YesNo);
        EXPECT_EQ(d.calls[0].title, QString());
    }
}

TEST(Readiness, CheckExcelInstanceExplainsAndAsksToEndWhenNoneCanBeCreated)
{
    const QString message = QStringLiteral(
        "Error 842001. A normal instance of Excel could not be created.\r\n\r\n"
        "1. Please make sure Excel is installed on this computer.\r\n\r\n"
        "2. Please open Excel normally and make sure a blank spreadsheet opens immediately "
        "without any interrupting window (such as an Excel file recovery window).\r\n\r\n"
        "3. Please make sure that when you double-click on a XLS or XLSX file that Excel opens "
        "normally without any interrupting messages.\r\n\r\n"
        "4. All versions of Excel are supported by this software except for the rare Excel "
        "Starter and Student editions.");
    for (const bool throws : {true, false}) {
        NoSpreadsheet none(throws);
        ScriptedDialogs d;
        EXPECT_FALSE(convert::CheckExcelInstance(none, d));
        EXPECT_THAT(d.messages(), ElementsAre(message));
        EXPECT_EQ(d.calls.at(0).style, app::OkOnly);
    }

    Recorder r;
    FakeSpreadsheetFactory available(r);
    ScriptedDialogs d;
    EXPECT_TRUE(convert::CheckExcelInstance(available, d));
    EXPECT_TRUE(d.calls.empty());
    // A failing message box must not keep the program from ending.
    NoSpreadsheet none(true);
    d.fail(5, QStringLiteral("Invalid procedure call or argument"));
    EXPECT_FALSE(convert::CheckExcelInstance(none, d));
}

TEST(Readiness, CheckProjectInstalledWarnsOnlyWhenNoneCanBeCreated)
{
    NoProject none;
    ScriptedDialogs d;
    convert::CheckProjectInstalled(none, d);
    EXPECT_THAT(d.messages(),
                ElementsAre(QStringLiteral("Project is not installed on this computer. You need "
                                           "to have it installed to use this software without "
                                           "error.")));
    EXPECT_EQ(d.calls.at(0).style, app::OkOnly);

    Recorder r;
    FakeProjectFactory available(r);
    ScriptedDialogs quiet;
    convert::CheckProjectInstalled(available, quiet);
    EXPECT_TRUE(quiet.calls.empty());
    EXPECT_THAT(r.log, ElementsAre("proj:create"));
}

} // namespace
} // namespace taskgrid::test
