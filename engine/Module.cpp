/*
 * Holds the loaded module types and the placed instances of a schematic. AVMODULES loads each type
 * from a shared library in its folder. It checks the entry point, the about text and two pictures,
 * then hands the type the host's calculation parameters; kmr::plugin calls go through the stored
 * type. MODULES keeps instances as raw blocks in slots 1 to kSlotCount-1, each with a selection
 * mark. It finds them by point, pin or net, draws them on surface_, and starts, stops and counts
 * them through the type named by Index. Order assigns calculation levels and fills known_, which
 * FindUnconnectedInputs reads once and then invalidates.
 */
#include "Module.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "Library.h"
#include "Resource.h"

namespace {

// Folds only A to Z; every other byte, including those above 127, compares as it is.
char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// Equal byte for byte, ASCII letters without regard to case.
bool equalNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
    return true;
}

// The marker for a position that is not set.
CPOINT absent() { return CPOINT{-1, -1}; }

bool fitsInt32(int64_t v) { return v >= INT32_MIN && v <= INT32_MAX; }

bool inNetRange(int32_t net) { return net >= 0 && net < kNetCount; }

// The picture an instance points to, when there is one to draw.
const kmr::Picture *pictureOf(const MODULE *m) {
    auto *p = static_cast<const kmr::Picture *>(m->Bitmap);
    return p && !p->Empty() ? p : nullptr;
}

} // namespace

// ---------------------------------------------------------------------------
// AVMODULES

AVMODULES::AVMODULES(PARAMS *params) : params_(params) {}

AVMODULES::~AVMODULES() { UnloadAll(); }

// On every refusal, `why`, when given, gets the reason and no type slot changes; on success it is
// cleared. Checks run before the library is opened where they can. Anything loaded before a later
// failure is released through unload.
bool AVMODULES::LoadType(std::string_view fileName, std::string *why) {
    auto refused = [why](std::string reason) {
        if (why) *why = std::move(reason);
        return false;
    };
    int free = -1;
    // The first slot without a library is taken, so types fill from index 0.
    for (int i = 0; i < kTypeCount; ++i)
        if (!types_[i].Library) {
            free = i;
            break;
        }
    if (free < 0) return refused("the module library is full (" + std::to_string(kTypeCount) + " types)");
    // A plug-in keeps the pointer it is handed and reads through it while
    // calculating, so a type is not accepted without the host's record.
    if (!params_) return refused("the host has no calculation parameters to hand it");
    // The name must fit FileName with its terminator and name a file of the
    // folder itself.
    MODULE_TYPE t;
    if (fileName.empty() || fileName.size() >= sizeof t.FileName)
        return refused("its file name is empty or longer than " + std::to_string(sizeof t.FileName - 1) +
                       " bytes");
    // A NUL would cut the name short for the loader, and a slash would name a file outside the
    // plug-in folder.
    if (fileName.find('\0') != std::string_view::npos || fileName.find('/') != std::string_view::npos)
        return refused("its file name is not the name of a file in the plug-in folder");

    // Always a path with a folder part, so the loader never searches the
    // system's library folders for a bare name.
    std::string path = (folder_.empty() ? std::string(".") : folder_) + "/" + std::string(fileName);
    t.Library = kmr::LoadLibrary(path);
    if (!t.Library) return refused("it is not a loadable library: " + kmr::LibraryError());
    // Used for every failure once the library is open: it drops any pictures already set on t and
    // closes the library before reporting.
    auto unload = [&t, &refused](std::string reason) {
        t.Bitmap.reset();
        t.Tool.reset();
        kmr::UnloadLibrary(t.Library);
        return refused(std::move(reason));
    };

    t.Entry = reinterpret_cast<KMDFUNCTION>(kmr::FindSymbol(t.Library, KMD_ENTRY_NAME));
    if (!t.Entry) return unload("it exports no entry point " KMD_ENTRY_NAME);
    // The name fits with room for a terminator, because its size was checked to be below sizeof
    // FileName.
    std::memcpy(t.FileName, fileName.data(), fileName.size());

    const char *about = kmr::plugin::About(t);
    if (!about || std::strncmp(about, KMD_ABOUT_PREFIX, kAboutPrefixLength) != 0)
        return unload("its about text does not begin with " KMD_ABOUT_PREFIX);

    kmr::ResourceImage resources;
    auto bitmap = std::make_unique<kmr::Picture>();
    auto tool = std::make_unique<kmr::Picture>();
    // The pictures load into local holders and move into t only after both loaded and are
    // non-empty.
    if (!resources.FromLibrary(t.Library)) return unload("it carries no resource image");
    if (!resources.LoadPicture("BITMAP", *bitmap) || bitmap->Empty())
        return unload("its picture BITMAP is missing or unreadable");
    if (!resources.LoadPicture("TOOL", *tool) || tool->Empty())
        return unload("its picture TOOL is missing or unreadable");
    t.Bitmap = std::move(bitmap);
    t.Tool = std::move(tool);
    t.OnPanel = false;

    // Set last, just before the type is stored, when nothing else can refuse it.
    kmr::plugin::SetParams(t, params_);
    types_[free] = std::move(t);
    if (why) why->clear();
    return true;
}

// types_ has one spare entry past kTypeCount. An out-of-range number gets that entry reset to an
// empty type, so callers always receive a type with no library or pictures.
MODULE_TYPE &AVMODULES::GetType(int type) {
    if (type >= 0 && type < kTypeCount) return types_[type];
    // Whatever a caller left in the spare is dropped: it stays empty.
    types_[kTypeCount] = MODULE_TYPE{};
    return types_[kTypeCount];
}

const MODULE_TYPE &AVMODULES::GetType(int type) const {
    return type >= 0 && type < kTypeCount ? types_[type] : types_[kTypeCount];
}

const char *AVMODULES::TypeName(int type) const {
    return TypeExists(type) ? types_[type].FileName : "noname";
}

bool AVMODULES::TypeExists(int type) const {
    return type >= 0 && type < kTypeCount && types_[type].Library != nullptr;
}

// Counting stops at the first slot without a library, and so do both searches below.
int AVMODULES::CountTypes() const {
    int n = 0;
    while (n < kTypeCount && types_[n].Library) ++n;
    return n;
}

int AVMODULES::FindByFileName(std::string_view text) const {
    if (text.empty()) return -1;
    for (int i = 0; i < kTypeCount && types_[i].Library; ++i)
        if (equalNoCase(text, types_[i].FileName)) return i;
    return -1;
}

// A type whose tooltip is null is skipped.
int AVMODULES::FindByToolTip(std::string_view text) const {
    if (text.empty()) return -1;
    for (int i = 0; i < kTypeCount && types_[i].Library; ++i) {
        const char *tip = kmr::plugin::ToolTip(types_[i]);
        if (tip && equalNoCase(text, tip)) return i;
    }
    return -1;
}

void AVMODULES::DrawTypePicture(int type, kmr::Surface *surface, int x, int y, kmr::RasterOp op) const {
    const MODULE_TYPE &t = GetType(type);
    // Nothing is drawn at a negative position. The surface's raster op is restored afterwards, so
    // later drawing is unaffected.
    if (!surface || !t.Bitmap || t.Bitmap->Empty() || x < 0 || y < 0) return;
    kmr::RasterOp previous = surface->Op();
    surface->SetOp(op);
    surface->DrawPicture(*t.Bitmap, x, y);
    surface->SetOp(previous);
}

// Each type's pictures are released before its library is closed, and the slot is reset to a
// default type so it reads as free.
void AVMODULES::UnloadAll() {
    for (auto &t : types_) {
        if (!t.Library) continue;
        t.Bitmap.reset();
        t.Tool.reset();
        kmr::UnloadLibrary(t.Library);
        t = MODULE_TYPE{};
    }
}

// ---------------------------------------------------------------------------
// One instance

void InitInstance(MODULE *m) {
    if (!m) return;
    // Every pin offset and the outline start absent, and amp starts at 100.
    m->Index = 0;
    std::memset(m->UserName, 0, sizeof m->UserName);
    m->loc = absent();
    m->end = absent();
    for (auto &p : m->in) p = absent();
    for (auto &n : m->wirein) n = 0;
    m->out = absent();
    m->wireout = 0;
    m->attr = 0;
    m->amp = 100.0;
    m->Bitmap = nullptr;
}

// Pin 1 is the output and pins 2 to 5 are the inputs in[0] to in[3]; offsets are relative to loc.
// Example: loc (10, 20) with in[0] at (0, 8) puts pin 2 at (10, 28). Sums that leave the int32
// range give absent.
CPOINT PinPosition(const MODULE *m, int pin) {
    if (!m || pin < 1 || pin > 5) return absent();
    const CPOINT &offset = pin == 1 ? m->out : m->in[pin - 2];
    if (!offset.Valid()) return absent();
    int64_t x = (int64_t)m->loc.x + offset.x, y = (int64_t)m->loc.y + offset.y;
    if (!fitsInt32(x) || !fitsInt32(y)) return absent();
    return CPOINT{(int32_t)x, (int32_t)y};
}

// Returns the lowest pin whose position matches the point exactly, or 0.
int PinAt(const MODULE *m, CPOINT point) {
    if (!m || !point.Valid()) return 0;
    for (int pin = 1; pin <= 5; ++pin) {
        CPOINT p = PinPosition(m, pin);
        if (p.Valid() && p.x == point.x && p.y == point.y) return pin;
    }
    return 0;
}

// A pin without a position reports net 0, whatever its wire field holds.
int PinNet(const MODULE *m, int pin) {
    if (!m || pin < 1 || pin > 5) return 0;
    if (pin == 1) return m->out.Valid() ? m->wireout : 0;
    return m->in[pin - 2].Valid() ? m->wirein[pin - 2] : 0;
}

int NearestPin(const MODULE *m, CPOINT point) {
    if (!m || !point.Valid()) return 0;
    int best = 0;
    // Distances are squared. The start value of 10000 admits only pins within 100 units, and <=
    // lets a later pin win a tie. The result is kept only within a squared distance of 200: dx 10
    // and dy 10 give exactly 200 and pass, while dx 10 and dy 11 give 221 and return 0.
    int64_t bestDistance = 10000;
    for (int pin = 1; pin <= 5; ++pin) {
        CPOINT p = PinPosition(m, pin);
        if (!p.Valid()) continue;
        int64_t dx = (int64_t)p.x - point.x, dy = (int64_t)p.y - point.y;
        int64_t d = dx * dx + dy * dy;
        if (d <= bestDistance) {
            bestDistance = d;
            best = pin;
        }
    }
    return bestDistance > 200 ? 0 : best;
}

void DrawInstance(const MODULE *m, kmr::Surface *surface, kmr::RasterOp op) {
    if (!m || !surface || !m->loc.Valid() || !m->end.Valid()) return;
    const kmr::Picture *picture = pictureOf(m);
    if (!picture) return;
    kmr::RasterOp previous = surface->Op();
    surface->SetOp(op);
    surface->DrawPicture(*picture, m->loc.x, m->loc.y);
    surface->SetOp(previous);
}

void EraseInstance(const MODULE *m, kmr::Surface *surface) {
    if (!m || !surface || !m->loc.Valid() || !m->end.Valid()) return;
    // end is taken as the extent from loc. The far corner is clamped so the sum cannot wrap, and
    // the box is filled with the surface's background.
    int64_t x2 = std::min<int64_t>((int64_t)m->loc.x + m->end.x, INT32_MAX);
    int64_t y2 = std::min<int64_t>((int64_t)m->loc.y + m->end.y, INT32_MAX);
    surface->FillRect(m->loc.x, m->loc.y, (int)x2, (int)y2, surface->Background());
}

// ---------------------------------------------------------------------------
// MODULES

namespace {

// Edges count as inside: the box runs from loc to loc+end inclusive, summed in 64 bits.
bool covers(const MODULE *m, CPOINT p) {
    if (!m->loc.Valid() || !m->end.Valid()) return false;
    return p.x >= m->loc.x && p.y >= m->loc.y && (int64_t)p.x <= (int64_t)m->loc.x + m->end.x &&
           (int64_t)p.y <= (int64_t)m->loc.y + m->end.y;
}

} // namespace

MODULES::MODULES(AVMODULES &types) : types_(types) {}

MODULES::~MODULES() {
    // The surface may be gone by now: free without erasing.
    for (auto &m : slots_) {
        // Blocks come from aligned_alloc, so std::free releases them; the plug-in's Destroy is not
        // called here.
        std::free(m);
        m = nullptr;
    }
}

MODULE *MODULES::Get(int slot) const { return valid(slot) ? slots_[slot] : nullptr; }

// Each mark is a relaxed atomic: it is read or written whole, with no ordering against other
// memory.
bool MODULES::Selected(int slot) const { return valid(slot) && marks_[slot].load(std::memory_order_relaxed); }

void MODULES::Mark(int slot, bool selected) {
    if (valid(slot)) marks_[slot].store(selected, std::memory_order_relaxed);
}

// Slot 0 is never used, so 0 serves as the failure value.
int MODULES::AddInstance(const MODULE_TYPE &type, int typeNumber) {
    int slot = 0;
    for (int s = 1; s < kSlotCount; ++s)
        if (!slots_[s]) {
            slot = s;
            break;
        }
    if (!slot) return 0;
    // A block smaller than MODULE would be written past its end by the
    // defaults below.
    int size = kmr::plugin::Size(type);
    if (size < (int)sizeof(MODULE)) return 0;
    // Zero-filled, on a cache line of its own: the packed records put doubles
    // at offsets that are not multiples of 8, and a start on a line keeps
    // those of the header and the first own fields from straddling two lines
    // in the calculation.
    const size_t bytes = ((size_t)size + 63) & ~(size_t)63;
    auto *m = static_cast<MODULE *>(std::aligned_alloc(64, bytes));
    if (!m) return 0;
    // Zeroed first, then InitInstance sets the host's defaults and Create sets the type's own
    // fields. Index and Bitmap are written after Create, so the host's values stand.
    std::memset(m, 0, bytes);
    InitInstance(m);
    kmr::plugin::Create(type, m);
    m->Index = typeNumber;
    m->Bitmap = type.Bitmap && !type.Bitmap->Empty() ? type.Bitmap.get() : nullptr;
    slots_[slot] = m;
    // A slot reused after a delete starts unmarked.
    Mark(slot, false);
    return slot;
}

void MODULES::freeSlot(int slot, bool destroy) {
    MODULE *m = slots_[slot];
    // Erased while the record still holds its position and size.
    EraseInstance(m, surface_);
    if (destroy) kmr::plugin::Destroy(std::as_const(types_).GetType(m->Index), m);
    std::free(m);
    slots_[slot] = nullptr;
    Mark(slot, false);
}

// Compact runs after every delete, so later instances move down a slot. With instances in 1, 2 and
// 3, deleting 2 moves the third into slot 2, and slot numbers held elsewhere change with it.
bool MODULES::DeleteInstance(int slot) {
    if (!valid(slot)) return false;
    if (slots_[slot]) freeSlot(slot, true);
    Compact();
    return true;
}

// Frees every instance without calling the plug-in's Destroy, and leaves all slots empty, so
// nothing needs compacting.
void MODULES::ClearAll() {
    for (int s = 1; s < kSlotCount; ++s)
        if (slots_[s]) freeSlot(s, false);
}

// Moves the occupied slots down to 1..n, keeping their order, and returns n.
int MODULES::Compact() {
    int n = 0;
    for (int s = 1; s < kSlotCount; ++s) {
        if (!slots_[s]) continue;
        ++n;
        if (s != n) {
            slots_[n] = slots_[s];
            slots_[s] = nullptr;
        }
    }
    return n;
}

int MODULES::CountInstances() const {
    int n = 0;
    for (int s = 1; s < kSlotCount; ++s)
        if (slots_[s]) ++n;
    return n;
}

int MODULES::FindAt(CPOINT point) const { return FindAtExcept(point, 0); }

// The lowest slot whose box covers the point wins. An `except` of 0 excludes nothing, since slot 0
// is never used.
int MODULES::FindAtExcept(CPOINT point, int except) const {
    for (int s = 1; s < kSlotCount; ++s)
        if (s != except && slots_[s] && covers(slots_[s], point)) return s;
    return 0;
}

int MODULES::FindPinOwner(CPOINT point) const {
    for (int s = 1; s < kSlotCount; ++s)
        if (slots_[s] && PinAt(slots_[s], point)) return s;
    return 0;
}

// A point on no pin, or an empty slot, changes nothing, because PinAt gives 0 for a null record.
void MODULES::SetPinNet(int slot, CPOINT point, int net) {
    MODULE *m = Get(slot);
    int pin = PinAt(m, point);
    if (pin == 1)
        m->wireout = net;
    else if (pin >= 2)
        m->wirein[pin - 2] = net;
}

int MODULES::GetPinNet(int slot, CPOINT point) const {
    const MODULE *m = Get(slot);
    return PinNet(m, PinAt(m, point));
}

void MODULES::clearMarksAndRedraw() {
    for (int s = 1; s < kSlotCount; ++s) {
        Mark(s, false);
        DrawOne(s);
    }
}

// Every instance is unmarked and redrawn first, so only instances on `net` end up marked; net 0
// leaves nothing selected. Inputs are matched by their wire numbers alone.
int MODULES::SelectOnNet(int net) {
    clearMarksAndRedraw();
    if (net == 0) return 0;
    int count = 0;
    for (int s = 1; s < kSlotCount; ++s) {
        const MODULE *m = slots_[s];
        if (!m) continue;
        bool on = m->wireout == net;
        for (int32_t n : m->wirein) on = on || n == net;
        if (on) {
            Mark(s, true);
            ++count;
        }
    }
    return count;
}

void MODULES::RenumberPinNets(int oldNet, int newNet) {
    // Net 0 means "unconnected": renumbering it would join every open pin,
    // even inputs a type does not have, to the new net.
    if (newNet == 0 || oldNet == 0) return;
    for (MODULE *m : slots_) {
        if (!m) continue;
        if (m->wireout == oldNet) m->wireout = newNet;
        for (auto &n : m->wirein)
            if (n == oldNet) n = newNet;
    }
}

// Only pins that have a position are cleared, unlike the renumbering above.
void MODULES::ClearPinNets(int net) {
    if (net == 0) return;
    for (MODULE *m : slots_) {
        if (!m) continue;
        if (m->out.Valid() && m->wireout == net) m->wireout = 0;
        for (int i = 0; i < 4; ++i)
            if (m->in[i].Valid() && m->wirein[i] == net) m->wirein[i] = 0;
    }
}

// Drivers per net saturate at 2, which is enough to tell one from many. The lowest net driven by
// two or more outputs is returned, or 0 for none. Outputs on net 0 or beyond the table are not
// counted.
int MODULES::FindMultiDrivenNet() {
    clearMarksAndRedraw();
    std::array<uint8_t, kNetCount> drivers{};
    for (const MODULE *m : slots_) {
        if (!m || m->wireout < 1 || m->wireout >= kNetCount) continue;
        if (drivers[m->wireout] < 2) ++drivers[m->wireout];
    }
    for (int net = 1; net < kNetCount; ++net)
        if (drivers[net] > 1) return net;
    return 0;
}

bool MODULES::DrawOne(int slot) {
    const MODULE *m = Get(slot);
    if (!m) return false;
    DrawInstance(m, surface_, kmr::RasterOp::Copy);
    return true;
}

// Erased first so the inverted picture lands on background rather than on the normal picture.
bool MODULES::DrawSelected(int slot) {
    const MODULE *m = Get(slot);
    if (!m) return false;
    EraseInstance(m, surface_);
    DrawInstance(m, surface_, kmr::RasterOp::Invert);
    return true;
}

void MODULES::DrawAll() {
    for (int s = 1; s < kSlotCount; ++s) {
        if (Selected(s))
            DrawSelected(s);
        else
            DrawOne(s);
    }
}

void MODULES::Select(int slot) {
    if (!Get(slot)) return;
    Mark(slot, true);
    DrawSelected(slot);
}

void MODULES::Deselect(int slot) {
    if (!Get(slot)) return;
    Mark(slot, false);
    DrawOne(slot);
}

void MODULES::DeselectAll() {
    for (int s = 1; s < kSlotCount; ++s) Deselect(s);
}

// All marks are cleared first; the instance whose Start fails is the only one marked, and its slot
// is returned. `before` runs ahead of each start and ends the run with kStartsEnded when it
// answers false. Instances already started before a failure are left running here.
int MODULES::StartAll(const std::function<bool(int slot)> &before) {
    for (int s = 1; s < kSlotCount; ++s) Mark(s, false);
    for (int s = 1; s < kSlotCount; ++s) {
        MODULE *m = slots_[s];
        if (!m) continue;
        if (before && !before(s)) return kStartsEnded;
        if (!kmr::plugin::Start(std::as_const(types_).GetType(m->Index), m)) {
            Mark(s, true);
            return s;
        }
    }
    return 0;
}

// Every instance is asked to stop, even after a failure. Bit s of the result is set for each
// failing slot, e.g. failures in slots 3 and 5 give 0x28.
uint64_t MODULES::StopAll() {
    uint64_t failed = 0;
    for (int s = 1; s < kSlotCount; ++s) {
        MODULE *m = slots_[s];
        if (m && !kmr::plugin::Stop(std::as_const(types_).GetType(m->Index), m)) {
            Mark(s, true);
            failed |= uint64_t(1) << s;
        }
    }
    return failed;
}

void MODULES::CountInstance(int slot, int sample) {
    if (MODULE *m = Get(slot)) kmr::plugin::Count(std::as_const(types_).GetType(m->Index), m, sample);
}

// Level numbers start at 1; an instance left at 0 has an input that no round could make known. Net
// 0 counts as known, so an unconnected input does not hold an instance back. A wire number outside
// the net table selects that instance and returns kNetOutOfRange, with the table still marked
// invalid.
int MODULES::Order() {
    knownValid_ = false;
    levels = 0;
    std::fill(std::begin(known_), std::end(known_), false);
    known_[0] = true;
    auto outOfRange = [this](int slot) {
        Select(slot);
        return kNetOutOfRange;
    };

    for (MODULE *m : slots_)
        if (m) m->level = 0;

    // A feedback module's output holds the value of the previous sample, so
    // it is known before anything of this sample is computed.
    for (int s = 1; s < kSlotCount; ++s) {
        const MODULE *m = slots_[s];
        if (!m || !(m->attr & matBACK) || m->wireout == 0) continue;
        if (!inNetRange(m->wireout)) return outOfRange(s);
        known_[m->wireout] = true;
    }

    // Outputs become known only after a whole round, so instances of one
    // level never read each other.
    for (int level = 1; level <= kMaxInstances; ++level) {
        for (int s = 1; s < kSlotCount; ++s) {
            MODULE *m = slots_[s];
            if (!m || m->level != 0) continue;
            bool ready = true;
            // All four input wires are checked, whether or not the pin has a position.
            for (int32_t n : m->wirein) {
                if (!inNetRange(n)) return outOfRange(s);
                ready = ready && known_[n];
            }
            // levels ends as the highest level assigned. Example: A reads only net 0 and drives
            // net 5, and B reads net 5. A gets level 1, net 5 becomes known after that round, and
            // B gets level 2.
            if (ready) {
                m->level = level;
                levels = level;
            }
        }
        for (int s = 1; s < kSlotCount; ++s) {
            const MODULE *m = slots_[s];
            if (!m || m->level == 0) continue;
            if (!inNetRange(m->wireout)) return outOfRange(s);
            known_[m->wireout] = true;
        }
    }

    // Instances without a level are selected and counted. Only now is the known table marked as
    // matching this ordering.
    int unordered = 0;
    for (int s = 1; s < kSlotCount; ++s)
        if (slots_[s] && slots_[s]->level == 0) {
            Select(s);
            ++unordered;
        }
    knownValid_ = true;
    return unordered;
}

int MODULES::FindUnconnectedInputs() {
    // Without a table from Order every net counts as known: only inputs on
    // net 0 (or on a net no table could hold) are found.
    if (!knownValid_) std::fill(std::begin(known_), std::end(known_), true);
    // Net 0 is cleared here because Order marked it known, so inputs left unconnected are counted.
    known_[0] = false;
    int count = 0;
    for (int s = 1; s < kSlotCount; ++s) {
        const MODULE *m = slots_[s];
        if (!m) continue;
        int open = 0;
        for (int i = 0; i < 4; ++i)
            if (m->in[i].Valid() && (!inNetRange(m->wirein[i]) || !known_[m->wirein[i]])) ++open;
        if (open) {
            count += open;
            Select(s);
        }
    }
    // The table is used once: a second call without Order in between treats every net as known.
    knownValid_ = false;
    return count;
}
