// A schematic larger than the screen: the window stops at the screen's
// size, the drawing area scrolls (scroll bars, the wheel, Shift with the
// wheel sideways), placing, wiring and labels work in the part scrolled
// to, and the picture of F5 holds the whole area.
#include "WireTest.h"

#include <QScreen>
#include <QScrollBar>
#include <QWheelEvent>
#include <filesystem>

#include "Ufile.h"

namespace {

class ScrollTest : public edtest::WireFixture {
protected:
    void Wheel(QPoint angle, Qt::KeyboardModifiers mods) {
        QWidget *view = window->Scroller->viewport();
        const QPointF at(view->width() / 2.0, view->height() / 2.0);
        QWheelEvent event(at, view->mapToGlobal(at), QPoint(), angle, Qt::NoButton, mods, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(view, &event);
    }
    QScrollBar *Across() { return window->Scroller->horizontalScrollBar(); }
    QScrollBar *Down() { return window->Scroller->verticalScrollBar(); }
};

TEST_F(ScrollTest, ALargeSchematicScrollsAndIsEditedEverywhere) {
    kmr::TFMain &w = Start({"Tonegen.kmd", "Taperec.kmd"});
    edtest::MakeProject("big.kpj", "Taperec.kmd", CPOINT{1408, 1008});
    ASSERT_TRUE(w.LoadProject(std::filesystem::absolute("big.kpj").string()));
    w.ProjectReplaced();
    QCoreApplication::processEvents();

    const QRect screen = w.screen()->availableGeometry();
    EXPECT_TRUE(screen.contains(w.frameGeometry())) << "the window stops at the screen";
    const CPOINT far = Loc(1) + Scheme().Get(1)->end;
    EXPECT_GE(w.Canvas->width(), far.x);
    EXPECT_GE(w.Canvas->height(), far.y);
    ASSERT_TRUE(Across()->isVisible());
    ASSERT_TRUE(Down()->isVisible());

    // The wheel scrolls down, Shift with the wheel across.
    Wheel(QPoint(0, -120), Qt::NoModifier);
    EXPECT_GT(Down()->value(), 0);
    EXPECT_EQ(Across()->value(), 0);
    Wheel(QPoint(0, -120), Qt::ShiftModifier);
    EXPECT_GT(Across()->value(), 0);

    // At the far corner: a generator placed left of the recorder and wired
    // to it with the mouse, and a label added there.
    Across()->setValue(Across()->maximum());
    Down()->setValue(Down()->maximum());
    QCoreApplication::processEvents();
    const int generator = PlaceWithMouse("Tonegen.kmd", 1283, 1010);
    ASSERT_EQ(generator, 2);
    EXPECT_EQ(Loc(generator), (CPOINT{1280, 1008}));
    w.SetMode(kmr::mdSolder, true);
    CPOINT from{-1, -1}, to{-1, -1};
    for (int pin = 1; pin <= 5; ++pin) {
        if (Pin(generator, pin).x >= 0 && from.x < 0) from = Pin(generator, pin);
        if (Pin(1, pin).x >= 0 && to.x < 0) to = Pin(1, pin);
    }
    Drag(QPoint(from.x, from.y), QPoint(to.x, to.y));
    ASSERT_EQ(Segments().size(), 1u);
    EXPECT_NE(PinNetOf(1, 1) + PinNetOf(1, 2), 0) << "the recorder's pin took the wire's net";
    w.Editor->PopupPoint = QPoint(1300, 1080);
    w.Editor->pmAddTextClick();
    ASSERT_NE(engine->Labels.Get(0), nullptr);
    EXPECT_EQ(QPoint(engine->Labels.Get(0)->Left, engine->Labels.Get(0)->Top), QPoint(1300, 1080));
    EXPECT_EQ(w.History.UndoCount(), 3u);

    // The picture holds the whole area, not the part the window shows.
    std::filesystem::remove(kmr::kFormPictureName);
    ASSERT_TRUE(w.SaveFormPicture());
    const QImage picture(QString::fromLatin1(kmr::kFormPictureName));
    EXPECT_EQ(picture.size(), QSize(w.Canvas->width() - 4, w.Canvas->height() - w.Panel1->height()));
    int dark = 0;
    for (int y = 1008; y < far.y; ++y)
        for (int x = 1280; x < far.x; ++x) dark += qGray(picture.pixel(x - 2, y - w.Panel1->height())) < 128;
    EXPECT_GT(dark, 0) << "the far modules are in the picture";
}

} // namespace
