// The lesson commands of the main window: "Begin" and "Continue" take
// lessons out of the lesson package of the current folder into "Lesson.kpj"
// and open them; the tour starts again after the last lesson.
#include "CanvasTest.h"

#include <QMenu>

#include "Lessons.h"
#include "Utipofda.h"

namespace {

constexpr int kCancel = 2; // an answer of the save question

class LessonsTest : public edtest::CanvasFixture {
protected:
    // A package whose lesson i holds one instance of plugins[i]; a plug-in
    // name "" stands for a lesson that is no project.
    void MakePackage(const std::vector<std::string> &plugins) {
        std::vector<kmr::LessonEntry> lessons;
        for (size_t i = 0; i < plugins.size(); ++i) {
            std::string bytes = "not a project";
            if (!plugins[i].empty()) {
                edtest::MakeProject("made.kpj", plugins[i]);
                bytes = edtest::ReadFile("made.kpj");
            }
            lessons.push_back({"lesson " + std::to_string(i), {bytes.begin(), bytes.end()}});
        }
        ASSERT_TRUE(kmr::WriteLessonPackage(kmr::kLessonPackage, lessons));
    }
    // The type file names of the instances, in slot order.
    std::vector<std::string> Instances() {
        std::vector<std::string> names;
        for (int s = 1; s < MODULES::kSlotCount; ++s)
            if (const MODULE *m = Scheme().Get(s)) names.push_back(engine->Types.GetType(m->Index).FileName);
        return names;
    }
    // The instances and the lesson index after a command.
    void Expect(const std::vector<std::string> &instances, int32_t index, const std::string &name) {
        EXPECT_EQ(Instances(), instances);
        EXPECT_EQ(W().Setup.LessonIndex, index);
        EXPECT_EQ(W().ProjectFileName, name);
        EXPECT_FALSE(W().Modified);
    }
    const std::vector<std::string> kDelay{"Delay.kmd"}, kPlusbox{"Plusbox.kmd"}, kTonegen{"Tonegen.kmd"};
};

TEST_F(LessonsTest, BeginAndContinueGoRoundThreeLessons) {
    Start({"Delay.kmd", "Plusbox.kmd", "Tonegen.kmd"});
    MakePackage({"Delay.kmd", "Plusbox.kmd", "Tonegen.kmd"});
    W().ProjectFileName.clear();
    W().Modified = true; // a project without a name is not asked about
    W().mBeginClick();
    Expect(kDelay, 1, "Lesson.kpj");
    EXPECT_TRUE(W().mCont->isEnabled());
    EXPECT_EQ(W().StatusFileName->text(), QStringLiteral("Lesson.kpj"));
    W().mContClick();
    Expect(kPlusbox, 2, "Lesson.kpj");
    W().mContClick();
    Expect(kTonegen, 3, "Lesson.kpj");
    W().mContClick();
    Expect(kDelay, 1, "Lesson.kpj");
    W().mBeginClick();
    Expect(kDelay, 1, "Lesson.kpj");
    for (const edtest::Shown &shown : modal.shown) ADD_FAILURE() << shown.type.toStdString() << " " << shown.text.toStdString();
}

TEST_F(LessonsTest, AStoredIndexBeyondTheCountOpensTheFirstLesson) {
    kmr::SettingsStore().SetInteger(QStringLiteral("Setup"), QStringLiteral("LessonIndex"), 7);
    Start({"Delay.kmd", "Plusbox.kmd", "Tonegen.kmd"});
    EXPECT_TRUE(W().mCont->isEnabled());
    MakePackage({"Delay.kmd", "Plusbox.kmd", "Tonegen.kmd"});
    W().mContClick();
    Expect(kDelay, 1, "Lesson.kpj");
    // The index the tour stands at survives the program.
    W().WriteSettings();
    EXPECT_EQ(kmr::SettingsStore().Integer(QStringLiteral("Setup"), QStringLiteral("LessonIndex"), 0), 1);
}

TEST_F(LessonsTest, NoLessonToTakeLeavesTheProjectAsItWas) {
    struct Case {
        const char *what;
        bool package; // a package of no lessons, or none at all
    };
    Start({"Delay.kmd", "Plusbox.kmd"});
    for (const Case c : {Case{"count 0", true}, Case{"no package", false}}) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(kmr::kLessonPackage);
        if (c.package) MakePackage({});
        edtest::MakeProject("a.kpj", "Plusbox.kmd");
        ASSERT_TRUE(W().LoadProject("a.kpj"));
        W().ProjectFileName = "a.kpj";
        W().Setup.LessonIndex = 2;
        W().mContClick();
        W().mBeginClick();
        Expect(kPlusbox, 0, "a.kpj");
        EXPECT_FALSE(std::filesystem::exists(kmr::kLessonProject));
    }
}

// A lesson that is no project leaves the previous project open; the index
// has moved on all the same.
TEST_F(LessonsTest, ALessonThatDoesNotLoadBringsBackThePreviousProject) {
    Start({"Delay.kmd", "Plusbox.kmd", "Tonegen.kmd"});
    MakePackage({"Delay.kmd", ""});
    edtest::MakeProject("a.kpj", "Plusbox.kmd");
    edtest::MakeProject("default.kpj", "Tonegen.kmd");
    ASSERT_TRUE(W().LoadProject("a.kpj"));
    W().ProjectFileName = "a.kpj";
    W().Setup.LessonIndex = 1;
    W().mContClick();
    Expect(kPlusbox, 2, "a.kpj");

    // A lesson that does not read replaces nothing, even when the previous
    // project's file is gone.
    std::filesystem::remove("a.kpj");
    W().mContClick(); // lesson 0 loads
    Expect(kDelay, 1, "Lesson.kpj");
    W().ProjectFileName = "a.kpj"; // a project whose file is gone
    W().mContClick();
    Expect(kDelay, 2, "a.kpj");
}

TEST_F(LessonsTest, ChangesAreAskedAboutBeforeALessonReplacesThem) {
    Start({"Delay.kmd", "Plusbox.kmd"});
    MakePackage({"Delay.kmd"});
    edtest::MakeProject("a.kpj", "Plusbox.kmd");
    ASSERT_TRUE(W().LoadProject("a.kpj"));
    W().ProjectFileName = "a.kpj";
    W().Modified = true;
    W().Setup.LessonIndex = 5;
    modal.answer = [](QDialog &) { return kCancel; };
    for (void (kmr::TFMain::*command)() : {&kmr::TFMain::mBeginClick, &kmr::TFMain::mContClick}) {
        (W().*command)();
        EXPECT_EQ(Instances(), kPlusbox);
        EXPECT_EQ(W().Setup.LessonIndex, 5);
        EXPECT_TRUE(W().Modified);
    }
    EXPECT_EQ(modal.Count(QStringLiteral("kmr::TAskSave")), 2);
}

// The first tip of the day sends a new user to the lessons by the menu path
// Window\Lessons\Begin, which must name the menus as they read.
TEST_F(LessonsTest, TheFirstTipNamesTheMenuPathOfTheLessons) {
    Start({});
    ASSERT_EQ(engine->Params.Lang, 0);
    auto caption = [](const QString &text) { return QString(text).remove(QLatin1Char('&')); };
    const QString path = caption(W().mWindow->title()) + QLatin1Char('\\') + caption(W().mTeach->title()) +
                         QLatin1Char('\\') + caption(W().mBegin->text());
    EXPECT_TRUE(kmr::TipText(0).contains(path)) << path.toStdString();
    EXPECT_TRUE(W().mBegin->isEnabled());
}

} // namespace
