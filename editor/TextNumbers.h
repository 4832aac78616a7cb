// Numbers of the interface texts the editor shows, named after what they
// say. The texts themselves are in the language tables (engine/lang).
#pragma once

namespace kmr {

// The settings dialog: the longest duration that can be calculated, a
// format with one %s for the seconds.
constexpr int kTextLongestDuration = 143;
// Closing: the project could not be saved; save it elsewhere?
constexpr int kTextSaveElsewhere = 144;

} // namespace kmr
