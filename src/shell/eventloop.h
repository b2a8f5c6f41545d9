#pragma once

#include <functional>

namespace taskgrid::shell {

// Lets pending events run in the middle of long work. When the main window
// was closed meanwhile, the program ends here: the work under way must not
// go on behind a window the user has closed.
void yieldToEventLoop();

// Marks the program as ending (the main window was closed); the next yield
// runs the exit action.
void setProgramEnding();

// The exit action ends the process at once; tests replace it (an empty one
// restores it) and reset the mark.
void setExitActionForTesting(std::function<void()> action);
void resetProgramEndingForTesting();
// Runs the exit action when the program is ending.
void exitIfProgramEnding();

} // namespace taskgrid::shell
