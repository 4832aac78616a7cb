/*
 * Runs the envelope generator's dialog on a copy of the curve, env_. The copy is drawn into the
 * picture surface_, which paintEvent shows with the axis labels. Mouse moves pass through pen_ and
 * change one point, repainting only its strip. A click on the preset picture replaces the curve
 * and flashes the chosen cell through a 50 ms timer, after which the saved picture returns. Only
 * Apply writes env_ back into the instance.
 */
#include "RamperForm.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <cstring>

using namespace ramper;

// Without parameters the duration is 0.0, and the end and middle labels read "0.00".
void Ramper::Setup() { kmd::RunSetup<TFormRamper>(*this, Params ? Params->FullTime : 0.0); }

namespace {

enum Mode { Points, Lines };

// The preset picture's top-left corner, right of the area.
constexpr int kPresetsX = 423, kPresetsY = 16;

} // namespace

TFormRamper::TFormRamper(Ramper &instance, const kmd::FormContext &context, double fullTime)
    : SetupForm(instance, context), instance_(instance), fullTime_(fullTime) {
    setWindowTitle(Say("Генератор огибающей", "Envelope generator"));
    // Edits stay in env_ until Apply copies them back.
    std::memcpy(env_, instance.Env, sizeof env_);

    DrawingGroup = new kmd::RadioGroup(Say("Рисование", "Drawing"),
                                       {Say("Точки", "Points"), Say("Линии", "Lines")}, this);
    DrawingGroup->SetItemIndex(Lines);
    const kmd::CurveButtons curveButtons = kmd::NewCurveButtons(
        Lang(), this,
        [this] {
            Mirror(env_);
            Redraw();
        },
        [this] { LibraryClipboard().Copy(env_); },
        [this] {
            LibraryClipboard().Insert(env_);
            Redraw();
        });
    BtnMirror = curveButtons.Mirror;
    BtnCopy = curveButtons.Copy;
    BtnInsert = curveButtons.Insert;
    Presets = new kmd::PictureView(this);
    // The clean picture is kept so that the flash's last step can put it back.
    savedPresets_ = PresetPicture();
    Presets->Show(savedPresets_);
    Presets->setCursor(Qt::PointingHandCursor);
    FlashTimer = new QTimer(this);
    FlashTimer->setInterval(50);
    GainBox->Show(instance.amp);
    pen_.Open();
    // The surface is built after env_ holds the curve, on the window's background colour.
    surface_ = ramper::Surface(env_, lines_, palette().color(QPalette::Window).rgb());

    connect(DrawingGroup->Buttons, &QButtonGroup::idClicked, this, [this](int item) { ModeClick(item); });
    Presets->OnPress = [this](int x, int y) { PresetPress(x, y); };
    connect(FlashTimer, &QTimer::timeout, this, [this] { FlashTick(); });

    // The window draws the area, the axis and its labels on its own surface;
    // the layout keeps that corner free of controls and puts the preset
    // picture at its place right of the area.
    const int left = style()->pixelMetric(QStyle::PM_LayoutLeftMargin, nullptr, this);
    const int top = style()->pixelMetric(QStyle::PM_LayoutTopMargin, nullptr, this);
    // The surface reaches the axis labels: their line, one font height and 4 spare pixels.
    const int surfaceBottom = kLabelY + fontMetrics().height() + 4;
    auto *side = new QVBoxLayout;
    // The spacing, net of the layout margins, puts the preset picture at y 16. The spacer width
    // below puts it at x 423, past the area's right edge at 406.
    side->addSpacing(kPresetsY - top);
    side->addWidget(Presets);
    side->addWidget(BtnMirror);
    side->addWidget(BtnCopy);
    side->addWidget(BtnInsert);
    side->addStretch(1);
    auto *upper = new QHBoxLayout;
    upper->setSpacing(0);
    upper->addSpacerItem(
        new QSpacerItem(kPresetsX - left, surfaceBottom - top, QSizePolicy::Fixed, QSizePolicy::Fixed));
    upper->addLayout(side);
    auto *lower = new QHBoxLayout;
    lower->addWidget(DrawingGroup);
    lower->addWidget(GainBox);
    lower->addStretch(1);
    auto *body = new QVBoxLayout;
    body->addLayout(upper);
    body->addLayout(lower);
    Finish(body);
}

void TFormRamper::paintEvent(QPaintEvent *) {
    QPainter p(this);
    kmd::DrawPicture(p, 0, 0, surface_);
    // The labels under the axis: the start at its left end, the duration
    // ending at its right end, half of it centred on the axis.
    p.setPen(palette().color(QPalette::WindowText));
    const QFontMetrics metrics = fontMetrics();
    const QString start = QString::fromUtf8(StartLabel(Lang() == 0));
    const QString end = QString::fromStdString(SecondsLabel(fullTime_));
    const QString middle = QString::fromStdString(SecondsLabel(fullTime_ * 0.5));
    // drawText takes a baseline, so adding the ascent puts the text's top at y 234.
    const int y = kLabelY + metrics.ascent();
    p.drawText(kAxisLeft, y, start);
    p.drawText(kAxisRight - metrics.horizontalAdvance(end), y, end);
    // (406 - width) / 2 centres the half duration on the middle tick at x 203.
    p.drawText((kAxisRight - metrics.horizontalAdvance(middle)) / 2, y, middle);
}

void TFormRamper::mouseMoveEvent(QMouseEvent *event) {
    const QPoint at = event->position().toPoint();
    const int index = pen_.Move(env_, at.x(), at.y(), event->buttons() & Qt::LeftButton);
    if (index < 0) return;
    // Only the strip around the changed point is redrawn and repainted.
    const Strip strip = DrawStrip(surface_, env_, lines_, index);
    update(strip.rect.x, strip.rect.y, strip.rect.width, strip.rect.height);
}

void TFormRamper::mouseReleaseEvent(QMouseEvent *) { pen_.Release(); }

void TFormRamper::Redraw() {
    DrawArea(surface_, env_, lines_);
    update(kArea.x, kArea.y, kArea.width, kArea.height);
}

void TFormRamper::ModeClick(int item) {
    const bool lines = item == Lines;
    // Clicking the mode already chosen redraws nothing.
    if (lines == lines_) return;
    lines_ = lines;
    Redraw();
}

void TFormRamper::PresetPress(int x, int y) {
    const int e = PresetAt(x, y);
    // A click on a closing line gives -1, which ApplyPreset refuses, so the curve and the flash
    // are left alone.
    if (!ApplyPreset(e, env_)) return;
    Redraw();
    flash_.Start(e);
    FlashTimer->start();
}

void TFormRamper::FlashTick() {
    const Flash::Step step = flash_.Tick();
    if (step.kind == Flash::Step::Fill) {
        const Rect c = step.cell;
        // The colours go straight into the shown picture, and savedPresets_ stays untouched for
        // the restore.
        for (int y = c.y; y < c.y + c.height; ++y)
            for (int x = c.x; x < c.x + c.width; ++x) Presets->Picture.Put(x, y, step.colour);
    } else if (step.kind == Flash::Step::Restore) {
        Presets->Picture = savedPresets_;
    }
    // The timer stops after the Restore step, which ended the flash.
    if (!flash_.Running()) FlashTimer->stop();
    Presets->update();
}

// Copies the edited curve into the instance, the only place the dialog changes it.
void TFormRamper::Apply() { std::memcpy(instance_.Env, env_, sizeof env_); }
