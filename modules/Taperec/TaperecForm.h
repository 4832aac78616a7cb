// The mono tape recorder's setup dialog: the recorders' dialog with its own
// texts and save dialog.
#pragma once

#include "SoundFileForm.h"
#include "Taperec.h"

class TFormTaperec : public kmd::RecorderForm {
public:
    TFormTaperec(Taperec &instance, const kmd::FormContext &context);
};
