// The nonlinearity's setup dialog: the transfer curve on a grid on the
// window's own surface, where straight segments are drawn click by click;
// 27 preset curves picked on their picture, with a short animation over the
// chosen one; mirror, copy and insert.
#pragma once

#include "PictureView.h"
#include "SetupForm.h"
#include "Shaper.h"
#include "ShaperCurve.h"

class QPushButton;
class QTimer;

class TFormShaper : public kmd::SetupForm {
public:
    TFormShaper(Shaper &instance, const kmd::FormContext &context);

    QPushButton *BtnMirror;
    QPushButton *BtnCopy;
    QPushButton *BtnInsert;
    kmd::PictureView *Presets; // the 27 presets
    QTimer *AnimationTimer;    // the animation over a chosen preset, every 100 ms

    // The grid as the window shows it, in window coordinates.
    const kmr::Picture &Surface() const { return surface_; }
    // The dialog's copy of the curve.
    const signed char *Curve() const { return curve_; }

    // One tick of the animation timer.
    void AnimationTick();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void Apply() override;
    void Show(const shaper::Pen::Step &step);
    void Redraw();
    void PresetPress(int x, int y);

    Shaper &instance_;
    signed char curve_[shaper::kPoints];
    shaper::Pen pen_;
    shaper::Animation animation_;
    kmr::Picture surface_;
    kmr::Picture savedPresets_; // the preset picture as it was at opening
};
