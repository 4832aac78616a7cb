/*
 * Turns the argument list into a Command: a mode (window, CSV, PNG, peaks or help), the analysis
 * options, the axis and view flags, the file and the language number. Arguments are scanned once
 * from left to right. The first bad one ends the scan with command.error set. Only after the scan
 * are the remaining words checked against the mode.
 */
#include "CommandLine.h"

#include <charconv>

namespace spectrum {

const char kUsage[] =
    "usage: Spectrum [OPTIONS] [FILE [LANG]]\n"
    "       Spectrum [OPTIONS] --csv OUT.csv FILE\n"
    "       Spectrum [OPTIONS] --png OUT.png FILE\n"
    "       Spectrum [OPTIONS] --peaks FILE\n";

const char kHelp[] =
    "Shows the spectrum of a sound file: the magnitude spectrum averaged over the\n"
    "whole file (Welch's method, frames overlapping by half) and a spectrogram.\n"
    "Levels are in dB relative to full scale: a full-scale sine reads 0 dBFS.\n"
    "\n"
    "Without --csv, --png or --peaks a window opens; LANG 0 gives Russian texts,\n"
    "any other number English.\n"
    "\n"
    "  --csv OUT.csv     write the averaged spectrum, one row per bin\n"
    "  --png OUT.png     write the view as a picture\n"
    "  --peaks           print the strongest peaks: frequency, level (and channel)\n"
    "  --fft SIZE        FFT size, a power of two from 1024 to 65536 (default 4096)\n"
    "  --window NAME     hann (default), blackman-harris or rectangular\n"
    "  --channels WHICH  left, right or both (default) of a stereo file\n"
    "  --linear          a linear frequency axis instead of a logarithmic one\n"
    "  --spectrogram     the spectrogram view (the window's first view, or the picture)\n"
    "\n"
    "Exit codes without a window: 0 done, 1 the file gives no spectrum, 2 the\n"
    "output could not be written, 64 bad arguments.\n";

namespace {

// Accepts only a whole string of digits, with the optional leading minus from_chars allows; "12x",
// " 12", "+12" and "" are refused.
bool ToInt(const std::string &text, int &value) {
    const char *end = text.data() + text.size();
    const auto r = std::from_chars(text.data(), end, value);
    return !text.empty() && r.ec == std::errc() && r.ptr == end;
}

} // namespace

Command ParseCommandLine(const std::vector<std::string> &args) {
    Command command;
    std::vector<std::string> words; // FILE and LANG
    // Each failure returns the Command built so far with error set, so callers must check error
    // before using the rest.
    auto fail = [&](const std::string &why) {
        command.error = why;
        return command;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string &a = args[i];
        // Options with a value take it as the next argument or after "=".
        std::string name = a, value;
        bool hasValue = false;
        // Only arguments starting with -- are split at '=', so a file name such as a=b.wav stays a
        // word.
        if (a.rfind("--", 0) == 0 && a.find('=') != std::string::npos) {
            name = a.substr(0, a.find('='));
            value = a.substr(a.find('=') + 1);
            hasValue = true;
        }
        auto takeValue = [&]() {
            if (hasValue) return true;
            if (i + 1 >= args.size()) return false;
            value = args[++i];
            return true;
        };
        // Help returns at once and ignores any later arguments.
        if (name == "-h" || name == "--help") {
            command.mode = Command::Help;
            return command;
        } else if (name == "--csv" || name == "--png") {
            // The output modes exclude each other; a mode still at Window means none was given
            // yet.
            if (command.mode != Command::Window) return fail("only one of --csv, --png and --peaks");
            // An empty value, as in "--csv=", is refused.
            if (!takeValue() || value.empty()) return fail(name + " needs a file name");
            command.mode = name == "--csv" ? Command::Csv : Command::Png;
            command.out = value;
        } else if (name == "--peaks") {
            if (command.mode != Command::Window) return fail("only one of --csv, --png and --peaks");
            command.mode = Command::Peaks;
        } else if (name == "--fft") {
            int size = 0;
            if (!takeValue() || !ToInt(value, size) || !IsFftSize(size))
                return fail("--fft takes a power of two from 1024 to 65536");
            command.options.fftSize = size;
        } else if (name == "--window") {
            if (!takeValue()) return fail("--window needs a name");
            if (value == "hann") command.options.window = WindowKind::Hann;
            else if (value == "blackman-harris") command.options.window = WindowKind::BlackmanHarris;
            else if (value == "rectangular") command.options.window = WindowKind::Rectangular;
            else return fail("--window takes hann, blackman-harris or rectangular");
        } else if (name == "--channels") {
            if (!takeValue()) return fail("--channels needs left, right or both");
            if (value == "left") command.options.channels = ChannelChoice::Left;
            else if (value == "right") command.options.channels = ChannelChoice::Right;
            else if (value == "both") command.options.channels = ChannelChoice::Both;
            else return fail("--channels takes left, right or both");
        } else if (name == "--linear" && !hasValue) {
            command.logAxis = false;
        } else if (name == "--spectrogram" && !hasValue) {
            command.spectrogram = true;
        } else if (a.size() > 1 && a[0] == '-' && a != "--") {
            return fail("unknown option " + a);
        } else {
            if (a == "--") {
                // After "--", every remaining argument is a word, even one starting with '-'.
                words.insert(words.end(), args.begin() + std::ptrdiff_t(i) + 1, args.end());
                break;
            }
            words.push_back(a);
        }
    }
    // The window takes FILE and LANG; the other modes take only FILE, and they require it.
    const size_t most = command.mode == Command::Window ? 2 : 1;
    if (words.size() > most) return fail("too many arguments");
    if (command.mode != Command::Window && words.empty()) return fail("no sound file given");
    if (!words.empty()) command.file = words[0];
    // LANG must parse as an int; without it, command.lang keeps its default.
    if (words.size() == 2 && !ToInt(words[1], command.lang)) return fail("the language is a number: " + words[1]);
    return command;
}

} // namespace spectrum
