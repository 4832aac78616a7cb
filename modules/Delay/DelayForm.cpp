/*
 * Builds the delay's setup dialog: a number box and a track bar tied together by a tracked number,
 * shown with the gain box, and writes the delay back through Apply.
 */
#include "DelayForm.h"

#include <QLineEdit>
#include <QSlider>
#include <QVBoxLayout>

// Without parameters the duration passed is 0.0, which leaves the track bar unlinked.
void Delay::Setup() { kmd::RunSetup<TFormDelay>(*this, Params ? Params->FullTime : 0.0); }

TFormDelay::TFormDelay(Delay &instance, const kmd::FormContext &context, double fullTime)
    : SetupForm(instance, context), instance_(instance) {
    setWindowTitle(Say("Задержка звука", "Sound delay"));
    DelayBox = new QGroupBox(Say("Величина задержки (сек)", "Delay time (sec)"), this);
    DelayEdit = kmd::NewNumberBox(DelayBox);
    DelayTrackBar = kmd::NewTrackBar(10, DelayBox);

    // Position 1000 is the whole duration.
    kmd::TrackedNumber::ToPosition toPosition;
    kmd::TrackedNumber::ToValue toValue;
    // With fullTime 2 s, a delay of 0.5 s sits at position 250, and position 500 gives back 1.0 s.
    if (fullTime != 0.0) {
        toPosition = [fullTime](double delay) { return delay / fullTime * 1000.0; };
        toValue = [fullTime](int position) { return fullTime * (position * 0.001); };
    }
    delay_.Attach(DelayEdit, DelayTrackBar, toPosition, toValue);

    GainBox->Show(instance.amp);
    delay_.Show(instance.DelayTime);

    auto *delayLayout = new QVBoxLayout(DelayBox);
    delayLayout->addWidget(DelayEdit, 0, Qt::AlignLeft);
    delayLayout->addWidget(DelayTrackBar);
    auto *body = new QVBoxLayout;
    body->addWidget(GainBox);
    body->addWidget(DelayBox);
    Finish(body);
}
