// The wizard's window and its folder dialogs on Qt's offscreen platform,
// with the modal windows answered by the test.
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidgetItemIterator>
#include <functional>
#include <vector>

#include "Seam.h"
#include "Seldir.h"
#include "Settings.h"
#include "Udirname.h"
#include "Upages.h"
#include "WizardTest.h"

namespace fs = std::filesystem;
using kmr::TPagesDlg;

namespace {

// Types `text` into `edit` key by key, as a keyboard of any layout would.
void Type(QLineEdit *edit, const QString &text) {
    // Only the text travels with Qt::Key_unknown, so the edit inserts the character through its
    // ordinary key handling and any filtering the wizard attaches to typing runs once per
    // character, e.g. "шум" arrives as three separate presses.
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(edit, &press);
    }
}

// A modal window the wizard showed.
struct Shown {
    // type holds the dialog's meta-object class name; text and icon keep their empty defaults
    // unless the dialog is a QMessageBox.
    QString type, title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
};

// A fresh current folder, an empty settings store and the modal windows
// answered by `answer` (default: 0) and recorded.
class WizardTest : public ::testing::Test {
protected:
    // The old current folder is saved before switching into the temporary one so TearDown can
    // return to it, and the store is cleared before any TPagesDlg is built, so each test starts
    // with no KMDDIR stored.
    void SetUp() override {
        before = fs::current_path();
        fs::current_path(folder.Path());
        kmr::SettingsStore store;
        store.Clear();
        // Every modal dialog is recorded in shown before it is answered; with no answer set by the
        // test the dialog gets 0. The lambda captures this, so it has to be removed again in
        // TearDown.
        kmr::SetModalAnswerer([this](QDialog &dialog) {
            Shown s{QString::fromLatin1(dialog.metaObject()->className()), dialog.windowTitle(), {}};
            if (auto *box = qobject_cast<QMessageBox *>(&dialog)) {
                s.text = box->text();
                s.icon = box->icon();
            }
            shown.push_back(s);
            return answer ? answer(dialog) : 0;
        });
    }
    // The answerer is reset first so no later dialog reaches this fixture, then the process goes
    // back to the folder it had before the test.
    void TearDown() override {
        kmr::SetModalAnswerer({});
        fs::current_path(before);
    }

    // A separate store object writes KMDDIR under Setup; tests call this before constructing the
    // window, since the window reads the value while being built.
    static void StoreKmdDir(const QString &folder) {
        kmr::SettingsStore store;
        store.SetText(QStringLiteral("Setup"), QStringLiteral("KMDDIR"), folder);
    }

    QString Folder() const { return QString::fromStdString(folder.Path()); }

    // Temporary folder that is the current folder during each test; relative checks such as
    // fs::is_directory("test") resolve inside it.
    wiztest::TempDir folder;
    fs::path before;
    // Set by a test to choose each dialog's result; it receives the dialog so it can fill in
    // fields before returning.
    std::function<int(QDialog &)> answer;
    // Every modal window in the order it was shown, cleared only by the tests themselves.
    std::vector<Shown> shown;
};

} // namespace

// Each language builds a fresh window: only the labels and Memo1 differ, while the title, size,
// four tabs, the start layout of two inputs with an output, the disabled default OK button and the
// checked upper-case box are the same.
TEST_F(WizardTest, TextsFollowTheLanguageAndTheStartState) {
    struct Case {
        bool english;
        const char *tab, *inputs, *output, *exit, *folderButton;
    };
    for (const Case &c :
         {Case{false, "Информация", "Количество входов", "   Есть выход", "&Выход", "Каталог KMD модулей"},
          Case{true, "Information", "Number of inputs", "   Have output", "&Exit", "Use KMD Directory"}}) {
        SCOPED_TRACE(c.english ? "English" : "Russian");
        TPagesDlg w(c.english, QString());
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Kelmora Modules Wizard"));
        EXPECT_EQ(w.size(), QSize(446, 316));
        EXPECT_EQ(w.PageControl1->count(), 4);
        EXPECT_EQ(w.PageControl1->tabText(0), QString::fromUtf8(c.tab));
        // The tab bar's preferred width must fit inside the tab widget, so no tab needs scrolling
        // in either language.
        EXPECT_LE(w.PageControl1->tabBar()->sizeHint().width(), w.PageControl1->width()) << "every tab in sight";
        EXPECT_EQ(w.RadioGroup1->title(), QString::fromUtf8(c.inputs));
        EXPECT_EQ(w.HaveOut->text(), QString::fromUtf8(c.output));
        EXPECT_EQ(w.CancelBtn->text(), QString::fromUtf8(c.exit));
        EXPECT_EQ(w.ButtonKMD->text(), QString::fromUtf8(c.folderButton));
        EXPECT_EQ(w.Memo1->toPlainText().count(QLatin1Char('\n')), c.english ? 6 : 7);
        EXPECT_EQ(w.Layout(), (kmr::wizard::PinLayout{2, true}));
        EXPECT_FALSE(w.OKBtn->isEnabled());
        EXPECT_TRUE(w.OKBtn->isDefault());
        // SetUp cleared the store, so there is no folder for this button to supply.
        EXPECT_FALSE(w.ButtonKMD->isEnabled()) << "no KMDDIR stored";
        EXPECT_TRUE(w.CheckBox1->isChecked());
    }
}

// A stored KMDDIR enables the button at construction, and a click replaces whatever EditDir held.
TEST_F(WizardTest, TheStoredModuleFolderEnablesItsButton) {
    StoreKmdDir(QStringLiteral("/opt/kelmora/kmd"));
    TPagesDlg w(false, QString());
    ASSERT_TRUE(w.ButtonKMD->isEnabled());
    w.EditDir->setText(QStringLiteral("elsewhere"));
    w.ButtonKMD->click();
    EXPECT_EQ(w.EditDir->text(), QStringLiteral("/opt/kelmora/kmd"));
}

// The nine pictures are named Image2 to Image10, and clicking Images[i] sets the layout at the
// same index of kPictureLayouts, e.g. Images[0] (Image2) gives kPictureLayouts[0].
TEST_F(WizardTest, PicturesAndTheRadioGroupChooseThePins) {
    TPagesDlg w(true, QString());
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(w.Images[size_t(i)]->objectName(), QStringLiteral("Image%1").arg(i + 2));
        w.Images[size_t(i)]->click();
        EXPECT_EQ(w.Layout(), kmr::wizard::kPictureLayouts[i]) << "Image" << i + 2;
    }
    // "No inputs" checks the output, which may then be unchecked.
    w.RadioItems[0]->click();
    // Choosing no inputs checks the output; clicking HaveOut then unchecks it, giving {0, false}.
    EXPECT_TRUE(w.HaveOut->isChecked());
    w.HaveOut->click();
    EXPECT_EQ(w.Layout(), (kmr::wizard::PinLayout{0, false}));
    // Three inputs keep the unchecked output from the step before.
    w.RadioItems[3]->click();
    EXPECT_EQ(w.Layout(), (kmr::wizard::PinLayout{3, false})) << "other counts leave the output as it is";
}

// Each case empties the field, sets the upper-case box and types key by key; OK is enabled exactly
// when something is kept. "1ABC" loses its leading digit, "a b-c" loses the space and the dash,
// and Cyrillic is dropped entirely.
TEST_F(WizardTest, TheNameFieldTakesAsciiWithoutADigitInFront) {
    TPagesDlg w(false, QString());
    struct Case {
        const char *typed;
        bool upper;
        const char *kept;
    };
    for (const Case &c : {Case{"1ABC", true, "ABC"}, Case{"шум", true, ""}, Case{"noise2", true, "NOISE2"},
                          Case{"noise", false, "noise"}, Case{"a b-c", false, "abc"}}) {
        SCOPED_TRACE(c.typed);
        w.EditName->clear();
        w.CheckBox1->setChecked(c.upper);
        Type(w.EditName, QString::fromUtf8(c.typed));
        EXPECT_EQ(w.EditName->text(), QString::fromUtf8(c.kept));
        // *c.kept != 0 is true for any non-empty expected name.
        EXPECT_EQ(w.OKBtn->isEnabled(), *c.kept != 0);
    }
    // Pasted text is taken the same way; a name stays within 32 characters.
    w.CheckBox1->setChecked(true);
    w.EditName->clear();
    // The inserted "9lives" loses its leading digit and is upper-cased, giving "LIVES".
    w.EditName->insert(QStringLiteral("9lives"));
    EXPECT_EQ(w.EditName->text(), QStringLiteral("LIVES"));
    // "LIVES" plus 40 X's would be 45 characters; the field keeps 32.
    w.EditName->insert(QString(40, QLatin1Char('X')));
    EXPECT_EQ(w.EditName->text().size(), 32);
    // Checking the box again puts the name in upper case.
    w.CheckBox1->setChecked(false);
    // With the box unchecked the lower-case text is left as set; checking the box afterwards
    // converts it.
    w.EditName->setText(QStringLiteral("abc"));
    w.CheckBox1->setChecked(true);
    EXPECT_EQ(w.EditName->text(), QStringLiteral("ABC"));
}

// The folder dialog clicks its create button, which opens the name dialog; that is answered with
// folderName before the folder dialog returns c.result. Result 1 puts the new folder in EditDir
// and fills an empty name in upper case; result 2 leaves EditDir empty though the folder exists;
// "../up" is refused, so nothing is made and EditDir gets the current folder.
TEST_F(WizardTest, AFolderCreatedInTheFolderDialogNamesTheModule) {
    struct Case {
        const char *what;
        QString nameBefore;
        const char *folderName;
        int result; // of the folder dialog
        QString editDir, name;
        bool created;
    };
    // Taken before the loop; every path the folder dialog gives starts here.
    const QString here = QDir::currentPath();
    for (const Case &c : {Case{"new folder, empty name", "", "test", 1, here + "/test", "TEST", true},
                          Case{"a name is kept", "NOISE", "TEST2", 1, here + "/TEST2", "NOISE", true},
                          Case{"cancelled", "", "TEST3", 2, "", "", true},
                          Case{"not a folder name", "", "../up", 1, here, "", false}}) {
        SCOPED_TRACE(c.what);
        TPagesDlg w(true, QString());
        w.EditName->setText(c.nameBefore);
        // The dialogs arrive nested: TFSelDir first, then TDirName from inside its create click,
        // before TFSelDir itself returns.
        answer = [&c](QDialog &dialog) {
            if (auto *select = qobject_cast<kmr::TFSelDir *>(&dialog)) {
                select->ButtonCreate->click();
                return c.result;
            }
            if (auto *ask = qobject_cast<kmr::TDirName *>(&dialog)) {
                ask->Edit1->setText(QString::fromUtf8(c.folderName));
                return int(kmr::TDirName::kOK);
            }
            return 0;
        };
        w.ButtonSelect->click();
        EXPECT_EQ(w.EditDir->text(), c.editDir);
        EXPECT_EQ(w.EditName->text(), c.name);
        // The path is relative, so it is checked inside the temporary current folder.
        EXPECT_EQ(fs::is_directory(c.folderName), c.created);
    }
    // The refused "../up" must not have created a folder beside the temporary one either.
    EXPECT_FALSE(fs::exists(fs::path(folder.Path()).parent_path() / "up"));
}

TEST_F(WizardTest, TheFolderTreeOpensFoldersAndGivesTheSelectedOne) {
    // b is created before a so the listing is shown to be sorted rather than in creation order.
    fs::create_directories("b/inner");
    fs::create_directories("a");
    kmr::TFSelDir select(false, nullptr);
    kmr::DirectoryListBox *tree = select.DirectoryListBox1;
    const QString here = QDir::currentPath();
    // The names shown, from the root down.
    auto shown = [tree] {
        QStringList names;
        for (QTreeWidgetItemIterator it(tree); *it; ++it) names << (*it)->text(0);
        return names;
    };
    // e.g. "/tmp/x" becomes "/", "tmp", "x": the tree shows one item per path component from the
    // root down.
    QStringList way = here.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    way.prepend(QStringLiteral("/"));
    EXPECT_EQ(select.Directory(), here);
    // The iterator walks all items depth-first, so only the current folder's children a and b
    // follow the path.
    EXPECT_EQ(shown(), way + QStringList({"a", "b"}));
    EXPECT_EQ(tree->currentItem()->childCount(), 2);

    // Selecting child 1 ("b") changes Directory() without opening the folder.
    tree->setCurrentItem(tree->currentItem()->child(1));
    EXPECT_EQ(select.Directory(), here + "/b");
    // Activating the item opens b: its sibling a disappears and its own child inner is listed.
    emit tree->itemActivated(tree->currentItem(), 0);
    EXPECT_EQ(tree->Opened(), here + "/b");
    EXPECT_EQ(shown(), way + QStringList({"b", "inner"}));
    EXPECT_EQ(select.Directory(), here + "/b");
}

// EditDir is the current folder, so the bare names below find the written files; no modal window
// may appear on success.
TEST_F(WizardTest, OkWritesTheFilesAndEmptiesTheName) {
    TPagesDlg w(true, QStringLiteral(KMR_PROGRAM_DIR));
    Type(w.EditName, QStringLiteral("NOISE"));
    w.EditDir->setText(Folder());
    w.Images[5]->click(); // one input, no output
    ASSERT_TRUE(w.OKBtn->isEnabled());
    w.OKBtn->click();
    EXPECT_TRUE(shown.empty());
    for (const char *file : {"NOISE.cpp", "NOISE.bpr", "NOISE.res", "Descrip.cpp", "CMakeLists.txt"})
        EXPECT_TRUE(fs::is_regular_file(file)) << file;
    const QStringList lines = w.Memo2->toPlainText().split(QLatin1Char('\n'));
    // Two lines per file for five files, then seven closing lines.
    ASSERT_EQ(lines.size(), 10 + 7);
    EXPECT_EQ(lines[0], QStringLiteral("Source text file creation: "));
    EXPECT_EQ(lines[1], Folder() + "/NOISE.cpp");
    EXPECT_EQ(lines.last(), QStringLiteral("                     Have a good time..."));
    EXPECT_TRUE(w.Memo2->font().bold());
    // After a complete run the name is cleared, OK is disabled and the results tab is shown;
    // typing a new name enables OK again.
    EXPECT_EQ(w.EditName->text(), QString());
    EXPECT_FALSE(w.OKBtn->isEnabled());
    EXPECT_EQ(w.PageControl1->currentWidget(), w.TabSheet4);
    Type(w.EditName, QStringLiteral("B"));
    EXPECT_TRUE(w.OKBtn->isEnabled()) << "a new name enables OK again";
}

// The title of the stop message is the same Russian text in both languages. Memo2 holds only the
// heading and path of the first file, since the run stops there, and the missing folder is not
// created.
TEST_F(WizardTest, AFolderThatDoesNotExistIsNamedInAStopMessage) {
    for (bool english : {false, true}) {
        SCOPED_TRACE(english ? "English" : "Russian");
        shown.clear();
        TPagesDlg w(english, QString());
        Type(w.EditName, QStringLiteral("NOISE"));
        const QString missing = Folder() + "/missing/";
        w.EditDir->setText(missing);
        w.OKBtn->click();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].title, QStringLiteral("Не удается создать файл..."));
        EXPECT_EQ(shown[0].text, missing + "NOISE.cpp");
        EXPECT_EQ(shown[0].icon, QMessageBox::Critical);
        EXPECT_EQ(w.Memo2->toPlainText().split(QLatin1Char('\n')).size(), 2);
        EXPECT_EQ(w.EditName->text(), QStringLiteral("NOISE")) << "kept for another try";
        EXPECT_TRUE(w.OKBtn->isEnabled());
        EXPECT_NE(w.PageControl1->currentWidget(), w.TabSheet4);
        EXPECT_FALSE(fs::exists("missing"));
    }
}
