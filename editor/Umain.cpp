/*
 * Builds and runs the program's main window. It creates the menus, the client area with the module
 * toolbar over the scrolled drawing area, the status bar and the helper objects for editing modes,
 * wiring, keys, the inspector and the label editor. It then runs the start-up sequence: splash,
 * engine surfaces, plug-in scan, settings, help, file association, first project and the undo
 * baseline. The flags runActive_ and Modified, together with History, SelectedType and Mode, tie
 * the rest together: closing, language captions, module selection, the start and end of a
 * calculation, undo and redo from byte snapshots, and sizing the drawing area to its contents.
 */
#include "Umain.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QBuffer>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QStatusBar>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>

#include "Cp1251.h"
#include "DebugDump.h"
#include "Fileass.h"
#include "Help.h"
#include "Keys.h"
#include "Library.h"
#include "Pictures.h"
#include "Project.h"
#include "Seam.h"
#include "Startup.h"
#include "Strings.h"
#include "Texts.h"
#include "Uabout.h"
#include "Uasksave.h"
#include "Ufile.h"
#include "Uinsp.h"
#include "Ulabel.h"
#include "Umessage.h"
#include "Uparams.h"
#include "Utipofda.h"
#include "Wires.h"

namespace kmr {

namespace {

// The event the window posts to itself at start-up to show the tip of the
// day once the message loop runs.
const QEvent::Type kTipOfDayEvent = QEvent::Type(QEvent::registerEventType(QEvent::User + 3026));

// Window sides beyond this are taken for damage (a stored geometry, the
// extent of a loaded schematic), not for a wish.
constexpr int kMaxWindowSide = 8192;


// Plug-in texts are Windows-1251; '&' would mark an accelerator in a menu.
QString MenuText(const char *cp1251) {
    // A null text becomes an empty caption instead of reaching the converter.
    QString s = QString::fromStdString(Cp1251ToUtf8(cp1251 ? cp1251 : ""));
    // Doubling each '&' makes the menu show it literally, so a plug-in name such as "R&C" does not
    // turn C into an accelerator.
    s.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return s;
}

// The window's client area: the drawing area fills it, the toolbar covers
// its top strip.
class ClientArea : public QWidget {
public:
    explicit ClientArea(QWidget *parent) : QWidget(parent) {}
    ScrolledCanvas *scroller = nullptr;
    QWidget *panel = nullptr;

protected:
    // The toolbar keeps its own height and spans the top; the scroller takes the rest. For
    // example, a 600x400 client with a 30-pixel panel gives the panel (0,0,600,30) and the
    // scroller (0,30,600,370). std::max keeps the height from going negative when the client is
    // shorter than the panel.
    void resizeEvent(QResizeEvent *event) override {
        const int top = panel ? panel->height() : 0;
        if (panel) panel->setGeometry(0, 0, width(), top);
        if (scroller) {
            scroller->SetHiddenTop(top);
            scroller->setGeometry(0, top, width(), std::max(height() - top, 0));
        }
        QWidget::resizeEvent(event);
    }
};

// An entry of the Edit menu: "Undo" or "Redo", and what it would do.
QString EditEntry(int entry, int what) {
    // A description number of 0 leaves only the bare entry caption; any other number appends ": "
    // and that text.
    return what != 0 ? Text(entry) + QStringLiteral(": ") + Text(what) : Text(entry);
}

} // namespace

// ---------------------------------------------------------------------------
// Construction and start-up

TFMain::TFMain(EditorEngine &engine, const StartOptions &options, QWidget *parent)
    : QMainWindow(parent), engine_(engine), threadRun_(engine.Go), run_(&threadRun_),
      firstLanguage_(LocaleLanguage(options.systemLanguages)) {
    setObjectName(QStringLiteral("FMain"));
    setWindowTitle(QStringLiteral("Kelmora 4.0"));
    setWindowIcon(QIcon(ProgramPicture(QStringLiteral("icon"))));
    // Only a starting place and size: ReadSettings, run from FormCreate, replaces them with the
    // stored ones.
    move(182, 99);
    resize(554, 381);

    CreateMenus();
    CreateClientArea();
    ConnectFileCommands();

    auto *bar = new QStatusBar(this);
    bar->setObjectName(QStringLiteral("StatusBar"));
    // The bar is never lower than 17 pixels, or the font height plus 6 when that is more.
    bar->setFixedHeight(std::max(17, bar->fontMetrics().height() + 6));
    bar->setSizeGripEnabled(false);
    StatusFileName = new QLabel(bar);
    StatusFileName->setObjectName(QStringLiteral("StatusFileName"));
    StatusFileName->setFixedWidth(300);
    StatusFileName->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    StatusText = new QLabel(bar);
    StatusText->setObjectName(QStringLiteral("StatusText"));
    // The message panel takes the rest of the bar, so a run's time or a
    // net's description is read whole.
    StatusText->setMinimumWidth(100);
    StatusText->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    bar->addWidget(StatusFileName);
    bar->addWidget(StatusText, 1);
    setStatusBar(bar);

    // The six mode pictures open the button picture list.
    for (const char *name : {"main", "delete", "move", "solder", "ask", "go"})
        ImageList1.push_back(ProgramPicture(QString::fromLatin1(name)));

    // The order matters: FormGo takes the run that run_ points to (threadRun_ here), Wiring needs
    // Editor, and Keys needs both.
    FormGo = new TFormGo(this, *run_);
    Editor = new EditModes(*this, this);
    Wiring = new WireEditing(*this, *Editor);
    // Editor and Wiring refer to each other, so Editor learns of Wiring only once both exist.
    Editor->SetWireGestures(Wiring);
    Keys = new KeyCommands(*this, *Editor, *Wiring);
    // mAddText and mWInsp already exist because CreateMenus ran above.
    connect(mAddText, &QAction::triggered, Editor, &EditModes::mAddTextClick);
    connect(mWInsp, &QAction::triggered, Editor, &EditModes::mWInspClick);
    connect(this, &TFMain::LanguageApplied, Editor, &EditModes::LanguageApplied);
    Keys->SetPictureExport([this] { PictureClick(); });
    Insp = new TInsp(engine_, this);
    Insp->SetLocked([this] { return EditingLocked(); });
    // An edit in the inspector marks the project changed and records an undo step.
    connect(Insp, &TInsp::InstanceEdited, this, [this] {
        Modified = true;
        Edited(kUndoInspector);
    });
    // Restore emits SchematicReplacing, so the inspector is cleared before the schematic under it
    // is replaced.
    connect(this, &TFMain::SchematicReplacing, this, &TFMain::InstancesAboutToChange);
    connect(this, &TFMain::LanguageApplied, Insp, &TInsp::LanguageChanged);
    Editor->SetInspector([this](int slot) { Insp->OpenFor(slot); });
    FormLabel = new TFormLabel(engine_.Labels, this);
    Editor->SetLabelEditor([this](int label, QPoint at) { FormLabel->Open(label, at); });
    // Depends on SetInspector having been called just above.
    mWInsp->setEnabled(Editor->InspectorAttached());
    Keys->SetInspectorWindow(Insp);
    // The dialog's values are written back only on OK; the result code is returned either way.
    SetSettingsDialog([this](double &fullTime, int32_t &freq) {
        TFormParams form(*this);
        const int result = ExecModal(form);
        if (result == TFormParams::kOK) {
            fullTime = form.Duration();
            freq = form.Frequency();
        }
        return result;
    });
    // An application-wide filter, so tool tips of every child widget can be dropped (see
    // eventFilter); the destructor removes it.
    qApp->installEventFilter(this);

    // Runs last because start-up uses the canvas, panel, menus and editor built above.
    FormCreate(options);
}

void TFMain::CreateMenus() {
    // An action whose text number is above 0 is kept in captions_, so ApplyCaptions can replace
    // its caption in the chosen language; other actions keep the built-in caption.
    auto item = [this](QMenu *menu, const char *caption, int number, QKeySequence key = {}) {
        QAction *a = menu->addAction(QString::fromUtf8(caption));
        if (!key.isEmpty()) a->setShortcut(key);
        if (number > 0) captions_.emplace_back(a, number);
        return a;
    };
    auto menu = [this](const char *caption, int number) {
        QMenu *m = menuBar()->addMenu(QString::fromUtf8(caption));
        if (number > 0) captions_.emplace_back(m->menuAction(), number);
        return m;
    };

    mFile = menu("&Файл", kMenuFile);
    mOpen = item(mFile, "&Открыть", kMenuOpen, Qt::Key_F3);
    mJSave = item(mFile, "Записать", kMenuSave, Qt::Key_F2);
    mSave = item(mFile, "Записать &как...", kMenuSaveAs);
    mCreate = item(mFile, "&Создать", kMenuNew);
    mFile->addSeparator();
    mPrint = item(mFile, "&Печать", kMenuPrint);
    mFile->addSeparator();
    mExit = item(mFile, "&Выход ", kMenuExit);
    // Exit goes through close(), so closeEvent's run check and save question apply to it too.
    connect(mExit, &QAction::triggered, this, &QWidget::close);

    mEdit = menu("Пр&авка", kMenuEditing);
    mUndo = item(mEdit, "&Отменить", kNoText, QKeySequence(Qt::CTRL | Qt::Key_Z));
    mRedo = item(mEdit, "&Вернуть", kNoText);
    mRedo->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    connect(mUndo, &QAction::triggered, this, &TFMain::mUndoClick);
    connect(mRedo, &QAction::triggered, this, &TFMain::mRedoClick);

    mModules = menu("&Модули", kMenuModules);

    mSetup = menu("&Установки", kMenuSettings);
    mParams = item(mSetup, "&Параметры", kMenuParameters);
    mSetup->addSeparator();
    mFlat = item(mSetup, "&Кнопки в панели управления", kMenuRaisedButtons);
    mFlat->setCheckable(true);
    connect(mFlat, &QAction::triggered, this, [this] {
        // A checked entry means raised buttons, so Setup.Flat stores the opposite of the check
        // state.
        Setup.Flat = !mFlat->isChecked();
        ApplyFlat();
    });

    // Shown only when the program is started with "-d"; its captions stay.
    mDebug = menu("&Отладчик", kNoText);
    mDebModukes = item(mDebug, "&Модули", kNoText);
    mDebSeg = item(mDebug, "&Сегменты", kNoText);
    mDebLib = item(mDebug, "&Библиотеки", kNoText);
    // Each debug entry writes a dump of the engine's current data to its fixed file name.
    connect(mDebModukes, &QAction::triggered, this, [this] { WriteModulesDump(engine_.Scheme, kModulesDumpName); });
    connect(mDebSeg, &QAction::triggered, this, [this] { WriteSegmentsDump(engine_.Wires, kSegmentsDumpName); });
    mDebug->menuAction()->setVisible(false);

    mDescription = menu("О&формление", kMenuDecoration);
    mAddText = item(mDescription, "&Добавить текст", kMenuAddText);

    mWindow = menu("&Окно", kMenuWindow);
    mWModules = item(mWindow, "&Модули", kMenuModules, Qt::Key_F12);
    connect(mWModules, &QAction::triggered, this, &TFMain::mWModulesClick);
    mWInsp = item(mWindow, "&Инспектор модулей", kMenuModuleInspector);
    mWindow->addSeparator();
    mWizard = item(mWindow, "&Волшебник модулей", kMenuWizard);
    mWindow->addSeparator();
    mTeach = mWindow->addMenu(QStringLiteral("&Обучение"));
    // The submenu is made directly, so its caption number is registered here by hand.
    captions_.emplace_back(mTeach->menuAction(), kMenuLessons);
    mBegin = item(mTeach, "&Начать", kMenuBegin);
    mCont = item(mTeach, "&Продолжить", kMenuContinue);
    // Enabled later by ReadSettings when a lesson index is stored.
    mCont->setEnabled(false);

    mHelp = menu("&Помощь", kMenuHelp);
    mContents = item(mHelp, "&Содержание", kMenuContents);
    connect(mContents, &QAction::triggered, this, [] { ShowHelpContents(); });
    mHints = item(mHelp, "&Подсказки", kMenuHints);
    mHints->setCheckable(true);
    connect(mHints, &QAction::triggered, this, [this] {
        // Flips the setting and sets the check from it, so the check always shows Setup.Hints.
        Setup.Hints = !Setup.Hints;
        mHints->setChecked(Setup.Hints);
    });
    mHelp->addSeparator();
    mAbout = item(mHelp, "&О программе", kMenuAbout);
    connect(mAbout, &QAction::triggered, this, [this] { ShowAbout(this); });

    // The context menu of a module button.
    PopupMenuButton = new QMenu(this);
    pmButtonCfg = PopupMenuButton->addAction(QString());
    pmButtonToPanel = PopupMenuButton->addAction(QString());
    pmButtonHelp = PopupMenuButton->addAction(QString());
    // These captions are not in captions_, so they are set from the current language each time the
    // menu opens.
    connect(PopupMenuButton, &QMenu::aboutToShow, this, [this] {
        pmButtonCfg->setText(Text(kTextPanelConfiguration));
        pmButtonToPanel->setText(Text(kMenuToModuleWindow));
        pmButtonHelp->setText(Text(kMenuModuleHelp));
    });
    connect(pmButtonCfg, &QAction::triggered, this, &TFMain::Panel1MouseDown);
    connect(pmButtonToPanel, &QAction::triggered, this, &TFMain::pmButtonToPanelClick);
    connect(pmButtonHelp, &QAction::triggered, this, &TFMain::pmButtonHelpClick);
}

void TFMain::CreateClientArea() {
    auto *client = new ClientArea(this);
    // The canvas is made without a parent and handed to the ScrolledCanvas.
    Canvas = new DrawingArea(engine_.Scheme, engine_.Wires);
    Canvas->setObjectName(QStringLiteral("DrawingArea"));
    Scroller = new ScrolledCanvas(Canvas, client);
    Panel1 = new TModulePanel(client);
    // Raised so the toolbar stays above the scroller in the strip it covers.
    Panel1->raise();
    client->scroller = Scroller;
    client->panel = Panel1;
    // Keys act where the mouse points, also after the wheel moved the area
    // under it; a picture or wire that follows the mouse follows it there.
    connect(Scroller, &ScrolledCanvas::Scrolled, this, [this] {
        // The editor is told of the scroll only when the cursor is inside the viewport, with the
        // position given in canvas coordinates.
        const QPoint at = Scroller->viewport()->mapFromGlobal(QCursor::pos());
        if (Editor && Scroller->viewport()->rect().contains(at)) Editor->FormMouseMove(Canvas->mapFromGlobal(QCursor::pos()));
    });
    setCentralWidget(client);
    connect(Panel1, &TModulePanel::ButtonClicked, this, &TFMain::ButtonClick);
    connect(Panel1, &TModulePanel::ButtonRightPressed, this, &TFMain::SpeedButtonMouseDown);
    connect(Panel1, &TModulePanel::BackgroundRightPressed, this, [this] { Panel1MouseDown(); });
}

int TFMain::AddButtonPicture(const Picture &picture) {
    QImage image = ToImage(picture);
    // -1 tells the caller that the picture could not be converted.
    if (image.isNull()) return -1;
    if (image.size() != QSize(22, 22)) image = image.scaled(22, 22);
    ImageList1.push_back(QPixmap::fromImage(image));
    // The six mode pictures come first, so the first plug-in picture gets index 6.
    return int(ImageList1.size()) - 1;
}

void TFMain::FormCreate(const StartOptions &options) {
    PARAMS &params = engine_.Params;

    // 1. The splash window, when its library is there.
    using ShowForm = void (*)(char);
    // The splash library is optional; without it the start goes on without a splash.
    void *splash = LoadLibrary(engine_.ProgramFolder + "/Start.so");
    ShowForm showForm = splash ? reinterpret_cast<ShowForm>(FindSymbol(splash, "ShowForm")) : nullptr;
    if (splash) {
        if (showForm) showForm(1);
        QElapsedTimer wait;
        wait.start();
        // Events are processed for at least 200 ms, so the splash gets painted before the slow
        // work below.
        while (wait.elapsed() < 200) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QThread::msleep(10);
        }
    }

    // 2.-4. The engine draws on this window and its plug-ins know it.
    engine_.Scheme.SetSurface(&Canvas->Surface());
    engine_.Wires.SetSurface(&Canvas->Surface());
    params.MainForm = this;
    engine_.Oscilla.SetOwner(this);
    // This value is replaced by the stored language when ReadSettings runs below.
    params.Lang = 1;
    params.WaveShow = WaveShowHook;
    params.SpectrumShow = SpectrumShowHook;
    params.Descr = engine_.Descr;
    engine_.Labels.SetOwner(Canvas);

    // 6.-9. The plug-ins, the start-up log and the toolbar.
    const int n = ScanModules(engine_.Types, engine_.PluginFolders, kStartupLogName,
                              [this](const Picture &tool) { return AddButtonPicture(tool); });
    LoadToolbarFile(engine_.Types);
    // The panel is rebuilt only when the scan found modules.
    if (n != 0) RebuildPanel();

    // 10.-13.
    SetMode(mdMain, true);
    params.Freq = 44100;
    params.FullTime = 5.0;
    ReadSettings();
    // A trailing '/' is guaranteed: "/home/x" becomes "/home/x/", and an empty path becomes "/".
    StartDir = QDir::currentPath().toStdString();
    if (StartDir.empty() || StartDir.back() != '/') StartDir += '/';

    // 14. The help.
    SetHelpFile(FindHelpFile());

    // 15. Project files open with this program.
    RegisterFileType(options.refreshMimeDatabase);

    // 16. The first project.
    FirstProject(options.arguments);

    // The undo history starts from the first project.
    ProjectReplaced();

    // 17. The tip of the day, once the message loop runs.
    if (params.Lang == 0 && Setup.Tip >= 0) QCoreApplication::postEvent(this, new QEvent(kTipOfDayEvent));

    // 18.
    if (showForm) showForm(0);
    UnloadLibrary(splash);
}

void TFMain::RegisterFileType(bool refreshMimeDatabase) {
    // The program icon is saved as PNG bytes in memory and handed to the association code.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ProgramPicture(QStringLiteral("icon")).save(&buffer, "PNG");
    const std::string program = QFile::encodeName(QCoreApplication::applicationFilePath()).toStdString();
    bool changedMime = false;
    RegisterFileAssociation(program, std::vector<uint8_t>(png.begin(), png.end()), &changedMime);
    // The MIME tool is started only when the association changed and a refresh was asked for; when
    // the tool is not on the path, nothing is started.
    if (changedMime && refreshMimeDatabase) {
        const QString tool = QStandardPaths::findExecutable(QStringLiteral("update-mime-database"));
        if (!tool.isEmpty())
            QProcess::startDetached(tool, {QFile::decodeName(QByteArray::fromStdString(FileAssociationPaths().mimeFolder))});
    }
}

void TFMain::FirstProject(const QStringList &arguments) {
    if (!arguments.isEmpty()) {
        const QString first = arguments.first();
        // "-d" shows the debug menu and then falls through to the automatic load below.
        if (first == QLatin1String("-d")) {
            mDebug->menuAction()->setVisible(true);
        } else {
            const std::string name = QFile::encodeName(first).toStdString();
            std::error_code ec;
            // Any other first argument is taken as a project file when it exists and its name is
            // no longer than kProjectNameMax.
            if (name.size() <= kProjectNameMax && std::filesystem::exists(name, ec)) {
                if (LoadProject(name)) {
                    ProjectFileName = name;
                    ShowStatusFileName();
                    return;
                }
                // A named project that does not load leaves no name behind:
                // the start goes on as if none were stored.
                if (name != ProjectFileName) ProjectFileName.clear();
            }
        }
    }
    // ProjectFileName holds the name read from the settings (ReadSettings ran earlier). With
    // automatic loading on and a name stored, no fresh name is made, even when the file cannot be
    // opened.
    if (Setup.AvtoLoad && !ProjectFileName.empty()) {
        if (CanOpenFile(ProjectFileName)) {
            LoadProject(ProjectFileName);
            ShowStatusFileName();
        }
        return;
    }
    // Otherwise the project starts under a free name.
    ProjectFileName = FreeProjectName();
    ShowStatusFileName();
}

void TFMain::ShowStatusFileName() { StatusFileName->setText(FileNameText(ProjectFileName)); }

// ---------------------------------------------------------------------------
// Close and end

void TFMain::closeEvent(QCloseEvent *event) {
    // Nothing goes away under a running calculation: it is cancelled and the
    // close happens once its end has been reported.
    if (runActive_) {
        run_->Cancel();
        closeAfterRun_ = true;
        event->ignore();
        return;
    }
    // Settings are written even when the close is refused.
    const bool close = SaveOnClose();
    WriteSettings();
    if (close)
        event->accept();
    else
        event->ignore();
}

bool TFMain::SaveOnClose() {
    // Nothing needs saving for an empty schematic, an unnamed project or an unchanged one.
    if (engine_.Scheme.CountInstances() == 0 || ProjectFileName.empty() || !Modified) return true;
    // With automatic saving on, the save happens without a question.
    if (!Setup.AvtoSave) {
        const int answer = AskSaveQuestion(this);
        if (answer == TAskSave::kCancel) return false;
        if (answer == TAskSave::kNo) return true;
    }
    switch (Save(ProjectFileName)) {
    case SaveOutcome::Saved:
        ProjectSaved();
        return true;
    case SaveOutcome::Declined: // not over the read-only file, as the user answered
        return true;
    case SaveOutcome::Cancelled:
        return false;
    case SaveOutcome::Failed:
        break;
    }
    MessageWindowById(this, engine_.Params.Lang, kTextCannotSave, kTextSavingError);
    // The file cannot be written: the changes are saved under another name,
    // given up, or the window stays open. Without this question a project
    // that cannot be written would keep the window from ever closing.
    const int answer = AskSaveQuestion(this, Text(kTextSaveElsewhere));
    if (answer == TAskSave::kNo) return true;
    if (answer == TAskSave::kCancel) return false;
    // Save-as runs; the window closes only if that save cleared Modified.
    mSaveClick();
    return !Modified;
}

TFMain::~TFMain() {
    // The filter and editor timer stop first, so no event reaches the engine once its parts are
    // detached below.
    qApp->removeEventFilter(this);
    Editor->Timer1->stop();
    Canvas->SetInput(nullptr);
    // A calculation must not outlive the drawing surface it may draw on.
    if (runActive_) {
        run_->Cancel();
        // Blocks until the calculation thread has ended.
        engine_.Go.Wait();
    }
    // Labels are cleared while their owner is still set, and the owner is reset only after that.
    engine_.Labels.ClearAll();
    engine_.Labels.SetOwner(nullptr);
    engine_.Scheme.SetSurface(nullptr);
    engine_.Wires.SetSurface(nullptr);
    engine_.Params.MainForm = nullptr;
    engine_.Oscilla.SetOwner(nullptr);
    Language.UnloadLanguage();
}

// ---------------------------------------------------------------------------
// Language

void TFMain::ApplyLanguage() {
    Language.LoadLanguage(engine_.Params.Lang);
    ApplyCaptions();
}

void TFMain::SetLanguage(int n) {
    // The engine's language changes only when the switch succeeds.
    if (!Language.SwitchLanguage(n)) return;
    engine_.Params.Lang = char(n);
    ApplyCaptions();
}

void TFMain::ApplyCaptions() {
    // Every registered caption is reloaded; Undo and Redo get their texts from ShowEditMenu,
    // because those texts carry the step description.
    for (auto &[action, number] : captions_) action->setText(Text(number));
    ShowEditMenu();
    SetPanelHints();
    BuildModulesMenu();
    // The editor and inspector connect to this signal to refresh their own texts.
    emit LanguageApplied();
}

// ---------------------------------------------------------------------------
// Settings

void TFMain::ReadSettings() {
    std::string fileName;
    char lang = 0;
    {
        SettingsStore store;
        // Without a stored width the window opens wide enough to show every
        // button of the toolbar; a stored width is kept as it is.
        const WindowPlace place = ReadWindowPlace(store, WindowPlace{y(), x(), height(), std::max(width(), ToolbarWidth())});
        move(place.Left, place.Top);
        // Both sides are clamped to 1..kMaxWindowSide, so a stored width of 20000 becomes 8192.
        resize(std::clamp(place.Width, 1, kMaxWindowSide), std::clamp(place.Height, 1, kMaxWindowSide));
        // A size stored on a larger screen, or a place on no screen, is
        // brought back onto this one; a window that fits keeps its place.
        if (const QScreen *s = screen()) {
            const QRect area = s->availableGeometry();
            const QRect frame = frameGeometry();
            // The window is moved or shrunk only when it is larger than the screen area or lies
            // entirely off it.
            if (frame.width() > area.width() || frame.height() > area.height() || !area.intersects(frame))
                KeepOnScreen();
        }
        ReadSetup(store, Setup, fileName, lang, firstLanguage_);
        engine_.Params.Lang = lang;
        // Continue is enabled only when a lesson index other than 0 is stored.
        mCont->setEnabled(Setup.LessonIndex != 0);
    }
    ProjectFileName = fileName;
    update();
    mHints->setChecked(Setup.Hints);
    // Loads the language read above and applies every caption.
    ApplyLanguage();
    mFlat->setChecked(!Setup.Flat);
    ApplyFlat();
}

int TFMain::ToolbarWidth() const {
    int right = 0;
    for (int i = 0; i < Panel1->ControlCount(); ++i)
        right = std::max(right, Panel1->mapTo(this, Panel1->Control(i)->geometry().bottomRight()).x() + 1);
    // Adds an 8-pixel margin, then caps the result at the screen width: a last button ending at
    // x=411 gives 412 + 8 = 420.
    int needed = right + 8;
    if (const QScreen *s = screen()) needed = std::min(needed, s->availableGeometry().width());
    return needed;
}

void TFMain::WriteSettings() {
    SettingsStore store;
    WriteWindowPlace(store, WindowPlace{y(), x(), height(), width()});
    WriteSetup(store, Setup, ProjectFileName, engine_.Params.Lang);
}

bool TFMain::eventFilter(QObject *watched, QEvent *event) {
    // Tool tips of this window follow the "Hints" setting.
    if (event->type() == QEvent::ToolTip && !Setup.Hints && watched->isWidgetType() &&
        static_cast<QWidget *>(watched)->window() == this)
        return true;
    return QMainWindow::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------
// Modes and the module panel

void TFMain::SetMode(int mode, bool reset) {
    Mode = mode;
    // Mode buttons hold the first kModeCount panel positions; a tag found outside them leaves the
    // pressed state alone.
    const int index = Panel1->IndexOfTag(kModeTagBase + mode);
    if (index >= 0 && index < kModeCount)
        for (int k = 0; k < kModeCount; ++k) Panel1->SetPressed(k, k == index);
    // A reset clears the editor's highlight and tells other listeners through HighlightReset.
    if (reset) {
        if (Editor) Editor->ResetHighlight();
        emit HighlightReset();
    }
}

void TFMain::RebuildPanel() {
    Panel1->SetFlat(Setup.Flat);
    Panel1->Rebuild(PanelLayout(engine_.Types, SelectedType), ImageList1);
    SetPanelHints();
    // An open module window is made anew, with the buttons now its own.
    if (FModules) {
        // The module window is closed and a new one is shown in its place, so it picks up the
        // rebuilt buttons.
        FModules->close();
        FModules = new TFModules(*this, this);
        FModules->show();
    }
}

void TFMain::SetPanelHints() {
    const int types = engine_.Types.CountTypes();
    for (int i = 0; i < Panel1->ControlCount(); ++i) {
        const int tag = Panel1->Tag(i);
        // A mode tag selects a hint text by offset: tag kModeTagBase+2 gives kTextModeHintMain+2.
        // Tags from 0 up to the type count give that type's tool tip.
        if (tag >= kModeTagBase && tag < kModeTagBase + kModeCount)
            Panel1->SetHint(i, Text(kTextModeHintMain + tag - kModeTagBase));
        else if (tag >= 0 && tag < types)
            Panel1->SetHint(i, TypeToolTip(engine_.Types.GetType(tag)));
    }
}

void TFMain::BuildModulesMenu() {
    mModules->clear();
    // The old group goes with the old entries; the new group makes the entries exclusive.
    delete modulesGroup_;
    modulesGroup_ = new QActionGroup(this);
    modulesGroup_->setExclusive(true);
    const int n = engine_.Types.CountTypes();
    // Lists types in PanelPos order: types with PanelPos 2, 0 and 1 give the menu order type 1,
    // type 2, type 0. A type whose PanelPos lies outside 0..n-1 is left out of the menu.
    for (int pos = 0; pos < n; ++pos)
        for (int t = 0; t < n; ++t) {
            const MODULE_TYPE &type = engine_.Types.GetType(t);
            if (type.PanelPos != pos) continue;
            QAction *a = mModules->addAction(MenuText(kmr::plugin::ToolTip(type)));
            a->setCheckable(true);
            a->setData(t);
            modulesGroup_->addAction(a);
            connect(a, &QAction::triggered, this, [this, t] { ModulesMenuClick(t); });
        }
    CheckModulesMenu();
}

void TFMain::CheckModulesMenu() {
    // The first entry whose stored type equals SelectedType is checked; when none matches, the
    // menu is left as it is.
    for (QAction *a : mModules->actions())
        if (a->data().toInt() == SelectedType) {
            a->setChecked(true);
            return;
        }
}

void TFMain::SyncSelection() {
    int found = -1;
    // Finds the first module control tagged with the selected type; only that one stays pressed.
    for (int i = kFirstModuleControl; i < Panel1->ControlCount(); ++i)
        if (found < 0 && Panel1->Tag(i) == SelectedType) found = i;
    for (int i = kFirstModuleControl; i < Panel1->ControlCount(); ++i) Panel1->SetPressed(i, i == found);
    // Switches to the main mode only when the type has a button on the panel.
    if (found >= 0 && Mode != mdMain) SetMode(mdMain, true);
    if (FModules) FModules->ShowChoice(SelectedType);
}

void TFMain::ReleaseModuleButtons() {
    for (int i = kFirstModuleControl; i < Panel1->ControlCount(); ++i) Panel1->SetPressed(i, false);
}

void TFMain::ApplyFlat() { Panel1->SetFlat(Setup.Flat); }

void TFMain::ButtonClick(int tag) {
    // Mode tags below Go switch the editing mode, Go starts a calculation, and any other tag must
    // be a type index.
    if (tag >= kModeTagBase && tag < kModeTagBase + mdGo) {
        Editor->ModeButtonClick(tag - kModeTagBase);
        return;
    }
    if (tag == kModeTagBase + mdGo) {
        Editor->TBGoClick();
        // When Go did not start a run, the current history entry is replaced with the present
        // state.
        if (!runActive_) KeepRunState();
        return;
    }
    if (tag < 0 || tag >= engine_.Types.CountTypes()) return;
    SelectedType = tag;
    const int index = Panel1->IndexOfTag(tag, kFirstModuleControl);
    for (int i = kFirstModuleControl; i < Panel1->ControlCount(); ++i) Panel1->SetPressed(i, i == index);
    if (Mode != mdMain) SetMode(mdMain, true);
    if (FModules) FModules->ShowChoice(SelectedType);
    CheckModulesMenu();
}

void TFMain::ModulesMenuClick(int type) {
    SelectedType = type;
    CheckModulesMenu();
    SyncSelection();
}

void TFMain::SpeedButtonMouseDown(int tag, QPoint at) {
    // Only type buttons get the context menu; ButtonCtx remembers which type it is for.
    if (tag < 0 || tag >= kModeTagBase) return;
    ButtonCtx = tag;
    const int index = Panel1->IndexOfTag(tag, kFirstModuleControl);
    const QWidget *button = Panel1->Control(index);
    // Falls back to the cursor position when no control carries that tag.
    PopupMenuButton->popup(button ? button->mapToGlobal(at) : QCursor::pos());
}

void TFMain::pmButtonToPanelClick() {
    if (ButtonCtx < 0 || ButtonCtx >= engine_.Types.CountTypes()) return;
    // Sets the type's OnPanel flag to true; the panel is then rebuilt and the toolbar file saved.
    engine_.Types.GetType(ButtonCtx).OnPanel = true;
    RebuildPanel();
    SaveToolbarFile(engine_.Types);
}

void TFMain::mWModulesClick() {
    if (!FModules) FModules = new TFModules(*this, this);
    FModules->show();
    FModules->raise();
}

void TFMain::Panel1MouseDown() {
    if (EditingLocked()) return;
    TToolBarCtrl dialog(engine_.Types, this);
    // Only result 1 rebuilds the panel and the menu.
    if (ExecModal(dialog) != 1) return;
    RebuildPanel();
    BuildModulesMenu();
    SetMode(Mode, true);
}

void TFMain::ChosenInModuleWindow(int type) {
    if (type < 0 || type >= engine_.Types.CountTypes()) return;
    SelectedType = type;
    if (Mode != mdMain) SetMode(mdMain, true);
    // The choice came from the module window, so no panel button stays pressed.
    ReleaseModuleButtons();
    CheckModulesMenu();
}

void TFMain::MoveToToolbar(int type) {
    if (type < 0 || type >= engine_.Types.CountTypes()) return;
    // The opposite of pmButtonToPanelClick: OnPanel becomes false.
    engine_.Types.GetType(type).OnPanel = false;
    RebuildPanel();
    SaveToolbarFile(engine_.Types);
}

void TFMain::pmButtonHelpClick() {
    if (ButtonCtx < 0 || ButtonCtx >= engine_.Types.CountTypes()) return;
    const MODULE_TYPE &type = engine_.Types.GetType(ButtonCtx);
    // Help is asked only of a type whose plug-in is loaded.
    if (type.Loaded()) kmr::plugin::Help(type);
}

// ---------------------------------------------------------------------------
// Calculation

void TFMain::SetRun(GoRun *run) {
    // A null run goes back to the built-in thread run.
    run_ = run ? run : &threadRun_;
    FormGo->SetRun(*run_);
}

// Locks the inspector, the drawing, the toolbar, the file commands and the edit menu for the
// length of the run.
void TFMain::RunStarted() {
    runActive_ = true;
    Insp->SetRunning(true);
    Canvas->SetDrawingHeld(true);
    Panel1->setEnabled(false);
    EnableFileCommands();
    ShowEditMenu();
    StatusText->setText(Text(kTextCalculationStarted));
    FormGo->Show(engine_.Scheme.CountInstances(), engine_.Wires.CountNets(), engine_.Wires.CountSegments());
}

void TFMain::RunEnded(RunEnd end) {
    runActive_ = false;
    Insp->SetRunning(false);
    Canvas->SetDrawingHeld(false);
    Panel1->setEnabled(true);
    EnableFileCommands();
    KeepRunState();
    ShowEditMenu();
    FormGo->Timer1->stop();
    FormGo->hide();
    // The editor gets the elapsed time and the pending-close flag before that flag is reset.
    Editor->GoEnded(end, run_->Elapsed(), closeAfterRun_);
    if (closeAfterRun_) {
        // The flag is reset before close(), and runActive_ is already false, so closeEvent takes
        // its normal path with the save question.
        closeAfterRun_ = false;
        close();
    }
}

// ---------------------------------------------------------------------------
// Inspector

void TFMain::InstancesAboutToChange() { Insp->Clear(); }

void TFMain::ShowStatus(const QString &text) { StatusText->setText(text); }

EditorWindow::AreaLimits TFMain::Limits() const {
    // The window's size, and as much more as the drawing area reaches
    // beyond what the window shows of it.
    const QSize beyond = Scroller->Beyond();
    // The third value is the toolbar height that covers the top of the area.
    return AreaLimits{width() + beyond.width(), height() + beyond.height(), Panel1->height()};
}

void TFMain::RepaintToolbar() { Panel1->update(); }

void TFMain::InstanceEditedOutside(int slot) {
    Modified = true;
    // Only the changed instance is redrawn, then the inspector is refreshed and an undo step
    // recorded.
    engine_.Scheme.DrawOne(slot);
    Canvas->update();
    Insp->Refresh();
    Edited(kUndoModuleSetup);
}

// ---------------------------------------------------------------------------
// Undo and redo

bool TFMain::Snapshot(UndoHistory::Bytes &state) {
    bool readOnly = false; // the file's flag, not the schematic's
    // A local false read-only flag is passed, so snapshots never carry the file's flag.
    return ProjectBytes(Project{engine_.Scheme, engine_.Wires, engine_.Labels, engine_.Params, readOnly}, state);
}

void TFMain::Edited(int what) {
    // Nothing is read while the calculation owns the schematic.
    if (runActive_) return;
    UndoHistory::Bytes state;
    // Modified is set only when the history took the new state.
    if (Snapshot(state) && History.Record(what, std::move(state))) Modified = true;
    ShowEditMenu();
    FitArea();
}

void TFMain::ProjectReplaced() {
    Modified = false;
    UndoHistory::Bytes state;
    Snapshot(state);
    // Clears the history and makes the current schematic its only state.
    History.Reset(std::move(state));
    ShowEditMenu();
    FitArea();
}

void TFMain::ProjectSaved() {
    Modified = false;
    History.MarkSaved();
}

void TFMain::KeepRunState() {
    UndoHistory::Bytes state;
    // Overwrites the current history entry instead of adding a step.
    if (Snapshot(state)) History.Replace(std::move(state));
}

void TFMain::Restore(const UndoHistory::Bytes *state) {
    if (!state) return;
    // The inspector lets go of its instance while the schematic is
    // replaced, and shows it again when it is still there.
    const int inspected = Insp->isVisible() ? Insp->SelectedInstance() : 0;
    Editor->ResetHighlight();
    emit SchematicReplacing();
    // A copy is loaded into, so the window's ReadOnly flag stays as it is.
    bool readOnly = ReadOnly;
    int maxX = 0, maxY = 0;
    LoadProjectBytes(Project{engine_.Scheme, engine_.Wires, engine_.Labels, engine_.Params, readOnly}, *state, maxX, maxY);
    Canvas->Redraw();
    FitArea();
    // The inspector reopens only when the same slot still holds an instance.
    if (inspected != 0 && engine_.Scheme.Get(inspected)) Insp->OpenFor(inspected);
    // Undoing back to the saved state clears Modified again.
    Modified = !History.AtSaved();
    ShowEditMenu();
}

void TFMain::mUndoClick() {
    // Undo and redo do nothing while file commands are held.
    if (!FileCommandsHeld()) Restore(History.Undo());
}

void TFMain::mRedoClick() {
    if (!FileCommandsHeld()) Restore(History.Redo());
}

void TFMain::ShowEditMenu() {
    const bool free = !EditingLocked();
    mUndo->setText(EditEntry(kMenuUndo, History.UndoWhat()));
    mRedo->setText(EditEntry(kMenuRedo, History.RedoWhat()));
    // Both entries stay disabled while editing is locked, whatever the history holds.
    mUndo->setEnabled(free && History.CanUndo());
    mRedo->setEnabled(free && History.CanRedo());
}

// ---------------------------------------------------------------------------
// The drawing area and the screen

void TFMain::FitArea() {
    // The right and bottom edges of every instance, segment and label.
    int right = 0, bottom = 0;
    // Module and wire slots start at 1, label slots at 0. A module at (100,40) with end (60,30)
    // reaches 160 to the right and 70 down.
    for (int slot = 1; slot < MODULES::kSlotCount; ++slot)
        if (const MODULE *m = engine_.Scheme.Get(slot)) {
            right = std::max(right, m->loc.x + m->end.x);
            bottom = std::max(bottom, m->loc.y + m->end.y);
        }
    for (int slot = 1; slot < WIRES::kSlots; ++slot)
        if (const SEGMENT *s = engine_.Wires.Slot(slot); s && s->InUse()) {
            right = std::max({right, s->a.x, s->b.x});
            bottom = std::max({bottom, s->a.y, s->b.y});
        }
    for (int slot = 0; slot < LABCLASS::kSlots; ++slot)
        if (const LABEL *l = engine_.Labels.Get(slot)) {
            right = std::max(right, l->Left + l->Width);
            bottom = std::max(bottom, l->Top + l->Height);
        }
    // Each side is capped at kMaxWindowSide.
    Scroller->SetExtent(QSize(std::min(right, kMaxWindowSide), std::min(bottom, kMaxWindowSide)));
}

void TFMain::KeepOnScreen() {
    const QScreen *s = screen();
    if (!s) return;
    const QRect area = s->availableGeometry();
    // The frame the window system adds around the window counts too.
    const QSize frame = frameGeometry().size() - geometry().size();
    // Shrinks only when needed, never below 1. On a 1920x1040 area with a 2x30 frame, a 2000-wide
    // window becomes 1918 wide.
    const int w = std::min(width(), std::max(area.width() - frame.width(), 1));
    const int h = std::min(height(), std::max(area.height() - frame.height(), 1));
    if (w != width() || h != height()) resize(w, h);
    // Then the left edge is clamped into 0..1920-1918-2, that is to 0; when the window fits, its
    // place is kept.
    const int left = std::clamp(x(), area.left(), std::max(area.left(), area.right() + 1 - w - frame.width()));
    const int top = std::clamp(y(), area.top(), std::max(area.top(), area.bottom() + 1 - h - frame.height()));
    if (left != x() || top != y()) move(left, top);
}

// ---------------------------------------------------------------------------
// Events

void TFMain::ShowTipOfDay() {
    // The tip is shown only when the language is 0, the same check FormCreate makes before
    // posting.
    if (engine_.Params.Lang == 0) kmr::ShowTipOfDay(this);
}

bool TFMain::event(QEvent *event) {
    // The window system's frame is known once the window shows: a window
    // that is then larger than the screen is made to fit it.
    if (event->type() == QEvent::Show) {
        // The base class handles the show first, so the frame size is known when it is checked.
        const bool shown = QMainWindow::event(event);
        if (const QScreen *s = screen()) {
            const QRect area = s->availableGeometry();
            if (frameGeometry().width() > area.width() || frameGeometry().height() > area.height()) KeepOnScreen();
        }
        return shown;
    }
    if (event->type() == kTipOfDayEvent) {
        // Shows the tip directly; the language check was made before the event was posted.
        kmr::ShowTipOfDay(this);
        return true;
    }
    if (event->type() == RunEndEvent::kType) {
        // The calculation's end arrives as an event, so RunEnded runs on the window's thread.
        RunEnded(static_cast<RunEndEvent *>(event)->End());
        return true;
    }
    return QMainWindow::event(event);
}

} // namespace kmr
