/*
 * Loads module plug-ins into the type list, holds one schematic with its parameters, reads and
 * writes it as a project, and runs its calculation. Plug-in files are taken in sorted name order
 * so every program numbers the types alike. Calculate turns ThreadGo's asynchronous end callback
 * into a blocking call for programs without an event loop.
 */
#include "Host.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <optional>
#include <system_error>

namespace kmr {

namespace {

bool EndsWithKmd(const std::string &name) {
    // A name of exactly ".kmd" passes, and so does "A.KMD", since only the last four characters
    // are compared, lowered.
    if (name.size() < 4) return false;
    std::string tail = name.substr(name.size() - 4);
    for (char &c : tail)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return tail == ".kmd";
}

} // namespace

bool PluginNameFree(const AVMODULES &types, const std::string &file, std::string *why) {
    // A project finds its types by file name without regard to case.
    if (types.FindByFileName(file) < 0) return true;
    if (why) *why = "a plug-in of this name is loaded already";
    return false;
}

std::vector<std::string> ListPluginFiles(const std::string &folder) {
    std::vector<std::string> names;
    std::error_code ec;
    // An empty folder means the current one. An error opening it or while iterating ends the
    // listing quietly, keeping the names already found.
    std::filesystem::directory_iterator it(folder.empty() ? std::string(".") : folder, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (EndsWithKmd(name)) names.push_back(std::move(name));
    }
    // Byte order, so upper-case names sort before lower-case ones.
    std::sort(names.begin(), names.end());
    return names;
}

Host::Host(char lang) : Types(&Params), Scheme(Types), Go(Scheme, Wires, Params) {
    Params = StartParams(Val, Descr, lang);
    Labels.SetOwner(&NoLabelWindow);
}

Host::~Host() {
    // No calculation may outlive the scheme it works on.
    Go.Cancel();
    Go.Wait();
}

PluginLoad Host::LoadPlugin(const std::string &file) {
    PluginLoad load;
    load.file = file;
    // The accepted type is taken to be the last one counted.
    if (Types.LoadType(file, &load.reason)) load.type = Types.CountTypes() - 1;
    return load;
}

std::vector<PluginLoad> Host::LoadPlugins(const std::string &folder) {
    // This single-folder form checks no name clash between folders.
    Types.SetFolder(folder);
    std::vector<PluginLoad> loads;
    for (const std::string &file : ListPluginFiles(folder)) loads.push_back(LoadPlugin(file));
    return loads;
}

std::vector<PluginLoad> Host::LoadPlugins(const std::vector<std::string> &folders) {
    std::vector<PluginLoad> loads;
    for (const std::string &folder : folders) {
        Types.SetFolder(folder);
        for (const std::string &file : ListPluginFiles(folder)) {
            std::string why;
            if (!PluginNameFree(Types, file, &why)) {
                // A clash is still reported, with type -1, so callers see every file.
                loads.push_back(PluginLoad{file, -1, why});
                continue;
            }
            loads.push_back(LoadPlugin(file));
        }
    }
    return loads;
}

void Host::ClearSchematic() {
    Scheme.ClearAll();
    Wires.ClearAll();
    Labels.ClearAll();
}

bool Host::LoadProject(const std::string &path, const UnknownTypeHandler &unknown, std::string *why) {
    // Zeroed first so a failed load leaves no stale extents.
    MaxX = MaxY = 0;
    return kmr::LoadProject(Parts(), path, MaxX, MaxY, unknown, why);
}

bool Host::ProjectReads(const std::string &path, const UnknownTypeHandler &unknown, std::string *why) {
    // The scratch parts use the host's types and a copy of its parameters, so nothing the read
    // does reaches the host's schematic.
    MODULES scheme(Types);
    WIRES wires;
    LABCLASS labels;
    labels.SetOwner(&NoLabelWindow);
    PARAMS params = Params;
    bool readOnly = false;
    int maxX = 0, maxY = 0;
    const bool ok =
        kmr::LoadProject(Project{scheme, wires, labels, params, readOnly}, path, maxX, maxY, unknown, why);
    labels.ClearAll();
    return ok;
}

bool Host::SaveProject(const std::string &path) { return kmr::SaveProject(Parts(), path); }

RunCheck Host::Calculate(RunEnd &end, const std::function<void()> &poll) {
    std::mutex mutex;
    std::condition_variable ended;
    std::optional<RunEnd> result;
    // The callback may run on the calculation thread; `result` is written only under the mutex.
    RunCheck check = Go.Go([&](RunEnd e) {
        std::lock_guard<std::mutex> lock(mutex);
        result = e;
        ended.notify_one();
    });
    if (!check.ok) return check;
    {
        std::unique_lock<std::mutex> lock(mutex);
        while (!result) {
            // The timeout lets poll run while no end has come; poll runs with the mutex held, so
            // an arriving end waits until poll returns.
            ended.wait_for(lock, std::chrono::milliseconds(100));
            if (poll && !result) poll();
        }
    }
    // The callback refers to this frame's mutex and result, so the run must be fully over before
    // they go out of scope.
    Go.Wait();
    end = *result;
    return check;
}

} // namespace kmr
