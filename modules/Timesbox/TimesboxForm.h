// The multiplier's setup dialog: the amplification factor alone.
#pragma once

#include "SetupForm.h"
#include "Timesbox.h"

class TFormTimesbox : public kmd::GainOnlyForm {
public:
    TFormTimesbox(Timesbox &instance, const kmd::FormContext &context)
        : GainOnlyForm(instance, context, "Умножитель сигналов", "Multiplier") {}
};
