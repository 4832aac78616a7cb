// The viewer window with its controls: the status panels for each kind of
// file, the scroll bar at every zoom, the drawing as the window scrolls, the
// messages for bad input, Open with its fall-back, Play and the wheel.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QScrollBar>
#include <QToolBar>
#include <QToolButton>
#include <QWheelEvent>
#include <filesystem>
#include <memory>

#include "Seam.h"
#include "Uwave.h"
#include "ViewerKit.h"
#include "WaveTrace.h"

namespace {

using oscilla::TMain;
using viewertest::WriteWave;

// One message box as the fixture's answerer saw it: its title, text and icon.
struct Message {
    QString title, text;
    QMessageBox::Icon icon;
};

// Each test gets a fresh ViewerFolder, an empty list of played files and the dialog answerer set
// up below.
class ViewerWindow : public ::testing::Test {
protected:
    void SetUp() override {
        // played collects what Play hands the player, so it is emptied before each test.
        wavetest::played.clear();
        // Message boxes are recorded and answered Ok; the Open dialog is checked for its object
        // name and filter, then cancelled when chosen is empty or made to select chosen and
        // accept; any other dialog fails the test and answers 0.
        kmr::SetModalAnswerer([this](QDialog &dialog) {
            if (auto *box = qobject_cast<QMessageBox *>(&dialog)) {
                messages.push_back({box->windowTitle(), box->text(), box->icon()});
                return int(QMessageBox::Ok);
            }
            if (auto *files = qobject_cast<QFileDialog *>(&dialog)) {
                ++fileDialogs;
                EXPECT_EQ(files->objectName(), QStringLiteral("OpenDialog"));
                EXPECT_EQ(files->nameFilters(), QStringList{QStringLiteral("PCM Wave Files (*.wav)")});
                if (chosen.empty()) return int(QDialog::Rejected);
                files->selectFile(QString::fromStdString(chosen));
                return int(QDialog::Accepted);
            }
            ADD_FAILURE() << "unexpected window " << dialog.metaObject()->className();
            return 0;
        });
    }
    // The answerer captures this fixture, so it is removed before the fixture goes.
    void TearDown() override { kmr::SetModalAnswerer({}); }

    // A shown viewer window, laid out at its initial size.
    std::unique_ptr<TMain> Window() {
        auto window = std::make_unique<TMain>(nullptr);
        window->show();
        return window;
    }
    std::unique_ptr<TMain> Showing(const std::string &path) {
        auto window = Window();
        // A failed load is reported here, but the window is still returned.
        EXPECT_TRUE(window->LoadFile(path.c_str()));
        return window;
    }
    // The five status panels' texts in order: rate, channels, bits, count and start once a file is
    // loaded.
    static QStringList Panels(const TMain &w) {
        QStringList texts;
        for (QLabel *panel : w.Panels) texts << panel->text();
        return texts;
    }

    viewertest::ViewerFolder folder;
    std::vector<Message> messages;
    // How many times the Open dialog came up.
    int fileDialogs = 0;
    std::string chosen; // the file the Open dialog answers; empty: cancel
};

// What the five panels show after a load has failed.
const QStringList kEmptyPanels{QString(), QString(), QString(), QString(), QString()};

TEST_F(ViewerWindow, TheInitialWindowHasTheDesignedParts) {
    auto w = Window();
    // A paint box 536 wide gives a page of 535 frames at zoom 1, the figure the later tests build
    // on.
    EXPECT_EQ(w->PaintBox->size(), QSize(536, 279));
    EXPECT_EQ(w->ToolBar1->height(), 33);
    EXPECT_EQ(w->ScrollBar->height(), 17);
    EXPECT_EQ(w->StatusBar->height(), 19);
    EXPECT_EQ(w->ButtonPlay->width(), 33);
    EXPECT_EQ(w->ButtonOpen->width(), 33);
    EXPECT_GE(w->ComboBox->width(), 54);
    QStringList zooms;
    for (int i = 0; i < w->ComboBox->count(); ++i) zooms << w->ComboBox->itemText(i);
    EXPECT_EQ(zooms.join(' '), QStringLiteral("X*1 X*2 X*4 X*8 X*16 X*32 X*64 X*128 X*256"));
    // Before any file the panels hold fixed texts with zero-padded counts, and the second and
    // third read "16 bits" and "Stereo", the reverse of the order a load sets.
    EXPECT_EQ(Panels(*w), (QStringList{QStringLiteral("44100 Hz"), QStringLiteral("16 bits"), QStringLiteral("Stereo"),
                                       QStringLiteral("Counts: 00000000"), QStringLiteral("Start: 00000000")}));
    const int widths[] = {70, 50, 50, 100, 100};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_GE(w->Panels[i]->width(), widths[i]) << i;
        // Every text a panel can hold fits it.
        const QString widest[] = {QStringLiteral("44100 Hz"), QStringLiteral("Stereo"), QStringLiteral("16 Bits"),
                                  QStringLiteral("Counts: 2147483647"), QStringLiteral("Start: 2147483647")};
        // The widest texts pair "Stereo" against "Mono" and "16 Bits" against "8 Bits", and the
        // counters carry INT_MAX, the highest scroll maximum; each is measured in the panel's own
        // font against its contents rectangle, so frames and margins are left out.
        EXPECT_LE(w->Panels[i]->fontMetrics().horizontalAdvance(widest[i]), w->Panels[i]->contentsRect().width()) << i;
    }
}

TEST_F(ViewerWindow, TheStatusPanelsTellTheFileOfEachKind) {
    struct Case {
        int channels, rate, bits, frames;
        QStringList panels;
    };
    const Case cases[] = {
        {2, 44100, 16, 44100, {"44100 Hz", "Stereo", "16 Bits", "Counts: 44100", "Start: 0"}},
        {1, 11025, 8, 1000, {"11025 Hz", "Mono", "8 Bits", "Counts: 1000", "Start: 0"}},
        {1, 22050, 16, 7, {"22050 Hz", "Mono", "16 Bits", "Counts: 7", "Start: 0"}},
        {2, 8000, 8, 3, {"8000 Hz", "Stereo", "8 Bits", "Counts: 3", "Start: 0"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.panels.join(' ').toStdString());
        // Every sample is 100, frames times channels of them, so Count equals frames.
        const std::string path = WriteWave("in.wav", c.channels, c.rate, c.bits, std::vector<int>(size_t(c.frames * c.channels), 100));
        {
            auto w = Showing(path);
            EXPECT_EQ(Panels(*w), c.panels);
            EXPECT_EQ(w->windowTitle(), QString::fromStdString(path));
            EXPECT_EQ(w->ComboBox->currentIndex(), 0);
            // A page is 535 frames at zoom 1, so 44100 frames give a maximum of 43565 and 7 frames
            // give 0.
            EXPECT_EQ(w->ScrollBar->maximum(), std::max(0, c.frames - 535));
            // The window's folder plus one file per channel.
            EXPECT_EQ(folder.TemporaryFiles().size(), size_t(1 + c.channels));
        }
        EXPECT_TRUE(folder.TemporaryFiles().empty()) << "the window's end deletes its temporary files";
        EXPECT_TRUE(messages.empty());
    }
}

TEST_F(ViewerWindow, TheScrollBarFollowsEveryZoomStep) {
    const int frames = 200000;
    const std::string path = WriteWave("long.wav", 1, 44100, 16, std::vector<int>(frames, 0));
    // 300 frames fit within one page at every zoom, so this file's maximum stays 0 throughout.
    const std::string brief = WriteWave("brief.wav", 1, 44100, 16, std::vector<int>(300, 0));
    for (const std::string &file : {path, brief}) {
        auto w = Showing(file);
        const int count = int(w->View.Count);
        // Index i selects zoom 2 to the power i, 1 to 256; at 256 the long file's maximum is
        // 200000 - 136960 = 63040 and its single step 27392.
        for (int index = 0; index < 9; ++index) {
            SCOPED_TRACE(index);
            w->ComboBox->setCurrentIndex(index);
            const int zoom = 1 << index;
            EXPECT_EQ(w->View.Zoom, zoom);
            EXPECT_EQ(w->ScrollBar->minimum(), 0);
            EXPECT_EQ(w->ScrollBar->maximum(), std::max(0, count - 535 * zoom));
            EXPECT_EQ(w->ScrollBar->pageStep(), 535 * zoom);
            EXPECT_EQ(w->ScrollBar->singleStep(), 535 * zoom / 5);
        }
    }

    // At the end of the file, a larger zoom lowers the maximum: the position
    // comes back into range and the start follows it.
    auto w = Showing(path);
    // At zoom 1 the end is 200000 - 535 = 199465; at zoom 256 the maximum drops to 63040, the bar
    // pulls its value down to it, and Start and the fifth panel follow.
    w->ScrollBar->setValue(w->ScrollBar->maximum());
    EXPECT_EQ(w->View.Start, frames - 535);
    EXPECT_EQ(w->Panels[4]->text(), QStringLiteral("Start: %1").arg(frames - 535));
    w->ComboBox->setCurrentIndex(8);
    EXPECT_EQ(w->View.Start, frames - 535 * 256);
    EXPECT_EQ(w->Panels[4]->text(), QStringLiteral("Start: %1").arg(frames - 535 * 256));

    // A wider window shows more frames per page.
    w->ComboBox->setCurrentIndex(0);
    // The extra 300 pixels of width all go to the paint box, so the page becomes 835 frames and
    // the maximum 199165.
    w->resize(836, w->height());
    EXPECT_EQ(w->PaintBox->width(), 836);
    EXPECT_EQ(w->ScrollBar->pageStep(), 835);
    EXPECT_EQ(w->ScrollBar->maximum(), frames - 835);
}

TEST_F(ViewerWindow, TheDrawingFollowsTheScrollBarAndTheZoom) {
    // Frame i lies at a height of its own within each 200 frames.
    std::vector<int> samples;
    // Values run from (0 - 100) * 300 = -30000 to (199 - 100) * 300 = 29700 and repeat every 200
    // frames.
    for (int i = 0; i < 5000; ++i) samples.push_back((i % 200 - 100) * 300);
    const std::string path = WriteWave("ramp.wav", 1, 44100, 16, samples);
    auto w = Showing(path);
    // The height handed to SampleY: 279 - 3 = 276 for the initial paint box, the figure used
    // literally further down.
    const int H = w->PaintBox->height() - 3;
    for (int start : {0, 1, 123, 4000}) {
        SCOPED_TRACE(start);
        w->ScrollBar->setValue(start);
        const QImage image = w->PaintBox->grab().toImage();
        // At zoom 1 column x shows frame start + x - 1: column 1 holds the frame at the scroll
        // position, column 534 the one 533 after it.
        for (int x : {1, 2, 50, 150, 534})
            EXPECT_EQ(image.pixel(x, oscilla::SampleY(samples[size_t(start + x - 1)], H)), qRgb(0, 0, 255)) << x;
    }
    // At zoom 8 column x spans frames 8x - 15 .. 8x - 8 from the start.
    w->ScrollBar->setValue(0);
    w->ComboBox->setCurrentIndex(3);
    const QImage image = w->PaintBox->grab().toImage();
    // For x = 30 the frames are 225 to 232, values (25 - 100) * 300 = -22500 to -20400, and every
    // pixel between their two heights must be blue.
    for (int x : {2, 30, 400}) {
        int least = 32767, most = -32767;
        for (int k = 8 * x - 15; k <= 8 * x - 8; ++k) {
            least = std::min(least, samples[size_t(k)]);
            most = std::max(most, samples[size_t(k)]);
        }
        for (int y = oscilla::SampleY(least, H); y <= oscilla::SampleY(most, H); ++y)
            EXPECT_EQ(image.pixel(x, y), qRgb(0, 0, 255)) << x << "," << y;
    }
}

TEST_F(ViewerWindow, BadInputGivesItsMessageAndLeavesNothingBehind) {
    wavetest::WriteFile("empty.wav", {});
    wavetest::WriteFile("text.wav", {'t', 'e', 'x', 't', '\n'});
    wavetest::WriteFile("24bit.wav", wavetest::PcmWave(2, 44100, 24, {1, 2, 3, 4, 5, 6}));
    std::filesystem::create_directory("folder.wav");
    const std::string good = WriteWave("good.wav", 2, 44100, 16, {1, 2, 3, 4});
    // 1 + 200 + 1 + 200 + 1 + 200 = 603 characters, beyond the 511 of oscilla::kFileNameMax.
    const std::string tooLong = "/" + std::string(200, 'a') + "/" + std::string(200, 'b') + "/" + std::string(200, 'c');

    struct Case {
        std::string path;
        QString text;
        std::string tmpdir; // empty: the test's own
    };
    // Only the last case sets a TMPDIR of its own, a missing folder, which turns a good file into
    // the unreadable message.
    const Case cases[] = {
        {folder.Path("absent.wav"), TMain::kNotPcmText, ""},
        {folder.Path("empty.wav"), TMain::kNotPcmText, ""},
        {folder.Path("text.wav"), TMain::kNotPcmText, ""},
        {folder.Path("24bit.wav"), TMain::kNotPcmText, ""},
        {folder.Path("folder.wav"), TMain::kNotPcmText, ""},
        {tooLong, TMain::kNameTooLongText, ""},
        {good, TMain::kUnreadableText, folder.Path("no/such/folder")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.substr(0, 60));
        messages.clear();
        if (!c.tmpdir.empty()) setenv("TMPDIR", c.tmpdir.c_str(), 1);
        auto w = Window();
        EXPECT_FALSE(w->LoadFile(c.path.c_str()));
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].title, QString::fromStdString(c.path));
        EXPECT_EQ(messages[0].text, c.text);
        EXPECT_EQ(messages[0].icon, QMessageBox::Critical);
        // A failed load leaves the window blank: no title, empty panels, a scroll bar with no
        // range and no temporary file.
        EXPECT_EQ(w->windowTitle(), QString());
        EXPECT_EQ(Panels(*w), kEmptyPanels);
        EXPECT_EQ(w->ScrollBar->maximum(), 0);
        EXPECT_TRUE(folder.TemporaryFiles().empty());
        // TMPDIR goes back to the test's temporary folder after each case, so the missing folder
        // of the last case does not outlast it.
        setenv("TMPDIR", folder.Tmp().c_str(), 1);
    }
}

TEST_F(ViewerWindow, OpenShowsAnotherFileOrFallsBackToThePreviousOne) {
    const std::string first = WriteWave("first.wav", 2, 44100, 16, std::vector<int>(40000, 5));
    const std::string second = WriteWave("second.wav", 1, 11025, 8, std::vector<int>(700, 128));
    wavetest::WriteFile("text.wav", {'t', 'e', 'x', 't', '\n'});
    auto w = Showing(first);
    const QStringList firstPanels = Panels(*w);
    const std::string firstLeft = w->View.LeftPath();
    // Scrolled to 100 and at zoom 4, index 2, so the checks below can tell a cancel that keeps
    // both from a fall-back that resets them.
    w->ScrollBar->setValue(100);
    w->ComboBox->setCurrentIndex(2);

    // Cancel changes nothing.
    w->ButtonOpen->click();
    // chosen is still empty, so the answerer cancelled the dialog.
    EXPECT_EQ(fileDialogs, 1);
    EXPECT_EQ(w->View.LeftPath(), firstLeft);
    EXPECT_TRUE(wavetest::Exists(firstLeft));
    EXPECT_EQ(w->View.Start, 100);
    EXPECT_EQ(w->ComboBox->currentIndex(), 2);

    // A text file: its message, then the previous file again from its start.
    chosen = folder.Path("text.wav");
    w->ButtonOpen->click();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].title, QString::fromStdString(chosen));
    EXPECT_EQ(messages[0].text, TMain::kNotPcmText);
    EXPECT_EQ(w->windowTitle(), QString::fromStdString(first));
    EXPECT_EQ(Panels(*w), firstPanels);
    EXPECT_EQ(w->ComboBox->currentIndex(), 0);
    EXPECT_EQ(w->ScrollBar->value(), 0);
    // The fall-back reload of the first file: the window's folder and its two channel files.
    EXPECT_EQ(folder.TemporaryFiles().size(), 3u);

    // Another wave file replaces the first.
    chosen = second;
    // The mono file leaves the folder and one left file; its 700 frames less a page of 535 give a
    // maximum of 165.
    w->ButtonOpen->click();
    // A good file adds no message, so the count stays at the text file's one.
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_EQ(w->windowTitle(), QString::fromStdString(second));
    EXPECT_EQ(Panels(*w), (QStringList{"11025 Hz", "Mono", "8 Bits", "Counts: 700", "Start: 0"}));
    EXPECT_EQ(folder.TemporaryFiles().size(), 2u);
    EXPECT_EQ(w->ScrollBar->maximum(), 700 - 535);
}

TEST_F(ViewerWindow, AFileThatVanishesWhileShownIsToldWhenItCannotComeBack) {
    const std::string path = WriteWave("gone.wav", 1, 44100, 16, std::vector<int>(1000, 16384));
    wavetest::WriteFile("text.wav", {'t', 'e', 'x', 't', '\n'});
    auto w = Showing(path);
    // The source goes while its temporary files remain.
    std::filesystem::remove(path);

    // Its picture comes from the temporary files; Play hands the player the
    // name, which plays nothing.
    EXPECT_EQ(w->PaintBox->grab().toImage().pixel(10, oscilla::SampleY(16384, 276)), qRgb(0, 0, 255));
    w->ButtonPlay->click();
    EXPECT_EQ(wavetest::played, std::vector<std::string>{path});

    // A failed Open cannot fall back to it: two messages, an empty window.
    chosen = folder.Path("text.wav");
    // The text file gives the first message; reloading the vanished file gives the second, titled
    // with its path and worded as NotPcm, the answer a missing file gets.
    w->ButtonOpen->click();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1].title, QString::fromStdString(path));
    EXPECT_EQ(messages[1].text, TMain::kNotPcmText);
    EXPECT_EQ(Panels(*w), kEmptyPanels);
    EXPECT_EQ(w->windowTitle(), QString());
    EXPECT_EQ(folder.TemporaryFiles().size(), 1u) << "only the window's empty folder";
    const QImage image = w->PaintBox->grab().toImage();
    // Where the trace was, only the grey of the grid is left.
    EXPECT_EQ(image.pixel(10, oscilla::SampleY(16384, 276)), qRgb(128, 128, 128)) << "only the grid";
}

TEST_F(ViewerWindow, PlaySoundsTheWaveFileItself) {
    const std::string path = WriteWave("play.wav", 2, 22050, 16, {1, 2, 3, 4});
    auto w = Showing(path);
    w->ButtonPlay->click();
    // The player gets the path of the wave file, not one of the temporary files.
    EXPECT_EQ(wavetest::played, std::vector<std::string>{path});
}

TEST_F(ViewerWindow, TheWheelScrollsAndWithCtrlChangesTheZoom) {
    const std::string path = WriteWave("wheel.wav", 1, 44100, 16, std::vector<int>(100000, 0));
    struct Case {
        const char *what;
        std::vector<int> turns; // eighths of a degree, one wheel event each
        bool ctrl;
        int position, index;  // before
        int wantPosition, wantIndex;
    };
    // One notch is 120; at zoom 1 a step is 535 / 5 = 107, so one notch down takes 1000 to 1107,
    // two up take it to 1000 - 214 = 786, and 50 - 107 is held at 0; at zoom 8 the step is 856.
    // With Ctrl each notch moves the zoom index by one, down raising it, within 0 to 8.
    const Case cases[] = {
        {"down scrolls on by a step", {-120}, false, 1000, 0, 1107, 0},
        {"up scrolls back", {120, 120}, false, 1000, 0, 786, 0},
        {"half notches add up", {-60, -60}, false, 1000, 0, 1107, 0},
        {"not beyond the start", {120}, false, 50, 0, 0, 0},
        {"the step of the zoom", {-120}, false, 0, 3, 856, 3},
        {"ctrl down: more frames per column", {-120}, true, 0, 0, 0, 1},
        {"ctrl up: fewer", {120, 120}, true, 0, 5, 0, 3},
        {"ctrl up at 1 stays", {120}, true, 0, 0, 0, 0},
        {"ctrl down at 256 stays", {-120}, true, 0, 8, 0, 8},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto w = Showing(path);
        w->ComboBox->setCurrentIndex(c.index);
        w->ScrollBar->setValue(c.position);
        for (int delta : c.turns) {
            const QPointF at(100, 100);
            // Each event carries only a vertical angle delta and goes straight to the paint box at
            // (100, 100), with Ctrl as the case asks.
            QWheelEvent wheel(at, w->PaintBox->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                              c.ctrl ? Qt::ControlModifier : Qt::NoModifier, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(w->PaintBox, &wheel);
        }
        EXPECT_EQ(w->ScrollBar->value(), c.wantPosition);
        EXPECT_EQ(w->View.Start, c.wantPosition);
        EXPECT_EQ(w->ComboBox->currentIndex(), c.wantIndex);
        EXPECT_EQ(w->View.Zoom, 1 << c.wantIndex);
    }
}

} // namespace
