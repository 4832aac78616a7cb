#include "Keys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QVariant>
#include <QWidget>

#include "Help.h"
#include "Strings.h"
#include "Ugo.h"
#include "Wires.h"
#include "Texts.h"

namespace kmr {

namespace {

// Scan codes of the physical letter keys of the table, as X11 and Wayland
// number them (evdev codes + 8), for layouts whose letters are not Latin.
int LetterOfScanCode(quint32 code) {
    switch (code) {
    case 38: return Qt::Key_A;
    case 41: return Qt::Key_F;
    case 28: return Qt::Key_T;
    case 55: return Qt::Key_V;
    case 53: return Qt::Key_X;
    case 54: return Qt::Key_C;
    default: return 0;
    }
}

bool IsTableKey(int key) {
    switch (key) {
    case Qt::Key_F11:
    case Qt::Key_F5:
    case Qt::Key_F8:
    case Qt::Key_Delete:
    case Qt::Key_A:
    case Qt::Key_F:
    case Qt::Key_T:
    case Qt::Key_V:
    case Qt::Key_X:
    case Qt::Key_C:
        return true;
    default:
        return false;
    }
}

} // namespace

void SetHelpContext(QWidget *widget, int topic) {
    if (widget) widget->setProperty(kHelpContextProperty, topic);
}

int HelpContextOf(const QWidget *widget) {
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        const QVariant topic = w->property(kHelpContextProperty);
        if (topic.isValid() && topic.toInt() != 0) return topic.toInt();
        // A window's help is its own; it does not come from its owner.
        if (w->isWindow()) break;
    }
    return 0;
}

int CommandKey(const QKeyEvent &event) {
    const int key = event.key();
    // Letters outside Latin (and keys the layout does not name) are
    // printable codes from 0xA0 up; the special keys start at 0x01000000.
    const bool otherAlphabet = key == 0 || key == Qt::Key_unknown || (key >= 0xA0 && key < 0x01000000);
    if (otherAlphabet) {
        if (const int letter = LetterOfScanCode(event.nativeScanCode())) return letter;
    }
    return key;
}

KeyCommands::KeyCommands(EditorWindow &window, EditModes &editor, WireEditing &wiring)
    : QObject(&editor), w_(window), editor_(editor), wiring_(wiring) {
    SetHelpContext(&w_.Widget(), kMainHelpContext);
    qApp->installEventFilter(this);
}

KeyCommands::~KeyCommands() { qApp->removeEventFilter(this); }

void KeyCommands::SetInspectorWindow(QWidget *inspector) { inspector_ = inspector; }

void KeyCommands::SetPictureExport(std::function<void()> exportPicture) { exportPicture_ = std::move(exportPicture); }

bool KeyCommands::GestureInProgress() const {
    return editor_.placing || editor_.moving != 0 || wiring_.Laying() || wiring_.Dragging();
}

bool KeyCommands::eventFilter(QObject *watched, QEvent *event) {
    // A key reaches the window system's window first and then the focused
    // widget; it is taken once, at the widget.
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return QObject::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    const auto *widget = static_cast<QWidget *>(watched);

    if (key->key() == Qt::Key_F1 || key->key() == Qt::Key_Help) {
        const int topic = HelpContextOf(widget);
        if (topic == 0) return false;
        ShowHelpTopic(topic);
        return true;
    }
    if (widget->window() != &w_.Widget()) return false;
    return FormKeyDown(CommandKey(*key), key->modifiers());
}

bool KeyCommands::FormKeyDown(int key, Qt::KeyboardModifiers shift) {
    if (!IsTableKey(key)) return false;
    // While a calculation runs the schematic is its own: not one key acts.
    if (w_.RunActive()) return true;

    EditModes &ed = editor_;
    EditorEngine &e = w_.Engine();
    const QPoint p = ed.LastMouse;
    const CPOINT at{p.x(), p.y()};
    const bool ctrl = shift.testFlag(Qt::ControlModifier);
    const bool busy = GestureInProgress();

    switch (key) {
    case Qt::Key_F11:
        if (inspector_ && inspector_->isVisible()) {
            inspector_->hide();
            return true;
        }
        if (e.Scheme.CountInstances() == 0) return true;
        if (const int slot = e.Scheme.FindAt(at)) {
            w_.ShowStatus(Text(kTextModule) + QString::number(slot));
            ed.ModuleCtx = slot;
        }
        if (ed.ModuleCtx == 0) ed.ModuleCtx = 1;
        ed.pmInspClick();
        return true;
    case Qt::Key_F5:
        if (exportPicture_) exportPicture_();
        return true;
    case Qt::Key_F8:
        if (!busy) wiring_.DeleteNetCommand(p);
        return true;
    case Qt::Key_Delete:
        if (!busy) ed.DeleteSegmentCommand(p);
        return true;
    case Qt::Key_A:
        if (!busy) wiring_.TurnCommand(p);
        return true;
    case Qt::Key_F:
        if (!busy) wiring_.SplitCommand(p);
        return true;
    default:
        break;
    }

    // The rest are Ctrl shortcuts; without Ctrl their letters do nothing.
    if (!ctrl) return false;
    switch (key) {
    case Qt::Key_T:
        // Shown once the key has been handled, as the start-up tip is.
        if (e.Params.Lang == 0) QMetaObject::invokeMethod(this, [this] { w_.ShowTipOfDay(); }, Qt::QueuedConnection);
        return true;
    case Qt::Key_V:
        if (busy) return true;
        ed.PopupPoint = p;
        ed.pmPasteClick();
        return true;
    case Qt::Key_X:
        if (busy || e.Scheme.CountInstances() == 0) return true;
        if (const int slot = e.Scheme.FindAt(at)) {
            ed.ModuleCtx = slot;
            ed.pmModuleDeleteClick();
        }
        return true;
    case Qt::Key_C:
        if (e.Scheme.CountInstances() == 0) return true;
        if (const int slot = e.Scheme.FindAt(at)) {
            ed.ModuleCtx = slot;
            ed.pmModuleCopyClick();
        }
        return true;
    default:
        return false;
    }
}

} // namespace kmr
