// The high-pass filter's setup dialog: its characteristic, the lowest (cut)
// frequency and the amplification factor.
#pragma once

#include "CharacteristicForm.h"
#include "Lowcut.h"

class TFormLowcut : public kmd::CharacteristicForm {
public:
    TFormLowcut(Lowcut &instance, const kmd::FormContext &context);

private:
    void Apply() override { instance_.Fl = Frequency(); }

    Lowcut &instance_;
};
