// Spectrum as scripts run it: the export modes on good and bad files, with
// their exit codes and messages, and the spectrum of the low-pass filter's
// output rendered by kmr-render from a project made for the test.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Analysis.h"
#include "Host.h"
#include "Program.h"
#include "Scales.h"
#include "SoundFiles.h"

namespace fs = std::filesystem;
using program::Outcome;

namespace {

// The folder named by KMR_PROGRAM_DIR holds the Spectrum and kmr-render programs and the kmd
// folder of plug-ins that the notch test loads.
const fs::path kProgramDir = KMR_PROGRAM_DIR;
// Every test file is written at this rate, so an 8192-point FFT has bins 44100 / 8192 ≈ 5.38 Hz
// wide, the unit of the tolerances below.
constexpr int kRate = 44100;

// Each test gets a fresh temporary folder, removed afterwards, with a "run" subfolder that serves
// as the program's working directory, so relative output cannot land anywhere else.
class SpectrumProgram : public ::testing::Test {
protected:
    fs::path dir;
    void SetUp() override {
        // mkdtemp rewrites the XXXXXX in place, so the name must be a writable array; a null
        // result ends the test before dir is used.
        char name[] = "/tmp/kmr-spectrum-program-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        dir = name;
        fs::create_directories(dir / "run");
    }
    void TearDown() override { fs::remove_all(dir); }

    // The arguments are taken by value, so putting the program path in front as argv[0] leaves the
    // caller's list alone.
    Outcome spectrum(std::vector<std::string> args) {
        args.insert(args.begin(), (kProgramDir / "Spectrum").string());
        return program::run(args, dir / "run");
    }
};

TEST_F(SpectrumProgram, ExportsTheSpectrumAsCsvPngAndPeaks) {
    const std::string wave = (dir / "tone.wav").string();
    // Sine ignores the channel, so both channels of this two-second, 24-bit file carry the same
    // full-scale 1 kHz tone.
    ASSERT_TRUE(soundfiles::Write(wave, kRate, 2, 2 * kRate, soundfiles::Sine(1000, 1.0, kRate),
                                  SF_FORMAT_WAV | SF_FORMAT_PCM_24));
    const fs::path csv = dir / "tone.csv";
    Outcome o = spectrum({"--csv", csv.string(), "--fft", "8192", "--channels", "right", wave});
    ASSERT_EQ(o.code, 0) << o.err;
    EXPECT_EQ(o.err, "");
    std::istringstream rows(program::readText(csv));
    std::string line;
    std::getline(rows, line);
    // The header names only the channel chosen with --channels, so there is one level column.
    EXPECT_EQ(line, "frequency_hz,right_dbfs");
    double loudestHz = 0, loudest = -1000;
    int count = 0;
    while (std::getline(rows, line)) {
        // stod on the whole row stops at the comma and yields the frequency; the level is parsed
        // from the text after the comma.
        const double hz = std::stod(line), db = std::stod(line.substr(line.find(',') + 1));
        if (db > loudest) loudest = db, loudestHz = hz;
        ++count;
    }
    // An 8192-point real FFT gives bins 0 to 4096, so 4097 data rows.
    EXPECT_EQ(count, 8192 / 2 + 1);
    EXPECT_NEAR(loudestHz, 1000, kRate / 8192.0);
    // A full-scale sine reads about 0 dBFS; 1000 Hz lies at bin 1000 / 5.38 ≈ 185.8, between two
    // bins, so the peak bin reads somewhat lower.
    EXPECT_LE(loudest, 0.1);
    EXPECT_GT(loudest, -1.5); // Hann's loss between bins

    // No --fft is given here; the tolerance of 44100 / 4096 ≈ 10.8 Hz is two bin widths of the
    // 8192-point run above.
    o = spectrum({"--peaks", wave});
    ASSERT_EQ(o.code, 0) << o.err;
    const auto peaks = program::lines(o.out);
    // Each of the two channels must give at least one line, because only the first two lines are
    // checked.
    ASSERT_GE(peaks.size(), 2u);
    // One line per channel's peak: frequency, level, channel.
    for (const std::string &p : {peaks[0], peaks[1]}) {
        std::istringstream words(p);
        double hz = 0, db = 0;
        std::string channel;
        words >> hz >> db >> channel;
        EXPECT_NEAR(hz, 1000, kRate / 4096.0) << p;
        EXPECT_NEAR(db, 0, 0.1) << p;
        EXPECT_TRUE(channel == "left" || channel == "right") << p;
    }

    for (const char *view : {"--linear", "--spectrogram"}) {
        // view + 2 skips the leading "--", so the files are linear.png and spectrogram.png.
        const fs::path png = dir / (std::string(view + 2) + ".png");
        o = spectrum({"--png", png.string(), view, wave});
        ASSERT_EQ(o.code, 0) << o.err;
        // This checks only that a PNG was written: the first eight bytes must be the PNG file
        // signature.
        EXPECT_EQ(program::readText(png).substr(0, 8), "\x89PNG\r\n\x1a\n") << view;
    }
}

TEST_F(SpectrumProgram, BadFilesExit1WithTheReasonAndWriteNothing) {
    // The temporary ofstream creates a zero-byte file and closes it at the end of the statement.
    std::ofstream(dir / "empty.wav");
    std::ofstream(dir / "text.wav") << "no sound here\n";
    // silent.wav holds one second of mono zeros, and one.wav holds a single frame, too few samples
    // for any spectrum.
    ASSERT_TRUE(soundfiles::Write((dir / "silent.wav").string(), kRate, 1, kRate, [](long, int) { return 0.0; }));
    ASSERT_TRUE(soundfiles::Write((dir / "one.wav").string(), kRate, 1, 1, [](long, int) { return 0.5; }));
    const struct {
        std::string file;
        const char *reason;
    } cases[] = {
        {"missing.wav", "does not exist"}, {"empty.wav", "is empty"}, {"text.wav", "is not a sound file"},
        {".", "is a folder"}, {"silent.wav", "holds only silence"}, {"one.wav", "too short for a spectrum: 1 samples"},
    };
    for (const auto &c : cases)
        for (const char *mode : {"--csv", "--png"}) {
            const fs::path out = dir / "out";
            // lexically_normal folds the "." case into the folder path itself, so that case names
            // a directory.
            const std::string file = (dir / c.file).lexically_normal().string();
            Outcome o = spectrum({mode, out.string(), file});
            EXPECT_EQ(o.code, 1) << c.file << " " << mode;
            EXPECT_FALSE(o.signalled);
            EXPECT_NE(o.err.find("Spectrum: "), std::string::npos) << o.err;
            EXPECT_NE(o.err.find(c.reason), std::string::npos) << c.file << ": " << o.err;
            // A refused input must leave no output behind in either mode.
            EXPECT_FALSE(fs::exists(out)) << c.file << " " << mode;
        }
}

TEST_F(SpectrumProgram, OutputThatCannotBeWrittenExits2AndBadArgumentsExit64) {
    const std::string wave = (dir / "tone.wav").string();
    ASSERT_TRUE(soundfiles::Write(wave, kRate, 1, kRate, soundfiles::Sine(1000, 0.5, kRate)));
    // A folder stands where the CSV should go; the write must fail, and the checks after the loop
    // show the folder is left empty and in place.
    fs::create_directories(dir / "taken.csv");
    for (const fs::path &out : {dir / "taken.csv", dir / "no" / "such" / "folder.csv"}) {
        Outcome o = spectrum({"--csv", out.string(), wave});
        EXPECT_EQ(o.code, 2) << out;
        EXPECT_NE(o.err.find("could not be written"), std::string::npos) << o.err;
    }
    EXPECT_TRUE(fs::is_directory(dir / "taken.csv"));
    EXPECT_TRUE(fs::is_empty(dir / "taken.csv"));

    // 1000 is not accepted as an FFT size, while 8192 and 16384 are; a bad option value exits 64
    // with the usage text.
    Outcome o = spectrum({"--csv", (dir / "x.csv").string(), "--fft", "1000", wave});
    EXPECT_EQ(o.code, 64);
    EXPECT_NE(o.err.find("usage: Spectrum"), std::string::npos) << o.err;
    o = spectrum({"--help"});
    EXPECT_EQ(o.code, 0);
    // The help text must name every option and the LANG variable.
    for (const char *word : {"--csv", "--png", "--peaks", "--fft", "--window", "--channels", "LANG"})
        EXPECT_NE(o.out.find(word), std::string::npos) << word;
}

// The low-pass filter averages over N = rate / Fs samples, so its response
// is zero at Fs and every multiple: the spectrum of noise through it shows
// a notch there. Fs = 1050 Hz makes N = 42 whole at 44100 Hz.
TEST_F(SpectrumProgram, TheLowPassFiltersOutputHasNotchesAtTheSuppressionFrequencyAndItsMultiples) {
    // The test is skipped rather than failed when any of the three plug-ins is missing from the
    // build.
    for (const char *type : {"Wavsource.kmd", "Filter.kmd", "Taperec.kmd"})
        if (!fs::exists(kProgramDir / "kmd" / type)) GTEST_SKIP() << type << " not built";
    const std::string noise = (dir / "noise.wav").string();
    // Four seconds of mono Gaussian noise at sigma 0.15 in 16-bit PCM; the fixed seed gives the
    // same spectrum on every run.
    ASSERT_TRUE(soundfiles::Write(noise, kRate, 1, 4 * kRate, soundfiles::Noise(0.15), SF_FORMAT_WAV | SF_FORMAT_PCM_16));

    // Wave-file source -> low-pass filter -> tape recorder, four seconds.
    kmr::Host host;
    host.Params.Freq = kRate;
    // FullTime matches the four seconds of noise written above.
    host.Params.FullTime = 4;
    host.Types.SetFolder((kProgramDir / "kmd").string());
    // Loads the plug-in, adds an instance, places it 64 pixels per slot, wires input 0 to net `in`
    // and the output to net `out`, and returns the slot.
    auto add = [&](const char *type, int in, int out) {
        const int n = host.LoadPlugin(type).type;
        const int slot = host.Scheme.AddInstance(host.Types.GetType(n), n);
        MODULE *m = host.Scheme.Get(slot);
        m->loc.Set(64 * slot, 64);
        m->wirein[0] = in;
        m->wireout = out;
        return slot;
    };
    // Describe fills host.Descr with the module's parameter rows; the row whose Name matches gets
    // the text, and a rejected text fails the test. A name that matches no row is passed over
    // without a failure.
    auto set = [&](int slot, const char *row, const std::string &text) {
        MODULE *m = host.Scheme.Get(slot);
        kmr::plugin::Describe(host.Types.GetType(m->Index), m);
        for (auto &d : host.Descr)
            if (std::strcmp(d.Name, row) == 0) {
                ASSERT_TRUE(SetText(&d, text.c_str())) << row;
            }
    };
    const int source = add("Wavsource.kmd", 0, 1);
    const int filter = add("Filter.kmd", 1, 2);
    add("Taperec.kmd", 2, 0);
    // Nets 1 and 2 each get one segment, so the wires are stored in the saved project.
    for (int net : {1, 2}) host.Wires.AddSegment(SEGMENT{{16, 8 * net}, {48, 8 * net}, net});
    set(source, "FileName", noise);
    set(filter, "Suppression freq", "1050");
    const fs::path project = dir / "filter.kpj";
    ASSERT_TRUE(host.SaveProject(project.string()));

    // --quiet with --out: the tape recorder writes Taperec00.wav into dir/out.
    Outcome o = program::run({(kProgramDir / "kmr-render").string(), "--quiet", "--out", (dir / "out").string(),
                              project.string()},
                             dir / "run");
    ASSERT_EQ(o.code, 0) << o.err;
    const fs::path tape = dir / "out" / "Taperec00.wav";
    ASSERT_TRUE(fs::exists(tape)) << o.out;

    // An 8192-point Hann analysis gives bins about 5.38 Hz wide, fine enough to place notches 1050
    // Hz apart.
    const spectrum::Analysis a = spectrum::Analyse(tape.string(), {8192, spectrum::WindowKind::Hann}, false);
    ASSERT_FALSE(a.problem);
    const spectrum::Spectrum &s = a.spectrum;
    // The first curve holds the levels of the first channel, in dB per bin.
    const std::vector<double> &level = s.curves[0];
    // Twelve multiples reach 12600 Hz.
    for (int k = 1; k <= 12; ++k) {
        SCOPED_TRACE("multiple " + std::to_string(k));
        const double notch = 1050.0 * k;
        // The deepest bin within 300 Hz is the notch's.
        int deepest = spectrum::BinOf(s, notch - 300);
        for (int b = deepest; b <= spectrum::BinOf(s, notch + 300); ++b)
            if (level[size_t(b)] < level[size_t(deepest)]) deepest = b;
        // The deepest bin must lie within 1.5 bins, about 8 Hz, of the multiple.
        EXPECT_NEAR(deepest * s.BinHz(), notch, 1.5 * s.BinHz());
        // Far below the filter's humps half-way to the next notches.
        const double hump = std::min(level[size_t(spectrum::BinOf(s, notch - 525))],
                                     level[size_t(spectrum::BinOf(s, notch + 525))]);
        // The notch must lie at least 25 dB below that hump.
        EXPECT_LT(level[size_t(deepest)], hump - 25) << level[size_t(deepest)] << " against " << hump;
    }
}

} // namespace
