// The program as a user gets it: installed with "cmake --install" into a
// temporary prefix, its program folder made read-only, and run with a home
// of its own. The editor started by its launcher, the editor's windows
// started as its program starts them, the module wizard and kmr-render all
// work in the user's folder $XDG_DATA_HOME/kelmora: the start-up log, the
// first project's name, the lesson, a run's wave file and a module the
// wizard writes and the user builds land there, and that module is loaded
// beside the program's own by the editor and by kmr-render.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "Fileass.h"
#include "Folders.h"
#include "Globals.h"
#include "Help.h"
#include "Host.h"
#include "Program.h"
#include "Seam.h"
#include "Settings.h"
#include "Startup.h"
#include "Strings.h"
#include "TestFiles.h"
#include "Umain.h"
#include "Upages.h"
#include "Utbctrl.h"

namespace fs = std::filesystem;

namespace {

constexpr fs::perms kWrite = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;

// The installation every test of this file uses, made once.
struct Installation {
    kmrtest::TempDir root;
    fs::path prefix, program, home, user;
    std::string failure;

    Installation() {
        prefix = fs::path(root.Path()) / "usr";
        program = prefix / "lib/kelmora";
        home = fs::path(root.Path()) / "home";
        user = home / ".local/share/kelmora";
        fs::create_directories(home);
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_DATA_HOME", (home / ".local/share").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
        const program::Outcome installed =
            program::run({KMR_CMAKE, "--install", KMR_BUILD_DIR, "--prefix", prefix.string()}, root.Path());
        if (installed.code != 0) {
            failure = "cmake --install failed:\n" + installed.out + installed.err;
            return;
        }
        for (const fs::directory_entry &e : fs::recursive_directory_iterator(program))
            if (!e.is_symlink()) fs::permissions(e.path(), kWrite, fs::perm_options::remove);
        fs::permissions(program, kWrite, fs::perm_options::remove);
    }
    ~Installation() {
        std::error_code ec;
        fs::permissions(program, fs::perms::owner_write, fs::perm_options::add, ec);
        for (const fs::directory_entry &e : fs::recursive_directory_iterator(program, ec))
            fs::permissions(e.path(), fs::perms::owner_write, fs::perm_options::add, ec);
    }
};

Installation &Installed() {
    static Installation installation;
    return installation;
}

std::string Read(const fs::path &p) { return program::readText(p); }

int Count(const std::string &text, const std::string &part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// Starts the editor by its launcher and ends it once it has registered its
// file type, the last thing its start-up writes; answers its start-up log.
std::string StartTheEditorByItsLauncher(const Installation &in) {
    const fs::path entry = in.home / ".local/share/applications" / kmr::kDesktopEntryName;
    std::error_code ec;
    fs::remove(entry, ec);
    const fs::path out = fs::path(in.root.Path()) / "editor-output";
    fs::create_directories(out);
    const pid_t pid = program::spawn({(in.prefix / "bin/kelmora").string()}, out);
    EXPECT_GT(pid, 0);
    for (int i = 0; i < 600 && !fs::exists(entry); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(fs::exists(entry)) << "the editor did not get through its start-up";
    ::kill(pid, SIGTERM);
    program::finish(pid, out);
    return Read(in.user / kmr::kStartupLogName);
}

// Keeps the current folder across a test.
struct KeepCurrentFolder {
    fs::path before = fs::current_path();
    ~KeepCurrentFolder() { fs::current_path(before); }
};

} // namespace

TEST(Installed, TheLauncherStartsTheEditorInTheUsersFolder) {
    Installation &in = Installed();
    ASSERT_TRUE(in.failure.empty()) << in.failure;
    const std::string log = StartTheEditorByItsLauncher(in);

    int plugins = 0;
    for (const fs::directory_entry &e : fs::directory_iterator(in.program / "kmd")) plugins += e.path().extension() == ".kmd";
    EXPECT_EQ(plugins, 13);
    EXPECT_EQ(Count(log, "        Добавлен номер "), plugins) << log;
    EXPECT_FALSE(fs::exists(in.program / kmr::kStartupLogName));
    EXPECT_TRUE(fs::is_directory(in.user / "kmd"));
    EXPECT_TRUE(fs::exists(in.user / "examples/source.wav")) << "the examples' sound, linked";

    // Project files open with the launcher, not the program behind it.
    std::string exec;
    ASSERT_TRUE(kmr::DesktopExec((in.prefix / "bin/kelmora").string(), exec));
    const std::string entry = Read(in.home / ".local/share/applications" / kmr::kDesktopEntryName);
    EXPECT_NE(entry.find("\nExec=" + exec + "\n"), std::string::npos) << entry;
}

TEST(Installed, TheEditorsProjectsLessonAndWaveFilesLandInTheUsersFolder) {
    Installation &in = Installed();
    ASSERT_TRUE(in.failure.empty()) << in.failure;
    KeepCurrentFolder keep;

    // As the editor's program starts.
    const kmr::WorkFolders folders = kmr::WorkFoldersOf(in.program.string());
    ASSERT_TRUE(folders.user);
    ASSERT_EQ(folders.work, in.user.string());
    std::string why;
    ASSERT_TRUE(kmr::EnterWorkFolder(folders, &why)) << why;
    std::ofstream("default.kpj") << "a project of that name exists already";
    Language.SetFolder(in.program.string());
    kmr::SetModalAnswerer([](QDialog &) { return 0; });
    {
        kmr::EditorEngine engine(folders.program);
        engine.PluginFolders = folders.plugins;
        kmr::TFMain::StartOptions options;
        options.refreshMimeDatabase = false;
        kmr::TFMain window(engine, options);
        window.show();
        QCoreApplication::processEvents();
        EXPECT_EQ(engine.Types.CountTypes(), 13);
        EXPECT_EQ(window.StartDir, in.user.string() + "/") << "where the wizard's KMD directory points";
        EXPECT_EQ(window.ProjectFileName, "default0.kpj");
        EXPECT_EQ(kmr::HelpFile().toStdString(), (in.program / "Help/index.html").string());

        window.mBeginClick();
        EXPECT_EQ(window.ProjectFileName, "Lesson.kpj");
        EXPECT_TRUE(fs::exists(in.user / "Lesson.kpj"));

        ASSERT_TRUE(window.LoadProject((in.program / "examples/tone-filter.kpj").string()));
        const int go = window.Panel1->IndexOfTag(kmr::kModeTagBase + kmr::mdGo);
        ASSERT_GE(go, 0);
        static_cast<QToolButton *>(window.Panel1->Control(go))->click();
        QElapsedTimer guard;
        guard.start();
        while (window.RunActive() && guard.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        ASSERT_FALSE(window.RunActive());
    }
    kmr::SetModalAnswerer({});
    EXPECT_GT(fs::file_size(in.user / "Taperec00.wav"), 44u);
    EXPECT_TRUE(fs::exists(in.user / kmr::kStartupLogName));
    for (const char *name : {"Taperec00.wav", "Lesson.kpj", "Kmr.log", "kmr.tbr"})
        EXPECT_FALSE(fs::exists(in.program / name)) << name;
}

TEST(Installed, AModuleTheWizardWritesIsLoadedByTheEditorAndKmrRender) {
    Installation &in = Installed();
    ASSERT_TRUE(in.failure.empty()) << in.failure;
    KeepCurrentFolder keep;

    // As the wizard's program starts, with the folder for new modules the
    // editor's wizard command writes (its start folder's kmd).
    std::string why;
    ASSERT_TRUE(kmr::EnterWorkFolder(kmr::WorkFoldersOf(in.program.string()), &why)) << why;
    {
        kmr::SettingsStore store;
        store.SetText(QStringLiteral("Setup"), QStringLiteral("KMDDIR"), QString::fromStdString((in.user / "kmd").string()));
    }
    const fs::path kmd = in.user / "kmd";
    {
        kmr::SetModalAnswerer([](QDialog &) { return 0; });
        kmr::TPagesDlg wizard(true, QString::fromStdString(in.program.string()));
        wizard.ButtonKMD->click();
        EXPECT_EQ(wizard.EditDir->text().toStdString(), kmd.string());
        wizard.ImageClick(2); // two inputs and an output
        wizard.EditName->setText(QStringLiteral("NOISE"));
        wizard.OKBtn->click();
        kmr::SetModalAnswerer({});
    }
    ASSERT_TRUE(fs::exists(kmd / "NOISE.cpp"));
    ASSERT_TRUE(fs::exists(kmd / "CMakeLists.txt"));

    // Built as its user builds it, with the resource packer of the installed
    // program folder, and put beside the user's other modules.
    const fs::path log = fs::path(in.root.Path()) / "noise-build";
    fs::create_directories(log);
    program::Outcome o = program::run({KMR_CMAKE, "-S", kmd.string(), "-B", (kmd / "build").string()}, log);
    ASSERT_EQ(o.code, 0) << o.out << o.err;
    o = program::run({KMR_CMAKE, "--build", (kmd / "build").string()}, log);
    ASSERT_EQ(o.code, 0) << o.out << o.err;
    fs::copy_file(kmd / "build/NOISE.kmd", kmd / "NOISE.kmd");

    // A project with it: two generators added by NOISE onto tape.
    {
        kmr::Host host(1);
        host.Params.FullTime = 0.1;
        host.LoadPlugins(kmr::WorkFoldersOf(in.program.string()).plugins);
        ASSERT_EQ(host.Types.CountTypes(), 14);
        auto add = [&host](const char *file, std::vector<int> ins, int out) {
            const int type = host.Types.FindByFileName(file);
            EXPECT_GE(type, 0) << file;
            const int slot = host.Scheme.AddInstance(host.Types.GetType(type), type);
            MODULE *m = host.Scheme.Get(slot);
            m->loc.Set(64 * slot, 64);
            for (size_t i = 0; i < ins.size(); ++i) m->wirein[i] = ins[i];
            m->wireout = out;
        };
        add("Tonegen.kmd", {}, 1);
        add("Tonegen.kmd", {}, 2);
        add("NOISE.kmd", {1, 2}, 3);
        add("Taperec.kmd", {3}, 0);
        for (int net = 1; net <= 3; ++net) host.Wires.AddSegment(SEGMENT{{16, 8 * net}, {48, 8 * net}, net});
        ASSERT_TRUE(host.SaveProject((in.user / "noise.kpj").string()));
    }
    o = program::run({(in.prefix / "bin/kmr-render").string(), "--quiet", "--out", (in.user / "render").string(),
                      (in.user / "noise.kpj").string()},
                     log);
    ASSERT_EQ(o.code, 0) << o.out << o.err;
    EXPECT_EQ(o.err, "");
    EXPECT_EQ(fs::file_size(in.user / "render/Taperec00.wav"), 44u + 2 * 4410);

    // The editor, started again, adds it after the program's own.
    const std::string startLog = StartTheEditorByItsLauncher(in);
    EXPECT_NE(startLog.find("Загрузка модуля:NOISE.kmd\n        Добавлен номер 13\n"), std::string::npos) << startLog;
}
