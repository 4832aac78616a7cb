/*
 * Queues the test's answers to the plug-ins' modal windows and exports the host's modal entry.
 * KmrShowModal records each window it receives in asked, then takes the next queued answer off the
 * front and runs it on the dialog. That answer's return value becomes the window's result.
 * AnswerNext must run before the windows appear, because it replaces the queue and empties asked.
 */
#include "ModalAnswers.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <deque>

#include "KmdHost.h"

std::vector<kmrtest::Asked> kmrtest::asked;

namespace {
std::deque<kmrtest::ModalAnswer> answers;
}

namespace kmrtest {

void AnswerNext(std::initializer_list<ModalAnswer> next) {
    // Answers left over from an earlier call are dropped.
    answers.assign(next.begin(), next.end());
    asked.clear();
}

ModalAnswer Choose(const std::string &path) {
    // The path is captured by value, so the answer outlives the caller's string.
    return [path](QDialog &dialog) {
        auto *files = qobject_cast<QFileDialog *>(&dialog);
        EXPECT_NE(files, nullptr) << "a file dialog";
        if (!files) return 0;
        // decodeName turns the local 8-bit file name into a QString.
        files->selectFile(QFile::decodeName(QByteArray::fromStdString(path)));
        // The current folder is changed on purpose, as a real file dialog may, so a plug-in that
        // relies on it fails.
        EXPECT_EQ(chdir("/"), 0);
        return int(QDialog::Accepted);
    };
}

ModalAnswer Cancel() {
    return [](QDialog &) { return int(QDialog::Rejected); };
}

ModalAnswer Ok() {
    return [](QDialog &) { return int(QMessageBox::Ok); };
}

} // namespace kmrtest

// The host's modal service, as the test program exports it.
extern "C" __attribute__((visibility("default"))) int KmrShowModal(void *window) {
    auto &dialog = *static_cast<QDialog *>(window);
    kmrtest::Asked a;
    a.type = QString::fromLatin1(dialog.metaObject()->className());
    a.title = dialog.windowTitle();
    if (auto *box = qobject_cast<QMessageBox *>(&dialog)) a.text = box->text();
    if (auto *files = qobject_cast<QFileDialog *>(&dialog)) {
        // value(0) yields an empty string when nothing is selected.
        a.text = files->selectedFiles().value(0);
        a.filters = files->nameFilters();
        a.defaultSuffix = files->defaultSuffix();
        a.save = files->acceptMode() == QFileDialog::AcceptSave;
        // Only save dialogs can confirm an overwrite, and only while DontConfirmOverwrite is not
        // set.
        a.confirmsOverwrite = a.save && !files->testOption(QFileDialog::DontConfirmOverwrite);
    }
    kmrtest::asked.push_back(a);
    if (answers.empty()) {
        ADD_FAILURE() << "an unexpected " << a.type.toStdString() << " \"" << a.title.toStdString() << "\" "
                      << a.text.toStdString();
        return 0;
    }
    // The answer is taken off the queue before it runs.
    kmrtest::ModalAnswer answer = std::move(answers.front());
    answers.pop_front();
    return answer(dialog);
}
