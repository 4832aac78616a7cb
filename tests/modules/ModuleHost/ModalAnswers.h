// The modal windows a plug-in's dialog shows through its host (file dialogs,
// messages; KmdHost.h), answered by the test: the test program exports the
// host's modal service, notes every window that reached it and answers each
// with the next of the answers the test gave.
#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace kmrtest {

// A window that was shown.
struct Asked {
    QString type;    // its class: "QFileDialog", "QMessageBox"
    QString title;
    QString text;    // a message's text; the file a file dialog starts at
    QStringList filters;
    QString defaultSuffix;
    bool save = false;             // a save dialog
    bool confirmsOverwrite = false; // a save dialog that asks before replacing a file
};

extern std::vector<Asked> asked;

using ModalAnswer = std::function<int(QDialog &dialog)>;

// The answers to the next windows, in order; `asked` starts anew. A window
// beyond them fails the test and is answered 0.
void AnswerNext(std::initializer_list<ModalAnswer> answers);

// A file dialog answered with the file `path`, after a move of the current
// folder to "/", as a file dialog may make (the dialog must restore it).
ModalAnswer Choose(const std::string &path);
// A window closed without a choice.
ModalAnswer Cancel();
// A message's OK.
ModalAnswer Ok();

} // namespace kmrtest
