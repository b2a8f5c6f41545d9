/*
 * Paints a push button with its icon centred above a word-wrapped caption, and builds the 32 by 32
 * arrow icons for the move buttons. The style draws only the button's bevel, then the icon and
 * caption are laid out as one block centred in the button, and the focus frame is drawn last.
 */
#include "imagebutton.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace taskgrid::app {

void ImageButton::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QString caption = option.text;
    const QIcon image = option.icon;
    // The text and icon are cleared so the style draws the bare button; the saved copies are
    // painted by hand below.
    option.text.clear();
    option.icon = QIcon();
    painter.drawControl(QStyle::CE_PushButton, option);

    const QRect area = rect().adjusted(2, 3, -2, -3);
    const QSize imageSize = iconSize();
    const QRect textBounds =
        fontMetrics().boundingRect(area, Qt::AlignHCenter | Qt::TextWordWrap, caption);
    const int total = imageSize.height() + 1 + textBounds.height();
    // Icon, a one-pixel gap and the wrapped text are centred as one block: area height 74, icon
    // 32, text 30 gives total 63 and a top offset of 5; a block taller than the area starts at its
    // top.
    int top = area.top() + std::max(0, (area.height() - total) / 2);
    // A pressed button shifts its content one pixel down.
    if (isDown())
        top += 1;
    const QRect imageRect(area.left() + (area.width() - imageSize.width()) / 2, top,
                          imageSize.width(), imageSize.height());
    image.paint(&painter, imageRect, Qt::AlignCenter,
                isEnabled() ? QIcon::Normal : QIcon::Disabled);
    const QRect textRect(area.left(), imageRect.bottom() + 2, area.width(),
                         area.bottom() - imageRect.bottom() - 1);
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    painter.drawText(textRect, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, caption);
    painter.end();
    paintFocusFrame();
}

QIcon arrowIcon(bool up)
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath arrow;
    // A broad head over a shaft, pointing up; mirrored for down.
    arrow.moveTo(16, 3);
    arrow.lineTo(29, 16);
    arrow.lineTo(21, 16);
    arrow.lineTo(21, 29);
    arrow.lineTo(11, 29);
    arrow.lineTo(11, 16);
    arrow.lineTo(3, 16);
    arrow.closeSubpath();
    // The transform maps y to 32 - y, so the tip at y 3 lands at y 29 and the arrow points down.
    if (!up)
        painter.setTransform(QTransform(1, 0, 0, -1, 0, 32));
    painter.setPen(QPen(QColor(0x1f, 0x4e, 0x79), 1.5));
    painter.setBrush(QColor(0x2e, 0x75, 0xb6));
    painter.drawPath(arrow);
    painter.end();
    return QIcon(pixmap);
}

} // namespace taskgrid::app
