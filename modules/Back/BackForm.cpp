/*
 * Builds the feedback amplifier's setup dialog: the gain group shows the instance's amplification,
 * and a checkbox edits a private copy of the inversion flag, which only Apply writes back to the
 * instance.
 */
#include "BackForm.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

void Back::Setup() { kmd::RunSetup<TFormBack>(*this); }

TFormBack::TFormBack(Back &instance, const kmd::FormContext &context)
    : SetupForm(instance, context), instance_(instance), invert_(instance.Invert) {
    setWindowTitle(Say("Усилитель обратной связи", "Feedback amplifier"));
    InvertBox = new QGroupBox(this);
    InvertPicture = new QLabel(InvertBox);
    InvertPicture->setFixedSize(32, 32);
    // With no picture in the context, the label stays blank but keeps its 32×32 size.
    if (!context.picture.isNull()) InvertPicture->setPixmap(QPixmap::fromImage(context.picture));
    InvertCheck = new QCheckBox(Say("Инвертировать сигнал", "Invert wave"), InvertBox);

    GainBox->Show(instance.amp);
    InvertCheck->setChecked(invert_);
    // The clicked signal fires only on user clicks, so setChecked above leaves the copy unchanged.
    connect(InvertCheck, &QCheckBox::clicked, this, [this](bool checked) { invert_ = checked; });

    auto *invertLayout = new QHBoxLayout(InvertBox);
    invertLayout->addWidget(InvertPicture);
    invertLayout->addWidget(InvertCheck, 1);
    auto *body = new QVBoxLayout;
    body->addWidget(GainBox);
    body->addWidget(InvertBox);
    Finish(body);
}
