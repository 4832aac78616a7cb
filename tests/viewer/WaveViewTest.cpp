// Loading a wave file into the viewer's temporary files, without a window:
// the numbers it yields for each kind of file, the files it leaves, what it
// refuses, and the scroll bar's scale.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <regex>

#include "ViewerKit.h"
#include "WaveView.h"

namespace {

using oscilla::LoadResult;
using oscilla::WaveView;
using viewertest::WriteWave;

// The time every Load in this file is given; one later load adds 61 seconds to it.
constexpr std::time_t kNow = 1700000000;

TEST(WaveView, LoadsEachKindIntoOneTemporaryFilePerChannel) {
    // One file per row: count is its frames, the samples divided by the channels, and mode runs 0
    // to 3 as 8-bit mono, 8-bit stereo, 16-bit mono, 16-bit stereo, which is 2 for 16 bits plus 1
    // for stereo.
    struct Case {
        const char *what;
        int channels, rate, bits;
        std::vector<int> samples;
        int64_t count;
        int mode;
        std::vector<int16_t> left, right; // the temporary files' values
    };
    // 8-bit samples land in the temporary files as (s - 128) * 256, so 128 gives 0, 0 gives -32768
    // and 255 gives 127 * 256; 16-bit samples are copied unchanged, and stereo samples alternate
    // left and right, so {1, -1, 2, -2} splits into {1, 2} and {-1, -2}.
    const Case cases[] = {
        {"8-bit mono", 1, 11025, 8, {128, 0, 255}, 3, 0, {0, -32768, 256 * 127}, {}},
        {"8-bit stereo", 2, 22050, 8, {128, 0, 255, 129}, 2, 1, {0, 256 * 127}, {-32768, 256}},
        {"16-bit mono", 1, 44100, 16, {5, -7, 32767}, 3, 2, {5, -7, 32767}, {}},
        {"16-bit stereo", 2, 44100, 16, {1, -1, 2, -2}, 2, 3, {1, 2}, {-1, -2}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        viewertest::ViewerFolder folder;
        const std::string path = WriteWave("in.wav", c.channels, c.rate, c.bits, c.samples);
        {
            // The view lives in this inner scope so that the check after it sees what the view's
            // end leaves behind.
            WaveView view;
            ASSERT_EQ(view.Load(path.c_str(), kNow), LoadResult::Loaded);
            EXPECT_EQ(view.FileName, path);
            EXPECT_EQ(view.Count, c.count);
            EXPECT_EQ(view.Mode, c.mode);
            EXPECT_EQ(view.Rate, c.rate);
            EXPECT_EQ(view.Stereo, c.channels == 2);
            EXPECT_EQ(view.Format.BitsPerSample, c.bits);
            EXPECT_EQ(view.Start, 0);
            EXPECT_EQ(view.Zoom, 1);

            // Ten digits then ".lft", the shape TemporaryName gives.
            EXPECT_TRUE(std::regex_match(view.LeftName, std::regex("[0-9]{10}\\.lft"))) << view.LeftName;
            EXPECT_EQ(wavetest::ReadValues(view.LeftPath()), c.left);
            if (c.channels == 2) {
                // Both names share their first 11 characters, the digits and the dot, and differ
                // only in the extension.
                EXPECT_EQ(view.RightName, view.LeftName.substr(0, 11) + "rht");
                EXPECT_EQ(wavetest::ReadValues(view.RightPath()), c.right);
            } else {
                EXPECT_TRUE(view.RightName.empty());
            }
            // One entry for the view's own folder plus one per channel.
            EXPECT_EQ(folder.TemporaryFiles().size(), c.channels == 2 ? 3u : 2u) << "a folder and the files";
            // The files sit in a folder of their own, one level below the test's temporary folder.
            EXPECT_EQ(std::filesystem::path(view.LeftPath()).parent_path().parent_path(), folder.Tmp());
        }
        EXPECT_TRUE(folder.TemporaryFiles().empty()) << "the view takes its files and folder along";
    }
}

TEST(WaveView, ASecondLoadLeavesOnlyTheNewFilesTemporaryFiles) {
    viewertest::ViewerFolder folder;
    const std::string stereo = WriteWave("s.wav", 2, 44100, 16, {1, 2, 3, 4});
    const std::string mono = WriteWave("m.wav", 1, 44100, 16, {9});
    WaveView view;
    ASSERT_EQ(view.Load(stereo.c_str(), kNow), LoadResult::Loaded);
    const std::string oldLeft = view.LeftPath(), oldRight = view.RightPath();
    // Start and Zoom are moved off their defaults so the checks below show a new load putting them
    // back to 0 and 1.
    view.Start = 1;
    view.Zoom = 8;
    ASSERT_EQ(view.Load(mono.c_str(), kNow + 61), LoadResult::Loaded);
    // Loading the mono file deletes both channel files of the stereo one; two entries remain, the
    // folder and the new left file.
    EXPECT_FALSE(wavetest::Exists(oldLeft));
    EXPECT_FALSE(wavetest::Exists(oldRight));
    EXPECT_EQ(folder.TemporaryFiles().size(), 2u);
    EXPECT_EQ(wavetest::ReadValues(view.LeftPath()), std::vector<int16_t>{9});
    EXPECT_EQ(view.Start, 0);
    EXPECT_EQ(view.Zoom, 1);
    EXPECT_FALSE(view.Stereo);
}

TEST(WaveView, AFileShorterThanItsHeaderSaysShowsTheFramesItHolds) {
    viewertest::ViewerFolder folder;
    wavetest::ByteList data;
    for (int i = 0; i < 50; ++i) wavetest::Put16(data, uint16_t(i));
    // The data chunk claims 4 * 44100 bytes but holds 50 16-bit values, 100 bytes; at 4 bytes per
    // stereo 16-bit frame that is 25 frames, which Load keeps instead of refusing the file.
    wavetest::WriteFile("short.wav", wavetest::Riff({wavetest::Chunk("fmt ", wavetest::Format(1, 2, 44100, 16)),
                                                      wavetest::Chunk("data", 4 * 44100, data)}));
    WaveView view;
    ASSERT_EQ(view.Load("short.wav", kNow), LoadResult::Loaded);
    EXPECT_EQ(view.Count, 25);
    EXPECT_EQ(wavetest::ReadValues(view.RightPath()).size(), 25u);
}

TEST(WaveView, BadInputIsRefusedAndLeavesNoTemporaryFile) {
    viewertest::ViewerFolder folder;
    const wavetest::ByteList good = wavetest::PcmWave(1, 44100, 16, {1, 0, 2, 0});
    wavetest::WriteFile("empty.wav", {});
    // The first 30 bytes of an accepted file, cut off inside its header.
    wavetest::WriteFile("header.wav", wavetest::ByteList(good.begin(), good.begin() + 30));
    wavetest::WriteFile("text.wav", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '\n'});
    wavetest::WriteFile("24bit.wav", wavetest::PcmWave(1, 44100, 24, {1, 2, 3, 4, 5, 6}));
    // A format code of 3 where the accepted files have 1.
    wavetest::WriteFile("float.wav", wavetest::Riff({wavetest::Chunk("fmt ", wavetest::Format(3, 1, 44100, 32)),
                                                      wavetest::Chunk("data", {0, 0, 0, 0})}));
    // A format chunk with no data chunk after it.
    wavetest::WriteFile("nodata.wav", wavetest::Riff({wavetest::Chunk("fmt ", wavetest::Format(1, 1, 44100, 16))}));
    std::filesystem::create_directory("folder.wav");
    // 511 bytes are taken (the file is missing), 512 are not read at all.
    const std::string longest = "/" + std::string(254, 'a') + "/" + std::string(255, 'b');
    // 1 + 254 + 1 + 255 = 511 characters, the limit itself; one more character turns the answer
    // from NotPcm into NameTooLong.
    ASSERT_EQ(longest.size(), oscilla::kFileNameMax);

    struct Case {
        std::string path;
        LoadResult result;
    };
    // Every refusal but the over-long name reports NotPcm, a missing file and a folder included.
    const Case cases[] = {
        {"absent.wav", LoadResult::NotPcm},       {"empty.wav", LoadResult::NotPcm},
        {"header.wav", LoadResult::NotPcm},       {"text.wav", LoadResult::NotPcm},
        {"24bit.wav", LoadResult::NotPcm},        {"float.wav", LoadResult::NotPcm},
        {"nodata.wav", LoadResult::NotPcm},       {"folder.wav", LoadResult::NotPcm},
        {longest, LoadResult::NotPcm},            {longest + "c", LoadResult::NameTooLong},
    };
    // Each case first loads this good stereo file into a fresh view, so the checks show a refused
    // load clearing what the earlier load left.
    const std::string previous = WriteWave("good.wav", 2, 44100, 16, {1, 2});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.substr(0, 40));
        WaveView view;
        ASSERT_EQ(view.Load(previous.c_str(), kNow), LoadResult::Loaded);
        EXPECT_EQ(view.Load(c.path.c_str(), kNow), c.result);
        EXPECT_EQ(view.Count, 0);
        EXPECT_FALSE(view.Stereo);
        EXPECT_TRUE(view.LeftPath().empty());
        // FileName keeps the refused path, except when the name is too long, where it stays empty.
        EXPECT_EQ(view.FileName, c.result == LoadResult::NameTooLong ? "" : c.path);
        // The view's folder outlives its files: it goes only when the view is destroyed, as the
        // check after the loop shows.
        EXPECT_EQ(folder.TemporaryFiles().size(), 1u) << "only the view's empty folder";
    }
    EXPECT_TRUE(folder.TemporaryFiles().empty());
}

TEST(WaveView, ATemporaryFolderThatCannotBeMadeMakesTheDataUnreadable) {
    viewertest::ViewerFolder folder;
    const std::string path = WriteWave("good.wav", 1, 44100, 16, {1, 2});
    // TMPDIR names a folder two levels below the test folder that does not exist, so Load answers
    // Unreadable rather than NotPcm.
    setenv("TMPDIR", folder.Path("missing/folder").c_str(), 1);
    WaveView view;
    EXPECT_EQ(view.Load(path.c_str(), kNow), LoadResult::Unreadable);
    EXPECT_EQ(view.Count, 0);
    EXPECT_TRUE(view.LeftPath().empty());
}

TEST(WaveView, TemporaryNamesComeFromDayMonthAndTime) {
    std::tm t{};
    t.tm_mday = 9;
    t.tm_mon = 11; // December
    t.tm_hour = 19;
    t.tm_min = 45;
    t.tm_sec = 30;
    // Day, month, hour, minute and second, two digits each; tm_mon counts from 0, so 11 gives "12"
    // and 0 gives "01".
    EXPECT_EQ(oscilla::TemporaryName(t, "lft"), "0912194530.lft");
    t.tm_mday = 1;
    t.tm_mon = 0;
    t.tm_hour = t.tm_min = t.tm_sec = 0;
    EXPECT_EQ(oscilla::TemporaryName(t, "rht"), "0101000000.rht");
}

TEST(WaveView, TheScrollBarsScaleFollowsWidthZoomAndCount) {
    struct Case {
        int width, zoom;
        int64_t count;
        int maximum, page, step;
    };
    // From the rows: page = (width - 1) * zoom, never below 0; step = page / 5, at least 1;
    // maximum = count - page, at least 0 and at most INT_MAX. For example 536 wide at zoom 2 gives
    // page 1070, step 214 and maximum 43030, while at zoom 256 the page of 136960 exceeds 44100
    // frames and the maximum is 0.
    const Case cases[] = {
        {536, 1, 44100, 44100 - 535, 535, 107},
        {536, 2, 44100, 44100 - 1070, 1070, 214},
        {536, 256, 44100, 0, 535 * 256, 535 * 256 / 5},
        {536, 256, 535 * 256 + 7, 7, 535 * 256, 535 * 256 / 5},
        {536, 1, 100, 0, 535, 107},                // shorter than a page
        {5, 1, 100, 96, 4, 1},                     // a step below 1 is 1
        {1, 4, 100, 100, 0, 1},                    // no width: no page
        {0, 4, 0, 0, 0, 1},                        // nothing at all
        {536, 1, int64_t(INT_MAX) * 2, INT_MAX, 535, 107}, // beyond a scroll bar's range
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x" << c.zoom << " " << c.count);
        const oscilla::ScrollScale s = oscilla::RescaleScroll(c.width, c.zoom, c.count);
        EXPECT_EQ(s.maximum, c.maximum);
        EXPECT_EQ(s.page, c.page);
        EXPECT_EQ(s.step, c.step);
    }
}

} // namespace
