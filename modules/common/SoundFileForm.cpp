/*
 * Holds the file and message helpers of the wave-file dialogs, and RecorderForm. Every file dialog
 * and message goes through ShowModal. File names move between the system's bytes and on-screen
 * text through Qt's file-name encoding. RecorderForm builds on SetupForm: it shows the name in the
 * instance's fixed-size field, and its Play, Stop, View, Spectrum and Save buttons all act on the
 * name shown in the box. SaveClick renames the file on disk and updates only that box. OK still
 * goes through SetupForm and copies only the factor.
 */
#include "SoundFileForm.h"

#include <unistd.h>

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include "Wave.h"

namespace kmd {

CurrentFolderKept::CurrentFolderKept() {
    std::error_code error;
    // The error_code overload throws nothing. If the folder cannot be read, folder_ stays empty
    // and nothing is restored.
    folder_ = std::filesystem::current_path(error).string();
}

CurrentFolderKept::~CurrentFolderKept() {
    if (folder_.empty()) return;
    std::error_code error;
    // A failure to restore the folder is ignored, since a destructor has no way to report it.
    std::filesystem::current_path(folder_, error);
}

QString NameText(const std::string &name) { return QFile::decodeName(QByteArray::fromStdString(name)); }

std::string NameBytes(const QString &name) { return QFile::encodeName(name).toStdString(); }

std::string AskFileName(QWidget *owner, const FileQuestion &question) {
    // The folder is saved before the dialog is created, so any change the dialog makes to the
    // current folder is undone when this function returns.
    CurrentFolderKept folder;
    QFileDialog dialog(owner, question.title);
    dialog.setNameFilter(question.filter);
    if (question.save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setDefaultSuffix(question.defaultSuffix);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    }
    if (!question.preset.empty()) {
        // A relative preset is resolved against the current folder. The dialog opens in that
        // folder with the file's own name selected.
        const QFileInfo preset(NameText(question.preset));
        dialog.setDirectory(preset.absolutePath());
        dialog.selectFile(preset.fileName());
    }
    if (ShowModal(dialog) != QDialog::Accepted) return std::string();
    const QStringList chosen = dialog.selectedFiles();
    // A dialog that was accepted but gives no file is treated like a cancel and answers an empty
    // name.
    return chosen.isEmpty() ? std::string() : NameBytes(chosen.first());
}

void ShowMessage(QWidget *owner, QMessageBox::Icon icon, const QString &caption, const QString &text) {
    QMessageBox box(icon, caption, text, QMessageBox::Ok, owner);
    ShowModal(box);
}

void ShowWave(SHOWFUNCTION show, const std::string &name) {
    if (!show || !FileUsable(name.c_str())) return;
    // The hook receives a writable, nul-terminated copy of the name rather than the string's own
    // buffer.
    std::vector<char> path(name.begin(), name.end());
    path.push_back(0);
    show(path.data());
}

QPushButton *GlyphButton(QStyle::StandardPixmap glyph, QWidget *parent) {
    auto *button = new QPushButton(parent);
    button->setIcon(button->style()->standardIcon(glyph));
    // The width is at least one and a half times the hint's height; a hint 30 pixels high gives at
    // least 45.
    button->setMinimumWidth(button->sizeHint().height() * 3 / 2);
    return button;
}

// ---------------------------------------------------------------------------
// RecorderForm

RecorderForm::RecorderForm(WaveRecorder &instance, const FormContext &context, const RecorderTexts &texts)
    : SetupForm(instance, context), saveFilter_(QString::fromUtf8(texts.saveFilter)),
      defaultSuffix_(QString::fromUtf8(texts.defaultSuffix)) {
    setWindowTitle(Say(texts.russianCaption, texts.englishCaption));
    // The recorder's own OK text replaces SetupForm's.
    BtnOK->setText(Say(texts.russianOk, texts.englishOk));

    FileBox = new QGroupBox(Say("Звуковой файл", "Sound file"), this);
    FileNameEdit = new QLineEdit(FileBox);
    FileNameEdit->setReadOnly(true);
    // The box is about 40 average characters wide, judged by the letter x.
    FileNameEdit->setMinimumWidth(FileNameEdit->fontMetrics().horizontalAdvance(QLatin1Char('x')) * 40);
    // strnlen keeps the read inside the field when a name fills it with no terminating nul.
    FileNameEdit->setText(NameText(std::string(instance.FileName, strnlen(instance.FileName, sizeof instance.FileName))));

    BtnPlay = GlyphButton(QStyle::SP_MediaPlay, this);
    BtnStop = GlyphButton(QStyle::SP_MediaStop, this);
    BtnView = new QPushButton(Say(texts.russianView, texts.englishView), this);
    BtnView->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    BtnSpectrum = new QPushButton(Say(texts.russianSpectrum, texts.englishSpectrum), this);
    BtnSpectrum->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    BtnSave = new QPushButton(Say(texts.russianSave, texts.englishSave), this);
    BtnSave->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    GainBox->Show(instance.amp);

    // The buttons read the name when they are clicked, so after Save as they act on the renamed
    // file.
    connect(BtnPlay, &QPushButton::clicked, this, [this] { PlaySound(ShownName().c_str()); });
    connect(BtnStop, &QPushButton::clicked, this, [] { StopSound(); });
    // Without PARAMS the hook is null and ShowWave does nothing.
    connect(BtnView, &QPushButton::clicked, this, [this] { ShowWave(Params ? Params->WaveShow : nullptr, ShownName()); });
    connect(BtnSpectrum, &QPushButton::clicked, this,
            [this] { ShowWave(Params ? Params->SpectrumShow : nullptr, ShownName()); });
    connect(BtnSave, &QPushButton::clicked, this, [this] { SaveClick(); });

    auto *fileLayout = new QVBoxLayout(FileBox);
    fileLayout->addWidget(FileNameEdit);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *button : {BtnPlay, BtnStop, BtnView, BtnSpectrum, BtnSave}) buttons->addWidget(button);
    buttons->addStretch(1);
    auto *body = new QVBoxLayout;
    body->addWidget(GainBox);
    body->addWidget(FileBox);
    body->addLayout(buttons);
    Finish(body);
}

std::string RecorderForm::ShownName() const { return NameBytes(FileNameEdit->text()); }

// Moves the wave file to a name the user chooses. Choosing the name it has
// changes nothing; a name that is taken, or a folder that cannot take the
// file, is refused with a message and the file keeps its name.
void RecorderForm::SaveClick() {
    const std::string from = ShownName();
    if (from.empty()) return;
    FileQuestion question;
    question.title = QString::fromUtf8("Запись файла магнитофона");
    question.filter = saveFilter_;
    question.defaultSuffix = defaultSuffix_;
    question.save = true;
    question.preset = from;
    const std::string to = AskFileName(this, question);
    if (to.empty()) return;
    // The names are compared as absolute paths, so a.wav and ./a.wav count as the same file and
    // nothing is moved.
    if (QFileInfo(NameText(to)).absoluteFilePath() == QFileInfo(NameText(from)).absoluteFilePath()) return;
    // MoveWithoutReplacing answers 0 on success and an errno value otherwise. EEXIST is the value
    // for a name that is taken.
    const int error = MoveWithoutReplacing(from.c_str(), to.c_str());
    if (error == 0) {
        FileNameEdit->setText(NameText(to));
        return;
    }
    const QString why = error == EEXIST ? Say("такой файл уже есть", "a file of that name exists")
                                        : QString::fromLocal8Bit(std::strerror(error));
    // The three-argument arg fills %1, %2 and %3 in one pass, so a file name that contains a %
    // sign is not substituted again.
    ShowMessage(this, QMessageBox::Warning, windowTitle(),
                Say("Файл %1 не переименован в %2: %3.", "The file %1 was not renamed to %2: %3.")
                    .arg(NameText(from), NameText(to), why));
}

} // namespace kmd
