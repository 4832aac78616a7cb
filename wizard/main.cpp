// KmdWizard: the module wizard. Its first argument is the language number of
// the program that started it (odd: English, otherwise Russian).
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QScreen>
#include <cstdio>
#include <string>

#include "Folders.h"
#include "Generator.h"
#include "Upages.h"

int main(int argc, char *argv[]) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kmd Wizard"));
    // The wizard writes where it works: its own folder, or the user's folder
    // when its own belongs to the system.
    const QString programFolder = QApplication::applicationDirPath();
    std::string why;
    if (!kmr::EnterWorkFolder(kmr::WorkFoldersOf(QFile::encodeName(programFolder).toStdString()), &why)) {
        std::fprintf(stderr, "KmdWizard: %s\n", why.c_str());
        QDir::setCurrent(programFolder);
    }

    kmr::TPagesDlg window(kmr::wizard::EnglishArgument(QApplication::arguments().mid(1)), programFolder);
    if (const QScreen *screen = window.screen())
        window.move(screen->availableGeometry().center() - window.rect().center());
    window.show();
    return QApplication::exec();
}
