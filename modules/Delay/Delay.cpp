// The delay line's library: its entry point.
#include "Delay.h"

KMD_PLUGIN(Delay)
