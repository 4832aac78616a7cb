/*
 * Implements the wave viewer dialog TMain and the drawing widget inside it. The paint box draws
 * from the View that TMain owns, so each handler changes View and then calls update() to repaint.
 * LoadFile fills View from a file, moves the scroll bar and zoom box back to their first positions
 * with their signals blocked, then calls Rescale and fills the status panels. The zoom box, the
 * scroll bar and the mouse wheel change View.Zoom or View.Start. A resize of the paint box calls
 * Rescale, which fits the scroll range to the new width.
 */
#include "Uwave.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <ctime>

#include "KmdHost.h"
#include "Seam.h"
#include "WaveTrace.h"

namespace oscilla {

// The three messages LoadFile can show; any result other than NameTooLong or NotPcm gets
// kUnreadableText.
const QString TMain::kNotPcmText = QStringLiteral("Формат файла не совпадает с форматом PCM ...");
const QString TMain::kUnreadableText = QStringLiteral("Не удалось прочитать данные ...");
const QString TMain::kNameTooLongText = QStringLiteral("Слишком длинное имя файла ...");

namespace {

// The status panels: their widths, and the texts they hold before a file
// is loaded. A panel is wider than its width when the widest text it can
// hold needs more (a count has up to ten digits).
struct PanelLayout {
    // The smallest width in pixels; the constructor widens a panel when widestText needs more
    // room.
    int width;
    const char *designText;
    const char *widestText;
};
// One entry per status panel. The constructor indexes this table up to Panels.size(), so Panels
// must not hold more than five.
constexpr PanelLayout kPanels[5] = {
    {70, "44100 Hz", "44100 Hz"},
    {50, "16 bits", "Stereo"},
    {50, "Stereo", "16 Bits"},
    {100, "Counts: 00000000", "Counts: 0000000000"},
    {100, "Start: 00000000", "Start: 0000000000"},
};

// Puts the hourglass up while it lives and the previous cursor back after.
class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { Restore(); }
    // Restores at most once. LoadFile can therefore put the cursor back early, before its message
    // box, and the destructor will not restore a second time.
    void Restore() {
        if (shown_) QApplication::restoreOverrideCursor();
        shown_ = false;
    }

private:
    bool shown_ = true;
};

} // namespace

// ---------------------------------------------------------------------------
// TPaintBox

TPaintBox::TPaintBox(const WaveView &view, QWidget *parent) : QWidget(parent), view_(view) {
    setObjectName(QStringLiteral("PaintBox"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void TPaintBox::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    DrawWave(painter, width(), height(), view_);
}

// Emitted after the base handling, so TMain::Rescale reads the new width.
void TPaintBox::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    emit Resized();
}

void TPaintBox::wheelEvent(QWheelEvent *event) {
    emit Wheel(event->angleDelta(), event->modifiers());
    // Accepted so the wheel does not also scroll a parent widget.
    event->accept();
}

// ---------------------------------------------------------------------------
// TMain

TMain::TMain(QWidget *owner) : QDialog(owner) {
    setObjectName(QStringLiteral("Main"));
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setIconSize(QSize(16, 16));
    ToolBar1->setMovable(false);
    ToolBar1->addSeparator();
    const auto makeButton = [this](const char *name, QStyle::StandardPixmap picture) {
        auto *button = new QToolButton(ToolBar1);
        button->setObjectName(QString::fromLatin1(name));
        button->setIcon(style()->standardIcon(picture));
        button->setAutoRaise(true);
        button->setFixedWidth(33);
        ToolBar1->addWidget(button);
        return button;
    };
    ButtonPlay = makeButton("ButtonPlay", QStyle::SP_MediaPlay);
    ButtonOpen = makeButton("ButtonOpen", QStyle::SP_DialogOpenButton);
    ToolBar1->addSeparator();
    ComboBox = new QComboBox(ToolBar1);
    ComboBox->setObjectName(QStringLiteral("ComboBox"));
    // Item i reads "X*" followed by 1<<i, the same factor ComboBoxChange stores: index 3 gives
    // "X*8" and Zoom 8.
    for (int i = 0; i < kZoomSteps; ++i) ComboBox->addItem(QStringLiteral("X*%1").arg(1 << i));
    // The designed 54 pixels, or what the widest step needs beside the arrow.
    ComboBox->setFixedWidth(std::max(54, ComboBox->sizeHint().width()));
    ToolBar1->addWidget(ComboBox);
    // After the controls: adding them sets the bar's minimum height anew.
    ToolBar1->setFixedHeight(33);
    column->addWidget(ToolBar1);

    PaintBox = new TPaintBox(View, this);
    // Stretch factor 1: the paint box takes all height the fixed-height bars leave.
    column->addWidget(PaintBox, 1);

    ScrollBar = new QScrollBar(Qt::Horizontal, this);
    ScrollBar->setObjectName(QStringLiteral("ScrollBar"));
    ScrollBar->setFixedHeight(17);
    // Empty range until a file is loaded; Rescale sets the real one.
    ScrollBar->setRange(0, 0);
    column->addWidget(ScrollBar);

    StatusBar = new QWidget(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->setFixedHeight(19);
    auto *row = new QHBoxLayout(StatusBar);
    row->setContentsMargins(0, 1, 0, 0);
    row->setSpacing(2);
    for (size_t i = 0; i < Panels.size(); ++i) {
        QLabel *panel = new QLabel(QString::fromUtf8(kPanels[i].designText), StatusBar);
        panel->setObjectName(QStringLiteral("Panel%1").arg(i));
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        panel->setIndent(2);
        const int needed = panel->fontMetrics().horizontalAdvance(QString::fromUtf8(kPanels[i].widestText)) +
                           2 * panel->frameWidth() + 2 * panel->indent() + 2;
        // The panel is the larger of the design width and the measured widest text plus frame,
        // indent and 2 pixels.
        panel->setFixedWidth(std::max(kPanels[i].width, needed));
        row->addWidget(panel);
        Panels[i] = panel;
    }
    row->addStretch(1);
    column->addWidget(StatusBar);

    // The client area that gives the designed 536 by 279 drawing area.
    resize(536, 33 + 279 + 17 + 19);
    move(217, 104);

    connect(ButtonPlay, &QToolButton::clicked, this, &TMain::ButtonPlayClick);
    connect(ButtonOpen, &QToolButton::clicked, this, &TMain::ButtonOpenClick);
    connect(ComboBox, &QComboBox::currentIndexChanged, this, &TMain::ComboBoxChange);
    connect(ScrollBar, &QScrollBar::valueChanged, this, &TMain::ScrollBarChange);
    // Keeps the scroll range matched to the drawing width.
    connect(PaintBox, &TPaintBox::Resized, this, &TMain::Rescale);
    connect(PaintBox, &TPaintBox::Wheel, this, &TMain::WheelTurned);
}

TMain::~TMain() = default;

void TMain::SetPanels(const std::array<QString, 5> &texts) {
    // SetPanels({}) passes five empty strings and so blanks every panel.
    for (size_t i = 0; i < Panels.size(); ++i) Panels[i]->setText(texts[i]);
}

void TMain::ShowError(const QString &title, const QString &text) {
    QMessageBox box(QMessageBox::Critical, title, text, QMessageBox::Ok, this);
    kmr::ExecModal(box);
}

bool TMain::LoadFile(const char *filename) {
    WaitCursor wait;
    // Title and panels are cleared first, so a failed load shows nothing of the previous file.
    setWindowTitle(QString());
    SetPanels({});

    const LoadResult result = View.Load(filename, std::time(nullptr));
    if (result != LoadResult::Loaded) {
        // The normal cursor comes back before the modal message box opens.
        wait.Restore();
        const QString &text = result == LoadResult::NameTooLong ? kNameTooLongText
                              : result == LoadResult::NotPcm    ? kNotPcmText
                                                                : kUnreadableText;
        ShowError(QFile::decodeName(filename ? filename : ""), text);
        // After a failure the box is repainted and the scroll range recomputed from whatever state
        // Load left in View.
        PaintBox->update();
        Rescale();
        return false;
    }

    {
        // Blocked so ScrollBarChange and ComboBoxChange do not run. View's Start and Zoom stay as
        // Load left them; only the controls move back.
        const QSignalBlocker quiet(ScrollBar);
        ScrollBar->setValue(0);
    }
    {
        const QSignalBlocker quiet(ComboBox);
        ComboBox->setCurrentIndex(0);
    }
    // Runs after the reset so the range follows the new View.Count.
    Rescale();
    setWindowTitle(QFile::decodeName(View.FileName.c_str()));
    const bool sixteenBits = (View.Mode & 2) != 0; // mode bit 1
    SetPanels({QStringLiteral("%1 Hz").arg(View.Rate), View.Stereo ? QStringLiteral("Stereo") : QStringLiteral("Mono"),
               sixteenBits ? QStringLiteral("16 Bits") : QStringLiteral("8 Bits"),
               QStringLiteral("Counts: %1").arg(View.Count), QStringLiteral("Start: %1").arg(View.Start)});
    PaintBox->update();
    return true;
}

void TMain::ButtonPlayClick() { kmd::PlaySound(View.FileName.c_str()); }

void TMain::ButtonOpenClick() {
    // The dialog opens in the folder of the file on show.
    QFileDialog dialog(this, QString(), QFileInfo(QFile::decodeName(View.FileName.c_str())).absolutePath(),
                       QStringLiteral("PCM Wave Files (*.wav)"));
    dialog.setObjectName(QStringLiteral("OpenDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (kmr::ExecModal(dialog) != QDialog::Accepted) return;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty()) return;

    // Temporary files are dropped before loading. If the new file fails they are dropped again,
    // and the previous file is loaded anew, which can show a second message if that also fails.
    View.DeleteTemporaryFiles();
    const std::string kept = View.FileName;
    if (!LoadFile(QFile::encodeName(chosen.first()).constData())) {
        View.DeleteTemporaryFiles();
        if (!kept.empty()) LoadFile(kept.c_str());
    }
    PaintBox->update();
}

void TMain::ComboBoxChange(int index) {
    // Ignores -1, which the combo box reports when it has no current item.
    if (index < 0 || index >= kZoomSteps) return;
    View.Zoom = 1 << index;
    Rescale();
    PaintBox->update();
}

void TMain::ScrollBarChange(int position) {
    View.Start = position;
    // Panel 4 is the Start panel, kept in step with the scroll position.
    Panels[4]->setText(QStringLiteral("Start: %1").arg(View.Start));
    PaintBox->update();
}

void TMain::Rescale() {
    // The range, page and step come from the drawing width, the zoom and the sample count.
    const ScrollScale scale = RescaleScroll(PaintBox->width(), View.Zoom, View.Count);
    // A lower maximum brings the position back into range, and the change
    // event makes the start follow it.
    ScrollBar->setRange(0, scale.maximum);
    ScrollBar->setPageStep(scale.page);
    ScrollBar->setSingleStep(scale.step);
}

void TMain::WheelTurned(QPoint angleDelta, Qt::KeyboardModifiers modifiers) {
    // Deltas add up until a whole notch of 120 is reached: two events of 60 give one notch; -130
    // gives -1 notch and keeps -10. The vertical delta wins; the horizontal one is used only when
    // there is none.
    wheelRest_ += angleDelta.y() != 0 ? angleDelta.y() : angleDelta.x();
    const int notches = wheelRest_ / 120;
    wheelRest_ -= notches * 120;
    if (notches == 0) return;
    if (modifiers & Qt::ControlModifier) {
        // With Ctrl, turning forward lowers the index and so the zoom factor. The clamp keeps it
        // within the steps, and setCurrentIndex calls ComboBoxChange when the index changes.
        ComboBox->setCurrentIndex(std::clamp(ComboBox->currentIndex() - notches, 0, kZoomSteps - 1));
    } else {
        // Computed in 64 bits so notches times step cannot overflow an int. It is clamped to the
        // range, and setValue then calls ScrollBarChange.
        const int64_t target = int64_t(ScrollBar->value()) - int64_t(notches) * ScrollBar->singleStep();
        ScrollBar->setValue(int(std::clamp<int64_t>(target, ScrollBar->minimum(), ScrollBar->maximum())));
    }
}

} // namespace oscilla
