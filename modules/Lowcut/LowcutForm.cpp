/*
 * Opens the high-pass filter's dialog, the shared characteristic form with a high-pass curve
 * editing Fl.
 */
#include "LowcutForm.h"

void Lowcut::Setup() { kmd::RunSetup<TFormLowcut>(*this); }

TFormLowcut::TFormLowcut(Lowcut &instance, const kmd::FormContext &context)
    : CharacteristicForm(instance, instance.Fl, kmd::Pass::High,
                         {"Фильтр высоких частот", "High-pass filter", "Частота среза", "Lowest frequency"}, context),
      instance_(instance) {}
