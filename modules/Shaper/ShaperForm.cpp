/*
 * Shows the nonlinearity's setup dialog and keeps its own copy of the curve, which only Apply
 * writes back to the instance. Mouse events over the window go to the Pen. Show turns each Pen
 * step into a full redraw or a rubber line on surface_, and paintEvent copies that picture onto
 * the window. A press on the preset picture applies a preset and starts the Animation.
 * AnimationTimer then drives AnimationTick, which draws frames into the preset view and finally
 * puts savedPresets_ back.
 */
#include "ShaperForm.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <cstring>

using namespace shaper;

void Shaper::Setup() { kmd::RunSetup<TFormShaper>(*this); }

TFormShaper::TFormShaper(Shaper &instance, const kmd::FormContext &context)
    : SetupForm(instance, context), instance_(instance) {
    setWindowTitle(Say("Нелинейность", "Unlinearity"));
    // Every edit goes to curve_; the instance keeps its curve until Apply.
    std::memcpy(curve_, instance.Curve, sizeof curve_);

    // Mirror and Insert change curve_ and so redraw; Copy leaves it alone and needs no redraw.
    const kmd::CurveButtons curveButtons = kmd::NewCurveButtons(
        Lang(), this,
        [this] {
            Mirror(curve_);
            Redraw();
        },
        [this] { LibraryClipboard().Copy(curve_); },
        [this] {
            LibraryClipboard().Insert(curve_);
            Redraw();
        });
    BtnMirror = curveButtons.Mirror;
    BtnCopy = curveButtons.Copy;
    BtnInsert = curveButtons.Insert;
    Presets = new kmd::PictureView(this);
    // The same face colour is used for the grid surface and the preset picture, so both blend with
    // the window.
    const uint32_t face = palette().color(QPalette::Window).rgb();
    savedPresets_ = PresetPicture(face);
    Presets->Show(savedPresets_);
    Presets->setCursor(Qt::PointingHandCursor);
    AnimationTimer = new QTimer(this);
    AnimationTimer->setInterval(100);
    GainBox->Show(instance.amp);
    // Until a mouse-up arrives, presses and moves over the grid are ignored.
    pen_.Open();
    surface_ = shaper::Surface(curve_, face);
    // Segments follow the pointer with no button held.
    setMouseTracking(true);

    Presets->OnPress = [this](int x, int y) { PresetPress(x, y); };
    // A mouse-up over the preset picture arms the pen too, as the window's own release does.
    Presets->OnRelease = [this](int, int) { pen_.Release(); };
    connect(AnimationTimer, &QTimer::timeout, this, [this] { AnimationTick(); });

    // The window draws the grid on its own surface; the layout keeps that
    // corner free of controls and puts the preset picture at its place.
    const int left = style()->pixelMetric(QStyle::PM_LayoutLeftMargin, nullptr, this);
    // Subtracting the layout margins makes the spacings land the preset picture at kPresetPlace
    // (247,30) in window coordinates.
    const int top = style()->pixelMetric(QStyle::PM_LayoutTopMargin, nullptr, this);
    auto *picture = new QVBoxLayout;
    picture->addSpacing(kPresetPlace.y - top);
    picture->addWidget(Presets);
    picture->addStretch(1);
    auto *buttons = new QVBoxLayout;
    buttons->addSpacing(kPresetPlace.y - top);
    buttons->addWidget(BtnMirror);
    buttons->addWidget(BtnCopy);
    buttons->addWidget(BtnInsert);
    buttons->addStretch(1);
    auto *upper = new QHBoxLayout;
    upper->setSpacing(0);
    upper->addSpacerItem(
        new QSpacerItem(kPresetPlace.x - left, kSurfaceSide - top, QSizePolicy::Fixed, QSizePolicy::Fixed));
    upper->addLayout(picture);
    upper->addSpacing(16);
    upper->addLayout(buttons);
    auto *lower = new QHBoxLayout;
    lower->addWidget(GainBox);
    lower->addStretch(1);
    auto *body = new QVBoxLayout;
    body->addLayout(upper);
    body->addLayout(lower);
    Finish(body);
}

void TFormShaper::paintEvent(QPaintEvent *) {
    QPainter p(this);
    kmd::DrawPicture(p, 0, 0, surface_);
}

void TFormShaper::mousePressEvent(QMouseEvent *event) {
    const QPoint at = event->position().toPoint();
    Show(pen_.Press(curve_, at.x(), at.y(), event->buttons() & Qt::RightButton,
                    event->modifiers() & Qt::ShiftModifier));
}

void TFormShaper::mouseMoveEvent(QMouseEvent *event) {
    const QPoint at = event->position().toPoint();
    Show(pen_.Move(curve_, at.x(), at.y()));
}

void TFormShaper::mouseReleaseEvent(QMouseEvent *) { pen_.Release(); }

void TFormShaper::Show(const Pen::Step &step) {
    if (step.kind == Pen::Step::Redraw) {
        Redraw();
    } else if (step.kind == Pen::Step::Rubber) {
        DrawRubber(surface_, step);
        // Only the grid's rectangle is repainted; the rest of the window is unchanged.
        update(0, 0, kSurfaceSide, kSurfaceSide);
    }
}

void TFormShaper::Redraw() {
    DrawGrid(surface_, curve_);
    update(0, 0, kSurfaceSide, kSurfaceSide);
}

// Any cell starts the animation; only the 27 presets change the curve.
void TFormShaper::PresetPress(int x, int y) {
    const int e = PresetAt(x, y);
    if (e < 0) return;
    // For cells 27 and above this leaves the curve unchanged, but the redraw and the animation
    // still run.
    ApplyPreset(e, curve_);
    animation_.Start(e);
    // A press while an animation runs restarts it on the new cell from frame 0.
    AnimationTimer->start();
    Redraw();
}

void TFormShaper::AnimationTick() {
    const Animation::Step step = animation_.Tick();
    if (step.kind == Animation::Step::Frame)
        ShowFrame(Presets->Picture, step.frame, step.corner);
    else if (step.kind == Animation::Step::Restore)
        Presets->Picture = savedPresets_;
    // Stops the timer once the restore step has ended the animation.
    if (!animation_.Running()) AnimationTimer->stop();
    Presets->update();
}

void TFormShaper::Apply() { std::memcpy(instance_.Curve, curve_, sizeof curve_); }
