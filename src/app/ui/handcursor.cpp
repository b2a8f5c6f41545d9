/*
 * Loads a cursor or icon file into a QCursor. It checks the file header, takes the hot spot from
 * the first entry when the file is a cursor, and decodes the image with Qt's image readers.
 */
#include "handcursor.h"

#include "shell/failure.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QPixmap>
#include <QtEndian>

namespace taskgrid::app {

namespace {

// Cursor files are small; anything much larger is not one.
constexpr qint64 kMaxCursorBytes = 1 << 20;

[[noreturn]] void invalidPicture()
{
    throw shell::Failure(shell::ErrorNumber::InvalidPicture, QStringLiteral("Invalid picture"));
}

} // namespace

QCursor loadCursorFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw shell::Failure(shell::ErrorNumber::FileNotFound, QStringLiteral("File not found"));
    // Files over 1 MiB are rejected before they are read.
    if (file.size() > kMaxCursorBytes)
        invalidPicture();
    const QByteArray data = file.readAll();

    // Header: reserved, type (2 = cursor, 1 = icon), count; then 16-byte
    // entries whose bytes 4-7 hold the hot spot of a cursor.
    if (data.size() < 6 + 16)
        invalidPicture();
    const auto* bytes = reinterpret_cast<const uchar*>(data.constData());
    const quint16 type = qFromLittleEndian<quint16>(bytes + 2);
    const quint16 count = qFromLittleEndian<quint16>(bytes + 4);
    if (qFromLittleEndian<quint16>(bytes) != 0 || (type != 1 && type != 2) || count == 0)
        invalidPicture();
    // -1 makes QCursor use the image centre; icons keep that.
    int hotX = -1;
    int hotY = -1;
    if (type == 2) {
        // Offsets 6 + 4 and 6 + 6 are bytes 4-5 and 6-7 of the first entry.
        hotX = qFromLittleEndian<quint16>(bytes + 6 + 4);
        hotY = qFromLittleEndian<quint16>(bytes + 6 + 6);
    }

    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, type == 2 ? "cur" : "ico");
    QImage image = reader.read();
    // If the format named by the type fails, the buffer is rewound and a second reader guesses the
    // format from the content.
    if (image.isNull()) {
        buffer.seek(0);
        QImageReader any(&buffer);
        image = any.read();
    }
    if (image.isNull())
        invalidPicture();
    // A hot spot outside the decoded image falls back to the centre.
    if (hotX >= image.width() || hotY >= image.height()) {
        hotX = -1;
        hotY = -1;
    }
    return QCursor(QPixmap::fromImage(image), hotX, hotY);
}

} // namespace taskgrid::app
