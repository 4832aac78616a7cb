// Kmr99: the editor and calculation program.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <cstdio>

#include "Folders.h"
#include "Globals.h"
#include "Help.h"
#include "KmdHost.h"
#include "Umain.h"

// The help hook the plug-ins reach by name: shows topic `topic` of the help
// whose contents page is `index`.
extern "C" __attribute__((visibility("default"))) void KmrShowHelp(const char *index, int topic) {
    if (index) kmr::ShowHelp(QFile::decodeName(index), topic);
}

int main(int argc, char *argv[]) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kelmora"));

    // Every relative name the program uses (toolbar file, log, default
    // projects, wave files) lies in its work folder: its own folder, or the
    // user's folder when its own belongs to the system. A project named on
    // the command line relative to the folder the program was started in
    // keeps naming that file.
    QStringList arguments = QApplication::arguments().mid(1);
    const QString programFolder = QApplication::applicationDirPath();
    const kmr::WorkFolders folders = kmr::WorkFoldersOf(QFile::encodeName(programFolder).toStdString());
    const QString workFolder = QFile::decodeName(QByteArray::fromStdString(folders.work));
    if (!arguments.isEmpty() && arguments.first() != QLatin1String("-d") && QFileInfo(arguments.first()).isRelative() &&
        QDir::current() != QDir(workFolder) && QFileInfo::exists(arguments.first()))
        arguments.first() = QFileInfo(arguments.first()).absoluteFilePath();
    std::string why;
    if (!kmr::EnterWorkFolder(folders, &why)) {
        std::fprintf(stderr, "Kmr99: %s\n", why.c_str());
        QDir::setCurrent(programFolder);
    }

    kmr::EditorEngine engine(folders.program);
    engine.PluginFolders = folders.plugins;
    int result;
    {
        kmr::TFMain window(engine, {arguments, true, QLocale::system().uiLanguages()});
        window.show();
        result = QApplication::exec();
    }
    return result;
}
