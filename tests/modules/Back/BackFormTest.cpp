// The feedback amplifier's setup dialog: its texts, the invert check box
// clicked and toggled with the space key, and what OK, Cancel and Escape
// leave in the instance.
#include <QCheckBox>
#include <QLabel>
#include <functional>

#include "BackForm.h"
#include "DialogDriver.h"

namespace {

using kmrtest::Click;
using kmrtest::Key;

// Each test starts with Back.kmd loaded, so New<Back> yields instances of that module type.
class BackFormTest : public kmrtest::DialogHost {
protected:
    void SetUp() override { Load("Back.kmd"); }
};

TEST_F(BackFormTest, FrameAndTexts) {
    // The callback runs once per language, and ExpectTexts holds each shown text to the Russian or
    // English form that lang selects.
    InEachLanguage<Back, TFormBack>([](TFormBack &form, char lang) {
        kmrtest::ExpectTexts(lang, {{form.windowTitle(), "Усилитель обратной связи", "Feedback amplifier"},
                                    {form.InvertCheck->text(), "Инвертировать сигнал", "Invert wave"}});
        // Only the picture's size is checked, not its pixels.
        EXPECT_EQ(form.InvertPicture->pixmap().size(), QSize(32, 32)) << "the module's picture beside the box";
    });
}

TEST_F(BackFormTest, InvertAndFactor) {
    enum Close { Ok, Cancel, Escape };
    struct Case {
        const char *what;
        bool opened;
        std::function<void(TFormBack &)> input;
        Close close;
        bool invert;
        double amp;
    };
    // The gain is never set before opening, yet cases without a retyped factor expect 100
    // afterwards, so 100 is the gain a fresh New<Back> carries.
    const Case cases[] = {
        {"opened ticked", true, {}, Ok, true, 100.0},
        {"opened clear", false, {}, Ok, false, 100.0},
        {"a click ticks", false, [](auto &f) { Click(f.InvertCheck); }, Ok, true, 100.0},
        {"a click clears", true, [](auto &f) { Click(f.InvertCheck); }, Ok, false, 100.0},
        {"two clicks", false,
         [](auto &f) {
             Click(f.InvertCheck);
             // The second click undoes the first, so OK stores the opened state, false.
             Click(f.InvertCheck);
         },
         Ok, false, 100.0},
        {"the space key ticks", false, [](auto &f) { Key(f.InvertCheck, Qt::Key_Space); }, Ok, true, 100.0},
        {"with the factor", false,
         [](auto &f) {
             Click(f.InvertCheck);
             kmrtest::Retype(f.GainBox->Edit, "50");
         },
         Ok, true, 50.0},
        {"Cancel", false,
         [](auto &f) {
             // This is the same input as the case above, but Cancel drops both the tick and the
             // factor of 50.
             Click(f.InvertCheck);
             kmrtest::Retype(f.GainBox->Edit, "50");
         },
         Cancel, false, 100.0},
        {"Escape", true, [](auto &f) { Click(f.InvertCheck); }, Escape, true, 100.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto *m = New<Back>();
        // Invert is set before the form is built, so the box opens already showing it, as the
        // check after show confirms.
        m->Invert = c.opened;
        TFormBack form(*m, Context(0));
        form.show();
        EXPECT_EQ(form.InvertCheck->isChecked(), c.opened);
        if (c.input) c.input(form);
        EXPECT_EQ(m->Invert, c.opened) << "nothing reaches the instance before OK";
        // Escape goes to the form itself, while OK and Cancel are clicked.
        if (c.close == Escape)
            Key(&form, Qt::Key_Escape);
        else
            Click(c.close == Ok ? form.BtnOK : form.BtnCancel);
        // Every way of closing hides the dialog; only OK may have changed Invert and amp.
        EXPECT_FALSE(form.isVisible());
        EXPECT_EQ(m->Invert, c.invert);
        EXPECT_EQ(m->amp, c.amp);
        EXPECT_EQ(m->attr, matBACK) << "the dialog leaves the attribute alone";
    }
}

} // namespace
