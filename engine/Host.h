// The host of the module plug-ins: everything a program needs to load
// plug-ins, hold a schematic, read and write it, and calculate it. The
// editor, kmr-render, kmr-plugins, the example maker, the benchmarks and the
// tests all set themselves up through it, so they agree on the parameters
// the plug-ins start with, on the order of the types and on why a library
// was refused.
//
// Free of Qt. Everything here is used on the thread that made the host,
// except what the calculation thread does through Go.
#pragma once

#include <string>
#include <vector>

#include "Kmd.h"
#include "Label.h"
#include "Module.h"
#include "Project.h"
#include "Run.h"
#include "Wire.h"

namespace kmr {

// The module plug-in files of `folder` (names ending in ".kmd", any case),
// sorted by name, so type numbers are the same in every program.
std::vector<std::string> ListPluginFiles(const std::string &folder);

// False, with the reason in English in `why`, when a type of file name
// `file` (in any case) is loaded already.
bool PluginNameFree(const AVMODULES &types, const std::string &file, std::string *why = nullptr);

// What became of one plug-in file.
struct PluginLoad {
    std::string file;   // file name without folder
    int type = -1;      // its type number; -1 when refused
    std::string reason; // why it was refused, in English; empty when accepted
};

class Host {
public:
    // `lang` is the language the plug-ins start with (PARAMS.Lang).
    explicit Host(char lang = 1);
    // Cancels a run in progress and waits for its end.
    ~Host();
    Host(const Host &) = delete;
    Host &operator=(const Host &) = delete;

    double Val[kNetCount] = {};
    DESCRIPTOR Descr[kDescriptorCount] = {};
    PARAMS Params{};
    AVMODULES Types;
    MODULES Scheme;
    WIRES Wires;
    // Without a window, labels belong to a host that shows nothing; a
    // window sets itself as their owner.
    LabelHost NoLabelWindow;
    LABCLASS Labels;
    bool ReadOnly = false;
    ThreadGo Go;

    // Sets the folder plug-ins are loaded from, then loads every plug-in
    // file of it in name order. Answers what became of each file.
    std::vector<PluginLoad> LoadPlugins(const std::string &folder);
    // The same for each folder in turn. A file whose name an earlier folder
    // gave already is refused: a project names its types by file name.
    std::vector<PluginLoad> LoadPlugins(const std::vector<std::string> &folders);
    // Loads one plug-in file of the plug-in folder.
    PluginLoad LoadPlugin(const std::string &file);

    // Empties the schematic: instances, wires and labels.
    void ClearSchematic();

    // The project's parts, as the project file reads and writes them.
    Project Parts() { return Project{Scheme, Wires, Labels, Params, ReadOnly}; }
    // kmr::LoadProject into the host's parts; `why` tells why it refused.
    bool LoadProject(const std::string &path, const UnknownTypeHandler &unknown = {}, std::string *why = nullptr);
    // Reads the project file into scratch parts that share only the types,
    // leaving the host's own schematic as it is: true when the whole file
    // reads. A caller that must not lose its schematic to a damaged file
    // asks this first.
    bool ProjectReads(const std::string &path, const UnknownTypeHandler &unknown = {}, std::string *why = nullptr);
    bool SaveProject(const std::string &path);
    // Extents of the schematic read by the last LoadProject.
    int MaxX = 0, MaxY = 0;

    // Runs the check and, when it passes, the whole calculation, and waits
    // for its end; `end` tells how it ended. `poll` is called about every
    // 100 ms while the run goes on (to show progress). For programs without
    // a window; the editor starts Go itself and hears of the end as an
    // event.
    RunCheck Calculate(RunEnd &end, const std::function<void()> &poll = {});
};

} // namespace kmr
