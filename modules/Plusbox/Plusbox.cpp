// The adder's library: its entry point.
#include "Plusbox.h"

KMD_PLUGIN(Plusbox)
