/*
 * Edits one label of the schematic in a small dialog: text, alignment, size, auto-size,
 * transparency, font and background colour. Open checks the slot, then FormShow fills the controls
 * with filling_ raised so their change signals write nothing back, and the window is placed on the
 * screen and run modally. While it is open, each control writes straight into the LABEL fetched
 * again from labels_ by slot_, then calls Changed so the store learns of it. Arrange widens the
 * three columns of controls to fit the captions of the current language.
 */
#include "Ulabel.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontMetrics>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QToolButton>
#include <algorithm>
#include <cstdlib>

#include "Label.h"
#include "LabelLook.h"
#include "Seam.h"
#include "Keys.h"
#include "Texts.h"

namespace kmr {

namespace {
// The largest side a label may be given: what a window can still show.
constexpr int kMaxLabelSide = 32767;
// The window's client area as designed.
constexpr int kDesignWidth = 364, kDesignHeight = 208;
} // namespace

namespace {

// The font with the style name of its family that matches its weight and
// slant at normal width, so the font dialog opens on that style (without a
// style name it takes the family's first, which may be an oblique or
// condensed one). Fonts do not report slant and width reliably, so the style
// names tell them too.
QFont WithStyleName(QFont font) {
    // Only Bold and Normal are aimed at, so a font of any other weight matches whichever style is
    // closest to one of these two.
    const int wanted = font.bold() ? int(QFont::Bold) : int(QFont::Normal);
    int best = -1;
    for (const QString &style : QFontDatabase::styles(font.family())) {
        // A style counts as slanted when the database says so or its name contains Italic or
        // Oblique; styles of the other slant are skipped.
        const bool slanted = QFontDatabase::italic(font.family(), style) ||
                             style.contains(QLatin1String("Italic"), Qt::CaseInsensitive) ||
                             style.contains(QLatin1String("Oblique"), Qt::CaseInsensitive);
        if (slanted != font.italic()) continue;
        int distance = std::abs(QFontDatabase::weight(font.family(), style) - wanted);
        // Each width word adds 1000, more than any weight gap, so a normal-width style of the
        // right slant always beats a condensed or expanded one.
        for (const char *width : {"Condensed", "Expanded", "Narrow", "Wide"})
            if (style.contains(QLatin1String(width), Qt::CaseInsensitive)) distance += 1000;
        // On a tie the first style listed is kept; if no style has the font's slant, the font
        // comes back with its style name unchanged.
        if (best < 0 || distance < best) {
            best = distance;
            font.setStyleName(style);
        }
    }
    return font;
}

} // namespace

int TypedLabelSize(const QString &text) {
    bool ok = false;
    // Spaces around the number are allowed; any other text, an empty field or a number beyond int
    // gives 0, which UsableLabelSize refuses.
    const int size = text.trimmed().toInt(&ok, 10);
    return ok ? size : 0;
}

bool UsableLabelSize(int size) { return size >= 1 && size <= kMaxLabelSide; }

SpinArrows::SpinArrows(QWidget *parent) : QWidget(parent) {
    Up = new QToolButton(this);
    Down = new QToolButton(this);
    Up->setObjectName(QStringLiteral("Up"));
    Down->setObjectName(QStringLiteral("Down"));
    Up->setArrowType(Qt::UpArrow);
    Down->setArrowType(Qt::DownArrow);
    setFixedSize(17, 22);
    Up->setGeometry(0, 0, 17, 11);
    Down->setGeometry(0, 11, 17, 11);
    connect(Up, &QToolButton::clicked, this, [this] { emit Stepped(1); });
    connect(Down, &QToolButton::clicked, this, [this] { emit Stepped(-1); });
}

// Controls start at their design geometry here, and Arrange moves them again once SetTexts has set
// the captions.
TFormLabel::TFormLabel(LABCLASS &labels, QWidget *owner)
    : QDialog(owner, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), labels_(labels) {
    setObjectName(QStringLiteral("FormLabel"));
    setWindowTitle(QStringLiteral("Редактор текста"));
    setFixedSize(kDesignWidth, kDesignHeight);
    SetHelpContext(this, kMainHelpContext);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(8, 8, 345, 65);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);

    RGAlignment = new QGroupBox(this);
    RGAlignment->setObjectName(QStringLiteral("RGAlignment"));
    RGAlignment->setGeometry(8, 80, 112, 92);
    alignment_ = new QButtonGroup(this);
    QRadioButton **items[] = {&AlignLeftItem, &AlignRightItem, &AlignCentreItem};
    for (int i = 0; i < 3; ++i) {
        auto *item = new QRadioButton(RGAlignment);
        item->setGeometry(8, 20 + 22 * i, 100, 20);
        // The id is also the LABEL::Alignment value written on a click and looked up again in
        // FormShow.
        alignment_->addButton(item, i); // 0 left, 1 right, 2 centred
        *items[i] = item;
    }

    GBSize = new QGroupBox(this);
    GBSize->setObjectName(QStringLiteral("GBSize"));
    GBSize->setGeometry(126, 80, 112, 46);
    EditX = new QLineEdit(GBSize);
    EditX->setObjectName(QStringLiteral("EditX"));
    EditX->setGeometry(8, 19, 78, 22);
    UpDownX = new SpinArrows(GBSize);
    UpDownX->setObjectName(QStringLiteral("UpDownX"));
    UpDownX->move(86, 19);

    GroupBox1 = new QGroupBox(this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(126, 128, 112, 46);
    EditY = new QLineEdit(GroupBox1);
    EditY->setObjectName(QStringLiteral("EditY"));
    EditY->setGeometry(8, 19, 78, 22);
    UpDownY = new SpinArrows(GroupBox1);
    UpDownY->setObjectName(QStringLiteral("UpDownY"));
    UpDownY->move(86, 19);

    CBAutoSize = new QCheckBox(this);
    CBAutoSize->setObjectName(QStringLiteral("CBAutoSize"));
    CBAutoSize->setGeometry(244, 80, 114, 20);
    CBTransparent = new QCheckBox(this);
    CBTransparent->setObjectName(QStringLiteral("CBTransparent"));
    CBTransparent->setGeometry(244, 100, 114, 20);

    auto button = [this](const char *name, int y) {
        auto *b = new QPushButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setGeometry(244, y, 112, 25);
        b->setAutoDefault(false);
        return b;
    };
    BitBtnFon = button("BitBtnFon", 124);
    BitBtnFont = button("BitBtnFont", 151);
    BitBtnOK = button("BitBtnOK", 178);
    BitBtnOK->setDefault(true);

    connect(Memo1, &QPlainTextEdit::textChanged, this, &TFormLabel::Memo1Change);
    // Each control writes straight into the label and reports the change; a click with no label
    // behind the slot does nothing.
    connect(alignment_, &QButtonGroup::idClicked, this, [this](int id) {
        if (LABEL *l = Label()) {
            l->Alignment = uint8_t(id);
            Changed();
        }
    });
    connect(CBAutoSize, &QCheckBox::clicked, this, [this](bool on) {
        if (LABEL *l = Label()) {
            l->AutoSize = on;
            Changed();
        }
    });
    connect(CBTransparent, &QCheckBox::clicked, this, [this](bool on) {
        if (LABEL *l = Label()) {
            l->Transparent = on;
            Changed();
        }
    });
    // textChanged also fires while FormShow fills the edits; SizeChange ignores those calls
    // through filling_.
    connect(EditX, &QLineEdit::textChanged, this, [this] { SizeChange(EditX, true); });
    connect(EditY, &QLineEdit::textChanged, this, [this] { SizeChange(EditY, false); });
    connect(UpDownX, &SpinArrows::Stepped, this, [this](int d) { Step(EditX, d); });
    connect(UpDownY, &SpinArrows::Stepped, this, [this](int d) { Step(EditY, d); });
    connect(BitBtnFont, &QPushButton::clicked, this, &TFormLabel::BitBtnFontClick);
    connect(BitBtnFon, &QPushButton::clicked, this, &TFormLabel::BitBtnFonClick);
    connect(BitBtnOK, &QPushButton::clicked, this, &QDialog::accept);
    SetTexts();
    hide();
}

void TFormLabel::SetTexts() {
    setWindowTitle(Text(kTextLabelEditorTitle));
    RGAlignment->setTitle(Text(kTextAlignment));
    AlignLeftItem->setText(Text(kTextAlignLeft));
    AlignRightItem->setText(Text(kTextAlignRight));
    AlignCentreItem->setText(Text(kTextAlignCentre));
    CBTransparent->setText(Text(kTextTransparent));
    GBSize->setTitle(Text(kTextLabelWidth));
    GroupBox1->setTitle(Text(kTextLabelHeight));
    BitBtnFon->setText(Text(kTextBackgroundColour));
    BitBtnFont->setText(Text(kTextLabelFont));
    CBAutoSize->setText(Text(kTextAutoSize));
    BitBtnOK->setText(Text(kTextMessageOK));
    Arrange();
}

void TFormLabel::Arrange() {
    // The three columns grow with the texts of the language, so no caption
    // is cut; the window is never narrower than its design width.
    const QFontMetrics metrics(font());
    // '&' marks a mnemonic and is not drawn, so it is removed before the text is measured.
    auto textWidth = [&metrics](QString text) { return metrics.horizontalAdvance(text.remove(QLatin1Char('&'))); };
    // Each column starts at 112, its design width, and widens to its widest caption plus a margin.
    int alignWidth = std::max(112, textWidth(RGAlignment->title()) + 20);
    for (QRadioButton *item : {AlignLeftItem, AlignRightItem, AlignCentreItem})
        alignWidth = std::max(alignWidth, textWidth(item->text()) + 40);
    const int sizeWidth = std::max({112, textWidth(GBSize->title()) + 20, textWidth(GroupBox1->title()) + 20});
    int rightWidth = 112;
    for (QCheckBox *box : {CBAutoSize, CBTransparent}) rightWidth = std::max(rightWidth, textWidth(box->text()) + 32);
    for (QPushButton *button : {BitBtnFon, BitBtnFont, BitBtnOK})
        rightWidth = std::max(rightWidth, textWidth(button->text()) + 24);
    // The columns have 6 px gaps between them and an 8 px margin at the window edges. With every
    // column at 112, the right one starts at 8+112+6+112+6 = 244, and the window needs 244+112+8 =
    // 364, the design width.
    const int sizeLeft = 8 + alignWidth + 6, rightLeft = sizeLeft + sizeWidth + 6;
    const int width = std::max(kDesignWidth, rightLeft + rightWidth + 8);
    setFixedSize(width, kDesignHeight);
    Memo1->setGeometry(8, 8, width - 19, 65);
    RGAlignment->setGeometry(8, 80, alignWidth, 92);
    for (QRadioButton *item : {AlignLeftItem, AlignRightItem, AlignCentreItem})
        item->resize(alignWidth - 12, item->height());
    GBSize->setGeometry(sizeLeft, 80, sizeWidth, 46);
    GroupBox1->setGeometry(sizeLeft, 128, sizeWidth, 46);
    // Edits get the group width less 34, and the arrows sit 26 from the group's right edge; at 112
    // that gives a 78-wide edit with the arrows at 86, as designed.
    for (QLineEdit *edit : {EditX, EditY}) edit->resize(sizeWidth - 34, edit->height());
    UpDownX->move(sizeWidth - 26, 19);
    UpDownY->move(sizeWidth - 26, 19);
    CBAutoSize->setGeometry(rightLeft, 80, rightWidth, 20);
    CBTransparent->setGeometry(rightLeft, 100, rightWidth, 20);
    BitBtnFon->setGeometry(rightLeft, 124, rightWidth, 25);
    BitBtnFont->setGeometry(rightLeft, 151, rightWidth, 25);
    BitBtnOK->setGeometry(rightLeft, 178, rightWidth, 25);
}

void TFormLabel::Open(int slot, QPoint at) {
    // A slot with no label leaves the window closed and slot_ unchanged.
    if (!labels_.Get(slot)) return;
    slot_ = slot;
    FormShow();
    // The whole window stays on the screen under the pointer.
    QRect frame(at, size());
    // The screen under the point is used, or the primary screen when there is none. The frame is
    // pushed back into its available area at the right and bottom first, then at the left and top,
    // so a window larger than the area keeps its top-left corner visible.
    if (const QScreen *screen = QGuiApplication::screenAt(at) ? QGuiApplication::screenAt(at) : QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        if (frame.right() > area.right()) frame.moveRight(area.right());
        if (frame.bottom() > area.bottom()) frame.moveBottom(area.bottom());
        if (frame.left() < area.left()) frame.moveLeft(area.left());
        if (frame.top() < area.top()) frame.moveTop(area.top());
    }
    move(frame.topLeft());
    ExecModal(*this);
}

void TFormLabel::FormShow() {
    SetTexts();
    const LABEL *l = Label();
    if (!l) return;
    // filling_ stops the text-change signals fired while the controls are set from writing the
    // same values back.
    filling_ = true;
    Memo1->setPlainText(LabelText(l->Text));
    // An Alignment with no matching button (3 or more) unchecks all three; exclusivity is lifted
    // meanwhile, since an exclusive group won't let its checked button be unchecked.
    if (QAbstractButton *item = alignment_->button(l->Alignment))
        item->setChecked(true);
    else {
        alignment_->setExclusive(false);
        for (QAbstractButton *b : alignment_->buttons()) b->setChecked(false);
        alignment_->setExclusive(true);
    }
    CBAutoSize->setChecked(l->AutoSize);
    CBTransparent->setChecked(l->Transparent);
    EditX->setText(QString::number(l->Width));
    EditY->setText(QString::number(l->Height));
    filling_ = false;
}

LABEL *TFormLabel::Label() const { return labels_.Get(slot_); }

void TFormLabel::Changed() { labels_.Changed(slot_); }

void TFormLabel::Memo1Change() {
    LABEL *l = Label();
    // The label is looked up again on each change, so a slot whose label is gone is not written.
    if (filling_ || !l) return;
    l->Text = StoredLabelText(Memo1->toPlainText());
    Changed();
}

void TFormLabel::SizeChange(QLineEdit *edit, bool width) {
    LABEL *l = Label();
    if (filling_ || !l) return;
    const int size = TypedLabelSize(edit->text());
    // Text that is not a usable size leaves the label as it was, while the edit keeps showing what
    // was typed.
    if (!UsableLabelSize(size)) return;
    (width ? l->Width : l->Height) = size;
    Changed();
}

void TFormLabel::Step(QLineEdit *edit, int delta) {
    // long long keeps stepping past INT32_MAX from overflowing. Text that is not a number steps
    // from 0, so Up on "abc" gives 1. Setting the text fires SizeChange, which writes only usable
    // sizes.
    const long long stepped = (long long)TypedLabelSize(edit->text()) + delta;
    edit->setText(QString::number(std::clamp<long long>(stepped, INT32_MIN, INT32_MAX)));
}

void TFormLabel::BitBtnFontClick() {
    LABEL *l = Label();
    if (!l) return;
    QFontDialog dialog(WithStyleName(LabelFont(*l)), this);
    dialog.setObjectName(QStringLiteral("FontDialog"));
    // The label is fetched again after the modal dialog, because the label may be gone by the time
    // it closes.
    if (ExecModal(dialog) != QDialog::Accepted || !Label()) return;
    SetLabelFont(*Label(), dialog.currentFont());
    Changed();
}

void TFormLabel::BitBtnFonClick() {
    LABEL *l = Label();
    if (!l) return;
    // The dialog starts from the label's colour as LabelColour resolves it against this window's
    // palette.
    QColorDialog dialog(LabelColour(l->Color, palette(), QPalette::Window), this);
    dialog.setObjectName(QStringLiteral("ColorDialog"));
    if (ExecModal(dialog) != QDialog::Accepted || !Label()) return;
    Label()->Color = StoredColour(dialog.currentColor());
    Changed();
}

} // namespace kmr
