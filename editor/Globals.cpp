/*
 * Loads the wave viewer library and keeps track of the one engine that is current.
 */
#include "Globals.h"

#include "Library.h"

namespace kmr {

namespace {
// The last engine made; it is cleared only when that same engine is destroyed.
EditorEngine *current = nullptr;
}

OSCILLA::OSCILLA(const std::string &programFolder) {
    library_ = LoadLibrary(programFolder + "/Oscilla.so");
    if (!library_) return;
    entry_ = reinterpret_cast<Entry>(FindSymbol(library_, "Function"));
    // Without the entry point the library is unloaded, so Available answers false.
    if (!entry_) {
        UnloadLibrary(library_);
        library_ = nullptr;
    }
}

OSCILLA::~OSCILLA() { UnloadLibrary(library_); }

int OSCILLA::Show(const char *filename, char lang) {
    if (!entry_ || !filename) return 0;
    // The entry takes a non-const pointer, hence the cast.
    return entry_(const_cast<char *>(filename), lang, owner_);
}

// The plug-ins start with Russian texts; the settings choose the language.
EditorEngine::EditorEngine(const std::string &programFolder)
    : Host(0), Oscilla(programFolder), ProgramFolder(programFolder) {
    current = this;
}

EditorEngine::~EditorEngine() {
    if (current == this) current = nullptr;
}

EditorEngine *EditorEngine::Current() { return current; }

} // namespace kmr
