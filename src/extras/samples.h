#pragma once

#include "queue/filequeue.h"
#include "shell/desktop.h"
#include "shell/dialogs.h"
#include "shell/settings.h"

#include <QString>

// Sample files shipped beside the program.
namespace taskgrid::extras {

inline const QString kScrambleKey = QStringLiteral("lanterns");

// Longest text the scrambling walk takes, in bytes of its UTF-8 form.
inline constexpr int kScrambleLimit = 32767;

// Shifts every byte of the text's UTF-8 form by the matching key byte,
// wrapping within 1 to 255; the result holds one character per byte. Working
// on bytes keeps every path intact, whatever characters it holds. Throws
// Failure 6 for a text over kScrambleLimit bytes. Yields before each byte.
QString ScrambleText(const QString& text, const QString& key = kScrambleKey);
// The reverse of ScrambleText. Throws Failure 6 for a text over the limit and
// Failure 5 for a character that no scrambling produces (above code 255).
QString UnscrambleText(const QString& text, const QString& key = kScrambleKey);

// Records the openable files of the Samples folder in "Snapshot". Failures
// (the store, the listing, an over-long list) pass to the caller.
void RecordSampleFiles(shell::Settings& settings);

// Appends the recorded samples that still exist and are not queued yet, then
// offers to open the Samples folder. Failures pass to the caller.
void LoadSampleFiles(queue::FileQueue& list, shell::Dialogs& dialogs, shell::Settings& settings,
                     shell::Desktop& desktop);

} // namespace taskgrid::extras
