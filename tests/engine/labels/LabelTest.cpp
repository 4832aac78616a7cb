/*
 * Tests the label table: labels exist only once an owner is set, take the lowest free of 64 slots,
 * and report creation, change and deletion to the owner. Save writes a named section with a count
 * followed by one entry per label that has visible text. Load reads that format back, refuses
 * damaged or truncated input, and reports how far the labels reach. Each test reads bytes at fixed
 * offsets to pin the format down.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Cp1251.h"
#include "Label.h"
#include "MemoryStream.h"

using kmr::LABCLASS;
using kmr::LABEL;

namespace {

// Records what the engine told the editor.
struct Host : kmr::LabelHost {
    // Each notification is kept as a sign and a slot, so deleting slot 63 is recorded as "-63".
    std::vector<std::string> events;
    void LabelCreated(int slot, LABEL &) override { events.push_back("+" + std::to_string(slot)); }
    void LabelChanged(int slot, LABEL &) override { events.push_back("~" + std::to_string(slot)); }
    void LabelDeleted(int slot) override { events.push_back("-" + std::to_string(slot)); }
};

// A failed Save is recorded as a test failure, but the bytes written so far are still returned.
std::vector<unsigned char> saved(const LABCLASS &labels) {
    MemoryStream out;
    EXPECT_TRUE(labels.Save(&out));
    return out.bytes;
}

TEST(Labels, SlotsAndDefaults) {
    LABCLASS labels;
    EXPECT_EQ(labels.CreateLabel(10, 50, "x"), nullptr) << "no owner, no label";
    Host host;
    labels.SetOwner(&host);
    LABEL *first = labels.CreateLabel(10, 50, "");
    ASSERT_NE(first, nullptr);
    // Empty text is replaced by a row of dashes so the new label stays visible.
    EXPECT_EQ(first->Text, "------------------");
    EXPECT_EQ(first->Left, 10);
    EXPECT_EQ(first->Color, kmr::kColorButtonFace);
    for (int i = 1; i < 6; ++i) ASSERT_NE(labels.CreateLabel(0, 0, "t"), nullptr);
    EXPECT_TRUE(labels.DeleteLabel(3));
    EXPECT_FALSE(labels.DeleteLabel(3));
    EXPECT_FALSE(labels.DeleteLabel(64));
    EXPECT_FALSE(labels.DeleteLabel(-1));
    // Slot 3 is the only free one after the deletion, so the new label takes it and its Tag equals
    // its slot.
    LABEL *again = labels.CreateLabel(0, 0, "new");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->Tag, 3);
    EXPECT_EQ(labels.Get(3), again);

    for (int i = 6; i < LABCLASS::kSlots; ++i) ASSERT_NE(labels.CreateLabel(0, 0, "t"), nullptr);
    EXPECT_EQ(labels.FreeLabelSlot(), -1);
    EXPECT_EQ(labels.CreateLabel(0, 0, "t"), nullptr);
    EXPECT_EQ(labels.CountLabels(), 64);
    labels.ClearAll();
    EXPECT_EQ(labels.CountLabels(), 0);
    EXPECT_EQ(host.events.back(), "-63");
}

TEST(Labels, SectionLayout) {
    Host host;
    LABCLASS labels;
    labels.SetOwner(&host);
    auto empty = saved(labels);
    // An empty section is the 14-byte name "LABELS_SECTION" followed by a 4-byte count of 0.
    ASSERT_EQ(empty.size(), 18u);
    EXPECT_EQ(std::string(empty.begin(), empty.begin() + 14), "LABELS_SECTION");

    LABEL *a = labels.CreateLabel(5, 6, "A");
    a->Width = 30;
    a->Height = 13;
    a->FontStyle = kmr::StyleBold | kmr::StyleItalic;
    labels.CreateLabel(0, 0, "   "); // only spaces: neither counted nor written
    auto bytes = saved(labels);
    // Header 18, then per label a 4-byte length L, a 4-byte check value, L text bytes (here 1) and
    // a 172-byte property block.
    ASSERT_EQ(bytes.size(), 18u + 4 + 4 + 1 + 172);
    // Reads a little-endian 32-bit value at byte offset o.
    auto at32 = [&](size_t o) { return (int32_t)(bytes[o] | bytes[o + 1] << 8 | bytes[o + 2] << 16 | bytes[o + 3] << 24); };
    EXPECT_EQ(at32(14), 1) << "count";
    EXPECT_EQ(at32(18), 1) << "L";
    EXPECT_EQ(at32(22), -1) << "check";
    EXPECT_EQ(bytes[26], 'A');
    // 18 + 4 + 4 + 1 = 27 is where the first property block starts. Its offsets are alignment +0,
    // auto size +1, transparency +2, left +4, top +8, height +12, width +16, colour +20, font
    // colour +24, font name +32 to +160, style +164, pitch +166 and pixels per inch +168.
    const size_t p = 27;
    EXPECT_EQ(bytes[p + 1], 1) << "auto size";
    EXPECT_EQ(at32(p + 4), 5);
    EXPECT_EQ(at32(p + 8), 6);
    EXPECT_EQ(at32(p + 12), 13) << "height before width";
    EXPECT_EQ(at32(p + 16), 30);
    EXPECT_EQ((uint32_t)at32(p + 20), 0x8000000Fu);
    EXPECT_EQ(std::string((const char *)&bytes[p + 32]), "DejaVu Sans");
    EXPECT_EQ(bytes[p + 164], 3);
    EXPECT_EQ(bytes[p + 165], 204);
    EXPECT_EQ(at32(p + 168), 96);
}

TEST(Labels, RoundTripKeepsEveryProperty) {
    Host host;
    LABCLASS labels;
    labels.SetOwner(&host);
    LABEL *l = labels.CreateLabel(100, 200, kmr::Utf8ToCp1251("Генератор\r\nи фильтр"));
    l->Width = 120;
    l->Height = 40;
    l->AutoSize = false;
    l->Alignment = kmr::AlignCenter;
    l->Transparent = true;
    l->Color = 0x00336699;
    l->FontColor = 0x000000FF;
    l->FontHeight = -16;
    std::strcpy(l->FontName, "DejaVu Serif");
    l->FontSize = 12;
    l->FontStyle = kmr::StyleUnderline | kmr::StyleStrikeOut;
    l->Pitch = 2;
    l->PixelsPerInch = 120;
    labels.CreateLabel(300, 10, "second");
    auto first = saved(labels);

    LABCLASS back;
    back.SetOwner(&host);
    MemoryStream in(first);
    int maxX = 0, maxY = 0;
    // Load also reports the furthest right and bottom edges. The second label reaches 300 plus its
    // width, and the first reaches 200 + 40 = 240 down.
    ASSERT_TRUE(back.Load(&in, maxX, maxY));
    EXPECT_EQ(in.pos, first.size());
    EXPECT_EQ(back.CountLabels(), 2);
    EXPECT_EQ(kmr::Cp1251ToUtf8(back.Get(0)->Text), "Генератор\r\nи фильтр");
    EXPECT_EQ(maxX, 300 + back.Get(1)->Width);
    EXPECT_EQ(maxY, 240);
    // Saving the loaded table must give back exactly the same bytes, so no property is lost or
    // changed.
    EXPECT_EQ(saved(back), first);
}

TEST(Labels, DamagedSectionsAreRefused) {
    Host host;
    LABCLASS labels;
    labels.SetOwner(&host);
    labels.CreateLabel(0, 0, "one");
    labels.CreateLabel(0, 0, "two");
    auto good = saved(labels);
    // 18 header bytes + 8 for length and check + 3 text bytes of "one" = 29. The second entry
    // starts 172 bytes later, at 201.
    const size_t first = 18 + 8 + 3;        // the first entry's properties
    const size_t second = first + 172;      // where the second entry starts

    struct Case {
        const char *what;
        size_t offset;
        std::vector<unsigned char> bytes;
        // 1 means the first entry was loaded before the damage was found. 0 means the old label
        // was cleared and nothing was kept.
        int labelsLeft; // -1: the labels already there stay
    } cases[] = {
        {"wrong header", 0, {'X'}, -1},
        {"negative count", 14, {0xFF, 0xFF, 0xFF, 0xFF}, -1},
        {"count above 64", 14, {65, 0, 0, 0}, -1},
        {"check value not -L at the second label", second + 4, {0xFE, 0xFF, 0xFF, 0xFF}, 1},
        {"negative length", 18, {0xFF, 0xFF, 0xFF, 0xFF}, 0},
        {"length beyond the bytes present", second, {0xFF, 0xFF, 0xFF, 0x7F}, 1},
        // Properties of the first label that the format cannot hold.
        {"alignment 3", first + 0, {3}, 0},
        {"auto size flag 2", first + 1, {2}, 0},
        {"transparency flag 0xFF", first + 2, {0xFF}, 0},
        {"negative height", first + 12, {0xFF, 0xFF, 0xFF, 0xFF}, 0},
        {"negative width", first + 16, {0xFE, 0xFF, 0xFF, 0xFF}, 0},
        {"colour of neither kind", first + 20, {0, 0, 0, 0x40}, 0},
        {"font colour index above 255", first + 24, {0, 1, 0, 0x80}, 0},
        {"unknown style bit", first + 164, {0x10}, 0},
        {"pitch 3", first + 166, {3}, 0},
        {"no resolution", first + 168, {0, 0, 0, 0}, 0},
    };
    for (auto &c : cases) {
        auto bytes = good;
        std::copy(c.bytes.begin(), c.bytes.end(), bytes.begin() + c.offset);
        // The check must equal -L, so a length of 0x7FFFFFFF needs a check of -0x7FFFFFFF. Only
        // the missing bytes can then cause the refusal.
        if (c.offset == second) { // keep the check value consistent with the huge length
            int32_t check = -0x7FFFFFFF;
            std::memcpy(&bytes[second + 4], &check, 4);
        }
        LABCLASS back;
        back.SetOwner(&host);
        // The extra "old" label shows whether Load cleared the table before refusing.
        back.CreateLabel(0, 0, "old");
        MemoryStream in(bytes);
        int mx = 0, my = 0;
        EXPECT_FALSE(back.Load(&in, mx, my)) << c.what;
        EXPECT_EQ(back.CountLabels(), c.labelsLeft < 0 ? 1 : c.labelsLeft) << c.what;
    }

    // Every truncation fails cleanly.
    for (size_t n = 0; n < good.size(); ++n) {
        LABCLASS back;
        back.SetOwner(&host);
        // Every proper prefix is tried, from an empty stream up to one byte short of the full
        // section.
        MemoryStream in(std::vector<unsigned char>(good.begin(), good.begin() + n));
        int mx = 0, my = 0;
        EXPECT_FALSE(back.Load(&in, mx, my)) << n;
    }

    // No owner: nothing is read.
    LABCLASS ownerless;
    MemoryStream in(good);
    int mx = 0, my = 0;
    EXPECT_FALSE(ownerless.Load(&in, mx, my));
}

TEST(Labels, FontNameStaysTerminatedWithinItsField) {
    Host host;
    LABCLASS labels;
    labels.SetOwner(&host);
    labels.CreateLabel(0, 0, "A");
    auto bytes = saved(labels);
    // The 128-byte font name field of the only label is filled without a terminator. The loaded
    // name keeps 127 bytes, so its last byte is forced to zero.
    std::fill(bytes.begin() + 27 + 32, bytes.begin() + 27 + 160, 'F');
    LABCLASS back;
    back.SetOwner(&host);
    MemoryStream in(bytes);
    int mx = 0, my = 0;
    ASSERT_TRUE(back.Load(&in, mx, my));
    EXPECT_EQ(std::string(back.Get(0)->FontName), std::string(127, 'F'));
}

} // namespace
