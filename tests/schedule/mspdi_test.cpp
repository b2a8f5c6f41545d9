// Project XML cases the corpus does not show: other writers' forms, damaged
// and hostile input.
#include "readtext.h"
#include "schedule/reader.h"
#include "schedule/rows.h"

#include <gtest/gtest.h>

#include <string>

using namespace taskgrid::schedule;
using taskgrid::test::readText;
using taskgrid::test::rowsOf;

namespace {

const char* const kTwoTasks = R"(<?xml version="1.0"?>
<p:Project xmlns:p="http://schemas.microsoft.com/project">
  <p:MinutesPerDay>420</p:MinutesPerDay>
  <p:DurationFormat>5</p:DurationFormat>
  <p:Tasks>
    <p:Task><p:UID>0</p:UID><p:ID>0</p:ID><p:Name>Summary</p:Name></p:Task>
    <p:Task><p:UID>7</p:UID><p:ID>2</p:ID><p:Name>Second &amp; last</p:Name>
      <p:Duration>-P1DT1H30M</p:Duration><p:DurationFormat>53</p:DurationFormat>
      <p:Start>2020-02-03T08:00:59.5</p:Start><p:Finish>garbage</p:Finish></p:Task>
    <p:Task><p:UID>5</p:UID><p:ID>1</p:ID><p:Name>  </p:Name>
      <p:Duration>PT7H0M0S</p:Duration><p:DurationFormat>7</p:DurationFormat></p:Task>
    <p:Task><p:UID>9</p:UID><p:ID>3</p:ID><p:IsNull>1</p:IsNull><p:Name>gone</p:Name></p:Task>
  </p:Tasks>
</p:Project>)";

} // namespace

TEST(Mspdi, OtherWritersFormsAreRead)
{
    // Prefixed names, tasks out of ID order, a signed duration with days in
    // the project's default unit (hours here), a whitespace-only name kept,
    // an unreadable date left empty, a blank row left out of the text.
    EXPECT_EQ(rowsOf(kTwoTasks), "  \t1 day\t\t\n"
                                 "Second & last\t-25.5 hrs?\t2020-02-03 08:00\t\n");
    // The text rows hide blank and left-out tasks, so the file is read again to check what the
    // schedule itself holds.
    const ReadResult r = readText(kTwoTasks);
    ASSERT_TRUE(r.ok());
    // Four Task elements give three tasks. Neither the UID 0 task nor the IsNull one reaches the
    // rows, and ID 1 comes before ID 2 there although the file lists them the other way round.
    ASSERT_EQ(r.schedule->tasks.size(), 3u);
    // The last held task is a blank row, which is why canonicalRows leaves it out.
    EXPECT_TRUE(r.schedule->tasks[2].blank);
    EXPECT_EQ(r.schedule->format, FileFormat::Mspdi);

    // No namespace at all, a name in several sections, and UTF-16 with a byte-order mark.
    EXPECT_EQ(rowsOf("<Project><Tasks><Task><ID>1</ID><Name>x &amp; <!-- note -->"
                     "<![CDATA[<y>]]></Name></Task></Tasks></Project>"),
              "x & <y>\t\t\t\n");
    // Little-endian UTF-16 built by hand: the FF FE byte-order mark, then each ASCII character
    // followed by a zero byte. Iterating the std::string leaves out its terminating null.
    std::string utf16 = "\xFF\xFE";
    for (const char c :
         std::string("<Project><Tasks><Task><Name>y</Name></Task></Tasks></Project>"))
        utf16 += std::string{c, '\0'};
    // The name alone, followed by the three empty cells of the default row.
    EXPECT_EQ(rowsOf(utf16), "y\t\t\t\n");

    // ANSI bytes in a document read as UTF-8 come out as U+FFFD, valid UTF-8 unchanged.
    EXPECT_EQ(rowsOf("<Project><Tasks><Task><Name>M\xFCller \xC3\xA9\xED\xA0\x80</Name></Task>"
                     "</Tasks></Project>"),
              "M\xEF\xBF\xBDller \xC3\xA9\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\t\t\t\n");
}

TEST(Mspdi, BadInputIsRefusedWithItsReason)
{
    // text is a std::string so that the binary case keeps its embedded zero bytes through the
    // explicit length of 10; a const char* would end at the first zero.
    const struct
    {
        std::string text;
        const char* description;
    } cases[] = {
        {"", "not a schedule file"},
        {"hello, world", "not a schedule file"},
        {"<html><body>Project</body></html>", "not a schedule file"},
        {std::string("\0\0\0\1binary", 10), "not a schedule file"},
        {"<Project", "damaged file"},
        {"<Project><Tasks><Task><Name>cut off", "damaged file"},
        {"<Project><Tasks></Project>", "damaged file"},
        {"<Project></Project><Project/>", "damaged file"},
        // A DTD could declare entities; Project XML never has one.
        {"<!DOCTYPE Project [<!ENTITY x \"boom\">]><Project><Tasks><Task><Name>&x;</Name>"
         "</Task></Tasks></Project>",
         "damaged file"},
        {"<!DOCTYPE Project SYSTEM \"file:///etc/passwd\"><Project/>", "damaged file"},
    };
    for (const auto& c : cases) {
        const ReadResult r = readText(c.text);
        // Streaming the input into each expectation shows which case failed.
        EXPECT_FALSE(r.ok()) << c.text;
        // Every input in the table carries this same number, so only the description tells text
        // that is no schedule at all apart from a schedule that is cut off, unbalanced, doubled or
        // has a DOCTYPE.
        EXPECT_EQ(r.error.number, 1004) << c.text;
        EXPECT_EQ(r.error.description, c.description) << c.text;
    }
}

TEST(Mspdi, DeepNestingAndDeepDoctypesDoNotExhaustTheStack)
{
    // One string serves twice: first cut off after 200000 opened elements, then closed into a
    // well-formed document of the same depth.
    std::string nested = "<Project>";
    for (int i = 0; i < 200000; ++i)
        nested += "<a>";
    // Elements still open at the end of the text make a damaged file, not a crash.
    EXPECT_EQ(readText(nested).error.description, "damaged file");
    for (int i = 0; i < 200000; ++i)
        nested += "</a>";
    nested += "</Project>";
    // Once every element is closed the deep document must read, so depth by itself is no ground
    // for refusal.
    EXPECT_TRUE(readText(nested).ok());

    std::string doctype = "<!DOCTYPE Project [";
    for (int i = 0; i < 200000; ++i)
        doctype += "<![INCLUDE[";
    // 200000 conditional sections are opened inside an internal subset and never closed; only the
    // refusal is checked, not its description.
    EXPECT_FALSE(readText(doctype + "<Project/>").ok());
}

TEST(Mspdi, HierarchyAndProgressFields)
{
    // Values as written, a share beyond 100 capped, an inserted project shown
    // as a summary, a task without a WBS code left without one, and the
    // writing Project's build.
    const char* const file = R"(<Project xmlns="http://schemas.microsoft.com/project">
      <BuildNumber> 16.0.10730.20102 </BuildNumber><Tasks>
      <Task><UID>11</UID><ID>1</ID><Name>Phase</Name><WBS>P-1</WBS>
        <OutlineLevel>1</OutlineLevel><PercentComplete>40</PercentComplete></Task>
      <Task><UID>12</UID><ID>2</ID><Name>Sign-off</Name><WBS>P-1.1</WBS>
        <OutlineLevel>2</OutlineLevel><PercentComplete>140</PercentComplete>
        <Milestone>1</Milestone></Task>
      <Task><UID>13</UID><ID>3</ID><Name>Vendor plan</Name><WBS>P-2</WBS>
        <OutlineLevel>1</OutlineLevel><IsSubproject>1</IsSubproject></Task>
      <Task><UID>14</UID><ID>4</ID><Name>Loose end</Name></Task>
    </Tasks></Project>)";
    const ReadResult r = readText(file);
    ASSERT_TRUE(r.ok()) << r.error.description;
    const Field fields[] = {Field::Name,         Field::Id,       Field::UniqueId,
                            Field::OutlineLevel, Field::Wbs,      Field::PercentComplete,
                            Field::Summary,      Field::Milestone};
    // 140 is capped to 100%. Phase is a summary because a level-2 task follows it, and Vendor plan
    // is a summary from IsSubproject with no child. Loose end has no OutlineLevel, WBS or
    // PercentComplete, so it shows level 1, an empty code and 0%.
    EXPECT_EQ(canonicalRows(*r.schedule, fields), "Phase\t1\t11\t1\tP-1\t40%\tYes\tNo\n"
                                                  "Sign-off\t2\t12\t2\tP-1.1\t100%\tNo\tYes\n"
                                                  "Vendor plan\t3\t13\t1\tP-2\t0%\tYes\tNo\n"
                                                  "Loose end\t4\t14\t1\t\t0%\tNo\tNo\n");
    // The BuildNumber is trimmed of its surrounding spaces and placed after a fixed application
    // name.
    EXPECT_EQ(r.schedule->application, "Microsoft Project 16.0.10730.20102");
}

TEST(Mspdi, LinksResourcesBaselinesWorkAndCost)
{
    // Lags in tenths of a minute shown in their LagFormat under a 7-hour day;
    // a link to a task not in the file left out; material, cost and work
    // resources, an assignment without a resource; baseline 0 beside baseline
    // 1; work in days; money in hundredths.
    const char* const file = R"(<Project xmlns="http://schemas.microsoft.com/project">
      <CurrencySymbol>zł</CurrencySymbol><CurrencySymbolPosition>3</CurrencySymbolPosition>
      <CurrencyDigits>2</CurrencyDigits><CurrencyCode>PLN</CurrencyCode>
      <MinutesPerDay>420</MinutesPerDay><MinutesPerWeek>2100</MinutesPerWeek>
      <WorkFormat>3</WorkFormat><Tasks>
      <Task><UID>1</UID><ID>1</ID><Name>A</Name><Work>PT14H0M0S</Work><Cost>352625</Cost>
        <Baseline><Number>1</Number><Start>2019-01-01T08:00:00</Start></Baseline>
        <Baseline><Number>0</Number><Start>2020-01-01T08:00:00</Start>
          <Finish>2020-01-02T16:00:00</Finish></Baseline>
        <ActualStart>2020-01-01T09:00:00</ActualStart></Task>
      <Task><UID>2</UID><ID>2</ID><Name>B</Name><Manual>1</Manual><Active>0</Active>
        <Notes>first&#13;&#10;second&#13;third&#10;&#10;</Notes>
        <PredecessorLink><PredecessorUID>1</PredecessorUID><Type>1</Type>
          <LinkLag>4200</LinkLag><LagFormat>7</LagFormat></PredecessorLink>
        <PredecessorLink><PredecessorUID>1</PredecessorUID><Type>3</Type>
          <LinkLag>-600</LinkLag><LagFormat>5</LagFormat></PredecessorLink>
        <PredecessorLink><PredecessorUID>1</PredecessorUID><Type>0</Type>
          <LinkLag>14400</LinkLag><LagFormat>8</LagFormat></PredecessorLink>
        <PredecessorLink><PredecessorUID>1</PredecessorUID><Type>2</Type>
          <LinkLag>21000</LinkLag><LagFormat>9</LagFormat></PredecessorLink>
        <PredecessorLink><PredecessorUID>1</PredecessorUID><Type>1</Type>
          <LinkLag>-750</LinkLag><LagFormat>19</LagFormat></PredecessorLink>
        <PredecessorLink><PredecessorUID>99</PredecessorUID></PredecessorLink></Task>
      </Tasks><Resources>
      <Resource><UID>0</UID><Name>Unassigned</Name></Resource>
      <Resource><UID>1</UID><Name>Cable</Name><Type>0</Type><MaterialLabel>metre</MaterialLabel></Resource>
      <Resource><UID>2</UID><Name>Travel</Name><Type>2</Type></Resource>
      <Resource><UID>3</UID><Name>Team</Name><Type>1</Type></Resource>
      </Resources><Assignments>
      <Assignment><TaskUID>1</TaskUID><ResourceUID>3</ResourceUID><Units>0.5</Units></Assignment>
      <Assignment><TaskUID>1</TaskUID><ResourceUID>1</ResourceUID><Units>10</Units></Assignment>
      <Assignment><TaskUID>1</TaskUID><ResourceUID>2</ResourceUID><Cost>900000</Cost></Assignment>
      <Assignment><TaskUID>2</TaskUID><ResourceUID>-65535</ResourceUID></Assignment>
      <Assignment><TaskUID>2</TaskUID><ResourceUID>3</ResourceUID><Units>1</Units></Assignment>
    </Assignments></Project>)";
    // Task A: PT14H is two 7-hour days, and the hundredths 352625 and 900000 give 3526.25 and
    // 9,000.00 with the symbol after a space. Units 0.5 show as 50%, the material's 10 shows with
    // its label, and only baseline 0 appears. Task B: the assignment to resource -65535 adds no
    // name, and CR, LF and CRLF in the notes each become one escaped newline, with the trailing
    // ones dropped.
    const ReadResult r = readText(file);
    ASSERT_TRUE(r.ok()) << r.error.description;
    // The fields from index 11 on, in the order the expected cells follow: predecessors, resource
    // names, notes, scheduling mode, active, baseline start and finish, actual start and finish,
    // work and cost.
    const std::vector<Field> fields(std::begin(kAllFields) + 11, std::end(kAllFields));
    // Lags are in tenths of a minute. 4200 is 420 minutes, one 7-hour day; -600 is -1 hour; 14400
    // is 1440 minutes, one elapsed 24-hour day; 21000 is 2100 minutes, one 2100-minute week; -750
    // shows as -75%. Types 1, 3, 0 and 2 come out as FS, SS, FF and SF. The link to UID 99 is
    // dropped, and UID 1 is shown by its ID.
    EXPECT_EQ(canonicalRows(*r.schedule, fields),
              "\tTeam[50%],Cable[10 metre],Travel[9,000.00 zł]\t\tAuto Scheduled\tYes\t"
              "2020-01-01 08:00\t2020-01-02 16:00\t2020-01-01 09:00\t\t2 days\t3526.25\n"
              "1FS+1 day,1SS-1 hr,1FF+1 eday,1SF+1 wk,1FS-75%\tTeam\t"
              "first\\nsecond\\nthird\tManually Scheduled\tNo\t\t\t\t\t\t\n");
    // The ISO code is kept in the schedule's properties even though no row shows it.
    EXPECT_EQ(r.schedule->properties.currency.isoCode, "PLN");
}
