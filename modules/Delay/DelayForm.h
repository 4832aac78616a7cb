// The delay's setup dialog: the amplification factor and the delay time,
// typed or set with a track bar spanning the calculation's duration.
#pragma once

#include "Delay.h"
#include "SetupForm.h"

class QLineEdit;
class QSlider;

class TFormDelay : public kmd::SetupForm {
public:
    // `fullTime` is the calculation's duration in seconds; with 0 the track
    // bar neither follows the box nor sets the delay.
    TFormDelay(Delay &instance, const kmd::FormContext &context, double fullTime);

    QGroupBox *DelayBox; // "Delay time (sec)"
    QLineEdit *DelayEdit;
    QSlider *DelayTrackBar;

private:
    void Apply() override { instance_.DelayTime = delay_.Value(); }

    Delay &instance_;
    kmd::TrackedNumber delay_;
};
