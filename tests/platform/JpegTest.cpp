// Decoding JPEG pictures: what the splash window shows, and what it must
// refuse without a word.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Jpeg.h"
#include "Resource.h"

namespace {

std::vector<uint8_t> FileBytes(const std::string &path) {
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(kmr::ReadWholeFile(path, bytes)) << path;
    return bytes;
}

bool Decode(const std::vector<uint8_t> &bytes, kmr::Picture &out) {
    return kmr::DecodeJpeg(bytes.data(), bytes.size(), out);
}

uint32_t Channel(uint32_t pixel, int shift) { return (pixel >> shift) & 0xFF; }

} // namespace

TEST(Jpeg, DecodesColourGreyAndProgressivePictures) {
    kmr::Picture p;
    ASSERT_TRUE(Decode(FileBytes(KMR_SPLASH_JPEG), p));
    EXPECT_EQ(p.width, 300);
    EXPECT_EQ(p.height, 200);
    EXPECT_FALSE(p.Empty());

    ASSERT_TRUE(Decode(FileBytes(KMR_TEST_DATA "/grey.jpg"), p));
    ASSERT_EQ(p.width, 16);
    ASSERT_EQ(p.height, 8);
    // A grey gradient from black at the top to white at the bottom.
    const uint32_t top = p.At(3, 0), bottom = p.At(3, 7);
    EXPECT_EQ(Channel(top, 16), Channel(top, 0));
    EXPECT_LT(Channel(top, 8), 40u);
    EXPECT_GT(Channel(bottom, 8), 215u);
    EXPECT_EQ(top >> 24, 0xFFu);

    ASSERT_TRUE(Decode(FileBytes(KMR_TEST_DATA "/progressive.jpg"), p));
    const uint32_t blue = p.At(5, 5); // #3060C0
    EXPECT_NEAR(int(Channel(blue, 16)), 0x30, 6);
    EXPECT_NEAR(int(Channel(blue, 8)), 0x60, 6);
    EXPECT_NEAR(int(Channel(blue, 0)), 0xC0, 6);
}

TEST(Jpeg, RefusesWhatIsNoWholePicture) {
    const std::vector<uint8_t> good = FileBytes(KMR_SPLASH_JPEG);
    ASSERT_GT(good.size(), 1000u);
    std::vector<uint8_t> cut(good.begin(), good.begin() + long(good.size() / 2));
    std::vector<uint8_t> headerOnly(good.begin(), good.begin() + 200);
    std::vector<uint8_t> noMarker(good.begin() + 2, good.end());
    std::vector<uint8_t> zeroWidth = good;
    // The frame header (FFC0 or FFC2) holds the height and width after its
    // length and precision; a width of 0 is no picture.
    for (size_t i = 0; i + 9 < zeroWidth.size(); ++i)
        if (zeroWidth[i] == 0xFF && (zeroWidth[i + 1] == 0xC0 || zeroWidth[i + 1] == 0xC2)) {
            zeroWidth[i + 7] = 0;
            zeroWidth[i + 8] = 0;
            break;
        }
    const std::string text = "not a picture at all";
    const std::vector<uint8_t> plainText(text.begin(), text.end());
    struct Case {
        const char *what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"two bytes", {0xFF, 0xD8}},
        {"text", plainText},
        {"cut in half", cut},
        {"header only", headerOnly},
        {"no start marker", noMarker},
        {"width 0", zeroWidth},
        {"CMYK", FileBytes(KMR_TEST_DATA "/cmyk.jpg")},
    };
    for (const Case &c : cases) {
        kmr::Picture p;
        p.width = 7; // untouched on failure
        EXPECT_FALSE(Decode(c.bytes, p)) << c.what;
        EXPECT_EQ(p.width, 7) << c.what;
    }
    kmr::Picture p;
    EXPECT_FALSE(kmr::DecodeJpeg(nullptr, 100, p));
}
