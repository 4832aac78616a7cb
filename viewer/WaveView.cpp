/*
 * Implements the WaveView. Load first clears the previous file through Forget, then checks the
 * name length and the header. It then extracts each channel into a temporary file inside a private
 * folder, which MakeFolder makes once, with names that TemporaryName takes from the local time.
 * LeftPath and RightPath join that folder with the stored names, so clearing the names is what
 * makes drawing show no trace. The destructor removes the files before the folder, because rmdir
 * only removes an empty folder.
 */
#include "WaveView.h"

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace oscilla {

WaveView::~WaveView() {
    DeleteTemporaryFiles();
    if (!folder_.empty()) ::rmdir(folder_.c_str());
}

std::string WaveView::LeftPath() const { return LeftName.empty() ? std::string() : folder_ + "/" + LeftName; }

std::string WaveView::RightPath() const { return RightName.empty() ? std::string() : folder_ + "/" + RightName; }

void WaveView::DeleteTemporaryFiles() {
    if (!LeftName.empty()) std::remove(LeftPath().c_str());
    if (!RightName.empty()) std::remove(RightPath().c_str());
    LeftName.clear();
    RightName.clear();
}

void WaveView::Forget() {
    DeleteTemporaryFiles();
    FileName.clear();
    Format = kmd::WaveFormat{};
    DataSize = 0;
    Count = 0;
    Mode = 0;
    Rate = 0;
    Stereo = false;
    Start = 0;
    Zoom = 1;
}

bool WaveView::MakeFolder() {
    if (!folder_.empty()) return true;
    std::error_code ec;
    std::string pattern = (std::filesystem::temp_directory_path(ec) / "kmr-oscilla-XXXXXX").string();
    if (ec || !::mkdtemp(pattern.data())) return false;
    folder_ = pattern;
    return true;
}

LoadResult WaveView::Load(const char *filename, std::time_t now) {
    Forget();
    // A null name is refused like one that is too long, and in both cases FileName stays empty,
    // since Forget cleared it.
    if (!filename || std::strlen(filename) > kFileNameMax) return LoadResult::NameTooLong;
    FileName = filename;

    kmd::WaveHeader header;
    if (!kmd::ReadWaveHeader(filename, header)) return LoadResult::NotPcm;
    Format = header.format;
    DataSize = header.dataSize;
    Stereo = Format.Channels == 2;

    std::tm local{};
    // The folder is asked for only after the header reads, so a first load of a file that is not
    // PCM makes no folder.
    if (!localtime_r(&now, &local) || !MakeFolder()) return LoadResult::Unreadable;
    LeftName = TemporaryName(local, "lft");
    kmd::WaveExtract left;
    if (!kmd::ExtractChannel(filename, LeftPath().c_str(), kmd::kWaveLeft, left)) {
        // DeleteTemporaryFiles also clears the names, so LeftPath and RightPath turn empty and
        // drawing shows nothing.
        DeleteTemporaryFiles();
        return LoadResult::Unreadable;
    }
    if (Stereo) {
        RightName = TemporaryName(local, "rht");
        kmd::WaveExtract right;
        if (!kmd::ExtractChannel(filename, RightPath().c_str(), kmd::kWaveRight, right)) {
            DeleteTemporaryFiles();
            return LoadResult::Unreadable;
        }
    }
    Count = left.frames;
    Mode = left.mode;
    Rate = int(left.rate);
    Start = 0;
    Zoom = 1;
    return LoadResult::Loaded;
}

// Each field is reduced modulo 100 so that it fits two digits. For example, tm_mday 5, tm_mon 2,
// tm_hour 14, tm_min 7 and tm_sec 9 give "0503140709.lft"; tm_mon counts from 0, hence the +1.
std::string TemporaryName(const std::tm &t, const char *extension) {
    char name[32];
    std::snprintf(name, sizeof name, "%02d%02d%02d%02d%02d.%s", t.tm_mday % 100, (t.tm_mon + 1) % 100,
                  t.tm_hour % 100, t.tm_min % 100, t.tm_sec % 100, extension);
    return name;
}

ScrollScale RescaleScroll(int areaWidth, int zoom, int64_t count) {
    // For example, width 201 at zoom 4 gives page 800, and 10000 frames then give maximum 9200 and
    // step 160.
    const int64_t page = areaWidth > 1 ? int64_t(areaWidth - 1) * zoom : 0;
    const int64_t maximum = count - page;
    ScrollScale scale;
    // A scroll bar counts in int: a file of more frames scrolls to INT_MAX.
    scale.maximum = int(maximum < 0 ? 0 : maximum > INT_MAX ? INT_MAX : maximum);
    scale.page = int(page > INT_MAX ? INT_MAX : page);
    scale.step = scale.page / 5 > 0 ? scale.page / 5 : 1;
    return scale;
}

} // namespace oscilla
