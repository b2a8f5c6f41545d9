// An include that runs up a floor, one to a neighbour on the same floor and
// one downwards: the floor check must name the first two only.
#include "app/ui/filelist.h"
#include "shell/failure.h"
