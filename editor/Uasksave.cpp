/*
 * Asks whether to save a changed schematic, with Yes, No and Cancel buttons that end the dialog
 * with kYes, kNo or kCancel. The Russian texts the constructor sets first are replaced by the
 * language table's texts. AskSaveQuestion may then replace the question once more with its own
 * text.
 */
#include "Uasksave.h"

#include <QLabel>
#include <QPushButton>

#include "Seam.h"
#include "Strings.h"
#include "Texts.h"

namespace kmr {

TAskSave::TAskSave(QWidget *owner) : QDialog(owner) {
    setObjectName(QStringLiteral("AskSave"));
    setFixedSize(369, 131);

    Label1 = new QLabel(QStringLiteral("Схема изменена... Сохранить изменения ? "), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setWordWrap(true);
    Label1->setGeometry(12, 12, 345, 64);

    BtnOK = new QPushButton(QStringLiteral("&Да"), this);
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    BtnOK->setDefault(true);
    BtnOK->setGeometry(36, 90, 91, 27);
    BtnNo = new QPushButton(QStringLiteral("&Нет"), this);
    BtnNo->setObjectName(QStringLiteral("BtnNo"));
    BtnNo->setGeometry(139, 90, 91, 27);
    BtnCancel = new QPushButton(QStringLiteral(" &Отмена"), this);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    BtnCancel->setGeometry(242, 90, 91, 27);
    connect(BtnOK, &QPushButton::clicked, this, [this] { done(kYes); });
    connect(BtnNo, &QPushButton::clicked, this, [this] { done(kNo); });
    connect(BtnCancel, &QPushButton::clicked, this, [this] { done(kCancel); });

    // The language texts replace the window's own when it is shown.
    setWindowTitle(QString::fromUtf8(GetString(kTextSaveChangesTitle)));
    Label1->setText(QString::fromUtf8(GetString(kTextSchematicChanged)));
    BtnOK->setText(QString::fromUtf8(GetString(kTextYes)));
    BtnNo->setText(QString::fromUtf8(GetString(kTextNo)));
    BtnCancel->setText(QString::fromUtf8(GetString(kTextCancel)));
}

// Escape and the window's close button also go through reject, so they answer kCancel rather than
// QDialog's rejected value.
void TAskSave::reject() { done(kCancel); }

int AskSaveQuestion(QWidget *owner, const QString &text) {
    TAskSave form(owner);
    // An empty text keeps the language table's question.
    if (!text.isEmpty()) form.Label1->setText(text);
    const int r = ExecModal(form);
    // Any other result is answered as kCancel, so callers see only the three values.
    return r == TAskSave::kYes || r == TAskSave::kNo ? r : TAskSave::kCancel;
}

} // namespace kmr
