// The mono tape recorder through its entry point, run in a temporary folder.
#include <signal.h>
#include <sys/resource.h>

#include <cmath>
#include <limits>

#include "HostRun.h"
#include "ModuleHost.h"
#include "Taperec.h"
#include "Wave.h"
#include "WaveKit.h"

namespace {

using namespace wavetest;

class TaperecTest : public kmrtest::ModuleHost {
protected:
    TempFolder folder;

    // written collects the names the host was told of, so it is emptied first. The 22050 Hz rate
    // is what the header checks and the copying writer below expect. With Limitation off, the
    // clipping in RecordsSixteenBitValues still happens, as its cases show.
    void SetUp() override {
        written.clear();
        Load("Taperec.kmd");
        params.Freq = 22050;
        params.Limitation = false;
    }

    // A placed recorder listening to net 1.
    Taperec *Recorder() {
        auto *m = New<Taperec>();
        // A location is needed: PlaySpot shows that a recorder at -1,-1 counts as not placed, and
        // its play spot then answers false.
        m->loc.Set(64, 32);
        m->wirein[0] = 1;
        return m;
    }
    // The recorders run in list order within one calculation, and that order sets their file
    // numbers: the first gets 00, the second 01. before, if given, runs ahead of each sample with
    // its index, so it can set val[1] and amp sample by sample.
    RunResult Record(const std::vector<Taperec *> &recorders, int samples,
                     const std::function<void(int)> &before = {}) {
        std::vector<Placed> order;
        for (Taperec *m : recorders) order.push_back({&type, m});
        return RunCalculation(params, order, samples, before);
    }
};

TEST_F(TaperecTest, DeclaresItself) {
    EXPECT_EQ(kmr::plugin::Size(type), 1168);
    auto *m = New<Taperec>();
    // The end corner is one less than the 64 by 32 bitmap checked below. The only input pin sits
    // at the middle of the left edge.
    EXPECT_EQ(m->end.x, 63);
    EXPECT_EQ(m->end.y, 31);
    EXPECT_EQ(m->in[0].x, 0);
    EXPECT_EQ(m->in[0].y, 16);
    for (int i = 1; i < 4; ++i) EXPECT_FALSE(m->in[i].Valid());
    EXPECT_FALSE(m->out.Valid());
    EXPECT_EQ(m->attr, 0);
    EXPECT_EQ(m->Handle, -1);
    EXPECT_STREQ(m->FileName, "");
    EXPECT_EQ(m->Recorded, 0);

    const std::string about = kmr::plugin::About(type);
    // About must start with the prefix and version line, and at most 48 bytes may follow it.
    const std::string head = KMD_ABOUT_PREFIX " 4.0\n";
    EXPECT_EQ(about.rfind(head, 0), 0u);
    EXPECT_LE(about.size() - head.size(), 48u);
    params.Lang = 0;
    EXPECT_EQ(kmr::Cp1251ToUtf8(kmr::plugin::ToolTip(type)), "Магнитофон для записи");
    // A language code other than 0, here 3, gets the English tooltip.
    params.Lang = 3;
    EXPECT_STREQ(kmr::plugin::ToolTip(type), "Mono Tape-recorder");
    EXPECT_EQ(HelpTopic(), 741);

    for (char lang : {0, 1}) {
        params.Lang = lang;
        // The entry is cleared on each pass, so the checks see what Describe wrote for this
        // language and not what the previous pass left.
        descr[2] = {};
        kmr::plugin::Describe(type, m);
        EXPECT_EQ(kmr::Cp1251ToUtf8(descr[2].Name), lang ? "FileName" : "Имя файла");
        EXPECT_EQ(descr[2].Type, _CHARPTR);
        EXPECT_EQ(descr[2].Param, m->FileName);
        EXPECT_EQ(descr[2].buflen, 512);
        // The _NONE entry after the file name ends the described fields.
        EXPECT_EQ(descr[3].Type, _NONE);
    }

    kmr::ResourceImage res;
    // The pictures are read from the module library's own resources.
    ASSERT_TRUE(res.FromLibrary(type.Library));
    kmr::Picture bitmap, tool;
    ASSERT_TRUE(res.LoadPicture("BITMAP", bitmap));
    ASSERT_TRUE(res.LoadPicture("TOOL", tool));
    EXPECT_EQ(bitmap.width, 64);
    EXPECT_EQ(bitmap.height, 32);
    EXPECT_EQ(tool.width, 22);
    EXPECT_EQ(tool.height, 22);
    EXPECT_NE(bitmap.At(0, 16), bitmap.At(0, 0)) << "the input pin is drawn";
    // Each picture uses at most 16 distinct pixel values.
    for (const kmr::Picture *p : {&bitmap, &tool})
        EXPECT_LE(std::set<uint32_t>(p->pixels.begin(), p->pixels.end()).size(), 16u);
}

// Each input is gained, always clipped and truncated toward zero.
TEST_F(TaperecTest, RecordsSixteenBitValues) {
    // The recorded value is input × amp / 100. For example, 20000 at amp 200 is 40000 and records
    // 32767, 1000 at amp 50 gives 500, and ±0.99 gives 0. Infinity records 32767 and NaN records
    // -32768.
    struct Case {
        double input, amp;
        int16_t recorded;
    } cases[] = {
        {-12345.9, 100, -12345},
        {12345.9, 100, 12345},
        {20000, 200, 32767},
        {-40000, 100, -32768},
        {0.99, 100, 0},
        {-0.99, 100, 0},
        {1000, 50, 500},
        {std::numeric_limits<double>::infinity(), 100, 32767},
        {std::numeric_limits<double>::quiet_NaN(), 100, -32768},
    };
    std::vector<int16_t> expected;
    for (const Case &c : cases) expected.push_back(c.recorded);

    auto *m = Recorder();
    const int n = (int)std::size(cases);
    RunResult r = Record({m}, n, [&](int cnt) {
        // amp is set before each sample, so the gain is read per sample and not fixed at Start.
        m->amp = cases[cnt].amp;
        val[1] = cases[cnt].input;
    });
    ASSERT_TRUE(r.started);
    EXPECT_TRUE(r.stopped[0]);
    EXPECT_STREQ(m->FileName, "Taperec00.wav");
    // The samples start after the 44-byte header.
    EXPECT_EQ(ReadValues("Taperec00.wav", 44), expected);
}

TEST_F(TaperecTest, TwoSecondsAt22050) {
    auto *m = Recorder();
    // Two seconds at 22050 Hz is 44100 samples of a sine with amplitude 20000.
    RunResult r = Record({m}, 2 * 22050, [&](int cnt) { val[1] = std::sin(cnt * 0.01) * 20000; });
    ASSERT_TRUE(r.started);
    EXPECT_TRUE(r.stopped[0]);
    // Recorded counts samples, Handle is back at -1 after Stop, and the run drew one file number.
    EXPECT_EQ(m->Recorded, 44100);
    EXPECT_EQ(m->Handle, -1);
    EXPECT_EQ(params.FileIndex, 1);

    ByteList w = ReadFile("Taperec00.wav");
    // 44100 samples of 2 bytes make 88200 data bytes after the 44-byte header.
    ASSERT_EQ(w.size(), 44u + 88200);
    // The RIFF size at byte 4 is the file size less 8, so 88244 - 8 = 88236. The data size at byte
    // 40 is 88200.
    EXPECT_EQ(Le32(w, 4), 88236u);
    EXPECT_EQ(Le32(w, 40), 88200u);
    // Sample 100 lies at byte 44 + 2 × 100 and equals the input truncated toward zero.
    EXPECT_EQ((int16_t)Le16(w, 44 + 2 * 100), (int16_t)(std::sin(100 * 0.01) * 20000));
    SoxInfo info;
    ASSERT_TRUE(Soxi("Taperec00.wav", info));
    EXPECT_EQ(info.rate, 22050);
    EXPECT_EQ(info.channels, 1);
    EXPECT_EQ(info.bits, 16);
    EXPECT_EQ(info.frames, 44100);
    // TmpName still names the temporary file after Stop, so its absence shows the file was
    // deleted.
    EXPECT_FALSE(Exists(m->TmpName)) << "the temporary file is removed";
}

TEST_F(TaperecTest, NumbersFilesWithinARunAndRestartsEachRun) {
    auto *a = Recorder();
    auto *b = Recorder();
    std::set<std::string> tmpNames;
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        // The second run writes 200 instead of 100, so the check on Taperec01.wav tells the new
        // file from the old one.
        RunResult r = Record({a, b}, 10, [&](int) { val[1] = 100 * (run + 1); });
        ASSERT_TRUE(r.started);
        // Both runs give the same names because the numbering starts again at 00 in each run.
        EXPECT_STREQ(a->FileName, "Taperec00.wav");
        EXPECT_STREQ(b->FileName, "Taperec01.wav");
        EXPECT_EQ(ReadValues("Taperec01.wav", 44), std::vector<int16_t>(10, (int16_t)(100 * (run + 1))))
            << "a new run overwrites the old file";
        tmpNames.insert(a->TmpName);
        tmpNames.insert(b->TmpName);
    }
    // Two runs of two recorders make four distinct names, each "MTMP" plus eight characters, as in
    // MTMP0004.dat.
    EXPECT_EQ(tmpNames.size(), 4u) << "temporary names are never reused";
    for (const std::string &name : tmpNames) {
        EXPECT_EQ(name.rfind("MTMP", 0), 0u) << name;
        EXPECT_EQ(name.size(), 12u) << name;
    }

    // A name typed into the inspector does not survive the next run.
    std::strcpy(a->FileName, "mine.wav");
    // Start sets FileName from the run's numbering, so the typed name is replaced.
    Record({a}, 1);
    EXPECT_STREQ(a->FileName, "Taperec00.wav");
}

// The host hears of each wave file as its recorder completes it, under the
// name the recorder gave it; a stop after the run tells nothing more.
TEST_F(TaperecTest, TellsTheHostOfEachCompletedWaveFile) {
    auto *a = Recorder();
    auto *b = Recorder();
    RunResult r = Record({a, b}, 10);
    ASSERT_TRUE(r.started);
    // The names come in the order the recorders ran.
    EXPECT_EQ(written, (std::vector<std::string>{"Taperec00.wav", "Taperec01.wav"}));
    // This Stop follows the one the run already made, and it adds no name.
    EXPECT_TRUE(kmr::plugin::Stop(type, a));
    EXPECT_EQ(written.size(), 2u);
}

// The host stops every instance, also those it never started because the
// run was refused before them: such an instance touches nothing.
TEST_F(TaperecTest, StopWithoutStartDoesNothing) {
    // A wave file and a temporary file, the latter under the name already in TmpName, which a Stop
    // without Start must neither remove nor overwrite.
    WriteFile("Taperec00.wav", {1, 2, 3});
    auto *m = Recorder();
    std::strcpy(m->TmpName, "MTMP9999.dat");
    WriteFile("MTMP9999.dat", {4, 5});
    // Bytes takes the instance's raw bytes, so any field that Stop changed would show.
    const ByteList before = Bytes(m);
    params.FileIndex = 0;
    EXPECT_TRUE(kmr::plugin::Stop(type, m));
    EXPECT_EQ(params.FileIndex, 0) << "no file number drawn";
    EXPECT_EQ(ReadFile("Taperec00.wav"), (ByteList{1, 2, 3}));
    EXPECT_TRUE(Exists("MTMP9999.dat"));
    EXPECT_EQ(Bytes(m), before);
    EXPECT_TRUE(written.empty());

    // A second Stop after a run is the same.
    Record({m}, 5);
    EXPECT_TRUE(kmr::plugin::Stop(type, m));
    // The run drew one number and the extra Stop drew none.
    EXPECT_EQ(params.FileIndex, 1);
}

TEST_F(TaperecTest, RefusesTheRunWithoutATemporaryFile) {
    auto *m = Recorder();
    Record({m}, 1);
    // The test relies on the next run's temporary name using the number after this one, e.g.
    // MTMP0003.dat then MTMP0004.dat. A non-empty folder of that name stands in the way, so the
    // temporary file cannot be made.
    int next = std::atoi(m->TmpName + 4) + 1;
    char blocked[32];
    std::snprintf(blocked, sizeof blocked, "MTMP%04d.dat", next);
    std::filesystem::create_directories(std::string(blocked) + "/inside");

    // The file is removed so that a wave file written by the refused run would show.
    std::remove("Taperec00.wav");
    RunResult r = Record({m}, 1);
    EXPECT_FALSE(r.started);
    EXPECT_EQ(m->Handle, -1);
    // The host still stops the recorder after the refused start, and that Stop reports success.
    EXPECT_TRUE(r.stopped[0]);
    EXPECT_FALSE(Exists("Taperec00.wav"));
    // The refused run drew no file number.
    EXPECT_EQ(params.FileIndex, 0);
    EXPECT_EQ(written, std::vector<std::string>{"Taperec00.wav"}) << "only the first run wrote a file";
}

// A recording that cannot be written whole makes Stop answer false and leaves
// no wave file: the process may write files of limited size only.
TEST_F(TaperecTest, FailedWritesAreReported) {
    struct Case {
        const char *what;
        // limit is the largest file size the process may write (RLIMIT_FSIZE). SIGXFSZ is ignored
        // below, so a write past the limit fails instead of ending the process.
        rlim_t limit;
        int samples;
        bool atStop; // the limit comes only after the last sample
    } cases[] = {
        {"temporary file", 50000, 100000, false},   // 200000 bytes to the temporary file
        {"wave file", 200000 + 20, 100000, false},  // the samples fit, not with the header before them
        // Every sample has reached the file when the limit comes (they fill
        // whole buffers), so only the header is left to write.
        {"header", 20, 1 << 17, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile("Taperec00.wav", {1});
        auto *m = Recorder();
        rlimit old;
        getrlimit(RLIMIT_FSIZE, &old);
        auto oldHandler = signal(SIGXFSZ, SIG_IGN);
        rlimit small = old;
        small.rlim_cur = c.limit;
        // Only the header case sets the limit later, from the callback that runs after each
        // sample, at index samples - 1.
        if (!c.atStop) setrlimit(RLIMIT_FSIZE, &small);
        RunResult r = RunCalculation(params, {{&type, m}}, c.samples, [&](int cnt) { val[1] = cnt % 1000; },
                                     [&](int cnt) {
                                         if (c.atStop && cnt == c.samples - 1) setrlimit(RLIMIT_FSIZE, &small);
                                     });
        // The limit and the handler are restored before any ASSERT can leave the test early with
        // the process still limited.
        setrlimit(RLIMIT_FSIZE, &old);
        signal(SIGXFSZ, oldHandler);
        ASSERT_TRUE(r.started);
        EXPECT_FALSE(r.stopped[0]);
        // Taperec00.wav was one byte long before the run; that it still holds this byte shows the
        // failed recording never replaced it.
        EXPECT_EQ(ReadFile("Taperec00.wav"), ByteList{1}) << "the older recording stays";
        EXPECT_FALSE(Exists(m->TmpName));
        // Neither the temporary file nor a partial wave file is left.
        EXPECT_EQ(FilesHere(), std::set<std::string>{"Taperec00.wav"});
        EXPECT_TRUE(written.empty()) << "the host hears of no file";
    }
}

// The wave file holds the bytes the copying writer makes from the same values,
// with the same permissions, and no temporary file is left beside it.
TEST_F(TaperecTest, WaveFileEqualsTheCopiedOne) {
    std::vector<int16_t> values(3000);
    // Multiplying by 40503 and wrapping through uint16_t spreads the values over the whole 16-bit
    // range, signs included.
    for (size_t i = 0; i < values.size(); ++i) values[i] = (int16_t)(uint16_t)(i * 40503u + 7);
    auto *m = Recorder();
    RunResult r = Record({m}, (int)values.size(), [&](int cnt) { val[1] = values[(size_t)cnt]; });
    ASSERT_TRUE(r.started);
    EXPECT_TRUE(r.stopped[0]);
    EXPECT_EQ(FilesHere(), std::set<std::string>{"Taperec00.wav"});

    WriteValues("plain.dat", values);
    // false asks for a mono file, and the rate matches the run's 22050 Hz.
    ASSERT_TRUE(kmd::WriteWaveFile("plain.dat", "copied.wav", false, 22050, (int64_t)values.size()));
    EXPECT_EQ(ReadFile("Taperec00.wav"), ReadFile("copied.wav"));
    EXPECT_EQ(std::filesystem::status("Taperec00.wav").permissions(), std::filesystem::status("copied.wav").permissions());
}

// An older wave file of the name gives way to the new one, whatever it is;
// files that share its contents or that it points to keep theirs.
TEST_F(TaperecTest, ReplacesAnOlderWaveFile) {
    namespace fs = std::filesystem;
    // Ten bytes of 7 form the old content, which linked or shared files must keep.
    const ByteList old(10, 7);
    struct Case {
        const char *what;
        std::function<void()> make;
    } cases[] = {
        {"longer", [] { WriteFile("Taperec00.wav", ByteList(100000, 7)); }},
        {"read-only",
         [&] {
             WriteFile("Taperec00.wav", old);
             // The file is read-only for everyone, yet the new recording must still take its name.
             fs::permissions("Taperec00.wav", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
         }},
        {"hard link",
         [&] {
             WriteFile("other.wav", old);
             // other.wav shares its contents with Taperec00.wav, so writing into the old file
             // would change other.wav too.
             fs::create_hard_link("other.wav", "Taperec00.wav");
         }},
        {"symbolic link",
         [&] {
             WriteFile("other.wav", old);
             // Taperec00.wav points to other.wav, so following the link would write into
             // other.wav.
             fs::create_symlink("other.wav", "Taperec00.wav");
         }},
        {"empty folder", [] { fs::create_directory("Taperec00.wav"); }},
    };
    ByteList samples;
    // The callback below gives 1, -2, 3, -4, 5 for samples 0 to 4, stored little-endian as the
    // expected data.
    for (int16_t v : {1, -2, 3, -4, 5}) Put16(samples, (uint16_t)v);
    const ByteList expected = PcmWave(1, 22050, 16, samples);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts in an empty folder.
        for (const std::string &name : FilesHere()) fs::remove(name);
        c.make();
        auto *m = Recorder();
        RunResult r = Record({m}, 5, [&](int cnt) { val[1] = (cnt % 2 ? -1 : 1) * (cnt + 1); });
        EXPECT_TRUE(r.stopped[0]);
        // symlink_status does not follow links, so this shows that Taperec00.wav itself is now a
        // regular file.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status("Taperec00.wav")));
        EXPECT_EQ(ReadFile("Taperec00.wav"), expected);
        std::set<std::string> left = FilesHere();
        left.erase("other.wav");
        EXPECT_EQ(left, std::set<std::string>{"Taperec00.wav"}) << "the older file is gone";
        // other.wav exists only in the link cases.
        if (Exists("other.wav")) {
            EXPECT_EQ(ReadFile("other.wav"), old);
        }
    }
}

TEST_F(TaperecTest, PlaySpot) {
    auto *m = Recorder();
    Record({m}, 1);
    struct Case {
        int x, y;
        bool handled;
    } cases[] = {{54, 21, true}, {61, 29, true}, {57, 25, true}, {53, 21, false},
                 {62, 29, false}, {54, 20, false}, {61, 30, false}, {5, 20, false}};
    // The spot covers x 54 to 61 and y 21 to 29, both ends included. Each refused case lies one
    // step outside an edge, except 5,20, which lies far from the spot.
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        played.clear();
        // A click inside the spot plays the recorded file by its name.
        EXPECT_EQ(kmr::plugin::MouseDown(type, m, KmdPackPoint(c.x, c.y)), c.handled);
        EXPECT_EQ(played, c.handled ? std::vector<std::string>{"Taperec00.wav"} : std::vector<std::string>{});
    }
    played.clear();
    // -1,-1 marks the recorder as not placed, so even the spot's centre is refused.
    m->loc.Set(-1, -1);
    EXPECT_FALSE(kmr::plugin::MouseDown(type, m, KmdPackPoint(57, 25))) << "not placed";
    EXPECT_TRUE(played.empty());
}

// Nothing of a recorder goes into a project: after loading it names no file,
// and its play spot plays nothing.
TEST_F(TaperecTest, ProjectsHoldNothingOfTheRecorder) {
    auto *m = Recorder();
    Record({m}, 3);
    kmrtest::MemoryStream out;
    EXPECT_TRUE(kmr::plugin::Save(type, m, &out.s));
    // Save reports success yet writes no byte.
    EXPECT_TRUE(out.bytes.empty());

    auto *loaded = Recorder();
    std::strcpy(loaded->FileName, "Taperec00.wav");
    // The file name and the handle are set here so the test can check that Load clears them.
    loaded->Handle = 5;
    kmrtest::MemoryStream in(ByteList{9, 9, 9});
    EXPECT_TRUE(kmr::plugin::Load(type, loaded, &in.s));
    // Load reads none of the three bytes offered.
    EXPECT_EQ(in.pos, 0u);
    EXPECT_STREQ(loaded->FileName, "");
    EXPECT_EQ(loaded->Handle, -1);
    played.clear();
    // The click on the spot is still taken, but with no file name nothing plays.
    EXPECT_TRUE(kmr::plugin::MouseDown(type, loaded, KmdPackPoint(57, 25)));
    EXPECT_TRUE(played.empty());
}

} // namespace
