// The spectrum window on Qt's offscreen platform: what it shows for a file,
// how its choices reach the analysis, the readout under the mouse, its
// messages, its languages and its exports; and the editor's spectrum hook
// starting it as it parses its command line.
#include <gtest/gtest.h>

#include <unistd.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <filesystem>
#include <fstream>

#include "Hooks.h"
#include "Plot.h"
#include "Scales.h"
#include "SoundFiles.h"
#include "AnalyserWindow.h"

namespace fs = std::filesystem;
using namespace spectrum;

namespace {

// Every test file and readout assumes this rate.
constexpr int kRate = 44100;

// Each test starts with a fresh temporary folder holding the one-second stereo file written in
// SetUp.
class AnalyserWindowTest : public ::testing::Test {
protected:
    fs::path dir;
    std::string stereo;
    void SetUp() override {
        char name[] = "/tmp/kmr-spectrum-window-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        dir = name;
        stereo = (dir / "stereo.wav").string();
        // Left 1000 Hz at half scale, right 3000 Hz at a tenth.
        ASSERT_TRUE(soundfiles::Write(stereo, kRate, 2, kRate, [](long n, int c) {
            // 2 * kPi makes the product a double before it is divided by kRate, so there is no
            // integer division.
            return c == 0 ? 0.5 * std::sin(2 * soundfiles::kPi * 1000 * n / kRate)
                          : 0.1 * std::sin(2 * soundfiles::kPi * 3000 * n / kRate);
        }));
    }
    void TearDown() override { fs::remove_all(dir); }

    // A window-mode command for `file`; lang 1 gives the English texts and lang 0 the Russian
    // ones, as the message test shows.
    static Command For(const std::string &file, int lang) {
        Command c;
        c.file = file;
        c.lang = lang;
        return c;
    }
};

TEST_F(AnalyserWindowTest, ShowsTheFileAndItsPeaksAndFollowsTheChoices) {
    AnalyserWindow window(For(stereo, 1));
    window.show();
    QApplication::processEvents(); // the file is analysed once the window shows
    ASSERT_FALSE(window.Current().problem);
    EXPECT_EQ(window.Current().spectrum.curves.size(), 2u);
    ASSERT_GE(window.PeakList->count(), 2);
    // 20·log10(0.5) ≈ -6.02 dB for the left tone and 20·log10(0.1) = -20 dB for the right; the
    // left peak is listed first.
    EXPECT_TRUE(window.PeakList->item(0)->text().startsWith("1000.0 Hz  -6.02 dB  Left")) << window.PeakList->item(0)->text().toStdString();
    EXPECT_TRUE(window.PeakList->item(1)->text().startsWith("3000.0 Hz  -20.00 dB  Right"));
    EXPECT_TRUE(window.windowTitle().endsWith("stereo.wav"));
    EXPECT_TRUE(window.CsvButton->isEnabled());

    // findData selects the item whose data is the size; Current() shows the new size right after
    // the change, with no events processed.
    window.FftBox->setCurrentIndex(window.FftBox->findData(16384));
    EXPECT_EQ(window.Current().spectrum.fftSize, 16384);
    window.WindowBox->setCurrentIndex(int(WindowKind::BlackmanHarris));
    EXPECT_EQ(window.Current().spectrum.window, WindowKind::BlackmanHarris);
    // Only channel index 1 is left, so the peak list now starts with the right channel's 3 kHz
    // tone.
    window.ChannelsBox->setCurrentIndex(int(ChannelChoice::Right));
    EXPECT_EQ(window.Current().spectrum.channels, std::vector<int>{1});
    ASSERT_GE(window.PeakList->count(), 1);
    EXPECT_TRUE(window.PeakList->item(0)->text().startsWith("3000.0 Hz  -20.00 dB"));

    // The readout under the mouse, on both views and both axes.
    for (int spectrogram : {0, 1})
        for (bool log : {true, false}) {
            window.ViewBox->setCurrentIndex(spectrogram);
            window.LogBox->setChecked(log);
            // PlotRect gives the drawing area inside the widget, and the scale maps 3000 Hz to a
            // fraction of the frequency axis, logarithmic or linear.
            const QRect plot = PlotRect(window.Plot->size());
            const FrequencyScale scale = FrequencyScale::For(window.Current().spectrum, log);
            const double at = scale.Fraction(3000);
            // The spectrogram has frequency running up from the bottom edge, and the spectrum has
            // it running right from the left edge; the other coordinate is the centre.
            const QPoint point = spectrogram ? QPoint(plot.center().x(), plot.bottom() - int(at * plot.height()))
                                             : QPoint(plot.left() + int(at * plot.width()), plot.center().y());
            QMouseEvent move(QEvent::MouseMove, QPointF(point), window.Plot->mapToGlobal(QPointF(point)), Qt::NoButton,
                             Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(window.Plot, &move);
            // The expected text is built by CursorReadout for the spectrogram and by
            // SpectrumReadout at the pointer's frequency for the spectrum.
            const std::string expected = spectrogram ? CursorReadout(window.Current(), window.Plot->view, window.Plot->size(), point)
                                                     : SpectrumReadout(window.Current().spectrum, scale.Hz(double(point.x() - plot.left()) / plot.width()), 1);
            EXPECT_EQ(window.StatusText().toStdString(), expected);
            EXPECT_NE(window.StatusText().indexOf(" Hz: "), -1) << window.StatusText().toStdString();
            // Within a few bins of 3000 Hz, and loud there.
            const double hz = window.StatusText().section(' ', spectrogram ? 2 : 0, spectrogram ? 2 : 0).toDouble();
            // 60 Hz allows for the rounding of the pointer to whole pixels, worse on the
            // logarithmic axis.
            EXPECT_NEAR(hz, 3000, 60) << window.StatusText().toStdString();
            QEvent leave(QEvent::Leave);
            QApplication::sendEvent(window.Plot, &leave);
            // Leaving the plot clears the readout.
            EXPECT_EQ(window.StatusText(), "");
        }
}

TEST_F(AnalyserWindowTest, ExportsWhatItShowsAndSaysWhenItCannot) {
    AnalyserWindow window(For(stereo, 1));
    window.show();
    QApplication::processEvents();
    const fs::path csv = dir / "a.csv", png = dir / "a.png";
    ASSERT_TRUE(window.SaveCsv(csv.string()));
    // A successful save reports the path in the status line.
    EXPECT_EQ(window.StatusText().toStdString(), "Saved " + csv.string());
    std::ifstream in(csv);
    std::string header;
    std::getline(in, header);
    // With both channels shown, the CSV has one level column per channel.
    EXPECT_EQ(header, "frequency_hz,left_dbfs,right_dbfs");
    ASSERT_TRUE(window.SavePng(png.string()));
    QImage picture(QString::fromStdString(png.string()));
    // The PNG is the plot at its current size on screen.
    EXPECT_EQ(picture.size(), window.Plot->size());

    fs::create_directories(dir / "taken.csv");
    // A folder in the way makes SaveCsv return false, report it, and leave the folder in place.
    EXPECT_FALSE(window.SaveCsv((dir / "taken.csv").string()));
    EXPECT_TRUE(window.StatusText().contains("could not be written")) << window.StatusText().toStdString();
    EXPECT_TRUE(fs::is_directory(dir / "taken.csv"));
}

TEST_F(AnalyserWindowTest, BadFilesAndNoFileShowAMessageInTheirLanguage) {
    std::ofstream(dir / "text.wav") << "not a sound";
    struct Case {
        std::string file;
        int lang;
        const char *words;
    };
    // An empty file name means no file at all; each case checks the message in one language.
    const Case cases[] = {
        {"", 1, "No file: open a sound file."},
        {"", 0, "Файл не выбран"},
        {(dir / "missing.wav").string(), 1, "does not exist"},
        {(dir / "missing.wav").string(), 0, "не найден"},
        {(dir / "text.wav").string(), 1, "is not a sound file"},
        {dir.string(), 1, "is a folder"},
    };
    for (const Case &c : cases) {
        AnalyserWindow window(For(c.file, c.lang));
        window.show();
        QApplication::processEvents();
        // The message is drawn in the plot in place of a spectrum.
        EXPECT_NE(window.Plot->picture.message.find(c.words), std::string::npos) << window.Plot->picture.message;
        EXPECT_FALSE(window.CsvButton->isEnabled());
        EXPECT_FALSE(window.PngButton->isEnabled());
        EXPECT_EQ(window.PeakList->count(), 0);
        // The title and the button text follow the language even when there is nothing to show.
        EXPECT_EQ(window.windowTitle().startsWith(c.lang == 0 ? "Спектр" : "Spectrum"), true);
        EXPECT_EQ(window.OpenButton->text(), c.lang == 0 ? "Открыть..." : "Open...");
    }
    // A good file after a bad one shows its spectrum.
    AnalyserWindow window(For((dir / "missing.wav").string(), 1));
    window.show();
    QApplication::processEvents();
    // Open replaces the bad file at once, clearing the message and filling the peak list.
    window.Open(stereo);
    EXPECT_EQ(window.Plot->picture.message, "");
    EXPECT_GE(window.PeakList->count(), 2);
}

TEST(SpectrumHook, TheEditorStartsTheProgramOfTheProgramFolderWithTheFileAndLanguage) {
    int error = 0;
    // The program is looked up in the given folder and found as Spectrum beside it.
    EXPECT_EQ(kmr::FindProgram(kmr::kSpectrumProgram, KMR_PROGRAM_DIR, error),
              std::string(KMR_PROGRAM_DIR) + "/Spectrum");
    for (char lang : {char(0), char(3), char(9)}) {
        // The path holds a space, so it must reach the parser as one word.
        const std::vector<std::string> words = kmr::SpectrumCommand("/w/a b.wav", lang);
        // words[0] is the program itself; the rest are parsed as the program's arguments would be.
        const Command command = ParseCommandLine(std::vector<std::string>(words.begin() + 1, words.end()));
        EXPECT_EQ(command.error, "");
        EXPECT_EQ(command.mode, Command::Window);
        EXPECT_EQ(command.file, "/w/a b.wav");
        // Only the low three bits pass: 9 becomes 1, while 0 and 3 pass unchanged.
        EXPECT_EQ(command.lang, lang & 7);
    }
}

} // namespace
