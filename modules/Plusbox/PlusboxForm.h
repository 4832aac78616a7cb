// The adder's setup dialog: the amplification factor alone.
#pragma once

#include "Plusbox.h"
#include "SetupForm.h"

class TFormPlusbox : public kmd::GainOnlyForm {
public:
    TFormPlusbox(Plusbox &instance, const kmd::FormContext &context)
        : GainOnlyForm(instance, context, "Сумматор сигналов", "Adder") {}
};
