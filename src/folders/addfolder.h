#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>

namespace taskgrid::shell {
class Dialogs;
}

// The folder-import services: folder dialog, tree walk, file listing.
namespace taskgrid::folders {

// The folder dialog, opening on the start folder. Gives "" when cancelled;
// the root comes back with its separator ("/"), any other folder without.
QString BrowseForFolder(shell::Dialogs& dialogs, const QString& title, const QString& startFolder);

// Extends a folder list (each entry ending in a separator) in place with the
// subfolders beneath its entries, breadth-first; only the first level when
// recurse is false. Folders whose listing is denied or gone are taken out.
// Unexpected failures are reported through the dialogs and the walk goes on.
void collectSubfolders(shell::Dialogs& dialogs, QStringList& folderList, bool recurse);

// Names (without folder) of the files in a folder that match a wildcard
// pattern and can be opened, hidden ones included, folders never, sorted by
// name without regard to case. Empty when there is none or the folder is not
// there; throws shell::Failure when the folder cannot be listed.
QStringList ListFilesInFolder(const QString& folder, const QString& pattern);

// True when the path can be opened as an existing file.
bool IsOpenableFile(const QString& path);

// True when the path names an existing folder.
bool IsFolder(const QString& path);

// True when a character's code in the system's ANSI code page falls outside
// its printable part (controls, 127 to 159, no equivalent at all, double-byte)
// or is "?".
bool HasUnusualCharacters(QStringView name);

// The test every file ListFilesInFolder has just returned must pass to be
// queued: its attributes are not exactly hidden plus archive. The listing
// has already found that it can be opened, so that is not asked again.
bool IsQueueableListedFile(const QString& path);

// The path's attribute value (see filesystem.h), -1 when it cannot be read.
int FileAttributes(const QString& path);

// "*" and "?" wildcards, without regard to letter case; a trailing ".*" also
// matches a name without an extension, so "*.*" takes every name.
bool MatchesPattern(QStringView name, QStringView pattern);

// Walks a folder as a dropped one is: the tree breadth-first, then each
// folder's files matching "*.*", leaving out names beginning with "~", files
// that cannot be opened and files that are exactly hidden and archive.
// Hands each path to `found` as soon as it is known.
void ScanDroppedFolder(shell::Dialogs& dialogs, const QString& folder,
                       const std::function<void(const QString&)>& found);

} // namespace taskgrid::folders
