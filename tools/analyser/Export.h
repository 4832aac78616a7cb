// The averaged spectrum as text for scripts: CSV (one row per bin) and the
// list of the strongest peaks.
#pragma once

#include <string>
#include <vector>

#include "Analysis.h"

namespace spectrum {

// "frequency_hz,level_dbfs" for a mono file, "frequency_hz,left_dbfs,
// right_dbfs" (or the one channel shown) for a stereo one, then one row per
// bin, with a point for the decimals whatever the locale.
std::string CsvText(const Spectrum &spectrum);

// One line per peak: frequency in Hz, level in dBFS and, for a stereo
// file, the channel ("left" or "right"), separated by blanks.
std::string PeaksText(const Spectrum &spectrum, const std::vector<Peak> &peaks);

// Writes `bytes` to `path` so that a failed write leaves any previous file
// as it was; false with errno set when it failed.
bool WriteReplacing(const std::string &path, const std::string &bytes);

} // namespace spectrum
