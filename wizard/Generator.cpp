/*
 * Builds and writes a new module's files. ModuleFiles turns a Request into a list of file names,
 * bytes and the two progress texts of each file. Generate walks that list in order: it joins each
 * name onto the request's folder with JoinPath, logs the progress line and the path, and writes
 * the file through WriteFileAtomically. The first failed write stops the run with its path
 * recorded; otherwise ClosingLines is added with the file count. NameText, IsFolderName and
 * EnglishArgument are the wizard's input rules for the module name, a new folder and the language.
 */
#include "Generator.h"

#include <QFile>
#include <cstdlib>

#include "ModuleRes.h"
#include "Resource.h"

namespace kmr::wizard {

std::vector<OutputFile> ModuleFiles(const Request &request) {
    const std::string &name = request.name;
    // The resource bytes are copied into a std::string from the iterator range, so any zero bytes
    // are kept, and every file then carries its bytes the same way.
    const std::vector<uint8_t> resources = ResourceFile(request.layout);
    return {
        {name + ".cpp", ModuleSource(name, request.layout),
         "Source text file creation: ", "Создание файла исходного текста: "},
        {name + ".bpr", ProjectMakefile(name),
         "C++ Builder 4.0 project file creation: ", "Создание файла проекта для C++ Builder 4.0: "},
        {name + ".res", std::string(resources.begin(), resources.end()),
         "Resourse file creation: ", "Создание файла ресурсов: "},
        {"Descrip.cpp", DescriptorSource(), "File Descrip.cpp creation", "Создание файла Descrip.cpp"},
        {"CMakeLists.txt", CMakeProject(name, QFile::encodeName(request.programDir).toStdString()),
         "CMake project file creation: ", "Создание файла проекта CMake: "},
    };
}

QString JoinPath(const QString &folder, const QString &file) {
    if (folder.isEmpty()) return file;
    // For example, "out" and "a.cpp" give "out/a.cpp", while "/" and "a.cpp" give "/a.cpp" with no
    // doubled slash.
    return folder.endsWith(QLatin1Char('/')) ? folder + file : folder + QLatin1Char('/') + file;
}

Outcome Generate(const Request &request, bool english) {
    Outcome outcome;
    const std::vector<OutputFile> files = ModuleFiles(request);
    for (const OutputFile &file : files) {
        const QString path = JoinPath(request.folder, QString::fromStdString(file.name));
        // The progress texts are UTF-8, hence fromUtf8. The line is logged before the write, so a
        // file that fails still shows its line and its path.
        outcome.lines << QString::fromUtf8(english ? file.english : file.russian) << path;
        // encodeName gives the path in the file system's local 8-bit encoding, which is what the
        // writer takes.
        const std::string bytes = QFile::encodeName(path).toStdString();
        if (!WriteFileAtomically(bytes, reinterpret_cast<const uint8_t *>(file.bytes.data()), file.bytes.size())) {
            outcome.failedPath = path;
            return outcome;
        }
    }
    // Every file was written to reach this line, so files.size() is the count of files created.
    outcome.lines << ClosingLines(english, int(files.size()));
    outcome.complete = true;
    return outcome;
}

QStringList ClosingLines(bool english, int files) {
    if (english)
        return {QStringLiteral(" "),
                QStringLiteral("    Created: %1 files...").arg(files),
                QStringLiteral("    Before compilation edit resourse file,"),
                QStringLiteral("    which consist of module bitmap (name: BITMAP)"),
                QStringLiteral("    and bitmap for toolbar (name: TOOL). Please do not"),
                QStringLiteral("    change names and size of this bitmaps..."),
                QStringLiteral("                     Have a good time...")};
    // The count's word for 2..4 files, and for 5 and more.
    const QString created = files >= 2 && files <= 4 ? QStringLiteral("    Создано %1 файла...")
                                                     : QStringLiteral("    Создано %1 файлов...");
    // Generate passes the five files of ModuleFiles, which takes the second form.
    return {QStringLiteral(" "),
            created.arg(files),
            QStringLiteral("    Перед компиляцией отредактируйте файл ресурсов,"),
            QStringLiteral("    который содержит изображение элемента (BITMAP)"),
            QStringLiteral("    и изображение для панели (TOOL). Не меняйте"),
            QStringLiteral("    названия и размеры этих картинок..."),
            QStringLiteral("                        С уважением. Автор.")};
}

// Walks `text` once, keeping a character only while fewer than kMaxNameLength have been kept. Each
// dropped character that lies before the cursor moves the cursor one place to the left. For
// example, text "9ab" with cursor 2 gives "ab" with cursor 1.
QString NameText(const QString &text, bool upper, int *cursor) {
    QString out;
    int at = cursor ? *cursor : 0;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const bool letter = (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
                            (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || c == QLatin1Char('_');
        const bool digit = c >= QLatin1Char('0') && c <= QLatin1Char('9');
        // A digit is kept only after something has been kept, so "_1" stays while a leading "1"
        // goes. Once the name is full, every later character is dropped.
        if (out.size() < kMaxNameLength && (letter || (digit && !out.isEmpty()))) {
            out += upper ? c.toUpper() : c;
        } else if (cursor && i < *cursor) {
            --at;
        }
    }
    if (cursor) *cursor = at;
    return out;
}

bool IsFolderName(const QString &name) {
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && name != QLatin1String(".") &&
           name != QLatin1String("..");
}

bool EnglishArgument(const QStringList &arguments) {
    if (arguments.isEmpty()) return false;
    const QByteArray first = arguments.first().toLatin1();
    // strtol reads the leading decimal digits and gives 0 when there are none, so a non-numeric
    // argument picks Russian. A negative odd number leaves a remainder of -1, which still picks
    // English.
    return std::strtol(first.constData(), nullptr, 10) % 2 != 0;
}

} // namespace kmr::wizard
