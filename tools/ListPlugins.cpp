// kmr-plugins: lists the module plug-ins found in the kmd folder beside the
// program (or the folder given), with the outcome of loading each one: the
// type's name, size and picture, or why it was refused (among them the
// module library being full: it holds 64 types). Exits 0 when every plug-in
// was accepted, 1 when some were refused, 2 when the folder cannot be read.
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "Cp1251.h"
#include "Host.h"

namespace fs = std::filesystem;

int main(int argc, char **argv) {
    const fs::path dir = argc > 1 ? fs::path(argv[1]) : fs::read_symlink("/proc/self/exe").parent_path() / "kmd";
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
        std::fprintf(stderr, "kmr-plugins: %s is not a folder that can be read\n", dir.c_str());
        return 2;
    }
    kmr::Host host(1); // the plug-ins' English names
    const std::vector<kmr::PluginLoad> loads = host.LoadPlugins(dir.string());
    std::printf("Plug-ins in %s: %zu\n", dir.c_str(), loads.size());

    size_t good = 0;
    for (const kmr::PluginLoad &load : loads) {
        if (load.type < 0) {
            std::printf("  %-16s refused: %s\n", load.file.c_str(), load.reason.c_str());
            continue;
        }
        const MODULE_TYPE &t = host.Types.GetType(load.type);
        const char *tip = kmr::plugin::ToolTip(t);
        std::printf("  %-16s %-32s size %d, picture %dx%d\n", load.file.c_str(),
                    tip ? kmr::Cp1251ToUtf8(tip).c_str() : "", kmr::plugin::Size(t), t.Bitmap->width,
                    t.Bitmap->height);
        ++good;
    }
    if (good == loads.size())
        std::printf("all %zu accepted\n", good);
    else
        std::printf("%zu of %zu accepted, %zu refused\n", good, loads.size(), loads.size() - good);
    return good == loads.size() ? 0 : 1;
}
