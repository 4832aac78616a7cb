// Pictures the setup dialogs show: the module's own picture from its
// library's resources, and the filters' characteristic curves.
#pragma once

#include <QImage>

#include "Characteristic.h"

namespace kmr {
struct Picture;
}

namespace kmd {

// A decoded resource picture as an image; null for an empty picture.
QImage ImageOf(const kmr::Picture &picture);

// The picture resource `name` of the library this code is linked into; a
// null image when the library carries none.
QImage LibraryPicture(const char *name);

// The characteristic picture of a low-pass or a high-pass filter,
// kCharacteristicWidth x kCharacteristicHeight: the two axes, a dotted line
// at the cut frequency and the curve of CurveRow.
QImage CharacteristicPicture(Pass pass);

} // namespace kmd
