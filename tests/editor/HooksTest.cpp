// The viewing hooks of PARAMS as a plug-in calls them from the editor: the
// built-in viewer shown modally, the outside wave viewer of the settings,
// the spectrum program, and the message when a program cannot start or its
// command line would be too long. Also finding and starting programs.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QThread>
#include <QTimer>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>

#include "EditorTest.h"
#include "Hooks.h"
#include "Settings.h"
#include "Umain.h"

namespace {

namespace fs = std::filesystem;

// An executable shell script `path` that writes its arguments, one a line,
// into `out` when it runs.
void WriteRecorder(const std::string &path, const std::string &out) {
    // The script writes to out.part and renames it to out only after every argument has been
    // written, so a poll for out never reads a half-written file. Mode 0755 lets the script run.
    edtest::WriteFile(path, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + out + ".part'\nmv '" +
                                out + ".part' '" + out + "'\n");
    ::chmod(path.c_str(), 0755);
}

// The lines `out` holds once it appears (a started program writes it on its
// own time); empty after five seconds without it.
std::vector<std::string> WaitForLines(const std::string &out) {
    // Polls every 10 ms for up to 5000 ms. ReadLines is called even if the file never appeared.
    QElapsedTimer waited;
    waited.start();
    while (!fs::exists(out) && waited.elapsed() < 5000) QThread::msleep(10);
    return edtest::ReadLines(out);
}

TEST(Hooks, TheSpectrumCommandCarriesTheFileAndTheLanguagesLowBits) {
    struct Case {
        char lang;
        const char *last;
    };
    // Only the low three bits of lang reach the command: 9 is binary 1001 and gives "1", and -1
    // has every bit set and gives "7".
    const Case cases[] = {{0, "0"}, {1, "1"}, {3, "3"}, {7, "7"}, {9, "1"}, {char(-1), "7"}};
    for (const Case &c : cases) {
        const std::vector<std::string> words = kmr::SpectrumCommand("/W/a b.wav", c.lang);
        EXPECT_EQ(words, (std::vector<std::string>{"Spectrum", "/W/a b.wav", c.last})) << int(c.lang);
        // CommandLength joins the words with single spaces and adds no quotes. "Spectrum /W/a
        // b.wav 1" is 21 bytes in every case, because the last word is always one digit; an empty
        // list has length 0.
        EXPECT_EQ(kmr::CommandLength(words), std::strlen("Spectrum /W/a b.wav 1"));
    }
    EXPECT_EQ(kmr::CommandLength({}), 0u);
}

// The cases show the rule: the WaveExe name is returned only when ExtWave is on and the name is an
// existing file that is not a folder. Off, empty, missing and folder all give an empty result.
TEST(Hooks, AnOutsideWaveViewerIsAnExistingFileChosenInTheSettings) {
    edtest::TempFolder folder;
    edtest::WriteFile("viewer", "x");
    fs::create_directory("folder");
    struct Case {
        bool ext;
        const char *exe;
        const char *expected;
    };
    const Case cases[] = {
        {true, "viewer", "viewer"}, {false, "viewer", ""}, {true, "", ""}, {true, "missing", ""}, {true, "folder", ""},
    };
    for (const Case &c : cases) {
        kmr::SetupSettings setup;
        setup.ExtWave = c.ext;
        setup.WaveExe = QString::fromUtf8(c.exe);
        EXPECT_EQ(kmr::OutsideWaveViewer(setup), c.expected) << c.ext << " " << c.exe;
    }
}

// The cases show the search order. First comes the given program folder, then the current folder
// (returned as "./name"), then each PATH entry in turn, skipping files that cannot run. A name
// containing a slash is returned unchanged.
TEST(Hooks, ProgramsAreFoundBesideTheProgramThenHereThenOnPath) {
    edtest::TempFolder folder;
    for (const char *dir : {"prog", "here", "path1", "path2"}) fs::create_directory(dir);
    const std::string prog = folder.Path() + "/prog", path = folder.Path() + "/path1:" + folder.Path() + "/path2";
    edtest::WriteFile("prog/both", "#!/bin/sh\n");
    edtest::WriteFile("both", "#!/bin/sh\n");
    edtest::WriteFile("local", "#!/bin/sh\n");
    edtest::WriteFile("path1/late", "#!/bin/sh\n");      // not executable: passed over
    edtest::WriteFile("path2/late", "#!/bin/sh\n");
    edtest::WriteFile("path1/stuck", "#!/bin/sh\n");     // only a file that cannot run
    fs::create_directory("path1/dir");
    for (const char *p : {"prog/both", "both", "local", "path2/late"}) ::chmod(p, 0755);
    const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    // PATH holds only the two test folders, so nothing from the real PATH can match. The old value
    // is put back at the end of the test.
    setenv("PATH", path.c_str(), 1);

    struct Case {
        const char *name;
        std::string found;
        // error is compared only when nothing was found. It is EACCES when the only match is a
        // file that cannot run, and ENOENT when only a folder or nothing at all matches.
        int error;
    };
    const Case cases[] = {
        {"both", prog + "/both", 0},
        {"local", "./local", 0},
        {"late", folder.Path() + "/path2/late", 0},
        {"stuck", "", EACCES},
        {"dir", "", ENOENT},
        {"absent", "", ENOENT},
        {"here/anything", "here/anything", 0}, // a path is taken as it is
    };
    for (const Case &c : cases) {
        int error = 0;
        EXPECT_EQ(kmr::FindProgram(c.name, prog, error), c.found) << c.name;
        if (c.found.empty()) {
            EXPECT_EQ(error, c.error) << c.name;
        }
    }
    setenv("PATH", oldPath.c_str(), 1);
}

// StartProgram returns 0 once the program has started and an errno value otherwise. The started
// program's arguments are then read back from the recorder's output.
TEST(Hooks, AProgramStartsDetachedWithItsArgumentsOrTellsWhyNot) {
    edtest::TempFolder folder;
    const std::string out = folder.Path() + "/args.txt";
    WriteRecorder("tool", out);
    edtest::WriteFile("plain.txt", "no program\n");
    ::chmod("plain.txt", 0755);
    // locked has no execute permission and gives EACCES. plain.txt can be executed but holds no
    // runnable content and gives ENOEXEC. An empty word list gives ENOENT.
    edtest::WriteFile("locked", "#!/bin/sh\n");

    EXPECT_EQ(kmr::StartProgram({"tool", "a file with blanks.wav", "1"}, folder.Path()), 0);
    EXPECT_EQ(WaitForLines(out), (std::vector<std::string>{"a file with blanks.wav", "1"}));

    struct Case {
        std::vector<std::string> words;
        int error;
    };
    const Case cases[] = {
        {{"Spectrum-absent", "x"}, ENOENT},
        {{folder.Path() + "/missing"}, ENOENT},
        {{folder.Path() + "/locked"}, EACCES},
        {{folder.Path() + "/plain.txt"}, ENOEXEC},
        {{}, ENOENT},
    };
    for (const Case &c : cases)
        EXPECT_EQ(kmr::StartProgram(c.words, folder.Path()), c.error) << (c.words.empty() ? "" : c.words[0]);
}

// The editor's main window with the viewer library and one plug-in in its
// program folder.
class ViewingHooks : public ::testing::Test {
protected:
    // Setup clears the stored settings, adds Delay.kmd, links Oscilla.so into the folder and
    // creates the engine and the shown main window. The modal answer records each QMessageBox
    // text, requires the Information icon and answers 1.
    void SetUp() override {
        edtest::ClearSettings();
        edtest::AddPlugin("Delay.kmd");
        fs::create_symlink(std::string(KMR_PROGRAM_DIR) + "/Oscilla.so", "Oscilla.so");
        engine = std::make_unique<kmr::EditorEngine>(folder.Path());
        window = std::make_unique<kmr::TFMain>(*engine, kmr::TFMain::StartOptions{{}, false});
        window->show();
        QCoreApplication::processEvents();
        modal.shown.clear();
        modal.answer = [this](QDialog &dialog) {
            if (auto *box = qobject_cast<QMessageBox *>(&dialog)) {
                messageTexts.push_back(box->text());
                EXPECT_EQ(box->icon(), QMessageBox::Information);
            }
            return 1;
        };
        // 2000 samples of value 1000, each written as two bytes lowest first, make 4000 data
        // bytes. The RIFF size field is therefore 36 + 4000 = 4036.
        const std::vector<int> samples(2000, 1000);
        std::string data;
        for (int s : samples) data += std::string{char(s & 0xFF), char(s >> 8)};
        std::string header = "RIFF" + Le32(36 + uint32_t(data.size())) + "WAVEfmt " + Le32(16) + std::string("\1\0\2\0", 4) +
                             Le32(44100) + Le32(44100 * 4) + std::string("\4\0\20\0", 4) + "data" + Le32(uint32_t(data.size()));
        wave = folder.Path() + "/Cd00.wav";
        edtest::WriteFile(wave, header + data);
    }
    void TearDown() override {
        window.reset();
        engine.reset();
        edtest::ClearSettings();
    }
    // Le32 writes v as four bytes, lowest first: 4036 = 0x0FC4 gives 0xC4, 0x0F, 0, 0.
    static std::string Le32(uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; }

    // Calls a hook with `file` while a timer notes and closes each modal
    // window that the editor's seam does not answer (the viewer's own).
    void Call(SHOWFUNCTION hook, const std::string &file) {
        // The timer fires every 5 ms while the viewer's modal loop runs. It records the class name
        // and title of the active modal dialog, checks that its parent is the main window, and
        // rejects it so that the hook returns.
        QTimer watch;
        watch.setInterval(5);
        QObject::connect(&watch, &QTimer::timeout, [this] {
            if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
                viewers.push_back(QString::fromLatin1(dialog->metaObject()->className()) + " " + dialog->windowTitle());
                EXPECT_EQ(dialog->parentWidget(), window.get());
                dialog->reject();
            }
        });
        watch.start();
        // The hook takes a writable char pointer, so the name is copied into a local string and
        // passed through data().
        std::string name = file;
        hook(name.data());
    }

    edtest::TempFolder folder;
    edtest::ModalRecorder modal;
    std::unique_ptr<kmr::EditorEngine> engine;
    std::unique_ptr<kmr::TFMain> window;
    std::string wave;
    std::vector<QString> viewers;      // modal windows of the viewer library
    std::vector<QString> messageTexts; // texts of the editor's message boxes
};

TEST_F(ViewingHooks, WaveShowOpensTheBuiltInViewerModally) {
    // The test needs the viewer library and the default WaveShow hook. The call must open
    // oscilla::TMain titled with the file name, and no editor message may appear.
    ASSERT_TRUE(engine->Oscilla.Available());
    ASSERT_EQ(engine->Params.WaveShow, &kmr::WaveShowHook);
    Call(engine->Params.WaveShow, wave);
    EXPECT_EQ(viewers, std::vector<QString>{"oscilla::TMain " + QString::fromStdString(wave)});
    EXPECT_TRUE(modal.shown.empty());

    // "ExtWave" on with a missing program: the built-in viewer, without a word.
    window->Setup.ExtWave = true;
    window->Setup.WaveExe = QString::fromStdString(folder.Path() + "/missing");
    // With ExtWave on but a missing program, the built-in viewer opens a second time and no
    // message is shown.
    Call(engine->Params.WaveShow, wave);
    EXPECT_EQ(viewers.size(), 2u);
    EXPECT_TRUE(modal.shown.empty());
}

// With ExtWave on and an existing runnable file, the hook starts that file with the wave as its
// only argument and opens no viewer.
TEST_F(ViewingHooks, WaveShowStartsTheOutsideViewerOfTheSettingsInstead) {
    const std::string out = folder.Path() + "/viewer-args.txt";
    WriteRecorder(folder.Path() + "/my viewer", out);
    window->Setup.ExtWave = true;
    window->Setup.WaveExe = QString::fromStdString(folder.Path() + "/my viewer");
    Call(engine->Params.WaveShow, wave);
    EXPECT_EQ(WaitForLines(out), std::vector<std::string>{wave});
    EXPECT_TRUE(viewers.empty());
    EXPECT_TRUE(modal.shown.empty());

    // A command line beyond 511 bytes is refused with the message.
    const std::string longName = folder.Path() + "/" + std::string(511 - folder.Path().size() - 12, 'x') + ".wav";
    // longName is 504 bytes whatever the folder's length L is (L + 1 + 499 - L + 4). With the
    // viewer path of L + 10 bytes and a space, the command reaches L + 515 bytes.
    ASSERT_GT(kmr::CommandLength({folder.Path() + "/my viewer", longName}), kmr::kWaveCommandMax);
    fs::remove(out);
    Call(engine->Params.WaveShow, longName);
    ASSERT_EQ(modal.shown.size(), 1u);
    EXPECT_EQ(modal.shown[0].title, QStringLiteral("Ошибка запуска программы"));
    // The refusal shows strerror(ENAMETOOLONG) under the Russian start-error caption.
    EXPECT_EQ(messageTexts, std::vector<QString>{QString::fromLocal8Bit(std::strerror(ENAMETOOLONG))});
    EXPECT_TRUE(viewers.empty());
    QThread::msleep(100);
    // After 100 ms the output file still does not exist, so nothing was started.
    EXPECT_FALSE(fs::exists(out));
}

TEST_F(ViewingHooks, SpectrumShowStartsTheSpectrumProgramWithFileAndLanguage) {
    const std::string out = folder.Path() + "/spectrum-args.txt";
    WriteRecorder(folder.Path() + "/Spectrum", out);
    // Another spectrum program chosen in the settings does not replace it.
    window->Setup.ExtSpectrum = true;
    window->Setup.SpectrumExe = QStringLiteral("/bin/false");
    // Lang 9 must give the last argument "1" by the same low-bit rule as SpectrumCommand. The
    // ExtSpectrum setting above does not change which program starts.
    engine->Params.Lang = 9;
    ASSERT_EQ(engine->Params.SpectrumShow, &kmr::SpectrumShowHook);
    Call(engine->Params.SpectrumShow, wave);
    EXPECT_EQ(WaitForLines(out), (std::vector<std::string>{wave, "1"}));
    EXPECT_TRUE(modal.shown.empty());
    EXPECT_TRUE(viewers.empty());
}

TEST_F(ViewingHooks, AnAbsentSpectrumProgramIsToldInTheLanguage) {
    struct Case {
        char lang;
        std::string file;
        QString caption;
        int error;
    };
    // Without a Spectrum program the caption follows the language: lang 0 gives the Russian
    // caption, 1 and 3 the English one. The third case's name of 305 bytes ("/" + 300 + ".wav")
    // gives ENAMETOOLONG instead of ENOENT.
    const Case cases[] = {
        {0, "/W/a.wav", QStringLiteral("Ошибка запуска программы"), ENOENT},
        {1, "/W/a.wav", QStringLiteral("Can't create new process..."), ENOENT},
        {3, "/" + std::string(300, 'w') + ".wav", QStringLiteral("Can't create new process..."), ENAMETOOLONG},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.lang));
        modal.shown.clear();
        messageTexts.clear();
        engine->Params.Lang = c.lang;
        Call(engine->Params.SpectrumShow, c.file);
        ASSERT_EQ(modal.shown.size(), 1u);
        EXPECT_EQ(modal.shown[0].type, QStringLiteral("QMessageBox"));
        EXPECT_EQ(modal.shown[0].title, c.caption);
        EXPECT_EQ(messageTexts, std::vector<QString>{QString::fromLocal8Bit(std::strerror(c.error))});
    }
}

} // namespace
