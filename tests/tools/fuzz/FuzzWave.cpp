// Feeds arbitrary bytes to the wave-file routines of the plug-ins as a wave
// file: the header reader, the extraction of a channel into a temporary
// sample file, the rate conversion and the writing of a wave file from the
// samples, which must read back with the format it was written with. Each
// answer is checked against what the file holds. The input is a memory
// file; the temporary files lie in a memory folder where there is one.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "FuzzFile.h"
#include "Kmd.h"
#include "Wave.h"

namespace {

// The most frames a run extracts here, so a large data chunk costs little.
constexpr int64_t kMaxFrames = 1 << 16;

struct World {
    FuzzFile input{"kmr-fuzz-wave"};
    std::string tmp, work, wave;

    World() {
        const std::string folder = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        const std::string stem = folder + "/kmr-fuzz-wave-" + std::to_string(::getpid());
        tmp = stem + ".dat";
        work = stem + ".work";
        wave = stem + ".wav";
    }
    ~World() {
        for (const std::string *p : {&tmp, &work, &wave}) ::unlink(p->c_str());
    }
};

int64_t sizeOf(const std::string &path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 ? (int64_t)st.st_size : -1;
}

void check(bool ok, const char *what) {
    if (ok) return;
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static World w;
    w.input.Hold(data, size);
    kmd::WaveHeader h;
    if (!kmd::ReadWaveHeader(w.input.Path().c_str(), h)) return 0;
    const kmd::WaveFormat &f = h.format;
    check((uint64_t)h.dataOffset + h.dataSize <= size, "the samples lie beyond the file");
    check((f.Channels == 1 || f.Channels == 2) && (f.BitsPerSample == 8 || f.BitsPerSample == 16) &&
              f.SamplesPerSec != 0,
          "a format the reader must refuse");

    // The channel to extract, taken from the input so every one is tried.
    const int which = (int)(size % 3);
    kmd::WaveExtract x;
    check(kmd::ExtractChannel(w.input.Path().c_str(), w.tmp.c_str(), which, x, kMaxFrames), "extraction failed");
    const int64_t frameBytes = f.Channels * f.BitsPerSample / 8;
    check(x.frames == std::min<int64_t>(h.dataSize / frameBytes, kMaxFrames), "extracted frames miscounted");
    check(x.rate == f.SamplesPerSec && x.mode == ((f.Channels == 2 ? 1 : 0) | (f.BitsPerSample == 16 ? 2 : 0)),
          "extraction reports another format");
    const int perFrame = which == kmd::kWaveBoth ? 2 : 1;
    check(sizeOf(w.tmp) == 2 * perFrame * x.frames, "temporary file of another size");

    int64_t values = perFrame * x.frames;
    int64_t rate = x.rate;
    if (which != kmd::kWaveBoth && KmdIsCalculationRate(x.rate)) {
        // To another calculation rate, chosen by the input.
        const int64_t rates[] = {11025, 22050, 44100};
        const int64_t to = rates[(size / 3) % 3];
        int64_t frames = -1;
        check(kmd::ConvertRate(w.tmp.c_str(), w.work.c_str(), x.rate, to, frames), "rate conversion failed");
        if (to != x.rate) {
            const int64_t expected = to > x.rate ? x.frames * (to / x.rate) : x.frames / (x.rate / to);
            check(frames == expected && sizeOf(w.tmp) == 2 * frames, "converted frames miscounted");
            values = frames;
        }
        rate = to;
    }
    // A rate whose byte rate does not fit the header's 32 bits is refused.
    const bool writable = (uint64_t)rate * perFrame * 2 <= UINT32_MAX;
    if (kmd::WriteWaveFile(w.tmp.c_str(), w.wave.c_str(), which == kmd::kWaveBoth, (uint32_t)rate, values) != writable)
        check(false, writable ? "writing the wave file failed" : "a wave file of no storable byte rate was written");
    if (!writable) return 0;
    kmd::WaveHeader back;
    check(kmd::ReadWaveHeader(w.wave.c_str(), back), "a written wave file does not read");
    check(back.format.Channels == perFrame && back.format.BitsPerSample == 16 && back.format.SamplesPerSec == rate &&
              back.dataSize == 2 * values && back.dataOffset == kmd::kWaveHeaderBytes,
          "a written wave file reads with another format");
    return 0;
}
