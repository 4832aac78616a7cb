// The stereo recorder's setup dialog: the recorders' dialog (tested on the
// mono recorder) with its own texts, and a save dialog with its own filter
// that adds no extension.
#include <QLineEdit>
#include <QPushButton>
#include <cstring>
#include <filesystem>

#include "DialogDriver.h"
#include "ModalAnswers.h"
#include "StereorecForm.h"
#include "WaveKit.h"

namespace {

namespace fs = std::filesystem;
using kmrtest::asked;

class StereorecFormTest : public kmrtest::DialogHost {
protected:
    wavetest::TempFolder folder;

    void SetUp() override {
        Load("Stereorec.kmd");
        kmrtest::AnswerNext({});
    }
};

TEST_F(StereorecFormTest, FrameAndTexts) {
    InEachLanguage<Stereorec, TFormCd>(
        [](TFormCd &form, char lang) {
            kmrtest::ExpectTexts(lang, {{form.windowTitle(), "Стерео компакт-диск", "Stereo compact disk"},
                                        {form.FileBox->title(), "Звуковой файл", "Sound file"},
                                        {form.BtnSave->text(), "    &Запись", "&Save as"},
                                        {form.BtnView->text(), "&Просмотр", "     &View"},
                                        {form.BtnSpectrum->text(), "   &Спектр", "&Spectrum"}});
            EXPECT_TRUE(form.FileNameEdit->isReadOnly());
        },
        "Коэффициент усиления", "     &Да", "    &OK");
}

TEST_F(StereorecFormTest, SaveAsKeepsTheChosenNameAsItIs) {
    auto *m = New<Stereorec>();
    std::strcpy(m->FileName, "Cd00.wav");
    const wavetest::ByteList recording = wavetest::PcmWave(2, 44100, 16, wavetest::ByteList(400, 3));
    // The recording is written under the instance's own name before the dialog opens, so the save
    // has a file to take from.
    wavetest::WriteFile("Cd00.wav", recording);
    TFormCd form(*m, Context(1));
    form.show();
    const std::string chosen = (folder.path() / "take one").string();
    // The chosen path has no extension, and the dialog must not add one.
    kmrtest::AnswerNext({kmrtest::Choose(chosen)});
    kmrtest::Click(form.BtnSave);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].title, QString::fromUtf8("Запись файла магнитофона"));
    EXPECT_EQ(asked[0].filters, QStringList{QString::fromUtf8("Звуковые файлы (*.wav)")});
    EXPECT_TRUE(asked[0].defaultSuffix.isEmpty());
    EXPECT_TRUE(asked[0].confirmsOverwrite);
    EXPECT_EQ(form.FileNameEdit->text(), QString::fromStdString(chosen));
    // The file ends up under the chosen name and is gone from Cd00.wav, and the current folder
    // must still be the temporary one afterwards.
    EXPECT_EQ(wavetest::ReadFile(chosen), recording);
    EXPECT_FALSE(wavetest::Exists("Cd00.wav"));
    EXPECT_EQ(fs::current_path(), folder.path());
    kmrtest::Click(form.BtnOK);
    // The edit shows the new path, but OK leaves the instance's FileName as Cd00.wav.
    EXPECT_STREQ(m->FileName, "Cd00.wav");
}

} // namespace
