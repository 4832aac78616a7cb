// The spectrum program's texts, in Russian (language 0) and English (every
// other language), as UTF-8.
#pragma once

#include <string>

#include "Sound.h"

namespace spectrum {

enum class Text {
    Caption,          // the window's title
    Open,             // button: choose a file
    SpectrumView,     // view: the averaged spectrum
    SpectrogramView,  // view: the spectrogram
    FftSize,
    WindowLabel,
    Hann,
    BlackmanHarris,
    Rectangular,
    ChannelsLabel,
    Left,
    Right,
    Both,
    LogAxis,
    ExportCsv,
    ExportPng,
    Peaks,
    Hz,
    Db,
    Seconds,
    NoFile,           // the window without a file
    CutShort,         // the file holds less than its header says
    Saved,            // a file was written: "Saved %1"
    NotSaved,         // it was not: "%1 could not be written: %2"
    Time,
};

// The text in the language `lang` (0 Russian, others English).
const char *Tr(Text text, int lang);

// Why `file` gives no spectrum, as one sentence.
std::string Describe(const Problem &problem, const std::string &file, int lang);

} // namespace spectrum
