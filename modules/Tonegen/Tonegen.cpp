// The signal generator's library: its entry point.
#include "Tonegen.h"

KMD_PLUGIN(Tonegen)
