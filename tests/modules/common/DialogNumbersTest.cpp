// Numbers in the setup dialogs' boxes, shown and read back, and the track
// bar position of a value.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>

#include "DialogNumbers.h"

namespace {

using kmd::FormatBox;
using kmd::ReadBox;
using kmd::TrackPosition;

// Each value is shown with two decimals and that text is read back, so the round trip keeps only
// two decimals: 12.345 shows as 12.35 and comes back as 12.35.
TEST(DialogNumbers, ShownAndReadBack) {
    struct Case {
        double value;
        const char *shown;
        double readBack;
    } cases[] = {
        {0.0, "0.00", 0.0},          {100.0, "100.00", 100.0},   {523.25, "523.25", 523.25},
        {12.345, "12.35", 12.35},    {-0.004, "-0.00", -0.0},    {1e6, "1000000.00", 1e6},
        {0.125, "0.12", 0.12},       {2.675, "2.67", 2.67}, // printf rounds the binary value
        {-32768.5, "-32768.50", -32768.5},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(FormatBox(c.value), c.shown) << c.value;
        EXPECT_EQ(ReadBox(FormatBox(c.value).c_str()), c.readBack) << c.value;
    }
    // Every finite double fits the box's text.
    EXPECT_EQ(FormatBox(std::numeric_limits<double>::max()).size(), 309u + 3u);
    // The largest double prints as 309 integer digits, a point and two decimals, 312 characters in
    // all; its negative adds the sign for 313.
    EXPECT_EQ(FormatBox(-std::numeric_limits<double>::max()).size(), 309u + 4u);
}

TEST(DialogNumbers, TextsRead) {
    struct Case {
        const char *text;
        double value;
    } cases[] = {
        {"150", 150.0},   {"  62.5", 62.5}, {"+3", 3.0},      {"-20", -20.0},    {"12.5%", 12.5},
        {"440Hz", 440.0}, {"1e3", 1000.0},  {".5", 0.5},      {"5.", 5.0},       {"abc", 0.0},
        {"", 0.0},        {" ", 0.0},       {"-", 0.0},       {"1,5", 1.0},      {"nan", 0.0},
        {"inf", 0.0},     {"-inf", 0.0},    {"1e999", 0.0},   {"-1e999", 0.0},   {"1e-999", 0.0},
    };
    // Reading takes the leading number and ignores what follows, so "440Hz" gives 440 and "1,5"
    // gives 1. Text without a number, and nan, infinities or exponents out of range, all give 0.
    for (const auto &c : cases) EXPECT_EQ(ReadBox(c.text), c.value) << '"' << c.text << '"';
    EXPECT_EQ(ReadBox(nullptr), 0.0);
}

// A user whose numbers have a decimal comma still sees and types a point.
TEST(DialogNumbers, NoLocaleSeparator) {
    // The current locale name is copied into a string, because the next setlocale call may
    // overwrite the text it returned.
    const std::string previous = setlocale(LC_NUMERIC, nullptr);
    if (!setlocale(LC_NUMERIC, "de_DE.UTF-8")) GTEST_SKIP() << "no de_DE.UTF-8 locale";
    EXPECT_EQ(FormatBox(1234.5), "1234.50");
    EXPECT_EQ(ReadBox("62.5"), 62.5);
    EXPECT_EQ(ReadBox("62,5"), 62.0);
    // Reached only when the switch succeeded; a failed setlocale leaves the locale unchanged, so
    // the skip needs no restore.
    setlocale(LC_NUMERIC, previous.c_str());
}

TEST(DialogNumbers, TrackPositions) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double scaled;
        int position;
    } cases[] = {
        {500.0, 500},   {0.0, 0},          {999.9, 999},    {1000.0, 1000},  {1500.0, 1000},
        {-5.0, 0},      {-0.5, 0},         {2.3 * 10, 23},  {0.29 * 10, 2},  {22.9999, 22},
        {1e300, 1000},  {-1e300, 0},       {nan, 0},        {HUGE_VAL, 1000}, {-HUGE_VAL, 0},
        {0.03 / 3.0 * 1000, 10},           {1.15 * 10, 11}, {100.05 * 10, 1000},
    };
    // Positions are clamped to 0..1000 and NaN gives 0. Values round down, but a product that
    // falls just short of an integer by rounding error, as 0.03 / 3.0 * 1000, still lands on 10;
    // 22.9999 stays 22.
    for (const auto &c : cases) EXPECT_EQ(TrackPosition(c.scaled, 1000), c.position) << c.scaled;
}

} // namespace
