// The spectrum of a sound file: Welch's method (windowed frames overlapping
// by half, their power averaged) for the averaged spectrum, and the same
// frames gathered into time columns for the spectrogram, both from one pass
// over the file with FFTW.
//
// Levels are in dB relative to full scale, calibrated by the window's sum so
// that a full-scale sine on a bin reads 0 dBFS with every window and size;
// between bins the peak finder corrects the scalloping from the window's own
// transform, so a peak reads its true level wherever its frequency lies.
#pragma once

#include <atomic>
#include <complex>
#include <cstdint>
#include <string>
#include <vector>

#include "Sound.h"

namespace spectrum {

enum class WindowKind { Hann, BlackmanHarris, Rectangular };
enum class ChannelChoice { Left, Right, Both };

constexpr int kMinFftSize = 1024;
constexpr int kMaxFftSize = 65536;

struct Options {
    int fftSize = 4096; // a power of two from kMinFftSize to kMaxFftSize
    WindowKind window = WindowKind::Hann;
    ChannelChoice channels = ChannelChoice::Both;
};

// True for the FFT sizes the analysis takes.
bool IsFftSize(int size);

// A periodic cosine-sum window of `length` samples:
// w[n] = sum over m of (-1)^m a[m] cos(2 pi m n / length).
class Window {
public:
    Window(WindowKind kind, int length);
    const std::vector<double> &Samples() const { return samples_; }
    double Sum() const { return sum_; }
    // The magnitude of the window's transform, relative to its value at 0,
    // `bins` bins of an FFT of `fftSize` away from the centre (the window
    // zero-padded to fftSize when it is shorter).
    double Response(double bins, int fftSize) const;
    // Bins from the centre to the first zero of the transform of a window
    // as long as the FFT.
    int MainLobeBins() const { return int(terms_.size()); }

private:
    std::vector<double> terms_; // a[0], a[1], ...
    std::vector<double> samples_;
    double sum_ = 0;
};

// The averaged spectrum: one curve per channel shown, a level in dBFS for
// each bin from 0 Hz to half the sample rate.
struct Spectrum {
    int rate = 0;
    int fftSize = 0;
    int frameLength = 0; // the samples of each frame: fftSize, or the whole file when it is shorter
    WindowKind window = WindowKind::Hann;
    int fileChannels = 0;                    // 1 mono, 2 stereo
    std::vector<int> channels;              // the file's channel of each curve (0 left or mono, 1 right)
    std::vector<std::vector<double>> curves; // fftSize / 2 + 1 levels each

    int Bins() const { return fftSize / 2 + 1; }
    double BinHz() const { return fftSize > 0 ? double(rate) / fftSize : 0; }
};

// Levels over time: `columns` columns of Bins() levels each (column after
// column), each the average power of the frames falling into it; with both
// channels of a stereo file, of the two together.
struct Spectrogram {
    int columns = 0;
    int bins = 0;
    double seconds = 0; // the time the columns span
    std::vector<float> levels;

    float At(int column, int bin) const { return levels[size_t(column) * size_t(bins) + size_t(bin)]; }
};

// At most this many cells, so a long file at a large FFT size stays within
// memory; columns are also never more than kMaxColumns.
constexpr int64_t kSpectrogramCells = int64_t(16) << 20;
constexpr int kMaxColumns = 2048;

// The level of a bin without any power.
constexpr double kFloorDb = -200.0;

struct Analysis {
    Problem problem;
    int64_t frames = 0;    // frames read
    bool cutShort = false; // the file holds less than its header says
    Spectrum spectrum;
    Spectrogram spectrogram; // empty unless asked for
};

// Reads `path` once and computes its averaged spectrum and, when asked, its
// spectrogram. A file cut short is analysed as far as it goes (cutShort).
Analysis Analyse(const std::string &path, const Options &options, bool withSpectrogram);

struct Peak {
    int curve = 0;       // index into Spectrum::curves
    double hz = 0;       // between the bins, from the window's transform
    double level = 0;    // dBFS, corrected for the scalloping between bins
};

// The strongest local maxima of the curves, strongest first, at most
// `count`; a maximum within the main lobe of a stronger one of its curve is
// left out.
std::vector<Peak> FindPeaks(const Spectrum &spectrum, int count);

} // namespace spectrum
