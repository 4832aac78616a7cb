// The signal generator's setup dialog: its texts; what it shows of an
// instance; keys picked on the keyboard picture with the mouse, octaves and
// wave shapes clicked, frequencies typed; the marker on the picture; and
// what OK, Cancel and Escape leave in the instance.
#include <QGroupBox>
#include <QRadioButton>
#include <QTest>
#include <functional>

#include "DialogDriver.h"
#include "Keyboard.h"
#include "TonegenForm.h"

namespace {

using kmrtest::Click;
using kmrtest::Retype;
using tonegen::KeyRect;
using tonegen::MarkerOf;

// A press on the keyboard picture at (x, y).
void Press(TFormTonegen &form, int x, int y, Qt::MouseButton button = Qt::LeftButton) {
    // Coordinates are in the picture's own pixels, the same space KeyAt uses.
    QTest::mouseClick(form.Keyboard, button, {}, QPoint(x, y));
}

// The keys whose marker the picture shows: every marker pixel red.
std::vector<int> Marked(const TFormTonegen &form) {
    std::vector<int> keys;
    for (int key = 0; key < tonegen::kKeys; ++key) {
        const KeyRect m = MarkerOf(key);
        bool red = true;
        for (int y = m.y; y < m.y + m.h; ++y)
            for (int x = m.x; x < m.x + m.w; ++x) red = red && form.Keyboard->Image.pixel(x, y) == qRgb(255, 0, 0);
        if (red) keys.push_back(key);
    }
    return keys;
}

// No red anywhere, and each key's marker place in the key's own colour.
void ExpectNoMarker(const TFormTonegen &form) {
    const QImage &image = form.Keyboard->Image;
    for (int key = 0; key < tonegen::kKeys; ++key) {
        const KeyRect m = MarkerOf(key);
        // Only the marker rectangles are checked. White keys must be white there and black keys
        // black.
        const QRgb own = tonegen::IsBlackKey(key) ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
        for (int y = m.y; y < m.y + m.h; ++y)
            for (int x = m.x; x < m.x + m.w; ++x) ASSERT_EQ(image.pixel(x, y), own) << "key " << key;
    }
}

class TonegenFormTest : public kmrtest::DialogHost {
protected:
    void SetUp() override { Load("Tonegen.kmd"); }
};

TEST_F(TonegenFormTest, FrameAndTexts) {
    const char *octaves[9][2] = {
        {"Субконтроктава", "Sub counter-octave"}, {"Контроктава", "Counter-octave"},
        {"Большая октава", "Large octave"},       {"Малая октава", "Small octave"},
        {"Первая октава", "First octave"},        {"Вторая октава", "Second octave"},
        {"Третья октава", "Third octave"},        {"Четвертая октава", "Fourth octave"},
        {"Пятая октава", "Fifth octave"},
    };
    const char *shapes[5][2] = {{"Синус", "Sine"},
                                {"Меандр", "Square"},
                                {"Треугольник", "Triangle"},
                                {"Треугольник 1", "Triangle 1"},
                                {"Треугольник 2", "Triangle 2"}};
    InEachLanguage<Tonegen, TFormTonegen>([&](TFormTonegen &form, char lang) {
        kmrtest::ExpectTexts(lang, {{form.windowTitle(), "Генератор стандартных сигналов", "Generator"},
                                    {form.ShapeGroup->title(), "Генератор", "&Generator"},
                                    {form.KeyboardBox->title(), "Выбор по ноте", "Keboard selection"},
                                    {form.OctaveGroup->title(), "Выбор октавы", "Octave selection"},
                                    {form.FrequencyBox->title(), "Частота (Гц)", "Frequency (Hz)"}});
        for (int i = 0; i < 9; ++i)
            kmrtest::ExpectTexts(lang, {{form.OctaveGroup->Item(i)->text(), octaves[i][0], octaves[i][1]}});
        // A null item past the last name shows the group holds exactly 9 octaves, and likewise
        // exactly 5 shapes below.
        EXPECT_EQ(form.OctaveGroup->Item(9), nullptr);
        for (int i = 0; i < 5; ++i)
            kmrtest::ExpectTexts(lang, {{form.ShapeGroup->Item(i)->text(), shapes[i][0], shapes[i][1]}});
        EXPECT_EQ(form.ShapeGroup->Item(5), nullptr);
        // The picture and its image are both 71×40, covering every point the KeyAt table places on
        // a key.
        EXPECT_EQ(form.Keyboard->size(), QSize(71, 40));
        EXPECT_EQ(form.Keyboard->Image.size(), QSize(71, 40));
    }, "Коэффициент усиления (%)");
}

// What the dialog shows of an instance, and what OK stores of it untouched.
TEST_F(TonegenFormTest, Opening) {
    // The state an instance is opened with, what the dialog shows of it, and what OK writes back.
    struct Case {
        const char *what;
        char octave;
        signed char note;
        char mode;
        double freq;
        int octaveShown, modeShown;
        QString box;
        std::vector<int> marked;
        char octaveStored, modeStored;
    };
    // An octave outside 0..8 is shown and stored as 0, and a mode outside 0..4 as 0. The note and
    // frequency come back unchanged: octave 12 with note 9 keeps 440 rather than being recomputed.
    // The box shows two decimals.
    const Case cases[] = {
        {"a new instance", 5, 0, 0, 523.25, 5, 0, "523.25", {0}, 5, 0},
        {"a black key", 2, 6, 3, 92.5, 2, 3, "92.50", {6}, 2, 3},
        {"a typed frequency has no marker", 7, -1, 4, 1234.5, 7, 4, "1234.50", {}, 7, 4},
        {"an octave beyond the group is the first", 12, 9, 1, 440.0, 0, 1, "440.00", {9}, 0, 1},
        {"a negative octave is the first", -3, 9, 2, 440.0, 0, 2, "440.00", {9}, 0, 2},
        {"a mode beyond the group is the sine", 4, 9, 7, 440.0, 4, 0, "440.00", {9}, 4, 0},
        {"a note beyond the keyboard has no marker", 4, 40, 0, 440.0, 4, 0, "440.00", {}, 4, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto *g = New<Tonegen>();
        g->octave = c.octave;
        g->note = c.note;
        g->mode = c.mode;
        g->freq = c.freq;
        TFormTonegen form(*g, Context(0));
        form.show();
        EXPECT_EQ(form.OctaveGroup->ItemIndex(), c.octaveShown);
        EXPECT_EQ(form.ShapeGroup->ItemIndex(), c.modeShown);
        EXPECT_EQ(form.FrequencyEdit->text(), c.box);
        EXPECT_EQ(Marked(form), c.marked);
        if (c.marked.empty()) ExpectNoMarker(form);
        Click(form.BtnOK);
        EXPECT_EQ(g->octave, c.octaveStored);
        EXPECT_EQ(g->note, c.note);
        EXPECT_EQ(g->mode, c.modeStored);
        EXPECT_EQ(g->freq, c.freq);
    }
}

TEST_F(TonegenFormTest, KeysOctavesShapesAndTypedFrequencies) {
    enum Close { Ok, Cancel, Escape };
    // Each case starts from a new instance and closes the dialog one way, then checks every stored
    // field. The trackbar's value over 10 is the factor in percent: 500 gives 50.
    struct Case {
        const char *what;
        std::function<void(TFormTonegen &)> input; // on a new instance: C of octave 5, a sine
        QString box;
        std::vector<int> marked;
        Close close;
        char octave;
        signed char note;
        char mode;
        double freq;
        double amp;
    };
    const Case cases[] = {
        {"A of the first octave",
         [](auto &f) {
             // Point (54, 30) is key 9, A. In octave 4 it gives 440.00, and switching to octave 6
             // gives 1760.00.
             Click(f.OctaveGroup->Item(4));
             Press(f, 54, 30);
         },
         "440.00", {9}, Ok, 4, 9, 0, 440.0, 100.0},
        {"then the third octave",
         [](auto &f) {
             Click(f.OctaveGroup->Item(4));
             Press(f, 54, 30);
             Click(f.OctaveGroup->Item(6));
         },
         "1760.00", {9}, Ok, 6, 9, 0, 1760.0, 100.0},
        {"the octave moves the selected key", [](auto &f) { Click(f.OctaveGroup->Item(0)); }, "16.35", {0}, Ok, 0,
         0, 0, 16.35, 100.0},
        {"a black key over a white one", [](auto &f) { Press(f, 8, 10); }, "554.37", {1}, Ok, 5, 1, 0, 554.37,
         100.0},
        {"the last key at its corner", [](auto &f) { Press(f, 69, 38); }, "987.77", {11}, Ok, 5, 11, 0, 987.77,
         100.0},
        {"one marker at a time",
         [](auto &f) {
             // Three presses on keys 1, 2 and 8 leave only the last one marked, at its octave-5
             // frequency of 830.61.
             Press(f, 8, 10);
             Press(f, 14, 30);
             Press(f, 46, 10);
         },
         "830.61", {8}, Ok, 5, 8, 0, 830.61, 100.0},
        {"a press on the frame hits nothing", [](auto &f) { Press(f, 35, 0); }, "523.25", {0}, Ok, 5, 0, 0, 523.25,
         100.0},
        {"the right button picks nothing", [](auto &f) { Press(f, 54, 30, Qt::RightButton); }, "523.25", {0}, Ok,
         5, 0, 0, 523.25, 100.0},
        {"typing removes the key", [](auto &f) { Retype(f.FrequencyEdit, "1000"); }, "1000", {}, Ok, 5, -1, 0,
         1000.0, 100.0},
        {"any key in the box removes the key", [](auto &f) { kmrtest::Key(f.FrequencyEdit, Qt::Key_Right); },
         "523.25", {}, Ok, 5, -1, 0, 523.25, 100.0},
        {"after typing the octave keeps the frequency",
         [](auto &f) {
             // Once the key is gone, an octave click has no key to move, so the typed 1000 stays.
             Press(f, 54, 30);
             Retype(f.FrequencyEdit, "1000");
             Click(f.OctaveGroup->Item(6));
         },
         "1000", {}, Ok, 6, -1, 0, 1000.0, 100.0},
        {"a key after typing plays in the octave shown",
         [](auto &f) {
             // Key 0 pressed in the shown octave 3 gives 130.81.
             Retype(f.FrequencyEdit, "1000");
             Click(f.OctaveGroup->Item(3));
             Press(f, 2, 30);
         },
         "130.81", {0}, Ok, 3, 0, 0, 130.81, 100.0},
        {"text that does not read is 0 Hz", [](auto &f) { Retype(f.FrequencyEdit, "abc"); }, "abc", {}, Ok, 5, -1,
         0, 0.0, 100.0},
        {"a wave shape", [](auto &f) { Click(f.ShapeGroup->Item(4)); }, "523.25", {0}, Ok, 5, 0, 4, 523.25, 100.0},
        {"the factor", [](auto &f) { kmrtest::Drag(f.GainBox->TrackBar, 500); }, "523.25", {0}, Ok, 5, 0, 0,
         523.25, 50.0},
        {"Cancel",
         [](auto &f) {
             // The box shows 110.00 for A of octave 2, yet Cancel leaves every field at the new
             // instance's values.
             Press(f, 54, 30);
             Click(f.ShapeGroup->Item(1));
             Click(f.OctaveGroup->Item(2));
         },
         "110.00", {9}, Cancel, 5, 0, 0, 523.25, 100.0},
        {"Escape",
         [](auto &f) {
             Retype(f.FrequencyEdit, "777");
             Click(f.ShapeGroup->Item(2));
         },
         "777", {}, Escape, 5, 0, 0, 523.25, 100.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto *g = New<Tonegen>();
        TFormTonegen form(*g, Context(1));
        form.show();
        c.input(form);
        EXPECT_EQ(form.FrequencyEdit->text(), c.box);
        EXPECT_EQ(Marked(form), c.marked);
        if (c.marked.empty()) ExpectNoMarker(form);
        // Checked while the dialog is still open: presses, clicks and typing change only the
        // dialog until it is closed.
        EXPECT_EQ(g->freq, 523.25) << "nothing reaches the instance before OK";
        if (c.close == Escape)
            kmrtest::Key(&form, Qt::Key_Escape);
        else
            Click(c.close == Ok ? form.BtnOK : form.BtnCancel);
        // All three ways of closing hide the dialog.
        EXPECT_FALSE(form.isVisible());
        EXPECT_EQ(g->octave, c.octave);
        EXPECT_EQ(g->note, c.note);
        EXPECT_EQ(g->mode, c.mode);
        EXPECT_EQ(g->freq, c.freq);
        EXPECT_EQ(g->amp, c.amp);
    }
}

// A marker taken off a key leaves the key in its own colour: the picture is
// the plain keyboard again once the key is typed over.
TEST_F(TonegenFormTest, TheMarkerIsErasedInTheKeysColour) {
    for (int key = 0; key < tonegen::kKeys; ++key) {
        SCOPED_TRACE(key);
        auto *g = New<Tonegen>();
        // With note -1 the picture starts with no marker, so its snapshot is the plain keyboard.
        g->note = -1;
        TFormTonegen form(*g, Context(0));
        form.show();
        const QImage plain = form.Keyboard->Image;
        const KeyRect k = tonegen::kKeyRects[key];
        // The press lands near the bottom middle of the key's rectangle, below where the black
        // keys end for a white key.
        Press(form, k.x + k.w / 2, k.y + k.h - 2);
        EXPECT_EQ(Marked(form), std::vector<int>{key});
        // End in the box drops the key like any other key press, so its marker must be painted
        // over in the key's own colour.
        kmrtest::Key(form.FrequencyEdit, Qt::Key_End);
        EXPECT_EQ(form.Keyboard->Image, plain);
    }
}

} // namespace
