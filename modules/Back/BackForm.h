// The feedback amplifier's setup dialog: the amplification factor and, in a
// second group with the module's picture, whether the signal is inverted.
#pragma once

#include "Back.h"
#include "SetupForm.h"

class QCheckBox;
class QLabel;

class TFormBack : public kmd::SetupForm {
public:
    TFormBack(Back &instance, const kmd::FormContext &context);

    QGroupBox *InvertBox;
    QLabel *InvertPicture;
    QCheckBox *InvertCheck; // "Invert wave"

private:
    void Apply() override { instance_.Invert = invert_; }

    Back &instance_;
    bool invert_; // the dialog's copy
};
