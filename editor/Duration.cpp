/*
 * Converts the calculation duration between seconds and the edit's text, the track bar position
 * and the sample-count limit, and maps sample rates to rate items. Formatting writes fixed
 * notation with two decimals, and parsing accepts only a whole fixed-notation number. A position
 * snaps a product that lies within rounding error of a whole number before it truncates. The
 * longest duration starts from an estimate and counts down until DurationFits accepts it.
 */
#include "Duration.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace kmr {

std::string FormatDuration(double seconds) {
    // Room for every finite double written out in full.
    char text[400];
    // One byte is held back for the terminating zero that is written at r.ptr.
    const auto r = std::to_chars(text, text + sizeof text - 1, seconds, std::chars_format::fixed, 2);
    if (r.ec != std::errc()) return "0.00";
    *r.ptr = 0;
    return text;
}

double ParseDuration(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    // from_chars rejects a leading plus, so it is dropped here; a minus stays and is read.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return 0.0;
    double value = 0.0;
    // from_chars ignores the locale, and the fixed format takes no exponent: "1e3" stops after the
    // "1".
    const auto r = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    // Trailing text, such as "1.5s" or "1e3", and an out-of-range number both give 0 rather than a
    // partial value.
    if (r.ec != std::errc() || r.ptr != text.data() + text.size()) return 0.0;
    return value;
}

int64_t DurationPosition(double seconds) {
    if (!std::isfinite(seconds)) return 0;
    double hundredths = seconds * 100.0;
    // Values too large for int64_t saturate rather than overflow the conversion.
    if (std::fabs(hundredths) >= 9.0e18) return hundredths < 0 ? INT64_MIN : INT64_MAX;
    // A product a rounding step away from a whole number is that number.
    const double whole = std::round(hundredths);
    // Example: 0.29 * 100 is 28.999999999999996, which lies within 2.9e-6 of 29, so it gives 29.
    // 0.295 gives 29.5, which stays and truncates to 29.
    if (std::fabs(hundredths - whole) <= 1e-7 * std::max(1.0, std::fabs(whole))) hundredths = whole;
    return int64_t(std::trunc(hundredths));
}

bool DurationFits(double seconds) {
    // Only the rate at index 2 is checked. The product is truncated toward zero before the 32-bit
    // range test.
    const double samples = std::trunc(double(kCalculationRates[2]) * seconds);
    // NaN fails both comparisons.
    return samples > -2147483649.0 && samples < 2147483648.0;
}

double LongestDuration() {
    // INT32_MAX divided by that rate, in whole hundredths. Double rounding can still put this one
    // over, so the loop steps down one hundredth at a time.
    int64_t hundredths = int64_t(2147483647.0 / kCalculationRates[2] * 100.0);
    while (hundredths > 0 && !DurationFits(double(hundredths) / 100.0)) --hundredths;
    return double(hundredths) / 100.0;
}

int RateItem(int32_t freq) {
    // Exact match only, with the first index winning.
    for (int i = 0; i < 3; ++i)
        if (kCalculationRates[i] == freq) return i;
    return -1;
}

// Every other item, including -1 for no selection, falls to index 2.
int32_t RateOfItem(int item) { return item == 0 || item == 1 ? kCalculationRates[item] : kCalculationRates[2]; }

} // namespace kmr
