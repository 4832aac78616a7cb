// What the viewer's tests share: a temporary current folder whose files the
// viewer's temporary files can be told apart from, and wave files written
// from lists of samples.
#pragma once

#include <cstdlib>
#include <string>
#include <vector>

#include "WaveKit.h"

namespace viewertest {

// A fresh current folder, with the system's temporary folder (TMPDIR)
// pointed at its subfolder "tmp" while the object lives.
class ViewerFolder {
public:
    ViewerFolder();
    ~ViewerFolder();
    std::string Path(const std::string &name) const;
    // The files below "tmp", by their names relative to it.
    std::vector<std::string> TemporaryFiles() const;
    const std::string &Tmp() const { return tmp_; }

private:
    wavetest::TempFolder folder_;
    std::string tmp_;
    std::string oldTmp_;
    bool hadTmp_ = false;
};

// A PCM wave file `name` of the given samples: for 16 bits signed values,
// for 8 bits the stored bytes 0..255; stereo samples interleaved.
std::string WriteWave(const std::string &name, int channels, int rate, int bits, const std::vector<int> &samples);

// The samples as a temporary sample file would hold them.
std::string WriteSampleFile(const std::string &name, const std::vector<int> &samples);

} // namespace viewertest
