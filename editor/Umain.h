// The main window of the program: the schematic's drawing area under the
// toolbar of modes and modules, the menus and the status bar; its start-up
// (FormCreate), its close (FormClose) and its end (FormDestroy), the
// interface language of its captions, the settings it reads and writes, the
// module panel, and the end of a calculation.
#pragma once

#include <QMainWindow>
#include <QPixmap>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Canvas.h"
#include "EditorWindow.h"
#include "Globals.h"
#include "Modes.h"
#include "Settings.h"
#include "Ugo.h"
#include "Utbctrl.h"
#include "Umodules.h"
#include "Undo.h"

class QAction;
class QActionGroup;
class QLabel;
class QMenu;

namespace kmr {

class KeyCommands;
class TFormLabel;
class TInsp;
class WireEditing;

class TFMain : public QMainWindow, public EditorWindow, public ModuleWindowHost {
    Q_OBJECT
public:
    struct StartOptions {
        QStringList arguments;           // the command line after the program's name
        bool refreshMimeDatabase = true; // refresh the user's mime database when the type changed
        // The languages the system's locale asks for, most wanted first
        // (QLocale::uiLanguages): a first start, with no language stored,
        // is in the first of them (LocaleLanguage).
        QStringList systemLanguages;
    };

    // Makes the window and runs its start-up; the window is not shown yet.
    TFMain(EditorEngine &engine, const StartOptions &options, QWidget *parent = nullptr);
    ~TFMain() override; // FormDestroy

    // --- State kept for the whole run ---------------------------------
    std::string ProjectFileName; // as typed or chosen; empty: no name
    std::string StartDir;        // the current folder at start-up, with a trailing "/"
    // Modified, Mode, SelectedType and ErrorShown are the state the window
    // shares with its parts (EditorWindow).
    bool ReadOnly = false;
    SetupSettings Setup;         // section "Setup" of the settings store

    // --- What the parts see of the window (EditorWindow) ----------------
    EditorEngine &Engine() override { return engine_; }
    QWidget &Widget() override { return *this; }
    DrawingArea &Area() override { return *Canvas; }
    void ShowStatus(const QString &text) override;
    AreaLimits Limits() const override;
    void RepaintToolbar() override;
    bool SegConvertion() const override { return Setup.SegConvertion; }

    // --- Language ------------------------------------------------------
    // Loads the language table of PARAMS.Lang and sets every caption.
    void ApplyLanguage();
    // Changes to language n when its table loads; otherwise nothing changes.
    void SetLanguage(int n);

    // --- Settings ------------------------------------------------------
    void ReadSettings();
    void WriteSettings();
    // The window width that shows every control of the toolbar, at most the
    // screen's.
    int ToolbarWidth() const;

    // --- Projects (Ufile.cpp) -------------------------------------------
    // Replaces the schematic by the project in `name`; a name other than
    // ProjectFileName empties ProjectFileName, which the caller sets after
    // success. A file that does not read to its end changes nothing (it is
    // read once aside before it replaces anything). The window grows to
    // show what was loaded. Modified is left as it is.
    bool LoadProject(const std::string &name);
    // Saves the schematic as `name`, asking first for a read-only project;
    // false also when the user declined. Modified is left as it is.
    bool SaveProject(const std::string &name);
    // Before the schematic would be lost: asks whether to save a modified
    // project that has a name. True when the caller may go on; false for
    // cancel and after a save that failed (which is reported).
    bool AskSave();
    // False for a name of spaces only; otherwise whether the file can be
    // opened for reading.
    static bool CanOpenFile(const std::string &name);

    // --- File commands (Ufile.cpp) -------------------------------------
    // While a calculation runs, or a gesture holds an instance, they do
    // nothing; the menu entries of Open, Save, Save as and New are disabled
    // during a calculation.
    void mOpenClick();   // Open, F3
    void mJSaveClick();  // Save, F2
    void mSaveClick();   // Save as
    void mCreateClick(); // New
    void mPrintClick();
    // The picture of the drawing area into "FormImg.bmp": false when no
    // picture could be had, or it could not be written (that is reported).
    bool SaveFormPicture();
    // F5: SaveFormPicture, and a message when it is done.
    void PictureClick();
    // Writes the module folder for the module wizard into the settings and
    // starts it; a wizard that cannot be started is reported.
    void mWizardClick();
    // The settings dialog, shown modally by its own unit with this window as
    // owner: it answers its result and, for OK (1), the duration and the
    // sample rate chosen. The Settings entry is enabled once one is set.
    using SettingsDialog = std::function<int(double &fullTime, int32_t &freq)>;
    void SetSettingsDialog(SettingsDialog dialog);
    void mParamsClick();
    // Lessons: the first lesson, and the next one (LessonIndex), each taken
    // from the lesson package into "Lesson.kpj" and opened as the project.
    // A package that cannot be read leaves everything as it was; a lesson
    // that does not load brings back the previous project, or else the
    // default one. Unsaved changes are asked about first, as for Open.
    void mBeginClick();
    void mContClick();

    // --- Modes and the module panel -----------------------------------
    // Mode = mode, its button pressed; `reset` ends temporary highlights.
    void SetMode(int mode, bool reset) override;
    void RebuildPanel();
    void SetPanelHints();
    void BuildModulesMenu();
    void CheckModulesMenu();
    void SyncSelection();
    void ReleaseModuleButtons();
    void ApplyFlat();
    // A click on a toolbar button with `tag`.
    void ButtonClick(int tag);
    // A click on the Modules menu item of type `type`.
    void ModulesMenuClick(int type);
    void pmButtonToPanelClick();
    void pmButtonHelpClick();
    // F12: shows the module window, made with this window as owner when
    // there is none.
    void mWModulesClick();
    // A right click on the toolbar's background, and "Module panel
    // configuration" of the button menu: the configuration dialog; after OK
    // the toolbar, the Modules menu and an open module window are made anew.
    void Panel1MouseDown();

    // --- What the module window sees of this window (ModuleWindowHost) ---
    AVMODULES &ModuleTypes() override { return engine_.Types; }
    const std::vector<QPixmap> &ButtonPictures() const override { return ImageList1; }
    int ChosenType() const override { return SelectedType; }
    bool HintsShown() const override { return Setup.Hints; }
    void ChosenInModuleWindow(int type) override;
    void MoveToToolbar(int type) override;

    // --- Calculation ---------------------------------------------------
    // The Go command calls this once the calculation thread runs: the
    // toolbar stops reacting and the progress window shows.
    void RunStarted() override;
    // The end of the run as the calculation thread reported it.
    void RunEnded(RunEnd end);
    bool RunActive() const override { return runActive_; }
    // True from the start of a calculation until its end has been reported:
    // nothing may then change the scheme, the wires or the labels.
    bool EditingLocked() const { return runActive_; }
    // Replaces how the window sees the calculation (tests).
    void SetRun(GoRun *run);
    GoRun &Run() override { return *run_; }

    void ShowTipOfDay() override;

    // --- Inspector -----------------------------------------------------
    // Instances are about to be removed or the whole schematic replaced:
    // the inspector lets go of the instance it shows. Every deletion and
    // SchematicReplacing call this first.
    void InstancesAboutToChange() override;
    // An instance was changed by its setup dialog: the project is changed,
    // the instance is drawn again and the inspector shows its values.
    void InstanceEditedOutside(int slot) override;

    // --- Undo and redo ---------------------------------------------------
    // The schematic after every change, back to the last load or New. The
    // read-only flag is the file's and no part of a step.
    UndoHistory History;
    void Edited(int what) override;
    // Ctrl+Z, and Ctrl+Shift+Z or Ctrl+Y: one step back or forward. Nothing
    // while a calculation runs or a gesture is in progress. Modified is
    // cleared exactly when the step reaches the state last saved.
    void mUndoClick();
    void mRedoClick();
    // The schematic was replaced as a whole (a load, New): it is the
    // project unchanged, and the history starts anew from it.
    void ProjectReplaced();

    // --- Controls ------------------------------------------------------
    QMenu *mFile, *mEdit, *mModules, *mSetup, *mDebug, *mDescription, *mWindow, *mTeach, *mHelp;
    QAction *mOpen, *mJSave, *mSave, *mCreate, *mPrint, *mExit;
    QAction *mUndo, *mRedo;
    QAction *mParams, *mFlat;
    QAction *mDebModukes, *mDebSeg, *mDebLib;
    QAction *mAddText;
    QAction *mWModules, *mWInsp, *mWizard, *mBegin, *mCont;
    QAction *mContents, *mHints, *mAbout;
    QMenu *PopupMenuButton;
    QAction *pmButtonCfg, *pmButtonToPanel, *pmButtonHelp;
    int ButtonCtx = -1;

    TModulePanel *Panel1;
    DrawingArea *Canvas;
    // The frame below the toolbar that scrolls the drawing area.
    ScrolledCanvas *Scroller;
    // The editing modes of the drawing area, its context menus and the Go
    // command.
    EditModes *Editor = nullptr;
    // Wire gestures and commands, and the keys.
    WireEditing *Wiring = nullptr;
    KeyCommands *Keys = nullptr;
    QLabel *StatusFileName, *StatusText;
    TFormGo *FormGo;
    // The module inspector, made hidden with the window.
    TInsp *Insp;
    // The text label editor, made hidden with the window.
    TFormLabel *FormLabel;
    // The module window while it is open.
    QPointer<TFModules> FModules;
    // The button pictures: the six mode pictures, then each type's.
    std::vector<QPixmap> ImageList1;

signals:
    // Temporary highlights of the drawing area are to end.
    void HighlightReset();
    // The captions were set anew from the language table.
    void LanguageApplied();
    // The scheme, the wires and the labels are about to be emptied or
    // replaced by another project: whatever holds one of them lets go.
    void SchematicReplacing();

protected:
    void closeEvent(QCloseEvent *event) override; // FormClose
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class SaveOutcome { Saved, Declined, Cancelled, Failed };
    // Loaded; Refused: the file did not read and nothing was changed; Lost:
    // the file failed only when read for real, the schematic is empty.
    enum class LoadOutcome { Loaded, Refused, Lost };

    void CreateMenus();
    void CreateClientArea();
    void FormCreate(const StartOptions &options);
    void FirstProject(const QStringList &arguments);
    void RegisterFileType(bool refreshMimeDatabase);
    void ApplyCaptions();
    int AddButtonPicture(const Picture &picture);
    SaveOutcome Save(const std::string &name);
    LoadOutcome Load(const std::string &name);
    // Writes the project as `name` with `readOnlyFlag` as its read-only flag.
    bool WriteProject(const std::string &name, bool readOnlyFlag);
    // The lesson LessonIndex into "Lesson.kpj" and open, the index advanced.
    void OpenLesson();
    void ConnectFileCommands();
    void EnableFileCommands();
    bool FileCommandsHeld() const;
    bool SaveOnClose();
    void SpeedButtonMouseDown(int tag, QPoint at);
    void ShowStatusFileName();
    // The schematic's bytes as the undo history keeps them.
    bool Snapshot(UndoHistory::Bytes &state);
    // Replaces the schematic by the state of the history Undo or Redo
    // answered (nothing for none); Modified tells whether it is the saved one.
    void Restore(const UndoHistory::Bytes *state);
    // The project's file now holds the schematic.
    void ProjectSaved();
    // A calculation ended or was refused: its order of the instances is no
    // change of the user's.
    void KeepRunState();
    // The Edit menu's entries, with what they would undo and redo.
    void ShowEditMenu();
    // The drawing area grows to the schematic's extent.
    void FitArea();
    // Keeps the window within the screen's free area, smaller when needed.
    void KeepOnScreen();

    EditorEngine &engine_;
    ThreadGoRun threadRun_;
    GoRun *run_;
    bool runActive_ = false;
    bool closeAfterRun_ = false;
    char firstLanguage_ = 0; // the language when the store holds none
    QActionGroup *modulesGroup_ = nullptr;
    SettingsDialog settingsDialog_;
    // Menu entries and their language text numbers.
    std::vector<std::pair<QAction *, int>> captions_;
};

} // namespace kmr
