/*
 * Builds the test helpers: a folder whose "tmp" subfolder stands in as TMPDIR for the object's
 * lifetime, a listing of what lands there, and writers of PCM wave and sample files that return
 * absolute paths.
 */
#include "ViewerKit.h"

#include <filesystem>

namespace viewertest {

namespace fs = std::filesystem;

ViewerFolder::ViewerFolder() {
    tmp_ = (folder_.path() / "tmp").string();
    fs::create_directories(tmp_);
    // The earlier TMPDIR is kept so the destructor can restore it, or unset it if none was set.
    if (const char *old = std::getenv("TMPDIR")) {
        hadTmp_ = true;
        oldTmp_ = old;
    }
    setenv("TMPDIR", tmp_.c_str(), 1);
}

ViewerFolder::~ViewerFolder() {
    if (hadTmp_)
        setenv("TMPDIR", oldTmp_.c_str(), 1);
    else
        unsetenv("TMPDIR");
}

std::string ViewerFolder::Path(const std::string &name) const { return (folder_.path() / name).string(); }

std::vector<std::string> ViewerFolder::TemporaryFiles() const {
    std::vector<std::string> names;
    // With the error_code, a missing or unreadable "tmp" yields an empty list instead of throwing.
    std::error_code ec;
    for (const fs::directory_entry &e : fs::recursive_directory_iterator(tmp_, ec))
        names.push_back(fs::relative(e.path(), tmp_).string());
    return names;
}

std::string WriteWave(const std::string &name, int channels, int rate, int bits, const std::vector<int> &samples) {
    wavetest::ByteList data;
    for (int s : samples) {
        // A 16-bit sample of -1 is stored as 65535; any other width keeps only each value's low
        // byte.
        if (bits == 16)
            wavetest::Put16(data, uint16_t(s));
        else
            data.push_back((unsigned char)s);
    }
    wavetest::WriteFile(name, wavetest::PcmWave(uint16_t(channels), uint32_t(rate), uint16_t(bits), data));
    return fs::absolute(name).string();
}

std::string WriteSampleFile(const std::string &name, const std::vector<int> &samples) {
    std::vector<int16_t> values(samples.begin(), samples.end());
    wavetest::WriteValues(name, values);
    return fs::absolute(name).string();
}

} // namespace viewertest
