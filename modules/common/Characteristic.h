// The filters' characteristic pictures: a level-over-frequency curve on two
// axes, drawn the same for every setting (the dialogs show the kind of
// filter, not its computed response). Apart from any window, so the curve
// can be checked without one.
#pragma once

namespace kmd {

enum class Pass { Low, High };

// The picture and its parts, in picture pixels.
constexpr int kCharacteristicWidth = 85;
constexpr int kCharacteristicHeight = 65;
constexpr int kAxisX = 6;        // the level axis
constexpr int kAxisY = 58;       // the frequency axis
constexpr int kCurveLeft = 7;    // first column of the curve
constexpr int kCurveRight = 80;  // last column of the curve
constexpr int kLevelTop = 10;    // the row of full level
constexpr int kCutColumn = 40;   // where the curve passes its cut frequency

// The row of the curve at column x (kCurveLeft..kCurveRight): a fourth-order
// fall past the cut column for the low-pass, its mirror for the high-pass;
// between kLevelTop and the row above the frequency axis.
int CurveRow(Pass pass, int x);

} // namespace kmd
