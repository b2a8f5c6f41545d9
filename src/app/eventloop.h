#pragma once

namespace taskgrid::app {

// Lets pending events run in the middle of long work.
void yieldToEventLoop();

} // namespace taskgrid::app
