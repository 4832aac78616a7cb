/*
 * Looks up each Text value's Russian and English wording and builds one-sentence explanations for
 * a Problem. Tr picks one side of the pair that Texts returns. Describe picks a template for the
 * problem code, fills the %2 and %3 markers with Replace, and fills %1 with the file name last.
 * Every string is a literal, so the returned pointers stay valid for the whole program.
 */
#include "Texts.h"

#include <cstring>

namespace spectrum {

namespace {

// Both members point at string literals, so a Pair can be returned by value and its pointers
// handed out freely.
struct Pair {
    const char *ru;
    const char *en;
};

// Every enumerator has a case. The switch has no default, so the compiler can warn when a new Text
// lacks a case.
Pair Texts(Text text) {
    switch (text) {
    case Text::Caption: return {"Спектр", "Spectrum"};
    case Text::Open: return {"Открыть...", "Open..."};
    case Text::SpectrumView: return {"Спектр", "Spectrum"};
    case Text::SpectrogramView: return {"Спектрограмма", "Spectrogram"};
    case Text::FftSize: return {"Размер БПФ", "FFT size"};
    case Text::WindowLabel: return {"Окно", "Window"};
    case Text::Hann: return {"Ханна", "Hann"};
    case Text::BlackmanHarris: return {"Блэкмана-Харриса", "Blackman-Harris"};
    case Text::Rectangular: return {"Прямоугольное", "Rectangular"};
    case Text::ChannelsLabel: return {"Каналы", "Channels"};
    case Text::Left: return {"Левый", "Left"};
    case Text::Right: return {"Правый", "Right"};
    case Text::Both: return {"Оба", "Both"};
    case Text::LogAxis: return {"Логарифмическая шкала", "Logarithmic axis"};
    case Text::ExportCsv: return {"Сохранить CSV...", "Export CSV..."};
    case Text::ExportPng: return {"Сохранить PNG...", "Export PNG..."};
    case Text::Peaks: return {"Пики", "Peaks"};
    case Text::Hz: return {"Гц", "Hz"};
    case Text::Db: return {"дБ", "dB"};
    case Text::Seconds: return {"с", "s"};
    case Text::NoFile: return {"Файл не выбран: откройте звуковой файл.", "No file: open a sound file."};
    case Text::CutShort: return {"Файл короче, чем указано в его заголовке: показано то, что в нём есть.",
                                 "The file is shorter than its header says: what it holds is shown."};
    case Text::Saved: return {"Сохранено: %1", "Saved %1"};
    case Text::NotSaved: return {"Не удалось записать %1: %2", "%1 could not be written: %2"};
    case Text::Time: return {"Время", "Time"};
    }
    // Only reached for a value outside the enumeration; both languages then get an empty string.
    return {"", ""};
}

// Replaces only the first occurrence of marker and returns text unchanged when the marker is
// absent. Each template holds each marker once, so one pass is enough.
std::string Replace(std::string text, const char *marker, const std::string &by) {
    const size_t at = text.find(marker);
    if (at != std::string::npos) text.replace(at, std::strlen(marker), by);
    return text;
}

} // namespace

// lang 0 selects Russian; any other value, including a negative one, selects English.
const char *Tr(Text text, int lang) {
    const Pair pair = Texts(text);
    return lang == 0 ? pair.ru : pair.en;
}

// Returns an empty string for Problem::None, and for a code without a case, because the empty text
// passes through the final Replace unchanged.
std::string Describe(const Problem &problem, const std::string &file, int lang) {
    const bool ru = lang == 0;
    std::string text;
    switch (problem.code) {
    case Problem::None:
        return {};
    case Problem::Missing:
        text = ru ? "Файл %1 не найден." : "%1 does not exist.";
        break;
    case Problem::Directory:
        text = ru ? "%1 - это папка, а не звуковой файл." : "%1 is a folder, not a sound file.";
        break;
    case Problem::NotRegular:
        text = ru ? "%1 - не обычный файл." : "%1 is not a regular file.";
        break;
    case Problem::Unreadable:
        // %2 is filled before %1. A file name that happens to contain "%2" is then inserted after
        // the %2 marker is gone, so it is never treated as a marker.
        text = Replace(ru ? "Файл %1 не читается: %2." : "%1 cannot be read: %2.", "%2",
                       std::strerror(problem.systemError));
        break;
    case Problem::Empty:
        text = ru ? "Файл %1 пуст." : "%1 is empty.";
        break;
    case Problem::NotSound:
        text = Replace(ru ? "%1 - не звуковой файл или его заголовок повреждён (%2)."
                          : "%1 is not a sound file, or its header is damaged (%2).",
                       "%2", problem.detail);
        break;
    case Problem::TooManyChannels:
        text = Replace(ru ? "В файле %1 %2 каналов; показываются только моно и стерео."
                          : "%1 has %2 channels; only mono and stereo files are shown.",
                       "%2", std::to_string(problem.count));
        break;
    case Problem::TooShort:
        // Two nested passes: with count 500, "%2 samples" becomes "500 samples" first, then %3
        // takes kMinFrames.
        text = Replace(Replace(ru ? "Файл %1 слишком короткий для спектра: отсчётов %2, нужно не меньше %3."
                                  : "%1 is too short for a spectrum: %2 samples, at least %3 are needed.",
                               "%2", std::to_string(problem.count)),
                       "%3", std::to_string(kMinFrames));
        break;
    case Problem::Silent:
        text = ru ? "В файле %1 только тишина: спектра нет." : "%1 holds only silence: there is no spectrum.";
        break;
    case Problem::ReadFailed:
        text = ru ? "Звук файла %1 не читается." : "The sound of %1 cannot be read.";
        break;
    }
    // The file name goes in last for every problem, for the reason given at the Unreadable case.
    return Replace(text, "%1", file);
}

} // namespace spectrum
