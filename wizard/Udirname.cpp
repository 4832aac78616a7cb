/*
 * Builds a fixed-size dialog with one text field and two buttons, in English or Russian. OK ends
 * it with kOK and Cancel with kCancel, after which Name gives the field's text.
 */
#include "Udirname.h"

#include <QLineEdit>
#include <QPushButton>

namespace kmr {

TDirName::TDirName(bool english, QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("DirName"));
    setWindowTitle(english ? QStringLiteral("Input directory name") : QStringLiteral("Задайте имя каталога"));
    // No icons in the title bar.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(362, 107);

    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setGeometry(16, 16, 330, 26);
    ButtonCancel = new QPushButton(english ? QStringLiteral("Cancel") : QStringLiteral("&Отмена"), this);
    ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));
    ButtonCancel->setGeometry(150, 62, 90, 30);
    ButtonOK = new QPushButton(QStringLiteral("&OK"), this);
    ButtonOK->setObjectName(QStringLiteral("ButtonOK"));
    ButtonOK->setGeometry(256, 62, 90, 30);
    // OK is the default button, so Enter in the field ends the dialog with kOK.
    ButtonOK->setDefault(true);
    connect(ButtonOK, &QPushButton::clicked, this, [this] { done(kOK); });
    // Escape or any other rejection ends with QDialog's Rejected, 0, which is neither kOK nor
    // kCancel.
    connect(ButtonCancel, &QPushButton::clicked, this, [this] { done(kCancel); });
}

// The text as typed, unchecked; it can be empty.
QString TDirName::Name() const { return Edit1->text(); }

} // namespace kmr
