// The nonlinearity's setup dialog: its texts and layout; segments drawn
// click by click on the real window, with the rubber line, Shift, the right
// button and the pointer leaving the square; mirror, copy and insert;
// presets picked on their picture with the animation over the cell; what OK
// and Cancel leave in the instance; and a drawn curve as the calculation
// outputs it.
#include <QPushButton>
#include <QTimer>
#include <array>
#include <cstring>

#include "DialogDriver.h"
#include "SurfaceDriver.h"
#include "ShaperForm.h"

namespace {

using Curve = std::array<signed char, shaper::kPoints>;

Curve Of(const signed char *curve) {
    Curve c;
    std::memcpy(c.data(), curve, c.size());
    return c;
}

Curve Preset(int e) {
    Curve c;
    shaper::ApplyPreset(e, c.data());
    return c;
}

void Press(QWidget *on, int x, int y, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers keys = {}) {
    kmrtest::Mouse(on, QEvent::MouseButtonPress, {x, y}, button, button, keys);
}
void Release(QWidget *on, int x, int y) {
    kmrtest::Mouse(on, QEvent::MouseButtonRelease, {x, y}, Qt::LeftButton, Qt::NoButton);
}
void Move(QWidget *on, int x, int y) { kmrtest::Mouse(on, QEvent::MouseMove, {x, y}, Qt::NoButton, Qt::NoButton); }

// Every point of `curve` is on the white line of the grid.
void ExpectShown(const TFormShaper &form, const Curve &curve) {
    for (int i = 0; i < shaper::kPoints; ++i) {
        const shaper::Point p = shaper::CurvePixel(i, curve[i]);
        ASSERT_EQ(form.Surface().At(p.x, p.y), shaper::kCurveColour) << "point " << i;
    }
}

class ShaperFormTest : public kmrtest::DialogHost {
protected:
    // The animation frames of the library, as it loads them when loaded.
    void SetUp() override {
        Load("Shaper.kmd");
        const auto *image = static_cast<const unsigned char *>(kmr::FindSymbol(type.Library, KMD_RESOURCES_NAME));
        ASSERT_NE(image, nullptr);
        const size_t length = image[0] | image[1] << 8 | image[2] << 16 | (size_t)image[3] << 24;
        ASSERT_EQ(shaper::LoadFrames(image + 4, length), 4);
    }
    void TearDown() override { shaper::ReleaseFrames(); }
};

TEST_F(ShaperFormTest, FrameAndTexts) {
    InEachLanguage<Shaper, TFormShaper>([](TFormShaper &form, char lang) {
        kmrtest::ExpectTexts(lang, {{form.windowTitle(), "Нелинейность", "Unlinearity"},
                                    {form.BtnMirror->text(), "&Зеркало", "&Mirror"},
                                    {form.BtnCopy->text(), "&Копия", "C&opy"},
                                    {form.BtnInsert->text(), "&Вставка", "&Insert"}});
        EXPECT_EQ(form.Presets->size(), QSize(200, 200));
        EXPECT_EQ(form.Presets->mapTo(&form, QPoint(0, 0)), QPoint(247, 30));
        EXPECT_EQ(form.AnimationTimer->interval(), 100);
        EXPECT_TRUE(form.hasMouseTracking()) << "moves with no button held";
        kmrtest::ExpectNoControlOn(form, {0, 0, shaper::kSurfaceSide, shaper::kSurfaceSide});
        // The identity on the grid: border and axes red, the curve white.
        EXPECT_EQ(form.Surface().At(231, 30), shaper::kGridColour);
        EXPECT_EQ(form.Surface().At(130, 200), shaper::kGridColour);
        EXPECT_EQ(form.Surface().At(60, 60), shaper::kSquareColour);
        ExpectShown(form, Preset(0));
    });
}

// Presses wait for a mouse-up; clicks draw a polyline, Shift starts it at
// the centre, the right button ends it; moves show the rubber line and
// leaving the square finishes the segment where the pointer left.
TEST_F(ShaperFormTest, SegmentsWithTheMouse) {
    auto *m = New<Shaper>();
    const auto before = Bytes(m);
    TFormShaper form(*m, Context(1));
    form.show();
    Curve expected = Preset(0);

    Press(&form, 180, 30, Qt::LeftButton, Qt::ShiftModifier);
    Press(&form, 230, 30);
    EXPECT_EQ(Of(form.Curve()), expected) << "the press that opened the dialog and the next draw nothing";
    Release(&form, 230, 30);

    // Shift-click: from the centre (100,100) to (150,0), the level rising
    // by 2 a column.
    Press(&form, 180, 30, Qt::LeftButton, Qt::ShiftModifier);
    for (int i = 0; i <= 50; ++i) expected[100 + i] = (signed char)(2 * i);
    EXPECT_EQ(Of(form.Curve()), expected);
    // The next click goes on from there, along the top; column 200 is no point.
    Press(&form, 230, 30);
    for (int i = 150; i < 200; ++i) expected[i] = 100;
    EXPECT_EQ(Of(form.Curve()), expected);
    ExpectShown(form, expected);

    // The right button ends the polyline: the next click only anchors.
    Press(&form, 60, 60, Qt::RightButton);
    Press(&form, 60, 60);
    EXPECT_EQ(Of(form.Curve()), expected);

    // The rubber line follows the pointer with no button held.
    Move(&form, 90, 90);
    EXPECT_EQ(form.Surface().At(75, 75), shaper::kRubberColour);
    EXPECT_EQ(form.Surface().At(60, 60), shaper::kSquareColour) << "the anchor pixel";
    Move(&form, 60, 100);
    EXPECT_EQ(form.Surface().At(75, 75), shaper::kSquareColour) << "the old line erased";
    EXPECT_EQ(form.Surface().At(60, 90), shaper::kRubberColour);
    EXPECT_EQ(Of(form.Curve()), expected);

    // Leaving the square to the left: from (30,30) to (-20,100) relative;
    // the columns left of the curve are passed over, 0..30 are set.
    Move(&form, 10, 130);
    for (int c = 0; c <= 30; ++c) expected[c] = (signed char)(100 - (100 - 70 * (c + 20) / 50));
    EXPECT_EQ(Of(form.Curve()), expected);
    EXPECT_EQ(form.Surface().At(75, 75), shaper::kSquareColour) << "the grid drawn again";
    Move(&form, 100, 100);
    Press(&form, 100, 100);
    EXPECT_EQ(Of(form.Curve()), expected) << "the segment ended";

    form.BtnOK->click();
    EXPECT_EQ(Of(m->Curve), expected);
    auto after = Bytes(m);
    std::memcpy(after.data() + sizeof(MODULE), before.data() + sizeof(MODULE), shaper::kPoints);
    EXPECT_EQ(after, before) << "nothing but the curve changed";
}

TEST_F(ShaperFormTest, MirrorCopyInsert) {
    auto *m = New<Shaper>();
    const auto before = Bytes(m);
    TFormShaper form(*m, Context(0));
    form.show();

    // Insert before any copy flattens the curve.
    kmrtest::Click(form.BtnInsert);
    EXPECT_EQ(Of(form.Curve()), Curve{});
    ExpectShown(form, Curve{});

    // Mirror on the identity: the negative half moves up one level.
    Press(form.Presets, 5, 5);
    kmrtest::Click(form.BtnMirror);
    Curve mirrored = Preset(0);
    for (int j = 0; j < 100; ++j) mirrored[99 - j] = (signed char)-j;
    EXPECT_EQ(Of(form.Curve()), mirrored);
    ExpectShown(form, mirrored);

    // Copy keeps the curve for Insert, in this dialog and the next.
    kmrtest::Click(form.BtnCopy);
    Press(form.Presets, 40, 40);
    ASSERT_EQ(Of(form.Curve()), Preset(7));
    kmrtest::Click(form.BtnInsert);
    EXPECT_EQ(Of(form.Curve()), mirrored);
    TFormShaper next(*New<Shaper>(), Context(0));
    next.show();
    kmrtest::Click(next.BtnInsert);
    EXPECT_EQ(Of(next.Curve()), mirrored);

    form.BtnCancel->click();
    EXPECT_EQ(Bytes(m), before);
}

// A press at (195,5), in the strip right of the sixth column, picks preset
// 6 and animates its cell: four frames, then the picture as it was.
TEST_F(ShaperFormTest, PresetsAnimateTheirCell) {
    auto *m = New<Shaper>();
    TFormShaper form(*m, Context(0));
    form.show();
    const kmr::Picture saved = form.Presets->Picture;

    auto showsFrame = [&](int n, shaper::Point corner) {
        const kmr::Picture &frame = shaper::Frame(n);
        for (int y = 0; y < frame.height; ++y)
            for (int x = 0; x < frame.width; ++x)
                if (form.Presets->Picture.At(corner.x + x, corner.y + y) != frame.At(x, y)) return false;
        return true;
    };

    Press(form.Presets, 195, 5);
    EXPECT_EQ(Of(form.Curve()), Preset(6));
    ExpectShown(form, Preset(6));
    EXPECT_TRUE(form.AnimationTimer->isActive());
    for (int n = 0; n < shaper::kFrames; ++n) {
        form.AnimationTick();
        EXPECT_TRUE(showsFrame(n, {4, 36})) << "frame " << n;
        EXPECT_TRUE(form.AnimationTimer->isActive());
    }
    form.AnimationTick();
    EXPECT_EQ(form.Presets->Picture.pixels, saved.pixels);
    EXPECT_FALSE(form.AnimationTimer->isActive());

    // A cell past the last preset animates but changes nothing.
    Press(form.Presets, 100, 130);
    EXPECT_EQ(Of(form.Curve()), Preset(6));
    EXPECT_TRUE(form.AnimationTimer->isActive());
    form.AnimationTick();
    EXPECT_TRUE(showsFrame(0, {100, 132}));
    form.BtnOK->click();
    EXPECT_EQ(Of(m->Curve), Preset(6));
}

// What the dialog stores is what a run outputs: an input at level k gives
// the drawn level of point k + 100, times 327.67.
TEST_F(ShaperFormTest, DrawnCurveIsWhatTheRunOutputs) {
    auto *m = New<Shaper>();
    {
        TFormShaper form(*m, Context(0));
        form.show();
        Release(&form, 0, 0);
        const QPoint clicks[] = {{30, 200}, {70, 40}, {110, 180}, {150, 60}, {190, 150}, {230, 90}};
        for (QPoint p : clicks) Press(&form, p.x(), p.y());
        form.BtnOK->click();
    }
    const Curve drawn = Of(m->Curve);
    ASSERT_EQ(drawn[40], 90);

    m->wirein[0] = 3;
    m->wireout = 5;
    ASSERT_TRUE(kmr::plugin::Start(type, m));
    for (int k = -100; k <= 99; ++k) {
        val[3] = k * 327.67;
        kmr::plugin::Count(type, m, 0);
        EXPECT_NEAR(val[5], drawn[k + 100] * 327.67, 1e-6) << "level " << k;
    }
    EXPECT_TRUE(kmr::plugin::Stop(type, m));
}

} // namespace
