// kmr-dialog-shots: pictures of the setup dialogs for a person to look at.
// On the screen of DISPLAY (a virtual one: Xvfb), opens each dialog through
// its plug-in's entry point in Russian and in English, over a main window,
// and saves a picture of the whole screen as OUT_DIR/<Type>-ru.png and
// <Type>-en.png.
//
//   kmr-dialog-shots PLUGIN_DIR OUT_DIR
#include <QApplication>
#include <QDir>
#include <QMainWindow>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <cstdio>

#include "Host.h"
#include "ModuleType.h"

int main(int argc, char **argv) {
    QApplication application(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: kmr-dialog-shots PLUGIN_DIR OUT_DIR\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[2]);
    QDir().mkpath(out);
    QMainWindow main;
    main.setWindowTitle(QStringLiteral("Kelmora"));
    main.resize(900, 700);
    main.show();
    int failures = 0;
    for (char lang : {0, 1}) {
        kmr::Host host(lang);
        host.LoadPlugins(argv[1]);
        host.Params.MainForm = static_cast<QWidget *>(&main);
        for (const char *type : {"Back", "Delay", "Filter", "Lowcut", "Plusbox", "Stereorec", "Sweeper", "Taperec", "Timesbox",
                                 "Tonegen", "Wavsource"}) {
            const int n = host.Types.FindByFileName(std::string(type) + ".kmd");
            if (n < 0) {
                std::fprintf(stderr, "kmr-dialog-shots: no %s\n", type);
                ++failures;
                continue;
            }
            MODULE *m = host.Scheme.Get(host.Scheme.AddInstance(host.Types.GetType(n), n));
            const QString file = out + "/" + type + (lang ? "-en.png" : "-ru.png");
            bool shot = false;
            QTimer::singleShot(700, [&] {
                QWidget *dialog = QApplication::activeModalWidget();
                if (!dialog) return;
                shot = QGuiApplication::primaryScreen()->grabWindow(0).save(file);
                dialog->close();
            });
            kmr::plugin::Setup(host.Types.GetType(n), m);
            if (!shot) {
                std::fprintf(stderr, "kmr-dialog-shots: no picture of %s\n", type);
                ++failures;
                continue;
            }
            std::printf("%s\n", file.toLocal8Bit().constData());
        }
    }
    return failures ? 1 : 0;
}
