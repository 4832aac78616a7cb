// Pictures drawn by the curve dialogs: a kmr::Picture painted on a widget
// without a copy of its pixels, and a widget that shows one picture at its
// own size and tells the presses and releases of the mouse on it.
#pragma once

#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>
#include <functional>
#include <utility>

#include "Picture.h"

namespace kmd {

// Draws `picture` with its top-left corner at (x, y).
inline void DrawPicture(QPainter &painter, int x, int y, const kmr::Picture &picture) {
    if (picture.Empty()) return;
    // kmr::Picture keeps 0xFFRRGGBB words, which is QImage's RGB32 layout.
    const QImage image(reinterpret_cast<const uchar *>(picture.pixels.data()), picture.width, picture.height,
                       picture.width * 4, QImage::Format_RGB32);
    painter.drawImage(x, y, image);
}

class PictureView : public QWidget {
public:
    explicit PictureView(QWidget *parent) : QWidget(parent) {}

    // Shows `picture`; the view takes its size.
    void Show(kmr::Picture picture) {
        Picture = std::move(picture);
        setFixedSize(Picture.width, Picture.height);
        update();
    }
    // The picture shown; after changing its pixels call update().
    kmr::Picture Picture;

    // A press or a release of any button, at a pixel of the picture.
    std::function<void(int x, int y)> OnPress, OnRelease;

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        DrawPicture(p, 0, 0, Picture);
    }
    void mousePressEvent(QMouseEvent *event) override { Tell(OnPress, event); }
    void mouseReleaseEvent(QMouseEvent *event) override { Tell(OnRelease, event); }

private:
    static void Tell(const std::function<void(int, int)> &handler, QMouseEvent *event) {
        const QPoint at = event->position().toPoint();
        if (handler) handler(at.x(), at.y());
        event->accept();
    }
};

} // namespace kmd
