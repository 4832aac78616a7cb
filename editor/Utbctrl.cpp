/*
 * Keeps the order and placement of the module-type buttons and turns it into the toolbar and its
 * configuration dialog. LoadToolbarFile writes PanelPos and OnPanel into the types from the
 * toolbar file, and SaveToolbarFile writes them back. PanelLayout turns those fields into a list
 * of PanelControl, and TModulePanel::Rebuild makes one widget per entry, reporting clicks and
 * right presses by tag. TToolBarCtrl fills its check list from PanelList, lets the user reorder
 * and check items, and on OK hands the list to ApplyPanelList, which reassigns PanelPos and
 * OnPanel and rewrites the file. OnPanel true means the type's button is left off the toolbar (a
 * "-" line).
 */
#include "Utbctrl.h"

#include <QEvent>
#include <QFrame>
#include <QIcon>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <cstdio>
#include <unistd.h>

#include "Cp1251.h"
#include "FileStream.h"
#include "ModuleType.h"
#include "Resource.h"
#include "Keys.h"
#include "Texts.h"

namespace kmr {

namespace {

// Reads the next line without its line feed (and a carriage return before
// it). False at the end of the file, and for a line longer than `max`,
// which ends the reading.
bool ReadLine(std::FILE *f, std::string &line, size_t max) {
    line.clear();
    int c;
    bool any = false;
    while ((c = std::fgetc(f)) != EOF) {
        any = true;
        if (c == '\n') break;
        line.push_back(char(c));
        // One more than the limit is allowed while a carriage return may
        // still be dropped.
        if (line.size() > max + 1) return false;
    }
    // At end of file with nothing read the result is false; a bare line feed still counts as a
    // line and gives an empty `line` with true.
    if (!any) return false;
    // A carriage return is dropped only before a line feed. With max 127, 127 characters plus "\r"
    // reach 128, pass the check above, and end at 127; 128 characters without one fail the final
    // test.
    if (c == '\n' && !line.empty() && line.back() == '\r') line.pop_back();
    return line.size() <= max;
}

} // namespace

bool LoadToolbarFile(AVMODULES &types, const std::string &path) {
    // Only a regular file: a FIFO named like it would hold the start-up.
    const int fd = OpenRegularFile(path);
    // On success the stream owns the descriptor and fclose closes it; only a failed fdopen leaves
    // it to be closed here.
    std::FILE *f = fd >= 0 ? fdopen(fd, "rb") : nullptr;
    if (!f) {
        if (fd >= 0) close(fd);
        return false;
    }
    const int n = types.CountTypes();
    // Every type starts unplaced, so -1 marks both "not yet placed by the file" and, in the loop,
    // a duplicate line to skip.
    for (int t = 0; t < n; ++t) types.GetType(t).PanelPos = -1;
    int pos = 0;
    std::string line;
    while (ReadLine(f, line, kToolbarLineMax)) {
        if (line.empty()) continue;
        // The first character is the flag and the rest the file name; only '-' sets OnPanel, any
        // other flag character puts the button on the toolbar.
        const int t = types.FindByFileName(std::string_view(line).substr(1));
        if (t < 0) continue;
        MODULE_TYPE &type = types.GetType(t);
        if (type.PanelPos != -1) continue; // placed by an earlier line
        type.PanelPos = pos++;
        type.OnPanel = line[0] == '-';
    }
    std::fclose(f);
    // With three types and a file naming type 2 then type 0, type 2 gets 0, type 0 gets 1 and the
    // unnamed type 1 gets 2.
    for (int t = 0; t < n; ++t)
        if (types.GetType(t).PanelPos == -1) types.GetType(t).PanelPos = pos++;
    return true;
}

bool SaveToolbarFile(const AVMODULES &types, const std::string &path) {
    std::string text;
    const int n = types.CountTypes();
    // Each position takes the first type holding it and writes at most one line; a position no
    // type holds gives no line.
    for (int pos = 0; pos < n; ++pos)
        for (int t = 0; t < n; ++t) {
            const MODULE_TYPE &type = types.GetType(t);
            if (type.PanelPos != pos) continue;
            text += type.OnPanel ? '-' : '+';
            text += type.FileName;
            text += '\n';
            break;
        }
    return WriteFileAtomically(path, reinterpret_cast<const uint8_t *>(text.data()), text.size());
}

std::vector<PanelControl> PanelLayout(const AVMODULES &types, int selectedType) {
    std::vector<PanelControl> controls;
    // Mode buttons sit at 8, 40, … 168, leaving `next` at 200; the separator goes to 208 with
    // width 4 and the module buttons start at 216, 32 pixels apart.
    int next = 8;
    for (int k = 0; k < kModeCount; ++k) {
        PanelControl c;
        c.tag = kModeTagBase + k;
        c.left = next;
        c.picture = k;
        c.group = 1;
        controls.push_back(c);
        next += 32;
    }
    PanelControl separator;
    separator.left = next + 8;
    separator.width = 4;
    // The separator keeps the default tag -1 and picture -1, which Rebuild takes as the mark for a
    // line instead of a button.
    controls.push_back(separator);
    next = separator.left + 8;
    const int n = types.CountTypes();
    for (int pos = 0; pos < n; ++pos)
        for (int t = 0; t < n; ++t) {
            const MODULE_TYPE &type = types.GetType(t);
            if (type.PanelPos != pos) continue;
            // A type whose button is in the module window still uses up its position but gets no
            // control and no horizontal space.
            if (!type.OnPanel) {
                PanelControl c;
                c.tag = t;
                c.left = next;
                c.picture = type.ToolImage;
                c.group = 2;
                c.pressed = t == selectedType;
                controls.push_back(c);
                next += 32;
            }
            break;
        }
    return controls;
}

// ---------------------------------------------------------------------------
// TModulePanel

TModulePanel::TModulePanel(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Panel1"));
    setFixedHeight(kHeight);
    setAutoFillBackground(true);
}

void TModulePanel::Clear() {
    // A control may be removed from within its own event (a command of its
    // context menu rebuilds the panel), so it goes away once that is over.
    for (Item &item : controls_) {
        // Hidden and unhooked at once so it neither shows nor sends right-press signals before the
        // deferred deletion.
        item.widget->hide();
        item.widget->removeEventFilter(this);
        item.widget->deleteLater();
    }
    controls_.clear();
}

void TModulePanel::Rebuild(const std::vector<PanelControl> &layout, const std::vector<QPixmap> &pictures) {
    Clear();
    for (const PanelControl &c : layout) {
        Item item;
        item.tag = c.tag;
        // A negative picture gives a vertical line with no event filter and no button pointer, so
        // Pressed, SetPressed and right presses ignore it.
        if (c.picture < 0) {
            auto *line = new QFrame(this);
            line->setFrameShape(QFrame::VLine);
            line->setFrameShadow(QFrame::Raised);
            item.widget = line;
        } else {
            auto *button = new QToolButton(this);
            button->setCheckable(true);
            button->setChecked(c.pressed);
            button->setAutoRaise(flat_);
            button->setIconSize(QSize(22, 22));
            // A picture index beyond the list leaves the button without an icon.
            if (c.picture < int(pictures.size())) button->setIcon(QIcon(pictures[size_t(c.picture)]));
            button->installEventFilter(this);
            const int tag = c.tag;
            // The tag is captured by value, so each click reports the tag the button was built
            // with.
            connect(button, &QToolButton::clicked, this, [this, tag] { emit ButtonClicked(tag); });
            item.widget = button;
            item.button = button;
        }
        item.widget->setGeometry(c.left, c.top, c.width, c.height);
        item.widget->show();
        controls_.push_back(item);
    }
}

QWidget *TModulePanel::Control(int index) const {
    // Out-of-range indices give null here, -1 from Tag and false from Pressed, and are ignored by
    // the setters.
    return index >= 0 && index < ControlCount() ? controls_[size_t(index)].widget : nullptr;
}

int TModulePanel::Tag(int index) const { return index >= 0 && index < ControlCount() ? controls_[size_t(index)].tag : -1; }

bool TModulePanel::Pressed(int index) const {
    if (index < 0 || index >= ControlCount()) return false;
    const QToolButton *b = controls_[size_t(index)].button;
    return b && b->isChecked();
}

void TModulePanel::SetPressed(int index, bool pressed) {
    if (index < 0 || index >= ControlCount()) return;
    if (QToolButton *b = controls_[size_t(index)].button) b->setChecked(pressed);
}

int TModulePanel::IndexOfTag(int tag, int from) const {
    for (int i = std::max(from, 0); i < ControlCount(); ++i)
        if (controls_[size_t(i)].tag == tag) return i;
    return -1;
}

void TModulePanel::SetHint(int index, const QString &hint) {
    if (QWidget *w = Control(index)) w->setToolTip(hint);
}

void TModulePanel::SetFlat(bool flat) {
    // Stored so that buttons made by later Rebuild calls get the same look.
    flat_ = flat;
    for (Item &item : controls_)
        if (item.tag >= 0 && item.button) item.button->setAutoRaise(flat);
}

bool TModulePanel::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::MouseButtonPress) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // A right press on a tracked control is consumed, so the button is neither pressed nor
        // checked by it; its position is relative to that control.
        if (mouse->button() == Qt::RightButton)
            for (const Item &item : controls_)
                if (item.widget == watched) {
                    emit ButtonRightPressed(item.tag, mouse->position().toPoint());
                    return true;
                }
    }
    return QWidget::eventFilter(watched, event);
}

void TModulePanel::mousePressEvent(QMouseEvent *event) {
    if (event->button() == Qt::RightButton) emit BackgroundRightPressed(event->position().toPoint());
    QWidget::mousePressEvent(event);
}

// ---------------------------------------------------------------------------
// The panel configuration

QString TypeToolTip(const MODULE_TYPE &type) {
    const char *tip = kmr::plugin::ToolTip(type);
    // A type without tool-tip text gets an empty string; the text is converted from CP1251.
    return QString::fromStdString(Cp1251ToUtf8(tip ? tip : ""));
}

std::vector<PanelListItem> PanelList(const AVMODULES &types) {
    const int n = types.CountTypes();
    // Places no type holds keep the default item, with empty text and checked.
    std::vector<PanelListItem> items(size_t(std::max(n, 0)));
    for (int t = 0; t < n; ++t) {
        const MODULE_TYPE &type = types.GetType(t);
        // An out-of-range PanelPos is skipped; of two types sharing a place, the later type number
        // wins.
        if (type.PanelPos < 0 || type.PanelPos >= n) continue;
        items[size_t(type.PanelPos)] = PanelListItem{TypeToolTip(type), !type.OnPanel};
    }
    return items;
}

bool ApplyPanelList(AVMODULES &types, const std::vector<PanelListItem> &items, const std::string &path) {
    std::string text;
    const int n = types.CountTypes();
    for (size_t i = 0; i < items.size(); ++i) {
        int found = -1;
        for (int t = 0; t < n && found < 0; ++t)
            if (TypeToolTip(types.GetType(t)).compare(items[i].text, Qt::CaseInsensitive) == 0) found = t;
        if (found < 0) continue;
        MODULE_TYPE &type = types.GetType(found);
        // Checked means on the toolbar, so OnPanel is the inverse. Types no item matches keep
        // their old PanelPos.
        type.OnPanel = !items[i].checked;
        type.PanelPos = int(i);
        text += items[i].checked ? '+' : '-';
        text += type.FileName;
        text += '\n';
    }
    return WriteFileAtomically(path, reinterpret_cast<const uint8_t *>(text.data()), text.size());
}

TToolBarCtrl::TToolBarCtrl(AVMODULES &types, QWidget *owner, const std::string &path)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint), types_(types), path_(path) {
    setObjectName(QStringLiteral("ToolBarCtrl"));
    setFixedSize(325, 247);
    SetHelpContext(this, kMainHelpContext);
    CheckListBox1 = new QListWidget(this);
    CheckListBox1->setObjectName(QStringLiteral("CheckListBox1"));
    CheckListBox1->setGeometry(8, 8, 241, 177);
    auto arrow = [this](const char *name, QStyle::StandardPixmap picture, int y) {
        auto *b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setIcon(style()->standardIcon(picture, nullptr, this));
        b->setIconSize(QSize(22, 22));
        b->setGeometry(268, y, 33, 33);
        return b;
    };
    BitBtnUp = arrow("BitBtnUp", QStyle::SP_ArrowUp, 48);
    BitBtnDown = arrow("BitBtnDown", QStyle::SP_ArrowDown, 104);
    BtnCancel = new QPushButton(this);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    BtnCancel->setGeometry(154, 208, 80, 27);
    // Not auto-default, so Enter goes to OK, the default button.
    BtnCancel->setAutoDefault(false);
    BtnOK = new QPushButton(this);
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    BtnOK->setGeometry(238, 208, 80, 27);
    BtnOK->setDefault(true);
    connect(BitBtnUp, &QToolButton::clicked, this, [this] { MoveSelected(-1); });
    connect(BitBtnDown, &QToolButton::clicked, this, [this] { MoveSelected(1); });
    // Any change of an item, a toggled check included, marks the list changed; filling and moving
    // block this signal.
    connect(CheckListBox1, &QListWidget::itemChanged, this, [this] { modified_ = true; });
    connect(BtnCancel, &QPushButton::clicked, this, &TToolBarCtrl::reject);
    connect(BtnOK, &QPushButton::clicked, this, &TToolBarCtrl::BtnOKClick);
    FormShow();
}

void TToolBarCtrl::FormShow() {
    setWindowTitle(Text(kTextPanelConfiguration));
    BtnCancel->setText(Text(kTextCancel));
    BtnOK->setText(Text(kTextOK));
    // Blocks itemChanged while the list is refilled, so filling alone does not count as a change;
    // modified_ is reset below.
    const QSignalBlocker quiet(CheckListBox1);
    CheckListBox1->clear();
    for (const PanelListItem &entry : PanelList(types_)) {
        auto *item = new QListWidgetItem(entry.text, CheckListBox1);
        item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(entry.checked ? Qt::Checked : Qt::Unchecked);
    }
    modified_ = false;
}

std::vector<PanelListItem> TToolBarCtrl::Items() const {
    std::vector<PanelListItem> items;
    for (int i = 0; i < CheckListBox1->count(); ++i) {
        const QListWidgetItem *item = CheckListBox1->item(i);
        items.push_back(PanelListItem{item->text(), item->checkState() == Qt::Checked});
    }
    return items;
}

void TToolBarCtrl::MoveSelected(int step) {
    const int from = CheckListBox1->currentRow();
    const int to = from + step;
    // A move needs a selected current item and a target inside the list; row 0 with step -1 gives
    // to = -1 and does nothing.
    if (from < 0 || !CheckListBox1->currentItem() || !CheckListBox1->currentItem()->isSelected() || to < 0 ||
        to >= CheckListBox1->count())
        return;
    // The take-and-insert runs with the list's signals blocked, so the change is recorded here
    // explicitly.
    const QSignalBlocker quiet(CheckListBox1);
    QListWidgetItem *item = CheckListBox1->takeItem(from);
    CheckListBox1->insertItem(to, item);
    CheckListBox1->setCurrentRow(to);
    modified_ = true;
}

void TToolBarCtrl::BtnOKClick() {
    // A file that cannot be written is not reported; the types take the
    // list's places all the same.
    if (modified_) ApplyPanelList(types_, Items(), path_);
    // Closes with 1 whether or not the list was applied.
    done(1);
}

// Answers 2 where the default reject would give 0, so Escape, the close box and Cancel all report
// 2.
void TToolBarCtrl::reject() { done(2); }

} // namespace kmr
