/*
 * Helpers for the wave plug-in tests: a throwaway working folder, whole-file byte reads and
 * writes, little-endian packing, hand-built RIFF/WAVE images, and runs of the sox and soxi tools
 * to make and inspect reference files. PcmWave builds a file from Chunk, Format and Riff, and
 * WithList splices an extra chunk into such an image and repairs its RIFF size. Run starts a tool
 * through posix_spawnp and collects its standard output, and Soxi, SoxWave and SoxValues are built
 * on it. The three exported C functions at the end record each call in the played, stops and
 * written globals declared here.
 */
#include "WaveKit.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

#include "KmdHost.h"

extern char **environ;

namespace wavetest {

namespace fs = std::filesystem;

// Filled only by the exported host functions at the end of this file.
std::vector<std::string> played;
int stops = 0;
std::vector<std::string> written;

// mkdtemp replaces the XXXXXX in the pattern with a unique suffix and creates the folder, which
// then becomes the working directory, so relative paths in a test land inside it.
TempFolder::TempFolder() : old_(fs::current_path()) {
    std::string pattern = (fs::temp_directory_path() / "kmr-wave-XXXXXX").string();
    if (mkdtemp(pattern.data())) dir_ = pattern;
    fs::current_path(dir_);
}

TempFolder::~TempFolder() {
    // The error_code overloads keep the destructor from throwing if the folder is already gone or
    // the old directory can't be restored.
    std::error_code ec;
    fs::current_path(old_, ec);
    fs::remove_all(dir_, ec);
}

ByteList ReadFile(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    // A file that can't be opened reads as an empty list.
    return ByteList(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const std::string &path, const ByteList &bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char *>(bytes.data()), (std::streamsize)bytes.size());
}

bool Exists(const std::string &path) { return fs::exists(path); }

std::set<std::string> FilesHere() {
    std::set<std::string> names;
    for (const fs::directory_entry &e : fs::directory_iterator(".")) names.insert(e.path().filename().string());
    return names;
}

std::vector<int16_t> Values(const ByteList &bytes, size_t offset) {
    std::vector<int16_t> v;
    // Bytes are taken in pairs from offset, and a trailing odd byte is dropped: 5 bytes from
    // offset 0 give 2 values.
    for (size_t i = offset; i + 1 < bytes.size(); i += 2) v.push_back((int16_t)Le16(bytes, i));
    return v;
}

std::vector<int16_t> ReadValues(const std::string &path, size_t offset) { return Values(ReadFile(path), offset); }

void WriteValues(const std::string &path, const std::vector<int16_t> &values) {
    ByteList b;
    for (int16_t v : values) Put16(b, (uint16_t)v);
    WriteFile(path, b);
}

uint32_t Le32(const ByteList &b, size_t at) {
    // Uses at(), so a read past the end throws std::out_of_range instead of reading garbage.
    return (uint32_t)b.at(at) | (uint32_t)b.at(at + 1) << 8 | (uint32_t)b.at(at + 2) << 16 | (uint32_t)b.at(at + 3) << 24;
}
uint16_t Le16(const ByteList &b, size_t at) { return (uint16_t)(b.at(at) | b.at(at + 1) << 8); }
void Put16(ByteList &b, uint16_t v) {
    b.push_back((unsigned char)v);
    b.push_back((unsigned char)(v >> 8));
}
void Put32(ByteList &b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back((unsigned char)(v >> (8 * i)));
}

// claimedSize is written as given, so a header can disagree with its payload. An odd payload gets
// a pad byte that the size doesn't count: 21 bytes of payload make a 30-byte chunk.
ByteList Chunk(const char *id, uint32_t claimedSize, const ByteList &payload) {
    ByteList b(id, id + 4);
    Put32(b, claimedSize);
    b.insert(b.end(), payload.begin(), payload.end());
    if (payload.size() & 1) b.push_back(0);
    return b;
}

ByteList Chunk(const char *id, const ByteList &payload) { return Chunk(id, (uint32_t)payload.size(), payload); }

ByteList Format(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits) {
    ByteList b;
    Put16(b, tag);
    Put16(b, channels);
    Put32(b, rate);
    // Byte rate and block align come from the other fields: 2 channels at 44100 Hz and 16 bits
    // give 176400 and 4.
    Put32(b, rate * channels * bits / 8);
    Put16(b, (uint16_t)(channels * bits / 8));
    Put16(b, bits);
    return b;
}

ByteList Riff(const std::vector<ByteList> &chunks) {
    ByteList body{'W', 'A', 'V', 'E'};
    for (const ByteList &c : chunks) body.insert(body.end(), c.begin(), c.end());
    ByteList b{'R', 'I', 'F', 'F'};
    // The RIFF size counts "WAVE" and every chunk, but not the 8-byte "RIFF" header itself.
    Put32(b, (uint32_t)body.size());
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

ByteList PcmWave(uint16_t channels, uint32_t rate, uint16_t bits, const ByteList &data) {
    return Riff({Chunk("fmt ", Format(1, channels, rate, bits)), Chunk("data", data)});
}

ByteList WithList(const ByteList &wave, const char *beforeId) {
    // 21 bytes, an odd size, with "data" and a plausible size inside.
    static const char text[] = "INFOICMT\x09\0\0\0data\x10\0\0\0x";
    ByteList list = Chunk("LIST", ByteList(text, text + sizeof text - 1));
    // The walk starts past the 12-byte RIFF header and "WAVE", skips each chunk by its stated size
    // plus pad, and stops at the first beforeId. If that id is absent, the LIST goes at the end.
    size_t pos = 12;
    while (pos + 8 <= wave.size() && std::memcmp(&wave[pos], beforeId, 4) != 0) {
        uint32_t size = Le32(wave, pos + 4);
        pos += 8 + size + (size & 1);
    }
    ByteList out(wave.begin(), wave.begin() + (long)pos);
    out.insert(out.end(), list.begin(), list.end());
    out.insert(out.end(), wave.begin() + (long)pos, wave.end());
    // The insert lengthened the file, so the RIFF size is rewritten as the total minus its 8-byte
    // header.
    uint32_t riff = (uint32_t)out.size() - 8;
    for (int i = 0; i < 4; ++i) out[4 + i] = (unsigned char)(riff >> (8 * i));
    return out;
}

std::string Run(const std::vector<std::string> &argv, int *status) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's standard output goes into the pipe. Standard error is not redirected.
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::vector<char *> args;
    for (const std::string &a : argv) args.push_back(const_cast<char *>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid;
    int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent closes its write end before reading; otherwise read would never see end of file
    // after the child exits.
    close(fds[1]);
    std::string out;
    char buf[4096];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0) out.append(buf, (size_t)n);
    close(fds[0]);
    int st = -1;
    if (rc == 0) waitpid(pid, &st, 0);
    // A spawn failure or an abnormal exit reports -1 as the status.
    if (status) *status = rc == 0 && WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return out;
}

bool Soxi(const std::string &path, SoxInfo &info) {
    long *fields[] = {&info.rate, &info.channels, &info.bits, &info.frames};
    const char *options[] = {"-r", "-c", "-b", "-s"};
    // One soxi call for each field, parsed with stol. The first failure returns false and leaves
    // the fields already read as set.
    for (int i = 0; i < 4; ++i) {
        int status;
        std::string out = Run({"soxi", options[i], path}, &status);
        if (status != 0 || out.empty()) return false;
        *fields[i] = std::stol(out);
    }
    return true;
}

bool SoxWave(const std::string &path, int bits, int channels, int rate, const std::vector<std::string> &more) {
    std::vector<std::string> argv{"sox", "-n", "-b", std::to_string(bits), "-c", std::to_string(channels), "-r",
                                  std::to_string(rate)};
    // The extra options go before the output path, so they apply to the file being written. The
    // file holds 0.1 s of 440 Hz and 1250 Hz sines at -3 dB.
    argv.insert(argv.end(), more.begin(), more.end());
    argv.push_back(path);
    for (const char *a : {"synth", "0.1", "sine", "440", "sine", "1250", "gain", "-3"}) argv.push_back(a);
    int status;
    Run(argv, &status);
    return status == 0 && Exists(path);
}

std::vector<int16_t> SoxValues(const std::string &path) {
    int status;
    // Decodes any format sox reads into raw signed 16-bit little-endian samples on standard
    // output. A failed run gives no values.
    std::string raw = Run({"sox", path, "-t", "raw", "-e", "signed-integer", "-b", "16", "-L", "-"}, &status);
    if (status != 0) return {};
    return Values(ByteList(raw.begin(), raw.end()));
}

} // namespace wavetest

// The host's services as a program exports them: here they only note what
// reached them.
extern "C" __attribute__((visibility("default"))) void KmrPlaySound(const char *path) {
    // A null path is recorded as an empty string.
    wavetest::played.push_back(path ? path : "");
}
extern "C" __attribute__((visibility("default"))) void KmrStopSound() { ++wavetest::stops; }
extern "C" __attribute__((visibility("default"))) void KmrWaveWritten(const char *path) {
    wavetest::written.push_back(path ? path : "");
}
