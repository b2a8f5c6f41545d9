#pragma once

#include "commandcontext.h"

class QAbstractItemView;

namespace taskgrid::commands {

// Dropping files and folders on the list: files are queued as the drop gives
// them, folders are scanned as the folder import does. The filter lives as
// long as the list.
void installFileDrop(QAbstractItemView& list, const CommandContext& ctx);

} // namespace taskgrid::commands
