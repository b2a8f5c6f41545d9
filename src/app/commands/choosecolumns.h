#pragma once

#include "commandcontext.h"
#include "convert/columnchoice.h"

#include <functional>
#include <optional>

namespace taskgrid::commands {

// Shows the current choice and gives the new one, or nothing when the user
// cancels. The window opens its Columns dialog; tests answer it themselves.
using ColumnsChooser =
    std::function<std::optional<convert::ColumnChoice>(const convert::ColumnChoice& current)>;

// "Columns…": the workbook's columns as the settings store keeps them, shown
// for the user to change and kept again when confirmed.
void chooseColumns(CommandContext& ctx, const ColumnsChooser& chooser);

} // namespace taskgrid::commands
