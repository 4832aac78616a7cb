// What the tests of the setup dialogs share: the context a dialog is made
// with, the controls driven as a user drives them (keys into boxes, drags
// and keys on track bars, mouse clicks), and the checks of the frame every
// dialog is built on. The program's main makes the QApplication.
#pragma once

#include <QAbstractButton>
#include <QPushButton>
#include <QDialog>
#include <QLineEdit>
#include <QSlider>
#include <QString>
#include <initializer_list>
#include <string>

#include "ModuleHost.h"
#include "SetupForm.h"

namespace kmrtest {

// Help requests the dialogs made through their context.
extern int helpRequests;

// A text a dialog shows, with what it must read in Russian and in English.
struct ShownText {
    QString shown;
    const char *russian, *english;
};

// Replaces the text of `box` the way a user does: everything selected with
// Ctrl+A, then `text` typed key by key.
void Retype(QLineEdit *box, const QString &text);

// Drags the knob of a track bar to `position`.
void Drag(QSlider *bar, int position);

// A left click in the middle of a button.
void Click(QAbstractButton *button);

// A key pressed and released on `widget`.
void Key(QWidget *widget, Qt::Key key);

// Shows `form` (offscreen) and checks the frame: the window fixed at a size
// that holds every control whole, centred on the screen; OK the default
// button; F1 asks for help once; the factor's track bar 0..1000, page 100, a
// tick every 100; the module's picture in the factor group; and the texts of
// OK, Cancel and the factor group in the form's language (`gainRussian` is
// the group's Russian heading, `okRussian` and `okEnglish` OK's texts).
void ExpectFrame(kmd::SetupForm &form, char lang, const char *gainRussian = "Коэффициент усиления",
                 const char *okRussian = "&Да", const char *okEnglish = "&OK");

// Each text reads its Russian for language 0 and its English otherwise.
void ExpectTexts(char lang, std::initializer_list<ShownText> texts);

// While it lives, the C library's numbers follow the locale `name` (when
// the system has it), as they do for a user of that locale.
class NumericLocale {
public:
    explicit NumericLocale(const char *name);
    ~NumericLocale();

private:
    std::string previous_;
};

// The languages the texts are checked in: Russian and three English ones.
inline constexpr char kLanguages[] = {0, 1, 2, 7};

class DialogHost : public ModuleHost {
protected:
    // The context the host gives: no owner, language `lang`, the plug-in's
    // own picture and a help lookup that counts.
    kmd::FormContext Context(char lang);

    // Makes the dialog `Form` of a new `Module` in each of kLanguages,
    // checks its frame (ExpectFrame) and hands it to `check` with its
    // language.
    template <class Module, class Form, class Check>
    void InEachLanguage(Check check, const char *gainRussian = "Коэффициент усиления", const char *okRussian = "&Да",
                        const char *okEnglish = "&OK") {
        for (char lang : kLanguages) {
            auto *m = New<Module>();
            Form form(*m, Context(lang));
            ExpectFrame(form, lang, gainRussian, okRussian, okEnglish);
            check(form, lang);
        }
    }
};

} // namespace kmrtest
