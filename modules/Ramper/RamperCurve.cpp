/*
 * Keeps the envelope curve logic apart from the window. Level turns the 40 stored points into
 * output samples. The preset table, PresetPoint and ApplyPreset replace a curve. PointAt and
 * RedrawStrip map between dialog pixels and points, so a mouse move changes one point and repaints
 * one strip. Surface, DrawArea and DrawStrip draw into a kmr::Picture the dialog keeps.
 * PresetPicture, PresetAt, PresetCell and Flash drive the clickable preset grid.
 */
#include "RamperCurve.h"

#include <algorithm>
#include <charconv>

namespace ramper {

namespace {

// The preset curves as drawn. Each row is checked for its 40 points.
constexpr unsigned char kPreset0[] = {0,  9,  30, 63, 101, 153, 190, 190, 167, 140, 120, 91, 73, 64,
                                      58, 54, 51, 49, 47,  47,  47,  47,  47,  47,  47,  45, 44, 42,
                                      40, 37, 34, 31, 26,  23,  20,  15,  10,  6,   3,   0};
constexpr unsigned char kPreset1[] = {0,   24,  67,  110, 160, 180, 190, 198, 198, 190, 170, 158, 148, 144,
                                      139, 135, 134, 132, 131, 131, 130, 129, 128, 127, 126, 125, 124, 123,
                                      123, 121, 121, 119, 112, 103, 87,  74,  59,  43,  25,  0};
constexpr unsigned char kPreset2[] = {0,   24,  67,  110, 160, 180, 190, 198, 198, 190, 182, 181, 180, 180,
                                      180, 180, 179, 178, 178, 178, 177, 177, 176, 176, 176, 175, 175, 175,
                                      175, 175, 173, 173, 172, 167, 156, 136, 105, 59,  29,  0};
constexpr unsigned char kPreset3[] = {0,   25,  67,  102, 132, 151, 166, 177, 186, 191, 193, 194, 196, 197,
                                      197, 199, 199, 199, 199, 199, 199, 199, 199, 199, 199, 199, 198, 198,
                                      197, 195, 190, 182, 175, 163, 150, 132, 101, 59,  29,  0};
constexpr unsigned char kPreset4[] = {0,   24,  48,  68,  88,  108, 130, 147, 165, 177, 186, 189, 192, 192,
                                      191, 189, 180, 164, 120, 95,  119, 148, 172, 188, 191, 192, 192, 189,
                                      183, 175, 166, 156, 142, 128, 110, 92,  72,  48,  25,  0};
constexpr unsigned char kPreset5[] = {0,   5,   11,  19,  25,  32,  40,  47,  54,  64,  75,  85,  95, 107,
                                      125, 140, 157, 173, 186, 194, 198, 199, 196, 188, 173, 153, 128, 111,
                                      95,  79,  67,  54,  43,  35,  27,  19,  14,  9,   4,   0};
constexpr unsigned char kPreset7[] = {0,   20,  40,  60,  80,  100, 120, 140, 160, 180, 174, 168, 162, 156,
                                      150, 144, 138, 132, 126, 120, 114, 108, 102, 96,  90,  84,  78,  72,
                                      66,  60,  54,  48,  42,  36,  30,  24,  18,  12,  6,   0};
constexpr unsigned char kPreset8[] = {0, 28, 57, 87, 122, 154, 197, 119, 64, 11, 9, 9, 9, 9,
                                      9, 8,  8,  8,  8,   8,   8,   8,   7,  7,  7, 7, 7, 7,
                                      7, 7,  7,  6,  6,   5,   4,   3,   3,  2,  2, 0};
static_assert(sizeof kPreset0 == kPoints && sizeof kPreset1 == kPoints && sizeof kPreset2 == kPoints &&
              sizeof kPreset3 == kPoints && sizeof kPreset4 == kPoints && sizeof kPreset5 == kPoints &&
              sizeof kPreset7 == kPoints && sizeof kPreset8 == kPoints);

// Preset 6 falls from 195 to 0 in steps of 5.
constexpr const unsigned char *kPresets[kPresetCount] = {kPreset0, kPreset1, kPreset2, kPreset3, kPreset4,
                                                         kPreset5, nullptr,  kPreset7, kPreset8};

constexpr uint32_t kBlack = 0xFF000000;
constexpr uint32_t kGridColour = 0xFF808080;  // closing lines between the cells
constexpr uint32_t kMiniatureColour = 0xFF00FF00; // the miniature curves
constexpr uint32_t kFlashColours[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00};

} // namespace

void DefaultRamp(unsigned char *env) {
    for (int i = 0; i < kPoints; ++i) env[i] = (unsigned char)(4 * i);
}

unsigned char PresetPoint(int e, int i) {
    // Out-of-range arguments give 0 rather than reading past a row.
    if (e < 0 || e >= kPresetCount || i < 0 || i >= kPoints) return 0;
    // The missing row is computed, and the check above keeps i within 0..39, so the value stays
    // within 0..195.
    if (!kPresets[e]) return (unsigned char)(195 - 5 * i);
    return kPresets[e][i];
}

bool ApplyPreset(int e, unsigned char *env) {
    if (e < 0 || e >= kPresetCount) return false;
    // e is checked first, so every PresetPoint call reads a real row or the computed one.
    for (int i = 0; i < kPoints; ++i) env[i] = PresetPoint(e, i);
    return true;
}

void Mirror(unsigned char *env) { std::reverse(env, env + kPoints); }

Clipboard &LibraryClipboard() {
    // Built on first use, and it lives as long as the library.
    static Clipboard clipboard;
    return clipboard;
}

// Point 3 at level 50 lands at x 16 + 30 = 46 and y 16 + 201 - 1 - 50 = 166.
Pixel PointPixel(int i, int v) { return {kOriginX + 10 * i, kArea.y + kArea.height - 1 - v}; }

bool PointAt(int x, int y, int &index, int &level) {
    // Accepts x 16..406 and y 16..216, the area's pixels inclusive.
    if (x < kArea.x || x >= kArea.x + kArea.width || y < kArea.y || y >= kArea.y + kArea.height) return false;
    const int rx = x - kOriginX, ry = y - kOriginY;
    // y 216 gives level 0, and y 16 gives 200, which the next line rejects.
    const int v = 200 - ry;
    if (v < 0 || v >= 200) return false;
    // rx 15 stays on point 1, while rx 16 rounds up to point 2; rx 390, the last column, gives 39.
    const int i = rx / 10 + (rx % 10 > 5 ? 1 : 0);
    if (i >= kPoints) return false; // the area ends at point 39
    index = i;
    level = v;
    return true;
}

Strip RedrawStrip(int index) {
    // The clamp keeps the 21-pixel strip inside the area. Index 0 repaints x 16..36 with points
    // 0..2, and index 39 repaints x 386..406 with points 37..39. The neighbours are included
    // because their lines into the changed point cross the strip.
    const int j = std::clamp(index, 1, kPoints - 2);
    return {{kOriginX + 10 * j - 10, kOriginY, 21, 201}, j - 1, j + 1};
}

// i 1 gives 40, i 5 gives 203 and i 9 gives 365.
int MinorTick(int i) { return i * kAxisRight / 10; }

namespace {

// Points first..last of the curve on the area, joined by lines or as single
// pixels. Stored levels above the top row are drawn on it, so nothing lands
// outside the black area.
void DrawPoints(kmr::Picture &surface, const unsigned char *env, bool lines, int first, int last) {
    // A stored 230 is drawn at level 200, on the top row at y 16.
    auto at = [&](int i) { return PointPixel(i, std::min<int>(env[i], kArea.height - 1)); };
    for (int i = first; i <= last; ++i) {
        const Pixel p = at(i);
        // The first point of the range is put as a pixel, not joined, because its left neighbour
        // may lie outside the repainted strip.
        if (lines && i > first) {
            const Pixel q = at(i - 1);
            surface.Line(q.x, q.y, p.x, p.y, kCurveColour);
        } else {
            surface.Put(p.x, p.y, kCurveColour);
        }
    }
}

// Fills the rectangle pixel by pixel, leaving the rest of the surface as it was.
void Fill(kmr::Picture &surface, Rect r, uint32_t colour) {
    for (int y = r.y; y < r.y + r.height; ++y)
        for (int x = r.x; x < r.x + r.width; ++x) surface.Put(x, y, colour);
}

void DrawAxis(kmr::Picture &surface) {
    surface.Line(kAxisLeft, kAxisY, kAxisRight, kAxisY, kAxisColour);
    // The long ticks at 16, 203 and 406 reach down to y 230, the surface's last row.
    for (int x : {kAxisLeft, kAxisMiddle, kAxisRight}) surface.Line(x, kAxisY, x, kAxisY + kLongTick, kAxisColour);
    for (int i = 1; i <= 9; ++i) surface.Line(MinorTick(i), kAxisY, MinorTick(i), kAxisY + kShortTick, kAxisColour);
}

} // namespace

kmr::Picture Surface(const unsigned char *env, bool lines, uint32_t face) {
    kmr::Picture surface;
    surface.width = kSurfaceWidth;
    surface.height = kSurfaceHeight;
    // The surface is 407 x 231 pixels, filled with the face colour before the area and the axis
    // are drawn on it.
    surface.pixels.assign((size_t)kSurfaceWidth * kSurfaceHeight, face);
    DrawArea(surface, env, lines);
    DrawAxis(surface);
    return surface;
}

void DrawArea(kmr::Picture &surface, const unsigned char *env, bool lines) {
    Fill(surface, kArea, kAreaColour);
    DrawPoints(surface, env, lines, 0, kPoints - 1);
}

Strip DrawStrip(kmr::Picture &surface, const unsigned char *env, bool lines, int index) {
    const Strip s = RedrawStrip(index);
    // The strip is blanked first, so the old lines through the changed point disappear before the
    // points are drawn again.
    Fill(surface, s.rect, kAreaColour);
    DrawPoints(surface, env, lines, s.first, s.last);
    return s;
}

const char *StartLabel(bool russian) { return russian ? "0.0 сек" : "0.0 sec"; }

std::string SecondsLabel(double seconds) {
    char buf[64];
    // std::to_chars ignores the locale. 1.5 becomes "1.50". A value whose fixed form needs more
    // than 64 characters fails here, and the label is then empty.
    auto r = std::to_chars(buf, buf + sizeof buf, seconds, std::chars_format::fixed, 2);
    if (r.ec != std::errc()) return "";
    return std::string(buf, r.ptr);
}

int Pen::Move(unsigned char *env, int x, int y, bool leftHeld) {
    // Not armed, or no left button, means nothing is drawn.
    if (!armed_ || !leftHeld) return -1;
    int index, level;
    if (!PointAt(x, y, index, level)) return -1;
    // An unchanged level answers -1, so the caller repaints nothing.
    if (env[index] == level) return -1;
    env[index] = (unsigned char)level;
    return index;
}

int PresetAt(int x, int y) {
    // (45, 35) gives 1 + 3 × 1 = 4. x 120 or y 90, the closing lines, give -1.
    if (x < 0 || y < 0 || x >= 3 * kCellWidth || y >= 3 * kCellHeight) return -1;
    return x / kCellWidth + 3 * (y / kCellHeight);
}

Rect PresetCell(int e) {
    if (e < 0 || e >= kPresetCount) return {0, 0, 0, 0};
    // Preset 4 gives the cell (40, 30, 40, 30), the centre of the grid.
    return {(e % 3) * kCellWidth, (e / 3) * kCellHeight, kCellWidth, kCellHeight};
}

kmr::Picture PresetPicture() {
    kmr::Picture p;
    p.width = kPresetWidth;
    p.height = kPresetHeight;
    p.pixels.assign((size_t)p.width * p.height, kBlack);
    // The grid lines lie at x 0, 40, 80, 120 and at y 0, 30, 60, 90.
    for (int c = 0; c <= 3; ++c) p.Line(c * kCellWidth, 0, c * kCellWidth, kPresetHeight - 1, kGridColour);
    for (int r = 0; r <= 3; ++r) p.Line(0, r * kCellHeight, kPresetWidth - 1, r * kCellHeight, kGridColour);
    // Inside a cell the curve runs from x 1 to 39 and levels 0..199 from
    // y 28 up to y 2.
    for (int e = 0; e < kPresetCount; ++e) {
        const Rect cell = PresetCell(e);
        auto at = [&](int i) {
            // Level 0 maps to y 28, 100 to 28 - 13 = 15, and 199 to 2. Point 39 maps to x cell.x +
            // 39. So the miniature stays inside the cell's lines.
            int v = std::min<int>(PresetPoint(e, i), 199);
            return Pixel{cell.x + 1 + i * 38 / 39, cell.y + 28 - v * 26 / 199};
        };
        // The loop draws 39 segments, one per pair of neighbours.
        for (int i = 0; i + 1 < kPoints; ++i) {
            Pixel a = at(i), b = at(i + 1);
            p.Line(a.x, a.y, b.x, b.y, kMiniatureColour);
        }
    }
    return p;
}

void Flash::Start(int e) {
    // An invalid preset leaves any running flash as it was.
    if (e < 0 || e >= kPresetCount) return;
    // Starting again while a flash runs restarts it on the new cell from the first colour.
    cell_ = e;
    ticks_ = 0;
}

Flash::Step Flash::Tick() {
    Step s;
    // Before any Start, or after Restore, the step is None with an empty cell.
    if (cell_ < 0) return s;
    s.cell = PresetCell(cell_);
    // Ticks 1..4 use colours 0..3, so ticks_ - 1 never leaves the table. Tick 5 restores the
    // picture and clears cell_, which makes Running false.
    if (++ticks_ < 5) {
        s.kind = Step::Fill;
        s.colour = kFlashColours[ticks_ - 1];
    } else {
        s.kind = Step::Restore;
        cell_ = -1;
    }
    return s;
}

} // namespace ramper
