// The analysis without a window: levels and frequencies of known signals
// with every window and FFT size, noise, files of every kind, bad files,
// and the scales, texts and CSV built on it.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <clocale>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Analysis.h"
#include "CommandLine.h"
#include "Export.h"
#include "Scales.h"
#include "SoundFiles.h"
#include "Texts.h"

namespace fs = std::filesystem;
using namespace spectrum;

namespace {

// Every generated file uses this sample rate, so its half, 22050 Hz, is the top of the frequency
// axis that the scale test expects.
constexpr int kRate = 44100;

// Each test of this fixture gets a folder of its own under /tmp, and TearDown removes it with
// everything the test wrote there.
class SpectrumFiles : public ::testing::Test {
protected:
    fs::path dir;
    void SetUp() override {
        // mkdtemp rewrites the XXXXXX in place, so the name must be a writable array; a failed
        // ASSERT in SetUp ends the test before it runs.
        char name[] = "/tmp/kmr-spectrum-test-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        dir = name;
    }
    void TearDown() override { fs::remove_all(dir); }

    // Each call writes to the same sine.wav, so a later call replaces the file of the one before;
    // the default 3 s is 132300 frames at kRate.
    std::string sine(double hz, double amplitude, double seconds = 3) {
        const std::string path = (dir / "sine.wav").string();
        EXPECT_TRUE(soundfiles::Write(path, kRate, 1, long(seconds * kRate), soundfiles::Sine(hz, amplitude, kRate)));
        return path;
    }
};

// Used only for trace messages, and any kind other than the first two is named "rectangular".
const char *Name(WindowKind kind) {
    return kind == WindowKind::Hann ? "Hann" : kind == WindowKind::BlackmanHarris ? "Blackman-Harris" : "rectangular";
}

// ---------------------------------------------------------------------------
// Levels and frequencies

TEST_F(SpectrumFiles, ASineReadsItsLevelAtItsFrequencyWithEveryWindowAndSize) {
    struct Case {
        double hz, amplitude, db;
    };
    // 1000 Hz lies between bins at every size; 1082.0 Hz half-way between
    // two bins of 4096, where a window loses the most.
    const Case cases[] = {{1000, 1.0, 0.0}, {1000, 0.1, -20.0}, {100.5 * kRate / 4096.0, 1.0, 0.0}};
    for (const Case &c : cases) {
        const std::string path = sine(c.hz, c.amplitude);
        for (WindowKind window : {WindowKind::Hann, WindowKind::BlackmanHarris, WindowKind::Rectangular})
            for (int size : {1024, 4096, 16384, 65536}) {
                SCOPED_TRACE(std::string(Name(window)) + " " + std::to_string(size) + " at " + std::to_string(c.hz) +
                             " Hz, amplitude " + std::to_string(c.amplitude));
                // Every test that reads a.spectrogram passes true as the last argument; this one
                // reads only the spectrum.
                const Analysis a = Analyse(path, {size, window, ChannelChoice::Both}, false);
                ASSERT_FALSE(a.problem) << Describe(a.problem, path, 1);
                const std::vector<Peak> peaks = FindPeaks(a.spectrum, 3);
                ASSERT_FALSE(peaks.empty());
                // The tolerance is one bin, which shrinks from 43.07 Hz at 1024 to 0.67 Hz at
                // 65536, so larger sizes must place the peak more closely.
                EXPECT_NEAR(peaks[0].hz, c.hz, a.spectrum.BinHz());
                // The peak's level must be within 0.1 dB even half-way between bins, while the raw
                // curve there may fall up to 4 dB lower, so the level FindPeaks reports cannot
                // just be the curve's value at one bin.
                EXPECT_NEAR(peaks[0].level, c.db, 0.1);
                // The curve itself at the peak's bin: never above the level,
                // below it by no more than the window's loss between bins.
                const double atBin = a.spectrum.curves[0][size_t(BinOf(a.spectrum, c.hz))];
                EXPECT_LE(atBin, c.db + 0.1);
                EXPECT_GE(atBin, c.db - 4.0);
            }
    }
}

TEST_F(SpectrumFiles, TwoTonesShowBothAtTheirLevelsAndNothingElseNearThem) {
    const std::string path = (dir / "two.wav").string();
    // The generator gets the frame number and the channel; 0.5 is -6.02 dB and 0.25 is -12.04 dB.
    ASSERT_TRUE(soundfiles::Write(path, kRate, 1, 3 * kRate, [](long n, int) {
        return 0.5 * std::sin(2 * soundfiles::kPi * 440 * n / kRate) +
               0.25 * std::sin(2 * soundfiles::kPi * 3000 * n / kRate);
    }));
    for (WindowKind window : {WindowKind::Hann, WindowKind::BlackmanHarris}) {
        const Analysis a = Analyse(path, {8192, window, ChannelChoice::Both}, false);
        ASSERT_FALSE(a.problem);
        // The louder 440 Hz tone is expected at index 0, so the peaks must come strongest first.
        const std::vector<Peak> peaks = FindPeaks(a.spectrum, 2);
        ASSERT_EQ(peaks.size(), 2u);
        EXPECT_NEAR(peaks[0].hz, 440, a.spectrum.BinHz());
        EXPECT_NEAR(peaks[0].level, 20 * std::log10(0.5), 0.1);
        EXPECT_NEAR(peaks[1].hz, 3000, a.spectrum.BinHz());
        EXPECT_NEAR(peaks[1].level, 20 * std::log10(0.25), 0.1);
        // Half-way between them the curve is far below both.
        EXPECT_LT(a.spectrum.curves[0][size_t(BinOf(a.spectrum, 1700))], -80);
    }
}

// Ten seconds of noise give many frames of 1024 to average, which keeps each bin within 1 dB of
// the mean.
TEST_F(SpectrumFiles, WhiteNoiseIsFlatOverTheBand) {
    const std::string path = (dir / "noise.wav").string();
    ASSERT_TRUE(soundfiles::Write(path, kRate, 1, 10 * kRate, soundfiles::Noise(0.1)));
    for (WindowKind window : {WindowKind::Hann, WindowKind::BlackmanHarris, WindowKind::Rectangular}) {
        SCOPED_TRACE(Name(window));
        const Analysis a = Analyse(path, {1024, window, ChannelChoice::Both}, false);
        ASSERT_FALSE(a.problem);
        const std::vector<double> &curve = a.spectrum.curves[0];
        double sum = 0;
        // Bins 0 and the last are left out of both the sum and the mean's divisor, size - 2, so
        // the two counts match.
        for (size_t k = 1; k + 1 < curve.size(); ++k) sum += curve[k];
        const double mean = sum / double(curve.size() - 2);
        for (size_t k = 1; k + 1 < curve.size(); ++k) ASSERT_NEAR(curve[k], mean, 1.0) << "bin " << k;
    }
}

// The tones differ per channel, so the strongest peak of each curve shows which channel it came
// from.
TEST_F(SpectrumFiles, StereoChannelsAreShownAsChosenAndEveryFormatReadsAlike) {
    // Left 440 Hz at half scale, right 3000 Hz at a quarter.
    auto stereo = [](long n, int c) {
        return c == 0 ? 0.5 * std::sin(2 * soundfiles::kPi * 440 * n / kRate)
                      : 0.25 * std::sin(2 * soundfiles::kPi * 3000 * n / kRate);
    };
    struct Format {
        const char *file;
        int format;
    };
    // Eight formats built from libsndfile's container and encoding flags, each written with the
    // same stereo signal.
    const Format formats[] = {{"pcm8.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_U8}, {"pcm16.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16},
                              {"pcm24.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_24}, {"pcm32.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_32},
                              {"float.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT},  {"sound.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16},
                              {"sound.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS}, {"sound.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_16}};
    for (const Format &f : formats) {
        SCOPED_TRACE(f.file);
        const std::string path = (dir / f.file).string();
        ASSERT_TRUE(soundfiles::Write(path, kRate, 2, 2 * kRate, stereo, f.format));
        struct Choice {
            ChannelChoice choice;
            std::vector<int> channels;
        };
        // Left and Right must give one curve each, named by channel number; Both gives two, for
        // channels 0 and 1 in that order.
        for (const Choice &c : {Choice{ChannelChoice::Left, {0}}, Choice{ChannelChoice::Right, {1}},
                                Choice{ChannelChoice::Both, {0, 1}}}) {
            const Analysis a = Analyse(path, {4096, WindowKind::Hann, c.choice}, false);
            ASSERT_FALSE(a.problem) << Describe(a.problem, path, 1);
            EXPECT_EQ(a.spectrum.channels, c.channels);
            // Peaks of all curves come in one list tagged by curve, and the first tagged with a
            // curve is taken as its strongest, which again relies on strongest-first order.
            const std::vector<Peak> peaks = FindPeaks(a.spectrum, 10);
            for (size_t curve = 0; curve < c.channels.size(); ++curve) {
                const bool left = c.channels[curve] == 0;
                const Peak *strongest = nullptr;
                for (const Peak &p : peaks)
                    if (p.curve == int(curve) && !strongest) strongest = &p;
                ASSERT_NE(strongest, nullptr);
                EXPECT_NEAR(strongest->hz, left ? 440 : 3000, a.spectrum.BinHz());
                // 8 bits and Ogg Vorbis are coarser than the others.
                EXPECT_NEAR(strongest->level, left ? -6.02 : -12.04, 0.3);
            }
        }
    }
}

TEST_F(SpectrumFiles, AFileShorterThanTheFftIsOneFrameOfItsOwnLength) {
    // 2000 samples: less than one frame of 4096.
    const std::string path = sine(1000, 1.0, 2000.0 / kRate);
    const Analysis a = Analyse(path, {4096, WindowKind::Hann, ChannelChoice::Both}, true);
    ASSERT_FALSE(a.problem);
    // The single frame takes the file's length, not the FFT size, and gives exactly one
    // spectrogram column.
    EXPECT_EQ(a.spectrum.frameLength, 2000);
    EXPECT_EQ(a.spectrogram.columns, 1);
    const std::vector<Peak> peaks = FindPeaks(a.spectrum, 1);
    ASSERT_EQ(peaks.size(), 1u);
    EXPECT_NEAR(peaks[0].hz, 1000, a.spectrum.BinHz());
    EXPECT_NEAR(peaks[0].level, 0, 0.1);
}

TEST_F(SpectrumFiles, TheSpectrogramFollowsTheSoundOverTime) {
    // One second of 500 Hz, then one of 5000 Hz.
    const std::string path = (dir / "steps.wav").string();
    ASSERT_TRUE(soundfiles::Write(path, kRate, 1, 2 * kRate, [](long n, int) {
        // The frame number is not reset at the switch, so the phase jumps there; the columns read
        // below, near 0.5 s and 1.5 s, are far from it.
        return 0.5 * std::sin(2 * soundfiles::kPi * (n < kRate ? 500 : 5000) * n / kRate);
    }));
    const Analysis a = Analyse(path, {1024, WindowKind::Hann, ChannelChoice::Both}, true);
    ASSERT_FALSE(a.problem);
    const Spectrogram &g = a.spectrogram;
    ASSERT_GT(g.columns, 10);
    // 2 x 44100 frames at 44100 per second make exactly 2 seconds.
    EXPECT_NEAR(g.seconds, 2.0, 1e-9);
    const int early = g.columns / 4, late = 3 * g.columns / 4;
    const int low = BinOf(a.spectrum, 500), high = BinOf(a.spectrum, 5000);
    // Cells get 1.5 dB instead of 0.1 dB because a spectrogram cell is the curve at one bin and
    // carries the window's loss between bins.
    EXPECT_NEAR(g.At(early, low), -6.02, 1.5);
    EXPECT_LT(g.At(early, high), -80);
    EXPECT_NEAR(g.At(late, high), -6.02, 1.5);
    EXPECT_LT(g.At(late, low), -80);

}

// ---------------------------------------------------------------------------
// Bad files

TEST_F(SpectrumFiles, BadFilesAreRefusedWithAClearReason) {
    // One second of 1000 Hz at half scale in 16 bits; its bytes are cut below into a header-only
    // file and a file cut short.
    const fs::path wave = dir / "good.wav";
    ASSERT_TRUE(soundfiles::Write(wave.string(), kRate, 1, kRate, soundfiles::Sine(1000, 0.5, kRate),
                                  SF_FORMAT_WAV | SF_FORMAT_PCM_16));
    std::string bytes;
    {
        std::ifstream in(wave, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // The temporary ofstream is flushed and closed at the end of its statement, before the path is
    // handed on.
    auto file = [&](const char *name, const std::string &content) {
        std::ofstream(dir / name, std::ios::binary) << content;
        return (dir / name).string();
    };
    const std::string fifo = (dir / "fifo").string();
    // A named pipe: it exists but is neither a regular file nor a folder.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string silent = (dir / "silent.wav").string();
    // Silent is two channels of zeros, one holds a single frame, and six has six channels, a count
    // the message must name.
    ASSERT_TRUE(soundfiles::Write(silent, kRate, 2, kRate, [](long, int) { return 0.0; },
                                  SF_FORMAT_WAV | SF_FORMAT_PCM_16));
    const std::string one = (dir / "one.wav").string();
    ASSERT_TRUE(soundfiles::Write(one, kRate, 1, 1, [](long, int) { return 0.5; }, SF_FORMAT_WAV | SF_FORMAT_PCM_16));
    const std::string six = (dir / "six.wav").string();
    ASSERT_TRUE(soundfiles::Write(six, kRate, 6, kRate, soundfiles::Sine(100, 0.5, kRate),
                                  SF_FORMAT_WAV | SF_FORMAT_PCM_16));

    struct Case {
        std::string path;
        Problem::Code code;
        const char *words; // in the English message
    };
    // The header case is the first 30 bytes of a real WAV; the random case is 5000 copies of one
    // byte.
    const Case cases[] = {
        {(dir / "missing.wav").string(), Problem::Missing, "does not exist"},
        {dir.string(), Problem::Directory, "is a folder"},
        {fifo, Problem::NotRegular, "not a regular file"},
        {file("empty.wav", ""), Problem::Empty, "is empty"},
        {file("header.wav", bytes.substr(0, 30)), Problem::NotSound, "not a sound file"},
        {file("text.wav", "This is not a sound file at all, only words.\n"), Problem::NotSound, "not a sound file"},
        {file("random.wav", std::string(5000, '\x5a')), Problem::NotSound, "not a sound file"},
        {silent, Problem::Silent, "only silence"},
        {one, Problem::TooShort, "too short"},
        {six, Problem::TooManyChannels, "6 channels"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        // Options{} takes the defaults, so each refusal must come whatever the chosen analysis
        // settings.
        const Analysis a = Analyse(c.path, Options{}, true);
        EXPECT_EQ(a.problem.code, c.code);
        const std::string english = Describe(a.problem, c.path, 1);
        EXPECT_NE(english.find(c.words), std::string::npos) << english;
        EXPECT_NE(english.find(c.path), std::string::npos) << english;
        // Only the English text is checked for words and path; language 0 need only give a
        // different text.
        EXPECT_NE(Describe(a.problem, c.path, 0), english); // Russian for language 0
    }

    // Cut short in the middle of its sound: what is there is shown, and
    // the analysis says the file was cut.
    const std::string cut = file("cut.wav", bytes.substr(0, bytes.size() / 2));
    const Analysis a = Analyse(cut, Options{}, true);
    ASSERT_FALSE(a.problem) << Describe(a.problem, cut, 1);
    EXPECT_TRUE(a.cutShort);
    EXPECT_NEAR(double(a.frames), kRate / 2.0, 30);
    EXPECT_NEAR(FindPeaks(a.spectrum, 1).at(0).level, -6.02, 0.1);
    // The whole file must not be flagged, so the flag cannot simply always be set.
    EXPECT_FALSE(Analyse(wave.string(), Options{}, false).cutShort);
}

// ---------------------------------------------------------------------------
// Scales, colours, texts

TEST(SpectrumScales, AxesMapBothWaysAndTicksStayOnTheAxis) {
    // Only the rate and FFT size are set, and these are all the scale is expected to need.
    Spectrum s;
    s.rate = kRate;
    s.fftSize = 4096;
    for (bool log : {false, true}) {
        const FrequencyScale f = FrequencyScale::For(s, log);
        EXPECT_DOUBLE_EQ(f.high, 22050);
        // A log axis cannot start at 0 Hz, so it starts at one bin width, 44100 / 4096 = 10.77 Hz.
        EXPECT_DOUBLE_EQ(f.low, log ? s.BinHz() : 0.0);
        // Fraction and Hz must be inverses across the whole axis, at both ends and in between.
        for (double hz : {f.low, 100.0, 1000.0, 22050.0}) EXPECT_NEAR(f.Hz(f.Fraction(hz)), hz, 1e-6);
        const std::vector<double> ticks = f.Ticks();
        ASSERT_GE(ticks.size(), 4u);
        for (double t : ticks) {
            EXPECT_GE(t, f.low);
            EXPECT_LE(t, f.high);
        }
    }
    // On the log axis each decade takes the same width: 100 to 1000 Hz spans as much as 1000 to
    // 10000 Hz.
    EXPECT_NEAR(FrequencyScale::For(s, true).Fraction(1000) - FrequencyScale::For(s, true).Fraction(100),
                FrequencyScale::For(s, true).Fraction(10000) - FrequencyScale::For(s, true).Fraction(1000), 1e-9);
    struct Label {
        double hz;
        const char *text;
    };
    // Thousands take a k with trailing zeros dropped: 2500 gives "2.5k" and 22050 gives "22.05k".
    for (const Label &l : {Label{50, "50"}, Label{1000, "1k"}, Label{2500, "2.5k"}, Label{22050, "22.05k"}})
        EXPECT_EQ(FrequencyLabel(l.hz), l.text);
}

TEST(SpectrumScales, TheColourMapGrowsLighterEvenlyFromBottomToTop) {
    // CIE lightness of each colour, from its linear luminance.
    auto lightness = [](const Rgb &c) {
        auto linear = [](uint8_t v) {
            const double x = v / 255.0;
            return x <= 0.04045 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
        };
        const double y = 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
        return y > 216.0 / 24389 ? 116 * std::cbrt(y) - 16 : y * 24389.0 / 27;
    };
    const auto &table = ColourTable();
    const double first = lightness(table[0]), last = lightness(table[255]);
    EXPECT_LT(first, 25);
    EXPECT_GT(last, 85);
    // Neighbours may differ by less than the rounding to 8 bits (a tenth
    // of a lightness unit, far below what an eye tells apart); four steps
    // apart every colour is lighter, and no step is a jump.
    const double even = (last - first) / 255;
    for (size_t i = 1; i < table.size(); ++i) {
        const double step = lightness(table[i]) - lightness(table[i - 1]);
        EXPECT_GT(step, -0.1) << i;
        EXPECT_LT(step, 3 * even) << i;
        if (i >= 4) {
            EXPECT_GT(lightness(table[i]), lightness(table[i - 4])) << i;
        }
    }
}

TEST_F(SpectrumFiles, ReadoutPeakLinesAndCsvSayTheSameNumbers) {
    const std::string path = sine(1000, 0.5);
    const Analysis a = Analyse(path, Options{}, true);
    ASSERT_FALSE(a.problem);
    const Spectrum &s = a.spectrum;
    const int bin = BinOf(s, 1000);
    const std::string level = Fixed(s.curves[0][size_t(bin)], 1);
    // 1001 Hz is expected to land on the same bin as 1000 Hz, and the text shows that bin's
    // frequency, not the one asked for; language 1 is English and 0 Russian.
    EXPECT_EQ(SpectrumReadout(s, 1001, 1), Fixed(bin * s.BinHz(), 1) + " Hz: " + level + " dB");
    EXPECT_EQ(SpectrumReadout(s, 1001, 0), Fixed(bin * s.BinHz(), 1) + " Гц: " + level + " дБ");
    const std::string cell = SpectrogramReadout(s, a.spectrogram, 1.5, 1001, 1);
    // rfind at position 0 tests only that the text starts with the time, with two decimals, and
    // the bin's frequency.
    EXPECT_EQ(cell.rfind("1.50 s, " + Fixed(bin * s.BinHz(), 1) + " Hz: ", 0), 0u) << cell;
    const Peak peak = FindPeaks(s, 1).at(0);
    EXPECT_EQ(PeakLine(s, peak, 1), Fixed(peak.hz, 1) + " Hz  " + Fixed(peak.level, 2) + " dB");

    // The CSV: a header, then one row per bin with a point for decimals
    // even under a locale with a decimal comma.
    std::setlocale(LC_ALL, "de_DE.UTF-8");
    const std::string csv = CsvText(s);
    std::setlocale(LC_ALL, "C");
    std::istringstream in(csv);
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "frequency_hz,level_dbfs");
    int rows = 0;
    while (std::getline(in, line)) {
        // Rows count from 0 after the header, so a row's number is its bin and the total must
        // equal Bins().
        if (rows == bin) {
            EXPECT_EQ(line, Fixed(bin * s.BinHz(), 3) + "," + Fixed(s.curves[0][size_t(bin)], 3));
        }
        ++rows;
    }
    EXPECT_EQ(rows, s.Bins());
    // One line per peak: frequency and level with two decimals, separated by a space.
    EXPECT_EQ(PeaksText(s, {peak}), Fixed(peak.hz, 2) + " " + Fixed(peak.level, 2) + "\n");
}

TEST(SpectrumCommandLine, ArgumentsChooseTheModeAndBadOnesAreRefused) {
    struct Case {
        std::vector<std::string> args;
        Command::Mode mode;
        std::string file, out;
        int lang;
    };
    // With no arguments the mode is Window in language 1; a bare number after the file picks the
    // language, and "--" lets a name starting with a dash be taken as the file.
    const Case good[] = {
        {{}, Command::Window, "", "", 1},
        {{"a.wav"}, Command::Window, "a.wav", "", 1},
        {{"a.wav", "0"}, Command::Window, "a.wav", "", 0},
        {{"a.wav", "7"}, Command::Window, "a.wav", "", 7},
        {{"--csv", "o.csv", "a.wav"}, Command::Csv, "a.wav", "o.csv", 1},
        {{"a.wav", "--png=o.png"}, Command::Png, "a.wav", "o.png", 1},
        {{"--peaks", "--", "-a.wav"}, Command::Peaks, "-a.wav", "", 1},
        {{"--help"}, Command::Help, "", "", 1},
    };
    for (const Case &c : good) {
        const Command command = ParseCommandLine(c.args);
        EXPECT_EQ(command.error, "");
        EXPECT_EQ(command.mode, c.mode);
        EXPECT_EQ(command.file, c.file);
        EXPECT_EQ(command.out, c.out);
        EXPECT_EQ(command.lang, c.lang);
    }
    const Command chosen = ParseCommandLine(
        {"--fft", "65536", "--window=blackman-harris", "--channels", "right", "--linear", "--spectrogram", "a.wav"});
    EXPECT_EQ(chosen.options.fftSize, 65536);
    EXPECT_EQ(chosen.options.window, WindowKind::BlackmanHarris);
    EXPECT_EQ(chosen.options.channels, ChannelChoice::Right);
    EXPECT_FALSE(chosen.logAxis);
    EXPECT_TRUE(chosen.spectrogram);

    // Refused: FFT sizes 1000, 512 and 131072, an option without its value, unknown window or
    // channel names, two outputs, two files, a language that is not a number, an extra argument,
    // an unknown option, and an output mode with no file.
    const std::vector<std::vector<std::string>> bad = {
        {"--fft", "1000", "a.wav"}, {"--fft", "512", "a.wav"}, {"--fft", "131072", "a.wav"}, {"--fft"},
        {"--window", "kaiser", "a.wav"}, {"--channels", "middle", "a.wav"}, {"--csv"}, {"--csv", "o.csv"},
        {"--csv", "o.csv", "--png", "o.png", "a.wav"}, {"--csv", "o.csv", "a.wav", "b.wav"},
        {"a.wav", "english"}, {"a.wav", "1", "2"}, {"--loud", "a.wav"}, {"--peaks"}};
    for (const auto &args : bad) EXPECT_NE(ParseCommandLine(args).error, "") << ::testing::PrintToString(args);
}

} // namespace
