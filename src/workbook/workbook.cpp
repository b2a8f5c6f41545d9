#include "workbook.h"
