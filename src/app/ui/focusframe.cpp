/*
 * Draws the dotted keyboard-focus frame and adds it to push buttons and radio buttons by painting
 * it after their normal paint; the buttons also take Enter as a click.
 */
#include "focusframe.h"

#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

namespace taskgrid::app {

void drawFocusFrame(QPainter& painter, const QRect& rect, const QColor& colour)
{
    painter.save();
    // With antialiasing off and a cosmetic pen, each dash stays one device pixel whatever the
    // transform.
    painter.setRenderHint(QPainter::Antialiasing, false);
    QPen pen(colour, 1);
    pen.setCosmetic(true);
    pen.setDashPattern({1.0, 1.0});
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // Shrunk by one so the right and bottom edges fall inside rect.
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
    painter.restore();
}

void FocusFramedButton::keyPressEvent(QKeyEvent* event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        event->modifiers() == (event->modifiers() & Qt::KeypadModifier)) {
        // Auto-repeats are accepted but ignored, so holding Enter clicks once.
        if (!event->isAutoRepeat() && isEnabled())
            click();
        event->accept();
        return;
    }
    QPushButton::keyPressEvent(event);
}

void FocusFramedButton::paintEvent(QPaintEvent* event)
{
    QPushButton::paintEvent(event);
    paintFocusFrame();
}

void FocusFramedButton::paintFocusFrame()
{
    if (!hasFocus())
        return;
    QPainter painter(this);
    drawFocusFrame(painter, rect().adjusted(4, 4, -4, -4), palette().color(QPalette::ButtonText));
}

void FocusFramedOption::paintEvent(QPaintEvent* event)
{
    QRadioButton::paintEvent(event);
    if (!hasFocus())
        return;
    QStyleOptionButton option;
    initStyleOption(&option);
    const QRect caption = style()->subElementRect(QStyle::SE_RadioButtonContents, &option, this);
    const QRect text =
        fontMetrics().boundingRect(caption, Qt::AlignLeft | Qt::AlignVCenter, this->text());
    QPainter painter(this);
    drawFocusFrame(painter, text.adjusted(-2, -1, 2, 1).intersected(rect()),
                   palette().color(QPalette::WindowText));
}

} // namespace taskgrid::app
