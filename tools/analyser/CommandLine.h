// The spectrum program's command line:
//
//   Spectrum [OPTIONS] [FILE [LANG]]          the window
//   Spectrum [OPTIONS] --csv OUT.csv FILE     the averaged spectrum as CSV
//   Spectrum [OPTIONS] --png OUT.png FILE     a view as a PNG picture
//   Spectrum [OPTIONS] --peaks FILE           the strongest peaks on stdout
//
// OPTIONS: --fft SIZE, --window hann|blackman-harris|rectangular,
// --channels left|right|both, --linear, --spectrogram. LANG is the
// language number (0 Russian, others English; English without it).
#pragma once

#include <string>
#include <vector>

#include "Analysis.h"

namespace spectrum {

struct Command {
    enum Mode { Window, Csv, Png, Peaks, Help };
    Mode mode = Window;
    std::string file;
    std::string out;     // Csv, Png: the file written
    int lang = 1;
    Options options;
    bool logAxis = true;
    bool spectrogram = false; // show or export the spectrogram view
    std::string error;        // a usage error; the rest is then meaningless
};

// Reads the arguments after the program's name.
Command ParseCommandLine(const std::vector<std::string> &args);

extern const char kUsage[];
extern const char kHelp[];

// Exit codes of the modes without a window.
enum Exit : int { kExitDone = 0, kExitBadInput = 1, kExitNotWritten = 2, kExitUsage = 64 };

} // namespace spectrum
