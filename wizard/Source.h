// The texts the module wizard writes: the module's source, its C++ Builder
// project makefile, the descriptor source and the CMake project, made from
// the templates and the SDK headers the wizard carries.
//
// Texts are bytes in code page 1251, as the generated files hold them; the
// templates are kept in UTF-8 and converted when they are read.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace kmr::wizard {

// The pins of a new module type: 0..4 inputs, with or without an output.
struct PinLayout {
    int inputs = 2;
    bool output = true;
    bool operator==(const PinLayout &) const = default;
};
constexpr int kMaxInputs = 4;

// The marker bytes of the templates.
constexpr char kNameMarker = '@';     // the module name
constexpr char kPinMarker = '~';      // the pin-layout lines (alone on a line)
constexpr char kCountMarker = '\xB9'; // "№": the example calculation (alone on a line)

// Copies `text` byte by byte, writing the replacement of each marker byte
// instead of the byte itself.
std::string ExpandMarkers(std::string_view text, const std::map<char, std::string> &replacements);

// The lines that stand for the pin marker in Create, joined by line feeds
// (the template's own line end follows the last one).
std::string PinLayoutLines(PinLayout layout);

// The example calculation that stands for the count marker in Count, joined
// alike.
std::string CountLines(PinLayout layout);

// NAME.cpp: the source template with its markers expanded and the SDK's
// declarations in it.
std::string ModuleSource(const std::string &name, PinLayout layout);

// NAME.bpr: the C++ Builder project makefile with the name inserted.
std::string ProjectMakefile(const std::string &name);

// Descrip.cpp, which the module source includes: the descriptor declarations
// of the SDK as they are.
std::string DescriptorSource();

// CMakeLists.txt that builds NAME.kmd, finding the resource packer in
// `programDir` (the system's bytes) unless told another.
std::string CMakeProject(const std::string &name, const std::string &programDir);

} // namespace kmr::wizard
