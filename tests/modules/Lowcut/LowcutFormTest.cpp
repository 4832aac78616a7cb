// The high-pass filter's setup dialog: the low-pass filter's dialog (whose
// tests read its box at length) with its own texts, a high-pass curve and
// the lowest frequency.
#include <QLabel>
#include <QLineEdit>

#include "DialogDriver.h"
#include "FormPictures.h"
#include "LowcutForm.h"

namespace {

// A fixture that loads the high-pass plug-in, so that New<Lowcut>() and Context() draw on that
// plug-in's size, Create and BITMAP resource.
class LowcutFormTest : public kmrtest::DialogHost {
protected:
    void SetUp() override { Load("Lowcut.kmd"); }
};

TEST_F(LowcutFormTest, FrameTextsAndPicture) {
    // InEachLanguage builds the dialog in languages 0, 1, 2 and 7 and checks the shared frame
    // before this lambda runs; ExpectTexts wants the Russian text only for language 0.
    InEachLanguage<Lowcut, TFormLowcut>([](TFormLowcut &form, char lang) {
        kmrtest::ExpectTexts(lang, {{form.windowTitle(), "Фильтр высоких частот", "High-pass filter"},
                                    {form.CurveBox->title(), "Характеристика фильтра", "Filter characteristic"},
                                    {form.FrequencyLabel->text(), "Частота среза", "Lowest frequency"},
                                    {form.UnitLabel->text(), "Гц", "Hz"}});
        // Both sides are compared in one 32-bit format.
        const QImage shown = form.Curve->pixmap().toImage().convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(shown, kmd::CharacteristicPicture(kmd::Pass::High)) << "a high-pass curve";
    });
}

// Each pass uses a fresh instance with Fl 1000 and the gain of 100 set by New(). The same edits
// are then followed by OK, which stores both, or by Cancel, which keeps both defaults.
TEST_F(LowcutFormTest, OkStoresTheFrequencyAndCancelNothing) {
    for (bool ok : {true, false}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        auto *m = New<Lowcut>();
        TFormLowcut form(*m, Context(2));
        form.show();
        // Fl is shown with two decimals, so 1000.0 reads "1000.00".
        EXPECT_EQ(form.FrequencyEdit->text(), "1000.00");
        kmrtest::Retype(form.FrequencyEdit, "3000.125");
        kmrtest::Retype(form.GainBox->Edit, "80");
        kmrtest::Click(ok ? form.BtnOK : form.BtnCancel);
        // The third decimal typed survives; the stored value is not rounded to the two decimals
        // shown.
        EXPECT_EQ(m->Fl, ok ? 3000.125 : 1000.0);
        EXPECT_EQ(m->amp, ok ? 80.0 : 100.0);
    }
}

} // namespace
