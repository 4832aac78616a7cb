/*
 * EditModes turns presses on the drawing area and its labels, timer ticks and context-menu
 * commands into edits of the engine's scheme, wires and labels. A gesture starts on a press:
 * placing a new instance or moving one, with laying and dragging wires handled through
 * WireGestures. While the mouse moves, the gesture draws inverted ghosts, which a second inversion
 * removes. It ends on release or on a second press, or a right press cancels it. Finished edits
 * set Modified and call Edited with their undo kind. While a calculation runs (Locked), whatever
 * would change the scheme returns at once. Flash starts highlights, and the 100 ms timer or the
 * next press ends them.
 */
#include "Modes.h"

#include <QAction>
#include <QCursor>
#include <QLabel>
#include <QMenu>
#include <QTimer>
#include <algorithm>
#include <cstring>
#include <vector>

#include "Cp1251.h"
#include "Help.h"
#include "ModuleCopy.h"
#include "Strings.h"
#include "Uaboutmo.h"
#include "Ugo.h"
#include "Umessage.h"
#include "Texts.h"

namespace kmr {

namespace {


CPOINT Point(QPoint p) { return CPOINT{p.x(), p.y()}; }

// Labels the user adds carry the language's word for a text.
std::string NewLabelText() { return Utf8ToCp1251(GetString(kTextNewLabel)); }

} // namespace

EditModes::EditModes(EditorWindow &window, QObject *parent) : QObject(parent), w_(window) {
    // Every rubber line that stands in for a moved wire draws on the area's surface, and that
    // surface is set here once for all records.
    for (MOVEDSEGMENT &m : Moved) m.line.surface = &w_.Area().Surface();
    CreateMenus();
    // The menus are built before the area starts sending its input here, because a right press
    // pops them up.
    w_.Area().SetInput(this);

    Timer1 = new QTimer(this);
    // The tick counts down highlights and, during a calculation, shows its progress.
    Timer1->setInterval(100);
    connect(Timer1, &QTimer::timeout, this, &EditModes::Timer1Timer);
    Timer1->start();
}

EditModes::~EditModes() = default;

// A null argument selects noWires_, so wires_ is never null and its callers need no check.
void EditModes::SetWireGestures(WireGestures *gestures) { wires_ = gestures ? gestures : &noWires_; }

bool EditModes::Locked() const { return w_.RunActive(); }

void EditModes::Changed() { w_.Area().update(); }

void EditModes::ShowSlot(int slot) { w_.ShowStatus(Text(kTextModule) + QString::number(slot)); }

void EditModes::SetupInstance(int slot) {
    MODULES &scheme = w_.Engine().Scheme;
    MODULE *m = scheme.Get(slot);
    if (!m) return;
    const MODULE_TYPE &type = scheme.Types().GetType(m->Index);
    if (!type.Loaded()) return;
    // What the dialog stored is part of the project and shown elsewhere.
    const int size = std::max(kmr::plugin::Size(type), int(sizeof(MODULE)));
    const std::vector<char> before(reinterpret_cast<const char *>(m), reinterpret_cast<const char *>(m) + size);
    kmr::plugin::Setup(type, m);
    if (std::memcmp(before.data(), m, size_t(size)) != 0) w_.InstanceEditedOutside(slot);
}

// ---------------------------------------------------------------------------
// Mouse

void EditModes::FormMouseDown(Qt::MouseButton button, QPoint p) {
    // Nothing the calculation uses may change under it: not even a
    // highlight ends (that would redraw the scheme it compacts).
    if (Locked()) return;
    // Any press ends a pending highlight before it does anything else.
    ResetHighlight();
    EditorEngine &e = w_.Engine();
    const CPOINT at = Point(p);

    // Only the first running gesture is cancelled, tested in the order placing, moving, laying,
    // dragging.
    if (button == Qt::RightButton) {
        // A gesture in progress ends as cancelled, and that is all.
        if (placing) {
            EndPlacing(p, true);
            return;
        }
        if (moving) {
            EndMove(p, true);
            return;
        }
        if (wires_->Laying()) {
            wires_->EndLaying(p, true);
            return;
        }
        if (wires_->Dragging()) {
            wires_->EndDrag(p, true);
            return;
        }
        if (const int slot = e.Scheme.FindAt(at)) {
            ShowSlot(slot);
            ModuleCtx = slot;
            PopupMenuModule->popup(w_.Area().mapToGlobal(p));
        } else {
            // The empty spot is kept, so paste and add-text act where the menu was opened.
            PopupPoint = p;
            PopupMenuMain->popup(w_.Area().mapToGlobal(p));
        }
        return;
    }

    // The instance's own type sees the press first and may keep it.
    if (const int slot = e.Scheme.FindAt(at)) {
        MODULE *m = e.Scheme.Get(slot);
        const MODULE_TYPE &type = e.Types.GetType(m->Index);
        // The plug-in receives the point relative to the instance's location. When it answers
        // true, the mode's action is skipped.
        if (type.Loaded() && kmr::plugin::MouseDown(type, m, KmdPackPoint(at.x - m->loc.x, at.y - m->loc.y))) return;
    }

    switch (w_.Mode) {
    case mdMain:
        MainModeClick(p);
        break;
    case mdDelete:
        // In delete mode the instance under the pointer goes first; only where none is does a wire
        // segment get deleted.
        if (const int slot = e.Scheme.FindAt(at)) {
            w_.Modified = true;
            w_.InstancesAboutToChange();
            e.Scheme.DeleteInstance(slot);
            e.Wires.DrawAllSegments();
            w_.Edited(kUndoDeleteModule);
        } else {
            DeleteSegmentCommand(p);
        }
        break;
    case mdMove:
        // A second press ends a move, so click-then-click works as well as press-drag-release.
        // Elsewhere the press starts a move on an instance, ends a junction drag, or starts a new
        // one at the point snapped to the 8 grid.
        if (moving) {
            EndMove(p, false);
        } else if (const int slot = e.Scheme.FindAt(at)) {
            StartMove(p, slot);
        } else if (wires_->Dragging()) {
            wires_->EndDrag(p, false);
        } else {
            wires_->StartJunctionDrag(Snap8(at));
        }
        break;
    case mdSolder:
        wires_->StartLaying(p);
        break;
    case mdAsk:
        AskModeClick(p);
        break;
    default: // Go: the button starts a calculation, the area does nothing
        break;
    }
}

void EditModes::FormMouseMove(QPoint p) {
    // The position is recorded even while locked, because the key commands act at it.
    LastMouse = p;
    if (Locked()) return;
    EditorEngine &e = w_.Engine();
    Surface *surface = &w_.Area().Surface();
    if (w_.Mode == mdMain && placing) {
        // Drawing inverted at the old point erases the ghost; it is then drawn again at the
        // pointer.
        e.Types.DrawTypePicture(placingType_, surface, ghost.x, ghost.y, RasterOp::Invert);
        ghost = Point(p);
        e.Types.DrawTypePicture(placingType_, surface, ghost.x, ghost.y, RasterOp::Invert);
    } else if (w_.Mode == mdMove && moving) {
        MODULE *m = e.Scheme.Get(moving);
        DrawInstance(m, surface, RasterOp::Invert);
        // Subtracting grab keeps the instance at the same offset from the pointer as where it was
        // taken.
        m->loc = Point(p) - grab;
        if (wiresFollow) {
            HideMovedLines();
            ShowMovedLines();
        }
        DrawInstance(m, surface, RasterOp::Invert);
    } else if (w_.Mode == mdMove && wires_->Dragging()) {
        wires_->DragMove(p);
    } else if (w_.Mode == mdSolder && wires_->Laying()) {
        wires_->LayingMove(p);
    }
}

void EditModes::FormMouseUp(Qt::MouseButton, QPoint p) {
    if (Locked()) return;
    // Whatever gesture is running ends as done, not cancelled; the order is move, drag, placing,
    // laying.
    if (moving) EndMove(p, false);
    if (wires_->Dragging()) wires_->EndDrag(p, false);
    if (placing) EndPlacing(p, false);
    if (wires_->Laying()) wires_->EndLaying(p, false);
}

void EditModes::MainModeClick(QPoint p) {
    EditorEngine &e = w_.Engine();
    // With no selected type, or during placing, nothing happens. A press on an instance opens its
    // setup instead of placing.
    if (!e.Types.TypeExists(w_.SelectedType) || placing) return;
    if (const int slot = e.Scheme.FindAt(Point(p))) {
        ShowSlot(slot);
        SetupInstance(slot);
        return;
    }
    // The type is kept for the whole gesture, so the picture that is removed
    // is always the one that was drawn.
    placingType_ = w_.SelectedType;
    ghost = Point(p);
    e.Types.DrawTypePicture(placingType_, &w_.Area().Surface(), ghost.x, ghost.y, RasterOp::Invert);
    placing = true;
}

void EditModes::EndPlacing(QPoint p, bool cancelled) {
    EditorEngine &e = w_.Engine();
    // The flag is cleared and the ghost erased before any check, so a cancelled or refused placing
    // leaves no trace.
    placing = false;
    e.Types.DrawTypePicture(placingType_, &w_.Area().Surface(), ghost.x, ghost.y, RasterOp::Invert);
    if (cancelled) return;
    const CPOINT at = Point(p);
    const CPOINT q = Snap16(at);
    if (!CanPlaceAt(q)) return;
    const MODULE_TYPE &type = e.Types.GetType(placingType_);
    if (!type.Bitmap || type.Bitmap->Empty()) return;
    const int32_t w = type.Bitmap->width, h = type.Bitmap->height;
    // If any of the four test points lies on an existing instance, nothing is placed.
    for (const CPOINT corner : {at, q + CPOINT{0, h}, q + CPOINT{w, 0}, q + CPOINT{w, h}})
        if (e.Scheme.FindAt(corner)) return;
    w_.Modified = true;
    const int slot = e.Scheme.AddInstance(type, placingType_);
    // Slot 0 means the scheme did not add the instance.
    if (!slot) return;
    e.Scheme.Get(slot)->loc = q;
    e.Scheme.DrawOne(slot);
    ConnectPins(slot);
    w_.Edited(kUndoPlaceModule);
}

void EditModes::StartMove(QPoint p, int slot) {
    EditorEngine &e = w_.Engine();
    Surface *surface = &w_.Area().Surface();
    MODULE *m = e.Scheme.Get(slot);
    moving = slot;
    moveStart = m->loc;
    EraseInstance(m, surface);
    // grab is the pointer's offset inside the instance, kept for the whole move.
    grab = Point(p) - m->loc;

    // A record with slot 0 marks the end of the list in use.
    for (MOVEDSEGMENT &r : Moved) r.slot = 0;
    wiresFollow = false;
    // The engine turns each segment so that its end a lies at the pin; only
    // a wire between two pins of this instance moves at both ends.
    movedCount_ = CollectPinEnds(e.Wires, e.Scheme, slot, movedEnds_, kMaxMovedEnds);
    for (int i = 0; i < movedCount_; ++i) {
        const SEGMENT *s = e.Wires.Slot(movedEnds_[i].slot);
        MOVEDSEGMENT &r = Moved[size_t(i)];
        r.segment = *s;
        // The swap turns each copy so that its a end lies at the pin; ShowMovedLines then holds b
        // as the fixed end.
        if (movedEnds_[i].end == 1) std::swap(r.segment.a, r.segment.b);
        r.slot = movedEnds_[i].slot;
        r.pin = movedEnds_[i].pin;
        // The real segment is erased while its rubber line stands in for it.
        s->EraseSegment(surface);
        wiresFollow = true;
    }
    ShowMovedLines();
    DrawInstance(m, surface, RasterOp::Invert);
}

void EditModes::ShowMovedLines() {
    const MODULE *m = w_.Engine().Scheme.Get(moving);
    for (size_t i = 0; i < Moved.size() && Moved[i].slot; ++i) {
        MOVEDSEGMENT &r = Moved[i];
        // A segment recorded twice (both ends on this instance) is shown
        // once, between its two pins.
        CPOINT fixed = r.segment.b;
        bool shown = true;
        for (size_t j = 0; j < Moved.size() && Moved[j].slot; ++j) {
            if (j == i || Moved[j].slot != r.slot) continue;
            if (j < i) shown = false;
            fixed = PinPosition(m, Moved[j].pin);
        }
        if (!shown) continue;
        const CPOINT moved = PinPosition(m, r.pin);
        r.line.SetLine(fixed.x, fixed.y, moved.x, moved.y, kWhite);
    }
}

void EditModes::HideMovedLines() {
    // Every record's line is hidden, from last to first, not only the records in use.
    for (size_t i = Moved.size(); i-- > 0;) Moved[i].line.Hide();
}

void EditModes::EndMove(QPoint p, bool cancelled) {
    EditorEngine &e = w_.Engine();
    Surface *surface = &w_.Area().Surface();
    MODULE *m = e.Scheme.Get(moving);
    CPOINT r = Point(p) - grab;
    // This erases the ghost at its last position before the final place is chosen.
    DrawInstance(m, surface, RasterOp::Invert);
    if (!cancelled) {
        r = Snap16(r);
        bool refused = true;
        // The snapped place is refused when it lies outside the area or when any corner falls on
        // another instance; FindAtExcept leaves the moving one out.
        if (CanPlaceAt(r)) {
            m->loc = r;
            w_.Modified = true;
            const CPOINT end = m->end, loc = m->loc;
            refused = false;
            for (const CPOINT corner : {loc, loc + CPOINT{0, end.y}, loc + CPOINT{end.x, 0}, loc + end})
                refused = refused || e.Scheme.FindAtExcept(corner, moving) != 0;
        }
        cancelled = refused;
    }
    // A cancelled or refused move leaves the instance where it started, on
    // the grid, with its wires unchanged.
    if (cancelled) m->loc = moveStart;
    if (wiresFollow) {
        HideMovedLines();
        if (cancelled) {
            // The wires go back as they were: each is redrawn in black and its record is cleared.
            for (MOVEDSEGMENT &rec : Moved)
                if (rec.slot) {
                    if (const SEGMENT *s = e.Wires.Slot(rec.slot)) s->DrawSegment(surface, kBlack);
                    rec.slot = 0;
                }
        } else {
            // The wire ends that were collected follow the instance's new pin positions.
            FollowPins(e.Wires, e.Scheme, moving, movedEnds_, movedCount_);
            for (MOVEDSEGMENT &rec : Moved) rec.slot = 0;
        }
    }
    const int slot = moving;
    // moving is cleared before the full redraw, which draws wires and then instances on top.
    moving = 0;
    movedCount_ = 0;
    wiresFollow = false;
    e.Scheme.DrawOne(slot);
    e.Wires.DrawAllSegments();
    e.Scheme.DrawAll();
    // A cancelled move makes no undo step and joins no pins.
    if (cancelled) return;
    // Pins that sat on the middle of a wire have left it; pins that now lie
    // on one join its net.
    DropUnreachedPinNets(e.Wires, e.Scheme);
    ConnectPins(slot);
    w_.Edited(kUndoMoveModule);
}

void EditModes::AskModeClick(QPoint p) {
    EditorEngine &e = w_.Engine();
    w_.ShowStatus(QString());
    // A wire segment under the pointer takes precedence over an instance.
    if (const int slot = FindSegmentAt(e.Wires, Point(p))) {
        const int net = e.Wires.Slot(slot)->net;
        // Instances on the net are redrawn only when some were selected. Flash then colours the
        // net white and starts the countdown.
        if (e.Scheme.SelectOnNet(net) > 0) e.Scheme.DrawAll();
        Flash(0, net, kWhite);
        w_.ShowStatus(Text(kTextNet) + QString::number(net) + Text(kTextSegment) + QString::number(slot));
    } else if (const int slot = e.Scheme.FindAt(Point(p))) {
        ShowSlot(slot);
        SetupInstance(slot);
    }
}

void EditModes::DeleteSegmentCommand(QPoint p) {
    if (Locked()) return;
    EditorEngine &e = w_.Engine();
    // When nothing was deleted, nothing is marked changed.
    if (!DeleteSegmentAt(e.Wires, e.Scheme, Point(p))) return;
    w_.Modified = true;
    e.Scheme.DrawAll();
    e.Wires.DrawAllSegments();
    Changed();
    w_.Edited(kUndoDeleteSegment);
}

bool EditModes::CanPlaceAt(CPOINT p) const {
    const EditorWindow::AreaLimits a = w_.Limits();
    const int64_t W = a.width, H = a.height, T = a.toolbarHeight;
    // The top-left must lie within x 0..W-32 and y T..H-T-24. With W=640, H=480 and T=30 that is x
    // 0..608 and y 30..426.
    return p.x >= 0 && p.x <= W - 32 && p.y >= 0 && p.y >= T && p.y <= H - T - 24;
}

bool EditModes::CanPutPoint(CPOINT p) const {
    const EditorWindow::AreaLimits a = w_.Limits();
    const int64_t W = a.width, H = a.height, T = a.toolbarHeight;
    // CanPutPoint uses the same bounds as CanPlaceAt but without the instance margins.
    return p.x >= 0 && p.x <= W && p.y >= 0 && p.y >= T && p.y <= H - T;
}

void EditModes::ConnectPins(int slot) {
    EditorEngine &e = w_.Engine();
    const PinConnections joined = kmr::ConnectPins(e.Wires, e.Scheme, slot);
    // Each net the pins joined flashes yellow, with the instance selected.
    for (int i = 0; i < joined.count; ++i) Flash(slot, joined.net[i], kYellow);
}

// ---------------------------------------------------------------------------
// Labels

void EditModes::LabelMouseDown(int slot, Qt::MouseButton button, QPoint, QPoint global) {
    if (Locked()) return;
    LABCLASS &labels = w_.Engine().Labels;
    if (button == Qt::RightButton) {
        LabelCtx = slot;
        // The slot is kept here and in the label table, where the menu commands look for it.
        labels.MenuLabel = slot;
        PopupMenuLabel->popup(global);
        return;
    }
    QLabel *widget = w_.Area().LabelWidget(slot);
    if (!widget) return;
    DragLabel = slot;
    labels.DraggedLabel = slot;
    // The pointer takes the label by its top-left corner, which then
    // follows it.
    labelGrab_ = widget->mapToGlobal(QPoint(0, 0));
    QCursor::setPos(labelGrab_);
    widget->raise();
    labelDragging_ = true;
    labelMoved_ = false;
}

void EditModes::LabelMouseMove(int slot, QPoint global) {
    if (!labelDragging_ || slot != DragLabel || Locked()) return;
    // A first movement under 2 pixels (Manhattan distance) is ignored, so a plain click does not
    // count as a move. Once the label has moved, every motion applies.
    if (!labelMoved_ && (global - labelGrab_).manhattanLength() < 2) return;
    labelMoved_ = true;
    LABEL *label = w_.Engine().Labels.Get(slot);
    QLabel *widget = w_.Area().LabelWidget(slot);
    if (!label || !widget) return;
    // The pointer holds the corner, so the corner is the pointer's point in area coordinates.
    const QPoint corner = w_.Area().mapFromGlobal(global);
    label->Left = corner.x();
    label->Top = corner.y();
    widget->move(corner);
    // Moving a child of the drawing area repaints the area under the
    // toolbar, which lies on top of it; the toolbar is painted again.
    w_.RepaintToolbar();
    // The label's place is part of the project.
    w_.Modified = true;
}

void EditModes::LabelMouseUp(int) {
    // Only a drag that actually moved makes an undo step. The flags are reset even while locked.
    const bool moved = labelDragging_ && labelMoved_;
    labelDragging_ = false;
    labelMoved_ = false;
    if (moved && !Locked()) w_.Edited(kUndoMoveText);
}

// ---------------------------------------------------------------------------
// Highlights, timer and modes

void EditModes::Flash(int slot, int net, uint32_t colour) {
    EditorEngine &e = w_.Engine();
    // Slot 0 or net 0 is skipped. The countdown restarts at kFlashTicks, so the latest flash
    // decides when all highlights end.
    if (slot) e.Scheme.Select(slot);
    if (net) e.Wires.DrawNet(net, colour);
    HighlightPending = true;
    HighlightCountdown = kFlashTicks;
}

void EditModes::ResetHighlight() {
    // Nothing happens with no highlight pending or while a calculation runs.
    if (!HighlightPending || Locked()) return;
    EditorEngine &e = w_.Engine();
    HighlightCountdown = 0;
    HighlightPending = false;
    e.Scheme.DeselectAll();
    e.Wires.DrawAllSegments();
    e.Scheme.DrawAll();
    Changed();
}

void EditModes::Timer1Timer() {
    // During a calculation the tick only shows the progress, and a progress of -1 is not shown.
    if (w_.RunActive()) {
        // The countdown waits: ending a highlight would redraw the scheme.
        const int progress = w_.Run().Progress();
        if (w_.Run().Running() && progress != -1)
            w_.ShowStatus(Text(kTextCalculating) + QString::number(progress) + QStringLiteral(" %"));
        return;
    }
    // A countdown of 0 never ends by itself. Otherwise n ends the highlight after n ticks, about n
    // × 100 ms.
    if (HighlightCountdown != 0 && --HighlightCountdown == 0) {
        w_.Engine().Scheme.DeselectAll();
        ResetHighlight();
        Changed();
    }
}

void EditModes::ModeButtonClick(int mode) {
    w_.SetMode(mode, true);
    if (w_.ErrorShown) {
        w_.ErrorShown = false;
        // A countdown of 1 clears the marks an error left on the next tick.
        HighlightCountdown = 1;
    }
}

// ---------------------------------------------------------------------------
// Calculation

void EditModes::TBGoClick() {
    EditorEngine &e = w_.Engine();
    // A press while a run is active or starting does nothing.
    if (w_.RunActive() || e.Go.Running()) return;
    w_.SetMode(mdGo, true);
    if (w_.ErrorShown) {
        w_.ErrorShown = false;
        HighlightCountdown = 1;
    }
    // The check runs before starting; the run's end is posted to the main window.
    const RunCheck check = e.Go.Go(PostRunEndTo(&w_.Widget()));
    if (check.ok) {
        w_.RunStarted();
        return;
    }
    if (check.message == 0) return; // a run is still going
    if (check.redraw) e.Scheme.DrawAll();
    Changed();
    MessageWindow(&w_.Widget(), e.Params.Lang, QString::fromStdString(CheckMessage(check)), Text(check.caption));
    if (check.mode != mdUnchanged) w_.SetMode(int(check.mode), check.resetHighlight);
    // The help topic is held only while it is being shown.
    PendingHelp = check.help;
    if (PendingHelp != 0) ShowHelpTopic(PendingHelp);
    PendingHelp = 0;
    w_.ErrorShown = true;
    // What the refusal marks and colours stays until the next press or mode
    // button, which ends it like any highlight.
    HighlightPending = true;
    // With the countdown at 0, the timer never clears these marks.
    HighlightCountdown = 0;
}

void EditModes::GoEnded(RunEnd end, int64_t elapsedMs, bool quiet) {
    EditorEngine &e = w_.Engine();
    // Whatever highlight was counting down stops being timed.
    HighlightCountdown = 0;
    switch (end) {
    case RunEnd::Finished: {
        w_.SetMode(mdAsk, true);
        // The time is shown as seconds with three decimals: 12345 ms gives "12.345"; a negative
        // time shows as 0.
        const int64_t ms = std::max<int64_t>(elapsedMs, 0);
        w_.ShowStatus(Text(kTextCalculatedIn) + QString::number(ms / 1000) + QLatin1Char('.') +
                               QStringLiteral("%1").arg(int(ms % 1000), 3, 10, QLatin1Char('0')) + Text(kTextSecondsUnit));
        break;
    }
    case RunEnd::Cancelled:
        w_.SetMode(mdMain, true);
        w_.ShowStatus(Text(kTextCalculationCancelled));
        break;
    case RunEnd::StartFailed:
        PendingHelp = kHelpStartFailed;
        // This is recomputed below from the selections the calculation left.
        HighlightPending = false;
        w_.SetMode(mdAsk, true);
        break;
    }
    // The calculation marked the instance that refused to start and those
    // whose stop failed; they are shown selected until the next press.
    w_.Area().Redraw();
    // Any selected slot keeps the highlight pending until the next press.
    for (int s = 1; s < MODULES::kSlotCount; ++s) HighlightPending = HighlightPending || e.Scheme.Selected(s);
    if (end == RunEnd::StartFailed) {
        // With quiet set, no message or help is shown, but the pending help is still cleared.
        if (!quiet) {
            // The module's own reason, when it gave one, follows the message.
            QString text = Text(kMsgStartFailed);
            const std::string reason = w_.Run().RefusalReason();
            if (!reason.empty()) text += QStringLiteral("\n") + QString::fromStdString(Cp1251ToUtf8(reason));
            MessageWindow(&w_.Widget(), e.Params.Lang, text, Text(kMsgStartFailedCaption));
            w_.ErrorShown = true;
            ShowHelpTopic(PendingHelp);
        }
        PendingHelp = 0;
    }
    // A module whose Stop failed could not finish what it wrote (a recorder
    // its wave file): the user is told which, not only shown them selected.
    const uint64_t failed = w_.Run().StopFailures();
    if (failed != 0 && !quiet) {
        QString text = Text(kTextStopFailed);
        for (int s = 1; s < MODULES::kSlotCount; ++s) {
            // Bit s stands for slot s, so the mask 0b1010 names slots 1 and 3; bit 0 is never
            // read.
            if (!(failed & (uint64_t(1) << s))) continue;
            const MODULE *m = e.Scheme.Get(s);
            const char *tip = m ? kmr::plugin::ToolTip(e.Types.GetType(m->Index)) : nullptr;
            text += QLatin1Char('\n') + Text(kTextModule) + QString::number(s);
            // The type's tooltip follows the slot number when the plug-in gives one.
            if (tip) text += QStringLiteral(" (") + QString::fromStdString(Cp1251ToUtf8(tip)) + QLatin1Char(')');
        }
        MessageWindow(&w_.Widget(), e.Params.Lang, text, Text(kTextSavingError));
        w_.ErrorShown = true;
    }
}

// ---------------------------------------------------------------------------
// Context menus and their commands

void EditModes::CreateMenus() {
    // Entries start without text. Each menu sets its texts when it is about to show, so they
    // follow the current language.
    auto entry = [this](QMenu *menu, void (EditModes::*handler)()) {
        QAction *a = menu->addAction(QString());
        connect(a, &QAction::triggered, this, handler);
        return a;
    };

    PopupMenuModule = new QMenu(&w_.Widget());
    PopupMenuModule->setObjectName(QStringLiteral("PopupMenuModule"));
    pmModuleSetup = entry(PopupMenuModule, &EditModes::pmModuleSetupClick);
    pmModuleDelete = entry(PopupMenuModule, &EditModes::pmModuleDeleteClick);
    pmModuleCopy = entry(PopupMenuModule, &EditModes::pmModuleCopyClick);
    pmInsp = entry(PopupMenuModule, &EditModes::pmInspClick);
    pmModuleHelp = entry(PopupMenuModule, &EditModes::pmModuleHelpClick);
    pmModuleAbout = entry(PopupMenuModule, &EditModes::pmModuleAboutClick);
    connect(PopupMenuModule, &QMenu::aboutToShow, this, [this] {
        pmModuleSetup->setText(Text(kMenuSetup));
        pmModuleDelete->setText(Text(kMenuDelete));
        pmModuleCopy->setText(Text(kMenuCopy));
        pmInsp->setText(Text(kMenuInspectorEntry) + QStringLiteral("  F11"));
        pmModuleHelp->setText(Text(kMenuModuleHelp));
        pmModuleAbout->setText(Text(kMenuModuleAbout));
    });

    PopupMenuMain = new QMenu(&w_.Widget());
    PopupMenuMain->setObjectName(QStringLiteral("PopupMenuMain"));
    pmPaste = entry(PopupMenuMain, &EditModes::pmPasteClick);
    pmAddText = entry(PopupMenuMain, &EditModes::pmAddTextClick);
    connect(PopupMenuMain, &QMenu::aboutToShow, this, [this] {
        // Offered only once something has been copied.
        pmPaste->setEnabled(w_.Engine().ModuleCopy.CanPaste());
        pmPaste->setText(Text(kMenuPaste));
        pmAddText->setText(Text(kMenuAddText));
    });

    PopupMenuLabel = new QMenu(&w_.Widget());
    PopupMenuLabel->setObjectName(QStringLiteral("PopupMenuLabel"));
    pmLabelEdit = entry(PopupMenuLabel, &EditModes::pmLabelEditClick);
    pmLabelDelete = entry(PopupMenuLabel, &EditModes::pmLabelDeleteClick);
    connect(PopupMenuLabel, &QMenu::aboutToShow, this, [this] {
        pmLabelEdit->setText(Text(kMenuEdit));
        pmLabelDelete->setText(Text(kMenuDelete));
    });

    // Empty openers disable the inspector and edit entries until real ones are given.
    SetInspector({});
    SetLabelEditor({});
}

// The module menu rewrites this text, with its F11 hint, each time it opens.
void EditModes::LanguageApplied() { pmInsp->setText(Text(kMenuInspector)); }

void EditModes::SetInspector(std::function<void(int)> open) {
    inspector_ = std::move(open);
    // The entry is enabled only while an opener is attached.
    pmInsp->setEnabled(bool(inspector_));
}

void EditModes::SetLabelEditor(std::function<void(int, QPoint)> open) {
    labelEditor_ = std::move(open);
    pmLabelEdit->setEnabled(bool(labelEditor_));
}

MODULE *EditModes::ContextInstance() const { return w_.Engine().Scheme.Get(ModuleCtx); }

void EditModes::pmModuleSetupClick() {
    if (!Locked()) SetupInstance(ModuleCtx);
}

void EditModes::pmModuleDeleteClick() {
    if (Locked() || ModuleCtx == 0) return;
    EditorEngine &e = w_.Engine();
    // A deletion is a change of the project like any other, so it is not
    // lost silently when the window closes.
    if (e.Scheme.Get(ModuleCtx)) w_.Modified = true;
    w_.InstancesAboutToChange();
    e.Scheme.DeleteInstance(ModuleCtx);
    e.Wires.DrawAllSegments();
    Changed();
    w_.Edited(kUndoDeleteModule);
}

void EditModes::pmModuleCopyClick() {
    if (!Locked() && ContextInstance()) w_.Engine().ModuleCopy.CopyModule(w_.Engine().Scheme, ModuleCtx);
}

void EditModes::pmInspClick() {
    MODULE *m = ContextInstance();
    // The inspector opens only with an opener attached and an instance of a loaded type.
    if (Locked() || !m || !inspector_ || !w_.Engine().Types.GetType(m->Index).Loaded()) return;
    inspector_(ModuleCtx);
}

void EditModes::mWInspClick() {
    if (w_.Engine().Scheme.CountInstances() == 0) return;
    // This always names slot 1; if slot 1 is empty, pmInspClick does nothing.
    ModuleCtx = 1;
    pmInspClick();
}

void EditModes::pmModuleHelpClick() {
    if (MODULE *m = ContextInstance()) kmr::plugin::Help(w_.Engine().Types.GetType(m->Index));
}

void EditModes::pmModuleAboutClick() {
    if (MODULE *m = ContextInstance()) ShowModuleAbout(&w_.Widget(), w_.Engine().Types.GetType(m->Index));
}

void EditModes::pmPasteClick() {
    if (Locked()) return;
    EditorEngine &e = w_.Engine();
    // The paste goes to PopupPoint, which a right press on empty space or Ctrl+V sets.
    const MODULECOPY::PasteResult pasted = e.ModuleCopy.PasteModule(e.Scheme, e.Wires, Point(PopupPoint));
    if (pasted.changed) w_.Modified = true;
    // Each net the pasted instance joined flashes yellow, with the instance selected.
    for (int i = 0; i < pasted.nets.count; ++i) Flash(pasted.slot, pasted.nets.net[i], kYellow);
    Changed();
    w_.Edited(kUndoPasteModule);
}

void EditModes::AddLabel(QPoint at) {
    // The new label's text is the language's word, already converted to Windows-1251.
    if (w_.Engine().Labels.CreateLabel(at.x(), at.y(), NewLabelText())) w_.Modified = true;
    w_.Edited(kUndoAddText);
}

void EditModes::pmAddTextClick() {
    if (Locked()) return;
    w_.Modified = true;
    AddLabel(PopupPoint);
}

void EditModes::mAddTextClick() {
    // The menu command has no pointer point, so the label goes at the fixed area point (10, 50).
    if (!Locked()) AddLabel(QPoint(10, 50));
}

void EditModes::pmLabelEditClick() {
    if (Locked() || !labelEditor_ || !w_.Engine().Labels.Get(LabelCtx)) return;
    w_.Modified = true;
    // The editor opens at the pointer. Modified is set beforehand because the editor may change
    // the label while it is open.
    labelEditor_(LabelCtx, QCursor::pos());
    // Everything the editor changed while it was open is one step.
    w_.Edited(kUndoEditText);
}

void EditModes::pmLabelDeleteClick() {
    if (Locked()) return;
    if (w_.Engine().Labels.DeleteLabel(LabelCtx)) w_.Modified = true;
    w_.Edited(kUndoDeleteText);
}

} // namespace kmr
