// The picture of a wave file against its formulas: where a sample lies, the
// points of a channel's trace at each kind of zoom and where it ends, and
// the pixels of the whole picture.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "ViewerKit.h"
#include "WaveTrace.h"
#include "WaveView.h"

namespace {

using oscilla::ChannelTrace;
using oscilla::SampleY;

TEST(WaveTrace, SamplesLieByTheFormula) {
    // The initial drawing area, 536 by 279: H = 276.
    struct Case {
        int s, y;
    };
    const Case cases[] = {
        {0, 138},      {-1, 138}, // -276 / 65536 truncates toward zero
        {32767, 275},  {-32768, 0}, {-32767, 1},
        {256 * 127, 274}, // the 8-bit sample 255
        {16384, 207},  {-16384, 69},
    };
    for (const Case &c : cases) EXPECT_EQ(SampleY(c.s, 276), c.y) << c.s;
    EXPECT_EQ(SampleY(32767, 3), 2);
    EXPECT_EQ(SampleY(-32768, 3), 0);
}

TEST(WaveTrace, EachZoomJoinsTheFramesOfItsColumns) {
    viewertest::ViewerFolder folder;
    // y(s) = s * 100 / 65536 + 50, so these samples are y 50 + k.
    auto s = [](int k) { return k * 65536 / 100 + (k > 0 ? 1 : k < 0 ? -1 : 0); };
    ASSERT_EQ(SampleY(s(7), 100), 57);
    ASSERT_EQ(SampleY(s(-7), 100), 43);
    std::vector<int> values;
    for (int k : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, -11, 12}) values.push_back(s(k));
    const std::string file = viewertest::WriteSampleFile("ch.dat", values);
    const std::string dropped = viewertest::WriteSampleFile("low.dat", {-32768, -32768, -32768, -32768, -32768});

    struct Case {
        const char *what;
        std::string path;
        int64_t start;
        int zoom, W;
        std::vector<QPoint> points;
    };
    const Case cases[] = {
        {"zoom 1: one frame per column", file, 0, 1, 6, {{1, 50}, {2, 51}, {3, 52}, {4, 53}, {5, 54}}},
        {"zoom 1 from a later frame", file, 9, 1, 6, {{1, 59}, {2, 60}, {3, 39}, {4, 62}}},
        {"zoom 2: two frames per column", file, 0, 2, 5, {{1, 50}, {2, 51}, {2, 52}, {3, 53}, {3, 54}, {4, 55}, {4, 56}}},
        {"zoom 2 ends after a lone frame", file, 8, 2, 9, {{1, 58}, {2, 59}, {2, 60}, {3, 39}, {3, 62}}},
        {"zoom 4: down to the least, up to the most", file, 0, 4, 9, {{1, 50}, {2, 51}, {2, 54}, {3, 55}, {3, 58}, {4, 39}, {4, 62}}},
        {"zoom 4: a column the file ends inside is not drawn", file, 1, 4, 9, {{1, 51}, {2, 52}, {2, 55}, {3, 56}, {3, 59}}},
        {"zoom 4: the maximum starts at -32767", dropped, 0, 4, 9, {{1, 0}, {2, 0}, {2, 1}}},
        {"a start beyond the end", file, 13, 1, 6, {}},
        {"a missing file", folder.Path("none.dat"), 0, 1, 6, {}},
        {"no column but the first", file, 0, 1, 2, {{1, 50}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ChannelTrace(c.path, c.start, c.zoom, c.W, 100), c.points);
    }
}

// The picture of `view` on white, at the initial size of the drawing area.
QImage Picture(const oscilla::WaveView &view, int width = 536, int height = 279) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    oscilla::DrawWave(painter, width, height, view);
    return image;
}

const QRgb kWhite = qRgb(255, 255, 255), kGrey = qRgb(128, 128, 128), kBlack = qRgb(0, 0, 0),
           kBlue = qRgb(0, 0, 255), kYellow = qRgb(255, 255, 0);

TEST(WaveTrace, AnEightBitMonoFileIsDrawnByTheFormulas) {
    viewertest::ViewerFolder folder;
    // W = 535, H = 276: quarter lines at y 69 and 207, centre at 138.
    std::vector<int> bytes = {128, 255, 0};
    bytes.resize(600, 128);
    const std::string path = viewertest::WriteWave("m.wav", 1, 11025, 8, bytes);
    oscilla::WaveView view;
    ASSERT_EQ(view.Load(path.c_str(), 0), oscilla::LoadResult::Loaded);
    const QImage image = Picture(view);

    // The trace: 128 on the centre line, 255 near the bottom, 0 at the top
    // edge; the lines between them run through every row on the way.
    EXPECT_EQ(image.pixel(1, 138), kBlue);
    EXPECT_EQ(image.pixel(2, 274), kBlue);
    EXPECT_EQ(image.pixel(3, 0), kBlue);
    for (int y = 1; y < 274; ++y) EXPECT_TRUE(image.pixel(2, y) == kBlue || image.pixel(3, y) == kBlue) << y;
    EXPECT_EQ(image.pixel(534, 138), kBlue) << "the last column is W - 1";
    EXPECT_EQ(image.pixel(535, 138), kBlack) << "the frame, not the trace";

    // The grid and the frame, where the trace does not run.
    for (int x : {10, 300, 535}) {
        EXPECT_EQ(image.pixel(x, 69), x == 535 ? kBlack : kGrey) << x;
        EXPECT_EQ(image.pixel(x, 207), x == 535 ? kBlack : kGrey) << x;
        EXPECT_EQ(image.pixel(x, 1), kBlack) << x;
        EXPECT_EQ(image.pixel(x, 276), kBlack) << x;
    }
    EXPECT_EQ(image.pixel(1, 100), kBlack);
    EXPECT_EQ(image.pixel(535, 100), kBlack);
    EXPECT_EQ(image.pixel(300, 138), kBlue) << "the silent trace over the centre line";
    // Nothing is filled: the area keeps its background everywhere else.
    for (QPoint p : {QPoint(0, 0), QPoint(100, 50), QPoint(400, 250), QPoint(535, 0), QPoint(536 - 1, 278), QPoint(0, 277)})
        EXPECT_EQ(image.pixel(p), kWhite) << p.x() << "," << p.y();
}

TEST(WaveTrace, TheRightChannelIsDrawnInYellowOverTheLeft) {
    viewertest::ViewerFolder folder;
    std::vector<int> samples;
    for (int i = 0; i < 2000; ++i) {
        samples.push_back(16384);                 // left at y 207
        samples.push_back(i < 1000 ? -16384 : 16384); // right at y 69, later on the left
    }
    const std::string path = viewertest::WriteWave("s.wav", 2, 44100, 16, samples);
    oscilla::WaveView view;
    ASSERT_EQ(view.Load(path.c_str(), 0), oscilla::LoadResult::Loaded);

    QImage image = Picture(view);
    EXPECT_EQ(image.pixel(50, 207), kBlue);
    EXPECT_EQ(image.pixel(50, 69), kYellow);
    EXPECT_EQ(image.pixel(50, 138), kBlack);

    // From frame 600 the right channel reaches the left at column 401 on,
    // where it covers it.
    view.Start = 600;
    image = Picture(view);
    EXPECT_EQ(image.pixel(300, 207), kBlue);
    EXPECT_EQ(image.pixel(300, 69), kYellow);
    EXPECT_EQ(image.pixel(450, 207), kYellow);
    EXPECT_EQ(image.pixel(450, 69), kGrey);

    // At zoom 4 the trace ends with the last whole column: 500 frames, so
    // columns 2 .. 500 hold frames 1 .. 1996; the rest keeps only the grid.
    view.Start = 0;
    view.Zoom = 4;
    image = Picture(view);
    EXPECT_EQ(image.pixel(500, 207), kYellow);
    EXPECT_EQ(image.pixel(501, 207), kGrey);
    EXPECT_EQ(image.pixel(510, 207), kGrey);

    // Temporary files that went away leave only the grid.
    std::remove(view.LeftPath().c_str());
    std::remove(view.RightPath().c_str());
    image = Picture(view);
    EXPECT_EQ(image.pixel(50, 207), kGrey);
    EXPECT_EQ(image.pixel(50, 69), kGrey);
    EXPECT_EQ(image.pixel(50, 150), kWhite);
}

} // namespace
