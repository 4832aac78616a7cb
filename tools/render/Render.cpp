// kmr-render: calculates a project without a display. It loads the plug-ins
// of kmd/ beside the program (and of the user's kmd/ when the program is
// installed), reads the project, runs the run check and the
// calculation thread, and tells which wave files the recorders wrote.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Cp1251.h"
#include "Folders.h"
#include "Host.h"
#include "Strings.h"

namespace fs = std::filesystem;

namespace {

enum Exit : int {
    kDone = 0,
    kLoadFailed = 2,
    kCheckRefused = 3,
    kStartRefused = 4,
    kStopFailed = 5,
    kBadArguments = 64,
    // Ended by a signal: 128 plus its number, as a shell reports a program
    // the signal killed.
    kHangUp = 128 + SIGHUP,
    kInterrupted = 128 + SIGINT,
    kTerminated = 128 + SIGTERM,
};

const char kUsage[] = "usage: kmr-render [--out DIR] [--rate HZ] [--time SECONDS] [--quiet] PROJECT.kpj\n";

const char kHelp[] =
    "Calculates the sound of a Kelmora project without a display.\n"
    "\n"
    "The module plug-ins are loaded from the kmd folder beside kmr-render (for an\n"
    "installed program then from the user's $XDG_DATA_HOME/kelmora/kmd), with\n"
    "English as their language. The project is checked as the editor's Go command\n"
    "checks it, then calculated sample by sample; the recorders of the project\n"
    "write their numbered wave files (Taperec00.wav, Cd00.wav, ...) into DIR.\n"
    "\n"
    "Options:\n"
    "  --out DIR       folder for the wave files (default: the current folder);\n"
    "                  made when it does not exist\n"
    "  --rate HZ       sample rate instead of the project's: 11025, 22050 or 44100\n"
    "  --time SECONDS  duration instead of the project's, above 0; the check\n"
    "                  refuses a run too long to count and says how long one may be\n"
    "  --quiet         no progress bar (it is shown on stderr when that is a terminal)\n"
    "  --help          this text\n"
    "\n"
    "Output: the path of every wave file the run wrote, one per line on stdout,\n"
    "then one summary line: samples, instances, elapsed milliseconds and\n"
    "module-samples per second. Ctrl+C (SIGINT), SIGTERM and SIGHUP cancel the\n"
    "run, also while the modules start: the samples in progress complete, every\n"
    "module is stopped, the recorders write what they have and remove their\n"
    "temporary files.\n"
    "\n"
    "Exit codes:\n"
    "  0    done\n"
    "  2    the project cannot be loaded (the reason is printed)\n"
    "  3    the schematic check refused the run (its message is printed)\n"
    "  4    a module refused to start (its slot, type and, when it gives one,\n"
    "       its reason are printed)\n"
    "  5    a module failed to stop (their slots and types are printed)\n"
    "  64   bad arguments\n"
    "  129  cancelled by SIGHUP\n"
    "  130  cancelled by SIGINT\n"
    "  143  cancelled by SIGTERM\n";

struct Options {
    std::string out = ".";
    std::optional<int32_t> rate;
    std::optional<double> time;
    bool quiet = false;
    bool help = false;
    std::string project;
};

// Parses the whole text as a number; false for anything else.
bool parseInt(const char *text, long &value) {
    if (!*text) return false;
    errno = 0;
    char *end = nullptr;
    value = std::strtol(text, &end, 10);
    return errno == 0 && *end == 0;
}

bool parseDouble(const char *text, double &value) {
    if (!*text) return false;
    errno = 0;
    char *end = nullptr;
    value = std::strtod(text, &end);
    return errno == 0 && *end == 0;
}

// Answers the error text, empty when the arguments are good.
std::string parseArguments(int argc, char **argv, Options &o) {
    bool endOfOptions = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (endOfOptions || arg.empty() || arg[0] != '-' || arg == "-") {
            if (!o.project.empty()) return "more than one project given";
            o.project = arg;
            continue;
        }
        if (arg == "--") {
            endOfOptions = true;
            continue;
        }
        if (arg == "--help" || arg == "-h") {
            o.help = true;
            continue;
        }
        if (arg == "--quiet" || arg == "-q") {
            o.quiet = true;
            continue;
        }
        // Options with a value, as "--name VALUE" or "--name=VALUE".
        std::string name = arg, value;
        size_t eq = arg.find('=');
        if (eq != std::string::npos) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
        } else if (name == "--out" || name == "--rate" || name == "--time") {
            if (i + 1 >= argc) return name + " needs a value";
            value = argv[++i];
        }
        if (name == "--out") {
            if (value.empty()) return "--out needs a folder";
            o.out = value;
        } else if (name == "--rate") {
            // The rule of the run check, without the 0 that stands for the
            // project's default.
            long hz = 0;
            if (!parseInt(value.c_str(), hz) || hz <= 0 || hz > INT32_MAX || !kmr::IsCalculationRate((int32_t)hz))
                return "--rate must be 11025, 22050 or 44100, not '" + value + "'";
            o.rate = (int32_t)hz;
        } else if (name == "--time") {
            double s = 0;
            if (!parseDouble(value.c_str(), s) || !std::isfinite(s) || !(s > 0.0))
                return "--time must be a number of seconds above 0, not '" + value + "'";
            o.time = s;
        } else {
            return "unknown option " + name;
        }
    }
    if (!o.help && o.project.empty()) return "no project given";
    return {};
}

// SIGINT, SIGTERM and SIGHUP ask the running calculation to stop; the first
// of them gives the exit code. Every store is lock-free.
std::atomic<kmr::ThreadGo *> gRun{nullptr};
std::atomic<int> gSignal{0};
static_assert(std::atomic<kmr::ThreadGo *>::is_always_lock_free && std::atomic<int>::is_always_lock_free);

extern "C" void onSignal(int number) {
    int none = 0;
    gSignal.compare_exchange_strong(none, number);
    if (kmr::ThreadGo *run = gRun.load()) run->Cancel();
}

// The signals that cancel a run, each with its exit code; the first stands
// for a cancel of no known signal.
const struct CancelSignal {
    int number;
    int exit;
    const char *name;
} kCancelSignals[] = {{SIGINT, kInterrupted, "SIGINT"}, {SIGTERM, kTerminated, "SIGTERM"}, {SIGHUP, kHangUp, "SIGHUP"}};

const CancelSignal &cancelSignal(int number) {
    for (const CancelSignal &c : kCancelSignals)
        if (c.number == number) return c;
    return kCancelSignals[0];
}

// A text of the language table, or `fallback` when no table could be loaded.
std::string text(int number, const char *fallback) {
    const char *t = GetString(number);
    return *t ? std::string(t) : std::string(fallback);
}

// A module's text (Windows-1251) for the terminal.
std::string moduleText(const std::string &text) { return kmr::Cp1251ToUtf8(text); }

std::string describeSlot(const MODULES &scheme, int slot) {
    const MODULE *m = scheme.Get(slot);
    std::string s = "slot " + std::to_string(slot);
    if (m) s += " (" + std::string(scheme.Types().TypeName(m->Index)) + ")";
    return s;
}

void drawProgress(int percent) {
    const int width = 40;
    int filled = std::clamp(percent, 0, 100) * width / 100;
    std::string bar(filled, '#');
    bar.append(width - filled, '-');
    std::fprintf(stderr, "\r[%s] %3d %%", bar.c_str(), percent);
    std::fflush(stderr);
}

void clearProgress() {
    std::fprintf(stderr, "\r%*s\r", 48, "");
    std::fflush(stderr);
}

} // namespace

int main(int argc, char **argv) {
    Options o;
    std::string error = parseArguments(argc, argv, o);
    if (!error.empty()) {
        std::fprintf(stderr, "kmr-render: %s\n%s", error.c_str(), kUsage);
        return kBadArguments;
    }
    if (o.help) {
        std::printf("%s\n%s", kUsage, kHelp);
        return kDone;
    }

    // Installed before anything is loaded: a signal that comes while the
    // plug-ins or the project load ends the program before the run.
    struct sigaction sa {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    for (const CancelSignal &c : kCancelSignals) sigaction(c.number, &sa, nullptr);

    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    const fs::path programDir = ec ? fs::current_path() : self.parent_path();
    // Names given relative to where kmr-render was started stay so after it
    // changes into the output folder.
    const fs::path project = fs::absolute(o.project, ec);
    const fs::path out = fs::absolute(o.out, ec);
    fs::create_directories(out, ec);
    if (!fs::is_directory(out) || ::chdir(out.c_str()) != 0) {
        std::fprintf(stderr, "kmr-render: cannot write into the folder %s\n", o.out.c_str());
        return kBadArguments;
    }

    kmr::Host host(1); // the plug-ins' English texts
    Language.SetFolder(programDir.string());
    Language.LoadLanguage(1);
    // The program's kmd/ and, for an installed program, the user's kmd/ that
    // the module wizard builds into.
    const std::vector<std::string> pluginFolders = kmr::WorkFoldersOf(programDir.string()).plugins;
    std::string folderList;
    for (const std::string &folder : pluginFolders) folderList += (folderList.empty() ? "" : " or ") + folder;
    for (const kmr::PluginLoad &load : host.LoadPlugins(pluginFolders))
        if (load.type < 0)
            std::fprintf(stderr, "kmr-render: kmd/%s is not loaded: %s\n", load.file.c_str(), load.reason.c_str());

    std::string unknownType, why;
    if (!host.LoadProject(project.string(), [&](const char *name) { unknownType = name; }, &why)) {
        if (!unknownType.empty())
            std::fprintf(stderr, "kmr-render: cannot load %s: the module type %s is not installed in %s\n",
                         o.project.c_str(), unknownType.c_str(), folderList.c_str());
        else
            std::fprintf(stderr, "kmr-render: cannot load %s: %s\n", o.project.c_str(), why.c_str());
        return kLoadFailed;
    }
    if (o.rate) host.Params.Freq = *o.rate;
    if (o.time) host.Params.FullTime = *o.time;

    const MODULES &scheme = host.Scheme;
    kmr::ThreadGo &run = host.Go;
    gRun.store(&run);
    if (const int number = gSignal.load()) {
        std::fprintf(stderr, "kmr-render: cancelled by %s before the run\n", cancelSignal(number).name);
        return cancelSignal(number).exit;
    }

    const bool showProgress = !o.quiet && ::isatty(STDERR_FILENO);
    kmr::RunEnd end = kmr::RunEnd::Finished;
    const kmr::RunCheck check = host.Calculate(end, [&run, showProgress] {
        // A signal that came while the run was being set up.
        if (gSignal.load()) run.Cancel();
        if (showProgress) drawProgress(run.Progress());
    });
    gRun.store(nullptr);
    if (!check.ok) {
        std::string message = check.message ? kmr::CheckMessage(check) : std::string();
        if (message.empty()) message = "the schematic cannot be calculated (message " + std::to_string(check.message) + ")";
        std::fprintf(stderr, "kmr-render: %s\n", message.c_str());
        if (check.net) std::fprintf(stderr, "  net %d\n", check.net);
        for (int s = 1; s < MODULES::kSlotCount; ++s)
            if (scheme.Selected(s)) std::fprintf(stderr, "  module in %s\n", describeSlot(scheme, s).c_str());
        return kCheckRefused;
    }
    if (showProgress) clearProgress();

    int code = kDone;
    if (end == kmr::RunEnd::StartFailed) {
        std::string reason = run.RefusalReason().empty() ? std::string() : ": " + moduleText(run.RefusalReason());
        std::fprintf(stderr, "kmr-render: %s\n  module in %s%s\n",
                     text(kmr::kMsgStartFailed, "A module could not start the calculation.").c_str(),
                     describeSlot(scheme, run.RefusedSlot()).c_str(), reason.c_str());
        code = kStartRefused;
    }
    if (uint64_t failed = run.StopFailures()) {
        std::fprintf(stderr, "kmr-render: a module failed to stop; what it wrote may be incomplete\n");
        for (int s = 1; s < MODULES::kSlotCount; ++s)
            if (failed & (uint64_t(1) << s)) std::fprintf(stderr, "  module in %s\n", describeSlot(scheme, s).c_str());
        if (code == kDone) code = kStopFailed;
    }
    if (end == kmr::RunEnd::Cancelled) {
        const CancelSignal &by = cancelSignal(gSignal.load());
        std::fprintf(stderr, "kmr-render: cancelled by %s after %d of %d samples\n", by.name, run.SamplesDone(),
                     run.Samples());
        code = by.exit;
    }

    for (const std::string &file : run.WrittenFiles()) std::printf("%s\n", file.c_str());
    if (end != kmr::RunEnd::StartFailed) {
        const int64_t samples = run.SamplesDone();
        const int64_t instances = run.Instances();
        const int64_t elapsed = std::max<int64_t>(run.StopTime() - run.StartTime(), 0);
        const double rate = (double)(samples * instances) * 1000.0 / (double)std::max<int64_t>(elapsed, 1);
        std::printf("%lld samples, %lld instances, %lld ms, %.0f module-samples/s\n", (long long)samples,
                    (long long)instances, (long long)elapsed, rate);
    }
    std::fflush(stdout);
    return code;
}
