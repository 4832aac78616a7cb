// JPEG pictures, decoded with libjpeg.
#pragma once
#include <cstddef>
#include <cstdint>

#include "Picture.h"

namespace kmr {

// Decodes a whole JPEG file held in memory (baseline or progressive, colour
// or grey) into `out`. Answers false, leaving `out` unchanged and printing
// nothing, when the bytes are not a complete JPEG picture: damaged or cut
// short data, a colour space other than grey, RGB or YCbCr, or a side above
// kMaxPictureSide.
bool DecodeJpeg(const uint8_t *data, size_t size, Picture &out);

} // namespace kmr
