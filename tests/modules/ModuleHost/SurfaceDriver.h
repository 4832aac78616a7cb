// What the tests of the dialogs that draw on their own window surface (the
// curve dialogs) share beside DialogDriver.h: mouse events delivered to the
// window itself with any buttons and keys held, and the check that no
// control lies on the part of the window it draws on.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QRect>
#include <QTest>
#include <QWidget>

namespace kmrtest {

// A mouse event of `type` (press, move, release) at `at` on `widget` itself,
// for `button` (none for a move) with the buttons `held` during it and the
// keys `keys`, delivered as the window system delivers it. Unlike QTest's
// moves, a move with no button held reaches the widget.
inline void Mouse(QWidget *widget, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held,
                  Qt::KeyboardModifiers keys = {}) {
    QMouseEvent event(type, at, widget->mapToGlobal(at), button, held, keys);
    QSpontaneKeyEvent::setSpontaneous(&event);
    QApplication::sendEvent(widget, &event);
}

// No control of the window lies on `area`, where the window draws itself.
inline void ExpectNoControlOn(QWidget &window, const QRect &area) {
    for (QWidget *w : window.findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (!w->isVisibleTo(&window) || w->isWindow()) continue;
        EXPECT_FALSE(w->geometry().intersects(area)) << w->metaObject()->className() << " lies on the drawing";
    }
}

} // namespace kmrtest
