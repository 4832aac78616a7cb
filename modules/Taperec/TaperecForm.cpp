#include "TaperecForm.h"

void Taperec::Setup() { kmd::RunSetup<TFormTaperec>(*this); }

// The leading blanks of the button texts leave room for their glyphs.
TFormTaperec::TFormTaperec(Taperec &instance, const kmd::FormContext &context)
    : RecorderForm(instance, context,
                   {"Магнитофон для записи (моно)", "Mono Tape-recorder", "    &Да", "    &OK", "   &Запись",
                    "&Save as", "&Просмотр", "    &View", "   &Спектр", "  &Spectrum",
                    "Звуковые файлы PCM (*.wav)", "wav"}) {}
