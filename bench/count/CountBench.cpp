// The cost of one sample: for every plug-in in the program's kmd folder, one
// instance made as the host makes it, every input wired to a net holding a
// signal value and the output wired, started, then fnCOUNT through the
// plug-in's entry point with the sample number counting up.
//
//   kmr-bench-count [--kmd=FOLDER] [benchmark options]
//
// Without --kmd the folder is kmd/ beside the bench folder the program lives
// in (the program folder of the build), else the build's plug-in folder.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "Host.h"

namespace {

namespace fs = std::filesystem;

// Nets 1..4 carry the inputs, net 10 the output.
constexpr double kInputValues[4] = {1234.5, -2345.25, 3456.75, -456.125};
constexpr int kOutputNet = 10;

fs::path DefaultFolder() {
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        fs::path beside = self.parent_path().parent_path() / "kmd";
        if (fs::is_directory(beside, ec)) return beside;
    }
    return KMR_PLUGIN_DIR;
}

void CountSamples(benchmark::State &state, kmr::Host *host, int typeNumber) {
    const MODULE_TYPE *type = &host->Types.GetType(typeNumber);
    host->Params = kmr::StartParams(host->Val, host->Descr, host->Params.Lang);
    std::fill(std::begin(host->Val), std::end(host->Val), 0.0);

    int size = kmr::plugin::Size(*type);
    if (size < (int)sizeof(MODULE)) {
        state.SkipWithError("unusable instance size");
        return;
    }
    std::vector<unsigned char> block(size);
    auto *m = reinterpret_cast<MODULE *>(block.data());
    InitInstance(m);
    kmr::plugin::Create(*type, m);
    for (int i = 0; i < 4; ++i)
        if (m->in[i].Valid()) {
            m->wirein[i] = 1 + i;
            host->Val[1 + i] = kInputValues[i];
        }
    if (m->out.Valid()) m->wireout = kOutputNet;

    if (!kmr::plugin::Start(*type, m)) {
        kmr::plugin::Stop(*type, m);
        state.SkipWithError("Start refused the run");
        return;
    }
    int sample = 0;
    for (auto _ : state) {
        kmr::plugin::Count(*type, m, sample);
        sample = sample == 0x7FFFFFFF ? 0 : sample + 1;
    }
    benchmark::DoNotOptimize(host->Val[kOutputNet]);
    kmr::plugin::Stop(*type, m);
    state.SetItemsProcessed(state.iterations());
}

} // namespace

int main(int argc, char **argv) {
    fs::path folder;
    std::vector<char *> args;
    for (int i = 0; i < argc; ++i) {
        if (i > 0 && std::strncmp(argv[i], "--kmd=", 6) == 0)
            folder = argv[i] + 6;
        else
            args.push_back(argv[i]);
    }
    if (folder.empty()) folder = DefaultFolder();

    kmr::Host host;
    const std::vector<kmr::PluginLoad> loads = host.LoadPlugins(folder.string());
    if (loads.empty()) {
        std::fprintf(stderr, "kmr-bench-count: no plug-ins in %s\n", folder.c_str());
        return 1;
    }
    for (const kmr::PluginLoad &load : loads) {
        if (load.type < 0) {
            std::fprintf(stderr, "kmr-bench-count: %s is not a module type (%s), skipped\n", load.file.c_str(),
                         load.reason.c_str());
            continue;
        }
        std::string name = "Count/" + fs::path(load.file).stem().string();
        benchmark::RegisterBenchmark(name.c_str(), CountSamples, &host, load.type);
    }

    int n = (int)args.size();
    benchmark::Initialize(&n, args.data());
    if (benchmark::ReportUnrecognizedArguments(n, args.data())) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
