/*
 * Tests the run check, the sample arithmetic and the calculation thread of kmr::Host, using the
 * probe plug-in as every module except the recorders in the last test. RunFixture loads the probe,
 * adds probe instances with one wire segment per net, and runs calculations. The parameterized
 * cases build schemes the check must refuse and compare every field of the answer, while the
 * ThreadGo tests run real calculations and read the counters each probe kept. The probes keep
 * their counters from run to run within a test, so tests that run more than once reset or add up
 * those counters.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <future>
#include <limits>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "Host.h"
#include "Probe.h"
#include "Strings.h"

namespace fs = std::filesystem;

namespace {

// The references bind to members of host, which is declared first and so is built before them.
class RunFixture : public ::testing::Test {
public:
    kmr::Host host;
    PARAMS &params = host.Params;
    kmr::ThreadGo &go = host.Go;

    // At 44100 Hz, 0.01 s is 441 samples, the count the level test expects; the probe is loaded
    // first so that it is type 0 for add.
    void SetUp() override {
        params.FullTime = 0.01;
        host.Types.SetFolder(KMR_RUN_PLUGINS);
        ASSERT_EQ(host.LoadPlugin("Probe.kmd").reason, "");
    }

    // A probe reading net `in` (-1: no input pin) and driving net `out` (-1:
    // no output pin); each net gets a wire segment unless `wired` is false.
    ProbeData *add(int in, int out, bool wired = true) {
        // Slot 0 is the answer for a failed add, so a non-zero slot is required before the
        // instance is touched.
        int slot = host.Scheme.AddInstance(host.Types.GetType(0), 0);
        EXPECT_NE(slot, 0);
        auto *p = reinterpret_cast<ProbeData *>(host.Scheme.Get(slot));
        if (in < 0)
            p->in[0] = CPOINT{-1, -1};
        else
            p->wirein[0] = in;
        if (out < 0)
            p->out = CPOINT{-1, -1};
        else
            p->wireout = out;
        // wire skips nets at or below 0 and nets already wired, so an instance reading and driving
        // one net adds a single segment.
        if (wired)
            for (int net : {in, out}) wire(net);
        return p;
    }
    void wire(int net) {
        // Net 0 and -1 get no segment, which leaves an input on net 0 open.
        if (net <= 0 || net > WIRES::kMaxNet) return;
        for (int s = 1; s < WIRES::kSlots; ++s)
            if (host.Wires.Slot(s)->net == net) return;
        // Each net gets a horizontal segment at y = 8 × net, so different nets never share a
        // segment. AddSegment must answer the net itself, and the assert returns from wire only,
        // not from add.
        ASSERT_EQ(host.Wires.AddSegment(SEGMENT{{16, 8 * net}, {48, 8 * net}, net}), net);
    }
    ProbeData *probe(int slot) { return reinterpret_cast<ProbeData *>(host.Scheme.Get(slot)); }

    // Slot 0 is never checked; instance slots start at 1.
    std::set<int> selected() const {
        std::set<int> s;
        for (int slot = 1; slot < MODULES::kSlotCount; ++slot)
            if (host.Scheme.Selected(slot)) s.insert(slot);
        return s;
    }

    // Runs a calculation that the check must accept and answers how it ended.
    kmr::RunEnd run() {
        // The value is StartFailed unless Calculate writes another end.
        kmr::RunEnd end = kmr::RunEnd::StartFailed;
        kmr::RunCheck check = host.Calculate(end);
        EXPECT_TRUE(check.ok) << "refused with message " << check.message;
        return end;
    }
};

// ---------------------------------------------------------------------------
// The run check

struct CheckCase {
    const char *name;
    std::function<void(RunFixture &)> build;
    // The step, message and help number the check is expected to answer.
    int step, message, help;
    kmr::EditMode mode;
    // The count and net the message reports, such as the number of modules in a loop or the net
    // with two drivers.
    int count, net;
    std::set<int> selected;
    // Defaults to 0 so that the wiring cases can leave it out; only the duration cases set it.
    double longest = 0;
};

class RunCheckTest : public RunFixture, public ::testing::WithParamInterface<CheckCase> {};

// Each case builds its scheme and then asks for a run, which must be refused at once: no end
// callback, no running thread and no Start called.
TEST_P(RunCheckTest, RefusesWithItsMessageAndStartsNothing) {
    const CheckCase &c = GetParam();
    c.build(*this);
    bool noticed = false;
    kmr::RunCheck r = go.Go([&noticed](kmr::RunEnd) { noticed = true; });
    go.Wait();
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.step, c.step);
    EXPECT_EQ(r.message, c.message);
    EXPECT_EQ(r.caption, kmr::kMsgCheckCaption);
    EXPECT_EQ(r.help, c.help);
    EXPECT_EQ(r.mode, c.mode);
    EXPECT_EQ(r.count, c.count);
    EXPECT_EQ(r.net, c.net);
    EXPECT_EQ(r.longest, c.longest);
    // Step 4 is the case of two joined outputs, the only one whose highlighted net is kept.
    EXPECT_EQ(r.resetHighlight, c.step != 4) << "only the red net survives the mode change";
    EXPECT_EQ(selected(), c.selected);
    EXPECT_FALSE(noticed);
    EXPECT_FALSE(go.Running());
    for (int s = 1; s <= host.Scheme.CountInstances(); ++s) EXPECT_EQ(probe(s)->starts, 0) << "slot " << s;
}

const CheckCase kCheckCases[] = {
    {"NoInstance", [](RunFixture &) {}, 1, 7, 760, kmr::mdMain, 0, 0, {}},
    {"NoWires", [](RunFixture &f) { f.add(-1, 1, false); }, 2, 8, 761,
     kmr::mdSolder, 0, 0, {}},
    {"TwoJoinedOutputs",
     [](RunFixture &f) {
         // Slots 2 and 3 both drive net 3, so the expected selection holds both of them and slot
         // 4, which reads that net.
         f.add(-1, 1);
         f.add(-1, 3);
         f.add(1, 3);
         f.add(3, -1);
     },
     4, 11, 763, kmr::mdDelete, 0, 3, {2, 3, 4}},
    {"LoopOfOneWithoutFeedback",
     [](RunFixture &f) {
         // Slot 2 reads the net it drives and is not marked as feedback, which makes a loop of one
         // module.
         f.add(-1, 1);
         f.add(2, 2);
     },
     7, 14, 765, kmr::mdUnchanged, 1, 0, {2}},
    {"LoopOfThreeWithoutFeedback",
     [](RunFixture &f) {
         // Slots 2, 3 and 4 form the loop 1 → 2 → 3 → 1, while slot 1 drives net 4, which nothing
         // reads.
         f.add(-1, 4);
         f.add(1, 2);
         f.add(2, 3);
         f.add(3, 1);
     },
     7, 15, 765, kmr::mdUnchanged, 3, 0, {2, 3, 4}},
    {"InputOnUndrivenNet",
     [](RunFixture &f) {
         // Net 7 gets a segment, but no instance drives it.
         f.add(-1, 1);
         f.add(7, -1);
     },
     7, kmr::kMsgUndriven, 766, kmr::mdSolder, 0, 0, {2}},
    {"UndrivenInputBesideALoop", // the wire is the first thing to mend
     [](RunFixture &f) {
         // Slot 2 forms a loop of one, yet only slot 3 is expected to be selected, with the
         // undriven message.
         f.add(-1, 1);
         f.add(2, 2);
         f.add(7, -1);
     },
     7, kmr::kMsgUndriven, 766, kmr::mdSolder, 0, 0, {3}},
    {"NetOutOfRange",
     [](RunFixture &f) {
         f.add(-1, 1);
         // Net 2000 is expected to be reported at step 6.
         f.add(2000, -1);
     },
     6, 13, 764, kmr::mdDelete, 0, 0, {2}},
    {"OpenInput",
     [](RunFixture &f) {
         f.add(-1, 1);
         // Slot 2's input is on net 0, which has no segment; slot 3 reads the driven net 1 and
         // passes.
         f.add(0, -1);
         f.add(1, -1);
     },
     8, 16, 766, kmr::mdSolder, 0, 0, {2}},
    {"ZeroDurationAfterAnOpenInput",
     [](RunFixture &f) {
         // A zero duration would be refused at step 9, but the open input at step 8 is reported
         // first.
         f.params.FullTime = 0.0;
         f.add(-1, 1);
         f.add(0, -1);
     },
     8, 16, 766, kmr::mdSolder, 0, 0, {2}},
};

// Every rate and duration that gives no run is refused at the last step,
// once the wiring has passed, each with a message that says what is wrong
// with it (the rate, or for a duration too long the longest one at the rate).
struct Duration {
    const char *name;
    int32_t freq;
    double seconds;
    int message, count;
    double longest;
};

// The longest duration is the last hundredth of a second that fits in an int32 sample count. For
// example, 48695.77 × 44100 = 2,147,483,457, but 48695.78 × 44100 = 2,147,483,898, which passes
// 2,147,483,647. A rate of 0 counts as 44100, and for bad rates the count carries the rate.
const Duration kBadDurations[] = {
    {"Zero", 44100, 0.0, kmr::kMsgNoDuration, 0, 0},
    {"Negative", 44100, -1.0, kmr::kMsgNegativeDuration, 0, 0},
    {"NotANumber", 44100, std::numeric_limits<double>::quiet_NaN(), kmr::kMsgDurationNotANumber, 0, 0},
    {"Infinite", 44100, std::numeric_limits<double>::infinity(), kmr::kMsgDurationTooLong, 0, 48695.77},
    {"BeyondInt32", 44100, 48696.0, kmr::kMsgDurationTooLong, 0, 48695.77},
    {"BillionSeconds", 11025, 1e9, kmr::kMsgDurationTooLong, 0, 194783.09},
    {"BeyondInt32AtDefaultRate", 0, 48696.0, kmr::kMsgDurationTooLong, 0, 48695.77},
    {"NegativeRate", -44100, 1.0, kmr::kMsgBadRate, -44100, 0},
    {"RateOfNoRun", 48000, 1.0, kmr::kMsgBadRate, 48000, 0},
    {"RateOfNoRunAndNoDuration", 8000, std::numeric_limits<double>::quiet_NaN(), kmr::kMsgBadRate, 8000, 0},
};

// Every duration case wires one driver and one reader on net 1, so step 9 is the only step that
// can refuse it.
std::vector<CheckCase> allCheckCases() {
    std::vector<CheckCase> v(std::begin(kCheckCases), std::end(kCheckCases));
    for (const Duration &d : kBadDurations)
        v.push_back({d.name,
                     [d](RunFixture &f) {
                         f.params.Freq = d.freq;
                         f.params.FullTime = d.seconds;
                         f.add(-1, 1);
                         f.add(1, -1);
                     },
                     9, d.message, 767, kmr::mdMain, d.count, 0, {}, d.longest});
    return v;
}

// The case name becomes the test name, so names must be unique and use only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Steps, RunCheckTest, ::testing::ValuesIn(allCheckCases()),
                         [](const auto &info) { return std::string(info.param.name); });

// RunSamples truncates, as in 11025 × 2.5 = 27562.5 → 27562 and 0.00001 × 44100 = 0.441 → 0. It
// answers -1 for a count beyond int32, such as 48696 × 44100 = 2,147,493,600, and for a
// non-positive duration or rate.
TEST(RunSamples, TruncatesAndRefusesWhatCannotBeCounted) {
    struct {
        int32_t freq;
        double seconds;
        int64_t samples;
    } cases[] = {
        {44100, 0.00001, 0}, {0, 1.0, 44100},        {11025, 2.5, 27562},
        {44100, 48695.0, 2147449500}, {44100, 48696.0, -1}, {44100, 0.0, -1},
        {44100, -0.5, -1},   {-1, 1.0, -1},
    };
    for (const auto &c : cases) EXPECT_EQ(kmr::RunSamples(c.freq, c.seconds), c.samples) << c.freq << " Hz, " << c.seconds << " s";
}

// Rate 1 checks the bound where the duration itself is large, near 2.1 billion seconds.
TEST(LongestRun, IsTheLastHundredthOfASecondThatCanBeCounted) {
    for (int32_t freq : {0, 11025, 22050, 44100, 1}) {
        const double longest = kmr::LongestRun(freq);
        EXPECT_GE(kmr::RunSamples(freq, longest), 0) << freq;
        EXPECT_LT(kmr::RunSamples(freq, longest + 0.01), 0) << freq;
        EXPECT_EQ(longest, std::round(longest * 100) / 100) << freq;
    }
    EXPECT_EQ(kmr::LongestRun(-5), 0.0);
}

// A language must be loaded, because CheckMessage takes its text from the string table.
TEST(CheckMessage, PutsTheNumbersIntoTheirMessages) {
    Language.SetFolder(KMR_PROGRAM_DIR);
    ASSERT_TRUE(Language.LoadLanguage(1));
    kmr::RunCheck r;
    r.message = kmr::kMsgUnordered;
    r.count = 12;
    std::string text = kmr::CheckMessage(r);
    EXPECT_EQ(text.rfind("12 modules", 0), 0u) << text;
    // The count replaces the placeholder, so no % remains.
    EXPECT_EQ(text.find('%'), std::string::npos);
    r.message = kmr::kMsgNoModules;
    EXPECT_EQ(kmr::CheckMessage(r), GetString(kmr::kMsgNoModules));
    r.message = kmr::kMsgBadRate;
    r.count = 48000;
    EXPECT_EQ(kmr::CheckMessage(r).rfind("A sample rate of 48000 Hz cannot be calculated.", 0), 0u) << kmr::CheckMessage(r);
    r.message = kmr::kMsgDurationTooLong;
    r.longest = 48695.77;
    EXPECT_EQ(kmr::CheckMessage(r),
              "The sound duration is too long for a calculation. At most 48695.77 s can be calculated.");
    // A default RunCheck has message 0, which gives empty text.
    EXPECT_EQ(kmr::CheckMessage(kmr::RunCheck{}), "");
    Language.UnloadLanguage();
}

// ---------------------------------------------------------------------------
// The calculation thread

using ThreadGoTest = RunFixture;

// The expected order puts slots 3 and 5 (level 1) first, then slots 2 and 4 (level 2), then slot
// 1; within a level, slots run in slot order.
TEST_F(ThreadGoTest, LevelsRunInSlotOrderOnClearedNets) {
    // Slots against the order of calculation, with a loop closed through a
    // feedback instance (slot 4) whose net is read before it is written.
    add(2, -1);              // 1: level 3
    add(1, 2);               // 2: level 2
    add(-1, 1);              // 3: level 1
    // matBACK marks slot 4 as feedback, which opens the loop 4 → 5 → 4 so slot 5 can run at level
    // 1.
    add(5, 4)->attr = matBACK; // 4: level 2
    add(4, 5);               // 5: level 1
    ASSERT_EQ(run(), kmr::RunEnd::Finished);
    const int expectedSequence[] = {0, 4, 2, 0, 3, 1};
    for (int s = 1; s <= 5; ++s) {
        ProbeData *p = probe(s);
        EXPECT_EQ(p->sequence, expectedSequence[s]) << "slot " << s;
        // Samples are numbered from 0, so 441 Counts end at sample 440.
        EXPECT_EQ(p->counts, 441) << "slot " << s;
        EXPECT_EQ(p->lastSample, 440) << "slot " << s;
        EXPECT_EQ(p->starts, 1);
        EXPECT_EQ(p->stops, 1);
    }
    // Slot 5 reads net 4 before feedback slot 4 writes it, so sample 0 shows the cleared 0 and not
    // the 99 each Start wrote.
    EXPECT_EQ(probe(5)->firstInput, 0.0) << "net values are cleared after every Start";
    // Slot 2 writes cnt + 1 = 1 on net 2 at sample 0.
    EXPECT_EQ(probe(1)->firstInput, 1.0) << "level 3 reads what level 2 wrote in the same sample";
    EXPECT_EQ(go.Samples(), 441);
    EXPECT_EQ(go.SamplesDone(), 441);
    EXPECT_EQ(go.Progress(), 100);
    EXPECT_EQ(go.Instances(), 5);
    EXPECT_GE(go.StopTime(), go.StartTime());
    EXPECT_FALSE(go.Running());
}

// The rate of 0 is written back to params before Start, and 0.001 × 44100 = 44.1 truncates to 44
// samples.
TEST_F(ThreadGoTest, ZeroRateRunsAt44100AndKeepsIt) {
    params.Freq = 0;
    params.FullTime = 0.001;
    add(-1, 1);
    add(1, -1);
    ASSERT_EQ(run(), kmr::RunEnd::Finished);
    EXPECT_EQ(params.Freq, 44100);
    EXPECT_EQ(probe(1)->freqAtStart, 44100);
    EXPECT_EQ(probe(2)->counts, 44);
}

// 0.00001 s gives 0 samples, yet every Start and Stop still runs and progress reads 100.
TEST_F(ThreadGoTest, RunOfNoSampleStartsAndStopsEveryInstance) {
    params.FullTime = 0.00001;
    add(-1, 1);
    add(1, -1);
    ASSERT_EQ(run(), kmr::RunEnd::Finished);
    EXPECT_EQ(go.Samples(), 0);
    EXPECT_EQ(go.Progress(), 100);
    for (int s = 1; s <= 2; ++s) {
        EXPECT_EQ(probe(s)->starts, 1);
        EXPECT_EQ(probe(s)->stops, 1);
        EXPECT_EQ(probe(s)->counts, 0);
    }
}

// Each probe Start raises FileIndex by one, so after two Starts it is 2, and the next run resets
// it to 0.
TEST_F(ThreadGoTest, FileIndexIsZeroAtTheFirstStartOfEveryRun) {
    add(-1, 1);
    add(1, -1);
    for (int round = 0; round < 2; ++round) {
        ASSERT_EQ(run(), kmr::RunEnd::Finished);
        EXPECT_EQ(probe(1)->fileIndexAtStart, 0) << "run " << round;
        EXPECT_EQ(probe(2)->fileIndexAtStart, 1) << "run " << round;
        EXPECT_EQ(params.FileIndex, 2);
    }
}

// Slot 3 is never started but is still stopped; its failed Stop sets bit 3 of the mask, and the
// selection holds both the refusing and the failing slot.
TEST_F(ThreadGoTest, RefusedStartStopsEveryInstanceAndSelectsIt) {
    add(-1, 1);
    add(1, 2)->refuseStart = true;
    add(2, -1)->failStop = true;
    ASSERT_EQ(run(), kmr::RunEnd::StartFailed);
    EXPECT_EQ(go.RefusedSlot(), 2);
    EXPECT_EQ(go.StopFailures(), uint64_t(1) << 3);
    EXPECT_EQ(selected(), (std::set<int>{2, 3}));
    const int starts[] = {0, 1, 1, 0};
    for (int s = 1; s <= 3; ++s) {
        EXPECT_EQ(probe(s)->starts, starts[s]) << "slot " << s;
        EXPECT_EQ(probe(s)->stops, 1) << "slot " << s;
        EXPECT_EQ(probe(s)->counts, 0) << "slot " << s;
    }
    EXPECT_FALSE(go.Running());
}

// The reason a plug-in gives through the host service is kept with the
// refused slot, and only the reason of the Start that refused.
TEST_F(ThreadGoTest, RefusedStartKeepsTheReasonItGave) {
    // Reasons are told to the host through kmd::StartRefused, from inside each probe's Start.
    const struct {
        const char *name;
        const char *firstReason; // slot 1 starts, telling this
        const char *secondReason; // slot 2 refuses, telling this
        const char *kept;
    } cases[] = {
        {"reason of the refusing Start", "", "the file x.wav is missing", "the file x.wav is missing"},
        {"refusal without a reason", "", "", ""},
        {"reason of a Start that went on", "not a refusal", "", ""},
    };
    add(-1, 1);
    add(1, -1)->refuseStart = true;
    for (const auto &c : cases) {
        std::strcpy(probe(1)->startReason, c.firstReason);
        std::strcpy(probe(2)->startReason, c.secondReason);
        ASSERT_EQ(run(), kmr::RunEnd::StartFailed) << c.name;
        EXPECT_EQ(go.RefusedSlot(), 2) << c.name;
        EXPECT_EQ(go.RefusalReason(), c.kept) << c.name;
    }
    // This refusal leaves a reason behind, so the finished run that follows shows whether the
    // reason is cleared.
    std::strcpy(probe(2)->startReason, "refused");
    ASSERT_EQ(run(), kmr::RunEnd::StartFailed);
    probe(2)->refuseStart = false;
    probe(2)->startReason[0] = 0;
    ASSERT_EQ(run(), kmr::RunEnd::Finished);
    EXPECT_EQ(go.RefusalReason(), "") << "the next run forgets it";
}

// A cancel while the instances start is seen before the next Start, and a
// long Start that asks the host sees it at once and gives up: the run ends
// cancelled, every instance stopped, none after the cancel started, no
// sample computed and no module shown as refusing.
TEST_F(ThreadGoTest, CancelDuringTheStartsEndsTheRunAsCancelled) {
    // Slot 1's Start either polls the cancel every 10 ms for up to 20 s or sleeps 300 ms without
    // asking, so the host must see the cancel before slot 2's Start.
    const struct {
        const char *name;
        int32_t startMs;
        bool asks;
        int64_t longestMs; // from the cancel to the end
    } cases[] = {
        {"Start that asks", 20000, true, 2000},
        {"Start that does not ask", 300, false, 2000},
    };
    add(-1, 1);
    add(1, 2);
    add(2, -1);
    for (const auto &c : cases) {
        for (int s = 1; s <= 3; ++s) {
            // Counters are reset because they persist from the previous case.
            probe(s)->starts = probe(s)->stops = 0;
            probe(s)->cancelSeen = false;
        }
        probe(1)->startMs = c.startMs;
        probe(1)->startAsksCancel = c.asks;
        std::promise<kmr::RunEnd> ended;
        auto end = ended.get_future();
        ASSERT_TRUE(go.Go([&ended](kmr::RunEnd e) { ended.set_value(e); }).ok) << c.name;
        while (__atomic_load_n(&probe(1)->starts, __ATOMIC_ACQUIRE) == 0) std::this_thread::yield();
        const int64_t cancelled = kmr::TickCount();
        go.Cancel();
        // The bounded wait makes a hung run fail the test rather than block it.
        ASSERT_EQ(end.wait_for(std::chrono::seconds(30)), std::future_status::ready) << c.name;
        EXPECT_EQ(end.get(), kmr::RunEnd::Cancelled) << c.name;
        go.Wait();
        EXPECT_LT(kmr::TickCount() - cancelled, c.longestMs) << c.name;
        EXPECT_EQ(probe(1)->cancelSeen, c.asks) << c.name;
        EXPECT_EQ(probe(2)->starts, 0) << c.name << ": no Start after the cancel";
        for (int s = 1; s <= 3; ++s) {
            EXPECT_EQ(probe(s)->stops, 1) << c.name << ", slot " << s;
            EXPECT_EQ(probe(s)->counts, 0) << c.name << ", slot " << s;
        }
        EXPECT_EQ(go.SamplesDone(), 0) << c.name;
        // A Start that gave up on a cancel is not reported as a refusal.
        EXPECT_EQ(go.RefusedSlot(), 0) << c.name;
        EXPECT_EQ(selected(), std::set<int>{}) << c.name;
    }
    // Outside a run the service answers no.
    EXPECT_FALSE(kmr::RunCancelled());
}

// A failed Stop alone does not change the end: the run still finishes, and only bit 1 and slot 1
// mark the failure.
TEST_F(ThreadGoTest, FailedStopIsSelectedAndTheRunStillFinishes) {
    add(-1, 1)->failStop = true;
    add(1, -1);
    ASSERT_EQ(run(), kmr::RunEnd::Finished);
    EXPECT_EQ(go.StopFailures(), uint64_t(1) << 1);
    EXPECT_EQ(go.RefusedSlot(), 0);
    EXPECT_EQ(selected(), std::set<int>{1});
    EXPECT_EQ(probe(2)->stops, 1);
}

TEST_F(ThreadGoTest, CancelEndsAfterTheSampleInProgressAndStopsEveryInstance) {
    // At 44100 Hz this is about 441 million samples.
    params.FullTime = 10000.0; // far longer than the test waits
    add(-1, 1);
    add(1, 2);
    add(2, -1);
    std::promise<kmr::RunEnd> ended;
    auto end = ended.get_future();
    ASSERT_TRUE(go.Go([&ended](kmr::RunEnd e) { ended.set_value(e); }).ok);
    while (go.Running() && go.Progress() < 1) std::this_thread::yield();
    // A second Go while a run is in progress must be refused with message 0, and its callback must
    // never run.
    kmr::RunCheck second = go.Go([](kmr::RunEnd) { ADD_FAILURE() << "a second run started"; });
    EXPECT_FALSE(second.ok);
    EXPECT_EQ(second.message, 0) << "a run in progress refuses silently";
    go.Cancel();
    EXPECT_EQ(end.get(), kmr::RunEnd::Cancelled);
    go.Wait();
    const int32_t counted = probe(1)->counts;
    EXPECT_GT(counted, 0);
    EXPECT_LT(counted, go.Samples());
    EXPECT_EQ(go.SamplesDone(), counted);
    for (int s = 1; s <= 3; ++s) {
        // Equal counts at every level show that the cancel took effect only between samples.
        EXPECT_EQ(probe(s)->counts, counted) << "every level of the last sample ran, slot " << s;
        EXPECT_EQ(probe(s)->stops, 1) << "slot " << s;
    }
    EXPECT_LT(go.Progress(), 100);
    EXPECT_FALSE(go.Running());

    // The next run starts afresh.
    params.FullTime = 0.001;
    ASSERT_EQ(run(), kmr::RunEnd::Finished);
    // Counters were not reset, so the 44 samples of 0.001 s add to the cancelled run's count.
    EXPECT_EQ(probe(3)->counts, counted + 44);
}

// The wave files of the recorders, the real mono recorder of the program's
// plug-in folder writing into the current folder.
TEST_F(ThreadGoTest, WrittenFilesAreTheRecordersFilesOfTheLastRun) {
    // The recorder is loaded from the program's plug-in folder as a second type; probe slot 1
    // drives net 1, which both recorders read.
    host.Types.SetFolder(KMR_PROGRAM_DIR "/kmd");
    const kmr::PluginLoad recorder = host.LoadPlugin("Taperec.kmd");
    ASSERT_EQ(recorder.reason, "");
    add(-1, 1);
    for (int i = 0; i < 2; ++i) {
        const int slot = host.Scheme.AddInstance(host.Types.GetType(recorder.type), recorder.type);
        ASSERT_NE(slot, 0);
        host.Scheme.Get(slot)->wirein[0] = 1;
    }
    // The recorders write into the current folder, so the test switches to an emptied temporary
    // folder.
    const fs::path before = fs::current_path();
    const fs::path dir = fs::path(::testing::TempDir()) / "run-written";
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::current_path(dir);

    EXPECT_EQ(run(), kmr::RunEnd::Finished);
    std::vector<std::string> waves;
    for (const auto &e : fs::directory_iterator(fs::current_path()))
        if (e.path().extension() == ".wav") waves.push_back(e.path().string());
    std::sort(waves.begin(), waves.end());
    EXPECT_EQ(waves.size(), 2u);
    // Both lists are expected to match the sorted order of the files.
    EXPECT_EQ(go.WrittenFiles(), waves) << "with their folders, in the order of writing";

    // No recorder started: nothing is listed, not even the last run's files.
    probe(1)->refuseStart = true;
    EXPECT_EQ(run(), kmr::RunEnd::StartFailed);
    EXPECT_EQ(go.WrittenFiles(), std::vector<std::string>{});

    // Only EXPECT checks come after the change of folder, so this restore always runs.
    fs::current_path(before);
    fs::remove_all(dir);
}

} // namespace
