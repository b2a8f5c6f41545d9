#pragma once

// The standard streams as the converter uses them on each platform.
namespace taskgrid::cli {

// UTF-8 text with LF line ends on every platform (Windows would otherwise turn
// each "\n" into CR LF and show UTF-8 in the console's code page).
void prepareStandardStreams();

// True when standard error is a terminal, so the progress bar may redraw in place.
bool errorIsTerminal();

} // namespace taskgrid::cli
