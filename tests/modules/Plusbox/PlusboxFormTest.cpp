// The adder's setup dialog, the amplification-factor group alone: its texts,
// and the factor's box and track bar driven by keys and drags, closed with
// OK, Enter, Cancel or Escape.
#include <QTest>
#include <functional>

#include "DialogDriver.h"
#include "PlusboxForm.h"

namespace {

using kmrtest::Click;
using kmrtest::Drag;
using kmrtest::Key;
using kmrtest::Retype;

class PlusboxFormTest : public kmrtest::DialogHost {
protected:
    // Loads the adder's library before each test, ahead of any instance or dialog the test builds.
    void SetUp() override { Load("Plusbox.kmd"); }
};

TEST_F(PlusboxFormTest, FrameAndTexts) {
    // Builds the dialog once for each language and passes it, with the language code, to the check
    // of its title.
    InEachLanguage<Plusbox, TFormPlusbox>([](TFormPlusbox &form, char lang) {
        kmrtest::ExpectTexts(lang, {{form.windowTitle(), "Сумматор сигналов", "Adder"}});
    });
}

enum class Close { Ok, Enter, Cancel, Escape };

TEST_F(PlusboxFormTest, TheFactorsBoxAndTrackBar) {
    struct Case {
        const char *what;
        double opened;                             // the instance's amp
        std::function<void(TFormPlusbox &)> input; // what the user does
        Close close;
        QString box; // the box's text before closing
        int bar;     // the track bar's position before closing
        double amp;  // the instance's amp afterwards
    };
    // The bar stands at ten times the factor, held to 0..1000. So 12.3456 shows as 12.35 at 123, a
    // typed 150 pins the bar at 1000, and -20, nan or 1e999 put it at 0. Moving the bar rewrites
    // the box with two decimals: a drag to 500 shows 50.00 even after 150 was typed. From 40,
    // PageUp goes to 500 and Right to 401.
    const Case cases[] = {
        {"opened and closed", 100.0, {}, Close::Ok, "100.00", 1000, 100.0},
        {"OK stores what the box shows, two decimals", 12.3456, {}, Close::Ok, "12.35", 123, 12.35},
        {"a value beyond the bar", 150.0, {}, Close::Ok, "150.00", 1000, 150.0},
        {"typed 150: the bar at its right end", 100.0, [](auto &f) { Retype(f.GainBox->Edit, "150"); },
         Close::Ok, "150", 1000, 150.0},
        {"typed 150, then the bar dragged to 500", 100.0,
         [](auto &f) {
             Retype(f.GainBox->Edit, "150");
             Drag(f.GainBox->TrackBar, 500);
         },
         Close::Ok, "50.00", 500, 50.0},
        {"the bar at 3 is 0.30", 100.0, [](auto &f) { Drag(f.GainBox->TrackBar, 3); }, Close::Ok, "0.30", 3, 0.3},
        {"the bar moved a page with a key", 40.0, [](auto &f) { Key(f.GainBox->TrackBar, Qt::Key_PageUp); },
         Close::Ok, "50.00", 500, 50.0},
        {"the bar moved a step with a key", 40.0, [](auto &f) { Key(f.GainBox->TrackBar, Qt::Key_Right); },
         Close::Ok, "40.10", 401, 40.1},
        {"abc is 0.00", 100.0, [](auto &f) { Retype(f.GainBox->Edit, "abc"); }, Close::Ok, "abc", 0, 0.0},
        {"an empty box is 0.00", 100.0, [](auto &f) { Retype(f.GainBox->Edit, ""); }, Close::Ok, "", 0, 0.0},
        {"the leading number of a text", 100.0, [](auto &f) { Retype(f.GainBox->Edit, "12.5%"); }, Close::Ok,
         "12.5%", 125, 12.5},
        {"a negative factor: the bar at its left end", 100.0, [](auto &f) { Retype(f.GainBox->Edit, "-20"); },
         Close::Ok, "-20", 0, -20.0},
        {"2.3 stands at 23", 100.0, [](auto &f) { Retype(f.GainBox->Edit, "2.3"); }, Close::Ok, "2.3", 23, 2.3},
        {"what is being typed stays as typed", 100.0, [](auto &f) { Retype(f.GainBox->Edit, "10."); },
         Close::Ok, "10.", 100, 10.0},
        {"no factor that is not a number", 100.0, [](auto &f) { Retype(f.GainBox->Edit, "nan"); }, Close::Ok,
         "nan", 0, 0.0},
        {"no infinite factor", 100.0, [](auto &f) { Retype(f.GainBox->Edit, "1e999"); }, Close::Ok, "1e999", 0,
         0.0},
        {"Enter in the box is OK", 100.0, [](auto &f) { Retype(f.GainBox->Edit, "75"); }, Close::Enter, "75", 750,
         75.0},
        {"Cancel keeps the factor", 100.0, [](auto &f) { Retype(f.GainBox->Edit, "150"); }, Close::Cancel, "150",
         1000, 100.0},
        {"Escape keeps the factor", 33.3,
         [](auto &f) {
             Drag(f.GainBox->TrackBar, 900);
             Retype(f.GainBox->Edit, "7");
         },
         Close::Escape, "7", 70, 33.3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto *m = New<Plusbox>();
        m->amp = c.opened;
        m->wireout = 5;
        // A snapshot of the whole instance, compared again after closing once amp is put back, so
        // a change to any other byte fails the case.
        const auto before = Bytes(m);
        TFormPlusbox form(*m, Context(0));
        form.show();
        // Cases with no input only open and close the dialog.
        if (c.input) c.input(form);
        EXPECT_EQ(form.GainBox->Edit->text(), c.box);
        EXPECT_EQ(form.GainBox->TrackBar->value(), c.bar);
        EXPECT_EQ(m->amp, c.opened) << "nothing reaches the instance before OK";
        // Enter must act as OK and Escape as Cancel, so both keys go to the edit box and not to a
        // button.
        switch (c.close) {
        case Close::Ok: Click(form.BtnOK); break;
        case Close::Enter: Key(form.GainBox->Edit, Qt::Key_Return); break;
        case Close::Cancel: Click(form.BtnCancel); break;
        case Close::Escape: Key(form.GainBox->Edit, Qt::Key_Escape); break;
        }
        EXPECT_FALSE(form.isVisible());
        const bool ok = c.close == Close::Ok || c.close == Close::Enter;
        EXPECT_EQ(form.result(), ok ? QDialog::Accepted : QDialog::Rejected);
        // Accepting must store the factor the box shows; rejecting must leave the value the dialog
        // opened with.
        EXPECT_EQ(m->amp, c.amp);
        // Puts amp back so that the byte comparison below covers everything except the factor.
        m->amp = c.opened;
        EXPECT_EQ(Bytes(m), before) << "nothing but the factor changes";
    }
}

} // namespace
