// The generator's keyboard without a window: which key a press hits, where
// the marker of a key stands, and the note table behind the keys.
#include <gtest/gtest.h>

#include "Keyboard.h"

namespace {

using namespace tonegen;

TEST(Keyboard, KeyAtAPoint) {
    struct Case {
        int x, y, key;
    } cases[] = {
        {0, 1, 0},    {9, 38, 0},    {9, 30, 0},   {10, 30, 2},  // the edges of a white key count
        {9, 10, 1},   {6, 21, 1},    {12, 1, 1},   {6, 22, 0},   // a black key first, edges included
        {13, 5, 2},   {16, 5, 3},    {22, 21, 3},  {29, 5, 4},   // between the black keys, the white ones
        {30, 5, 5},   {36, 1, 6},    {46, 10, 8},  {62, 21, 10}, // F, F#, G#, A#
        {63, 21, 11}, {69, 38, 11},  {54, 30, 9},  {44, 30, 7},  // B, A, G
        {0, 0, -1},   {35, 0, -1},   {0, 39, -1},  {70, 20, -1}, // the frame and beyond the last key
        {-1, 5, -1},  {40, 100, -1},
    };
    for (const Case &c : cases) EXPECT_EQ(KeyAt(c.x, c.y), c.key) << "at " << c.x << ", " << c.y;
}

TEST(Keyboard, MarkerOfAKey) {
    struct Case {
        int key;
        KeyRect marker;
    } cases[] = {
        {0, {3, 23, 5, 10}}, {1, {8, 6, 5, 10}}, {2, {13, 23, 5, 10}}, {10, {58, 6, 5, 10}}, {11, {63, 23, 5, 10}},
    };
    for (const Case &c : cases) {
        const KeyRect m = MarkerOf(c.key);
        EXPECT_EQ(m.x, c.marker.x) << "key " << c.key;
        EXPECT_EQ(m.y, c.marker.y) << "key " << c.key;
        EXPECT_EQ(m.w, 5);
        EXPECT_EQ(m.h, 10);
    }
    // Every marker lies on its own key: a press on any of its pixels picks it.
    for (int key = 0; key < kKeys; ++key) {
        const KeyRect m = MarkerOf(key);
        for (int y = m.y; y < m.y + m.h; ++y)
            for (int x = m.x; x < m.x + m.w; ++x)
                ASSERT_EQ(KeyAt(x, y), key) << "key " << key << " at " << x << ", " << y;
    }
}

TEST(Keyboard, KeyFrequencies) {
    EXPECT_EQ(KeyFrequency(4, 9), 440.0);
    EXPECT_EQ(KeyFrequency(6, 9), 1760.0);
    EXPECT_EQ(KeyFrequency(5, 0), 523.25);
    EXPECT_EQ(KeyFrequency(0, 0), 16.35);
    EXPECT_EQ(KeyFrequency(8, 11), 7902.13);
    EXPECT_EQ(KeyFrequency(9, 0), 0.0);
    EXPECT_FALSE(IsKey(-1));
    EXPECT_TRUE(IsKey(0));
    EXPECT_TRUE(IsKey(11));
    EXPECT_FALSE(IsKey(12));
}

} // namespace
