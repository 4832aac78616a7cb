// The spectrum program on ten minutes of 16-bit 44100 Hz stereo (106 MB):
// first the program itself, run as a script runs it (--csv for the averaged
// spectrum, --png --spectrogram for the spectrogram), with its wall-clock
// time and its peak resident memory ("peak_MB", its high-water mark read
// while it runs); then the averaged spectrum, and the spectrogram with its
// picture, at three FFT sizes, computed in this process. The targets: the
// averaged spectrum under 1 s, the spectrogram under 3 s, memory under
// 200 MB.
//
//   kmr-bench-spectrum [--seconds=N] [benchmark options]
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QGuiApplication>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <sndfile.h>

#include "Analysis.h"
#include "Plot.h"
#include "LongWave.h"

extern char **environ;

namespace {

namespace fs = std::filesystem;

std::string wavePath;
fs::path folder;

// A slow sweep on the left and noise with a tone on the right, so the
// spectrogram has something to draw.
bool MakeWave(const std::string &path, int64_t seconds) {
    SF_INFO info{};
    info.samplerate = 44100;
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE *file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file) return false;
    std::vector<float> block(2 * 44100);
    unsigned noise = 1;
    double phase = 0;
    bool ok = true;
    for (int64_t s = 0; ok && s < seconds; ++s) {
        for (int i = 0; i < 44100; ++i) {
            const double t = s + i / 44100.0;
            phase += 2 * 3.141592653589793 * (100 + 19000 * t / seconds) / 44100;
            noise = noise * 1664525u + 1013904223u;
            block[size_t(2 * i)] = float(0.5 * std::sin(phase));
            block[size_t(2 * i + 1)] =
                float(0.05 * (double(noise >> 8) / double(1 << 24) - 0.5) + 0.3 * std::sin(2 * 3.141592653589793 * 1000 * t));
        }
        ok = sf_writef_float(file, block.data(), 44100) == 44100;
    }
    return sf_close(file) == 0 && ok;
}

void Averaged(benchmark::State &state) {
    const spectrum::Options options{int(state.range(0)), spectrum::WindowKind::Hann, spectrum::ChannelChoice::Both};
    for (auto _ : state) {
        const spectrum::Analysis a = spectrum::Analyse(wavePath, options, false);
        if (a.problem) {
            state.SkipWithError("the file gives no spectrum");
            return;
        }
        benchmark::DoNotOptimize(a.spectrum.curves.data());
    }
}

void SpectrogramWithPicture(benchmark::State &state) {
    const spectrum::Options options{int(state.range(0)), spectrum::WindowKind::Hann, spectrum::ChannelChoice::Both};
    for (auto _ : state) {
        const spectrum::Analysis a = spectrum::Analyse(wavePath, options, true);
        if (a.problem) {
            state.SkipWithError("the file gives no spectrum");
            return;
        }
        const spectrum::Picture picture{&a, nullptr, "bench.wav", {}};
        const QImage image = spectrum::Render(picture, {true, true, 1}, QSize(1200, 700));
        benchmark::DoNotOptimize(image.constBits());
        state.counters["columns"] = a.spectrogram.columns;
    }
}

// The high-water mark of a process's resident memory in KB, 0 once it is
// gone. The child's own resource usage cannot tell it: a spawned child
// inherits the high-water mark of the process that spawned it.
long HighWaterKb(pid_t pid) {
    FILE *f = std::fopen(("/proc/" + std::to_string(pid) + "/status").c_str(), "r");
    if (!f) return 0;
    char line[256];
    long kb = 0;
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, "VmHWM:", 6) == 0) kb = std::atol(line + 6);
    std::fclose(f);
    return kb;
}

// The program as a child: its time is the benchmark's; its peak memory,
// read every millisecond while it runs, a counter.
void Program(benchmark::State &state, std::vector<std::string> args) {
    args.insert(args.begin(), KMR_SPECTRUM);
    args.push_back(wavePath);
    std::vector<char *> argv;
    for (std::string &a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    long peakKb = 0;
    for (auto _ : state) {
        pid_t pid = -1;
        if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
            state.SkipWithError("Spectrum does not start");
            return;
        }
        int status = 0;
        pid_t ended = 0;
        while ((ended = waitpid(pid, &status, WNOHANG)) == 0) {
            peakKb = std::max(peakKb, HighWaterKb(pid));
            usleep(1000);
        }
        if (ended != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("Spectrum failed");
            return;
        }
    }
    state.counters["peak_MB"] = double(peakKb) / 1024;
}

} // namespace


int main(int argc, char **argv) {
    const int64_t seconds = SecondsOption(argc, argv, 600);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const BenchFolder temporary("kmr-bench-spectrum");
    if (!temporary.Ok()) return 1;
    folder = temporary.Path();
    wavePath = (folder / "ten-minutes.wav").string();
    const std::string csv = (folder / "out.csv").string(), png = (folder / "out.png").string();
    benchmark::RegisterBenchmark("Program/csv", Program, std::vector<std::string>{"--csv", csv})
        ->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
    benchmark::RegisterBenchmark("Program/png-spectrogram", Program,
                                 std::vector<std::string>{"--png", png, "--spectrogram"})
        ->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
    benchmark::RegisterBenchmark("Program/png-spectrogram-65536", Program,
                                 std::vector<std::string>{"--png", png, "--spectrogram", "--fft", "65536"})
        ->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
    benchmark::RegisterBenchmark("Averaged", Averaged)->Arg(1024)->Arg(4096)->Arg(65536)
        ->Unit(benchmark::kMillisecond)->Iterations(3);
    benchmark::RegisterBenchmark("SpectrogramWithPicture", SpectrogramWithPicture)->Arg(1024)->Arg(4096)->Arg(65536)
        ->Unit(benchmark::kMillisecond)->Iterations(3);
    return RunOnLongWave<QGuiApplication>(argc, argv, "kmr-bench-spectrum", seconds, wavePath, MakeWave);
}
