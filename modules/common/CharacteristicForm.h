// The dialog of the two filters: the filter's characteristic picture, its
// one frequency in an edit box with a label above it and the unit after it,
// and the amplification factor. The frequency box has no change handler:
// OK reads its text (DialogNumbers.h), and the filter's dialog stores it.
#pragma once

#include "Characteristic.h"
#include "SetupForm.h"

class QLabel;
class QLineEdit;

namespace kmd {

// The texts of one filter's dialog, Russian (UTF-8) and English.
struct CharacteristicTexts {
    const char *russianCaption, *englishCaption;
    const char *russianFrequency, *englishFrequency;
};

class CharacteristicForm : public SetupForm {
public:
    QGroupBox *CurveBox;  // "Filter characteristic", holding the picture
    QLabel *Curve;
    QLabel *FrequencyLabel;
    QLineEdit *FrequencyEdit;
    QLabel *UnitLabel;

protected:
    // The box shows `frequency`.
    CharacteristicForm(MODULE &instance, double frequency, Pass pass, const CharacteristicTexts &texts,
                       const FormContext &context);

    // The frequency the box's text reads as.
    double Frequency() const;
};

} // namespace kmd
