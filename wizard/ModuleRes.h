// The placeholder pictures of a new module type and the resource file that
// carries them: a question mark on dark cyan, with a red triangle at each pin.
#pragma once

#include <cstdint>
#include <vector>

#include "Picture.h"
#include "Source.h"

namespace kmr::wizard {

// The module's picture on the schematic: 32 x 32, or 32 x 40 with four
// inputs, its pins where PinLayoutLines puts them. With no inputs the
// output is drawn whether or not it was chosen, as Create sets it.
Picture ModulePicture(PinLayout layout);

// The picture of the module panel's button, 22 x 22.
Picture ToolPicture();

// The resource file NAME.res: the icon (type 3, number 1), the icon group
// "MAINICON" (type 14), the bitmaps "BITMAP" and "TOOL", in this order.
std::vector<uint8_t> ResourceFile(PinLayout layout);

} // namespace kmr::wizard
