// Reading a sound file for the spectrum program: libsndfile opens every
// format it knows (PCM of 8 to 32 bits, float, FLAC, Ogg, ...), and the
// reader hands out the frames block by block as floats of full scale 1, so
// a file of any length is analysed in a fixed amount of memory.
#pragma once

#include <cstdint>
#include <string>

struct sf_private_tag;

namespace spectrum {

// Why a file gives no spectrum. The counts say more where a text needs them.
struct Problem {
    enum Code {
        None,
        Missing,      // no such file
        Directory,    // a folder, not a file
        NotRegular,   // a device, FIFO or socket
        Unreadable,   // no permission, or another error of the system
        Empty,        // no bytes at all
        NotSound,     // not a sound file libsndfile knows, or damaged in its header
        TooManyChannels,
        TooShort,     // fewer frames than a spectrum needs
        Silent,       // every sample is zero
        ReadFailed,   // the samples could not be read at all
    };
    Code code = None;
    int64_t count = 0;    // TooShort: the frames; TooManyChannels: the channels
    int systemError = 0;  // Unreadable: errno
    std::string detail;   // NotSound: libsndfile's own words

    explicit operator bool() const { return code != None; }
};

// The fewest frames a spectrum is computed from.
constexpr int64_t kMinFrames = 64;

class SoundReader {
public:
    SoundReader() = default;
    ~SoundReader();
    SoundReader(const SoundReader &) = delete;
    SoundReader &operator=(const SoundReader &) = delete;

    // Opens `path`: a regular, non-empty sound file of one or two channels
    // and at least kMinFrames frames.
    Problem Open(const std::string &path);

    int Channels() const { return channels_; }
    int Rate() const { return rate_; }
    // The frames the file holds, as far as its bytes reach.
    int64_t Frames() const { return frames_; }
    // The header promises more sound than the file holds: the file was cut
    // short (a recording that did not end, a copy that broke off).
    bool CutShort() const { return cutShort_; }

    // Reads up to `count` frames into `interleaved` (count x Channels()
    // floats); answers the frames read, 0 at the end or when reading fails.
    int64_t Read(float *interleaved, int64_t count);

private:
    sf_private_tag *file_ = nullptr;
    int channels_ = 0;
    int rate_ = 0;
    int64_t frames_ = 0;
    bool cutShort_ = false;
};

} // namespace spectrum
