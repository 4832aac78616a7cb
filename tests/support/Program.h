// Running a program of the build as a user runs it, for the tests of the
// command-line programs: its standard output and error go to files of a
// folder and are read back once it has ended.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

extern char **environ;

namespace program {

inline std::string readText(const std::filesystem::path &p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

inline std::vector<std::string> lines(const std::string &text) {
    std::vector<std::string> v;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) v.push_back(l);
    return v;
}

struct Outcome {
    int code = -1;          // exit status, or 128 + signal
    bool signalled = false; // a signal ended the program
    std::string out, err;
};

// Starts `argv` with stdout and stderr going to files in `dir`.
inline pid_t spawn(const std::vector<std::string> &argv, const std::filesystem::path &dir) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, (dir / "stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, (dir / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char *> args;
    for (const std::string &a : argv) args.push_back(const_cast<char *>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// Waits for the program started by spawn and reads what it wrote.
inline Outcome finish(pid_t pid, const std::filesystem::path &dir) {
    Outcome o;
    int status = 0;
    if (pid > 0 && waitpid(pid, &status, 0) == pid) {
        o.signalled = WIFSIGNALED(status);
        o.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    o.out = readText(dir / "stdout");
    o.err = readText(dir / "stderr");
    return o;
}

// Runs `argv` to its end.
inline Outcome run(const std::vector<std::string> &argv, const std::filesystem::path &dir) {
    return finish(spawn(argv, dir), dir);
}

} // namespace program
