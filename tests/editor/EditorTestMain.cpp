/*
 * Carries out the shared test helpers and the test program's entry point. TempFolder, WriteFile,
 * ReadFile, AddPlugin and MakeProject all work relative to the current folder, so a test first
 * makes a TempFolder and then writes projects and plug-in links into it. ModalRecorder installs
 * itself as the program's modal answerer while it lives, recording each window before answering
 * it. main points the XDG folders at a temporary home unless they already lie under
 * tests/editor-home, starts an offscreen QApplication, runs the tests and then deletes that home.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "EditorTest.h"
#include "Host.h"
#include "Library.h"
#include "Seam.h"
#include "Settings.h"
#include "Strings.h"

namespace edtest {

TempFolder::TempFolder() {
    previous_ = std::filesystem::current_path().string();
    std::string pattern = (std::filesystem::temp_directory_path() / "kmr-editor-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, so it needs the writable buffer of `pattern`; without
    // a folder no test can run, hence the abort.
    const char *made = mkdtemp(pattern.data());
    if (!made) std::abort();
    path_ = made;
    std::filesystem::current_path(path_);
}

TempFolder::~TempFolder() {
    // The old folder is made current again before the removal, so the test's folder is not the
    // current one while it is deleted; the error_code overload keeps a failed removal from
    // throwing out of the destructor.
    std::filesystem::current_path(previous_);
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

void WriteFile(const std::string &path, const std::string &text) {
    std::filesystem::path p(path);
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path());
    FILE *f = std::fopen(path.c_str(), "wb");
    // A failed ASSERT only returns from this void helper; the test is marked failed but its caller
    // goes on.
    ASSERT_TRUE(f) << path;
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
}

std::string ReadFile(const std::string &path) {
    FILE *f = std::fopen(path.c_str(), "rb");
    // A missing file reads as an empty string, which tests use to mean "no file".
    if (!f) return std::string();
    std::string text;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
    std::fclose(f);
    return text;
}

std::vector<std::string> ReadLines(const std::string &path) {
    std::vector<std::string> lines;
    std::string text = ReadFile(path), line;
    for (char c : text) {
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    // A last line without a newline is kept, but no empty line is added after a final newline:
    // "a\n\nb" gives "a", "", "b".
    if (!line.empty()) lines.push_back(line);
    return lines;
}

void AddPlugin(const std::string &name) {
    std::filesystem::create_directories("kmd");
    // A link, not a copy; create_symlink throws if kmd/<name> already exists.
    std::filesystem::create_symlink(std::string(KMR_PLUGIN_DIR) + "/" + name, "kmd/" + name);
}

void ClearSettings() {
    kmr::SettingsStore store;
    store.Clear();
}

ModalRecorder::ModalRecorder() {
    // The lambda holds `this`, so the recorder must outlive every modal window shown while it is
    // installed; with no `answer` set, each window gets 1.
    kmr::SetModalAnswerer([this](QDialog &dialog) {
        Shown s;
        s.type = QString::fromLatin1(dialog.metaObject()->className());
        s.title = dialog.windowTitle();
        if (auto *label = dialog.findChild<QLabel *>(QStringLiteral("Label1"))) s.text = label->text();
        shown.push_back(s);
        return answer ? answer(dialog) : 1;
    });
}

// Clears the answerer so later windows are not routed to the destroyed recorder.
ModalRecorder::~ModalRecorder() { kmr::SetModalAnswerer({}); }

int ModalRecorder::Count(const QString &type) const {
    int n = 0;
    for (const Shown &s : shown) n += s.type == type;
    return n;
}

void MakeProject(const std::string &path, const std::string &plugin, CPOINT at, int32_t freq, double fullTime) {
    kmr::Host host;
    host.Params.Freq = freq;
    host.Params.FullTime = fullTime;
    host.Types.SetFolder(KMR_PLUGIN_DIR);
    // The instance below is made from type 0, so the loaded plug-in must be reported as type 0.
    ASSERT_EQ(host.LoadPlugin(plugin).type, 0);
    const int slot = host.Scheme.AddInstance(host.Types.GetType(0), 0);
    // Slots start at 1, so a result of 0 or less means no instance was made.
    ASSERT_GT(slot, 0);
    host.Scheme.Get(slot)->loc = at;
    ASSERT_TRUE(host.SaveProject(path));
}

} // namespace edtest

int main(int argc, char **argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // The tests write settings and desktop files: only into the folders the
    // test run names, or else into temporary ones, never the user's own.
    const char *config = std::getenv("XDG_CONFIG_HOME");
    const std::string home = std::string(KMR_PROGRAM_DIR) + "/tests/editor-home";
    std::string ownHome;
    // When only listing tests nothing is written, and no temporary home is made; an
    // XDG_CONFIG_HOME beginning with the program's tests/editor-home path is kept as the run chose
    // it.
    if (!::testing::GTEST_FLAG(list_tests) && (!config || std::strncmp(config, home.c_str(), home.size()) != 0)) {
        std::string pattern = (std::filesystem::temp_directory_path() / "kmr-editor-home-XXXXXX").string();
        if (const char *made = mkdtemp(pattern.data())) {
            ownHome = made;
            setenv("XDG_CONFIG_HOME", (ownHome + "/config").c_str(), 1);
            setenv("XDG_DATA_HOME", (ownHome + "/data").c_str(), 1);
        }
    }
    // The last argument 0 keeps any platform the caller already set; offscreen needs no display.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    // Keeps the closing of one test's last window from ending the application that later tests
    // still use.
    QApplication::setQuitOnLastWindowClosed(false);
    Language.SetFolder(KMR_PROGRAM_DIR);
    const int result = RUN_ALL_TESTS();
    if (!ownHome.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(ownHome, ec);
    }
    return result;
}
