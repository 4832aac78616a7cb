// kmr-render as a user runs it: the real program, in a temporary folder,
// with its wave files read back by sox; and kmr-plugins on a folder fuller
// than the module library.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Host.h"
#include "Program.h"

namespace fs = std::filesystem;

namespace {

// kRender is the kmr-render program under test; the examples and the kmd plug-ins are found under
// kProgramDir.
const fs::path kProgramDir = KMR_PROGRAM_DIR;
const fs::path kRender = KMR_RENDER;

using program::finish;
using program::lines;
using program::Outcome;
using program::readText;
using program::spawn;

// soxi's answer for one of its options (-s samples, -c channels, -r rate).
long soxi(const char *option, const fs::path &file, const fs::path &dir) {
    // soxi runs in its own subfolder; a failed run gives -1, otherwise the number it prints, and
    // stol throws if the output is not a number.
    fs::path work = dir / "soxi";
    fs::create_directories(work);
    Outcome o = finish(spawn({"soxi", option, file.string()}, work), work);
    if (o.code != 0) return -1;
    return std::stol(o.out);
}

// Appends each missing plug-in with a leading space and returns true only when none is missing;
// `missing` must start empty, because the result is judged by its emptiness.
bool pluginsInstalled(const std::vector<const char *> &names, std::string &missing) {
    for (const char *n : names)
        if (!fs::exists(kProgramDir / "kmd" / n)) missing += std::string(" ") + n;
    return missing.empty();
}

// The output folder `out` is only named here; each test decides whether it exists beforehand.
class Render : public ::testing::Test {
protected:
    fs::path dir, out;

    void SetUp() override {
        char name[] = "/tmp/kmr-render-test-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        dir = name;
        out = dir / "out";
    }
    void TearDown() override { fs::remove_all(dir); }

    // The program path goes in front as argv[0], and it runs with the test folder as its working
    // directory.
    Outcome render(std::vector<std::string> args) {
        args.insert(args.begin(), kRender.string());
        return finish(spawn(args, dir), dir);
    }
};

// ---------------------------------------------------------------------------
// Projects made for the tests, from the installed plug-ins.

class Maker : public kmr::Host {
public:
    Maker() {
        // 0.1 s at 44100 Hz is 4410 samples, the count the failed-stop test expects.
        Params.FullTime = 0.1;
        Types.SetFolder((kProgramDir / "kmd").string());
    }
    // A module of `type` reading net `in` at input 0 (0: none) and driving
    // net `out` (0: none); every net gets a segment.
    int add(const char *type, int in, int out) {
        // A type already loaded is reused, so adding a second module of one type does not load its
        // file again.
        int n = Types.FindByFileName(type);
        if (n < 0) n = LoadPlugin(type).type;
        // 0 means the type could not be loaded; slots are numbered from 1, so callers check the
        // result with ASSERT_NE(..., 0).
        if (n < 0) return 0;
        int slot = Scheme.AddInstance(Types.GetType(n), n);
        MODULE *m = Scheme.Get(slot);
        m->loc.Set(64 * slot, 64);
        m->wirein[0] = in;
        m->wireout = out;
        // Each net gets a single segment, only the first time a module uses it, at y = 8 × net;
        // net 0 gets none.
        for (int net : {in, out})
            if (net > 0 && !hasNet(net)) Wires.AddSegment(SEGMENT{{16, 8 * net}, {48, 8 * net}, net});
        return slot;
    }
    // A row name that matches nothing, or a text SetText refuses, is passed over with no failure.
    void set(int slot, const char *row, const char *text) {
        MODULE *m = Scheme.Get(slot);
        kmr::plugin::Describe(Types.GetType(m->Index), m);
        for (auto &d : Descr)
            if (std::strcmp(d.Name, row) == 0) SetText(&d, text);
    }

private:
    // The scan starts at slot 1 and stops at the first segment carrying the net.
    bool hasNet(int net) const {
        for (int s = 1; s < WIRES::kSlots; ++s)
            if (Wires.Slot(s)->net == net) return true;
        return false;
    }
};

// ---------------------------------------------------------------------------
// The examples

struct Example {
    // The project in the examples folder, the plug-ins it needs, the wave file it writes, and that
    // file's expected samples, channels and rate.
    const char *file;
    std::vector<const char *> plugins;
    const char *wave;
    long samples, channels, rate;
};

class RenderExample : public Render, public ::testing::WithParamInterface<Example> {};

TEST_P(RenderExample, WritesTheListedWaveFilesWithTheProjectsLength) {
    const Example &x = GetParam();
    std::string missing;
    if (!pluginsInstalled(x.plugins, missing)) GTEST_SKIP() << "plug-ins not built yet:" << missing;
    const fs::path project = kProgramDir / "examples" / x.file;
    ASSERT_TRUE(fs::exists(project)) << project;
    // An example names the files it uses relative to the program folder, so
    // it works wherever that folder is.
    std::ifstream in(project, std::ios::binary);
    // The whole file as bytes, to look for the build folder's path in it.
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes.find(kProgramDir.string()), std::string::npos) << "the example names the build folder";

    Outcome o = render({"--out", out.string(), project.string()});
    ASSERT_EQ(o.code, 0) << o.err;
    auto l = lines(o.out);
    // Without --quiet, the output is the written wave file's path and then a summary line.
    ASSERT_EQ(l.size(), 2u) << o.out;
    EXPECT_EQ(fs::path(l[0]), out / x.wave);
    // rfind with position 0 tests that the summary starts with the sample count.
    EXPECT_EQ(l[1].rfind(std::to_string(x.samples) + " samples, ", 0), 0u) << l[1];
    EXPECT_NE(l[1].find("module-samples/s"), std::string::npos) << l[1];
    EXPECT_EQ(soxi("-s", l[0], dir), x.samples);
    EXPECT_EQ(soxi("-c", l[0], dir), x.channels);
    EXPECT_EQ(soxi("-r", l[0], dir), x.rate);
    EXPECT_EQ(o.err, "");
}

INSTANTIATE_TEST_SUITE_P(
    Examples, RenderExample,
    ::testing::Values(
        Example{"tone-filter.kpj", {"Tonegen.kmd", "Filter.kmd", "Taperec.kmd"}, "Taperec00.wav", 88200, 1, 44100},
        Example{"echo-stereo.kpj",
                {"Tonegen.kmd", "Ramper.kmd", "Timesbox.kmd", "Plusbox.kmd", "Delay.kmd", "Back.kmd", "Stereorec.kmd"},
                "Cd00.wav", 132300, 2, 44100},
        Example{"sweep-shaper.kpj", {"Ramper.kmd", "Sweeper.kmd", "Shaper.kmd", "Timesbox.kmd", "Taperec.kmd"},
                "Taperec00.wav", 66150, 1, 22050},
        Example{"wave-source.kpj", {"Wavsource.kmd", "Lowcut.kmd", "Filter.kmd", "Stereorec.kmd"}, "Cd00.wav", 88200, 2,
                44100}),
    [](const auto &info) {
        // "tone-filter.kpj" becomes "tonefilter": the name loses its extension and its hyphens,
        // which gtest does not accept in test names.
        std::string n = info.param.file;
        n = n.substr(0, n.find('.'));
        std::erase(n, '-');
        return n;
    });

TEST_F(Render, RateAndTimeOverrideTheProjectAndARenderAgainIsListedAgain) {
    std::string missing;
    if (!pluginsInstalled({"Tonegen.kmd", "Filter.kmd", "Taperec.kmd"}, missing))
        GTEST_SKIP() << "plug-ins not built yet:" << missing;
    const fs::path project = kProgramDir / "examples" / "tone-filter.kpj";
    // A second round into the same out folder must list the wave file again, not skip it because
    // it already exists.
    for (int round = 0; round < 2; ++round) {
        Outcome o = render({"--quiet", "--rate=22050", "--time", "0.25", "--out", out.string(), project.string()});
        ASSERT_EQ(o.code, 0) << o.err;
        auto l = lines(o.out);
        ASSERT_EQ(l.size(), 2u) << "round " << round << ": " << o.out;
        EXPECT_EQ(fs::path(l[0]), out / "Taperec00.wav");
        // 22050 × 0.25 = 5512.5, written as 5512 samples.
        EXPECT_EQ(soxi("-s", l[0], dir), 5512);
        EXPECT_EQ(soxi("-r", l[0], dir), 22050);
    }
}

// ---------------------------------------------------------------------------
// Arguments

TEST_F(Render, BadArgumentsExit64WithTheUsage) {
    // An empty command line, a rate that is not calculated, a fractional rate, times that are
    // zero, negative, not finite or carry a unit, --time with no value, an empty --out, an unknown
    // option and two projects.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"--rate", "48000", "x.kpj"},
        {"--rate", "44100.5", "x.kpj"},
        {"--time", "0", "x.kpj"},
        {"--time", "-1", "x.kpj"},
        {"--time", "nan", "x.kpj"},
        {"--time", "inf", "x.kpj"},
        {"--time", "2s", "x.kpj"},
        {"x.kpj", "--time"},
        {"--out=", "x.kpj"},
        {"--loud", "x.kpj"},
        {"a.kpj", "b.kpj"},
    };
    for (const auto &args : cases) {
        Outcome o = render(args);
        std::string shown;
        for (const auto &a : args) shown += " " + a;
        EXPECT_EQ(o.code, 64) << shown;
        EXPECT_NE(o.err.find("usage: kmr-render"), std::string::npos) << shown << "\n" << o.err;
        // A usage error writes nothing to standard output.
        EXPECT_EQ(o.out, "") << shown;
    }
}

TEST_F(Render, HelpDocumentsOptionsAndExitCodes) {
    Outcome o = render({"--help"});
    EXPECT_EQ(o.code, 0);
    // The exit codes are matched with two spaces before and one after, so "  2 " cannot match
    // inside a longer code.
    for (const char *word : {"--out DIR", "--rate HZ", "--time SECONDS", "--quiet", "SIGINT", "SIGTERM", "SIGHUP",
                             "  0 ", "  2 ", "  3 ", "  4 ", "  5 ", "  64 ", "  129 ", "  130 ", "  143 "})
        EXPECT_NE(o.out.find(word), std::string::npos) << word;
}

// ---------------------------------------------------------------------------
// Refusals and failures

TEST_F(Render, ProjectsThatCannotBeLoadedExit2WithTheReason) {
    Maker m;
    ASSERT_NE(m.add("Plusbox.kmd", 0, 1), 0);
    ASSERT_TRUE(m.SaveProject(dir / "plus.kpj"));
    std::string bytes = readText(dir / "plus.kpj");
    size_t at = bytes.find("Plusbox.kmd");
    ASSERT_NE(at, std::string::npos);
    // 11 is the length of "Plusbox.kmd"; the new name has the same length, so nothing else in the
    // file moves.
    bytes.replace(at, 11, "Plusbix.kmd");
    std::ofstream(dir / "unknown.kpj", std::ios::binary) << bytes;
    std::ofstream(dir / "garbage.kpj", std::ios::binary) << "not a project";
    // bytes was changed above, so the saved file is read again.
    bytes = readText(dir / "plus.kpj");
    bytes[41] = 64; // the module count
    std::ofstream(dir / "crowded.kpj", std::ios::binary) << bytes;
    fs::create_directories(dir / "folder.kpj");
    // A named pipe must be refused as a FIFO by name.
    ASSERT_EQ(::mkfifo((dir / "fifo.kpj").c_str(), 0600), 0);

    const struct {
        const char *file, *reason;
    } cases[] = {
        {"missing.kpj", "no such file"},
        {"garbage.kpj", "it is not a project file"},
        {"unknown.kpj", "the module type Plusbix.kmd is not installed"},
        {"crowded.kpj", "it holds 64 modules, and a project holds at most 63"},
        {"folder.kpj", "it is a directory, not a file"},
        {"fifo.kpj", "it is a FIFO (named pipe), not a file"},
    };
    for (const auto &c : cases) {
        Outcome o = render({"--out", out.string(), (dir / c.file).string()});
        // Every project that cannot be loaded exits 2.
        EXPECT_EQ(o.code, 2) << c.file;
        EXPECT_NE(o.err.find(c.reason), std::string::npos) << c.file << ": " << o.err;
    }
}

TEST_F(Render, RefusedCheckExits3WithTheMessage) {
    // A generator into a delay, calculated at `freq` for `seconds`.
    auto wiredAt = [](int32_t freq, double seconds) {
        // Each case builds its own Maker, so the lambda captures only the rate and the length.
        return [freq, seconds](Maker &m) {
            m.Params.Freq = freq;
            m.Params.FullTime = seconds;
            m.add("Tonegen.kmd", 0, 1);
            m.add("Delay.kmd", 1, 0);
        };
    };
    const struct {
        const char *name;
        std::function<void(Maker &)> build;
        const char *message;
    } cases[] = {
        {"no wires",
         [](Maker &m) {
             // With net 0 on both sides, no segment is added, so the project has no wires.
             m.add("Plusbox.kmd", 0, 0);
         },
         "The schematic has no wires."},
        {"loop of three",
         [](Maker &m) {
             // Tonegen drives net 4, which nothing reads; the three delays read nets 1, 2 and 3
             // and drive 2, 3 and 1, a ring of three.
             m.add("Tonegen.kmd", 0, 4);
             m.add("Delay.kmd", 1, 2);
             m.add("Delay.kmd", 2, 3);
             m.add("Delay.kmd", 3, 1);
         },
         "3 modules cannot be put in the order of calculation"},
        {"zero duration", wiredAt(44100, 0.0), "The sound duration is zero."},
        {"duration not a number", wiredAt(44100, std::nan("")), "The sound duration is not a number."},
        {"a billion seconds", wiredAt(44100, 1e9),
         "The sound duration is too long for a calculation. At most 48695.77 s can be calculated."},
        // The rule --rate follows.
        {"a rate of no run", wiredAt(48000, 1.0), "A sample rate of 48000 Hz cannot be calculated."},
    };
    for (const auto &c : cases) {
        Maker m;
        c.build(m);
        ASSERT_TRUE(m.SaveProject(dir / "check.kpj")) << c.name;
        Outcome o = render({"--out", out.string(), (dir / "check.kpj").string()});
        EXPECT_EQ(o.code, 3) << c.name;
        EXPECT_NE(o.err.find(c.message), std::string::npos) << c.name << ": " << o.err;
        // A refused check writes nothing to standard output.
        EXPECT_EQ(o.out, "") << c.name;
    }
}

TEST_F(Render, RefusedStartExits4NamingTheModule) {
    Maker m;
    m.add("Tonegen.kmd", 0, 1);
    // Tonegen takes slot 1, so the delay is in slot 2, the slot the message must name.
    int delay = m.add("Delay.kmd", 1, 0);
    ASSERT_NE(delay, 0);
    m.set(delay, "Delay (sec)", "0"); // a ring of no sample: Start refuses
    ASSERT_TRUE(m.SaveProject(dir / "start.kpj"));
    Outcome o = render({"--out", out.string(), (dir / "start.kpj").string()});
    EXPECT_EQ(o.code, 4);
    EXPECT_NE(o.err.find("A module could not start the calculation"), std::string::npos) << o.err;
    EXPECT_NE(o.err.find("slot 2 (Delay.kmd): the delay is shorter than one sample"), std::string::npos) << o.err;
    EXPECT_EQ(o.out, "");
}

// The modules say why they refuse: a sound file that is not there, a run
// longer than a stereo wave file can hold.
TEST_F(Render, ModulesSayWhyTheyRefuseToStart) {
    std::string missing;
    if (!pluginsInstalled({"Wavsource.kmd", "Stereorec.kmd", "Tonegen.kmd"}, missing))
        GTEST_SKIP() << "plug-ins not built yet:" << missing;
    struct Case {
        const char *what;
        const char *source; // the first module, feeding a stereo recorder
        std::vector<std::string> options;
        const char *reason;
    } cases[] = {
        {"a missing sound file", "Wavsource.kmd", {}, "slot 1 (Wavsource.kmd): the sound file cannot be opened"},
        {"seven hours of stereo", "Tonegen.kmd", {"--time", "25200"},
         "slot 2 (Stereorec.kmd): the recording is longer than a wave file holds: at most 24347 s at this rate"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Maker m;
        int source = m.add(c.source, 0, 1);
        ASSERT_NE(source, 0);
        // Only the wave source gets a file name, one that does not exist in the working folder.
        if (std::string(c.source) == "Wavsource.kmd") m.set(source, "FileName", "nowhere.wav");
        const int cd = m.add("Stereorec.kmd", 1, 0);
        ASSERT_NE(cd, 0);
        m.Scheme.Get(cd)->wirein[1] = 1; // both channels from the source
        ASSERT_TRUE(m.SaveProject(dir / "refuse.kpj"));
        std::vector<std::string> args = {"--out", out.string()};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.push_back((dir / "refuse.kpj").string());
        Outcome o = render(args);
        EXPECT_EQ(o.code, 4);
        EXPECT_NE(o.err.find(c.reason), std::string::npos) << o.err;
    }
}

TEST_F(Render, FailedStopExits5NamingTheModule) {
    std::string missing;
    if (!pluginsInstalled({"Tonegen.kmd", "Taperec.kmd"}, missing)) GTEST_SKIP() << "plug-ins not built yet:" << missing;
    Maker m;
    m.add("Tonegen.kmd", 0, 1);
    m.add("Taperec.kmd", 1, 0);
    ASSERT_TRUE(m.SaveProject(dir / "stop.kpj"));
    // The recorder's wave file cannot take the place of a folder that holds
    // something.
    fs::create_directories(out / "Taperec00.wav");
    // A file inside the folder keeps it from being empty, so the wave file cannot replace it.
    std::ofstream(out / "Taperec00.wav" / "keep") << "x";
    Outcome o = render({"--out", out.string(), (dir / "stop.kpj").string()});
    EXPECT_EQ(o.code, 5) << o.err;
    EXPECT_NE(o.err.find("slot 2 (Taperec.kmd)"), std::string::npos) << o.err;
    auto l = lines(o.out);
    // The wave file was not written, so its path is not listed; only the summary line is.
    ASSERT_EQ(l.size(), 1u) << "only the summary: " << o.out;
    // 0.1 s at 44100 Hz gives 4410 samples, calculated by the two instances.
    EXPECT_EQ(l[0].rfind("4410 samples, 2 instances", 0), 0u) << l[0];
}

// SIGINT, SIGTERM and SIGHUP each cancel the run as Ctrl+C does: what was
// calculated is recorded, the temporary files are gone, and the exit code
// tells which signal it was.
TEST_F(Render, SignalsStopTheRunAndKeepWhatWasRecorded) {
    std::string missing;
    if (!pluginsInstalled({"Tonegen.kmd", "Taperec.kmd"}, missing)) GTEST_SKIP() << "plug-ins not built yet:" << missing;
    Maker m;
    // One hour, so the run is still going when the signal arrives.
    m.Params.FullTime = 3600.0;
    m.add("Tonegen.kmd", 0, 1);
    m.add("Taperec.kmd", 1, 0);
    ASSERT_TRUE(m.SaveProject(dir / "long.kpj"));
    const struct {
        int number;
        const char *name;
        int code;
    } cases[] = {{SIGINT, "SIGINT", 130}, {SIGTERM, "SIGTERM", 143}, {SIGHUP, "SIGHUP", 129}};
    for (const auto &c : cases) {
        // A fresh out folder for each signal, so a temporary file from the previous case cannot
        // count as a start.
        fs::remove_all(out);
        fs::create_directories(out);
        pid_t pid = spawn({kRender.string(), "--out", out.string(), (dir / "long.kpj").string()}, dir);
        ASSERT_GT(pid, 0);
        // The recorder's temporary file shows that the run has started.
        auto started = [this] {
            for (const auto &e : fs::directory_iterator(out))
                if (e.path().extension() == ".dat") return true;
            return false;
        };
        int status = 0;
        // The loop polls every millisecond until the temporary file appears or the child has
        // exited.
        while (!started() && waitpid(pid, &status, WNOHANG) == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_EQ(kill(pid, c.number), 0);
        Outcome o = finish(pid, dir);
        // signalled false means the program exited by itself after handling the signal.
        EXPECT_FALSE(o.signalled) << c.name << " ended the program without its clean-up";
        EXPECT_EQ(o.code, c.code) << c.name << ": " << o.err;
        EXPECT_NE(o.err.find(std::string("cancelled by ") + c.name), std::string::npos) << o.err;
        auto l = lines(o.out);
        ASSERT_EQ(l.size(), 2u) << c.name << ": " << o.out;
        EXPECT_EQ(fs::path(l[0]), out / "Taperec00.wav");
        long samples = soxi("-s", l[0], dir);
        // Fewer samples than a whole hour shows the run was cut short.
        EXPECT_LT(samples, 3600L * 44100);
        EXPECT_EQ(l[1].rfind(std::to_string(samples) + " samples, ", 0), 0u)
            << "every computed sample was recorded: " << l[1];
        // With the recorder stopped, no .dat file may remain in the out folder.
        EXPECT_FALSE(started()) << c.name << ": the recorder was stopped and removed its temporary file";
    }
}

// ---------------------------------------------------------------------------
// A program folder of its own: kmr-render and its English texts beside a kmd
// folder of test plug-ins, copies of the protocol test module that refuses
// to start with the reason it is given.

class OwnPlugins : public Render {
protected:
    // The program folder of this test and the kmd folder inside it.
    fs::path program, kmd;

    // A program folder whose kmd folder holds `count` copies of the test
    // module, T01.kmd, T02.kmd, ...
    void makeProgramFolder(int count) {
        program = dir / "program";
        kmd = program / "kmd";
        fs::create_directories(kmd);
        // kmr-render is copied beside Lang1.so and the kmd folder, so it loads the plug-ins of
        // this folder.
        fs::copy_file(kRender, program / "kmr-render");
        fs::copy_file(kProgramDir / "Lang1.so", program / "Lang1.so");
        for (int i = 1; i <= count; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "T%02d.kmd", i);
            // Every copy is the same module under another file name, so each loads as its own type
            // and counts against the library's size.
            fs::copy_file(fs::path(KMR_TEST_PLUGIN_DIR) / "Testmod.kmd", kmd / name);
        }
    }
    // A project of two test modules, the first refusing to start with
    // `reason` (none when empty), the second reading its output.
    fs::path refusingProject(const char *reason) {
        Maker m;
        m.Types.SetFolder(kmd.string());
        // Both modules are of type T01.kmd; the second is added further down and reads net 1.
        const int first = m.add("T01.kmd", 0, 1);
        m.Scheme.Get(first)->in[0] = CPOINT{-1, -1};
        m.set(first, "Mode", "-1");
        m.set(first, "Note", reason);
        m.add("T01.kmd", 1, 0);
        const fs::path project = dir / "refusing.kpj";
        // EXPECT rather than ASSERT, because gtest's ASSERT macros return from the function and
        // need a void function.
        EXPECT_TRUE(m.SaveProject(project.string()));
        return project;
    }
    Outcome renderHere(const fs::path &project) {
        // The copy in this program folder is run, not the built one.
        return program::run({(program / "kmr-render").string(), "--out", out.string(), project.string()}, dir);
    }
};

TEST_F(OwnPlugins, RefusedStartPrintsTheReasonTheModuleGave) {
    makeProgramFolder(1);
    const struct {
        const char *reason, *printed;
    } cases[] = {
        {"no file song.wav", "  module in slot 1 (T01.kmd): no file song.wav\n"},
        {"", "  module in slot 1 (T01.kmd)\n"},
    };
    for (const auto &c : cases) {
        Outcome o = renderHere(refusingProject(c.reason));
        EXPECT_EQ(o.code, 4) << o.err;
        EXPECT_NE(o.err.find(std::string("A module could not start the calculation (it is selected).\n") + c.printed),
                  std::string::npos)
            << o.err;
    }
}

// Beyond the 64 types of the module library, a plug-in is not loaded, and
// says so; the others work.
TEST_F(OwnPlugins, PluginsBeyondTheLibrarysSizeAreNotLoadedBecauseItIsFull) {
    // 66 copies, two more than the 64 types the library holds.
    makeProgramFolder(66);
    Outcome o = renderHere(refusingProject(""));
    EXPECT_EQ(o.code, 4) << o.err;
    for (const char *name : {"T65.kmd", "T66.kmd"})
        EXPECT_NE(o.err.find(std::string("kmd/") + name + " is not loaded: the module library is full (64 types)"),
                  std::string::npos)
            << o.err;
    // T64.kmd is the last type accepted, so it is not mentioned at all.
    EXPECT_EQ(o.err.find("T64.kmd"), std::string::npos) << o.err;
    EXPECT_EQ(o.err.find("usable"), std::string::npos) << o.err;

    // kmr-plugins tells the same, and that not all were accepted.
    o = program::run({KMR_PLUGINS, kmd.string()}, dir);
    // kmr-plugins exits 1 when some are refused, 0 when all are accepted, and 2 when the folder
    // cannot be read.
    EXPECT_EQ(o.code, 1) << o.out;
    // The refused file's name is padded to a column before its reason.
    EXPECT_NE(o.out.find("T66.kmd          refused: the module library is full (64 types)"), std::string::npos) << o.out;
    EXPECT_EQ(lines(o.out).back(), "64 of 66 accepted, 2 refused");
    fs::remove(kmd / "T65.kmd");
    fs::remove(kmd / "T66.kmd");
    o = program::run({KMR_PLUGINS, kmd.string()}, dir);
    EXPECT_EQ(o.code, 0) << o.out;
    EXPECT_EQ(lines(o.out).back(), "all 64 accepted");
    o = program::run({KMR_PLUGINS, (dir / "none").string()}, dir);
    EXPECT_EQ(o.code, 2);
    EXPECT_NE(o.err.find("is not a folder that can be read"), std::string::npos) << o.err;
}

} // namespace
