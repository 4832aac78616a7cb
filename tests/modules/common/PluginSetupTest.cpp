// Each dialog as the host opens it: through the plug-in's entry point, in a
// process with a QApplication, owned by the host's main window and in the
// host's language, with the module's picture from the plug-in's own
// resources; a factor typed and OK pressed reach the host's instance.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "Host.h"
#include "ModuleType.h"

namespace {

struct Opened {
    bool shown = false;
    QString title;
    QWidget *owner = nullptr;
    bool picture = false; // the factor group shows a picture
};

// Calls the type's Setup on a new instance; while the dialog is open, types
// `factor` into its factor box and presses its default button.
Opened SetupThroughTheEntry(kmr::Host &host, const char *file, MODULE *&m, const QString &factor) {
    const int type = host.Types.FindByFileName(file);
    EXPECT_GE(type, 0) << file;
    const int slot = host.Scheme.AddInstance(host.Types.GetType(type), type);
    m = host.Scheme.Get(slot);
    Opened opened;
    bool answered = false;
    QTimer::singleShot(0, [&] {
        answered = true;
        QWidget *dialog = QApplication::activeModalWidget();
        if (!dialog) return;
        opened.shown = true;
        opened.title = dialog->windowTitle();
        opened.owner = dialog->parentWidget();
        const QString gainTitles[] = {QStringLiteral("Amplification factor"),
                                      QString::fromUtf8("Коэффициент усиления"),
                                      QString::fromUtf8("Коэффициент усиления (%)")};
        for (QGroupBox *group : dialog->findChildren<QGroupBox *>()) {
            if (!std::count(std::begin(gainTitles), std::end(gainTitles), group->title())) continue;
            for (QLabel *label : group->findChildren<QLabel *>())
                opened.picture = opened.picture || !label->pixmap().isNull();
            QLineEdit *box = group->findChild<QLineEdit *>();
            QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(box, factor);
        }
        for (QPushButton *button : dialog->findChildren<QPushButton *>())
            if (button->isDefault()) button->click();
    });
    kmr::plugin::Setup(host.Types.GetType(type), m);
    if (!answered) QTest::qWait(10);
    return opened;
}

TEST(PluginSetup, EveryDialogThroughTheEntryPoint) {
    struct Case {
        const char *file;
        const char *russian, *english; // the caption
    } cases[] = {
        {"Back.kmd", "Усилитель обратной связи", "Feedback amplifier"},
        {"Delay.kmd", "Задержка звука", "Sound delay"},
        {"Filter.kmd", "Фильтр низких частот", "Low-pass filter"},
        {"Lowcut.kmd", "Фильтр высоких частот", "High-pass filter"},
        {"Plusbox.kmd", "Сумматор сигналов", "Adder"},
        {"Stereorec.kmd", "Стерео компакт-диск", "Stereo compact disk"},
        {"Sweeper.kmd", "Управляемый генератор", "Controlled generator"},
        {"Taperec.kmd", "Магнитофон для записи (моно)", "Mono Tape-recorder"},
        {"Timesbox.kmd", "Умножитель сигналов", "Multiplier"},
        {"Tonegen.kmd", "Генератор стандартных сигналов", "Generator"},
        {"Wavsource.kmd", "Звуковой файл", "Sound File"},
    };
    QMainWindow main;
    for (char lang : {0, 7}) {
        kmr::Host host(lang);
        host.LoadPlugins(KMR_PLUGIN_DIR);
        host.Params.MainForm = static_cast<QWidget *>(&main);
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.file) + " in language " + std::to_string(int(lang)));
            MODULE *m = nullptr;
            const Opened opened = SetupThroughTheEntry(host, c.file, m, "42");
            ASSERT_TRUE(opened.shown);
            EXPECT_EQ(opened.title, QString::fromUtf8(lang ? c.english : c.russian));
            EXPECT_EQ(opened.owner, &main);
            EXPECT_TRUE(opened.picture) << "the plug-in's own picture";
            EXPECT_EQ(m->amp, 42.0);
        }
    }
}

// A host without a main window still gets its dialog, owned by nobody.
TEST(PluginSetup, WithoutAMainWindow) {
    kmr::Host host(1);
    host.LoadPlugins(KMR_PLUGIN_DIR);
    MODULE *m = nullptr;
    const Opened opened = SetupThroughTheEntry(host, "Plusbox.kmd", m, "7.5");
    ASSERT_TRUE(opened.shown);
    EXPECT_EQ(opened.owner, nullptr);
    EXPECT_EQ(m->amp, 7.5);
}

} // namespace
