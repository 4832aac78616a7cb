/*
 * Implements the dialog helpers. Context builds what a form is made with, from the plug-in's
 * BITMAP picture and a help callback that counts into helpRequests. Retype, Drag, Click and Key
 * drive controls through QTest events or slider calls, as a user would. ExpectFrame shows a form
 * and checks the frame all setup dialogs share: its fixed, centred geometry, its layout, its
 * buttons, its texts, its track bar, its picture and F1 help. NumericLocale switches LC_NUMERIC
 * for its lifetime and puts back the one it found.
 */
#include "DialogDriver.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <clocale>
#include <cstdio>

#include "FormPictures.h"

// This counter is never reset; callers compare it before and after an action.
int kmrtest::helpRequests = 0;

namespace kmrtest {

// EXPECT rather than ASSERT, because a function that returns a value cannot use ASSERT.
kmd::FormContext DialogHost::Context(char lang) {
    kmd::FormContext context;
    context.lang = lang;
    kmr::Picture picture;
    EXPECT_TRUE(Resources().LoadPicture("BITMAP", picture));
    context.picture = kmd::ImageOf(picture);
    context.help = [] { ++helpRequests; };
    return context;
}

void Retype(QLineEdit *box, const QString &text) {
    // Ctrl+A selects the whole text first, so the typed keys replace it instead of being inserted.
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    // Typing nothing would leave the selection in place, so an empty text is made by deleting the
    // selection.
    if (text.isEmpty())
        QTest::keyClick(box, Qt::Key_Delete);
    else
        QTest::keyClicks(box, text);
    // This fails when a validator or mask in the box refused some of the keys.
    EXPECT_EQ(box->text(), text);
}

void Drag(QSlider *bar, int position) {
    // The knob is held down during the move, as in a drag, and releasing it commits the position
    // as the value.
    bar->setSliderDown(true);
    bar->setSliderPosition(position);
    bar->setSliderDown(false);
    EXPECT_EQ(bar->value(), position);
}

void Click(QAbstractButton *button) {
    // Hidden buttons are refused, since a click on one would prove nothing.
    ASSERT_TRUE(button->isVisible());
    QTest::mouseClick(button, Qt::LeftButton);
}

void Key(QWidget *widget, Qt::Key key) { QTest::keyClick(widget, key); }

namespace {

// Every visible control inside the window, each at least as large as its
// smallest whole size, and no two controls of one parent overlapping.
void ExpectLaidOut(QWidget &window) {
    // findChildren searches recursively, so controls nested in group boxes are included.
    const QList<QWidget *> all = window.findChildren<QWidget *>();
    for (QWidget *w : all) {
        // Hidden controls and separate windows are skipped, because their geometry is not part of
        // this dialog's layout.
        if (!w->isVisibleTo(&window) || w->isWindow()) continue;
        const QString name = QString::fromUtf8(w->metaObject()->className()) + " " +
                             (qobject_cast<QAbstractButton *>(w)   ? qobject_cast<QAbstractButton *>(w)->text()
                              : qobject_cast<QGroupBox *>(w)       ? qobject_cast<QGroupBox *>(w)->title()
                              : qobject_cast<QLabel *>(w)          ? qobject_cast<QLabel *>(w)->text()
                                                                   : QString());
        SCOPED_TRACE(name.toStdString());
        // The control's rectangle is mapped into window coordinates so it can be tested against
        // window.rect().
        const QRect inWindow(w->mapTo(&window, QPoint(0, 0)), w->size());
        EXPECT_TRUE(window.rect().contains(inWindow)) << "clipped by the window";
        const QSize least = w->minimumSizeHint();
        // Controls that give no size hint report an invalid size and are not checked.
        if (least.isValid()) {
            EXPECT_GE(w->width(), least.width()) << "narrower than its text";
            EXPECT_GE(w->height(), least.height());
        }
        // Only siblings are compared, because geometry() is relative to the parent and a child
        // always lies inside its parent.
        for (QWidget *other : all) {
            if (other == w || other->parentWidget() != w->parentWidget() || !other->isVisibleTo(&window)) continue;
            EXPECT_FALSE(w->geometry().intersects(other->geometry()))
                << "overlaps " << other->metaObject()->className();
        }
    }
}

} // namespace

void ExpectFrame(kmd::SetupForm &form, char lang, const char *gainRussian, const char *okRussian,
                 const char *okEnglish) {
    SCOPED_TRACE("language " + std::to_string(int(lang)));
    form.show();
    EXPECT_TRUE(form.isModal());
    EXPECT_EQ(form.minimumSize(), form.maximumSize()) << "a fixed size";
    EXPECT_EQ(form.size(), form.minimumSize());
    // The centre is taken of the primary screen's available area, not of the full screen.
    const QPoint screenCentre = QGuiApplication::primaryScreen()->availableGeometry().center();
    EXPECT_EQ(form.geometry().center(), screenCentre) << "centred on the screen";
    ExpectLaidOut(form);

    EXPECT_TRUE(form.BtnOK->isDefault());
    EXPECT_FALSE(form.BtnCancel->isDefault());
    ExpectTexts(lang, {{form.BtnOK->text(), okRussian, okEnglish},
                       {form.BtnCancel->text(), "&Отмена", "&Cancel"},
                       {form.GainBox->title(), gainRussian, "Amplification factor"}});

    const QSlider *bar = form.GainBox->TrackBar;
    EXPECT_EQ(bar->minimum(), 0);
    EXPECT_EQ(bar->maximum(), 1000);
    EXPECT_EQ(bar->pageStep(), 100);
    EXPECT_EQ(bar->tickInterval(), 100);
    const QSize picture = form.GainBox->Picture->pixmap().size();
    EXPECT_TRUE(picture == QSize(32, 32) || picture == QSize(64, 32)) << "the module's picture";
    EXPECT_EQ(form.GainBox->Picture->size(), picture);

    // The count is global and grows across dialogs, so only the increase from one F1 is checked.
    const int asked = helpRequests;
    Key(form.GainBox->Edit, Qt::Key_F1);
    EXPECT_EQ(helpRequests, asked + 1);
    EXPECT_TRUE(form.isVisible()) << "help leaves the dialog open";
}

// The current name is copied at once, because a later setlocale call may overwrite the string it
// returned.
NumericLocale::NumericLocale(const char *name) : previous_(setlocale(LC_NUMERIC, nullptr)) {
    // A missing locale only prints a note; the test goes on with the previous numeric locale.
    if (!setlocale(LC_NUMERIC, name))
        std::printf("the locale %s is missing: numbers follow %s\n", name, previous_.c_str());
}

NumericLocale::~NumericLocale() { setlocale(LC_NUMERIC, previous_.c_str()); }

void ExpectTexts(char lang, std::initializer_list<ShownText> texts) {
    // Any language other than 0 expects English, so 1, 2 and 7 all do.
    for (const ShownText &t : texts) EXPECT_EQ(t.shown, QString::fromUtf8(lang ? t.english : t.russian));
}

} // namespace kmrtest
