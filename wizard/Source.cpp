/*
 * Builds the texts of a new module's files from templates and SDK headers read from the wizard's
 * resources. ModuleSource reads the source template converted to code page 1251. It expands the
 * template's marker bytes with the name, and with the pin and calculation lines that
 * PinLayoutLines and CountLines take from tables indexed by the input count. It then splices SDK
 * headers in place of the template's "$sdk" lines. The makefile and CMake project expand their own
 * templates the same way, the CMake one with the program folder escaped for a quoted argument.
 */
#include "Source.h"

#include <QFile>
#include <vector>

#include "Cp1251.h"

namespace kmr::wizard {

namespace {

// A file the wizard carries (its templates, the SDK headers), as it is.
std::string Carried(const char *path) {
    // A path that cannot be opened gives an empty text rather than an error, so a template or
    // header that is not there yields an empty or shortened file.
    QFile file(QString::fromLatin1(path));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll().toStdString();
}

// A template in code page 1251.
std::string Template(const char *path) { return Utf8ToCp1251(Carried(path)); }

// Line feeds separate the lines but do not end them: {"a", "b"} gives "a\nb". The whole text is
// converted once, after joining, because the line literals in this source are UTF-8.
std::string Join(const std::vector<std::string> &lines) {
    std::string text;
    for (const std::string &line : lines) {
        if (!text.empty()) text += '\n';
        text += line;
    }
    return Utf8ToCp1251(text);
}

// The words of the inputs' comments.
const char *const kCountWords[] = {"Нет", "Один", "Два", "Три", "Четыре"};

// With inputs 2 it adds the plural heading and two reads, the second being "double
// x2=Params->Val[wirein[1]];", since input i reads wire slot i-1.
void AddInputReads(std::vector<std::string> &lines, int inputs) {
    lines.push_back(inputs == 1 ? "    //этап 1: чтение входа" : "    //этап 1: чтение входов");
    for (int i = 1; i <= inputs; ++i)
        lines.push_back("    double x" + std::to_string(i) + "=Params->Val[wirein[" + std::to_string(i - 1) +
                        "]]; //значение входа " + std::to_string(i));
}

// The text of SDK header `file` as it stands in the module source: without
// "#pragma once", which a source file does not take, and without includes of
// the other SDK headers, which stand in the source already; the descriptors
// come from Descrip.cpp written beside it.
std::string SdkText(const std::string &file) {
    // The header is taken as carried, without the code page conversion the templates get.
    const std::string text = Carried((":/wizard/sdk/" + file).c_str());
    std::string out;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        // Each line keeps its own line feed, and a last line without one is still taken, so the
        // output keeps the header's line ends.
        end = end == std::string::npos ? text.size() : end + 1;
        const std::string_view line(text.data() + at, end - at);
        at = end;
        if (line.starts_with("#pragma once")) continue;
        // This test must come before the general include test below, which would otherwise drop
        // the descriptor include instead of pointing it at Descrip.cpp.
        if (line.starts_with("#include \"Descrip.h\"")) {
            out += "#include \"Descrip.cpp\"\n";
            continue;
        }
        if (line.starts_with("#include \"")) continue;
        out += line;
    }
    return out;
}

// Replaces each line "$sdk FILE" of `text` with the SDK header FILE.
std::string InsertSdk(const std::string &text) {
    static const std::string kLine = "$sdk ";
    std::string out;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        end = end == std::string::npos ? text.size() : end + 1;
        const std::string line = text.substr(at, end - at);
        at = end;
        // Only lines starting exactly with "$sdk " count; every other line passes through with its
        // line feed.
        if (line.starts_with(kLine)) {
            std::string file = line.substr(kLine.size());
            while (!file.empty() && (file.back() == '\n' || file.back() == ' ')) file.pop_back();
            // The trailing line feed and spaces are cut from the name, so "$sdk Module.h\n" reads
            // Module.h, and the header's own line ends stand in for the marker line's.
            out += SdkText(file);
        } else {
            out += line;
        }
    }
    return out;
}

// `text` as the contents of a quoted CMake argument.
std::string CMakeQuoted(const std::string &text) {
    std::string out;
    for (char c : text) {
        // These four bytes are escaped so a folder path reaches CMake as written, for example
        // a\b;c becoming a\\b\;c, instead of being read as an escape, the string's end, a variable
        // reference or a list separator.
        if (c == '\\' || c == '"' || c == '$' || c == ';') out += '\\';
        out += c;
    }
    return out;
}

} // namespace

std::string ExpandMarkers(std::string_view text, const std::map<char, std::string> &replacements) {
    std::string out;
    out.reserve(text.size());
    // Replacement text is written without being scanned again, so a marker byte inside a name or
    // inside the inserted lines stays as it is.
    for (char c : text) {
        const auto it = replacements.find(c);
        if (it != replacements.end())
            out += it->second;
        else
            out += c;
    }
    return out;
}

std::string PinLayoutLines(PinLayout layout) {
    std::vector<std::string> lines;
    // With no inputs only the output line and the 32x32 size are written, whatever layout.output
    // says.
    if (layout.inputs == 0) {
        lines = {"  \tout.Set(32,16);     //только выход", "  \tend.Set(31,31);     //картинка размером 32x32"};
        return Join(lines);
    }
    // The output pin line, when present, comes before the input lines.
    if (layout.output) lines.push_back("  \tout.Set(32,16);     //выход");
    // Row n holds the lines for n inputs and layout.inputs indexes it directly, so it must lie in
    // 0..kMaxInputs; pins sit 8 apart, or at the middle, 16, for a single input.
    static const char *const kInputs[kMaxInputs + 1][kMaxInputs] = {
        {},
        {"  \tin[0].Set(0,16);    //один вход"},
        {"  \tin[0].Set(0,8);     //вход 1", "  \tin[1].Set(0,24);    //вход 2"},
        {"  \tin[0].Set(0,8);     //вход 1", "  \tin[1].Set(0,16);    //вход 2", "  \tin[2].Set(0,24);    //вход 3"},
        {"  \tin[0].Set(0,8);     //вход 1", "  \tin[1].Set(0,16);    //вход 2", "  \tin[2].Set(0,24);    //вход 3",
         "  \tin[3].Set(0,32);    //вход 4"},
    };
    for (int i = 0; i < layout.inputs; ++i) lines.push_back(kInputs[layout.inputs][i]);
    // Four inputs put the last pin at y 32, so the picture grows to 32x40; fewer inputs fit in
    // 32x32.
    lines.push_back(layout.inputs == kMaxInputs ? "  \tend.Set(31,39);     //картинка размером 32x40"
                                                : "  \tend.Set(31,31);     //картинка размером 32x32");
    return Join(lines);
}

std::string CountLines(PinLayout layout) {
    // n indexes kCountWords and the tables below, so it must lie in 0..kMaxInputs.
    const int n = layout.inputs;
    std::vector<std::string> lines;
    if (!layout.output) {
        // No pins at all gives a single comment line.
        if (n == 0) return Join({"    //Нет входа и нет выхода"});
        lines.push_back(std::string("    //") + kCountWords[n] + (n == 1 ? " вход" : " входа") + ", нет выхода");
        if (n == 1) {
            AddInputReads(lines, n);
            lines.push_back("    //...");
            lines.push_back("    //значение входа, скорее всего, будет записано в файл");
            lines.push_back("    //или передано на стандартный интерфейс (например, звуковой карте)");
            return Join(lines);
        }
        // Indexed by n, which is 2..4 here, so the first two entries are never read.
        static const char *const kExamples[] = {"", "", "    //пример - стереозапись",
                                                "    //пример - управляемая стереозапись",
                                                "    //пример - запись четырехканального файла"};
        lines.push_back(kExamples[n]);
        AddInputReads(lines, n);
        lines.push_back("    //далее запись в файл или что-либо еще");
        lines.push_back("    //...");
        return Join(lines);
    }

    // With an output and no inputs the example is a sine generator, whose comments describe the
    // fields Start is to prepare.
    if (n == 0) {
        lines = {"    //Пример - выдача синусоидального сигнала",
                 "    //Start подготовил члены класса: Faza - текущая фаза,",
                 "    //K - 2*PI*dt, f - частота в Гц:",
                 "    //  \tFaza=0.0;",
                 "    //  \tK=2.0*PI/Params->Freq;",
                 "    //этап 1: не нужен - нет входов",
                 "    //этап 2: расчет выходного значения",
                 "    double s;",
                 "    //рассчитать текущую фазу",
                 "    Faza+=K*f;",
                 "    s=sin(Faza)*327.67*amp;"};
    } else {
        static const char *const kHeadings[][2] = {
            {},
            {"    //Один вход, один выход", "    //пример-инвертор сигнала: выход=-вход1"},
            {"    //Два входа, один выход", "    //пример-сумматор двух сигналов: выход=вход1+вход2"},
            {"    //Три входа, один выход", "    //пример-сумматор трех сигналов: выход=вход1+вход2+вход3"},
            {"    //Четыре входа, один выход",
             "    //пример-сумму трех сигналов умножить на четвертый: выход=(вход1+вход2+вход3)*вход4"},
        };
        // For n equal to 2 the calculation is "double s=((x1+x2)*amp)/100.0;", following the two
        // input reads.
        static const char *const kSums[] = {
            "",
            "    double s=((-x1)*amp)/100.0;",
            "    double s=((x1+x2)*amp)/100.0;",
            "    double s=((x1+x2+x3)*amp)/100.0;",
            "    double s=(((x1+x2+x3)*x4)*amp)/100.0;",
        };
        lines.push_back(kHeadings[n][0]);
        lines.push_back(kHeadings[n][1]);
        AddInputReads(lines, n);
        lines.push_back("    //...");
        lines.push_back("    //этап 2: расчет выходного значения");
        lines.push_back(kSums[n]);
    }
    // Both output branches end alike: s is clamped to -32768..32767 when limitation is on, then
    // written to the output wire if there is one.
    for (const char *line : {"    if(Params->Limitation)  //если требуется ограничение", "    {",
                             "        if(s>32767.0)s=32767.0;           //ограничение сверху",
                             "        if(s<-32768.0)s=-32768.0;         //ограничение снизу", "    }", "    //...",
                             "    //этап 3: запись выхода", "    if(wireout)Params->Val[wireout]=s;", "    //..."})
        lines.push_back(line);
    return Join(lines);
}

std::string ModuleSource(const std::string &name, PinLayout layout) {
    // Markers are expanded before the SDK headers are inserted, so marker bytes inside the headers
    // are left alone.
    const std::string expanded =
        ExpandMarkers(Template(":/wizard/templates/module.cpp.in"),
                      {{kNameMarker, name}, {kPinMarker, PinLayoutLines(layout)}, {kCountMarker, CountLines(layout)}});
    return InsertSdk(expanded);
}

std::string ProjectMakefile(const std::string &name) {
    return ExpandMarkers(Template(":/wizard/templates/module.bpr.in"), {{kCountMarker, name}});
}

std::string DescriptorSource() { return Carried(":/wizard/sdk/Descrip.h"); }

std::string CMakeProject(const std::string &name, const std::string &programDir) {
    return ExpandMarkers(Template(":/wizard/templates/CMakeLists.txt.in"),
                         {{kNameMarker, name}, {kPinMarker, CMakeQuoted(programDir)}});
}

} // namespace kmr::wizard
