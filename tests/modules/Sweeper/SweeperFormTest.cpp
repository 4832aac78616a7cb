// The controlled generator's setup dialog: its texts, and the two
// frequencies read from their boxes when OK is clicked.
#include <QLabel>
#include <QLineEdit>

#include "DialogDriver.h"
#include "SweeperForm.h"

namespace {

// Each test loads the generator's module first, so New<Sweeper>() and the forms below are built on
// its type.
class SweeperFormTest : public kmrtest::DialogHost {
protected:
    void SetUp() override { Load("Sweeper.kmd"); }
};

TEST_F(SweeperFormTest, FrameAndTexts) {
    InEachLanguage<Sweeper, TFormSweeper>([](TFormSweeper &form, char lang) {
        // Each entry gives a text the form shows, then the Russian and the English text expected
        // for lang; the frequency box has no title in either language.
        kmrtest::ExpectTexts(lang, {{form.windowTitle(), "Управляемый генератор", "Controlled generator"},
                                    {form.FrequencyBox->title(), "", ""},
                                    {form.MaxLabel->text(), "Максимальная частота", "Maximum frequency"},
                                    {form.MinLabel->text(), "Минимальная частота", "Minimum frequency"},
                                    {form.MaxUnit->text(), "Гц", "Hz"},
                                    {form.MinUnit->text(), "Гц", "Hz"}});
        // The sweep picture must be loaded in both languages, not left empty.
        EXPECT_FALSE(form.SweepPicture->pixmap().isNull());
    });
}

TEST_F(SweeperFormTest, TheFrequenciesAreReadWhenOkIsClicked) {
    struct Case {
        const char *what;
        const char *max, *min; // typed into the upper and the lower box; null: left as shown
        bool ok;
        double fmax, fmin; // the instance's afterwards
    };
    // Untouched boxes and Cancel keep the defaults 5000 and 100. Both "abc" and an empty box give
    // 0.0, and a negative value is taken as typed.
    const Case cases[] = {
        {"opened and closed", nullptr, nullptr, true, 5000.0, 100.0},
        {"both typed", "8000", "50.5", true, 8000.0, 50.5},
        {"the upper box is Fmax", "300", nullptr, true, 300.0, 100.0},
        {"the lower box is Fmin", nullptr, "1000", true, 5000.0, 1000.0},
        {"text that does not read is 0", "abc", "", true, 0.0, 0.0},
        {"a negative frequency", nullptr, "-200", true, 5000.0, -200.0},
        {"Cancel", "8000", "50", false, 5000.0, 100.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case uses a new instance, so values stored by an earlier OK never show up as the
        // boxes' starting texts.
        auto *m = New<Sweeper>();
        TFormSweeper form(*m, Context(0));
        form.show();
        EXPECT_EQ(form.MaxEdit->text(), "5000.00");
        EXPECT_EQ(form.MinEdit->text(), "100.00");
        if (c.max) kmrtest::Retype(form.MaxEdit, QString::fromUtf8(c.max));
        if (c.min) kmrtest::Retype(form.MinEdit, QString::fromUtf8(c.min));
        EXPECT_EQ(m->Fmax, 5000.0) << "the boxes have no change handlers";
        // Only this click writes the instance: OK reads both boxes, and Cancel drops the retyped
        // texts.
        kmrtest::Click(c.ok ? form.BtnOK : form.BtnCancel);
        EXPECT_EQ(m->Fmax, c.fmax);
        EXPECT_EQ(m->Fmin, c.fmin);
    }
}

} // namespace
