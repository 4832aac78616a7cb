// The module inspector driven through its grid and list: the rows of an
// instance, what leaving a cell and Enter store, the list of instances, the
// window's size and place, that it lets go of instances before they change
// under it, and an edited frequency heard in the calculated wave file.
#include "CanvasTest.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <cstring>
#include <functional>

#include "Cp1251.h"
#include "Netedit.h"
#include "Uinsp.h"
#include "Texts.h"

namespace {

using edtest::Text;

// Plug-ins keep their texts in Windows-1251; this converts such bytes to a QString by way of
// UTF-8.
QString FromCp1251(const char *bytes) { return QString::fromStdString(kmr::Cp1251ToUtf8(bytes)); }

class InspTest : public edtest::CanvasFixture {
protected:
    kmr::TInsp &Insp() { return *W().Insp; }
    // Row numbers follow Cell's: row 1 is grid row 0 and describes Descr[0].
    const DESCRIPTOR &Row(int row) { return engine->Descr[row - 1]; }

    // Makes the value cell of the row current; this opens the cell editor that CellEditor finds.
    void Select(int row) { Insp().StringGrid->setCurrentCell(row - 1, 1); }
    // The cell editor that selecting a value cell opened.
    QLineEdit *CellEditor() {
        // Returns the first visible QLineEdit in the grid's viewport, or null when no cell is
        // being edited.
        for (QLineEdit *e : Insp().StringGrid->viewport()->findChildren<QLineEdit *>())
            if (e->isVisible()) return e;
        return nullptr;
    }
    // Selects the value cell of `row` and types `text` over it.
    void TypeInto(int row, const QString &text) {
        Select(row);
        QLineEdit *editor = CellEditor();
        ASSERT_TRUE(editor);
        editor->selectAll();
        // ASCII text is typed key by key; any other text is inserted into the editor in one step.
        bool ascii = true;
        for (QChar c : text) ascii = ascii && c.unicode() < 128;
        if (ascii)
            QTest::keyClicks(editor, text);
        else
            editor->insert(text); // as an input method would

    }
    // Moves to another value cell.
    void Leave(int row) { Select(row == 15 ? 14 : 15); }
    void Enter() {
        QLineEdit *editor = CellEditor();
        ASSERT_TRUE(editor);
        QTest::keyClick(editor, Qt::Key_Return);
    }
    std::vector<QString> ListEntries() {
        std::vector<QString> entries;
        for (int i = 0; i < Insp().ComboBox->count(); ++i) entries.push_back(Insp().ComboBox->itemText(i));
        return entries;
    }
    // The plug-in's tooltip for the type. An unnamed instance appears in the list as this tip
    // followed by its slot number.
    QString TipOf(const char *file) { return FromCp1251(kmr::plugin::ToolTip(engine->Types.GetType(Type(file)))); }
};

// A new adder has two rows: an empty name and an amplitude of 100 shown with four decimals. Rows 3
// to 15 stay blank in both columns.
TEST_F(InspTest, ANewAdderShowsItsNameAndGain) {
    Start({"Plusbox.kmd"});
    const int slot = Put("Plusbox.kmd", 64, 80);
    ASSERT_FALSE(Insp().isVisible());
    Insp().OpenFor(slot);

    EXPECT_TRUE(Insp().isVisible());
    EXPECT_EQ(Insp().windowTitle(), Text(kmr::kTextInspectorTitle));
    EXPECT_EQ(Insp().Cell(0, 0), Text(kmr::kTextPropertyColumn));
    EXPECT_EQ(Insp().Cell(1, 0), Text(kmr::kTextValueColumn));
    EXPECT_EQ(Insp().RowCount(), 2);
    EXPECT_EQ(Insp().Cell(0, 1), Text(kmr::kTextNameRow));
    EXPECT_EQ(Insp().Cell(1, 1), QString());
    EXPECT_EQ(Insp().Cell(0, 2), Text(kmr::kTextAmplitudeRow));
    EXPECT_EQ(Insp().Cell(1, 2), QStringLiteral("100.0000"));
    for (int r = 3; r <= 15; ++r) EXPECT_TRUE(Insp().Cell(0, r).isEmpty() && Insp().Cell(1, r).isEmpty()) << r;
    EXPECT_EQ(ListEntries(), std::vector<QString>{TipOf("Plusbox.kmd") + QStringLiteral(" 1")});
    EXPECT_EQ(Insp().ComboBox->currentIndex(), 0);

    // Another interface language relabels the rows at once.
    const QString before = Insp().Cell(0, 1);
    // Switches to whichever of languages 0 and 1 is not current, so the row label has to change.
    W().SetLanguage(engine->Params.Lang == 1 ? 0 : 1);
    EXPECT_NE(Insp().Cell(0, 1), before);
    EXPECT_EQ(Insp().Cell(0, 1), Text(kmr::kTextNameRow));
    EXPECT_EQ(Insp().windowTitle(), Text(kmr::kTextInspectorTitle));
}

TEST_F(InspTest, LeavingACellStoresItsTextAndShowsTheValueAsStored) {
    kmr::TFMain &w = Start({"Tonegen.kmd", "Wavsource.kmd"});
    const QString forty = QStringLiteral("abcdefghij").repeated(4);
    struct Case {
        const char *what;
        const char *plugin;
        int row;
        QString typed; // null: the cell is left as it is
        QString shown;
        std::function<void(MODULE *)> check;
        bool modified;
    };
    // freqOf reads the double that starts 4 bytes past the MODULE header of a generator instance,
    // copying it byte by byte.
    const auto freqOf = [](MODULE *m) {
        double f;
        std::memcpy(&f, reinterpret_cast<char *>(m) + sizeof(MODULE) + 4, sizeof f);
        return f;
    };
    // Each generator starts at a frequency with more digits than a cell shows.
    const double precise = 523.2511306011972;
    // Examples from the cases: a 40-character name is cut to 31 characters. "abc" in a number row
    // stores 0 and shows "0.0000". 300 in a character row keeps 300 mod 256 = 44. Row 6 lies
    // beyond the generator's rows, so it shows empty and changes nothing.
    const Case cases[] = {
        {"a 40-character name", "Tonegen.kmd", 1, forty, forty.left(31),
         [&](MODULE *m) { EXPECT_EQ(QString::fromLatin1(m->UserName), forty.left(31)); }, true},
        {"a Cyrillic name", "Tonegen.kmd", 1, QStringLiteral("Микшер"), QStringLiteral("Микшер"),
         [](MODULE *m) { EXPECT_EQ(std::string(m->UserName), kmr::Utf8ToCp1251("Микшер")); }, true},
        {"text in a number row", "Tonegen.kmd", 2, QStringLiteral("abc"), QStringLiteral("0.0000"),
         [](MODULE *m) { EXPECT_EQ(m->amp, 0.0); }, true},
        {"a character row keeps the low byte", "Tonegen.kmd", 3, QStringLiteral("300"), QStringLiteral("44"),
         [](MODULE *m) { EXPECT_EQ(reinterpret_cast<unsigned char *>(m)[sizeof(MODULE) + 2], 44); }, true},
        {"a frequency", "Tonegen.kmd", 4, QStringLiteral("1000"), QStringLiteral("1000.0000"),
         [&](MODULE *m) { EXPECT_EQ(freqOf(m), 1000.0); }, true},
        {"passing through keeps every digit", "Tonegen.kmd", 4, QString(), QStringLiteral("523.2511"),
         [&](MODULE *m) { EXPECT_EQ(freqOf(m), precise); }, false},
        {"a row below the last one", "Tonegen.kmd", 6, QStringLiteral("xyz"), QString(), [](MODULE *) {}, false},
        {"a file name in the system's bytes", "Wavsource.kmd", 3, QStringLiteral("звук.wav"),
         QStringLiteral("звук.wav"),
         [](MODULE *m) { EXPECT_STREQ(reinterpret_cast<char *>(m) + sizeof(MODULE), "звук.wav"); }, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case's instance is placed 48 pixels right of the previous one, wrapping after 8, so
        // new instances do not pile onto one spot.
        const int slot = Put(c.plugin, 64 + 48 * (Scheme().CountInstances() % 8), 80);
        ASSERT_GT(slot, 0);
        if (c.plugin == std::string("Tonegen.kmd"))
            std::memcpy(reinterpret_cast<char *>(Scheme().Get(slot)) + sizeof(MODULE) + 4, &precise, sizeof precise);
        Insp().OpenFor(slot);
        // Modified is cleared after OpenFor so that only the edit itself can set it.
        w.Modified = false;
        if (c.typed.isNull())
            Select(c.row);
        else
            TypeInto(c.row, c.typed);
        Leave(c.row);
        EXPECT_EQ(Insp().Cell(1, c.row), c.shown);
        c.check(Scheme().Get(slot));
        EXPECT_EQ(w.Modified, c.modified);
    }
}

// The second row of Back is a bool. Enter flips it and stores it at once: the cell, the editor,
// the parameter and Modified all follow.
TEST_F(InspTest, EnterRunsTheRowsAction) {
    kmr::TFMain &w = Start({"Back.kmd", "Wavsource.kmd"});
    const int back = Put("Back.kmd", 64, 80);
    Insp().OpenFor(back);
    ASSERT_EQ(Insp().RowCount(), 3);
    // invert refers to the descriptor's own parameter, so it shows each store without reopening
    // the inspector.
    const bool &invert = *static_cast<bool *>(Row(3).Param);
    Select(3);
    EXPECT_EQ(Insp().Cell(1, 3), QStringLiteral("false"));
    Enter();
    EXPECT_EQ(Insp().Cell(1, 3), QStringLiteral("true"));
    EXPECT_EQ(CellEditor()->text(), QStringLiteral("true"));
    EXPECT_TRUE(invert);
    EXPECT_TRUE(w.Modified);
    Enter();
    EXPECT_EQ(Insp().Cell(1, 3), QStringLiteral("false"));
    EXPECT_FALSE(invert);

    // Enter stores a typed number, but keeps the file name as it is.
    TypeInto(2, QStringLiteral("50"));
    Enter();
    // Enter on a number row stores the typed value, just as leaving the cell does.
    EXPECT_EQ(Scheme().Get(back)->amp, 50.0);
    const int source = Put("Wavsource.kmd", 160, 80);
    Insp().OpenFor(source);
    TypeInto(3, QStringLiteral("in.wav"));
    Enter();
    // Enter in Wavsource's file row empties the cell and leaves the parameter empty; only leaving
    // the cell stores the name.
    EXPECT_EQ(Insp().Cell(1, 3), QString());
    EXPECT_STREQ(static_cast<char *>(Row(3).Param), "");
    TypeInto(3, QStringLiteral("in.wav"));
    Leave(3);
    EXPECT_STREQ(static_cast<char *>(Row(3).Param), "in.wav");
    // Below the last row Enter only empties the cell.
    TypeInto(8, QStringLiteral("x"));
    Enter();
    // Row 8 lies below Wavsource's rows, so Enter only clears the cell.
    EXPECT_EQ(Insp().Cell(1, 8), QString());
}

// F11 pressed in the grid, in the cell editor or in the list's line edit hides the inspector; it
// is reopened before each case.
TEST_F(InspTest, F11ClosesTheWindowFromGridEditorAndList) {
    Start({"Plusbox.kmd"});
    const int slot = Put("Plusbox.kmd", 64, 80);
    const std::pair<const char *, std::function<QWidget *()>> places[] = {
        {"grid", [this] { return static_cast<QWidget *>(Insp().StringGrid); }},
        {"cell editor", [this] { Select(2); return static_cast<QWidget *>(CellEditor()); }},
        {"list", [this] { return static_cast<QWidget *>(Insp().ComboBox->lineEdit()); }},
    };
    for (const auto &[what, place] : places) {
        SCOPED_TRACE(what);
        Insp().OpenFor(slot);
        QWidget *target = place();
        ASSERT_TRUE(target);
        QTest::keyClick(target, Qt::Key_F11);
        EXPECT_FALSE(Insp().isVisible());
    }
}

TEST_F(InspTest, F11OfTheMainWindowOpensAndHidesIt) {
    kmr::TFMain &w = Start({"Plusbox.kmd"});
    Put("Plusbox.kmd", 64, 80);
    const int second = Put("Plusbox.kmd", 160, 80);
    const auto key = [&](int x, int y) {
        Move(x, y);
        QTest::keyClick(w.windowHandle(), Qt::Key_F11);
        QCoreApplication::processEvents();
    };
    // The mouse at (170,90) is over the second adder, placed at (160,80), so F11 opens the
    // inspector on that adder. At (400,250) F11 hides the inspector.
    key(170, 90);
    EXPECT_TRUE(Insp().isVisible());
    EXPECT_EQ(Insp().SelectedInstance(), second);
    EXPECT_EQ(Insp().RowCount(), 2);
    key(400, 250);
    EXPECT_FALSE(Insp().isVisible());
}

TEST_F(InspTest, TheListNamesEveryInstanceAndSwitchesBetweenThem) {
    Start({"Plusbox.kmd", "Delay.kmd"});
    Put("Plusbox.kmd", 64, 80);
    const int delay = Put("Delay.kmd", 160, 80);
    std::strcpy(Scheme().Get(delay)->UserName, "Mix");
    const int lost = Put("Plusbox.kmd", 256, 80);
    Insp().OpenFor(1);
    // Unnamed instances are listed as tip plus slot, and a named one by its UserName. Activating
    // entry 1 switches the inspector to the delay.
    EXPECT_EQ(ListEntries(), (std::vector<QString>{TipOf("Plusbox.kmd") + QStringLiteral(" 1"), QStringLiteral("Mix"),
                                                   TipOf("Plusbox.kmd") + QStringLiteral(" 3")}));

    emit Insp().ComboBox->activated(1);
    EXPECT_EQ(Insp().SelectedInstance(), delay);
    EXPECT_EQ(Insp().RowCount(), 3);
    EXPECT_EQ(Insp().Cell(1, 1), QStringLiteral("Mix"));
    EXPECT_EQ(Insp().ComboBox->currentIndex(), 1);

    // An instance whose type is not loaded is listed as "?" and cannot be
    // inspected.
    Scheme().Get(lost)->Index = AVMODULES::kTypeCount - 1;
    Insp().FormActivate();
    EXPECT_EQ(ListEntries().back(), QStringLiteral("?"));
    emit Insp().ComboBox->activated(2);
    Insp().OpenFor(lost);
    EXPECT_EQ(Insp().SelectedInstance(), delay);
    EXPECT_EQ(Insp().RowCount(), 3);
}

TEST_F(InspTest, SizeLimitsAndThePlaceKeptInTheSettings) {
    {
        // The store lives in its own scope, so it is gone before Start reads Left 50 and Top 60
        // back as the window's place (50,60).
        kmr::SettingsStore store;
        store.SetInteger(QStringLiteral("Insp"), QStringLiteral("Top"), 60);
        store.SetInteger(QStringLiteral("Insp"), QStringLiteral("Left"), 50);
    }
    Start({"Plusbox.kmd"});
    EXPECT_EQ(Insp().pos(), QPoint(50, 60));

    Insp().OpenFor(Put("Plusbox.kmd", 64, 80));
    EXPECT_EQ(Insp().StringGrid->width(), 200);
    EXPECT_EQ(Insp().StringGrid->columnWidth(1), 100);
    Insp().resize(100, 200);
    QCoreApplication::processEvents();
    // A 100x200 request ends up at 140x370. The list is then 130 wide, grid column 0 keeps 100 and
    // column 1 shrinks to 30.
    EXPECT_EQ(Insp().size(), QSize(140, 370));
    EXPECT_EQ(Insp().ComboBox->width(), 130);
    EXPECT_EQ(Insp().StringGrid->columnWidth(0), 100);
    EXPECT_EQ(Insp().StringGrid->columnWidth(1), 30);

    Insp().move(70, 80);
    // Destroying the window writes its place; the store read afterwards finds Left 70 and Top 80.
    window.reset();
    kmr::SettingsStore store;
    EXPECT_EQ(store.Integer(QStringLiteral("Insp"), QStringLiteral("Top"), 0), 80);
    EXPECT_EQ(store.Integer(QStringLiteral("Insp"), QStringLiteral("Left"), 0), 70);
}

// After each of the four kinds of change the inspector must have no rows, every descriptor must be
// _NONE, and every cell must be empty.
TEST_F(InspTest, LetsGoOfItsInstanceBeforeTheSchematicChanges) {
    kmr::TFMain &w = Start({"Tonegen.kmd", "Plusbox.kmd"});
    edtest::MakeProject("other.kpj", "Plusbox.kmd");
    struct Case {
        const char *what;
        std::function<void(int slot)> change;
    };
    const Case cases[] = {
        {"deleted from its context menu",
         [&](int slot) {
             Ed().ModuleCtx = slot;
             Ed().pmModuleDeleteClick();
         }},
        {"deleted in the Delete mode",
         [&](int slot) {
             w.SetMode(kmr::mdDelete, true);
             Click(Qt::LeftButton, Loc(slot).x + 4, Loc(slot).y + 4);
             w.SetMode(kmr::mdMain, true);
         }},
        {"another project loaded", [&](int) { ASSERT_TRUE(w.LoadProject("other.kpj")); }},
        {"a new project",
         [&](int) {
             // Picks new.kpj in the file dialog and accepts any dialog. The answer is reset
             // afterwards so that later cases get the default.
             modal.answer = [](QDialog &d) {
                 if (auto *files = qobject_cast<QFileDialog *>(&d)) files->selectFile(QStringLiteral("new.kpj"));
                 return int(QDialog::Accepted);
             };
             w.mCreateClick();
             modal.answer = nullptr;
             ASSERT_EQ(Scheme().CountInstances(), 0);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Scheme().ClearAll();
        const int slot = Put("Tonegen.kmd", 64, 80);
        Insp().OpenFor(slot);
        ASSERT_EQ(Insp().RowCount(), 4);
        // The typed text stays in the cell editor, not yet stored, while the schematic changes.
        TypeInto(1, QStringLiteral("pending"));

        c.change(slot);
        EXPECT_EQ(Insp().RowCount(), 0);
        for (int i = 0; i < kDescriptorCount; ++i) EXPECT_EQ(engine->Descr[i].Type, _NONE) << i;
        for (int r = 1; r <= 15; ++r) EXPECT_TRUE(Insp().Cell(0, r).isEmpty() && Insp().Cell(1, r).isEmpty()) << r;

        // Leaving the cell with the typed text writes nowhere.
        w.Modified = false;
        // Leaving the cell with the pending text stores nothing in any instance and leaves
        // Modified unset.
        Leave(1);
        EXPECT_EQ(Insp().Cell(1, 1), QString());
        EXPECT_FALSE(w.Modified);
        for (int s = 1; s <= Scheme().CountInstances(); ++s) EXPECT_STREQ(Scheme().Get(s)->UserName, "") << s;
    }
}

// During a run the inspector keeps showing its instance but takes no edits;
// when the run has ended it shows the instance's values anew.
TEST_F(InspTest, DuringARunShowsItsRowsAndTakesNoEdits) {
    kmr::TFMain &w = Start({"Tonegen.kmd"});
    edtest::FakeRun run;
    w.SetRun(&run);
    const int slot = Put("Tonegen.kmd", 64, 80);
    Insp().OpenFor(slot);
    ASSERT_EQ(Insp().RowCount(), 4);
    const QString gain = Insp().Cell(1, 2);

    run.running = true;
    w.RunStarted();
    // While the run is active the rows stay filled but the grid and the list are disabled.
    // FormActivate does not refresh the values either.
    EXPECT_EQ(Insp().RowCount(), 4);
    EXPECT_EQ(Insp().Cell(1, 2), gain) << "the rows stay filled";
    EXPECT_FALSE(Insp().StringGrid->isEnabled());
    EXPECT_FALSE(Insp().ComboBox->isEnabled());
    Insp().FormActivate();
    EXPECT_EQ(Insp().Cell(1, 2), gain);

    // What the calculation leaves in the instance is shown after the run.
    Scheme().Get(slot)->amp = 42.0;
    run.running = false;
    // After the run ends, the values are read from the instance again, so the 42 written during
    // the run shows as "42.0000", and edits are stored once more.
    w.RunEnded(kmr::RunEnd::Finished);
    EXPECT_TRUE(Insp().StringGrid->isEnabled());
    EXPECT_EQ(Insp().Cell(1, 2), QStringLiteral("42.0000"));
    TypeInto(2, QStringLiteral("50"));
    Leave(2);
    EXPECT_EQ(Scheme().Get(slot)->amp, 50.0);
    EXPECT_TRUE(w.Modified);
}

// The generator's frequency typed into the inspector is the frequency of
// the tone on tape: a sine of f Hz crosses zero 2 f times a second.
TEST_F(InspTest, TheEditedFrequencyIsTheRenderedTone) {
    kmr::TFMain &w = Start({"Tonegen.kmd", "Taperec.kmd"});
    engine->Params.Freq = 11025;
    engine->Params.FullTime = 0.5;
    // At 11025 Hz for 0.5 s the tape receives 5512 samples (11025 * 0.5 = 5512.5), which makes a
    // file of 44 + 11024 bytes.
    const int gen = Put("Tonegen.kmd", 96, 96);
    const int tape = Put("Taperec.kmd", 192, 96);
    ASSERT_TRUE(kmr::LayWire(Wires(), Scheme(), Pin(gen, 1), Pin(tape, 2)).Laid());
    w.Canvas->Redraw();

    // render presses Go, waits up to 60 s for the end, then counts the sign changes between
    // consecutive 16-bit samples after the 44-byte header.
    const auto render = [&]() -> int {
        Ed().TBGoClick();
        QElapsedTimer guard;
        guard.start();
        while (w.RunActive() && guard.elapsed() < 60000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        EXPECT_FALSE(w.RunActive());
        const std::string wave = edtest::ReadFile("Taperec00.wav");
        EXPECT_EQ(wave.size(), 44u + 5512u * 2u);
        int crossings = 0;
        int16_t last = 0;
        for (size_t at = 44; at + 1 < wave.size(); at += 2) {
            int16_t s;
            std::memcpy(&s, wave.data() + at, 2);
            // The first sample only sets last. A change is counted when exactly one of two
            // neighbouring samples is negative, so zero counts with the positive samples.
            if (at > 44 && (s < 0) != (last < 0)) ++crossings;
            last = s;
        }
        return crossings;
    };

    // At the starting 523.25 Hz, 0.5 s gives about 2 * 523.25 * 0.5 ≈ 523 crossings, allowing 2
    // either way.
    EXPECT_NEAR(render(), 2 * 523.25 * 0.5, 2);
    // The run let go of the generator; the inspector describes it anew.
    Insp().OpenFor(gen);
    ASSERT_EQ(Insp().Cell(1, 4), QStringLiteral("523.2500"));
    TypeInto(4, QStringLiteral("1000"));
    Leave(4);
    EXPECT_EQ(Insp().Cell(1, 4), QStringLiteral("1000.0000"));
    // At 1000 Hz the same count is 2 * 1000 * 0.5 = 1000, allowing 2 either way.
    EXPECT_NEAR(render(), 2 * 1000 * 0.5, 2);
}

} // namespace
