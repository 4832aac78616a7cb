// Sound files for the spectrum tests, written with libsndfile: sines, noise
// and silence in any format it writes.
#pragma once

#include <sndfile.h>

#include <cmath>
#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace soundfiles {

constexpr double kPi = 3.141592653589793;

// `frames` frames of `channels` channels at `rate`, sample (frame, channel)
// given by `sample` in full-scale units; `format` as libsndfile names it.
inline bool Write(const std::string &path, int rate, int channels, long frames,
                  const std::function<double(long, int)> &sample, int format = SF_FORMAT_WAV | SF_FORMAT_FLOAT) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    SNDFILE *file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file) return false;
    // Integer formats take full scale as 1.0 without clipping surprises.
    sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    std::vector<double> block(size_t(4096 * channels));
    bool ok = true;
    for (long from = 0; ok && from < frames; from += 4096) {
        const long n = std::min<long>(4096, frames - from);
        for (long i = 0; i < n; ++i)
            for (int c = 0; c < channels; ++c) block[size_t(i * channels + c)] = sample(from + i, c);
        ok = sf_writef_double(file, block.data(), n) == n;
    }
    return sf_close(file) == 0 && ok;
}

// A sine of `hz` at `amplitude` (1 = full scale).
inline std::function<double(long, int)> Sine(double hz, double amplitude, int rate) {
    return [=](long n, int) { return amplitude * std::sin(2 * kPi * hz * double(n) / rate); };
}

// White Gaussian noise of standard deviation `sigma`, the same every time.
inline std::function<double(long, int)> Noise(double sigma, unsigned seed = 7) {
    auto engine = std::make_shared<std::mt19937>(seed);
    auto normal = std::make_shared<std::normal_distribution<double>>(0.0, sigma);
    return [=](long, int) { return (*normal)(*engine); };
}

} // namespace soundfiles
