/*
 * Turns an averaged spectrum into the text of the CSV export and of the peak list, naming each
 * curve by the channel it came from. It also writes bytes to a path through
 * kmr::WriteFileAtomically, making sure errno holds a code whenever that write reports failure.
 */
#include "Export.h"

#include <cerrno>
#include <cstdint>

#include "Resource.h"
#include "Scales.h"

namespace spectrum {

namespace {

const char *ChannelWord(const Spectrum &spectrum, int curve) {
    // Below two file channels the single column is called "level"; otherwise channels[curve] of 0
    // reads as left and any other value as right.
    if (spectrum.fileChannels < 2) return "level";
    return spectrum.channels[size_t(curve)] == 0 ? "left" : "right";
}

} // namespace

std::string CsvText(const Spectrum &spectrum) {
    std::string text = "frequency_hz";
    for (size_t c = 0; c < spectrum.curves.size(); ++c) text += std::string(",") + ChannelWord(spectrum, int(c)) + "_dbfs";
    text += "\n";
    // With no curves only the header line is produced, without rows.
    for (int k = 0; k < spectrum.Bins() && !spectrum.curves.empty(); ++k) {
        text += Fixed(k * spectrum.BinHz(), 3);
        for (const auto &curve : spectrum.curves) text += "," + Fixed(curve[size_t(k)], 3);
        text += "\n";
    }
    return text;
}

std::string PeaksText(const Spectrum &spectrum, const std::vector<Peak> &peaks) {
    std::string text;
    for (const Peak &p : peaks) {
        text += Fixed(p.hz, 2) + " " + Fixed(p.level, 2);
        if (spectrum.fileChannels >= 2) text += std::string(" ") + ChannelWord(spectrum, p.curve);
        text += "\n";
    }
    return text;
}

bool WriteReplacing(const std::string &path, const std::string &bytes) {
    errno = 0;
    if (kmr::WriteFileAtomically(path, reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size())) return true;
    // Defaults errno to EIO so that a caller reading errno after a false return never finds 0.
    if (errno == 0) errno = EIO;
    return false;
}

} // namespace spectrum
