#include "Run.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

#include "Strings.h"
#include "Surface.h"

namespace kmr {

PARAMS StartParams(double *val, DESCRIPTOR *descr, char lang) {
    PARAMS p{};
    p.Freq = kDefaultFreq;
    p.FullTime = kDefaultFullTime;
    p.Limitation = true;
    p.Fast = false;
    p.Val = val;
    p.Lang = lang;
    p.FileIndex = 0;
    p.Descr = descr;
    return p;
}

bool IsCalculationRate(int32_t freq) {
    return freq == 0 || KmdIsCalculationRate(freq);
}

int64_t RunSamples(int32_t freq, double seconds) {
    if (freq == 0) freq = kDefaultFreq;
    // "Not above 0" also catches NaN.
    if (freq < 0 || !(seconds > 0.0)) return -1;
    double samples = std::trunc((double)freq * seconds);
    if (!(samples < 2147483648.0)) return -1; // beyond int32, or infinite
    return (int64_t)samples;
}

double LongestRun(int32_t freq) {
    if (freq == 0) freq = kDefaultFreq;
    if (freq < 0) return 0.0;
    int64_t hundredths = (int64_t)(2147483648.0 / freq * 100.0) + 1;
    while (hundredths > 0 && RunSamples(freq, (double)hundredths / 100.0) < 0) --hundredths;
    return (double)hundredths / 100.0;
}

namespace {

// Whether the instance has an input on a net that no output drives.
bool ReadsUndrivenNet(const MODULE *m, const bool (&driven)[kNetCount]) {
    for (int i = 0; m && i < 4; ++i)
        if (m->in[i].Valid() && m->wirein[i] > 0 && m->wirein[i] < kNetCount && !driven[m->wirein[i]]) return true;
    return false;
}

// When some instance has an input on a net that no output of the scheme
// drives, marks exactly those instances (without drawing) and answers how
// many; otherwise leaves the marks and answers 0. Such an input reads a wire
// that carries nothing.
int SelectUndrivenInputs(MODULES &scheme) {
    bool driven[kNetCount] = {};
    for (int s = 1; s < MODULES::kSlotCount; ++s)
        if (const MODULE *m = scheme.Get(s); m && m->wireout > 0 && m->wireout < kNetCount) driven[m->wireout] = true;
    int found = 0;
    for (int s = 1; s < MODULES::kSlotCount; ++s) found += ReadsUndrivenNet(scheme.Get(s), driven);
    if (found == 0) return 0;
    for (int s = 1; s < MODULES::kSlotCount; ++s) scheme.Mark(s, ReadsUndrivenNet(scheme.Get(s), driven));
    return found;
}

// One step of the run check: what it shows when it refuses, and its test,
// which answers true to refuse. A test may change what is shown (the
// message, the count, the net) and the marks, as the refusal is to show them.
struct CheckStep {
    int message;
    int help;
    EditMode mode;
    bool (*refuses)(MODULES &scheme, WIRES &wires, const PARAMS &params, RunCheck &r);
};

// The steps in order; the first that refuses ends the check. Step 5 (no
// memory for the ordering's flag table) cannot happen here, since the table
// is part of the scheme; it keeps its number only.
const CheckStep kCheckSteps[] = {
    {kMsgNoModules, 760, mdMain,
     [](MODULES &scheme, WIRES &, const PARAMS &, RunCheck &) { return scheme.CountInstances() == 0; }},
    {kMsgNoWires, 761, mdSolder,
     [](MODULES &, WIRES &wires, const PARAMS &, RunCheck &) { return wires.CountSegments() == 0; }},
    {kMsgNoNets, 762, mdSolder,
     [](MODULES &, WIRES &wires, const PARAMS &, RunCheck &) { return wires.CountNets() == 0; }},
    // A net with two drivers is shown in red with the instances on it; the
    // highlight outlives the mode change, which therefore does not reset it.
    {kMsgMultiDriven, 763, mdDelete,
     [](MODULES &scheme, WIRES &wires, const PARAMS &, RunCheck &r) {
         const int net = scheme.FindMultiDrivenNet();
         if (net == 0) return false;
         if (net > 0) {
             r.net = net;
             wires.DrawNet(net, kRed);
             if (scheme.SelectOnNet(net) > 0) {
                 scheme.DrawAll();
                 r.redraw = true;
             }
         }
         r.resetHighlight = false;
         r.keepHighlight = true;
         return true;
     }},
    {kMsgNoMemory, 0, mdUnchanged, [](MODULES &, WIRES &, const PARAMS &, RunCheck &) { return false; }},
    // Orders the scheme; the count of instances left out goes on to step 7.
    {kMsgNetOutOfRange, 764, mdDelete,
     [](MODULES &scheme, WIRES &, const PARAMS &, RunCheck &r) {
         const int unordered = scheme.Order();
         r.redraw = unordered != 0;
         if (unordered == MODULES::kNetOutOfRange) return true;
         r.count = unordered;
         return false;
     }},
    // Instances left out of the order. An input on a wire that no output
    // drives leaves its instance out as a loop would, but the user must
    // connect it rather than add a feedback module, so that is said first.
    {kMsgUnordered, 765, mdUnchanged,
     [](MODULES &scheme, WIRES &, const PARAMS &, RunCheck &r) {
         if (r.count == 0) return false;
         if (SelectUndrivenInputs(scheme) > 0) {
             r.count = 0;
             r.message = kMsgUndriven;
             r.help = 766;
             r.mode = mdSolder;
         } else if (r.count == 1) {
             r.message = kMsgOneUnordered;
         }
         return true;
     }},
    {kMsgUnconnected, 766, mdSolder,
     [](MODULES &scheme, WIRES &, const PARAMS &, RunCheck &r) {
         if (scheme.FindUnconnectedInputs() == 0) return false;
         r.redraw = true;
         return true;
     }},
    // A rate no run is calculated at, and every duration that gives no
    // countable run, each told as what it is.
    {kMsgNoDuration, 767, mdMain,
     [](MODULES &, WIRES &, const PARAMS &params, RunCheck &r) {
         const double t = params.FullTime;
         if (!IsCalculationRate(params.Freq)) {
             r.message = kMsgBadRate;
             r.count = params.Freq;
             return true;
         }
         if (std::isnan(t)) {
             r.message = kMsgDurationNotANumber;
             return true;
         }
         if (t < 0.0) {
             r.message = kMsgNegativeDuration;
             return true;
         }
         if (t == 0.0) return true;
         if (RunSamples(params.Freq, t) >= 0) return false;
         r.message = kMsgDurationTooLong;
         r.longest = LongestRun(params.Freq);
         return true;
     }},
};

} // namespace

RunCheck CheckRun(MODULES &scheme, WIRES &wires, const PARAMS &params) {
    RunCheck r;
    r.caption = kMsgCheckCaption;
    for (int i = 0; i < (int)std::size(kCheckSteps); ++i) {
        const CheckStep &step = kCheckSteps[i];
        r.step = i + 1;
        r.message = step.message;
        r.help = step.help;
        r.mode = step.mode;
        if (step.refuses(scheme, wires, params, r)) return r;
    }
    r.ok = true;
    r.step = r.message = r.caption = r.help = r.count = 0;
    r.longest = 0;
    r.mode = mdUnchanged;
    return r;
}

namespace {

// `text` with its one `placeholder` replaced by `value`; the text itself is
// never used as a format.
std::string putInto(std::string text, const char *placeholder, const std::string &value) {
    const size_t at = text.find(placeholder);
    if (at != std::string::npos) text.replace(at, 2, value);
    return text;
}

} // namespace

std::string CheckMessage(const RunCheck &check) {
    if (check.message == 0) return {};
    std::string text = putInto(GetString(check.message), "%d", std::to_string(check.count));
    if (check.message == kMsgDurationTooLong) {
        // With a point whatever the locale, as the duration is typed.
        char longest[32];
        const auto written = std::to_chars(longest, longest + sizeof longest - 1, check.longest,
                                           std::chars_format::fixed, 2);
        *written.ptr = 0;
        text += " " + putInto(GetString(kMsgLongestDuration), "%s", longest);
    }
    return text;
}

int64_t TickCount() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// ---------------------------------------------------------------------------
// ThreadGo

ThreadGo::ThreadGo(MODULES &scheme, WIRES &wires, PARAMS &params)
    : scheme_(scheme), wires_(wires), params_(params) {}

ThreadGo::~ThreadGo() {
    Cancel();
    Wait();
}

void ThreadGo::Wait() {
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}

RunCheck ThreadGo::Go(RunEndNotice notice) {
    // A run in progress, or a call from the end notice of the last run (its
    // thread cannot wait for itself), starts nothing and shows nothing.
    if (Running() || (thread_.joinable() && thread_.get_id() == std::this_thread::get_id())) return RunCheck{};
    Wait(); // the last run's thread has ended its work; let it go

    RunCheck check = CheckRun(scheme_, wires_, params_);
    if (!check.ok) return check;

    notice_ = std::move(notice);
    cancel_.store(false, std::memory_order_relaxed);
    // Set before the thread exists, so a caller polling right after Go
    // already sees the run.
    running_.store(true, std::memory_order_release);
    progress_.store(0, std::memory_order_relaxed);
    try {
        thread_ = std::thread([this] {
            RunEnd end = RunEnd::Finished;
            work(end);
            // The state is final before anyone hears of the end: a handler of
            // the notice reads the elapsed time and may start the next run.
            stopTime_.store(TickCount(), std::memory_order_relaxed);
            running_.store(false, std::memory_order_release);
            if (notice_) notice_(end);
        });
    } catch (const std::system_error &) {
        // No thread could be had: nothing was started, and the user hears so.
        running_.store(false, std::memory_order_release);
        check.ok = false;
        check.message = kMsgNoMemory;
        check.caption = kMsgCheckCaption;
    }
    return check;
}

namespace {
// The run whose calculation thread this is; set while it runs its instances.
thread_local ThreadGo *runOfThread = nullptr;
} // namespace

void ThreadGo::work(RunEnd &end) {
    progress_.store(0, std::memory_order_relaxed);
    done_.store(0, std::memory_order_relaxed);
    refusedSlot_.store(0, std::memory_order_relaxed);
    stopFailures_.store(0, std::memory_order_relaxed);
    startTime_.store(TickCount(), std::memory_order_relaxed);
    written_.clear();
    refusal_.clear();
    runOfThread = this;
    params_.FileIndex = 0;
    if (params_.Freq == 0) params_.Freq = kDefaultFreq;
    // The check refused every run whose length cannot be counted.
    const int32_t samples = (int32_t)std::max<int64_t>(RunSamples(params_.Freq, params_.FullTime), 0);
    samples_.store(samples, std::memory_order_relaxed);
    instances_.store(scheme_.CountInstances(), std::memory_order_relaxed);

    // A cancel is looked at before every Start, and only the reason of the
    // Start that refuses is kept.
    starting_ = true;
    const int refused = scheme_.StartAll([this](int) {
        refusal_.clear();
        return !cancel_.load(std::memory_order_relaxed);
    });
    starting_ = false;
    if (refused != 0) {
        stopFailures_.store(scheme_.StopAll(), std::memory_order_relaxed);
        runOfThread = nullptr;
        if (cancel_.load(std::memory_order_relaxed)) {
            // A Start that gave up on the cancel refused nothing.
            if (refused > 0) scheme_.Mark(refused, false);
            refusal_.clear();
            end = RunEnd::Cancelled;
            return;
        }
        refusedSlot_.store(refused, std::memory_order_relaxed);
        end = RunEnd::StartFailed;
        return;
    }

    startTime_.store(TickCount(), std::memory_order_relaxed);
    if (params_.Val) std::fill(params_.Val, params_.Val + kNetCount, 0.0);
    const int n = scheme_.Compact();

    // Every Count of one sample, in level order and within a level in slot
    // order, gathered once so the sample loop only calls.
    struct Call {
        KMDFUNCTION entry;
        MODULE *instance;
    };
    std::array<Call, MODULES::kMaxInstances> calls{};
    int count = 0;
    const AVMODULES &types = scheme_.Types();
    for (int level = 1; level <= scheme_.levels; ++level)
        for (int s = 1; s <= n; ++s) {
            MODULE *m = scheme_.Get(s);
            if (!m || m->level != level) continue;
            const MODULE_TYPE &t = types.GetType(m->Index);
            if (t.Loaded()) calls[count++] = Call{t.Entry, m};
        }

    // The samples go in blocks: the count of samples done, the cancel flag
    // and the percentage are looked at between blocks, not between samples.
    // A block is a few milliseconds of sound at any rate, so a cancel still
    // ends the run at once and the progress moves as smoothly.
    constexpr int32_t kBlock = 256;
    // A cancel that came during the last Start computes no sample.
    ProgressCounter percent(samples);
    bool cancelled = cancel_.load(std::memory_order_relaxed);
    for (int32_t first = 0; first < samples && !cancelled;) {
        const int32_t blockEnd = samples - first > kBlock ? first + kBlock : samples;
        for (int32_t s = first; s < blockEnd; ++s)
            for (int c = 0; c < count; ++c) calls[c].entry(fnCOUNT, calls[c].instance, s);
        first = blockEnd;
        done_.store(blockEnd, std::memory_order_relaxed);
        cancelled = cancel_.load(std::memory_order_relaxed);
        if (!cancelled && percent.Step(blockEnd - 1)) progress_.store(percent.Percent(), std::memory_order_relaxed);
    }
    if (!cancelled) progress_.store(100, std::memory_order_relaxed);

    stopFailures_.store(scheme_.StopAll(), std::memory_order_relaxed);
    runOfThread = nullptr;
    end = cancelled ? RunEnd::Cancelled : RunEnd::Finished;
}

void NoteWrittenFile(const char *path) {
    if (!path || !*path || !runOfThread) return;
    std::string name = path;
    if (name[0] != '/') {
        std::error_code ec;
        const std::filesystem::path here = std::filesystem::current_path(ec);
        if (!ec) name = (here / name).string();
    }
    runOfThread->written_.push_back(std::move(name));
}

void NoteStartRefusal(const char *reason) {
    if (!reason || !runOfThread || !runOfThread->starting_) return;
    // A reason is a sentence, not a file: it is kept to a line's length.
    runOfThread->refusal_.assign(reason, strnlen(reason, 1000));
}

bool RunCancelled() { return runOfThread && runOfThread->cancel_.load(std::memory_order_relaxed); }

} // namespace kmr
