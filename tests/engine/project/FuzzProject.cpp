// Feeds arbitrary bytes to the project reader as a .kpj file. The three test
// types (no own data, own data through the stream, own data through a file
// descriptor) are loaded once.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Host.h"

namespace {

struct World {
    kmr::Host host;
    std::string path;

    World() {
        host.Types.SetFolder(KMR_PROJECT_PLUGINS);
        for (const char *name : {"Plusbox.kmd", "Datamod.kmd", "Handlemod.kmd"}) {
            const kmr::PluginLoad load = host.LoadPlugin(name);
            if (load.type < 0) {
                std::fprintf(stderr, "cannot load %s: %s\n", name, load.reason.c_str());
                std::abort();
            }
        }
        path = "/tmp/kmr-fuzz-" + std::to_string(getpid()) + ".kpj";
    }
    ~World() { ::unlink(path.c_str()); }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static World w;
    FILE *f = std::fopen(w.path.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    if (w.host.LoadProject(w.path)) {
        // What loads must save again.
        std::string again = w.path + ".again";
        if (!w.host.SaveProject(again)) std::abort();
        ::unlink(again.c_str());
    }
    return 0;
}
