#pragma once

namespace taskgrid::schedule {

// Call at the start of main, before any thread starts. When TZ is unset, glib
// re-reads the zone file for every date it converts, and libgsf converts one
// per compound-file entry: pinning TZ to the same local zone halves the time
// to read a .mpp file without changing any result.
void pinLocalTimeZone();

} // namespace taskgrid::schedule
