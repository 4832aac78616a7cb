// What the benchmarks that work on a long sound file share: the
// "--seconds=N" option, a temporary folder for the file, and the run of the
// registered benchmarks once the file is made.
#pragma once

#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

// N from "--seconds=N", removed from argv; `otherwise` when it is not given.
inline int64_t SecondsOption(int &argc, char **argv, int64_t otherwise) {
    const char *prefix = "--seconds=";
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], prefix, std::strlen(prefix)) == 0) {
            const int64_t seconds = std::atoll(argv[i] + std::strlen(prefix));
            std::copy(argv + i + 1, argv + argc + 1, argv + i);
            --argc;
            return seconds;
        }
    return otherwise;
}

// A fresh folder in the system's temporary folder, named after the
// benchmark program and removed with everything in it when the object goes.
class BenchFolder {
public:
    explicit BenchFolder(const char *program) {
        std::string pattern = (std::filesystem::temp_directory_path() / (std::string(program) + "-XXXXXX")).string();
        if (mkdtemp(pattern.data())) path_ = pattern;
        else std::perror(program);
    }
    ~BenchFolder() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    BenchFolder(const BenchFolder &) = delete;
    BenchFolder &operator=(const BenchFolder &) = delete;

    bool Ok() const { return !path_.empty(); }
    const std::filesystem::path &Path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Makes the sound file of `seconds` (1 s to 3 h) at `wavePath` with
// `makeWave`, then runs the registered benchmarks inside an `Application`
// (the Qt application the measured code needs). Answers the exit code; a
// bad length or a file that cannot be written is told on stderr.
template <class Application, class MakeWave>
int RunOnLongWave(int &argc, char **argv, const char *program, int64_t seconds, const std::string &wavePath,
                  MakeWave makeWave) {
    if (seconds <= 0 || seconds > 3 * 3600) {
        std::fprintf(stderr, "%s: --seconds takes 1 to 10800\n", program);
        return 1;
    }
    if (!makeWave(wavePath, seconds)) {
        std::fprintf(stderr, "%s: cannot write %s\n", program, wavePath.c_str());
        return 1;
    }
    Application application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
