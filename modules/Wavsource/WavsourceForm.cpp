/*
 * Builds the wave-file source's setup dialog on copy_, a byte-for-byte copy of the whole instance.
 * The constructor fills the widgets from the copy and wires the buttons. OpenClick stores a newly
 * chosen name in the copy. RefreshParameters reads the copy's file to fill the parameter labels
 * and to show or hide the channel group. The conversion box writes the copy at each click, and
 * Apply takes gain, start time and channel from their widgets before copying the whole copy back
 * over the instance.
 */
#include "WavsourceForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>
#include <cstring>

// Hands this instance to kmd::RunSetup with TFormFile as the dialog type.
void Wavsource::Setup() { kmd::RunSetup<TFormFile>(*this); }

namespace {

// The run's duration, which the start track bar spans; 0 without a host.
double FullTime() { return Params ? Params->FullTime : 0.0; }

// A parameter value label starting at "-". Its minimum width is that of a seven-digit number with
// three decimals, so the column keeps its width while shorter values come and go.
QLabel *ValueLabel(QWidget *parent) {
    auto *label = new QLabel(QStringLiteral("-"), parent);
    label->setMinimumWidth(label->fontMetrics().horizontalAdvance(QStringLiteral("0000000.000")));
    return label;
}

} // namespace

// The leading blanks of the texts leave room for the buttons' glyphs and set
// the labels off from their box.
TFormFile::TFormFile(Wavsource &instance, const kmd::FormContext &context)
    : SetupForm(instance, context), instance_(instance) {
    setWindowTitle(Say("Звуковой файл", "Sound File"));

    FileNameBox = new QGroupBox(Say("Имя файла", "Filename"), this);
    FileNameEdit = new QLineEdit(FileNameBox);
    // Wide enough for about forty average characters of the box's font.
    FileNameEdit->setMinimumWidth(FileNameEdit->fontMetrics().horizontalAdvance(QLatin1Char('x')) * 40);
    BtnOpen = new QPushButton(Say("    &Выбор", "&Open"), FileNameBox);
    BtnOpen->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));

    ParamsBox = new QGroupBox(Say("Параметры файла", "File parameters"), this);
    RateCaption = new QLabel(Say(" Частота (Гц):", " Frequency (Hz):"), ParamsBox);
    BitsCaption = new QLabel(Say(" Разрядов:", " Bits:"), ParamsBox);
    DurationCaption = new QLabel(Say(" Длительность:", " Continuance:"), ParamsBox);
    StereoCaption = new QLabel(Say(" Стерео:", " Stereo:"), ParamsBox);
    RateLabel = ValueLabel(ParamsBox);
    BitsLabel = ValueLabel(ParamsBox);
    DurationLabel = ValueLabel(ParamsBox);
    StereoLabel = ValueLabel(ParamsBox);

    ChannelGroup = new kmd::RadioGroup(Say("Канал", "Channel"), {Say("Левый", "Left"), Say("Правый", "Right")}, this);
    StartBox = new QGroupBox(Say("Начало воспроизведения (сек)", "Start of playing (sec)"), this);
    StartEdit = kmd::NewNumberBox(StartBox);
    StartTrackBar = kmd::NewTrackBar(100, StartBox);
    ConvertBox = new QGroupBox(Say("Конвертировать по частоте", "Frequency conversion"), this);
    ConvertCheck = new QCheckBox(Say("Разрешить", "Enabled"), ConvertBox);

    BtnPlay = kmd::GlyphButton(QStyle::SP_MediaPlay, this);
    BtnStop = kmd::GlyphButton(QStyle::SP_MediaStop, this);
    BtnView = new QPushButton(Say("&Просмотр", "&View"), this);
    BtnView->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    BtnSpectrum = new QPushButton(Say("   &Спектр", "&Spectrum"), this);
    BtnSpectrum->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));

    // The values, in the order the dialog takes them.
    stereo_ = false;
    duration_ = 0.0;
    // A plain byte copy is possible because the module class is trivially copyable; the dialog
    // edits only this copy until Apply.
    std::memcpy(static_cast<void *>(&copy_), static_cast<const void *>(&instance), sizeof copy_);
    // Terminates the name inside its buffer, so CopyFile and NameText read a C string even when
    // the instance's bytes carry no zero.
    copy_.FileName[sizeof copy_.FileName - 1] = 0;
    GainBox->Show(copy_.amp);
    FileNameEdit->setText(kmd::NameText(copy_.FileName));
    // Until a stereo file says otherwise the group keeps the instance's channel.
    ChannelGroup->SetItemIndex(copy_.Right ? 1 : 0);
    // Must come after the channel is set: for a mono or unreadable file it hides the group, and
    // for a stereo file it selects copy_.Right again.
    RefreshParameters();
    // The first mapping turns a start time into the 0..1000 scale of the run's duration; for
    // FullTime 10 s, a start of 2.5 s gives 250. The second turns a position back into seconds:
    // 250 gives 10 × 250 × 0.001 = 2.5. Without a duration, the first gives 1000 and the second
    // keeps the current value.
    start_.Attach(
        StartEdit, StartTrackBar,
        [](double startTime) { return FullTime() == 0.0 ? 1000.0 : startTime / FullTime() * 1000.0; },
        [this](int position) { return FullTime() != 0.0 ? FullTime() * position * 0.001 : start_.Value(); });
    start_.Show(copy_.StartTime);
    ConvertCheck->setChecked(copy_.Convert);

    connect(BtnOpen, &QPushButton::clicked, this, [this] { OpenClick(); });
    // The conversion goes into the copy at each click, so Apply need not read the check box.
    connect(ConvertCheck, &QCheckBox::clicked, this, [this](bool checked) { copy_.Convert = checked; });
    connect(BtnPlay, &QPushButton::clicked, this, [this] {
        // Plays the edit box's text, not copy_.FileName. Text typed into the box changes what
        // plays without changing the copy.
        if (!FileNameEdit->text().isEmpty()) kmd::PlaySound(kmd::DataFile(kmd::NameBytes(FileNameEdit->text()).c_str()).c_str());
    });
    connect(BtnStop, &QPushButton::clicked, this, [] { kmd::StopSound(); });
    // View and Spectrum pass the host's show entry, or null without a host, together with the
    // copy's file path.
    connect(BtnView, &QPushButton::clicked, this, [this] { kmd::ShowWave(Params ? Params->WaveShow : nullptr, CopyFile()); });
    connect(BtnSpectrum, &QPushButton::clicked, this,
            [this] { kmd::ShowWave(Params ? Params->SpectrumShow : nullptr, CopyFile()); });

    auto *fileLayout = new QHBoxLayout(FileNameBox);
    fileLayout->addWidget(FileNameEdit, 1);
    fileLayout->addWidget(BtnOpen);
    auto *paramsLayout = new QGridLayout(ParamsBox);
    // Caption and value side by side, one parameter per grid row.
    QLabel *const rows[4][2] = {
        {RateCaption, RateLabel}, {BitsCaption, BitsLabel}, {DurationCaption, DurationLabel}, {StereoCaption, StereoLabel}};
    for (int row = 0; row < 4; ++row) {
        paramsLayout->addWidget(rows[row][0], row, 0);
        paramsLayout->addWidget(rows[row][1], row, 1);
    }
    auto *startLayout = new QVBoxLayout(StartBox);
    startLayout->addWidget(StartEdit, 0, Qt::AlignLeft);
    startLayout->addWidget(StartTrackBar);
    auto *convertLayout = new QVBoxLayout(ConvertBox);
    convertLayout->addWidget(ConvertCheck);
    auto *sound = new QHBoxLayout;
    for (QPushButton *button : {BtnPlay, BtnStop, BtnView, BtnSpectrum}) sound->addWidget(button);
    sound->addStretch(1);

    auto *body = new QGridLayout;
    // The file name spans both columns; the other boxes fill one cell each.
    body->addWidget(FileNameBox, 0, 0, 1, 2);
    body->addWidget(ParamsBox, 1, 0);
    body->addWidget(ChannelGroup, 1, 1);
    body->addWidget(StartBox, 2, 0);
    body->addWidget(ConvertBox, 2, 1);
    body->addWidget(GainBox, 3, 0);
    body->addLayout(sound, 3, 1, Qt::AlignBottom);
    Finish(body);
}

// The copy's name as kmd::DataFile resolves it; RefreshParameters reads this path, and the viewers
// receive it.
std::string TFormFile::CopyFile() const { return kmd::DataFile(copy_.FileName); }

// The labels show the parameters of the copy's file; a name that names no
// readable file is shown in red, a file that is no wave file the source
// plays leaves the labels at "-". The channel group is shown for a stereo
// file only.
void TFormFile::RefreshParameters() {
    // Starts from the empty state, so a file that fails any step shows "-" and no channel group
    // rather than the previous file's values.
    for (QLabel *label : {RateLabel, BitsLabel, DurationLabel, StereoLabel}) label->setText(QStringLiteral("-"));
    stereo_ = false;
    duration_ = 0.0;
    ChannelGroup->setVisible(false);
    const wavsource::FileFacts facts = wavsource::ReadFacts(CopyFile().c_str());
    QPalette palette = FileNameEdit->palette();
    // An unusable name turns red. A usable one gets the application's normal text colour, which
    // also undoes an earlier red.
    palette.setColor(QPalette::Text, facts.usable ? QApplication::palette().color(QPalette::Text) : QColor(Qt::red));
    FileNameEdit->setPalette(palette);
    // A readable file that is no wave file stops here: the name is not red, but the labels stay
    // "-".
    if (!facts.wave) return;
    stereo_ = facts.stereo;
    if (stereo_) {
        StereoLabel->setText(Say("ДА", "YES"));
        ChannelGroup->setVisible(true);
        ChannelGroup->SetItemIndex(copy_.Right ? 1 : 0);
    } else {
        StereoLabel->setText(Say("НЕТ", "NO"));
    }
    duration_ = facts.duration;
    // Rate and bits are shown as whole numbers; the duration gets three decimals, so 2.5 s shows
    // as "2.500".
    RateLabel->setText(QString::asprintf("%d", (int)facts.rate));
    BitsLabel->setText(QString::asprintf("%d", (int)facts.bits));
    DurationLabel->setText(QString::asprintf("%2.3f", duration_));
}

// The chosen name becomes the copy's file; a name longer than the file name
// field holds is refused. A file the source cannot play is taken as chosen,
// and the user is told why it will not play.
void TFormFile::OpenClick() {
    kmd::FileQuestion question;
    question.title = QString::fromUtf8("Выбор звукового файла");
    question.filter = QString::fromUtf8("Звуковые файлы (*.wav)");
    question.preset = kmd::NameBytes(FileNameEdit->text());
    const std::string chosen = kmd::AskFileName(this, question);
    // An empty answer means nothing was chosen, and the copy stays as it was.
    if (chosen.empty()) return;
    // A name of sizeof FileName bytes or more leaves no room for the terminating zero, so it is
    // refused before anything changes.
    if (chosen.size() >= sizeof copy_.FileName) {
        kmd::ShowMessage(this, QMessageBox::Warning, windowTitle(),
                         Say("Имя файла длиннее 511 байт, его нельзя выбрать:\n%1",
                             "The file name is longer than 511 bytes and cannot be chosen:\n%1")
                             .arg(kmd::NameText(chosen)));
        return;
    }
    FileNameEdit->setText(kmd::NameText(chosen));
    // Zeroes the whole buffer first, so no byte of a longer previous name remains and the new name
    // ends with a zero.
    std::memset(copy_.FileName, 0, sizeof copy_.FileName);
    std::memcpy(copy_.FileName, chosen.data(), chosen.size());
    // Runs only after the copy holds the new name, since the labels come from the copy's file.
    RefreshParameters();
    // Warns only when the file can be opened yet reads as no wave file; an unopenable name is
    // already marked red.
    if (kmd::FileUsable(chosen.c_str()) && !wavsource::ReadFacts(chosen.c_str()).wave)
        kmd::ShowMessage(this, QMessageBox::Warning, windowTitle(),
                         Say("Файл %1 не является файлом WAV PCM на 8 или 16 бит: источник его не воспроизведёт.",
                             "The file %1 is not an 8- or 16-bit PCM wave file: the source will not play it.")
                             .arg(kmd::NameText(chosen)));
}

void TFormFile::Apply() {
    // Gain, start time and channel have no change handler, so they are read here; Convert and
    // FileName are already in the copy.
    copy_.amp = GainBox->Amp();
    copy_.StartTime = start_.Value();
    // Index 0 is Left and any other index is Right. For a mono file the hidden group still gives
    // its last index.
    copy_.Right = ChannelGroup->ItemIndex() != 0;
    std::memcpy(static_cast<void *>(&instance_), static_cast<const void *>(&copy_), sizeof copy_);
}
