// The host service through which recorders tell which wave files a run
// wrote. It stands alone, so a program that offers a service of its own by
// that name (a test that records the notices) links without this one.
#include "KmdHost.h"
#include "Run.h"

// [calculation thread, during fnSTOP]
extern "C" __attribute__((visibility("default"))) void KmrWaveWritten(const char *path) { kmr::NoteWrittenFile(path); }
