// Oscilla.so, the wave viewer library: its one entry point.
#include <QApplication>
#include <QWidget>

#include "Seam.h"
#include "Uwave.h"

// Shows the wave file `filename` in a viewer window owned by `owner` (the
// host's main window as QWidget *, or null) and returns when the user closes
// it: 1 when the file was shown; 0 when it could not be loaded (after the
// viewer's message) or no window can be made (no Qt application object).
// `lang` is the host's language; the viewer's texts do not depend on it.
// The window and its temporary files are gone when the call returns, so no
// closed viewer holds a copy of its file's samples until the host ends.
extern "C" __attribute__((visibility("default"))) int Function(char *filename, char lang, void *owner) {
    (void)lang;
    if (!filename || !qobject_cast<QApplication *>(QCoreApplication::instance())) return 0;
    try {
        oscilla::TMain window(static_cast<QWidget *>(owner));
        if (!window.LoadFile(filename)) return 0;
        kmr::ExecModal(window);
        return 1;
    } catch (...) {
        return 0; // no exception leaves the library
    }
}
