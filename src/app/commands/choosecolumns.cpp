/*
 * Reads the stored column choice, hands it to the chooser, and writes it back only when the user
 * confirms a choice that keeps at least one column.
 */
#include "choosecolumns.h"

#include "shell/designnames.h"
#include "shell/errorreport.h"

namespace taskgrid::commands {

void chooseColumns(CommandContext& ctx, const ColumnsChooser& chooser)
{
    shell::Guard guard(ctx.dialogs,
                       shell::design::locationText(shell::design::Routine::ChooseColumns));
    // An unreadable store starts the dialog from the four standard columns.
    convert::ColumnChoice current;
    guard.step(100, [&] {
        current = convert::parseColumnChoice(ctx.settings.read(shell::Settings::kColumns));
    });
    std::optional<convert::ColumnChoice> chosen;
    guard.step(102, [&] { chosen = chooser(current); });
    // A cancel or an empty column list leaves the stored choice as it was.
    if (!chosen || chosen->columns.empty())
        return;
    guard.step(104, [&] {
        ctx.settings.write(shell::Settings::kColumns, convert::columnChoiceText(*chosen));
    });
}

} // namespace taskgrid::commands
