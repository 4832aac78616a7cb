/*
 * Computes a sound file's averaged spectrum and spectrogram in one streaming pass, then finds its
 * peaks. Analyse opens a SoundReader and picks the channel of each curve. It reads blocks of
 * interleaved samples and appends each curve's samples to a history buffer. As soon as enough
 * samples are there, it transforms each half-overlapping frame, adding its power to the per-curve
 * sums and to one spectrogram column. After reading, the sums are averaged over frames, scaled by
 * the window sum and turned into dB. FindPeaks works on those dB curves and uses Window::Response,
 * the window's analytic transform, to place each maximum between bins and correct its level.
 */
#include "Analysis.h"

#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace spectrum {

namespace {

constexpr double kPi = 3.141592653589793;

// The a[m] coefficients of the cosine sum; Rectangular is the single term 1, so every sample is 1.
std::vector<double> CosineTerms(WindowKind kind) {
    switch (kind) {
    case WindowKind::Hann:
        return {0.5, 0.5};
    case WindowKind::BlackmanHarris: // four terms, side lobes below -92 dB
        return {0.35875, 0.48829, 0.14128, 0.01168};
    case WindowKind::Rectangular:
        break;
    }
    return {1.0};
}

// The sum of exp(-j 2 pi x n / length) over n = 0 .. length - 1.
std::complex<double> Dirichlet(double x, int length) {
    // Where sin(pi x / length) vanishes, with x a multiple of length, 0 included, the ratio is 0/0
    // and its limit is length; x = 0 gives the full sum.
    const double s = std::sin(kPi * x / length);
    if (std::fabs(s) < 1e-12) return double(length);
    const std::complex<double> j(0, 1);
    // The closed form of the geometric series with ratio exp(-j 2 pi x / length).
    return (1.0 - std::exp(-2 * kPi * j * x)) / (1.0 - std::exp(-2 * kPi * j * x / double(length)));
}

// Converts power to dB, clamped at kFloorDb; zero or negative power gives the floor directly
// instead of taking log10 of zero.
double Db(double power) { return power > 0 ? std::max(kFloorDb, 10 * std::log10(power)) : kFloorDb; }

// FFTW's buffers and plan for one transform size.
class Transform {
public:
    // FFTW_ESTIMATE plans without trial runs, so planning stays quick at each size. If either
    // allocation fails, plan_ stays null and Ready reports false.
    explicit Transform(int size)
        : size_(size), in_(fftw_alloc_real(size_t(size))), out_(fftw_alloc_complex(size_t(size / 2 + 1))) {
        if (in_ && out_) plan_ = fftw_plan_dft_r2c_1d(size, in_, out_, FFTW_ESTIMATE);
    }
    // The plan is destroyed before the buffers it refers to are freed.
    ~Transform() {
        if (plan_) fftw_destroy_plan(plan_);
        fftw_free(in_);
        fftw_free(out_);
    }
    Transform(const Transform &) = delete;
    Transform &operator=(const Transform &) = delete;

    bool Ready() const { return plan_ != nullptr; }

    // Windows `samples` (window.Samples().size() of them, the rest of the
    // transform zero) and adds the power of each bin to `power`.
    void AddPower(const float *samples, const Window &window, double *power) {
        const std::vector<double> &w = window.Samples();
        const size_t length = w.size();
        // Reads exactly length samples from `samples`, so the caller must have that many available
        // from the pointer.
        for (size_t n = 0; n < length; ++n) in_[n] = samples[n] * w[n];
        // Zero-pads a frame shorter than the transform, as from a short file, up to size_.
        for (size_t n = length; n < size_t(size_); ++n) in_[n] = 0;
        fftw_execute(plan_);
        const int bins = size_ / 2 + 1;
        // Stores the unscaled power |X[k]|^2; Analyse applies the window-sum scaling after
        // averaging.
        for (int k = 0; k < bins; ++k) power[k] = out_[k][0] * out_[k][0] + out_[k][1] * out_[k][1];
    }

private:
    int size_;
    double *in_;
    fftw_complex *out_;
    fftw_plan plan_ = nullptr;
};

} // namespace

// Accepts only the powers of two 1024, 2048, ..., 65536; e.g. 3000 or 131072 are refused.
bool IsFftSize(int size) {
    for (int s = kMinFftSize; s <= kMaxFftSize; s *= 2)
        if (s == size) return true;
    return false;
}

// A length below 1 still gives one sample, so n is never zero in the divisions below.
Window::Window(WindowKind kind, int length) : terms_(CosineTerms(kind)), samples_(size_t(std::max(length, 1))) {
    const int n = int(samples_.size());
    for (int i = 0; i < n; ++i) {
        double v = 0;
        for (size_t m = 0; m < terms_.size(); ++m)
            v += (m % 2 ? -1.0 : 1.0) * terms_[m] * std::cos(2 * kPi * double(m) * i / n);
        samples_[size_t(i)] = v;
        sum_ += v;
    }
}

double Window::Response(double bins, int fftSize) const {
    // The window is a sum of complex exponentials at whole bins of its own
    // length, so its transform is the same sum of shifted Dirichlet kernels.
    const int length = int(samples_.size());
    // Converts bins of the FFT into bins of the window's own length; e.g. a 1000-sample window in
    // a 4096 FFT, 1 bin off, gives x = 1000/4096 ≈ 0.244.
    const double x = bins * length / fftSize;
    std::complex<double> sum = terms_[0] * Dirichlet(x, length);
    for (size_t m = 1; m < terms_.size(); ++m) {
        // Each cosine term splits into two exponentials of half amplitude at +m and -m bins,
        // carrying the (-1)^m sign of the window formula.
        const double c = (m % 2 ? -0.5 : 0.5) * terms_[m];
        sum += c * (Dirichlet(x - double(m), length) + Dirichlet(x + double(m), length));
    }
    // Divides by the value at 0, terms_[0] * length, because there the shifted kernels vanish; so
    // Response(0) is 1.
    return std::abs(sum) / (terms_[0] * length);
}

Analysis Analyse(const std::string &path, const Options &options, bool withSpectrogram) {
    Analysis result;
    SoundReader reader;
    result.problem = reader.Open(path);
    // An unreadable file returns at once, with an empty spectrum and spectrogram.
    if (result.problem) return result;
    result.cutShort = reader.CutShort();

    Spectrum &spectrum = result.spectrum;
    // An unsupported size falls back to the Options default instead of failing.
    const int fftSize = IsFftSize(options.fftSize) ? options.fftSize : Options{}.fftSize;
    spectrum.rate = reader.Rate();
    spectrum.fftSize = fftSize;
    spectrum.window = options.window;
    spectrum.fileChannels = reader.Channels();
    // A mono file always gives one curve from channel 0, whatever the choice.
    if (reader.Channels() == 1 || options.channels == ChannelChoice::Left) spectrum.channels = {0};
    else if (options.channels == ChannelChoice::Right) spectrum.channels = {1};
    else spectrum.channels = {0, 1};
    const size_t curves = spectrum.channels.size();
    const int bins = spectrum.Bins();

    // Frames of fftSize samples, half overlapping; a file shorter than
    // that is one frame of its own length, zero-padded.
    const int64_t promised = reader.Frames();
    // E.g. at fftSize 4096, a 100000-frame file gives length 4096, hop 2048 and 1 + (100000 -
    // 4096) / 2048 = 47 frames. A 3000-frame file gives one frame of 3000 samples.
    const int length = int(std::min<int64_t>(fftSize, promised));
    const int hop = std::max(length / 2, 1);
    const int64_t frameCount = promised >= fftSize ? 1 + (promised - fftSize) / hop : 1;

    Spectrogram &spectrogram = result.spectrogram;
    std::vector<int> columnFrames;
    if (withSpectrogram) {
        // Columns are capped by the frame count, kMaxColumns and the cell budget; e.g. at 65536
        // there are 32769 bins, so 16777216 / 32769 allows 511 columns.
        const int64_t byMemory = std::max<int64_t>(1, kSpectrogramCells / bins);
        spectrogram.columns = int(std::min<int64_t>({frameCount, kMaxColumns, byMemory}));
        spectrogram.bins = bins;
        spectrogram.seconds = double(promised) / spectrum.rate;
        spectrogram.levels.assign(size_t(spectrogram.columns) * size_t(bins), 0.0f);
        columnFrames.assign(size_t(spectrogram.columns), 0);
    }

    Transform transform(fftSize);
    // Without FFTW buffers or a plan, the analysis reports ReadFailed.
    if (!transform.Ready()) {
        result.problem.code = Problem::ReadFailed;
        return result;
    }
    std::vector<std::vector<double>> power(curves, std::vector<double>(size_t(bins), 0.0));
    std::vector<double> framePower(size_t(bins), 0.0);
    std::vector<double> columnPower(size_t(bins), 0.0);
    int64_t framesDone = 0;

    // Adds one frame of each curve (its samples in `history` from `start`).
    auto addFrame = [&](const std::vector<std::vector<float>> &history, size_t start, const Window &window) {
        // columnPower sums this frame over all curves, so a stereo column gets the mean of both
        // channels after the division below.
        std::fill(columnPower.begin(), columnPower.end(), 0.0);
        for (size_t c = 0; c < curves; ++c) {
            transform.AddPower(history[c].data() + start, window, framePower.data());
            for (int k = 0; k < bins; ++k) {
                power[c][size_t(k)] += framePower[size_t(k)];
                columnPower[size_t(k)] += framePower[size_t(k)];
            }
        }
        if (withSpectrogram) {
            // Spreads frames evenly over the columns by index; e.g. 100 frames in 40 columns puts
            // frame 99 in column 99 * 40 / 100 = 39. The min keeps the last column in range.
            const int column = int(std::min<int64_t>(framesDone * spectrogram.columns / frameCount, spectrogram.columns - 1));
            float *cells = &spectrogram.levels[size_t(column) * size_t(bins)];
            for (int k = 0; k < bins; ++k) cells[k] += float(columnPower[size_t(k)] / double(curves));
            ++columnFrames[size_t(column)];
        }
        ++framesDone;
    };

    const Window window(options.window, length);
    // Reads 32768 frames per block; each history is reserved for a block plus two frames, so
    // appends seldom reallocate.
    constexpr int64_t kBlockFrames = 32768;
    std::vector<float> block(size_t(kBlockFrames) * size_t(reader.Channels()));
    std::vector<std::vector<float>> history(curves);
    for (auto &h : history) h.reserve(size_t(kBlockFrames + 2 * fftSize));
    size_t start = 0; // the first sample of the next frame in history
    bool sound = false;
    for (;;) {
        const int64_t read = reader.Read(block.data(), kBlockFrames);
        if (read == 0) break;
        result.frames += read;
        for (size_t c = 0; c < curves; ++c) {
            const int channel = spectrum.channels[c];
            std::vector<float> &h = history[c];
            const size_t old = h.size();
            h.resize(old + size_t(read));
            float *to = h.data() + old;
            const float *from = block.data() + channel;
            const size_t stride = size_t(reader.Channels());
            for (int64_t i = 0; i < read; ++i) to[i] = from[size_t(i) * stride];
            // Stops scanning once any sample is nonzero; a file holding only zeros is reported as
            // Silent.
            for (int64_t i = 0; i < read && !sound; ++i) sound = to[i] != 0;
        }
        // Takes every frame that fits in the samples read so far; framesDone < frameCount stops at
        // the count worked out from the promised length.
        while (framesDone < frameCount && history[0].size() - start >= size_t(length)) {
            addFrame(history, start, window);
            start += size_t(hop);
        }
        // Drops used samples once at least fftSize of them lie behind, so history stays near a
        // block plus two frames instead of growing with the file.
        if (start >= size_t(fftSize)) {
            for (auto &h : history) h.erase(h.begin(), h.begin() + std::ptrdiff_t(start));
            start = 0;
        }
    }

    // Fewer frames than the header promised mark the result as cut short, even when the reader
    // didn't.
    if (result.frames < promised) result.cutShort = true;
    if (result.frames == 0) {
        result.problem.code = Problem::ReadFailed;
        return result;
    }
    // The checks run in order (nothing read, too short, silent), and each one returns with its
    // problem and no curves.
    if (result.frames < kMinFrames) {
        result.problem.code = Problem::TooShort;
        result.problem.count = result.frames;
        return result;
    }
    if (!sound) {
        result.problem.code = Problem::Silent;
        return result;
    }

    // A file that broke off before its first frame was complete: one frame
    // of what there is.
    double windowSum = window.Sum();
    // framesDone is 0 only when the file broke off before length samples; that remainder becomes
    // one frame with its own shorter window and sum.
    if (framesDone == 0) {
        const Window shorter(options.window, int(history[0].size() - start));
        addFrame(history, start, shorter);
        windowSum = shorter.Sum();
        spectrum.frameLength = int(shorter.Samples().size());
    } else {
        spectrum.frameLength = length;
    }

    // A sine of amplitude A on bin k gives |X[k]| = A sum(w) / 2; a constant
    // A at 0 Hz (and the bin at half the rate) gives A sum(w).
    auto scale = [&](int k) {
        // E.g. Hann over 4096 samples sums to 2048, so a full-scale sine on bin k gives |X| =
        // 1024, and (2/2048)^2 * 1024^2 = 1, which is 0 dB.
        const double s = (k == 0 || k == bins - 1 ? 1.0 : 2.0) / windowSum;
        return s * s;
    };
    spectrum.curves.assign(curves, std::vector<double>(size_t(bins)));
    for (size_t c = 0; c < curves; ++c)
        for (int k = 0; k < bins; ++k)
            spectrum.curves[c][size_t(k)] = Db(power[c][size_t(k)] / double(framesDone) * scale(k));
    if (withSpectrogram) {
        for (int column = 0; column < spectrogram.columns; ++column) {
            float *cells = &spectrogram.levels[size_t(column) * size_t(bins)];
            const int n = columnFrames[size_t(column)];
            // A column that received no frames shows kFloorDb.
            for (int k = 0; k < bins; ++k) cells[k] = float(n ? Db(cells[k] / n * scale(k)) : kFloorDb);
        }
    }
    return result;
}

std::vector<Peak> FindPeaks(const Spectrum &spectrum, int count) {
    std::vector<Peak> peaks;
    if (spectrum.curves.empty() || count <= 0) return peaks;
    // Rebuilds the window the spectrum was computed with; a frameLength of 0 falls back to
    // fftSize.
    const Window window(spectrum.window, spectrum.frameLength > 0 ? spectrum.frameLength : spectrum.fftSize);
    const int bins = spectrum.Bins();
    // Bins within which a stronger maximum hides a weaker one: the main
    // lobe, wider when the frame was zero-padded.
    const int lobe = int(std::ceil(double(window.MainLobeBins()) * spectrum.fftSize / double(window.Samples().size())));

    for (size_t c = 0; c < spectrum.curves.size(); ++c) {
        const std::vector<double> &level = spectrum.curves[c];
        std::vector<int> maxima;
        // Local maxima above the floor, leaving out the two edge bins; using > on the left and >=
        // on the right counts a flat top once, at its left end.
        for (int k = 1; k + 1 < bins; ++k)
            if (level[size_t(k)] > kFloorDb && level[size_t(k)] > level[size_t(k - 1)] &&
                level[size_t(k)] >= level[size_t(k + 1)])
                maxima.push_back(k);
        std::sort(maxima.begin(), maxima.end(),
                  [&](int a, int b) { return level[size_t(a)] > level[size_t(b)]; });
        std::vector<int> kept;
        for (int k : maxima) {
            // Stops once count peaks of this curve are kept.
            if (int(kept.size()) == count) break;
            bool hidden = false;
            for (int s : kept)
                if (std::abs(s - k) <= lobe) hidden = true;
            if (hidden) continue;
            kept.push_back(k);

            // Where between the bins the peak lies: the ratio of the larger
            // neighbour to the peak bin grows with the offset as the window's
            // transform says; bisection finds the offset from it.
            const int side = level[size_t(k + 1)] > level[size_t(k - 1)] ? 1 : -1;
            // Turns the dB difference back into an amplitude ratio of at most 1; e.g. -6.02 dB
            // gives about 0.5.
            const double ratio = std::pow(10.0, (level[size_t(k + side)] - level[size_t(k)]) / 20);
            double low = 0, high = 0.5;
            // Forty halvings of [0, 0.5] pin the offset far finer than a bin. At mid = 0.5
            // expected is 1, where the peak lies halfway and both bins are equal.
            for (int i = 0; i < 40; ++i) {
                const double mid = (low + high) / 2;
                const double expected = window.Response(1 - mid, spectrum.fftSize) / window.Response(mid, spectrum.fftSize);
                (expected < ratio ? low : high) = mid;
            }
            const double offset = (low + high) / 2;
            Peak peak;
            peak.curve = int(c);
            peak.hz = (k + side * offset) * spectrum.BinHz();
            // Adds back the scalloping loss at that offset; at offset 0 Response is 1 and the
            // level is unchanged.
            peak.level = level[size_t(k)] - 20 * std::log10(window.Response(offset, spectrum.fftSize));
            peaks.push_back(peak);
        }
    }
    // Merges the peaks of all curves, strongest first, and cuts them to count overall.
    std::sort(peaks.begin(), peaks.end(), [](const Peak &a, const Peak &b) { return a.level > b.level; });
    if (int(peaks.size()) > count) peaks.resize(size_t(count));
    return peaks;
}

} // namespace spectrum
