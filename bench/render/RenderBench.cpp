// Whole runs: every example project of the program folder, loaded as the
// renderer loads it, run for 60 s at 44100 Hz through the run check and the
// calculation thread, from the first Start to the last Stop. Reports
// module-samples per second (samples x instances over the wall-clock time of
// the run). The recorders write into a temporary folder, removed at the end.
//
//   kmr-bench-render [--kmd=FOLDER] [--examples=FOLDER] [benchmark options]
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Host.h"

namespace {

namespace fs = std::filesystem;

void RenderProject(benchmark::State &state, kmr::Host *host, std::string project) {
    if (!host->LoadProject(project)) {
        state.SkipWithError("the project does not load");
        return;
    }
    host->Params.Freq = 44100;
    host->Params.FullTime = 60.0;
    int64_t moduleSamples = 0;
    for (auto _ : state) {
        kmr::RunEnd end = kmr::RunEnd::Finished;
        if (!host->Calculate(end).ok) {
            state.SkipWithError("the run check refused the project");
            return;
        }
        if (end != kmr::RunEnd::Finished) {
            state.SkipWithError("the run did not finish");
            return;
        }
        moduleSamples += (int64_t)host->Go.SamplesDone() * host->Go.Instances();
    }
    state.counters["module_samples_per_s"] = benchmark::Counter((double)moduleSamples, benchmark::Counter::kIsRate);
    state.counters["instances"] = host->Go.Instances();
}

std::string option(int &argc, char **argv, const char *name, std::string fallback) {
    std::string prefix = std::string("--") + name + "=";
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], prefix.c_str(), prefix.size()) == 0) {
            fallback = argv[i] + prefix.size();
            std::copy(argv + i + 1, argv + argc + 1, argv + i);
            --argc;
            break;
        }
    return fallback;
}

} // namespace

int main(int argc, char **argv) {
    const fs::path kmd = fs::absolute(option(argc, argv, "kmd", KMR_PLUGIN_DIR));
    const fs::path examples = fs::absolute(option(argc, argv, "examples", KMR_EXAMPLES_DIR));

    std::vector<fs::path> projects;
    std::error_code ec;
    for (const auto &e : fs::directory_iterator(examples, ec))
        if (e.path().extension() == ".kpj") projects.push_back(e.path());
    std::sort(projects.begin(), projects.end());
    if (projects.empty()) {
        std::fprintf(stderr, "kmr-bench-render: no example projects in %s\n", examples.c_str());
        return 1;
    }

    // Every project gets its own host, all with the same plug-ins.
    std::vector<std::unique_ptr<kmr::Host>> hosts;
    for (const fs::path &p : projects) {
        auto host = std::make_unique<kmr::Host>();
        host->LoadPlugins(kmd.string());
        benchmark::RegisterBenchmark(("Render/" + p.stem().string()).c_str(), RenderProject, host.get(), p.string())
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        hosts.push_back(std::move(host));
    }

    // The recorders write into the current folder.
    char work[] = "/tmp/kmr-bench-render-XXXXXX";
    if (!mkdtemp(work) || chdir(work) != 0) {
        std::fprintf(stderr, "kmr-bench-render: no temporary folder\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    fs::remove_all(work, ec);
    return 0;
}
