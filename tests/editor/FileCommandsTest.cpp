// The file commands of the main window with their dialogs answered by the
// test: Open, Save, Save as and New with their questions and fallbacks, a
// schematic made with the mouse and taken through a file and back, the
// picture export, printing, the module wizard and the settings command.
#include "WireTest.h"

#include <QAction>
#include <QFileDialog>
#include <QImage>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QScreen>
#include <QStatusBar>
#include <QTest>
#include <cerrno>
#include <cstring>
#include <deque>
#include <filesystem>
#include <sys/stat.h>
#include <utime.h>

#include "DebugDump.h"
#include "Project.h"
#include "Ufile.h"
#include "Upform.h"
#include "Texts.h"

namespace {

using edtest::Text;
namespace fs = std::filesystem;

// kYes is also the answer the fixture gives when its script is empty, so an unscripted save
// question is answered yes.
constexpr int kYes = 1, kNo = 7, kCancel = 2; // answers of the save question

// A name with a blank and letters beyond ASCII.
const char *const kOddName = "мой проект 1.kpj";

// One dialog the test saw, and how it answered it.
struct Seen {
    QString type, title, text;
};

// Each dialog the window shows passes through the SetUp answer, which records it in `seen` and
// answers it with the next entry of `script`.
class FileCommandsTest : public edtest::WireFixture {
protected:
    using Answer = std::function<int(QDialog &)>;

    void SetUp() override {
        WireFixture::SetUp();
        modal.answer = [this](QDialog &dialog) {
            // Only the class name and caption are taken for every dialog; the text is filled below
            // where the dialog has one.
            Seen s{QString::fromLatin1(dialog.metaObject()->className()), dialog.windowTitle(), QString()};
            if (auto *box = qobject_cast<QMessageBox *>(&dialog)) s.text = box->text();
            if (auto *label = dialog.findChild<QLabel *>(QStringLiteral("Label1"))) s.text = label->text();
            // The later checks win: for a file dialog the text is its first selected file, else
            // Label1's text, else a message box's text.
            if (auto *files = qobject_cast<QFileDialog *>(&dialog)) s.text = files->selectedFiles().value(0);
            seen.push_back(s);
            // An empty script answers 1, which is QDialog::Accepted and kYes.
            if (script.empty()) return 1;
            Answer next = std::move(script.front());
            script.pop_front();
            return next(dialog);
        };
    }

    // Answers for the coming dialogs, in order.
    void Script(std::initializer_list<Answer> answers) {
        // Clearing `seen` here makes Types() cover only the command that follows.
        script.assign(answers.begin(), answers.end());
        seen.clear();
    }
    static Answer Reply(int result) {
        return [result](QDialog &) { return result; };
    }
    // Chooses `name` in a file dialog.
    static Answer Choose(const std::string &name) {
        return [name](QDialog &dialog) {
            auto &files = dynamic_cast<QFileDialog &>(dialog);
            // The name is made absolute against the test's current folder and passed through
            // FileNameText so names such as kOddName, with a blank and Cyrillic letters, reach the
            // dialog whole.
            files.selectFile(kmr::FileNameText(fs::absolute(name).string()));
            return int(QDialog::Accepted);
        };
    }
    std::vector<QString> Types() const {
        std::vector<QString> types;
        for (const Seen &s : seen) types.push_back(s.type);
        return types;
    }

    // The type file names of the instances, in slot order.
    std::vector<std::string> Instances() {
        std::vector<std::string> names;
        // Slot 0 is not a slot for instances, and empty slots are skipped, so the list holds only
        // placed instances.
        for (int s = 1; s < MODULES::kSlotCount; ++s)
            if (const MODULE *m = Scheme().Get(s)) names.push_back(engine->Types.GetType(m->Index).FileName);
        return names;
    }

    // The picture size of instances of `plugin`.
    CPOINT EndOf(const char *plugin) {
        // The instance is placed only to read its size and is deleted again, leaving the schematic
        // as it was.
        const int slot = Put(plugin, 0, 0);
        const CPOINT end = Scheme().Get(slot)->end;
        Scheme().DeleteInstance(slot);
        return end;
    }

    // The window as a project "a.kpj" of one Delay was opened in it.
    void OpenA() {
        // The Open finds no unsaved changes, so the script needs only the file choice.
        edtest::MakeProject("a.kpj", "Delay.kmd");
        Script({Choose("a.kpj")});
        W().mOpenClick();
        ASSERT_EQ(Instances(), std::vector<std::string>{"Delay.kmd"});
        ASSERT_FALSE(W().Modified);
    }

    std::deque<Answer> script;
    std::vector<Seen> seen;
};

const QString kAsk = QStringLiteral("kmr::TAskSave"), kFiles = QStringLiteral("QFileDialog"),
              kMessage = QStringLiteral("kmr::TFormMessage"), kBox = QStringLiteral("QMessageBox");

// ---------------------------------------------------------------------------
// Open

// Only regular files are opened as projects: a FIFO would make the program
// wait for ever, a folder holds no project.
TEST(CanOpenFile, TakesRegularFilesOnly) {
    // The FIFO, the folder and the missing name all end in .kpj, so only the kind of file can make
    // CanOpenFile refuse them.
    edtest::TempFolder folder;
    edtest::WriteFile("p.kpj", "x");
    ASSERT_EQ(mkfifo("fifo.kpj", 0600), 0);
    std::filesystem::create_directory("folder.kpj");
    EXPECT_TRUE(kmr::TFMain::CanOpenFile("p.kpj"));
    for (const char *name : {"fifo.kpj", "folder.kpj", "missing.kpj", "   "}) EXPECT_FALSE(kmr::TFMain::CanOpenFile(name)) << name;
}

TEST_F(FileCommandsTest, OpenAsksAboutChangesFirst) {
    struct Case {
        const char *what;
        bool modified;
        std::string name; // ProjectFileName before the Open
        std::vector<Answer> answers;
        std::vector<QString> windows;
        bool opened, saved; // b.kpj loaded; the old project saved first
    };
    const Case cases[] = {
        {"cancel stops", true, "a.kpj", {Reply(kCancel)}, {kAsk}, false, false},
        {"no loads without saving", true, "a.kpj", {Reply(kNo), Choose("b.kpj")}, {kAsk, kFiles}, true, false},
        {"yes saves, then loads", true, "a.kpj", {Reply(kYes), Choose("b.kpj")}, {kAsk, kFiles}, true, true},
        {"no name: no question", true, "", {Choose("b.kpj")}, {kFiles}, true, false},
        {"unchanged: no question", false, "a.kpj", {Choose("b.kpj")}, {kFiles}, true, false},
        {"the dialog cancelled", false, "a.kpj", {Reply(QDialog::Rejected)}, {kFiles}, false, false},
    };
    Start({"Delay.kmd", "Plusbox.kmd"});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Both files are made anew for each case because the "yes" case writes the window's
        // project over a.kpj.
        edtest::MakeProject("a.kpj", "Delay.kmd");
        edtest::MakeProject("b.kpj", "Plusbox.kmd");
        // Any difference from this copy afterwards shows that Open saved the old project first.
        const std::string before = edtest::ReadFile("a.kpj");
        Scheme().ClearAll();
        Put("Delay.kmd", 64, 80);
        Put("Delay.kmd", 160, 80); // the change
        // An empty name leaves nothing to save to, so the question is skipped even with changes.
        W().ProjectFileName = c.name;
        W().Modified = c.modified;
        script.assign(c.answers.begin(), c.answers.end());
        seen.clear();
        W().mOpenClick();
        EXPECT_EQ(Types(), c.windows);
        if (c.opened) {
            EXPECT_EQ(Instances(), std::vector<std::string>{"Plusbox.kmd"});
            EXPECT_EQ(W().ProjectFileName, fs::absolute("b.kpj").string());
            EXPECT_EQ(W().StatusFileName->text(), kmr::FileNameText(W().ProjectFileName));
            EXPECT_FALSE(W().Modified);
        } else {
            // Two instances left means the two Delays placed above survived a cancelled Open.
            EXPECT_EQ(Instances().size(), 2u);
            EXPECT_EQ(W().Modified, c.modified);
        }
        EXPECT_EQ(edtest::ReadFile("a.kpj") != before, c.saved);
    }
    // The dialog starts at the project's own file and is captioned string 22.
    edtest::MakeProject(kOddName, "Delay.kmd");
    // Unmodified, so the Open goes straight to the file dialog.
    W().Modified = false;
    Script({Choose(kOddName)});
    W().mOpenClick();
    EXPECT_EQ(W().StatusFileName->text(), kmr::FileNameText(fs::absolute(kOddName).string()));
    // Cancelling the second Open records only the dialog, whose preset selection shows where it
    // started.
    Script({Reply(QDialog::Rejected)});
    W().mOpenClick();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].title, Text(kmr::kTextOpenProject));
    EXPECT_EQ(seen[0].text, kmr::FileNameText(fs::absolute(kOddName).string()));
}

TEST_F(FileCommandsTest, DamagedFileLeavesThePreviousProject) {
    Start({"Delay.kmd", "Plusbox.kmd"});
    OpenA();
    const std::string aName = W().ProjectFileName;
    const QString aStatus = W().StatusFileName->text();
    const std::string good = edtest::ReadFile("a.kpj");
    // A project of a type that is not installed here.
    std::string unknown = good;
    // The replacement is exactly as long as the span it overwrites, so the file keeps its size and
    // every other byte.
    const size_t type = 26 + 14 + 1 + 4;
    unknown.replace(type, 11, "Nothere.kmd");

    struct Case {
        const char *what;
        std::string bytes;
        std::vector<QString> windows;
    };
    const Case cases[] = {
        {"not a project", "not a project at all", {kFiles, kMessage}},
        {"cut in the module record", good.substr(0, 100), {kFiles, kMessage}},
        {"cut in the labels section", good.substr(0, good.size() - 2), {kFiles, kMessage}},
        {"a type not installed", unknown, {kFiles, kMessage, kMessage}},
        {"no such file", "", {kFiles, kMessage}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove("bad.kpj");
        // With no bytes the file is left absent, which gives the "no such file" case.
        if (!c.bytes.empty()) edtest::WriteFile("bad.kpj", c.bytes);
        Script({Choose("bad.kpj")});
        W().mOpenClick();
        EXPECT_EQ(Types(), c.windows);
        ASSERT_FALSE(seen.empty());
        // Whatever went wrong, the last window is the loading error.
        EXPECT_EQ(seen.back().text, Text(kmr::kTextCannotLoad));
        EXPECT_EQ(seen.back().title, Text(kmr::kTextLoadingError));
        EXPECT_EQ(Instances(), std::vector<std::string>{"Delay.kmd"});
        EXPECT_EQ(Scheme().Get(1)->loc, (CPOINT{64, 80}));
        EXPECT_EQ(W().ProjectFileName, aName);
        EXPECT_EQ(W().StatusFileName->text(), aStatus);
        EXPECT_FALSE(W().Modified);
        // Only the missing-type case has three windows; its first message names the missing type
        // in its caption.
        if (c.windows.size() == 3) {
            EXPECT_EQ(seen[1].text, Text(kmr::kTextTypeNotInstalled));
            EXPECT_EQ(seen[1].title, QStringLiteral("Nothere.kmd"));
        }
    }

    // Changes the user chose not to save are still there when the file that
    // was to replace them does not load.
    Put("Plusbox.kmd", 160, 80);
    W().Modified = true;
    edtest::WriteFile("bad.kpj", "not a project at all");
    // No declines saving, then the chosen file fails to load; the unsaved schematic must stay as
    // it was and a.kpj must stay unwritten.
    Script({Reply(kNo), Choose("bad.kpj")});
    W().mOpenClick();
    EXPECT_EQ(Instances(), (std::vector<std::string>{"Delay.kmd", "Plusbox.kmd"}));
    EXPECT_TRUE(W().Modified);
    EXPECT_EQ(edtest::ReadFile("a.kpj"), good);
}

TEST_F(FileCommandsTest, TheWindowGrowsToShowALoadedProject) {
    Start({"Delay.kmd"});
    const CPOINT end = EndOf("Delay.kmd");
    // Placed at 800 - end.x, 500 - end.y, the Delay's far corner lands at (800, 500); the rate and
    // length differ from the defaults so the load can be seen to set them.
    edtest::MakeProject("wide.kpj", "Delay.kmd", CPOINT{800 - end.x, 500 - end.y}, 22050, 2.5);
    // The window must start narrower than it is expected to become.
    ASSERT_LT(W().width(), 824);
    Script({Choose("wide.kpj")});
    W().mOpenClick();
    // As large as the schematic needs, as far as the screen allows; the
    // drawing area reaches the schematic's far corner.
    const QRect screen = W().screen()->availableGeometry();
    // The frame's extra width and height are subtracted from the screen, since width() and
    // height() measure the window without its frame.
    const QSize frame = W().frameGeometry().size() - W().size();
    EXPECT_GE(W().width(), std::min(824, screen.width() - frame.width()));
    EXPECT_GE(W().height(), std::min(566, screen.height() - frame.height()));
    EXPECT_TRUE(screen.contains(W().frameGeometry())) << "the window stays on the screen";
    EXPECT_GE(W().Canvas->width(), 800);
    EXPECT_GE(W().Canvas->height(), 500);
    EXPECT_EQ(engine->Params.Freq, 22050);
    EXPECT_EQ(engine->Params.FullTime, 2.5);
}

// ---------------------------------------------------------------------------
// Save and Save as

TEST_F(FileCommandsTest, Save) {
    struct Case {
        const char *what;
        std::string name;
        bool readOnly;
        std::vector<Answer> answers;
        std::vector<QString> windows;
        bool written;
    };
    const Case cases[] = {
        {"saves", "p.kpj", false, {}, {}, true},
        {"read-only, answered no", "p.kpj", true, {Reply(kNo)}, {kAsk}, false},
        {"read-only, closed", "p.kpj", true, {Reply(kCancel)}, {kAsk}, false},
        {"read-only, answered yes", "p.kpj", true, {Reply(kYes)}, {kAsk}, true},
        {"a folder that is not there", "nowhere/p.kpj", false, {}, {kMessage}, false},
    };
    Start({"Delay.kmd"});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        edtest::MakeProject("p.kpj", "Plusbox.kmd");
        const std::string before = edtest::ReadFile("p.kpj");
        struct stat old;
        ASSERT_EQ(stat("p.kpj", &old), 0);
        // The file is backdated by 100 s so a file left alone keeps exactly this modification
        // time.
        utimbuf past{old.st_atime - 100, old.st_mtime - 100};
        ASSERT_EQ(utime("p.kpj", &past), 0);
        Scheme().ClearAll();
        Put("Delay.kmd", 96, 96);
        W().ProjectFileName = c.name;
        W().ReadOnly = c.readOnly;
        W().Modified = true;
        // Cleared so a successful save shows by the name it writes back.
        W().StatusFileName->clear();
        script.assign(c.answers.begin(), c.answers.end());
        seen.clear();
        W().mJSaveClick();
        EXPECT_EQ(Types(), c.windows);
        // Read-only cases end in the question about saving over a read-only file.
        if (!c.windows.empty() && c.windows.back() == kAsk) {
            EXPECT_EQ(seen.back().text, Text(kmr::kTextSaveOverReadOnly));
        }
        if (!c.windows.empty() && c.windows.back() == kMessage) {
            EXPECT_EQ(seen.back().text, Text(kmr::kTextCannotSave));
            EXPECT_EQ(seen.back().title, Text(kmr::kTextSavingError));
        }
        struct stat now;
        // p.kpj exists in every case, including the missing-folder one, whose save targets
        // nowhere/p.kpj instead.
        ASSERT_EQ(stat("p.kpj", &now), 0);
        if (c.written) {
            EXPECT_NE(edtest::ReadFile("p.kpj"), before);
            EXPECT_FALSE(W().Modified);
            EXPECT_EQ(W().StatusFileName->text(), QStringLiteral("p.kpj"));
            EXPECT_EQ(edtest::ReadFile("p.kpj")[40], c.readOnly ? 1 : 0); // the flag stays with the project
        } else {
            EXPECT_EQ(edtest::ReadFile("p.kpj"), before);
            // The backdated time still standing proves nothing touched the file.
            EXPECT_EQ(now.st_mtime, past.modtime);
            EXPECT_TRUE(W().Modified);
        }
        EXPECT_EQ(W().ReadOnly, c.readOnly);
    }
}

TEST_F(FileCommandsTest, SaveAs) {
    Start({"Delay.kmd"});
    Put("Delay.kmd", 96, 96);

    // A failed save changes neither the name nor the read-only flag.
    W().ProjectFileName = "p.kpj";
    W().ReadOnly = true;
    W().Modified = true;
    // The folder "nowhere" does not exist, so the save fails after the file choice.
    Script({Choose("nowhere/q.kpj")});
    W().mSaveClick();
    EXPECT_EQ(Types(), (std::vector<QString>{kFiles, kMessage}));
    EXPECT_EQ(seen[0].title, Text(kmr::kTextSaveProjectAs));
    EXPECT_EQ(seen[1].text, Text(kmr::kTextCannotSave));
    EXPECT_EQ(W().ProjectFileName, "p.kpj");
    EXPECT_TRUE(W().ReadOnly);
    EXPECT_TRUE(W().Modified);

    // A read-only project is saved as another file without a question; the
    // copy is no longer read-only.
    Script({Choose(kOddName)});
    W().mSaveClick();
    EXPECT_EQ(Types(), std::vector<QString>{kFiles});
    const std::string chosen = fs::absolute(kOddName).string();
    EXPECT_EQ(W().ProjectFileName, chosen);
    EXPECT_EQ(W().StatusFileName->text(), QString::fromUtf8(chosen.c_str()));
    EXPECT_FALSE(W().ReadOnly);
    EXPECT_FALSE(W().Modified);
    // The copy is written with the read-only byte cleared.
    EXPECT_EQ(edtest::ReadFile(kOddName)[40], 0);

    // Cancelled: nothing happens.
    W().Modified = true;
    Script({Reply(QDialog::Rejected)});
    W().mSaveClick();
    EXPECT_TRUE(W().Modified);
    EXPECT_EQ(W().ProjectFileName, chosen);
}

// ---------------------------------------------------------------------------
// New

TEST_F(FileCommandsTest, New) {
    struct Case {
        const char *what;
        bool modified, exists;
        std::vector<Answer> answers;
        std::vector<QString> windows;
        bool emptied;
    };
    const Case cases[] = {
        {"a new name", false, false, {Choose("n.kpj")}, {kFiles}, true},
        {"an existing file, yes", false, true, {Choose("n.kpj"), Reply(QMessageBox::Yes)}, {kFiles, kBox}, true},
        {"an existing file, no", false, true, {Choose("n.kpj"), Reply(QMessageBox::No)}, {kFiles, kBox}, false},
        {"the dialog cancelled", false, false, {Reply(QDialog::Rejected)}, {kFiles}, false},
        {"changes: cancel stops", true, false, {Reply(kCancel)}, {kAsk}, false},
        {"changes: no goes on", true, false, {Reply(kNo), Choose("n.kpj")}, {kAsk, kFiles}, true},
    };
    Start({"Delay.kmd"});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Removed in each case so "exists" depends only on the case.
        fs::remove("n.kpj");
        if (c.exists) edtest::MakeProject("n.kpj", "Delay.kmd");
        const std::string before = edtest::ReadFile("n.kpj");
        Scheme().ClearAll();
        Put("Delay.kmd", 96, 96);
        // A label too, so emptying can be seen to clear labels as well as instances.
        engine->Labels.CreateLabel(10, 60, "text");
        W().ProjectFileName = "old.kpj";
        W().StatusFileName->setText(QStringLiteral("old.kpj"));
        W().ReadOnly = true;
        W().Modified = c.modified;
        script.assign(c.answers.begin(), c.answers.end());
        seen.clear();
        W().mCreateClick();
        EXPECT_EQ(Types(), c.windows);
        // The overwrite question names the chosen file in its caption.
        if (!c.windows.empty() && c.windows.back() == kBox) {
            EXPECT_EQ(seen.back().text, Text(kmr::kTextFileExists));
            EXPECT_EQ(seen.back().title, kmr::FileNameText(fs::absolute("n.kpj").string()));
        }
        if (c.emptied) {
            EXPECT_EQ(Scheme().CountInstances(), 0);
            EXPECT_EQ(engine->Labels.CountLabels(), 0);
            EXPECT_EQ(W().ProjectFileName, fs::absolute("n.kpj").string());
            EXPECT_EQ(W().StatusFileName->text(), kmr::FileNameText(W().ProjectFileName));
            EXPECT_FALSE(W().ReadOnly);
            EXPECT_FALSE(W().Modified);
        } else {
            EXPECT_EQ(Scheme().CountInstances(), 1);
            EXPECT_EQ(W().ProjectFileName, "old.kpj");
            EXPECT_TRUE(W().ReadOnly);
            EXPECT_EQ(W().Modified, c.modified);
        }
        // New writes nothing.
        EXPECT_EQ(edtest::ReadFile("n.kpj"), before);
        // Neither the old name nor the chosen one is written by New.
        EXPECT_FALSE(fs::exists("old.kpj"));
    }
}

// ---------------------------------------------------------------------------
// The round trip

TEST_F(FileCommandsTest, MouseMadeSchematicThroughAFileAndBack) {
    kmr::TFMain &w = Start({"Tonegen.kmd", "Filter.kmd", "Taperec.kmd"});
    engine->Params.Freq = 11025;
    engine->Params.FullTime = 0.2;
    // PlaceWithMouse returns the new slot, or 0 when placing failed.
    const int gen = PlaceWithMouse("Tonegen.kmd", 100, 100), filter = PlaceWithMouse("Filter.kmd", 196, 100),
              rec = PlaceWithMouse("Taperec.kmd", 292, 100);
    ASSERT_EQ(Scheme().CountInstances(), 3);
    ASSERT_TRUE(gen && filter && rec);
    ModeButton(kmr::mdSolder);
    // One drag from the generator's pin 1 to the filter's pin 2 makes one segment; the three
    // detour drags bring the count to 4.
    Drag({Pin(gen, 1).x, Pin(gen, 1).y}, {Pin(filter, 2).x, Pin(filter, 2).y});
    // The second wire takes a detour below the modules.
    const CPOINT out = Pin(filter, 1), in = Pin(rec, 2);
    Drag({out.x, out.y}, {out.x, 200});
    Drag({out.x, 200}, {in.x, 200});
    Drag({in.x, 200}, {in.x, in.y});
    ASSERT_EQ(Wires().CountSegments(), 4);
    ASSERT_EQ(PinNetOf(rec, 2), PinNetOf(filter, 1));
    w.mAddText->trigger();
    ASSERT_EQ(engine->Labels.CountLabels(), 1);
    ASSERT_TRUE(w.Modified);

    // Both dumps are written as text and joined, so a schematic can be compared as one string
    // before and after the file.
    auto dump = [this](const char *tag) {
        const std::string modules = std::string(tag) + "-modules.dbg", segments = std::string(tag) + "-segments.dbg";
        EXPECT_TRUE(kmr::WriteModulesDump(Scheme(), modules.c_str()));
        EXPECT_TRUE(kmr::WriteSegmentsDump(Wires(), segments.c_str()));
        return edtest::ReadFile(modules) + edtest::ReadFile(segments);
    };
    const std::string made = dump("made");

    Script({Choose(kOddName)});
    // mSave is Save as, so it opens the file dialog that the script answers.
    w.mSave->trigger();
    EXPECT_FALSE(w.Modified);
    const std::string saved = edtest::ReadFile(kOddName);

    // Whatever holds an instance hears of New and Open while the instances
    // are still there.
    std::vector<int> replacing;
    // The count is taken when the signal fires: 3 at New, then 0 at the Open that follows, as
    // checked below.
    QObject::connect(&w, &kmr::TFMain::SchematicReplacing, [&] { replacing.push_back(Scheme().CountInstances()); });
    Script({Choose("other.kpj")});
    w.mCreate->trigger();
    EXPECT_EQ(Scheme().CountInstances(), 0);
    EXPECT_EQ(Wires().CountSegments(), 0);
    EXPECT_EQ(engine->Labels.CountLabels(), 0);
    EXPECT_NE(dump("new"), made);
    // Changed so the load has to bring back the saved 11025.
    engine->Params.Freq = 44100;

    // F3 opens, F2 saves.
    Script({Choose(kOddName)});
    KeyAt(400, 250, Qt::Key_F3);
    EXPECT_EQ(Types(), std::vector<QString>{kFiles});
    EXPECT_EQ(w.ProjectFileName, fs::absolute(kOddName).string());
    EXPECT_EQ(dump("loaded"), made);
    EXPECT_EQ(engine->Labels.CountLabels(), 1);
    EXPECT_EQ(engine->Params.Freq, 11025);
    EXPECT_EQ(replacing, (std::vector<int>{3, 0}));
    w.Modified = true;
    // Removed so F2 must write the file anew, byte for byte the same as the first save.
    fs::remove(kOddName);
    KeyAt(400, 250, Qt::Key_F2);
    EXPECT_FALSE(w.Modified);
    EXPECT_EQ(edtest::ReadFile(kOddName), saved);

    // The renderer calculates the file the editor wrote.
    fs::create_directory("render");
    QProcess render;
    render.start(QStringLiteral(KMR_RENDER),
                 {QStringLiteral("--out"), QStringLiteral("render"), QStringLiteral("--quiet"),
                  kmr::FileNameText(fs::absolute(kOddName).string())});
    // Waits at most 60 s for the renderer.
    ASSERT_TRUE(render.waitForFinished(60000));
    EXPECT_EQ(render.exitCode(), 0) << render.readAllStandardError().toStdString();
    std::error_code ec;
    // 11025 Hz for 0.2 s gives 2205 samples; at two bytes each after a 44-byte WAV header the file
    // holds 4454 bytes.
    EXPECT_EQ(fs::file_size("render/Taperec00.wav", ec), 44u + 2205u * 2u);
}

// ---------------------------------------------------------------------------
// During a calculation

TEST_F(FileCommandsTest, NothingReplacesTheSchematicDuringACalculation) {
    Start({"Delay.kmd"});
    edtest::FakeRun run;
    // The fake run reports running until the test sets running to false.
    W().SetRun(&run);
    Put("Delay.kmd", 96, 96);
    W().ProjectFileName = "p.kpj";
    W().RunStarted();
    for (QAction *a : {W().mOpen, W().mJSave, W().mSave, W().mCreate}) EXPECT_FALSE(a->isEnabled());
    // An empty script clears `seen`, so any dialog the clicks below showed would be recorded.
    Script({});
    W().mOpenClick();
    W().mCreateClick();
    W().mJSaveClick();
    W().mSaveClick();
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(Scheme().CountInstances(), 1);
    // No save happened while the calculation ran.
    EXPECT_FALSE(fs::exists("p.kpj"));
    run.running = false;
    W().RunEnded(kmr::RunEnd::Finished);
    for (QAction *a : {W().mOpen, W().mJSave, W().mSave, W().mCreate}) EXPECT_TRUE(a->isEnabled());
    // The run is cleared from the window before the local `run` goes out of scope.
    W().SetRun(nullptr);
}

// ---------------------------------------------------------------------------
// Picture and printing

TEST_F(FileCommandsTest, PictureOfTheDrawingArea) {
    Start({"Delay.kmd"});
    // The designed client area of 546 by 335 with its 46-pixel toolbar and
    // 17-pixel status bar.
    W().statusBar()->setFixedHeight(17);
    // The height adds the central widget's offset so the client area below the menu is 335 high.
    W().resize(546, 335 + W().centralWidget()->y());
    // Lets the layout settle before the toolbar height is checked.
    QCoreApplication::processEvents();
    ASSERT_EQ(W().Panel1->height(), 46);
    const int slot = Put("Delay.kmd", 96, 96);
    const CPOINT end = Scheme().Get(slot)->end;
    W().Canvas->update();

    Script({});
    W().PictureClick();
    ASSERT_EQ(Types(), std::vector<QString>{kMessage});
    EXPECT_EQ(seen[0].text, QStringLiteral("Form picture is saved as FormImg.bmp..."));
    EXPECT_EQ(seen[0].title, QStringLiteral("FormImg.bmp"));

    const QImage picture(QStringLiteral("FormImg.bmp"));
    // 546 wide less 2 on each side gives 542; 335 high less the 46-pixel toolbar and 17-pixel
    // status bar gives 272.
    ASSERT_EQ(picture.size(), QSize(542, 272));
    EXPECT_EQ(edtest::ReadFile("FormImg.bmp").substr(0, 2), "BM");
    // The background is white; the instance is there, moved by the cut:
    // picture (x, y) is drawing area (x + 2, y + 46).
    for (QPoint p : {QPoint(0, 0), QPoint(541, 271), QPoint(300, 200)}) EXPECT_EQ(picture.pixel(p) & 0xFFFFFF, 0xFFFFFFu);
    const QImage area = Pixels();
    int same = 0, dark = 0;
    // Walks the instance's rectangle in the drawing area and compares each pixel with the picture
    // at (x - 2, y - 46).
    for (int y = 96; y < 96 + end.y; ++y)
        for (int x = 96; x < 96 + end.x; ++x) {
            const QRgb drawn = area.pixel(x, y), shown = picture.pixel(x - 2, y - 46);
            // A white picture pixel also counts, since the background comes out white.
            same += (drawn & 0xFFFFFF) == (shown & 0xFFFFFF) || (shown & 0xFFFFFF) == 0xFFFFFF;
            dark += qGray(shown) < 128;
        }
    EXPECT_EQ(same, end.x * end.y);
    // Some dark pixels show the instance was really drawn, not left blank.
    EXPECT_GT(dark, 0);

    // A picture file that cannot be written is reported, not announced.
    fs::remove("FormImg.bmp");
    // A folder named FormImg.bmp makes the write fail with EISDIR, whose system text the message
    // carries.
    fs::create_directory("FormImg.bmp");
    Script({});
    EXPECT_FALSE(W().SaveFormPicture());
    ASSERT_EQ(Types(), std::vector<QString>{kMessage});
    EXPECT_EQ(seen[0].title, QStringLiteral("FormImg.bmp"));
    EXPECT_EQ(seen[0].text, QString::fromLocal8Bit(std::strerror(EISDIR)));
}

TEST_F(FileCommandsTest, FormPictureCut) {
    // Client area: toolbar 3 rows, status bar 2 rows; background 0x102030.
    QImage client(10, 9, QImage::Format_RGB32);
    // Every pixel of this colour must come out white in the picture.
    client.fill(0x102030);
    client.setPixel(5, 4, 0x00FF00);
    client.setPixel(2, 3, 0x0000FF);
    client.setPixel(0, 4, 0xFF0000); // left of the cut
    // 10 wide less 2 on each side gives 6; 9 high less 3 toolbar rows and 2 status rows gives 4;
    // client (x, y) becomes picture (x - 2, y - 3), so (5, 4) lands at (3, 1) and (2, 3) at (0,
    // 0).
    const QImage picture = kmr::FormPicture(client, 3, 2);
    ASSERT_EQ(picture.size(), QSize(6, 4));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) {
            QRgb expected = 0xFFFFFF;
            if (x == 3 && y == 1) expected = 0x00FF00;
            if (x == 0 && y == 0) expected = 0x0000FF;
            EXPECT_EQ(picture.pixel(x, y) & 0xFFFFFF, expected) << x << "," << y;
        }
    // 9 - 5 - 4 leaves no rows, so there is no picture.
    EXPECT_TRUE(kmr::FormPicture(client, 5, 4).isNull());
    // A width of 4 leaves no columns once 2 are cut from each side.
    EXPECT_TRUE(kmr::FormPicture(QImage(4, 9, QImage::Format_RGB32), 3, 2).isNull());
}

TEST_F(FileCommandsTest, PrintForm) {
    QImage picture(640, 480, QImage::Format_RGB32);
    picture.fill(Qt::white);
    ASSERT_TRUE(kmr::WriteBitmapFile(picture, "FormImg.bmp"));
    // Create returns null when the bitmap cannot be read, as the two cases below show.
    std::unique_ptr<kmr::TPrintForm> form = kmr::TPrintForm::Create(nullptr, QStringLiteral("FormImg.bmp"));
    ASSERT_TRUE(form);
    EXPECT_EQ(form->size(), QSize(640, 480));
    EXPECT_TRUE(form->windowFlags() & Qt::FramelessWindowHint);
    form.reset();
    // Only the "BM" start of a bitmap, with nothing after it.
    edtest::WriteFile("FormImg.bmp", "BM, and nothing else");
    EXPECT_FALSE(kmr::TPrintForm::Create(nullptr, QStringLiteral("FormImg.bmp")));
    fs::remove("FormImg.bmp");
    EXPECT_FALSE(kmr::TPrintForm::Create(nullptr, QStringLiteral("FormImg.bmp")));
}

TEST_F(FileCommandsTest, PrintingToPdf) {
    Start({"Delay.kmd"});
    Put("Delay.kmd", 96, 96);
    // Each answer turns the print dialog's printer to PDF output in the named file, so printing
    // leaves a file to check.
    auto toPdf = [](const std::string &name) {
        return [name](QDialog &dialog) {
            QPrinter *printer = dynamic_cast<QPrintDialog &>(dialog).printer();
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setOutputFileName(kmr::FileNameText(fs::absolute(name).string()));
            return int(QDialog::Accepted);
        };
    };
    // Cancelled: neither a picture nor a print.
    Script({Reply(QDialog::Rejected)});
    W().mPrintClick();
    EXPECT_FALSE(fs::exists("FormImg.bmp"));

    Script({toPdf("print 1.pdf")});
    W().mPrintClick();
    EXPECT_EQ(Types(), std::vector<QString>{QStringLiteral("QPrintDialog")});
    // The picture file is made on the way to printing.
    EXPECT_TRUE(fs::exists("FormImg.bmp"));
    const std::string pdf = edtest::ReadFile("print 1.pdf");
    ASSERT_GT(pdf.size(), 100u);
    EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
    // The print form is gone with the command.
    EXPECT_FALSE(W().findChild<kmr::TPrintForm *>());
}

// ---------------------------------------------------------------------------
// The module wizard and the settings dialog

TEST_F(FileCommandsTest, ModuleWizard) {
    Start({"Delay.kmd"});
    fs::create_directory("elsewhere");
    // The new current folder holds no KmdWizard, which gives the failure case.
    fs::current_path("elsewhere");

    // Not there: the system's text, captioned string 119.
    Script({});
    W().mWizardClick();
    ASSERT_EQ(Types(), std::vector<QString>{kBox});
    EXPECT_EQ(seen[0].title, Text(kmr::kTextWizardNotStarted));
    EXPECT_EQ(seen[0].text, QString::fromLocal8Bit(std::strerror(ENOENT)));
    // StartDir is the current folder with a trailing slash.
    EXPECT_EQ(fs::current_path().string() + "/", W().StartDir);
    kmr::SettingsStore store;
    EXPECT_EQ(store.Text(QStringLiteral("Setup"), QStringLiteral("KMDDIR"), QString()),
              kmr::FileNameText(W().StartDir + "kmd"));

    // There: started in the program folder with the language number, and
    // not waited for.
    edtest::WriteFile("KmdWizard", "#!/bin/sh\necho \"$# $1 $(pwd)\" > wizard.tmp && mv wizard.tmp wizard.txt\n");
    fs::permissions("KmdWizard", fs::perms::owner_all);
    engine->Params.Lang = 3;
    Script({});
    W().mWizardClick();
    EXPECT_TRUE(seen.empty());
    // Polls for up to 200 × 50 ms, 10 s, because the window does not wait for the wizard.
    for (int i = 0; i < 200 && !fs::exists("wizard.txt"); ++i) QTest::qWait(50);
    // One argument, the language number 3, and the current folder as the wizard's folder.
    EXPECT_EQ(edtest::ReadFile("wizard.txt"), "1 3 " + fs::current_path().string() + "\n");
}

TEST_F(FileCommandsTest, SettingsCommand) {
    Start({"Delay.kmd"});
    EXPECT_TRUE(W().mParams->isEnabled()); // the window attaches its settings dialog
    int result = 1;
    // The injected dialog always sets 12.5 s and 11025 Hz and returns `result`.
    W().SetSettingsDialog([&result](double &fullTime, int32_t &freq) {
        fullTime = 12.5;
        freq = 11025;
        return result;
    });
    EXPECT_TRUE(W().mParams->isEnabled());
    result = 2;
    // A result of 2 discards the dialog's values: the engine keeps 44100 Hz and 5 s.
    W().mParams->trigger();
    EXPECT_EQ(engine->Params.Freq, 44100);
    EXPECT_EQ(engine->Params.FullTime, 5.0);
    result = 1;
    // A result of 1 copies the dialog's values into the engine.
    W().mParams->trigger();
    EXPECT_EQ(engine->Params.Freq, 11025);
    EXPECT_EQ(engine->Params.FullTime, 12.5);
}

} // namespace
