// The module wizard's window: four pages on which the user picks the pins,
// the name and the folder of a new module type; OK writes its files (see
// Generator.h) and shows what was written on the last page.
#pragma once

#include <QDialog>
#include <array>

#include "Generator.h"

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolButton;

namespace kmr {

class NameValidator;

class TPagesDlg : public QDialog {
    Q_OBJECT
public:
    // `english` chooses the texts; `programDir` is where the generated
    // project finds the resource packer. Reads the module folder "KMDDIR"
    // of the settings store (FormCreate).
    TPagesDlg(bool english, const QString &programDir, QWidget *parent = nullptr);

    // The pin layout the pages show.
    wizard::PinLayout Layout() const;

    // --- Controls ----------------------------------------------------------
    QTabWidget *PageControl1;
    QWidget *TabSheet1, *TabSheet2, *TabSheet3, *TabSheet4;
    QLabel *Image1; // the logo
    QPlainTextEdit *Memo1;
    // Image2 .. Image10, the layouts of wizard::kPictureLayouts.
    std::array<QToolButton *, 9> Images;
    QGroupBox *RadioGroup1;
    std::array<QRadioButton *, wizard::kMaxInputs + 1> RadioItems;
    QCheckBox *HaveOut;
    QGroupBox *GroupBox1, *GroupBox2;
    QLineEdit *EditName, *EditDir;
    QCheckBox *CheckBox1;
    QPushButton *ButtonKMD, *ButtonSelect;
    QPlainTextEdit *Memo2;
    QPushButton *OKBtn, *CancelBtn;

    // --- Events --------------------------------------------------------------
    void ImageClick(int picture); // 0 for Image2 .. 8 for Image10
    void RadioGroup1Click();
    void EditNameChange(const QString &text);
    void CheckBox1Click(bool checked);
    void ButtonKMDClick();
    void ButtonSelectClick();
    void OKBtnClick();

private:
    void CreatePages();
    void ApplyEnglish();

    bool english_;
    QString programDir_;
    QString kmdDir_;
    QButtonGroup *inputs_;
    NameValidator *nameRules_;
};

} // namespace kmr
