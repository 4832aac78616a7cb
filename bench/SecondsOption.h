// The "--seconds=N" option of the benchmarks that make a long sound file
// first: taken out of the arguments before Google Benchmark reads them.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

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
