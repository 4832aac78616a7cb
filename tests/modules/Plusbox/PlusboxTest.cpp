// The adder through its entry point.
#include <optional>

#include "ModuleHost.h"

namespace {

using kmrtest::Near;

class PlusboxTest : public kmrtest::ModuleHost {
protected:
    void SetUp() override { Load("Plusbox.kmd"); }
};

TEST_F(PlusboxTest, DeclaresItself) {
    // Compares the library's declared facts, both of its names among them, with the listed values.
    ExpectFacts({"Plusbox.kmd", 136, {{0, 8}, {0, 24}, {-1, -1}, {-1, -1}}, {32, 16}, 0,
                 "Сумматор сигналов", "Adder", 732});
}

TEST_F(PlusboxTest, AddsScalesAndAlwaysClips) {
    // An empty optional marks an input left unconnected: its wire is 0 and no net is set for it.
    const std::optional<double> open; // an unconnected input
    // The factor is a percentage. 1000 at 50 gives 500, while 30000 plus 30000 at 100 gives 60000,
    // which is clipped to 32767 even with Limitation off. At 50 the same sum halves to 20000 and
    // passes unclipped.
    struct Case {
        std::optional<double> x1, x2;
        double amp;
        bool limitation;
        double expected;
    } cases[] = {
        {open, open, 100, true, 0.0},
        {1000.0, open, 50, true, 500.0},
        {1000.0, -250.0, 100, false, 750.0},
        {30000.0, 30000.0, 100, false, 32767.0}, // clipped whatever the switch says
        {-30000.0, -30000.0, 100, false, -32768.0},
        {20000.0, 20000.0, 50, false, 20000.0},
        {30000.0, 30000.0, 0, true, 0.0},
        {NAN, 10.0, 100, false, -32768.0}, // a NaN sum is never passed on
    };
    auto *m = New();
    m->wireout = 9;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case &c = cases[i];
        SCOPED_TRACE(i);
        // Connected inputs read nets 3 and 4. Those nets hold -1 when the input is open, so any
        // read of an open input would show in the sum.
        m->wirein[0] = c.x1 ? 3 : 0;
        m->wirein[1] = c.x2 ? 4 : 0;
        val[3] = c.x1.value_or(-1.0);
        val[4] = c.x2.value_or(-1.0);
        m->amp = c.amp;
        params.Limitation = c.limitation;
        // A value no case expects, so a missing write leaves it in place and fails the check.
        val[9] = 12345.0;
        kmr::plugin::Count(type, m, (int)i);
        EXPECT_TRUE(Near(val[9], c.expected));
        // Open inputs point at net 0, which Count must leave at 0.
        EXPECT_EQ(val[0], 0.0);
    }
}

TEST_F(PlusboxTest, UnconnectedOutputWritesNothing) {
    auto *m = New();
    m->wirein[0] = 1;
    val[1] = 500.0;
    // A snapshot of every net. With no output wire set, Count may not change any of them.
    auto before = std::vector<double>(val, val + kNetCount);
    kmr::plugin::Count(type, m, 0);
    EXPECT_EQ(std::vector<double>(val, val + kNetCount), before);
}

TEST_F(PlusboxTest, NoOwnDataRowsOrRun) { ExpectNoOwnData(); }

TEST_F(PlusboxTest, CopyAndPasteWholeInstance) {
    auto *a = New();
    auto *b = New();
    EXPECT_FALSE(kmr::plugin::Paste(type, b)) << "nothing copied yet";
    a->amp = 37.5;
    a->wirein[1] = 6;
    std::strcpy(a->UserName, "mix");
    ASSERT_TRUE(kmr::plugin::Copy(type, a));
    // The pasted bytes must match the instance as it was at Copy, not after the later change to
    // amp.
    auto atCopy = Bytes(a);
    a->amp = 1.0;
    ASSERT_TRUE(kmr::plugin::Paste(type, b));
    EXPECT_EQ(Bytes(b), atCopy);
}

} // namespace
