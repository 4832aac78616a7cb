/*
 * Opens the adder's dialog, which edits only the gain.
 */
#include "PlusboxForm.h"

void Plusbox::Setup() { kmd::RunSetup<TFormPlusbox>(*this); }
