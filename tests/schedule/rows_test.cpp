/*
 * Pins the exact text that schedule values become in row cells. This covers durations with unit
 * abbreviations, rounding and an estimate mark, dates cut to minutes, predecessor links, resource
 * names with units or currency, costs, and the escaped, tab-separated canonical rows. Each test
 * feeds in hand-built values or tasks and compares exact strings. The last test checks which field
 * lists make the reader load the link, assignment and notes tables.
 */
#include "schedule/rows.h"

#include <gtest/gtest.h>

using namespace taskgrid::schedule;

namespace {

struct DurationCase
{
    double value;
    DurationUnit unit;
    bool estimated;
    const char* text;
};

} // namespace

TEST(Rows, DurationText)
{
    using U = DurationUnit;
    // Values round to two decimals, half away from zero, before singular or plural is chosen. So
    // 1.004 becomes 1 and reads day, 0.999 weeks becomes 1 wk, 2.10 drops its trailing zero, and
    // -0.0 shows no sign. Percent units take no space, and elapsed units take an e.
    const DurationCase cases[] = {
        {5, U::Days, false, "5 days"},
        {1, U::Days, true, "1 day?"},
        {0, U::Days, false, "0 days"},
        {-0.0, U::Days, false, "0 days"},
        {2.5, U::Hours, false, "2.5 hrs"},
        {0.125, U::Days, false, "0.13 days"},   // half away from zero
        {-0.125, U::Days, false, "-0.13 days"}, // ... on both sides
        {2.675, U::Days, false, "2.68 days"},   // not 2.67 from binary error
        {1.004, U::Days, false, "1 day"},       // reads as 1, so singular
        {0.999, U::Weeks, false, "1 wk"},
        {1.01, U::Weeks, false, "1.01 wks"},
        {2.10, U::Months, false, "2.1 mons"},
        {30, U::Minutes, false, "30 mins"},
        {3, U::Years, true, "3 yrs?"},
        {3, U::ElapsedDays, false, "3 edays"},
        {1, U::ElapsedMinutes, false, "1 emin"},
        {2, U::ElapsedHours, false, "2 ehrs"},
        {1, U::ElapsedWeeks, false, "1 ewk"},
        {4, U::ElapsedMonths, false, "4 emons"},
        {1, U::ElapsedYears, false, "1 eyr"},
        {50, U::Percent, false, "50%"},
        {1, U::Percent, false, "1%"},
        {50, U::ElapsedPercent, true, "50e%?"},
        {12345678.9, U::Hours, false, "12345678.9 hrs"},
    };
    for (const DurationCase& c : cases) {
        EXPECT_EQ(formatDuration({c.value, c.unit, c.estimated}), c.text) << c.value;
    }
}

TEST(Rows, DateTimeDropsSeconds)
{
    // The 59 seconds are dropped, not rounded up to the next minute.
    EXPECT_EQ(formatDateTime({2024, 3, 7, 8, 5, 59}), "2024-03-07 08:05");
    // A default-constructed DateTime prints as 1899-12-30 00:00.
    EXPECT_EQ(formatDateTime({}), "1899-12-30 00:00");
}

TEST(Rows, CanonicalRowsEscapeNamesSkipBlanksAndLeaveAbsentValuesEmpty)
{
    Schedule s;
    Task full;
    full.id = 1;
    full.name = "a\\b\tc\nd\re";
    full.duration = Duration{1, DurationUnit::Days, true};
    full.start = DateTime{2020, 1, 2, 8, 0, 0};
    full.finish = DateTime{2020, 1, 2, 17, 0, 30};
    Task blank;
    blank.blank = true;
    blank.name = "ignored";
    Task bare;
    bare.id = 3;
    s.tasks = {full, blank, bare};

    // Backslash, tab, newline and carriage return in a name are escaped, so each task stays one
    // line of tab-separated cells. The blank task is left out despite its name, the bare one gives
    // four empty cells, and the finish's 30 seconds vanish.
    EXPECT_EQ(canonicalRows(s), "a\\\\b\\tc\\nd\\re\t1 day?\t2020-01-02 08:00\t2020-01-02 17:00\n"
                                "\t\t\t\n");
    // An empty schedule gives an empty string, not a lone newline.
    EXPECT_EQ(canonicalRows(Schedule{}), "");
}

TEST(Rows, PredecessorLinks)
{
    using U = DurationUnit;
    const struct
    {
        TaskLink link;
        const char* text;
    } cases[] = {
        {{3, LinkType::FinishToStart, {}, ""}, "3"},
        {{3, LinkType::StartToStart, {}, ""}, "3SS"},
        {{16, LinkType::FinishToFinish, {}, ""}, "16FF"},
        {{18, LinkType::StartToFinish, {}, ""}, "18SF"},
        {{2, LinkType::FinishToStart, {3, U::Days}, ""}, "2FS+3 days"},
        {{12, LinkType::FinishToStart, {-1, U::Days}, ""}, "12FS-1 day"},
        {{31, LinkType::FinishToStart, {-75, U::Percent}, ""}, "31FS-75%"},
        {{4, LinkType::StartToStart, {2.5, U::Hours, true}, ""}, "4SS+2.5 hrs"}, // never "?"
        {{5, LinkType::FinishToFinish, {1, U::ElapsedWeeks}, ""}, "5FF+1 ewk"},
        {{6, LinkType::FinishToStart, {30, U::Minutes}, ""}, "6FS+30 mins"},
        {{7, LinkType::FinishToStart, {0.001, U::Days}, ""}, "7"}, // reads as no lag
        {{8, LinkType::FinishToStart, {50, U::ElapsedPercent}, ""}, "8FS+50e%"},
        {{4, LinkType::FinishToStart, {}, "C:\\Plans\\Other.mpp"}, "C:\\Plans\\Other.mpp\\4"},
    };
    // Finish-to-start without lag prints the ID alone. A lag always carries its sign but never the
    // estimate mark, and 0.001 days rounds to no lag. A link to another file puts its path and a
    // backslash before the ID.
    for (const auto& c : cases)
        EXPECT_EQ(formatLink(c.link), c.text);

    Task task;
    task.predecessors = {cases[4].link, {9, LinkType::FinishToStart, {}, ""}};
    // Several links are joined with a comma and no space.
    EXPECT_EQ(fieldText(task, Field::Predecessors), "2FS+3 days,9");
}

TEST(Rows, ResourceNamesAndCurrency)
{
    const Currency pound{"\u00A3", CurrencyPosition::Before, 2, "GBP"};
    const Currency zloty{"z\u0142", CurrencyPosition::AfterWithSpace, 2, "PLN"};
    const Currency yen{"\u00A5", CurrencyPosition::BeforeWithSpace, 0, "JPY"};
    const Currency dinar{"KD", CurrencyPosition::After, 3, "KWD"};
    const struct
    {
        Assignment assignment;
        Currency currency;
        const char* text;
    } cases[] = {
        {{"Management", ResourceType::Work, 1, "", 0}, pound, "Management"},
        {{"First", ResourceType::Work, 0.5, "", 0}, pound, "First[50%]"},
        {{"Two", ResourceType::Work, 0.625, "", 0}, pound, "Two[62.5%]"},
        {{"Two", ResourceType::Work, 0.6254, "", 0}, pound, "Two[62.54%]"},
        {{"Crew", ResourceType::Work, 2, "", 0}, pound, "Crew[200%]"},
        {{"Cable", ResourceType::Material, 10, "metre", 0}, pound, "Cable[10 metre]"},
        {{"Cable", ResourceType::Material, 1, "metre", 0}, pound, "Cable[1 metre]"},
        {{"Paper", ResourceType::Material, 1, "", 0}, pound, "Paper[1]"},
        {{"Sand", ResourceType::Material, 2.345, "t", 0}, pound, "Sand[2.35 t]"},
        {{"Travel", ResourceType::Cost, 0, "", 90}, pound, "Travel[\u00A390.00]"},
        {{"Fee", ResourceType::Cost, 0, "", 0}, zloty, "Fee[0.00 z\u0142]"},
        {{"Big", ResourceType::Cost, 0, "", 1234567.005}, pound, "Big[\u00A31,234,567.01]"},
        {{"Yen", ResourceType::Cost, 0, "", 1500.5}, yen, "Yen[\u00A5 1,501]"},
        {{"Kd", ResourceType::Cost, 0, "", 12.3456}, dinar, "Kd[12.346KD]"},
        {{"Back", ResourceType::Cost, 0, "", -5}, pound, "Back[-\u00A35.00]"},
    };
    // Work units print as a percentage and are left out at exactly 1. Material units print with
    // their label. Cost resources print their cost with the currency's symbol position and digits,
    // thousands grouping, and the minus before the symbol, so 1500.5 with no digits becomes 1,501.
    for (const auto& c : cases) {
        Task task;
        task.assignments = {c.assignment};
        EXPECT_EQ(fieldText(task, Field::ResourceNames, c.currency), c.text);
    }
    Task both;
    both.assignments = {cases[1].assignment, cases[9].assignment};
    EXPECT_EQ(fieldText(both, Field::ResourceNames, pound), "First[50%],Travel[\u00A390.00]");
    // Without the file's currency the default one.
    EXPECT_EQ(fieldText(both, Field::ResourceNames), "First[50%],Travel[$90.00]");
}

TEST(Rows, TheFieldsBeyondEleven)
{
    Schedule s;
    s.properties.currency = {"\u20AC", CurrencyPosition::AfterWithSpace, 2, "EUR"};
    Task t;
    t.name = "Build";
    t.predecessors = {{1, LinkType::StartToStart, {}, ""}};
    t.assignments = {{"A\tB", ResourceType::Cost, 1, "", 3.5}};
    t.notes = "line one\nline\\two\ttab";
    t.manuallyScheduled = true;
    t.active = false;
    t.baselineStart = DateTime{2020, 1, 2, 8, 0, 0};
    t.actualFinish = DateTime{2020, 1, 3, 17, 0, 0};
    t.work = Duration{40, DurationUnit::Hours, true};
    t.cost = 3526.245;
    Task bare; // NA dates, no work or cost held
    bare.name = "Plain";
    Task negative;
    negative.name = "Credit";
    negative.work = Duration{1, DurationUnit::Hours};
    negative.cost = -1.5;
    s.tasks = {t, bare, negative};
    // The eleven fields after the first eleven, framed below by Name and Project.
    const std::vector<Field> fields(std::begin(kAllFields) + 11, std::end(kAllFields));
    std::vector<Field> withName = {Field::Name};
    withName.insert(withName.end(), fields.begin(), fields.end());
    withName.push_back(Field::Project);
    // Work prints as 40 hrs without the estimate mark, 3526.245 rounds to 3526.25, and the tab in
    // the cost resource's name stays escaped. The bare task leaves dates, work and cost empty but
    // still shows Auto Scheduled and Yes. The project name is escaped on every row.
    EXPECT_EQ(
        canonicalRows(s, withName, "plan\t1.mpp"),
        "Build\t1SS\tA\\tB[3.50 \u20AC]\tline one\\nline\\\\two\\ttab\tManually "
        "Scheduled\tNo\t2020-01-02 08:00\t\t\t2020-01-03 17:00\t40 hrs\t3526.25\tplan\\t1.mpp\n"
        "Plain\t\t\t\tAuto Scheduled\tYes\t\t\t\t\t\t\tplan\\t1.mpp\n"
        "Credit\t\t\t\tAuto Scheduled\tYes\t\t\t\t\t1 hr\t-1.50\tplan\\t1.mpp\n");
    EXPECT_EQ(std::size(kAllFields), 22u);
    EXPECT_EQ(formatCost(0), "0.00");
    // -0.001 rounds to zero and loses its sign.
    EXPECT_EQ(formatCost(-0.001), "0.00");
    EXPECT_EQ(formatCost(2.675), "2.68");
}

// Only the links, assignments and notes need tables beyond the task table.
TEST(Rows, ReadOptionsAskForTheTablesTheFieldsNeed)
{
    // Only Predecessors, ResourceNames and Notes set linksAssignmentsNotes. Neither the four-field
    // nor the eleven-field list holds one of them, and the baseline, actual, work and cost fields
    // don't need those tables.
    EXPECT_FALSE(readOptionsFor(kFourFields).linksAssignmentsNotes);
    EXPECT_FALSE(readOptionsFor(kElevenFields).linksAssignmentsNotes);
    EXPECT_TRUE(readOptionsFor(kAllFields).linksAssignmentsNotes);
    for (const Field f : {Field::Predecessors, Field::ResourceNames, Field::Notes}) {
        const Field one[] = {Field::Name, f};
        EXPECT_TRUE(readOptionsFor(one).linksAssignmentsNotes) << static_cast<int>(f);
    }
    const Field dates[] = {Field::BaselineStart, Field::ActualFinish, Field::Work, Field::Cost};
    EXPECT_FALSE(readOptionsFor(dates).linksAssignmentsNotes);
}
