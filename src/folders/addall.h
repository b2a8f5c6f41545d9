#pragma once

#include "queue/commandcontext.h"

#include <QStringList>

namespace taskgrid::folders {

// "Add All Project Files In Folder".
void PushButton4_Click(queue::CommandContext& ctx);

// Dropping files and folders on the list.
void installFileDrop(queue::CommandContext& ctx);

// What a drop of these paths (full paths, in drop order) adds to the list.
void ListView1_OLEDragDrop(queue::CommandContext& ctx, const QStringList& paths);

} // namespace taskgrid::folders
