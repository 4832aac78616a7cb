// The low-pass filter's setup dialog: its characteristic, the suppression
// frequency and the amplification factor.
#pragma once

#include "CharacteristicForm.h"
#include "Filter.h"

class TFormFilter : public kmd::CharacteristicForm {
public:
    TFormFilter(Filter &instance, const kmd::FormContext &context);

private:
    void Apply() override { instance_.Fs = Frequency(); }

    Filter &instance_;
};
