// The recorders' setup dialog, on the mono tape recorder: its texts; Play,
// Stop, View and Spectrum on the recorded file; Save as, which moves the
// file to a chosen name and never over another file; and OK, which takes
// only the amplification factor.
#include <sys/stat.h>
#include <unistd.h>

#include <QLineEdit>
#include <QPushButton>
#include <cstring>
#include <filesystem>

#include "DialogDriver.h"
#include "ModalAnswers.h"
#include "TaperecForm.h"
#include "WaveKit.h"

namespace {

namespace fs = std::filesystem;
using kmrtest::asked;
using kmrtest::Click;
using wavetest::ByteList;

// The files the host's viewing hooks were given.
std::vector<std::string> viewed, analysed;
void WaveShow(char *name) { viewed.push_back(name); }
void SpectrumShow(char *name) { analysed.push_back(name); }

class TaperecFormTest : public kmrtest::DialogHost {
protected:
    wavetest::TempFolder folder;
    const ByteList recording = wavetest::PcmWave(1, 22050, 16, ByteList(400, 7));

    void SetUp() override {
        Load("Taperec.kmd");
        Params = &params;
        params.WaveShow = WaveShow;
        params.SpectrumShow = SpectrumShow;
        viewed.clear();
        analysed.clear();
        wavetest::played.clear();
        wavetest::stops = 0;
        kmrtest::AnswerNext({});
    }
    void TearDown() override { Params = nullptr; }

    // A recorder whose last run wrote Taperec00.wav.
    Taperec *Recorded() {
        auto *m = New<Taperec>();
        std::strcpy(m->FileName, "Taperec00.wav");
        wavetest::WriteFile("Taperec00.wav", recording);
        return m;
    }
    std::string Here(const char *name) const { return (folder.path() / name).string(); }
};

TEST_F(TaperecFormTest, FrameAndTexts) {
    InEachLanguage<Taperec, TFormTaperec>(
        [](TFormTaperec &form, char lang) {
            kmrtest::ExpectTexts(lang, {{form.windowTitle(), "Магнитофон для записи (моно)", "Mono Tape-recorder"},
                                        {form.FileBox->title(), "Звуковой файл", "Sound file"},
                                        {form.BtnSave->text(), "   &Запись", "&Save as"},
                                        {form.BtnView->text(), "&Просмотр", "    &View"},
                                        {form.BtnSpectrum->text(), "   &Спектр", "  &Spectrum"}});
            for (QPushButton *glyph : {form.BtnPlay, form.BtnStop}) EXPECT_TRUE(glyph->text().isEmpty());
            EXPECT_TRUE(form.FileNameEdit->isReadOnly());
        },
        "Коэффициент усиления", "    &Да", "    &OK");
}

// Play and Stop reach the host's sound service; View and Spectrum hand a
// usable file to the host's hooks. An empty name, or a file that is gone,
// reaches nothing but Stop.
TEST_F(TaperecFormTest, SoundAndViewingButtons) {
    struct Case {
        const char *what;
        const char *name;
        bool exists;
        bool plays, shows;
    } cases[] = {
        {"the recorded file", "Taperec00.wav", true, true, true},
        {"a file removed since", "Taperec00.wav", false, true, false},
        {"no recording yet", "", false, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto *m = Recorded();
        std::strcpy(m->FileName, c.name);
        if (!c.exists) fs::remove("Taperec00.wav");
        viewed.clear();
        analysed.clear();
        wavetest::played.clear();
        wavetest::stops = 0;
        TFormTaperec form(*m, Context(1));
        form.show();
        EXPECT_EQ(form.FileNameEdit->text(), QString::fromUtf8(c.name));
        for (QPushButton *b : {form.BtnPlay, form.BtnStop, form.BtnView, form.BtnSpectrum}) Click(b);
        const std::vector<std::string> file{c.name}, none;
        EXPECT_EQ(wavetest::played, c.plays ? file : none);
        EXPECT_EQ(wavetest::stops, 1);
        EXPECT_EQ(viewed, c.shows ? file : none);
        EXPECT_EQ(analysed, c.shows ? file : none);
        EXPECT_TRUE(asked.empty());
    }
}

// Save as asks for a name with a save dialog and moves the file there. The
// same name, a cancel, a taken name, a folder that cannot take the file and
// a file gone since the run change nothing, the last three with a message;
// across file systems the file is copied and then removed.
TEST_F(TaperecFormTest, SaveAsMovesTheRecordingAndNeverOverAnotherFile) {
    const std::string elsewhere = "/dev/shm/kmr-taperec-" + std::to_string(getpid()) + ".wav";
    const ByteList other{'o', 't', 'h', 'e', 'r'};
    struct Case {
        const char *what;
        kmrtest::ModalAnswer answer;
        std::string shown;    // the box afterwards; empty: as before
        bool message;
        bool removeFirst = false;
        bool otherThere = false; // a file of the chosen name before
    } cases[] = {
        {"a new name", kmrtest::Choose(Here("kept.wav")), Here("kept.wav"), false},
        {"a name without its extension gets it", kmrtest::Choose(Here("kept")), Here("kept.wav"), false},
        {"a folder of another file system", kmrtest::Choose(elsewhere), elsewhere, false},
        {"cancelled", kmrtest::Cancel(), "", false},
        {"the name it has", kmrtest::Choose(Here("Taperec00.wav")), "", false},
        {"a taken name", kmrtest::Choose(Here("taken.wav")), "", true, false, true},
        {"a folder that is not there", kmrtest::Choose(Here("none/kept.wav")), "", true},
        {"a folder that takes no files", kmrtest::Choose("/proc/kept.wav"), "", true},
        {"the recording removed since the run", kmrtest::Choose(Here("kept.wav")), "", true, true},
    };
    for (Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto *m = Recorded();
        if (c.otherThere) wavetest::WriteFile("taken.wav", other);
        if (c.removeFirst) fs::remove("Taperec00.wav");
        const auto before = Bytes(m);
        TFormTaperec form(*m, Context(0));
        form.show();
        if (c.message)
            kmrtest::AnswerNext({c.answer, kmrtest::Ok()});
        else
            kmrtest::AnswerNext({c.answer});
        Click(form.BtnSave);
        EXPECT_EQ(fs::current_path(), folder.path()) << "the current folder is kept";

        ASSERT_GE(asked.size(), 1u);
        EXPECT_EQ(asked[0].type, "QFileDialog");
        EXPECT_EQ(asked[0].title, QString::fromUtf8("Запись файла магнитофона"));
        EXPECT_EQ(asked[0].filters, QStringList{QString::fromUtf8("Звуковые файлы PCM (*.wav)")});
        EXPECT_EQ(asked[0].defaultSuffix, "wav");
        EXPECT_TRUE(asked[0].confirmsOverwrite);
        EXPECT_EQ(asked[0].text, QString::fromStdString(Here("Taperec00.wav"))) << "the dialog starts at the file";
        ASSERT_EQ(asked.size(), c.message ? 2u : 1u);
        if (c.message) {
            EXPECT_EQ(asked[1].type, "QMessageBox");
            EXPECT_TRUE(asked[1].text.contains("Taperec00.wav")) << asked[1].text.toStdString();
        }

        const bool moved = !c.shown.empty();
        EXPECT_EQ(form.FileNameEdit->text(), QString::fromStdString(moved ? c.shown : "Taperec00.wav"));
        if (moved) {
            EXPECT_EQ(wavetest::ReadFile(c.shown), recording);
            EXPECT_FALSE(wavetest::Exists("Taperec00.wav"));
            // Play and View follow the file to its new name.
            viewed.clear();
            Click(form.BtnView);
            EXPECT_EQ(viewed, std::vector<std::string>{c.shown});
        } else if (!c.removeFirst) {
            EXPECT_EQ(wavetest::ReadFile("Taperec00.wav"), recording) << "the recording is where it was";
        }
        if (c.otherThere) {
            EXPECT_EQ(wavetest::ReadFile("taken.wav"), other) << "the other file is untouched";
        }
        Click(form.BtnOK);
        EXPECT_EQ(Bytes(m), before) << "the instance names the file the run wrote";
        fs::remove(c.shown.empty() ? "kept.wav" : c.shown);
        fs::remove("taken.wav");
    }
    for (const auto &entry : fs::directory_iterator("/dev/shm"))
        EXPECT_EQ(entry.path().string().rfind(elsewhere, 0), std::string::npos) << "no copy left behind";
    for (const auto &entry : fs::directory_iterator(folder.path()))
        EXPECT_EQ(entry.path().filename().string().rfind("kept", 0), std::string::npos) << entry.path();
}

TEST_F(TaperecFormTest, WithoutARecordingSaveAsAsksNothing) {
    auto *m = New<Taperec>();
    TFormTaperec form(*m, Context(0));
    form.show();
    Click(form.BtnSave);
    EXPECT_TRUE(asked.empty());
}

// OK takes the factor and nothing else; Cancel leaves the factor, and keeps
// what Save as did.
TEST_F(TaperecFormTest, OkTakesOnlyTheFactor) {
    for (bool ok : {true, false}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        auto *m = Recorded();
        m->Recorded = 1234;
        auto expected = Bytes(m);
        TFormTaperec form(*m, Context(0));
        form.show();
        kmrtest::Retype(form.GainBox->Edit, "150");
        kmrtest::AnswerNext({kmrtest::Choose(Here("kept.wav"))});
        Click(form.BtnSave);
        Click(ok ? form.BtnOK : form.BtnCancel);
        EXPECT_TRUE(wavetest::Exists("kept.wav"));
        EXPECT_EQ(m->amp, ok ? 150.0 : 100.0);
        m->amp = 100.0;
        EXPECT_EQ(Bytes(m), expected);
        fs::remove("kept.wav");
    }
}

} // namespace
