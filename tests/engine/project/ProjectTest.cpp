/*
 * Tests reading and writing .kpj project files through Host. It covers the byte layout of an empty
 * file and of a module record, and that save, load and save again give the same bytes. It checks
 * types that keep their own bytes through the stream or a file descriptor, and the in-memory form
 * of a project. It checks that damaged or non-regular files are refused with a reason, and that a
 * save replaces the file only when it completes. The fixture loads three types and makes a
 * per-process temporary folder, removed after each test.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <future>
#include <iterator>
#include <string>
#include <vector>

#include "Cp1251.h"
#include "Host.h"
#include "MemorySurface.h"

namespace fs = std::filesystem;

namespace {

std::vector<unsigned char> readFile(const fs::path &p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

void writeFile(const fs::path &p, const std::vector<unsigned char> &b) {
    std::ofstream f(p, std::ios::binary);
    f.write(reinterpret_cast<const char *>(b.data()), (std::streamsize)b.size());
}

// Every test starts with a new Host and the three types loaded; the folder name carries the
// process id, so parallel test processes do not share files.
class ProjectFile : public ::testing::Test {
protected:
    kmr::Host host;
    PARAMS &params = host.Params;
    MODULES &scheme = host.Scheme;
    fs::path dir;

    void SetUp() override {
        host.Types.SetFolder(KMR_PROJECT_PLUGINS);
        for (const char *name : {"Plusbox.kmd", "Datamod.kmd", "Handlemod.kmd"})
            ASSERT_EQ(host.LoadPlugin(name).reason, "") << name;
        dir = fs::temp_directory_path() / ("kmr-project-" + std::to_string(getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // EXPECT_NE rather than ASSERT, because ASSERT cannot return from a function that returns a
    // value; a refused slot would then make Get return no instance.
    MODULE *add(const char *type, int x, int y) {
        const int t = host.Types.FindByFileName(type);
        int slot = scheme.AddInstance(host.Types.GetType(t), t);
        EXPECT_NE(slot, 0);
        MODULE *m = scheme.Get(slot);
        m->loc.Set(x, y);
        return m;
    }

    // A schematic with every kind of content.
    void build() {
        // Freq and FullTime are written into the file, so a load can be checked by changing them
        // and seeing these values come back.
        params.Freq = 22050;
        params.FullTime = 2.5;
        MODULE *a = add("Plusbox.kmd", 16, 48);
        // UserName holds Cp1251 bytes, so the name is converted before it is copied in.
        std::strcpy(a->UserName, kmr::Utf8ToCp1251("Сумма").c_str());
        a->amp = 50;
        MODULE *b = add("Handlemod.kmd", 96, 48);
        b->wirein[0] = 1;
        MODULE *c = add("Datamod.kmd", 160, 112);
        c->wireout = 2;
        a->wireout = 1;
        // Each segment is two points and a net; both nets here match the pins set above.
        host.Wires.AddSegment({{48, 64}, {96, 56}, 1});
        host.Wires.AddSegment({{192, 128}, {240, 128}, 2});
        // A label text holding a CRLF line break and Cp1251 letters.
        host.Labels.CreateLabel(10, 50, kmr::Utf8ToCp1251("Схема с задержкой\r\nвторая строка"));
        host.Labels.CreateLabel(300, 20, "Gain");
    }

    bool save(const fs::path &p) {
        // save is the only path the tests use to write projects, so setting KMR_SEED_DIR collects
        // every file they save.
        bool ok = host.SaveProject(p.string());
        // The fuzzer starts from the valid files these tests write.
        if (ok && std::getenv("KMR_SEED_DIR"))
            fs::copy_file(p, fs::path(std::getenv("KMR_SEED_DIR")) / p.filename(),
                          fs::copy_options::overwrite_existing);
        return ok;
    }
    bool load(const fs::path &p, std::string *unknown = nullptr) {
        // The callback receives the name of a type the file refers to but the host lacks; unknown,
        // when given, keeps the last such name.
        return host.LoadProject(p.string(), [&](const char *n) {
            if (unknown) *unknown = n;
        });
    }
};

TEST_F(ProjectFile, EmptySchematicIs82Bytes) {
    ASSERT_TRUE(save(dir / "empty.kpj"));
    auto b = readFile(dir / "empty.kpj");
    // The 82 bytes are the 26-byte header text at 0, the module count at 41, "SCHEMATIC PART" with
    // its NUL at 45, the segment count at 60, "LABELS_SECTION" at 64 and the label count at 78.
    ASSERT_EQ(b.size(), 82u);
    EXPECT_EQ(std::string(b.begin(), b.begin() + 26), std::string("KELMORAQUANTIBEX FILE 4.0", 26));
    EXPECT_EQ(std::string(b.begin() + 45, b.begin() + 60), std::string("SCHEMATIC PART", 15));
    EXPECT_EQ(std::string(b.begin() + 64, b.begin() + 78), "LABELS_SECTION");
    // A save writes a ".saving" file beside the target and leaves none behind once it succeeds.
    EXPECT_FALSE(fs::exists(dir / "empty.kpj.saving"));
}

TEST_F(ProjectFile, ModuleRecordLayout) {
    MODULE *m = add("Plusbox.kmd", 32, 64);
    m->wirein[1] = 9;
    ASSERT_TRUE(save(dir / "one.kpj"));
    auto b = readFile(dir / "one.kpj");
    // The 188 bytes are a 64-byte type-name field followed by 124 bytes of the MODULE.
    ASSERT_EQ(b.size(), 82u + 188u) << "a type without own data takes 188 bytes";
    const size_t r = 45; // the first record
    EXPECT_EQ(std::string((const char *)&b[r]), "Plusbox.kmd");
    EXPECT_EQ(b[r + 63], 0);
    // The 124 bytes repeat the MODULE from its fifth byte on, so a field at offset k of MODULE
    // sits at r + 64 + k - 4.
    EXPECT_EQ(0, std::memcmp(&b[r + 64], reinterpret_cast<const char *>(m) + 4, 124));
    int32_t x;
    std::memcpy(&x, &b[r + 64 + 32], 4);
    EXPECT_EQ(x, 32) << "loc.x";
    // wirein starts at offset 80 of the 124 bytes, so wirein[1] is at 84.
    std::memcpy(&x, &b[r + 64 + 80 + 4], 4);
    EXPECT_EQ(x, 9) << "wirein[1]";
}

TEST_F(ProjectFile, SaveLoadSaveGivesTheSameBytes) {
    build();
    ASSERT_TRUE(save(dir / "a.kpj"));
    params.Freq = 44100;
    params.FullTime = 9;
    // The load must bring back the saved 22050 and 2.5, overwriting the values set just above.
    ASSERT_TRUE(load(dir / "a.kpj"));
    EXPECT_EQ(params.Freq, 22050);
    EXPECT_EQ(params.FullTime, 2.5);
    EXPECT_EQ(scheme.CountInstances(), 3);
    EXPECT_EQ(host.Wires.CountSegments(), 2);
    EXPECT_EQ(host.Labels.CountLabels(), 2);
    EXPECT_EQ(kmr::Cp1251ToUtf8(scheme.Get(1)->UserName), "Сумма");
    EXPECT_EQ(scheme.Get(1)->amp, 50.0);
    // The picture is taken from the loaded type, not from the file.
    EXPECT_EQ(scheme.Get(1)->Bitmap, host.Types.GetType(host.Types.FindByFileName("Plusbox.kmd")).Bitmap.get());
    ASSERT_TRUE(save(dir / "b.kpj"));
    // Byte equality shows that load restores every saved field and leaves nothing out.
    EXPECT_EQ(readFile(dir / "a.kpj"), readFile(dir / "b.kpj"));
}

TEST_F(ProjectFile, OwnBytesThroughStreamAndDescriptor) {
    MODULE *h = add("Handlemod.kmd", 0, 48);
    MODULE *d = add("Datamod.kmd", 48, 48);
    reinterpret_cast<int32_t *>(reinterpret_cast<char *>(h) + sizeof(MODULE))[0] = 1234;
    reinterpret_cast<int32_t *>(reinterpret_cast<char *>(d) + sizeof(MODULE))[0] = 5678;
    ASSERT_TRUE(save(dir / "own.kpj"));
    auto b = readFile(dir / "own.kpj");
    // Each type with own bytes adds 12 bytes after the 188, so each record is 200 bytes and the
    // second one starts at 45 + 200.
    ASSERT_EQ(b.size(), 82u + 2 * (188u + 12u));
    int32_t v;
    std::memcpy(&v, &b[45 + 188], 4);
    EXPECT_EQ(v, 1234) << "written through the descriptor, in place";
    std::memcpy(&v, &b[45 + 200 + 188], 4);
    EXPECT_EQ(v, 5678);
    ASSERT_TRUE(load(dir / "own.kpj"));
    EXPECT_EQ(reinterpret_cast<int32_t *>(reinterpret_cast<char *>(scheme.Get(1)) + sizeof(MODULE))[0], 1234);
    EXPECT_EQ(reinterpret_cast<int32_t *>(reinterpret_cast<char *>(scheme.Get(2)) + sizeof(MODULE))[0], 5678);
}

// A snapshot in memory holds the file's bytes, types that save through a
// descriptor included, and brings the schematic back; damaged bytes leave
// it empty.
TEST_F(ProjectFile, BytesInMemoryAreTheFileAndLoadBack) {
    build();
    // Slot 2 is the Handlemod instance, whose own bytes go through a descriptor; the memory form
    // must still hold them.
    reinterpret_cast<int32_t *>(reinterpret_cast<char *>(scheme.Get(2)) + sizeof(MODULE))[0] = 1234;
    ASSERT_TRUE(save(dir / "a.kpj"));
    std::vector<unsigned char> bytes;
    ASSERT_TRUE(kmr::ProjectBytes(host.Parts(), bytes));
    EXPECT_EQ(bytes, readFile(dir / "a.kpj"));

    host.ClearSchematic();
    params.Freq = 44100;
    int maxX = 0, maxY = 0;
    // maxX and maxY return the extent of the loaded content; here the label at x 300 reaches
    // furthest right.
    ASSERT_TRUE(kmr::LoadProjectBytes(host.Parts(), bytes, maxX, maxY));
    EXPECT_EQ(params.Freq, 22050);
    EXPECT_EQ(reinterpret_cast<int32_t *>(reinterpret_cast<char *>(scheme.Get(2)) + sizeof(MODULE))[0], 1234);
    EXPECT_EQ(maxX, 300 + host.Labels.Get(1)->Width);
    std::vector<unsigned char> again;
    ASSERT_TRUE(kmr::ProjectBytes(host.Parts(), again));
    EXPECT_EQ(again, bytes);

    std::string why;
    // Dropping the last byte damages the data. The failed load gives a reason and empties the
    // scheme and the labels.
    bytes.resize(bytes.size() - 1);
    EXPECT_FALSE(kmr::LoadProjectBytes(host.Parts(), bytes, maxX, maxY, &why));
    EXPECT_FALSE(why.empty());
    EXPECT_EQ(scheme.CountInstances(), 0);
    EXPECT_EQ(host.Labels.CountLabels(), 0);
}

TEST_F(ProjectFile, AFileCannotSwitchHowATypeLoadsItsBytes) {
    // Datamod saves its own bytes through the stream and Handlemod through a descriptor.
    add("Datamod.kmd", 0, 48);
    add("Handlemod.kmd", 48, 48);
    ASSERT_TRUE(save(dir / "attr.kpj"));
    auto b = readFile(dir / "attr.kpj");
    // Flip the descriptor bit of both records' attr (offset 112 of the 124 bytes).
    b[45 + 64 + 112] ^= matNEEDHANDLE;
    b[45 + 200 + 64 + 112] ^= matNEEDHANDLE;
    writeFile(dir / "flipped.kpj", b);
    ASSERT_TRUE(load(dir / "flipped.kpj"));
    // After the load, each instance has the bit its type gives, whatever the file held.
    EXPECT_EQ(scheme.Get(1)->attr & matNEEDHANDLE, 0);
    EXPECT_EQ(scheme.Get(2)->attr & matNEEDHANDLE, matNEEDHANDLE);
    ASSERT_TRUE(save(dir / "again.kpj"));
    // Because the bits come from the types, saving again restores the bytes of the first file.
    EXPECT_EQ(readFile(dir / "again.kpj"), readFile(dir / "attr.kpj"));
}

TEST_F(ProjectFile, TypeNamesMatchWithoutCaseAndUnknownTypesFail) {
    add("Plusbox.kmd", 0, 48);
    ASSERT_TRUE(save(dir / "case.kpj"));
    auto b = readFile(dir / "case.kpj");
    // The type-name field starts the first record; the same name in capitals still finds
    // Plusbox.kmd.
    std::memcpy(&b[45], "PLUSBOX.KMD", 11);
    writeFile(dir / "upper.kpj", b);
    ASSERT_TRUE(load(dir / "upper.kpj"));
    EXPECT_STREQ(host.Types.TypeName(scheme.Get(1)->Index), "Plusbox.kmd");

    std::memcpy(&b[45], "Missing.kmd", 11);
    writeFile(dir / "missing.kpj", b);
    std::string reported;
    EXPECT_FALSE(load(dir / "missing.kpj", &reported));
    // The callback gets the name exactly as the file wrote it.
    EXPECT_EQ(reported, "Missing.kmd");
    EXPECT_EQ(scheme.CountInstances(), 0) << "a failed load leaves an empty schematic";
}

TEST_F(ProjectFile, DamagedFilesAreRefusedAtEveryCut) {
    build();
    ASSERT_TRUE(save(dir / "full.kpj"));
    auto good = readFile(dir / "full.kpj");
    // Every prefix of a valid file, from 0 bytes to one byte short, must be refused and leave no
    // instances, segments or labels behind.
    for (size_t n = 0; n < good.size(); ++n) {
        writeFile(dir / "cut.kpj", std::vector<unsigned char>(good.begin(), good.begin() + n));
        EXPECT_FALSE(load(dir / "cut.kpj")) << n;
        EXPECT_EQ(scheme.CountInstances() + host.Wires.CountSegments() + host.Labels.CountLabels(), 0) << n;
    }
    // Counts beyond what a project holds name the limit; damaged records say
    // which.
    struct Case {
        // Names the case in failure messages.
        const char *what;
        const char *section; // the offset counts from this text's end; null: from the file's start
        size_t offset;
        int32_t value;
        // A part of the reason text that the load must report.
        const char *reason;
    } cases[] = {
        {"module count 64", nullptr, 41, 64, "it holds 64 modules, and a project holds at most 63"},
        {"negative module count", nullptr, 41, -1, "its count of modules is negative"},
        {"segment net out of range", "SCHEMATIC PART", 1 + 4 + 16, 5000, "wire segment 1 has no length, a net outside 1..1023"},
        {"segment count 1024", "SCHEMATIC PART", 1, 1024, "it holds 1024 wire segments, and a project holds at most 1023"},
        {"label count 65", "LABELS_SECTION", 0, 65, "it holds 65 labels, and a project holds at most 64"},
        {"label check value", "LABELS_SECTION", 4 + 4, 5, "label 1 has a damaged length"},
        {"magic", nullptr, 0, 0x4B4C454E, "it is not a project file"},
    };
    for (auto &c : cases) {
        // Each case changes one int32 of a fresh copy of the good file. For a section, the offset
        // counts from the first byte after the section text, as std::search finds it.
        auto b = good;
        size_t at = c.offset;
        if (c.section) {
            auto pos = std::search(b.begin(), b.end(), c.section, c.section + std::strlen(c.section));
            ASSERT_NE(pos, b.end()) << c.what;
            at += (size_t)(pos - b.begin()) + std::strlen(c.section);
        }
        std::memcpy(&b[at], &c.value, 4);
        writeFile(dir / "bad.kpj", b);
        std::string why;
        EXPECT_FALSE(host.LoadProject((dir / "bad.kpj").string(), {}, &why)) << c.what;
        EXPECT_NE(why.find(c.reason), std::string::npos) << c.what << ": " << why;
    }
    std::string why;
    // The loop left cut.kpj as the good file minus its last byte, which gives this fixed reason.
    EXPECT_FALSE(host.LoadProject((dir / "cut.kpj").string(), {}, &why));
    EXPECT_EQ(why, "the file is cut short or damaged");
}

// A label section overwritten with other bytes holds values no label can
// have; such a file is refused, not shown with a label of a few pixels.
TEST_F(ProjectFile, LabelsOverwrittenWithOtherBytesAreRefused) {
    build();
    ASSERT_TRUE(save(dir / "labels.kpj"));
    auto b = readFile(dir / "labels.kpj");
    const char *h = "LABELS_SECTION";
    // The offset just past the section text, where the label count sits.
    const size_t section = (size_t)(std::search(b.begin(), b.end(), h, h + 14) - b.begin()) + 14;
    int32_t length;
    // The first label's text length sits four bytes into the section.
    std::memcpy(&length, &b[section + 4], 4);
    // The label's other properties start 8 bytes after the length field begins, past the text.
    const size_t properties = section + 4 + 8 + (size_t)length;
    // All 172 property bytes are set to 0xFF.
    std::fill(b.begin() + (long)properties, b.begin() + (long)properties + 172, 0xFF);
    writeFile(dir / "ff.kpj", b);
    std::string why;
    EXPECT_FALSE(host.LoadProject((dir / "ff.kpj").string(), {}, &why));
    EXPECT_EQ(why, "label 1 holds values a label cannot have");
    EXPECT_EQ(host.Labels.CountLabels(), 0);
}

// Only regular files are read as projects: a FIFO would block the reader
// until something writes into it, a device would be read for ever.
TEST_F(ProjectFile, OnlyRegularFilesAreReadAndTheOthersSayWhatTheyAre) {
    // A FIFO and a folder carrying the project suffix, plus a device and a missing path, each need
    // their own reason.
    ASSERT_EQ(::mkfifo((dir / "fifo.kpj").c_str(), 0600), 0);
    fs::create_directories(dir / "folder.kpj");
    const struct {
        fs::path path;
        const char *reason;
    } cases[] = {
        {dir / "fifo.kpj", "it is a FIFO (named pipe), not a file"},
        {dir / "folder.kpj", "it is a directory, not a file"},
        {"/dev/zero", "it is a character device, not a file"},
        {dir / "missing.kpj", "no such file or directory"},
    };
    for (const auto &c : cases) {
        std::string why;
        // ProjectReads runs on its own thread, so a reader that blocks on the FIFO can be noticed
        // after 10 seconds instead of hanging the test.
        auto loading = std::async(std::launch::async, [&] { return host.ProjectReads(c.path.string(), {}, &why); });
        if (loading.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
            // Let the reader go: a writer that closes at once.
            ::close(::open(c.path.c_str(), O_WRONLY | O_NONBLOCK));
            loading.wait();
            ADD_FAILURE() << c.path << " blocked the reader";
            continue;
        }
        EXPECT_FALSE(loading.get()) << c.path;
        EXPECT_EQ(why, c.reason) << c.path;
    }
}

TEST_F(ProjectFile, FailedSavesLeaveThePreviousFile) {
    build();
    const fs::path file = dir / "keep.kpj";
    ASSERT_TRUE(save(file));
    auto before = readFile(file);

    // A type refusing to save.
    scheme.Get(2)->amp = 13;
    // With this variable set, the save must fail and leave the saved bytes as they were.
    setenv("KMR_REFUSE_SAVE", "1", 1);
    EXPECT_FALSE(save(file));
    unsetenv("KMR_REFUSE_SAVE");
    EXPECT_EQ(readFile(file), before);
    scheme.Get(2)->amp = 100;

    // A disk that fills up: a file-size limit in a child process.
    MODULE *c = scheme.Get(3);
    c->loc.Set(400, 400); // the new content differs from the old
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // With SIGXFSZ ignored, a write past the 100-byte limit fails with an error instead of
        // killing the child, so the save can report the failure.
        signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit = {100, 100};
        setrlimit(RLIMIT_FSIZE, &limit);
        // _exit skips the parent's gtest state and destructors in the child; the exit status
        // carries the result of the save.
        _exit(save(file) ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1) << "the save reports the failure";
    EXPECT_EQ(readFile(file), before);
    EXPECT_FALSE(fs::exists(dir / "keep.kpj.saving"));
}

// Saving replaces the file a name stands for, and only that: through a
// symbolic link (or a chain of them, or one whose file does not exist yet)
// the file it names is written and the link stays; the file keeps its
// permission bits; a file of the user named like a temporary is not touched.
TEST_F(ProjectFile, SaveWritesThroughLinksAndKeepsTheMode) {
    // expected.kpj holds the bytes every save below must produce.
    build();
    ASSERT_TRUE(save(dir / "expected.kpj"));
    const auto expected = readFile(dir / "expected.kpj");
    fs::create_directories(dir / "real");
    writeFile(dir / "real" / "target.kpj", {1, 2, 3});
    fs::permissions(dir / "real" / "target.kpj", fs::perms(0640));
    fs::create_symlink("real/target.kpj", dir / "link.kpj");
    fs::create_symlink("link.kpj", dir / "chain.kpj");
    fs::create_symlink("real/new.kpj", dir / "dangling.kpj");
    // A file of the user named like the save's temporary; the saves must leave it as it is.
    writeFile(dir / "real" / "target.kpj.saving", {7});

    const struct {
        const char *name;
        fs::path written;
    } cases[] = {
        {"link.kpj", dir / "real" / "target.kpj"},
        {"chain.kpj", dir / "real" / "target.kpj"},
        {"dangling.kpj", dir / "real" / "new.kpj"},
    };
    for (const auto &c : cases) {
        ASSERT_TRUE(save(dir / c.name)) << c.name;
        EXPECT_TRUE(fs::is_symlink(dir / c.name)) << c.name;
        EXPECT_EQ(readFile(c.written), expected) << c.name;
    }
    EXPECT_EQ(fs::status(dir / "real" / "target.kpj").permissions(), fs::perms(0640));
    // umask can only be read by setting it, so it is set to 0 and restored on the next line.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(fs::status(dir / "real" / "new.kpj").permissions(), fs::perms(0666 & ~mask))
        << "a new file gets the bits of every new file";
    // The user's ".saving" file keeps its one byte, so the save used a temporary that does not
    // collide with it.
    EXPECT_EQ(readFile(dir / "real" / "target.kpj.saving"), std::vector<unsigned char>{7});
    std::vector<std::string> names;
    for (const auto &e : fs::directory_iterator(dir / "real")) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"new.kpj", "target.kpj", "target.kpj.saving"})) << "no temporary left";
}

// A save killed while it writes (here by the file-size limit's signal)
// leaves the previous file and nothing else.
TEST_F(ProjectFile, KilledSaveLeavesNoTemporary) {
    // Unlike the earlier size-limit test, SIGXFSZ is not ignored here, so the signal ends the
    // child in the middle of writing.
    build();
    const fs::path file = dir / "kill.kpj";
    ASSERT_TRUE(save(file));
    const auto before = readFile(file);
    scheme.Get(3)->loc.Set(400, 400);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        struct rlimit limit = {100, 100};
        setrlimit(RLIMIT_FSIZE, &limit);
        save(file);
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the limit's signal ends the save";
    EXPECT_EQ(readFile(file), before);
    std::vector<std::string> names;
    for (const auto &e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    // Only the original file is left in the folder, so the killed save removed its temporary or
    // never left one.
    EXPECT_EQ(names, std::vector<std::string>{"kill.kpj"});
}

} // namespace
