// The wave-file source's library: its entry point.
#include "Wavsource.h"

KMD_PLUGIN(Wavsource)
