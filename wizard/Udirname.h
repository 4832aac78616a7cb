// The small dialog in which the module wizard asks for the name of a new
// folder.
#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace kmr {

class TDirName : public QDialog {
    Q_OBJECT
public:
    static constexpr int kOK = 1, kCancel = 2;

    explicit TDirName(bool english, QWidget *parent = nullptr);

    QString Name() const;

    QLineEdit *Edit1;
    QPushButton *ButtonOK, *ButtonCancel;
};

} // namespace kmr
