#include "Seam.h"

#include <QDialog>
#include <utility>

#include "KmdHost.h"

namespace kmr {

namespace {
ModalAnswerer &Answerer() {
    static ModalAnswerer answerer;
    return answerer;
}
} // namespace

int ExecModal(QDialog &dialog) {
    if (const ModalAnswerer &answer = Answerer()) {
        dialog.ensurePolished();
        return answer(dialog);
    }
    return dialog.exec();
}

void SetModalAnswerer(ModalAnswerer answerer) { Answerer() = std::move(answerer); }

} // namespace kmr

// The plug-ins' setup dialogs are shown as the program's own modal windows.
extern "C" __attribute__((visibility("default"))) int KmrShowModal(void *dialog) {
    return dialog ? kmr::ExecModal(*static_cast<QDialog *>(dialog)) : 0;
}
