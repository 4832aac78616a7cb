// The protocol test plug-in's library: its entry point.
#include "Testmod.h"

KMD_PLUGIN(Testmod)
