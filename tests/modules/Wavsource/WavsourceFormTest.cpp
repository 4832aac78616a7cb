// The wave-file source's setup dialog: its texts; the parameters it shows of
// a file, and of files it cannot play; Open through a file dialog; the start
// time with its track bar over the run's duration; the channel and the
// conversion; Play, Stop, View and Spectrum; and OK, which writes the whole
// copy back, and Cancel, which leaves the instance as it was.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTest>
#include <cstring>
#include <filesystem>

#include "DialogDriver.h"
#include "ModalAnswers.h"
#include "WaveKit.h"
#include "WavsourceForm.h"

namespace {

namespace fs = std::filesystem;
using kmrtest::asked;
using kmrtest::Click;
using kmrtest::Retype;
using wavetest::ByteList;

// A click on the mark of a check box or radio button, at its left, where a
// user aims: a click far right of its text is no click on it.
void Tick(QAbstractButton *button) {
    ASSERT_TRUE(button->isVisible());
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

std::vector<std::string> viewed, analysed;
void WaveShow(char *name) { viewed.push_back(name); }
void SpectrumShow(char *name) { analysed.push_back(name); }

// One second of 16-bit stereo at 22050 Hz, half a second of 8-bit mono at
// 11025 Hz, and files the source cannot play.
const ByteList kStereo = wavetest::PcmWave(2, 22050, 16, ByteList(4 * 22050, 1));
const ByteList kMono8 = wavetest::PcmWave(1, 11025, 8, ByteList(11025 / 2, 128));
const ByteList kText{'n', 'o', ' ', 's', 'o', 'u', 'n', 'd'};
const ByteList k24Bits = wavetest::PcmWave(1, 44100, 24, ByteList(300, 0));
const ByteList kFloat =
    wavetest::Riff({wavetest::Chunk("fmt ", wavetest::Format(3, 1, 44100, 32)), wavetest::Chunk("data", ByteList(400, 0))});

class WavsourceFormTest : public kmrtest::DialogHost {
protected:
    wavetest::TempFolder folder;

    void SetUp() override {
        Load("Wavsource.kmd");
        Params = &params;
        params.FullTime = 5.0;
        params.WaveShow = WaveShow;
        params.SpectrumShow = SpectrumShow;
        viewed.clear();
        analysed.clear();
        wavetest::played.clear();
        kmrtest::AnswerNext({});
        wavetest::WriteFile("stereo.wav", kStereo);
        wavetest::WriteFile("mono8.wav", kMono8);
        wavetest::WriteFile("text.wav", kText);
        wavetest::WriteFile("24bits.wav", k24Bits);
        wavetest::WriteFile("float.wav", kFloat);
    }
    void TearDown() override { Params = nullptr; }

    Wavsource *Source(const std::string &file) {
        auto *m = New<Wavsource>();
        std::snprintf(m->FileName, sizeof m->FileName, "%s", file.c_str());
        return m;
    }
    std::string Here(const char *name) const { return (folder.path() / name).string(); }

    static QStringList Shown(const TFormFile &form) {
        return {form.RateLabel->text(), form.BitsLabel->text(), form.DurationLabel->text(), form.StereoLabel->text()};
    }
    static bool Red(const TFormFile &form) { return form.FileNameEdit->palette().color(QPalette::Text) == QColor(Qt::red); }
};

TEST_F(WavsourceFormTest, FrameAndTexts) {
    InEachLanguage<Wavsource, TFormFile>([](TFormFile &form, char lang) {
        kmrtest::ExpectTexts(
            lang, {{form.windowTitle(), "Звуковой файл", "Sound File"},
                   {form.FileNameBox->title(), "Имя файла", "Filename"},
                   {form.ParamsBox->title(), "Параметры файла", "File parameters"},
                   {form.RateCaption->text(), " Частота (Гц):", " Frequency (Hz):"},
                   {form.BitsCaption->text(), " Разрядов:", " Bits:"},
                   {form.DurationCaption->text(), " Длительность:", " Continuance:"},
                   {form.StereoCaption->text(), " Стерео:", " Stereo:"},
                   {form.BtnOpen->text(), "    &Выбор", "&Open"},
                   {form.BtnView->text(), "&Просмотр", "&View"},
                   {form.BtnSpectrum->text(), "   &Спектр", "&Spectrum"},
                   {form.StartBox->title(), "Начало воспроизведения (сек)", "Start of playing (sec)"},
                   {form.ConvertBox->title(), "Конвертировать по частоте", "Frequency conversion"},
                   {form.ConvertCheck->text(), "Разрешить", "Enabled"},
                   {form.ChannelGroup->title(), "Канал", "Channel"},
                   {form.ChannelGroup->Item(0)->text(), "Левый", "Left"},
                   {form.ChannelGroup->Item(1)->text(), "Правый", "Right"}});
        for (QPushButton *glyph : {form.BtnPlay, form.BtnStop}) EXPECT_TRUE(glyph->text().isEmpty());
        const QSlider *bar = form.StartTrackBar;
        EXPECT_EQ(bar->maximum(), 1000);
        EXPECT_EQ(bar->pageStep(), 100);
        EXPECT_EQ(bar->tickInterval(), 100);
    });
}

// What the dialog shows at opening: the file's parameters, the channel
// group for a stereo file only, the name in red when it names no readable
// file, the start time and the conversion.
TEST_F(WavsourceFormTest, ShowsTheFileAtOpening) {
    struct Case {
        const char *file;
        bool right;
        QStringList russian, english; // rate, bits, duration, stereo
        bool red, channels;
    } cases[] = {
        {"stereo.wav", true, {"22050", "16", "1.000", "ДА"}, {"22050", "16", "1.000", "YES"}, false, true},
        {"stereo.wav", false, {"22050", "16", "1.000", "ДА"}, {"22050", "16", "1.000", "YES"}, false, true},
        {"mono8.wav", true, {"11025", "8", "0.500", "НЕТ"}, {"11025", "8", "0.500", "NO"}, false, false},
        {"missing.wav", false, {"-", "-", "-", "-"}, {"-", "-", "-", "-"}, true, false},
        {"", false, {"-", "-", "-", "-"}, {"-", "-", "-", "-"}, true, false},
        {"text.wav", false, {"-", "-", "-", "-"}, {"-", "-", "-", "-"}, false, false},
        {"24bits.wav", false, {"-", "-", "-", "-"}, {"-", "-", "-", "-"}, false, false},
        {"float.wav", false, {"-", "-", "-", "-"}, {"-", "-", "-", "-"}, false, false},
    };
    for (const Case &c : cases) {
        for (char lang : {0, 1}) {
            SCOPED_TRACE(std::string(c.file) + (c.right ? " right" : "") + " in language " + std::to_string(lang));
            auto *m = Source(c.file);
            m->Right = c.right;
            m->StartTime = 1.234;
            m->Convert = !c.right;
            TFormFile form(*m, Context(lang));
            form.show();
            EXPECT_EQ(form.FileNameEdit->text(), QString::fromUtf8(c.file));
            EXPECT_EQ(Shown(form), lang ? c.english : c.russian);
            EXPECT_EQ(Red(form), c.red);
            EXPECT_EQ(form.ChannelGroup->isVisible(), c.channels);
            if (c.channels) {
                EXPECT_EQ(form.ChannelGroup->ItemIndex(), c.right ? 1 : 0);
            }
            EXPECT_EQ(form.StartEdit->text(), "1.23");
            EXPECT_EQ(form.StartTrackBar->value(), 246);
            EXPECT_EQ(form.ConvertCheck->isChecked(), !c.right);
            EXPECT_TRUE(asked.empty()) << "opening asks nothing";
        }
    }
}

// Open: a file dialog for an existing wave file, starting at the name in the
// box. A chosen file becomes the copy's file and its parameters are shown;
// one the source cannot play is taken with a message why; a name longer
// than its field is refused with a message; a cancel changes nothing. The
// current folder is the same afterwards.
TEST_F(WavsourceFormTest, OpenChoosesTheFile) {
    const std::string longName = Here("") + std::string(520 - Here("").size(), 'x') + ".wav";
    struct Case {
        const char *what;
        kmrtest::ModalAnswer answer;
        std::string chosen; // the box and the copy afterwards; empty: as before
        bool message;
        QStringList shown;
    } cases[] = {
        {"a stereo file", kmrtest::Choose(Here("stereo.wav")), Here("stereo.wav"), false, {"22050", "16", "1.000", "YES"}},
        {"cancelled", kmrtest::Cancel(), "", false, {"11025", "8", "0.500", "NO"}},
        {"no wave file", kmrtest::Choose(Here("text.wav")), Here("text.wav"), true, {"-", "-", "-", "-"}},
        {"a 24-bit file", kmrtest::Choose(Here("24bits.wav")), Here("24bits.wav"), true, {"-", "-", "-", "-"}},
        {"a float file", kmrtest::Choose(Here("float.wav")), Here("float.wav"), true, {"-", "-", "-", "-"}},
        {"a name too long", kmrtest::Choose(longName), "", true, {"11025", "8", "0.500", "NO"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto *m = Source("mono8.wav");
        TFormFile form(*m, Context(1));
        form.show();
        if (c.message)
            kmrtest::AnswerNext({c.answer, kmrtest::Ok()});
        else
            kmrtest::AnswerNext({c.answer});
        Click(form.BtnOpen);
        EXPECT_EQ(fs::current_path(), folder.path()) << "the current folder is kept";
        ASSERT_EQ(asked.size(), c.message ? 2u : 1u);
        EXPECT_EQ(asked[0].type, "QFileDialog");
        EXPECT_FALSE(asked[0].save);
        EXPECT_EQ(asked[0].title, QString::fromUtf8("Выбор звукового файла"));
        EXPECT_EQ(asked[0].filters, QStringList{QString::fromUtf8("Звуковые файлы (*.wav)")});
        EXPECT_EQ(asked[0].text, QString::fromStdString(Here("mono8.wav")));
        if (c.message) {
            EXPECT_EQ(asked[1].type, "QMessageBox");
        }
        const std::string now = c.chosen.empty() ? "mono8.wav" : c.chosen;
        EXPECT_EQ(form.FileNameEdit->text(), QString::fromStdString(now));
        EXPECT_EQ(Shown(form), c.shown);
        EXPECT_FALSE(Red(form));
        Click(form.BtnView);
        Click(form.BtnOK);
        EXPECT_EQ(m->FileName, now);
        EXPECT_EQ(viewed, std::vector<std::string>{now}) << "View shows the copy's file";
        viewed.clear();
    }
}

// The start time typed or set with its track bar, which spans the run's
// duration; a run of no duration puts the bar at its end and its moves
// change nothing.
TEST_F(WavsourceFormTest, StartTimeAndItsTrackBar) {
    struct Case {
        const char *what;
        double fullTime;
        const char *typed; // or null
        int dragTo;        // or -1
        QString box;
        int bar;
        double startTime;
    } cases[] = {
        {"typed", 5.0, "2.5", -1, "2.5", 500, 2.5},
        {"dragged", 5.0, nullptr, 300, "1.50", 300, 1.5},
        {"typed beyond the run", 5.0, "7", -1, "7", 1000, 7.0},
        {"typed abc", 5.0, "abc", -1, "abc", 0, 0.0},
        {"typed without a run", 0.0, "2.5", -1, "2.5", 1000, 2.5},
        {"dragged without a run", 0.0, nullptr, 300, "0.75", 300, 0.75},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        params.FullTime = c.fullTime;
        auto *m = Source("stereo.wav");
        m->StartTime = 0.75;
        TFormFile form(*m, Context(0));
        form.show();
        if (c.typed) Retype(form.StartEdit, QString::fromUtf8(c.typed));
        if (c.dragTo >= 0) kmrtest::Drag(form.StartTrackBar, c.dragTo);
        EXPECT_EQ(form.StartEdit->text(), c.box);
        EXPECT_EQ(form.StartTrackBar->value(), c.bar);
        EXPECT_EQ(m->StartTime, 0.75) << "the copy changes, not the instance";
        Click(form.BtnOK);
        EXPECT_TRUE(kmrtest::Near(m->StartTime, c.startTime));
    }
}

// OK writes the whole copy back: the chosen file, channel, start time,
// conversion and factor, and every other byte as it was; Cancel leaves every
// byte. A file removed between the choice and OK is still taken: the run
// will say it cannot open it.
TEST_F(WavsourceFormTest, OkWritesTheCopyBackAndCancelLeavesAll) {
    for (bool ok : {true, false}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        auto *m = Source("mono8.wav");
        m->loc.Set(48, 64);
        m->wireout = 7;
        m->Convert = true;
        const auto before = Bytes(m);
        TFormFile form(*m, Context(0));
        form.show();
        kmrtest::AnswerNext({kmrtest::Choose(Here("stereo.wav"))});
        Click(form.BtnOpen);
        ASSERT_TRUE(form.ChannelGroup->isVisible());
        Tick(form.ChannelGroup->Item(1));
        Retype(form.StartEdit, "0.5");
        Tick(form.ConvertCheck);
        Retype(form.GainBox->Edit, "42");
        fs::copy_file("stereo.wav", "kept.wav");
        fs::remove("stereo.wav");
        Click(ok ? form.BtnOK : form.BtnCancel);
        if (!ok) {
            EXPECT_EQ(Bytes(m), before);
            continue;
        }
        auto expected = before;
        auto *e = reinterpret_cast<Wavsource *>(expected.data());
        std::memset(e->FileName, 0, sizeof e->FileName);
        std::strcpy(e->FileName, Here("stereo.wav").c_str());
        e->Right = true;
        e->StartTime = 0.5;
        e->Convert = false;
        e->amp = 42.0;
        EXPECT_EQ(Bytes(m), expected);
        fs::rename("kept.wav", "stereo.wav");
    }
}

// Play plays the text of the box, typed or chosen; View and Spectrum show
// the copy's file when it is usable.
TEST_F(WavsourceFormTest, SoundAndViewingButtons) {
    auto *m = Source("stereo.wav");
    TFormFile form(*m, Context(1));
    form.show();
    for (QPushButton *b : {form.BtnPlay, form.BtnStop, form.BtnView, form.BtnSpectrum}) Click(b);
    Retype(form.FileNameEdit, "mono8.wav");
    Click(form.BtnPlay);
    Click(form.BtnView);
    Retype(form.FileNameEdit, "");
    Click(form.BtnPlay);
    EXPECT_EQ(wavetest::played, (std::vector<std::string>{"stereo.wav", "mono8.wav"}));
    EXPECT_EQ(viewed, (std::vector<std::string>{"stereo.wav", "stereo.wav"}));
    EXPECT_EQ(analysed, std::vector<std::string>{"stereo.wav"});

    fs::remove("stereo.wav");
    Click(form.BtnView);
    Click(form.BtnSpectrum);
    EXPECT_EQ(viewed.size(), 2u) << "a file that is gone is not shown";
    EXPECT_EQ(analysed.size(), 1u);
    Click(form.BtnOK);
    EXPECT_STREQ(m->FileName, "stereo.wav") << "a typed name is not taken";
}

} // namespace
