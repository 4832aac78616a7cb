/*
 * Starts outside programs for the plug-ins' viewing hooks: the configured wave viewer or the
 * spectrum program, falling back to the built-in viewer. RunProgram rejects an overlong command
 * and then calls StartProgram. StartProgram locates the program and starts it in a detached
 * grandchild, learning of a failed start through a pipe. Any error is shown in a message box
 * captioned in the interface language.
 */
#include "Hooks.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>
#include <QMessageBox>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "Globals.h"
#include "Seam.h"
#include "Settings.h"
#include "Umain.h"

// Passed to execve so the started program inherits the editor's environment.
extern char **environ;

namespace kmr {

std::vector<std::string> SpectrumCommand(const char *filename, char lang) {
    // A null filename becomes an empty argument. Only the low three bits of lang are passed: 9
    // gives "1".
    return {kSpectrumProgram, filename ? filename : "", std::to_string((unsigned char)lang & 7)};
}

std::string OutsideWaveViewer(const SetupSettings &setup) {
    if (!setup.ExtWave || setup.WaveExe.isEmpty()) return {};
    const std::string program = QFile::encodeName(setup.WaveExe).toStdString();
    struct stat st;
    // Only an existing regular file counts; otherwise the built-in viewer is used.
    if (::stat(program.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
    return program;
}

size_t CommandLength(const std::vector<std::string> &words) {
    // Words joined by single spaces: {"ab","c"} gives 4, and no words give 0.
    size_t length = words.empty() ? 0 : words.size() - 1;
    for (const std::string &w : words) length += w.size();
    return length;
}

std::string FindProgram(const std::string &name, const std::string &programFolder, int &error) {
    error = ENOENT;
    if (name.empty()) return {};
    if (name.find('/') != std::string::npos) return name; // starting it tells what is wrong with it

    std::vector<std::string> folders;
    // Search order: the program folder, the current folder, then each PATH entry, where an empty
    // entry means the current folder.
    if (!programFolder.empty()) folders.push_back(programFolder);
    folders.push_back(".");
    if (const char *path = std::getenv("PATH")) {
        const std::string list = path;
        size_t from = 0;
        for (;;) {
            const size_t colon = list.find(':', from);
            const std::string folder = list.substr(from, colon == std::string::npos ? std::string::npos : colon - from);
            folders.push_back(folder.empty() ? "." : folder);
            if (colon == std::string::npos) break;
            from = colon + 1;
        }
    }
    for (const std::string &folder : folders) {
        const std::string candidate = folder + "/" + name;
        struct stat st;
        if (::stat(candidate.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
        // EACCES is reported only if no later folder holds an executable copy.
        error = EACCES;
    }
    return {};
}

int StartProgram(const std::vector<std::string> &words, const std::string &programFolder) {
    if (words.empty()) return ENOENT;
    int error = 0;
    const std::string program = FindProgram(words[0], programFolder, error);
    if (program.empty()) return error;
    std::vector<char *> argv;
    // argv points into `words`, which outlive the fork and execve below.
    for (const std::string &w : words) argv.push_back(const_cast<char *>(w.c_str()));
    argv.push_back(nullptr);

    // The program runs in a grandchild, which the system adopts when the
    // child ends at once, so nobody has to wait for it. A failed start comes
    // back through the pipe as an error number; a successful one closes the
    // pipe without a word.
    int report[2];
    // With O_CLOEXEC, a successful execve closes the grandchild's write end, so the read below
    // sees end of file.
    if (::pipe2(report, O_CLOEXEC) != 0) return errno;
    const pid_t child = ::fork();
    if (child < 0) {
        error = errno;
        ::close(report[0]);
        ::close(report[1]);
        return error;
    }
    if (child == 0) {
        // Only calls that are safe after a fork in a threaded program.
        ::setsid();
        const pid_t grandchild = ::fork();
        if (grandchild == 0) {
            ::execve(program.c_str(), argv.data(), environ);
            const int failed = errno;
            (void)!::write(report[1], &failed, sizeof failed);
            ::_exit(127);
        }
        if (grandchild < 0) {
            const int failed = errno;
            (void)!::write(report[1], &failed, sizeof failed);
        }
        ::_exit(0);
    }
    ::close(report[1]);
    // Reaps the child, retrying when a signal interrupts the wait.
    while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
    int failed = 0;
    ssize_t n;
    do {
        // Blocks until every write end is closed, that is, once the grandchild has run the program
        // or has reported and exited.
        n = ::read(report[0], &failed, sizeof failed);
    } while (n < 0 && errno == EINTR);
    ::close(report[0]);
    // Only a full error number counts as a failure; end of file means the start succeeded.
    return n == ssize_t(sizeof failed) ? failed : 0;
}

QString RunProgramCaption(char lang) {
    return lang != 0 ? QStringLiteral("Can't create new process...") : QStringLiteral("Ошибка запуска программы");
}

bool RunProgram(const std::vector<std::string> &words, size_t longest, const std::string &programFolder, char lang,
                QWidget *owner) {
    // An overlong command gets ENAMETOOLONG without any search or start.
    const int error = CommandLength(words) > longest ? ENAMETOOLONG : StartProgram(words, programFolder);
    if (error == 0) return true;
    QMessageBox box(QMessageBox::Information, RunProgramCaption(lang), QString::fromLocal8Bit(std::strerror(error)),
                    QMessageBox::Ok, owner);
    ExecModal(box);
    return false;
}

// The hooks are called on the user-interface thread by plug-ins' dialogs;
// they reach the running program through its engine.

void WaveShowHook(char *filename) {
    EditorEngine *engine = EditorEngine::Current();
    if (!engine || !filename) return;
    QWidget *owner = static_cast<QWidget *>(engine->Params.MainForm);
    // If the main form is not a TFMain, the built-in viewer is used.
    if (const TFMain *window = qobject_cast<TFMain *>(owner)) {
        const std::string viewer = OutsideWaveViewer(window->Setup);
        if (!viewer.empty()) {
            // If the outside viewer fails to start, only the message is shown; the built-in viewer
            // is not tried.
            RunProgram({viewer, filename}, kWaveCommandMax, engine->ProgramFolder, engine->Params.Lang, owner);
            return;
        }
    }
    engine->Oscilla.Show(filename, engine->Params.Lang);
}

void SpectrumShowHook(char *filename) {
    EditorEngine *engine = EditorEngine::Current();
    if (!engine || !filename) return;
    // Start failures are reported with the main form as the message's owner.
    RunProgram(SpectrumCommand(filename, engine->Params.Lang), kSpectrumCommandMax, engine->ProgramFolder,
               engine->Params.Lang, static_cast<QWidget *>(engine->Params.MainForm));
}

} // namespace kmr
