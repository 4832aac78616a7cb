// The project file (.kpj): a header with the calculation parameters, the
// module instances with each type's own bytes, the wire segments and the
// text labels. The editor and the renderer save and load through
// SaveProject and LoadProject.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "FileStream.h"
#include "Kmd.h"
#include "Label.h"
#include "Module.h"
#include "Wire.h"

namespace kmr {

// "KELMORAQUANTIBEX FILE 4.0" and its NUL.
constexpr size_t kProjectMagicSize = 26;
extern const char kProjectMagic[kProjectMagicSize];

// Sizes of the fixed parts, for callers and tests.
constexpr size_t kModuleRecordHead = 64 + kModuleSavedBytes; // file name + MODULE bytes

// Called when a module record names a type that is not installed, with the
// type's file name (Windows-1251 bytes).
using UnknownTypeHandler = std::function<void(const char *fileName)>;

// The module section: header, parameters, read-only flag and module records.
// Types that save through a file descriptor get `file`'s descriptor.
bool SaveModules(const MODULES &scheme, const PARAMS &params, bool readOnly, FileStream &file);
// Replaces the scheme's instances by those of the file, the first 14 bytes of
// `params` by the file's, and `readOnly` by its flag. Raises maxX and maxY to
// the instances' right and bottom edges. A record of a type that is not
// installed is reported through `unknown` and ends the load with false.
// Every reader says in `why`, when given, why it answered false.
bool LoadModules(MODULES &scheme, PARAMS &params, bool &readOnly, FileStream &file, int &maxX, int &maxY,
                 const UnknownTypeHandler &unknown = {}, std::string *why = nullptr);

// The wires section: "SCHEMATIC PART", the count and the segments in use.
bool SaveWires(const WIRES &wires, KMDSTREAM *out);
// Loaded segments take slots 1, 2, ... as stored and are drawn in green.
bool LoadWires(WIRES &wires, KMDSTREAM *in, std::string *why = nullptr);

struct Project {
    MODULES &scheme;
    WIRES &wires;
    LABCLASS &labels;
    PARAMS &params;
    bool &readOnly;
};

// Writes the whole project into a new file beside `path`, which replaces the
// old one only when every section was written; on failure the previous file
// is left as it was and the answer is false. Through a symbolic link the file
// it names is written; the file keeps its permission bits (see Replacement).
bool SaveProject(const Project &p, const std::string &path);

// Empties scheme, wires and labels and reads the file. A failed load empties
// them again, so no half-read schematic is left to be saved over the file.
// maxX and maxY receive the extents of what was loaded. Only a regular file is
// read: a directory, a FIFO or a device is refused without waiting on it.
// On false, `why` (when given) tells why in English: what the name is, that
// the file is no project, a count beyond what a project holds, which record
// is damaged or which type is not installed.
bool LoadProject(const Project &p, const std::string &path, int &maxX, int &maxY,
                 const UnknownTypeHandler &unknown = {}, std::string *why = nullptr);

// The project's bytes held in memory instead of a file: what SaveProject
// would write, and the same readers bringing them back. A snapshot of the
// schematic for going back to it. ProjectBytes answers false (and empty
// bytes) when a section could not be written.
bool ProjectBytes(const Project &p, std::vector<unsigned char> &bytes);
// Replaces the schematic by `bytes` as LoadProject replaces it by a file.
bool LoadProjectBytes(const Project &p, const std::vector<unsigned char> &bytes, int &maxX, int &maxY,
                      std::string *why = nullptr);

} // namespace kmr
