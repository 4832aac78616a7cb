// A binary file stream over a POSIX file descriptor, handed to plug-ins as a
// KMDSTREAM. Project files are read and written through it. For types that
// save and load through a file descriptor of their own, Handle() hands out
// the descriptor positioned where the stream stands, and Resume() takes the
// stream up again from wherever the type left the descriptor.
//
// Beside it: opening only regular files for reading, and replacing a file
// by a complete new one.
#pragma once

#include <string>

#include "Kmd.h"

namespace kmr {

// Puts `reason` into `why`, when given and still empty (the first reason
// found is the one told), and answers false, for readers that say why they
// refused.
bool Refuse(std::string *why, const std::string &reason);

// Opens `path` read-only when it names a regular file and answers the
// descriptor. A folder, a FIFO, a device or a socket is refused without
// waiting for anything to arrive on it; then, and when the file cannot be
// opened, the answer is -1 and `why` tells what the name is or what the
// system said ("no such file").
int OpenRegularFile(const std::string &path, std::string *why = nullptr);

class FileStream {
public:
    FileStream();
    ~FileStream();
    FileStream(const FileStream &) = delete;
    FileStream &operator=(const FileStream &) = delete;

    // Opens `path` for reading when it is a regular file (OpenRegularFile).
    bool OpenRead(const std::string &path, std::string *why = nullptr);
    // Creates `path` (replacing any file of that name) for writing.
    bool OpenWrite(const std::string &path);
    // Writes into the descriptor `fd`, open for writing, which the stream
    // owns from now on and closes in Close. False for a descriptor below 0.
    bool Attach(int fd);
    // Reads from the descriptor `fd`, open for reading and positioned where
    // reading starts, which the stream owns from now on. False below 0.
    bool AttachRead(int fd);
    // Writes what is buffered and closes; false when any write failed.
    bool Close();

    KMDSTREAM *Stream() { return &stream_; }
    bool Good() const { return fd_ >= 0 && !stream_.failed; }

    // The descriptor, positioned at the stream's place (written data flushed,
    // read-ahead given back). -1 on failure, which also fails the stream.
    int Handle();
    // Continues the stream from the descriptor's current position.
    bool Resume();

    bool Write(const void *data, size_t size) { return KmdWrite(&stream_, data, size); }
    bool Read(void *data, size_t size) { return KmdRead(&stream_, data, size); }

private:
    static intptr_t writeThunk(void *self, const void *data, intptr_t size);
    static intptr_t readThunk(void *self, void *data, intptr_t size);
    intptr_t write(const void *data, intptr_t size);
    intptr_t read(void *data, intptr_t size);
    bool flush();

    int fd_ = -1;
    bool writing_ = false;
    KMDSTREAM stream_;
    // Write buffer (bytes not yet written) or read buffer (bytes read ahead).
    unsigned char buf_[8192];
    size_t len_ = 0, pos_ = 0;
};

// A new version of a file, written beside it and put in its place in one
// step only when complete, so that no failure and no kill leaves a
// half-written file under the name or loses the previous one.
//
// A symbolic link is followed: the file it names is replaced and the link
// stays. The new file gets the permission bits of the one it replaces. A file
// with more than one hard link is replaced under this name only (its other
// names keep the previous content): writing into it in place could leave it
// half old and half new. The new content lives in an unnamed file of the
// target's folder until it takes the name; where the file system has no
// unnamed files, in a file named "<name>.saving-XXXXXX" that no existing
// file can have (never one of the user's files) and that is removed on
// failure.
class Replacement {
public:
    Replacement() = default;
    // Removes the named temporary file of a replacement not committed.
    ~Replacement();
    Replacement(const Replacement &) = delete;
    Replacement &operator=(const Replacement &) = delete;

    // Prepares the replacement of `path` and answers the descriptor to write
    // the new content into (the caller closes it, after Commit); -1 when
    // the folder takes no new file.
    int Begin(const std::string &path);
    // The content written into `fd` complete: gives it the permission bits,
    // writes it to the disk and puts it in the place of the file. True when
    // the new content is in place; on false the previous file is untouched.
    bool Commit(int fd);

private:
    void discard();
    // A new name for the temporary, "<name>.saving-XXXXXX".
    std::string temporaryName() const;

    int folder_ = -1;        // the target's folder
    std::string name_;       // the target's name in it
    std::string temporary_;  // the temporary's name in it, while it has one
    bool unnamed_ = false;   // the content is in an unnamed file
    bool exists_ = false;    // a file of that name is being replaced ...
    unsigned mode_ = 0;      // ... with these permission bits
};

} // namespace kmr
