// Where the programs work. A build folder is the program folder: the programs
// change into it and every relative name (the log, the toolbar file, the
// projects, wave files, temporary files) lands there. An installed program
// folder belongs to the system: the editor and the module wizard then work in
// the user's folder $XDG_DATA_HOME/kelmora, read their data (help, lessons,
// language tables, libraries) from the program folder, and load plug-ins from
// the program's kmd/ and then the user's kmd/.
#pragma once

#include <string>
#include <vector>

namespace kmr {

// The file an installation puts into the program folder. It marks the folder
// as shared by every user, also for root (who may write anywhere), and its
// line "launcher=PATH" names the program's launcher relative to the folder.
constexpr const char *kInstalledMarker = "installed";

// The folders of one run.
struct WorkFolders {
    std::string program;              // the program's own folder
    std::string work;                 // the current folder the program works in
    std::vector<std::string> plugins; // plug-in folders, searched in this order
    bool user = false;                // `work` is the user's folder
};

// $XDG_DATA_HOME/kelmora, with ~/.local/share in place of a variable that is
// unset or not an absolute path.
std::string UserFolder();

// True when the programs must not write into `programFolder`: it carries the
// installation marker, the user may not write into it, or none of its
// permission bits allows writing (so a folder made read-only counts as such
// for root too).
bool ProgramFolderShared(const std::string &programFolder);

// The folders for a program in `programFolder`: the program folder itself
// with its kmd/ when `shared` is false; otherwise `userFolder` with the
// program's kmd/ and then the user's kmd/.
WorkFolders ChooseWorkFolders(const std::string &programFolder, bool shared, const std::string &userFolder);

// ChooseWorkFolders for this run: ProgramFolderShared and UserFolder.
WorkFolders WorkFoldersOf(const std::string &programFolder);

// Makes the work folder and, for the user's folder, its kmd/ (at the first
// start) and a link "examples" to the program's examples (whose sound files
// the shipped projects name relative to the work folder), and changes into it. False, with the reason in `why`, when either
// fails; the current folder then stays as it was.
bool EnterWorkFolder(const WorkFolders &folders, std::string *why = nullptr);

// The launcher the marker of an installed `programFolder` names, as an
// absolute path with "." and ".." resolved but symbolic links kept; empty
// when the folder carries no marker, the marker names none, or the launcher
// does not exist.
std::string InstalledLauncher(const std::string &programFolder);

// A data file of the program (help, lessons): `name` in the current folder
// when it exists there, otherwise `name` in `programFolder`.
std::string ProgramDataFile(const std::string &programFolder, const std::string &name);

} // namespace kmr
