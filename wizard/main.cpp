// KmdWizard: the module wizard. Its first argument is the language number of
// the program that started it (odd: English, otherwise Russian).
#include <QApplication>
#include <QDir>
#include <QScreen>

#include "Generator.h"
#include "Upages.h"

int main(int argc, char *argv[]) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kmd Wizard"));
    const QString programFolder = QApplication::applicationDirPath();
    QDir::setCurrent(programFolder);

    kmr::TPagesDlg window(kmr::wizard::EnglishArgument(QApplication::arguments().mid(1)), programFolder);
    if (const QScreen *screen = window.screen())
        window.move(screen->availableGeometry().center() - window.rect().center());
    window.show();
    return QApplication::exec();
}
