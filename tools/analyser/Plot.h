// Drawing the two views of an analysis with QPainter: the averaged spectrum
// (level over frequency, with its grid, the peaks marked) and the
// spectrogram (time across, frequency up, the level as colour, with its
// colour bar). The window paints through it and the picture export renders
// through it, so both show the same.
#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <string>
#include <vector>

#include "Analysis.h"

class QPainter;

namespace spectrum {

struct View {
    bool spectrogram = false;
    bool logAxis = true;
    int lang = 1;
};

// What is drawn: the analysis, its peaks, the file's name for the title,
// and a message in place of the views when there is nothing to show.
struct Picture {
    const Analysis *analysis = nullptr;
    const std::vector<Peak> *peaks = nullptr;
    std::string fileName;
    std::string message;
};

// The rectangle of the plot in a picture of `size`, inside the scales.
QRect PlotRect(const QSize &size);

void Draw(QPainter &painter, const QSize &size, const Picture &picture, const View &view);

// The picture as an image of `size`.
QImage Render(const Picture &picture, const View &view, const QSize &size);

// The readout for the cursor at `point` of a picture of `size`: frequency and
// level (and time on the spectrogram); empty outside the plot.
std::string CursorReadout(const Analysis &analysis, const View &view, const QSize &size, const QPoint &point);

} // namespace spectrum
