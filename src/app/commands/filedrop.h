#pragma once

#include "commandcontext.h"

#include <QStringList>

class QAbstractItemView;
class QObject;

namespace taskgrid::commands {

// Dropping files and folders on the list: files are queued as the drop gives
// them, folders are scanned as the folder import does. The filter lives as
// long as the list.
void installFileDrop(QAbstractItemView& list, const CommandContext& ctx);

// What a drop of these paths (full paths, in drop order) adds to the list.
// `list` is the list's widget: the scan yields, and the window may go meanwhile.
void ListView1_OLEDragDrop(const CommandContext& ctx, const QStringList& paths,
                           const QObject& list);

} // namespace taskgrid::commands
