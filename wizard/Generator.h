// The module wizard's run: the files of a new module type written into a
// folder in their order, with the lines the results page shows; and the
// rules of what the wizard takes as a module name, a folder name and its
// language. Free of windows.
#pragma once

#include <QString>
#include <QStringList>
#include <string>
#include <vector>

#include "Source.h"

namespace kmr::wizard {

// The longest module name.
constexpr int kMaxNameLength = 32;

// The nine pin layouts, in the order of the wizard's pictures.
inline constexpr PinLayout kPictureLayouts[9] = {
    {0, true}, {1, true}, {2, true}, {3, true}, {4, true}, {1, false}, {2, false}, {3, false}, {4, false},
};

// What one run writes.
struct Request {
    std::string name; // the module name, as NameText leaves it
    PinLayout layout;
    QString folder;     // may be empty: the current folder
    QString programDir; // where the generated project finds kmr-res
};

// One file of a run: its name in the folder, its bytes and its progress
// line in English and in Russian (UTF-8).
struct OutputFile {
    std::string name;
    std::string bytes;
    const char *english;
    const char *russian;
};

// The files of a run, in the order they are written: NAME.cpp, NAME.bpr,
// NAME.res, Descrip.cpp, CMakeLists.txt.
std::vector<OutputFile> ModuleFiles(const Request &request);

// `folder` followed by "/" unless it is empty or ends with "/", then `file`.
QString JoinPath(const QString &folder, const QString &file);

// What a run did.
struct Outcome {
    QStringList lines; // the results page
    bool complete = false;
    QString failedPath; // the file that could not be created, when not complete
};

// Writes the files in order, each replacing a file of its name. Every file
// adds its progress line and its path to the results; the first that cannot
// be created ends the run, the files before it staying. A complete run ends
// with the closing lines.
Outcome Generate(const Request &request, bool english);

// The lines that close a complete run of `files` files.
QStringList ClosingLines(bool english, int files);

// The module name the name field keeps of `text`: letters, digits and "_"
// of 7-bit ASCII, none of the digits in front, upper case when `upper`, at
// most kMaxNameLength characters. When `cursor` is given it is a position in
// `text` and becomes the same position in the answer.
QString NameText(const QString &text, bool upper, int *cursor = nullptr);

// Whether `name` may name a new folder inside the current one: not empty,
// no "/", neither "." nor "..".
bool IsFolderName(const QString &name);

// The wizard speaks English when its first argument, read as a decimal
// number, is odd; Russian without an argument or with an even one.
bool EnglishArgument(const QStringList &arguments);

} // namespace kmr::wizard
