#include "StereorecForm.h"

void Stereorec::Setup() { kmd::RunSetup<TFormCd>(*this); }

// The leading blanks of the button texts leave room for their glyphs. The
// save dialog adds no extension to a name chosen without one.
TFormCd::TFormCd(Stereorec &instance, const kmd::FormContext &context)
    : RecorderForm(instance, context,
                   {"Стерео компакт-диск", "Stereo compact disk", "     &Да", "    &OK", "    &Запись", "&Save as",
                    "&Просмотр", "     &View", "   &Спектр", "&Spectrum", "Звуковые файлы (*.wav)", ""}) {}
