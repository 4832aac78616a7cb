// Where the programs work and load plug-ins from: the decision between the
// program folder and the user's folder, the user's folder made at the first
// start, the launcher an installed folder names, data files read from the
// program folder, and plug-ins of two folders with the same name.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "Folders.h"
#include "Host.h"
#include "Startup.h"
#include "TestFiles.h"

namespace fs = std::filesystem;
using kmrtest::TempDir;

namespace {

// Creates missing parent folders, then writes the text, truncating any existing file. The default
// text leaves an empty file.
void Touch(const fs::path &p, const std::string &text = "") {
    fs::create_directories(p.parent_path());
    std::ofstream(p) << text;
}

// The whole file as text; a missing file gives an empty string.
std::string Read(const fs::path &p) {
    std::ifstream f(p);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// Sets an environment variable for the life of the object.
class ScopedEnv {
public:
    // Remembers the variable's earlier value, if it was set. A null value unsets the variable
    // instead of setting it.
    ScopedEnv(const char *name, const char *value) : name_(name) {
        if (const char *old = std::getenv(name)) old_ = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    // Puts the earlier value back, or unsets the variable if it was not set before.
    ~ScopedEnv() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive the object; the tests pass string
    // literals.
    const char *name_;
    std::optional<std::string> old_;
};

// Keeps the current folder across a test.
struct KeepCurrentFolder {
    // Captured at construction; the destructor restores it even when a failed ASSERT leaves the
    // test early.
    fs::path before = fs::current_path();
    ~KeepCurrentFolder() { fs::current_path(before); }
};

} // namespace

TEST(WorkFolders, TheProgramFolderUnlessItIsSharedThenTheUsersFolder) {
    struct Case {
        const char *what;
        bool marker;
        fs::perms mode;
        bool shared;
    } cases[] = {
        {"a build folder", false, fs::perms::owner_all, false},
        {"an installed folder the user may write (root)", true, fs::perms::owner_all, true},
        {"a folder made read-only, also for root", false, fs::perms::owner_read | fs::perms::owner_exec, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string program = dir.File("lib/kelmora"), user = dir.File("home/kelmora");
        fs::create_directories(program);
        if (c.marker) Touch(fs::path(program) / kmr::kInstalledMarker);
        // Set after the marker is written, since a read-only folder could not take it.
        fs::permissions(program, c.mode);
        EXPECT_EQ(kmr::ProgramFolderShared(program), c.shared);
        // Sharing moves the work folder to the user's one and adds its kmd after the program's
        // kmd. Otherwise only the program's kmd is searched.
        const kmr::WorkFolders f = kmr::ChooseWorkFolders(program, kmr::ProgramFolderShared(program), user);
        EXPECT_EQ(f.program, program);
        EXPECT_EQ(f.user, c.shared);
        EXPECT_EQ(f.work, c.shared ? user : program);
        const std::vector<std::string> plugins =
            c.shared ? std::vector<std::string>{program + "/kmd", user + "/kmd"} : std::vector<std::string>{program + "/kmd"};
        EXPECT_EQ(f.plugins, plugins);
        // Write access is given back so TempDir can remove the folder.
        fs::permissions(program, fs::perms::owner_all);
    }
    // A folder that does not exist counts as shared.
    EXPECT_TRUE(kmr::ProgramFolderShared("/no/such/folder"));
}

TEST(WorkFolders, TheUsersFolderFollowsXdgDataHome) {
    ScopedEnv home("HOME", "/home/someone");
    struct Case {
        const char *data;
        const char *folder;
    } cases[] = {
        {"/data/place", "/data/place/kelmora"},
        {"relative/place", "/home/someone/.local/share/kelmora"},
        {"", "/home/someone/.local/share/kelmora"},
        {nullptr, "/home/someone/.local/share/kelmora"},
    };
    for (const Case &c : cases) {
        // Scoped to one iteration, so every case starts from the environment the test began with.
        ScopedEnv data("XDG_DATA_HOME", c.data);
        EXPECT_EQ(kmr::UserFolder(), c.folder) << (c.data ? c.data : "(unset)");
    }
}

TEST(WorkFolders, EnteringTheUsersFolderMakesItWithKmdAndALinkToTheExamples) {
    KeepCurrentFolder keep;
    TempDir dir;
    const std::string program = dir.File("lib/kelmora"), user = dir.File("share/kelmora");
    Touch(fs::path(program) / "examples/source.wav", "RIFF");
    const kmr::WorkFolders f = kmr::ChooseWorkFolders(program, true, user);

    std::string why;
    // Makes the user's folder with kmd in it and an examples link to the program's examples, then
    // changes the current folder to it.
    ASSERT_TRUE(kmr::EnterWorkFolder(f, &why)) << why;
    EXPECT_EQ(fs::current_path(), fs::path(user));
    EXPECT_TRUE(fs::is_directory("kmd"));
    // Read through the link, with a path relative to the new current folder.
    EXPECT_EQ(Read("examples/source.wav"), "RIFF") << "projects name their sounds below examples/";

    // The program moved: the link follows it. A folder of the user's own
    // of that name stays.
    fs::rename(program, dir.File("lib/moved"));
    const kmr::WorkFolders moved = kmr::ChooseWorkFolders(dir.File("lib/moved"), true, user);
    ASSERT_TRUE(kmr::EnterWorkFolder(moved, &why)) << why;
    // Entering again points the existing link at the program's new place.
    EXPECT_EQ(fs::read_symlink("examples"), fs::path(dir.File("lib/moved/examples")));
    // A real folder named examples takes the link's place and must survive the next entry
    // untouched.
    fs::remove("examples");
    Touch("examples/mine.kpj");
    ASSERT_TRUE(kmr::EnterWorkFolder(moved, &why)) << why;
    EXPECT_FALSE(fs::is_symlink("examples"));
    EXPECT_TRUE(fs::exists("examples/mine.kpj"));

    // A user's folder that cannot be made: false with the reason, and the
    // current folder stays.
    Touch(dir.File("file"));
    const kmr::WorkFolders blocked = kmr::ChooseWorkFolders(program, true, dir.File("file/kelmora"));
    EXPECT_FALSE(kmr::EnterWorkFolder(blocked, &why));
    EXPECT_NE(why.find(dir.File("file/kelmora")), std::string::npos) << why;
    EXPECT_EQ(fs::current_path(), fs::path(user));

    // The program folder itself is entered as it is.
    ASSERT_TRUE(kmr::EnterWorkFolder(kmr::ChooseWorkFolders(dir.File("lib/moved"), false, user), &why)) << why;
    EXPECT_EQ(fs::current_path(), fs::path(dir.File("lib/moved")));
    // Entering the program folder makes no kmd in it.
    EXPECT_FALSE(fs::exists("kmd"));
}

TEST(WorkFolders, TheMarkerNamesTheLauncher) {
    TempDir dir;
    const fs::path program = dir.File("usr/lib/kelmora");
    fs::create_directories(program);
    Touch(dir.File("usr/bin/kelmora"));
    struct Case {
        const char *marker; // null: no marker
        std::string launcher;
    } cases[] = {
        {"# comment\nlauncher=../../bin/kelmora\n", dir.File("usr/bin/kelmora")},
        {"launcher=../../bin/kelmora", dir.File("usr/bin/kelmora")},
        {"launcher=../../bin/missing\n", ""},
        {"launcher=\n", ""},
        {"# no launcher\n", ""},
        {nullptr, ""},
    };
    for (const Case &c : cases) {
        // Removed each time so the null case really has no marker; removing a missing file does
        // not throw.
        fs::remove(program / kmr::kInstalledMarker);
        if (c.marker) Touch(program / kmr::kInstalledMarker, c.marker);
        EXPECT_EQ(kmr::InstalledLauncher(program.string()), c.launcher) << (c.marker ? c.marker : "(no marker)");
    }
}

TEST(WorkFolders, DataFilesComeFromTheCurrentFolderThenTheProgramFolder) {
    KeepCurrentFolder keep;
    TempDir dir;
    Touch(dir.File("program/Lessons.lsn"));
    Touch(dir.File("work/Help/index.html"));
    fs::current_path(dir.File("work"));
    const std::string program = dir.File("program");
    // A file found under the current folder comes back as the relative name given. Otherwise the
    // path in the program folder is returned. With no program folder the name comes back as given.
    EXPECT_EQ(kmr::ProgramDataFile(program, "Help/index.html"), "Help/index.html");
    EXPECT_EQ(kmr::ProgramDataFile(program, "Lessons.lsn"), program + "/Lessons.lsn");
    EXPECT_EQ(kmr::ProgramDataFile("", "Lessons.lsn"), "Lessons.lsn");
}

// Plug-ins of the program's kmd/ come first; a user's plug-in of the same
// file name (in any case) is refused, since projects name types by file name.
TEST(PluginFolders, AUsersPluginCannotTakeTheNameOfTheProgramsOwn) {
    KeepCurrentFolder keep;
    TempDir dir;
    const fs::path program = dir.File("program/kmd"), user = dir.File("user/kmd");
    fs::create_directories(program);
    fs::create_directories(user);
    fs::create_symlink(fs::path(KMR_PLUGIN_DIR) / "Delay.kmd", program / "Delay.kmd");
    // DELAY.kmd links to the Filter plug-in, so its refusal follows from the clashing file name,
    // not from its contents.
    fs::create_symlink(fs::path(KMR_PLUGIN_DIR) / "Filter.kmd", user / "DELAY.kmd");
    fs::create_symlink(fs::path(KMR_PLUGIN_DIR) / "Tonegen.kmd", user / "Tonegen.kmd");
    const std::vector<std::string> folders{program.string(), user.string()};

    kmr::Host host(1);
    // Results come in folder order with one entry per file. Refused files get type -1 and use up
    // no number, so Tonegen gets 1.
    const std::vector<kmr::PluginLoad> loads = host.LoadPlugins(folders);
    ASSERT_EQ(loads.size(), 3u);
    EXPECT_EQ(loads[0].file, "Delay.kmd");
    EXPECT_EQ(loads[0].type, 0);
    EXPECT_EQ(loads[1].file, "DELAY.kmd");
    EXPECT_EQ(loads[1].type, -1);
    EXPECT_EQ(loads[1].reason, "a plug-in of this name is loaded already");
    EXPECT_EQ(loads[2].file, "Tonegen.kmd");
    EXPECT_EQ(loads[2].type, 1);

    // The editor's start-up scan: one log over both folders, numbers
    // counting on across them.
    fs::current_path(dir.Path());
    AVMODULES types(&host.Params);
    // The return value counts only the loaded plug-ins: two of the three files.
    EXPECT_EQ(kmr::ScanModules(types, folders, "Kmr.log", [](const kmr::Picture &) { return 0; }), 2);
    const std::string log = Read("Kmr.log");
    // Each file gets a load line followed by either the number it was added under or a failure
    // line.
    EXPECT_NE(log.find("Загрузка модуля:Delay.kmd\n        Добавлен номер 0\n"), std::string::npos) << log;
    EXPECT_NE(log.find("Загрузка модуля:DELAY.kmd\n        Не удалось добавить...\n"), std::string::npos) << log;
    EXPECT_NE(log.find("Загрузка модуля:Tonegen.kmd\n        Добавлен номер 1\n"), std::string::npos) << log;
    // The refused duplicate leaves Tonegen findable by file name under the number it was loaded
    // with.
    EXPECT_EQ(types.FindByFileName("Tonegen.kmd"), 1);
}
