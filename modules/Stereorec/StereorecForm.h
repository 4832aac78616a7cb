// The stereo disc recorder's setup dialog: the recorders' dialog with its
// own texts and save dialog.
#pragma once

#include "SoundFileForm.h"
#include "Stereorec.h"

class TFormCd : public kmd::RecorderForm {
public:
    TFormCd(Stereorec &instance, const kmd::FormContext &context);
};
