/*
 * Builds the analyser's main window and keeps its controls, the last analysis and the status line
 * in step. The constructor lays out the choice row, the plot and the peak list, then connects the
 * signals. The FFT, window and channel boxes copy their values into options_ and call Reanalyse.
 * Reanalyse runs Analyse and FindPeaks on file_ and ends in ShowOutcome. The view box and the log
 * checkbox call only ShowOutcome, since they change the drawing and not the data. The plot reads
 * analysis_ and peaks_ through pointers set once here, so it draws whatever Reanalyse last stored
 * there.
 */
#include "AnalyserWindow.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "Export.h"
#include "Scales.h"
#include "Texts.h"

namespace spectrum {

namespace {

// How many peaks Reanalyse asks FindPeaks for, and so the most the peak list can show.
constexpr int kPeakCount = 10;

// Two overloads: one converts a UTF-8 std::string to a QString, the other looks up the text for
// the language number and converts it.
QString Q(const std::string &text) { return QString::fromStdString(text); }
QString Q(Text text, int lang) { return QString::fromUtf8(Tr(text, lang)); }

// The file name without its directory, for the title and the picture; e.g. /a/b/song.wav gives
// song.wav.
std::string BaseName(const std::string &path) { return std::filesystem::path(path).filename().string(); }

} // namespace

PlotWidget::PlotWidget(QWidget *parent) : QWidget(parent) {
    // Mouse tracking lets moves without a pressed button reach mouseMoveEvent, so the readout
    // follows the cursor.
    setMouseTracking(true);
    setMinimumSize(480, 320);
}

void PlotWidget::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    // The drawing is left to Draw with the widget's current size; SavePng passes the same Picture
    // and View to Render.
    Draw(painter, size(), picture, view);
}

void PlotWidget::mouseMoveEvent(QMouseEvent *event) {
    // There is no readout until an analysis is attached; the text depends on the cursor's position
    // in the plot for the current view.
    if (onReadout && picture.analysis)
        onReadout(CursorReadout(*picture.analysis, view, size(), event->position().toPoint()));
}

void PlotWidget::leaveEvent(QEvent *) {
    // An empty readout tells the window to fall back to its note.
    if (onReadout) onReadout({});
}

AnalyserWindow::AnalyserWindow(const Command &command, QWidget *parent)
    : QMainWindow(parent), lang_(command.lang), options_(command.options) {
    setWindowTitle(Q(Text::Caption, lang_));
    auto *central = new QWidget(this);
    auto *column = new QVBoxLayout(central);
    auto *row = new QHBoxLayout;
    column->addLayout(row);

    OpenButton = new QPushButton(Q(Text::Open, lang_));
    ViewBox = new QComboBox;
    ViewBox->addItems({Q(Text::SpectrumView, lang_), Q(Text::SpectrogramView, lang_)});
    ViewBox->setCurrentIndex(command.spectrogram ? 1 : 0);
    FftBox = new QComboBox;
    // Lists each power of two from kMinFftSize to kMaxFftSize with the size as item data, which
    // ChoicesChanged reads back. If options_.fftSize matches none, the first item, selected when
    // it was added, stays current.
    for (int size = kMinFftSize; size <= kMaxFftSize; size *= 2) {
        FftBox->addItem(QString::number(size), size);
        if (size == options_.fftSize) FftBox->setCurrentIndex(FftBox->count() - 1);
    }
    WindowBox = new QComboBox;
    WindowBox->addItems({Q(Text::Hann, lang_), Q(Text::BlackmanHarris, lang_), Q(Text::Rectangular, lang_)});
    // The item order follows the enum order, so the enum value is the index; ChoicesChanged
    // converts back the same way.
    WindowBox->setCurrentIndex(int(options_.window));
    ChannelsBox = new QComboBox;
    ChannelsBox->addItems({Q(Text::Left, lang_), Q(Text::Right, lang_), Q(Text::Both, lang_)});
    ChannelsBox->setCurrentIndex(int(options_.channels));
    LogBox = new QCheckBox(Q(Text::LogAxis, lang_));
    LogBox->setChecked(command.logAxis);
    CsvButton = new QPushButton(Q(Text::ExportCsv, lang_));
    PngButton = new QPushButton(Q(Text::ExportPng, lang_));

    row->addWidget(OpenButton);
    row->addWidget(ViewBox);
    row->addWidget(new QLabel(Q(Text::FftSize, lang_)));
    row->addWidget(FftBox);
    row->addWidget(new QLabel(Q(Text::WindowLabel, lang_)));
    row->addWidget(WindowBox);
    row->addWidget(new QLabel(Q(Text::ChannelsLabel, lang_)));
    row->addWidget(ChannelsBox);
    row->addWidget(LogBox);
    row->addStretch();
    row->addWidget(CsvButton);
    row->addWidget(PngButton);

    auto *middle = new QHBoxLayout;
    column->addLayout(middle, 1);
    Plot = new PlotWidget;
    Plot->view.lang = lang_;
    // The plot keeps pointers to these members, so Reanalyse only has to overwrite them and
    // request a repaint.
    Plot->picture.analysis = &analysis_;
    Plot->picture.peaks = &peaks_;
    middle->addWidget(Plot, 1);
    auto *side = new QVBoxLayout;
    side->addWidget(new QLabel(Q(Text::Peaks, lang_)));
    PeakList = new QListWidget;
    PeakList->setMinimumWidth(220);
    PeakList->setMaximumWidth(280);
    side->addWidget(PeakList);
    middle->addLayout(side);

    Status = new QLabel;
    Status->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(Status);
    setCentralWidget(central);
    resize(1200, 720);

    // While the cursor is over the plot the status line shows its readout; an empty readout, sent
    // when the cursor leaves, restores note_.
    Plot->onReadout = [this](const std::string &text) { Status->setText(text.empty() ? Q(note_) : Q(text)); };
    connect(OpenButton, &QPushButton::clicked, this, [this] {
        const QString name = QFileDialog::getOpenFileName(this, Q(Text::Open, lang_));
        // QFile::encodeName gives the path in the local 8-bit encoding that the file APIs take.
        if (!name.isEmpty()) Open(QFile::encodeName(name).toStdString());
    });
    connect(CsvButton, &QPushButton::clicked, this, [this] {
        const QString name = QFileDialog::getSaveFileName(this, Q(Text::ExportCsv, lang_), QString(), "CSV (*.csv)");
        if (!name.isEmpty()) SaveCsv(QFile::encodeName(name).toStdString());
    });
    connect(PngButton, &QPushButton::clicked, this, [this] {
        const QString name = QFileDialog::getSaveFileName(this, Q(Text::ExportPng, lang_), QString(), "PNG (*.png)");
        if (!name.isEmpty()) SavePng(QFile::encodeName(name).toStdString());
    });
    // All three choices change the analysis itself, so each change reads the file again.
    for (QComboBox *box : {FftBox, WindowBox, ChannelsBox})
        connect(box, &QComboBox::currentIndexChanged, this, &AnalyserWindow::ChoicesChanged);
    // The view and the axis change only the drawing, so the file is not analysed again.
    connect(ViewBox, &QComboBox::currentIndexChanged, this, [this] { ShowOutcome(); });
    connect(LogBox, &QCheckBox::toggled, this, [this] { ShowOutcome(); });

    file_ = command.file;
    Plot->picture.message = Tr(Text::NoFile, lang_);
    // The zero-delay timer lets the window appear first; the blocking analysis then runs from the
    // event loop.
    if (!file_.empty()) QTimer::singleShot(0, this, [this] { Reanalyse(); });
    // Shows the empty state with the NoFile message at once, before any analysis.
    ShowOutcome();
}

void AnalyserWindow::Open(const std::string &file) {
    file_ = file;
    Reanalyse();
}

void AnalyserWindow::Reanalyse() {
    if (file_.empty()) return;
    // The analysis runs synchronously and blocks the GUI, so a wait cursor marks it; the cursor is
    // restored before the title and view are updated.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    analysis_ = Analyse(file_, options_, true);
    // A failed analysis has no peaks, so the list is emptied.
    peaks_ = analysis_.problem ? std::vector<Peak>{} : FindPeaks(analysis_.spectrum, kPeakCount);
    QApplication::restoreOverrideCursor();
    Plot->picture.fileName = BaseName(file_);
    // An empty message lets the plot draw the analysis; otherwise the plot shows the described
    // problem.
    Plot->picture.message = analysis_.problem ? Describe(analysis_.problem, file_, lang_) : std::string();
    setWindowTitle(Q(Text::Caption, lang_) + " - " + Q(BaseName(file_)));
    ShowOutcome();
}

void AnalyserWindow::ChoicesChanged() {
    // The FFT size comes from the item data, not the text; the window and channel enums come from
    // the index, as set up in the constructor.
    options_.fftSize = FftBox->currentData().toInt();
    options_.window = WindowKind(WindowBox->currentIndex());
    options_.channels = ChannelChoice(ChannelsBox->currentIndex());
    Reanalyse();
}

void AnalyserWindow::ShowOutcome() {
    Plot->view.spectrogram = ViewBox->currentIndex() == 1;
    Plot->view.logAxis = LogBox->isChecked();
    // The channel choice matters only for a file that isn't mono; before any analysis fileChannels
    // is 0, so the box stays enabled.
    ChannelsBox->setEnabled(analysis_.spectrum.fileChannels != 1);
    // Export is offered only when there are curves to export.
    const bool shown = !analysis_.problem && !analysis_.spectrum.curves.empty();
    CsvButton->setEnabled(shown);
    PngButton->setEnabled(shown);
    PeakList->clear();
    for (const Peak &peak : peaks_) PeakList->addItem(Q(PeakLine(analysis_.spectrum, peak, lang_)));
    // The cut-short warning becomes the lasting note; it replaces any earlier Report text each
    // time the outcome is shown again.
    note_ = shown && analysis_.cutShort ? Tr(Text::CutShort, lang_) : "";
    Status->setText(Q(note_));
    Plot->update();
}

// Sets note_ as well, so the message comes back after the cursor has passed over the plot.
void AnalyserWindow::Report(const std::string &text) {
    note_ = text;
    Status->setText(Q(text));
}

QString AnalyserWindow::StatusText() const { return Status->text(); }

bool AnalyserWindow::SaveCsv(const std::string &path) {
    // The failure message adds the system error text for errno, as the failed write left it.
    if (WriteReplacing(path, CsvText(analysis_.spectrum))) {
        Report(Q(Text::Saved, lang_).arg(Q(path)).toStdString());
        return true;
    }
    Report(Q(Text::NotSaved, lang_).arg(Q(path), QString::fromLocal8Bit(std::strerror(errno))).toStdString());
    return false;
}

bool AnalyserWindow::SavePng(const std::string &path) {
    // errno is cleared first, so a failure in PNG encoding, which may not set errno, can be told
    // apart and reported as EIO below.
    errno = 0;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Renders the current picture and view at the plot's on-screen size, encodes the image to PNG
    // in memory, then writes the bytes.
    const QImage image = Render(Plot->picture, Plot->view, Plot->size());
    if (image.save(&buffer, "PNG") && WriteReplacing(path, bytes.toStdString())) {
        Report(Q(Text::Saved, lang_).arg(Q(path)).toStdString());
        return true;
    }
    if (errno == 0) errno = EIO;
    Report(Q(Text::NotSaved, lang_).arg(Q(path), QString::fromLocal8Bit(std::strerror(errno))).toStdString());
    return false;
}

} // namespace spectrum
