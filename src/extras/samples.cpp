/*
 * Scrambles text by adding a repeating key to each UTF-8 byte, and uses that to keep the Samples
 * folder's file paths in the Snapshot setting. RecordSampleFiles lists the folder, joins the full
 * paths with '|' and stores the scrambled result. LoadSampleFiles unscrambles it, queues each path
 * that exists and is not already listed, then asks whether to open the folder. Both must use the
 * same key, the default one, for the setting to read back.
 */
#include "samples.h"

#include "folders/addfolder.h"
#include "queue/paths.h"
#include "shell/eventloop.h"
#include "shell/failure.h"
#include "shell/fileexists.h"
#include "shell/programfolder.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace taskgrid::extras {

namespace {

const QString kQuestion = QStringLiteral(
    "Would you like this software to open the folder where these sample files are stored (so "
    "that you can view them before working with them)?");

// Raised for a text above kScrambleLimit, before any output is built.
[[noreturn]] void overflow()
{
    throw shell::Failure(shell::ErrorNumber::Overflow, QStringLiteral("Overflow"));
}

QByteArray keyBytesOf(const QString& key)
{
    const QByteArray bytes = key.toUtf8();
    // An empty key would make the index modulo below divide by zero, so it is refused up front.
    if (bytes.isEmpty())
        throw shell::Failure(shell::ErrorNumber::InvalidCall,
                             QStringLiteral("Invalid procedure call or argument"));
    return bytes;
}

QString samplesFolder()
{
    // Shown in the queue: the platform's separators.
    return QDir::toNativeSeparators(shell::programFolder() + QStringLiteral("/Samples"));
}

} // namespace

QString ScrambleText(const QString& text, const QString& key)
{
    const QByteArray bytes = text.toUtf8();
    const QByteArray keyBytes = keyBytesOf(key);
    if (bytes.size() > kScrambleLimit)
        overflow();
    QString out;
    out.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        shell::yieldToEventLoop();
        int v = static_cast<unsigned char>(bytes[i]) +
                static_cast<unsigned char>(keyBytes[i % keyBytes.size()]);
        // Wrapping is by 255, not 256: byte 200 with key byte 100 gives 300, stored as 45.
        if (v > 255)
            v -= 255;
        out.append(QChar(v));
    }
    return out;
}

QString UnscrambleText(const QString& text, const QString& key)
{
    const QByteArray keyBytes = keyBytesOf(key);
    // Each scrambled character stands for one byte, so the character count is the byte count the
    // limit applies to.
    if (text.size() > kScrambleLimit)
        overflow();
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        shell::yieldToEventLoop();
        const int c = text[i].unicode();
        if (c > 255)
            throw shell::Failure(shell::ErrorNumber::InvalidCall,
                                 QStringLiteral("Invalid procedure call or argument"));
        int v = c - static_cast<unsigned char>(keyBytes[i % keyBytes.size()]);
        // This undoes the wrap: 45 minus key byte 100 is -55, below 1, so adding 255 gives back
        // 200.
        if (v < 1)
            v += 255;
        bytes.append(static_cast<char>(v));
    }
    return QString::fromUtf8(bytes);
}

void RecordSampleFiles(shell::Settings& settings)
{
    const QString prefix = samplesFolder() + QDir::separator();
    QStringList paths;
    for (const QString& name : folders::ListFilesInFolder(samplesFolder(), QStringLiteral("*.*")))
        paths.append(prefix + name);
    // Scrambling first means an over-long list leaves the setting untouched.
    const QString scrambled = ScrambleText(paths.join(QLatin1Char('|')));
    settings.write(shell::Settings::kSnapshot, scrambled);
}

void LoadSampleFiles(queue::FileQueue& list, shell::Dialogs& dialogs, shell::Settings& settings,
                     shell::Desktop& desktop)
{
    const QString recorded = UnscrambleText(settings.read(shell::Settings::kSnapshot));
    // An empty recording unscrambles to an empty text; without this check, split would give one
    // empty path to test.
    if (!recorded.isEmpty()) {
        for (const QString& path : recorded.split(QLatin1Char('|'))) {
            // The queue is compared exactly: the recorded path is the one added.
            if (shell::FileExists(path) && !queue::IsInList(list, path))
                list.append(path);
        }
    }
    // The question is asked even when nothing was recorded or added.
    if (dialogs.messageBox(kQuestion, shell::YesNo) != shell::AnswerYes)
        return;
    // Some desktops answer a missing folder with an error box of their own.
    const QString folder = samplesFolder();
    if (!QFileInfo(folder).isDir())
        return;
    // Without a file manager nothing would show at all: say where they are.
    if (!desktop.openUrl(QUrl::fromLocalFile(folder)))
        dialogs.messageBox(QStringLiteral("The sample files are in %1, but no program could be "
                                          "started to show that folder.")
                               .arg(QDir::toNativeSeparators(folder)),
                           shell::OkOnly);
}

} // namespace taskgrid::extras
