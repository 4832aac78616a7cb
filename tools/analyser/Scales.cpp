/*
 * Computes the mappings the views share between values and positions. FrequencyScale and
 * LevelScale turn Hz and dBFS into fractions of the plot and back, and supply the tick values.
 * ColourTable and LevelColour turn a level into a spectrogram colour. BinOf, the readouts and
 * PeakLine build the cursor and peak-list texts, with every number formatted through Fixed so the
 * locale never changes the decimal point.
 */
#include "Scales.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "Texts.h"

namespace spectrum {

std::string Fixed(double value, int decimals) {
    char text[64];
    // Non-finite values are spelled out before std::to_chars is reached.
    if (!std::isfinite(value)) return value > 0 ? "inf" : value < 0 ? "-inf" : "nan";
    // Example: -0.004 with two decimals is below 0.005, so it becomes 0 and prints "0.00" rather
    // than "-0.00".
    if (value == 0 || std::fabs(value) < 0.5 * std::pow(10.0, -decimals)) value = 0; // no "-0.00"
    const auto r = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
    return std::string(text, r.ptr);
}

FrequencyScale FrequencyScale::For(const Spectrum &spectrum, bool log) {
    FrequencyScale scale;
    scale.log = log;
    scale.high = std::max(spectrum.rate / 2.0, 1.0);
    // On a log axis low is at least 10 Hz and at least the first bin's frequency, but no more than
    // half of high, so log(high / low) is never zero. Example: rate 48000 and bins of 11.72 Hz
    // give an axis from 11.72 to 24000 Hz.
    scale.low = log ? std::min(std::max(10.0, spectrum.BinHz()), scale.high / 2) : 0.0;
    return scale;
}

double FrequencyScale::Fraction(double hz) const {
    // Frequencies at or below 0 are lifted to low / 1000, so they get a finite negative fraction
    // instead of taking the log of zero.
    if (log) return std::log(std::max(hz, low * 1e-3) / low) / std::log(high / low);
    return (hz - low) / (high - low);
}

double FrequencyScale::Hz(double fraction) const {
    // The inverse of Fraction, used by the cursor readout and the spectrogram's row ranges.
    if (log) return low * std::pow(high / low, fraction);
    return low + fraction * (high - low);
}

std::vector<double> FrequencyScale::Ticks() const {
    std::vector<double> ticks;
    if (log) {
        // Starts at the decade at or below low. Example: low 11.7 starts at 10, and ticks run 20,
        // 50, 100, 200 and on, since 10 lies below low.
        for (double decade = std::pow(10.0, std::floor(std::log10(low))); decade <= high; decade *= 10)
            for (double m : {1.0, 2.0, 5.0})
                if (m * decade >= low && m * decade <= high) ticks.push_back(m * decade);
        return ticks;
    }
    // About eight steps of 1, 2 or 5 times a power of ten.
    const double rough = (high - low) / 8;
    // Example: 0 to 24000 Hz gives rough 3000 and power 1000; 5 x 1000 is the first multiple at
    // least 3000, so ticks fall at 0, 5000, ..., 20000. A rough of 6000 finds none and steps by
    // 10000.
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    double step = power * 10;
    for (double m : {1.0, 2.0, 5.0})
        if (m * power >= rough) {
            step = m * power;
            break;
        }
    for (double f = std::ceil(low / step) * step; f <= high + 1e-9; f += step) ticks.push_back(f);
    return ticks;
}

std::string FrequencyLabel(double hz) {
    // Below 1 kHz whole frequencies get no decimals and others get one.
    if (hz < 1000) return Fixed(hz, hz == std::floor(hz) ? 0 : 1);
    // Trailing zeros and a bare point are trimmed: 22050 gives "22.05k", 2500 gives "2.5k" and
    // 1000 gives "1k".
    std::string text = Fixed(hz / 1000, 2);
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
    return text + "k";
}

LevelScale LevelScale::For(const Spectrum &spectrum) {
    double loudest = kFloorDb;
    for (const auto &curve : spectrum.curves)
        for (double level : curve) loudest = std::max(loudest, level);
    LevelScale scale;
    // Rounded up to a multiple of 10 and never below 0: a loudest level of -3.2 gives 0, and one
    // of 4.5 gives 10.
    scale.top = std::max(0.0, std::ceil(loudest / 10) * 10);
    scale.bottom = scale.top - 150;
    return scale;
}

double LevelScale::Fraction(double db) const { return (top - db) / (top - bottom); }

std::vector<double> LevelScale::Ticks() const {
    std::vector<double> ticks;
    // Steps of 20 dB over the 150 dB range give eight ticks, from top down to top - 140.
    for (double db = top; db >= bottom; db -= 20) ticks.push_back(db);
    return ticks;
}

const std::array<Rgb, 256> &ColourTable() {
    // A polynomial fit of a colour map made for even lightness: from dark
    // blue-violet over teal and green to yellow.
    static const std::array<Rgb, 256> table = [] {
        // Seven coefficients per colour channel, lowest power first, evaluated by Horner's rule
        // below.
        static const double c[7][3] = {
            {0.2777273272234177, 0.005407344544966578, 0.3340998053353061},
            {0.1050930431085774, 1.404613529898575, 1.384590162594685},
            {-0.3308618287255563, 0.214847559468213, 0.09509516302823659},
            {-4.634230498983486, -5.799100973351585, -19.33244095627987},
            {6.228269936347081, 14.17993336680509, 56.69055260068105},
            {4.776384997670288, -13.74514537774601, -65.35303263337234},
            {-5.435455855934631, 4.645852612178535, 26.3124352495832},
        };
        std::array<Rgb, 256> t{};
        for (int i = 0; i < 256; ++i) {
            const double x = i / 255.0;
            double v[3];
            for (int ch = 0; ch < 3; ++ch) {
                double sum = 0;
                for (int p = 6; p >= 0; --p) sum = sum * x + c[p][ch];
                // Clamped so each channel stays within 0 to 1 before it is scaled to 0 to 255.
                v[ch] = std::clamp(sum, 0.0, 1.0);
            }
            t[size_t(i)] = Rgb{uint8_t(std::lround(v[0] * 255)), uint8_t(std::lround(v[1] * 255)),
                               uint8_t(std::lround(v[2] * 255))};
        }
        return t;
    }();
    return table;
}

Rgb LevelColour(const LevelScale &scale, double db) {
    // The top of the scale (fraction 0) picks entry 255, and anything at or below the bottom picks
    // entry 0.
    const double up = 1 - std::clamp(scale.Fraction(db), 0.0, 1.0);
    return ColourTable()[size_t(std::lround(up * 255))];
}

int BinOf(const Spectrum &spectrum, double hz) {
    if (spectrum.BinHz() <= 0) return 0;
    // Rounds to the nearest bin and clamps into 0 to Bins() - 1; with 10 Hz bins, 1234 Hz gives
    // bin 123.
    return int(std::clamp(std::lround(hz / spectrum.BinHz()), 0L, long(spectrum.Bins() - 1)));
}

const char *CurveName(const Spectrum &spectrum, int curve, int lang) {
    if (spectrum.fileChannels < 2) return "";
    return Tr(spectrum.channels[size_t(curve)] == 0 ? Text::Left : Text::Right, lang);
}

std::string SpectrumReadout(const Spectrum &spectrum, double hz, int lang) {
    if (spectrum.curves.empty()) return {};
    const int bin = BinOf(spectrum, hz);
    std::string text = Fixed(bin * spectrum.BinHz(), 1) + " " + Tr(Text::Hz, lang) + ":";
    for (size_t c = 0; c < spectrum.curves.size(); ++c) {
        const std::string name = CurveName(spectrum, int(c), lang);
        // The first curve follows the colon after a blank, and later ones follow a comma.
        text += (c ? ", " : " ") + (name.empty() ? "" : name + " ") + Fixed(spectrum.curves[c][size_t(bin)], 1) +
                " " + Tr(Text::Db, lang);
    }
    return text;
}

std::string SpectrogramReadout(const Spectrum &spectrum, const Spectrogram &spectrogram, double seconds, double hz,
                               int lang) {
    if (spectrogram.columns == 0 || spectrogram.seconds <= 0) return {};
    // Clamped so that the very end of the time span maps to the last column rather than one past
    // it.
    const int column = int(std::clamp(std::floor(seconds / spectrogram.seconds * spectrogram.columns), 0.0,
                                      double(spectrogram.columns - 1)));
    const int bin = BinOf(spectrum, hz);
    return Fixed(seconds, 2) + " " + Tr(Text::Seconds, lang) + ", " + Fixed(bin * spectrum.BinHz(), 1) + " " +
           Tr(Text::Hz, lang) + ": " + Fixed(spectrogram.At(column, bin), 1) + " " + Tr(Text::Db, lang);
}

std::string PeakLine(const Spectrum &spectrum, const Peak &peak, int lang) {
    std::string text = Fixed(peak.hz, 1) + " " + Tr(Text::Hz, lang) + "  " + Fixed(peak.level, 2) + " " + Tr(Text::Db, lang);
    const std::string name = CurveName(spectrum, peak.curve, lang);
    // Mono files have an empty name, so no trailing blanks are added.
    return name.empty() ? text : text + "  " + name;
}

} // namespace spectrum
