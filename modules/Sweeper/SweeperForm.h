// The controlled generator's setup dialog: the amplification factor and the
// two frequencies of the control scale. The frequency boxes have no change
// handlers: OK reads both (DialogNumbers.h).
#pragma once

#include "SetupForm.h"
#include "Sweeper.h"

class QLabel;
class QLineEdit;

class TFormSweeper : public kmd::SetupForm {
public:
    TFormSweeper(Sweeper &instance, const kmd::FormContext &context);

    QGroupBox *FrequencyBox; // without a heading, with the sweep picture
    QLabel *SweepPicture;
    QLabel *MaxLabel, *MaxUnit;
    QLineEdit *MaxEdit; // the upper box: Fmax
    QLabel *MinLabel, *MinUnit;
    QLineEdit *MinEdit; // the lower box: Fmin

private:
    void Apply() override;

    Sweeper &instance_;
};
