/*
 * Tests the main window against its design and its behaviour. Control geometry is checked in
 * twips, converted to pixels. The test also covers captions, fonts, the fixed size and window
 * hints, and tab order. Option clicks must write both settings keys, and pointer rules must never
 * override the Busy pointer. The import view drives the progress bar, many bar changes must
 * coalesce into one paint, and closing must end the program during a command. Move buttons must
 * work after adding files. The bar must report the saved workbook. The WindowTest fixture provides
 * window(), fake settings, fake dialogs, and folders for plans and output.
 */
#include "app/ui/filelist.h"
#include "app/ui/importprogressbar.h"
#include "support/nativepath.h"
#include "windowfixture.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QGroupBox>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QWindow>

using namespace taskgrid;
using taskgrid::test::WindowTest;

namespace {

// Sends a pointer move the way the platform does: to the widget under the
// pointer, passed on to its parents when not taken.
void moveOver(QWidget* widget, QPoint at = QPoint(2, 2))
{
    // The local point and its global counterpart from mapToGlobal form a plain hover, with no
    // buttons held.
    QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(widget->mapToGlobal(at)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    // sendEvent delivers at once, so the window's pointer rule has already run when the next check
    // reads pointer().
    QApplication::sendEvent(widget, &move);
}

} // namespace

TEST_F(WindowTest, ControlsSitWhereTheDesignPutsThem)
{
    struct Control
    {
        const char* name;
        const char* caption;
        // The position and size are in twips, 15 to a pixel at the design's scale, so the Help
        // button's {120, 120, 7800, 405} becomes (8, 8, 520, 27).
        QRect twips;
    };
    const Control controls[] = {
        {"PushButton8", "Help", {120, 120, 7800, 405}},
        {"Frame1", "Import Options", {120, 4230, 7800, 1050}},
        {"Option4", "Combine all files to one new sheet", {240, 300, 3375, 255}},
        {"Option3",
         "Combine all files to one new workbook (multiple sheets)",
         {240, 650, 5295, 255}},
        {"PushButton3", "Move Up", {7080, 630, 840, 1200}},
        {"PushButton5", "Move Down", {7080, 1950, 840, 1200}},
        {"ProgressBar1", "Progress Bar", {120, 5920, 7800, 405}},
        {"ListView1", nullptr, {120, 630, 6840, 2535}},
        {"PushButton1", "Add Project File(s)", {120, 3250, 3840, 405}},
        {"PushButton4", "Add All Project Files In Folder", {4080, 3250, 3840, 405}},
        {"PushButton2", "Start Importing Project Files", {120, 5400, 7800, 405}},
        {"PushButton6", "Clear List", {120, 3760, 3840, 405}},
        {"PushButton7", "Load Sample/Example Files", {4080, 3760, 3840, 405}},
    };
    app::MainWindow& w = window();
    // The window is fixed at 536 by 430 pixels; equal minimum and maximum sizes keep it from being
    // resized.
    EXPECT_EQ(w.size(), QSize(536, 430));
    EXPECT_EQ(w.minimumSize(), w.maximumSize());
    // What the window manager is told: one size, and no maximise button.
    w.winId();
    const QWindow* handle = w.windowHandle();
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(handle->minimumSize(), handle->maximumSize());
    // With CustomizeWindowHint set, only the listed button hints apply, which is how the maximise
    // button stays off.
    EXPECT_TRUE(handle->flags() & Qt::CustomizeWindowHint);
    EXPECT_FALSE(handle->flags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(handle->flags() & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(handle->flags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(w.palette().color(QPalette::Window), QColor(Qt::white));

    for (const Control& c : controls) {
        SCOPED_TRACE(c.name);
        auto* widget = w.findChild<QWidget*>(QString::fromLatin1(c.name));
        ASSERT_NE(widget, nullptr);
        const QRect& t = c.twips;
        // qRound handles twips that do not divide evenly, for example 5295 / 15 = 353 and 2535 /
        // 15 = 169. Options are placed relative to Frame1, since geometry() is parent-relative.
        const QRect expected(qRound(t.x() / 15.0), qRound(t.y() / 15.0), qRound(t.width() / 15.0),
                             qRound(t.height() / 15.0));
        EXPECT_EQ(widget->geometry(), expected);
        QString caption;
        // The caption comes from whichever kind of control this is. ListView1 has a null caption
        // and is skipped below.
        if (auto* b = qobject_cast<QAbstractButton*>(widget))
            caption = b->text();
        else if (auto* g = qobject_cast<QGroupBox*>(widget))
            caption = g->title();
        else if (auto* p = qobject_cast<QProgressBar*>(widget))
            caption = p->text();
        if (c.caption) {
            EXPECT_EQ(caption, QString::fromUtf8(c.caption));
        }
        const QFont font = widget->font();
        EXPECT_TRUE(font.bold());
        // Push buttons use the larger 11.25 pt font and a white button colour; every other control
        // here uses 9 pt.
        if (qobject_cast<QPushButton*>(widget)) {
            EXPECT_EQ(font.pointSizeF(), 11.25);
            EXPECT_EQ(widget->palette().color(QPalette::Button), QColor(Qt::white));
        } else {
            EXPECT_EQ(font.pointSizeF(), 9.0);
        }
    }
    EXPECT_EQ(w.findChild<QWidget*>(QStringLiteral("ListView1"))->toolTip(),
              QStringLiteral("Drag and drop files here. Double-click item to remove it. Move | "
                             "line to right and out of window to reveal full names."));
    EXPECT_TRUE(w.findChild<QRadioButton*>(QStringLiteral("Option4"))->isChecked());
    EXPECT_FALSE(w.findChild<QRadioButton*>(QStringLiteral("Option3"))->isChecked());
    // Move Up is checked for its 32-pixel icon size and Move Down for having an icon at all.
    EXPECT_EQ(w.findChild<QPushButton*>(QStringLiteral("PushButton3"))->iconSize(), QSize(32, 32));
    EXPECT_FALSE(w.findChild<QPushButton*>(QStringLiteral("PushButton5"))->icon().isNull());
}

TEST_F(WindowTest, TabOrderFollowsTheDesign)
{
    app::MainWindow& w = window();
    const char* order[] = {"ListView1",   "PushButton5", "PushButton3", "Option3",
                           "Option4",     "PushButton1", "PushButton4", "PushButton2",
                           "PushButton6", "PushButton7", "PushButton8"};
    // The focus chain holds the controls in the design's order (inner parts
    // such as the list's viewport left aside).
    QStringList designNames;
    for (const char* name : order)
        designNames << QString::fromLatin1(name);
    QStringList chain;
    QWidget* widget = w.findChild<QWidget*>(designNames.front());
    // The walk starts at ListView1 and follows nextInFocusChain until it returns there. It keeps
    // only the design's names, which drops inner parts such as the viewport. The cap of 50
    // collected names bounds the loop.
    do {
        if (designNames.contains(widget->objectName()))
            chain << widget->objectName();
        widget = widget->nextInFocusChain();
    } while (widget->objectName() != designNames.front() && chain.size() < 50);
    // Both sides are joined into strings, so a failure prints the whole order at once.
    EXPECT_EQ(chain.join(u' ').toStdString(), designNames.join(u' ').toStdString());
}

TEST_F(WindowTest, OptionClicksWriteBothKeysInOrder)
{
    app::MainWindow& w = window();
    w.load();
    auto* option3 = w.findChild<QRadioButton*>(QStringLiteral("Option3"));
    auto* option4 = w.findChild<QRadioButton*>(QStringLiteral("Option4"));

    option3->click();
    option4->click();
    option4->click(); // clicking the selected one writes again
    using W = std::vector<std::pair<QString, QString>>;
    // Every click writes the Option3 key then the Option4 key, "1" for the checked one. Three
    // clicks give six writes: 1/0, then 0/1, then 0/1 again.
    const QString k3 = shell::Settings::kOption3.key, k4 = shell::Settings::kOption4.key;
    const QString one = QStringLiteral("1"), zero = QStringLiteral("0");
    W optionWrites;
    for (const auto& write : settings.writes) {
        if (write.first == k3 || write.first == k4)
            optionWrites.push_back(write);
    }
    EXPECT_EQ(optionWrites,
              (W{{k3, one}, {k4, zero}, {k3, zero}, {k4, one}, {k3, zero}, {k4, one}}));
    EXPECT_TRUE(w.oneSheetSelected());

    // A store that cannot be written is said, and the window goes on.
    settings.failWrites = true;
    option3->click();
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_TRUE(option3->isChecked());
}

TEST_F(WindowTest, PointerRulesKeepTheBusyPointer)
{
    app::MainWindow& w = window();
    w.load();
    auto* frame = w.findChild<QWidget*>(QStringLiteral("Frame1"));
    QWidget* button1 = w.findChild<QWidget*>(QStringLiteral("PushButton1"));
    QWidget* button8 = w.findChild<QWidget*>(QStringLiteral("PushButton8"));
    QWidget* option3 = w.findChild<QWidget*>(QStringLiteral("Option3"));
    QWidget* option4 = w.findChild<QWidget*>(QStringLiteral("Option4"));
    // Help spans y 8 to 34 and the list starts at y 42, both from x 8. So (3, 35) lies on the bare
    // window.
    const QPoint background(3, 35); // between the Help button and the list

    struct Move
    {
        QWidget* over;
        QPoint at;
        int expected;
    };
    // Buttons give the Hand pointer; the window background, the frame and the options give the
    // default one.
    const Move moves[] = {
        {button1, {2, 2}, shell::HandPointer}, {&w, background, shell::DefaultPointer},
        {button8, {5, 5}, shell::HandPointer}, {frame, {2, 40}, shell::DefaultPointer},
        {button8, {5, 5}, shell::HandPointer}, {option3, {2, 2}, shell::DefaultPointer},
        {button1, {2, 2}, shell::HandPointer}, {option4, {2, 2}, shell::DefaultPointer},
    };
    // No child is at this point, so the move lands on the window itself.
    ASSERT_EQ(w.childAt(background), nullptr);
    for (const Move& m : moves) {
        moveOver(m.over, m.at);
        EXPECT_EQ(w.pointer(), m.expected) << m.over->objectName().toStdString();
    }
    // No Hand image: the Hand pointer looks like the arrow.
    moveOver(button1);
    EXPECT_EQ(w.cursor().shape(), Qt::ArrowCursor);

    // Setting Busy shows the wait cursor, and no later hover may replace it until the default
    // pointer is set back.
    w.setPointer(shell::BusyPointer);
    EXPECT_EQ(w.cursor().shape(), Qt::WaitCursor);
    for (const Move& m : moves) {
        moveOver(m.over, m.at);
        EXPECT_EQ(w.pointer(), shell::BusyPointer);
    }
    EXPECT_TRUE(w.isBusy());
    w.setPointer(shell::DefaultPointer);
    EXPECT_FALSE(w.isBusy());
}

TEST_F(WindowTest, ImportViewShowsProgressAndTheMode)
{
    app::MainWindow& w = window();
    w.load();
    // The window is used through its ImportView interface, as import commands see it.
    commands::ImportView& view = w;
    auto* bar = w.findChild<app::ImportProgressBar*>(QStringLiteral("ProgressBar1"));
    view.setProgressText(QStringLiteral("50% of 2 files"));
    view.setProgressValue(50.5);
    EXPECT_EQ(bar->text(), QStringLiteral("50% of 2 files"));
    EXPECT_DOUBLE_EQ(bar->progress(), 50.5);
    // A value above 100 is clamped to 100.
    view.setProgressValue(250);
    EXPECT_DOUBLE_EQ(bar->progress(), 100);
    // Option4 is checked after loading, so one sheet is selected.
    EXPECT_TRUE(view.oneSheetSelected());
}

// A run of many small files sets the bar far more often than a screen shows
// frames: the bar asks to be drawn and is drawn once, when the window draws.
TEST_F(WindowTest, TheBarIsDrawnOnceForManyChangesBetweenFrames)
{
    app::MainWindow& w = window();
    w.load();
    w.show();
    auto* bar = w.findChild<app::ImportProgressBar*>(QStringLiteral("ProgressBar1"));
    // Events are processed first, so paints caused by show() are done before counting starts.
    QApplication::processEvents();
    struct PaintCounter : QObject
    {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Paint)
                ++paints;
            return false;
        }
    } counter;
    bar->installEventFilter(&counter);
    // The last step sets 300 / 3.0, exactly 100.
    for (int i = 1; i <= 300; ++i) {
        bar->setProgress(i / 3.0);
        bar->setText(QStringLiteral("Processing: plan%1.mpp").arg(i));
    }
    // The setters only schedule a repaint; nothing is painted until events run, then at most once.
    EXPECT_EQ(counter.paints, 0);
    QApplication::processEvents();
    EXPECT_LE(counter.paints, 1);
    EXPECT_DOUBLE_EQ(bar->progress(), 100);
    bar->removeEventFilter(&counter);
}

TEST_F(WindowTest, ClosingEndsTheProgramAtOnceDuringACommand)
{
    app::MainWindow& w = window();
    w.load();
    int exits = 0;
    // The exit action is replaced by a counter, so ending the program can be observed without
    // quitting the test.
    shell::setExitActionForTesting([&] { ++exits; });

    // Idle: the window just closes and the event loop ends the program.
    w.show();
    w.close();
    // An idle close never calls the exit action.
    EXPECT_EQ(exits, 0);

    // A command that lets events run: the close ends the program before the
    // command takes another step.
    w.show();
    bool stepAfterClose = false;
    // The close is queued and runs inside the command's own processEvents. The flag stays false
    // when the exit has already happened there or the command took no further step.
    w.runCommand([&] {
        QTimer::singleShot(0, &w, [&] { w.close(); });
        QCoreApplication::processEvents();
        stepAfterClose = exits == 0;
    });
    EXPECT_EQ(exits, 1);
    EXPECT_FALSE(stepAfterClose);
    EXPECT_FALSE(w.isVisible());

    // Long work outside the buttons (a folder drop) ends at its next yield.
    shell::resetProgramEndingForTesting();
    exits = 0;
    w.show();
    QTimer::singleShot(0, &w, [&] { w.close(); });
    // The queued close runs in one of these yields; the cap of 100 keeps a broken case from
    // looping forever.
    for (int i = 0; i < 100 && exits == 0; ++i)
        shell::yieldToEventLoop();
    EXPECT_EQ(exits, 1);
    // The real exit action is put back for later tests.
    shell::setExitActionForTesting({});
}

TEST_F(WindowTest, EveryButtonReachesItsCommand)
{
    window().load();
    expectEveryButtonReachesItsCommand([](QPushButton* button) { button->click(); });
}

// Right after adding files the first one is current, so the move buttons act
// at once instead of reporting that nothing is current.
TEST_F(WindowTest, MoveButtonsWorkRightAfterAddingFiles)
{
    app::MainWindow& w = window();
    w.load();
    auto click = [&](const char* name) {
        w.findChild<QPushButton*>(QString::fromLatin1(name))->click();
    };
    // The dialog's answer has the folder first, then each chosen name, all separated by NUL
    // characters.
    const QChar nul(0);
    // "/plans" or "C:\plans", as the dialog gives it.
    const QString plans = test::native(QDir::rootPath() + QStringLiteral("plans"));
    dialogs.answer(plans + nul + "a.mpp" + nul + "b.xml" + nul + "c.mpx");
    click("PushButton1");
    ASSERT_EQ(w.list().count(), 3);
    // The first added file becomes current.
    EXPECT_EQ(w.list().currentPosition(), 1);

    // Move Down swaps entries 1 and 2 and the current entry moves with it. Move Up then brings
    // a.mpp back to the top.
    click("PushButton5");
    EXPECT_EQ(w.list().text(1), plans + QDir::separator() + "b.xml");
    EXPECT_EQ(w.list().text(2), plans + QDir::separator() + "a.mpp");
    click("PushButton3");
    EXPECT_EQ(w.list().text(1), plans + QDir::separator() + "a.mpp");
    EXPECT_TRUE(reports().empty());
}

// After the hand-over the bar names the workbook and its folder, shortened
// in the middle when the bar is too narrow for it.
TEST_F(WindowTest, TheBarSaysWhereTheWorkbookWasSaved)
{
    app::MainWindow& w = window();
    w.load();
    // A minimal XML project with one task, so the import has real content to hand over.
    const QString plan =
        writePlan("<Project><Tasks><Task><ID>1</ID><Name>Design</Name></Task></Tasks></Project>");
    ASSERT_FALSE(plan.isEmpty());
    w.list().append(plan);
    // A file that does not exist adds an error line to the final report without stopping the
    // import.
    w.list().append(planFolder.filePath(QStringLiteral("missing.mpp")));

    w.findChild<QPushButton*>(QStringLiteral("PushButton2"))->click();

    auto* bar = w.findChild<app::ImportProgressBar*>(QStringLiteral("ProgressBar1"));
    const QString saved = outputDir.filePath(QStringLiteral("Book1.xlsx"));
    // The folder as the platform spells it.
    EXPECT_EQ(bar->text(),
              QStringLiteral("Saved: Book1.xlsx in ") + test::native(outputDir.path()));
    ASSERT_FALSE(dialogs.calls.empty());
    const test::DialogCall& done = dialogs.calls.back();
    EXPECT_TRUE(done.text.startsWith(QStringLiteral("Done.")));
    // The details hold one line per result: the saved workbook path first, then the missing file's
    // error.
    EXPECT_EQ(done.details.split(QLatin1Char('\n')),
              QStringList({QStringLiteral("Saved: ") + test::native(saved),
                           planFolder.filePath(QStringLiteral("missing.mpp")) +
                               QStringLiteral(": file not found or not readable")}));

    // Eight repeats make the text far wider than the bar, so it has to be shortened.
    const QString deep = QStringLiteral("Saved: Book1.xlsx in /home/user") +
                         QString(QStringLiteral("/a rather deep folder")).repeated(8);
    bar->setText(deep);
    // The shown text keeps its start and end, fits the bar's content width, and the tooltip
    // carries the full text.
    const QString shown = bar->shownText();
    EXPECT_NE(shown, deep);
    EXPECT_TRUE(shown.startsWith(QStringLiteral("Saved: Book1.xlsx")));
    EXPECT_TRUE(shown.endsWith(QStringLiteral("deep folder")));
    EXPECT_LE(bar->fontMetrics().horizontalAdvance(shown), bar->contentsRect().width());
    EXPECT_EQ(bar->toolTip(), deep);
    // A text that fits is shown unchanged and clears the tooltip.
    bar->setText(QStringLiteral("Progress Bar"));
    EXPECT_EQ(bar->shownText(), QStringLiteral("Progress Bar"));
    EXPECT_TRUE(bar->toolTip().isEmpty());
}
