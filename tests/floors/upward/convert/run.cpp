#include "queue/paths.h"
