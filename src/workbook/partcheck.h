#pragma once

#include <string>

namespace taskgrid::workbook {

// Reads a written .xlsx back and checks that each XML part is whole: stored
// at its full size and ending as such a part ends. A temporary part that was
// cut short when its disk filled up still zips with matching checksums, and
// libxlsxwriter does not notice the failed write; this does. 0 when the file
// is whole, otherwise an errno value (EIO for a part cut short).
int checkWrittenParts(const std::string& path);

} // namespace taskgrid::workbook
