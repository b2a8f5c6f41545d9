// A library folder that no floor lists.
#include "base/utf8.h"
