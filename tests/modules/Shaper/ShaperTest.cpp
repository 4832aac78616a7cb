// The nonlinearity through its entry point.
#include <cmath>
#include <limits>

#include "ModuleHost.h"
#include "Shaper.h"
#include "ShaperCurve.h"

namespace {

using kmrtest::Near;

class ShaperTest : public kmrtest::ModuleHost {
protected:
    void SetUp() override { Load("Shaper.kmd"); }

    // A new instance reading net 3 and writing net 5, its curve replaced by preset e.
    Shaper *WithPreset(int e) {
        Shaper *m = New<Shaper>();
        shaper::ApplyPreset(e, m->Curve);
        m->wirein[0] = 3;
        m->wireout = 5;
        return m;
    }
    // Net 5 is preset to -1 before the run, so a run that writes nothing cannot pass for a real
    // output.
    double Out(Shaper *m, double x) {
        val[3] = x;
        val[5] = -1.0;
        kmr::plugin::Count(type, m, 0);
        return val[5];
    }
};

TEST_F(ShaperTest, DeclaresItself) {
    // A new instance must start from the identity curve.
    ExpectFacts({"Shaper.kmd", 332 + 4, {{0, 16}, {-1, -1}, {-1, -1}, {-1, -1}}, {32, 16}, 0, "Нелинейность",
                 "Unlinearity", 730});
    Shaper *m = New<Shaper>();
    for (int i = 0; i < shaper::kPoints; ++i) EXPECT_EQ(m->Curve[i], i - 100) << i;

    // The schematic picture, the button and the four animation frames.
    kmr::ResourceImage res = Resources();
    struct Pic {
        const char *name;
        int side;
    } pictures[] = {{"BITMAP", 32}, {"TOOL", 22}, {"SLIDE0", 31}, {"SLIDE1", 31}, {"SLIDE2", 31}, {"SLIDE3", 31}};
    // Each picture must load at its listed side and use at most 16 colours.
    for (const Pic &p : pictures) {
        kmr::Picture picture;
        ASSERT_TRUE(res.LoadPicture(p.name, picture)) << p.name;
        EXPECT_EQ(picture.width, p.side) << p.name;
        EXPECT_EQ(picture.height, p.side) << p.name;
        EXPECT_LE(kmrtest::Colours(picture), 16u) << p.name;
    }
    kmr::Picture bitmap;
    res.LoadPicture("BITMAP", bitmap);
    EXPECT_NE(bitmap.At(0, 16), bitmap.At(0, 0)) << "the input pin is marked at the edge";
    EXPECT_NE(bitmap.At(31, 16), bitmap.At(31, 0)) << "the output pin is marked at the edge";

    // The image the library carries is the one its frames are loaded from.
    const auto *image = static_cast<const unsigned char *>(kmr::FindSymbol(type.Library, KMD_RESOURCES_NAME));
    ASSERT_NE(image, nullptr);
    // The image is preceded by its length as four little-endian bytes, so the frames are loaded
    // from image + 4.
    const size_t length = image[0] | image[1] << 8 | image[2] << 16 | (size_t)image[3] << 24;
    EXPECT_EQ(shaper::LoadFrames(image + 4, length), 4);
    EXPECT_EQ(shaper::Frame(3).width, 31);
    shaper::ReleaseFrames();
}

TEST_F(ShaperTest, NoRowsNoPressNoWindowWithoutGui) {
    Shaper *m = New<Shaper>();
    // The third description row is empty. Without a GUI, Setup, Start, Stop and a mouse-down must
    // leave every byte of the instance as it was.
    kmr::plugin::Describe(type, m);
    EXPECT_EQ(descr[2].Type, _NONE);
    const auto before = Bytes(m);
    kmr::plugin::Setup(type, m);
    EXPECT_TRUE(kmr::plugin::Start(type, m));
    EXPECT_TRUE(kmr::plugin::Stop(type, m));
    EXPECT_EQ(type.Entry(fnMOUSEDOWN, m, KmdPackPoint(5, 20)), 0);
    EXPECT_EQ(Bytes(m), before);
}

TEST_F(ShaperTest, IdentityPassesTheInput) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double x, amp;
        bool limitation;
        double expected;
    } cases[] = {
        {0.0, 100, true, 0.0},
        {10000.0, 100, true, 10000.0},
        {-10000.0, 100, true, -10000.0},
        {32767.0, 100, true, 32439.33},  // 99 x 327.67: the top point
        {10000.0, 50, true, 5000.0},
        {10000.0, 0, true, 0.0},
        // Beyond full scale the end points hold.
        {40000.0, 100, false, 32439.33},
        {-40000.0, 100, false, -32767.0},
        {-32768.0, 100, false, -32768.0}, // just below the bottom segment: extended
        {1e12, 100, false, 32439.33},    // past the int32 range of levels
        {-1e300, 100, false, -32767.0},
        {inf, 100, false, 32439.33},
        {-inf, 100, false, -32767.0},
        {nan, 100, false, -32767.0},     // no place on the scale: the lower end
        {nan, 100, true, -32767.0},
        {40000.0, 300, true, 32767.0},   // clipped with limitation on ...
        {40000.0, 300, false, 97317.99}, // ... and passed on without it
    };
    // Outputs are the curve level times 327.67, scaled by amp / 100. For example, 10000 at amp 50
    // gives 5000, and the top point gives 99 x 327.67 = 32439.33. Limitation is shared through
    // params, so each case sets it.
    Shaper *m = WithPreset(0);
    for (const Case &c : cases) {
        m->amp = c.amp;
        params.Limitation = c.limitation;
        EXPECT_TRUE(Near(Out(m, c.x), c.expected)) << c.x << " amp " << c.amp;
    }
}

TEST_F(ShaperTest, HardSwitchExtrapolatesBelowZero) {
    Shaper *m = WithPreset(5);
    // Every input from -327 upward sits at or above level -1, so it lands on the top of the
    // switch.
    for (double x : {-327.0, -1.0, 0.0, 1.0, 16000.0, 32767.0}) EXPECT_TRUE(Near(Out(m, x), 32439.33)) << x;
    // -400 lies on the extension of the step from -100 to 99 toward level -2.
    params.Limitation = false;
    EXPECT_TRUE(Near(Out(m, -400.0), -47160.67));
    params.Limitation = true;
    // With limitation on, the extended value is clipped to -32768.
    EXPECT_EQ(Out(m, -400.0), -32768.0);
}

TEST_F(ShaperTest, UnconnectedPins) {
    // An unconnected input reads 0.0, which the hard switch maps to its top.
    Shaper *m = WithPreset(5);
    m->wirein[0] = 0;
    val[0] = 0.0;
    kmr::plugin::Count(type, m, 0);
    EXPECT_TRUE(Near(val[5], 32439.33));
    // Net 0 is the unconnected pin both ways: a run that reads it and also writes to it must leave
    // val[0] at 0.0.
    m->wireout = 0;
    val[3] = -20000.0;
    kmr::plugin::Count(type, m, 0);
    EXPECT_EQ(val[0], 0.0);
}

TEST_F(ShaperTest, SavesExactlyTheCurve) {
    Shaper *m = New<Shaper>();
    std::vector<unsigned char> identity(shaper::kPoints);
    // The saved bytes are the levels stored as unsigned chars, so level -100 is written as 156.
    for (int i = 0; i < shaper::kPoints; ++i) identity[i] = (unsigned char)(i - 100);
    EXPECT_EQ(Saved(m), identity);

    std::vector<unsigned char> file(shaper::kPoints);
    for (int i = 0; i < shaper::kPoints; ++i) file[i] = (unsigned char)(7 * i);
    file.push_back(0xEE);
    // The trailing 0xEE stands for the next record. Load must take exactly one byte per point and
    // stop there.
    kmrtest::MemoryStream in(file);
    Shaper *n = New<Shaper>();
    ASSERT_TRUE(kmr::plugin::Load(type, n, &in.s));
    EXPECT_EQ(in.pos, (size_t)shaper::kPoints) << "the next record's byte stays unread";
    file.pop_back();
    EXPECT_EQ(Saved(n), file);

    kmrtest::MemoryStream shortIn(std::vector<unsigned char>(shaper::kPoints - 1, 7));
    EXPECT_FALSE(kmr::plugin::Load(type, m, &shortIn.s));
    EXPECT_EQ(Saved(m), identity) << "a failed load leaves the curve alone";

    kmrtest::MemoryStream full;
    full.limit = 100;
    // A stream that accepts only 100 bytes cannot hold the curve, so Save must fail.
    EXPECT_FALSE(kmr::plugin::Save(type, m, &full.s));
}

TEST_F(ShaperTest, CopyAndPasteTheWholeInstance) {
    Shaper *fresh = New<Shaper>();
    // Paste fails while nothing has been copied since the library was loaded.
    EXPECT_FALSE(kmr::plugin::Paste(type, fresh)) << "nothing copied since the library was loaded";

    Shaper *a = WithPreset(22);
    a->amp = 42.0;
    ASSERT_TRUE(kmr::plugin::Copy(type, a));
    const auto copied = Bytes(a);
    // Copy keeps a snapshot, so this later change must not appear in the pasted instance.
    a->Curve[10] = 1;
    Shaper *b = New<Shaper>();
    ASSERT_TRUE(kmr::plugin::Paste(type, b));
    EXPECT_EQ(Bytes(b), copied);
}

} // namespace
