// The text label editor: one label's text, alignment, automatic sizing,
// transparency, width, height, font and background colour. Every change is
// applied to the label at once, so the label on the drawing area follows the
// editing; there is no cancel. The main window makes the editor once, hidden,
// and opens it for the label chosen from the label's context menu.
#pragma once

#include <QDialog>
#include <QString>
#include <QWidget>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace kmr {

class LABCLASS;
struct LABEL;

// A size typed into the editor, read as a decimal integer; 0 for an empty
// or non-numeric text.
int TypedLabelSize(const QString &text);
// Whether a typed size becomes the label's: a size below 1 (or beyond what a
// window can show) leaves the label as it is.
bool UsableLabelSize(int size);

// A spin button: an up and a down arrow, each click stepping by 1.
class SpinArrows : public QWidget {
    Q_OBJECT
public:
    explicit SpinArrows(QWidget *parent = nullptr);
    QToolButton *Up, *Down;

signals:
    void Stepped(int delta);
};

class TFormLabel : public QDialog {
    Q_OBJECT
public:
    TFormLabel(LABCLASS &labels, QWidget *owner);

    // Shows the editor modally for the label in `slot`, its top-left corner
    // at `at` (global), moved up or left as far as the screen needs. Nothing
    // happens for an empty slot.
    void Open(int slot, QPoint at);

    QPlainTextEdit *Memo1;
    QGroupBox *RGAlignment;
    QRadioButton *AlignLeftItem, *AlignRightItem, *AlignCentreItem;
    QCheckBox *CBAutoSize, *CBTransparent;
    QGroupBox *GBSize, *GroupBox1;
    QLineEdit *EditX, *EditY;
    SpinArrows *UpDownX, *UpDownY;
    QPushButton *BitBtnFon, *BitBtnFont, *BitBtnOK;

private:
    void FormShow();
    void SetTexts();
    // Places the controls so that every caption shows whole.
    void Arrange();
    // The label being edited; null when its slot emptied meanwhile.
    LABEL *Label() const;
    // Tells the drawing area that the label changed.
    void Changed();
    void Memo1Change();
    void SizeChange(QLineEdit *edit, bool width);
    void Step(QLineEdit *edit, int delta);
    void BitBtnFontClick();
    void BitBtnFonClick();

    LABCLASS &labels_;
    QButtonGroup *alignment_;
    int slot_ = -1;
    bool filling_ = false;
};

} // namespace kmr
