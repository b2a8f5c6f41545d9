#pragma once

#include "model.h"

// The fields Project works out from the task hierarchy rather than reading
// them: summary and, where the file keeps none, the WBS code.
namespace taskgrid::schedule {

// Marks every task whose next non-blank row sits deeper as a summary (a task
// the reader already marked stays one), raises outline levels below 1 to 1,
// and gives each task without a stored WBS code its outline number: the
// parent's code, ".", and the position among the parent's non-blank
// children. Project XML keeps an absent code empty, as Project's own XML
// always carries one.
void completeOutline(Schedule& schedule);

} // namespace taskgrid::schedule
