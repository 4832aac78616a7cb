// The folder dialog of the module wizard: a folder tree in which the user
// opens folders (double click or Enter) and may create one, then takes the
// selected folder with OK.
#pragma once

#include <QDialog>
#include <QTreeWidget>

class QPushButton;

namespace kmr {

// The folder tree: the folders from the root down to the opened one, each
// below its parent, and the folders inside the opened one.
class DirectoryListBox : public QTreeWidget {
    Q_OBJECT
public:
    explicit DirectoryListBox(QWidget *parent = nullptr);

    // Opens `path` when it is a folder; answers whether it did. The opened
    // folder becomes the selected one.
    bool SetDirectory(const QString &path);
    // The opened folder, absolute.
    const QString &Opened() const { return opened_; }
    // The selected folder (the opened one when nothing else is selected).
    QString Directory() const;

private:
    QString opened_;
};

class TFSelDir : public QDialog {
    Q_OBJECT
public:
    static constexpr int kOK = 1, kCancel = 2;

    // The tree starts at the current folder.
    explicit TFSelDir(bool english, QWidget *parent = nullptr);

    QString Directory() const { return DirectoryListBox1->Directory(); }
    // The name of the folder created in this dialog; empty when none was.
    const QString &CreatedName() const { return created_; }

    DirectoryListBox *DirectoryListBox1;
    QPushButton *ButtonCreate, *Button1, *Button2;

    void ButtonCreateClick();

private:
    bool english_;
    QString created_;
};

} // namespace kmr
