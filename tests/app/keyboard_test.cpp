#include "app/ui/filelist.h"
#include "windowfixture.h"

#include <QApplication>
#include <QFontInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>

using namespace taskgrid;
using taskgrid::test::WindowTest;

namespace {

void pressKey(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers);
    QApplication::sendEvent(widget, &release);
}

// The window shown and active, so that focus is real.
void showActive(app::MainWindow& w)
{
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
}

// Pixels dark in `with` that are not so in `without`: a frame in the text's
// colour, not a faint tint of the style's own.
int darkenedPixels(const QImage& without, const QImage& with)
{
    int differing = 0;
    for (int y = 0; y < std::min(without.height(), with.height()); ++y) {
        for (int x = 0; x < std::min(without.width(), with.width()); ++x) {
            if (without.pixel(x, y) != with.pixel(x, y) && qGray(with.pixel(x, y)) < 100)
                ++differing;
        }
    }
    return differing;
}

} // namespace

// Enter and the keypad's Enter press the focused button, as Space does.
TEST_F(WindowTest, EnterPressesTheFocusedButton)
{
    app::MainWindow& w = window();
    w.load();
    showActive(w);
    for (const Qt::KeyboardModifiers modifiers : {Qt::NoModifier, Qt::KeypadModifier}) {
        SCOPED_TRACE(modifiers == Qt::KeypadModifier ? "keypad Enter" : "Return");
        const Qt::Key key = modifiers == Qt::KeypadModifier ? Qt::Key_Enter : Qt::Key_Return;
        expectEveryButtonReachesItsCommand([&](QPushButton* button) {
            button->setFocus(Qt::TabFocusReason);
            ASSERT_TRUE(button->hasFocus());
            pressKey(button, key, modifiers);
        });
    }

    // Other keys are the button's own: Space still presses it, a letter does not.
    auto* help = w.findChild<QPushButton*>(QStringLiteral("PushButton8"));
    QSignalSpy clicked(help, &QPushButton::clicked);
    help->setFocus(Qt::TabFocusReason);
    pressKey(help, Qt::Key_A);
    EXPECT_EQ(clicked.count(), 0);
    dialogs.answer(shell::AnswerNo);
    pressKey(help, Qt::Key_Space);
    EXPECT_EQ(clicked.count(), 1);
}

// The control that has the keyboard shows it: the list, every button and
// both options draw a frame that is not there without focus.
TEST_F(WindowTest, TheFocusedControlShowsAFrame)
{
    app::MainWindow& w = window();
    w.load();
    w.list().append(QStringLiteral("/a.mpp"));
    showActive(w);
    auto* frame = w.findChild<QGroupBox*>(QStringLiteral("Frame1"));
    QList<QWidget*> controls = {&w.list()};
    for (auto* button : w.findChildren<QPushButton*>())
        controls.append(button);
    for (auto* option : frame->findChildren<QRadioButton*>())
        controls.append(option);
    ASSERT_EQ(controls.size(), 11);
    for (QWidget* control : controls) {
        SCOPED_TRACE(control->objectName().toStdString());
        // Away to another control, then here.
        (control == controls[1] ? controls[2] : controls[1])->setFocus(Qt::TabFocusReason);
        ASSERT_FALSE(control->hasFocus());
        const QImage without = control->grab().toImage();
        control->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(control->hasFocus());
        const QImage with = control->grab().toImage();
        // A frame round a caption at the least: a dotted line of some length.
        EXPECT_GT(darkenedPixels(without, with), 40);
    }
}

// The design's fonts reach every control, whatever font a platform gives a
// class of its own: the frame and the options in Arial bold 9 pt, the list
// too, the buttons in Arial bold 11.25 pt.
TEST_F(WindowTest, EveryControlHasTheDesignsFont)
{
    app::MainWindow& w = window();
    w.load();
    w.show();
    QList<QWidget*> small = {&w.list(), w.list().header(),
                             w.findChild<QGroupBox*>(QStringLiteral("Frame1"))};
    for (auto* option : w.findChildren<QRadioButton*>())
        small.append(option);
    ASSERT_EQ(small.size(), 5);
    auto check = [](QWidget* control, double points) {
        SCOPED_TRACE(control->objectName().toStdString());
        EXPECT_EQ(control->font().family(), QStringLiteral("Arial"));
        EXPECT_TRUE(control->font().bold());
        EXPECT_DOUBLE_EQ(control->font().pointSizeF(), points);
        // The face found is a bold one, not a regular one standing in, where
        // Arial or a font of its metrics is installed (Wine has neither).
        const QFontInfo found(control->font());
        if (found.family() == QLatin1String("Arial") ||
            found.family() == QLatin1String("Liberation Sans")) {
            EXPECT_TRUE(found.bold()) << found.family().toStdString();
        }
    };
    for (QWidget* control : small)
        check(control, 9);
    for (auto* button : w.findChildren<QPushButton*>())
        check(button, 11.25);

    // With Arial, or a font of its metrics, the captions are as wide on every
    // platform as on Linux, where the design's layout fits them (pixels at
    // 96 dpi).
    const QFontInfo face(w.findChild<QRadioButton*>(QStringLiteral("Option3"))->font());
    if (face.family() != QLatin1String("Arial") &&
        face.family() != QLatin1String("Liberation Sans"))
        GTEST_SKIP() << "no font of Arial's metrics: " << face.family().toStdString();
    if (w.logicalDpiX() != 96)
        GTEST_SKIP() << "the screen is not at 96 dpi";
    const struct
    {
        const char* name;
        int width;
    } captions[] = {
        {"Frame1", 86},       {"Option3", 320},     {"Option4", 196},
        {"PushButton1", 132}, {"PushButton2", 201}, {"PushButton4", 213},
        {"PushButton6", 68},  {"PushButton7", 197}, {"PushButton8", 32},
    };
    for (const auto& c : captions) {
        auto* control = w.findChild<QWidget*>(QString::fromLatin1(c.name));
        ASSERT_NE(control, nullptr) << c.name;
        const QString text =
            control->property(qobject_cast<QGroupBox*>(control) ? "title" : "text").toString();
        const int width = control->fontMetrics().horizontalAdvance(text);
        // Font engines round glyph advances their own way; a regular face in
        // place of the bold one is some 8 % narrower.
        EXPECT_NEAR(width, c.width, std::max(2.0, c.width * 0.03)) << c.name;
    }
}
