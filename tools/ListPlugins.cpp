// kmr-plugins: lists the module plug-ins found in the kmd folder beside the
// program (or the folder given), with the outcome of loading each one: the
// type's name, size and picture, or why it was refused.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "Cp1251.h"
#include "Host.h"

namespace fs = std::filesystem;

int main(int argc, char **argv) {
    const fs::path dir = argc > 1 ? fs::path(argv[1]) : fs::read_symlink("/proc/self/exe").parent_path() / "kmd";
    kmr::Host host(1); // the plug-ins' English names
    const std::vector<kmr::PluginLoad> loads = host.LoadPlugins(dir.string());
    std::printf("Plug-ins in %s: %zu\n", dir.c_str(), loads.size());

    int good = 0;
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
    std::printf("%d of %zu accepted\n", good, loads.size());
    return 0;
}
