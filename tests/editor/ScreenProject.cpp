// kmr-screen-project: the project the schematic screenshot shows. It is an
// example project whose labels are moved out from under the toolbar (the
// examples place them in the window's top strip, which the toolbar covers),
// so the picture holds modules, wires and a readable label.
//
//   kmr-screen-project PLUGIN_DIR EXAMPLE.kpj OUT.kpj
#include <cstdio>

#include "Host.h"
#include "Utbctrl.h"

int main(int argc, char **argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: kmr-screen-project PLUGIN_DIR EXAMPLE.kpj OUT.kpj\n");
        return 2;
    }
    kmr::Host host(1);
    host.LoadPlugins(argv[1]);
    if (!host.LoadProject(argv[2])) {
        std::fprintf(stderr, "kmr-screen-project: cannot load %s\n", argv[2]);
        return 1;
    }
    for (int slot = 0; slot < kmr::LABCLASS::kSlots; ++slot)
        if (kmr::LABEL *label = host.Labels.Get(slot); label && label->Top < kmr::TModulePanel::kHeight)
            label->Top = kmr::TModulePanel::kHeight + 6;
    if (!host.SaveProject(argv[3])) {
        std::fprintf(stderr, "kmr-screen-project: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
