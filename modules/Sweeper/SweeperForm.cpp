/*
 * Builds and runs the controlled generator's setup dialog. The constructor draws a fixed picture
 * of a rising sweep, fills the gain box and the two frequency boxes from the instance, and lays
 * them out. Apply copies the two boxes back into Fmax and Fmin, from which Start derives the hertz
 * per control step on the next run.
 */
#include "SweeperForm.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QVBoxLayout>
#include <cmath>

void Sweeper::Setup() { kmd::RunSetup<TFormSweeper>(*this); }

namespace {

// A sine whose frequency rises from left to right: what the generator
// makes of a rising control.
QImage SweepImage() {
    constexpr int width = 85, height = 65, middle = height / 2;
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(160, 160, 160));
    p.drawLine(2, middle, width - 3, middle);
    QPainterPath wave;
    double phase = 0.0;
    for (int x = 2; x <= width - 3; ++x) {
        // An amplitude of 24 around the middle row 32 keeps the wave between rows 8 and 56, inside
        // the 65-row frame.
        const double y = middle - 24.0 * std::sin(phase);
        if (x == 2)
            wave.moveTo(x, y);
        else
            wave.lineTo(x, y);
        // The step grows by 0.006 rad per pixel: 0.1 rad at x = 2 and 0.1 + 0.006 x 80 = 0.58 rad
        // at x = 82, so the last cycles run nearly six times as fast as the first.
        phase += 0.1 + 0.006 * (x - 2); // the frequency grows along the picture
    }
    p.setPen(QPen(QColor(0, 0, 192), 1.5));
    p.drawPath(wave);
    p.setPen(Qt::black);
    // Width - 1 and height - 1 put the outline on the last column and row, 84 and 64.
    p.drawRect(0, 0, width - 1, height - 1);
    return image;
}

} // namespace

TFormSweeper::TFormSweeper(Sweeper &instance, const kmd::FormContext &context)
    : SetupForm(instance, context), instance_(instance) {
    setWindowTitle(Say("Управляемый генератор", "Controlled generator"));
    FrequencyBox = new QGroupBox(this);
    SweepPicture = new QLabel(FrequencyBox);
    SweepPicture->setPixmap(QPixmap::fromImage(SweepImage()));
    MaxLabel = new QLabel(Say("Максимальная частота", "Maximum frequency"), FrequencyBox);
    MaxEdit = kmd::NewNumberBox(FrequencyBox);
    MaxUnit = new QLabel(Say("Гц", "Hz"), FrequencyBox);
    MinLabel = new QLabel(Say("Минимальная частота", "Minimum frequency"), FrequencyBox);
    MinEdit = kmd::NewNumberBox(FrequencyBox);
    MinUnit = new QLabel(Say("Гц", "Hz"), FrequencyBox);
    MaxLabel->setBuddy(MaxEdit);
    MinLabel->setBuddy(MinEdit);

    GainBox->Show(instance.amp);
    kmd::ShowInBox(MaxEdit, instance.Fmax);
    kmd::ShowInBox(MinEdit, instance.Fmin);

    auto *frequencies = new QGridLayout(FrequencyBox);
    frequencies->addWidget(SweepPicture, 0, 0, 4, 1, Qt::AlignCenter);
    frequencies->addWidget(MaxLabel, 0, 1, 1, 2);
    frequencies->addWidget(MaxEdit, 1, 1);
    frequencies->addWidget(MaxUnit, 1, 2);
    frequencies->addWidget(MinLabel, 2, 1, 1, 2);
    frequencies->addWidget(MinEdit, 3, 1);
    frequencies->addWidget(MinUnit, 3, 2);
    frequencies->setColumnStretch(2, 1);
    auto *body = new QVBoxLayout;
    body->addWidget(GainBox);
    body->addWidget(FrequencyBox);
    Finish(body);
}

void TFormSweeper::Apply() {
    instance_.Fmax = kmd::BoxValue(MaxEdit);
    instance_.Fmin = kmd::BoxValue(MinEdit);
}
