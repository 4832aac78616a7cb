// The wave file the viewer shows, without its window: loading it into one
// temporary sample file per channel, the numbers the window shows about it,
// and the scroll bar's scale at a zoom step.
//
// The viewer never draws from the wave file itself. Loading extracts the
// left (or only) channel and, for a stereo file, the right one into headerless
// files of 16-bit samples named from the clock ("DDMMhhmmss.lft" and
// ".rht"); drawing reads those. They lie in a folder of their own in the
// system's temporary folder, made at the first load, so two viewers, or two
// programs, never share a name, and an installed program's read-only folder
// does not matter. The folder and the files go when the WaveView goes.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

#include "Wave.h"

namespace oscilla {

// The longest wave file path the viewer takes, in bytes.
constexpr size_t kFileNameMax = 511;

// The zoom steps: 1 << index sample frames per pixel column.
constexpr int kZoomSteps = 9;

enum class LoadResult {
    Loaded,
    NameTooLong, // the path is longer than kFileNameMax: nothing was read
    NotPcm,      // the file is missing or its header does not read as PCM wave
    Unreadable,  // the samples could not be read or a temporary file written
};

class WaveView {
public:
    WaveView() = default;
    ~WaveView(); // deletes the temporary files and their folder
    WaveView(const WaveView &) = delete;
    WaveView &operator=(const WaveView &) = delete;

    // Loads `filename`, naming the temporary files from the local time `now`.
    // Everything about the previous file is forgotten first; on failure
    // nothing is left of either (no temporary file, count 0), and FileName
    // holds the refused name unless it was too long.
    LoadResult Load(const char *filename, std::time_t now);

    // Deletes the temporary files of the current file; drawing then shows
    // no trace.
    void DeleteTemporaryFiles();

    // Full paths of the temporary files; empty when there is none.
    std::string LeftPath() const;
    std::string RightPath() const;

    // --- The file shown -------------------------------------------------
    std::string FileName;     // path of the wave file shown
    std::string LeftName;     // temporary file of the left (or only) channel
    std::string RightName;    // temporary file of the right channel, stereo only
    kmd::WaveFormat Format{}; // the format block as read from the file
    uint32_t DataSize = 0;    // bytes of sample data
    int64_t Count = 0;        // sample frames per channel
    int Mode = 0;             // bit 0 two channels, bit 1 16-bit samples
    int Rate = 0;             // frames per second
    bool Stereo = false;      // exactly two channels

    // --- What the window shows of it ------------------------------------
    int64_t Start = 0; // the first frame shown
    int Zoom = 1;      // frames per pixel column: 1, 2, 4 ... 256

private:
    // The folder of the temporary files, made when first needed; false when
    // it cannot be made.
    bool MakeFolder();
    void Forget();

    std::string folder_;
};

// The name of a temporary file made at local time `t`: day, month, hour,
// minute and second in two digits each, a dot and `extension`.
std::string TemporaryName(const std::tm &t, const char *extension);

// The scroll bar's range and steps for a drawing area `areaWidth` pixels wide.
struct ScrollScale {
    int maximum; // the highest first frame: count - page, not below 0
    int page;    // frames across the drawing area: (areaWidth - 1) * zoom
    int step;    // the arrow buttons' step: page / 5, at least 1
};
ScrollScale RescaleScroll(int areaWidth, int zoom, int64_t count);

} // namespace oscilla
