// The play button of a module's picture: a press on it plays the wave file
// the instance names, through the host's sound service (KmdHost.h).
#pragma once

#include <cstddef>
#include <cstring>

#include "Kmd.h"
#include "KmdHost.h"

namespace kmd {

// A press on the play button of a module's picture, the rectangle (x0, y0) ..
// (x1, y1) of offsets from `loc`, ends included: plays the file named in the
// field `file` of `size` bytes (when it names one) and answers true. Presses
// elsewhere, and any press on an instance that is not placed, answer false.
inline bool PlayOnSpot(const MODULE *m, int32_t locxy, int x0, int y0, int x1, int y1, const char *file,
                       size_t size) {
    if (m->loc.x < 0 || m->loc.y < 0) return false;
    const int x = KmdPointX(locxy), y = KmdPointY(locxy);
    if (x < x0 || x > x1 || y < y0 || y > y1) return false;
    char name[512];
    if (size > sizeof name) size = sizeof name;
    const void *nul = std::memchr(file, 0, size);
    if (nul) {
        std::memcpy(name, file, (size_t)(static_cast<const char *>(nul) - file) + 1);
        PlaySound(name);
    } // a name that fills its whole field without an end is not played
    return true;
}

} // namespace kmd
