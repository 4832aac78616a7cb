// The main window from start-up to close: settings, the first project, the
// start-up log, the module panel, the language, and closing with unsaved
// changes or during a calculation.
#include <gtest/gtest.h>

#include <QAction>
#include <QFileDialog>
#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QToolButton>
#include <filesystem>
#include <map>
#include <memory>

#include "EditorTest.h"
#include "Texts.h"
#include "Settings.h"
#include "Strings.h"
#include "Umain.h"

namespace {

using kmr::TFMain;

using kmr::Text;

// Each test builds an engine over a temporary folder and a main window on it through Start, while
// modal records every dialog the window shows and answers it. The settings store is cleared before
// and after each test, so values stored by one test never reach another.
class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override { edtest::ClearSettings(); }
    // The window goes before the engine because Start builds it with a reference to *engine;
    // resetting the engine first would leave the window holding a destroyed engine.
    void TearDown() override {
        window.reset();
        engine.reset();
        edtest::ClearSettings();
    }

    // The setter is chosen by the QVariant's type. Store(..., "Flat", false) writes a boolean,
    // Store(..., "Left", 300) writes an integer, and a QString such as a file name is written as
    // text.
    static void Store(const QString &section, const QString &name, const QVariant &value) {
        kmr::SettingsStore store;
        if (value.typeId() == QMetaType::Bool)
            store.SetBoolean(section, name, value.toBool());
        else if (value.typeId() == QMetaType::Int)
            store.SetInteger(section, name, value.toInt());
        else
            store.SetText(section, name, value.toString());
    }
    // Every value is read back as text, so integers read as "182" and booleans as "false". The
    // default "<absent>" lets a test tell a key that was never written from one that holds an
    // empty text.
    static QString Stored(const QString &section, const QString &name) {
        kmr::SettingsStore store;
        return store.Text(section, name, QStringLiteral("<absent>"));
    }

    // Resetting the window first means the old window, which refers to the old engine, is gone
    // before the assignment at the next line destroys that engine. Arguments and the system
    // language list go into StartOptions. The one processEvents call lets the start-up tip appear
    // before the test's checks run.
    TFMain &Start(const QStringList &arguments = {}, const QStringList &systemLanguages = {}) {
        window.reset();
        engine = std::make_unique<kmr::EditorEngine>(folder.Path());
        window = std::make_unique<TFMain>(*engine, TFMain::StartOptions{arguments, false, systemLanguages});
        window->show();
        QCoreApplication::processEvents(); // the posted tip of the day
        return *window;
    }

    // The index of the type loaded from `fileName`.
    int TypeOf(const char *fileName) const { return engine->Types.FindByFileName(fileName); }

    // Puts an instance of type 0 into the scheme.
    void AddInstance() {
        // AddInstance asserts a slot above 0, and slot 0 is never returned for an instance. An
        // ASSERT failing inside this void helper returns only from the helper, so the calling test
        // goes on.
        const int slot = engine->Scheme.AddInstance(engine->Types.GetType(0), 0);
        ASSERT_GT(slot, 0);
        engine->Scheme.Get(slot)->loc = CPOINT{64, 80};
    }

    // Members are destroyed in reverse order: window, engine, modal, then folder. So even without
    // TearDown the window goes before its engine, and the folder outlives both.
    edtest::TempFolder folder;
    edtest::ModalRecorder modal;
    std::unique_ptr<kmr::EditorEngine> engine;
    std::unique_ptr<TFMain> window;
};

// With an empty store the window takes its designed geometry and the Setup defaults. The first
// project is default.kpj with no instances. Closing writes the window and Setup values back.
TEST_F(MainWindowTest, EmptyStoreGivesTheDesignedWindowAndDefaults) {
    edtest::AddPlugin("Delay.kmd");
    TFMain &w = Start();
    EXPECT_EQ(w.pos(), QPoint(182, 99));
    EXPECT_EQ(w.size(), QSize(554, 381)) << "one module button fits the designed width";
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Kelmora 4.0"));
    EXPECT_EQ(w.Panel1->height(), 46);
    EXPECT_EQ(w.StatusFileName->width(), 300);
    EXPECT_GE(w.StatusText->width(), 100);

    EXPECT_TRUE(w.Setup.AvtoSave);
    EXPECT_FALSE(w.Setup.AvtoLoad);
    EXPECT_TRUE(w.Setup.Hints && w.mHints->isChecked());
    // Flat true leaves mFlat unchecked; in StoredSettingsApplyAtStartUp, Flat false checks it. So
    // mFlat is checked exactly when Setup.Flat is false, while the buttons' autoRaise follows Flat
    // itself.
    EXPECT_TRUE(w.Setup.Flat);
    EXPECT_FALSE(w.mFlat->isChecked());
    EXPECT_TRUE(static_cast<QToolButton *>(w.Panel1->Control(0))->autoRaise());
    EXPECT_FALSE(w.mCont->isEnabled());
    EXPECT_TRUE(w.Setup.SegConvertion);
    EXPECT_FALSE(w.Setup.ExtWave);
    EXPECT_EQ(w.Engine().Params.Lang, 0);
    EXPECT_EQ(w.mFile->title(), Text(kmr::kMenuFile));
    EXPECT_FALSE(w.mDebug->menuAction()->isVisible());
    EXPECT_EQ(w.ProjectFileName, "default.kpj");
    EXPECT_EQ(w.StatusFileName->text(), QStringLiteral("default.kpj"));
    EXPECT_EQ(w.Engine().Scheme.CountInstances(), 0);
    EXPECT_EQ(w.Mode, kmr::mdMain);
    // Control 0 is pressed while Mode is mdMain, as ChoosingAModule also checks after a menu
    // choice.
    EXPECT_TRUE(w.Panel1->Pressed(0));
    EXPECT_EQ(w.Engine().Params.Freq, 44100);
    EXPECT_EQ(w.Engine().Params.FullTime, 5.0);
    // StartDir is the engine's folder path with a trailing slash.
    EXPECT_EQ(w.StartDir, folder.Path() + "/");
    // Language 0 and tip 0: the tip of the day comes once the window runs.
    EXPECT_EQ(modal.Count(QStringLiteral("kmr::TTipOfDay")), 1);

    ASSERT_TRUE(w.close());
    EXPECT_EQ(Stored(QStringLiteral("Window"), QStringLiteral("Left")), QStringLiteral("182"));
    EXPECT_EQ(Stored(QStringLiteral("Window"), QStringLiteral("Height")), QStringLiteral("381"));
    EXPECT_EQ(Stored(QStringLiteral("Setup"), QStringLiteral("FileName")), QStringLiteral("default.kpj"));
    // Tip 0 was shown during Start, and after the close the stored Tip reads 1. LessonIndex stays
    // 0 here and is not written at all, whereas a stored 3 is written back.
    EXPECT_EQ(Stored(QStringLiteral("Setup"), QStringLiteral("Tip")), QStringLiteral("1"));
    EXPECT_EQ(Stored(QStringLiteral("Setup"), QStringLiteral("LessonIndex")), QStringLiteral("<absent>"));
}

// The toolbar holds six leading controls, then one control whose tag is -1, then one button per
// plug-in: 6 + 1 + 13 = 20 here.
TEST_F(MainWindowTest, AFirstStartShowsEveryModuleButton) {
    for (const char *p : {"Back.kmd", "Delay.kmd", "Filter.kmd", "Lowcut.kmd", "Plusbox.kmd", "Ramper.kmd", "Shaper.kmd",
                          "Stereorec.kmd", "Sweeper.kmd", "Taperec.kmd", "Timesbox.kmd", "Tonegen.kmd", "Wavsource.kmd"})
        edtest::AddPlugin(p);
    struct Case {
        const char *what;
        int storedWidth; // 0: none stored
    };
    // Without a stored width, each control's top-right corner, mapped into window coordinates,
    // must lie within the window width. A stored width of 600 is kept as it is, and continue skips
    // the fit check.
    for (const Case &c : {Case{"no stored size: wide enough", 0}, Case{"a stored width is kept", 600}}) {
        SCOPED_TRACE(c.what);
        // Each case starts from an empty store, so the width stored for one case does not leak
        // into the other.
        edtest::ClearSettings();
        if (c.storedWidth) Store(QStringLiteral("Window"), QStringLiteral("Width"), c.storedWidth);
        TFMain &w = Start();
        ASSERT_EQ(w.Panel1->ControlCount(), 6 + 1 + 13);
        if (c.storedWidth) {
            EXPECT_EQ(w.width(), c.storedWidth);
            continue;
        }
        for (int i = 0; i < w.Panel1->ControlCount(); ++i) {
            const QWidget *button = w.Panel1->Control(i);
            EXPECT_LE(button->mapTo(&w, QPoint(button->width(), 0)).x(), w.width()) << "control " << i;
        }
    }
}

// Values stored before Start are applied as read. Position and size are used unchanged, and Lang 1
// gives English titles. Flat false checks mFlat and turns off autoRaise, and Hints false unchecks
// mHints.
TEST_F(MainWindowTest, StoredSettingsApplyAtStartUp) {
    edtest::AddPlugin("Delay.kmd");
    Store(QStringLiteral("Window"), QStringLiteral("Left"), 300);
    Store(QStringLiteral("Window"), QStringLiteral("Top"), 40);
    Store(QStringLiteral("Window"), QStringLiteral("Width"), 700);
    Store(QStringLiteral("Window"), QStringLiteral("Height"), 500);
    Store(QStringLiteral("Setup"), QStringLiteral("Lang"), 1);
    Store(QStringLiteral("Setup"), QStringLiteral("Flat"), false);
    Store(QStringLiteral("Setup"), QStringLiteral("Hints"), false);
    // Any nonzero LessonIndex enables Continue; with none stored it stays disabled. The value is
    // written back unchanged on close.
    Store(QStringLiteral("Setup"), QStringLiteral("LessonIndex"), 3);
    TFMain &w = Start();
    EXPECT_EQ(w.pos(), QPoint(300, 40));
    EXPECT_EQ(w.size(), QSize(700, 500));
    EXPECT_EQ(w.mFile->title(), QStringLiteral("&File"));
    EXPECT_EQ(modal.Count(QStringLiteral("kmr::TTipOfDay")), 0); // never in another language
    EXPECT_TRUE(w.mFlat->isChecked());
    EXPECT_FALSE(static_cast<QToolButton *>(w.Panel1->Control(0))->autoRaise());
    EXPECT_FALSE(w.mHints->isChecked());
    EXPECT_TRUE(w.mCont->isEnabled());
    ASSERT_TRUE(w.close());
    EXPECT_EQ(Stored(QStringLiteral("Setup"), QStringLiteral("LessonIndex")), QStringLiteral("3"));
    // No tip was shown and no Tip was stored, so the close writes none.
    EXPECT_EQ(Stored(QStringLiteral("Setup"), QStringLiteral("Tip")), QStringLiteral("<absent>"));
}

// Each case sets AvtoLoad and the stored FileName, starts with the given arguments, and checks the
// resulting project name, the status text, the instance count and whether the debug menu is
// visible. The rows below trace the fallbacks: default.kpj, default0.kpj and default1.kpj exist,
// so a new project gets default2.kpj. A named missing.kpj falls back to autoloading mine.kpj. A
// damaged bad.kpj gives default2.kpj with an empty scheme. A stored gone.kpj keeps its name but
// shows an empty status and no instances. "-d" shows the debug menu only as the first argument.
TEST_F(MainWindowTest, FirstProject) {
    struct Case {
        const char *what;
        QStringList arguments;
        bool autoLoad;
        std::string storedName;
        std::string name;  // ProjectFileName afterwards
        QString status;    // the file name panel
        int instances;
        bool debugMenu;
    };
    // A path of more than 255 bytes is as good a project name as any.
    const std::string deep = std::string(120, 'a') + "/" + std::string(120, 'b') + "/" + std::string(40, 'c') + ".kpj";
    // deep is 120 + 1 + 120 + 1 + 40 + 4 = 286 bytes long, with two directory levels that are
    // created before it is written.
    const QString deepText = QString::fromStdString(deep);
    const Case cases[] = {
        {"a long path named", {deepText}, false, "mine.kpj", deep, deepText, 1, false},
        {"a long stored path autoloads", {}, true, deep, deep, deepText, 1, false},
        {"default, 0 and 1 taken", {}, false, "mine.kpj", "default2.kpj", "default2.kpj", 0, false},
        {"autoload", {}, true, "mine.kpj", "mine.kpj", "mine.kpj", 1, false},
        {"autoload of a file that is gone", {}, true, "gone.kpj", "gone.kpj", "", 0, false},
        {"-d, then autoload", {"-d"}, true, "mine.kpj", "mine.kpj", "mine.kpj", 1, true},
        {"a project named, the second argument ignored", {"proj.kpj", "-d"}, true, "mine.kpj", "proj.kpj",
         "proj.kpj", 1, false},
        {"a missing project named", {"missing.kpj"}, true, "mine.kpj", "mine.kpj", "mine.kpj", 1, false},
        {"a damaged project named empties the name", {"bad.kpj"}, true, "mine.kpj", "default2.kpj",
         "default2.kpj", 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Declared first in the loop body, this folder is destroyed last at the end of each case,
        // after the window and engine have been reset explicitly.
        edtest::TempFolder here;
        edtest::AddPlugin("Delay.kmd");
        edtest::MakeProject("mine.kpj", "Delay.kmd");
        edtest::MakeProject("proj.kpj", "Delay.kmd");
        std::filesystem::create_directories(std::filesystem::path(deep).parent_path());
        edtest::MakeProject(deep, "Delay.kmd");
        // With default.kpj, default0.kpj and default1.kpj all taken, a fresh project has to use
        // default2.kpj.
        for (const char *name : {"default.kpj", "default0.kpj", "default1.kpj"}) edtest::MakeProject(name, "Delay.kmd");
        edtest::WriteFile("bad.kpj", "not a project");
        edtest::ClearSettings();
        Store(QStringLiteral("Setup"), QStringLiteral("AvtoLoad"), c.autoLoad);
        Store(QStringLiteral("Setup"), QStringLiteral("FileName"), QString::fromStdString(c.storedName));
        TFMain &w = Start(c.arguments);
        EXPECT_EQ(w.ProjectFileName, c.name);
        EXPECT_EQ(w.StatusFileName->text(), c.status);
        EXPECT_EQ(w.Engine().Scheme.CountInstances(), c.instances);
        EXPECT_EQ(w.mDebug->menuAction()->isVisible(), c.debugMenu);
        // The window and engine are reset in this order, before the case's folder goes at the end
        // of the iteration.
        window.reset();
        engine.reset();
    }
}

// The log gets a 44-dash line around each plug-in file's entry, with the loading line and its
// result lines. A file that is not a library is logged with its loader error and adds no type, so
// CountTypes stays 1.
TEST_F(MainWindowTest, StartupLogListsEveryPluginFile) {
    edtest::AddPlugin("Delay.kmd");
    edtest::WriteFile("kmd/Notaplugin.kmd", "This is no library.\n");
    Start();
    // The tool tip is the English one: the scan runs with language 1 whatever
    // the stored language is.
    const std::vector<std::string> expected = {
        std::string(44, '-'),
        "Загрузка модуля:Delay.kmd",
        "        Добавлен номер 0",
        "        Назначение: Delay",
        std::string(44, '-'),
        "Загрузка модуля:Notaplugin.kmd",
        "        Не удалось добавить...",
        "        it is not a loadable library: kmd/Notaplugin.kmd: file too short",
        std::string(44, '-'),
    };
    // ReadLines compares the whole log line by line, so the order of the files' entries matters as
    // well as their text.
    EXPECT_EQ(edtest::ReadLines("Kmr.log"), expected);
    EXPECT_EQ(engine->Types.CountTypes(), 1);
}

// Without plug-ins the toolbar has no controls at all, not even the six leading ones. SetMode
// still switches the mode, and the modules menu stays empty.
TEST_F(MainWindowTest, NoPluginsLeaveTheToolbarEmpty) {
    TFMain &w = Start();
    EXPECT_EQ(w.Panel1->ControlCount(), 0);
    w.SetMode(kmr::mdSolder, true);
    EXPECT_EQ(w.Mode, kmr::mdSolder);
    EXPECT_TRUE(w.mModules->actions().isEmpty());
}

// Yes, No and Cancel are the answers handed to the save question; a message window is answered 1.
// Each row gives AvtoSave, whether an instance exists, ReadOnly, the project name, the answers in
// order, whether close succeeds, whether p.kpj exists afterwards, and the dialog types in the
// order shown. The directory nowhere is never created, so nowhere/p.kpj cannot be written. For
// example, in "a failed autosave, then yes" the message is shown, then the question answered Yes,
// then a file dialog that picks elsewhere.kpj, and the window closes.
TEST_F(MainWindowTest, ClosingWithChanges) {
    enum Answer { Yes = 1, No = 7, Cancel = 2 };
    struct Case {
        const char *what;
        bool avtoSave, instance, readOnly;
        std::string name;
        std::vector<int> answers; // to the windows, in order; a file dialog chooses elsewhere.kpj
        bool closes, saved;
        std::vector<QString> windows;
        bool savedElsewhere = false;
    };
    const QString ask = QStringLiteral("kmr::TAskSave"), message = QStringLiteral("kmr::TFormMessage");
    const Case cases[] = {
        {"autosave", true, true, false, "p.kpj", {}, true, true, {}},
        {"no instance, no question", false, false, false, "p.kpj", {}, true, false, {}},
        {"no name, no question", false, true, false, "", {}, true, false, {}},
        {"yes saves", false, true, false, "p.kpj", {Yes}, true, true, {ask}},
        {"no closes without saving", false, true, false, "p.kpj", {No}, true, false, {ask}},
        {"cancel refuses", false, true, false, "p.kpj", {Cancel}, false, false, {ask}},
        // A project that cannot be written is reported, then saved elsewhere,
        // given up or kept open as the user answers.
        {"a failed autosave, then cancel: stays open", true, true, false, "nowhere/p.kpj", {1, Cancel}, false, false,
         {message, ask}},
        {"a failed autosave, then no: closes unsaved", true, true, false, "nowhere/p.kpj", {1, No}, true, false,
         {message, ask}},
        {"a failed autosave, then yes: saved elsewhere", true, true, false, "nowhere/p.kpj", {1, Yes}, true, false,
         {message, ask, QStringLiteral("QFileDialog")}, true},
        {"a failed save after yes likewise", false, true, false, "nowhere/p.kpj", {Yes, 1, Cancel}, false, false,
         {ask, message, ask}},
        {"read-only: not over it", true, true, true, "p.kpj", {No}, true, false, {ask}},
        {"read-only: cancel refuses quietly", true, true, true, "p.kpj", {Cancel}, false, false, {ask}},
        {"read-only: over it", true, true, true, "p.kpj", {Yes}, true, true, {ask}},
    };
    edtest::AddPlugin("Delay.kmd");
    Store(QStringLiteral("Setup"), QStringLiteral("Tip"), -1);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Both targets are removed so the existence checks below see only what this case's close
        // wrote.
        std::filesystem::remove("p.kpj");
        std::filesystem::remove("elsewhere.kpj");
        Store(QStringLiteral("Setup"), QStringLiteral("AvtoSave"), c.avtoSave);
        TFMain &w = Start();
        // A scheme without instances is closed without any question, as the second row shows.
        if (c.instance) AddInstance();
        w.ProjectFileName = c.name;
        w.Modified = true;
        w.ReadOnly = c.readOnly;
        // Hints is reset to true in the store at the end of each case, so this false is a real
        // change in every case and must be written even by a refused close.
        w.Setup.Hints = false; // a change of this run that must reach the store
        modal.shown.clear();
        size_t next = 0;
        // A file dialog gets elsewhere.kpj selected and is accepted. Any other dialog takes the
        // next answer from the case's list, and 1 once the list runs out; next starts at 0 for
        // each case.
        modal.answer = [&](QDialog &d) {
            if (auto *files = qobject_cast<QFileDialog *>(&d)) {
                files->selectFile(QStringLiteral("elsewhere.kpj"));
                return int(QDialog::Accepted);
            }
            return next < c.answers.size() ? c.answers[next++] : 1;
        };
        EXPECT_EQ(w.close(), c.closes);
        EXPECT_EQ(std::filesystem::exists("p.kpj"), c.saved);
        EXPECT_EQ(std::filesystem::exists("elsewhere.kpj"), c.savedElsewhere);
        std::vector<QString> windows;
        for (const edtest::Shown &s : modal.shown) windows.push_back(s.type);
        EXPECT_EQ(windows, c.windows);
        // Each cannot-save message must be followed by a window carrying the save-elsewhere text.
        // The bound i + 1 < size keeps shown[i + 1] in range, so a message shown last is not
        // checked.
        for (size_t i = 0; i + 1 < modal.shown.size(); ++i)
            if (modal.shown[i].type == message) {
                EXPECT_EQ(modal.shown[i].text, Text(kmr::kTextCannotSave));
                EXPECT_EQ(modal.shown[i + 1].text, Text(kmr::kTextSaveElsewhere));
            }
        // The settings are written also when the close is refused.
        EXPECT_EQ(Stored(QStringLiteral("Setup"), QStringLiteral("Hints")), QStringLiteral("false"));
        Store(QStringLiteral("Setup"), QStringLiteral("Hints"), true);
        // The lambda refers to this iteration's c and next. Clearing it keeps it from being called
        // after they go out of scope.
        modal.answer = nullptr;
        window.reset();
        engine.reset();
    }
}

// kmr.tbr lists "-" or "+" before a plug-in file name, and names match regardless of case:
// "-delay.kmd" finds Delay.kmd. Tonegen and Plusbox get toolbar buttons and Delay does not, giving
// 7 + 2 = 9 controls. Module buttons sit 32 pixels apart, the first at 216, 8 past control 6 at
// 208.
TEST_F(MainWindowTest, ToolbarFileOrdersTheButtons) {
    for (const char *name : {"Tonegen.kmd", "Delay.kmd", "Plusbox.kmd"}) edtest::AddPlugin(name);
    edtest::WriteFile("kmr.tbr", "-delay.kmd\n+Tonegen.kmd\n");
    TFMain &w = Start();
    const int tonegen = TypeOf("Tonegen.kmd"), plusbox = TypeOf("Plusbox.kmd"), delay = TypeOf("Delay.kmd");
    ASSERT_EQ(w.Panel1->ControlCount(), 9);
    EXPECT_EQ(w.Panel1->Tag(6), -1);
    EXPECT_EQ(w.Panel1->Control(6)->x(), 208);
    EXPECT_EQ(w.Panel1->Tag(7), tonegen);
    EXPECT_EQ(w.Panel1->Control(7)->geometry(), QRect(216, 8, 32, 32));
    EXPECT_EQ(w.Panel1->Tag(8), plusbox);
    EXPECT_EQ(w.Panel1->Control(8)->geometry(), QRect(248, 8, 32, 32));
    // The menu lists every type in button order, the module window's too.
    QStringList menu;
    for (QAction *a : w.mModules->actions()) menu << a->text();
    EXPECT_EQ(menu, (QStringList{QStringLiteral("Задержка сигнала"), QStringLiteral("Генератор сигналов"),
                                 QStringLiteral("Сумматор сигналов")}));
    EXPECT_EQ(w.Panel1->Control(7)->toolTip(), QStringLiteral("Генератор сигналов"));
    EXPECT_EQ(w.Panel1->Control(0)->toolTip(), Text(kmr::kTextModeHintMain));

    // Moving Tonegen's button to the module window writes the file anew, in
    // position order with the names as the types have them.
    w.ButtonCtx = tonegen;
    // After the move, Plusbox slides left into x 216, the position Tonegen held, and the count
    // drops to 8.
    w.pmButtonToPanelClick();
    EXPECT_EQ(edtest::ReadFile("kmr.tbr"), "-Delay.kmd\n-Tonegen.kmd\n+Plusbox.kmd\n");
    ASSERT_EQ(w.Panel1->ControlCount(), 8);
    EXPECT_EQ(w.Panel1->Tag(7), plusbox);
    EXPECT_EQ(w.Panel1->Control(7)->x(), 216);
    (void)delay;
}

// plusboxButton is found by searching tags from kFirstModuleControl on. Choosing a type whose
// button is on the toolbar returns to mdMain and presses both that button and control 0. Choosing
// a type whose button is in the module window keeps the mode and releases the other buttons. The
// menu's check marks follow SelectedType through each action's data.
TEST_F(MainWindowTest, ChoosingAModule) {
    for (const char *name : {"Tonegen.kmd", "Delay.kmd", "Plusbox.kmd"}) edtest::AddPlugin(name);
    edtest::WriteFile("kmr.tbr", "-delay.kmd\n+Tonegen.kmd\n");
    Store(QStringLiteral("Setup"), QStringLiteral("Tip"), -1);
    TFMain &w = Start();
    const int plusbox = TypeOf("Plusbox.kmd"), delay = TypeOf("Delay.kmd");
    const int plusboxButton = w.Panel1->IndexOfTag(plusbox, kmr::kFirstModuleControl);

    // From the menu, with the button on the toolbar: back to the Main mode.
    w.SetMode(kmr::mdSolder, true);
    w.ModulesMenuClick(plusbox);
    EXPECT_EQ(w.SelectedType, plusbox);
    EXPECT_EQ(w.Mode, kmr::mdMain);
    EXPECT_TRUE(w.Panel1->Pressed(plusboxButton));
    EXPECT_TRUE(w.Panel1->Pressed(0));
    EXPECT_FALSE(w.Panel1->Pressed(kmr::kFirstModuleControl));

    // With the button in the module window the mode stays.
    w.SetMode(kmr::mdSolder, true);
    w.ModulesMenuClick(delay);
    EXPECT_EQ(w.SelectedType, delay);
    EXPECT_EQ(w.Mode, kmr::mdSolder);
    EXPECT_FALSE(w.Panel1->Pressed(plusboxButton));
    for (QAction *a : w.mModules->actions()) EXPECT_EQ(a->isChecked(), a->data().toInt() == delay);

    // A toolbar button: chosen, Main mode, checked in the menu.
    static_cast<QToolButton *>(w.Panel1->Control(plusboxButton))->click();
    EXPECT_EQ(w.SelectedType, plusbox);
    EXPECT_EQ(w.Mode, kmr::mdMain);
    EXPECT_TRUE(w.Panel1->Pressed(plusboxButton));
    for (QAction *a : w.mModules->actions()) EXPECT_EQ(a->isChecked(), a->data().toInt() == plusbox);

    // The right button opens the button menu on a module button only.
    auto rightPress = [&w](int index) {
        QWidget *button = w.Panel1->Control(index);
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), button->mapToGlobal(QPointF(5, 5)),
                          Qt::RightButton, Qt::RightButton, Qt::NoModifier);
        QCoreApplication::sendEvent(button, &press);
    };
    w.ButtonCtx = -1;
    rightPress(1);
    EXPECT_EQ(w.ButtonCtx, -1);
    EXPECT_FALSE(w.PopupMenuButton->isVisible());
    rightPress(plusboxButton);
    EXPECT_EQ(w.ButtonCtx, plusbox);
    EXPECT_TRUE(w.PopupMenuButton->isVisible());
    EXPECT_EQ(w.pmButtonToPanel->text(), Text(kmr::kMenuToModuleWindow));
    EXPECT_EQ(w.pmButtonCfg->text(), Text(kmr::kTextPanelConfiguration));
    w.PopupMenuButton->hide();
}

// Every caption that comes from the language table, by its action.
std::map<QAction *, QString> LanguageCaptions(TFMain &w) {
    // The map is keyed by action pointer, so the same items can be compared across a language
    // switch. walk records each menu's own title and then recurses into submenus, skipping
    // separators. For mModules only the title is kept, and mDebug is left out at the top level.
    std::map<QAction *, QString> captions;
    std::function<void(QMenu *)> walk = [&](QMenu *menu) {
        captions[menu->menuAction()] = menu->title();
        if (menu == w.mModules) return; // the types' own texts
        for (QAction *a : menu->actions()) {
            if (a->isSeparator()) continue;
            if (a->menu())
                walk(a->menu());
            else
                captions[a] = a->text();
        }
    };
    for (QAction *a : w.menuBar()->actions())
        if (a->menu() && a->menu() != w.mDebug) walk(a->menu());
    return captions;
}

TEST_F(MainWindowTest, SwitchingToEnglishChangesEveryCaption) {
    edtest::AddPlugin("Delay.kmd");
    Store(QStringLiteral("Setup"), QStringLiteral("Tip"), -1);
    TFMain &w = Start();
    const std::map<QAction *, QString> russian = LanguageCaptions(w);
    // With one plug-in loaded, 27 captions come from the language table.
    ASSERT_EQ(russian.size(), 27u);

    // After the switch every caption differs from its Russian text and none is empty. The
    // plug-in's menu item follows the language too.
    w.SetLanguage(1);
    EXPECT_EQ(w.Engine().Params.Lang, 1);
    for (const auto &[action, text] : LanguageCaptions(w)) {
        EXPECT_NE(text, russian.at(action)) << text.toStdString();
        EXPECT_FALSE(text.isEmpty());
    }
    EXPECT_EQ(w.mFile->title(), QStringLiteral("&File"));
    EXPECT_EQ(w.mExit->text(), QStringLiteral("E&xit"));
    EXPECT_EQ(w.Panel1->Control(0)->toolTip(), Text(kmr::kTextModeHintMain));
    EXPECT_EQ(w.mModules->actions().at(0)->text(), QStringLiteral("Delay")); // the plug-in follows the language

    // A language without its table changes nothing.
    const std::map<QAction *, QString> english = LanguageCaptions(w);
    // Language 9 leaves Lang at 1, and every caption stays equal to the English map.
    w.SetLanguage(9);
    EXPECT_EQ(w.Engine().Params.Lang, 1);
    EXPECT_EQ(LanguageCaptions(w), english);
}

// FakeRun stands in for the calculation through SetRun. RunStarted disables Panel1 and shows
// FormGo. The end arrives as a posted RunEndEvent handled by processEvents. An elapsed value of
// 2005 is shown as "2.005" between the calculated-in and seconds texts, and Mode becomes mdAsk.
TEST_F(MainWindowTest, CalculationEndAndCloseDuringARun) {
    edtest::AddPlugin("Delay.kmd");
    Store(QStringLiteral("Setup"), QStringLiteral("Tip"), -1);
    Store(QStringLiteral("Setup"), QStringLiteral("Lang"), 1);
    TFMain &w = Start();
    edtest::FakeRun run;
    w.SetRun(&run);

    w.RunStarted();
    EXPECT_FALSE(w.Panel1->isEnabled());
    EXPECT_TRUE(w.FormGo->isVisible());
    EXPECT_EQ(w.StatusText->text(), Text(kmr::kTextCalculationStarted));
    run.running = false;
    run.elapsed = 2005;
    QCoreApplication::postEvent(&w, new kmr::RunEndEvent(kmr::RunEnd::Finished));
    QCoreApplication::processEvents();
    EXPECT_TRUE(w.Panel1->isEnabled());
    EXPECT_FALSE(w.FormGo->isVisible());
    EXPECT_EQ(w.Mode, kmr::mdAsk);
    EXPECT_EQ(w.StatusText->text(), Text(kmr::kTextCalculatedIn) + QStringLiteral("2.005") + Text(kmr::kTextSecondsUnit));
    EXPECT_EQ(modal.Count(QStringLiteral("kmr::TFormMessage")), 0) << "every module finished";

    // A module whose Stop failed lost what it recorded: the user is told which.
    AddInstance();
    // Bit 1 (value 2) is set, and the message names module 1, the Delay instance that AddInstance
    // has just made.
    run.stopFailures = uint64_t(1) << 1;
    w.RunStarted();
    run.running = false;
    QCoreApplication::postEvent(&w, new kmr::RunEndEvent(kmr::RunEnd::Finished));
    QCoreApplication::processEvents();
    ASSERT_EQ(modal.Count(QStringLiteral("kmr::TFormMessage")), 1);
    EXPECT_TRUE(modal.shown.back().text.startsWith(Text(kmr::kTextStopFailed))) << modal.shown.back().text.toStdString();
    EXPECT_TRUE(modal.shown.back().text.contains(Text(kmr::kTextModule) + QStringLiteral("1 (Delay)")))
        << modal.shown.back().text.toStdString();
    run.stopFailures = 0;
    // The status label must be at least as wide as its text in pixels, so the time is not cut off.
    EXPECT_GE(w.StatusText->contentsRect().width(),
              w.StatusText->fontMetrics().horizontalAdvance(w.StatusText->text()))
        << "the run's time is shown whole";

    // Closing during a run cancels it; the window goes once the end is told.
    run.running = true;
    // While running, close is refused and calls cancel once. The window stays visible and no
    // settings are written yet: Left reads "<absent>". The Cancelled end then hides the window,
    // returns Mode to mdMain and writes Left 182.
    w.RunStarted();
    EXPECT_FALSE(w.close());
    EXPECT_EQ(run.cancels, 1);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(Stored(QStringLiteral("Window"), QStringLiteral("Left")), QStringLiteral("<absent>"));
    run.running = false;
    QCoreApplication::postEvent(&w, new kmr::RunEndEvent(kmr::RunEnd::Cancelled));
    QCoreApplication::processEvents();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.Mode, kmr::mdMain);
    EXPECT_EQ(w.StatusText->text(), Text(kmr::kTextCalculationCancelled));
    EXPECT_EQ(Stored(QStringLiteral("Window"), QStringLiteral("Left")), QStringLiteral("182"));
}

// Only the first locale in the list decides. Russian gives 0, English 1, Ukrainian 2, German 3,
// Belarusian 4, French 5, Polish 6 and Italian 7; "fr_CA" with an underscore is matched too. Any
// other first entry, such as "es-ES" or "C", gives 1 even when a Russian locale follows, while an
// empty list gives 0.
TEST(FirstLanguage, FollowsTheLocaleWhereItIsOneOfTheEight) {
    const std::pair<QStringList, int> cases[] = {
        {{}, 0}, // none known: the program's own
        {{QStringLiteral("ru-RU")}, 0},
        {{QStringLiteral("en-US"), QStringLiteral("ru")}, 1},
        {{QStringLiteral("uk")}, 2},
        {{QStringLiteral("de-AT"), QStringLiteral("de")}, 3},
        {{QStringLiteral("be-BY")}, 4},
        {{QStringLiteral("fr_CA")}, 5},
        {{QStringLiteral("pl-PL")}, 6},
        {{QStringLiteral("it-CH")}, 7},
        {{QStringLiteral("es-ES"), QStringLiteral("ru-RU")}, 1}, // the first wanted is not one of them
        {{QStringLiteral("C")}, 1},
    };
    for (const auto &[languages, expected] : cases)
        EXPECT_EQ(kmr::LocaleLanguage(languages), expected) << languages.join(QLatin1Char(',')).toStdString();
}

// A first start on an English system is in English, without the Russian
// tip of the day; a language once chosen wins over the system's.
TEST_F(MainWindowTest, AFirstStartIsInTheSystemsLanguage) {
    // With no stored Lang, en-GB gives language 1, no tip is shown, and the close stores Lang 1.
    edtest::AddPlugin("Delay.kmd");
    TFMain &w = Start({}, {QStringLiteral("en-GB")});
    EXPECT_EQ(w.Engine().Params.Lang, 1);
    EXPECT_EQ(w.mFile->title(), QStringLiteral("&File"));
    EXPECT_EQ(w.mEdit->title(), QStringLiteral("&Edit"));
    EXPECT_EQ(w.Panel1->Control(0)->toolTip(), Text(kmr::kTextModeHintMain));
    EXPECT_TRUE(w.Panel1->Control(0)->toolTip().startsWith(QStringLiteral("Main mode"))) << w.Panel1->Control(0)->toolTip().toStdString();
    EXPECT_EQ(modal.Count(QStringLiteral("kmr::TTipOfDay")), 0);
    ASSERT_TRUE(w.close());
    EXPECT_EQ(Stored(QStringLiteral("Setup"), QStringLiteral("Lang")), QStringLiteral("1"));

    // A stored Lang beats the system's: 3 gives German titles under en-GB, and 0 stays Russian
    // under fr-FR. Each Start first destroys the previous window.
    Store(QStringLiteral("Setup"), QStringLiteral("Lang"), 3);
    EXPECT_EQ(Start({}, {QStringLiteral("en-GB")}).mFile->title(), QStringLiteral("&Datei"));
    Store(QStringLiteral("Setup"), QStringLiteral("Lang"), 0);
    EXPECT_EQ(Start({}, {QStringLiteral("fr-FR")}).Engine().Params.Lang, 0);
}

// A window size stored on a larger screen is brought back onto this one.
TEST_F(MainWindowTest, AStoredSizeLargerThanTheScreenFitsIt) {
    // A stored 5000 x 4000 window at x 3000 ends up inside the screen's available area and still
    // at least 8 pixels short of its full width.
    edtest::AddPlugin("Delay.kmd");
    Store(QStringLiteral("Window"), QStringLiteral("Left"), 3000);
    Store(QStringLiteral("Window"), QStringLiteral("Top"), 50);
    Store(QStringLiteral("Window"), QStringLiteral("Width"), 5000);
    Store(QStringLiteral("Window"), QStringLiteral("Height"), 4000);
    TFMain &w = Start();
    const QRect screen = w.screen()->availableGeometry();
    EXPECT_TRUE(screen.contains(w.frameGeometry())) << w.frameGeometry().width() << "x" << w.frameGeometry().height();
    EXPECT_GE(w.frameGeometry().width(), screen.width() - 8);
}

} // namespace
