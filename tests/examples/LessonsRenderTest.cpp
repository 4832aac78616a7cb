// The lesson package of the program folder: every lesson comes out of it as
// the editor takes it, is the lesson project the example maker saved, says
// in Russian and in English what it is, and calculates into wave files that
// hold sound.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Cp1251.h"
#include "Lessons.h"
#include "Program.h"

namespace fs = std::filesystem;

namespace {

const fs::path kProgramDir = KMR_PROGRAM_DIR;
// The package must hold this many lessons, but only HoldsTheWholeCourse checks it, and only when
// every plug-in is built.
constexpr int kCourseLength = 9;

std::string ReadBytes(const fs::path &p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// Reads the first four bytes of the package as an int32 in host byte order. A missing package
// reads as empty, so it gives -1, as does any package shorter than four bytes.
int32_t LessonCount() {
    const std::string package = ReadBytes(kProgramDir / kmr::kLessonPackage);
    if (package.size() < 4) return -1;
    int32_t count;
    std::memcpy(&count, package.data(), 4);
    return count;
}

// The largest magnitude of the 16-bit samples of a PCM wave file.
int Peak(const fs::path &wave) {
    const std::string bytes = ReadBytes(wave);
    // The first "data" anywhere in the file is taken as the chunk tag. Samples begin eight bytes
    // later, past the tag and its four-byte size, and run little-endian to the end of the file. An
    // odd trailing byte is left out.
    const size_t data = bytes.find("data");
    if (data == std::string::npos) return -1;
    int peak = 0;
    for (size_t i = data + 8; i + 1 < bytes.size(); i += 2) {
        const int16_t v = int16_t(uint8_t(bytes[i]) | uint8_t(bytes[i + 1]) << 8);
        peak = std::max(peak, std::abs(int(v)));
    }
    return peak;
}

// The thirteen plug-in types the lessons use; a type counts as built when kmd/<type>.kmd exists in
// the program folder.
bool AllPluginsBuilt() {
    for (const char *type : {"Back", "Delay", "Filter", "Lowcut", "Plusbox", "Ramper", "Shaper", "Stereorec", "Sweeper",
                             "Taperec", "Timesbox", "Tonegen", "Wavsource"})
        if (!fs::exists(kProgramDir / "kmd" / (std::string(type) + ".kmd"))) return false;
    return true;
}

class LessonPackage : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the XXXXXX in place, so the array must be writable; each test gets a
        // fresh folder.
        char name[] = "/tmp/kmr-lessons-render-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        dir = name;
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

TEST_F(LessonPackage, HoldsTheWholeCourse) {
    if (!AllPluginsBuilt()) GTEST_SKIP() << "not every plug-in is built";
    EXPECT_EQ(LessonCount(), kCourseLength);
}

TEST_F(LessonPackage, EveryLessonTellsItselfAndCalculatesIntoSound) {
    const int32_t count = LessonCount();
    // A count of 0 or -1 from a missing or short package fails here, before the loop.
    ASSERT_GT(count, 0) << "no lessons in " << kProgramDir / kmr::kLessonPackage;
    for (int32_t i = 0; i < count; ++i) {
        SCOPED_TRACE("lesson " + std::to_string(i + 1));
        const fs::path lesson = dir / kmr::kLessonProject;
        // The index is passed by reference, and the test requires ExtractLesson to leave it
        // unchanged.
        int32_t index = i;
        ASSERT_TRUE(kmr::ExtractLesson(index, (kProgramDir / kmr::kLessonPackage).string(), lesson.string()));
        ASSERT_EQ(index, i);

        const std::string bytes = ReadBytes(lesson);
        char file[32];
        // Lesson files are numbered from one with two digits: i = 0 gives lesson01.kpj.
        std::snprintf(file, sizeof file, "lesson%02d.kpj", i + 1);
        EXPECT_EQ(bytes, ReadBytes(kProgramDir / "lessons" / file));
        EXPECT_EQ(bytes.find(kProgramDir.string()), std::string::npos) << "the lesson names the build folder";
        const std::string number = std::to_string(i + 1) + ". ";
        // The project stores its text in CP1251, so the UTF-8 literal is converted before
        // searching the raw bytes.
        EXPECT_NE(bytes.find(kmr::Utf8ToCp1251("Урок " + number)), std::string::npos);
        EXPECT_NE(bytes.find("Lesson " + number), std::string::npos);
        for (const char *word : {"Измените:", "Услышите", "Change:", "Listen"})
            EXPECT_NE(bytes.find(kmr::Utf8ToCp1251(word)), std::string::npos) << word;

        const fs::path out = dir / ("out" + std::to_string(i));
        program::Outcome o = program::finish(
            program::spawn({KMR_RENDER, "--quiet", "--out", out.string(), lesson.string()}, dir), dir);
        ASSERT_EQ(o.code, 0) << o.err;
        const std::vector<std::string> lines = program::lines(o.out);
        // Every output line but the last is read as a wave file path and must peak above 3000. The
        // last line is not checked, so at least two lines are needed.
        ASSERT_GE(lines.size(), 2u) << o.out;
        for (size_t w = 0; w + 1 < lines.size(); ++w) EXPECT_GT(Peak(lines[w]), 3000) << lines[w];
    }
}

} // namespace
