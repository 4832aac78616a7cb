// The spectrum program's window: the choices (view, FFT size, window,
// channels, axis) in a row above the plot, the strongest peaks beside it,
// the cursor readout below it. What it shows is computed by Analyse and
// drawn by Draw; the window only holds the choices and passes them on.
#pragma once

#include <QMainWindow>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "Analysis.h"
#include "CommandLine.h"
#include "Plot.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace spectrum {

// The drawing area: paints the picture and reports the readout under the
// mouse.
class PlotWidget : public QWidget {
    Q_OBJECT
public:
    explicit PlotWidget(QWidget *parent = nullptr);
    Picture picture;
    View view;
    std::function<void(const std::string &)> onReadout;

protected:
    void paintEvent(QPaintEvent *) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *) override;
};

class AnalyserWindow : public QMainWindow {
    Q_OBJECT
public:
    // The window for the command line's file, language and choices; the
    // file is analysed once the window is shown.
    explicit AnalyserWindow(const Command &command, QWidget *parent = nullptr);

    // Analyses `file` with the current choices and shows the outcome.
    void Open(const std::string &file);
    // Analyses the current file again (after a choice changed).
    void Reanalyse();
    bool SaveCsv(const std::string &path);
    bool SavePng(const std::string &path);

    const Analysis &Current() const { return analysis_; }
    const std::vector<Peak> &Peaks() const { return peaks_; }
    QString StatusText() const;

    QComboBox *ViewBox, *FftBox, *WindowBox, *ChannelsBox;
    QCheckBox *LogBox;
    QPushButton *OpenButton, *CsvButton, *PngButton;
    PlotWidget *Plot;
    QListWidget *PeakList;
    QLabel *Status;

private:
    void ChoicesChanged();
    void ShowOutcome();
    void Report(const std::string &text);

    int lang_;
    std::string file_;
    Options options_;
    Analysis analysis_;
    std::vector<Peak> peaks_;
    std::string note_; // what the status line says when the cursor is away
};

} // namespace spectrum
