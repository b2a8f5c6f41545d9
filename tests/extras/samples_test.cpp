/*
 * These tests cover the sample-file support. ScrambleText and UnscrambleText map text to one
 * character per UTF-8 byte, each in the range 1 to 255, and back; ScrambleText fails with number 6
 * past kScrambleLimit bytes and lets queued events run while it works. RecordSampleFiles stores
 * the scrambled, '|'-joined list of sample paths in the settings. commands::loadSamples then
 * appends the recorded paths that still exist to the file list and asks whether to open the
 * samples folder. The SampleFiles fixture points the program folder at a temporary directory and
 * drives the command through CommandWindow's list, dialogs, settings and desktop fakes.
 */
#include "extras/samples.h"

#include "app/commands/loadsamples.h"

#include "shell/errorreport.h"
#include "shell/programfolder.h"
#include "support/commandwindow.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace taskgrid::extras {
namespace {

// The Yes/No question each load ends with, asked even when nothing was loaded.
const QString kQuestion = QStringLiteral(
    "Would you like this software to open the folder where these sample files are stored (so "
    "that you can view them before working with them)?");

// ---- scrambling -----------------------------------------------------------

TEST(Scramble, KnownValue)
{
    // Nine bytes walk the whole key and start it again; "é" is two UTF-8
    // bytes whose sums pass 255 and wrap (0xC3 + 'a', 0xA9 + 'n').
    const QString text = QStringLiteral("aaaaaaaaa\u00e9");
    const QString expected = QString(QChar(205)) + QChar(194) + QChar(207) + QChar(213) +
                             QChar(198) + QChar(211) + QChar(207) + QChar(212) + QChar(205) +
                             QChar(37) + QChar(24);
    EXPECT_EQ(ScrambleText(text), expected);
    // The round trip back to the original text is checked against the same pinned characters.
    EXPECT_EQ(UnscrambleText(expected), text);
}

TEST(Scramble, RoundTrips)
{
    QString everyCode;
    // Code 0 is left out. Repeating the run 40 times gives 10,200 characters but 15,320 UTF-8
    // bytes, since the 128 codes from 128 up take two bytes each.
    for (int c = 1; c <= 255; ++c)
        everyCode.append(QChar(c));
    const QString atLimit(kScrambleLimit, QLatin1Char('x'));
    const QString unicodePath =
        QStringLiteral("/home/z\u00f6e/\u30b5\u30f3\u30d7\u30eb/\U0001F4C5 plan|b.xml");
    for (const QString& text :
         {QString(), everyCode, everyCode.repeated(40), atLimit, unicodePath}) {
        const QString scrambled = ScrambleText(text);
        // The length counts UTF-8 bytes: "é" scrambles to two characters and the calendar emoji to
        // four.
        EXPECT_EQ(scrambled.size(), text.toUtf8().size());
        // Keeping every output character within 1 to 255 is what lets UnscrambleText reject
        // anything above 255 as a tampered store.
        for (QChar c : scrambled)
            ASSERT_TRUE(c.unicode() >= 1 && c.unicode() <= 255);
        EXPECT_EQ(UnscrambleText(scrambled), text) << text.left(40).toStdString();
    }
}

TEST(Scramble, OverTheLimitFails)
{
    const QString tooLong(kScrambleLimit + 1, QLatin1Char('x'));
    // The limit counts bytes: 16,384 two-byte characters are over it too.
    const QString tooLongWide(16384, QChar(0x00e9));
    for (const QString& text : {tooLong, tooLongWide}) {
        try {
            ScrambleText(text);
            ADD_FAILURE() << "no failure";
        } catch (const shell::Failure& f) {
            // ScrambleText reports an over-long text with number 6; the unscrambling case below
            // only checks that some Failure is thrown.
            EXPECT_EQ(f.number(), 6);
        }
    }
    EXPECT_THROW(UnscrambleText(tooLong), shell::Failure);
    // No scrambling yields a character above 255: a tampered store.
    EXPECT_THROW(UnscrambleText(QStringLiteral("ab\u0100")), shell::Failure);
}

TEST(Scramble, YieldsToTheEventLoop)
{
    bool ran = false;
    // The lambda is queued on the event loop, so it can only run if ScrambleText processes pending
    // events while it works.
    QMetaObject::invokeMethod(
        qApp, [&] { ran = true; }, Qt::QueuedConnection);
    ScrambleText(QStringLiteral("a"));
    EXPECT_TRUE(ran);
}

// ---- recording and loading ------------------------------------------------

class SampleFiles : public testing::Test, protected test::CommandWindow
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // Every test records and loads within this temporary folder; TearDown puts the default
        // folder back.
        shell::setProgramFolderForTesting(m_dir.path());
        // Recorded as the window shows paths: with the platform's separator.
        samples = QDir::toNativeSeparators(m_dir.path() + QStringLiteral("/Samples"));
        dialogs.setAutoOk(true);
    }
    void TearDown() override { shell::setProgramFolderForTesting(QString()); }

    // Creates the samples folder on demand and writes a one-byte file. NewOnly fails on an
    // existing file, so adding a duplicate name fails the assertion.
    void addSample(const QString& name)
    {
        QDir().mkpath(samples);
        QFile f(samples + QLatin1Char('/') + name);
        ASSERT_TRUE(f.open(QIODevice::NewOnly));
        f.write("x");
    }
    QString samplePath(const QString& name) const { return samples + QDir::separator() + name; }
    QStringList recorded() const
    {
        const QString text = UnscrambleText(settings.values.value(shell::Settings::kSnapshot.key));
        // An empty stored value gives an empty list rather than a list holding one empty path.
        return text.isEmpty() ? QStringList() : text.split(QLatin1Char('|'));
    }
    QStringList queued() const
    {
        QStringList out;
        // The file list counts from 1.
        for (int i = 1; i <= list.count(); ++i)
            out.append(list.text(i));
        return out;
    }
    void clickLoad(int answer)
    {
        // The answer is queued before the command runs, so the command's question gets it.
        dialogs.answer(answer);
        commands::loadSamples(ctx);
    }

    QTemporaryDir m_dir;
    QString samples;
};

TEST_F(SampleFiles, RecordsEveryOpenableFileSortedWithoutRegardToCase)
{
    // A lock file, a hidden file, a name without an extension and a non-ASCII name are all
    // recorded, while the subfolder made below is not.
    for (const char* name :
         {"b.xml", "A.mpx", "~$lock.mpp", ".hidden.xml", "notes", "\u00dcbersicht.xml"})
        addSample(QString::fromUtf8(name));
    QDir(samples).mkdir(QStringLiteral("Old"));
    RecordSampleFiles(settings);
    // Ordinal order of the case-folded names, as NTFS lists them.
    EXPECT_EQ(recorded().join(QLatin1Char('\n')),
              QStringList({samplePath(".hidden.xml"), samplePath("A.mpx"), samplePath("b.xml"),
                           samplePath("notes"), samplePath("~$lock.mpp"),
                           samplePath("\u00dcbersicht.xml")})
                  .join(QLatin1Char('\n')));
}

TEST_F(SampleFiles, EmptyOrMissingFolderRecordsNothingAndStillAsks)
{
    for (bool makeFolder : {false, true}) {
        if (makeFolder)
            QDir().mkpath(samples);
        settings.values.clear();
        RecordSampleFiles(settings);
        // Even with no samples the key is written, holding an empty value.
        ASSERT_TRUE(settings.values.contains(shell::Settings::kSnapshot.key));
        // Still empty: the next start records again.
        EXPECT_EQ(settings.values.value(shell::Settings::kSnapshot.key), QString());
        clickLoad(shell::AnswerNo);
        EXPECT_EQ(list.count(), 0);
    }
    EXPECT_EQ(dialogs.messages(), (std::vector<QString>{kQuestion, kQuestion}));
    EXPECT_EQ(dialogs.calls[0].style, shell::YesNo);
    EXPECT_TRUE(dialogs.calls[0].title.isEmpty()); // the application title
}

TEST_F(SampleFiles, AbsentSettingLoadsNothingAndAsks)
{
    clickLoad(shell::AnswerNo);
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(dialogs.messages(), std::vector<QString>{kQuestion});
}

TEST_F(SampleFiles, LoadsTheRecordedListOnce)
{
    for (const char* name : {"house.xml", "release.xml", "gone.xml"})
        addSample(QString::fromLatin1(name));
    RecordSampleFiles(settings);
    // After recording, one sample is deleted and another is added, and a differently cased path to
    // a recorded file is already in the list.
    ASSERT_TRUE(QFile::remove(samplePath("gone.xml")));
    addSample(QStringLiteral("later.xml"));
    list.append(samplePath("RELEASE.XML"));

    clickLoad(shell::AnswerNo);
    clickLoad(shell::AnswerNo);

    // Deleted: skipped silently; added later: never loaded; other letter case:
    // added again; the second click adds nothing and only asks.
    EXPECT_EQ(queued(), (QStringList{samplePath("RELEASE.XML"), samplePath("house.xml"),
                                     samplePath("release.xml")}));
    // Both clicks still ask the question, and answering No never opens anything.
    EXPECT_EQ(dialogs.messages(), (std::vector<QString>{kQuestion, kQuestion}));
    EXPECT_TRUE(desktop.opened.empty());
}

TEST_F(SampleFiles, YesOpensTheSamplesFolder)
{
    addSample(QStringLiteral("house.xml"));
    RecordSampleFiles(settings);
    clickLoad(shell::AnswerYes);
    ASSERT_EQ(desktop.opened.size(), 1u);
    // The samples folder is handed to the desktop as a local file URL.
    EXPECT_EQ(desktop.opened[0], QUrl::fromLocalFile(samples));
    EXPECT_EQ(list.count(), 1);

    // Without the folder the desktop is not asked: some answer with an error box.
    QDir(samples).removeRecursively();
    clickLoad(shell::AnswerYes);
    EXPECT_EQ(desktop.opened.size(), 1u);
    // The second Yes adds only the question, with no error box for the missing folder.
    EXPECT_EQ(dialogs.messages().size(), 2u);
}

// Where no file manager is installed nothing would show: a message says where
// the samples are.
TEST_F(SampleFiles, AFolderThatCannotBeShownIsSaidPlainly)
{
    addSample(QStringLiteral("house.xml"));
    RecordSampleFiles(settings);
    // The desktop fake reports that nothing could show the folder.
    desktop.result = false;
    clickLoad(shell::AnswerYes);
    ASSERT_EQ(desktop.opened.size(), 1u);
    const auto messages = dialogs.messages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1], QStringLiteral("The sample files are in %1, but no program could be "
                                          "started to show that folder.")
                               .arg(samples));
    EXPECT_EQ(list.count(), 1);
}

TEST_F(SampleFiles, FailureIsReportedAndKeepsWhatWasAdded)
{
    addSample(QStringLiteral("house.xml"));
    RecordSampleFiles(settings);
    // The question box fails with 13 after the sample was added, so the file stays in the list and
    // the second dialog call is the error report built by shell::errorReportText.
    dialogs.fail(13, QStringLiteral("Type mismatch"));
    commands::loadSamples(ctx);
    EXPECT_EQ(list.count(), 1);
    ASSERT_EQ(dialogs.calls.size(), 2u);
    EXPECT_EQ(dialogs.calls[1].text,
              shell::errorReportText(
                  QStringLiteral("Type mismatch"),
                  QStringLiteral("in Tessera2021/08/31.Form1.PushButton7_Click "), 100));

    // When reading the settings fails, a third dialog is shown with the title "Application Error".
    settings.failReads = true;
    commands::loadSamples(ctx);
    EXPECT_EQ(dialogs.calls.size(), 3u);
    EXPECT_EQ(dialogs.calls[2].title, QStringLiteral("Application Error"));
}

TEST_F(SampleFiles, OverLongListFailsWithoutWriting)
{
    // 140 names of 240 characters make a list far over the limit.
    for (int i = 0; i < 140; ++i)
        addSample(QString::number(i).rightJustified(3, QLatin1Char('0')) +
                  QString(237, QLatin1Char('s')));
    // The list must fail as a whole while recording.
    EXPECT_THROW(RecordSampleFiles(settings), shell::Failure);
    // No partial list is written to the settings.
    EXPECT_TRUE(settings.writes.empty());
}

} // namespace
} // namespace taskgrid::extras
