#pragma once

#include <QObject>
#include <QStringList>

#include <memory>
#include <optional>

namespace taskgrid::app {

class MainWindow;

// One window per user and desktop session. The first start listens on a
// local channel (a Unix socket, a named pipe on Windows); a later start hands
// its files and folders to it and ends. A channel left behind by a program
// that crashed is taken over.
class InstanceChannel : public QObject
{
    Q_OBJECT
public:
    enum class Role {
        Listening,  // this start owns the channel: it shows the window
        HandedOver, // a running window took the paths: this start ends
        Alone       // no channel could be had: this start shows a window of its own
    };

    explicit InstanceChannel(const QString& name, QObject* parent = nullptr);
    ~InstanceChannel() override;

    // Hands `paths` (none: just bring the window to the front) to the running
    // window; when none answers, listens for later starts.
    Role handOverOrListen(const QStringList& paths);

    // Hand-overs that came before a receiver was connected are kept and
    // delivered by this, in the order they came.
    void deliverPending();

    // The platform side; public for it, not for callers.
    class Platform;
    void received(const QStringList& paths);

signals:
    // Paths another start handed over; empty when it named none.
    void pathsArrived(const QStringList& paths);

private:
    QString m_name;
    std::unique_ptr<Platform> m_platform;
    QList<QStringList> m_pending;
    bool m_receiverReady = false;
};

// The channel's name for this user and session; empty when there is no
// private place for it (each start then shows a window of its own).
QString instanceChannelName();

// The message of a hand-over: a tag, the length and the paths (UTF-16, each
// ended by NUL), so any name a file system allows goes through unchanged.
QByteArray encodeHandOver(const QStringList& paths);
// Takes one whole message off the front of `buffer`. Nothing while the
// message is incomplete; throws std::runtime_error for what is no message.
std::optional<QStringList> takeHandOver(QByteArray& buffer);

// The window takes what other starts hand over: it queues the paths as a
// drop does and comes to the front.
void receiveHandOvers(InstanceChannel& channel, MainWindow& window);
void bringToFront(QWidget& window);

} // namespace taskgrid::app
