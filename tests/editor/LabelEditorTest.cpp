// The text label editor, opened from a label's context menu and driven
// through its controls: every change reaches the label and its widget at
// once; sizes below 1 and texts that are no number leave the label alone.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QColorDialog>
#include <QFontDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <QToolButton>

#include "CanvasTest.h"
#include "Keys.h"
#include "Label.h"
#include "Ulabel.h"

namespace {

using kmr::LABEL;
using kmr::TFormLabel;

// Builds on the canvas fixture; each test adds one label through AddLabel and follows it by slot
// through the engine's label store and the canvas widget.
class LabelEditorTest : public edtest::CanvasFixture {
protected:
    // A label 120 by 30 pixels, not sized to its text.
    int AddLabel(kmr::TFMain &) {
        // The label starts at 40, 90 with the text "Text"; with AutoSize off, the 120 by 30 set
        // below stays put, so the editor shows 120 in its width edit.
        LABEL *l = engine->Labels.CreateLabel(40, 90, "Text");
        l->AutoSize = false;
        l->Width = 120;
        l->Height = 30;
        engine->Labels.Changed(l->Tag);
        // The label's Tag is the slot that Label() and LabelWidget() are later given.
        return l->Tag;
    }
    // Reads the stored label afresh on each call, so every check sees the state left by the latest
    // control change.
    LABEL &Label(int slot) { return *engine->Labels.Get(slot); }

    // Select all, then Backspace, empties the edit, and the text then arrives one keystroke at a
    // time. Each keystroke is its own edit the label may react to, and an empty text leaves the
    // edit blank.
    static void Type(QLineEdit *edit, const QString &text) {
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
    }
};

TEST_F(LabelEditorTest, EveryChangeReachesTheLabelAtOnce) {
    kmr::TFMain &w = Start({"Tonegen.kmd"});
    const int slot = AddLabel(w);
    QLabel *widget = w.Canvas->LabelWidget(slot);
    ASSERT_NE(widget, nullptr);
    EXPECT_TRUE(Ed().pmLabelEdit->isEnabled());

    edtest::ModalRecorder modal;
    bool edited = false;
    // Called for each modal dialog. The font dialog is accepted with DejaVu Serif, 20 pixels,
    // bold, and the colour dialog with 200, 30, 40. Any other dialog is taken to be the label form
    // itself.
    modal.answer = [&](QDialog &dialog) {
        if (dialog.objectName() == QLatin1String("FontDialog")) {
            QFont chosen(QStringLiteral("DejaVu Serif"));
            chosen.setPixelSize(20);
            chosen.setBold(true);
            static_cast<QFontDialog &>(dialog).setCurrentFont(chosen);
            return 1;
        }
        if (dialog.objectName() == QLatin1String("ColorDialog")) {
            static_cast<QColorDialog &>(dialog).setCurrentColor(QColor(200, 30, 40));
            return 1;
        }
        auto &form = static_cast<TFormLabel &>(dialog);
        edited = true;
        EXPECT_EQ(form.windowTitle(), kmr::Text(kmr::kTextLabelEditorTitle));
        EXPECT_EQ(kmr::HelpContextOf(form.Memo1), kmr::kMainHelpContext);
        EXPECT_EQ(form.Memo1->toPlainText(), QStringLiteral("Text"));
        EXPECT_TRUE(form.AlignLeftItem->isChecked());
        EXPECT_FALSE(form.CBAutoSize->isChecked());

        // Width: the arrows step the edit, which sets the label.
        EXPECT_EQ(form.EditX->text(), QStringLiteral("120"));
        // One step up: 120 + 1 = 121, in the edit, the label and its widget alike.
        form.UpDownX->Up->click();
        EXPECT_EQ(form.EditX->text(), QStringLiteral("121"));
        EXPECT_EQ(Label(slot).Width, 121);
        EXPECT_EQ(widget->width(), 121);
        // Zero, a negative, a non-number and an empty text stay in the edit as typed, while the
        // width keeps its last usable value, 121.
        for (const char *typed : {"0", "abc", "-5", ""}) {
            Type(form.EditX, QString::fromLatin1(typed));
            EXPECT_EQ(form.EditX->text(), QString::fromLatin1(typed));
            EXPECT_EQ(Label(slot).Width, 121) << typed;
        }
        // 1 is accepted; a step down then shows 0 in the edit, but the label keeps 1.
        Type(form.EditX, QStringLiteral("1"));
        EXPECT_EQ(Label(slot).Width, 1);
        form.UpDownX->Down->click();
        EXPECT_EQ(form.EditX->text(), QStringLiteral("0"));
        EXPECT_EQ(Label(slot).Width, 1);
        Type(form.EditY, QStringLiteral("48"));
        EXPECT_EQ(Label(slot).Height, 48);
        EXPECT_EQ(widget->height(), 48);

        // Three lines typed into the memo are the label's text at once.
        form.Memo1->selectAll();
        // The selected text is replaced by the first typed letter, so the old "Text" is gone.
        QTest::keyClicks(form.Memo1, QStringLiteral("one"));
        QTest::keyClick(form.Memo1, Qt::Key_Return);
        QTest::keyClicks(form.Memo1, QStringLiteral("two"));
        QTest::keyClick(form.Memo1, Qt::Key_Return);
        form.Memo1->insertPlainText(QStringLiteral("три")); // as an input method enters it
        // The label stores its lines joined by CR LF, while the widget shows plain line feeds.
        EXPECT_EQ(Label(slot).Text, "one\r\ntwo\r\n\xF2\xF0\xE8"); // Windows-1251
        EXPECT_EQ(widget->text(), QStringLiteral("one\ntwo\nтри"));

        form.AlignCentreItem->click();
        EXPECT_EQ(Label(slot).Alignment, kmr::AlignCenter);
        EXPECT_TRUE(widget->alignment() & Qt::AlignHCenter);
        form.CBTransparent->click();
        EXPECT_TRUE(Label(slot).Transparent);
        EXPECT_FALSE(widget->autoFillBackground());

        form.BitBtnFont->click();
        EXPECT_STREQ(Label(slot).FontName, "DejaVu Serif");
        // The 20-pixel font is stored as a height of -20.
        EXPECT_EQ(Label(slot).FontHeight, -20);
        EXPECT_EQ(Label(slot).FontStyle, kmr::StyleBold);
        EXPECT_EQ(widget->font().family(), QStringLiteral("DejaVu Serif"));
        EXPECT_TRUE(widget->font().bold());
        form.BitBtnFon->click();
        // Red 200 = 0xC8, green 30 = 0x1E and blue 40 = 0x28 give 0x00281EC8.
        EXPECT_EQ(Label(slot).Color, 0x00281EC8u); // stored as 0x00BBGGRR
        EXPECT_EQ(widget->palette().color(QPalette::Window), QColor(200, 30, 40));

        // Sized to its text, the label takes its text's size and shows it.
        form.CBAutoSize->click();
        EXPECT_TRUE(Label(slot).AutoSize);
        EXPECT_EQ(Label(slot).Width, widget->width());
        // 3 lines × 18 = 54 pixels, less than three lines of a 20-pixel font need.
        EXPECT_GT(widget->height(), 3 * 18); // three lines of a 20-pixel font
        return 1;
    };
    w.Modified = false;
    // The context slot picks the label the menu action edits.
    Ed().LabelCtx = slot;
    Ed().pmLabelEdit->trigger();
    EXPECT_TRUE(edited);
    EXPECT_TRUE(w.Modified);
}

TEST_F(LabelEditorTest, CancelledDialogsChangeNothing) {
    kmr::TFMain &w = Start({"Tonegen.kmd"});
    const int slot = AddLabel(w);
    const LABEL before = Label(slot);
    edtest::ModalRecorder modal;
    // The form presses both the font and the colour button. Each nested dialog gets a new choice
    // set, then returns 0, so it counts as cancelled.
    modal.answer = [&](QDialog &dialog) {
        if (auto *form = qobject_cast<TFormLabel *>(&dialog)) {
            form->BitBtnFont->click();
            form->BitBtnFon->click();
            return 1;
        }
        // The font and colour dialogs: a choice made, then cancelled.
        if (auto *font = qobject_cast<QFontDialog *>(&dialog)) font->setCurrentFont(QFont(QStringLiteral("DejaVu Serif"), 30));
        if (auto *colour = qobject_cast<QColorDialog *>(&dialog)) colour->setCurrentColor(Qt::green);
        return 0;
    };
    w.FormLabel->Open(slot, QPoint(10, 10));
    // Three dialogs: the form, the font dialog and the colour dialog.
    EXPECT_EQ(modal.shown.size(), 3u);
    EXPECT_STREQ(Label(slot).FontName, before.FontName);
    EXPECT_EQ(Label(slot).FontHeight, before.FontHeight);
    EXPECT_EQ(Label(slot).Color, before.Color);
}

TEST_F(LabelEditorTest, OpensAtThePointerAndStaysOnTheScreen) {
    kmr::TFMain &w = Start({"Tonegen.kmd"});
    const int slot = AddLabel(w);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    edtest::ModalRecorder modal;
    QPoint placed;
    modal.answer = [&](QDialog &dialog) {
        placed = dialog.pos();
        return 1;
    };
    w.FormLabel->Open(slot, QPoint(100, 120));
    EXPECT_EQ(placed, QPoint(100, 120));
    w.FormLabel->Open(slot, screen.bottomRight());
    // Opened at the screen's last pixel, the form is moved back by its size less one. Its
    // bottom-right pixel then lands on that corner, and the form stays inside the available area.
    EXPECT_EQ(placed, screen.bottomRight() - QPoint(w.FormLabel->width() - 1, w.FormLabel->height() - 1));
    // An empty slot opens nothing.
    const size_t shown = modal.shown.size();
    // No label was created at slot + 1, so Open shows no dialog.
    w.FormLabel->Open(slot + 1, QPoint(0, 0));
    EXPECT_EQ(modal.shown.size(), shown);
}

TEST(LabelSizes, TypedTexts) {
    struct Case {
        const char *text;
        int size;
        bool usable;
    } cases[] = {{"120", 120, true}, {" 7 ", 7, true}, {"1", 1, true}, {"0", 0, false}, {"-3", -3, false},
                 {"", 0, false},     {"12a", 0, false}, {"x", 0, false}, {"40000", 40000, false}};
    // TypedLabelSize parses the text, with spaces trimmed (" 7 " gives 7), and gives 0 for text
    // that is no number ("12a", "x", ""). UsableLabelSize then rejects 0, negatives and 40000,
    // which parses but is still refused.
    for (const Case &c : cases) {
        EXPECT_EQ(kmr::TypedLabelSize(QString::fromLatin1(c.text)), c.size) << c.text;
        EXPECT_EQ(kmr::UsableLabelSize(c.size), c.usable) << c.text;
    }
}

} // namespace
