#include "singleinstance.h"

#include <QCryptographicHash>

#include <atomic>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

#include <windows.h>

namespace taskgrid::app {

namespace {

// A running window answers at once unless it is busy in a long step that
// yields only now and then.
constexpr DWORD kConnectMs = 2000;
constexpr DWORD kAnswerMs = 10000;
constexpr char kTaken = 'Y';
constexpr DWORD kPipeBytes = 64 * 1024;

enum class Answer { NobodyListens, Taken, NoAnswer };

struct Handle
{
    HANDLE h = INVALID_HANDLE_VALUE;
    explicit Handle(HANDLE handle) : h(handle) {}
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle()
    {
        if (h != INVALID_HANDLE_VALUE && h != nullptr)
            CloseHandle(h);
    }
    bool valid() const { return h != INVALID_HANDLE_VALUE && h != nullptr; }
};

// Waits for an overlapped operation on `file`, at most `ms`; cancels it when
// it does not end in time.
bool finish(HANDLE file, OVERLAPPED& overlapped, BOOL started, DWORD ms, DWORD& done)
{
    if (!started && GetLastError() != ERROR_IO_PENDING)
        return false;
    if (WaitForSingleObject(overlapped.hEvent, ms) != WAIT_OBJECT_0) {
        CancelIo(file);
        GetOverlappedResult(file, &overlapped, &done, TRUE);
        return false;
    }
    return GetOverlappedResult(file, &overlapped, &done, FALSE) != 0;
}

Answer handOver(const QString& name, const QStringList& paths)
{
    const std::wstring pipe = name.toStdWString();
    // Let the running window take the foreground: this start has it now.
    AllowSetForegroundWindow(ASFW_ANY);
    HANDLE opened = INVALID_HANDLE_VALUE;
    for (int attempt = 0; attempt < 5; ++attempt) {
        opened = CreateFileW(pipe.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                             FILE_FLAG_OVERLAPPED, nullptr);
        if (opened != INVALID_HANDLE_VALUE)
            break;
        if (GetLastError() != ERROR_PIPE_BUSY)
            return Answer::NobodyListens;
        // Every instance is busy for the moment: the window serves one start at a time.
        if (!WaitNamedPipeW(pipe.c_str(), kConnectMs))
            return Answer::NoAnswer;
    }
    Handle file(opened);
    if (!file.valid())
        return Answer::NoAnswer;
    Handle event(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!event.valid())
        return Answer::NoAnswer;

    const QByteArray message = encodeHandOver(paths);
    OVERLAPPED overlapped{};
    overlapped.hEvent = event.h;
    DWORD done = 0;
    BOOL started = WriteFile(file.h, message.constData(), static_cast<DWORD>(message.size()),
                             nullptr, &overlapped);
    if (!finish(file.h, overlapped, started, kAnswerMs, done) ||
        done != static_cast<DWORD>(message.size()))
        return Answer::NoAnswer;

    char answer = 0;
    overlapped = OVERLAPPED{};
    overlapped.hEvent = event.h;
    ResetEvent(event.h);
    started = ReadFile(file.h, &answer, 1, nullptr, &overlapped);
    if (!finish(file.h, overlapped, started, kAnswerMs, done) || done != 1)
        return Answer::NoAnswer;
    return answer == kTaken ? Answer::Taken : Answer::NoAnswer;
}

HANDLE createInstance(const std::wstring& pipe, bool first)
{
    return CreateNamedPipeW(
        pipe.c_str(), PIPE_ACCESS_DUPLEX | (first ? FILE_FLAG_FIRST_PIPE_INSTANCE : 0),
        PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS,
        PIPE_UNLIMITED_INSTANCES, kPipeBytes, kPipeBytes, 0, nullptr);
}

} // namespace

// The pipe is served by a thread of its own, one start at a time; what it
// reads goes to the channel on the window's thread.
class InstanceChannel::Platform
{
public:
    Platform(InstanceChannel& channel, const QString& name, HANDLE first)
        : m_pipe(name.toStdWString())
    {
        // The channel outlives the thread: it joins the thread as it goes,
        // and what was posted to it and not yet delivered goes with it.
        InstanceChannel* target = &channel;
        m_thread = std::thread([this, first, target] { serve(first, target); });
    }

    ~Platform()
    {
        m_stop = true;
        // Wakes the thread from waiting for a start.
        HANDLE wake = CreateFileW(m_pipe.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                  OPEN_EXISTING, 0, nullptr);
        if (wake != INVALID_HANDLE_VALUE)
            CloseHandle(wake);
        m_thread.join();
    }

private:
    void serve(HANDLE current, InstanceChannel* target)
    {
        while (!m_stop && current != INVALID_HANDLE_VALUE) {
            const bool connected =
                ConnectNamedPipe(current, nullptr) || GetLastError() == ERROR_PIPE_CONNECTED;
            // The next instance is there before this one goes, so the name
            // never vanishes while the window runs.
            HANDLE next = m_stop ? INVALID_HANDLE_VALUE : createInstance(m_pipe, false);
            if (connected && !m_stop)
                serveOne(current, target);
            DisconnectNamedPipe(current);
            CloseHandle(current);
            current = next;
        }
        if (current != INVALID_HANDLE_VALUE)
            CloseHandle(current);
    }

    static void serveOne(HANDLE pipe, InstanceChannel* target)
    {
        QByteArray buffer;
        char chunk[4096];
        std::optional<QStringList> paths;
        try {
            while (!paths) {
                DWORD read = 0;
                if (!ReadFile(pipe, chunk, sizeof chunk, &read, nullptr) || read == 0)
                    return;
                buffer.append(chunk, static_cast<qsizetype>(read));
                paths = takeHandOver(buffer);
            }
        } catch (const std::runtime_error&) {
            return;
        }
        DWORD written = 0;
        WriteFile(pipe, &kTaken, 1, &written, nullptr);
        FlushFileBuffers(pipe);
        QMetaObject::invokeMethod(
            target, [target, paths = *paths] { target->received(paths); }, Qt::QueuedConnection);
    }

    std::wstring m_pipe;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

InstanceChannel::InstanceChannel(const QString& name, QObject* parent)
    : QObject(parent), m_name(name)
{}

InstanceChannel::~InstanceChannel() = default;

InstanceChannel::Role InstanceChannel::handOverOrListen(const QStringList& paths)
{
    // Two tries: another start may take the pipe between the hand-over that
    // found nobody and the claim. A pipe ends with its program, so nothing
    // stale is ever left to remove.
    for (int attempt = 0; attempt < 2; ++attempt) {
        switch (handOver(m_name, paths)) {
        case Answer::Taken:
            return Role::HandedOver;
        case Answer::NoAnswer:
            return Role::Alone;
        case Answer::NobodyListens:
            break;
        }
        HANDLE first = createInstance(m_name.toStdWString(), true);
        if (first != INVALID_HANDLE_VALUE) {
            m_platform = std::make_unique<Platform>(*this, m_name, first);
            return Role::Listening;
        }
        if (GetLastError() != ERROR_ACCESS_DENIED)
            break;
    }
    return Role::Alone;
}

QString instanceChannelName()
{
    // Pipes are one namespace for the machine: the name holds the session
    // and the user.
    DWORD session = 0;
    ProcessIdToSessionId(GetCurrentProcessId(), &session);
    wchar_t user[256 + 1] = {};
    DWORD length = 256 + 1;
    if (!GetUserNameW(user, &length))
        user[0] = 0;
    const QByteArray key =
        QCryptographicHash::hash(QString::fromWCharArray(user).toUtf8(), QCryptographicHash::Sha256)
            .toHex()
            .left(16);
    return QStringLiteral("\\\\.\\pipe\\taskgrid-%1-%2").arg(session).arg(QString::fromLatin1(key));
}

} // namespace taskgrid::app
