// The filters' characteristic curves: each falls or rises the way its
// filter passes frequencies, and stays inside the picture between its axes.
#include <gtest/gtest.h>

#include "Characteristic.h"

namespace {

using namespace kmd;

TEST(Characteristic, Curves) {
    const int bottom = kAxisY - 1;
    for (Pass pass : {Pass::Low, Pass::High}) {
        SCOPED_TRACE(pass == Pass::Low ? "low-pass" : "high-pass");
        for (int x = kCurveLeft; x <= kCurveRight; ++x) {
            EXPECT_GE(CurveRow(pass, x), kLevelTop);
            EXPECT_LE(CurveRow(pass, x), bottom);
            if (x > kCurveLeft) {
                // The low-pass level never rises, the high-pass one never falls.
                if (pass == Pass::Low)
                    EXPECT_GE(CurveRow(pass, x), CurveRow(pass, x - 1));
                else
                    EXPECT_LE(CurveRow(pass, x), CurveRow(pass, x - 1));
            }
        }
    }
    // Full level where the filter passes, nearly none where it stops, and
    // both at the same level at the cut.
    EXPECT_EQ(CurveRow(Pass::Low, kCurveLeft), kLevelTop);
    EXPECT_GE(CurveRow(Pass::Low, kCurveRight), bottom - 3);
    EXPECT_EQ(CurveRow(Pass::High, kCurveLeft), bottom);
    EXPECT_LE(CurveRow(Pass::High, kCurveRight), kLevelTop + 3);
    EXPECT_EQ(CurveRow(Pass::Low, kCutColumn), CurveRow(Pass::High, kCutColumn));
    EXPECT_LT(kCurveRight, kCharacteristicWidth - 2);
    EXPECT_LT(kAxisY, kCharacteristicHeight);
}

} // namespace
