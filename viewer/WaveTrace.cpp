#include "WaveTrace.h"

#include <fcntl.h>
#include <unistd.h>

#include <QColor>
#include <QPainter>
#include <algorithm>
#include <cerrno>

#include "WaveView.h"

namespace oscilla {

namespace {

// Reads up to `count` 16-bit little-endian samples of the file `path` from
// sample `start` on; fewer when the file ends first.
std::vector<int16_t> ReadSamples(const std::string &path, int64_t start, int64_t count) {
    std::vector<int16_t> samples;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return samples;
    std::vector<unsigned char> bytes(size_t(count) * 2);
    size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::pread(fd, bytes.data() + got, bytes.size() - got, off_t(start * 2 + int64_t(got)));
        if (n > 0) {
            got += size_t(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            break; // the end of the file, or a read error: keep what came
        }
    }
    ::close(fd);
    samples.resize(got / 2);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = int16_t(uint16_t(bytes[2 * i] | bytes[2 * i + 1] << 8));
    return samples;
}

// Draws the trace through `points`. Repeated points add nothing to it, and
// the painter would leave out the last pixel of a line that ends in one, so
// they are passed over.
void DrawTrace(QPainter &painter, std::vector<QPoint> points) {
    points.erase(std::unique(points.begin(), points.end()), points.end());
    if (points.size() > 1) painter.drawPolyline(points.data(), int(points.size()));
}

} // namespace

int SampleY(int s, int H) { return int(int64_t(s) * H / 65536) + H / 2; }

std::vector<QPoint> ChannelTrace(const std::string &path, int64_t start, int zoom, int W, int H) {
    std::vector<QPoint> points;
    if (path.empty() || start < 0 || zoom < 1) return points;
    const int columns = W > 2 ? W - 2 : 0; // x = 2 .. W - 1
    const std::vector<int16_t> s = ReadSamples(path, start, 1 + int64_t(columns) * zoom);
    if (s.empty()) return points;

    points.reserve(size_t(columns) * 2 + 1);
    points.emplace_back(1, SampleY(s[0], H));
    size_t next = 1;
    for (int x = 2; x < W; ++x) {
        if (zoom <= 2) {
            for (int k = 0; k < zoom; ++k) {
                if (next >= s.size()) return points;
                points.emplace_back(x, SampleY(s[next++], H));
            }
        } else {
            if (s.size() - next < size_t(zoom)) break;
            int minimum = 32767, maximum = -32767;
            for (int k = 0; k < zoom; ++k) {
                const int v = s[next++];
                if (v < minimum) minimum = v;
                if (v > maximum) maximum = v;
            }
            points.emplace_back(x, SampleY(minimum, H));
            points.emplace_back(x, SampleY(maximum, H));
        }
    }
    return points;
}

void DrawWave(QPainter &painter, int width, int height, const WaveView &view) {
    const int W = width - 1, H = height - 3;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(Qt::NoBrush);

    painter.setPen(QColor(128, 128, 128));
    painter.drawLine(1, H / 4, W, H / 4);
    painter.drawLine(1, 3 * H / 4, W, 3 * H / 4);

    painter.setPen(QColor(0, 0, 0));
    const QPoint frame[] = {{1, 1}, {W, 1}, {W, H}, {1, H}, {1, 1}};
    painter.drawPolyline(frame, 5);
    painter.drawLine(1, H / 2, W, H / 2);

    painter.setPen(QColor(0, 0, 255));
    DrawTrace(painter, ChannelTrace(view.LeftPath(), view.Start, view.Zoom, W, H));
    if (view.Stereo) {
        painter.setPen(QColor(255, 255, 0));
        DrawTrace(painter, ChannelTrace(view.RightPath(), view.Start, view.Zoom, W, H));
    }
    painter.restore();
}

} // namespace oscilla
