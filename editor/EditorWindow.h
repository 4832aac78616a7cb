// The seam between the main window and its parts (the editing modes, wire
// editing and the key commands): the state they share and the services of
// the window they call. A part holds an EditorWindow, never the window
// itself, so what a part may read and change is written here, and a change
// to one editing mode touches its own file and its test.
#pragma once

#include <QString>
#include <QWidget>
#include <cstdint>

#include "Globals.h"
#include "Run.h"

namespace kmr {

class DrawingArea;
class GoRun;

class EditorWindow {
public:
    // --- The state the parts share, kept by the window ---------------------
    bool Modified = false;    // the project has changes that are not saved
    int32_t Mode = mdMain;    // the editing mode; SetMode changes it
    int32_t SelectedType = 0; // the type of the pressed module button
    bool ErrorShown = false;  // the last Go left a refusal or failure on the screen

    // --- Services -----------------------------------------------------------
    virtual EditorEngine &Engine() = 0;
    // The window itself: the owner of messages and menus, and where the end
    // of a calculation is posted.
    virtual QWidget &Widget() = 0;
    // The drawing area: its surface, its labels and its place on the screen.
    virtual DrawingArea &Area() = 0;
    // Mode = mode, its button pressed; `reset` ends temporary highlights.
    virtual void SetMode(int mode, bool reset) = 0;
    // The message panel of the status bar; an empty text clears it.
    virtual void ShowStatus(const QString &text) = 0;
    // Where instances and wire ends may go: the window's client size and the
    // height of the toolbar that covers the top of the drawing area.
    struct AreaLimits {
        int width = 0, height = 0, toolbarHeight = 0;
    };
    virtual AreaLimits Limits() const = 0;
    // Paints the toolbar again (it lies on top of the drawing area).
    virtual void RepaintToolbar() = 0;
    // New slanted wires become right-angled paths.
    virtual bool SegConvertion() const = 0;
    virtual void ShowTipOfDay() = 0;

    // The calculation: active from its start until its end has been
    // reported; nothing may then change the scheme, the wires or the labels.
    virtual bool RunActive() const = 0;
    virtual GoRun &Run() = 0;
    // The Go command calls this once the calculation thread runs.
    virtual void RunStarted() = 0;

    // Instances are about to be removed: the inspector lets go of its own.
    virtual void InstancesAboutToChange() = 0;
    // An instance was changed by its setup dialog: the project is changed,
    // the instance is drawn again and the inspector shows its values.
    virtual void InstanceEditedOutside(int slot) = 0;

    // A gesture or command that may have changed the schematic has ended;
    // `what` (a kUndo... text) names the change. When the schematic differs
    // from before, the change becomes one step of the undo history and the
    // project counts as changed. Every change of the scheme, the wires, the
    // labels or the project's parameters ends with this call.
    virtual void Edited(int what) = 0;

protected:
    ~EditorWindow() = default;
};

} // namespace kmr
