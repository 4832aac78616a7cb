#include "FileStream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

namespace kmr {

bool Refuse(std::string *why, const std::string &reason) {
    if (why && why->empty()) *why = reason;
    return false;
}

namespace {

// The system's text for `error`, as part of a sentence.
std::string errorText(int error) {
    std::string text = std::strerror(error);
    if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z') text[0] = char(text[0] - 'A' + 'a');
    return text;
}

// What a name of the file system is when it is not a regular file.
std::string notAFile(mode_t mode) {
    if (S_ISDIR(mode)) return "it is a directory, not a file";
    if (S_ISFIFO(mode)) return "it is a FIFO (named pipe), not a file";
    if (S_ISCHR(mode)) return "it is a character device, not a file";
    if (S_ISBLK(mode)) return "it is a block device, not a file";
    if (S_ISSOCK(mode)) return "it is a socket, not a file";
    return "it is not a regular file";
}

} // namespace

int OpenRegularFile(const std::string &path, std::string *why) {
    // Looked at before it is opened, so a device is never opened at all; the
    // open itself waits for nothing (a FIFO put in its place meanwhile would
    // wait for a writer), and what was opened is looked at again.
    struct stat st;
    int fd = -1;
    if (::stat(path.c_str(), &st) != 0) {
        Refuse(why, errorText(errno));
    } else if (!S_ISREG(st.st_mode)) {
        Refuse(why, notAFile(st.st_mode));
    } else if ((fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)) < 0) {
        Refuse(why, errorText(errno));
    } else if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        Refuse(why, notAFile(st.st_mode));
        ::close(fd);
        fd = -1;
    } else {
        const int flags = ::fcntl(fd, F_GETFL);
        if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    }
    return fd;
}

FileStream::FileStream() : stream_{this, writeThunk, readThunk, 1} {}

FileStream::~FileStream() { Close(); }

bool FileStream::OpenRead(const std::string &path, std::string *why) {
    Close();
    fd_ = OpenRegularFile(path, why);
    writing_ = false;
    len_ = pos_ = 0;
    stream_.failed = fd_ < 0;
    return fd_ >= 0;
}

bool FileStream::OpenWrite(const std::string &path) {
    return Attach(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
}

bool FileStream::Attach(int fd) {
    Close();
    fd_ = fd;
    writing_ = true;
    len_ = pos_ = 0;
    stream_.failed = fd_ < 0;
    return fd_ >= 0;
}

bool FileStream::AttachRead(int fd) {
    Close();
    fd_ = fd;
    writing_ = false;
    len_ = pos_ = 0;
    stream_.failed = fd_ < 0;
    return fd_ >= 0;
}

bool FileStream::Close() {
    if (fd_ < 0) return false;
    bool ok = !stream_.failed;
    if (writing_) ok = flush() && ok;
    if (::close(fd_) != 0) ok = false;
    fd_ = -1;
    stream_.failed = 1;
    return ok;
}

bool FileStream::flush() {
    size_t done = 0;
    while (done < len_) {
        ssize_t n = ::write(fd_, buf_ + done, len_ - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            stream_.failed = 1;
            len_ = 0;
            return false;
        }
        done += (size_t)n;
    }
    len_ = 0;
    return true;
}

intptr_t FileStream::writeThunk(void *self, const void *data, intptr_t size) {
    return static_cast<FileStream *>(self)->write(data, size);
}

intptr_t FileStream::readThunk(void *self, void *data, intptr_t size) {
    return static_cast<FileStream *>(self)->read(data, size);
}

intptr_t FileStream::write(const void *data, intptr_t size) {
    if (fd_ < 0 || !writing_ || size < 0) return 0;
    const auto *p = static_cast<const unsigned char *>(data);
    size_t left = (size_t)size;
    while (left > 0) {
        if (len_ == sizeof buf_ && !flush()) return size - (intptr_t)left;
        size_t k = std::min(left, sizeof buf_ - len_);
        std::memcpy(buf_ + len_, p, k);
        len_ += k;
        p += k;
        left -= k;
    }
    return size;
}

intptr_t FileStream::read(void *data, intptr_t size) {
    if (fd_ < 0 || writing_ || size < 0) return 0;
    auto *p = static_cast<unsigned char *>(data);
    size_t want = (size_t)size, got = 0;
    while (got < want) {
        if (pos_ == len_) {
            ssize_t n = ::read(fd_, buf_, sizeof buf_);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            len_ = (size_t)n;
            pos_ = 0;
        }
        size_t k = std::min(want - got, len_ - pos_);
        std::memcpy(p + got, buf_ + pos_, k);
        pos_ += k;
        got += k;
    }
    return (intptr_t)got;
}

int FileStream::Handle() {
    if (fd_ < 0 || stream_.failed) return -1;
    if (writing_) {
        if (!flush()) return -1;
    } else if (len_ > pos_) {
        if (::lseek(fd_, -(off_t)(len_ - pos_), SEEK_CUR) < 0) {
            stream_.failed = 1;
            return -1;
        }
    }
    len_ = pos_ = 0;
    return fd_;
}

bool FileStream::Resume() {
    len_ = pos_ = 0;
    if (fd_ < 0) return false;
    if (writing_ && ::lseek(fd_, 0, SEEK_END) < 0) stream_.failed = 1;
    return !stream_.failed;
}

// ---------------------------------------------------------------------------
// Replacement

namespace {

// The file `path` names: symbolic links followed, as the system follows
// them, to the name they end at, which need not exist. Empty for a loop.
std::string followLinks(std::string path) {
    for (int hop = 0; hop < 40; ++hop) {
        struct stat st;
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
        std::vector<char> target(st.st_size > 0 ? (size_t)st.st_size + 1 : 4096);
        const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
        if (n <= 0 || (size_t)n >= target.size()) return {};
        std::string next(target.data(), (size_t)n);
        if (next[0] != '/') {
            const size_t slash = path.rfind('/');
            if (slash != std::string::npos) next = path.substr(0, slash + 1) + next;
        }
        path = std::move(next);
    }
    return {};
}

// Six letters or digits, different at every call.
std::string uniqueSuffix() {
    static unsigned counter = 0;
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    uint64_t x = (uint64_t)now.tv_nsec * 2654435761u ^ (uint64_t)now.tv_sec << 20 ^ (uint64_t)::getpid() << 40 ^
                 (uint64_t)++counter * 0x9E3779B97F4A7C15ull;
    static const char kDigits[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::string s;
    for (int i = 0; i < 6; ++i) {
        s += kDigits[x % 62];
        x /= 62;
    }
    return s;
}

} // namespace

Replacement::~Replacement() { discard(); }

void Replacement::discard() {
    if (folder_ >= 0) {
        if (!temporary_.empty()) ::unlinkat(folder_, temporary_.c_str(), 0);
        ::close(folder_);
    }
    folder_ = -1;
    name_.clear();
    temporary_.clear();
    unnamed_ = exists_ = false;
    mode_ = 0;
}

int Replacement::Begin(const std::string &path) {
    discard();
    const std::string target = followLinks(path);
    const size_t slash = target.rfind('/');
    name_ = slash == std::string::npos ? target : target.substr(slash + 1);
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash);
    struct stat st;
    if (name_.empty() || name_ == "." || name_ == ".." ||
        (folder_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) < 0) {
        discard();
        return -1;
    }
    exists_ = ::fstatat(folder_, name_.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
    // Only a file is replaced by a file.
    if (exists_ && !S_ISREG(st.st_mode)) {
        discard();
        return -1;
    }
    mode_ = exists_ ? st.st_mode & 07777 : 0;
    // Private while it is written; a file that is new gets the bits every
    // new file gets.
    const mode_t createMode = exists_ ? 0600 : 0666;

    // An unnamed file takes a name only through /proc.
    if (::access("/proc/self/fd", X_OK) == 0) {
        const int fd = ::openat(folder_, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, createMode);
        if (fd >= 0) {
            unnamed_ = true;
            return fd;
        }
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string candidate = temporaryName();
        const int fd = ::openat(folder_, candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, createMode);
        if (fd >= 0) {
            temporary_ = candidate;
            return fd;
        }
        if (errno != EEXIST) break;
    }
    discard();
    return -1;
}

std::string Replacement::temporaryName() const {
    // Cut so that the name stays within the system's 255 bytes.
    return name_.substr(0, 200) + ".saving-" + uniqueSuffix();
}

bool Replacement::Commit(int fd) {
    if (fd < 0 || folder_ < 0) return false;
    if (exists_ && ::fchmod(fd, mode_) != 0) return false;
    if (::fsync(fd) != 0) return false;
    if (unnamed_) {
        // A name of its own first (a link never replaces a name), then the
        // target's in one step.
        char self[64];
        std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
        for (int attempt = 0; attempt < 100 && temporary_.empty(); ++attempt) {
            const std::string candidate = temporaryName();
            if (::linkat(AT_FDCWD, self, folder_, candidate.c_str(), AT_SYMLINK_FOLLOW) == 0)
                temporary_ = candidate;
            else if (errno != EEXIST)
                return false;
        }
        unnamed_ = false;
    }
    if (temporary_.empty() || ::renameat(folder_, temporary_.c_str(), folder_, name_.c_str()) != 0) return false;
    temporary_.clear();
    // The new name on the disk too; the file is in place either way.
    ::fsync(folder_);
    return true;
}

} // namespace kmr
