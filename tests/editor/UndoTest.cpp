// Undo and redo of the schematic: the history's own rules, every kind of
// change done with the mouse, the keys, the menus and the dialogs taken
// back and done again, a hundred steps each way, the saved state and
// Modified, and what the history never crosses (a load, New, a run).
#include "WireTest.h"

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QTableWidget>
#include <filesystem>
#include <functional>
#include <sstream>

#include "Cp1251.h"
#include "ModuleCopy.h"
#include "Project.h"
#include "Texts.h"
#include "Uinsp.h"
#include "Ulabel.h"
#include "Undo.h"

namespace {

using kmr::UndoHistory;
using Bytes = UndoHistory::Bytes;

// One-byte states make each state in the trace below easy to read and compare.
Bytes B(unsigned char c) { return Bytes{c}; }

// Trace: Reset(B(0)) is the saved state. Recording B(0) again adds no step, because only a state
// that differs from the current one does. Undo and Redo return the state they restore, or nullptr
// when there is nothing to go to. UndoWhat and RedoWhat give the kind of the neighbouring step,
// and 0 when there is none.
TEST(UndoHistory, StepsBackAndForthAndTheSavedState) {
    UndoHistory h;
    h.Reset(B(0));
    EXPECT_FALSE(h.CanUndo());
    EXPECT_TRUE(h.AtSaved());
    EXPECT_FALSE(h.Record(5, B(0))) << "no change, no step";
    EXPECT_TRUE(h.Record(5, B(1)));
    EXPECT_TRUE(h.Record(6, B(2)));
    EXPECT_FALSE(h.AtSaved());
    EXPECT_EQ(h.UndoWhat(), 6);
    EXPECT_EQ(h.RedoWhat(), 0);

    ASSERT_NE(h.Undo(), nullptr);
    EXPECT_EQ(h.UndoWhat(), 5);
    EXPECT_EQ(h.RedoWhat(), 6);
    EXPECT_EQ(*h.Undo(), B(0));
    EXPECT_TRUE(h.AtSaved());
    EXPECT_EQ(h.Undo(), nullptr);
    EXPECT_EQ(*h.Redo(), B(1));
    h.MarkSaved();
    EXPECT_EQ(*h.Redo(), B(2));
    EXPECT_EQ(h.Redo(), nullptr);
    EXPECT_EQ(*h.Undo(), B(1));
    EXPECT_TRUE(h.AtSaved());

    // A new change after an undo forgets what could have been redone; the
    // state saved stays reachable behind it.
    EXPECT_TRUE(h.Record(7, B(3)));
    EXPECT_FALSE(h.CanRedo());
    EXPECT_EQ(h.UndoCount(), 2u);
    EXPECT_EQ(*h.Undo(), B(1));
    EXPECT_TRUE(h.AtSaved());

    // The saved state undone and replaced by another change is gone.
    EXPECT_EQ(*h.Undo(), B(0));
    // This record replaces the branch that held the saved B(1), so no state reached by undo or
    // redo is marked saved any more.
    EXPECT_TRUE(h.Record(9, B(5)));
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(h.AtSaved());
        h.Undo();
        EXPECT_FALSE(h.AtSaved());
        h.Redo();
    }

    // A calculation's state replaces the one held without a step.
    const size_t steps = h.UndoCount();
    // Replace changes the held state without adding a step, and later records compare against it:
    // recording B(6) again is no change.
    h.Replace(B(6));
    EXPECT_EQ(h.UndoCount(), steps);
    EXPECT_FALSE(h.Record(1, B(6)));
}

// With a limit of 100 steps, 150 records keep only the last 100. Undoing all of them ends at the
// state after change 50, and the state given to Reset is dropped, along with its saved mark.
TEST(UndoHistory, KeepsItsNumberOfStepsAndForgetsTheOldest) {
    UndoHistory h(100);
    h.Reset(Bytes(1000, 0));
    for (int i = 1; i <= 150; ++i) {
        Bytes state(1000, 0);
        // The first two bytes hold i, low byte first, so each state differs from the one before
        // and shows which change made it.
        state[0] = uint8_t(i);
        state[1] = uint8_t(i >> 8);
        ASSERT_TRUE(h.Record(i, state));
    }
    EXPECT_EQ(h.UndoCount(), 100u);
    int undone = 0;
    const Bytes *last = nullptr;
    while (const Bytes *s = h.Undo()) {
        last = s;
        ++undone;
    }
    EXPECT_EQ(undone, 100);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ((*last)[0], 50) << "the oldest kept is the state after change 50";
    EXPECT_FALSE(h.AtSaved()) << "the state loaded is no longer kept";
    EXPECT_EQ(h.RedoCount(), 100u);
}

// What the undo tests compare: the schematic as the user sees it and the
// project's bytes.
struct Schematic {
    std::vector<std::string> instances; // type, place, name, gain, pin nets
    std::vector<edtest::Seg> segments;
    std::vector<std::string> labels; // text and rectangle
    int32_t freq = 0;
    double fullTime = 0;
    // The project's bytes catch differences that the fields above, which list what the user sees,
    // would miss.
    Bytes bytes;

    bool operator==(const Schematic &o) const {
        return instances == o.instances && segments == o.segments && labels == o.labels && freq == o.freq &&
               fullTime == o.fullTime && bytes == o.bytes;
    }
};

// This lets gtest print a whole Schematic in its failure messages.
std::ostream &operator<<(std::ostream &o, const Schematic &s) {
    for (const std::string &i : s.instances) o << i << "; ";
    for (const edtest::Seg &g : s.segments) o << g << "; ";
    for (const std::string &l : s.labels) o << l << "; ";
    return o << s.freq << " Hz " << s.fullTime << " s, " << s.bytes.size() << " bytes";
}

class UndoTest : public edtest::WireFixture {
protected:
    kmr::TFMain &StartAll() { return Start({"Tonegen.kmd", "Taperec.kmd", "Plusbox.kmd"}); }

    // Instances are listed from slot 1 upward and labels from slot 0 upward. Names and texts are
    // converted from CP1251, so the strings compare and print readably. A failed ProjectBytes call
    // fails the test but still returns the rest of the schematic.
    Schematic Now() {
        Schematic s;
        for (int slot = 1; slot < MODULES::kSlotCount; ++slot)
            if (const MODULE *m = Scheme().Get(slot)) {
                std::ostringstream o;
                o << slot << " " << engine->Types.GetType(m->Index).FileName << " (" << m->loc.x << "," << m->loc.y
                  << ") " << kmr::Cp1251ToUtf8(m->UserName) << " " << m->amp;
                for (int pin = 1; pin <= 5; ++pin) o << " " << PinNet(m, pin);
                s.instances.push_back(o.str());
            }
        s.segments = Segments();
        for (int slot = 0; slot < kmr::LABCLASS::kSlots; ++slot)
            if (const kmr::LABEL *l = engine->Labels.Get(slot)) {
                std::ostringstream o;
                o << kmr::Cp1251ToUtf8(l->Text.c_str()) << " " << l->Left << "," << l->Top << " " << l->Width << "x"
                  << l->Height;
                s.labels.push_back(o.str());
            }
        s.freq = engine->Params.Freq;
        s.fullTime = engine->Params.FullTime;
        bool readOnly = false;
        EXPECT_TRUE(kmr::ProjectBytes(kmr::Project{Scheme(), Wires(), engine->Labels, engine->Params, readOnly}, s.bytes));
        return s;
    }

    // The schematic every case starts from, taken by the history as the
    // state loaded: a generator, a recorder, an adder, two free wires and
    // a label.
    void Build() {
        // ProjectReplaced comes last, so the history takes the complete schematic as its loaded
        // state. This is why one undo in each case gives Modified false and a disabled Undo.
        W().Insp->hide();
        W().InstancesAboutToChange();
        Scheme().ClearAll();
        Wires().ClearAll();
        engine->Labels.ClearAll();
        engine->Params.Freq = 44100;
        engine->Params.FullTime = 5.0;
        Put("Tonegen.kmd", 64, 96);
        Put("Taperec.kmd", 256, 96);
        Put("Plusbox.kmd", 64, 240);
        // The first two segments meet at (224,176), the point the junction case drags. Point
        // (192,177) lies on the first segment, and (336,240) is the middle of the third, diagonal
        // one.
        Wires().AddSegment(SEGMENT{{160, 176}, {224, 176}, 0});
        Wires().AddSegment(SEGMENT{{224, 176}, {224, 224}, 1});
        Wires().AddSegment(SEGMENT{{304, 208}, {368, 272}, 0});
        engine->Labels.CreateLabel(300, 320, "Note");
        W().Canvas->Redraw();
        W().SetMode(kmr::mdMain, true);
        W().ProjectReplaced();
    }

    // A pin of the instance in `slot` (the first it has).
    CPOINT AnyPin(int slot) {
        // This returns the first pin whose x is not negative, or {-1,-1} when the instance has
        // none.
        for (int pin = 1; pin <= 5; ++pin)
            if (Pin(slot, pin).x >= 0) return Pin(slot, pin);
        return CPOINT{-1, -1};
    }
    void DragTo(CPOINT from, CPOINT to) { Drag(QPoint(from.x, from.y), QPoint(to.x, to.y)); }
};

// For each case: build, change, and expect exactly one step of the given kind, named in the Undo
// menu text. Ctrl+Z must return to the built schematic with Modified cleared and an area that
// matches a fresh redraw. Ctrl+Y must restore the changed schematic. Then an undo through the menu
// and a redo through Ctrl+Shift+Z must reach the same result.
TEST_F(UndoTest, EveryKindOfChangeIsUndoneAndRedone) {
    kmr::TFMain &w = StartAll();
    using kmr::mdDelete;
    using kmr::mdMain;
    using kmr::mdMove;
    using kmr::mdSolder;
    struct Case {
        int what;
        std::function<void()> change;
    };
    const Case cases[] = {
        {kmr::kUndoPlaceModule, [&] {
             w.SelectedType = Type("Plusbox.kmd");
             Click(Qt::LeftButton, 400, 208);
         }},
        {kmr::kUndoMoveModule, [&] {
             w.SetMode(mdMove, true);
             // The adder stands at (64,240), so (72,248) is 8 pixels inside it. The delete cases
             // below hit it at the same point.
             Drag({72, 248}, {168, 296});
         }},
        {kmr::kUndoDeleteModule, [&] {
             w.SetMode(mdDelete, true);
             Click(Qt::LeftButton, 72, 248);
         }},
        {kmr::kUndoDeleteModule, [&] {
             // Popup deletion of the module in slot 1, the generator.
             Ed().ModuleCtx = 1;
             Ed().pmModuleDeleteClick();
         }},
        {kmr::kUndoPasteModule, [&] {
             engine->ModuleCopy.CopyModule(Scheme(), 3);
             Ed().PopupPoint = QPoint(400, 256);
             Ed().pmPasteClick();
         }},
        {kmr::kUndoLayWire, [&] {
             w.SetMode(mdSolder, true);
             DragTo(AnyPin(3), AnyPin(2));
         }},
        {kmr::kUndoDragJunction, [&] {
             w.SetMode(mdMove, true);
             Drag({224, 176}, {240, 192});
         }},
        {kmr::kUndoDeleteSegment, [&] { KeyAt(192, 177, Qt::Key_Delete); }},
        {kmr::kUndoDeleteNet, [&] { KeyAt(192, 177, Qt::Key_F8); }},
        {kmr::kUndoSplitWire, [&] { KeyAt(192, 177, Qt::Key_F); }},
        {kmr::kUndoTurnWire, [&] { KeyAt(336, 240, Qt::Key_A); }},
        {kmr::kUndoAddText, [&] { Ed().mAddTextClick(); }},
        {kmr::kUndoMoveText, [&] {
             // The label stands at (300,320), so the press at (302,322) grabs it.
             Press(Qt::LeftButton, 302, 322);
             Move(330, 360);
             Release(Qt::LeftButton, 330, 360);
         }},
        {kmr::kUndoEditText, [&] {
             modal.answer = [](QDialog &d) {
                 auto &form = static_cast<kmr::TFormLabel &>(d);
                 form.Memo1->setPlainText(QStringLiteral("Первая\nвторая"));
                 form.CBTransparent->click();
                 return 1;
             };
             Ed().LabelCtx = 0;
             Ed().pmLabelEditClick();
             modal.answer = nullptr;
         }},
        {kmr::kUndoDeleteText, [&] {
             Ed().LabelCtx = 0;
             Ed().pmLabelDeleteClick();
         }},
        {kmr::kUndoModuleSetup, [&] {
             // The adder's dialog with its gain slider moved, and OK.
             modal.answer = [](QDialog &d) {
                 QSlider *bar = d.findChild<QSlider *>();
                 EXPECT_TRUE(bar);
                 if (bar) bar->setValue(bar->value() / 2);
                 for (QPushButton *b : d.findChildren<QPushButton *>())
                     if (b->isDefault()) b->click(); // OK
                 return int(QDialog::Accepted);
             };
             w.SelectedType = Type("Plusbox.kmd");
             // In this case, clicking the adder while Plusbox is the selected type opens its setup
             // dialog, which matches the step kind expected.
             Click(Qt::LeftButton, 72, 248);
             modal.answer = nullptr;
         }},
        {kmr::kUndoInspector, [&] {
             w.Insp->OpenFor(1);
             w.Insp->StringGrid->setCurrentCell(1, 1);
             QLineEdit *editor = nullptr;
             for (QLineEdit *e : w.Insp->StringGrid->viewport()->findChildren<QLineEdit *>())
                 if (e->isVisible()) editor = e;
             ASSERT_TRUE(editor);
             editor->selectAll();
             QTest::keyClicks(editor, QStringLiteral("50"));
             // Moving to another cell ends the edit, so the 50 typed into row 1 is taken.
             w.Insp->StringGrid->setCurrentCell(14, 1);
         }},
        {kmr::kUndoParameters, [&] {
             // The settings dialog is replaced by a function that sets 2.5 s and 22050 Hz and
             // answers 1.
             w.SetSettingsDialog([](double &fullTime, int32_t &freq) {
                 fullTime = 2.5;
                 freq = 22050;
                 return 1;
             });
             w.mParamsClick();
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(kmr::Text(c.what).toStdString());
        Build();
        const Schematic before = Now();
        ASSERT_FALSE(w.mUndo->isEnabled());
        c.change();
        const Schematic after = Now();
        ASSERT_FALSE(after == before) << "the case changes the schematic: " << after;
        EXPECT_TRUE(w.Modified);
        EXPECT_EQ(w.History.UndoWhat(), c.what);
        EXPECT_EQ(w.History.UndoCount(), 1u) << "one step";
        EXPECT_EQ(w.mUndo->text(), kmr::Text(kmr::kMenuUndo) + QStringLiteral(": ") + kmr::Text(c.what));
        EXPECT_TRUE(w.mUndo->isEnabled());
        EXPECT_FALSE(w.mRedo->isEnabled());

        QTest::keyClick(w.windowHandle(), Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(Now(), before);
        EXPECT_FALSE(w.Modified) << "back at the state loaded";
        EXPECT_EQ(w.mRedo->text(), kmr::Text(kmr::kMenuRedo) + QStringLiteral(": ") + kmr::Text(c.what));
        EXPECT_EQ(w.mUndo->text(), kmr::Text(kmr::kMenuUndo));
        EXPECT_EQ(w.Canvas->Surface().Snapshot(), [&] {
            w.Canvas->Redraw();
            return w.Canvas->Surface().Snapshot();
        }()) << "the area shows what is restored";

        QTest::keyClick(w.windowHandle(), Qt::Key_Y, Qt::ControlModifier);
        EXPECT_EQ(Now(), after);
        EXPECT_TRUE(w.Modified);
        w.mUndoClick();
        QTest::keyClick(w.windowHandle(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(Now(), after);
    }
}

// A hundred moves one after another are a hundred steps, each undone to
// the state before it and redone to the one after it; undoing back to the
// state last saved clears Modified.
TEST_F(UndoTest, AHundredStepsBackAndForth) {
    kmr::TFMain &w = StartAll();
    Build();
    w.SetMode(kmr::mdMove, true);
    std::vector<Schematic> states{Now()};
    CPOINT at{64, 240}; // the adder
    for (int i = 1; i <= 100; ++i) {
        // i % 8 differs between each pair of following i, so every move goes to a new place and is
        // a real step. The drag grabs 8 pixels inside the adder's corner.
        const CPOINT to{64 + 32 * (i % 8), 240 + 32 * (i % 3)};
        DragTo(CPOINT{at.x + 8, at.y + 8}, CPOINT{to.x + 8, to.y + 8});
        ASSERT_EQ(Loc(3), to) << i;
        at = to;
        states.push_back(Now());
        // Saving at step 60 makes states[60] the saved state, so Modified is false only there in
        // both loops below.
        if (i == 60) w.mJSaveClick();
    }
    ASSERT_TRUE(w.Modified);
    EXPECT_TRUE(std::filesystem::exists(w.ProjectFileName));
    // Going from 99 down to 0 is 100 undos, which reaches states[0]. After that Undo is disabled
    // and the extra click below leaves the schematic as it is.
    for (int i = 99; i >= 0; --i) {
        w.mUndoClick();
        ASSERT_EQ(Now(), states[size_t(i)]) << i;
        EXPECT_EQ(w.Modified, i != 60) << i;
    }
    EXPECT_FALSE(w.mUndo->isEnabled());
    w.mUndoClick();
    EXPECT_EQ(Now(), states[0]);
    for (int i = 1; i <= 100; ++i) {
        w.mRedoClick();
        ASSERT_EQ(Now(), states[size_t(i)]) << i;
        EXPECT_EQ(w.Modified, i != 60) << i;
    }
    EXPECT_FALSE(w.mRedo->isEnabled());
}

// Loading and New start the history anew; a run is no step and undo waits
// for its end.
TEST_F(UndoTest, LoadNewAndARunAreNotUndone) {
    kmr::TFMain &w = StartAll();
    Build();
    w.SelectedType = Type("Plusbox.kmd");
    Click(Qt::LeftButton, 400, 208);
    ASSERT_TRUE(w.mUndo->isEnabled());

    // While the fake run is marked running, undo is refused both from the menu and from Ctrl+Z, so
    // the fourth instance remains.
    edtest::FakeRun run;
    w.SetRun(&run);
    w.RunStarted();
    EXPECT_FALSE(w.mUndo->isEnabled());
    w.mUndoClick();
    QTest::keyClick(w.windowHandle(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Scheme().CountInstances(), 4) << "refused during the run";
    // The run gives the instances their levels: no change of the user's.
    for (int slot = 1; slot <= 4; ++slot) Scheme().Get(slot)->level = slot;
    run.running = false;
    w.RunEnded(kmr::RunEnd::Finished);
    w.SetRun(nullptr);
    EXPECT_TRUE(w.mUndo->isEnabled());
    EXPECT_EQ(w.History.UndoCount(), 1u);
    w.SetMode(kmr::mdMove, true);
    Drag({72, 248}, {72, 248});
    EXPECT_EQ(w.History.UndoCount(), 1u) << "a move back onto its place is no step, levels or not";
    w.mUndoClick();
    EXPECT_EQ(Scheme().CountInstances(), 3);

    // Saved, loaded: nothing before the load can be undone.
    w.mRedoClick();
    // The project is saved as saved.kpj and then opened again through the file dialog answer. The
    // load starts a new history, so neither undo nor redo is possible and Modified is false.
    w.ProjectFileName = "saved.kpj";
    w.mJSaveClick();
    const auto choose = [](const char *name) {
        return [name](QDialog &d) {
            if (auto *files = qobject_cast<QFileDialog *>(&d))
                files->selectFile(QString::fromStdString(std::filesystem::absolute(name).string()));
            return 1;
        };
    };
    modal.answer = choose("saved.kpj");
    w.mOpenClick();
    EXPECT_EQ(Scheme().CountInstances(), 4);
    EXPECT_FALSE(w.mUndo->isEnabled());
    EXPECT_FALSE(w.mRedo->isEnabled());
    EXPECT_FALSE(w.Modified);

    w.SetMode(kmr::mdMain, true);
    // Plusbox is still the selected type, so this click places a module, giving one step for New
    // to discard.
    Click(Qt::LeftButton, 480, 256);
    ASSERT_TRUE(w.mUndo->isEnabled());
    modal.answer = choose("new.kpj");
    // New is answered with new.kpj and empties the schematic, and its history starts with nothing
    // to undo.
    w.mCreateClick();
    modal.answer = nullptr;
    EXPECT_EQ(Scheme().CountInstances(), 0);
    EXPECT_FALSE(w.mUndo->isEnabled());
}

} // namespace
