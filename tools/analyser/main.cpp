// Spectrum: the spectrum analyser of the laboratory. Started by the editor's
// spectrum hook as "Spectrum FILE LANG", or by a user or a script; see
// CommandLine.h for its arguments.
#include <QApplication>
#include <QBuffer>
#include <QGuiApplication>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "Analysis.h"
#include "CommandLine.h"
#include "Export.h"
#include "Plot.h"
#include "AnalyserWindow.h"
#include "Texts.h"

using namespace spectrum;

namespace {

// The size of the pictures written without a window.
const QSize kPictureSize(1200, 700);

// Handles the three modes that need no window. It analyses the file once, reports a Problem as
// exit kExitBadInput, and otherwise prints the peaks or writes a CSV or PNG file.
int Export(const Command &command, int argc, char **argv) {
    const bool picture = command.mode == Command::Png;
    // The spectrogram is only requested when a PNG of the spectrogram view will be drawn; CSV and
    // peak output use the spectrum alone.
    const Analysis analysis = Analyse(command.file, command.options, picture && command.spectrogram);
    if (analysis.problem) {
        std::fprintf(stderr, "Spectrum: %s\n", Describe(analysis.problem, command.file, command.lang).c_str());
        return kExitBadInput;
    }
    // A truncated file is only a warning on stderr; the export still goes ahead with what was
    // read.
    if (analysis.cutShort)
        std::fprintf(stderr, "Spectrum: %s: %s\n", command.file.c_str(), Tr(Text::CutShort, command.lang));
    const std::vector<Peak> peaks = FindPeaks(analysis.spectrum, 10);

    std::string bytes;
    if (command.mode == Command::Peaks) {
        std::fputs(PeaksText(analysis.spectrum, peaks).c_str(), stdout);
        // A failed flush of stdout, such as a closed pipe, is reported as kExitNotWritten.
        return std::fflush(stdout) == 0 ? kExitDone : kExitNotWritten;
    }
    if (picture) {
        // Pictures are drawn without a screen.
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        QGuiApplication application(argc, argv);
        // Only the file's base name goes into the picture, not its folder.
        Picture what{&analysis, &peaks, std::filesystem::path(command.file).filename().string(), {}};
        View view{command.spectrogram, command.logAxis, command.lang};
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        // The PNG is rendered into memory first, so nothing is written to command.out when
        // rendering fails.
        if (!Render(what, view, kPictureSize).save(&buffer, "PNG")) {
            std::fprintf(stderr, "Spectrum: the picture could not be made\n");
            return kExitNotWritten;
        }
        bytes = png.toStdString();
    } else {
        bytes = CsvText(analysis.spectrum);
    }
    if (!WriteReplacing(command.out, bytes)) {
        // errno is read right after WriteReplacing fails, before any other call can change it.
        std::fprintf(stderr, "Spectrum: %s could not be written: %s\n", command.out.c_str(), std::strerror(errno));
        return kExitNotWritten;
    }
    return kExitDone;
}

} // namespace

int main(int argc, char **argv) {
    // argv[0], the program name, is left out of the parsed arguments.
    const Command command = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (!command.error.empty()) {
        std::fprintf(stderr, "Spectrum: %s\n%s", command.error.c_str(), kUsage);
        return kExitUsage;
    }
    switch (command.mode) {
    case Command::Help:
        std::printf("%s\n%s", kUsage, kHelp);
        return kExitDone;
    case Command::Csv:
    case Command::Png:
    case Command::Peaks:
        return Export(command, argc, argv);
    case Command::Window:
        break;
    }
    // Only the interactive window mode needs the widget application; exports use a bare
    // QGuiApplication or none.
    QApplication application(argc, argv);
    AnalyserWindow window(command);
    window.show();
    return application.exec();
}
