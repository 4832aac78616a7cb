// The low-pass filter's setup dialog: its texts and picture, and the
// suppression frequency read from its box when OK is clicked.
#include <QLabel>
#include <QLineEdit>

#include "DialogDriver.h"
#include "FilterForm.h"
#include "FormPictures.h"

namespace {

class FilterFormTest : public kmrtest::DialogHost {
protected:
    void SetUp() override { Load("Filter.kmd"); }
};

TEST_F(FilterFormTest, FrameTextsAndPicture) {
    InEachLanguage<Filter, TFormFilter>([](TFormFilter &form, char lang) {
        kmrtest::ExpectTexts(lang, {{form.windowTitle(), "Фильтр низких частот", "Low-pass filter"},
                                    {form.CurveBox->title(), "Характеристика фильтра", "Filter characteristic"},
                                    {form.FrequencyLabel->text(), "Частота подавления", "Suppression frequency"},
                                    {form.UnitLabel->text(), "Гц", "Hz"}});
        const QImage shown = form.Curve->pixmap().toImage().convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(shown.size(), QSize(85, 65));
        EXPECT_EQ(shown, kmd::CharacteristicPicture(kmd::Pass::Low)) << "a low-pass curve";
    });
}

TEST_F(FilterFormTest, TheFrequencyIsReadWhenOkIsClicked) {
    struct Case {
        const char *what;
        double opened;
        const char *typed; // null: the box is left as shown
        bool ok;
        QString shown; // the box at opening
        double fs;     // the instance's Fs afterwards
    };
    const Case cases[] = {
        {"opened and closed", 1000.0, nullptr, true, "1000.00", 1000.0},
        {"OK stores what the box shows, two decimals", 1234.567, nullptr, true, "1234.57", 1234.57},
        {"typed", 1000.0, "250", true, "1000.00", 250.0},
        {"a decimal point", 1000.0, "62.5", true, "1000.00", 62.5},
        {"the leading number of a text", 1000.0, "440Hz", true, "1000.00", 440.0},
        {"abc is 0", 1000.0, "abc", true, "1000.00", 0.0},
        {"an infinite frequency is 0", 1000.0, "1e400", true, "1000.00", 0.0},
        {"Cancel keeps it", 1000.0, "250", false, "1000.00", 1000.0},
    };
    // Boxes show and read a decimal point even for a user whose numbers
    // have a decimal comma.
    kmrtest::NumericLocale comma("de_DE.UTF-8");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto *m = New<Filter>();
        m->Fs = c.opened;
        TFormFilter form(*m, Context(0));
        form.show();
        EXPECT_EQ(form.FrequencyEdit->text(), c.shown);
        if (c.typed) kmrtest::Retype(form.FrequencyEdit, QString::fromUtf8(c.typed));
        EXPECT_EQ(m->Fs, c.opened) << "the box has no change handler";
        kmrtest::Click(c.ok ? form.BtnOK : form.BtnCancel);
        EXPECT_EQ(m->Fs, c.fs);
        EXPECT_EQ(m->Buffer, nullptr);
    }
}

} // namespace
