// Oscilla.so as a host loads it: the entry point shows the viewer modally,
// owned by the host's window, and answers 1; a file it cannot show gives the
// viewer's message and 0. Either way no window and no temporary file is left
// when the call returns.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>
#include <QScrollBar>
#include <QTimer>

#include "ViewerKit.h"

namespace {

using Entry = int (*)(char *filename, char lang, void *owner);

// A modal window that came up during a call.
struct Seen {
    QString type, title, text;
    QWidget *parent = nullptr;
    size_t temporaryFiles = 0;
    int page = -1; // the viewer's scroll bar page, as shown
};

// Calls `entry` while a timer closes every modal window that comes up,
// noting what it was.
int CallClosingModals(Entry entry, const std::string &path, QWidget *owner, const viewertest::ViewerFolder &folder,
                      std::vector<Seen> &seen) {
    QTimer watch;
    watch.setInterval(5);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal) return;
        Seen s{QString::fromLatin1(modal->metaObject()->className()), modal->windowTitle(), QString(),
               modal->parentWidget(), folder.TemporaryFiles().size()};
        if (auto *box = qobject_cast<QMessageBox *>(modal)) s.text = box->text();
        if (auto *bar = modal->findChild<QScrollBar *>(QStringLiteral("ScrollBar"))) s.page = bar->pageStep();
        seen.push_back(s);
        if (auto *dialog = qobject_cast<QDialog *>(modal)) dialog->reject();
    });
    watch.start();
    std::string name = path;
    return entry(name.data(), 1, owner);
}

class OscillaLibrary : public ::testing::Test {
protected:
    void SetUp() override {
        library = dlopen(KMR_OSCILLA, RTLD_NOW | RTLD_LOCAL);
        ASSERT_TRUE(library) << dlerror();
        entry = reinterpret_cast<Entry>(dlsym(library, "Function"));
        ASSERT_TRUE(entry);
    }
    void TearDown() override {
        if (library) dlclose(library);
    }
    void *library = nullptr;
    Entry entry = nullptr;
    viewertest::ViewerFolder folder;
    QMainWindow owner;
};

TEST_F(OscillaLibrary, AWaveFileIsShownModallyUntilClosed) {
    const std::string path = viewertest::WriteWave("cd.wav", 2, 44100, 16, std::vector<int>(4000, 100));
    std::vector<Seen> seen;
    EXPECT_EQ(CallClosingModals(entry, path, &owner, folder, seen), 1);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].type, QStringLiteral("oscilla::TMain"));
    EXPECT_EQ(seen[0].title, QString::fromStdString(path));
    EXPECT_EQ(seen[0].parent, &owner);
    EXPECT_EQ(seen[0].temporaryFiles, 3u) << "a folder with the left and the right channel";
    EXPECT_EQ(seen[0].page, 535) << "loaded before it was shown, scaled to its shown size";
    EXPECT_TRUE(folder.TemporaryFiles().empty());
    EXPECT_TRUE(owner.findChildren<QDialog *>().isEmpty()) << "no closed viewer is kept";
}

TEST_F(OscillaLibrary, AFileThatCannotBeShownIsToldAndAnswersZero) {
    wavetest::WriteFile("text.wav", {'n', 'o', 't', ' ', 'a', ' ', 'w', 'a', 'v', 'e'});
    const std::string path = folder.Path("text.wav");
    std::vector<Seen> seen;
    EXPECT_EQ(CallClosingModals(entry, path, &owner, folder, seen), 0);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].type, QStringLiteral("QMessageBox"));
    EXPECT_EQ(seen[0].title, QString::fromStdString(path));
    EXPECT_EQ(seen[0].text, QStringLiteral("Формат файла не совпадает с форматом PCM ..."));
    EXPECT_TRUE(folder.TemporaryFiles().empty());
    EXPECT_TRUE(owner.findChildren<QDialog *>().isEmpty());

    EXPECT_EQ(entry(nullptr, 0, &owner), 0);
}

} // namespace
