// The host services of a run's Start: why a Start refused, and whether the
// run has been cancelled. They stand alone, as KmrWaveWritten does, so a
// program that offers services of its own by these names links without them.
#include "KmdHost.h"
#include "Run.h"

// [calculation thread, during fnSTART]
extern "C" __attribute__((visibility("default"))) void KmrStartRefused(const char *reason) {
    kmr::NoteStartRefusal(reason);
}

// [calculation thread]
extern "C" __attribute__((visibility("default"))) int KmrRunCancelled(void) { return kmr::RunCancelled() ? 1 : 0; }
