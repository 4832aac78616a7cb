// The frame of every module type's setup dialog, in Qt Widgets: the window
// with its OK and Cancel buttons and help key, the amplification-factor
// group, an edit box tied to a track bar, a group of radio buttons, and the
// call that opens a type's dialog from the entry point.
//
// A dialog works on copies of the instance's values: its controls change
// only the copies, OK copies them into the instance and closes, Cancel (and
// Escape) close and change nothing. It is a fixed-size window centred on the
// screen, owned by the host's main window, in Russian for language 0 and in
// English for every other.
//
// A type's dialog is a class derived from SetupForm in <Type>Form.cpp, which
// also defines the type's Setup:
//
//     void Plusbox::Setup() { kmd::RunSetup<TFormPlusbox>(*this); }
//
// Nothing here is reached in a process without a QApplication: RunSetup
// returns at once there, and no other call of the entry point makes windows.
#pragma once

#include <QDialog>
#include <QGroupBox>
#include <QImage>
#include <QString>
#include <functional>
#include <utility>

#include "KmdHost.h"
#include "Plugin.h"

class QButtonGroup;
class QLabel;
class QLayout;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;

namespace kmd {

// What a dialog takes from its host.
struct FormContext {
    QWidget *owner = nullptr; // the host's main window; none in a host without windows
    char lang = 0;            // 0 Russian, every other value English
    QImage picture;           // the module's picture, shown in the amplification-factor group
    void (*help)() = nullptr; // the type's help lookup, run by a help request
};

// `russian` (UTF-8) for language 0, `english` for every other.
QString Say(char lang, const char *russian, const char *english);

// True when windows can be made: the process has a QApplication.
bool CanShowWindows();

// The context the host gave this plug-in: its main window and language
// from PARAMS, the library's module picture, and the type's help lookup.
FormContext HostContext(void (*help)());

// The value an edit box's text reads as, and a value shown in a box with
// "%3.2f" (DialogNumbers.h). Showing sets the text from code, which counts
// as a change of it.
double BoxValue(const QLineEdit *box);
void ShowInBox(QLineEdit *box, double value);

// An edit box wide enough for a value such as -12345.67.
QLineEdit *NewNumberBox(QWidget *parent);
// A horizontal track bar 0..1000 with a tick every 100 and page size `page`.
QSlider *NewTrackBar(int page, QWidget *parent);

// An edit box and a track bar that show one value. The box shows it with
// "%3.2f"; every change of the box's text, typed or set from code, makes the
// value the text read back (DialogNumbers.h) and moves the bar to the
// value's position without touching the text. A move of the bar by the user
// makes the value the bar's, rewrites the box and leaves the bar where the
// user put it. Without a position function the bar follows nothing and a
// move of it changes nothing.
class TrackedNumber {
public:
    using ToPosition = std::function<double(double value)>; // before truncation
    using ToValue = std::function<double(int position)>;

    void Attach(QLineEdit *box, QSlider *bar, ToPosition toPosition, ToValue toValue);
    // Shows `value` in the box; the value becomes what the box reads back.
    void Show(double value);
    double Value() const { return value_; }

private:
    void BoxChanged();
    void BarMoved(int position);

    QLineEdit *box_ = nullptr;
    QSlider *bar_ = nullptr;
    ToPosition toPosition_;
    ToValue toValue_;
    double value_ = 0.0;
    bool settingBar_ = false; // the bar is moved from the box
    bool settingBox_ = false; // the box is rewritten from the bar
};

// The amplification-factor group: the module's picture, the factor's edit
// box and a track bar 0..1000 (page 100, a tick every 100) covering 0 to
// 100 per cent in tenths; the box takes any value.
class GainGroup : public QGroupBox {
public:
    GainGroup(const QImage &picture, QWidget *parent);

    QLabel *Picture;
    QLineEdit *Edit;
    QSlider *TrackBar;

    void Show(double amp) { gain_.Show(amp); }
    double Amp() const { return gain_.Value(); }

private:
    TrackedNumber gain_;
};

// A group box of radio buttons, one per item, numbered from 0.
class RadioGroup : public QGroupBox {
public:
    RadioGroup(const QString &title, const QStringList &items, QWidget *parent);

    QButtonGroup *Buttons; // idClicked tells a click on an item

    QRadioButton *Item(int index) const;
    void SetItemIndex(int index);
    int ItemIndex() const; // -1 when none is checked
};

// The Mirror, Copy and Insert buttons of a dialog that draws a curve, with
// their texts in the dialog's language; a click runs the matching action.
struct CurveButtons {
    QPushButton *Mirror, *Copy, *Insert;
};
CurveButtons NewCurveButtons(char lang, QWidget *parent, std::function<void()> mirror, std::function<void()> copy,
                             std::function<void()> insert);

// The window every setup dialog is: a derived dialog adds its controls,
// sets its texts, shows its values and calls Finish.
class SetupForm : public QDialog {
public:
    QPushButton *BtnOK;
    QPushButton *BtnCancel;
    GainGroup *GainBox;

protected:
    SetupForm(MODULE &instance, const FormContext &context);

    char Lang() const { return lang_; }
    QString Say(const char *russian, const char *english) const { return kmd::Say(lang_, russian, english); }

    // Lays `body` out above the buttons, fixes the window's size to what it
    // holds and centres it on the screen.
    void Finish(QLayout *body);

    // Copies the dialog's own values into the instance; OK calls it after
    // taking the amplification factor, just before the window closes.
    virtual void Apply() {}

    // F1, a help request, shows the type's help topic and goes no further.
    void keyPressEvent(QKeyEvent *event) override;

private:
    void OkClick();

    MODULE &instance_;
    char lang_;
    void (*help_)();
};

// A dialog of the amplification-factor group alone, with its caption.
class GainOnlyForm : public SetupForm {
protected:
    GainOnlyForm(MODULE &instance, const FormContext &context, const char *russianCaption,
                 const char *englishCaption);
};

// Shows `dialog` modally through the host's service (KmdHost.h), or with its
// own modal loop in a host without it, and answers its result code. Every
// modal window of a plug-in is shown this way.
int ShowModal(QDialog &dialog);

// Opens the setup dialog `Form` of `instance` modally, when windows can be
// made; `extra` goes to the dialog after the instance and the context.
template <class Form, class Module, class... Extra>
void RunSetup(Module &instance, Extra &&...extra) {
    if (!CanShowWindows()) return;
    Form form(instance, HostContext(&Module::Help), std::forward<Extra>(extra)...);
    ShowModal(form);
}

} // namespace kmd
