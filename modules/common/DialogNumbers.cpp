/*
 * Formats and reads the dialogs' numbers in the C locale, and turns a scaled value into a track
 * bar position.
 */
#include "DialogNumbers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <locale.h>

namespace kmd {

namespace {

locale_t CLocale() {
    // Made once, on the first call, and kept for the rest of the library's life.
    static const locale_t c = newlocale(LC_ALL_MASK, "C", (locale_t)0);
    return c;
}

} // namespace

std::string FormatBox(double value) {
    // Room for every finite double written out in full.
    char text[400];
    // uselocale switches only the calling thread, and the previous locale comes back right after
    // formatting.
    const locale_t previous = uselocale(CLocale());
    std::snprintf(text, sizeof text, "%3.2f", value);
    uselocale(previous);
    return text;
}

double ReadBox(const char *text) {
    if (!text) return 0.0;
    const double value = strtod_l(text, nullptr, CLocale());
    return std::isfinite(value) ? value : 0.0;
}

int TrackPosition(double scaled, int maximum) {
    if (std::isnan(scaled) || scaled <= 0.0) return 0;
    if (scaled >= maximum) return maximum;
    const double whole = std::round(scaled);
    // For example, 22.999999999999996 is within 1e-9 × 23 of 23, so it becomes 23; 22.6 is not,
    // and it truncates to 22.
    if (std::fabs(scaled - whole) <= 1e-9 * std::max(1.0, whole)) scaled = whole;
    return (int)std::trunc(scaled);
}

} // namespace kmd
