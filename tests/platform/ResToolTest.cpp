// Runs the kmr-res packer as the build does and checks what it writes.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Picture.h"
#include "Resource.h"
#include "TestFiles.h"

// Passed to posix_spawn below so that kmr-res runs with this process's environment.
extern char **environ;

namespace {

using Bytes = std::vector<uint8_t>;

// Runs kmr-res with `args`; answers its exit status (-1 when it did not exit
// normally) and puts what it wrote to its error output into `err`.
int RunTool(const kmrtest::TempDir &dir, const std::vector<std::string> &args, std::string &err) {
    // The child's standard error goes to this file in the temporary folder and is read back only
    // after the child has ended, so the text is complete.
    const std::string errPath = dir.File("stderr.txt");
    // The tool's own path is argv[0]. posix_spawn, unlike posix_spawnp, does no PATH search, so
    // KMR_RES_TOOL must be a usable path.
    std::vector<std::string> all = {KMR_RES_TOOL};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char *> argv;
    // The pointers point into the strings of `all`, which is not changed afterwards, so they stay
    // valid until the spawn is done.
    for (std::string &a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // In the child this opens descriptor 2 on the file. O_TRUNC clears what an earlier run of the
    // same test wrote there. Standard output is left as it is.
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid;
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // No child was started, so nothing is waited for and `err` keeps what it held before.
    if (rc != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    err = kmrtest::ReadText(errPath);
    // A child ended by a signal gives -1. The tests treat every nonzero answer as failure.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The bytes of the array in a source written by "kmr-res embed".
bool BytesOfSource(const std::string &src, Bytes &out) {
    // The array body lies between the first '{' and the first "};". If either is missing, or they
    // come in the wrong order, nothing is read.
    const size_t open = src.find('{'), close = src.find("};");
    if (open == std::string::npos || close == std::string::npos || close < open) return false;
    out.clear();
    size_t pos = open;
    // Each "0x" before the closing "};" is one byte, read from the two hex digits after it. For
    // example "0x4B" gives 75. Then pos moves past those four characters.
    while ((pos = src.find("0x", pos)) != std::string::npos && pos < close) {
        out.push_back(uint8_t(std::stoul(src.substr(pos + 2, 2), nullptr, 16)));
        pos += 4;
    }
    return true;
}

TEST(ResTool, PacksAndEmbeds) {
    kmrtest::TempDir dir;
    ASSERT_TRUE(dir.Ok());
    // The text picture format is a size line (width, height), then one-letter colours with six hex
    // digits, then a row of letters. Alpha FF is added, so "xyx" gives the three pixels checked
    // below.
    kmrtest::WriteBytes(dir.File("a.pic"), std::string("size 3 1\ncolor x 102030\ncolor y A0B0C0\npixels\nxyx\n"));
    kmr::Picture big;
    big.width = 5;
    big.height = 4;
    // For i up to 19, i * 0x0B0D11 reaches at most 0xD1F843. It stays below 2^24, so the OR with
    // 0xFF000000 keeps every pixel opaque.
    for (uint32_t i = 0; i < 20; ++i) big.pixels.push_back(0xFF000000u | (i * 0x0B0D11));
    kmrtest::WriteBytes(dir.File("b.bmp"), kmr::EncodeBmpFile(big));
    // Lines starting with '#' are skipped. An id is followed by a tab or by spaces, and the escape
    // "\\n" becomes a real newline, as checked for string 17.
    kmrtest::WriteBytes(dir.File("s.txt"), std::string("# texts\n0\tноль\n17  seventeen\\nlines\n"));
    // sizeof counts the literal's final zero, so the -1 drops only that one. The zero inside the
    // literal is kept because the string is built with an explicit length.
    const char rawBytes[] = "\xFF\xD8 any bytes\0 kept as they are";
    const std::string raw(rawBytes, sizeof rawBytes - 1);
    kmrtest::WriteBytes(dir.File("r.jpg"), raw);

    std::string err;
    // Names are given here as "small", "BIG" and "Splash" but looked up below as "SMALL", "big"
    // and "splash", so the image is expected to match names regardless of case.
    ASSERT_EQ(RunTool(dir, {"pack", dir.File("out.res"), "small=" + dir.File("a.pic"),
                            "BIG=" + dir.File("b.bmp"), "--data", "Splash=" + dir.File("r.jpg"),
                            "--strings", dir.File("s.txt")},
                      err),
              0)
        << err;
    const std::string res = kmrtest::ReadText(dir.File("out.res"));
    kmr::ResourceImage image;
    ASSERT_TRUE(image.Parse(reinterpret_cast<const uint8_t *>(res.data()), res.size()));
    kmr::Picture p;
    ASSERT_TRUE(image.LoadPicture("SMALL", p));
    EXPECT_EQ(p.pixels, (std::vector<uint32_t>{0xFF102030, 0xFFA0B0C0, 0xFF102030}));
    ASSERT_TRUE(image.LoadPicture("big", p));
    EXPECT_EQ(p.pixels, big.pixels);
    const std::vector<uint8_t> *data = image.Find(kmr::kResRcData, "splash");
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::string(data->begin(), data->end()), raw);
    // The raw data is stored under the data kind only, so the same name is not found as a picture.
    EXPECT_FALSE(image.LoadPicture("SPLASH", p)); // raw data is no bitmap
    std::string s;
    ASSERT_TRUE(image.LoadString(0, s));
    EXPECT_EQ(s, "ноль");
    ASSERT_TRUE(image.LoadString(17, s));
    EXPECT_EQ(s, "seventeen\nlines");

    ASSERT_EQ(RunTool(dir, {"embed", dir.File("out.res"), dir.File("out.c")}, err), 0) << err;
    const std::string src = kmrtest::ReadText(dir.File("out.c"));
    // The generated source must export the array and align it to 4 bytes.
    EXPECT_NE(src.find("visibility(\"default\")"), std::string::npos);
    EXPECT_NE(src.find("aligned(4)"), std::string::npos);
    EXPECT_NE(src.find("const unsigned char " KMD_RESOURCES_NAME "[]"), std::string::npos);
    Bytes embedded;
    ASSERT_TRUE(BytesOfSource(src, embedded));
    // The embedded array is a 4-byte little-endian length followed by the packed image itself.
    ASSERT_EQ(embedded.size(), res.size() + 4);
    // The last byte is widened to uint32_t before the 24-bit shift so the shift cannot overflow an
    // int.
    const uint32_t length = embedded[0] | embedded[1] << 8 | embedded[2] << 16 | uint32_t(embedded[3]) << 24;
    EXPECT_EQ(length, res.size());
    EXPECT_EQ(std::string(embedded.begin() + 4, embedded.end()), res);
}

// A pack with no entries still writes a file that parses, with no entries in it.
TEST(ResTool, EmptyPackIsAValidImage) {
    kmrtest::TempDir dir;
    std::string err;
    ASSERT_EQ(RunTool(dir, {"pack", dir.File("empty.res")}, err), 0) << err;
    const std::string res = kmrtest::ReadText(dir.File("empty.res"));
    kmr::ResourceImage image;
    EXPECT_TRUE(image.Parse(reinterpret_cast<const uint8_t *>(res.data()), res.size()));
    EXPECT_TRUE(image.Entries().empty());
}

// Each case must fail with a nonzero status and name its cause on standard error, and must leave
// behind neither out.res nor out.c.
TEST(ResTool, FailsWithAMessage) {
    kmrtest::TempDir dir;
    ASSERT_TRUE(dir.Ok());
    kmrtest::WriteBytes(dir.File("ok.pic"), std::string("size 1 1\ncolor a 000000\npixels\na\n"));
    // The second colour has only four hex digits and sits on the file's third line, which is the
    // line the expected message names.
    kmrtest::WriteBytes(dir.File("bad.pic"), std::string("size 2 1\ncolor a 000000\ncolor b 0000\n"));
    kmrtest::WriteBytes(dir.File("bad.bmp"), std::string("BM not really"));
    kmrtest::WriteBytes(dir.File("dup.txt"), std::string("1\tone\n1\tagain\n"));
    kmrtest::WriteBytes(dir.File("junk.res"), std::string("not a resource image"));
    const std::string out = dir.File("out.res"), ok = dir.File("ok.pic");
    struct Case {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{}, "usage"},
        {{"unpack", out}, "usage"},
        {{"pack"}, "usage"},
        {{"pack", out, "--strings"}, "usage"},
        {{"pack", out, "A=" + dir.File("missing.pic")}, "missing.pic: cannot read"},
        {{"pack", out, "A=" + dir.File("bad.pic")}, "bad.pic: line 3: colour must be six hex"},
        {{"pack", out, "A=" + dir.File("bad.bmp")}, "bad.bmp: not a bitmap"},
        {{"pack", out, "--strings", dir.File("dup.txt")}, "dup.txt: line 2: string 1 given twice"},
        {{"pack", out, "A-B=" + ok}, "picture name 'A-B'"},
        {{"pack", out, "=" + ok}, "picture name ''"},
        {{"pack", out, ok}, "expected NAME=PICTURE"},
        {{"pack", out, "a=" + ok, "A=" + ok}, "given twice"},
        {{"pack", out, "--data"}, "usage"},
        {{"pack", out, "--data", ok}, "expected NAME=FILE"},
        {{"pack", out, "--data", "A-B=" + ok}, "data name 'A-B'"},
        {{"pack", out, "--data", "A=" + dir.File("missing.jpg")}, "missing.jpg: cannot read"},
        {{"pack", out, "--data", "a=" + ok, "--data", "A=" + ok}, "data name 'A' given twice"},
        {{"pack", dir.File("no/such/folder.res")}, "cannot write"},
        {{"embed", dir.File("junk.res"), dir.File("out.c")}, "not a well-formed resource image"},
        {{"embed", dir.File("missing.res"), dir.File("out.c")}, "cannot read"},
        {{"embed", dir.File("junk.res")}, "usage"},
    };
    for (const Case &c : cases) {
        std::string err;
        std::string joined;
        for (const std::string &a : c.args) joined += a + " ";
        EXPECT_NE(RunTool(dir, c.args, err), 0) << joined;
        EXPECT_NE(err.find(c.message), std::string::npos) << joined << "\n" << err;
        // The same output path serves every case, so a file left by one case would also fail all
        // the cases after it.
        EXPECT_FALSE(std::filesystem::exists(out)) << joined;
        EXPECT_FALSE(std::filesystem::exists(dir.File("out.c"))) << joined;
    }
}

} // namespace
