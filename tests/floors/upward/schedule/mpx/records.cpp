// A folder inside a library is part of it. An include by "../" is named even
// where the header it reaches would be allowed.
#include "../../workbook/workbook.h"
#include "base/utf8.h"
