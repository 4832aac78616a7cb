// Start.so: the splash window the editor shows while it builds its main
// window. Keeping it in a library of its own lets the editor start unchanged
// without it.
//
// The window has no frame and no title, is centred on the screen and shows
// one 300 x 200 picture, a JPEG carried in this library's resources as
// "SPLASH". A picture that cannot be decoded shows no window at all.
#include <QGuiApplication>
#include <QLabel>
#include <QPalette>
#include <QPixmap>
#include <QScreen>

#include "Jpeg.h"
#include "Kmd.h"
#include "Resource.h"

extern "C" const unsigned char KMD_RESOURCES[];

namespace {

constexpr int kClientWidth = 301, kClientHeight = 200;

// The one splash window; null while none exists.
QLabel *splashWindow = nullptr;

QPixmap SplashPicture() {
    kmr::ResourceImage resources;
    if (!resources.FromEmbedded(KMD_RESOURCES)) return {};
    const std::vector<uint8_t> *jpeg = resources.Find(kmr::kResRcData, "SPLASH");
    kmr::Picture picture;
    if (!jpeg || !kmr::DecodeJpeg(jpeg->data(), jpeg->size(), picture)) return {};
    const QImage image(reinterpret_cast<const uchar *>(picture.pixels.data()), picture.width, picture.height,
                       int(sizeof(uint32_t)) * picture.width, QImage::Format_RGB32);
    // The image only borrows the picture's pixels, which end with this
    // function; the pixmap gets a copy of its own.
    return QPixmap::fromImage(image.copy());
}

QLabel *NewSplashWindow() {
    const QPixmap picture = SplashPicture();
    if (picture.isNull()) return nullptr;
    auto *window = new QLabel(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    window->setObjectName(QStringLiteral("TStart"));
    window->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    window->setPixmap(picture);
    // The client area is a column wider than the picture; that column takes
    // the picture's dark edge rather than the light window colour.
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, QColor(picture.toImage().pixel(picture.width() - 1, picture.height() / 2)));
    window->setPalette(palette);
    window->setAutoFillBackground(true);
    window->setFixedSize(kClientWidth, kClientHeight);
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        window->move(area.x() + (area.width() - kClientWidth) / 2, area.y() + (area.height() - kClientHeight) / 2);
    }
    return window;
}

} // namespace

// [main thread] Called by the editor at the start of building its main window
// with 1 and at its end with 0. Not 0: makes the splash window when none
// exists, shows it without waiting and paints it at once, so the picture is
// there while the editor is busy. 0: destroys the window, if any. The window
// belongs to this library; nothing crosses but the flag.
extern "C" __attribute__((visibility("default"))) void ShowForm(char show) {
    if (!show) {
        delete splashWindow;
        splashWindow = nullptr;
        return;
    }
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance())) return;
    if (!splashWindow) splashWindow = NewSplashWindow();
    if (!splashWindow) return;
    splashWindow->show();
    splashWindow->raise();
    splashWindow->repaint();
}
