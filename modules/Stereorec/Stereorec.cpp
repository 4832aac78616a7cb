// The stereo disc recorder's library: its entry point.
#include "Stereorec.h"

KMD_PLUGIN(Stereorec)
