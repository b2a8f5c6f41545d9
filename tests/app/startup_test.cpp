/*
 * Drives the main window's load() through its start-up steps: the one-second pause, the random
 * home-page visit, the hand pointer and skin files in the program folder, and the Option3/Option4
 * restore from the settings store. A failing step is reported with its own step number while load
 * still returns true. The title, pause and cursor-file helpers are also tested on their own.
 */
#include "app/ui/apptitle.h"
#include "app/ui/filelist.h"
#include "app/ui/pause.h"
#include "windowfixture.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QImageWriter>
#include <QRadioButton>

#include "app/ui/handcursor.h"

using namespace taskgrid;
using taskgrid::test::WindowTest;

namespace {

QRadioButton* option(app::MainWindow& w, const char* name)
{
    return w.findChild<QRadioButton*>(QString::fromLatin1(name));
}

// Parent folders are made first, so a path such as x/o.cjs works in an empty program folder; a
// failed ASSERT_TRUE here only leaves this helper, not the calling test.
void writeFile(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
}

// A cursor file: an icon file as Qt writes it, marked as a cursor, with a hot
// spot.
QByteArray cursorFile(int hotX, int hotY)
{
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(Qt::black);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(QImageWriter(&buffer, "ico").write(image));
    // In the icon/cursor file layout, offset 2 holds the type (2 marks a cursor), and the first
    // directory entry starts at offset 6, where a cursor keeps its hot spot's x and y in the
    // fields at entry offsets 4 and 6.
    data[2] = 2;
    // Only the low byte is set, so each hot-spot coordinate must fit in one byte.
    data[6 + 4] = char(hotX);
    data[6 + 6] = char(hotY);
    return data;
}

} // namespace

TEST_F(WindowTest, StartUpRestoresTheCombineMode)
{
    // Each case stores the two option values (null leaves the key out) and expects which buttons
    // end up checked; a bad Option4 is reported at step 136 and a bad Option3 at step 138.
    struct Case
    {
        const char* option4; // nullptr: not stored
        const char* option3;
        bool selected4;
        bool selected3;
        int reportedStep; // 0: no report
    };
    // Option4 is restored before Option3, so when both are "1" Option3 ends checked; " 1 " still
    // reads as 1, and "abc" keeps Option4 checked as the design has it.
    const Case cases[] = {
        {nullptr, nullptr, true, false, 0},
        {"0", "1", false, true, 0},
        {"0", "0", false, false, 0},
        {"1", "1", false, true, 0}, // the last step wins
        {" 1 ", "0", true, false, 0},
        {"abc", "0", true, false, 136}, // keeps the design's selection
        {"0", "", false, false, 138},
        {"1", "x1", true, false, 138},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.option4 ? c.option4 : "-") + "/" +
                     (c.option3 ? c.option3 : "-"));
        test::MemorySettings store;
        store.values.insert(shell::Settings::kSnapshot.key, QStringLiteral("recorded"));
        if (c.option4)
            store.values.insert(shell::Settings::kOption4.key, QString::fromUtf8(c.option4));
        if (c.option3)
            store.values.insert(shell::Settings::kOption3.key, QString::fromUtf8(c.option3));
        test::ScriptedDialogs boxes;
        app::MainWindow w(boxes, store, desktop, importSetup());
        w.setPause([](double) {});
        w.setRandomSource([] { return 0.5; });
        EXPECT_TRUE(w.load());
        EXPECT_EQ(option(w, "Option4")->isChecked(), c.selected4);
        EXPECT_EQ(option(w, "Option3")->isChecked(), c.selected3);
        EXPECT_TRUE(w.oneSheetSelected() == c.selected4);
        const auto messages = boxes.messages();
        if (c.reportedStep == 0) {
            EXPECT_TRUE(messages.empty());
        } else {
            ASSERT_EQ(messages.size(), 1u);
            // A report starts with the error text and names its step as "Form_Load at line N"
            // followed by two carriage returns.
            EXPECT_TRUE(messages[0].startsWith(QStringLiteral("Type mismatch\r\n")));
            EXPECT_TRUE(messages[0].contains(
                QStringLiteral("Form_Load at line %1\r\r").arg(c.reportedStep)));
        }
        // Restoring writes nothing back.
        EXPECT_TRUE(store.writes.empty());
    }
}

TEST_F(WindowTest, StartUpWithAnEmptyStoreSetsUpTheWindow)
{
    app::MainWindow& w = window();
    EXPECT_TRUE(w.load());
    EXPECT_TRUE(dialogs.calls.empty());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Taskgrid"));
    EXPECT_EQ(app::applicationTitle(), QStringLiteral("Taskgrid"));
    EXPECT_TRUE(w.windowIcon().availableSizes().contains(QSize(256, 256)));
    EXPECT_EQ(w.list().columnCount(), 1);
    EXPECT_EQ(w.list().headerItem()->text(0), QStringLiteral("Project File(s)"));
    EXPECT_EQ(w.list().columnWidth(0), 433);
    EXPECT_EQ(pauses, std::vector<double>{1});
    EXPECT_TRUE(desktop.opened.empty());
    // No HAND-M.CUR has been written to the program folder, so no hand cursor is loaded.
    EXPECT_FALSE(w.handCursor().has_value());
    EXPECT_FALSE(w.isVisible()); // showing is the caller's business, after start-up
}

TEST_F(WindowTest, HomePageOpensOnlyOnTheSeventhDraw)
{
    // The home page opens only for draws from 0.06 up to, but not including, 0.07: 0.0599 and 0.07
    // fall just outside that range and 0.065 falls inside it.
    for (double r : {0.0, 0.05, 0.0599, 0.07, 0.9999}) {
        random = r;
        desktop.opened.clear();
        test::ScriptedDialogs boxes;
        app::MainWindow w(boxes, settings, desktop, importSetup());
        w.setPause([](double) {});
        w.setRandomSource([&] { return random; });
        w.load();
        EXPECT_EQ(desktop.opened.size(), r >= 0.06 && r < 0.07 ? 1u : 0u) << r;
    }
    random = 0.065;
    desktop.opened.clear();
    window().load();
    ASSERT_EQ(desktop.opened.size(), 1u);
    EXPECT_EQ(desktop.opened[0].scheme(), QStringLiteral("https"));
}

TEST_F(WindowTest, HomePageThatCannotOpenIsReportedAtItsStep)
{
    random = 0.065;
    // With the desktop failing, the home-page step is reported as step 106, and later steps still
    // set up the list and the Option4 selection.
    desktop.result = false;
    EXPECT_TRUE(window().load());
    ASSERT_EQ(reports().size(), 1u);
    EXPECT_TRUE(reports()[0].contains(QStringLiteral("at line 106\r\r")));
    // Start-up went on to the end.
    EXPECT_EQ(window().list().columnCount(), 1);
    EXPECT_TRUE(window().oneSheetSelected());
}

TEST_F(WindowTest, BrokenStoreIsReportedAndStartUpGoesOn)
{
    settings.failReads = true;
    EXPECT_TRUE(window().load());
    std::vector<int> steps;
    for (const QString& r : reports()) {
        EXPECT_TRUE(r.startsWith(QStringLiteral("Path/File access error\r\n")));
        const qsizetype at = r.indexOf(QStringLiteral("at line "));
        // The step is read as the three characters after "at line " (8 characters), which assumes
        // three-digit steps such as 106.
        steps.push_back(r.mid(at + 8, 3).toInt());
    }
    for (int step : {106, 120, 136, 138})
        EXPECT_NE(std::find(steps.begin(), steps.end(), step), steps.end()) << step;
    EXPECT_EQ(window().list().columnCount(), 1);
    EXPECT_TRUE(window().oneSheetSelected()); // the design's selection stays
}

TEST_F(WindowTest, HandPointerImageLoadsFromTheProgramFolder)
{
    // The hot spot written into the file, 9,3, must come back unchanged from the loaded cursor,
    // and no dialog may be shown.
    writeFile(programDir.filePath(QStringLiteral("HAND-M.CUR")), cursorFile(9, 3));
    window().load();
    EXPECT_TRUE(dialogs.calls.empty());
    ASSERT_TRUE(window().handCursor().has_value());
    EXPECT_EQ(window().handCursor()->hotSpot(), QPoint(9, 3));
}

TEST_F(WindowTest, DamagedPointerFileIsReportedAtStep104)
{
    // A pointer file that fails to load is reported at step 104; load still succeeds and no hand
    // cursor is kept.
    writeFile(programDir.filePath(QStringLiteral("HAND-M.CUR")), QByteArray("not a cursor"));
    EXPECT_TRUE(window().load());
    ASSERT_EQ(reports().size(), 1u);
    EXPECT_TRUE(reports()[0].contains(QStringLiteral("at line 104\r\r")));
    EXPECT_FALSE(window().handCursor().has_value());
}

TEST_F(WindowTest, SkinRecoloursAndStylesOnlyWhenPresent)
{
    app::MainWindow& w = window();
    auto* frame = w.findChild<QGroupBox*>(QStringLiteral("Frame1"));
    w.load();
    EXPECT_EQ(w.palette().color(QPalette::Window), QColor(Qt::white));
    EXPECT_TRUE(w.styleSheet().isEmpty());

    // A folder of that name is no skin file either.
    QDir().mkpath(programDir.filePath(QStringLiteral("x/o.cjs")));
    // ApplySkin is called again after load, so it checks the program folder anew; a folder at the
    // skin path counts as no skin.
    w.ApplySkin();
    EXPECT_TRUE(w.styleSheet().isEmpty());
    QDir(programDir.filePath(QStringLiteral("x/o.cjs"))).removeRecursively();

    writeFile(programDir.filePath(QStringLiteral("x/o.cjs")),
              QByteArray("QPushButton { color: navy; }"));
    w.ApplySkin();
    // A skin file sets the backgrounds of the window, Frame1 and Option3 to the application's
    // button colour, and uses the file's text unchanged as the style sheet.
    const QColor face = QApplication::palette().color(QPalette::Button);
    EXPECT_EQ(w.palette().color(QPalette::Window), face);
    EXPECT_EQ(frame->palette().color(QPalette::Window), face);
    EXPECT_EQ(option(w, "Option3")->palette().color(QPalette::Window), face);
    EXPECT_EQ(w.styleSheet(), QStringLiteral("QPushButton { color: navy; }"));
}

TEST_F(WindowTest, UnreadableSkinFailsStep100AndStartUpGoesOn)
{
    // Content that fails to read as a skin is reported at step 100 and leaves no style sheet; the
    // list is still set up, which shows that later steps ran.
    writeFile(programDir.filePath(QStringLiteral("x/o.cjs")), QByteArray("\xff\xfe\xfd bad"));
    EXPECT_TRUE(window().load());
    ASSERT_EQ(reports().size(), 1u);
    EXPECT_TRUE(reports()[0].contains(QStringLiteral("at line 100\r\r")));
    EXPECT_TRUE(window().styleSheet().isEmpty());
    EXPECT_EQ(window().list().columnCount(), 1);
}

TEST(ApplicationTitle, CutsAtTheLastBlankThenUntilShortEnough)
{
    struct Case
    {
        const char* name;
        const char* title;
    };
    // The name is cut at its last blank once, even when short, as "A B" gives "A"; then it loses a
    // word at a time while it is too long. The 44-character nine-word name loses "nine" and its
    // 39-character rest stands, while the eleven-word name loses three words. A single word is
    // kept whole, even at 45 characters.
    const Case cases[] = {
        {"Taskgrid", "Taskgrid"}, // no blank: kept whole
        {"Taskgrid Project Importer", "Taskgrid Project"},
        {"A B", "A"},
        {"Ends with blank ", "Ends with blank"},
        {"one two three four five six seven eight nine", "one two three four five six seven eight"},
        {"one two three four five six seven eight nine ten eleven",
         "one two three four five six seven eight"},
        {"Averyveryveryveryveryveryveryveryverylongword tail",
         "Averyveryveryveryveryveryveryveryverylongword"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(app::deriveApplicationTitle(QString::fromUtf8(c.name)),
                  QString::fromUtf8(c.title))
            << c.name;
}

TEST(Pause, SpansMidnightForItsFullTime)
{
    // A later reading smaller than the start counts as the next day: from 86399.5 to 0.25 is 0.5
    // up to midnight plus 0.25.
    EXPECT_DOUBLE_EQ(app::elapsedSeconds(86399.5, 0.25), 0.75);
    EXPECT_DOUBLE_EQ(app::elapsedSeconds(10.0, 11.5), 1.5);

    // A clock read just before midnight: the pause ends only once a full
    // second has passed on the far side.
    const std::vector<double> readings = {86399.6, 86399.9, 0.1, 0.5, 0.7};
    // From 86399.6 the readings give 0.3, then 0.5 (0.1 past midnight), 0.9 and 1.1, so the pause
    // must end on the fifth reading; a sixth call throws.
    size_t next = 0;
    auto clock = [&] {
        if (next == readings.size())
            throw std::runtime_error("the pause outlasted its second");
        return readings[next++];
    };
    EXPECT_NO_THROW(app::Pause(1, clock));
    EXPECT_EQ(next, readings.size());
}

TEST(CursorFile, ShippedHandPointerLoads)
{
    const QString path = QStringLiteral(TASKGRID_SOURCE_DIR "/data/program/HAND-M.CUR");
    if (!QFile::exists(path))
        GTEST_SKIP() << "no shipped pointer file";
    const QCursor cursor = app::loadCursorFile(path);
    EXPECT_FALSE(cursor.pixmap().isNull());
    EXPECT_GE(cursor.hotSpot().x(), 0);
}

TEST(CursorFile, RejectsWhatIsNoCursor)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("c.cur"));
    // An empty file, bare zeros and a short header followed by filler must each throw
    // shell::Failure, as must a file that does not exist.
    for (const QByteArray& data : {QByteArray(), QByteArray(22, '\0'),
                                   QByteArray("\0\0\2\0\1\0", 6) + QByteArray(16, 'x')}) {
        writeFile(path, data);
        EXPECT_THROW(app::loadCursorFile(path), shell::Failure);
    }
    EXPECT_THROW(app::loadCursorFile(dir.filePath(QStringLiteral("missing.cur"))), shell::Failure);
}
