// kmr-examples: builds the example projects through the engine, as the editor
// would (instances, wire segments, pin nets, labels, each module's own
// settings through its inspector rows or its own saved bytes), and saves
// them. Also writes the wave file the wave-file source example plays, and,
// when a package is named, the lessons: their projects in "lessons/" beside
// the package, and the package that holds them all.
//
//   kmr-examples PLUGIN_DIR OUT_DIR [LESSON_PACKAGE]
//
// An example whose module types are not all installed is skipped with a note;
// a failure to write one is an error.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "Cp1251.h"
#include "Host.h"
#include "Lessons.h"

namespace fs = std::filesystem;

namespace {

constexpr int kGrid = 16;

// One project under construction.
class Builder {
public:
    // Builds on `host`'s schematic, emptied first.
    explicit Builder(kmr::Host &host)
        : host_(host), types_(host.Types), params_(host.Params), scheme_(host.Scheme), wires_(host.Wires),
          labels_(host.Labels) {
        host_.ClearSchematic();
    }

    // A module of the type in file `type` with its picture's top-left corner
    // at (x, y); 0 when the type is not installed (remembered in missing()).
    int add(const char *type, int x, int y) {
        int n = types_.FindByFileName(type);
        if (n < 0) {
            missing_.push_back(type);
            return 0;
        }
        int slot = scheme_.AddInstance(types_.GetType(n), n);
        if (!slot) {
            failed_ = true;
            return 0;
        }
        scheme_.Get(slot)->loc.Set(x / kGrid * kGrid, y / kGrid * kGrid);
        return slot;
    }

    // A wire from the output of `from` to input `input` of `to`: along the
    // output's row to column `midX` (default: halfway, on the 8-pixel grid),
    // along that column to the input's row, and along it to the input.
    void connect(int from, int to, int input, int midX = -1) {
        MODULE *a = scheme_.Get(from), *b = scheme_.Get(to);
        if (!a || !b) return;
        CPOINT p = PinPosition(a, 1), q = PinPosition(b, 2 + input);
        if (!p.Valid() || !q.Valid()) {
            failed_ = true;
            return;
        }
        int net = a->wireout ? a->wireout : wires_.NewNet();
        if (midX < 0) midX = (p.x + q.x) / 2 / 8 * 8;
        CPOINT route[] = {p, {midX, p.y}, {midX, q.y}, q};
        for (int i = 0; i < 3; ++i) {
            // Wires of one output may share their first pieces.
            if (same(route[i], route[i + 1]) || hasSegment(route[i], route[i + 1], net)) continue;
            if (wires_.AddSegment(SEGMENT{route[i], route[i + 1], net}) != net) failed_ = true;
        }
        scheme_.SetPinNet(from, p, net);
        scheme_.SetPinNet(to, q, net);
    }

    // Sets the variable behind the instance's inspector row `row` (its
    // English label) from `text`, as the inspector does.
    void set(int slot, const char *row, const std::string &text) {
        MODULE *m = scheme_.Get(slot);
        if (!m) return;
        for (int i = 0; i < kDescriptorCount; ++i) params_.Descr[i] = DESCRIPTOR{};
        kmr::plugin::Describe(types_.GetType(m->Index), m);
        for (int i = 2; i < kDescriptorCount; ++i)
            if (std::strcmp(params_.Descr[i].Name, row) == 0) {
                if (!SetText(&params_.Descr[i], text.c_str())) failed_ = true;
                return;
            }
        std::fprintf(stderr, "kmr-examples: %s has no row \"%s\"\n", types_.TypeName(m->Index), row);
        failed_ = true;
    }

    // Hands the instance its own bytes, as a project file holds them.
    void load(int slot, const std::vector<unsigned char> &bytes) {
        MODULE *m = scheme_.Get(slot);
        if (!m) return;
        Reader r{bytes, 0};
        KMDSTREAM s{&r, nullptr, Reader::read, 0};
        if (!kmr::plugin::Load(types_.GetType(m->Index), m, &s)) failed_ = true;
    }

    void gain(int slot, double percent) {
        if (MODULE *m = scheme_.Get(slot)) m->amp = percent;
    }

    // A label at (x, y) with `text` (UTF-8, lines separated by "\n"), stored
    // as project files hold it: code page 1251, lines separated by CR LF. Its
    // size is the room the text takes, so the editor's window grows to show
    // it when the project is opened.
    void label(int x, int y, const std::string &text, bool bold = false) {
        std::string stored;
        int lines = 1, longest = 0, line = 0;
        for (char c : kmr::Utf8ToCp1251(text)) {
            if (c == '\n') {
                stored += "\r\n";
                ++lines;
                line = 0;
                continue;
            }
            stored += c;
            longest = std::max(longest, ++line);
        }
        kmr::LABEL *l = labels_.CreateLabel(x, y, stored);
        if (!l) {
            failed_ = true;
            return;
        }
        if (bold) l->FontStyle = kmr::StyleBold;
        l->Width = longest * 7 + 4;
        l->Height = lines * 15 + 2;
    }

    const std::vector<std::string> &missing() const { return missing_; }

    bool save(const fs::path &path, int32_t freq, double seconds) {
        if (failed_) return false;
        params_.Freq = freq;
        params_.FullTime = seconds;
        params_.Limitation = true;
        params_.Fast = false;
        host_.ReadOnly = false;
        return host_.SaveProject(path.string());
    }

private:
    static bool same(CPOINT a, CPOINT b) { return a.x == b.x && a.y == b.y; }
    bool hasSegment(CPOINT a, CPOINT b, int net) const {
        for (int i = 1; i < WIRES::kSlots; ++i) {
            const SEGMENT *s = wires_.Slot(i);
            if (s->net == net && ((same(s->a, a) && same(s->b, b)) || (same(s->a, b) && same(s->b, a)))) return true;
        }
        return false;
    }

    struct Reader {
        const std::vector<unsigned char> &bytes;
        size_t pos;
        static intptr_t read(void *c, void *data, intptr_t n) {
            auto *r = static_cast<Reader *>(c);
            size_t k = std::min<size_t>((size_t)n, r->bytes.size() - r->pos);
            std::memcpy(data, r->bytes.data() + r->pos, k);
            r->pos += k;
            return (intptr_t)k;
        }
    };

    kmr::Host &host_;
    AVMODULES &types_;
    PARAMS &params_;
    MODULES &scheme_;
    WIRES &wires_;
    kmr::LABCLASS &labels_;
    std::vector<std::string> missing_;
    bool failed_ = false;
};

// The envelope generator's 40 points: a quick rise, then a long decay.
std::vector<unsigned char> pluckedEnvelope() {
    std::vector<unsigned char> env(40);
    for (int i = 0; i < 40; ++i) env[i] = (unsigned char)(i == 0 ? 0 : std::lround(100.0 * std::exp(-(i - 1) / 8.0)));
    return env;
}

// The nonlinearity's 200 points: a soft saturation, point i for the input
// level i - 100.
std::vector<unsigned char> softSaturation() {
    std::vector<unsigned char> curve(200);
    for (int i = 0; i < 200; ++i) {
        double y = 100.0 * std::tanh(3.0 * (i - 100) / 100.0) / std::tanh(3.0);
        curve[i] = (unsigned char)(signed char)std::lround(y);
    }
    return curve;
}

// A tone, filtered, on tape.
void toneFilter(Builder &b) {
    int tone = b.add("Tonegen.kmd", 48, 80);
    int filter = b.add("Filter.kmd", 160, 80);
    int tape = b.add("Taperec.kmd", 272, 80);
    b.set(tone, "Type", "1"); // square wave
    b.set(tone, "Frequency (HZ)", "220");
    b.set(filter, "Suppression freq", "2000");
    b.gain(tape, 30); // the square wave is at full scale whatever its gain
    b.connect(tone, filter, 0);
    b.connect(filter, tape, 0);
    b.label(48, 52, "A square wave through the low-pass filter onto tape");
}

// A 330 Hz note under the plucked envelope into an echo, in a band from y0:
// the adder mixes the note with the delay's output, brought back at 60 %
// through the feedback amplifier. Answers the adder and the delay.
struct Echo {
    int mix, delay;
};
Echo pluckedEcho(Builder &b, int y0, double toneGain) {
    int tone = b.add("Tonegen.kmd", 48, y0);
    int env = b.add("Ramper.kmd", 48, y0 + 80);
    int times = b.add("Timesbox.kmd", 144, y0 + 32);
    int mix = b.add("Plusbox.kmd", 240, y0 + 32);
    int delay = b.add("Delay.kmd", 336, y0 + 112);
    int back = b.add("Back.kmd", 336, y0 + 176);
    b.set(tone, "Frequency (HZ)", "330");
    b.gain(tone, toneGain); // room for the echoes on top of the note
    b.load(env, pluckedEnvelope());
    b.set(delay, "Delay (sec)", "0.3");
    b.gain(back, 60);
    b.connect(tone, times, 0);
    b.connect(env, times, 1, 120);
    b.connect(times, mix, 0);
    b.connect(mix, delay, 0, 304);
    b.connect(delay, back, 0, 384);
    b.connect(back, mix, 1, 224);
    return {mix, delay};
}

// A plucked note and its echoes; the dry mix left, the echoes right.
void echoStereo(Builder &b) {
    const Echo echo = pluckedEcho(b, 80, 40);
    int cd = b.add("Stereorec.kmd", 464, 112);
    b.connect(echo.mix, cd, 0, 304);
    b.connect(echo.delay, cd, 1, 384);
    b.label(48, 52, "A plucked note and its echoes: the delay loop closes through the feedback amplifier");
}

// A rising sweep, saturated by the nonlinearity and shaped by an envelope.
void sweepShaper(Builder &b) {
    int ramp = b.add("Ramper.kmd", 48, 80);
    int sweep = b.add("Sweeper.kmd", 144, 80);
    int shaper = b.add("Shaper.kmd", 240, 80);
    int env = b.add("Ramper.kmd", 240, 176);
    int times = b.add("Timesbox.kmd", 336, 112);
    int tape = b.add("Taperec.kmd", 432, 112);
    b.set(sweep, "Fmin (HZ)", "0");
    b.set(sweep, "Fmax (HZ)", "2000");
    b.gain(sweep, 80);
    b.load(shaper, softSaturation());
    b.load(env, pluckedEnvelope());
    b.connect(ramp, sweep, 0);
    b.connect(sweep, shaper, 0);
    b.connect(shaper, times, 0);
    b.connect(env, times, 1, 320);
    b.connect(times, tape, 0);
    b.label(48, 52, "A rising sweep, saturated by the nonlinearity, under an envelope");
}

// Both channels of a wave file, the left one high-passed, the right one
// low-passed, into the stereo recorder.
void waveSource(Builder &b, const fs::path &wave) {
    int left = b.add("Wavsource.kmd", 48, 80);
    int right = b.add("Wavsource.kmd", 48, 176);
    int high = b.add("Lowcut.kmd", 160, 80);
    int low = b.add("Filter.kmd", 160, 176);
    int cd = b.add("Stereorec.kmd", 288, 112);
    for (int s : {left, right}) b.set(s, "FileName", wave.string());
    b.set(right, "Right channel", "true");
    b.set(high, "Lowest freq", "150");
    b.gain(high, 20); // the high-pass filter lifts the level
    b.set(low, "Suppression freq", "1000");
    b.connect(left, high, 0);
    b.connect(right, low, 0);
    b.connect(high, cd, 0);
    b.connect(low, cd, 1, 256);
    b.label(48, 52, "A wave file: left channel through the high-pass filter, right channel through the low-pass filter");
}

// Reference scheme R1 of the render benchmarks: a 441 Hz sine through the
// low-pass filter into an adder whose output goes onto tape and into a 0.2 s
// delay; the delayed signal comes back at half gain through the feedback
// amplifier into the adder's second input.
void r1Echo(Builder &b) {
    int tone = b.add("Tonegen.kmd", 48, 80);
    int filter = b.add("Filter.kmd", 144, 80);
    int mix = b.add("Plusbox.kmd", 240, 80);
    int tape = b.add("Taperec.kmd", 352, 80);
    int delay = b.add("Delay.kmd", 352, 160);
    int back = b.add("Back.kmd", 352, 240);
    b.set(tone, "Frequency (HZ)", "441");
    b.set(filter, "Suppression freq", "1000");
    b.set(delay, "Delay (sec)", "0.2");
    b.gain(back, 50);
    b.connect(tone, filter, 0);
    b.connect(filter, mix, 0);
    b.connect(mix, tape, 0, 312);
    b.connect(mix, delay, 0, 312);
    b.connect(delay, back, 0, 416);
    b.connect(back, mix, 1, 224);
    b.label(48, 52, "R1: a sine through the low-pass filter with an echo fed back through the delay");
}

// A fold-back curve for the nonlinearity: rises to full level at half the
// input range and falls again beyond it.
std::vector<unsigned char> foldBack() {
    std::vector<unsigned char> curve(200);
    for (int i = 0; i < 200; ++i) {
        int k = i - 100;
        int y = k > 50 ? 100 - k : k < -50 ? -100 - k : 2 * k;
        curve[i] = (unsigned char)(signed char)std::clamp(y, -100, 100);
    }
    return curve;
}

// A chain of R63 with a feedback loop, in a band 128 pixels high from y0:
// generator, high-pass filter, nonlinearity, then an adder whose output runs
// through a delay and back through the feedback amplifier into its second
// input, and on through the low-pass filter. Answers the last module.
struct EchoChain {
    const char *shape;     // the generator's wave shape, 0..4
    const char *frequency; // Hz
    const char *lowest;    // the high-pass filter's cut frequency, Hz
    bool fold;             // fold-back instead of soft saturation
    const char *delay;     // seconds
    double feedback;       // gain of the feedback amplifier, per cent
    bool invert;           // the feedback amplifier inverts
    const char *smooth;    // the low-pass filter's suppression frequency, Hz
};

int echoChain(Builder &b, int y0, const EchoChain &c) {
    int tone = b.add("Tonegen.kmd", 48, y0);
    int high = b.add("Lowcut.kmd", 128, y0);
    int shaper = b.add("Shaper.kmd", 208, y0);
    int mix = b.add("Plusbox.kmd", 288, y0);
    int delay = b.add("Delay.kmd", 368, y0 + 48);
    int back = b.add("Back.kmd", 368, y0 + 80);
    int low = b.add("Filter.kmd", 464, y0);
    b.set(tone, "Type", c.shape);
    b.set(tone, "Frequency (HZ)", c.frequency);
    b.gain(tone, 30); // the sine and the square follow it; the other shapes are full scale
    b.set(high, "Lowest freq", c.lowest);
    b.gain(high, 15); // the difference lifts the high frequencies
    b.load(shaper, c.fold ? foldBack() : softSaturation());
    b.set(delay, "Delay (sec)", c.delay);
    b.gain(back, c.feedback);
    if (c.invert) b.set(back, "Inverted", "true");
    b.set(low, "Suppression freq", c.smooth);
    b.connect(tone, high, 0);
    b.connect(high, shaper, 0);
    b.connect(shaper, mix, 0);
    b.connect(mix, delay, 0, 344);
    b.connect(mix, low, 0, 344);
    b.connect(delay, back, 0, 416);
    b.connect(back, mix, 1, 272);
    return low;
}

// A chain of R63 without a loop, in a band from y0: a ramp sweeps the
// controlled generator, whose sine is shaped by an envelope in the
// multiplier and passes the low-pass and the high-pass filter.
int sweepChain(Builder &b, int y0, const char *fmax, const char *smooth) {
    int ramp = b.add("Ramper.kmd", 48, y0);
    int sweep = b.add("Sweeper.kmd", 128, y0);
    int env = b.add("Ramper.kmd", 128, y0 + 48);
    int times = b.add("Timesbox.kmd", 208, y0);
    int low = b.add("Filter.kmd", 288, y0);
    int high = b.add("Lowcut.kmd", 368, y0);
    b.set(sweep, "Fmin (HZ)", "0");
    b.set(sweep, "Fmax (HZ)", fmax);
    b.gain(sweep, 30);
    b.load(env, pluckedEnvelope());
    b.set(low, "Suppression freq", smooth);
    b.set(high, "Lowest freq", "2000");
    b.gain(high, 20);
    b.connect(ramp, sweep, 0);
    b.connect(sweep, times, 0);
    b.connect(env, times, 1, 192);
    b.connect(times, low, 0);
    b.connect(low, high, 0);
    return high;
}

// An adder at (x, y) summing the outputs of `a` and `b` at half gain; the
// wires turn at columns midA and midB.
int sumOf(Builder &b, int x, int y, int a, int c, int midA, int midC) {
    int sum = b.add("Plusbox.kmd", x, y);
    b.gain(sum, 50);
    b.connect(a, sum, 0, midA);
    b.connect(c, sum, 1, midC);
    return sum;
}

// Reference scheme R63 of the render benchmarks: 63 modules of every type but
// the wave-file source. Eight parallel chains (six with an echo loop, two
// sweeps under an envelope) summed by a tree of adders, four chains into the
// left channel of the stereo recorder and four into the right; the sum of both
// channels goes onto tape.
void r63Chains(Builder &b) {
    const EchoChain echoes[6] = {
        {"0", "110", "3000", false, "0.11", 50, false, "4000"},
        {"1", "220", "5000", true, "0.17", 40, true, "6000"},
        {"2", "330", "4000", false, "0.23", 60, false, "3000"},
        {"3", "165", "6000", true, "0.29", 45, true, "5000"},
        {"4", "275", "3500", false, "0.31", 55, false, "8000"},
        {"0", "440", "4500", true, "0.37", 35, false, "2500"},
    };
    int out[8];
    out[0] = echoChain(b, 64, echoes[0]);
    out[1] = echoChain(b, 192, echoes[1]);
    out[2] = echoChain(b, 320, echoes[2]);
    out[3] = sweepChain(b, 448, "2000", "3000");
    out[4] = echoChain(b, 576, echoes[3]);
    out[5] = echoChain(b, 704, echoes[4]);
    out[6] = echoChain(b, 832, echoes[5]);
    out[7] = sweepChain(b, 960, "1200", "5000");
    int s01 = sumOf(b, 560, 128, out[0], out[1], 528, 544);
    int s23 = sumOf(b, 560, 384, out[2], out[3], 528, 544);
    int left = sumOf(b, 656, 256, s01, s23, 624, 640);
    int s45 = sumOf(b, 560, 640, out[4], out[5], 528, 544);
    int s67 = sumOf(b, 560, 896, out[6], out[7], 528, 544);
    int right = sumOf(b, 656, 768, s45, s67, 624, 640);
    int cd = b.add("Stereorec.kmd", 752, 512);
    b.connect(left, cd, 0, 720);
    b.connect(right, cd, 1, 736);
    int mono = sumOf(b, 752, 608, left, right, 720, 736);
    int tape = b.add("Taperec.kmd", 848, 608);
    b.connect(mono, tape, 0);
    b.label(48, 46, "R63: eight parallel chains summed into the stereo recorder, their sum onto tape");
}

// ---------------------------------------------------------------------------
// The lessons: a course whose schematics build on each other. Each carries
// its title and, in Russian and in English, what it shows, what to change
// and what to listen for.

// The title of lesson `number` in both languages, above the schematic and
// below the toolbar that covers the top of the drawing area, and the two
// explanations side by side from row `y` below the schematic.
void lessonTexts(Builder &b, int number, const char *ru, const char *en, int y, const char *textRu,
                 const char *textEn) {
    const std::string n = std::to_string(number);
    b.label(16, 56, "Урок " + n + ". " + ru + "\nLesson " + n + ". " + en, true);
    b.label(16, y, textRu);
    b.label(376, y, textEn);
}

// Four plucks over the run, each a quick rise and a decay.
std::vector<unsigned char> fourPlucks() {
    std::vector<unsigned char> env(40);
    for (int i = 0; i < 40; ++i) {
        int k = i % 10;
        env[i] = (unsigned char)(k == 0 ? 0 : std::lround(190.0 * std::exp(-(k - 1) / 3.0)));
    }
    return env;
}

// Twice the input up to a third of full scale, flat above: clean while
// quiet, clipped when loud.
std::vector<unsigned char> clipAtSixty() {
    std::vector<unsigned char> curve(200);
    for (int i = 0; i < 200; ++i) curve[i] = (unsigned char)(signed char)std::clamp(2 * (i - 100), -60, 60);
    return curve;
}

void lessonFirstTone(Builder &b) {
    int tone = b.add("Tonegen.kmd", 64, 128);
    int tape = b.add("Taperec.kmd", 208, 128);
    b.set(tone, "Frequency (HZ)", "440");
    b.gain(tone, 50);
    b.connect(tone, tape, 0);
    lessonTexts(b, 1, "Первый тон на ленте", "A first tone onto tape", 208,
                "Генератор даёт синус 440 Гц (нота ля),\n"
                "магнитофон записывает его в файл.\n"
                "Послушайте: нажмите кнопку Go на панели,\n"
                "затем в главном режиме щёлкните по значку\n"
                "в правом нижнем углу магнитофона.\n"
                "Измените: щёлкните по генератору и выберите\n"
                "другую ноту, октаву или форму сигнала.\n"
                "Услышите: чем выше частота, тем выше тон;\n"
                "меандр звучит резче синуса.",
                "The generator makes a 440 Hz sine (the note A),\n"
                "the tape recorder writes it into a file.\n"
                "Listen: press the Go button of the toolbar,\n"
                "then, in the main mode, click the mark at the\n"
                "lower right corner of the tape recorder.\n"
                "Change: click the generator and pick another\n"
                "note, octave or wave shape.\n"
                "Listen for: a higher frequency gives a higher\n"
                "pitch; the square wave sounds harsher.");
}

void lessonFilters(Builder &b) {
    int tone = b.add("Tonegen.kmd", 48, 160);
    int low = b.add("Filter.kmd", 176, 112);
    int high = b.add("Lowcut.kmd", 176, 208);
    int tapeLow = b.add("Taperec.kmd", 288, 112);
    int tapeHigh = b.add("Taperec.kmd", 288, 208);
    b.set(tone, "Type", "1");
    b.set(tone, "Frequency (HZ)", "220");
    b.set(low, "Suppression freq", "800");
    b.set(high, "Lowest freq", "3000");
    b.gain(high, 8); // the high-pass filter lifts the edges of the square
    b.gain(tapeLow, 40);
    b.connect(tone, low, 0, 128);
    b.connect(tone, high, 0, 128);
    b.connect(low, tapeLow, 0);
    b.connect(high, tapeHigh, 0);
    lessonTexts(b, 2, "Фильтры и меандр", "Filters and a square wave", 272,
                "Один меандр 220 Гц идёт через два фильтра:\n"
                "фильтр НЧ (вверху) пропускает низкие\n"
                "частоты, фильтр ВЧ (внизу) - высокие.\n"
                "Каждый магнитофон пишет свой файл.\n"
                "Измените: частоту подавления фильтра НЧ\n"
                "(200 или 3000 Гц), частоту среза фильтра ВЧ.\n"
                "Услышите: после фильтра НЧ звук глухой и\n"
                "мягкий, после фильтра ВЧ - тонкий и звонкий.",
                "One 220 Hz square wave goes through two\n"
                "filters: the low-pass filter (top) keeps the\n"
                "low frequencies, the high-pass filter (bottom)\n"
                "the high ones. Each recorder writes its file.\n"
                "Change: the low-pass suppression frequency\n"
                "(200 or 3000 Hz), the high-pass cut frequency.\n"
                "Listen for: dull and soft after the low-pass,\n"
                "thin and bright after the high-pass filter.");
}

void lessonAdder(Builder &b) {
    int a = b.add("Tonegen.kmd", 48, 112);
    int c = b.add("Tonegen.kmd", 48, 192);
    int sum = b.add("Plusbox.kmd", 176, 144);
    int tape = b.add("Taperec.kmd", 288, 144);
    b.set(a, "Frequency (HZ)", "440");
    b.set(c, "Frequency (HZ)", "443");
    b.gain(a, 45);
    b.gain(c, 45);
    b.connect(a, sum, 0);
    b.connect(c, sum, 1);
    b.connect(sum, tape, 0);
    lessonTexts(b, 3, "Два тона в сумматоре", "Two tones in the adder", 256,
                "Сумматор складывает два синуса: 440 и 443 Гц.\n"
                "Близкие частоты то усиливают, то гасят друг\n"
                "друга: слышны биения, три раза в секунду.\n"
                "Измените: частоту нижнего генератора на 441\n"
                "или 450 Гц, затем на 660 Гц (квинта).\n"
                "Услышите: биения идут с частотой, равной\n"
                "разности частот; далёкие частоты дают\n"
                "созвучие двух нот.",
                "The adder sums two sines, 440 and 443 Hz.\n"
                "Close frequencies now add up, now cancel:\n"
                "you hear beats, three times a second.\n"
                "Change: the lower generator to 441 or 450 Hz,\n"
                "then to 660 Hz (a fifth).\n"
                "Listen for: the beats come as often as the\n"
                "difference of the frequencies; frequencies\n"
                "far apart sound as two notes.");
}

void lessonEnvelope(Builder &b) {
    int tone = b.add("Tonegen.kmd", 48, 112);
    int env = b.add("Ramper.kmd", 48, 192);
    int times = b.add("Timesbox.kmd", 176, 144);
    int tape = b.add("Taperec.kmd", 288, 144);
    b.set(tone, "Frequency (HZ)", "330");
    b.load(env, pluckedEnvelope());
    b.connect(tone, times, 0);
    b.connect(env, times, 1);
    b.connect(times, tape, 0);
    lessonTexts(b, 4, "Огибающая через умножитель", "An envelope through the multiplier", 256,
                "Генератор огибающей задаёт громкость на всё\n"
                "время расчёта, умножитель накладывает её на\n"
                "тон 330 Гц: резкая атака, затем затухание.\n"
                "Измените: щёлкните по генератору огибающей,\n"
                "выберите заготовку или нарисуйте кривую\n"
                "мышью; задайте длительность 1 или 5 секунд.\n"
                "Услышите: форма огибающей - это громкость\n"
                "звука во времени.",
                "The envelope generator draws the loudness\n"
                "over the whole run; the multiplier lays it on\n"
                "a 330 Hz tone: a sharp attack, then a decay.\n"
                "Change: click the envelope generator, pick a\n"
                "preset or draw a curve with the mouse; set\n"
                "the duration to 1 or 5 seconds.\n"
                "Listen for: the envelope's shape is the\n"
                "loudness of the sound over time.");
}

void lessonEcho(Builder &b) {
    const Echo echo = pluckedEcho(b, 112, 60);
    int tape = b.add("Taperec.kmd", 432, 144);
    b.connect(echo.mix, tape, 0, 304);
    lessonTexts(b, 5, "Задержка и эхо", "A delay and an echo", 352,
                "Сумматор смешивает щипок из урока 4 с его\n"
                "задержанной копией: задержка 0,3 с, усилитель\n"
                "обратной связи возвращает её с усилением 60%.\n"
                "Петля рассчитывается только через усилитель\n"
                "обратной связи.\n"
                "Измените: задержку (0,1 или 0,5 с), усиление\n"
                "обратной связи (30% или 95%), инверсию.\n"
                "Услышите: эхо повторяется, каждый повтор\n"
                "тише; чем больше усиление, тем дольше эхо.",
                "The adder mixes the pluck of lesson 4 with a\n"
                "delayed copy of itself: the delay is 0.3 s, the\n"
                "feedback amplifier brings it back at 60%.\n"
                "A loop is calculated only through a feedback\n"
                "amplifier.\n"
                "Change: the delay (0.1 or 0.5 s), the feedback\n"
                "gain (30% or 95%), the inversion.\n"
                "Listen for: the echo repeats, each time softer;\n"
                "the higher the gain, the longer it lasts.");
}

void lessonSweep(Builder &b) {
    int ramp = b.add("Ramper.kmd", 48, 128);
    int sweep = b.add("Sweeper.kmd", 160, 128);
    int tape = b.add("Taperec.kmd", 272, 128);
    b.set(sweep, "Fmin (HZ)", "0");
    b.set(sweep, "Fmax (HZ)", "3000");
    b.gain(sweep, 50);
    b.connect(ramp, sweep, 0);
    b.connect(sweep, tape, 0);
    lessonTexts(b, 6, "Качание частоты", "A sweep with the controlled generator", 208,
                "Огибающая медленно растёт и управляет\n"
                "частотой управляемого генератора: частота\n"
                "равна входу, умноженному на\n"
                "(Fmax - Fmin) / 32768 Гц.\n"
                "Измените: Fmax в инспекторе модулей (F11),\n"
                "или отразите огибающую кнопкой «Зеркало».\n"
                "Услышите: тон плавно поднимается до 2300 Гц;\n"
                "с отражённой огибающей - опускается.",
                "The envelope rises slowly and steers the\n"
                "frequency of the controlled generator: the\n"
                "frequency is the input times\n"
                "(Fmax - Fmin) / 32768 Hz.\n"
                "Change: Fmax in the module inspector (F11),\n"
                "or mirror the envelope with its Mirror button.\n"
                "Listen for: the tone glides up to 2300 Hz;\n"
                "with the mirrored envelope it glides down.");
}

void lessonDistortion(Builder &b) {
    int tone = b.add("Tonegen.kmd", 48, 112);
    int ramp = b.add("Ramper.kmd", 48, 192);
    int times = b.add("Timesbox.kmd", 144, 144);
    int shaper = b.add("Shaper.kmd", 240, 144);
    int tape = b.add("Taperec.kmd", 336, 144);
    b.set(tone, "Frequency (HZ)", "220");
    b.load(shaper, clipAtSixty());
    b.connect(tone, times, 0);
    b.connect(ramp, times, 1, 120);
    b.connect(times, shaper, 0);
    b.connect(shaper, tape, 0);
    lessonTexts(b, 7, "Искажение нелинейностью", "Distortion with the nonlinearity", 256,
                "Синус 220 Гц нарастает по огибающей и идёт\n"
                "через нелинейность: до трети полной\n"
                "громкости она удваивает сигнал, выше -\n"
                "срезает его верхушки.\n"
                "Измените: щёлкните по нелинейности, выберите\n"
                "другую кривую или нарисуйте свою.\n"
                "Услышите: пока сигнал тихий, тон чистый;\n"
                "когда верхушки срезаются, появляются\n"
                "обертоны и звук становится резким.",
                "A 220 Hz sine grows along the envelope and\n"
                "passes the nonlinearity: up to a third of full\n"
                "scale it doubles the signal, above that it\n"
                "cuts the tops off.\n"
                "Change: click the nonlinearity, pick another\n"
                "curve or draw your own.\n"
                "Listen for: while the signal is quiet the tone\n"
                "is clean; once the tops are cut, overtones\n"
                "appear and the sound turns harsh.");
}

void lessonStereo(Builder &b) {
    int tone = b.add("Tonegen.kmd", 48, 112);
    int env = b.add("Ramper.kmd", 48, 192);
    int times = b.add("Timesbox.kmd", 144, 144);
    int delay = b.add("Delay.kmd", 240, 208);
    int cd = b.add("Stereorec.kmd", 352, 144);
    b.set(tone, "Frequency (HZ)", "440");
    b.load(env, fourPlucks());
    b.set(delay, "Delay (sec)", "0.25");
    b.connect(tone, times, 0);
    b.connect(env, times, 1, 120);
    b.connect(times, cd, 0, 208);
    b.connect(times, delay, 0, 208);
    b.connect(delay, cd, 1, 320);
    lessonTexts(b, 8, "Стереозапись", "A stereo recording", 272,
                "Стерео компакт-диск пишет два канала: на\n"
                "левый вход (верхний) идут четыре щипка, на\n"
                "правый - те же щипки через задержку 0,25 с.\n"
                "Измените: задержку, или соедините правый\n"
                "вход прямо с умножителем.\n"
                "Услышите (лучше в наушниках): каждый щипок\n"
                "звучит сначала слева, затем справа.",
                "The stereo recorder writes two channels: its\n"
                "left input (top) gets four plucks, its right\n"
                "input the same plucks through a 0.25 s delay.\n"
                "Change: the delay, or wire the right input\n"
                "straight to the multiplier.\n"
                "Listen for (best with headphones): each pluck\n"
                "sounds first on the left, then on the right.");
}

void lessonSoundFile(Builder &b, const fs::path &wave) {
    int left = b.add("Wavsource.kmd", 48, 112);
    int right = b.add("Wavsource.kmd", 48, 208);
    int low = b.add("Filter.kmd", 160, 208);
    int cd = b.add("Stereorec.kmd", 288, 160);
    for (int s : {left, right}) b.set(s, "FileName", wave.string());
    b.set(right, "Right channel", "true");
    b.set(low, "Suppression freq", "600");
    b.connect(left, cd, 0, 256);
    b.connect(right, low, 0);
    b.connect(low, cd, 1, 256);
    lessonTexts(b, 9, "Звуковой файл", "Bringing in a sound file", 288,
                "Источник «Звуковой файл» играет один канал\n"
                "wave-файла: верхний - левый канал (аккорд),\n"
                "нижний - правый (падающий тон) через фильтр\n"
                "НЧ 600 Гц.\n"
                "Измените: щёлкните по источнику, выберите\n"
                "свой файл кнопкой «Выбор», задайте начало\n"
                "воспроизведения.\n"
                "Услышите: свою запись, обработанную схемой;\n"
                "добавьте к ней эхо из урока 5.",
                "The sound-file source plays one channel of a\n"
                "wave file: the upper one the left channel (a\n"
                "chord), the lower one the right channel (a\n"
                "falling tone) through a 600 Hz low-pass filter.\n"
                "Change: click a source, choose your own file\n"
                "with Open, set where it starts playing.\n"
                "Listen for: your own recording worked on by\n"
                "the schematic; add the echo of lesson 5.");
}

void put16(std::ofstream &f, uint16_t v) {
    unsigned char b[2] = {(unsigned char)v, (unsigned char)(v >> 8)};
    f.write(reinterpret_cast<const char *>(b), 2);
}
void put32(std::ofstream &f, uint32_t v) {
    put16(f, (uint16_t)v);
    put16(f, (uint16_t)(v >> 16));
}

// Two seconds of 16-bit stereo at 22050 Hz (the source converts it to the
// run's rate): a chord with a tremolo on the left, a falling tone on the right.
bool writeSourceWave(const fs::path &path) {
    const uint32_t rate = 22050, frames = 2 * rate;
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write("RIFF", 4);
    put32(f, 36 + frames * 4);
    f.write("WAVEfmt ", 8);
    put32(f, 16);
    put16(f, 1); // PCM
    put16(f, 2);
    put32(f, rate);
    put32(f, rate * 4);
    put16(f, 4);
    put16(f, 16);
    f.write("data", 4);
    put32(f, frames * 4);
    const double pi = 3.141592653589793;
    double phase = 0.0;
    for (uint32_t i = 0; i < frames; ++i) {
        double t = (double)i / rate;
        double chord = std::sin(2 * pi * 220 * t) + std::sin(2 * pi * 277.18 * t) + std::sin(2 * pi * 329.63 * t);
        double left = chord / 3 * (0.6 + 0.4 * std::sin(2 * pi * 4 * t));
        phase += 2 * pi * (880.0 - 330.0 * t) / rate;
        double right = 0.8 * std::sin(phase) + 0.2 * std::sin(3 * phase);
        put16(f, (uint16_t)(int16_t)std::lround(left * 20000));
        put16(f, (uint16_t)(int16_t)std::lround(right * 20000));
    }
    return (bool)f;
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: kmr-examples PLUGIN_DIR OUT_DIR [LESSON_PACKAGE]\n");
        return 64;
    }
    const fs::path outDir = fs::absolute(argv[2]);
    std::error_code ec;
    fs::create_directories(outDir, ec);

    kmr::Host host(1); // inspector rows are found by their English labels
    host.LoadPlugins(argv[1]);

    const fs::path wave = outDir / "source.wav";
    if (!writeSourceWave(wave)) {
        std::fprintf(stderr, "kmr-examples: cannot write %s\n", wave.c_str());
        return 1;
    }

    struct Example {
        const char *file;
        int32_t freq;
        double seconds;
        std::function<void(Builder &)> build;
    };
    const Example examples[] = {
        {"tone-filter.kpj", 44100, 2.0, toneFilter},
        {"echo-stereo.kpj", 44100, 3.0, echoStereo},
        {"sweep-shaper.kpj", 22050, 3.0, sweepShaper},
        // The sound file is named relative to the program folder, which holds
        // the examples' folder, so the project works wherever that folder is.
        {"wave-source.kpj", 44100, 2.0,
         [&](Builder &b) { waveSource(b, outDir.filename() / wave.filename()); }},
        {"r1-echo.kpj", 44100, 10.0, r1Echo},
        {"r63-chains.kpj", 44100, 10.0, r63Chains},
    };
    // The lessons' sound file is the examples' one, named relative to the
    // program folder as well.
    const fs::path lessonWave = outDir.filename() / wave.filename();
    const Example lessons[] = {
        {"lesson01.kpj", 44100, 2.0, lessonFirstTone},
        {"lesson02.kpj", 44100, 2.0, lessonFilters},
        {"lesson03.kpj", 44100, 4.0, lessonAdder},
        {"lesson04.kpj", 44100, 2.0, lessonEnvelope},
        {"lesson05.kpj", 44100, 3.0, lessonEcho},
        {"lesson06.kpj", 44100, 4.0, lessonSweep},
        {"lesson07.kpj", 44100, 3.0, lessonDistortion},
        {"lesson08.kpj", 44100, 2.0, lessonStereo},
        {"lesson09.kpj", 44100, 2.0, [&](Builder &b) { lessonSoundFile(b, lessonWave); }},
    };

    // Builds and saves one project; false when it is skipped or failed.
    int status = 0;
    auto make = [&](const Example &x, const fs::path &folder) {
        Builder b(host);
        x.build(b);
        if (!b.missing().empty()) {
            std::string names;
            for (const std::string &m : b.missing()) names += " " + m;
            std::printf("kmr-examples: %s skipped, not installed:%s\n", x.file, names.c_str());
            return false;
        }
        if (!b.save(folder / x.file, x.freq, x.seconds)) {
            std::fprintf(stderr, "kmr-examples: cannot make %s\n", x.file);
            status = 1;
            return false;
        }
        return true;
    };
    for (const Example &x : examples) make(x, outDir);
    if (argc == 3) return status;

    const fs::path package = fs::absolute(argv[3]);
    const fs::path lessonDir = package.parent_path() / "lessons";
    fs::create_directories(lessonDir, ec);
    std::vector<kmr::LessonEntry> entries;
    for (const Example &x : lessons) {
        if (!make(x, lessonDir)) continue;
        std::ifstream in(lessonDir / x.file, std::ios::binary);
        std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        entries.push_back({fs::path(x.file).stem().string(), std::move(bytes)});
    }
    if (!kmr::WriteLessonPackage(package.string(), entries)) {
        std::fprintf(stderr, "kmr-examples: cannot write %s\n", package.c_str());
        status = 1;
    }
    return status;
}
