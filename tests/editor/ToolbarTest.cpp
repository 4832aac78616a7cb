// The toolbar file "kmr.tbr" and the places of the toolbar's buttons, with
// the types loaded as 0 Tonegen, 1 Delay, 2 Plusbox.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "EditorTest.h"
#include "Host.h"
#include "Utbctrl.h"

namespace {

// The fixture loads the three plug-ins in this order from KMR_PLUGIN_DIR, so they become types 0,
// 1 and 2. It then sets each PanelPos to its type index, so every test starts with the buttons in
// load order.
class ToolbarFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        host.Types.SetFolder(KMR_PLUGIN_DIR);
        for (const char *name : {"Tonegen.kmd", "Delay.kmd", "Plusbox.kmd"})
            ASSERT_GE(host.LoadPlugin(name).type, 0) << name;
        for (int t = 0; t < 3; ++t) types.GetType(t).PanelPos = t;
    }

    // (PanelPos, OnPanel) of types 0..2.
    std::vector<std::pair<int, bool>> Places() const {
        std::vector<std::pair<int, bool>> p;
        for (int t = 0; t < 3; ++t) p.emplace_back(types.GetType(t).PanelPos, types.GetType(t).OnPanel);
        return p;
    }

    using Places_ = std::vector<std::pair<int, bool>>;
    // The folder is declared before host, so it is created first and removed only after host is
    // gone.
    edtest::TempFolder folder;
    kmr::Host host;
    AVMODULES &types = host.Types;
};

TEST_F(ToolbarFileTest, ReadsPlacesAndWritesThemBackInPositionOrder) {
    // The name "delay.kmd" matches Delay whatever its case. A '-' line gives OnPanel true (the
    // module window) and a '+' line gives false. Positions follow the order of the lines, and
    // Plusbox, which is not listed, is appended at position 2.
    edtest::WriteFile("kmr.tbr", "-delay.kmd\n+Tonegen.kmd\n");
    ASSERT_TRUE(kmr::LoadToolbarFile(types));
    // Delay first and in the module window, Tonegen next, Plusbox appended.
    EXPECT_EQ(Places(), (Places_{{1, false}, {0, true}, {2, false}}));

    // The layout holds six fixed controls, tags 2000 to 2005 at left 8 + 32k (8, 40, … 168), then
    // a 4-pixel separator with tag -1 at 208, then one button for each type whose OnPanel is
    // false, in PanelPos order. Delay is therefore left out. Tonegen sits at 216 (208 + 4 + 4) and
    // Plusbox 32 further at 248. The button of the type passed as the second argument, here 0, is
    // the pressed one.
    const std::vector<kmr::PanelControl> layout = kmr::PanelLayout(types, 0);
    ASSERT_EQ(layout.size(), 9u);
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(layout[k].tag, 2000 + k);
        EXPECT_EQ(layout[k].left, 8 + 32 * k);
    }
    EXPECT_EQ(layout[6].tag, -1);
    EXPECT_EQ(layout[6].left, 208);
    EXPECT_EQ(layout[6].width, 4);
    EXPECT_EQ(layout[7].tag, 0); // Tonegen
    EXPECT_EQ(layout[7].left, 216);
    EXPECT_TRUE(layout[7].pressed);
    EXPECT_EQ(layout[8].tag, 2); // Plusbox
    EXPECT_EQ(layout[8].left, 248);
    EXPECT_FALSE(layout[8].pressed);

    ASSERT_TRUE(kmr::SaveToolbarFile(types));
    // SaveToolbarFile writes the lines in PanelPos order, with each type's own file name, so
    // "delay.kmd" comes back as "Delay.kmd".
    EXPECT_EQ(edtest::ReadFile("kmr.tbr"), "-Delay.kmd\n+Tonegen.kmd\n+Plusbox.kmd\n");
}

TEST_F(ToolbarFileTest, ReadingTable) {
    struct Case {
        const char *what;
        std::string file;
        Places_ places;
    };
    const std::string longLine = "+" + std::string(199, 'x');
    // Cases traced: a repeated name, in any case, keeps the place and sign of its first line.
    // Unknown, empty and bare "+" lines take no position. The 200-character line stops the
    // reading, so Delay after it is appended. A 127-character line is skipped as an unknown name,
    // and Delay after it is still read at position 1.
    const Case cases[] = {
        {"carriage returns dropped", "+Plusbox.kmd\r\n-Tonegen.kmd\r\n", {{1, true}, {2, false}, {0, false}}},
        {"last line without line feed", "+Plusbox.kmd\n-Delay.kmd", {{2, false}, {1, true}, {0, false}}},
        {"unknown names take no place", "+Nothing.kmd\n\n+\n-Plusbox.kmd\n", {{1, false}, {2, false}, {0, true}}},
        {"a repeated name keeps its first place", "+Delay.kmd\n-Delay.kmd\n+Plusbox.kmd\n+delay.KMD\n",
         {{2, false}, {0, false}, {1, false}}},
        {"a long line ends the reading", "-Plusbox.kmd\n" + longLine + "\n-Delay.kmd\n",
         {{1, false}, {2, false}, {0, true}}},
        {"127 characters are still a line", "-Plusbox.kmd\n+" + std::string(126, 'x') + "\n-Delay.kmd\n",
         {{2, false}, {1, true}, {0, true}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // OnPanel is reset before each case, so a flag left by the previous case cannot appear in
        // this one's expected places.
        for (int t = 0; t < 3; ++t) types.GetType(t).OnPanel = false;
        edtest::WriteFile("kmr.tbr", c.file);
        ASSERT_TRUE(kmr::LoadToolbarFile(types));
        EXPECT_EQ(Places(), c.places);
    }
}

// Delay's flag is set first, so a false read that still changed the types would be seen in Places
// below.
TEST_F(ToolbarFileTest, MissingFileChangesNothing) {
    types.GetType(1).OnPanel = true;
    EXPECT_FALSE(kmr::LoadToolbarFile(types));
    // Nor does a name that is no regular file: a folder, or a FIFO that
    // would hold the start-up waiting for a writer.
    ASSERT_EQ(mkfifo("kmr.tbr", 0600), 0);
    EXPECT_FALSE(kmr::LoadToolbarFile(types));
    ASSERT_EQ(unlink("kmr.tbr"), 0);
    ASSERT_EQ(mkdir("kmr.tbr", 0700), 0);
    EXPECT_FALSE(kmr::LoadToolbarFile(types));
    EXPECT_EQ(Places(), (Places_{{0, false}, {1, true}, {2, false}}));
    // Buttons in the module window leave no gap on the toolbar.
    const std::vector<kmr::PanelControl> layout = kmr::PanelLayout(types, 1);
    ASSERT_EQ(layout.size(), 9u);
    EXPECT_EQ(layout[7].tag, 0);
    EXPECT_EQ(layout[8].tag, 2);
    EXPECT_EQ(layout[8].left, 248);
    EXPECT_FALSE(layout[7].pressed || layout[8].pressed);
}

} // namespace
