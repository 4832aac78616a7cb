// The multiplier's setup dialog: the amplification-factor group alone, as
// the adder's (whose tests drive the group at length), under its own
// caption.
#include "DialogDriver.h"
#include "TimesboxForm.h"

namespace {

class TimesboxFormTest : public kmrtest::DialogHost {
protected:
    void SetUp() override { Load("Timesbox.kmd"); }
};

TEST_F(TimesboxFormTest, FrameAndTexts) {
    InEachLanguage<Timesbox, TFormTimesbox>([](TFormTimesbox &form, char lang) {
        kmrtest::ExpectTexts(lang, {{form.windowTitle(), "Умножитель сигналов", "Multiplier"}});
    });
}

TEST_F(TimesboxFormTest, OkStoresTheFactorAndCancelNothing) {
    for (bool ok : {true, false}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        auto *m = New<Timesbox>();
        TFormTimesbox form(*m, Context(1));
        form.show();
        kmrtest::Drag(form.GainBox->TrackBar, 250);
        EXPECT_EQ(form.GainBox->Edit->text(), "25.00");
        kmrtest::Click(ok ? form.BtnOK : form.BtnCancel);
        EXPECT_EQ(m->amp, ok ? 25.0 : 100.0);
    }
}

} // namespace
