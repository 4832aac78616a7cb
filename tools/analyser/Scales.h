// What the views show where: the frequency axis (linear or logarithmic), the
// level axis, their ticks, the colour of a level in the spectrogram, and the
// texts of the cursor readout and the peak list. Free of Qt, so the window
// and the picture export share it and tests reach it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "Analysis.h"

namespace spectrum {

// `value` with `decimals` digits after a point, whatever the locale.
std::string Fixed(double value, int decimals);

// The frequency axis from `low` to `high` Hz; positions along it are
// fractions from 0 (low) to 1 (high).
struct FrequencyScale {
    double low = 0;
    double high = 1;
    bool log = false;

    // The axis for `spectrum`: from 0 Hz, or from its first bin (at least
    // 10 Hz) on a logarithmic axis, to half the sample rate.
    static FrequencyScale For(const Spectrum &spectrum, bool log);
    double Fraction(double hz) const;
    double Hz(double fraction) const;
    // Frequencies for grid lines: 1, 2 and 5 of each decade on a
    // logarithmic axis, even steps of such a number on a linear one.
    std::vector<double> Ticks() const;
};

// "950", "1k", "2.5k", "22.05k".
std::string FrequencyLabel(double hz);

// The level axis, from `top` down to `bottom` dBFS; fractions run from 0
// at the top to 1 at the bottom.
struct LevelScale {
    double top = 0;
    double bottom = -150;

    // From 0 dBFS (or the next ten above the loudest level) down 150 dB.
    static LevelScale For(const Spectrum &spectrum);
    double Fraction(double db) const;
    std::vector<double> Ticks() const; // every 10 or 20 dB
};

struct Rgb {
    uint8_t r, g, b;
};

// 256 colours from dark blue over green to yellow whose lightness rises
// evenly, for levels from the bottom of the scale to its top.
const std::array<Rgb, 256> &ColourTable();
Rgb LevelColour(const LevelScale &scale, double db);

// The nearest bin to `hz`.
int BinOf(const Spectrum &spectrum, double hz);

// The name of the curve `curve`: "Left" or "Right" for a stereo file, empty
// for a mono one.
const char *CurveName(const Spectrum &spectrum, int curve, int lang);

// The cursor readout over the spectrum at `hz`: the bin's frequency and the
// level of each curve there.
std::string SpectrumReadout(const Spectrum &spectrum, double hz, int lang);

// The cursor readout over the spectrogram at `seconds` and `hz`.
std::string SpectrogramReadout(const Spectrum &spectrum, const Spectrogram &spectrogram, double seconds, double hz,
                               int lang);

// One line of the peak list: "1000.0 Hz  -0.01 dB", with the curve's name
// when there are two curves.
std::string PeakLine(const Spectrum &spectrum, const Peak &peak, int lang);

} // namespace spectrum
