/*
 * Computes the nonlinearity's preset curves point by point, mirrors and draws the 200-point curve,
 * and turns mouse presses and moves into straight segments through the Pen state machine. It also
 * builds the preset picture and runs the animation over a chosen cell. The four animation frames
 * and the clipboard are function-local statics shared by every dialog of the library. LoadFrames
 * must fill the frames before Frame, ShowFrame or Animation::Tick can show anything. A Pen draws
 * nothing until Open has been followed by Release.
 */
#include "ShaperCurve.h"

#include <algorithm>
#include <cstdlib>
#include <numbers>
#include <string>

#include "Resource.h"

namespace shaper {

namespace {

// Floor of the square root of n >= 0, exact.
int ISqrt(int n) {
    // The double square root can land one off for large n, so the two loops correct it in either
    // direction; e.g. n = 980100 gives exactly 990.
    int r = (int)std::sqrt((double)n);
    while (r > 0 && r * r > n) --r;
    while ((r + 1) * (r + 1) <= n) ++r;
    return r;
}

// Truncates toward zero, so the sine presets never reach ±100: 99.9 × 1 gives 99, and -99.9 gives
// -99.
int Trunc(double v) { return (int)std::trunc(v); }

// Constructed on first use and kept for the library's life; LoadFrames, ReleaseFrames and Frame
// all work on this one array.
kmr::Picture *Frames() {
    static kmr::Picture frames[kFrames];
    return frames;
}


} // namespace

void Identity(signed char *curve) {
    for (int i = 0; i < kPoints; ++i) curve[i] = (signed char)(i - 100);
}

// The formulas of the presets. The root and power laws (18 to 21, 26) are
// evaluated exactly in integers, so no level lands one below its true value
// through rounding; preset 26 keeps its two hand-set levels at k = -9 and 16.
int PresetPoint(int e, int i) {
    // An index outside the curve answers level 0 for every preset.
    if (i < 0 || i >= kPoints) return 0;
    const int k = i - 100;
    const int sgn = (k > 0) - (k < 0);
    const int a = std::abs(k);
    constexpr double pi = std::numbers::pi;
    switch (e) {
    case 0: return i - 100;
    case 1: return i < 50 ? -100 : i < 150 ? 2 * i - 200 : 99;
    case 2: return i < 50 ? 2 * i - 100 : i < 150 ? 0 : 2 * i - 300;
    case 3:
        // Integer division truncates, e.g. i = 79 gives (395 - 200) / 2 - 100 = 97 - 100 = -3, and
        // i = 40 starts the ramp at exactly -100.
        return i < 40    ? -100
               : i < 80  ? (5 * i - 200) / 2 - 100
               : i < 120 ? 0
               : i < 160 ? (5 * i - 600) / 2
                         : 99;
    case 4: return i < 80 ? -100 : i < 120 ? 0 : 99;
    case 5: return i < 100 ? -100 : 99;
    case 6: return i < 100 ? 0 : i - 100;
    case 7: return i < 100 ? 100 - i : 0;
    case 8: return i < 100 ? 0 : 100 - i;
    case 9: return i < 100 ? i - 100 : 0;
    case 10: return i < 100 ? 100 - i : i - 100;
    case 11: return i < 100 ? i - 100 : 100 - i;
    case 12: return i < 100 ? -i : 200 - i;
    case 13: return i < 50 ? -2 * i : i < 150 ? 2 * i - 200 : 400 - 2 * i;
    case 14: return i < 50 ? 2 * i : i < 150 ? 200 - 2 * i : 2 * i - 400;
    case 15: return i < 100 ? i : 200 - i;
    case 16: return i < 100 ? -i : i - 200;
    case 17: return i < 100 ? 2 * i - 100 : 300 - 2 * i;
    // At k = 99 this gives floor(sqrt(970299)) / 10 = 985 / 10 = 98; at k = -100,
    // floor(sqrt(980100)) = 990, so -99.
    case 18: return sgn * (ISqrt(9801 * a) / 10);    // 99 sgn(k) sqrt(|k| / 100)
    // The product stays within int (at most 99 × 10^6). Division truncates toward zero: k = 99
    // gives 96059601 / 1000000 = 96.
    case 19: return 99 * k * k * k / 1000000;         // 99 (k / 100)^3
    case 20: return 99 * k * k / 10000;               // 99 (k / 100)^2
    case 21:
        // Point 99 reaches -99 and point 100 starts at 96, so the curve jumps at the centre.
        return i < 100 ? -(99 * (i + 1) * (i + 1) * (i + 1) / 1000000)
                       : 99 * (199 - i) * (199 - i) * (199 - i) / 1000000;
    case 22: return Trunc(99.9 * std::sin(pi * k / 100));
    case 23: return -Trunc(99.9 * std::sin(pi * k / 100));
    case 24: {
        const double s = std::sin(pi * a / 200);
        return Trunc(99.9 * sgn * s * s);
    }
    case 25: return Trunc(99.9 * std::sin(pi * k / 200));
    case 26:
        if (k == -9) return -14;
        if (k == 16) return 19;
        // At k = -100 this gives -ISqrt(2500) = -50, half the scale.
        return sgn * ISqrt(25 * a); // 50 sgn(k) sqrt(|k| / 100)
    default: return 0;
    }
}

bool ApplyPreset(int e, signed char *curve) {
    if (e < 0 || e >= kPresetCount) return false;
    // Every formula stays within -100..100, so the cast to signed char keeps each value.
    for (int i = 0; i < kPoints; ++i) curve[i] = (signed char)PresetPoint(e, i);
    return true;
}

// A stored level of -128 has no opposite in a signed byte; it mirrors to 127.
void Mirror(signed char *curve) {
    // Only points 0..99 are written; the positive half is read and never changed. E.g. j = 0 sets
    // point 99 to -point 100.
    for (int j = 0; j < 100; ++j) curve[99 - j] = (signed char)std::min(-(int)curve[100 + j], 127);
}

Clipboard &LibraryClipboard() {
    static Clipboard clipboard;
    return clipboard;
}

// Level 100 is the top row: point 0 at level 100 lands at (30,30), and level -100 at y 230.
Point CurvePixel(int i, int v) { return {kOrigin.x + i, kCentre.y - v}; }

bool InSquare(int x, int y) {
    return x >= kOrigin.x && x <= kOrigin.x + 200 && y >= kOrigin.y && y <= kOrigin.y + 200;
}

Point Relative(int x, int y) { return {x - kOrigin.x, y - kOrigin.y}; }

kmr::Picture Surface(const signed char *curve, uint32_t face) {
    kmr::Picture surface;
    surface.width = surface.height = kSurfaceSide;
    surface.pixels.assign((size_t)kSurfaceSide * kSurfaceSide, face);
    DrawGrid(surface, curve);
    return surface;
}

void DrawGrid(kmr::Picture &surface, const signed char *curve) {
    // Filling the whole square first wipes the old curve and any rubber line before the grid is
    // drawn again.
    for (int y = kOrigin.y; y < kOrigin.y + kGridSize; ++y)
        for (int x = kOrigin.x; x < kOrigin.x + kGridSize; ++x) surface.Put(x, y, kSquareColour);
    surface.Line(kBorder, kOrigin.y, kBorder, kBorder, kGridColour);
    surface.Line(kBorder, kBorder, kOrigin.x, kBorder, kGridColour);
    surface.Line(kOrigin.x, kBorder, kOrigin.x, kOrigin.y, kGridColour);
    surface.Line(kOrigin.x, kOrigin.y, kBorder, kOrigin.y, kGridColour);
    surface.Line(kCentre.x, kOrigin.y, kCentre.x, kBorder, kGridColour);
    surface.Line(kOrigin.x, kCentre.y, kBorder, kCentre.y, kGridColour);
    // A stored -128 is clamped to -100 and drawn on the bottom row, y 230.
    auto at = [&](int i) { return CurvePixel(i, std::clamp<int>(curve[i], -100, 100)); };
    for (int i = 1; i < kPoints; ++i) {
        const Point a = at(i - 1), b = at(i);
        surface.Line(a.x, a.y, b.x, b.y, kCurveColour);
    }
}

void ApplySegment(signed char *curve, Point a, Point b) {
    // With equal x neither is less, so L is b and R is a; for a vertical stroke the single column
    // takes b's y.
    const Point L = a.x < b.x ? a : b;
    const Point R = a.x < b.x ? b : a;
    const int64_t span = (int64_t)R.x - L.x;
    // Starting at -L.x puts the first column at 0 when the left end lies off the curve; 64-bit
    // arithmetic keeps far-off pointer positions from overflowing.
    for (int64_t i = L.x < 0 ? -(int64_t)L.x : 0; i <= span; ++i) {
        const int64_t column = L.x + i;
        if (column >= kPoints) break;
        // E.g. a = (10,0), b = (12,100): columns 10, 11 and 12 get levels 100, 50 and 0.
        const int64_t y = span == 0 ? (int64_t)L.y : L.y + ((int64_t)R.y - L.y) * i / span;
        curve[column] = (signed char)std::clamp<int64_t>(100 - y, -100, 100);
    }
}

void Pen::Open() {
    armed_ = false;
    active_ = false;
}

Pen::Step Pen::Press(signed char *curve, int x, int y, bool rightButton, bool shift) {
    Step s;
    if (!armed_) return s;
    // A right press asks for a redraw even when no segment is open, which wipes any leftover
    // rubber line.
    if (rightButton || !InSquare(x, y)) {
        // Ending a segment also takes its rubber line off the grid.
        if (rightButton || active_) s.kind = Step::Redraw;
        active_ = false;
        return s;
    }
    const Point p{x, y};
    // With Shift and no open segment the anchor jumps to the centre, so this same press draws from
    // (130,130) to the pointer.
    if (!active_ && shift) {
        anchor_ = kCentre;
        active_ = true;
    }
    // A second press on the anchor itself draws nothing and just keeps the segment open.
    if (active_ && p != anchor_) {
        ApplySegment(curve, Relative(anchor_.x, anchor_.y), Relative(x, y));
        s.kind = Step::Redraw;
    }
    active_ = true;
    anchor_ = last_ = p;
    return s;
}

Pen::Step Pen::Move(signed char *curve, int x, int y) {
    Step s;
    if (!armed_ || !active_) return s;
    const Point p{x, y};
    // Inside the square nothing is applied; last_ remembers the line end so the next step can
    // erase it.
    if (InSquare(x, y)) {
        s.kind = Step::Rubber;
        s.anchor = anchor_;
        s.erase = last_;
        s.draw = p;
        last_ = p;
        return s;
    }
    // The point outside the square is used as it is; ApplySegment clamps its level and skips or
    // stops at columns off the curve.
    ApplySegment(curve, Relative(anchor_.x, anchor_.y), Relative(x, y));
    active_ = false;
    s.kind = Step::Redraw;
    return s;
}

void DrawRubber(kmr::Picture &surface, const Pen::Step &step) {
    if (step.kind != Pen::Step::Rubber) return;
    const Point a = step.anchor;
    // Painting the old line black also blanks any curve or axis pixels under it until the next
    // redraw.
    surface.Line(a.x, a.y, step.erase.x, step.erase.y, kSquareColour);
    surface.Line(a.x, a.y, step.draw.x, step.draw.y, kRubberColour);
    surface.Put(a.x, a.y, kSquareColour);
}

int PresetAt(int x, int y) {
    if (x < 0 || y < 0 || x >= kPresetSide || y >= kPresetSide) return -1;
    // E.g. (199,199) gives 6 × 6 + 6 = 42, one of the strip cells with no preset.
    return (y / kCellSide) * kCellsPerRow + x / kCellSide;
}

Point AnimationCorner(int e) {
    if (e < 0) return {0, 0};
    // E.g. cell 7 gives (36,36), four pixels inside the second cell of the second row.
    return {(e % kCellsPerRow) * kCellSide + 4, (e / kCellsPerRow) * kCellSide + 4};
}

kmr::Picture PresetPicture(uint32_t face) {
    kmr::Picture p;
    p.width = p.height = kPresetSide;
    p.pixels.assign((size_t)kPresetSide * kPresetSide, face);
    // Each preset as a miniature of the grid: a black 25 x 25 square at the
    // animation corner, red axes through its middle, the curve in white.
    for (int e = 0; e < kPresetCount; ++e) {
        const Point c = AnimationCorner(e);
        for (int y = 0; y < 25; ++y)
            for (int x = 0; x < 25; ++x) p.Put(c.x + x, c.y + y, kSquareColour);
        p.Line(c.x + 12, c.y, c.x + 12, c.y + 24, kGridColour);
        p.Line(c.x, c.y + 12, c.x + 24, c.y + 12, kGridColour);
        auto at = [&](int i) {
            const int v = std::clamp(PresetPoint(e, i), -100, 100);
            // Maps point 0..199 onto 0..24 across and level ±100 onto ±12 about the middle row;
            // point 199 lands at x offset 24.
            return Point{c.x + i * 24 / 199, c.y + 12 - (v * 12) / 100};
        };
        for (int i = 0; i + 1 < kPoints; ++i) {
            const Point a = at(i), b = at(i + 1);
            p.Line(a.x, a.y, b.x, b.y, kCurveColour);
        }
    }
    return p;
}

const kmr::Picture &Frame(int n) {
    static const kmr::Picture none;
    // Out-of-range numbers answer a shared empty picture rather than failing.
    if (n < 0 || n >= kFrames) return none;
    return Frames()[n];
}

int LoadFrames(const uint8_t *image, size_t size) {
    kmr::ResourceImage res;
    // A null or unparseable image answers 0 and leaves the frames already loaded untouched.
    if (!image || !res.Parse(image, size)) return 0;
    int found = 0;
    for (int n = 0; n < kFrames; ++n) {
        kmr::Picture frame;
        if (res.LoadPicture("SLIDE" + std::to_string(n), frame)) ++found;
        // Each slot is overwritten whether or not its picture was found.
        Frames()[n] = std::move(frame);
    }
    return found;
}

void ReleaseFrames() {
    for (int n = 0; n < kFrames; ++n) Frames()[n] = kmr::Picture{};
}

void ShowFrame(kmr::Picture &presets, int n, Point corner) {
    const kmr::Picture &frame = Frame(n);
    if (frame.Empty()) return;
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x) presets.Put(corner.x + x, corner.y + y, frame.At(x, y));
}

void Animation::Start(int e) {
    if (e < 0) return;
    cell_ = e;
    ticks_ = 0;
}

Animation::Step Animation::Tick() {
    Step s;
    if (cell_ < 0) return s;
    s.corner = AnimationCorner(cell_);
    // Ticks 1 to 4 select frames 0 to 3; a tick whose frame is empty keeps kind None but still
    // counts.
    if (++ticks_ <= kFrames) {
        s.frame = ticks_ - 1;
        if (!Frame(s.frame).Empty()) s.kind = Step::Frame;
    } else {
        // The fifth tick asks for the saved picture and stops the animation, so later ticks answer
        // None.
        s.kind = Step::Restore;
        cell_ = -1;
    }
    return s;
}

} // namespace shaper
