// The services a plug-in may ask of its host program besides PARAMS.
//
// A host offers a service by defining and exporting the function declared
// here (a program exports it with ENABLE_EXPORTS or --export-dynamic, and
// includes this header so that a definition of another signature does not
// compile). A plug-in never links against them: it finds each by name at call
// time, among the symbols of the program and the libraries loaded with it,
// so it loads and runs in any host. Where a host does not offer a service
// (the renderer has no sound or help window, tests offer what they check)
// the plug-in-side call does nothing.
//
// Each service has its thread in brackets; strings are the caller's and are
// only read during the call.
#pragma once

#include <dlfcn.h>
#include <unistd.h>

#include <string>

#include "Kmd.h"

extern "C" {

// [UI thread] Starts playing the wave file `path` and returns at once; a new
// call replaces the sound that is playing.
void KmrPlaySound(const char *path);

// [UI thread] Stops what is playing.
void KmrStopSound(void);

// [UI thread] Shows topic `topic` of the HTML help tree whose index file is
// `index`.
void KmrShowHelp(const char *index, int topic);

// [calculation thread, during fnSTOP] A recorder tells its host the wave file
// it has just completed: `path` as the plug-in names it, relative to the
// current folder or absolute. The host copies the name before returning.
void KmrWaveWritten(const char *path);

// [calculation thread, during fnSTART] A Start that is about to answer 0
// tells its host why, in one short sentence without a final full stop, in the
// language of PARAMS::Lang (Windows-1251, as every text of a plug-in), e.g.
// "the file song.wav is not a PCM wave file". The host copies the text and
// shows it with its message that the module could not start; the last text
// given during the Start that refuses counts. A Start that gives none is
// reported without a reason.
void KmrStartRefused(const char *reason);

// [calculation thread] Non-zero once the run in progress is to stop (the user
// cancelled it), 0 otherwise. A Start that takes long (reading a large file)
// asks now and then, at least every few hundred milliseconds, and when it
// answers non-zero frees what it made and answers 0 at once: the run then
// ends as cancelled, not as refused. The host sees a cancel between the
// Starts of two instances and between blocks of samples by itself.
int KmrRunCancelled(void);

// [UI thread, during fnSETUP] Shows the plug-in's setup dialog `dialog` (a
// QDialog *, owned by the plug-in and parented to PARAMS::MainForm) modally,
// the way the host shows its own modal windows, and answers the dialog's
// result code. So a host whose modal windows are answered by a test answers
// the plug-ins' dialogs as well. Without the service the plug-in runs the
// dialog's own modal loop.
int KmrShowModal(void *dialog);

} // extern "C"

// The pointer type of each service and the name it is found by.
typedef decltype(&KmrPlaySound) KMRPLAYSOUND;
typedef decltype(&KmrStopSound) KMRSTOPSOUND;
typedef decltype(&KmrShowHelp) KMRSHOWHELP;
typedef decltype(&KmrWaveWritten) KMRWAVEWRITTEN;
typedef decltype(&KmrStartRefused) KMRSTARTREFUSED;
typedef decltype(&KmrRunCancelled) KMRRUNCANCELLED;
typedef decltype(&KmrShowModal) KMRSHOWMODAL;
#define KMR_PLAYSOUND_NAME KMD_STRING_OF(KmrPlaySound)
#define KMR_STOPSOUND_NAME KMD_STRING_OF(KmrStopSound)
#define KMR_SHOWHELP_NAME KMD_STRING_OF(KmrShowHelp)
#define KMR_WAVEWRITTEN_NAME KMD_STRING_OF(KmrWaveWritten)
#define KMR_STARTREFUSED_NAME KMD_STRING_OF(KmrStartRefused)
#define KMR_RUNCANCELLED_NAME KMD_STRING_OF(KmrRunCancelled)
#define KMR_SHOWMODAL_NAME KMD_STRING_OF(KmrShowModal)

// The plug-in side: one call per service, each doing nothing in a host
// without it.
namespace kmd {

// The host's service `name` as a `Service` pointer; null when the host does
// not offer it.
template <class Service>
Service HostService(const char *name) {
    return reinterpret_cast<Service>(dlsym(RTLD_DEFAULT, name));
}

// Plays the wave file `path`; an empty name plays nothing.
inline void PlaySound(const char *path) {
    if (!path || !*path) return;
    if (auto play = HostService<KMRPLAYSOUND>(KMR_PLAYSOUND_NAME)) play(path);
}

inline void StopSound() {
    if (auto stop = HostService<KMRSTOPSOUND>(KMR_STOPSOUND_NAME)) stop();
}

// Shows topic `topic` of the help, an HTML tree in Help/ below the current
// folder (Help/index.html, one page per topic). Without the help tree nothing
// happens.
inline void Help(int topic) {
    char cwd[4096];
    if (!getcwd(cwd, sizeof cwd)) return;
    std::string index = std::string(cwd) + "/Help/index.html";
    if (access(index.c_str(), F_OK) != 0) return;
    if (auto show = HostService<KMRSHOWHELP>(KMR_SHOWHELP_NAME)) show(index.c_str(), topic);
}

// Tells the host the wave file `path` was just completed. Only from Stop.
inline void WaveWritten(const char *path) {
    if (auto written = HostService<KMRWAVEWRITTEN>(KMR_WAVEWRITTEN_NAME)) written(path);
}

// Tells the host why Start is about to answer false. Only from Start; answers
// false, so a Start can end with `return kmd::StartRefused("...");`.
inline bool StartRefused(const char *reason) {
    if (auto refused = HostService<KMRSTARTREFUSED>(KMR_STARTREFUSED_NAME)) refused(reason);
    return false;
}

// True once the run is to stop; false in a host that cannot tell.
inline bool RunCancelled() {
    auto cancelled = HostService<KMRRUNCANCELLED>(KMR_RUNCANCELLED_NAME);
    return cancelled && cancelled() != 0;
}

// Shows the setup dialog through the host when the host offers it: true,
// with the dialog's result in `result`; false when the plug-in must run the
// dialog's modal loop itself.
inline bool HostShowsModal(void *dialog, int &result) {
    auto show = HostService<KMRSHOWMODAL>(KMR_SHOWMODAL_NAME);
    if (!show) return false;
    result = show(dialog);
    return true;
}

} // namespace kmd
