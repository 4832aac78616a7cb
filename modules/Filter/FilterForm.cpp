/*
 * Opens the low-pass filter's dialog, the shared characteristic form with a low-pass curve editing
 * Fs.
 */
#include "FilterForm.h"

void Filter::Setup() { kmd::RunSetup<TFormFilter>(*this); }

TFormFilter::TFormFilter(Filter &instance, const kmd::FormContext &context)
    : CharacteristicForm(instance, instance.Fs, kmd::Pass::Low,
                         {"Фильтр низких частот", "Low-pass filter", "Частота подавления", "Suppression frequency"},
                         context),
      instance_(instance) {}
