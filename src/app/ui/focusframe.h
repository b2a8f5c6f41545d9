#pragma once

#include <QPushButton>
#include <QRadioButton>

class QPainter;

namespace taskgrid::app {

// A dotted rectangle, one pixel on and one off, as Windows marks the control
// that has the keyboard; the platform styles' own marks are too faint to see.
void drawFocusFrame(QPainter& painter, const QRect& rect, const QColor& colour);

// A push button that shows when it has the keyboard and that Enter (either
// key) presses, as Space does, as on Windows.
class FocusFramedButton : public QPushButton
{
    Q_OBJECT
public:
    using QPushButton::QPushButton;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    // Draws the frame; for subclasses that paint the button themselves.
    void paintFocusFrame();
};

// An option that shows when it has the keyboard: the frame goes round its caption.
class FocusFramedOption : public QRadioButton
{
    Q_OBJECT
public:
    using QRadioButton::QRadioButton;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace taskgrid::app
