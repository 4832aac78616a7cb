// The picture of a wave file: the grid, the frame, the centre line and one
// trace per channel, drawn from the temporary sample files of a WaveView.
//
// With W the width of the drawing area less 1 and H its height less 3 (every
// division truncating toward zero), a sample s lies at y = s * H / 65536 +
// H / 2, so positive samples lie below the centre line. Column 1 starts at
// the first frame shown; each further column x (2 <= x < W) takes the next
// `zoom` frames: at zoom 1 and 2 the trace goes through each of them, from
// zoom 4 on it runs down to the column's smallest sample and up to its
// largest. The trace ends where the samples end; a column the file ends
// inside is not drawn.
#pragma once

#include <QPoint>
#include <cstdint>
#include <string>
#include <vector>

class QPainter;

namespace oscilla {

class WaveView;

// The y of sample `s` in a drawing area whose height less 3 is `H`.
int SampleY(int s, int H);

// The points of the trace of the temporary sample file `path` from frame
// `start` on, in the order the trace joins them; empty when the file cannot
// be read or holds no frame from `start` on.
std::vector<QPoint> ChannelTrace(const std::string &path, int64_t start, int zoom, int W, int H);

// Draws the picture of `view` into an area `width` by `height` pixels at the
// painter's origin, over what is there: grey quarter lines, the black frame
// and centre line, the left channel in blue and the right in yellow.
void DrawWave(QPainter &painter, int width, int height, const WaveView &view);

} // namespace oscilla
