/*
 * Runs the multiplier's setup dialog, which holds only the gain.
 */
#include "TimesboxForm.h"

void Timesbox::Setup() { kmd::RunSetup<TFormTimesbox>(*this); }
