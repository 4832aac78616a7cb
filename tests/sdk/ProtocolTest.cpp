// The entry protocol end to end: real plug-ins loaded through the platform
// loader and called through the host-side calls.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "Cp1251.h"
#include "Library.h"
#include "MemoryStream.h"
#include "ModuleType.h"
#include "Resource.h"
#include "Testmod.h"

namespace {

// Each test gets a fresh params block, net values and descriptor table, with Testmod.kmd loaded in
// SetUp and unloaded in TearDown.
class Protocol : public ::testing::Test {
protected:
    // Indexed by net number: Count reads inputs from val[wirein[...]] and writes val[wireout]. Net
    // 0 stands for no wire.
    double val[kNetCount] = {};
    DESCRIPTOR descr[kDescriptorCount] = {};
    // The plug-in keeps the address given by SetParams. Changing a field here, such as Lang,
    // therefore changes what the plug-in answers later.
    PARAMS params{};
    MODULE_TYPE type;
    // Never loaded: it has no library and no entry, which EmptyEntryCallsNothing relies on.
    MODULE_TYPE empty;

    static std::string path(const char *name) { return std::string(KMR_TEST_PLUGIN_DIR) + "/" + name; }

    void SetUp() override {
        params.Freq = 44100;
        params.FullTime = 5.0;
        params.Limitation = true;
        params.Val = val;
        params.Descr = descr;
        load(type, "Testmod.kmd");
    }
    // Only `type` is unloaded here. Tests that load Testmin.kmd unload it themselves.
    void TearDown() override { kmr::UnloadLibrary(type.Library); }

    void load(MODULE_TYPE &t, const char *name) {
        t.Library = kmr::LoadLibrary(path(name));
        ASSERT_NE(t.Library, nullptr) << kmr::LibraryError();
        t.Entry = reinterpret_cast<KMDFUNCTION>(kmr::FindSymbol(t.Library, KMD_ENTRY_NAME));
        ASSERT_NE(t.Entry, nullptr);
        kmr::plugin::SetParams(t, &params);
    }

    // An instance block as the host makes it: zero-filled, MODULE defaults set.
    std::vector<unsigned char> newBlock(const MODULE_TYPE &t) {
        // Size can answer 0, for example when there is no entry, and a negative size also gives an
        // empty block.
        int size = kmr::plugin::Size(t);
        std::vector<unsigned char> block(size > 0 ? size : 0);
        // A block too small for MODULE gets no defaults and Create is never called on it.
        if (block.size() < sizeof(MODULE)) return block;
        auto *m = reinterpret_cast<MODULE *>(block.data());
        // (-1, -1) marks a pin that is not placed. Create then places the pins the type uses,
        // while Testmod's second input stays invalid.
        m->loc.Set(-1, -1);
        m->end.Set(-1, -1);
        m->out.Set(-1, -1);
        for (auto &p : m->in) p.Set(-1, -1);
        // A factor of 100 per cent is the host's default. Testmod's Create keeps it, as
        // CreateSetsPinsAndOwnDefaults checks.
        m->amp = 100.0;
        kmr::plugin::Create(t, m);
        return block;
    }
};

TEST_F(Protocol, CreateSetsPinsAndOwnDefaults) {
    EXPECT_EQ(kmr::plugin::Size(type), (int)sizeof(Testmod));
    auto block = newBlock(type);
    auto *m = reinterpret_cast<Testmod *>(block.data());
    EXPECT_EQ(m->end.x, 31);
    EXPECT_EQ(m->in[0].y, 16);
    EXPECT_FALSE(m->in[1].Valid());
    EXPECT_EQ(m->out.x, 32);
    EXPECT_EQ(m->Mode, 3);
    EXPECT_STREQ(m->Note, "note");
    EXPECT_EQ(m->amp, 100.0);
}

TEST_F(Protocol, TextsAndLanguage) {
    std::string about = kmr::plugin::About(type);
    // rfind with start 0 answers 0 only when About begins with the prefix.
    EXPECT_EQ(about.rfind(KMD_ABOUT_PREFIX, 0), 0u);
    params.Lang = 0;
    // Language 0 gives the Russian tooltip in a one-byte code page, so it is converted before
    // comparing, and its 15 letters take 15 bytes.
    EXPECT_EQ(kmr::Cp1251ToUtf8(kmr::plugin::ToolTip(type)), "Тестовый модуль");
    EXPECT_EQ(std::strlen(kmr::plugin::ToolTip(type)), 15u) << "one byte a letter";
    // Every nonzero language tried (1, 2 and 7) gives the English text.
    for (char lang : {1, 2, 7}) {
        params.Lang = lang;
        EXPECT_STREQ(kmr::plugin::ToolTip(type), "Test module");
    }
}

TEST_F(Protocol, CountReadsInputsAndWritesOutput) {
    auto block = newBlock(type);
    auto *m = reinterpret_cast<MODULE *>(block.data());
    m->wirein[0] = 5;
    m->wireout = 7;
    m->amp = 50.0;
    val[5] = 1000.0;
    ASSERT_TRUE(kmr::plugin::Start(type, m));
    kmr::plugin::Count(type, m, 10);
    // Worked value: 1000 from net 5, times 1.5, times amp 50 per cent (0.5), plus the 10 passed to
    // Count, gives 760 on net 7.
    EXPECT_DOUBLE_EQ(val[7], 1000.0 * 1.5 * 0.5 + 10);
    EXPECT_TRUE(kmr::plugin::Stop(type, m));

    // Unconnected output: computes, writes nothing; net 0 stays 0.
    m->wireout = 0;
    // With wireout 0 nothing is written, so val[0] keeps its zero.
    kmr::plugin::Count(type, m, 1);
    EXPECT_EQ(val[0], 0.0);

    // A refused start answers false.
    reinterpret_cast<Testmod *>(m)->Mode = -1;
    EXPECT_FALSE(kmr::plugin::Start(type, m));
}

TEST_F(Protocol, OutOfRangeNumbersAndNullInstancesAnswerZero) {
    auto block = newBlock(type);
    auto before = block;
    // Unknown function numbers answer 0 and leave the instance block unchanged byte for byte.
    for (int fn : {17, -1, 1000, INT32_MIN})
        EXPECT_EQ(type.Entry(fn, block.data(), 5), 0) << fn;
    EXPECT_EQ(block, before);

    // Every function listed answers 0 for a null instance.
    for (int fn : {fnCREATE, fnDESTROY, fnSETUP, fnDESCR, fnCOUNT, fnSTART, fnSTOP, fnSAVE, fnLOAD, fnCOPY,
                   fnPASTE, fnMOUSEDOWN})
        EXPECT_EQ(type.Entry(fn, nullptr, 0), 0) << fn;
}

// No exception leaves the entry point: a method that throws makes the call
// answer 0, and the library goes on answering as before.
TEST_F(Protocol, ThrowingMethodsAnswerZero) {
    auto block = newBlock(type);
    auto *m = reinterpret_cast<Testmod *>(block.data());
    MemoryStream saved;
    ASSERT_TRUE(kmr::plugin::Save(type, m, &saved.s));
    struct Case {
        int funcnum;
        bool stream;      // par is a stream holding a saved instance
        intptr_t par;
        intptr_t answer;  // what the call answers when nothing throws
    } cases[] = {
        {fnCOUNT, false, 0, 0},      {fnSTART, false, 0, 1},  {fnSTOP, false, 0, 1},
        {fnSAVE, true, 0, 1},        {fnLOAD, true, 0, 1},    {fnMOUSEDOWN, false, KmdPackPoint(5, 20), 1},
        {fnSETUP, false, 0, 0},      {fnDESCR, false, 0, 0},  {fnDESTROY, false, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.funcnum);
        // Each of the two calls reads its own copy of the saved bytes, so both start at the first
        // byte.
        MemoryStream in(saved.bytes);
        MemoryStream again(saved.bytes);
        // -1 means no method throws, so the call gives its normal answer.
        m->ThrowIn = -1;
        EXPECT_EQ(type.Entry(c.funcnum, m, c.stream ? reinterpret_cast<intptr_t>(&in.s) : c.par), c.answer);
        // Setting ThrowIn to the function number makes that method throw. The entry still answers
        // 0, and Thrown shows the method was reached.
        m->ThrowIn = c.funcnum;
        m->Thrown = 0;
        EXPECT_EQ(type.Entry(c.funcnum, m, c.stream ? reinterpret_cast<intptr_t>(&again.s) : c.par), 0);
        EXPECT_EQ(m->Thrown, 1) << "the method was reached and threw";
    }
    // After all the throws, the same instance starts and stops normally.
    m->ThrowIn = -1;
    EXPECT_TRUE(kmr::plugin::Start(type, m));
    EXPECT_TRUE(kmr::plugin::Stop(type, m));
}

TEST_F(Protocol, EmptyEntryCallsNothing) {
    // `empty` has no entry: calls that answer return false, 0 or null, and the others return
    // without effect.
    MODULE m{};
    EXPECT_EQ(kmr::plugin::Size(empty), 0);
    EXPECT_FALSE(kmr::plugin::Start(empty, &m));
    EXPECT_FALSE(kmr::plugin::Copy(empty, &m));
    EXPECT_EQ(kmr::plugin::About(empty), nullptr);
    EXPECT_EQ(kmr::plugin::ToolTip(empty), nullptr);
    EXPECT_FALSE(kmr::plugin::MouseDown(empty, &m, 0));
    kmr::plugin::Create(empty, &m);
    kmr::plugin::Count(empty, &m, 0);
    kmr::plugin::Help(empty);
}

TEST_F(Protocol, CopyAndPaste) {
    auto a = newBlock(type);
    auto b = newBlock(type);
    // Nothing copied since the library was loaded.
    EXPECT_FALSE(kmr::plugin::Paste(type, reinterpret_cast<MODULE *>(b.data())));

    auto *ma = reinterpret_cast<Testmod *>(a.data());
    ma->loc.Set(48, 64);
    ma->wirein[0] = 9;
    ma->Mode = 11;
    std::strcpy(ma->UserName, "first");
    ASSERT_TRUE(kmr::plugin::Copy(type, ma));
    // The snapshot covers the whole block, including loc and wirein. Paste is expected to give
    // exactly these bytes, position and wires included.
    auto atCopy = a;
    ma->Mode = 12; // changes after the copy are not in the buffer

    ASSERT_TRUE(kmr::plugin::Paste(type, reinterpret_cast<MODULE *>(b.data())));
    EXPECT_EQ(b, atCopy);

    // Another instance can take the same copy.
    auto c = newBlock(type);
    EXPECT_TRUE(kmr::plugin::Paste(type, reinterpret_cast<MODULE *>(c.data())));
    EXPECT_EQ(c, atCopy);
}

TEST_F(Protocol, MouseDownPointComesApart) {
    auto block = newBlock(type);
    auto *m = reinterpret_cast<Testmod *>(block.data());
    // x goes in the high 16 bits and y in the low: 5 * 65536 + 20 = 327700.
    int32_t locxy = KmdPackPoint(5, 20);
    EXPECT_EQ(locxy, 327700);
    EXPECT_TRUE(kmr::plugin::MouseDown(type, m, locxy));
    EXPECT_EQ(m->PressX, 5);
    EXPECT_EQ(m->PressY, 20);
    // Testmod refuses a press at (31, 2) but still records where it was.
    EXPECT_FALSE(kmr::plugin::MouseDown(type, m, KmdPackPoint(31, 2))) << "not handled: the editor goes on";
    EXPECT_EQ(m->PressX, 31);

    // A type without MouseDown answers 0.
    MODULE_TYPE minimal;
    load(minimal, "Testmin.kmd");
    auto mb = newBlock(minimal);
    EXPECT_FALSE(kmr::plugin::MouseDown(minimal, reinterpret_cast<MODULE *>(mb.data()), locxy));
    kmr::UnloadLibrary(minimal.Library);
}

TEST_F(Protocol, SaveAndLoadOwnBytes) {
    auto a = newBlock(type);
    auto *ma = reinterpret_cast<Testmod *>(a.data());
    ma->Mode = 77;
    ma->Factor = -2.25;
    std::strcpy(ma->Note, "saved");
    MemoryStream out;
    ASSERT_TRUE(kmr::plugin::Save(type, ma, &out.s));
    // Testmod's own data takes 4 + 8 + 20 = 32 bytes.
    EXPECT_EQ(out.bytes.size(), 4u + 8u + 20u);

    auto b = newBlock(type);
    auto *mb = reinterpret_cast<Testmod *>(b.data());
    MemoryStream in;
    in.bytes = out.bytes;
    // The extra byte shows that Load reads exactly the saved length and stops at 32.
    in.bytes.push_back(0xEE); // the next record's first byte stays unread
    ASSERT_TRUE(kmr::plugin::Load(type, mb, &in.s));
    EXPECT_EQ(in.pos, out.bytes.size());
    EXPECT_EQ(mb->Mode, 77);
    EXPECT_EQ(mb->Factor, -2.25);
    EXPECT_STREQ(mb->Note, "saved");

    // A stream that falls short answers false.
    MemoryStream full;
    // The stream takes at most 10 bytes, fewer than the 32 needed, so Save answers false.
    full.limit = 10;
    EXPECT_FALSE(kmr::plugin::Save(type, ma, &full.s));
    MemoryStream truncated;
    // Only 6 of the 32 bytes are there, so Load answers false.
    truncated.bytes.assign(out.bytes.begin(), out.bytes.begin() + 6);
    EXPECT_FALSE(kmr::plugin::Load(type, mb, &truncated.s));
}

TEST_F(Protocol, DefaultsOfTheMinimalPlugin) {
    MODULE_TYPE minimal;
    load(minimal, "Testmin.kmd");
    // The minimal plug-in adds no fields of its own to MODULE.
    EXPECT_EQ(kmr::plugin::Size(minimal), (int)sizeof(MODULE));
    auto block = newBlock(minimal);
    auto *m = reinterpret_cast<MODULE *>(block.data());
    auto before = block;
    // Setup, Describe and Destroy leave the minimal instance untouched.
    kmr::plugin::Setup(minimal, m);
    kmr::plugin::Describe(minimal, m);
    kmr::plugin::Destroy(minimal, m);
    EXPECT_EQ(block, before);
    EXPECT_TRUE(kmr::plugin::Start(minimal, m));
    EXPECT_TRUE(kmr::plugin::Stop(minimal, m));
    MemoryStream s;
    EXPECT_TRUE(kmr::plugin::Save(minimal, m, &s.s));
    EXPECT_TRUE(s.bytes.empty()) << "no own data";
    EXPECT_TRUE(kmr::plugin::Load(minimal, m, &s.s));
    m->wireout = 3;
    m->amp = 42.0;
    // The minimal Count writes amp to the output net: 42 on net 3.
    kmr::plugin::Count(minimal, m, 0);
    EXPECT_EQ(val[3], 42.0);
    kmr::UnloadLibrary(minimal.Library);
}

TEST_F(Protocol, DescriptionFillsRowsFromTwoOn) {
    auto block = newBlock(type);
    auto *m = reinterpret_cast<Testmod *>(block.data());
    params.Lang = 1;
    kmr::plugin::Describe(type, m);
    // Describe fills rows 2, 3 and 4 (Mode, Factor, Note). Row 0 stays _NONE.
    EXPECT_EQ(descr[0].Type, _NONE) << "rows 0 and 1 are the host's";
    EXPECT_STREQ(descr[2].Name, "Mode");
    EXPECT_EQ(descr[2].Param, &m->Mode);
    // SetText parses the text into the field that row 3 points at.
    ASSERT_TRUE(SetText(&descr[3], "0.25"));
    EXPECT_EQ(m->Factor, 0.25);
    EXPECT_STREQ(GetText(&descr[4]), "note");
}

TEST_F(Protocol, ResourceImageCarriesBothPictures) {
    kmr::ResourceImage res;
    ASSERT_TRUE(res.FromLibrary(type.Library));
    kmr::Picture bitmap, tool;
    ASSERT_TRUE(res.LoadPicture("BITMAP", bitmap));
    ASSERT_TRUE(res.LoadPicture("tool", tool));
    EXPECT_EQ(bitmap.width, 32);
    EXPECT_EQ(bitmap.height, 32);
    EXPECT_EQ(tool.width, 22);
    // The alpha byte is masked off before the colours are compared.
    EXPECT_EQ(bitmap.At(15, 15) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(bitmap.At(0, 0) & 0xFFFFFF, 0x000000u);
}

TEST_F(Protocol, LibraryLoadStartsWithEmptyCopyBuffer) {
    auto a = newBlock(type);
    ASSERT_TRUE(kmr::plugin::Copy(type, reinterpret_cast<MODULE *>(a.data())));
    kmr::UnloadLibrary(type.Library);
    // The struct is reset before loading again, so TearDown unloads the newly loaded library.
    type = MODULE_TYPE{};
    load(type, "Testmod.kmd");
    auto b = newBlock(type);
    // The copy made before the unload is gone after the reload.
    EXPECT_FALSE(kmr::plugin::Paste(type, reinterpret_cast<MODULE *>(b.data())));
}

} // namespace
