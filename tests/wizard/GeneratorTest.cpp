// The module wizard's generator without its window: the texts of the nine
// pin layouts, the resource files, the files of a run and their order, and
// the rules for names and the language.
#include <QDir>
#include <algorithm>
#include <filesystem>

#include "Cp1251.h"
#include "Generator.h"
#include "ModuleRes.h"
#include "Resource.h"
#include "WizardTest.h"

namespace fs = std::filesystem;
using kmr::wizard::PinLayout;

namespace {

// Generated text is in code page 1251; converting it lets the expectations be written as UTF-8
// literals.
std::string Utf8(const std::string &cp1251) { return kmr::Cp1251ToUtf8(cp1251); }

// Input i reads wire i - 1, e.g. InputRead(2) gives "    double x2=Params->Val[wirein[1]]; ...".
std::string InputRead(int i) {
    return "    double x" + std::to_string(i) + "=Params->Val[wirein[" + std::to_string(i - 1) +
           "]]; //значение входа " + std::to_string(i);
}

// The limitation and the writing of the output, alike in every layout with
// an output.
const std::vector<std::string> kOutputTail = {
    "    if(Params->Limitation)  //если требуется ограничение",
    "    {",
    "        if(s>32767.0)s=32767.0;           //ограничение сверху",
    "        if(s<-32768.0)s=-32768.0;         //ограничение снизу",
    "    }",
    "    //...",
    "    //этап 3: запись выхода",
    "    if(wireout)Params->Val[wireout]=s;",
    "    //...",
};

// What the generated source must hold for one pin layout.
struct Layout {
    PinLayout pins;
    // Compared exactly as the first lines of Create's body.
    std::vector<std::string> create; // the whole pin-layout lines
    // Lines of Count in their order; one ending in '*' stands for a line
    // beginning with the rest. Every line of code in Count is one of them.
    std::vector<std::string> count;
    // Only then must Count have no extra comment lines besides these.
    bool countIsWhole; // Count holds exactly these lines
};

// a is taken by value, so the caller's vector is left untouched.
std::vector<std::string> Concat(std::vector<std::string> a, const std::vector<std::string> &b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Ten layouts: both zero-input variants, then one to four inputs with an output, then one to four
// without. Pin lines place the output at (32,16) and inputs at y = 8, 16, 24, 32; four inputs need
// the 32x40 picture, the rest use 32x32.
std::vector<Layout> Layouts() {
    const std::string out = "  \tout.Set(32,16);     //выход";
    const std::string in1of2 = "  \tin[0].Set(0,8);     //вход 1", in2of3 = "  \tin[1].Set(0,16);    //вход 2",
                      in2of2 = "  \tin[1].Set(0,24);    //вход 2", in3 = "  \tin[2].Set(0,24);    //вход 3",
                      in4 = "  \tin[3].Set(0,32);    //вход 4", one = "  \tin[0].Set(0,16);    //один вход",
                      end32 = "  \tend.Set(31,31);     //картинка размером 32x32",
                      end40 = "  \tend.Set(31,39);     //картинка размером 32x40";
    // Both zero-input layouts share these Create lines, including the output pin line.
    const std::vector<std::string> noInputs = {"  \tout.Set(32,16);     //только выход", end32};
    const std::vector<std::string> sine = {
        "    //Пример - выдача синусоидального сигнала",
        "    //  \tFaza=0.0;",
        "    //  \tK=2.0*PI/Params->Freq;",
        "    //этап 1: не нужен - нет входов",
        "    //этап 2:*",
        "    double s;",
        "    //рассчитать текущую фазу",
        "    Faza+=K*f;",
        "    s=sin(Faza)*327.67*amp;",
    };
    // Builds Count for a layout with an output: the heading lines, stage 1, one read per input,
    // "//...", stage 2, the computing line, then kOutputTail, e.g. inputs = 2 reads x1 and x2.
    auto withOutput = [&](std::vector<std::string> head, int inputs, const std::string &sum) {
        head.push_back("    //этап 1:*");
        for (int i = 1; i <= inputs; ++i) head.push_back(InputRead(i));
        head.push_back("    //...");
        head.push_back("    //этап 2:*");
        head.push_back(sum);
        return Concat(head, kOutputTail);
    };
    // With a single input stage 1 ends with "//..." only; with more inputs an extra comment line
    // comes before it.
    auto withoutOutput = [&](const std::string &heading, int inputs) {
        std::vector<std::string> lines = {heading, "    //этап 1:*"};
        for (int i = 1; i <= inputs; ++i) lines.push_back(InputRead(i));
        if (inputs == 1) {
            lines.push_back("    //...");
        } else {
            lines.push_back("    //далее запись в файл или что-либо еще");
            lines.push_back("    //...");
        }
        return lines;
    };
    return {
        {{0, true}, noInputs, Concat(sine, kOutputTail), false},
        {{0, false}, noInputs, {"    //Нет входа и нет выхода"}, true},
        {{1, true},
         {out, one, end32},
         withOutput({"    //Один вход, один выход", "    //пример-инвертор сигнала: выход=-вход1"}, 1,
                    "    double s=((-x1)*amp)/100.0;"),
         false},
        {{2, true},
         {out, in1of2, in2of2, end32},
         withOutput({"    //Два входа, один выход", "    //пример-сумматор двух сигналов: выход=вход1+вход2"}, 2,
                    "    double s=((x1+x2)*amp)/100.0;"),
         false},
        {{3, true},
         {out, in1of2, in2of3, in3, end32},
         withOutput({"    //Три входа, один выход", "    //пример-сумматор трех сигналов: выход=вход1+вход2+вход3"}, 3,
                    "    double s=((x1+x2+x3)*amp)/100.0;"),
         false},
        {{4, true},
         {out, in1of2, in2of3, in3, in4, end40},
         withOutput({"    //Четыре входа, один выход",
                     "    //пример-сумму трех сигналов умножить на четвертый: выход=(вход1+вход2+вход3)*вход4"},
                    4, "    double s=(((x1+x2+x3)*x4)*amp)/100.0;"),
         false},
        {{1, false}, {one, end32}, withoutOutput("    //Один вход, нет выхода", 1), false},
        {{2, false}, {in1of2, in2of2, end32}, withoutOutput("    //Два входа, нет выхода", 2), false},
        {{3, false}, {in1of2, in2of3, in3, end32}, withoutOutput("    //Три входа, нет выхода", 3), false},
        {{4, false}, {in1of2, in2of3, in3, in4, end40}, withoutOutput("    //Четыре входа, нет выхода", 4), false},
    };
}

// A pattern ending in '*' matches any line beginning with the rest, e.g. "ab*" matches "ab" and
// "abc" but not "a"; any other pattern must equal the line.
bool Matches(const std::string &line, const std::string &pattern) {
    if (!pattern.empty() && pattern.back() == '*') return line.starts_with(pattern.substr(0, pattern.size() - 1));
    return line == pattern;
}

// Blank or whitespace-only lines count as comments, as do lines whose first non-blank characters
// are "//".
bool IsComment(const std::string &line) {
    const size_t first = line.find_first_not_of(" \t");
    return first == std::string::npos || line.compare(first, 2, "//") == 0;
}

// Trace label, e.g. {2, true} gives "2 inputs with output".
std::string Shown(PinLayout p) { return std::to_string(p.inputs) + (p.output ? " inputs with output" : " inputs"); }

} // namespace

TEST(ModuleSource, EveryPinLayoutHasItsDesignedCreateAndCountLines) {
    for (const Layout &layout : Layouts()) {
        SCOPED_TRACE(Shown(layout.pins));
        const std::string source = Utf8(kmr::wizard::ModuleSource("NOISE", layout.pins));

        const std::vector<std::string> create = wiztest::Body(source, "void NOISE::Create()");
        // Requires at least one line beyond the expected pin lines, so the index on the next check
        // stays in range.
        ASSERT_GT(create.size(), layout.create.size());
        EXPECT_EQ(std::vector<std::string>(create.begin(), create.begin() + long(layout.create.size())), layout.create);
        EXPECT_FALSE(create[layout.create.size()].starts_with("  \t")) << "no further pin lines";

        const std::vector<std::string> count = wiztest::Body(source, "void NOISE::Count(int cnt)");
        ASSERT_FALSE(count.empty());
        // next walks layout.count in order: a line matching the next expected one advances it, any
        // other line must be a comment. Expected lines may have comments between them but must
        // appear in order, and no unlisted code line may appear.
        size_t next = 0;
        for (const std::string &line : count) {
            EXPECT_TRUE(line.starts_with("    ")) << line;
            if (next < layout.count.size() && Matches(line, layout.count[next])) {
                ++next;
                continue;
            }
            EXPECT_TRUE(IsComment(line)) << "a line of code that is not designed: " << line;
        }
        EXPECT_EQ(next, layout.count.size())
            << "missing or out of order: " << layout.count[std::min(next, layout.count.size() - 1)];
        if (layout.countIsWhole) {
            EXPECT_EQ(count.size(), layout.count.size());
        }
        if (layout.pins.output) {
            // With an output, Count's last lines are exactly the limitation and output write.
            EXPECT_EQ(std::vector<std::string>(count.end() - long(kOutputTail.size()), count.end()), kOutputTail);
        }
    }
}

TEST(ModuleSource, DeclaresTheClassWithTheNameInEveryPlaceAndTheSdkAsDeclared) {
    // The source is left in code page 1251 here, so any non-ASCII text must be searched for in
    // that encoding.
    const std::string source = kmr::wizard::ModuleSource("NOISE", {2, true});
    const std::vector<std::string> lines = wiztest::Lines(source);
    auto has = [&lines](const std::string &line) { return std::find(lines.begin(), lines.end(), line) != lines.end(); };

    EXPECT_TRUE(has("class NOISE : public MODULE"));
    EXPECT_TRUE(has("#include \"Descrip.cpp\""));
    EXPECT_TRUE(has("static NOISE  _Copy;"));
    EXPECT_TRUE(has("    return sizeof(NOISE);"));
    EXPECT_FALSE(has("#pragma once"));
    EXPECT_NE(source.find("NOISE.res"), std::string::npos);
    size_t names = 0;
    // Searching from at + 1 also counts overlapping occurrences; the module name must appear 27
    // times in all.
    for (size_t at = source.find("NOISE"); at != std::string::npos; at = source.find("NOISE", at + 1)) ++names;
    EXPECT_EQ(names, 27u);
    // None of these three characters may be left anywhere in the generated text.
    for (char marker : {'@', '~', '\xB9'}) EXPECT_EQ(source.find(marker), std::string::npos) << int(marker);
    EXPECT_NE(source.find(kmr::Utf8ToCp1251("\"Сумматор сигналов\"")), std::string::npos)
        << "tool tip in code page 1251";

    // Every line of the SDK headers stands in the source, in order, save
    // the ones a source file does not take.
    for (const char *header : {"Kmd.h", "KmdHost.h"}) {
        SCOPED_TRACE(header);
        // at carries forward, so each header line must be found after the previous one; searching
        // with "\n" appended means the text must end a line, not merely occur in one.
        size_t at = 0;
        for (const std::string &line : wiztest::Lines(wiztest::ReadText(std::string(KMR_SDK_DIR "/") + header))) {
            if (line == "#pragma once" || line.starts_with("#include \"")) continue;
            at = source.find(line + "\n", at);
            ASSERT_NE(at, std::string::npos) << line;
        }
    }
}

TEST(OtherFiles, DescriptorSourceMakefileAndCMakeProject) {
    // The descriptor source must equal the SDK's Descrip.h byte for byte.
    EXPECT_EQ(kmr::wizard::DescriptorSource(), wiztest::ReadText(KMR_SDK_DIR "/Descrip.h"));

    // Each listed line must appear somewhere in the makefile; their order is not checked.
    const std::vector<std::string> makefile = wiztest::Lines(kmr::wizard::ProjectMakefile("NOISE"));
    for (const char *line :
         {"VERSION = BCB.04.04", "PROJECT = NOISE.kmd", "OBJFILES = NOISE.obj", "RESFILES = NOISE.res",
          "SYSDEFINES = NO_STRICT;_RTLDLL;USEPACKAGES", "Locale=1049", "CodePage=1251",
          "LFLAGS = -L$(BCB)\\lib\\obj;$(BCB)\\lib;$(RELEASELIBPATH) -aa -Tpd -x -Gn",
          "ALLOBJ = c0d32.obj Memmgr.Lib $(PACKAGES) sysinit.obj $(OBJFILES)",
          "ALLLIB = $(LIBFILES) $(LIBRARIES) import32.lib cp32mti.lib"})
        EXPECT_NE(std::find(makefile.begin(), makefile.end(), line), makefile.end()) << line;

    // The program folder goes into a quoted CMake argument as it is.
    const std::string cmake = kmr::wizard::CMakeProject("NOISE", "/opt/a b/$x;\"y\\");
    EXPECT_NE(cmake.find("project(NOISE LANGUAGES C CXX)"), std::string::npos);
    EXPECT_NE(cmake.find("set(KMR_PROGRAM_DIR \"/opt/a b/\\$x\\;\\\"y\\\\\" CACHE PATH"), std::string::npos) << cmake;
    EXPECT_NE(cmake.find("OUTPUT_NAME \"NOISE\""), std::string::npos);
}

// Each of the nine layouts gets its own resource file; its size depends only on whether there are
// four inputs, which also decides the 40-pixel picture height.
TEST(ResourceFile, NineImagesWithIconGroupBitmapAndToolInTheirOrder) {
    std::vector<uint8_t> noInputs;
    for (const PinLayout pins : kmr::wizard::kPictureLayouts) {
        SCOPED_TRACE(Shown(pins));
        const std::vector<uint8_t> bytes = kmr::wizard::ResourceFile(pins);
        EXPECT_EQ(bytes.size(), pins.inputs == 4 ? 2072u : 1944u);
        kmr::ResourceImage image;
        ASSERT_TRUE(image.Parse(bytes.data(), bytes.size()));
        const auto &e = image.Entries();
        ASSERT_EQ(e.size(), 4u);
        // Types 3 and 14 are the Windows icon and icon-group resource types; the icon comes first,
        // then its group MAINICON, then the BITMAP and TOOL bitmaps, each tagged with language
        // 1049.
        EXPECT_TRUE(!e[0].type.isName && e[0].type.ordinal == 3 && !e[0].name.isName && e[0].name.ordinal == 1);
        EXPECT_TRUE(!e[1].type.isName && e[1].type.ordinal == 14 && e[1].name.name == u"MAINICON");
        EXPECT_TRUE(e[2].type.ordinal == kmr::kResBitmap && e[2].name.name == u"BITMAP");
        EXPECT_TRUE(e[3].type.ordinal == kmr::kResBitmap && e[3].name.name == u"TOOL");
        for (const auto &entry : e) EXPECT_EQ(entry.language, 1049);

        kmr::Picture icon, bitmap, tool;
        ASSERT_GE(e[0].data.size(), 40u);
        // Byte 8 of the icon data is the low byte of the bitmap header's height, which counts the
        // image and its mask: 64 for a 32-pixel icon.
        EXPECT_EQ(e[0].data[8], 64) << "the icon's height counts its mask";
        ASSERT_TRUE(image.LoadPicture("BITMAP", bitmap));
        ASSERT_TRUE(image.LoadPicture("TOOL", tool));
        EXPECT_EQ(bitmap.width, 32);
        EXPECT_EQ(bitmap.height, pins.inputs == 4 ? 40 : 32);
        EXPECT_EQ(tool.width, 22);
        EXPECT_EQ(tool.height, 22);
        // Opaque black at two opposite corners of the 22x22 tool picture.
        EXPECT_EQ(tool.At(0, 0), 0xFF000000u) << "framed";
        EXPECT_EQ(tool.At(21, 21), 0xFF000000u);

        // A red pin exactly where Create puts one.
        static const std::vector<int> rows[5] = {{}, {16}, {8, 24}, {8, 16, 24}, {8, 16, 24, 32}};
        for (int y : {8, 16, 24, 32}) {
            const bool pin =
                std::find(rows[pins.inputs].begin(), rows[pins.inputs].end(), y) != rows[pins.inputs].end();
            EXPECT_EQ(bitmap.At(0, y) == 0xFFFF0000u, pin) << "input row " << y;
        }
        // The output pin shows as red at (31,16) only when the layout has an output.
        EXPECT_EQ(bitmap.At(31, 16) == 0xFFFF0000u, pins.output) << "output";
        // Keeps the zero-input file from the nine layouts, to compare with {0, false}, which the
        // loop never visits.
        if (pins.inputs == 0) noInputs = bytes;
    }
    EXPECT_EQ(kmr::wizard::ResourceFile({0, false}), noInputs) << "no inputs: the same file with or without output";
}

// ---------------------------------------------------------------------------
// A run

namespace {

// Module NOISE with two inputs and an output, written into folder, with the test build's program
// folder for the CMake project.
kmr::wizard::Request Noise(const QString &folder) {
    return {"NOISE", {2, true}, folder, QStringLiteral(KMR_PROGRAM_DIR)};
}

const std::vector<std::string> kFileNames = {"NOISE.cpp", "NOISE.bpr", "NOISE.res", "Descrip.cpp", "CMakeLists.txt"};

} // namespace

// The five files come in a fixed order; each case runs Generate with another spelling of the same
// folder and expects two lines per file (label and path) then the closing lines for five files.
TEST(Generate, WritesTheFilesInOrderWithTheirLinesWhereverTheFolderIsGiven) {
    wiztest::TempDir dir;
    const QString folder = QString::fromStdString(dir.Path());
    const std::vector<kmr::wizard::OutputFile> files = kmr::wizard::ModuleFiles(Noise(folder));
    std::vector<std::string> names;
    for (const auto &f : files) names.push_back(f.name);
    EXPECT_EQ(names, kFileNames);

    struct Case {
        const char *what;
        QString folder; // as typed
        QString shown;  // the folder part of each path on the results page
        bool english;
    };
    const fs::path before = fs::current_path();
    // The current folder is moved into dir so the empty-folder case writes there and shows bare
    // file names.
    fs::current_path(dir.Path());
    for (const Case &c : {Case{"a folder", folder, folder + "/", true},
                          Case{"with a final separator", folder + "/", folder + "/", false},
                          Case{"the current folder", QString(), QString(), true}}) {
        SCOPED_TRACE(c.what);
        // Files from the previous case are removed so the contents checked below come from this
        // run.
        for (const std::string &name : kFileNames) fs::remove(dir.File(name));
        const kmr::wizard::Outcome outcome = kmr::wizard::Generate(Noise(c.folder), c.english);
        ASSERT_TRUE(outcome.complete);
        EXPECT_TRUE(outcome.failedPath.isEmpty());
        QStringList expected;
        for (const auto &f : files)
            expected << QString::fromUtf8(c.english ? f.english : f.russian)
                     << c.shown + QString::fromStdString(f.name);
        expected << kmr::wizard::ClosingLines(c.english, 5);
        EXPECT_EQ(outcome.lines, expected);
        for (const auto &f : files) EXPECT_EQ(wiztest::ReadText(dir.File(f.name)), f.bytes) << f.name;
    }
    fs::current_path(before);

    EXPECT_EQ(files[0].english, std::string("Source text file creation: "));
    EXPECT_EQ(files[1].russian, std::string("Создание файла проекта для C++ Builder 4.0: "));
    EXPECT_EQ(files[2].english, std::string("Resourse file creation: "));
    EXPECT_EQ(files[3].english, std::string("File Descrip.cpp creation"));
    EXPECT_EQ(kmr::wizard::ClosingLines(false, 5)[1], QStringLiteral("    Создано 5 файлов..."));
    EXPECT_EQ(kmr::wizard::ClosingLines(true, 5).last(), QStringLiteral("                     Have a good time..."));
}

// A failed file ends the run: the lines stop after that file's label and path, and the outcome
// names the failed path.
TEST(Generate, AFileThatCannotBeCreatedEndsTheRunThere) {
    wiztest::TempDir dir;
    {
        SCOPED_TRACE("a folder that does not exist: nothing is written");
        const QString missing = QString::fromStdString(dir.File("no-such-folder"));
        const kmr::wizard::Outcome outcome = kmr::wizard::Generate(Noise(missing), true);
        EXPECT_FALSE(outcome.complete);
        EXPECT_EQ(outcome.failedPath, missing + "/NOISE.cpp");
        EXPECT_EQ(outcome.lines, (QStringList{"Source text file creation: ", missing + "/NOISE.cpp"}));
        // The missing folder is not created by the attempt.
        EXPECT_FALSE(fs::exists(missing.toStdString()));
    }
    {
        SCOPED_TRACE("the third file cannot be made: the first two stay");
        // A folder named NOISE.res blocks the third file after the first two are written.
        fs::create_directory(dir.File("NOISE.res"));
        const QString folder = QString::fromStdString(dir.Path());
        const kmr::wizard::Outcome outcome = kmr::wizard::Generate(Noise(folder), false);
        EXPECT_FALSE(outcome.complete);
        EXPECT_EQ(outcome.failedPath, folder + "/NOISE.res");
        // Two lines for each of the three files tried, the failed one included.
        EXPECT_EQ(outcome.lines.size(), 6);
        EXPECT_TRUE(fs::is_regular_file(dir.File("NOISE.cpp")));
        EXPECT_TRUE(fs::is_regular_file(dir.File("NOISE.bpr")));
        EXPECT_FALSE(fs::exists(dir.File("Descrip.cpp")));
        size_t entries = 0;
        for (auto it = fs::directory_iterator(dir.Path()); it != fs::directory_iterator(); ++it) ++entries;
        // NOISE.cpp, NOISE.bpr and the blocking NOISE.res folder, nothing more.
        EXPECT_EQ(entries, 3u) << "no temporary file is left behind";
    }
}

// ---------------------------------------------------------------------------
// Rules

TEST(Rules, ModuleNameKeepsAsciiIdentifierCharactersWithoutADigitInFront) {
    struct Case {
        QString typed;
        bool upper;
        QString kept;
    };
    // Non-ASCII characters are dropped ("NOÏSE" keeps "NOSE"), as are characters outside letters,
    // digits and '_', and every leading digit ("12noise" gives "NOISE"); the result is cut to 32.
    for (const Case &c : {
             Case{"1ABC", true, "ABC"},
             Case{"12noise", true, "NOISE"},
             Case{"noise", true, "NOISE"},
             Case{"noise", false, "noise"},
             Case{"A1_b2", true, "A1_B2"},
             Case{"шум", true, ""},
             Case{"NOÏSE", false, "NOSE"},
             Case{"my mod-x.y/../z", false, "mymodxyz"},
             Case{QString(40, 'A'), true, QString(32, 'A')},
         }) {
        EXPECT_EQ(kmr::wizard::NameText(c.typed, c.upper), c.kept) << c.typed.toStdString();
    }
    // The cursor moves back by the characters removed before it: position 3 after "1AB" loses the
    // digit and becomes 2.
    int cursor = 3; // after "1AB"
    EXPECT_EQ(kmr::wizard::NameText("1ABC", true, &cursor), "ABC");
    EXPECT_EQ(cursor, 2);
    // Before position 5 the space and two Cyrillic letters go, leaving 2, after "ab".
    cursor = 5; // after "ab шу"
    EXPECT_EQ(kmr::wizard::NameText("ab шум", false, &cursor), "ab");
    EXPECT_EQ(cursor, 2);
}

TEST(Rules, FolderNamesAndTheLanguageArgument) {
    // Spaces and Cyrillic are allowed; empty, ".", ".." and any name with '/' are refused.
    for (const char *name : {"TEST", "new folder", "тест"})
        EXPECT_TRUE(kmr::wizard::IsFolderName(QString::fromUtf8(name))) << name;
    for (const char *name : {"", ".", "..", "a/b", "/"})
        EXPECT_FALSE(kmr::wizard::IsFolderName(QString::fromUtf8(name))) << name;

    struct Case {
        QStringList arguments;
        bool english;
    };
    // e.g. "1" and "3" select English, "0", "4" and no argument select Russian, and "x" gives
    // Russian while "5x" gives English.
    for (const Case &c : {Case{{}, false}, Case{{"0"}, false}, Case{{"1"}, true}, Case{{"3"}, true}, Case{{"4"}, false},
                          Case{{"7", "2"}, true}, Case{{"x"}, false}, Case{{"-1"}, true}, Case{{"5x"}, true}})
        EXPECT_EQ(kmr::wizard::EnglishArgument(c.arguments), c.english) << c.arguments.join(' ').toStdString();

    // A separator is added only when missing; an empty folder leaves the bare name, as in the
    // current-folder run of Generate.
    EXPECT_EQ(kmr::wizard::JoinPath("/k", "a"), "/k/a");
    EXPECT_EQ(kmr::wizard::JoinPath("/k/", "a"), "/k/a");
    EXPECT_EQ(kmr::wizard::JoinPath("", "a"), "a");
}
