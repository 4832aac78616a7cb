// The main program's engine objects, made before any window exists and
// released at program end: the host of the plug-ins and the schematic, the
// copied module type and the loader of the wave viewer library.
#pragma once

#include <string>
#include <vector>

#include "Host.h"
#include "ModuleCopy.h"

namespace kmr {

// The wave viewer library "Oscilla.so" of the program folder, loaded when
// made and kept to the end; without the library or its entry point the
// built-in viewer is unavailable and Show does nothing.
class OSCILLA {
public:
    using Entry = int (*)(char *filename, char lang, void *owner);

    explicit OSCILLA(const std::string &programFolder);
    ~OSCILLA();
    OSCILLA(const OSCILLA &) = delete;
    OSCILLA &operator=(const OSCILLA &) = delete;

    void SetOwner(void *owner) { owner_ = owner; }
    bool Available() const { return entry_ != nullptr; }
    // Shows the wave file in the viewer; answers the viewer's result, 0 when
    // there is no viewer.
    int Show(const char *filename, char lang);

private:
    void *library_ = nullptr;
    Entry entry_ = nullptr;
    void *owner_ = nullptr;
};

// The main program's host: the plug-ins, the schematic and its calculation
// (Host), with what only the editor has besides.
class EditorEngine : public Host {
public:
    // `programFolder` holds the libraries the program loads by name.
    explicit EditorEngine(const std::string &programFolder);
    ~EditorEngine();
    EditorEngine(const EditorEngine &) = delete;
    EditorEngine &operator=(const EditorEngine &) = delete;

    // The engine of the running program; the viewing hooks handed to the
    // plug-ins reach it through here.
    static EditorEngine *Current();

    // The type copied last, kept across New and Open.
    MODULECOPY ModuleCopy;
    OSCILLA Oscilla;
    std::string ProgramFolder;
    // The folders the start-up scan loads plug-ins from, in order: "kmd" of
    // the current folder unless the program works apart from its folder.
    std::vector<std::string> PluginFolders{"kmd"};
};

// The viewing hooks of PARAMS (Hooks.cpp): show a wave file in the outside
// viewer the settings choose or else in the built-in one, and start the
// spectrum program for it.
void WaveShowHook(char *filename);
void SpectrumShowHook(char *filename);

} // namespace kmr
