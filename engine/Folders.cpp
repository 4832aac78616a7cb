/*
 * Picks the folder the program works in and the folders it loads plug-ins from. WorkFoldersOf
 * decides whether the program folder may be written to and chooses it or the user's data folder.
 * EnterWorkFolder then prepares that choice on disk and changes the current directory, so it must
 * come after WorkFoldersOf and before any relative name is used. The remaining functions resolve
 * names against the program folder: the launcher named in the installation marker, and data files.
 */
#include "Folders.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "Resource.h"

namespace kmr {

namespace fs = std::filesystem;

namespace {

constexpr const char *kLauncherKey = "launcher=";
constexpr const char *kProgramExamples = "examples";

// An empty folder gives the name as it is, and no slash is doubled: Join("/opt/k/", "kmd") and
// Join("/opt/k", "kmd") both give "/opt/k/kmd".
std::string Join(const std::string &folder, const std::string &name) {
    if (folder.empty()) return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

// The shipped projects name their sound files below "examples/" of the
// program folder; a link of that name in the user's folder lets them find
// them. A link is pointed anew (the program may have moved); a folder or
// file of the user's own of that name is left alone.
void LinkProgramExamples(const WorkFolders &folders) {
    std::error_code ec;
    const fs::path target = fs::path(Join(folders.program, kProgramExamples));
    const fs::path link = fs::path(Join(folders.work, kProgramExamples));
    // Errors land in `ec` and are never reported, so a missing examples folder simply means no
    // link.
    if (!fs::is_directory(target, ec)) return;
    const fs::file_status status = fs::symlink_status(link, ec);
    if (fs::is_symlink(status)) {
        // The paths are compared as written, so a link naming the same folder by a different
        // spelling is replaced.
        if (fs::read_symlink(link, ec) == target) return;
        fs::remove(link, ec);
    } else if (fs::exists(status)) {
        return;
    }
    // A failure here is ignored; EnterWorkFolder still goes on to change folder.
    fs::create_directory_symlink(target, link, ec);
}

} // namespace

std::string UserFolder() {
    const char *data = std::getenv("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is ignored as if unset.
    if (data && data[0] == '/') return Join(data, "kelmora");
    const char *home = std::getenv("HOME");
    // With HOME unset or empty this gives "//.local/share/kelmora".
    return Join(std::string(home && *home ? home : "/") + "/.local/share", "kelmora");
}

bool ProgramFolderShared(const std::string &programFolder) {
    std::error_code ec;
    if (fs::exists(Join(programFolder, kInstalledMarker), ec)) return true;
    struct stat info {};
    // A folder that cannot be examined is treated as not writable.
    if (::stat(programFolder.c_str(), &info) != 0) return true;
    if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return true;
    // Both writing and entering the folder are needed for it to count as the program's own.
    return ::access(programFolder.c_str(), W_OK | X_OK) != 0;
}

WorkFolders ChooseWorkFolders(const std::string &programFolder, bool shared, const std::string &userFolder) {
    WorkFolders f;
    f.program = programFolder;
    f.user = shared;
    f.work = shared ? userFolder : programFolder;
    f.plugins.push_back(Join(programFolder, "kmd"));
    if (shared) f.plugins.push_back(Join(userFolder, "kmd"));
    return f;
}

WorkFolders WorkFoldersOf(const std::string &programFolder) {
    return ChooseWorkFolders(programFolder, ProgramFolderShared(programFolder), UserFolder());
}

bool EnterWorkFolder(const WorkFolders &folders, std::string *why) {
    std::error_code ec;
    // Nothing is made for the program folder, so `ec` stays clear; an existing kmd/ is no error.
    if (folders.user) fs::create_directories(Join(folders.work, "kmd"), ec);
    if (ec) {
        if (why) *why = "cannot make " + Join(folders.work, "kmd") + ": " + ec.message();
        return false;
    }
    if (folders.user) LinkProgramExamples(folders);
    if (::chdir(folders.work.c_str()) != 0) {
        if (why) *why = "cannot work in " + folders.work + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

std::string InstalledLauncher(const std::string &programFolder) {
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(Join(programFolder, kInstalledMarker), bytes, 4096)) return std::string();
    const std::string text(bytes.begin(), bytes.end());
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        // Only the first "launcher=" line counts; the loop returns on it, whatever it holds.
        if (line.compare(0, std::strlen(kLauncherKey), kLauncherKey) != 0) continue;
        const std::string name = line.substr(std::strlen(kLauncherKey));
        if (name.empty()) return std::string();
        std::error_code ec;
        // An absolute name after the key replaces the folder, as std::filesystem's operator/ does.
        const fs::path launcher = fs::absolute(fs::path(programFolder) / name, ec).lexically_normal();
        if (ec || !fs::exists(launcher, ec)) return std::string();
        return launcher.string();
    }
    return std::string();
}

std::string ProgramDataFile(const std::string &programFolder, const std::string &name) {
    std::error_code ec;
    // A copy in the current folder wins over the program's, and with no program folder the name is
    // used unchanged.
    if (programFolder.empty() || fs::exists(name, ec)) return name;
    return Join(programFolder, name);
}

} // namespace kmr
