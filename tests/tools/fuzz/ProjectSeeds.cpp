// Writes the seed projects of the project-file fuzzer into the folder given:
// one project per module type (every real type of the build's kmd folder and
// the test types with own data), and projects at the capacity limits of the
// format: 63 modules, 1023 wire segments, 64 labels, and all three at once.
#include <cstdio>
#include <string>

#include "Host.h"

namespace {

// A module of type `type` in the lowest free slot, placed by its slot.
void addModule(kmr::Host &host, int type) {
    const int slot = host.Scheme.AddInstance(host.Types.GetType(type), type);
    if (MODULE *m = host.Scheme.Get(slot)) {
        m->loc.Set(64 * (slot % 16), 64 * (slot / 16));
        m->wireout = slot;
        for (int i = 0; i < 4; ++i)
            if (m->in[i].Valid()) m->wirein[i] = slot > 1 ? slot - 1 : 0;
    }
}

void addSegments(kmr::Host &host, int count) {
    for (int net = 1; net <= count; ++net)
        host.Wires.AddSegment(SEGMENT{{8, 8 * net}, {24 + 8 * (net % 7), 8 * net}, net});
}

void addLabels(kmr::Host &host, int count) {
    for (int i = 0; i < count; ++i) host.Labels.CreateLabel(16 * i, 8 * i, "label " + std::to_string(i));
}

bool write(kmr::Host &host, const std::string &folder, const std::string &name) {
    const bool ok = host.SaveProject(folder + "/" + name);
    if (!ok) std::fprintf(stderr, "cannot write %s/%s\n", folder.c_str(), name.c_str());
    host.ClearSchematic();
    return ok;
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 64;
    }
    const std::string folder = argv[1];
    kmr::Host host;
    host.Types.SetFolder(KMR_PLUGIN_DIR);
    for (const std::string &file : kmr::ListPluginFiles(KMR_PLUGIN_DIR)) host.LoadPlugin(file);
    host.Types.SetFolder(KMR_PROJECT_PLUGINS);
    for (const char *name : {"Datamod.kmd", "Handlemod.kmd"}) host.LoadPlugin(name);
    const int types = host.Types.CountTypes();

    bool ok = true;
    for (int t = 0; t < types; ++t) {
        addModule(host, t);
        addSegments(host, 1);
        addLabels(host, 1);
        ok = write(host, folder, std::string("type-") + host.Types.TypeName(t) + ".kpj") && ok;
    }
    for (int i = 0; i < MODULES::kMaxInstances; ++i) addModule(host, i % types);
    ok = write(host, folder, "modules-63.kpj") && ok;
    addSegments(host, WIRES::kMaxNet);
    ok = write(host, folder, "segments-1023.kpj") && ok;
    addLabels(host, kmr::LABCLASS::kSlots);
    ok = write(host, folder, "labels-64.kpj") && ok;
    for (int i = 0; i < MODULES::kMaxInstances; ++i) addModule(host, i % types);
    addSegments(host, WIRES::kMaxNet);
    addLabels(host, kmr::LABCLASS::kSlots);
    ok = write(host, folder, "everything.kpj") && ok;
    std::printf("%d module types, seeds in %s\n", types, folder.c_str());
    return ok ? 0 : 1;
}
