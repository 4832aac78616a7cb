// The Go command from the toolbar: the run check's refusals with their
// messages, modes and highlights, and a whole calculation of a schematic
// placed with the mouse, from the press on Go to the wave file.
#include "CanvasTest.h"
#include "Cp1251.h"

#include <QElapsedTimer>
#include <QToolButton>
#include <filesystem>

#include "Netedit.h"
#include "Texts.h"

namespace {

using edtest::Text;

// Fixture for the toolbar's Go button: PressGo starts the run check exactly as a click does, and
// WaitForTheEnd lets the window process events until the end of the calculation has been handled.
class GoTest : public edtest::CanvasFixture {
protected:
    void PressGo() {
        // The Go button carries the tag kModeTagBase + mdGo. If no control has that tag, the index
        // is negative and the test stops before it casts anything.
        const int index = W().Panel1->IndexOfTag(kmr::kModeTagBase + kmr::mdGo);
        ASSERT_GE(index, 0);
        static_cast<QToolButton *>(W().Panel1->Control(index))->click();
    }
    // Lets the window run until the calculation's end has been reported.
    void WaitForTheEnd() {
        // The guard limits the wait to 60000 ms. Events are processed in slices of up to 50 ms,
        // which lets the window's own end-of-run handling run between the checks.
        QElapsedTimer guard;
        guard.start();
        while (W().RunActive() && guard.elapsed() < 60000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        // If RunActive still holds once the guard has run out, the test fails here instead of
        // hanging.
        ASSERT_FALSE(W().RunActive());
    }
};

// Each case places zero, one or two instances, optionally wires them and presses Go. It then
// expects exactly one TFormMessage carrying the case's text index and the check caption, the
// case's mode, ErrorShown set and no run started.
TEST_F(GoTest, RefusalsShowTheirMessageModeAndMarks) {
    kmr::TFMain &w = Start({"Tonegen.kmd", "Plusbox.kmd"});
    struct Case {
        const char *what;
        int instances; // 0: none; 1: a generator; 2: generator and adder
        bool wire;     // the generator's output to the adder's first input
        // message is an index into Text(); mode is the window mode the refusal must switch to.
        int message;
        int mode;
        // When set, the refusal must select the adder but not the generator, and the canvas must
        // differ from the snapshot.
        bool adderSelected;
    };
    const Case cases[] = {
        {"an empty schematic", 0, false, 7, kmr::mdMain, false},
        {"no wires", 2, false, 8, kmr::mdSolder, false},
        {"an adder input left open", 2, true, 16, kmr::mdSolder, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Both containers are cleared so that instances and wires left by the previous case cannot
        // take part in this case's check.
        Scheme().ClearAll();
        Wires().ClearAll();
        // gen and adder stay 0 when their instance is not placed; only the case that has both of
        // them lays the wire.
        int gen = 0, adder = 0;
        if (c.instances >= 1) gen = Put("Tonegen.kmd", 64, 80);
        if (c.instances >= 2) adder = Put("Plusbox.kmd", 160, 80);
        if (c.wire) {
            ASSERT_TRUE(kmr::LayWire(Wires(), Scheme(), Pin(gen, 1), Pin(adder, 2)).Laid());
        }
        w.Canvas->Redraw();
        // Snapshot of the canvas before the press. It shows whether the selection was drawn, and
        // that the next click restores exactly these pixels.
        const QImage plain = Pixels();
        // Cleared so that only the modal windows raised by this press are counted.
        modal.shown.clear();

        PressGo();
        ASSERT_EQ(modal.shown.size(), 1u);
        EXPECT_EQ(modal.shown[0].type, QStringLiteral("kmr::TFormMessage"));
        EXPECT_EQ(modal.shown[0].text, Text(c.message));
        EXPECT_EQ(modal.shown[0].title, Text(kmr::kMsgCheckCaption));
        EXPECT_EQ(w.Mode, c.mode);
        EXPECT_TRUE(w.ErrorShown);
        EXPECT_FALSE(w.RunActive());
        if (c.adderSelected) {
            EXPECT_TRUE(Scheme().Selected(adder));
            EXPECT_FALSE(Scheme().Selected(gen));
            EXPECT_NE(Pixels(), plain); // drawn selected
        }
        // The next press ends what the refusal shows (at the right edge,
        // where the Main mode places nothing).
        Click(Qt::LeftButton, w.width() - 10, 250);
        // After the click the adder is no longer selected and the canvas matches the snapshot
        // again, so the refusal's marks are fully undone.
        EXPECT_FALSE(Scheme().Selected(adder));
        EXPECT_EQ(Pixels(), plain);
    }
}

// Two generator outputs joined by one wire. Go refuses with the multi-driven message, switches to
// Delete mode, draws the wire red and selects both generators.
TEST_F(GoTest, ANetDrivenTwiceStaysRedUntilTheNextModeButton) {
    kmr::TFMain &w = Start({"Tonegen.kmd", "Plusbox.kmd"});
    const int a = Put("Tonegen.kmd", 64, 80);
    const int b = Put("Tonegen.kmd", 64, 160);
    ASSERT_TRUE(kmr::LayWire(Wires(), Scheme(), Pin(a, 1), Pin(b, 1)).Laid());
    w.Canvas->Redraw();
    // A point 8 pixels below generator a's first pin that lies on the laid wire; it must be black
    // before Go.
    const CPOINT onWire = Pin(a, 1) + CPOINT{0, 8};
    ASSERT_EQ(Pixel(onWire), kmr::kBlack);

    PressGo();
    ASSERT_EQ(modal.shown.size(), 1u);
    EXPECT_EQ(modal.shown[0].text, Text(kmr::kMsgMultiDriven));
    EXPECT_EQ(w.Mode, kmr::mdDelete);
    EXPECT_EQ(Pixel(onWire), kmr::kRed);
    EXPECT_TRUE(Scheme().Selected(a) && Scheme().Selected(b));
    // A timer tick alone leaves the red marking in place while the error is still shown.
    Ed().Timer1Timer();
    EXPECT_EQ(Pixel(onWire), kmr::kRed);

    // The control at index mdMove is the Move mode button. Clicking it clears ErrorShown, and only
    // after that does the next tick redraw the wire black and drop both selections.
    static_cast<QToolButton *>(w.Panel1->Control(kmr::mdMove))->click();
    EXPECT_EQ(w.Mode, kmr::mdMove);
    EXPECT_FALSE(w.ErrorShown);
    Ed().Timer1Timer();
    EXPECT_EQ(Pixel(onWire), kmr::kBlack);
    EXPECT_FALSE(Scheme().Selected(a) || Scheme().Selected(b));
}

TEST_F(GoTest, AGeneratorOntoTapeFromThePressesToTheWaveFile) {
    kmr::TFMain &w = Start({"Tonegen.kmd", "Taperec.kmd"});
    // At 11025 Hz for 0.2 s the tape receives 2205 samples, which fixes the file size checked at
    // the end.
    engine->Params.Freq = 11025;
    engine->Params.FullTime = 0.2;

    // Placed with the mouse from the toolbar's module buttons.
    for (const auto &[file, x] : {std::pair{"Tonegen.kmd", 100}, std::pair{"Taperec.kmd", 196}}) {
        // The module button is looked up from kFirstModuleControl onward by the type number of its
        // file; clicking it and then the canvas places one instance.
        const int index = w.Panel1->IndexOfTag(Type(file), kmr::kFirstModuleControl);
        ASSERT_GE(index, 0);
        static_cast<QToolButton *>(w.Panel1->Control(index))->click();
        Click(Qt::LeftButton, x, 100);
    }
    ASSERT_EQ(Scheme().CountInstances(), 2);
    // Each instance lands 4 pixels left of and above its click: (100,100) gives (96,96) and
    // (196,100) gives (192,96).
    EXPECT_EQ(Loc(1), (CPOINT{96, 96}));
    EXPECT_EQ(Loc(2), (CPOINT{192, 96}));
    ASSERT_TRUE(kmr::LayWire(Wires(), Scheme(), Pin(1, 1), Pin(2, 2)).Laid());
    w.Canvas->Redraw();

    PressGo();
    EXPECT_TRUE(modal.shown.empty());
    // Right after the press the run may be active, FormGo may be visible, or the run may already
    // have ended in mdAsk. Any of these is accepted, so the check does not depend on timing.
    EXPECT_TRUE(w.RunActive() || w.FormGo->isVisible() || w.Mode == kmr::mdAsk);
    WaitForTheEnd();

    EXPECT_EQ(w.Mode, kmr::mdAsk);
    EXPECT_TRUE(w.Panel1->isEnabled());
    EXPECT_FALSE(w.FormGo->isVisible());
    // e is the run's length in milliseconds. The status writes it as seconds with three
    // zero-padded decimals: 2005 gives "2.005" and 7 gives "0.007".
    const int64_t e = engine->Go.StopTime() - engine->Go.StartTime();
    EXPECT_EQ(w.StatusText->text(), Text(kmr::kTextCalculatedIn) + QString::number(e / 1000) + QLatin1Char('.') +
                                        QStringLiteral("%1").arg(int(e % 1000), 3, 10, QLatin1Char('0')) + Text(kmr::kTextSecondsUnit));
    // 0.2 s at 11025 Hz: 2205 samples of two bytes behind the 44-byte header.
    std::error_code ec;
    // 44 + 2205 * 2 = 4454 bytes.
    EXPECT_EQ(std::filesystem::file_size("Taperec00.wav", ec), 44u + 2205u * 2u);
    EXPECT_FALSE(ec);
}

// A FakeRun stands in for the calculation. Each case injects one kind of end through a posted
// RunEndEvent and checks the resulting mode, status text and messages.
TEST_F(GoTest, TheEndOfARun) {
    kmr::TFMain &w = Start({"Tonegen.kmd"});
    Put("Tonegen.kmd", 64, 80);
    edtest::FakeRun run;
    w.SetRun(&run);
    struct Case {
        const char *what;
        kmr::RunEnd end;
        int64_t elapsed;
        int mode;
        QString status;
        int messages;
        std::string reason = {}; // what the refusing module said (Windows-1251)
    };
    const Case cases[] = {
        {"finished", kmr::RunEnd::Finished, 2005, kmr::mdAsk, Text(kmr::kTextCalculatedIn) + QStringLiteral("2.005") + Text(kmr::kTextSecondsUnit), 0},
        {"finished at once", kmr::RunEnd::Finished, 7, kmr::mdAsk, Text(kmr::kTextCalculatedIn) + QStringLiteral("0.007") + Text(kmr::kTextSecondsUnit), 0},
        {"cancelled", kmr::RunEnd::Cancelled, 0, kmr::mdMain, Text(kmr::kTextCalculationCancelled), 0},
        {"a module refused to start", kmr::RunEnd::StartFailed, 0, kmr::mdAsk, QString(), 1},
        {"a module refused and said why", kmr::RunEnd::StartFailed, 0, kmr::mdAsk, QString(), 1,
         kmr::Utf8ToCp1251("звуковой файл не удаётся открыть")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        modal.shown.clear();
        // Each case starts in mdGo with a run at 40 percent, so one timer tick writes
        // kTextCalculating followed by "40 %".
        w.SetMode(kmr::mdGo, true);
        run.running = true;
        run.progress = 40;
        w.RunStarted();
        Ed().Timer1Timer();
        EXPECT_EQ(w.StatusText->text(), Text(kmr::kTextCalculating) + QStringLiteral("40 %"));
        // The calculation marks the instance that refused.
        if (c.end == kmr::RunEnd::StartFailed) Scheme().Mark(1, true);
        // Cleared so that the status checked afterwards comes from the end handling, not from the
        // progress tick.
        w.StatusText->clear();
        run.running = false;
        run.elapsed = c.elapsed;
        run.refusal = c.reason;
        // The end arrives as a posted event and is handled during the following processEvents
        // call.
        QCoreApplication::postEvent(&w, new kmr::RunEndEvent(c.end));
        QCoreApplication::processEvents();
        EXPECT_FALSE(w.RunActive());
        EXPECT_EQ(w.Mode, c.mode);
        EXPECT_EQ(w.StatusText->text(), c.status);
        // Only StartFailed shows a message: kMsgStartFailed, plus a newline and the module's
        // reason converted from Windows-1251 when the reason is not empty.
        ASSERT_EQ(int(modal.shown.size()), c.messages);
        if (c.messages) {
            QString expected = Text(kmr::kMsgStartFailed);
            if (!c.reason.empty()) expected += QStringLiteral("\n") + QString::fromStdString(kmr::Cp1251ToUtf8(c.reason));
            EXPECT_EQ(modal.shown[0].text, expected);
            EXPECT_EQ(modal.shown[0].title, Text(kmr::kMsgStartFailedCaption));
            EXPECT_TRUE(w.ErrorShown);
            EXPECT_TRUE(Scheme().Selected(1));
            // Shown until the next press.
            Click(Qt::LeftButton, 400, 250);
            EXPECT_FALSE(Scheme().Selected(1));
        }
    }
}

} // namespace
