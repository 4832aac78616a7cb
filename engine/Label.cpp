/*
 * Keeps up to kSlots labels in owned slots and reports each creation, change and deletion to the
 * owning LabelHost. It also writes and reads the labels section of a project file. The section is
 * the 14 bytes LABELS_SECTION with no terminator, then an int32 count. Each label follows as an
 * int32 length, its negation as a check, the text bytes, and a 172-byte property block built by
 * encodeProperties and checked by decodeProperties. Load needs an owner: it places each label
 * through CreateLabel, overwrites that placeholder record and calls Changed so the host's widget
 * shows the real values.
 */
#include "Label.h"

#include <algorithm>
#include <cstring>

#include "FileStream.h"

namespace kmr {

namespace {

constexpr char kHeader[14] = {'L', 'A', 'B', 'E', 'L', 'S', '_', 'S', 'E', 'C', 'T', 'I', 'O', 'N'};
// Size of the fixed property block: its last field, PixelsPerInch, starts at 168 and ends at 172.
constexpr size_t kPropertyBytes = 172;

// Little-endian whatever the host's byte order: byte i gets bits 8i to 8i+7, so 0x11223344 is
// stored as 44 33 22 11; get32 below reverses it.
void put32(unsigned char *p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = (unsigned char)(v >> (8 * i));
}
uint32_t get32(const unsigned char *p) {
    return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

// Fills the block at fixed offsets: alignment and the two flags in bytes 0 to 2, then position,
// size and both colours as 32-bit values from 4 to 27, the font height at 28, the font name in 32
// to 159, then size, style, charset, pitch and resolution. Zeroing first leaves byte 3, the name's
// tail and bytes 167 to 167 zero.
void encodeProperties(const LABEL &l, unsigned char *p) {
    std::memset(p, 0, kPropertyBytes);
    p[0] = l.Alignment;
    p[1] = l.AutoSize;
    p[2] = l.Transparent;
    put32(p + 4, (uint32_t)l.Left);
    put32(p + 8, (uint32_t)l.Top);
    put32(p + 12, (uint32_t)l.Height);
    put32(p + 16, (uint32_t)l.Width);
    put32(p + 20, l.Color);
    put32(p + 24, l.FontColor);
    put32(p + 28, (uint32_t)l.FontHeight);
    // At most 127 name bytes are copied, so byte 159 stays zero and a reader always finds a
    // terminator inside the 128-byte field.
    std::memcpy(p + 32, l.FontName, strnlen(l.FontName, 127));
    put32(p + 160, (uint32_t)l.FontSize);
    p[164] = l.FontStyle;
    p[165] = l.Charset;
    p[166] = l.Pitch;
    put32(p + 168, (uint32_t)l.PixelsPerInch);
}

// A colour as the format stores it: 0x00BBGGRR, or 0x80000000 plus an index
// of the colour scheme below 256.
bool storableColor(uint32_t c) { return (c & 0xFF000000u) == 0 || (c & 0xFFFFFF00u) == 0x80000000u; }

// Takes the properties into `l`; false for values the
// format cannot hold (a section overwritten with other bytes): an alignment
// above 2, a flag other than 0 or 1, a negative size, a colour of neither
// kind, unknown style bits, a pitch above 2 or no positive resolution.
bool decodeProperties(const unsigned char *p, LABEL &l) {
    const int32_t height = (int32_t)get32(p + 12), width = (int32_t)get32(p + 16);
    const uint32_t color = get32(p + 20), fontColor = get32(p + 24);
    const int32_t pixelsPerInch = (int32_t)get32(p + 168);
    // Every check runs before any field of `l` is written, so a refused block leaves the caller's
    // record untouched. Example: colour 0x8000000F passes as a scheme index and 0x00FF8040 as BGR,
    // but 0x01000000 fails both forms.
    if (p[0] > AlignCenter || p[1] > 1 || p[2] > 1 || height < 0 || width < 0 || !storableColor(color) ||
        !storableColor(fontColor) || (p[164] & ~0x0F) != 0 || p[166] > 2 || pixelsPerInch <= 0)
        return false;
    l.Alignment = p[0];
    l.AutoSize = p[1] != 0;
    l.Transparent = p[2] != 0;
    l.Left = (int32_t)get32(p + 4);
    l.Top = (int32_t)get32(p + 8);
    l.Height = height;
    l.Width = width;
    l.Color = color;
    l.FontColor = fontColor;
    l.FontHeight = (int32_t)get32(p + 28);
    // Clearing the field and then copying only 127 bytes keeps the last byte of FontName a
    // terminator, whatever the file holds there.
    std::memset(l.FontName, 0, sizeof l.FontName);
    std::memcpy(l.FontName, p + 32, 127);
    l.FontSize = (int32_t)get32(p + 160);
    l.FontStyle = p[164];
    l.Charset = p[165];
    l.Pitch = p[166];
    l.PixelsPerInch = pixelsPerInch;
    return true;
}

// Reads `length` bytes of text without trusting the length: the text grows
// only as bytes actually arrive.
bool readText(KMDSTREAM *in, uint32_t length, std::string &text) {
    text.clear();
    // Reading in chunks of at most 64 KiB means a damaged huge length fails at the first short
    // read. The text never grows by more than one chunk beyond the bytes actually read.
    char chunk[65536];
    while (length > 0) {
        uint32_t k = std::min<uint32_t>(length, sizeof chunk);
        if (!KmdRead(in, chunk, k)) return false;
        text.append(chunk, k);
        length -= k;
    }
    return true;
}

} // namespace

// Refuses without an owner before looking for a slot. The record is handed to PutLabel, which owns
// it from then on. The returned pointer stays usable until that slot is deleted or replaced.
LABEL *LABCLASS::CreateLabel(int x, int y, const std::string &text) {
    if (!owner_) return nullptr;
    int slot = FreeLabelSlot();
    if (slot < 0) return nullptr;
    auto label = std::make_unique<LABEL>();
    label->Left = x;
    label->Top = y;
    label->Text = text.empty() ? kDefaultText : text;
    label->Tag = slot;
    LABEL *p = label.get();
    PutLabel(std::move(label), slot);
    return p;
}

void LABCLASS::PutLabel(std::unique_ptr<LABEL> label, int slot) {
    if (!label || slot < 0 || slot >= kSlots) return;
    // An occupied slot is emptied through DeleteLabel first. That way the host removes the old
    // widget, and a MenuLabel or DraggedLabel on this slot is reset before the new label arrives.
    if (labels_[slot]) DeleteLabel(slot);
    label->Tag = slot;
    labels_[slot] = std::move(label);
    if (owner_) owner_->LabelCreated(slot, *labels_[slot]);
}

bool LABCLASS::DeleteLabel(int slot) {
    if (slot < 0 || slot >= kSlots || !labels_[slot]) return false;
    // The host is told while the record still exists.
    if (owner_) owner_->LabelDeleted(slot);
    labels_[slot].reset();
    if (MenuLabel == slot) MenuLabel = -1;
    if (DraggedLabel == slot) DraggedLabel = -1;
    return true;
}

void LABCLASS::ClearAll() {
    for (int i = 0; i < kSlots; ++i) DeleteLabel(i);
}

// Counts every occupied slot, including labels of only spaces, which Save skips.
int LABCLASS::CountLabels() const {
    return (int)std::count_if(std::begin(labels_), std::end(labels_), [](auto &l) { return l != nullptr; });
}

int LABCLASS::FreeLabelSlot() const {
    for (int i = 0; i < kSlots; ++i)
        if (!labels_[i]) return i;
    return -1;
}

void LABCLASS::Changed(int slot) {
    if (owner_ && Get(slot)) owner_->LabelChanged(slot, *labels_[slot]);
}

// The count uses the same HasText test as the loop, so it matches the number of records written.
// Each record's check word is the negated length, e.g. 5 and -5, which Load compares.
bool LABCLASS::Save(KMDSTREAM *out) const {
    if (!KmdGood(out)) return false;
    KmdWrite(out, kHeader, sizeof kHeader);
    int32_t count = 0;
    for (auto &l : labels_)
        if (l && l->HasText()) ++count;
    KmdWrite(out, &count, 4);
    for (auto &l : labels_) {
        if (!l || !l->HasText()) continue;
        int32_t length = (int32_t)std::min<size_t>(l->Text.size(), INT32_MAX);
        int32_t check = -length;
        unsigned char props[kPropertyBytes];
        encodeProperties(*l, props);
        KmdWrite(out, &length, 4);
        KmdWrite(out, &check, 4);
        KmdWrite(out, l->Text.data(), (size_t)length);
        KmdWrite(out, props, sizeof props);
    }
    // Write results are judged once, by the stream's state at the end.
    return KmdGood(out);
}

bool LABCLASS::Load(KMDSTREAM *in, int &maxX, int &maxY, std::string *why) {
    const char *cut = "the file is cut short or damaged";
    char header[sizeof kHeader];
    if (!owner_) return Refuse(why, "no window holds the labels");
    if (!KmdGood(in) || !KmdRead(in, header, sizeof header)) return Refuse(why, cut);
    if (std::memcmp(header, kHeader, sizeof header) != 0)
        return Refuse(why, "its labels section does not begin with \"LABELS_SECTION\"");
    int32_t count;
    if (!KmdRead(in, &count, 4)) return Refuse(why, cut);
    if (count < 0) return Refuse(why, "its count of labels is negative");
    if (count > kSlots)
        return Refuse(why, "it holds " + std::to_string(count) + " labels, and a project holds at most " +
                               std::to_string(kSlots));
    // Labels are cleared only after the header and count pass, so a section refused up to here
    // leaves the existing labels in place.
    ClearAll();
    for (int32_t i = 0; i < count; ++i) {
        const std::string label = "label " + std::to_string(i + 1);
        int32_t length, check;
        if (!KmdRead(in, &length, 4) || !KmdRead(in, &check, 4)) return Refuse(why, cut);
        // Example: a length of 12 needs a check of -12; a length of 0 with a check of 0 is an
        // empty text.
        if (length < 0 || check != -length) return Refuse(why, label + " has a damaged length");
        std::string text;
        unsigned char props[kPropertyBytes];
        if (!readText(in, (uint32_t)length, text) || !KmdRead(in, props, sizeof props)) return Refuse(why, cut);
        LABEL read;
        if (!decodeProperties(props, read)) return Refuse(why, label + " holds values a label cannot have");
        read.Text = std::move(text);
        // The label is placed as a placeholder so the slot search and the host's LabelCreated run
        // as for any new label. Its record is then replaced, keeping the slot number in Tag, and
        // Changed makes the host show the real values.
        LABEL *l = CreateLabel(1, 1, "");
        if (!l) return Refuse(why, "no room for " + label);
        read.Tag = l->Tag;
        *l = std::move(read);
        Changed(l->Tag);
        // Edges are summed in 64 bits and clamped: Left 2147483000 plus Width 1000 gives
        // 2147484000, stored as INT32_MAX.
        maxX = (int)std::clamp<int64_t>(std::max<int64_t>(maxX, (int64_t)l->Left + l->Width), INT32_MIN, INT32_MAX);
        maxY = (int)std::clamp<int64_t>(std::max<int64_t>(maxY, (int64_t)l->Top + l->Height), INT32_MIN, INT32_MAX);
    }
    return true;
}

} // namespace kmr
