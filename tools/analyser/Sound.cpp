/*
 * Opens a sound file through libsndfile after stat shows the path to be a non-empty regular file,
 * and reports each refusal as a Problem code. On success the SoundReader keeps the open handle,
 * channel count, rate and frame count, and the destructor closes the handle. Read returns frames
 * only after a successful Open and 0 otherwise.
 */
#include "Sound.h"

#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace spectrum {

namespace {

// libsndfile's log of the header: "data : 88200 (should be 39956)" says
// that the sound chunk is longer in the header than in the file.
bool LogTellsCutShort(SNDFILE *file) {
    char log[8192] = {};
    // The zeroed buffer, one larger than anything that could fill it, keeps the log a terminated
    // string.
    sf_command(file, SFC_GET_LOG_INFO, log, sizeof log);
    const std::string text = log;
    size_t from = 0;
    while (from < text.size()) {
        size_t end = text.find('\n', from);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(from, end - from);
        // A line counts only when it starts with "data" and also contains "should be".
        if (line.rfind("data", 0) == 0 && line.find("should be") != std::string::npos) return true;
        from = end + 1;
    }
    return false;
}

Problem Refused(Problem::Code code) {
    Problem problem;
    problem.code = code;
    return problem;
}

} // namespace

SoundReader::~SoundReader() {
    if (file_) sf_close(file_);
}

Problem SoundReader::Open(const std::string &path) {
    Problem problem;
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) {
        // ENOENT and ENOTDIR mean the file is missing; any other errno, such as EACCES, is
        // reported as unreadable with the code kept.
        problem.code = errno == ENOENT || errno == ENOTDIR ? Problem::Missing : Problem::Unreadable;
        problem.systemError = errno;
        return problem;
    }
    if (S_ISDIR(st.st_mode)) return Refused(Problem::Directory);
    if (!S_ISREG(st.st_mode)) return Refused(Problem::NotRegular);
    if (st.st_size == 0) return Refused(Problem::Empty);

    SF_INFO info{};
    SNDFILE *file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file) {
        // libsndfile cannot tell a missing permission from a foreign file.
        if (::access(path.c_str(), R_OK) != 0) {
            problem.code = Problem::Unreadable;
            problem.systemError = errno;
            return problem;
        }
        problem.code = Problem::NotSound;
        // Called with null, sf_strerror gives the error of the last failed sf_open.
        problem.detail = sf_strerror(nullptr);
        return problem;
    }
    if (info.channels < 1 || info.channels > 2) {
        sf_close(file);
        problem.code = Problem::TooManyChannels;
        problem.count = info.channels;
        return problem;
    }
    // The rate is checked first, so a file with a non-positive rate is NotSound even when it is
    // also short.
    if (info.samplerate <= 0 || info.frames < kMinFrames) {
        sf_close(file);
        problem.code = info.samplerate <= 0 ? Problem::NotSound : Problem::TooShort;
        problem.count = info.frames;
        return problem;
    }
    file_ = file;
    channels_ = info.channels;
    rate_ = info.samplerate;
    frames_ = info.frames;
    // The header log is read once, right after a successful open.
    cutShort_ = LogTellsCutShort(file);
    return problem;
}

int64_t SoundReader::Read(float *interleaved, int64_t count) {
    if (!file_ || count <= 0) return 0;
    const sf_count_t n = sf_readf_float(file_, interleaved, count);
    // A zero or negative result from libsndfile is reported as 0 frames.
    return n > 0 ? n : 0;
}

} // namespace spectrum
