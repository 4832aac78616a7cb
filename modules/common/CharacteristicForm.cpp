/*
 * Builds the dialog shared by the low-pass and high-pass filters. The constructor draws the fixed
 * characteristic picture of the given pass, shows the frequency it receives and the instance's
 * amplification, and lays these out. Frequency reads the box's text back for the derived dialog to
 * store.
 */
#include "CharacteristicForm.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QVBoxLayout>

#include "FormPictures.h"

namespace kmd {

CharacteristicForm::CharacteristicForm(MODULE &instance, double frequency, Pass pass,
                                       const CharacteristicTexts &texts, const FormContext &context)
    : SetupForm(instance, context) {
    setWindowTitle(Say(texts.russianCaption, texts.englishCaption));

    CurveBox = new QGroupBox(Say("Характеристика фильтра", "Filter characteristic"), this);
    Curve = new QLabel(CurveBox);
    Curve->setPixmap(QPixmap::fromImage(CharacteristicPicture(pass)));
    // Fixed to the picture's size, so the layout neither stretches nor crops it.
    Curve->setFixedSize(kCharacteristicWidth, kCharacteristicHeight);
    auto *curveLayout = new QVBoxLayout(CurveBox);
    curveLayout->addWidget(Curve, 0, Qt::AlignCenter);

    FrequencyLabel = new QLabel(Say(texts.russianFrequency, texts.englishFrequency), this);
    FrequencyEdit = new QLineEdit(this);
    // The label's mnemonic moves the focus to the frequency box.
    FrequencyLabel->setBuddy(FrequencyEdit);
    UnitLabel = new QLabel(Say("Гц", "Hz"), this);
    ShowInBox(FrequencyEdit, frequency);

    GainBox->Show(instance.amp);

    auto *box = new QHBoxLayout;
    box->addWidget(FrequencyEdit);
    box->addWidget(UnitLabel);
    auto *frequencyColumn = new QVBoxLayout;
    // Stretches above and below keep the label and its box centred vertically beside the picture.
    frequencyColumn->addStretch(1);
    frequencyColumn->addWidget(FrequencyLabel);
    frequencyColumn->addLayout(box);
    frequencyColumn->addStretch(1);
    auto *top = new QHBoxLayout;
    top->addWidget(CurveBox);
    // Stretch factor 1 gives any extra width to the frequency column rather than to the picture's
    // box.
    top->addLayout(frequencyColumn, 1);
    auto *body = new QVBoxLayout;
    body->addLayout(top);
    body->addWidget(GainBox);
    Finish(body);
}

double CharacteristicForm::Frequency() const { return BoxValue(FrequencyEdit); }

} // namespace kmd
