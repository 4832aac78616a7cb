/*
 * Builds the pieces every setup dialog is made from: language-picked texts, number boxes, track
 * bars, radio groups, curve buttons and the SetupForm window itself. TrackedNumber keeps an edit
 * box and a track bar showing one value, and two flags stop each side's update from bouncing back
 * to the other. A derived dialog creates its controls in its constructor, shows the instance's
 * values and ends with Finish, which lays the window out and centres it. When the user presses OK,
 * OkClick copies the amplification factor into the instance, then runs the derived Apply, then
 * closes the dialog. Cancel, Escape and a plain F1 leave the instance as it was.
 */
#include "SetupForm.h"

#include <QApplication>
#include <QButtonGroup>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSlider>
#include <QVBoxLayout>

#include "DialogNumbers.h"
#include "FormPictures.h"

namespace kmd {

QString Say(char lang, const char *russian, const char *english) {
    return lang ? QString::fromUtf8(english) : QString::fromUtf8(russian);
}

// The host's service gets the first chance to show the dialog. Only when HostShowsModal answers
// false does the dialog run its own exec loop, and then the result is exec's code.
int ShowModal(QDialog &dialog) {
    int result = 0;
    if (!HostShowsModal(static_cast<QDialog *>(&dialog), result)) result = dialog.exec();
    return result;
}

// The answer is false with no application object, and also with one that is only a
// QCoreApplication or a QGuiApplication, since none of these can hold widgets.
bool CanShowWindows() { return qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr; }

FormContext HostContext(void (*help)()) {
    FormContext context;
    // Without PARAMS the dialog has no owner and lang stays 0, so it is in Russian. The picture
    // and the help lookup are still filled in.
    if (Params) {
        context.owner = static_cast<QWidget *>(Params->MainForm);
        context.lang = Params->Lang;
    }
    context.picture = LibraryPicture("BITMAP");
    context.help = help;
    return context;
}

double BoxValue(const QLineEdit *box) { return ReadBox(box->text().toUtf8().constData()); }

void ShowInBox(QLineEdit *box, double value) { box->setText(QString::fromStdString(FormatBox(value))); }

QLineEdit *NewNumberBox(QWidget *parent) {
    auto *box = new QLineEdit(parent);
    // The box is made as wide as the widest text expected, plus 16 pixels for its frame and
    // margins.
    box->setFixedWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("-12345.67")) + 16);
    return box;
}

QSlider *NewTrackBar(int page, QWidget *parent) {
    auto *bar = new QSlider(Qt::Horizontal, parent);
    // With GainGroup's mapping of 0.1 per step, the range 0..1000 covers the factor from 0.0 to
    // 100.0.
    bar->setRange(0, 1000);
    bar->setPageStep(page);
    bar->setTickInterval(100);
    bar->setTickPosition(QSlider::TicksBelow);
    bar->setMinimumWidth(200);
    return bar;
}

// ---------------------------------------------------------------------------
// TrackedNumber

void TrackedNumber::Attach(QLineEdit *box, QSlider *bar, ToPosition toPosition, ToValue toValue) {
    box_ = box;
    bar_ = bar;
    toPosition_ = std::move(toPosition);
    toValue_ = std::move(toValue);
    // The box and the bar are the context objects, so each connection ends when its widget is
    // destroyed.
    QObject::connect(box_, &QLineEdit::textChanged, box_, [this] { BoxChanged(); });
    QObject::connect(bar_, &QSlider::valueChanged, bar_, [this](int position) { BarMoved(position); });
}

void TrackedNumber::Show(double value) {
    value_ = value;
    ShowInBox(box_, value);
    // The value is read back through BoxChanged, so it is what the text parses to. For example,
    // 12.345 shows as "12.35" and becomes 12.35.
    BoxChanged(); // also when the text was already there
}

void TrackedNumber::BoxChanged() {
    // The value is taken from the text even while the bar is rewriting the box, so it always
    // matches what is shown.
    value_ = BoxValue(box_);
    // While the bar is rewriting the box, the bar is not moved again, so it stays where the user
    // dragged it.
    if (settingBox_ || !toPosition_) return;
    settingBar_ = true;
    // The flag makes the bar's valueChanged return at once in BarMoved, instead of rewriting the
    // text the user is typing.
    bar_->setValue(TrackPosition(toPosition_(value_), bar_->maximum()));
    settingBar_ = false;
}

void TrackedNumber::BarMoved(int position) {
    if (settingBar_ || !toValue_) return;
    settingBox_ = true;
    ShowInBox(box_, toValue_(position));
    settingBox_ = false;
    // The value is read again here because the rewrite may not have raised a change of text, in
    // which case BoxChanged did not run.
    value_ = BoxValue(box_);
}

// ---------------------------------------------------------------------------
// GainGroup

GainGroup::GainGroup(const QImage &picture, QWidget *parent) : QGroupBox(parent) {
    Picture = new QLabel(this);
    // With no picture, a 32 by 32 empty label still takes the picture's place in the grid.
    Picture->setFixedSize(picture.isNull() ? QSize(32, 32) : picture.size()); // 64 x 32 for the tape recorder
    if (!picture.isNull()) Picture->setPixmap(QPixmap::fromImage(picture));
    Edit = NewNumberBox(this);
    TrackBar = NewTrackBar(100, this);

    auto *grid = new QGridLayout(this);
    grid->addWidget(Picture, 0, 0);
    grid->addWidget(Edit, 0, 1, Qt::AlignLeft | Qt::AlignVCenter);
    grid->addWidget(TrackBar, 1, 0, 1, 2);
    grid->setColumnStretch(1, 1);

    // A factor of 12.5 puts the bar at 125, and a bar at 300 shows "30.00".
    gain_.Attach(
        Edit, TrackBar, [](double amp) { return amp * 10.0; }, [](int position) { return position * 0.1; });
}

// ---------------------------------------------------------------------------
// RadioGroup

RadioGroup::RadioGroup(const QString &title, const QStringList &items, QWidget *parent)
    : QGroupBox(title, parent) {
    Buttons = new QButtonGroup(this);
    auto *column = new QVBoxLayout(this);
    for (int i = 0; i < items.size(); ++i) {
        auto *item = new QRadioButton(items[i], this);
        // Each button's id is its index in items, so checkedId and button(id) use the same numbers
        // as the list.
        Buttons->addButton(item, i);
        column->addWidget(item);
    }
    column->addStretch(1);
}

// The pointer is null for an index no button has, so SetItemIndex ignores an index out of range.
QRadioButton *RadioGroup::Item(int index) const { return static_cast<QRadioButton *>(Buttons->button(index)); }

void RadioGroup::SetItemIndex(int index) {
    if (QRadioButton *item = Item(index)) item->setChecked(true);
}

int RadioGroup::ItemIndex() const { return Buttons->checkedId(); }

// ---------------------------------------------------------------------------
// SetupForm

CurveButtons NewCurveButtons(char lang, QWidget *parent, std::function<void()> mirror, std::function<void()> copy,
                             std::function<void()> insert) {
    CurveButtons buttons{new QPushButton(Say(lang, "&Зеркало", "&Mirror"), parent),
                         new QPushButton(Say(lang, "&Копия", "C&opy"), parent),
                         new QPushButton(Say(lang, "&Вставка", "&Insert"), parent)};
    // The parent is the context of these connections, so the actions stop running once the dialog
    // is destroyed.
    QObject::connect(buttons.Mirror, &QPushButton::clicked, parent, std::move(mirror));
    QObject::connect(buttons.Copy, &QPushButton::clicked, parent, std::move(copy));
    QObject::connect(buttons.Insert, &QPushButton::clicked, parent, std::move(insert));
    return buttons;
}

SetupForm::SetupForm(MODULE &instance, const FormContext &context)
    : QDialog(context.owner), instance_(instance), lang_(context.lang), help_(context.help) {
    setModal(true);
    GainBox = new GainGroup(context.picture, this);
    // The member Say is used here; lang_ is already set by the initialiser list.
    GainBox->setTitle(Say("Коэффициент усиления", "Amplification factor"));
    BtnOK = new QPushButton(Say("&Да", "&OK"), this);
    BtnOK->setDefault(true);
    BtnCancel = new QPushButton(Say("&Отмена", "&Cancel"), this);
    // OK goes through OkClick, so the instance is written before accept. Cancel goes straight to
    // reject and writes nothing.
    connect(BtnOK, &QPushButton::clicked, this, [this] { OkClick(); });
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void SetupForm::keyPressEvent(QKeyEvent *event) {
    // Only F1 with no modifier is taken. Every other key, Escape included, goes to QDialog's
    // handling.
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        if (help_) help_();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void SetupForm::Finish(QLayout *body) {
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BtnOK);
    buttons->addWidget(BtnCancel);
    auto *window = new QVBoxLayout(this);
    window->addLayout(body);
    window->addLayout(buttons);
    // With a fixed size constraint the window takes exactly the layout's size hint and cannot be
    // resized.
    window->setSizeConstraint(QLayout::SetFixedSize);
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    // The window is sized here so that rect() below already has its final size.
    adjustSize();
    QScreen *screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    // With no screen to be found, the window stays where Qt places it.
    if (!screen) return;
    // The window's own area is centred; the frame the window manager adds
    // lies around it.
    QRect place = rect();
    place.moveCenter(screen->availableGeometry().center());
    setGeometry(place);
}

void SetupForm::OkClick() {
    instance_.amp = GainBox->Amp();
    // Apply runs while the controls still exist, after the factor has been taken and before accept
    // ends the modal loop.
    Apply();
    accept();
}

// ---------------------------------------------------------------------------
// GainOnlyForm

GainOnlyForm::GainOnlyForm(MODULE &instance, const FormContext &context, const char *russianCaption,
                           const char *englishCaption)
    : SetupForm(instance, context) {
    setWindowTitle(Say(russianCaption, englishCaption));
    // The factor is shown before Finish, so the box already holds its text when the window is
    // sized.
    GainBox->Show(instance.amp);
    auto *body = new QVBoxLayout;
    body->addWidget(GainBox);
    Finish(body);
}

} // namespace kmd
