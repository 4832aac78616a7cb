// The lesson package as the lesson commands use it: which lesson an index
// takes out, the start again after the last, and what is refused.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Lessons.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<unsigned char>;

Bytes ReadBytes(const fs::path &p) {
    std::ifstream f(p, std::ios::binary);
    // A file that cannot be opened gives an empty vector, which the refusal tests compare against.
    return Bytes(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

void WriteBytes(const fs::path &p, const Bytes &b) {
    std::ofstream f(p, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char *>(b.data()), std::streamsize(b.size()));
}

// Writes v little-endian, in the same byte order as the package's 32-bit fields.
void Put32(Bytes &b, size_t at, int32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = (unsigned char)(uint32_t(v) >> (8 * i));
}

class Lessons : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X's in place, so the template must be a writable array.
        char name[] = "/tmp/kmr-lessons-test-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        dir = name;
        package = (dir / "Lessons.lsn").string();
        target = (dir / "Lesson.kpj").string();
    }
    void TearDown() override { fs::remove_all(dir); }

    // Three lessons of different lengths.
    const std::vector<kmr::LessonEntry> three = {
        {"first", Bytes(300, 'a')}, {"second", Bytes(20, 'b')}, {"a name longer than the thirty-two bytes", Bytes(7, 'c')}};

    fs::path dir;
    std::string package, target;
};

TEST_F(Lessons, TheIndexTakesItsLessonAndStartsAgainBeyondTheLast) {
    ASSERT_TRUE(kmr::WriteLessonPackage(package, three));
    const Bytes file = ReadBytes(package);
    // A 4-byte count, one 40-byte directory entry per lesson, then the 300 + 20 + 7 = 327 project
    // bytes.
    ASSERT_EQ(file.size(), 4 + 3 * 40 + 327u);
    // The third entry's 32-byte name field keeps only the first 31 bytes and a terminator.
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(&file[4 + 80])), "a name longer than the thirty-t");

    struct Case {
        int32_t index, taken;
    };
    // An index outside 0..2 (3, 7 or -1) takes lesson 0 and is set to 0.
    for (const Case c : {Case{0, 0}, Case{1, 1}, Case{2, 2}, Case{3, 0}, Case{7, 0}, Case{-1, 0}}) {
        SCOPED_TRACE(c.index);
        int32_t index = c.index;
        ASSERT_TRUE(kmr::ExtractLesson(index, package, target));
        EXPECT_EQ(index, c.taken);
        EXPECT_EQ(ReadBytes(target), three[c.taken].project);
    }
}

TEST_F(Lessons, ALongerLessonFileIsReplacedAsAWhole) {
    ASSERT_TRUE(kmr::WriteLessonPackage(package, three));
    int32_t index = 0;
    ASSERT_TRUE(kmr::ExtractLesson(index, package, target));
    index = 2;
    ASSERT_TRUE(kmr::ExtractLesson(index, package, target));
    // The 7-byte lesson leaves a 7-byte file, so the target is truncated rather than overwritten
    // in place over the 300-byte lesson.
    EXPECT_EQ(ReadBytes(target), Bytes(7, 'c'));
}

TEST_F(Lessons, APackageThatEndsEarlyEndsTheCopyThere) {
    ASSERT_TRUE(kmr::WriteLessonPackage(package, three));
    Bytes file = ReadBytes(package);
    file.resize(file.size() - 3);
    WriteBytes(package, file);
    int32_t index = 2;
    ASSERT_TRUE(kmr::ExtractLesson(index, package, target));
    // With 3 bytes cut off, the last lesson has only 4 of its 7 bytes, and extraction still
    // succeeds.
    EXPECT_EQ(ReadBytes(target), Bytes(4, 'c'));
}

// Nothing to take: the lesson file stays as it was and the index too.
TEST_F(Lessons, PackagesWithoutALessonToTakeAreRefused) {
    // Count 1, then one entry whose data starts at offset 44 = 4 + 40, right after the directory,
    // and is 5 bytes long.
    Bytes valid(4 + 40 + 5, 'x');
    Put32(valid, 0, 1);
    Put32(valid, 4 + 32, 44);
    Put32(valid, 4 + 36, 5);
    struct Case {
        const char *what;
        Bytes bytes;
        bool written; // the package file exists
    };
    // Copies the valid package and overwrites one 32-bit field, so each case differs from it in a
    // single value.
    auto changed = [&](int at, int32_t v) {
        Bytes b = valid;
        Put32(b, at, v);
        return b;
    };
    const Case cases[] = {
        {"no package", {}, false},
        {"an empty file", {}, true},
        {"count cut short", {1, 0}, true},
        {"count 0, with bytes behind it", changed(0, 0), true},
        {"a negative count", changed(0, -3), true},
        {"the directory cut short", Bytes(valid.begin(), valid.begin() + 30), true},
        {"a negative offset", changed(4 + 32, -1), true},
        {"a negative length", changed(4 + 36, -5), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(package);
        if (c.written) WriteBytes(package, c.bytes);
        // The target is filled with 10 'z' bytes beforehand, so any write by a refused extraction
        // shows.
        WriteBytes(target, Bytes(10, 'z'));
        int32_t index = 0;
        EXPECT_FALSE(kmr::ExtractLesson(index, package, target));
        EXPECT_EQ(index, 0);
        EXPECT_EQ(ReadBytes(target), Bytes(10, 'z'));
    }
    // The valid package itself does give its lesson.
    WriteBytes(package, valid);
    int32_t index = 0;
    EXPECT_TRUE(kmr::ExtractLesson(index, package, target));
    EXPECT_EQ(ReadBytes(target), Bytes(5, 'x'));
}

TEST_F(Lessons, AFolderNamedAsThePackageIsRefused) {
    // A folder at the package path is refused, and the target is never created.
    fs::create_directory(package);
    int32_t index = 0;
    EXPECT_FALSE(kmr::ExtractLesson(index, package, target));
    EXPECT_FALSE(fs::exists(target));
}

} // namespace
