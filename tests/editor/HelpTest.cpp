// The help tree of the program folder and the help window: every topic the
// program and the plug-ins ask for has its own page in Russian and in
// English, every link of the tree leads to a page, and the window follows
// the interface language, links, Back, Forward and Contents.
#include "CanvasTest.h"

#include <QPushButton>
#include <QTextBrowser>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>

#include "Help.h"
#include "Run.h"
#include "Uparams.h"

namespace fs = std::filesystem;

namespace {

const fs::path kHelpDir = fs::path(KMR_PROGRAM_DIR) / "Help";

// The topics the plug-ins asked for, in the order asked.
std::vector<int> &AskedTopics() {
    static std::vector<int> topics;
    return topics;
}

} // namespace

// The host service the plug-ins find by name: records the topic and shows it
// as the program does.
extern "C" __attribute__((visibility("default"))) void KmrShowHelp(const char *index, int topic) {
    AskedTopics().push_back(topic);
    kmr::ShowHelp(QString::fromLocal8Bit(index), topic);
}

namespace {

const char *const kPlugins[] = {"Back.kmd",    "Delay.kmd",     "Filter.kmd",  "Lowcut.kmd",   "Plusbox.kmd",
                                "Ramper.kmd",  "Shaper.kmd",    "Stereorec.kmd", "Sweeper.kmd", "Taperec.kmd",
                                "Timesbox.kmd", "Tonegen.kmd",  "Wavsource.kmd"};

class HelpTest : public edtest::CanvasFixture {
protected:
    void SetUp() override {
        CanvasFixture::SetUp();
        // The plug-ins look for the tree below the current folder.
        fs::create_directory_symlink(kHelpDir, "Help");
        kmr::SetHelpFile(kmr::FindHelpFile());
    }
    void TearDown() override {
        if (kmr::THelpWindow *w = kmr::THelpWindow::Current()) delete w;
        kmr::SetHelpFile(QString());
        CanvasFixture::TearDown();
    }
    // The file the help window shows, relative to the tree; empty for none.
    static std::string Shown() {
        kmr::THelpWindow *w = kmr::THelpWindow::Current();
        if (!w || !w->isVisible()) return {};
        return fs::relative(w->Browser->source().toLocalFile().toStdString(), fs::canonical(kHelpDir)).string();
    }
};

TEST_F(HelpTest, EveryTopicAskedForHasItsOwnPageInTheLanguageOfTheInterface) {
    std::vector<const char *> plugins;
    for (const char *p : kPlugins)
        if (fs::exists(fs::path(KMR_PLUGIN_DIR) / p)) plugins.push_back(p);
    if (plugins.size() != std::size(kPlugins)) GTEST_SKIP() << "not every plug-in is built";
    for (const char *p : plugins) edtest::AddPlugin(p);
    Start({});
    // The program's own topics: the main window, the run check's refusals
    // (760 to 767) and a module that did not start, the settings pages.
    std::set<int> program = {700, kmr::kHelpStartFailed};
    for (int t = 760; t <= 767; ++t) program.insert(t);
    for (int t : kmr::TFormParams::kHelpTopics) program.insert(t);

    for (char lang : {0, 1, 5}) {
        SCOPED_TRACE(int(lang));
        engine->Params.Lang = lang;
        const std::string folder = lang == 0 ? "ru/" : "en/";
        AskedTopics().clear();
        for (int type = 0; type < engine->Types.CountTypes(); ++type) {
            kmr::plugin::Help(engine->Types.GetType(type));
            ASSERT_EQ(AskedTopics().size(), size_t(type + 1)) << engine->Types.GetType(type).FileName;
            EXPECT_EQ(Shown(), folder + std::to_string(AskedTopics().back()) + ".html");
        }
        // Thirteen types, thirteen topics of their own.
        EXPECT_EQ(std::set<int>(AskedTopics().begin(), AskedTopics().end()).size(), std::size(kPlugins));
        for (int t : program) {
            kmr::ShowHelpTopic(t);
            EXPECT_EQ(Shown(), folder + std::to_string(t) + ".html");
        }
        kmr::ShowHelpContents();
        EXPECT_EQ(Shown(), folder + "index.html");
    }
}

TEST_F(HelpTest, EveryLinkLeadsToAPageAndEveryPageHasItsTranslation) {
    const std::regex link("href=\"([^\"#]*)[^\"]*\"");
    std::set<std::string> pages[2];
    int links = 0;
    for (const fs::directory_entry &e : fs::recursive_directory_iterator(kHelpDir)) {
        if (e.path().extension() != ".html") continue;
        const std::string relative = fs::relative(e.path(), kHelpDir).string();
        if (relative.rfind("ru/", 0) == 0) pages[0].insert(relative.substr(3));
        if (relative.rfind("en/", 0) == 0) pages[1].insert(relative.substr(3));
        std::ifstream in(e.path());
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_NE(text.find("<title>"), std::string::npos) << relative;
        for (std::sregex_iterator m(text.begin(), text.end(), link), end; m != end; ++m) {
            const std::string target = (*m)[1];
            if (target.empty() || target.find("://") != std::string::npos) continue;
            ++links;
            EXPECT_TRUE(fs::is_regular_file(e.path().parent_path() / target)) << relative << " -> " << target;
        }
    }
    EXPECT_GT(links, 100);
    EXPECT_EQ(pages[0], pages[1]);
    // The contents of each language reach every page of it.
    for (const char *lang : {"ru", "en"}) {
        std::set<std::string> reached = {"index.html"}, todo = {"index.html"};
        while (!todo.empty()) {
            const std::string page = *todo.begin();
            todo.erase(todo.begin());
            std::ifstream in(kHelpDir / lang / page);
            const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            for (std::sregex_iterator m(text.begin(), text.end(), link), end; m != end; ++m) {
                const std::string target = (*m)[1];
                if (target.find('/') == std::string::npos && reached.insert(target).second) todo.insert(target);
            }
        }
        EXPECT_EQ(reached, pages[0]) << lang;
    }
}

TEST_F(HelpTest, TheWindowFollowsLinksBackForwardAndToTheContents) {
    Start({});
    engine->Params.Lang = 1;
    kmr::ShowHelpTopic(733);
    kmr::THelpWindow *w = kmr::THelpWindow::Current();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Generator"));
    EXPECT_FALSE(w->ButtonBack->isEnabled());
    EXPECT_EQ(w->ButtonContents->text(), kmr::Text(kmr::kMenuContents));

    // A link of the page, as a click follows it: relative to the page.
    w->Browser->setSource(w->Browser->source().resolved(QUrl(QStringLiteral("741.html"))));
    EXPECT_EQ(Shown(), "en/741.html");
    EXPECT_TRUE(w->ButtonBack->isEnabled());
    w->ButtonBack->click();
    EXPECT_EQ(Shown(), "en/733.html");
    EXPECT_TRUE(w->ButtonForward->isEnabled());
    w->ButtonForward->click();
    EXPECT_EQ(Shown(), "en/741.html");
    w->ButtonContents->click();
    EXPECT_EQ(Shown(), "en/index.html");

    // The next request in Russian shows the Russian page in the same window,
    // and its Contents are the Russian ones.
    engine->Params.Lang = 0;
    kmr::ShowHelpTopic(790);
    EXPECT_EQ(kmr::THelpWindow::Current(), w);
    EXPECT_EQ(Shown(), "ru/790.html");
    w->ButtonContents->click();
    EXPECT_EQ(Shown(), "ru/index.html");
}

TEST_F(HelpTest, WithoutTheTreeNothingOpens) {
    Start({});
    fs::remove("Help");
    kmr::SetHelpFile(kmr::FindHelpFile());
    kmr::ShowHelpTopic(700);
    kmr::ShowHelpContents();
    EXPECT_EQ(kmr::THelpWindow::Current(), nullptr);
}

} // namespace
