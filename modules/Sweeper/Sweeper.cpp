// The controlled generator's library: its entry point.
#include "Sweeper.h"

KMD_PLUGIN(Sweeper)
