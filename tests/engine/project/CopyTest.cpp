/*
 * Tests the MODULECOPY clipboard. CopyModule records an instance of the scheme, and PasteModule
 * then creates a new instance of the last copied type at a point moved onto a 16-pixel grid. The
 * new instance carries the copy's amp and the type's own bytes but not its nets, and its pins then
 * join wires lying under them. A paste returns the new slot (0 when nothing was copied or the
 * scheme is full), whether the project changed, and the nets it joined. The fixture loads two
 * types and places instances by file name.
 */
#include <gtest/gtest.h>

#include "Host.h"
#include "ModuleCopy.h"

namespace {

// Each test gets a fresh Host and an empty clipboard; scheme and wires are references into host,
// so they must be declared after it.
class ModuleCopy : public ::testing::Test {
protected:
    kmr::Host host;
    MODULES &scheme = host.Scheme;
    WIRES &wires = host.Wires;
    kmr::MODULECOPY copy;

    void SetUp() override {
        host.Types.SetFolder(KMR_PROJECT_PLUGINS);
        for (const char *name : {"Plusbox.kmd", "Datamod.kmd"}) ASSERT_EQ(host.LoadPlugin(name).reason, "") << name;
    }
    int add(const char *name, int x, int y) {
        int t = host.Types.FindByFileName(name);
        int slot = scheme.AddInstance(host.Types.GetType(t), t);
        scheme.Get(slot)->loc.Set(x, y);
        return slot;
    }
    // The first int32 of the type's own bytes, which sit right after the MODULE part of the
    // instance.
    static int32_t &value(MODULE *m) { return *reinterpret_cast<int32_t *>(reinterpret_cast<char *>(m) + sizeof(MODULE)); }
};

TEST_F(ModuleCopy, PasteGivesAnEqualIndependentInstanceAtTheSnappedPoint) {
    EXPECT_FALSE(copy.CanPaste());
    EXPECT_EQ(copy.PasteModule(scheme, wires, {100, 100}).slot, 0) << "nothing copied";

    int a = add("Datamod.kmd", 16, 48);
    scheme.Get(a)->amp = 50;
    value(scheme.Get(a)) = 99;
    scheme.Get(a)->wireout = 4; // connected where it stands
    copy.CopyModule(scheme, a);
    ASSERT_TRUE(copy.CanPaste());

    auto r1 = copy.PasteModule(scheme, wires, {105, 121});
    auto r2 = copy.PasteModule(scheme, wires, {200, 40});
    ASSERT_EQ(r1.slot, 2);
    ASSERT_EQ(r2.slot, 3);
    EXPECT_TRUE(r1.changed);
    MODULE *p = scheme.Get(r1.slot);
    EXPECT_EQ(p->amp, 50.0);
    EXPECT_EQ(value(p), 99);
    // The asked point (105,121) lands on the grid point (112,128).
    EXPECT_EQ(p->loc.x, 112);
    EXPECT_EQ(p->loc.y, 128);
    // The copied instance had net 4 on its output, but no wire lies under the pasted output pin,
    // so the paste leaves it unconnected.
    EXPECT_EQ(p->wireout, 0) << "no connection without a wire";
    value(p) = 1;
    EXPECT_EQ(value(scheme.Get(r2.slot)), 99) << "two pastes are independent";
}

TEST_F(ModuleCopy, LastCopiedTypeIsPastedAndPinsJoinWires) {
    int a = add("Datamod.kmd", 16, 48);
    int b = add("Plusbox.kmd", 80, 48);
    copy.CopyModule(scheme, a);
    // The second copy replaces the first, so the paste below makes a Plusbox.
    copy.CopyModule(scheme, b);
    // A wire under the output pin of the pasted instance at (160, 48): (192, 64).
    int net = wires.AddSegment({{192, 64}, {240, 64}, 0});
    ASSERT_NE(net, 0);
    auto r = copy.PasteModule(scheme, wires, {160, 48});
    ASSERT_NE(r.slot, 0);
    EXPECT_STREQ(host.Types.TypeName(scheme.Get(r.slot)->Index), "Plusbox.kmd");
    EXPECT_EQ(scheme.Get(r.slot)->wireout, net);
    // The one wire under the output pin gives exactly one joined net, the net AddSegment returned.
    EXPECT_EQ(r.nets.count, 1);
}

TEST_F(ModuleCopy, FullSchemeOnlyMarksTheProjectChanged) {
    int a = add("Plusbox.kmd", 0, 48);
    copy.CopyModule(scheme, a);
    while (scheme.CountInstances() < MODULES::kMaxInstances) add("Plusbox.kmd", 0, 48);
    auto r = copy.PasteModule(scheme, wires, {0, 0});
    // changed is true even though no instance could be added and the slot is 0.
    EXPECT_TRUE(r.changed);
    EXPECT_EQ(r.slot, 0);
    EXPECT_EQ(scheme.CountInstances(), MODULES::kMaxInstances);
}

} // namespace
