// The signal generator's setup dialog: the wave shape, and the frequency
// picked as a key of the one-octave keyboard in the selected octave or typed
// into its box.
#pragma once

#include <QImage>
#include <QLineEdit>
#include <QWidget>
#include <functional>

#include "SetupForm.h"
#include "Tonegen.h"

// The keyboard picture, shown at its own size; a left-button press on it
// tells the picture pixel it fell on.
class KeyboardPicture : public QWidget {
public:
    explicit KeyboardPicture(QWidget *parent);

    QImage Image;
    std::function<void(int x, int y)> OnLeftPress;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
};

// An edit box that tells each key pressed in it before the key is handled.
class KeyWatchingEdit : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

    std::function<void()> OnKey;

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

class TFormTonegen : public kmd::SetupForm {
public:
    TFormTonegen(Tonegen &instance, const kmd::FormContext &context);

    kmd::RadioGroup *ShapeGroup;  // "Generator": the five wave shapes
    QGroupBox *KeyboardBox;       // "Keyboard selection"
    KeyboardPicture *Keyboard;
    kmd::RadioGroup *OctaveGroup; // "Octave selection": the nine octaves
    QGroupBox *FrequencyBox;      // "Frequency (Hz)"
    KeyWatchingEdit *FrequencyEdit;

private:
    void Apply() override;
    void KeyboardPress(int x, int y);
    void OctaveClick(int index);
    void DrawMarker(bool shown);

    Tonegen &instance_;
    // The dialog's copies of the instance's values.
    char octave_;
    signed char note_;
    char mode_;
    double freq_;
};
