/*
 * Checks the spreadsheet object model that the conversion run drives. Workbooks and sheets must
 * behave as the run relies on, refused calls must throw app::Failure with a number, and making the
 * application visible must write the workbook as an .xlsx file into the factory's folder and ask
 * the desktop to open it. RecordingDesktop captures the open requests, and the factory's
 * writtenFiles lists each file written. The last test runs the readiness helpers against a factory
 * that cannot attach to a running instance.
 */
#include "convert/nativespreadsheet.h"
#include "convert/readiness.h"
#include "readback.h"
#include "support/fakes.h"
#include "support/nativepath.h"
#include "workbook/outputfiles.h"

#include <gtest/gtest.h>

#include <QDir>

#include <cerrno>
#include <fstream>

using namespace taskgrid;
using namespace taskgrid::convert;
using test::TempFolder;

namespace {

// Returns 0 when f completes, so "no failure" differs from every number; exceptions of other types
// propagate. A failure with an empty description also fails the test.
template <class F> int failureNumber(F&& f)
{
    try {
        f();
    } catch (const app::Failure& e) {
        EXPECT_FALSE(e.description().isEmpty());
        return e.number();
    }
    return 0;
}

// Indexes from 1, as the object model does, and joins the names with "|" for a one-line
// comparison.
QString names(Sheets& sheets)
{
    QStringList out;
    for (int i = 1; i <= sheets.count(); ++i)
        out << sheets.item(i)->name();
    return out.join(QLatin1Char('|'));
}

struct Fixture
{
    TempFolder temp;
    test::RecordingDesktop desktop;
    // The folder does not exist yet, so the first write has to create Documents/Taskgrid under the
    // temporary folder.
    QString folder = QString::fromStdString(temp.path()) + QStringLiteral("/Documents/Taskgrid");
    NativeSpreadsheetApplicationFactory factory{desktop, folder};
};

// One sheet with the header row, as a one-sheet run leaves it.
std::unique_ptr<SpreadsheetApplication> headerOnlyRun(NativeSpreadsheetApplicationFactory& f)
{
    auto app = f.create();
    app->workbooks()->add();
    // Taking count() right after add picks the book just added.
    auto sheet = app->workbooks()->item(app->workbooks()->count())->ActiveSheet();
    sheet->setCell(1, 1, std::string("Task Name"));
    sheet->columnsAutoFit();
    sheet->rangeSelect(QStringLiteral("A1"));
    return app;
}

} // namespace

TEST(NativeSpreadsheet, BehavesAsTheRunReliesOn)
{
    Fixture f;
    auto app = f.factory.create();
    auto books = app->workbooks();
    EXPECT_EQ(books->count(), 0);
    books->add();
    ASSERT_EQ(books->count(), 1);
    auto book = books->item(books->count());
    auto sheets = book->sheets();
    EXPECT_EQ(names(*sheets), QStringLiteral("Sheet1|Sheet2|Sheet3"));
    EXPECT_EQ(book->ActiveSheet()->name(), QStringLiteral("Sheet1"));

    for (int i = 1; i <= 3; ++i)
        sheets->item(i)->setName(QStringLiteral("Temp Sheet xx%1").arg(i));
    app->setDisplayAlerts(false);
    // Each sheet added after the last one takes the next free SheetN name and becomes active.
    auto added = sheets->add(sheets->item(sheets->count()));
    EXPECT_EQ(added->name(), QStringLiteral("Sheet4"));
    EXPECT_EQ(book->ActiveSheet()->name(), QStringLiteral("Sheet4"));
    book->ActiveSheet()->setCell(2, 3, workbook::DateTime{2024, 1, 15, 8, 0, 0});
    sheets->add(sheets->item(sheets->count()));
    for (int i = 1; i <= 3; ++i) {
        // The count guard keeps the loop from deleting the last remaining sheet, which throws
        // 1004.
        if (sheets->count() > 1)
            sheets->item(QStringLiteral("Temp Sheet xx%1").arg(i))->Delete();
    }
    app->setDisplayAlerts(true);
    sheets->item(1)->Select();
    // Only the two added sheets remain; selecting item 1 makes Sheet4 active again, although
    // Sheet5 was added last.
    EXPECT_EQ(names(*sheets), QStringLiteral("Sheet4|Sheet5"));
    EXPECT_EQ(book->ActiveSheet()->name(), QStringLiteral("Sheet4"));
    EXPECT_TRUE(f.desktop.opened.empty());
}

TEST(NativeSpreadsheet, RefusedOperationsFailWithANumber)
{
    Fixture f;
    auto app = f.factory.create();
    app->workbooks()->add();
    auto sheets = app->workbooks()->item(1)->sheets();
    auto first = sheets->item(1);

    app->workbooks()->add();
    auto otherBook = app->workbooks()->item(2)->sheets()->item(1);

    const struct
    {
        const char* what;
        std::function<void()> call;
        int number;
    } cases[] = {
        {"sheet name that does not exist", [&] { sheets->item(QStringLiteral("Nope")); }, 9},
        {"sheet index 0", [&] { sheets->item(0); }, 9},
        {"sheet index past the end", [&] { sheets->item(4); }, 9},
        {"workbook index past the end", [&] { app->workbooks()->item(3); }, 9},
        {"rename to a taken name", [&] { first->setName(QStringLiteral("SHEET2")); }, 1004},
        {"rename to a bad name", [&] { first->setName(QStringLiteral("a/b")); }, 1004},
        {"range of several cells", [&] { first->rangeSelect(QStringLiteral("A1:B2")); }, 1004},
        {"not a cell", [&] { first->rangeSelect(QStringLiteral("hello")); }, 1004},
        {"cell past the last row", [&] { first->setCell(1048577, 1, 1.0); }, 1004},
        {"add after another workbook's sheet", [&] { sheets->add(otherBook); }, 1004},
    };
    for (const auto& c : cases)
        EXPECT_EQ(failureNumber(c.call), c.number) << c.what;
    // None of the refused calls changed the sheet list.
    EXPECT_EQ(names(*sheets), QStringLiteral("Sheet1|Sheet2|Sheet3"));

    sheets->item(2)->Delete();
    sheets->item(2)->Delete();
    // After two deletes only the first sheet remains, so deleting it is refused.
    EXPECT_EQ(failureNumber([&] { first->Delete(); }), 1004) << "the last sheet";
    auto gone = app->workbooks()->item(2)->sheets()->item(2);
    gone->Delete();
    // The handle outlives its sheet, but calls on it throw 9.
    EXPECT_EQ(failureNumber([&] { gone->setCell(1, 1, 1.0); }), 9) << "a deleted sheet";
}

TEST(NativeSpreadsheet, MakingItVisibleWritesTheNextFreeBookAndOpensIt)
{
    Fixture f;
    const auto first = headerOnlyRun(f.factory);
    const auto book = first->workbooks()->item(1);
    EXPECT_EQ(book->path(), QString()); // unsaved
    first->setVisible(true);
    // Paths are given as the platform spells them.
    const QString book1 = test::native(f.folder + QStringLiteral("/Book1.xlsx"));
    // Name and Path say where it went.
    EXPECT_EQ(book->name(), QStringLiteral("Book1.xlsx"));
    // Path is the folder in native separators with no trailing one, and Name is the file name
    // alone.
    EXPECT_EQ(book->path(), QDir::toNativeSeparators(f.folder));
    ASSERT_EQ(f.factory.writtenFiles(), QStringList{book1});
    ASSERT_EQ(f.desktop.opened.size(), 1u);
    EXPECT_EQ(f.desktop.opened[0], QUrl::fromLocalFile(book1));

    // A second run never touches the first run's file; showing again writes nothing more.
    auto second = headerOnlyRun(f.factory);
    second->setVisible(false);
    // Making it invisible writes nothing.
    EXPECT_EQ(f.factory.writtenFiles().size(), 1u);
    second->setVisible(true);
    second->setVisible(true);
    // The second book takes Book2 because Book1 exists, and showing it twice still writes only
    // once.
    EXPECT_EQ(f.factory.writtenFiles(),
              (QStringList{book1, test::native(f.folder + QStringLiteral("/Book2.xlsx"))}));
    // Hidden files are listed too, so no temporary file may be left beside the books.
    EXPECT_EQ(QDir(f.folder).entryList(QDir::Files | QDir::Hidden),
              (QStringList{QStringLiteral("Book1.xlsx"), QStringLiteral("Book2.xlsx")}));

    // The file's contents are read back only when a Python with openpyxl is found; otherwise this
    // part is skipped without failing.
    if (const auto python = test::openpyxlPython()) {
        const auto dump = test::dumpXlsx(*python, book1.toStdString());
        ASSERT_TRUE(dump);
        EXPECT_NE(dump->find("A1 text 'Task Name'"), std::string::npos) << *dump;
    }
}

TEST(NativeSpreadsheet, AFailedHandOverIsReportedAndLeavesNothing)
{
    {
        // The output folder cannot be created: its parent is a file.
        Fixture f;
        // A file named Documents takes the place of the output folder's parent, so the folder
        // cannot be created.
        std::ofstream(f.temp.file("Documents")) << "a file";
        NativeSpreadsheetApplicationFactory factory(f.desktop, f.folder);
        EXPECT_EQ(failureNumber([&] { headerOnlyRun(factory)->setVisible(true); }), 76);
        EXPECT_TRUE(f.desktop.opened.empty());
    }
    {
        // The disk fills up while the workbook is written.
        class FullDisk : public workbook::OutputFiles
        {
        public:
            int flush(const std::string&) override { return ENOSPC; }
        } full;
        Fixture f;
        f.factory.setOutputFiles(&full);
        // A flush that reports ENOSPC becomes failure 61, and no file is listed, opened or left in
        // the folder.
        EXPECT_EQ(failureNumber([&] { headerOnlyRun(f.factory)->setVisible(true); }), 61);
        EXPECT_TRUE(f.desktop.opened.empty());
        EXPECT_TRUE(f.factory.writtenFiles().isEmpty());
        EXPECT_TRUE(QDir(f.folder).entryList(QDir::Files | QDir::Hidden).isEmpty());
    }
    {
        // No application opens .xlsx files: the file stays, and the user learns where.
        Fixture f;
        f.desktop.result = false;
        // The failure starts as number 0, so a missing throw fails the 1004 check below.
        app::Failure failure(0, {});
        const auto run = headerOnlyRun(f.factory);
        try {
            run->setVisible(true);
        } catch (const app::Failure& e) {
            failure = e;
        }
        EXPECT_EQ(failure.number(), 1004);
        EXPECT_TRUE(
            failure.description().contains(test::native(f.folder + QStringLiteral("/Book1.xlsx"))));
        // Although opening failed, the workbook file stays in the folder and its path is still
        // set.
        EXPECT_TRUE(QFile::exists(f.folder + QStringLiteral("/Book1.xlsx")));
        EXPECT_EQ(run->workbooks()->item(1)->path(), QDir::toNativeSeparators(f.folder));
    }
}

TEST(NativeSpreadsheet, ANamedOutputFileIsReplacedOnlyWhenAsked)
{
    Fixture f;
    const QString target = QString::fromStdString(f.temp.file("out.xlsx"));
    std::ofstream(target.toStdString()) << "keep me";
    f.factory.setOpenWhenWritten(false);
    f.factory.setOutputFile(target, false);
    // With replacing off, an existing target gives 58 and keeps its bytes.
    EXPECT_EQ(failureNumber([&] { headerOnlyRun(f.factory)->setVisible(true); }), 58);
    QFile kept(target);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("keep me"));
    kept.close();

    f.factory.setOutputFile(target, true);
    headerOnlyRun(f.factory)->setVisible(true);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    // With replacing on, the file is overwritten by a zip archive, which starts with "PK". Because
    // setOpenWhenWritten(false) was set, nothing is opened.
    EXPECT_TRUE(kept.readAll().startsWith("PK"));
    EXPECT_EQ(f.factory.writtenFiles(), QStringList{target});
    EXPECT_TRUE(f.desktop.opened.empty());
}

TEST(NativeSpreadsheet, ReadinessChecksSeeAWriterThatIsNeverRunning)
{
    Fixture f;
    test::ScriptedDialogs dialogs;
    EXPECT_NE(failureNumber([&] { f.factory.attachRunning(); }), 0);
    // Attaching always fails, so no instance is running: the warning helper returns false, the
    // instance check returns true, and no dialog is shown.
    EXPECT_FALSE(IsExcelRunning(f.factory));
    EXPECT_FALSE(WarnIfExcelOpen(f.factory, dialogs));
    EXPECT_TRUE(CheckExcelInstance(f.factory, dialogs));
    EXPECT_TRUE(dialogs.calls.empty());
    // The application's defaultValue must differ from the product name checked here.
    EXPECT_NE(f.factory.create()->defaultValue(), QStringLiteral("Microsoft Excel"));
}
