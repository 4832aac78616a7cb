#include "ModuleRes.h"

#include "Resource.h"

namespace kmr::wizard {

namespace {

constexpr uint32_t kField = 0xFF008080; // dark cyan
constexpr uint32_t kMark = 0xFF00FFFF;  // light cyan
constexpr uint32_t kPin = 0xFFFF0000;   // red
constexpr uint32_t kFrame = 0xFF000000; // black

constexpr uint16_t kResIcon = 3;
constexpr uint16_t kResIconGroup = 14;
constexpr int kSide = 32;

const char *const kQuestionMark[] = {
    "...######...", "..########..", ".###....###.", ".##......##.", ".##......##.", ".........##.",
    "........###.", ".......###..", "......###...", ".....###....", ".....##.....", ".....##.....",
    ".....##.....", "............", "............", ".....##.....", ".....##.....", ".....##.....",
};
constexpr int kMarkWidth = 12;
constexpr int kMarkHeight = int(sizeof kQuestionMark / sizeof kQuestionMark[0]);

Picture Filled(int width, int height, uint32_t colour) {
    Picture p;
    p.width = width;
    p.height = height;
    p.pixels.assign(size_t(width) * size_t(height), colour);
    return p;
}

void DrawMark(Picture &p) {
    const int left = (p.width - kMarkWidth) / 2, top = (p.height - kMarkHeight) / 2;
    for (int y = 0; y < kMarkHeight; ++y)
        for (int x = 0; x < kMarkWidth; ++x)
            if (kQuestionMark[y][x] == '#') p.Put(left + x, top + y, kMark);
}

// A triangle pointing right whose tip is at column `tip`, row `y`.
void DrawPin(Picture &p, int tip, int y) {
    for (int i = 0; i < 4; ++i) p.Line(tip - i, y - i, tip - i, y + i, kPin);
}

// The question mark without pins.
Picture Field(int height) {
    Picture p = Filled(kSide, height, kField);
    DrawMark(p);
    return p;
}

void Set32(std::vector<uint8_t> &v, size_t at, uint32_t x) {
    for (int i = 0; i < 4; ++i) v[at + i] = uint8_t(x >> (8 * i));
}
void Append16(std::vector<uint8_t> &v, uint16_t x) {
    v.push_back(uint8_t(x));
    v.push_back(uint8_t(x >> 8));
}
void Append32(std::vector<uint8_t> &v, uint32_t x) {
    for (int i = 0; i < 4; ++i) v.push_back(uint8_t(x >> (8 * i)));
}

// An icon image: the picture's DIB with the height doubled for the mask,
// followed by the mask of 1-bit rows (all clear: every pixel is opaque).
std::vector<uint8_t> IconImage(const Picture &picture) {
    std::vector<uint8_t> dib = EncodeDib(picture);
    const size_t xorBytes = dib.size() - 40 - 16 * 4;
    const size_t maskBytes = size_t((picture.width + 31) / 32 * 4) * size_t(picture.height);
    Set32(dib, 8, uint32_t(picture.height * 2));
    Set32(dib, 20, uint32_t(xorBytes + maskBytes));
    dib.resize(dib.size() + maskBytes, 0);
    return dib;
}

// The icon group: one 32 x 32, 16-colour image, the icon number 1.
std::vector<uint8_t> IconGroup(uint32_t imageBytes) {
    std::vector<uint8_t> g;
    Append16(g, 0); // reserved
    Append16(g, 1); // icons
    Append16(g, 1); // count
    g.push_back(kSide);
    g.push_back(kSide);
    g.push_back(16); // colours
    g.push_back(0);
    Append16(g, 1); // planes
    Append16(g, 4); // bits per pixel
    Append32(g, imageBytes);
    Append16(g, 1); // the icon's number
    return g;
}

// The resource writer names every entry it makes; the icon is numbered. Its
// entry is put in front of the writer's entries (behind the leading empty
// one), with the fixed part of the header the writer gives its own entries.
std::vector<uint8_t> WithNumberedEntry(const std::vector<uint8_t> &image, uint16_t type, uint16_t number,
                                       const std::vector<uint8_t> &data) {
    constexpr size_t kEmptyEntry = 32, kFixedTail = 16;
    const size_t firstHeader = image[kEmptyEntry + 4] | (image[kEmptyEntry + 5] << 8);
    const size_t tail = kEmptyEntry + firstHeader - kFixedTail;

    std::vector<uint8_t> entry;
    Append32(entry, uint32_t(data.size()));
    Append32(entry, 32); // header size: type and name are numbers
    Append16(entry, 0xFFFF);
    Append16(entry, type);
    Append16(entry, 0xFFFF);
    Append16(entry, number);
    entry.insert(entry.end(), image.begin() + long(tail), image.begin() + long(tail + kFixedTail));
    entry.insert(entry.end(), data.begin(), data.end());
    while (entry.size() % 4) entry.push_back(0);

    std::vector<uint8_t> out;
    out.reserve(image.size() + entry.size());
    out.insert(out.end(), image.begin(), image.begin() + long(kEmptyEntry));
    out.insert(out.end(), entry.begin(), entry.end());
    out.insert(out.end(), image.begin() + long(kEmptyEntry), image.end());
    return out;
}

} // namespace

Picture ModulePicture(PinLayout layout) {
    const int inputs = layout.inputs < 0 ? 0 : layout.inputs > kMaxInputs ? kMaxInputs : layout.inputs;
    Picture p = Field(inputs == kMaxInputs ? 40 : kSide);
    static const int kInputRows[kMaxInputs + 1][kMaxInputs] = {
        {}, {16}, {8, 24}, {8, 16, 24}, {8, 16, 24, 32},
    };
    for (int i = 0; i < inputs; ++i) DrawPin(p, 3, kInputRows[inputs][i]);
    if (layout.output || inputs == 0) DrawPin(p, kSide - 1, 16);
    return p;
}

Picture ToolPicture() {
    Picture p = Filled(22, 22, kField);
    DrawMark(p);
    for (int i = 0; i < 22; ++i) {
        p.Put(i, 0, kFrame);
        p.Put(i, 21, kFrame);
        p.Put(0, i, kFrame);
        p.Put(21, i, kFrame);
    }
    return p;
}

std::vector<uint8_t> ResourceFile(PinLayout layout) {
    const std::vector<uint8_t> icon = IconImage(Field(kSide));
    ResourceWriter writer;
    writer.AddRaw(kResIconGroup, "MAINICON", IconGroup(uint32_t(icon.size())));
    writer.AddPicture("BITMAP", ModulePicture(layout));
    writer.AddPicture("TOOL", ToolPicture());
    return WithNumberedEntry(writer.Image(), kResIcon, 1, icon);
}

} // namespace kmr::wizard
