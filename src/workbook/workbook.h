#pragma once

#include "cellvalue.h"

// In-memory workbook and its .xlsx output: filled in by the workbook writer.
namespace taskgrid::workbook {

class Workbook;

} // namespace taskgrid::workbook
