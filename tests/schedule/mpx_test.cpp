// MPX cases the corpus does not show, and the German file in small.
#include "readtext.h"
#include "schedule/reader.h"
#include "schedule/rows.h"

#include <gtest/gtest.h>

#include <string>

using namespace taskgrid::schedule;
using taskgrid::test::readText;
using taskgrid::test::rowsOf;

TEST(Mpx, GermanFileWithLocalizedUnitsDecimalCommaAndCodePage)
{
    // Windows-1252 text ("\xFC" is u-umlaut), ';' delimiter, decimal comma,
    // "t" for days and "ft" for elapsed days, "NV" for an absent date.
    const std::string file = "MPX;Microsoft Project for Windows;4,0;ANSI\r\n"
                             "10;\x80;1;2;.;,\r\n"
                             "11;2;0;1;8,00;40,00\r\n"
                             "12;1;1;480;.;:;;;9\r\n"
                             "60;Nr.;Name;Dauer;Anfang;Ende\r\n"
                             "61;90;1;40;50;51\r\n"
                             "70;0;Projekt;50t;Di 07.01.03;Di 18.03.03\r\n"
                             "70;2;Pr\xFC"
                             "fen;2,5ft;Mo 03.02.03;NV\r\n"
                             "70;1;\"a;\"\"b\"\"\";1.000,5t;Di 07.01.03;Mi 31.12.99\r\n";
    EXPECT_EQ(rowsOf(file), "a;\"b\"\t1000.5 days\t2003-01-07 08:00\t1999-12-31 17:00\n"
                            "Pr\xC3\xBC"
                            "fen\t2.5 edays\t2003-02-03 08:00\t\n");

    // Other code pages: 0x81 is u-umlaut in 437 and 850, A-umlaut on the Mac.
    EXPECT_EQ(rowsOf("MPX,x,4.0,437\n61,1\n70,\x81\n"), "\xC3\xBC\t\t\t\n");
    EXPECT_EQ(rowsOf("MPX,x,4.0,MAC\n61,1\n70,\x80\n"), "\xC3\x84\t\t\t\n");
}

// The named code pages, each decoded by the platform (iconv, or Windows' own
// tables). "zh" differs on purpose: Windows takes it as code page 936, which
// has the GBK characters (0x81 0x40) that GB2312 proper refuses.
TEST(Mpx, NamedCodePages)
{
#ifdef _WIN32
    const char* gbkOnly = "\xE4\xB8\x82";
#else
    const char* gbkOnly = "\xEF\xBF\xBD@";
#endif
    const struct
    {
        const char* file;
        std::string row;
    } cases[] = {
        {"MPX,x,4.0,850\n61,1\n70,\x81\x9E\n", "\xC3\xBC\xC3\x97"},
        {"MPX,x,4.0,RU\n61,1\n70,\xC0\xFF\n", "\xD0\x90\xD1\x8F"},
        {"MPX,x,4.0,ZH\n61,1\n70,\xD6\xD0\xCE\xC4\n", "\xE4\xB8\xAD\xE6\x96\x87"},
        {"MPX,x,4.0,ZH\n61,1\n70,\x81\x40\n", gbkOnly},
        // A lead byte with nothing after it.
        {"MPX,x,4.0,ZH\n61,1\n70,a\xD6", "a\xEF\xBF\xBD"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rowsOf(c.file), c.row + "\t\t\t\n") << c.file;
}

TEST(Mpx, DateLayoutsAndUnits)
{
    // Month names, 12-hour times, year first, labels of every kind, a number
    // without a label in the default unit (hours, record 11), a label that is
    // no unit leaving the duration empty.
    const std::string file = "MPX,Microsoft Project for Windows,4.0,ANSI\n"
                             "10,$,1,2,\",\",.\n"
                             "11,1,0,1,8.00,40.00\n"
                             "12,2,0,480,-,:,am,pm,0\n"
                             "61,1,40,50,51\n"
                             "70,A,3,14 November 2005 08:00,Nov 14 '05 12:30 pm\n"
                             "70,B,1.5emon,2005-11-14 12:05 am,2005-11-14 12:05am\n"
                             "70,C,2 weeks?,2005-02-29,31 Dez 2005\n"
                             "70,D,4x,14 Nov,Mon 14\n";
    EXPECT_EQ(rowsOf(file), "A\t3 hrs\t2005-11-14 08:00\t2005-11-14 12:30\n"
                            "B\t1.5 emons\t2005-11-14 00:05\t2005-11-14 00:05\n"
                            "C\t2 wks?\t\t2005-12-31 17:00\n"
                            "D\t\t\t\n");
}

TEST(Mpx, DatesWithoutTimeRunFromTheDefaultStartOverTheCalendar)
{
    // Base calendar "Short": 07:00-11:00 and 12:00-15:00 Monday to Friday;
    // default start 07:00. 2024-03-04 is a Monday.
    const std::string file = "MPX,Microsoft Project for Windows,4.0,ANSI\n"
                             "11,2,0,1,7.00,35.00\n"
                             "12,2,1,420,-,:,,,20\n"
                             "20,Short,0,1,1,1,1,1,0\n"
                             "25,1\n"
                             "25,2,07:00,11:00,12:00,15:00\n"
                             "25,3,07:00,11:00,12:00,15:00\n"
                             "25,4,07:00,11:00,12:00,15:00\n"
                             "25,5,07:00,11:00,12:00,15:00\n"
                             "25,6,07:00,11:00,12:00,15:00\n"
                             "25,7\n"
                             "30,Plan,,,Short\n"
                             "61,1,40,50,51\n"
                             "70,whole day,1d,2024-03-04,2024-03-04\n"
                             "70,five hours,5h,2024-03-04,2024-03-04\n"
                             "70,rounded text,0.14d,2024-03-04,2024-03-04\n"
                             "70,over the weekend,3d,2024-03-07,2024-03-11\n"
                             "70,milestone,0d,2024-03-05,2024-03-05\n"
                             "70,elapsed,1ed,2024-03-04,2024-03-05\n"
                             "70,started late,1d,2024-03-04,2024-03-05\n"
                             "70,with times,1d,2024-03-04 09:30,2024-03-05 09:30\n";
    EXPECT_EQ(rowsOf(file), "whole day\t1 day\t2024-03-04 07:00\t2024-03-04 15:00\n"
                            "five hours\t5 hrs\t2024-03-04 07:00\t2024-03-04 13:00\n"
                            // 0.14 days of 7 hours: 58.8 minutes, shown as one hour
                            "rounded text\t0.14 days\t2024-03-04 07:00\t2024-03-04 08:00\n"
                            "over the weekend\t3 days\t2024-03-07 07:00\t2024-03-11 15:00\n"
                            "milestone\t0 days\t2024-03-05 07:00\t2024-03-05 07:00\n"
                            "elapsed\t1 eday\t2024-03-04 07:00\t2024-03-05 07:00\n"
                            // the work cannot end on the file's finish date: end of that day
                            "started late\t1 day\t2024-03-04 07:00\t2024-03-05 15:00\n"
                            "with times\t1 day\t2024-03-04 09:30\t2024-03-05 09:30\n");
}

TEST(Mpx, BadInputIsRefused)
{
    const struct
    {
        std::string text;
        const char* description;
    } cases[] = {
        {"MPX", "not a schedule file"},
        {"MPX\r\n70,x", "damaged file"},
        // Task records before any task model cannot be placed.
        {"MPX,Microsoft Project for Windows,4.0,ANSI\n70,Task,1d\n", "damaged file"},
    };
    for (const auto& c : cases) {
        const ReadResult r = readText(c.text);
        EXPECT_FALSE(r.ok()) << c.text;
        EXPECT_EQ(r.error.number, 1004) << c.text;
        EXPECT_EQ(r.error.description, c.description) << c.text;
    }

    // Unknown records, ragged records and stray bytes are passed over; a
    // task without an ID keeps the order of the file.
    EXPECT_EQ(rowsOf("MPX,x,4.0,ANSI\n99,\"open\n61,1,90\n70\n70,T,5,extra,more\n\x81\xFF,\n"),
              "\t\t\t\nT\t\t\t\n");
}

TEST(Mpx, HierarchyAndProgressFields)
{
    // English and German yes, a share with decimals rounded in either
    // separator, a file without WBS codes numbered by its outline.
    const Field fields[] = {Field::Name,         Field::Id,       Field::UniqueId,
                            Field::OutlineLevel, Field::Wbs,      Field::PercentComplete,
                            Field::Summary,      Field::Milestone};
    const std::string english = "MPX,Microsoft Project for Windows,4.0,ANSI\n"
                                "61,90,98,1,3,44,81\n"
                                "70,1,21,Phase,1,12.5%,No\n"
                                "70,2,22,Gate,2,99.4%,Yes\n";
    const ReadResult r = readText(english);
    ASSERT_TRUE(r.ok()) << r.error.description;
    EXPECT_EQ(canonicalRows(*r.schedule, fields), "Phase\t1\t21\t1\t1\t13%\tYes\tNo\n"
                                                  "Gate\t2\t22\t2\t1.1\t99%\tNo\tYes\n");
    EXPECT_EQ(r.schedule->application, "Microsoft Project for Windows 4.0");

    const std::string german = "MPX;Microsoft Project for Windows;4,0;ANSI\n"
                               "10;\x80;1;2;.;,\n"
                               "61;90;98;1;2;3;44;81\n"
                               "70;1;5;Abnahme;1.3;1;50,5%;Ja\n";
    const ReadResult g = readText(german);
    ASSERT_TRUE(g.ok()) << g.error.description;
    EXPECT_EQ(canonicalRows(*g.schedule, fields), "Abnahme\t1\t5\t1\t1.3\t51%\tNo\tYes\n");
}

TEST(Mpx, LinksAssignmentsNotesBaselinesWorkAndCost)
{
    // English and German link types with lags in their own unit; assignments
    // and notes belong to the task before them, never to the project summary;
    // NA dates empty; work in the default work unit (days here); costs with
    // the symbol after the number and a decimal comma.
    const std::string german = "MPX;Microsoft Project for Windows;4,0;ANSI\n"
                               "10;EUR;2;2;.;,\n"
                               "11;2;0;2;8,00;40,00\n"
                               "41;40;1\n"
                               "50;1;Erste Ressource\n"
                               "50;2;Zweite\n"
                               "60;Name;Dauer\n"
                               "61;90;1;40;70;56;57;58;59;20;30\n"
                               "70;0;Projekt;1t;;NV;NV;NV;NV;16h;1.000,00 EUR\n"
                               "71;not the summary's\n"
                               "70;1;A;1t;;Di 07.01.03;NV;NV;NV;16h;1.234,50 EUR\n"
                               "71;eins\x7f"
                               "zwei\x7f\n"
                               "75;1;0,5\n"
                               "75;2;1\n"
                               "75;7;1\n"
                               "70;2;B;1t;\"1EA+1t;1AA;1EE-2h;1AE+50%\";NV;NV;NV;NV;;\n";
    const ReadResult r = readText(german);
    ASSERT_TRUE(r.ok()) << r.error.description;
    const std::vector<Field> fields(std::begin(kAllFields) + 11, std::end(kAllFields));
    EXPECT_EQ(canonicalRows(*r.schedule, fields),
              "\tErste Ressource[50%],Zweite\teins\\nzwei\tAuto Scheduled\tYes\t"
              "2003-01-07 00:00\t\t\t\t2 days\t1234.50\n"
              "1FS+1 day,1SS,1FF-2 hrs,1SF+50%\t\t\tAuto Scheduled\tYes\t\t\t\t\t\t\n");
    const Currency& c = r.schedule->properties.currency;
    EXPECT_EQ(c.symbol, "EUR");
    EXPECT_EQ(c.position, CurrencyPosition::AfterWithSpace);
}
