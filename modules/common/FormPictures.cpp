#include "FormPictures.h"

#include <dlfcn.h>

#include <QPainter>

#include "Resource.h"

namespace kmd {

QImage ImageOf(const kmr::Picture &picture) {
    if (picture.Empty()) return {};
    QImage image(picture.width, picture.height, QImage::Format_RGB32);
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) image.setPixel(x, y, picture.At(x, y));
    return image;
}

QImage LibraryPicture(const char *name) {
    // The library is the one holding this function; asking for the symbol
    // by the library's own handle finds its own resources, never those of
    // the program or of another plug-in.
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void *>(&LibraryPicture), &info) || !info.dli_fname) return {};
    void *self = dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD);
    if (!self) return {};
    kmr::ResourceImage resources;
    kmr::Picture picture;
    const bool found = resources.FromLibrary(self) && resources.LoadPicture(name, picture);
    dlclose(self);
    return found ? ImageOf(picture) : QImage();
}

QImage CharacteristicPicture(Pass pass) {
    QImage image(kCharacteristicWidth, kCharacteristicHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    const QColor axis(Qt::black), cut(128, 128, 128), curve(0, 0, 192);
    QPainter p(&image);
    // The level axis with its arrow, and the frequency axis with its own.
    p.setPen(axis);
    p.drawLine(kAxisX, 2, kAxisX, kAxisY);
    p.drawLine(kAxisX - 2, 4, kAxisX, 2);
    p.drawLine(kAxisX + 2, 4, kAxisX, 2);
    p.drawLine(kAxisX, kAxisY, kCharacteristicWidth - 2, kAxisY);
    p.drawLine(kCharacteristicWidth - 4, kAxisY - 2, kCharacteristicWidth - 2, kAxisY);
    p.drawLine(kCharacteristicWidth - 4, kAxisY + 2, kCharacteristicWidth - 2, kAxisY);
    // The cut frequency: a dotted line from the axis up, and its tick.
    p.setPen(cut);
    for (int y = kLevelTop; y < kAxisY; y += 2) p.drawPoint(kCutColumn, y);
    p.setPen(axis);
    p.drawLine(kCutColumn, kAxisY, kCutColumn, kAxisY + 3);
    // The curve, two pixels thick, each column joined to the one before.
    p.setPen(QPen(curve, 2));
    for (int x = kCurveLeft + 1; x <= kCurveRight; ++x)
        p.drawLine(x - 1, CurveRow(pass, x - 1), x, CurveRow(pass, x));
    return image;
}

} // namespace kmd
