/*
 * Writes and reads a project as one byte stream: a magic string, the packed parameters, a
 * read-only flag and the module records, then the wire section, then the labels. SaveProject and
 * ProjectBytes run the three writers in that order on one FileStream, into a replacement file or
 * an in-memory file. LoadProject and LoadProjectBytes first empty the scheme, wires and labels,
 * then run the readers in the same order through readProject. Each reader checks its header and
 * count before replacing contents, and gives a reason through Refuse into `why`. Types that keep
 * their own data through a descriptor get the stream's descriptor between Handle and Resume.
 */
#include "Project.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cerrno>
#include <cstring>

namespace kmr {

// Written and compared as all kProjectMagicSize bytes, terminating NUL included.
const char kProjectMagic[kProjectMagicSize] = "KELMORAQUANTIBEX FILE 4.0";

namespace {

// Its NUL is part of the 15 bytes written and compared.
constexpr char kWiresHeader[15] = "SCHEMATIC PART";

// The reason for a file that ends where more must follow.
const char kCutShort[] = "the file is cut short or damaged";

// Keeps the larger of max and edge, clamped into int range. Example: max 100 and edge 2147484647
// give INT32_MAX, not a wrapped negative value.
void raise(int &max, int64_t edge) { max = (int)std::clamp<int64_t>(std::max<int64_t>(max, edge), INT32_MIN, INT32_MAX); }

// The 14 parameter bytes as stored: Freq, FullTime, Limitation, Fast.
void encodeParams(const PARAMS &p, unsigned char *b) {
    // Copies the fields' bytes as they lie in memory, so the byte order is the host's.
    std::memcpy(b, &p.Freq, 4);
    std::memcpy(b + 4, &p.FullTime, 8);
    // Flags are stored as exactly 0 or 1.
    b[12] = p.Limitation ? 1 : 0;
    b[13] = p.Fast ? 1 : 0;
}

void decodeParams(const unsigned char *b, PARAMS &p) {
    std::memcpy(&p.Freq, b, 4);
    std::memcpy(&p.FullTime, b + 4, 8);
    p.Limitation = b[12] != 0; // any non-zero byte is true
    p.Fast = b[13] != 0;
}

} // namespace

// Writes the header, then one record per occupied slot in slot order: the type's file name,
// kModuleSavedBytes of the instance taken from kModuleSavedOffset, then the type's own data. A
// type that is not loaded ends the save with false.
bool SaveModules(const MODULES &scheme, const PARAMS &params, bool readOnly, FileStream &file) {
    KMDSTREAM *out = file.Stream();
    if (!KmdGood(out)) return false;
    unsigned char head[kParamsSavedBytes];
    encodeParams(params, head);
    const unsigned char flag = readOnly ? 1 : 0;
    // The count written must match the records that follow, one per occupied slot.
    const int32_t count = scheme.CountInstances();
    KmdWrite(out, kProjectMagic, kProjectMagicSize);
    KmdWrite(out, head, sizeof head);
    KmdWrite(out, &flag, 1);
    KmdWrite(out, &count, 4);
    // Slot 0 is never used.
    for (int slot = 1; slot < MODULES::kSlotCount; ++slot) {
        MODULE *m = scheme.Get(slot);
        if (!m) continue;
        const MODULE_TYPE &type = scheme.Types().GetType(m->Index);
        if (!type.Loaded()) return false;
        KmdWrite(out, type.FileName, sizeof type.FileName);
        // The instance's raw memory layout goes into the file, so it must match what LoadModules
        // reads back.
        KmdWrite(out, reinterpret_cast<const char *>(m) + kModuleSavedOffset, kModuleSavedBytes);
        if (!KmdGood(out)) return false;
        if (m->attr & matNEEDHANDLE) {
            int fd = file.Handle();
            if (fd < 0) return false;
            bool saved = kmr::plugin::SaveHandle(type, m, fd);
            // Resume runs even when the type's save failed, so the stream is taken up again before
            // false is answered.
            if (!file.Resume() || !saved) return false;
        } else if (!kmr::plugin::Save(type, m, out)) {
            return false;
        }
    }
    return KmdGood(out);
}

bool LoadModules(MODULES &scheme, PARAMS &params, bool &readOnly, FileStream &file, int &maxX, int &maxY,
                 const UnknownTypeHandler &unknown, std::string *why) {
    KMDSTREAM *in = file.Stream();
    char magic[kProjectMagicSize];
    // A failed read or any differing byte, the NUL included, is refused as not a project.
    if (!KmdGood(in) || !KmdRead(in, magic, sizeof magic) || std::memcmp(magic, kProjectMagic, sizeof magic) != 0)
        return Refuse(why, "it is not a project file (it does not begin with \"" + std::string(kProjectMagic) + "\")");
    unsigned char head[kParamsSavedBytes];
    unsigned char flag;
    int32_t count;
    if (!KmdRead(in, head, sizeof head) || !KmdRead(in, &flag, 1) || !KmdRead(in, &count, 4))
        return Refuse(why, kCutShort);
    decodeParams(head, params);
    readOnly = flag != 0;
    // With no modules the scheme's instances are left untouched and nothing more is read.
    if (count == 0) return true;
    if (count < 0) return Refuse(why, "its count of modules is negative");
    if (count > MODULES::kMaxInstances)
        return Refuse(why, "it holds " + std::to_string(count) + " modules, and a project holds at most " +
                               std::to_string(MODULES::kMaxInstances));
    // Old instances go only after the count has passed its checks.
    for (int slot = MODULES::kMaxInstances; slot >= 1; --slot) scheme.DeleteInstance(slot);

    AVMODULES &types = scheme.Types();
    for (int32_t i = 0; i < count; ++i) {
        const std::string record = "module " + std::to_string(i + 1);
        char name[64];
        if (!KmdRead(in, name, sizeof name)) return Refuse(why, kCutShort);
        // Forces a NUL into the 64-byte name, so a name filling all 64 bytes loses its last one.
        name[sizeof name - 1] = 0;
        int typeNumber = types.FindByFileName(name);
        if (typeNumber < 0) {
            if (unknown) unknown(name);
            return Refuse(why, "the module type " + std::string(name) + " of " + record + " is not installed");
        }
        const MODULE_TYPE &type = types.GetType(typeNumber);
        // A slot number of 0 means no instance could be made.
        int slot = scheme.AddInstance(type, typeNumber);
        if (slot == 0) return Refuse(why, record + " (" + name + ") cannot be made: its type gives no usable size or no memory is left");
        MODULE *m = scheme.Get(slot);
        // How the type's own bytes travel (stream or descriptor) is the
        // type's choice, made in its Create; a file cannot change it, or a
        // type would be handed a descriptor where it expects a stream.
        const int32_t byHandle = m->attr & matNEEDHANDLE;
        // These bytes overwrite the instance from kModuleSavedOffset on; the next two lines then
        // force a NUL at the end of UserName and give the descriptor bit back its value from the
        // type.
        if (!KmdRead(in, reinterpret_cast<char *>(m) + kModuleSavedOffset, kModuleSavedBytes))
            return Refuse(why, kCutShort);
        m->UserName[sizeof m->UserName - 1] = 0;
        m->attr = (m->attr & ~matNEEDHANDLE) | byHandle;
        bool loaded = false;
        if (m->attr & matNEEDHANDLE) {
            int fd = file.Handle();
            loaded = fd >= 0 && kmr::plugin::LoadHandle(type, m, fd);
            // Resume is called whether or not LoadHandle succeeded, so the stream is usable again
            // either way.
            loaded = file.Resume() && loaded;
        } else {
            loaded = kmr::plugin::Load(type, m, in);
        }
        if (!loaded) return Refuse(why, "the data of " + record + " (" + name + ") are cut short or not its type's");
        // Summed in 64 bits so a large loc plus end cannot overflow before raise clamps it.
        raise(maxX, (int64_t)m->loc.x + m->end.x);
        raise(maxY, (int64_t)m->loc.y + m->end.y);
    }
    return true;
}

// Writes the header, the count and the raw bytes of each slot in use; slot 0 is skipped.
bool SaveWires(const WIRES &wires, KMDSTREAM *out) {
    if (!KmdGood(out)) return false;
    const int32_t count = wires.CountSegments();
    KmdWrite(out, kWiresHeader, sizeof kWiresHeader);
    KmdWrite(out, &count, 4);
    for (int slot = 1; slot < WIRES::kSlots; ++slot) {
        const SEGMENT *s = wires.Slot(slot);
        if (s && s->InUse()) KmdWrite(out, s, sizeof *s);
    }
    return KmdGood(out);
}

bool LoadWires(WIRES &wires, KMDSTREAM *in, std::string *why) {
    char header[sizeof kWiresHeader];
    int32_t count;
    // Both the header and the count are read before the header is checked, so a short file is
    // reported as cut short.
    if (!KmdGood(in) || !KmdRead(in, header, sizeof header) || !KmdRead(in, &count, 4)) return Refuse(why, kCutShort);
    if (std::memcmp(header, kWiresHeader, sizeof header) != 0)
        return Refuse(why, "its wires section does not begin with \"" + std::string(kWiresHeader) + "\"");
    if (count == 0) return true;
    if (count < 0) return Refuse(why, "its count of wire segments is negative");
    // Slot 0 is never used, so kSlots - 1 segments at most.
    if (count >= WIRES::kSlots)
        return Refuse(why, "it holds " + std::to_string(count) + " wire segments, and a project holds at most " +
                               std::to_string(WIRES::kSlots - 1));
    wires.ClearAll();
    for (int32_t i = 0; i < count; ++i) {
        SEGMENT s;
        if (!KmdRead(in, &s, sizeof s)) return Refuse(why, kCutShort);
        // A segment of no length or without a usable net cannot have been
        // written by a schematic: the file is damaged.
        if (s.net < 1 || s.net > WIRES::kMaxNet || (s.a.x == s.b.x && s.a.y == s.b.y) || wires.AddSegment(s) != s.net)
            return Refuse(why, "wire segment " + std::to_string(i + 1) +
                                   " has no length, a net outside 1.." + std::to_string(WIRES::kMaxNet) +
                                   " or a place no segment can have");
        // Each accepted segment is drawn on the wires' surface as it is added.
        s.DrawSegment(wires.GetSurface(), kGreen);
    }
    return true;
}

bool SaveProject(const Project &p, const std::string &path) {
    // The new file takes the place of the old one only when complete.
    Replacement target;
    FileStream file;
    // Anything written goes to the descriptor from Begin; the old file stays until Commit.
    if (!file.Attach(target.Begin(path))) return false;
    bool ok = SaveModules(p.scheme, p.params, p.readOnly, file) && SaveWires(p.wires, file.Stream()) &&
              p.labels.Save(file.Stream());
    if (ok) {
        const int fd = file.Handle(); // everything written
        // Commit runs only after every section was written without error.
        ok = fd >= 0 && target.Commit(fd);
    }
    // Close always runs; its failure makes the answer false too.
    return file.Close() && ok;
}

namespace {

// Reads the three sections from `file` into emptied parts; a failure
// empties them again.
bool readProject(const Project &p, FileStream &file, bool opened, int &maxX, int &maxY,
                 const UnknownTypeHandler &unknown, std::string *why) {
    // Modules, wires and labels share one stream, so each reader starts where the one before
    // stopped; the first failure skips the rest.
    bool ok = opened && LoadModules(p.scheme, p.params, p.readOnly, file, maxX, maxY, unknown, why) &&
              LoadWires(p.wires, file.Stream(), why) && p.labels.Load(file.Stream(), maxX, maxY, why);
    // A failed load leaves all three parts empty and both extents at 0.
    if (!ok) {
        p.scheme.ClearAll();
        p.wires.ClearAll();
        p.labels.ClearAll();
        maxX = maxY = 0;
    }
    return ok;
}

void clearParts(const Project &p, int &maxX, int &maxY) {
    maxX = maxY = 0;
    p.scheme.ClearAll();
    p.wires.ClearAll();
    p.labels.ClearAll();
}

// A file that lives in memory only, for types that save through a
// descriptor as much as for the stream.
int memoryFile() { return ::memfd_create("kelmora-project", MFD_CLOEXEC); }

} // namespace

bool LoadProject(const Project &p, const std::string &path, int &maxX, int &maxY, const UnknownTypeHandler &unknown,
                 std::string *why) {
    // Cleared before opening, so even an unopenable path leaves empty parts; readProject then
    // gives false with the reason from OpenRead.
    clearParts(p, maxX, maxY);
    FileStream file;
    const bool opened = file.OpenRead(path, why);
    return readProject(p, file, opened, maxX, maxY, unknown, why);
}

// Writes the project into an in-memory file, then copies it out: its size from seeking to the end,
// its bytes by pread from offset 0.
bool ProjectBytes(const Project &p, std::vector<unsigned char> &bytes) {
    bytes.clear();
    FileStream file;
    if (!file.Attach(memoryFile())) return false;
    bool ok = SaveModules(p.scheme, p.params, p.readOnly, file) && SaveWires(p.wires, file.Stream()) &&
              p.labels.Save(file.Stream());
    const int fd = ok ? file.Handle() : -1; // everything written
    // Seeking to the end yields the number of bytes written.
    const off_t size = fd >= 0 ? ::lseek(fd, 0, SEEK_END) : -1;
    ok = ok && size >= 0;
    if (ok) {
        bytes.resize(size_t(size));
        size_t done = 0;
        while (ok && done < bytes.size()) {
            // pread takes its offset explicitly, so the seek to the end does not disturb the copy.
            const ssize_t n = ::pread(fd, bytes.data() + done, bytes.size() - done, off_t(done));
            if (n < 0 && errno == EINTR) continue;
            // A read of 0 before all bytes arrive means the file is shorter than measured; the
            // copy ends with false.
            ok = n > 0;
            if (ok) done += size_t(n);
        }
    }
    ok = file.Close() && ok;
    // On any failure the answer is empty bytes, never a partial copy.
    if (!ok) bytes.clear();
    return ok;
}

bool LoadProjectBytes(const Project &p, const std::vector<unsigned char> &bytes, int &maxX, int &maxY,
                      std::string *why) {
    // With empty bytes nothing is written, and reading then fails at the magic check as not a
    // project.
    clearParts(p, maxX, maxY);
    const int fd = memoryFile();
    bool written = fd >= 0;
    size_t done = 0;
    while (written && done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        // A write cut off by a signal is retried.
        if (n < 0 && errno == EINTR) continue;
        written = n > 0;
        if (written) done += size_t(n);
    }
    // Rewinds so the readers start at the magic string.
    written = written && ::lseek(fd, 0, SEEK_SET) == 0;
    if (!written) {
        // Here the descriptor was never handed to a FileStream, so it is closed here.
        if (fd >= 0) ::close(fd);
        return Refuse(why, "no memory for the project's bytes");
    }
    FileStream file;
    const bool opened = file.AttachRead(fd);
    // No handler for unknown types is passed; an uninstalled type still fails the load with its
    // reason.
    return readProject(p, file, opened, maxX, maxY, {}, why);
}

} // namespace kmr
