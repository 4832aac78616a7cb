// The delay's setup dialog: its texts, and the delay's box and its track bar
// spanning the calculation's duration, driven by keys and drags.
#include <QLineEdit>
#include <QSlider>
#include <functional>

#include "DelayForm.h"
#include "DialogDriver.h"

namespace {

using kmrtest::Drag;
using kmrtest::Key;
using kmrtest::Retype;

// Each test starts with Delay.kmd loaded, so New<Delay> yields delay instances.
class DelayFormTest : public kmrtest::DialogHost {
protected:
    void SetUp() override { Load("Delay.kmd"); }
};

TEST_F(DelayFormTest, FrameAndTexts) {
    for (char lang : kmrtest::kLanguages) {
        auto *m = New<Delay>();
        // The third argument is the calculation's duration in seconds, and the track bar's full
        // span stands for it.
        TFormDelay form(*m, Context(lang), 5.0);
        kmrtest::ExpectFrame(form, lang);
        kmrtest::ExpectTexts(lang, {{form.windowTitle(), "Задержка звука", "Sound delay"},
                                    {form.DelayBox->title(), "Величина задержки (сек)", "Delay time (sec)"}});
        // The bar runs from 0 to 1000, so one step is a thousandth of the duration. With 5 s, a
        // step is 0.005 s and a page of 10 steps is 0.05 s, and ticks fall every 100 steps, a
        // tenth of the run.
        EXPECT_EQ(form.DelayTrackBar->minimum(), 0);
        EXPECT_EQ(form.DelayTrackBar->maximum(), 1000);
        EXPECT_EQ(form.DelayTrackBar->pageStep(), 10);
        EXPECT_EQ(form.DelayTrackBar->tickInterval(), 100);
    }
}

TEST_F(DelayFormTest, TheDelaysBoxAndTrackBar) {
    enum Close { Ok, Cancel, Escape };
    struct Case {
        const char *what;
        double fullTime; // the calculation's duration
        double opened;   // the instance's DelayTime
        std::function<void(TFormDelay &)> input;
        Close close;
        QString box;
        // The bar position is delay / duration * 1000, held at 1000. For example, 1 s of 5 s gives
        // 200, 0.03 s of 3 s gives 10, and 12.5 s of 5 s gives 1000.
        int bar;
        double delay; // the instance's DelayTime afterwards
    };
    // A drag sets the box to bar / 1000 * duration with two decimals: 7 of 3 s is 0.021, shown as
    // 0.02, and the bar stays at 7. Typed text stays as typed and moves the bar. With no duration,
    // the bar sits at 0, a drag leaves the box alone, and only typing changes the delay.
    const Case cases[] = {
        {"1 s of 5 s stands at 200", 5.0, 1.0, {}, Ok, "1.00", 200, 1.0},
        {"the default", 5.0, 0.2, {}, Ok, "0.20", 40, 0.2},
        {"dragged to 500 of 5 s: 2.50 s", 5.0, 1.0, [](auto &f) { Drag(f.DelayTrackBar, 500); }, Ok, "2.50", 500,
         2.5},
        {"the bar stays where it was dragged, the box shows two decimals", 3.0, 1.0,
         [](auto &f) { Drag(f.DelayTrackBar, 7); }, Ok, "0.02", 7, 0.02},
        {"a page is 10", 5.0, 1.0, [](auto &f) { Key(f.DelayTrackBar, Qt::Key_PageUp); }, Ok, "1.05", 210, 1.05},
        {"a step is 1", 10.0, 1.0, [](auto &f) { Key(f.DelayTrackBar, Qt::Key_Left); }, Ok, "0.99", 99, 0.99},
        {"typed: the bar follows, the text stays", 5.0, 1.0, [](auto &f) { Retype(f.DelayEdit, "3"); }, Ok, "3",
         600, 3.0},
        {"longer than the duration: the bar at its end", 5.0, 1.0, [](auto &f) { Retype(f.DelayEdit, "12.5"); },
         Ok, "12.5", 1000, 12.5},
        {"two decimals stand where their digits say", 3.0, 1.0, [](auto &f) { Retype(f.DelayEdit, "0.03"); }, Ok,
         "0.03", 10, 0.03},
        {"OK stores what the box shows", 5.0, 0.123456, {}, Ok, "0.12", 24, 0.12},
        {"abc is 0", 5.0, 1.0, [](auto &f) { Retype(f.DelayEdit, "abc"); }, Ok, "abc", 0, 0.0},
        {"no run duration: the bar stays", 0.0, 1.0, {}, Ok, "1.00", 0, 1.0},
        {"no run duration: a drag changes nothing", 0.0, 1.0, [](auto &f) { Drag(f.DelayTrackBar, 700); }, Ok,
         "1.00", 700, 1.0},
        {"no run duration: typing still sets the delay", 0.0, 1.0, [](auto &f) { Retype(f.DelayEdit, "0.5"); },
         Ok, "0.5", 0, 0.5},
        {"Cancel", 5.0, 1.0, [](auto &f) { Drag(f.DelayTrackBar, 500); }, Cancel, "2.50", 500, 1.0},
        {"Escape", 5.0, 1.0, [](auto &f) { Retype(f.DelayEdit, "4"); }, Escape, "4", 800, 1.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto *m = New<Delay>();
        m->DelayTime = c.opened;
        TFormDelay form(*m, Context(0), c.fullTime);
        form.show();
        if (c.input) c.input(form);
        // Box and bar are read before closing, so they reflect the input alone, whichever way the
        // dialog then ends.
        EXPECT_EQ(form.DelayEdit->text(), c.box);
        EXPECT_EQ(form.DelayTrackBar->value(), c.bar);
        EXPECT_EQ(m->DelayTime, c.opened) << "nothing reaches the instance before OK";
        // Escape is sent to the edit box rather than the form, and must leave DelayTime just as
        // Cancel does.
        if (c.close == Escape)
            Key(form.DelayEdit, Qt::Key_Escape);
        else
            kmrtest::Click(c.close == Ok ? form.BtnOK : form.BtnCancel);
        EXPECT_EQ(m->DelayTime, c.delay);
        // The dialog changes only DelayTime: the gain keeps 100 and no ring is allocated.
        EXPECT_EQ(m->amp, 100.0);
        EXPECT_EQ(m->Buffer, nullptr);
    }
}

} // namespace
