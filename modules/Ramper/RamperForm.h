// The envelope generator's setup dialog: the curve drawn with the mouse on
// the black area of the window's own surface, in points or lines, with the
// time axis under it; nine preset curves picked on their picture; mirror,
// copy and insert.
#pragma once

#include "PictureView.h"
#include "Ramper.h"
#include "RamperCurve.h"
#include "SetupForm.h"

class QPushButton;
class QTimer;

class TFormRamper : public kmd::SetupForm {
public:
    // `fullTime` is the run's duration in seconds, which the axis shows.
    TFormRamper(Ramper &instance, const kmd::FormContext &context, double fullTime);

    kmd::RadioGroup *DrawingGroup; // "Drawing": points, lines
    QPushButton *BtnMirror;
    QPushButton *BtnCopy;
    QPushButton *BtnInsert;
    kmd::PictureView *Presets; // the nine presets
    QTimer *FlashTimer;        // the flash of a chosen preset, every 50 ms

    // The area and the axis as the window shows them, in window coordinates.
    const kmr::Picture &Surface() const { return surface_; }
    // The dialog's copy of the curve.
    const unsigned char *Env() const { return env_; }
    bool LineMode() const { return lines_; }

    // One tick of the flash timer.
    void FlashTick();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void Apply() override;
    void Redraw();
    void ModeClick(int item);
    void PresetPress(int x, int y);

    Ramper &instance_;
    unsigned char env_[ramper::kPoints];
    double fullTime_;
    bool lines_ = true;
    ramper::Pen pen_;
    ramper::Flash flash_;
    kmr::Picture surface_;
    kmr::Picture savedPresets_; // the preset picture as it was at opening
};
