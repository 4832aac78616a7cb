// The nonlinearity's library: its entry point and the animation frames it
// loads from its own resource image.
#include "Shaper.h"

// The library's resource image (4-byte little-endian length, then the image).
extern "C" const unsigned char KMD_RESOURCES[];

void Shaper::Attach() {
    const unsigned char *p = KMD_RESOURCES;
    const size_t length = p[0] | (size_t)p[1] << 8 | (size_t)p[2] << 16 | (size_t)p[3] << 24;
    try {
        shaper::LoadFrames(p + 4, length);
    } catch (...) {
        shaper::ReleaseFrames(); // no memory for them: the animation shows nothing
    }
}

KMD_PLUGIN(Shaper)
