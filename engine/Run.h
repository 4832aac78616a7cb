// The calculation run: the check that refuses schematics which cannot be
// calculated and orders the others, and the calculation thread, which starts
// every instance, computes the samples level by level and stops every
// instance again.
//
// The run state is written by the calculation thread and read by any other
// thread (the editor polls it every 100 ms); every field of it is atomic.
// The end of a run is told once through a callback, called on the
// calculation thread after the run state is final; the editor posts it to its
// window, the renderer wakes its waiting main thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "Kmd.h"
#include "Module.h"
#include "Wire.h"

namespace kmr {

// The editing modes of the editor, by their numbers, which the mode buttons
// and the run check's refusals use alike; mdUnchanged leaves the mode as it is.
enum EditMode : int32_t { mdUnchanged = -1, mdMain = 0, mdDelete = 1, mdMove = 2, mdSolder = 3, mdAsk = 4, mdGo = 5 };

// Text numbers of the run's messages.
enum : int {
    kMsgNoModules = 7,
    kMsgNoWires = 8,
    kMsgCheckCaption = 9,
    kMsgNoNets = 10,
    kMsgMultiDriven = 11,
    kMsgNoMemory = 12,
    kMsgNetOutOfRange = 13,
    kMsgOneUnordered = 14,
    kMsgUnordered = 15, // a format with one %d: the count
    kMsgUnconnected = 16,
    kMsgNoDuration = 17,
    kMsgLongestDuration = 143, // a format with one %s: the longest duration
    kMsgBadRate = 145,         // a format with one %d: the rate
    kMsgNegativeDuration = 146,
    kMsgDurationNotANumber = 147,
    kMsgDurationTooLong = 148, // followed by kMsgLongestDuration
    kMsgStartFailed = 20,
    kMsgStartFailedCaption = 21,
    kMsgUndriven = 142,
};

// Help topic shown after a module refused to start.
constexpr int kHelpStartFailed = 768;

// The sample rate a run takes when the parameters hold 0.
constexpr int32_t kDefaultFreq = 44100;
// Whether a run can be calculated at `freq`: one of kCalculationRates, or 0
// standing for kDefaultFreq. The one rule for the rate a project holds and
// for a rate given on a command line.
bool IsCalculationRate(int32_t freq);
// The length of a new schematic's run, in seconds.
constexpr double kDefaultFullTime = 5.0;

// The parameters a host starts with, before any project is read: the
// default rate and length, outputs limited, file numbers from 0, and the
// host's own net values and inspector rows.
PARAMS StartParams(double *val, DESCRIPTOR *descr, char lang);

// What the run check found: on a refusal, everything the editor shows.
struct RunCheck {
    bool ok = false;     // every step passed (the scheme is ordered)
    int step = 0;        // the refusing step 1..9; 0 when ok
    int message = 0;     // text number of the message; 0 when ok
    int caption = 0;     // text number of the caption
    int count = 0;       // the number put into the message: for 15 the unordered instances, for 145 the rate
    double longest = 0;  // for message 148: the longest duration at the run's rate, in seconds
    int net = 0;         // for message 11: the net drawn in red (0 when unknown)
    int help = 0;        // help topic to open after the message; 0 none
    EditMode mode = mdUnchanged; // mode of the editor afterwards
    bool resetHighlight = true; // the mode change ends highlights (not step 4)
    bool redraw = false; // selection marks changed: redraw the scheme
    bool keepHighlight = false; // step 4: the red net stays until the next mode change
};

// Number of samples of a run at `freq` (0 standing for 44100) lasting
// `seconds`, truncated toward zero; -1 when there is no such run: a duration
// of 0, below 0 or not a number, a negative rate, or a count beyond int32.
int64_t RunSamples(int32_t freq, double seconds);

// The longest duration in whole hundredths of a second whose run at `freq`
// (0 standing for 44100) can be counted; 0 for a rate of no run.
double LongestRun(int32_t freq);

// The nine steps of the run check, in order; the first that fails refuses.
// Orders the scheme, and on refusal leaves the marks (and, for a net driven
// twice, the net drawn in red) as the editor is to show them.
RunCheck CheckRun(MODULES &scheme, WIRES &wires, const PARAMS &params);

// The message of a refused check in the loaded language: the count put into
// the message that has a place for it, and after a duration too long the
// longest one.
std::string CheckMessage(const RunCheck &check);

// The percentage of a run done after sample s, s x 100 / samples, followed
// as the run moves on (the calculation thread steps it once per block of
// samples). It changes only at the first sample where s x 100 reaches the
// next multiple of samples, so a step costs one comparison with that sample
// and the division is made only when the percentage changes.
class ProgressCounter {
public:
    explicit ProgressCounter(int32_t samples) : samples_(samples), next_(nextChange(0)) {}
    // Moves on to sample s (never backwards); true when the percentage
    // changed with it.
    bool Step(int32_t s) {
        if (s < next_) return false;
        percent_ = (int32_t)((int64_t)s * 100 / samples_);
        next_ = nextChange(percent_);
        return true;
    }
    int32_t Percent() const { return percent_; }

private:
    // The first sample whose percentage is above `percent`; none in a run
    // without samples.
    int64_t nextChange(int64_t percent) const {
        return samples_ > 0 ? ((percent + 1) * samples_ + 99) / 100 : INT64_MAX;
    }

    int64_t samples_;
    int32_t percent_ = 0;
    int64_t next_;
};

// How a run ended.
enum class RunEnd { Finished, Cancelled, StartFailed };

// The end notice; called once per run, on the calculation thread.
using RunEndNotice = std::function<void(RunEnd)>;

// The calculation thread's side of the host services of KmdHost.h, each
// acting on the run of the calling thread and doing nothing (answering
// false) on a thread that runs no calculation.
//
// Adds a wave file a recorder has completed to the written files of the run
// (ThreadGo::WrittenFiles); a relative name is taken against the current
// folder. The engine's KmrWaveWritten service calls it.
void NoteWrittenFile(const char *path);
// Keeps why the Start in progress refuses (ThreadGo::RefusalReason); only
// during the starting of a run. The engine's KmrStartRefused service calls it.
void NoteStartRefusal(const char *reason);
// Whether the run has been asked to stop. The engine's KmrRunCancelled
// service calls it.
bool RunCancelled();

// Milliseconds of the monotonic clock.
int64_t TickCount();

// The calculation thread and the run state. One object serves the program's
// runs one after another.
class ThreadGo {
public:
    ThreadGo(MODULES &scheme, WIRES &wires, PARAMS &params);
    // Cancels a run in progress and waits for its end.
    ~ThreadGo();
    ThreadGo(const ThreadGo &) = delete;
    ThreadGo &operator=(const ThreadGo &) = delete;

    // The Go command: refuses (ok false, message 0) while a run is in
    // progress; otherwise runs the check and, when it passes, starts the
    // calculation thread. `notice` is called when that run has ended; it
    // must not start another run itself.
    RunCheck Go(RunEndNotice notice);

    // Asks the running calculation to stop after the block of samples in
    // progress (a few milliseconds of sound); while the instances are being
    // started, before the next Start (a long Start sees it through the
    // KmrRunCancelled service). Only an atomic store, so a signal handler may
    // call it.
    void Cancel() { cancel_.store(true, std::memory_order_relaxed); }

    // Waits until the thread of the last run has ended (returns at once when
    // there is none).
    void Wait();

    // Run state, readable from any thread.
    bool Running() const { return running_.load(std::memory_order_acquire); }
    int32_t Progress() const { return progress_.load(std::memory_order_relaxed); }
    int32_t Samples() const { return samples_.load(std::memory_order_relaxed); }
    // Samples computed so far (all of them after a finished run).
    int32_t SamplesDone() const { return done_.load(std::memory_order_relaxed); }
    int64_t StartTime() const { return startTime_.load(std::memory_order_relaxed); }
    int64_t StopTime() const { return stopTime_.load(std::memory_order_relaxed); }
    // Instances that took part in the last run.
    int32_t Instances() const { return instances_.load(std::memory_order_relaxed); }
    // The slot whose Start refused the last run; 0 when none did (a Start
    // that answers 0 after a cancel ends the run as cancelled, not refused).
    int32_t RefusedSlot() const { return refusedSlot_.load(std::memory_order_relaxed); }
    // Why that Start refused, as the plug-in told it through the
    // KmrStartRefused service (Windows-1251, as every text of a plug-in);
    // empty when it told nothing. Read it once the run has ended.
    const std::string &RefusalReason() const { return refusal_; }
    // One bit per slot (bit s for slot s) whose Stop answered false in the
    // last run.
    uint64_t StopFailures() const { return stopFailures_.load(std::memory_order_relaxed); }
    // The wave files the recorders of the last run completed, with their
    // folders, in the order they were written. Read it once the run has
    // ended; the next run replaces it.
    const std::vector<std::string> &WrittenFiles() const { return written_; }

private:
    friend void NoteWrittenFile(const char *path);
    friend void NoteStartRefusal(const char *reason);
    friend bool RunCancelled();

    void work(RunEnd &end);

    MODULES &scheme_;
    WIRES &wires_;
    PARAMS &params_;
    std::thread thread_;
    RunEndNotice notice_;

    std::atomic<bool> running_{false};
    std::atomic<bool> cancel_{false};
    std::atomic<int32_t> progress_{0};
    std::atomic<int32_t> samples_{0};
    std::atomic<int32_t> done_{0};
    std::atomic<int64_t> startTime_{0};
    std::atomic<int64_t> stopTime_{0};
    std::atomic<int32_t> instances_{0};
    std::atomic<int32_t> refusedSlot_{0};
    std::atomic<uint64_t> stopFailures_{0};
    std::vector<std::string> written_;
    // Written by the calculation thread only.
    std::string refusal_;
    bool starting_ = false;
};

} // namespace kmr
