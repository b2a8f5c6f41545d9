#pragma once

#include "workbook/cellvalue.h"

namespace taskgrid::convert {

// A field or cell value, passed from the reader to the workbook untouched.
using Value = workbook::CellValue;

} // namespace taskgrid::convert
