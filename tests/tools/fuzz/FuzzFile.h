// The input of a fuzz target as a file without a name on any disk: a
// memory file that the routines under test open by its /proc path like any
// regular file, rewritten for every input without touching a disk.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

class FuzzFile {
public:
    explicit FuzzFile(const char *name) : fd_(::memfd_create(name, MFD_CLOEXEC)) {
        if (fd_ < 0) {
            std::perror("memfd_create");
            std::abort();
        }
        path_ = "/proc/self/fd/" + std::to_string(fd_);
    }
    ~FuzzFile() { ::close(fd_); }
    FuzzFile(const FuzzFile &) = delete;
    FuzzFile &operator=(const FuzzFile &) = delete;

    // Makes the file hold exactly these bytes.
    void Hold(const uint8_t *data, size_t size) {
        if (::ftruncate(fd_, 0) != 0 || (size > 0 && ::pwrite(fd_, data, size, 0) != (ssize_t)size)) std::abort();
    }
    // The bytes the file holds.
    std::string Bytes() const {
        std::string b((size_t)::lseek(fd_, 0, SEEK_END), '\0');
        if (!b.empty() && ::pread(fd_, b.data(), b.size(), 0) != (ssize_t)b.size()) std::abort();
        return b;
    }
    int Descriptor() const { return fd_; }
    const std::string &Path() const { return path_; }

private:
    int fd_;
    std::string path_;
};
