// The wave-file routines: header reading, channel extraction, rate conversion
// and wave writing, on hand-built files, damaged files and files of sox.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <random>

#include "Wave.h"
#include "WaveBuffer.h"
#include "WaveKit.h"

namespace {

using namespace wavetest;

// Each value is cast to its 16-bit pattern before Put16, so negatives keep their two's-complement
// bits, e.g. -2 becomes 0xFFFE.
ByteList Samples16(std::initializer_list<int16_t> values) {
    ByteList b;
    for (int16_t v : values) Put16(b, (uint16_t)v);
    return b;
}

// n values that use the whole 16-bit range.
std::vector<int16_t> Spread(int64_t n) {
    std::vector<int16_t> v((size_t)n);
    // The multiplier 40503 is odd, so i*40503+7 taken modulo 65536 differs for any 65536
    // consecutive i and covers the whole range in a scattered order. For example, i=0 gives 7, and
    // i=1 gives 40510, which reads back as -25026.
    for (size_t i = 0; i < v.size(); ++i) v[i] = (int16_t)(uint16_t)(i * 40503u + 7);
    return v;
}

// A temporary file as a recorder leaves it: the free space of the header
// (holding anything), then the values.
void WriteWithHeaderSpace(const std::string &path, const std::vector<int16_t> &values) {
    // The header space is filled with 0xEE rather than zeros. A wave file that later equals a
    // reference byte for byte therefore proves the header was written over this space, not merely
    // left in it.
    ByteList b(kmd::kWaveHeaderBytes, 0xEE);
    for (int16_t v : values) Put16(b, (uint16_t)v);
    WriteFile(path, b);
}

// A fresh folder on another file system than the current folder's; empty
// when there is none.
std::string FolderElsewhere() {
    // The devices of "." and of each candidate are compared. A candidate that is missing, or sits
    // on the current folder's device, is skipped, so the folder returned is always on another file
    // system.
    struct stat here, st;
    if (stat(".", &here) != 0) return "";
    for (const char *base : {"/dev/shm", "/run", "/var/tmp", "/tmp"}) {
        if (stat(base, &st) != 0 || st.st_dev == here.st_dev) continue;
        std::string path = std::string(base) + "/kmr-wave-XXXXXX";
        // mkdtemp replaces the XXXXXX in place, hence the writable buffer from path.data(). On
        // failure the next candidate is tried.
        if (mkdtemp(path.data())) return path;
    }
    return "";
}

class WaveTest : public ::testing::Test {
protected:
    // The folder is built before each test and removed after it. Every relative name such as
    // "in.wav" or "tmp.dat" therefore starts absent, and cases only see files left by earlier
    // cases of the same test.
    TempFolder folder;

    // Reads the header of `bytes` written to a file.
    bool Header(const ByteList &bytes, kmd::WaveHeader &h) {
        // Every call overwrites "in.wav". The damaged-header test then extracts from this same
        // file, so the extraction sees exactly the bytes whose header was just accepted.
        WriteFile("in.wav", bytes);
        return kmd::ReadWaveHeader("in.wav", h);
    }
};

TEST_F(WaveTest, HeaderReaderWalksTheChunks) {
    const ByteList data = Samples16({1, -2, 3, -4});
    const ByteList plain = PcmWave(2, 22050, 16, data);
    // Builds an extensible format block: tag 0xFFFE, then the extension length 22. That length
    // counts the 16 (2 bytes), the 3 (4 bytes) and the 16-byte subformat table that follow, so the
    // chunk payload is 16+2+22 = 40 bytes.
    ByteList extensible = Format(0xFFFE, 2, 22050, 16);
    Put16(extensible, 22);
    Put16(extensible, 16);
    Put32(extensible, 3);
    const unsigned char pcm[16] = {1, 0, 0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71};
    extensible.insert(extensible.end(), pcm, pcm + 16);
    // A plain format block followed by a zero extension length, giving the 18-byte format chunk.
    ByteList fmt18 = Format(1, 2, 22050, 16);
    Put16(fmt18, 0);

    struct Case {
        const char *what;
        ByteList file;
        uint32_t offset; // where the samples start
    } cases[] = {
        {"plain", plain, 44},
        {"LIST before the format", WithList(plain, "fmt "), 44 + 30},
        {"LIST (holding \"data\") before the data", WithList(plain, "data"), 44 + 30},
        {"18-byte format chunk", Riff({Chunk("fmt ", fmt18), Chunk("data", data)}), 46},
        {"extensible PCM", Riff({Chunk("fmt ", extensible), Chunk("fact", ByteList(4)), Chunk("data", data)}), 80},
        {"odd chunk padded", Riff({Chunk("fmt ", Format(1, 2, 22050, 16)), Chunk("junk", ByteList(3, 'd')), Chunk("data", data)}),
         44 + 12},
    };
    // Worked offsets: plain is 12 (RIFF, size, WAVE) + 24 (fmt header and 16 bytes) + 8 (data
    // header) = 44. The LIST chunk adds 8 + 21 + 1 pad = 30. The 18-byte format gives 46.
    // Extensible gives 12+8+40 = 60, plus 12 for the fact chunk, plus 8 = 80. The 3-byte junk
    // chunk takes 8 + 3 + 1 pad = 12.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        kmd::WaveHeader h;
        ASSERT_TRUE(Header(c.file, h));
        EXPECT_EQ(h.format.Channels, 2);
        EXPECT_EQ(h.format.SamplesPerSec, 22050u);
        EXPECT_EQ(h.format.BitsPerSample, 16);
        EXPECT_EQ(h.format.BlockAlign, 4);
        EXPECT_EQ(h.dataSize, 8u);
        EXPECT_EQ(h.dataOffset, c.offset);
        // The reported offset must point at the very sample bytes. The LIST holding "data" checks
        // that the text inside a chunk is not taken for the data chunk's id.
        EXPECT_EQ(ByteList(c.file.begin() + h.dataOffset, c.file.begin() + h.dataOffset + 8), data);
    }
}

TEST_F(WaveTest, HeaderReaderRefusesWhatItCannotPlay) {
    const ByteList data = Samples16({1, 2});
    // The same layout as the extensible PCM block, but 32 bits and a subformat table differing
    // only in its first byte (3 here, 1 in the PCM table).
    ByteList floatExt = Format(0xFFFE, 1, 8000, 32);
    Put16(floatExt, 22);
    Put16(floatExt, 32);
    Put32(floatExt, 4);
    const unsigned char ieee[16] = {3, 0, 0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71};
    floatExt.insert(floatExt.end(), ieee, ieee + 16);
    ByteList notRiff = PcmWave(1, 8000, 16, data);
    // Byte 0 starts the "RIFF" id and byte 8 starts the "WAVE" id, so each corruption spoils
    // exactly one of them.
    notRiff[0] = 'X';
    ByteList notWave = PcmWave(1, 8000, 16, data);
    notWave[8] = 'X';

    struct Case {
        const char *what;
        ByteList file;
    } cases[] = {
        {"float", Riff({Chunk("fmt ", Format(3, 1, 8000, 32)), Chunk("data", data)})},
        {"extensible float", Riff({Chunk("fmt ", floatExt), Chunk("data", data)})},
        {"24 bits", PcmWave(1, 8000, 24, ByteList(6))},
        {"4 bits", PcmWave(1, 8000, 4, data)},
        {"3 channels", PcmWave(3, 8000, 16, ByteList(6))},
        {"no channels", PcmWave(0, 8000, 16, data)},
        {"rate 0", PcmWave(1, 0, 16, data)},
        {"data before the format", Riff({Chunk("data", data), Chunk("fmt ", Format(1, 1, 8000, 16))})},
        {"no data chunk", Riff({Chunk("fmt ", Format(1, 1, 8000, 16)), Chunk("LIST", data)})},
        {"no format chunk", Riff({Chunk("data", data)})},
        {"short format chunk", Riff({Chunk("fmt ", ByteList(14)), Chunk("data", data)})},
        {"two format chunks", Riff({Chunk("fmt ", Format(1, 1, 8000, 16)), Chunk("fmt ", Format(1, 1, 8000, 16)),
                                    Chunk("data", data)})},
        {"format chunk past the end", Riff({Chunk("fmt ", 1000, Format(1, 1, 8000, 16)), Chunk("data", data)})},
        {"chunk past the end", Riff({Chunk("fmt ", Format(1, 1, 8000, 16)), Chunk("LIST", 0x7FFFFFF0, data),
                                     Chunk("data", data)})},
        {"not RIFF", notRiff},
        {"not WAVE", notWave},
        {"empty", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        kmd::WaveHeader h;
        // The sentinel 77 reveals whether a refused read wrote to the header before giving up.
        h.dataSize = 77;
        EXPECT_FALSE(Header(c.file, h));
        EXPECT_EQ(h.dataSize, 77u) << "a refused header changes nothing";
    }
    kmd::WaveHeader h;
    EXPECT_FALSE(kmd::ReadWaveHeader("missing.wav", h));
    EXPECT_FALSE(kmd::ReadWaveHeader(".", h)) << "a folder";
    EXPECT_FALSE(kmd::ReadWaveHeader(nullptr, h));
}

// A file cut at every length, and files with random bytes in their headers:
// the reader never takes more than the bytes present.
TEST_F(WaveTest, DamagedHeadersNeverReachPastTheFile) {
    const ByteList data = Samples16({10, 20, 30, 40, 50, 60, 70, 80, 90, 100});
    const ByteList whole = WithList(WithList(PcmWave(2, 44100, 16, data), "fmt "), "data");
    // The data chunk comes last and holds 10 values = 20 bytes with no pad, so the samples start
    // 20 bytes before the end.
    const uint32_t offset = (uint32_t)whole.size() - 20;
    for (size_t len = 0; len <= whole.size(); ++len) {
        SCOPED_TRACE(len);
        kmd::WaveHeader h;
        bool ok = Header(ByteList(whole.begin(), whole.begin() + (long)len), h);
        // Every cut length is tried. The header is accepted as soon as the data chunk's own header
        // is complete, even with no sample bytes. Its size is then what is present, e.g. cutting 5
        // bytes past the offset gives dataSize 5.
        EXPECT_EQ(ok, len >= offset);
        if (ok) {
            EXPECT_EQ(h.dataOffset, offset);
            EXPECT_EQ(h.dataSize, len - offset) << "a data chunk claiming more gives the bytes present";
        }
    }

    // A fixed seed makes any failing round reproducible from the round number.
    std::mt19937 random(1234);
    for (int round = 0; round < 2000; ++round) {
        ByteList damaged = whole;
        // Three random bytes land only in the header part. The resize then keeps 0 to 29 data
        // bytes, padding with zeros beyond the 20 real ones.
        for (int k = 0; k < 3; ++k) damaged[random() % offset] = (unsigned char)random();
        damaged.resize(offset + random() % 30);
        kmd::WaveHeader h;
        if (Header(damaged, h)) {
            EXPECT_LE((size_t)h.dataOffset + h.dataSize, damaged.size()) << "round " << round;
            kmd::WaveExtract x;
            // Any header the reader accepts must also extract. Both-channel output is two 16-bit
            // values per frame, hence 4 bytes a frame in tmp.dat, with frames equal to the whole
            // frames in dataSize.
            ASSERT_TRUE(kmd::ExtractChannel("in.wav", "tmp.dat", kmd::kWaveBoth, x)) << "round " << round;
            const uint32_t frameBytes = h.format.Channels * h.format.BitsPerSample / 8;
            EXPECT_EQ(x.frames, h.dataSize / frameBytes) << "round " << round;
            EXPECT_EQ(ReadFile("tmp.dat").size(), (size_t)x.frames * 4) << "round " << round;
        }
    }
}

TEST_F(WaveTest, ExtractionTakesTheChosenChannel) {
    struct Case {
        const char *what;
        uint16_t channels, bits;
        ByteList data;
        int which;
        std::vector<int16_t> values;
        int mode;
    } cases[] = {
        {"8-bit silence, floor and top", 1, 8, {128, 0, 255}, kmd::kWaveLeft, {0, -32768, 32512}, kmd::kWave8Mono},
        {"8-bit stereo, right", 2, 8, {128, 0, 255, 1}, kmd::kWaveRight, {-32768, -32512}, kmd::kWave8Stereo},
        {"16-bit stereo, left", 2, 16, Samples16({1, -1, 2, -2}), kmd::kWaveLeft, {1, 2}, kmd::kWave16Stereo},
        {"16-bit stereo, right", 2, 16, Samples16({1, -1, 2, -2}), kmd::kWaveRight, {-1, -2}, kmd::kWave16Stereo},
        {"16-bit stereo, both", 2, 16, Samples16({1, -1, 2, -2}), kmd::kWaveBoth, {1, -1, 2, -2}, kmd::kWave16Stereo},
        {"16-bit mono, both", 1, 16, Samples16({7, -32768}), kmd::kWaveBoth, {7, 7, -32768, -32768}, kmd::kWave16Mono},
        {"16-bit mono, right", 1, 16, Samples16({7, 32767}), kmd::kWaveRight, {7, 32767}, kmd::kWave16Mono},
        {"half a frame at the end", 2, 16, Samples16({5, 6, 7}), kmd::kWaveBoth, {5, 6}, kmd::kWave16Stereo},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile("in.wav", PcmWave(c.channels, 11025, c.bits, c.data));
        // The pre-filled 100 values show that extraction replaces the file. Leftover 9s past the
        // new values would fail the comparison.
        WriteValues("tmp.dat", std::vector<int16_t>(100, 9)); // an older, longer file is replaced
        kmd::WaveExtract x;
        ASSERT_TRUE(kmd::ExtractChannel("in.wav", "tmp.dat", c.which, x));
        EXPECT_EQ(ReadValues("tmp.dat"), c.values);
        // With both channels two values are written per frame, so frames is half the value count.
        // A single channel writes one value per frame.
        EXPECT_EQ(x.frames, (int64_t)(c.which == kmd::kWaveBoth ? c.values.size() / 2 : c.values.size()));
        EXPECT_EQ(x.mode, c.mode);
        EXPECT_EQ(x.rate, 11025u);
    }
}

TEST_F(WaveTest, ExtractionOfAShortFileGivesTheFramesPresent) {
    // The data chunk claims 1000 frames; three and a half are there.
    ByteList file = Riff({Chunk("fmt ", Format(1, 2, 22050, 16))});
    // The data chunk claims 4000 bytes, 1000 frames of 4 bytes, but the file ends after the few
    // bytes written.
    ByteList data = Chunk("data", 4000, Samples16({1, 2, 3, 4, 5, 6, 7}));
    data.pop_back(); // no pad byte: the file simply ends
    file.insert(file.end(), data.begin(), data.end());
    WriteFile("short.wav", file);
    kmd::WaveExtract x;
    ASSERT_TRUE(kmd::ExtractChannel("short.wav", "tmp.dat", kmd::kWaveRight, x));
    // Only whole frames count: the right values of frames (1,2), (3,4) and (5,6) are 2, 4 and 6,
    // and the partial frame is dropped.
    EXPECT_EQ(x.frames, 3);
    EXPECT_EQ(ReadValues("tmp.dat"), (std::vector<int16_t>{2, 4, 6}));
}

TEST_F(WaveTest, FailedExtractionLeavesNoTemporaryFile) {
    // The stale tmp.dat shows a failed extraction removes an existing output file, not just one it
    // created.
    WriteValues("tmp.dat", {1, 2, 3});
    kmd::WaveExtract x;
    EXPECT_FALSE(kmd::ExtractChannel("missing.wav", "tmp.dat", kmd::kWaveLeft, x));
    EXPECT_FALSE(Exists("tmp.dat"));
    WriteFile("in.wav", PcmWave(1, 8000, 16, Samples16({1})));
    EXPECT_FALSE(kmd::ExtractChannel("in.wav", "no/such/folder/tmp.dat", kmd::kWaveLeft, x));
}

// Upsampling inserts before each input value the mean of it and the previous one, starting from 0.
// For example, 100, 200 becomes 50, 100, 150, 200. Downsampling averages each group and drops a
// short tail, e.g. (1+2+3+4)/4 = 2 with 5 dropped. Halves go toward zero: (0-3)/2 gives -1.
TEST_F(WaveTest, RateConversionBetweenCalculationRates) {
    struct Case {
        int from, to;
        std::vector<int16_t> in, out;
    } cases[] = {
        {11025, 22050, {100, 200}, {50, 100, 150, 200}},
        {22050, 44100, {-3, 32767}, {-1, -3, 16382, 32767}},
        {11025, 44100, {100}, {25, 50, 75, 100}},
        {11025, 44100, {-32768, 32767}, {-8192, -16384, -24576, -32768, -16385, 0, 16383, 32767}},
        {44100, 11025, {1, 2, 3, 4, 5}, {2}},
        {22050, 11025, {-3, 0}, {-1}},
        {44100, 22050, {32767, 32767, -32768, -32767, 9}, {32767, -32767}},
        {22050, 22050, {1, 2, 3}, {1, 2, 3}},
        {8000, 8000, {1, 2, 3}, {1, 2, 3}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
        WriteValues("tmp.dat", c.in);
        int64_t frames = (int64_t)c.in.size();
        ASSERT_TRUE(kmd::ConvertRate("tmp.dat", "work.dat", c.from, c.to, frames));
        EXPECT_EQ(ReadValues("tmp.dat"), c.out);
        EXPECT_EQ(frames, (int64_t)c.out.size());
        // The work file is only an intermediate: it is gone after success and the result stands in
        // tmp.dat.
        EXPECT_FALSE(Exists("work.dat"));
    }
}

TEST_F(WaveTest, RateConversionRefusesOtherRates) {
    struct Case {
        int from, to;
    } cases[] = {{8000, 44100}, {22050, 48000}, {44100, 0}, {48000, 24000}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
        WriteValues("tmp.dat", {1, 2, 3});
        int64_t frames = 3;
        EXPECT_FALSE(kmd::ConvertRate("tmp.dat", "work.dat", c.from, c.to, frames));
        // Unsupported rate pairs leave both the file and the frame count untouched.
        EXPECT_EQ(ReadValues("tmp.dat"), (std::vector<int16_t>{1, 2, 3}));
        EXPECT_EQ(frames, 3);
    }
    int64_t frames = 0;
    EXPECT_FALSE(kmd::ConvertRate("missing.dat", "work.dat", 11025, 22050, frames));
    EXPECT_FALSE(Exists("work.dat"));
}

// Long files pass through the working buffer in blocks; no value is lost or
// doubled at a block edge, and an odd byte at the end is not a value.
TEST_F(WaveTest, RateConversionOfLongFiles) {
    // The ramp runs from -25000 to 25000, so every mean of neighbours can be checked exactly. The
    // odd count and the trailing byte test block edges and the end.
    std::vector<int16_t> ramp(50001);
    for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = (int16_t)((int)i - 25000);
    ByteList odd;
    for (int16_t v : ramp) Put16(odd, (uint16_t)v);
    odd.push_back(0x7F);

    WriteFile("tmp.dat", odd);
    int64_t frames = 0;
    // frames goes in as 0 yet all 50001 values are converted, so the count comes from the file.
    // The stray byte is not counted: 2 * 50001 values come out.
    ASSERT_TRUE(kmd::ConvertRate("tmp.dat", "work.dat", 22050, 44100, frames));
    std::vector<int16_t> up = ReadValues("tmp.dat");
    ASSERT_EQ(up.size(), 2 * ramp.size());
    EXPECT_EQ(frames, (int64_t)up.size());
    // Index 0 is skipped because its inserted value is the mean with the implicit 0 before the
    // file, not with a ramp value.
    for (size_t i = 1; i < ramp.size(); ++i) {
        ASSERT_EQ(up[2 * i + 1], ramp[i]) << i;
        ASSERT_EQ(up[2 * i], (ramp[i - 1] + ramp[i]) / 2) << i;
    }

    WriteFile("tmp.dat", odd);
    ASSERT_TRUE(kmd::ConvertRate("tmp.dat", "work.dat", 44100, 11025, frames));
    std::vector<int16_t> down = ReadValues("tmp.dat");
    // 50001 / 4 = 12500 outputs. The last lone value is dropped.
    ASSERT_EQ(down.size(), ramp.size() / 4);
    for (size_t i = 0; i < down.size(); ++i)
        ASSERT_EQ(down[i], (ramp[4 * i] + ramp[4 * i + 1] + ramp[4 * i + 2] + ramp[4 * i + 3]) / 4) << i;
}

TEST_F(WaveTest, WaveFileHeaders) {
    struct Case {
        bool stereo;
        uint32_t rate;
        int64_t values;
        uint32_t byteRate;
        uint16_t align;
    } cases[] = {
        {false, 44100, 44100, 88200, 2},
        {true, 22050, 44100, 88200, 4},
        {true, 44100, 88200, 176400, 4},
        {false, 11025, 0, 22050, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.values);
        // c.values counts 16-bit values, not frames: 44100 stereo values at 22050 Hz are 22050
        // frames.
        std::vector<int16_t> values((size_t)c.values);
        for (size_t i = 0; i < values.size(); ++i) values[i] = (int16_t)(i * 7);
        WriteValues("tmp.dat", values);
        ASSERT_TRUE(kmd::WriteWaveFile("tmp.dat", "out.wav", c.stereo, c.rate, c.values));
        ByteList w = ReadFile("out.wav");
        ASSERT_EQ(w.size(), 44 + 2 * (size_t)c.values);
        EXPECT_EQ(std::string(w.begin(), w.begin() + 4), "RIFF");
        // The RIFF size is the 44-byte header minus the 8 bytes of "RIFF" and the size, plus the
        // data: 36 + 2 * values.
        EXPECT_EQ(Le32(w, 4), 36 + 2 * c.values);
        EXPECT_EQ(std::string(w.begin() + 8, w.begin() + 16), "WAVEfmt ");
        EXPECT_EQ(Le32(w, 16), 16u);
        EXPECT_EQ(Le16(w, 20), 1);
        EXPECT_EQ(Le16(w, 22), c.stereo ? 2 : 1);
        EXPECT_EQ(Le32(w, 24), c.rate);
        // Byte rate is rate * channels * 2 and block align is channels * 2, e.g. 44100 * 2 * 2 =
        // 176400 with align 4.
        EXPECT_EQ(Le32(w, 28), c.byteRate);
        EXPECT_EQ(Le16(w, 32), c.align);
        EXPECT_EQ(Le16(w, 34), 16);
        EXPECT_EQ(std::string(w.begin() + 36, w.begin() + 40), "data");
        EXPECT_EQ(Le32(w, 40), 2 * c.values);
        EXPECT_EQ(Values(w, 44), values);

        SoxInfo info;
        ASSERT_TRUE(Soxi("out.wav", info));
        EXPECT_EQ(info.rate, (long)c.rate);
        EXPECT_EQ(info.channels, c.stereo ? 2 : 1);
        EXPECT_EQ(info.bits, 16);
        // soxi reports frames, so the value count is divided by the channels.
        EXPECT_EQ(info.frames, c.values / (c.stereo ? 2 : 1));
    }
}

TEST_F(WaveTest, WaveFileFromAShortTemporaryFileIsNotLeft) {
    WriteValues("tmp.dat", {1, 2, 3});
    // Asking for 4 values from a file of 3 fails and leaves no wave file behind.
    EXPECT_FALSE(kmd::WriteWaveFile("tmp.dat", "out.wav", false, 22050, 4));
    EXPECT_FALSE(Exists("out.wav"));
    EXPECT_FALSE(kmd::WriteWaveFile("missing.dat", "out.wav", false, 22050, 0));
    // 0x7FFFFFF0 values are 0xFFFFFFE0 bytes. With 36 added the RIFF size no longer fits 32 bits.
    EXPECT_FALSE(kmd::WriteWaveFile("tmp.dat", "out.wav", false, 22050, 0x7FFFFFF0)) << "beyond 4 GB";
    EXPECT_FALSE(kmd::WriteWaveFile("tmp.dat", "no/such/folder/out.wav", false, 22050, 3));
    // More values in the file than asked for: only those asked for.
    ASSERT_TRUE(kmd::WriteWaveFile("tmp.dat", "out.wav", false, 22050, 2));
    EXPECT_EQ(ReadValues("out.wav", 44), (std::vector<int16_t>{1, 2}));
}

// The wave file made in place of the temporary file holds the very bytes of
// the one copied from a headerless temporary file of the same values, and
// takes the place of an older file of its name. The copy from behind the
// header space (what is done when the rename fails) gives them too.
TEST_F(WaveTest, WaveFileMadeInPlaceEqualsTheCopiedOne) {
    struct Case {
        bool stereo;
        uint32_t rate;
        int64_t values;
        int64_t extra; // values in the temporary file beyond those asked for
    } cases[] = {
        {false, 22050, 5, 0},
        {true, 44100, 8, 0},
        {false, 11025, 0, 0},
        {true, 22050, 20000, 0}, // more than one block of the copy
        {false, 44100, 3, 4},
        {true, 11025, 0, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.values) + (c.stereo ? " stereo" : " mono"));
        // Extra values past those asked for go into the file, but the reference copy only takes
        // c.values of them, so the outputs must stop there too.
        const std::vector<int16_t> values = Spread(c.values + c.extra);
        WriteValues("plain.dat", values);
        ASSERT_TRUE(kmd::WriteWaveFile("plain.dat", "copied.wav", c.stereo, c.rate, c.values));
        const ByteList copied = ReadFile("copied.wav");

        WriteWithHeaderSpace("tmp.dat", values);
        // A longer older out.wav checks that the new file replaces it entirely; a leftover tail
        // would break the byte comparison.
        WriteFile("out.wav", ByteList(50000, 1)); // an older, longer file
        ASSERT_TRUE(kmd::FinishWaveFile("tmp.dat", "out.wav", c.stereo, c.rate, c.values));
        EXPECT_EQ(ReadFile("out.wav"), copied);
        EXPECT_FALSE(Exists("tmp.dat"));

        WriteWithHeaderSpace("tmp.dat", values);
        // The last argument makes the copying writer skip the header space, so it reads the same
        // values as from the headerless plain.dat.
        ASSERT_TRUE(kmd::WriteWaveFile("tmp.dat", "offset.wav", c.stereo, c.rate, c.values, kmd::kWaveHeaderBytes));
        EXPECT_EQ(ReadFile("offset.wav"), copied);
        EXPECT_TRUE(Exists("tmp.dat")) << "the copying writer leaves the temporary file";
        std::remove("tmp.dat");
    }
}

// Whatever fails, neither the temporary file nor a wave file of the name (not
// even an older one) is left.
TEST_F(WaveTest, FailedWaveFileInPlaceLeavesTheOlderFile) {
    struct Case {
        const char *what;
        int64_t stored; // values in the temporary file; -1: no file
        int64_t asked;
        rlim_t limit; // the largest file the process may write
    } cases[] = {
        {"fewer values than asked", 3, 4, RLIM_INFINITY},
        {"only the free space", 0, 1, RLIM_INFINITY},
        {"header cannot be written", 3, 3, 20},
        {"beyond 4 GB", 3, 0x7FFFFFF0, RLIM_INFINITY},
        {"no temporary file", -1, 0, RLIM_INFINITY},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile("out.wav", {1, 2, 3});
        // A stored count of -1 writes no temporary file at all.
        if (c.stored >= 0) WriteWithHeaderSpace("tmp.dat", Spread(c.stored));
        rlimit old;
        getrlimit(RLIMIT_FSIZE, &old);
        // With SIGXFSZ ignored, a write over the file-size limit fails with an error instead of
        // ending the process.
        auto oldHandler = signal(SIGXFSZ, SIG_IGN);
        rlimit small = old;
        small.rlim_cur = c.limit;
        // The limit of 20 bytes stops writing the 44-byte header into the temporary file. The
        // limit is restored right after the call, so the checks below can write freely.
        setrlimit(RLIMIT_FSIZE, &small);
        const bool made = kmd::FinishWaveFile("tmp.dat", "out.wav", false, 22050, c.asked);
        setrlimit(RLIMIT_FSIZE, &old);
        signal(SIGXFSZ, oldHandler);
        EXPECT_FALSE(made);
        // Every failure removes tmp.dat, and no other file appears.
        EXPECT_EQ(FilesHere(), std::set<std::string>{"out.wav"}) << "no temporary file is left";
        EXPECT_EQ(ReadFile("out.wav"), (ByteList{1, 2, 3})) << "the older wave file stays as it was";
    }
}

// A wave file on another file system cannot take the temporary file's place:
// the samples are copied, and the temporary file is removed all the same.
TEST_F(WaveTest, WaveFileOnAnotherFileSystemIsCopied) {
    const std::string there = FolderElsewhere();
    if (there.empty()) GTEST_SKIP() << "no other file system to write to";
    // The destructor removes the outside folder even when an ASSERT leaves the test early. The
    // error_code form of remove_all reports failure without throwing.
    struct Cleanup {
        std::string dir;
        ~Cleanup() {
            std::error_code ec;
            std::filesystem::remove_all(dir, ec);
        }
    } cleanup{there};
    const std::string wave = there + "/out.wav";
    struct Case {
        bool stereo;
        int64_t stored, asked;
        bool made;
    } cases[] = {
        {false, 30001, 30001, true}, // more than one block of the copy
        {true, 8, 6, true},
        {false, 0, 0, true},
        {true, 5, 6, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.asked) + (c.stereo ? " stereo" : " mono"));
        const std::vector<int16_t> values = Spread(c.stored);
        WriteFile(wave, ByteList(70000, 1)); // an older, longer file
        WriteWithHeaderSpace("tmp.dat", values);
        // A rename cannot cross file systems, so FinishWaveFile must copy. 5 stored values with 6
        // asked is the case that must fail.
        EXPECT_EQ(kmd::FinishWaveFile("tmp.dat", wave.c_str(), c.stereo, 44100, c.asked), c.made);
        // The current folder must be empty after success and failure alike: tmp.dat is removed
        // either way.
        EXPECT_EQ(FilesHere(), std::set<std::string>{});
        size_t beside = 0;
        // Counts every entry in the outside folder other than the wave file, catching a partial
        // copy left next to it.
        for (const auto &e : std::filesystem::directory_iterator(there)) beside += e.path() != wave;
        EXPECT_EQ(beside, 0u) << "no copy is left beside the wave file";
        if (!c.made) {
            EXPECT_EQ(ReadFile(wave), ByteList(70000, 1)) << "the older wave file stays as it was";
            continue;
        }
        WriteValues("plain.dat", values);
        ASSERT_TRUE(kmd::WriteWaveFile("plain.dat", "copied.wav", c.stereo, 44100, c.asked));
        EXPECT_EQ(ReadFile(wave), ReadFile("copied.wav"));
        std::remove("plain.dat");
        std::remove("copied.wav");
    }
}

TEST_F(WaveTest, FileUsable) {
    WriteFile("a b.wav", {1});
    EXPECT_TRUE(kmd::FileUsable("a b.wav"));
    // The leading space is kept, not trimmed: " a b.wav" names a file that does not exist, while
    // "a b.wav" with its inner space is usable.
    for (const char *name : {"", "   ", "missing.wav", ".", " a b.wav"})
        EXPECT_FALSE(kmd::FileUsable(name)) << '"' << name << '"';
    EXPECT_FALSE(kmd::FileUsable(nullptr));
}

// Files made by sox come back sample for sample, with a LIST chunk before the
// format or the data; float and 24-bit files are refused.
TEST_F(WaveTest, ReadsFilesOfSox) {
    struct Case {
        int bits, channels, rate;
    } cases[] = {{16, 2, 22050}, {16, 1, 44100}, {8, 1, 11025}, {8, 2, 22050}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.bits) + " bits, " + std::to_string(c.channels) + " channels");
        ASSERT_TRUE(SoxWave("sox.wav", c.bits, c.channels, c.rate));
        const std::vector<int16_t> expected = SoxValues("sox.wav");
        // More than 1000 values shows sox produced the chord: 0.1 s at the lowest rate, 11025 Hz,
        // already gives about 1102 frames per channel.
        ASSERT_GT(expected.size(), 1000u);
        const ByteList made = ReadFile("sox.wav");
        for (const char *before : {"fmt ", "data"}) {
            WriteFile("list.wav", WithList(made, before));
            kmd::WaveExtract x;
            ASSERT_TRUE(kmd::ExtractChannel("list.wav", "tmp.dat", kmd::kWaveBoth, x)) << before;
            std::vector<int16_t> both = ReadValues("tmp.dat");
            EXPECT_EQ(x.rate, (uint32_t)c.rate);
            if (c.channels == 2) {
                EXPECT_EQ(both, expected);
            } else {
                ASSERT_EQ(both.size(), 2 * expected.size());
                // A mono file extracted with both channels holds each sample twice, so the odd
                // positions alone are compared with sox's values.
                for (size_t i = 0; i < expected.size(); ++i) ASSERT_EQ(both[2 * i + 1], expected[i]) << i;
            }
        }
    }
    for (auto more : {std::vector<std::string>{"-e", "floating-point"}, std::vector<std::string>{}}) {
        // The first options ask for 32-bit floating point; the empty list gives plain 24-bit
        // samples.
        ASSERT_TRUE(SoxWave("refused.wav", more.empty() ? 24 : 32, 1, 22050, more));
        kmd::WaveHeader h;
        EXPECT_FALSE(kmd::ReadWaveHeader("refused.wav", h)) << (more.empty() ? "24 bits" : "float");
    }
}

TEST_F(WaveTest, BufferedSampleFiles) {
    // The writer keeps every value, across buffer edges, in order.
    int fd = ::open("tmp.dat", O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    auto writer = std::make_unique<kmd::SampleWriter>(fd);
    // n runs past several buffer edges and ends partway into a buffer. Values i-30000 cover both
    // signs.
    const int n = 3 * (int)kmd::kSampleBufferBytes / 2 + 5;
    for (int i = 0; i < n; ++i) writer->Put((int16_t)(i - 30000));
    EXPECT_TRUE(writer->Flush());
    ::close(fd);
    std::vector<int16_t> back = ReadValues("tmp.dat");
    ASSERT_EQ(back.size(), (size_t)n);
    for (int i = 0; i < n; ++i) ASSERT_EQ(back[(size_t)i], (int16_t)(i - 30000)) << i;

    // The reader gives them back and then reports the end, also after an odd byte.
    ByteList file = ReadFile("tmp.dat");
    // One stray byte after the last value must not come back as a value.
    file.push_back(1);
    WriteFile("tmp.dat", file);
    fd = ::open("tmp.dat", O_RDONLY);
    auto reader = std::make_unique<kmd::SampleReader>(fd);
    int16_t v;
    for (int i = 0; i < n; ++i) {
        ASSERT_TRUE(reader->Get(v)) << i;
        ASSERT_EQ(v, (int16_t)(i - 30000)) << i;
    }
    EXPECT_FALSE(reader->Get(v));
    // The end stays reported on a second call.
    EXPECT_FALSE(reader->Get(v));
    ::close(fd);

    // A write that fails is reported.
    fd = ::open("/dev/full", O_WRONLY);
    if (fd >= 0) {
        kmd::SampleWriter full(fd);
        full.Put(1);
        EXPECT_FALSE(full.Flush());
        EXPECT_TRUE(full.Failed());
        ::close(fd);
    }
}

TEST(RunTable, KeepsOneObjectPerInstance) {
    // Holds at most 3 entries, each keyed by an address, so a fourth distinct key is refused.
    kmd::RunTable<int, 3> table;
    int a = 0, b = 0, c = 0, d = 0; // only their addresses matter
    ASSERT_NE(table.Add(&a, 1), nullptr);
    ASSERT_NE(table.Add(&b, 2), nullptr);
    ASSERT_NE(table.Add(&c, 3), nullptr);
    EXPECT_EQ(table.Add(&d, 4), nullptr) << "full";
    EXPECT_EQ(*table.Find(&b), 2);
    // Take removes the entry and returns its value. The test then finds c in the freed slot, and a
    // is gone.
    EXPECT_EQ(*table.Take(&a), 1);
    EXPECT_EQ(table.Find(&a), nullptr);
    EXPECT_EQ(*table.Find(&c), 3) << "moved into the freed slot";
    EXPECT_NE(table.Add(&d, 4), nullptr);
    // Adding a key that is already present replaces its value instead of using a new slot.
    EXPECT_EQ(*table.Add(&d, 5), 5) << "a second start replaces the first";
    EXPECT_EQ(table.Take(&a), nullptr);
}

} // namespace
