/*
 * Carries file paths from one program instance to another and on to the main window.
 * encodeHandOver frames a list as a four-byte tag, a big-endian payload length, and the paths as
 * little-endian UTF-16 units, each path ended by a zero unit. takeHandOver cuts whole messages off
 * the front of a receive buffer. InstanceChannel holds received lists until receiveHandOvers has
 * connected the window.
 */
#include "singleinstance.h"

#include "commandline.h"
#include "mainwindow.h"

#include <QtEndian>

#include <stdexcept>

namespace taskgrid::app {

namespace {

constexpr char kTag[4] = {'T', 'G', 'H', '1'};
constexpr qsizetype kHeaderBytes = 8;
// Far beyond any list of files a desktop hands over at once.
constexpr quint32 kMostPayloadBytes = 64u << 20;

} // namespace

QByteArray encodeHandOver(const QStringList& paths)
{
    QByteArray payload;
    for (const QString& path : paths) {
        for (QChar c : path) {
            const char16_t unit = c.unicode();
            payload.append(static_cast<char>(unit & 0xff));
            payload.append(static_cast<char>(unit >> 8));
        }
        // ["ab"] gives the payload 61 00 62 00 00 00, six bytes, and a 14-byte message whose
        // length field is 00 00 00 06.
        payload.append(2, '\0');
    }
    QByteArray message(kTag, sizeof kTag);
    char length[4];
    qToBigEndian(static_cast<quint32>(payload.size()), length);
    message.append(length, sizeof length);
    message.append(payload);
    return message;
}

std::optional<QStringList> takeHandOver(QByteArray& buffer)
{
    // Only the bytes received so far are compared with the tag, so a partial message waits while a
    // wrong first byte throws at once. An incomplete header or payload returns nullopt and leaves
    // the buffer untouched.
    const qsizetype tagBytes = std::min<qsizetype>(buffer.size(), sizeof kTag);
    if (QByteArrayView(buffer).first(tagBytes) != QByteArrayView(kTag, tagBytes))
        throw std::runtime_error("not a hand-over");
    if (buffer.size() < kHeaderBytes)
        return std::nullopt;
    const quint32 length = qFromBigEndian<quint32>(buffer.constData() + sizeof kTag);
    if (length > kMostPayloadBytes || length % 2 != 0)
        throw std::runtime_error("hand-over of a bad length");
    if (buffer.size() - kHeaderBytes < static_cast<qsizetype>(length))
        return std::nullopt;

    QStringList paths;
    QString path;
    const auto* bytes = reinterpret_cast<const unsigned char*>(buffer.constData() + kHeaderBytes);
    for (quint32 i = 0; i < length; i += 2) {
        const char16_t unit = static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8));
        if (unit == 0) {
            paths.append(path);
            path.clear();
        } else {
            path.append(QChar(unit));
        }
    }
    if (!path.isEmpty())
        throw std::runtime_error("hand-over with an unended path");
    // Only the consumed message is removed, so a second one already in the buffer is read by the
    // next call.
    buffer.remove(0, kHeaderBytes + length);
    return paths;
}

void InstanceChannel::received(const QStringList& paths)
{
    m_pending.append(paths);
    if (m_receiverReady)
        deliverPending();
}

void InstanceChannel::deliverPending()
{
    // Lists received before this first call wait in m_pending; once m_receiverReady is set,
    // received() forwards each new list at once.
    m_receiverReady = true;
    // Delivered from the event loop, never from within the channel's own
    // handling: queueing a folder yields, and more may come meanwhile.
    while (!m_pending.isEmpty()) {
        QStringList paths = m_pending.takeFirst();
        QMetaObject::invokeMethod(
            this, [this, paths = std::move(paths)] { emit pathsArrived(paths); },
            Qt::QueuedConnection);
    }
}

void bringToFront(QWidget& window)
{
    // Only the minimized flag is cleared, so other state such as maximized is kept.
    if (window.isMinimized())
        window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    window.show();
    window.raise();
    window.activateWindow();
}

void receiveHandOvers(InstanceChannel& channel, MainWindow& window)
{
    QObject::connect(&channel, &InstanceChannel::pathsArrived, &window,
                     [&window](const QStringList& paths) {
                         bringToFront(window);
                         // Queued as a drop is, during a run too.
                         queueCommandLinePaths(window, paths);
                     });
    channel.deliverPending();
}

} // namespace taskgrid::app
