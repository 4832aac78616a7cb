// The high-pass filter's library: its entry point.
#include "Lowcut.h"

KMD_PLUGIN(Lowcut)
