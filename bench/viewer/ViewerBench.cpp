// The wave viewer with one hour of 16-bit 44100 Hz stereo (635 MB): opening
// it (reading the header and extracting both channels into the temporary
// files) and scrolling through it, a page a step, at three zoom steps. Each
// scroll step moves the scroll bar and paints the drawing area at once, as
// the window does while the user drags; "worst_ms" is the slowest step, which
// must stay well under a screen frame for scrolling without stutter. The wave
// file and the temporary files lie in a folder of the system's temporary
// folder, removed at the end.
//
//   kmr-bench-viewer [--seconds=N] [benchmark options]
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <QApplication>
#include <QComboBox>
#include <QScrollBar>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "LongWave.h"
#include "Uwave.h"
#include "Wave.h"

namespace {

namespace fs = std::filesystem;

std::string wavePath;

// A stereo wave file of `seconds` at 44100 Hz: a sweep on the left, a slower
// one on the right, written behind the header's free bytes and finished in
// place by the recorders' routine.
bool MakeWave(const std::string &path, int64_t seconds) {
    const std::string samples = path + ".samples";
    FILE *f = std::fopen(samples.c_str(), "wb");
    if (!f) return false;
    std::vector<int16_t> block(2 * 44100);
    bool ok = std::fwrite(std::string(kmd::kWaveHeaderBytes, '\0').data(), 1, kmd::kWaveHeaderBytes, f) ==
              kmd::kWaveHeaderBytes;
    for (int64_t s = 0; ok && s < seconds; ++s) {
        for (int i = 0; i < 44100; ++i) {
            const double t = double(s) + i / 44100.0;
            block[size_t(2 * i)] = int16_t(20000 * std::sin(t * (200 + (s % 60) * 20)));
            block[size_t(2 * i + 1)] = int16_t(12000 * std::sin(t * 90));
        }
        ok = std::fwrite(block.data(), sizeof block[0], block.size(), f) == block.size();
    }
    ok = std::fclose(f) == 0 && ok;
    return ok && kmd::FinishWaveFile(samples.c_str(), path.c_str(), true, 44100, seconds * 44100 * 2);
}

void Open(benchmark::State &state) {
    oscilla::TMain window(nullptr);
    window.show();
    for (auto _ : state) {
        if (!window.LoadFile(wavePath.c_str())) {
            state.SkipWithError("the wave file does not load");
            return;
        }
    }
    state.counters["frames"] = double(window.View.Count);
    state.counters["MB"] = double(window.View.DataSize) / 1e6;
}

void Scroll(benchmark::State &state) {
    oscilla::TMain window(nullptr);
    window.show();
    if (!window.LoadFile(wavePath.c_str())) {
        state.SkipWithError("the wave file does not load");
        return;
    }
    window.ComboBox->setCurrentIndex(int(state.range(0)));
    QApplication::processEvents(); // the window is exposed: repaint paints at once
    QScrollBar &bar = *window.ScrollBar;
    double worst = 0;
    int position = 0;
    for (auto _ : state) {
        const auto started = std::chrono::steady_clock::now();
        position = position + bar.pageStep() > bar.maximum() ? 0 : position + bar.pageStep();
        bar.setValue(position);
        window.PaintBox->repaint();
        const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - started;
        worst = std::max(worst, took.count());
    }
    state.counters["worst_ms"] = worst;
    state.counters["frames_per_step"] = bar.pageStep();
}

} // namespace

BENCHMARK(Open)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(Scroll)->Arg(0)->Arg(4)->Arg(8)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv) {
    const int64_t seconds = SecondsOption(argc, argv, 3600);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const BenchFolder folder("kmr-bench-viewer");
    if (!folder.Ok()) return 1;
    setenv("TMPDIR", folder.Path().c_str(), 1); // the viewer's temporary files too
    wavePath = (folder.Path() / "hour.wav").string();
    return RunOnLongWave<QApplication>(argc, argv, "kmr-bench-viewer", seconds, wavePath, MakeWave);
}
