#include "singleinstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>

#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace taskgrid::app {

namespace {

// A running window answers at once unless it is busy in a long step that
// yields only now and then.
constexpr int kConnectMs = 2000;
constexpr int kAnswerMs = 10000;
constexpr char kTaken = 'Y';

enum class Answer { NobodyListens, Taken, NoAnswer };

Answer handOver(const QString& name, const QStringList& paths)
{
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(kConnectMs))
        return Answer::NobodyListens;
    socket.write(encodeHandOver(paths));
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(kAnswerMs))
            return Answer::NoAnswer;
    }
    if (!socket.waitForReadyRead(kAnswerMs))
        return Answer::NoAnswer;
    return socket.read(1) == QByteArray(1, kTaken) ? Answer::Taken : Answer::NoAnswer;
}

} // namespace

class InstanceChannel::Platform : public QObject
{
public:
    explicit Platform(InstanceChannel& channel) : m_channel(channel)
    {
        // No socket options: with them Qt renames its socket over the name,
        // replacing a running window's instead of failing. Only this user
        // can reach the folder the socket is in.
        connect(&m_server, &QLocalServer::newConnection, this, [this] {
            while (QLocalSocket* socket = m_server.nextPendingConnection())
                take(socket);
        });
    }

    QLocalServer m_server;

private:
    void take(QLocalSocket* socket)
    {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
            QByteArray buffer = socket->property("handOver").toByteArray() + socket->readAll();
            std::optional<QStringList> paths;
            try {
                paths = takeHandOver(buffer);
            } catch (const std::runtime_error&) {
                socket->abort();
                return;
            }
            socket->setProperty("handOver", buffer);
            if (!paths)
                return;
            socket->write(QByteArray(1, kTaken));
            socket->flush();
            socket->disconnectFromServer();
            m_channel.received(*paths);
        });
    }

    InstanceChannel& m_channel;
};

InstanceChannel::InstanceChannel(const QString& name, QObject* parent)
    : QObject(parent), m_name(name)
{}

InstanceChannel::~InstanceChannel() = default;

InstanceChannel::Role InstanceChannel::handOverOrListen(const QStringList& paths)
{
    if (m_name.isEmpty())
        return Role::Alone;
    switch (handOver(m_name, paths)) {
    case Answer::Taken:
        return Role::HandedOver;
    case Answer::NoAnswer:
        // A window that is there but does not answer keeps its channel.
        return Role::Alone;
    case Answer::NobodyListens:
        break;
    }
    m_platform = std::make_unique<Platform>(*this);
    if (m_platform->m_server.listen(m_name))
        return Role::Listening;
    if (m_platform->m_server.serverError() == QAbstractSocket::AddressInUseError) {
        // Another start may have begun listening just now; when nobody answers,
        // the channel is what a crashed program left behind.
        switch (handOver(m_name, paths)) {
        case Answer::Taken:
            m_platform.reset();
            return Role::HandedOver;
        case Answer::NoAnswer:
            m_platform.reset();
            return Role::Alone;
        case Answer::NobodyListens:
            break;
        }
        QLocalServer::removeServer(m_name);
        if (m_platform->m_server.listen(m_name))
            return Role::Listening;
    }
    m_platform.reset();
    return Role::Alone;
}

namespace {

// A folder only this user can enter: the runtime folder, else one of the
// user's own in the temporary folder. Empty when there is none to trust.
QString privateFolder()
{
    const auto isPrivate = [](const QString& path) {
        struct stat info;
        return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISDIR(info.st_mode) &&
               info.st_uid == ::getuid() && (info.st_mode & (S_IRWXG | S_IRWXO)) == 0;
    };
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && isPrivate(runtime))
        return runtime;
    const QString own = QDir::tempPath() + QStringLiteral("/taskgrid-%1").arg(::getuid());
    ::mkdir(QFile::encodeName(own).constData(), S_IRWXU);
    return isPrivate(own) ? own : QString();
}

} // namespace

QString instanceChannelName()
{
    // The name holds the user (by the folder) and the session.
    const QString folder = privateFolder();
    if (folder.isEmpty())
        return {};
    const QByteArray session =
        qgetenv("XDG_SESSION_ID") + '|' + qgetenv("WAYLAND_DISPLAY") + '|' + qgetenv("DISPLAY");
    const QByteArray key =
        QCryptographicHash::hash(session, QCryptographicHash::Sha256).toHex().left(16);
    return folder + QStringLiteral("/taskgrid-%1-%2").arg(getuid()).arg(QString::fromLatin1(key));
}

} // namespace taskgrid::app
