// The low-pass filter's library: its entry point.
#include "Filter.h"

KMD_PLUGIN(Filter)
