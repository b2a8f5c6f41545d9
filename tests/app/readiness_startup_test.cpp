#include "convert/projectapp.h"
#include "convert/spreadsheetapp.h"
#include "windowfixture.h"

using namespace taskgrid;
using taskgrid::test::WindowTest;

namespace {

// Factories that cannot create anything, as when neither program is usable.
class NoSpreadsheets : public convert::SpreadsheetApplicationFactory
{
public:
    std::unique_ptr<convert::SpreadsheetApplication> create() override
    {
        throw app::Failure(429, QStringLiteral("ActiveX component can't create object"));
    }
    std::unique_ptr<convert::SpreadsheetApplication> attachRunning() override
    {
        throw app::Failure(429, QStringLiteral("ActiveX component can't create object"));
    }
};

class NoProjects : public convert::ProjectApplicationFactory
{
public:
    std::unique_ptr<convert::ProjectApplication> create() override
    {
        throw app::Failure(429, QStringLiteral("ActiveX component can't create object"));
    }
};

} // namespace

TEST_F(WindowTest, NoSpreadsheetApplicationEndsTheProgramBeforeTheWindowShows)
{
    NoSpreadsheets none;
    app::Form1 w(dialogs, settings, desktop, projects, none);
    w.setPause([this](double s) { pauses.push_back(s); });
    w.setRandomSource([] { return 0.5; });
    EXPECT_FALSE(w.Form_Load());
    const auto messages = dialogs.messages();
    ASSERT_FALSE(messages.empty());
    EXPECT_TRUE(messages.back().startsWith(QStringLiteral("Error 842001.")));
    EXPECT_TRUE(pauses.empty()); // no further step ran
    EXPECT_FALSE(w.isVisible());
}

TEST_F(WindowTest, NoProjectApplicationIsSaidAndStartUpGoesOn)
{
    NoProjects none;
    app::Form1 w(dialogs, settings, desktop, none, spreadsheets);
    w.setPause([this](double s) { pauses.push_back(s); });
    w.setRandomSource([] { return 0.5; });
    settings.values.insert(app::Settings::kOption3.key, QStringLiteral("1"));
    settings.values.insert(app::Settings::kOption4.key, QStringLiteral("0"));
    EXPECT_TRUE(w.Form_Load());
    const auto messages = dialogs.messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("Project is not installed")));
    EXPECT_EQ(pauses, std::vector<double>{1});
    EXPECT_FALSE(w.option4Selected()); // the restore after the check still ran
}
