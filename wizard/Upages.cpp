/*
 * Builds the wizard's four-page window and handles its events. The pin page keeps its state in the
 * radio group and the output box, which both the nine picture buttons and the user set, and Layout
 * reads them back. The name field is rewritten on every change by NameValidator through
 * wizard::NameText, whose capitals rule follows CheckBox1. OK packs the name, layout, folder and
 * program folder into a wizard::Request, runs wizard::Generate and shows its lines on the results
 * page.
 */
#include "Upages.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFile>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QValidator>

#include "ModuleRes.h"
#include "Pictures.h"
#include "Seam.h"
#include "Seldir.h"
#include "Settings.h"

namespace kmr {

namespace {

// Sets the object name and hands the widget back, so each control is created and named in one
// expression.
template <class T> T *Named(T *widget, const char *name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// The picture on the first page: the wizard's name beside a new module.
QPixmap Logo() {
    // Draws a 245x71 picture: a dark-to-light horizontal gradient, the module picture for three
    // inputs with an output scaled into 48x60, and two lines of white text.
    QPixmap logo(245, 71);
    QPainter p(&logo);
    QLinearGradient fill(0, 0, 245, 0);
    fill.setColorAt(0, QColor(0, 64, 64));
    fill.setColorAt(1, QColor(0, 160, 160));
    p.fillRect(logo.rect(), fill);
    p.drawImage(QRect(12, 4, 48, 60), ToImage(wizard::ModulePicture({3, true})));
    p.setPen(Qt::white);
    QFont font = p.font();
    font.setPixelSize(26);
    font.setBold(true);
    p.setFont(font);
    p.drawText(QRect(72, 6, 170, 34), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Kelmora"));
    font.setPixelSize(14);
    font.setBold(false);
    p.setFont(font);
    p.drawText(QRect(72, 40, 170, 24), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Modules Wizard"));
    return logo;
}

const char *const kMemoRussian = "Эта программа создаст исходный текст\n"
                                 "Вашего модуля на языке C++ и снабдит его всеми\n"
                                 "необходимыми комментариями.\n"
                                 "Отредактируйте исходный текст и откомпилируйте\n"
                                 "его при помощи CMake (файл CMakeLists.txt).\n"
                                 "Вы получите модуль с расширением KMD, который\n"
                                 "можно установить в Kelmora.\n"
                                 "Задайте тип модуля, название и нажмите OK...";
const char *const kMemoEnglish = "This programm will create source in C++ for\n"
                                 "your module and will insert all need comments.\n"
                                 "You have to edit this source text and compile it\n"
                                 "using CMake (the file CMakeLists.txt).\n"
                                 "You will have a new KMD module, which can\n"
                                 "be installed in Kelmora.\n"
                                 "Just select module type, module name and press OK...";

} // namespace

// The name field takes what NameText keeps of every change, wherever it
// comes from: typing, pasting or dropping.
class NameValidator : public QValidator {
public:
    explicit NameValidator(QObject *parent) : QValidator(parent) {}
    // Whether NameText keeps capitals only; CheckBox1Click keeps it in step with CheckBox1.
    bool upper = true;
    State validate(QString &input, int &pos) const override {
        // Always Acceptable: instead of refusing input, the validator replaces it with what
        // NameText keeps, and NameText moves pos so the cursor stays in step.
        input = wizard::NameText(input, upper, &pos);
        return Acceptable;
    }
};

TPagesDlg::TPagesDlg(bool english, const QString &programDir, QWidget *parent)
    : QDialog(parent), english_(english), programDir_(programDir) {
    setObjectName(QStringLiteral("PagesDlg"));
    setWindowTitle(QStringLiteral("Kelmora Modules Wizard"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFixedSize(446, 316);

    // The pages are built before the button strip and before ApplyEnglish, which renames controls
    // they create.
    CreatePages();

    auto *strip = new QFrame(this);
    strip->setGeometry(0, 272, 446, 44);
    OKBtn = Named(new QPushButton(QStringLiteral("&OK"), strip), "OKBtn");
    OKBtn->setGeometry(236, 6, 96, 30);
    OKBtn->setDefault(true);
    // OK stays off until the name field holds text; EditNameChange switches it.
    OKBtn->setEnabled(false);
    CancelBtn = Named(new QPushButton(QStringLiteral("&Выход"), strip), "CancelBtn");
    CancelBtn->setGeometry(342, 6, 96, 30);
    connect(OKBtn, &QPushButton::clicked, this, &TPagesDlg::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);

    // FormCreate.
    {
        // The store lives only for this read; an absent KMDDIR leaves kmdDir_ empty and ButtonKMD
        // disabled.
        SettingsStore store;
        kmdDir_ = store.Text(QStringLiteral("Setup"), QStringLiteral("KMDDIR"), QString());
    }
    ButtonKMD->setEnabled(!kmdDir_.isEmpty());
    if (english_) ApplyEnglish();
}

void TPagesDlg::CreatePages() {
    PageControl1 = Named(new QTabWidget(this), "PageControl1");
    PageControl1->setGeometry(6, 6, 434, 262);

    // 1. Information.
    TabSheet1 = Named(new QWidget, "TabSheet1");
    // Tabs are added in the order that ApplyEnglish's setTabText indices 0..3 assume.
    PageControl1->addTab(TabSheet1, QStringLiteral("Информация"));
    Image1 = Named(new QLabel(TabSheet1), "Image1");
    Image1->setPixmap(Logo());
    // Centres the logo in a page about 428 pixels wide: (428-245)/2 is 91.
    Image1->setGeometry((428 - 245) / 2, 8, 245, 71);
    Memo1 = Named(new QPlainTextEdit(QString::fromUtf8(kMemoRussian), TabSheet1), "Memo1");
    Memo1->setReadOnly(true);
    Memo1->setGeometry(8, 86, 412, 136);

    // 2. The pins: pictures with an output in the upper row, without one
    // below, each under its number of inputs.
    TabSheet2 = Named(new QWidget, "TabSheet2");
    PageControl1->addTab(TabSheet2, QStringLiteral("Выбор типа модуля"));
    // Each button's place follows its layout: three inputs with an output go to x 12+48*3=156 in
    // the upper row at y 24, and pictures without output go to the lower row at y 96.
    for (int i = 0; i < 9; ++i) {
        const wizard::PinLayout layout = wizard::kPictureLayouts[i];
        const QByteArray name = "Image" + QByteArray::number(i + 2);
        QToolButton *image = Named(new QToolButton(TabSheet2), name.constData());
        const QImage picture = ToImage(wizard::ModulePicture(layout));
        image->setIcon(QIcon(QPixmap::fromImage(picture)));
        image->setIconSize(picture.size());
        image->setAutoRaise(true);
        image->setGeometry(12 + 48 * layout.inputs, layout.output ? 24 : 96, 44, 52);
        // The index i is passed, and ImageClick looks its layout up again.
        connect(image, &QToolButton::clicked, this, [this, i] { ImageClick(i); });
        Images[size_t(i)] = image;
    }
    RadioGroup1 = Named(new QGroupBox(QStringLiteral("Количество входов"), TabSheet2), "RadioGroup1");
    RadioGroup1->setGeometry(262, 8, 158, 160);
    inputs_ = new QButtonGroup(this);
    const char *const items[] = {"Нет входов", "Один", "Два", "Три", "Четыре"};
    // Button ids equal the input counts 0..4, so checkedId is the number of inputs that Layout
    // returns.
    for (int i = 0; i <= wizard::kMaxInputs; ++i) {
        RadioItems[size_t(i)] = new QRadioButton(QString::fromUtf8(items[i]), RadioGroup1);
        RadioItems[size_t(i)]->setGeometry(16, 26 + 26 * i, 136, 24);
        inputs_->addButton(RadioItems[size_t(i)], i);
    }
    // The starting choice, two inputs with an output, matches PinLayout's defaults.
    RadioItems[2]->setChecked(true);
    // idClicked comes only from clicks, so ImageClick's setChecked does not pass through
    // RadioGroup1Click.
    connect(inputs_, &QButtonGroup::idClicked, this, [this](int) { RadioGroup1Click(); });
    HaveOut = Named(new QCheckBox(QStringLiteral("   Есть выход"), TabSheet2), "HaveOut");
    HaveOut->setGeometry(270, 180, 150, 24);
    HaveOut->setChecked(true);

    // 3. Name and folder.
    TabSheet3 = Named(new QWidget, "TabSheet3");
    PageControl1->addTab(TabSheet3, QStringLiteral("Название"));
    GroupBox1 = Named(new QGroupBox(QStringLiteral("Название модуля"), TabSheet3), "GroupBox1");
    GroupBox1->setGeometry(8, 6, 412, 90);
    EditName = Named(new QLineEdit(GroupBox1), "EditName");
    EditName->setGeometry(14, 26, 240, 26);
    EditName->setMaxLength(wizard::kMaxNameLength);
    // The validator is parented to the field, so it is deleted with it.
    nameRules_ = new NameValidator(EditName);
    EditName->setValidator(nameRules_);
    CheckBox1 = Named(new QCheckBox(QStringLiteral("Только заглавные буквы"), GroupBox1), "CheckBox1");
    CheckBox1->setGeometry(14, 58, 390, 24);
    CheckBox1->setChecked(true);
    // textChanged also follows setText and clear, so OK tracks names set by the code as well as
    // typed ones.
    connect(EditName, &QLineEdit::textChanged, this, &TPagesDlg::EditNameChange);
    connect(CheckBox1, &QCheckBox::toggled, this, &TPagesDlg::CheckBox1Click);

    GroupBox2 = Named(new QGroupBox(QStringLiteral("Каталог "), TabSheet3), "GroupBox2");
    GroupBox2->setGeometry(8, 102, 412, 118);
    EditDir = Named(new QLineEdit(GroupBox2), "EditDir");
    EditDir->setGeometry(14, 26, 384, 26);
    ButtonKMD = Named(new QPushButton(QStringLiteral("Каталог KMD модулей"), GroupBox2), "ButtonKMD");
    ButtonKMD->setGeometry(14, 70, 220, 30);
    ButtonKMD->setEnabled(false);
    ButtonSelect = Named(new QPushButton(QStringLiteral("Выбрать"), GroupBox2), "ButtonSelect");
    ButtonSelect->setGeometry(244, 70, 154, 30);
    connect(ButtonKMD, &QPushButton::clicked, this, &TPagesDlg::ButtonKMDClick);
    connect(ButtonSelect, &QPushButton::clicked, this, &TPagesDlg::ButtonSelectClick);

    // 4. Results.
    TabSheet4 = Named(new QWidget, "TabSheet4");
    PageControl1->addTab(TabSheet4, QStringLiteral("Результат"));
    Memo2 = Named(new QPlainTextEdit(TabSheet4), "Memo2");
    Memo2->setReadOnly(true);
    QFont bold = Memo2->font();
    bold.setBold(true);
    Memo2->setFont(bold);
    Memo2->setGeometry(8, 8, 412, 214);
}

void TPagesDlg::ApplyEnglish() {
    PageControl1->setTabText(0, QStringLiteral("Information"));
    PageControl1->setTabText(1, QStringLiteral("Module type"));
    PageControl1->setTabText(2, QStringLiteral("Module name"));
    PageControl1->setTabText(3, QStringLiteral("Results"));
    Memo1->setPlainText(QString::fromUtf8(kMemoEnglish));
    RadioGroup1->setTitle(QStringLiteral("Number of inputs"));
    const char *const items[] = {"No inputs", "One", "Two", "Three", "Four"};
    for (int i = 0; i <= wizard::kMaxInputs; ++i) RadioItems[size_t(i)]->setText(QString::fromLatin1(items[i]));
    HaveOut->setText(QStringLiteral("   Have output"));
    GroupBox1->setTitle(QStringLiteral("Module name"));
    CheckBox1->setText(QStringLiteral("  Use just uppercase"));
    GroupBox2->setTitle(QStringLiteral("Directory"));
    ButtonKMD->setText(QStringLiteral("Use KMD Directory"));
    ButtonSelect->setText(QStringLiteral("Select"));
    CancelBtn->setText(QStringLiteral("&Exit"));
}

// The exclusive group has one button checked from construction on, so checkedId lies in 0..4.
wizard::PinLayout TPagesDlg::Layout() const { return {inputs_->checkedId(), HaveOut->isChecked()}; }

void TPagesDlg::ImageClick(int picture) {
    const wizard::PinLayout layout = wizard::kPictureLayouts[picture];
    // A picture sets both controls, the output box included, so a picture without output clears
    // it.
    RadioItems[size_t(layout.inputs)]->setChecked(true);
    HaveOut->setChecked(layout.output);
}

void TPagesDlg::RadioGroup1Click() {
    // Choosing no inputs ticks the output box; the user can still clear it afterwards.
    if (inputs_->checkedId() == 0) HaveOut->setChecked(true);
}

void TPagesDlg::EditNameChange(const QString &text) { OKBtn->setEnabled(!text.isEmpty()); }

// setText bypasses the validator, so the current text is put through NameText here; clearing the
// box leaves the text as it is and only stops later changes being capitalised.
void TPagesDlg::CheckBox1Click(bool checked) {
    nameRules_->upper = checked;
    if (checked) EditName->setText(wizard::NameText(EditName->text(), true));
}

// Fills the folder field with KMDDIR; the button is enabled only when that is not empty.
void TPagesDlg::ButtonKMDClick() { EditDir->setText(kmdDir_); }

void TPagesDlg::ButtonSelectClick() {
    TFSelDir select(english_, this);
    // Anything other than kOK leaves both fields untouched.
    if (ExecModal(select) != TFSelDir::kOK) return;
    EditDir->setText(select.Directory());
    // A folder made in the dialog becomes the module name only when no name was typed yet, put
    // through NameText here because setText skips the validator.
    if (EditName->text().isEmpty() && !select.CreatedName().isEmpty())
        EditName->setText(wizard::NameText(select.CreatedName(), CheckBox1->isChecked()));
}

void TPagesDlg::OKBtnClick() {
    Memo2->clear();
    // toStdString gives the name in UTF-8.
    const wizard::Request request{EditName->text().toStdString(), Layout(), EditDir->text(), programDir_};
    const wizard::Outcome outcome = wizard::Generate(request, english_);
    // The lines written so far are shown even when generation stops.
    Memo2->setPlainText(outcome.lines.join(QLatin1Char('\n')));
    // On failure the name is kept and OK stays enabled, so the user can change the folder and try
    // again; the failing path is the box's text.
    if (!outcome.complete) {
        QMessageBox box(QMessageBox::Critical, QStringLiteral("Не удается создать файл..."), outcome.failedPath,
                        QMessageBox::Ok, this);
        ExecModal(box);
        return;
    }
    QApplication::beep();
    // OK is disabled for the next module until a new name is typed.
    EditName->clear();
    OKBtn->setEnabled(false);
    // The results page is brought forward so the written files' lines are seen.
    PageControl1->setCurrentWidget(TabSheet4);
}

} // namespace kmr
