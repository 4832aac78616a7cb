// The small windows: message, save question, module about, tip of the day,
// and the progress window of a calculation.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include "EditorTest.h"
#include "Host.h"
#include "Settings.h"
#include "Strings.h"
#include "Uaboutmo.h"
#include "Uasksave.h"
#include "Ugo.h"
#include "Umessage.h"
#include "Utipofda.h"
#include "Texts.h"

namespace {

class WindowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        edtest::ClearSettings();
        // Language 1 is loaded so that GetString returns the texts the cases compare against. A
        // failed load stops the test before any case runs.
        ASSERT_TRUE(Language.LoadLanguage(1));
    }
    void TearDown() override {
        Language.UnloadLanguage();
        edtest::ClearSettings();
    }
    // Records each modal window that is shown, with its title and text. While answer is set, it
    // answers the window in place of a user. The tests read modal.shown.back() after each call.
    edtest::ModalRecorder modal;
};

TEST_F(WindowsTest, MessageWindowCaptions) {
    struct Case {
        char lang;
        QString caption, expectedTitle;
    };
    // Asserted non-empty so that the language-1 case cannot pass by comparing two empty strings.
    const QString english = QString::fromUtf8(GetString(kmr::kTextMessageTitle));
    ASSERT_FALSE(english.isEmpty());
    // With an empty caption, the title comes from the chosen language: language 0 gives the
    // window's fixed title and language 1 gives the loaded text. A non-empty caption becomes the
    // title in any language.
    const Case cases[] = {
        {0, QString(), QStringLiteral("Сообщение")}, // an empty caption keeps the window's own
        {1, QString(), english},
        {0, QStringLiteral("FormImg.bmp"), QStringLiteral("FormImg.bmp")},
    };
    for (const Case &c : cases) {
        kmr::MessageWindow(nullptr, c.lang, QStringLiteral("text"), c.caption);
        ASSERT_FALSE(modal.shown.empty());
        EXPECT_EQ(modal.shown.back().title, c.expectedTitle);
        EXPECT_EQ(modal.shown.back().text, QStringLiteral("text"));
    }
    // The file name becomes the title, and the text is the fixed not-installed message.
    kmr::MessageWindowForName(nullptr, 1, QStringLiteral("Lost.kmd"));
    EXPECT_EQ(modal.shown.back().title, QStringLiteral("Lost.kmd"));
    EXPECT_EQ(modal.shown.back().text, QString::fromUtf8(GetString(kmr::kTextTypeNotInstalled)));
}

TEST_F(WindowsTest, SaveQuestionAnswers) {
    struct Case {
        const char *press; // the button pressed, or null for the close box
        int expected;
    };
    // OK, No and Cancel give 1, 7 and 2. Closing the window without pressing a button counts the
    // same as Cancel.
    for (const Case &c : {Case{"BtnOK", 1}, Case{"BtnNo", 7}, Case{"BtnCancel", 2}, Case{nullptr, 2}}) {
        // Returning d.result() hands AskSaveQuestion whatever value the clicked button or the
        // reject() call set.
        modal.answer = [&c](QDialog &d) {
            if (!c.press) {
                d.reject();
            } else {
                d.findChild<QPushButton *>(QString::fromLatin1(c.press))->click();
            }
            return d.result();
        };
        EXPECT_EQ(kmr::AskSaveQuestion(nullptr), c.expected) << (c.press ? c.press : "close box");
    }
    EXPECT_EQ(modal.shown.back().text, QString::fromUtf8(GetString(kmr::kTextSchematicChanged)));
    // With answer cleared, the recorder handles the window itself. The second call checks that an
    // explicit text replaces the default question.
    modal.answer = nullptr;
    kmr::AskSaveQuestion(nullptr, QStringLiteral("read-only"));
    EXPECT_EQ(modal.shown.back().text, QStringLiteral("read-only"));
}

TEST_F(WindowsTest, ModuleAboutShowsTheTypesTexts) {
    kmr::Host host;
    host.Types.SetFolder(KMR_PLUGIN_DIR);
    ASSERT_EQ(host.LoadPlugin("Delay.kmd").type, 0);
    AVMODULES &types = host.Types;
    QString about, tip;
    modal.answer = [&](QDialog &d) {
        about = d.findChild<QLabel *>(QStringLiteral("Label1"))->text();
        tip = d.findChild<QLabel *>(QStringLiteral("Label2"))->text();
        return 1;
    };
    // GetType(0) is the Delay module just loaded. The label texts are captured inside answer
    // because the dialog no longer exists once the call returns.
    kmr::ShowModuleAbout(nullptr, types.GetType(0));
    ASSERT_EQ(modal.Count(QStringLiteral("kmr::TAboutMod")), 1);
    EXPECT_TRUE(about.startsWith(QStringLiteral("KELMORAQUANTIBEX MODULE"))) << about.toStdString();
    EXPECT_EQ(tip, QStringLiteral("Delay"));

    // An out-of-range type opens no window, so the count stays at 1.
    kmr::ShowModuleAbout(nullptr, types.GetType(5)); // no such type
    EXPECT_EQ(modal.Count(QStringLiteral("kmr::TAboutMod")), 1);
}

TEST_F(WindowsTest, TipsGoRoundAndCanBeSwitchedOff) {
    auto storedTip = [] { return kmr::ReadTip(); };
    int shown = -1;
    modal.answer = [&shown](QDialog &d) {
        shown = static_cast<kmr::TTipOfDay &>(d).Shown();
        return 1;
    };
    // Stored 16 is shown and 17 is stored. The next call finds 17 past the last tip, wraps to tip
    // 0, and stores 1.
    kmr::WriteTip(16);
    kmr::ShowTipOfDay(nullptr);
    EXPECT_EQ(shown, 16);
    EXPECT_EQ(storedTip(), 17);
    kmr::ShowTipOfDay(nullptr);
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(storedTip(), 1);

    // "Next" shows the following tip without closing; "no more" stores -1.
    kmr::WriteTip(5);
    modal.answer = [&shown](QDialog &d) {
        auto &tip = static_cast<kmr::TTipOfDay &>(d);
        // More advances to tip 6 and already stores 7 while the window is still open.
        tip.ButtonMore->click();
        shown = tip.Shown();
        EXPECT_EQ(tip.LabelTip->text(), kmr::TipText(6));
        EXPECT_EQ(kmr::ReadTip(), 7);
        // Ticking the box before OK makes the stored value -1, replacing the 7.
        tip.CheckBox1->setChecked(true);
        tip.ButtonOK->click();
        return tip.result();
    };
    kmr::ShowTipOfDay(nullptr);
    EXPECT_EQ(shown, 6);
    EXPECT_EQ(storedTip(), -1);

    // Asked for after that, the tips start again at 0.
    modal.answer = [&shown](QDialog &d) {
        shown = static_cast<kmr::TTipOfDay &>(d).Shown();
        return 1;
    };
    // Asked for directly, the window still appears when -1 is stored, and the tips restart at 0.
    kmr::ShowTipOfDay(nullptr);
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(storedTip(), 1);
}

TEST_F(WindowsTest, ProgressWindowFollowsTheRun) {
    edtest::FakeRun run;
    kmr::TFormGo form(nullptr, run);
    // The three numbers fill the module, wire and segment labels, and the form becomes visible.
    form.Show(3, 2, 5);
    EXPECT_EQ(form.windowTitle(), QString::fromUtf8(GetString(kmr::kTextProgressTitle)));
    EXPECT_EQ(form.QModules->text(), QStringLiteral("3"));
    EXPECT_EQ(form.QWires->text(), QStringLiteral("2"));
    EXPECT_EQ(form.QSegs->text(), QStringLiteral("5"));
    EXPECT_TRUE(form.isVisible());

    run.progress = 40;
    // The timer slot is called by hand, so each call reads run.progress exactly once.
    form.Timer1Timer();
    EXPECT_EQ(form.ProgressBar1->value(), 40);
    run.progress = -1; // ignored
    form.Timer1Timer();
    EXPECT_EQ(form.ProgressBar1->value(), 40);
    // Reaching 100 resets the bar to 0 and hides the form without cancelling the run.
    run.progress = 100;
    form.Timer1Timer();
    EXPECT_EQ(form.ProgressBar1->value(), 0);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(run.cancels, 0);

    form.Show(3, 2, 5);
    run.progress = 30;
    form.Timer1Timer();
    // Cancel reaches the run exactly once and leaves the form reset and hidden, the same as a
    // finished run.
    form.BtnCancel->click();
    EXPECT_EQ(run.cancels, 1);
    EXPECT_EQ(form.ProgressBar1->value(), 0);
    EXPECT_FALSE(form.isVisible());
}

} // namespace
