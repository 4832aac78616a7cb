// Shaper: the nonlinearity. Passes its input through a drawn transfer curve
// of 200 points over the input range, joined by straight lines, and scales
// the result by the gain.
#pragma once

#include <cstring>

#include "Layout.h"
#include "ShaperCurve.h"
#include "Skeleton.h"

#pragma pack(push, 4)
class Shaper : public MODULE {
public:
    signed char Curve[shaper::kPoints]; // the curve, the only field saved

    void Create() {
        end.Set(31, 31);
        in[0].Set(0, 16);
        out.Set(32, 16);
        shaper::Identity(Curve);
    }

    void Count(int) {
        const double u = kmd::Input(this, 0) * shaper::kInputScale;
        const double y = shaper::Transfer(Curve, u) * shaper::kUnit * amp * 0.01;
        kmd::Output(this, kmd::Limit(y));
    }

    // Two hundred bytes: the curve.
    bool Save(KMDSTREAM *s) {
        KmdWrite(s, Curve, sizeof Curve);
        return KmdGood(s);
    }
    bool Load(KMDSTREAM *s) {
        signed char curve[sizeof Curve];
        KmdRead(s, curve, sizeof curve);
        if (!KmdGood(s)) return false;
        std::memcpy(Curve, curve, sizeof Curve);
        return true;
    }

    void Setup(); // the setup dialog, ShaperForm.cpp

    static const char *About() { return KMD_ABOUT("Nonlinearity: a drawn transfer curve"); }
    static const char *ToolTip() { return kmd::Tip(KMD_1251("Нелинейность"), "Unlinearity"); }
    static void Help() { kmd::Help(730); }

    // The animation frames live as long as the library (Shaper.cpp).
    static void Attach();
    static void Detach() { shaper::ReleaseFrames(); }
};
#pragma pack(pop)

KMD_FIELD_AT(Shaper, Curve, sizeof(MODULE))
// 4 bytes more than the 32-bit layout: MODULE's picture pointer is 8 bytes wide.
static_assert(sizeof(Shaper) == 332 + 4);
