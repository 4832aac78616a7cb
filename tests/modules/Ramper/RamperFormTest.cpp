// The envelope generator's setup dialog: its texts and layout; the curve
// drawn with the mouse on the real window, in lines and in points; mirror,
// copy and insert; presets picked on their picture with the flash of the
// cell; what OK and Cancel leave in the instance; and a drawn curve as the
// calculation outputs it.
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <array>
#include <cstring>

#include "DialogDriver.h"
#include "SurfaceDriver.h"
#include "RamperForm.h"

namespace {

using Curve = std::array<unsigned char, ramper::kPoints>;

Curve Of(const unsigned char *env) {
    Curve c;
    std::memcpy(c.data(), env, c.size());
    return c;
}

Curve Preset(int e) {
    Curve c;
    ramper::ApplyPreset(e, c.data());
    return c;
}

Curve Ramp() {
    Curve c;
    ramper::DefaultRamp(c.data());
    return c;
}

// A move of the mouse over the window, with or without the left button.
void Move(TFormRamper &form, int x, int y, bool leftHeld) {
    kmrtest::Mouse(&form, QEvent::MouseMove, {x, y}, Qt::NoButton, leftHeld ? Qt::LeftButton : Qt::NoButton);
}
void Release(QWidget *on, int x, int y) {
    kmrtest::Mouse(on, QEvent::MouseButtonRelease, {x, y}, Qt::LeftButton, Qt::NoButton);
}
void Press(QWidget *on, int x, int y) {
    kmrtest::Mouse(on, QEvent::MouseButtonPress, {x, y}, Qt::LeftButton, Qt::LeftButton);
}

// The white pixels of the area.
int WhitePixels(const kmr::Picture &surface) {
    int n = 0;
    for (int y = ramper::kArea.y; y < ramper::kArea.y + ramper::kArea.height; ++y)
        for (int x = ramper::kArea.x; x < ramper::kArea.x + ramper::kArea.width; ++x)
            n += surface.At(x, y) == ramper::kCurveColour;
    return n;
}

// Every point of `env` is shown on the area.
void ExpectShown(const TFormRamper &form, const Curve &env) {
    for (int i = 0; i < ramper::kPoints; ++i) {
        const ramper::Pixel p = ramper::PointPixel(i, env[i]);
        EXPECT_EQ(form.Surface().At(p.x, p.y), ramper::kCurveColour) << "point " << i;
    }
}

class RamperFormTest : public kmrtest::DialogHost {
protected:
    void SetUp() override { Load("Ramper.kmd"); }
};

TEST_F(RamperFormTest, FrameAndTexts) {
    for (char lang : kmrtest::kLanguages) {
        auto *m = New<Ramper>();
        TFormRamper form(*m, Context(lang), 5.0);
        kmrtest::ExpectFrame(form, lang);
        kmrtest::ExpectTexts(lang, {{form.windowTitle(), "Генератор огибающей", "Envelope generator"},
                                    {form.DrawingGroup->title(), "Рисование", "Drawing"},
                                    {form.DrawingGroup->Item(0)->text(), "Точки", "Points"},
                                    {form.DrawingGroup->Item(1)->text(), "Линии", "Lines"},
                                    {form.BtnMirror->text(), "&Зеркало", "&Mirror"},
                                    {form.BtnCopy->text(), "&Копия", "C&opy"},
                                    {form.BtnInsert->text(), "&Вставка", "&Insert"}});
        EXPECT_EQ(form.DrawingGroup->ItemIndex(), 1) << "lines";
        EXPECT_TRUE(form.LineMode());
        EXPECT_EQ(form.Presets->size(), QSize(121, 91));
        EXPECT_EQ(form.Presets->mapTo(&form, QPoint(0, 0)), QPoint(423, 16)) << "right of the area";
        EXPECT_EQ(form.FlashTimer->interval(), 50);
        // The area, the axis and its labels.
        kmrtest::ExpectNoControlOn(form, {0, 0, ramper::kSurfaceWidth, ramper::kLabelY + form.fontMetrics().height()});
    }
}

// Moves with the left button set the point they name, after the first
// mouse-up; the strip around a changed point is drawn again.
TEST_F(RamperFormTest, DrawingWithTheMouse) {
    auto *m = New<Ramper>();
    TFormRamper form(*m, Context(1), 5.0);
    form.show();
    Curve expected = Ramp();

    Move(form, 21, 116, true);
    EXPECT_EQ(Of(form.Env()), expected) << "the press that opened the dialog draws nothing";
    Release(&form, 21, 116);

    struct Step {
        const char *what;
        int x, y;
        bool held;
        int index, level; // -1: nothing changes
    } steps[] = {
        {"r.x 5 names point 0", 21, 116, true, 0, 100},
        {"r.x 6 rounds up to point 1", 22, 116, true, 1, 100},
        {"the top row is level 200, ignored", 100, 16, true, -1, 0},
        {"the bottom row is level 0", 16, 216, true, 0, 0},
        {"the last column is point 39", 406, 17, true, 39, 199},
        {"no button held", 106, 66, false, -1, 0},
        {"right of the area", 407, 100, true, -1, 0},
        {"below the area", 100, 217, true, -1, 0},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.what);
        Move(form, s.x, s.y, s.held);
        if (s.index >= 0) expected[s.index] = (unsigned char)s.level;
        EXPECT_EQ(Of(form.Env()), expected);
    }
    ExpectShown(form, expected);
    // Point 1 was at level 4: its strip was cleared before the new line was drawn.
    EXPECT_EQ(form.Surface().At(26, 212), ramper::kAreaColour);
    // A press draws nothing by itself.
    Press(&form, 206, 66);
    EXPECT_EQ(Of(form.Env()), expected);

    form.BtnOK->click();
    EXPECT_EQ(Of(m->Env), expected);
    EXPECT_EQ(m->amp, 100.0);
}

TEST_F(RamperFormTest, PointsLinesAndButtons) {
    auto *m = New<Ramper>();
    const auto before = Bytes(m);
    TFormRamper form(*m, Context(0), 5.0);
    form.show();

    const int lineMode = WhitePixels(form.Surface());
    kmrtest::Click(form.DrawingGroup->Item(0));
    EXPECT_FALSE(form.LineMode());
    EXPECT_EQ(WhitePixels(form.Surface()), ramper::kPoints) << "one pixel a point";
    ExpectShown(form, Ramp());
    kmrtest::Click(form.DrawingGroup->Item(1));
    EXPECT_EQ(WhitePixels(form.Surface()), lineMode);

    // Insert before any copy clears the curve.
    kmrtest::Click(form.BtnInsert);
    EXPECT_EQ(Of(form.Env()), Curve{});
    EXPECT_EQ(WhitePixels(form.Surface()), ramper::kArea.width) << "a line along the bottom";

    // Mirror reverses the points; twice restores them.
    const Curve preset = Preset(5);
    Press(form.Presets, 85, 45);
    ASSERT_EQ(Of(form.Env()), preset);
    kmrtest::Click(form.BtnMirror);
    for (int i = 0; i < ramper::kPoints; ++i) EXPECT_EQ(form.Env()[i], preset[39 - i]) << i;
    kmrtest::Click(form.BtnMirror);
    EXPECT_EQ(Of(form.Env()), preset);

    // Copy keeps the curve for Insert, in this dialog and the next.
    kmrtest::Click(form.BtnCopy);
    kmrtest::Click(form.BtnMirror);
    kmrtest::Click(form.BtnInsert);
    EXPECT_EQ(Of(form.Env()), preset);
    ExpectShown(form, preset);
    TFormRamper next(*New<Ramper>(), Context(0), 5.0);
    next.show();
    kmrtest::Click(next.BtnInsert);
    EXPECT_EQ(Of(next.Env()), preset);

    form.BtnCancel->click();
    EXPECT_EQ(Bytes(m), before);
}

TEST_F(RamperFormTest, PresetsFlashTheirCell) {
    auto *m = New<Ramper>();
    TFormRamper form(*m, Context(0), 5.0);
    form.show();
    const kmr::Picture saved = form.Presets->Picture;

    // The closing column and row name no preset.
    for (QPoint at : {QPoint(120, 5), QPoint(5, 90), QPoint(120, 90)}) {
        Press(form.Presets, at.x(), at.y());
        EXPECT_EQ(Of(form.Env()), Ramp());
        EXPECT_FALSE(form.FlashTimer->isActive());
    }

    struct Case {
        QPoint at;
        int preset;
    } cases[] = {{{0, 0}, 0}, {{45, 35}, 4}, {{119, 89}, 8}, {{40, 60}, 7}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.preset);
        Press(form.Presets, c.at.x(), c.at.y());
        EXPECT_EQ(Of(form.Env()), Preset(c.preset));
        ExpectShown(form, Preset(c.preset));
        EXPECT_TRUE(form.FlashTimer->isActive());
        const ramper::Rect cell = ramper::PresetCell(c.preset);
        for (uint32_t colour : {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFF00u}) {
            form.FlashTick();
            EXPECT_EQ(form.Presets->Picture.At(cell.x, cell.y), colour);
            EXPECT_EQ(form.Presets->Picture.At(cell.x + 39, cell.y + 29), colour);
            EXPECT_EQ(form.Presets->Picture.At(cell.x + 40, cell.y + 30), saved.At(cell.x + 40, cell.y + 30));
        }
        EXPECT_TRUE(form.FlashTimer->isActive());
        form.FlashTick();
        EXPECT_EQ(form.Presets->Picture.pixels, saved.pixels) << "the picture as it was";
        EXPECT_FALSE(form.FlashTimer->isActive());
    }
    form.BtnOK->click();
    EXPECT_EQ(Of(m->Env), Preset(7));
}

// What the dialog stores is what a run outputs: at each point its level x
// 163.83, and halfway between two points their mean.
TEST_F(RamperFormTest, DrawnCurveIsWhatTheRunOutputs) {
    auto *m = New<Ramper>();
    {
        TFormRamper form(*m, Context(0), 13.0);
        form.show();
        Press(form.Presets, 5, 5);
        Release(form.Presets, 5, 5);
        Release(&form, 0, 0);
        for (int x = 16; x <= 406; x += 3) Move(form, x, 16 + (x * 7) % 200 + 1, true);
        form.BtnOK->click();
    }
    const Curve drawn = Of(m->Env);
    ASSERT_NE(drawn, Preset(0));

    // 13 s at 11025 Hz: 143325 samples, 3675 to a segment.
    params.Freq = 11025;
    params.FullTime = 13.0;
    m->wireout = 5;
    ASSERT_TRUE(kmr::plugin::Start(type, m));
    for (int i = 0; i < ramper::kSegments; ++i) {
        kmr::plugin::Count(type, m, 3675 * i);
        EXPECT_NEAR(val[5], drawn[i] * 163.83, 1e-6) << "point " << i;
        kmr::plugin::Count(type, m, 3675 * i + 1837);
        EXPECT_NEAR(val[5], (drawn[i] + (drawn[i + 1] - drawn[i]) * 1837.0 / 3675) * 163.83, 1e-6) << "segment " << i;
    }
    kmr::plugin::Count(type, m, 143324);
    EXPECT_NEAR(val[5], drawn[39] * 163.83, 163.83 * 255 / 3675.0) << "the last sample reaches point 39";
    EXPECT_TRUE(kmr::plugin::Stop(type, m));
}

} // namespace
