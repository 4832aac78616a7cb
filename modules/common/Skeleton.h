// What the module types share beyond the entry protocol: the about text,
// tool tips by language, the limitation rule, reading inputs and writing the
// output, and a safe conversion to integers. The host's services (help,
// sound, written files) come with KmdHost.h.
#pragma once

#include <climits>
#include <cmath>
#include <cstdint>

#include "KmdHost.h"
#include "Plugin.h"

// The about text of the system's plug-ins: the version line, then the
// type's own line.
#define KMD_ABOUT(line) KMD_ABOUT_PREFIX " 4.0\n" line

namespace kmd {

// The type's short name: English for every language but Russian (0).
inline const char *Tip(const char *russian1251, const char *english) {
    return Params && Params->Lang ? english : russian1251;
}

// Clips to the range of 16-bit samples. The lower test is written as "not
// greater or equal" so that NaN becomes -32768.0.
inline double Clip(double v) {
    if (v > 32767.0) v = 32767.0;
    if (!(v >= -32768.0)) v = -32768.0;
    return v;
}

// Clips only while the calculation asks for limitation.
inline double Limit(double v) { return Params->Limitation ? Clip(v) : v; }

// Writes the module's result to its output net, when it has one.
inline void Output(const MODULE *m, double v) {
    if (m->wireout) Params->Val[m->wireout] = v;
}

// The value of input i: 0.0 when unconnected (net 0 always holds 0.0).
inline double Input(const MODULE *m, int i) { return Params->Val[m->wirein[i]]; }

// Truncation toward zero that never reaches an undefined conversion: NaN
// gives 0, values beyond the int32 range give its nearest end.
inline int32_t ToInt(double v) {
    // Nearly every value lies inside the range: one test for all of them.
    if (v > -2147483648.0 && v < 2147483647.0) [[likely]]
        return (int32_t)v;
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.0) return INT32_MAX;
    if (v <= -2147483648.0) return INT32_MIN;
    return (int32_t)v;
}

// The file a plug-in opens for a name from a project: the name itself when
// it is absolute or names a file of the current folder; otherwise the same
// name in the program folder (the folder that holds the plug-in's kmd
// folder), when a file is there. So projects that name files relative to the
// program folder, as the examples do, also calculate in a program that works
// in another folder (the renderer writes into its output folder). Not for
// the per-sample path: it asks the file system.
inline std::string DataFile(const char *name) {
    if (!name || !*name || name[0] == '/' || access(name, F_OK) == 0) return name ? name : "";
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void *>(&DataFile), &info) || !info.dli_fname) return name;
    const std::string library = info.dli_fname; // <program folder>/kmd/<Type>.kmd
    const size_t kmd = library.rfind('/');
    if (kmd == std::string::npos) return name;
    const size_t program = library.rfind('/', kmd == 0 ? 0 : kmd - 1);
    const std::string folder = program == std::string::npos ? std::string(".") : library.substr(0, program);
    const std::string there = folder + "/" + name;
    return access(there.c_str(), F_OK) == 0 ? there : std::string(name);
}

} // namespace kmd
