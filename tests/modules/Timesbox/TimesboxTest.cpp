// The multiplier through its entry point.
#include <optional>

#include "ModuleHost.h"

namespace {

using kmrtest::Near;

class TimesboxTest : public kmrtest::ModuleHost {
protected:
    void SetUp() override { Load("Timesbox.kmd"); }
};

TEST_F(TimesboxTest, DeclaresItself) {
    ExpectFacts({"Timesbox.kmd", 136, {{0, 8}, {0, 24}, {-1, -1}, {-1, -1}}, {32, 16}, 0,
                 "Умножитель сигналов", "Multiplier", 731});
}

TEST_F(TimesboxTest, MultipliesOnTheSampleScaleAndClipsOnlyWhenLimited) {
    // An empty optional stands for an unconnected input. Its case wires that input to net 0.
    const std::optional<double> open; // an unconnected input
    // The table bears out output = x1 · x2 / 32767 · amp / 100, clipped to [-32768, 32767] only
    // when limited. For example, 16384 · 32767 / 32767 · 2 = 32768, which limitation cuts to
    // 32767.
    struct Case {
        std::optional<double> x1, x2;
        double amp;
        bool limitation;
        double expected;
    } cases[] = {
        {32767.0, 32767.0, 100, true, 32767.0},
        {16384.0, 32767.0, 200, false, 32768.0},
        {16384.0, 32767.0, 200, true, 32767.0},
        {-32768.0, -32768.0, 100, false, 32768.0 * 32768.0 / 32767.0},
        {-32768.0, -32768.0, 100, true, 32767.0},
        {-32768.0, 32767.0, 200, false, -65536.0},
        {-32768.0, 32767.0, 200, true, -32768.0},
        {1000.0, -32767.0, 50, true, -500.0},
        {1000.0, open, 100, false, 0.0},
        {open, 1000.0, 100, false, 0.0},
        {NAN, 1.0, 100, true, -32768.0}, // clipping turns NaN into the lower end
    };
    auto *m = New();
    m->wireout = 2;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case &c = cases[i];
        SCOPED_TRACE(i);
        m->wirein[0] = c.x1 ? 5 : 0;
        m->wirein[1] = c.x2 ? 6 : 0;
        // An unconnected input's net still holds -1.0, yet the expected result is 0, so that net
        // is not used as a value.
        val[5] = c.x1.value_or(-1.0);
        val[6] = c.x2.value_or(-1.0);
        m->amp = c.amp;
        params.Limitation = c.limitation;
        kmr::plugin::Count(type, m, (int)i);
        EXPECT_TRUE(Near(val[2], c.expected));
    }

    // Without limitation nothing is clipped, not even NaN.
    params.Limitation = false;
    // Net 6 still holds the last case's 1.0, so only the NaN on net 5 decides the result.
    m->wirein[0] = 5;
    m->wirein[1] = 6;
    val[5] = NAN;
    kmr::plugin::Count(type, m, 0);
    EXPECT_TRUE(std::isnan(val[2]));
}

TEST_F(TimesboxTest, UnconnectedOutputWritesNothing) {
    auto *m = New();
    // The output stays as New sets it, while both inputs read net 1 holding 500. Every net must
    // come out unchanged, net 1 included.
    m->wirein[0] = m->wirein[1] = 1;
    val[1] = 500.0;
    auto before = std::vector<double>(val, val + kNetCount);
    kmr::plugin::Count(type, m, 0);
    EXPECT_EQ(std::vector<double>(val, val + kNetCount), before);
}

TEST_F(TimesboxTest, NoOwnDataRowsOrRun) { ExpectNoOwnData(); }

// Paste fails until a Copy has been made. After that it writes the whole copied instance, wires
// included, and a later Copy replaces the stored one.
TEST_F(TimesboxTest, CopyAndPasteWholeInstance) {
    auto *a = New();
    auto *b = New();
    EXPECT_FALSE(kmr::plugin::Paste(type, b)) << "nothing copied yet";
    a->amp = 250.0;
    a->wirein[0] = 8;
    ASSERT_TRUE(kmr::plugin::Copy(type, a));
    auto atCopy = Bytes(a);
    ASSERT_TRUE(kmr::plugin::Paste(type, b));
    EXPECT_EQ(Bytes(b), atCopy);

    // A second copy replaces the first.
    a->amp = 10.0;
    ASSERT_TRUE(kmr::plugin::Copy(type, a));
    auto *c = New();
    ASSERT_TRUE(kmr::plugin::Paste(type, c));
    EXPECT_EQ(c->amp, 10.0);
}

} // namespace
