// Feeds arbitrary bytes to the project reader as a .kpj file, with every
// real module type of the build's kmd folder loaded and the two test types
// that keep own data (through the stream and through a file descriptor).
// What loads must save, and what was saved must load and save to the same
// bytes. Nothing goes to a disk: the file is a memory file.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "FuzzFile.h"
#include "Host.h"

namespace {

struct World {
    kmr::Host host;
    FuzzFile input{"kmr-fuzz-project"};
    FuzzFile saved{"kmr-fuzz-saved"};

    World() {
        host.Types.SetFolder(KMR_PLUGIN_DIR);
        int real = 0;
        for (const std::string &file : kmr::ListPluginFiles(KMR_PLUGIN_DIR))
            if (load(file)) ++real;
        // A real type of that name (Plusbox) is loaded already.
        host.Types.SetFolder(KMR_PROJECT_PLUGINS);
        for (const char *name : {"Datamod.kmd", "Handlemod.kmd"})
            if (!load(name)) std::abort();
        if (real < 13) {
            std::fprintf(stderr, "only %d real module types in %s\n", real, KMR_PLUGIN_DIR);
            std::abort();
        }
    }
    bool load(const std::string &name) {
        const kmr::PluginLoad load = host.LoadPlugin(name);
        if (load.type < 0) std::fprintf(stderr, "cannot load %s: %s\n", name.c_str(), load.reason.c_str());
        return load.type >= 0;
    }
    // Writes the host's project into the memory file, as SaveProject writes
    // it but without a file to replace.
    bool save() {
        if (::ftruncate(saved.Descriptor(), 0) != 0) return false;
        kmr::FileStream file;
        if (!file.Attach(::dup(saved.Descriptor())) || ::lseek(saved.Descriptor(), 0, SEEK_SET) != 0) return false;
        const bool ok = kmr::SaveModules(host.Scheme, host.Params, host.ReadOnly, file) &&
                        kmr::SaveWires(host.Wires, file.Stream()) && host.Labels.Save(file.Stream());
        return file.Close() && ok;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static World w;
    w.input.Hold(data, size);
    if (!w.host.LoadProject(w.input.Path())) return 0;
    if (!w.save()) std::abort();
    const std::string first = w.saved.Bytes();
    std::string why;
    if (!w.host.LoadProject(w.saved.Path(), {}, &why)) {
        std::fprintf(stderr, "a saved project does not load: %s\n", why.c_str());
        std::abort();
    }
    if (!w.save() || w.saved.Bytes() != first) {
        std::fprintf(stderr, "a saved project saves to other bytes\n");
        std::abort();
    }
    return 0;
}
