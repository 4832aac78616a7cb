// The feedback amplifier's library: its entry point.
#include "Back.h"

KMD_PLUGIN(Back)
