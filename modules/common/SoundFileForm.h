// What the dialogs of the modules that play, record and show wave files
// share: the questions they ask (file dialogs and messages, shown the way
// the host shows its modal windows, so a host that answers its own modal
// windows answers these too), the buttons that play a file and show it in
// the viewer or the spectrum program, and the recorders' dialog.
#pragma once

#include <QMessageBox>
#include <QStyle>
#include <QString>
#include <string>

#include "SetupForm.h"
#include "WaveRecorder.h"

class QLineEdit;
class QPushButton;

namespace kmd {

// The process's current folder as it was made, restored when this goes out
// of scope: a file dialog may change it, and relative names must not move.
class CurrentFolderKept {
public:
    CurrentFolderKept();
    ~CurrentFolderKept();
    CurrentFolderKept(const CurrentFolderKept &) = delete;
    CurrentFolderKept &operator=(const CurrentFolderKept &) = delete;

private:
    std::string folder_;
};

// A file dialog's question.
struct FileQuestion {
    QString title;
    QString filter;        // Qt's form: "Sound files (*.wav)"
    QString defaultSuffix; // added to a name without one; empty for none
    bool save = false;     // a save dialog that asks before overwriting; else one that opens an existing file
    std::string preset;    // the name the dialog starts at
};

// The file name a file dialog gives, as the system's bytes; empty when the
// user cancels. The current folder is the same afterwards.
std::string AskFileName(QWidget *owner, const FileQuestion &question);

// A message with an OK button, shown as every modal window (ShowModal).
void ShowMessage(QWidget *owner, QMessageBox::Icon icon, const QString &caption, const QString &text);

// A file name as shown on screen, and back as the system's bytes.
QString NameText(const std::string &name);
std::string NameBytes(const QString &name);

// Hands the wave file `name` to the host's viewing hook `show`
// (PARAMS.WaveShow or SpectrumShow) when the host has it and the file is
// usable (Wave.h); does nothing otherwise.
void ShowWave(SHOWFUNCTION show, const std::string &name);

// A push button that shows only a standard glyph.
QPushButton *GlyphButton(QStyle::StandardPixmap glyph, QWidget *parent);

// The texts of one recorder's dialog, Russian (UTF-8) and English, and its
// save dialog.
struct RecorderTexts {
    const char *russianCaption, *englishCaption;
    const char *russianOk, *englishOk;
    const char *russianSave, *englishSave;
    const char *russianView, *englishView;
    const char *russianSpectrum, *englishSpectrum;
    const char *saveFilter;    // Qt's form
    const char *defaultSuffix; // empty for none
};

// The dialog of the two recorders: the read-only name of the wave file the
// last run wrote, Play and Stop, View and Spectrum, and Save as, which moves
// the file to a new name (never over an existing file) and shows the new
// name; the instance keeps naming the file the run wrote. OK copies only
// the amplification factor.
class RecorderForm : public SetupForm {
public:
    QGroupBox *FileBox; // "Sound file"
    QLineEdit *FileNameEdit;
    QPushButton *BtnPlay;
    QPushButton *BtnStop;
    QPushButton *BtnView;
    QPushButton *BtnSpectrum;
    QPushButton *BtnSave;

protected:
    RecorderForm(WaveRecorder &instance, const FormContext &context, const RecorderTexts &texts);

private:
    std::string ShownName() const;
    void SaveClick();

    QString saveFilter_, defaultSuffix_;
};

} // namespace kmd
