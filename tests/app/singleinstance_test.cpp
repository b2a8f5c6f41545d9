#include "app/ui/filelist.h"
#include "app/ui/singleinstance.h"
#include "support/nativepath.h"
#include "support/temptree.h"
#include "windowfixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QUuid>

#include <gtest/gtest.h>

#include <chrono>
#include <future>

#ifdef _WIN32
#include <windows.h>
#endif

using namespace taskgrid;
using app::InstanceChannel;
using test::native;

namespace {

// A channel of the test's own, so tests running at once never meet.
QString ownChannelName(const QTemporaryDir& dir)
{
#ifdef _WIN32
    Q_UNUSED(dir);
    return QStringLiteral("\\\\.\\pipe\\taskgrid-test-") +
           QUuid::createUuid().toString(QUuid::WithoutBraces);
#else
    return dir.filePath(QStringLiteral("channel"));
#endif
}

// Runs the event loop until `done` holds or ten seconds have gone.
template <typename Done> bool runUntil(Done done)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > 10000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

bool channelExists(const QString& name)
{
#ifdef _WIN32
    return WaitNamedPipeW(reinterpret_cast<const wchar_t*>(name.utf16()), 1) ||
           GetLastError() == ERROR_SEM_TIMEOUT;
#else
    return QFileInfo::exists(name);
#endif
}

// A later start's side, on a thread of its own while this one serves.
InstanceChannel::Role handOverFromAnotherStart(const QString& name, const QStringList& paths)
{
    auto later = std::async(std::launch::async, [&] {
        InstanceChannel channel(name);
        return channel.handOverOrListen(paths);
    });
    EXPECT_TRUE(runUntil(
        [&] { return later.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
    return later.get();
}

TEST(HandOverMessage, CarriesAnyPathUnchanged)
{
    const QStringList cases[] = {
        {},
        {QStringLiteral("/plans/a.mpp")},
        {QStringLiteral("/plans/line\nbreak.mpp"), QStringLiteral("C:\\Pläne\\größe.mpt")},
        {QStringLiteral("/计划/项目.xml"), QString::fromUtf16(u"/emoji-\U0001F4C5.mpx")},
        // A lone surrogate: a name Windows allows and UTF-8 cannot carry.
        {QString::fromUtf16(u"/odd-") + QChar(0xd800) + QStringLiteral(".mpp")},
    };
    for (const QStringList& paths : cases) {
        QByteArray buffer = app::encodeHandOver(paths);
        const auto taken = app::takeHandOver(buffer);
        ASSERT_TRUE(taken.has_value());
        EXPECT_EQ(*taken, paths);
        EXPECT_TRUE(buffer.isEmpty());
    }
}

TEST(HandOverMessage, WaitsForTheWholeMessageAndTakesOneAtATime)
{
    const QByteArray first = app::encodeHandOver({QStringLiteral("/a.mpp")});
    const QByteArray second = app::encodeHandOver({QStringLiteral("/b.mpp")});
    for (qsizetype cut = 0; cut < first.size(); ++cut) {
        QByteArray part = first.left(cut);
        EXPECT_FALSE(app::takeHandOver(part).has_value()) << cut;
        EXPECT_EQ(part.size(), cut);
    }
    QByteArray both = first + second;
    EXPECT_EQ(app::takeHandOver(both), QStringList{QStringLiteral("/a.mpp")});
    EXPECT_EQ(app::takeHandOver(both), QStringList{QStringLiteral("/b.mpp")});
    EXPECT_TRUE(both.isEmpty());
}

TEST(HandOverMessage, RefusesWhatIsNoHandOver)
{
    QByteArray odd = app::encodeHandOver({QStringLiteral("/a.mpp")});
    odd[7] = static_cast<char>(odd[7] + 1);
    QByteArray unended = app::encodeHandOver({QStringLiteral("/a.mpp")});
    unended.chop(2);
    unended[7] = static_cast<char>(unended[7] - 2);
    const QByteArray cases[] = {
        QByteArray("GET / HTTP/1.1\r\n"),
        QByteArray("TGH1\xff\xff\xff\xfe", 8), // far too long
        odd,
        unended,
    };
    for (QByteArray buffer : cases)
        EXPECT_THROW(app::takeHandOver(buffer), std::runtime_error) << buffer.toHex().constData();
}

TEST(InstanceChannel, TheFirstStartListensAndLaterOnesHandOver)
{
    QTemporaryDir dir;
    const QString name = ownChannelName(dir);
    InstanceChannel first(name);
    ASSERT_EQ(first.handOverOrListen({QStringLiteral("/own.mpp")}),
              InstanceChannel::Role::Listening);
    QList<QStringList> arrived;
    QObject::connect(&first, &InstanceChannel::pathsArrived,
                     [&](const QStringList& paths) { arrived.append(paths); });

    // Before the window is ready the hand-overs wait, in order.
    const QStringList some = {native(QStringLiteral("/plans/a.mpp")),
                              native(QStringLiteral("/plans/folder"))};
    EXPECT_EQ(handOverFromAnotherStart(name, some), InstanceChannel::Role::HandedOver);
    EXPECT_EQ(handOverFromAnotherStart(name, {}), InstanceChannel::Role::HandedOver);
    QCoreApplication::processEvents();
    EXPECT_TRUE(arrived.isEmpty());

    first.deliverPending();
    ASSERT_TRUE(runUntil([&] { return arrived.size() == 2; }));
    EXPECT_EQ(arrived[0], some);
    EXPECT_EQ(arrived[1], QStringList{});

    // Once ready, each comes as it is handed over.
    EXPECT_EQ(handOverFromAnotherStart(name, {QStringLiteral("/c.mpx")}),
              InstanceChannel::Role::HandedOver);
    ASSERT_TRUE(runUntil([&] { return arrived.size() == 3; }));
    EXPECT_EQ(arrived[2], QStringList{QStringLiteral("/c.mpx")});
}

TEST(InstanceChannel, AChannelEndsWithItsWindow)
{
    QTemporaryDir dir;
    const QString name = ownChannelName(dir);
    {
        InstanceChannel first(name);
        ASSERT_EQ(first.handOverOrListen({}), InstanceChannel::Role::Listening);
    }
    InstanceChannel next(name);
    EXPECT_EQ(next.handOverOrListen({}), InstanceChannel::Role::Listening);
}

#ifndef _WIN32
// A program that crashed leaves its socket behind; nobody answers there, so
// the next start takes the name over. (A named pipe ends with its program.)
TEST(InstanceChannel, TakesOverWhatACrashedWindowLeftBehind)
{
    QTemporaryDir dir;
    const QString name = ownChannelName(dir);
    QFile left(name);
    ASSERT_TRUE(left.open(QIODevice::WriteOnly));
    left.close();
    InstanceChannel channel(name);
    EXPECT_EQ(channel.handOverOrListen({}), InstanceChannel::Role::Listening);
    EXPECT_EQ(handOverFromAnotherStart(name, {}), InstanceChannel::Role::HandedOver);
}

// The socket goes where only its user can reach it: the runtime folder when
// that is private, else a private folder of the user's own.
TEST(InstanceChannelName, OnlyInAFolderOfTheUsersOwn)
{
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    EXPECT_TRUE(app::instanceChannelName().startsWith(runtime.path() + QLatin1Char('/')));

    QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                              QFile::ReadOther | QFile::ExeOther);
    const QString name = app::instanceChannelName();
    qunsetenv("XDG_RUNTIME_DIR");
    EXPECT_FALSE(name.startsWith(runtime.path()));
    const QFileInfo folder(QFileInfo(name).path());
    EXPECT_TRUE(folder.isDir());
    EXPECT_EQ(folder.permissions() & (QFile::ReadOther | QFile::WriteOther | QFile::ExeOther |
                                      QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup),
              QFile::Permissions());
}
#endif

// The window program itself, started as a desktop or a terminal starts it.
class SecondStart : public test::WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
#ifdef _WIN32
        // The program's channel is one for the session: these tests take turns.
        turn = CreateMutexW(nullptr, FALSE, L"taskgrid-test-second-start");
        ASSERT_NE(turn, nullptr);
        WaitForSingleObject(turn, INFINITE);
#else
        // The program's own channel name, in a runtime folder of this test's.
        ASSERT_TRUE(runtime.isValid());
        qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
#endif
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    void TearDown() override
    {
        qunsetenv("XDG_RUNTIME_DIR");
#ifdef _WIN32
        if (turn) {
            ReleaseMutex(turn);
            CloseHandle(turn);
        }
#endif
        WindowTest::TearDown();
    }

    // Starts the program; true when it ended by itself with code 0.
    bool startEnds(const QStringList& arguments)
    {
        QProcess program;
        program.start(QStringLiteral(TASKGRID_WINDOW_BINARY), arguments);
        if (!program.waitForStarted(10000))
            return false;
        runUntil([&] { return program.state() == QProcess::NotRunning; });
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished();
            return false;
        }
        return program.exitStatus() == QProcess::NormalExit && program.exitCode() == 0;
    }

    QTemporaryDir runtime;
#ifdef _WIN32
    HANDLE turn = nullptr;
#endif
};

TEST_F(SecondStart, HandsItsFilesAndFoldersToTheRunningWindow)
{
    test::TempTree tree;
    tree.add(QStringLiteral("one.mpp")).add(QStringLiteral("more/two.mpx"));
    InstanceChannel channel(app::instanceChannelName());
    ASSERT_EQ(channel.handOverOrListen({}), InstanceChannel::Role::Listening);
    ASSERT_TRUE(window().load());
    window().show();
    window().list().append(QStringLiteral("/queued/before.mpp"));
    app::receiveHandOvers(channel, window());
    window().showMinimized();

    ASSERT_TRUE(
        startEnds({tree.path(QStringLiteral("one.mpp")), tree.path(QStringLiteral("more"))}));
    ASSERT_TRUE(runUntil([&] { return window().list().count() == 3; }));
    EXPECT_EQ(window().list().text(1), QStringLiteral("/queued/before.mpp"));
    EXPECT_EQ(window().list().text(2), native(tree.path(QStringLiteral("one.mpp"))));
    EXPECT_EQ(window().list().text(3), native(tree.path(QStringLiteral("more/two.mpx"))));
    EXPECT_FALSE(window().isMinimized());
    EXPECT_TRUE(window().isVisible());
}

TEST_F(SecondStart, WithoutFilesBringsTheRunningWindowToTheFront)
{
    InstanceChannel channel(app::instanceChannelName());
    ASSERT_EQ(channel.handOverOrListen({}), InstanceChannel::Role::Listening);
    ASSERT_TRUE(window().load());
    app::receiveHandOvers(channel, window());
    window().showMinimized();

    ASSERT_TRUE(startEnds({}));
    ASSERT_TRUE(runUntil([&] { return !window().isMinimized(); }));
    EXPECT_EQ(window().list().count(), 0);
}

// Two starts of the program: the second ends at once and the first goes on.
TEST_F(SecondStart, OnlyTheFirstStartShowsAWindow)
{
    test::TempTree tree;
    tree.add(QStringLiteral("one.mpp")).add(QStringLiteral("two.mpp"));
    QProcess first;
    first.start(QStringLiteral(TASKGRID_WINDOW_BINARY), {tree.path(QStringLiteral("one.mpp"))});
    ASSERT_TRUE(first.waitForStarted(10000));
    // Waits until the first listens, without connecting to it.
    ASSERT_TRUE(runUntil([&] { return channelExists(app::instanceChannelName()); }));

    EXPECT_TRUE(startEnds({tree.path(QStringLiteral("two.mpp"))}));
    EXPECT_EQ(first.state(), QProcess::Running);
    first.kill();
    first.waitForFinished();
}

} // namespace
