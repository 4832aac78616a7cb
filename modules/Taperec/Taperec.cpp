// The mono tape recorder's library: its entry point.
#include "Taperec.h"

KMD_PLUGIN(Taperec)
