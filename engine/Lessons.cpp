/*
 * Builds a lesson package in memory and writes it in one pass, and copies one lesson's project out
 * of a package with positioned reads. Both functions write through Replacement: Begin gives a
 * descriptor for the target, the bytes are written, and Commit is called only when every write
 * succeeded. The caller closes that descriptor either way. The little-endian helpers match the
 * package layout, and Descriptor closes the package on every return path of ExtractLesson.
 */
#include "Lessons.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstring>

#include "FileStream.h"

namespace kmr {

namespace {

void Put32(std::vector<unsigned char> &out, size_t at, int32_t value) {
    const uint32_t v = uint32_t(value);
    for (int i = 0; i < 4; ++i) out[at + i] = (unsigned char)(v >> (8 * i));
}

int32_t Get32(const unsigned char *p) {
    return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

// Reads exactly `size` bytes at `offset`; false on an error or a short file.
bool ReadAt(int fd, void *data, size_t size, off_t offset) {
    auto *p = static_cast<unsigned char *>(data);
    while (size > 0) {
        // A return of 0 means the file ended before `size` bytes arrived, which fails like an
        // error.
        const ssize_t n = ::pread(fd, p, size, offset);
        if (n <= 0) return false;
        p += n;
        size -= size_t(n);
        offset += n;
    }
    return true;
}

bool WriteAll(int fd, const unsigned char *data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n <= 0) return false;
        data += n;
        size -= size_t(n);
    }
    return true;
}

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

} // namespace

bool WriteLessonPackage(const std::string &path, const std::vector<LessonEntry> &lessons) {
    // Example: two lessons give a directory of 4 + 2*40 = 84 bytes; the first project starts at 84
    // and the second right after it.
    const size_t directory = 4 + size_t(kLessonEntrySize) * lessons.size();
    size_t total = directory;
    for (const LessonEntry &l : lessons) total += l.project.size();
    // Offsets and lengths are stored as int32, so a package past INT32_MAX bytes cannot be
    // described and is refused before anything is written.
    if (total > size_t(INT32_MAX)) return false;

    std::vector<unsigned char> bytes(directory, 0);
    Put32(bytes, 0, int32_t(lessons.size()));
    for (size_t i = 0; i < lessons.size(); ++i) {
        const size_t entry = 4 + size_t(kLessonEntrySize) * i;
        // At most 31 name bytes go into the zeroed entry, so each stored name ends in at least one
        // NUL.
        std::memcpy(&bytes[entry], lessons[i].name.data(), std::min(lessons[i].name.size(), size_t(kLessonNameSize - 1)));
        // The offset is the buffer's size before this project is appended, which is exactly where
        // it will start.
        Put32(bytes, entry + kLessonNameSize, int32_t(bytes.size()));
        Put32(bytes, entry + kLessonNameSize + 4, int32_t(lessons[i].project.size()));
        bytes.insert(bytes.end(), lessons[i].project.begin(), lessons[i].project.end());
    }

    Replacement replacement;
    const int fd = replacement.Begin(path);
    if (fd < 0) return false;
    const bool ok = WriteAll(fd, bytes.data(), bytes.size()) && replacement.Commit(fd);
    ::close(fd);
    return ok;
}

bool ExtractLesson(int32_t &index, const std::string &package, const std::string &target) {
    Descriptor in(OpenRegularFile(package));
    if (in.get() < 0) return false;
    unsigned char word[4];
    if (!ReadAt(in.get(), word, 4, 0)) return false;
    const int32_t count = Get32(word);
    // A package without lessons has nothing to open.
    if (count <= 0) return false;
    // The adjusted index is written back, so the caller sees which lesson was taken.
    if (index >= count || index < 0) index = 0;

    unsigned char entry[kLessonEntrySize];
    // The entry's position is computed in off_t, so a large index cannot overflow int.
    if (!ReadAt(in.get(), entry, sizeof entry, 4 + off_t(kLessonEntrySize) * index)) return false;
    const int32_t offset = Get32(entry + kLessonNameSize), length = Get32(entry + kLessonNameSize + 4);
    if (offset < 0 || length < 0) return false;

    Replacement replacement;
    const int out = replacement.Begin(target);
    if (out < 0) return false;
    unsigned char buffer[65536];
    off_t at = offset;
    size_t left = size_t(length);
    bool ok = true;
    while (ok && left > 0) {
        const ssize_t n = ::pread(in.get(), buffer, std::min(left, sizeof buffer), at);
        if (n < 0) ok = false;
        if (n <= 0) break; // the package ends early: the copy ends there
        ok = WriteAll(out, buffer, size_t(n));
        at += n;
        left -= size_t(n);
    }
    // A short copy still commits what was copied; only a read error or a failed write skips the
    // commit.
    ok = ok && replacement.Commit(out);
    ::close(out);
    return ok;
}

} // namespace kmr
