/*
 * Paints an analysis with QPainter as one of two views, the averaged spectrum or the spectrogram,
 * chosen by View::spectrogram. Draw is the single entry point, and Render uses it for images. Draw
 * shows a centred message instead when the Picture has no drawable analysis or carries a message.
 * Both views map values to pixels through a FrequencyScale and a LevelScale built from the same
 * Spectrum, inside the rectangle from ViewRect. CursorReadout uses the same ViewRect and scales,
 * so a pixel maps back to the frequency, time and level drawn there.
 */
#include "Plot.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "Scales.h"
#include "Texts.h"

namespace spectrum {

namespace {

// Margins around the plot in pixels: the left and bottom ones hold the scale labels, and the top
// one holds the title drawn at y 4.
constexpr int kLeft = 64, kRight = 24, kTop = 30, kBottom = 40;
constexpr int kColourBar = 14; // and its scale beside it, on the spectrogram
// Picked by index modulo 2, both for curves and for peak marks, so a peak's mark takes the colour
// of its curve.
const QColor kCurveColours[] = {QColor(31, 119, 180), QColor(214, 39, 40)};
const QColor kGrid(220, 220, 220);

QString Q(const std::string &text) { return QString::fromStdString(text); }

const char *WindowName(WindowKind kind, int lang) {
    switch (kind) {
    case WindowKind::Hann: return Tr(Text::Hann, lang);
    case WindowKind::BlackmanHarris: return Tr(Text::BlackmanHarris, lang);
    case WindowKind::Rectangular: return Tr(Text::Rectangular, lang);
    }
    // Reached only when kind holds a value outside the three enumerators.
    return "";
}

std::string Title(const Picture &picture, const View &view) {
    const Spectrum &s = picture.analysis->spectrum;
    return picture.fileName + "   " + std::to_string(s.rate) + " " + Tr(Text::Hz, view.lang) + ", " +
           Tr(Text::FftSize, view.lang) + " " + std::to_string(s.fftSize) + ", " + WindowName(s.window, view.lang);
}

// The plot's rectangle for a view: the spectrogram keeps room for its bar.
QRect ViewRect(const QSize &size, const View &view) {
    QRect r = PlotRect(size);
    // Keeps kColourBar plus 40 pixels right of the plot, where DrawSpectrogram puts the colour bar
    // 12 pixels out and its dB labels beside it.
    if (view.spectrogram) r.setRight(r.right() - kColourBar - 40);
    return r;
}

// With vertical set, frequency runs up the y axis with labels left of the plot (the spectrogram);
// otherwise it runs along x with labels below (the spectrum).
void DrawFrequencyGrid(QPainter &p, const QRect &plot, const FrequencyScale &scale, bool vertical) {
    const QFontMetrics metrics = p.fontMetrics();
    for (double hz : scale.Ticks()) {
        const double f = scale.Fraction(hz);
        const QString label = Q(FrequencyLabel(hz));
        p.setPen(kGrid);
        if (vertical) {
            // Measured up from the bottom edge, because fraction 0 is the lowest frequency.
            const int y = plot.bottom() - int(std::lround(f * plot.height()));
            p.drawLine(plot.left(), y, plot.right(), y);
            p.setPen(Qt::black);
            p.drawText(QRect(0, y - 10, plot.left() - 6, 20), Qt::AlignRight | Qt::AlignVCenter, label);
        } else {
            const int x = plot.left() + int(std::lround(f * plot.width()));
            p.drawLine(x, plot.top(), x, plot.bottom());
            p.setPen(Qt::black);
            p.drawText(QRect(x - 30, plot.bottom() + 4, 60, metrics.height()), Qt::AlignHCenter | Qt::AlignTop, label);
        }
    }
}

void DrawSpectrum(QPainter &p, const QRect &plot, const Picture &picture, const View &view) {
    const Spectrum &s = picture.analysis->spectrum;
    const FrequencyScale fs = FrequencyScale::For(s, view.logAxis);
    const LevelScale ls = LevelScale::For(s);
    DrawFrequencyGrid(p, plot, fs, false);
    for (double db : ls.Ticks()) {
        // LevelScale fractions start at 0 at the top, so the loudest tick sits at the plot's top
        // edge.
        const int y = plot.top() + int(std::lround(ls.Fraction(db) * plot.height()));
        p.setPen(kGrid);
        p.drawLine(plot.left(), y, plot.right(), y);
        p.setPen(Qt::black);
        p.drawText(QRect(0, y - 10, plot.left() - 6, 20), Qt::AlignRight | Qt::AlignVCenter, Q(Fixed(db, 0)));
    }
    p.drawText(QRect(plot.left(), plot.bottom() + 20, plot.width(), 18), Qt::AlignRight | Qt::AlignTop,
               Tr(Text::Hz, view.lang));
    p.drawText(QRect(4, plot.top() - 24, plot.left(), 18), Qt::AlignLeft | Qt::AlignVCenter, "dBFS");

    // One point per pixel column, the loudest bin of those falling into it,
    // so narrow peaks stay visible however many bins share a pixel.
    p.save();
    // Fraction 1 lands on plot.left() + width, one pixel past plot.right(), so the clip is widened
    // by a pixel to keep points at the highest frequency.
    p.setClipRect(plot.adjusted(0, 0, 1, 1));
    p.setRenderHint(QPainter::Antialiasing);
    for (size_t c = 0; c < s.curves.size(); ++c) {
        QPainterPath path;
        int lastX = 0;
        double lastDb = 0;
        bool any = false;
        auto flush = [&]() {
            // Levels outside the scale are pinned just beyond the edge, so the clip cuts the line
            // at the border instead of the path running far off.
            const QPointF point(lastX, plot.top() + std::clamp(ls.Fraction(lastDb), -0.01, 1.01) * plot.height());
            if (path.elementCount() == 0) path.moveTo(point);
            else path.lineTo(point);
        };
        // On a log axis bin 0 (0 Hz) has no position, so the loop starts at bin 1; bins below the
        // axis's low end give negative fractions and are skipped.
        for (int k = view.logAxis ? 1 : 0; k < s.Bins(); ++k) {
            const double f = fs.Fraction(k * s.BinHz());
            if (f < 0) continue;
            const int x = plot.left() + int(std::lround(f * plot.width()));
            const double db = s.curves[c][size_t(k)];
            // Example: if bins 100 to 103 all round to x = 300, lastDb keeps the highest of their
            // four levels and a single point is plotted at x = 300.
            if (any && x == lastX) {
                lastDb = std::max(lastDb, db);
                continue;
            }
            if (any) flush();
            lastX = x;
            lastDb = db;
            any = true;
        }
        if (any) flush();
        p.setPen(QPen(kCurveColours[c % 2], 1.2));
        p.drawPath(path);
    }
    p.restore();

    // The strongest peaks, those within 60 dB of the strongest: a mark and
    // their frequency.
    // A label that would cover another is left out; its mark stays.
    if (picture.peaks && !picture.peaks->empty()) {
        int shown = 0;
        std::vector<QRect> labels;
        for (const Peak &peak : *picture.peaks) {
            // Counts every peak it looks at, including ones later skipped as off the axis. It
            // stops after five or at the first peak more than 60 dB below the list's first one;
            // with the first at -3 dB, a peak at -70 dB ends the marking.
            if (shown++ == 5 || peak.level < picture.peaks->front().level - 60) break;
            const double f = fs.Fraction(peak.hz);
            // Skips peaks outside the frequency axis, such as those below the low end of a log
            // axis.
            if (f < 0 || f > 1) continue;
            const int x = plot.left() + int(std::lround(f * plot.width()));
            // Clamped so a mark stays inside the plot even for levels beyond the scale.
            const int y = plot.top() + int(std::lround(std::clamp(ls.Fraction(peak.level), 0.0, 1.0) * plot.height()));
            p.setPen(kCurveColours[peak.curve % 2]);
            p.drawEllipse(QPoint(x, y), 3, 3);
            const QString text = Q(FrequencyLabel(peak.hz));
            // The label box sits right of the mark and slightly above it, but never higher than
            // plot.top() + 12, so text near the top stays inside the frame.
            const QRect label = p.fontMetrics().boundingRect(text).translated(x + 5, std::max(y - 4, plot.top() + 12));
            bool covers = false;
            for (const QRect &other : labels) covers = covers || other.intersects(label);
            if (covers) continue;
            labels.push_back(label);
            p.setPen(Qt::black);
            // Puts the baseline at the box bottom minus the descent, so the text fills the same
            // box that was tested for overlap.
            p.drawText(label.bottomLeft() - QPoint(0, p.fontMetrics().descent()), text);
        }
    }

    // A key for two curves.
    if (s.curves.size() > 1) {
        for (size_t c = 0; c < s.curves.size(); ++c) {
            // Key rows sit 16 pixels apart in the plot's top right corner.
            const int y = plot.top() + 14 + int(c) * 16;
            p.setPen(QPen(kCurveColours[c % 2], 2));
            p.drawLine(plot.right() - 70, y, plot.right() - 52, y);
            p.setPen(Qt::black);
            p.drawText(QPoint(plot.right() - 48, y + 4), Q(CurveName(s, int(c), view.lang)));
        }
    }
}

void DrawSpectrogram(QPainter &p, const QRect &plot, const Picture &picture, const View &view) {
    const Spectrum &s = picture.analysis->spectrum;
    const Spectrogram &g = picture.analysis->spectrogram;
    const FrequencyScale fs = FrequencyScale::For(s, view.logAxis);
    const LevelScale ls = LevelScale::For(s);
    // With no columns or an empty plot the image is skipped; the grid, time axis and colour bar
    // are still drawn.
    if (g.columns > 0 && plot.width() > 0 && plot.height() > 0) {
        // Each pixel shows the loudest cell among those it covers.
        const int w = plot.width(), h = plot.height();
        // For each pixel row, the range of bins it spans. Example with h = 2 on a linear axis from
        // 0 to 24000 Hz: the top row, y = 0, runs from fs.Hz(0.5) = 12000 Hz to fs.Hz(1) = 24000
        // Hz.
        std::vector<int> firstBin(size_t(h), 0), lastBin(size_t(h), 0);
        for (int y = 0; y < h; ++y) {
            const double lowHz = fs.Hz(double(h - 1 - y) / h), highHz = fs.Hz(double(h - y) / h);
            firstBin[size_t(y)] = BinOf(s, lowHz);
            // The -1 leaves the next row's first bin to that row; the max keeps at least one bin
            // when a row is narrower than a bin.
            lastBin[size_t(y)] = std::max(firstBin[size_t(y)], BinOf(s, highHz) - 1);
        }
        QImage image(w, h, QImage::Format_RGB32);
        for (int x = 0; x < w; ++x) {
            // Columns are split among pixels the same way, using 64-bit products. Example: 1000
            // columns over 500 pixels gives x = 0 columns 0 to 1.
            const int c0 = int(int64_t(x) * g.columns / w);
            const int c1 = std::max(c0, int(int64_t(x + 1) * g.columns / w) - 1);
            for (int y = 0; y < h; ++y) {
                // Starts from kFloorDb, so no pixel is coloured below the floor level.
                float loudest = float(kFloorDb);
                for (int c = c0; c <= c1; ++c)
                    for (int b = firstBin[size_t(y)]; b <= lastBin[size_t(y)]; ++b) loudest = std::max(loudest, g.At(c, b));
                const Rgb rgb = LevelColour(ls, loudest);
                image.setPixel(x, y, qRgb(rgb.r, rgb.g, rgb.b));
            }
        }
        p.drawImage(plot.topLeft(), image);
    }
    DrawFrequencyGrid(p, plot, fs, true);
    // Time along the bottom.
    const double seconds = g.seconds;
    double step = 1;
    // Takes the smallest step that yields at most ten intervals; for 45 s, 45 / 5 = 9 is the first
    // ratio at most 10, so ticks fall every 5 s.
    for (double m : {0.01, 0.02, 0.05, 0.1, 0.2, 0.5, 1.0, 2.0, 5.0, 10.0, 20.0, 30.0, 60.0, 120.0, 300.0, 600.0, 1800.0})
        if (seconds / m <= 10) {
            step = m;
            break;
        }
    p.setPen(Qt::black);
    // seconds > 0 guards the division below, and the 1e-9 margin keeps a final tick at an exact
    // multiple of the step from being lost to rounding.
    for (double t = 0; seconds > 0 && t <= seconds + 1e-9; t += step) {
        const int x = plot.left() + int(std::lround(t / seconds * plot.width()));
        p.drawLine(x, plot.bottom(), x, plot.bottom() + 4);
        p.drawText(QRect(x - 30, plot.bottom() + 4, 60, 16), Qt::AlignHCenter | Qt::AlignTop,
                   Q(Fixed(t, step < 0.1 ? 2 : step < 1 ? 1 : 0)));
    }
    p.drawText(QRect(plot.left(), plot.bottom() + 20, plot.width(), 18), Qt::AlignRight | Qt::AlignTop,
               Tr(Text::Seconds, view.lang));
    p.drawText(QRect(4, plot.top() - 24, plot.left(), 18), Qt::AlignLeft | Qt::AlignVCenter, Tr(Text::Hz, view.lang));

    // The colour bar with its levels.
    const QRect bar(plot.right() + 12, plot.top(), kColourBar, plot.height());
    for (int y = 0; y < bar.height(); ++y) {
        // The top row takes table entry 255 and the bottom row entry 0, matching LevelColour;
        // max(1, ...) avoids dividing by zero for a one-pixel bar.
        const Rgb rgb = ColourTable()[size_t(std::lround(255.0 * (bar.height() - 1 - y) / std::max(1, bar.height() - 1)))];
        p.setPen(QColor(rgb.r, rgb.g, rgb.b));
        p.drawLine(bar.left(), bar.top() + y, bar.right(), bar.top() + y);
    }
    p.setPen(Qt::black);
    p.drawRect(bar);
    for (double db : ls.Ticks()) {
        // Tick labels use the same level fractions as the spectrum's scale, so the top dB value
        // sits at the top of the bar.
        const int y = bar.top() + int(std::lround(ls.Fraction(db) * bar.height()));
        p.drawText(QRect(bar.right() + 3, y - 8, 40, 16), Qt::AlignLeft | Qt::AlignVCenter, Q(Fixed(db, 0)));
    }
    p.drawText(QRect(bar.left() - 8, plot.top() - 24, 48, 18), Qt::AlignLeft | Qt::AlignVCenter, "dBFS");
}

} // namespace

QRect PlotRect(const QSize &size) {
    // Width and height are at least 1, so a picture smaller than the margins still gives a
    // rectangle the scales can divide by.
    return QRect(kLeft, kTop, std::max(1, size.width() - kLeft - kRight), std::max(1, size.height() - kTop - kBottom));
}

void Draw(QPainter &p, const QSize &size, const Picture &picture, const View &view) {
    p.fillRect(QRect(QPoint(0, 0), size), Qt::white);
    // A non-empty message wins even when the analysis could be drawn.
    const bool drawable = picture.analysis && !picture.analysis->problem && !picture.analysis->spectrum.curves.empty();
    if (!drawable || !picture.message.empty()) {
        p.setPen(Qt::black);
        p.drawText(QRect(QPoint(20, 20), size - QSize(40, 40)), Qt::AlignCenter | Qt::TextWordWrap,
                   Q(picture.message));
        return;
    }
    const QRect plot = ViewRect(size, view);
    p.setPen(Qt::black);
    p.drawText(QRect(plot.left(), 4, plot.width(), 20), Qt::AlignLeft | Qt::AlignVCenter, Q(Title(picture, view)));
    if (view.spectrogram) DrawSpectrogram(p, plot, picture, view);
    else DrawSpectrum(p, plot, picture, view);
    p.setPen(Qt::black);
    p.setBrush(Qt::NoBrush);
    // The frame is drawn last so it lies over the spectrogram image and the curves.
    p.drawRect(plot);
}

QImage Render(const Picture &picture, const View &view, const QSize &size) {
    // The image is left unfilled here because Draw first paints the whole area white.
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    Draw(painter, size, picture, view);
    return image;
}

std::string CursorReadout(const Analysis &analysis, const View &view, const QSize &size, const QPoint &point) {
    if (analysis.problem || analysis.spectrum.curves.empty()) return {};
    const QRect plot = ViewRect(size, view);
    if (!plot.contains(point)) return {};
    const Spectrum &s = analysis.spectrum;
    const FrequencyScale fs = FrequencyScale::For(s, view.logAxis);
    if (view.spectrogram) {
        // Inverts the vertical mapping of DrawFrequencyGrid, measuring the fraction up from the
        // bottom edge.
        const double hz = fs.Hz(double(plot.bottom() - point.y()) / plot.height());
        // The x position's share of the plot width times the spectrogram's length gives the time.
        const double seconds = double(point.x() - plot.left()) / plot.width() * analysis.spectrogram.seconds;
        return SpectrogramReadout(s, analysis.spectrogram, seconds, hz, view.lang);
    }
    // In the spectrum view only x matters; the readout reports the bin nearest that frequency.
    return SpectrumReadout(s, fs.Hz(double(point.x() - plot.left()) / plot.width()), view.lang);
}

} // namespace spectrum
