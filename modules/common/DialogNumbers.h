// How the setup dialogs show numbers and read them back, apart from any
// window: an edit box shows a value with "%3.2f" and reads its text with the
// C library's string-to-double conversion, both in the C locale, so a box
// shows and reads a decimal point whatever the user's locale says; and a
// track bar stands at a value's scaled position, truncated and kept in its
// range.
#pragma once

#include <string>

namespace kmd {

// The value as an edit box shows it: printf's "%3.2f" (two decimals, a
// point).
std::string FormatBox(double value);

// The value of an edit box's text: its leading numeric part as strtod reads
// it (blanks before it allowed), 0.0 when there is none, also for an empty
// text. A text that reads as infinite or NaN ("inf", "nan", "1e999") gives
// 0.0 too: no dialog stores a value no calculation can use.
double ReadBox(const char *text);

// The track bar position of a value already scaled to positions, truncated
// toward zero and kept within 0..maximum (a value beyond the bar stands at
// its nearest end, NaN at 0). A product a rounding step away from a whole
// number counts as that number, so a value typed with two decimals stands
// where its digits say (2.3 x 10 is 22.999999999999996 in binary, yet 23).
int TrackPosition(double scaled, int maximum);

} // namespace kmd
