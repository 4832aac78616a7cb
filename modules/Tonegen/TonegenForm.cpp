/*
 * Builds the signal generator's dialog. The dialog works on its own copies of octave, note, shape
 * and frequency: keyboard presses, octave and shape clicks and typing change only these copies and
 * the frequency box, and Apply writes all four back. The keyboard is drawn once into an image, and
 * DrawMarker paints the selected key's marker into that image. A key pressed in the frequency box
 * erases the marker and sets the note to -1, after which octave clicks no longer change the
 * frequency.
 */
#include "TonegenForm.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "Keyboard.h"

using namespace tonegen;

void Tonegen::Setup() { kmd::RunSetup<TFormTonegen>(*this); }

namespace {

// The keyboard without a marker: seven white keys in black outlines, the
// five black keys filled over them, each exactly its hit rectangle.
QImage KeyboardImage() {
    QImage image(kKeyboardWidth, kKeyboardHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setPen(Qt::black);
    p.drawLine(0, 0, kKeyboardWidth - 1, 0);
    p.drawLine(0, kKeyboardHeight - 1, kKeyboardWidth - 1, kKeyboardHeight - 1);
    // Lines at x = 0, 10, ..., 70 split the picture into seven white keys, each 10 pixels wide
    // like its hit rectangle.
    for (int x = 0; x < kKeyboardWidth; x += 10) p.drawLine(x, 0, x, kKeyboardHeight - 1);
    for (int key = 0; key < kKeys; ++key)
        if (IsBlackKey(key)) {
            const KeyRect r = kKeyRects[key];
            // One more than the width and height, because Contains counts both edges: C#, {6, 1,
            // 6, 20}, fills x 6..12 and y 1..21.
            p.fillRect(r.x, r.y, r.w + 1, r.h + 1, Qt::black);
        }
    return image;
}

const char *const kOctaveNames[kOctaves][2] = {
    {"Субконтроктава", "Sub counter-octave"}, {"Контроктава", "Counter-octave"},
    {"Большая октава", "Large octave"},       {"Малая октава", "Small octave"},
    {"Первая октава", "First octave"},        {"Вторая октава", "Second octave"},
    {"Третья октава", "Third octave"},        {"Четвертая октава", "Fourth octave"},
    {"Пятая октава", "Fifth octave"},
};

// In the order of the mode values Sine .. RisingSaw, so a button's index is the mode itself.
const char *const kShapeNames[5][2] = {
    {"Синус", "Sine"},
    {"Меандр", "Square"},
    {"Треугольник", "Triangle"},
    {"Треугольник 1", "Triangle 1"},
    {"Треугольник 2", "Triangle 2"},
};

template <size_t N>
QStringList Items(char lang, const char *const (&names)[N][2]) {
    QStringList items;
    for (const auto &name : names) items << kmd::Say(lang, name[0], name[1]);
    return items;
}

} // namespace

KeyboardPicture::KeyboardPicture(QWidget *parent) : QWidget(parent) {
    setFixedSize(kKeyboardWidth, kKeyboardHeight);
    // A fixed size keeps widget coordinates equal to picture pixels, which KeyAt expects.
    setCursor(Qt::PointingHandCursor);
}

void KeyboardPicture::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.drawImage(0, 0, Image);
}

void KeyboardPicture::mousePressEvent(QMouseEvent *event) {
    if (event->button() == Qt::LeftButton && OnLeftPress) {
        const QPoint at = event->position().toPoint();
        OnLeftPress(at.x(), at.y());
    }
    event->accept();
}

void KeyWatchingEdit::keyPressEvent(QKeyEvent *event) {
    // The hook runs before the base handler, for any key, even one that leaves the text unchanged.
    if (OnKey) OnKey();
    QLineEdit::keyPressEvent(event);
}

TFormTonegen::TFormTonegen(Tonegen &instance, const kmd::FormContext &context)
    : SetupForm(instance, context), instance_(instance), octave_(instance.octave), note_(instance.note),
      mode_(instance.mode), freq_(instance.freq) {
    setWindowTitle(Say("Генератор стандартных сигналов", "Generator"));

    KeyboardBox = new QGroupBox(Say("Выбор по ноте", "Keboard selection"), this);
    Keyboard = new KeyboardPicture(KeyboardBox);
    Keyboard->Image = KeyboardImage();
    DrawMarker(true);
    Keyboard->OnLeftPress = [this](int x, int y) { KeyboardPress(x, y); };

    ShapeGroup = new kmd::RadioGroup(Say("Генератор", "&Generator"), Items(Lang(), kShapeNames), this);
    OctaveGroup = new kmd::RadioGroup(Say("Выбор октавы", "Octave selection"), Items(Lang(), kOctaveNames), this);
    FrequencyBox = new QGroupBox(Say("Частота (Гц)", "Frequency (Hz)"), this);
    FrequencyEdit = new KeyWatchingEdit(FrequencyBox);
    GainBox->setTitle(Say("Коэффициент усиления (%)", "Amplification factor"));

    // Every change of the box's text is the frequency; a key pressed in it
    // means the frequency is typed, no longer a key of the keyboard.
    connect(FrequencyEdit, &QLineEdit::textChanged, this, [this] { freq_ = kmd::BoxValue(FrequencyEdit); });
    FrequencyEdit->OnKey = [this] {
        DrawMarker(false);
        note_ = -1;
    };
    kmd::ShowInBox(FrequencyEdit, freq_);

    // A loaded value outside the group falls back to the first item, and Apply writes the
    // corrected value back.
    if (octave_ < 0 || octave_ >= kOctaves) octave_ = 0;
    OctaveGroup->SetItemIndex(octave_);
    // Wave plays any unknown mode as the sine, so the group shows Sine for it.
    if (mode_ < Sine || mode_ > RisingSaw) mode_ = Sine;
    ShapeGroup->SetItemIndex(mode_);
    GainBox->Show(instance.amp);

    // The clicked button's id is taken as the item index.
    connect(OctaveGroup->Buttons, &QButtonGroup::idClicked, this, [this](int index) { OctaveClick(index); });
    connect(ShapeGroup->Buttons, &QButtonGroup::idClicked, this, [this](int index) { mode_ = (char)index; });

    auto *keyboardLayout = new QVBoxLayout(KeyboardBox);
    keyboardLayout->addWidget(Keyboard, 0, Qt::AlignCenter);
    auto *frequencyLayout = new QVBoxLayout(FrequencyBox);
    frequencyLayout->addWidget(FrequencyEdit);
    auto *body = new QGridLayout;
    body->addWidget(ShapeGroup, 0, 0, 2, 1);
    body->addWidget(KeyboardBox, 0, 1);
    body->addWidget(FrequencyBox, 1, 1);
    body->addWidget(OctaveGroup, 0, 2, 3, 1);
    body->addWidget(GainBox, 2, 0, 1, 2);
    Finish(body);
}

void TFormTonegen::DrawMarker(bool shown) {
    // A typed frequency has no key and so no marker.
    if (!IsKey(note_)) return;
    const KeyRect m = MarkerOf(note_);
    const QColor colour = shown ? QColor(Qt::red) : IsBlackKey(note_) ? QColor(Qt::black) : QColor(Qt::white);
    QPainter p(&Keyboard->Image);
    p.fillRect(m.x, m.y, m.w, m.h, colour);
    // The painter is ended before the repaint is asked for, so the widget draws the finished
    // image.
    p.end();
    Keyboard->update();
}

void TFormTonegen::KeyboardPress(int x, int y) {
    // Black keys are tried first: a press at (8, 10) lies in both C and C#, and gives C#.
    const int key = KeyAt(x, y);
    if (key < 0) return;
    // The old marker is erased while note_ still names its key.
    DrawMarker(false);
    note_ = (signed char)key;
    DrawMarker(true);
    freq_ = KeyFrequency(octave_, note_);
    // Setting the text in code is no key press, so the new note is kept.
    kmd::ShowInBox(FrequencyEdit, freq_);
}

// With a key selected the octave moves the key's note; with a typed
// frequency it only selects the octave the next key press plays in, so the
// group never shows another octave than the one the dialog keeps.
void TFormTonegen::OctaveClick(int index) {
    octave_ = (char)index;
    // The octave is kept even with a typed frequency and is used by the next key press.
    if (!IsKey(note_)) return;
    freq_ = KeyFrequency(octave_, note_);
    kmd::ShowInBox(FrequencyEdit, freq_);
}

void TFormTonegen::Apply() {
    // Octave and mode are the values corrected in the constructor.
    instance_.octave = octave_;
    instance_.note = note_;
    instance_.mode = mode_;
    instance_.freq = freq_;
}
