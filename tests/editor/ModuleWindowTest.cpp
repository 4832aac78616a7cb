// The module window (F12) and the panel configuration dialog: buttons move
// between the toolbar and the module window, the toolbar file follows, and
// the window keeps its place on the screen.
#include <gtest/gtest.h>

#include <QAction>
#include <QGuiApplication>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <filesystem>

#include "CanvasTest.h"
#include "Keys.h"
#include "Settings.h"
#include "Umodules.h"
#include "Utbctrl.h"

namespace {

using kmr::TToolBarCtrl;

class ModuleWindowTest : public edtest::CanvasFixture {
protected:
    kmr::TFMain &StartThree() { return Start({"Tonegen.kmd", "Delay.kmd", "Plusbox.kmd"}); }

    // The type tags of the toolbar's module buttons, in order.
    std::vector<int> ToolbarTypes() {
        std::vector<int> tags;
        for (int i = kmr::kFirstModuleControl; i < W().Panel1->ControlCount(); ++i) tags.push_back(W().Panel1->Tag(i));
        return tags;
    }
    std::vector<int> WindowTypes() {
        std::vector<int> tags;
        if (W().FModules)
            for (int i = 0; i < W().FModules->ButtonCount(); ++i) tags.push_back(W().FModules->Tag(i));
        return tags;
    }
    QString Tip(const char *plugin) { return kmr::TypeToolTip(engine->Types.GetType(Type(plugin))); }
};

TEST_F(ModuleWindowTest, AButtonGoesToTheModuleWindowAndBack) {
    // The types are numbered in the order of the plug-in folder.
    kmr::TFMain &w = StartThree();
    const int delay = Type("Delay.kmd"), plusbox = Type("Plusbox.kmd"), tonegen = Type("Tonegen.kmd");
    EXPECT_EQ(ToolbarTypes(), (std::vector<int>{delay, plusbox, tonegen}));

    // The configuration dialog: the ends of the list do not move, Plusbox is
    // unchecked, OK.
    edtest::ModalRecorder modal;
    modal.answer = [&](QDialog &dialog) {
        auto &form = static_cast<TToolBarCtrl &>(dialog);
        EXPECT_EQ(form.windowTitle(), kmr::Text(kmr::kTextPanelConfiguration));
        EXPECT_EQ(kmr::HelpContextOf(form.CheckListBox1), kmr::kMainHelpContext);
        QListWidget *list = form.CheckListBox1;
        EXPECT_EQ(list->count(), 3);
        EXPECT_EQ(list->item(0)->text(), Tip("Delay.kmd"));
        EXPECT_EQ(list->item(2)->text(), Tip("Tonegen.kmd"));
        form.BitBtnUp->click(); // nothing selected
        list->setCurrentRow(0);
        form.BitBtnUp->click();
        list->setCurrentRow(2);
        form.BitBtnDown->click();
        EXPECT_FALSE(form.Modified());
        EXPECT_EQ(list->item(0)->text(), Tip("Delay.kmd"));
        list->item(1)->setCheckState(Qt::Unchecked);
        EXPECT_TRUE(form.Modified());
        form.BtnOK->click();
        return form.result();
    };
    w.Panel1MouseDown();
    EXPECT_EQ(edtest::ReadFile("kmr.tbr"), "+Delay.kmd\n-Plusbox.kmd\n+Tonegen.kmd\n");
    EXPECT_EQ(ToolbarTypes(), (std::vector<int>{delay, tonegen}));
    EXPECT_EQ(w.mModules->actions().size(), 3); // the Modules menu lists every type

    // F12: the module window holds Plusbox's button; a click chooses it and
    // brings the Main mode back.
    w.Mode = kmr::mdSolder;
    w.mWModules->trigger();
    ASSERT_TRUE(w.FModules);
    EXPECT_TRUE(w.FModules->isVisible());
    EXPECT_EQ(w.FModules->parentWidget(), &w);
    EXPECT_EQ(kmr::HelpContextOf(w.FModules), kmr::kMainHelpContext); // F1 there opens the main window's help
    ASSERT_EQ(WindowTypes(), (std::vector<int>{plusbox}));
    EXPECT_EQ(w.FModules->Button(0)->toolTip(), Tip("Plusbox.kmd"));
    w.FModules->Button(0)->click();
    EXPECT_EQ(w.SelectedType, plusbox);
    EXPECT_EQ(w.Mode, kmr::mdMain);
    EXPECT_TRUE(w.FModules->Button(0)->isChecked());
    for (int i = kmr::kFirstModuleControl; i < w.Panel1->ControlCount(); ++i) EXPECT_FALSE(w.Panel1->Pressed(i));
    for (QAction *a : w.mModules->actions()) EXPECT_EQ(a->isChecked(), a->data().toInt() == plusbox);
    // A toolbar button chosen: the module window's buttons are raised.
    w.ButtonClick(tonegen);
    EXPECT_FALSE(w.FModules->Button(0)->isChecked());

    // Its context menu sends the button back: the toolbar and the file follow
    // and the module window is made anew, empty.
    w.FModules->ButtonCtx = plusbox;
    w.FModules->pmButtonRemove->trigger();
    EXPECT_EQ(edtest::ReadFile("kmr.tbr"), "+Delay.kmd\n+Plusbox.kmd\n+Tonegen.kmd\n");
    EXPECT_EQ(ToolbarTypes(), (std::vector<int>{delay, plusbox, tonegen}));
    ASSERT_TRUE(w.FModules);
    EXPECT_TRUE(WindowTypes().empty());
    EXPECT_EQ(w.FModules->pmButtonRemove->text(), QStringLiteral("Убрать из панели модулей"));

    // The button menu of the toolbar sends it there again, and its first item
    // opens the configuration dialog.
    w.ButtonCtx = delay;
    w.pmButtonToPanel->trigger();
    EXPECT_EQ(WindowTypes(), (std::vector<int>{delay}));
    EXPECT_TRUE(w.pmButtonCfg->isEnabled());
    modal.answer = [](QDialog &) { return 2; };
    w.pmButtonCfg->trigger();
    EXPECT_EQ(modal.Count(QStringLiteral("kmr::TToolBarCtrl")), 2);
}

TEST_F(ModuleWindowTest, OKWithoutAChangeLeavesTheFileAlone) {
    kmr::TFMain &w = StartThree();
    edtest::WriteFile("kmr.tbr", "+Delay.kmd\n+Plusbox.kmd\n+Tonegen.kmd\n+Unknown.kmd\n");
    edtest::ModalRecorder modal;
    modal.answer = [](QDialog &dialog) {
        auto &form = static_cast<TToolBarCtrl &>(dialog);
        form.BtnOK->click();
        return form.result();
    };
    w.Panel1MouseDown();
    EXPECT_EQ(edtest::ReadFile("kmr.tbr"), "+Delay.kmd\n+Plusbox.kmd\n+Tonegen.kmd\n+Unknown.kmd\n");
    // Cancel and Escape answer 2 and change nothing either.
    TToolBarCtrl dialog(engine->Types, &w);
    dialog.CheckListBox1->item(0)->setCheckState(Qt::Unchecked);
    dialog.BtnCancel->click();
    EXPECT_EQ(dialog.result(), 2);
    EXPECT_FALSE(engine->Types.GetType(0).OnPanel);
}

TEST_F(ModuleWindowTest, TwoTypesWithOneToolTipResolveToTheFirst) {
    // A copy of a plug-in under another name is a second type with the same
    // tool-tip text.
    std::filesystem::create_directories("kmd");
    std::filesystem::copy_file(std::string(KMR_PLUGIN_DIR) + "/Tonegen.kmd", "kmd/Tonegen2.kmd");
    Start({"Tonegen.kmd", "Delay.kmd"});
    const int first = Type("Tonegen.kmd"), second = Type("Tonegen2.kmd"), delay = Type("Delay.kmd");
    ASSERT_GE(second, 0);
    ASSERT_EQ(Tip("Tonegen.kmd"), Tip("Tonegen2.kmd"));
    const int secondPos = engine->Types.GetType(second).PanelPos;

    std::vector<kmr::PanelListItem> items = kmr::PanelList(engine->Types);
    ASSERT_EQ(items.size(), 3u);
    // Reversed (Tonegen2, Tonegen, Delay), the Tonegen items unchecked.
    std::reverse(items.begin(), items.end());
    for (kmr::PanelListItem &item : items) item.checked = item.text != Tip("Tonegen.kmd");
    ASSERT_TRUE(kmr::ApplyPanelList(engine->Types, items));
    // Both Tonegen items went to the first Tonegen: it ends at the place of
    // the last of them; the copy keeps its place and its button.
    const MODULE_TYPE &a = engine->Types.GetType(first), &b = engine->Types.GetType(second);
    EXPECT_TRUE(a.OnPanel);
    EXPECT_EQ(b.PanelPos, secondPos);
    EXPECT_FALSE(b.OnPanel);
    EXPECT_EQ(a.PanelPos, 1);
    EXPECT_EQ(engine->Types.GetType(delay).PanelPos, 2);
    const std::vector<std::string> lines = edtest::ReadLines("kmr.tbr");
    EXPECT_EQ(lines, (std::vector<std::string>{"-Tonegen.kmd", "-Tonegen.kmd", "+Delay.kmd"}));
}

TEST_F(ModuleWindowTest, KeepsItsPlaceOnTheScreen) {
    kmr::TFMain &w = StartThree();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    w.mWModules->trigger();
    ASSERT_TRUE(w.FModules);
    EXPECT_EQ(w.FModules->size(), QSize(144, 340));
    EXPECT_EQ(w.FModules->pos(), QPoint(643, 102));
    w.FModules->move(300, 200);
    w.FModules->resize(100, 250);
    w.FModules->close();
    QCoreApplication::processEvents();
    EXPECT_FALSE(w.FModules);
    w.mWModules->trigger();
    ASSERT_TRUE(w.FModules);
    EXPECT_EQ(QRect(w.FModules->pos(), w.FModules->size()), QRect(300, 200, 100, 250));

    struct Case {
        const char *what;
        QRect stored, placed;
    } cases[] = {
        {"on the screen", {10, 20, 144, 340}, {10, 20, 144, 340}},
        {"far to the right", {screen.right() + 5000, 20, 144, 340}, {screen.right() + 1 - 144, 20, 144, 340}},
        {"above and left", {-900, -900, 144, 340}, {screen.left(), screen.top(), 144, 340}},
        {"larger than the screen", {0, 0, 99999, 99999}, screen},
        {"no size", {50, 60, 0, -4}, {50, 60, 144, 340}},
    };
    for (const Case &c : cases) {
        kmr::SettingsStore store;
        kmr::WriteModuleWindowPlace(store, c.stored);
        EXPECT_EQ(kmr::ModuleWindowPlace(store, screen), c.placed) << c.what;
    }
}

} // namespace
