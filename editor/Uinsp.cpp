/*
 * Shows and edits one schematic instance through a two-column table backed by the engine's
 * descriptor records. Describe fills engine_.Descr for an instance slot, and Fill copies those
 * records into the grid and rebuilds the instance list. Edits flow back through Commit, when a
 * cell is left, or EnterKey, on Enter: each turns the cell text into the row's bytes, hands them
 * to CommitRow or EnterRow and shows what comes back. Both compare the instance's raw bytes before
 * and after to decide on InstanceEdited. The lock callback is checked before each describe and
 * write.
 */
#include "Uinsp.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFile>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <cstring>

#include "Cp1251.h"
#include "Globals.h"
#include "Insprows.h"
#include "Settings.h"
#include "Strings.h"
#include "Texts.h"

namespace kmr {

namespace {


// Descriptor names and values are held as Windows-1251 bytes; this turns them into text the
// widgets can show.
QString FromCp1251(const std::string &bytes) { return QString::fromStdString(Cp1251ToUtf8(bytes)); }

const QString kSection = QStringLiteral("Insp");
constexpr int kMinWidth = 140, kMinHeight = 370;
constexpr int kLabelWidth = 100, kRowHeight = 18;

bool IsEnter(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

} // namespace

// ---------------------------------------------------------------------------
// The grid

// Keeps the open cell editor, and takes Enter and F11 from it before the
// editor or the view would.
class InspGrid::Delegate : public QStyledItemDelegate {
public:
    Delegate(InspGrid *grid) : QStyledItemDelegate(grid), grid_(grid) {}

    QPointer<QWidget> editor;

    // Remembers each editor it makes so CommitOpenEditor can push its text into the cell; the
    // QPointer empties itself when the view destroys the editor, so a closed editor is never
    // committed. The const_cast is needed because this override is const.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override {
        QWidget *w = QStyledItemDelegate::createEditor(parent, option, index);
        const_cast<Delegate *>(this)->editor = w;
        return w;
    }

protected:
    // The view installs the delegate as event filter on each editor it opens, so Enter and F11
    // typed into an open editor reach the grid's callbacks here before the editor or the base
    // delegate's own Enter handling sees them. When a callback is unset, the key falls through to
    // the default handling.
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (IsEnter(key) && grid_->EnterPressed) {
                grid_->EnterPressed();
                return true;
            }
            if (key == Qt::Key_F11 && grid_->ClosePressed) {
                grid_->ClosePressed();
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(watched, event);
    }

private:
    InspGrid *grid_;
};

// Every item is made up front: column 0 holds labels that can't be selected or edited, painted
// with the button brush so they look fixed, and column 1 holds the editable values. This way
// SetCell finds an item for each row in range.
InspGrid::InspGrid(QWidget *parent) : QTableWidget(kInspectorRows, 2, parent), delegate_(new Delegate(this)) {
    setItemDelegate(delegate_);
    setEditTriggers(QAbstractItemView::AllEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameStyle(QFrame::NoFrame);
    setTabKeyNavigation(true);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setMinimumSectionSize(kRowHeight);
    verticalHeader()->setDefaultSectionSize(kRowHeight);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setFixedHeight(kRowHeight);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsClickable(false);
    setColumnWidth(0, kLabelWidth);
    setColumnWidth(1, kLabelWidth);

    QPalette pal = palette();
    pal.setColor(QPalette::Base, QColor(139, 221, 248));
    setPalette(pal);

    setHorizontalHeaderItem(0, new QTableWidgetItem);
    setHorizontalHeaderItem(1, new QTableWidgetItem);
    const QBrush fixed = palette().button();
    for (int r = 0; r < kInspectorRows; ++r) {
        auto *label = new QTableWidgetItem;
        label->setFlags(Qt::ItemIsEnabled);
        label->setBackground(fixed);
        setItem(r, 0, label);
        auto *value = new QTableWidgetItem;
        value->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
        setItem(r, 1, value);
    }
}

void InspGrid::CommitOpenEditor() {
    if (delegate_->editor) commitData(delegate_->editor);
}

void InspGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous) {
    // The view first gives the text of the cell left to its item.
    QTableWidget::currentChanged(current, previous);
    // Rows are reported 1-based, matching TInsp's numbering where row 0 is the header; selecting
    // the same index again reports nothing.
    if (CellSelected && current.isValid() && current != previous) CellSelected(current.row() + 1);
}

QModelIndex InspGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    QModelIndex next = QTableWidget::moveCursor(action, modifiers);
    // Whatever keyboard move the base class picks, the cursor stays in its row but lands on column
    // 1, so a label never becomes current.
    if (next.isValid() && next.column() != 1) next = model()->index(next.row(), 1);
    return next;
}

void InspGrid::mousePressEvent(QMouseEvent *event) {
    const QModelIndex at = indexAt(event->position().toPoint());
    // Clicks on a label cell are swallowed, so they neither select it nor move the current cell;
    // clicks outside any cell still reach the base class.
    if (at.isValid() && at.column() != 1) {
        event->accept();
        return;
    }
    QTableWidget::mousePressEvent(event);
}

void InspGrid::keyPressEvent(QKeyEvent *event) {
    if (IsEnter(event->key()) && EnterPressed) {
        EnterPressed();
        return;
    }
    if (event->key() == Qt::Key_F11 && ClosePressed) {
        ClosePressed();
        return;
    }
    QTableWidget::keyPressEvent(event);
}

// ---------------------------------------------------------------------------
// The window

TInsp::TInsp(EditorEngine &engine, QWidget *owner) : QWidget(owner, Qt::Tool), engine_(engine) {
    setObjectName(QStringLiteral("Insp"));
    setWindowTitle(QStringLiteral("Инспектор модулей"));
    setMinimumSize(kMinWidth, kMinHeight);
    resize(210, 370);

    ComboBox = new QComboBox(this);
    ComboBox->setObjectName(QStringLiteral("ComboBox"));
    ComboBox->setEditable(true);
    ComboBox->setInsertPolicy(QComboBox::NoInsert);
    // Filtering both the combo box and its line edit lets F11 hide the window wherever the focus
    // sits in the list.
    ComboBox->installEventFilter(this);
    ComboBox->lineEdit()->installEventFilter(this);
    connect(ComboBox, &QComboBox::activated, this, &TInsp::ComboBoxChange);

    StringGrid = new InspGrid(this);
    StringGrid->setObjectName(QStringLiteral("StringGrid"));
    StringGrid->CellSelected = [this](int row) { CellSelected(row); };
    StringGrid->EnterPressed = [this] { EnterKey(); };
    StringGrid->ClosePressed = [this] { hide(); };

    SettingsStore store;
    move(store.Integer(kSection, QStringLiteral("Left"), 10), store.Integer(kSection, QStringLiteral("Top"), 10));
}

TInsp::~TInsp() {
    SettingsStore store;
    store.SetInteger(kSection, QStringLiteral("Top"), y());
    store.SetInteger(kSection, QStringLiteral("Left"), x());
}

QString TInsp::Cell(int col, int row) const {
    if (col < 0 || col > 1) return {};
    // Row 0 is the header, so grid row r is table row r-1; a column outside 0..1 gives empty text.
    if (row == 0) return StringGrid->horizontalHeaderItem(col)->text();
    const QTableWidgetItem *item = StringGrid->item(row - 1, col);
    return item ? item->text() : QString();
}

void TInsp::SetCell(int col, int row, const QString &text) {
    if (row == 0)
        StringGrid->horizontalHeaderItem(col)->setText(text);
    else if (QTableWidgetItem *item = StringGrid->item(row - 1, col))
        item->setText(text);
}

QString TInsp::Shown(int row, const std::string &bytes) const {
    // Rows describing a file name use the local file-system encoding, so paths keep their bytes;
    // every other row, and a row number outside the table, uses Windows-1251.
    if (row >= 1 && row <= kInspectorRows && engine_.Descr[row - 1].Type == _FILENAME)
        return QFile::decodeName(QByteArray::fromStdString(bytes));
    return FromCp1251(bytes);
}

std::string TInsp::Typed(int row, const QString &text) const {
    if (row >= 1 && row <= kInspectorRows && engine_.Descr[row - 1].Type == _FILENAME)
        return QFile::encodeName(text).toStdString();
    return Utf8ToCp1251(text.toStdString());
}

std::vector<char> TInsp::Snapshot() const {
    // Copies the instance over its type's full size, not only the MODULE part, so a change in any
    // type-specific field shows up. The vector is empty when there are no rows, the window is
    // locked, the slot is empty or the type reports a size below MODULE.
    if (rows_ == 0 || Locked()) return {};
    const MODULE *m = engine_.Scheme.Get(selected_);
    if (!m) return {};
    const int size = kmr::plugin::Size(engine_.Types.GetType(m->Index));
    if (size < int(sizeof(MODULE))) return {};
    const char *bytes = reinterpret_cast<const char *>(m);
    return std::vector<char>(bytes, bytes + size);
}

bool TInsp::Describe(int n) {
    MODULE *m = engine_.Scheme.Get(n);
    if (!m || !engine_.Types.GetType(m->Index).Loaded()) return false;
    Clear();
    // The translated labels for the name and amplitude rows go to Windows-1251 because the
    // descriptor records hold that encoding.
    const std::string name = Utf8ToCp1251(GetString(kTextNameRow));
    const std::string amp = Utf8ToCp1251(GetString(kTextAmplitudeRow));
    DescribeInstance(engine_.Descr, engine_.Types, m, name.c_str(), amp.c_str());
    // Set only after a successful describe, so a failed one leaves the previous instance selected.
    selected_ = n;
    return true;
}

void TInsp::OpenFor(int n) {
    if (Locked() || !Describe(n)) return;
    show();
    raise();
    activateWindow();
    FormActivate();
}

void TInsp::Clear() {
    ClearDescriptors(engine_.Descr);
    rows_ = 0;
    for (int r = 1; r <= kInspectorRows; ++r) {
        SetCell(0, r, QString());
        SetCell(1, r, QString());
    }
}

void TInsp::SetRunning(bool running) {
    if (running) StringGrid->CommitOpenEditor();
    StringGrid->setEnabled(!running);
    ComboBox->setEnabled(!running);
    // After a run, a visible window that had rows describes the same instance again, to show
    // values the calculation may have changed.
    if (!running && rows_ > 0 && isVisible() && Describe(selected_)) Fill();
}

void TInsp::Fill() {
    setWindowTitle(Text(kTextInspectorTitle));
    SetCell(0, 0, Text(kTextPropertyColumn));
    SetCell(1, 0, Text(kTextValueColumn));
    int i = 0;
    // Rows stop at the first _NONE descriptor or at kInspectorRows, whichever comes first; rows_
    // becomes that count.
    for (; i < kInspectorRows && engine_.Descr[i].Type != _NONE; ++i) {
        const DESCRIPTOR &d = engine_.Descr[i];
        SetCell(1, i + 1, Shown(i + 1, RowText(&d)));
        // Name is a fixed-size array that may have no terminator, so strnlen bounds the copy to
        // its size.
        SetCell(0, i + 1, FromCp1251(std::string(d.Name, strnlen(d.Name, sizeof d.Name))));
    }
    rows_ = i;

    const QSignalBlocker quiet(ComboBox);
    ComboBox->clear();
    for (const std::string &name : InstanceListNames(engine_.Scheme)) ComboBox->addItem(FromCp1251(name));
    // Slots are 1-based and list entries 0-based: selected_ 3 picks entry 2. A slot past the end
    // of the list, or selected_ 0, leaves no entry chosen.
    ComboBox->setCurrentIndex(selected_ - 1 < ComboBox->count() ? selected_ - 1 : -1);
}

void TInsp::FormActivate() {
    // The calculation compacts the scheme and calls the instances: the
    // window shows what it has until the run has ended.
    if (Locked()) return;
    // When instances were removed and the selected slot now lies past the count, the old
    // descriptors are dropped and Fill shows an empty grid.
    if (engine_.Scheme.CountInstances() < selected_) Clear();
    Fill();
}

void TInsp::ComboBoxChange(int index) {
    // List entry i is instance slot i+1.
    if (index < 0 || Locked() || !Describe(index + 1)) return;
    Fill();
    show();
}

void TInsp::LanguageChanged() { Refresh(); }

void TInsp::Refresh() {
    if (isVisible() && !Locked() && Describe(selected_)) Fill();
}

void TInsp::CellSelected(int row) {
    Commit();
    currentRow_ = row;
}

void TInsp::Commit() {
    const int r = currentRow_;
    if (r < 1 || r > kInspectorRows) return;
    // While a calculation runs there are no rows: what was typed goes.
    const bool writable = !Locked() && rows_ > 0;
    // Comparing the bytes before and after keeps a commit that leaves the instance unchanged from
    // signalling an edit.
    const std::vector<char> before = Snapshot();
    // CommitRow gets the typed text in the row's byte encoding and returns what the row now holds,
    // and that replaces the cell text; when the window can't write, the cell is emptied.
    const std::string shown = writable ? CommitRow(engine_.Descr, rows_, r, Typed(r, Cell(1, r))) : std::string();
    SetCell(1, r, Shown(r, shown));
    if (writable && Snapshot() != before) emit InstanceEdited();
}

void TInsp::EnterKey() {
    QApplication::beep();
    const int r = currentRow_;
    if (r < 1 || r > kInspectorRows) return;
    // Enter was taken from the editor before the editor committed, so its text has to reach the
    // cell here before Cell reads it.
    StringGrid->CommitOpenEditor();
    const bool writable = !Locked() && rows_ > 0;
    const std::vector<char> before = Snapshot();
    const std::string shown =
        writable ? EnterRow(engine_.Descr, rows_, r, Typed(r, Cell(1, r)), engine_.Scheme.Get(selected_)) : std::string();
    SetCell(1, r, Shown(r, shown));
    if (writable && Snapshot() != before) emit InstanceEdited();
}

void TInsp::changeEvent(QEvent *event) {
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) FormActivate();
    QWidget::changeEvent(event);
}

void TInsp::resizeEvent(QResizeEvent *event) {
    // Below the minimum width the layout is worked out as if at the minimum; the grid keeps at
    // least two rows of height.
    const int w = std::max(width(), kMinWidth) - 10;
    ComboBox->setGeometry(0, 8, w, ComboBox->sizeHint().height());
    StringGrid->setGeometry(0, 32, w, std::max(height() - 40, 2 * kRowHeight));
    StringGrid->setColumnWidth(0, kLabelWidth);
    StringGrid->setColumnWidth(1, std::max(w - kLabelWidth, 0));
    QWidget::resizeEvent(event);
}

void TInsp::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_F11) {
        hide();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool TInsp::eventFilter(QObject *watched, QEvent *event) {
    // Without this, the line edit would consume F11 before it reached keyPressEvent.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F11 &&
        (watched == ComboBox || watched == ComboBox->lineEdit())) {
        hide();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace kmr
