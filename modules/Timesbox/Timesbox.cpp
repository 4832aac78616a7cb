// The multiplier's library: its entry point.
#include "Timesbox.h"

KMD_PLUGIN(Timesbox)
