// The envelope generator's library: its entry point.
#include "Ramper.h"

KMD_PLUGIN(Ramper)
