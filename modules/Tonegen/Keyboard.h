// The one-octave keyboard of the generator's dialog, apart from any window:
// the 71 x 40 picture's twelve key rectangles, which key a press hits, and
// where a selected key's marker stands.
#pragma once

#include "Notes.h"

namespace tonegen {

constexpr int kKeyboardWidth = 71;
constexpr int kKeyboardHeight = 40;

// A rectangle of the picture as (x, y, width, height). A point (X, Y) is
// inside when x <= X <= x + width and y <= Y <= y + height: both edges count.
struct KeyRect {
    int x, y, w, h;

    constexpr bool Contains(int X, int Y) const { return x <= X && X <= x + w && y <= Y && Y <= y + h; }
};

// The keys C, C#, D, D#, E, F, F#, G, G#, A, A#, B.
inline constexpr KeyRect kKeyRects[kKeys] = {
    {0, 1, 9, 37},  {6, 1, 6, 20},  {10, 1, 9, 37}, {16, 1, 6, 20}, {20, 1, 9, 37}, {30, 1, 9, 37},
    {36, 1, 6, 20}, {40, 1, 9, 37}, {46, 1, 6, 20}, {50, 1, 9, 37}, {56, 1, 6, 20}, {60, 1, 9, 37},
};

constexpr bool IsBlackKey(int key) {
    return key == 1 || key == 3 || key == 6 || key == 8 || key == 10;
}

// The key a press at (X, Y) hits: the black keys are tried first, in key
// order, then the white ones; -1 when none holds the point.
constexpr int KeyAt(int X, int Y) {
    for (bool black : {true, false})
        for (int key = 0; key < kKeys; ++key)
            if (IsBlackKey(key) == black && kKeyRects[key].Contains(X, Y)) return key;
    return -1;
}

// The marker of a selected key: a filled rectangle 5 wide and 10 high near
// the lower right corner of the key, drawn red and erased in the key's own
// colour. Its pixels are x .. x + w - 1 and y .. y + h - 1.
constexpr KeyRect MarkerOf(int key) {
    const KeyRect k = kKeyRects[key];
    return {k.x + k.w - (IsBlackKey(key) ? 4 : 6), k.y + k.h - 15, 5, 10};
}

// Whether `note` names a key (a typed frequency leaves -1).
constexpr bool IsKey(int note) { return note >= 0 && note < kKeys; }

// The frequency of key `key` in octave `octave`, from the note table.
constexpr double KeyFrequency(int octave, int key) { return NoteFrequency(octave * kKeys + key); }

} // namespace tonegen
