// The viewing hooks handed to the plug-ins in PARAMS (WaveShowHook and
// SpectrumShowHook, declared in Globals.h) and the start of an outside
// program they use.
//
// WaveShow shows a wave file in the outside wave viewer the settings choose
// ("ExtWave" on and "WaveExe" naming an existing file), started with the
// file as its one argument, or else in the built-in viewer Oscilla.so, which
// returns when its window is closed. SpectrumShow starts the program
// "Spectrum" with the file and the language's low three bits. Outside
// programs are started by RunProgram: detached, with an argument vector and
// no shell (so a file name with blanks stays one argument), and a message
// with the system's text for the error when they cannot start. A command
// line longer than the one the program is known to take is refused the same
// way.
#pragma once

#include <QString>
#include <string>
#include <vector>

class QWidget;

namespace kmr {

struct SetupSettings;

// The longest command lines, in bytes: the outside wave viewer's and the
// spectrum program's.
constexpr size_t kWaveCommandMax = 511;
constexpr size_t kSpectrumCommandMax = 255;

// The spectrum program, found beside the main program, in the current folder
// or on PATH.
inline constexpr const char *kSpectrumProgram = "Spectrum";

// "Spectrum", `filename` and the language `lang` reduced to 0..7.
std::vector<std::string> SpectrumCommand(const char *filename, char lang);

// The program WaveShow starts instead of the built-in viewer: "WaveExe" when
// "ExtWave" is on and it names an existing plain file; empty otherwise.
std::string OutsideWaveViewer(const SetupSettings &setup);

// The length of the command line the words make, joined by single blanks.
size_t CommandLength(const std::vector<std::string> &words);

// The program file `name` stands for: a name with a "/" as it is; otherwise
// the first executable plain file among `programFolder`/name, ./name and
// name in each folder of PATH. Empty when there is none; `error` then tells
// why (ENOENT, or EACCES when only files that cannot run were found).
std::string FindProgram(const std::string &name, const std::string &programFolder, int &error);

// Starts the program words[0] (found by FindProgram) with `words` as its
// arguments, in the current folder with this process's environment, and
// returns at once without keeping anything of it. Answers 0, or the error
// number that kept it from starting.
int StartProgram(const std::vector<std::string> &words, const std::string &programFolder);

// StartProgram for a command line of at most `longest` bytes; a longer one
// is not started (ENAMETOOLONG). When the program does not start, shows the
// system's text for the error, with an OK button and the information icon,
// captioned by RunProgramCaption(lang), owned by `owner`. True when started.
bool RunProgram(const std::vector<std::string> &words, size_t longest, const std::string &programFolder, char lang,
                QWidget *owner);

QString RunProgramCaption(char lang);

} // namespace kmr
