/*
 * Maps each column of the characteristic picture to the pixel row of its curve, without any
 * window.
 */
#include "Characteristic.h"

#include <cmath>

namespace kmd {

int CurveRow(Pass pass, int x) {
    const double f = double(x - kCurveLeft) / double(kCutColumn - kCurveLeft);
    const double f4 = f * f * f * f;
    const double lowPass = 1.0 / std::sqrt(1.0 + f4 * f4);
    // At the cut column f is 1 and both passes give 1/√2 ≈ 0.707, so the row is 57 − round(0.707 ×
    // 47) = 57 − 33 = 24.
    const double level = pass == Pass::Low ? lowPass : f4 * lowPass;
    const int bottom = kAxisY - 1;
    return bottom - (int)std::lround(level * (bottom - kLevelTop));
}

} // namespace kmd
