// What the wizard writes, built as its user builds it: every pin layout's
// source compiles, and NOISE (two inputs and an output) built with its
// CMakeLists.txt loads into the host, adds its inputs in a calculation and
// gets its button on the editor's panel. The whole CMake build runs once.
#include <QCoreApplication>
#include <QDialog>
#include <QString>
#include <QWidget>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "Generator.h"
#include "Globals.h"
#include "Host.h"
#include "Seam.h"
#include "Umain.h"
#include "Utbctrl.h"
#include "WizardTest.h"

namespace fs = std::filesystem;

namespace {

// Runs a command line (every word quoted already) with its output in `log`;
// answers its exit status and, on failure, puts the output in `output`.
int RunCommand(const std::string &command, const fs::path &log, std::string &output) {
    const int status = std::system((command + " >'" + log.string() + "' 2>&1").c_str());
    output = wiztest::ReadText(log.string());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Quoted(const fs::path &p) { return "'" + p.string() + "'"; }

// The folder every test of this file works in, and NOISE.kmd built in it
// (empty when the build failed).
struct Workshop {
    wiztest::TempDir dir;
    fs::path module;
    std::string failure;
};

Workshop &Noise() {
    static Workshop w;
    static bool tried = false;
    if (tried) return w;
    tried = true;
    const fs::path source = fs::path(w.dir.Path()) / "NOISE";
    fs::create_directories(source);
    const kmr::wizard::Outcome outcome = kmr::wizard::Generate(
        {"NOISE", {2, true}, QString::fromStdString(source.string()), QStringLiteral(KMR_PROGRAM_DIR)}, true);
    if (!outcome.complete) {
        w.failure = "not generated: " + outcome.failedPath.toStdString();
        return w;
    }
    std::string output;
    const fs::path build = source / "build";
    if (RunCommand(KMR_CMAKE " -S " + Quoted(source) + " -B " + Quoted(build), source / "configure.log", output) != 0 ||
        RunCommand(KMR_CMAKE " --build " + Quoted(build), source / "build.log", output) != 0) {
        w.failure = output;
        return w;
    }
    w.module = build / "NOISE.kmd";
    if (!fs::exists(w.module)) w.failure = "no NOISE.kmd in " + build.string();
    return w;
}

// A folder of plug-ins: the built NOISE.kmd and the named plug-ins of the
// program.
fs::path PluginFolder(const fs::path &folder, const fs::path &module, std::initializer_list<const char *> others) {
    fs::create_directories(folder);
    fs::copy_file(module, folder / module.filename(), fs::copy_options::overwrite_existing);
    for (const char *name : others) fs::create_symlink(fs::path(KMR_PLUGIN_DIR) / name, folder / name);
    return folder;
}

} // namespace

TEST(GeneratedSource, EveryPinLayoutCompiles) {
    wiztest::TempDir dir;
    std::string files;
    for (int inputs = 0; inputs <= kmr::wizard::kMaxInputs; ++inputs)
        for (bool output : {true, false}) {
            const fs::path folder = fs::path(dir.Path()) / (std::to_string(inputs) + (output ? "out" : "none"));
            fs::create_directories(folder);
            const auto outcome = kmr::wizard::Generate(
                {"LAYOUT", {inputs, output}, QString::fromStdString(folder.string()), QString()}, true);
            ASSERT_TRUE(outcome.complete) << folder;
            files += " " + Quoted(folder / "LAYOUT.cpp");
        }
    std::string output;
    EXPECT_EQ(
        RunCommand(KMR_CXX " -std=c++20 -fsyntax-only -Wall" + files, fs::path(dir.Path()) / "compile.log", output), 0)
        << output;
}

TEST(GeneratedModule, BuildsLoadsAndAddsItsInputsBetweenGeneratorsAndARecorder) {
    Workshop &w = Noise();
    ASSERT_TRUE(w.failure.empty()) << w.failure;
    const fs::path kmd =
        PluginFolder(fs::path(w.dir.Path()) / "host-kmd", w.module, {"Tonegen.kmd", "Plusbox.kmd", "Taperec.kmd"});

    kmr::Host host(1);
    host.Params.FullTime = 0.1;
    host.Types.SetFolder(kmd.string());
    const kmr::PluginLoad noise = host.LoadPlugin("NOISE.kmd");
    ASSERT_EQ(noise.reason, "");
    const MODULE_TYPE &type = host.Types.GetType(noise.type);
    EXPECT_EQ(std::strncmp(kmr::plugin::About(type), "KELMORAQUANTIBEX MODULE 4.0", 27), 0);
    EXPECT_STREQ(kmr::plugin::ToolTip(type), "Adder");
    EXPECT_EQ(type.Bitmap->width, 32);
    EXPECT_EQ(type.Tool->width, 22);

    // Each module reads the nets `ins` and drives `out`; every net has a
    // segment of its own.
    auto add = [&host](const char *file, std::vector<int> ins, int out, double amp = 100.0) {
        int n = host.Types.FindByFileName(file);
        if (n < 0) n = host.LoadPlugin(file).type;
        EXPECT_GE(n, 0) << file;
        const int slot = host.Scheme.AddInstance(host.Types.GetType(n), n);
        MODULE *m = host.Scheme.Get(slot);
        m->loc.Set(64 * slot, 64);
        for (size_t i = 0; i < ins.size(); ++i) m->wirein[i] = ins[i];
        m->wireout = out;
        m->amp = amp;
        return slot;
    };
    auto set = [&host](int slot, const char *row, const char *text) {
        MODULE *m = host.Scheme.Get(slot);
        kmr::plugin::Describe(host.Types.GetType(m->Index), m);
        bool found = false;
        for (DESCRIPTOR &d : host.Descr)
            if (std::strcmp(d.Name, row) == 0) found = SetText(&d, text);
        EXPECT_TRUE(found) << row;
    };
    const int low = add("Tonegen.kmd", {}, 1), high = add("Tonegen.kmd", {}, 2);
    set(low, "Frequency (HZ)", "440");
    set(high, "Frequency (HZ)", "1250");
    // The same sum twice: by the new module and by the program's adder,
    // each onto a recorder of its own.
    const int sum = add("NOISE.kmd", {1, 2}, 3, 50.0);
    add("Plusbox.kmd", {1, 2}, 4, 50.0);
    add("Taperec.kmd", {3}, 0);
    add("Taperec.kmd", {4}, 0);
    for (int net = 1; net <= 4; ++net) host.Wires.AddSegment(SEGMENT{{16, 8 * net}, {48, 8 * net}, net});

    const MODULE *m = host.Scheme.Get(sum);
    EXPECT_TRUE(m->in[0].x == 0 && m->in[0].y == 8 && m->in[1].x == 0 && m->in[1].y == 24);
    EXPECT_FALSE(m->in[2].Valid());
    EXPECT_TRUE(m->out.x == 32 && m->out.y == 16 && m->end.x == 31 && m->end.y == 31);

    const fs::path before = fs::current_path();
    fs::current_path(w.dir.Path());
    kmr::RunEnd end{};
    const kmr::RunCheck check = host.Calculate(end);
    fs::current_path(before);
    ASSERT_TRUE(check.ok) << check.message;
    ASSERT_EQ(end, kmr::RunEnd::Finished);

    const std::vector<std::string> &waves = host.Go.WrittenFiles();
    ASSERT_EQ(waves.size(), 2u);
    const std::string noiseWave = wiztest::ReadText(waves[0]), adderWave = wiztest::ReadText(waves[1]);
    EXPECT_EQ(noiseWave.size(), 44u + 2 * 4410);
    EXPECT_EQ(noiseWave, adderWave) << "the new module adds as the program's adder does";
    EXPECT_NE(noiseWave.find_first_not_of('\0', 44), std::string::npos) << "not silent";
    EXPECT_DOUBLE_EQ(host.Val[3], (host.Val[1] + host.Val[2]) * 0.5);
}

TEST(GeneratedModule, ItsButtonIsOnTheEditorsPanelAfterARestart) {
    Workshop &w = Noise();
    ASSERT_TRUE(w.failure.empty()) << w.failure;
    const fs::path folder = fs::path(w.dir.Path()) / "program";
    PluginFolder(folder / "kmd", w.module, {});

    const fs::path before = fs::current_path();
    fs::current_path(folder);
    kmr::SetModalAnswerer([](QDialog &) { return 0; });
    {
        kmr::EditorEngine engine(folder.string() + "/");
        kmr::TFMain window(engine, kmr::TFMain::StartOptions{{}, false});
        window.show();
        QCoreApplication::processEvents();
        EXPECT_EQ(engine.Types.FindByFileName("NOISE.kmd"), 0);
        ASSERT_EQ(window.Panel1->ControlCount(), 6 + 1 + 1) << "the mode buttons, a gap and the new module";
        EXPECT_EQ(window.Panel1->Tag(7), 0);
        EXPECT_EQ(window.Panel1->Control(7)->toolTip(), QStringLiteral("Сумматор сигналов"));
    }
    kmr::SetModalAnswerer({});
    fs::current_path(before);
}
