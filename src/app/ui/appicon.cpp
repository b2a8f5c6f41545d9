#include "appicon.h"

#include "app/programfolder.h"

#include <QDir>
#include <QPainter>

namespace taskgrid::app {

namespace {

QIcon drawnIcon()
{
    QIcon icon;
    for (int size : {32, 48, 128, 256}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        const double unit = size / 32.0;
        painter.setPen(QPen(QColor(0x1f, 0x4e, 0x79), unit));
        painter.setBrush(Qt::white);
        const QRectF sheet(2 * unit, 2 * unit, 28 * unit, 28 * unit);
        painter.drawRoundedRect(sheet, 3 * unit, 3 * unit);
        // Grid lines of a sheet, and bars of a schedule across it.
        for (int i = 1; i < 4; ++i) {
            const double y = sheet.top() + i * sheet.height() / 4;
            painter.drawLine(QPointF(sheet.left(), y), QPointF(sheet.right(), y));
        }
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0x2e, 0x75, 0xb6));
        painter.drawRect(QRectF(6 * unit, 4.5 * unit, 12 * unit, 4 * unit));
        painter.drawRect(QRectF(12 * unit, 11.5 * unit, 14 * unit, 4 * unit));
        painter.setBrush(QColor(0x70, 0xad, 0x47));
        painter.drawRect(QRectF(8 * unit, 18.5 * unit, 10 * unit, 4 * unit));
        painter.drawRect(QRectF(16 * unit, 25 * unit, 10 * unit, 3.5 * unit));
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace

QIcon applicationIcon()
{
    // Shipped images are named after the program ("taskgrid-48.png",
    // "icons/taskgrid-256.png", ...).
    QIcon icon;
    const QString folder = programFolder();
    for (const QString& sub : {QString(), QStringLiteral("/icons")}) {
        const QDir dir(folder + sub);
        const QStringList names =
            dir.entryList({QStringLiteral("*taskgrid*.png"), QStringLiteral("*Taskgrid*.png")},
                          QDir::Files, QDir::Name);
        for (const QString& name : names)
            icon.addFile(dir.filePath(name));
    }
    return icon.isNull() ? drawnIcon() : icon;
}

} // namespace taskgrid::app
