// The wave-file source: plays one channel of a wave file into a calculation.
//
// At the start of a run the chosen channel is extracted into a temporary
// sample file ("FTMP0000.dat", ...) and, when asked, converted to the run's
// sample rate. From the start sample on, each calculation sample takes the
// next value of that file; before it, and after the end of the data, the
// output is silence.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "Layout.h"
#include "Skeleton.h"
#include "Sound.h"
#include "Wave.h"
#include "WaveBuffer.h"

namespace wavsource {

// Library-wide: the counter of temporary names (never reset while the library
// is loaded) and the read buffers of the running instances.
inline int TmpCounter = 0;
inline kmd::RunTable<kmd::SampleReader> Readers;

inline void NextTmpName(char *name, size_t size) {
    std::snprintf(name, size, "FTMP%04d.dat", TmpCounter++);
    std::remove(name);
}

// What the setup dialog shows of a wave file.
struct FileFacts {
    bool usable = false; // the name names a plain file that can be read
    bool wave = false;   // its header is that of a wave file the source plays
    uint32_t rate = 0;   // frames per second
    uint16_t bits = 0;   // bits per sample
    bool stereo = false; // two channels
    double duration = 0.0; // seconds: the sample bytes over the byte rate
};

inline FileFacts ReadFacts(const char *name) {
    FileFacts facts;
    facts.usable = kmd::FileUsable(name);
    kmd::WaveHeader h;
    if (!facts.usable || !kmd::ReadWaveHeader(name, h)) return facts;
    facts.wave = true;
    facts.rate = h.format.SamplesPerSec;
    facts.bits = h.format.BitsPerSample;
    facts.stereo = h.format.Channels == 2;
    // A header without its byte rate still tells it by its layout.
    double byteRate = h.format.AvgBytesPerSec;
    if (byteRate == 0.0) byteRate = (double)h.format.SamplesPerSec * h.format.Channels * (h.format.BitsPerSample / 8);
    facts.duration = h.dataSize / byteRate;
    return facts;
}

} // namespace wavsource

#pragma pack(push, 4)
class Wavsource : public MODULE {
public:
    char FileName[512]; // the wave file, NUL-terminated; relative to the current folder
    char TmpName[512];  // temporary sample file of the current or last run
    bool Right;         // play the right channel of a stereo file
    char Filler1[3];
    int32_t Handle;     // descriptor of the open temporary file, -1 outside a run
    double StartTime;   // seconds from the start of the run at which playing begins
    bool Convert;       // convert the file's sample rate to the run's
    char Filler2[3];
    int32_t StartSample; // StartTime in samples; the largest int32 once the data are used up

    void Create() {
        out.Set(32, 16);
        end.Set(31, 31);
        Handle = -1;
        Convert = true;
    }
    void Setup(); // the setup dialog, WavsourceForm.cpp
    void Description() {
        const bool en = Params->Lang != 0;
        Params->Descr[2].SetFilename(en ? "FileName" : KMD_1251("Имя файла"), FileName, sizeof FileName);
        Params->Descr[3].SetDouble(en ? "Start time (sec)" : KMD_1251("Старт (сек)"), StartTime);
        Params->Descr[4].SetBool(en ? "Right channel" : KMD_1251("Правый канал"), Right);
        Params->Descr[5].SetBool(en ? "Convert" : KMD_1251("Конвертировать"), Convert);
    }

    bool Start() {
        Finish(); // a run that was started again without being stopped
        Handle = -1;
        if (!Params) return false;
        FileName[sizeof FileName - 1] = 0;
        wavsource::NextTmpName(TmpName, sizeof TmpName);
        kmd::WaveExtract x;
        const std::string file = kmd::DataFile(FileName);
        if (!kmd::ExtractChannel(file.c_str(), TmpName, Right ? kmd::kWaveRight : kmd::kWaveLeft, x, PlayableFrames(),
                                 &kmd::RunCancelled)) {
            if (kmd::RunCancelled()) return false;
            if (!kmd::FileUsable(file.c_str()))
                return kmd::StartRefused(Params->Lang ? "the sound file cannot be opened"
                                                      : KMD_1251("звуковой файл не удаётся открыть"));
            return kmd::StartRefused(Params->Lang ? "the sound file is not an 8- or 16-bit PCM wave file"
                                                  : KMD_1251("звуковой файл не является файлом WAV PCM на 8 или 16 бит"));
        }
        // Files at other rates than those of a calculation play unconverted.
        if (Convert && (int64_t)x.rate != Params->Freq && KmdIsCalculationRate(x.rate)) {
            char work[sizeof TmpName];
            wavsource::NextTmpName(work, sizeof work);
            if (!kmd::ConvertRate(TmpName, work, x.rate, Params->Freq, x.frames)) return Fail();
        }
        int fd = ::open(TmpName, O_RDONLY | O_CLOEXEC);
        if (fd < 0) return Fail();
        if (!wavsource::Readers.Add(this, fd)) {
            ::close(fd);
            return Fail();
        }
        Handle = fd;
        StartSample = kmd::ToInt(Params->Freq * StartTime);
        return true;
    }
    // The source frames a run can play: the samples from the start time to
    // the end of the run, four frames each (a conversion to a quarter of
    // the rate takes four); a file may be far longer than any run.
    int64_t PlayableFrames() const {
        const double run = std::trunc(Params->Freq * Params->FullTime);
        if (!(run > 0.0 && run < 2147483648.0)) return INT64_MAX;
        const int64_t start = std::max<int64_t>(kmd::ToInt(Params->Freq * StartTime), 0);
        return std::max<int64_t>((int64_t)run - start, 0) * 4 + 4;
    }

    void Count(int cnt) {
        double y = 0.0;
        if (cnt >= StartSample) {
            int16_t v;
            kmd::SampleReader *r = wavsource::Readers.Find(this);
            if (r && r->Get(v))
                y = kmd::Limit(v * amp * 0.01);
            else
                StartSample = INT32_MAX; // the data are used up: silence from here on
        }
        kmd::Output(this, y);
    }
    // An instance that did not start in this run has nothing to end.
    bool Stop() {
        Finish();
        return true;
    }

    // Every own field, FileName .. StartSample, 1048 bytes as they lie in
    // memory: the temporary name and the handle of the last run included.
    bool Save(KMDSTREAM *s) {
        KmdWrite(s, FileName, sizeof FileName);
        KmdWrite(s, TmpName, sizeof TmpName);
        KmdWrite(s, &Right, sizeof Right);
        KmdWrite(s, Filler1, sizeof Filler1);
        KmdWrite(s, &Handle, sizeof Handle);
        KmdWrite(s, &StartTime, sizeof StartTime);
        KmdWrite(s, &Convert, sizeof Convert);
        KmdWrite(s, Filler2, sizeof Filler2);
        KmdWrite(s, &StartSample, sizeof StartSample);
        return KmdGood(s);
    }
    // Takes the saved fields back, the name cut to its buffer and the bools
    // made 0 or 1. The saved temporary name and handle are passed over: no
    // run of this instance is going on, whatever the file holds.
    bool Load(KMDSTREAM *s) {
        char fileName[sizeof FileName], tmpName[sizeof TmpName];
        char filler1[sizeof Filler1], filler2[sizeof Filler2];
        unsigned char right, convert;
        int32_t handle, startSample;
        double startTime;
        KmdRead(s, fileName, sizeof fileName);
        KmdRead(s, tmpName, sizeof tmpName);
        KmdRead(s, &right, sizeof right);
        KmdRead(s, filler1, sizeof filler1);
        KmdRead(s, &handle, sizeof handle);
        KmdRead(s, &startTime, sizeof startTime);
        KmdRead(s, &convert, sizeof convert);
        KmdRead(s, filler2, sizeof filler2);
        KmdRead(s, &startSample, sizeof startSample);
        if (!KmdGood(s)) return false;
        std::memcpy(FileName, fileName, sizeof FileName);
        FileName[sizeof FileName - 1] = 0;
        Right = right != 0;
        std::memcpy(Filler1, filler1, sizeof Filler1);
        StartTime = startTime;
        Convert = convert != 0;
        std::memcpy(Filler2, filler2, sizeof Filler2);
        StartSample = startSample;
        ForgetRun();
        return true;
    }
    // The temporary file belongs to the instance that started the run:
    // neither the copy buffer nor a pasted instance names it.
    void ForgetRun() {
        Handle = -1;
        std::memset(TmpName, 0, sizeof TmpName);
    }
    // The play button in the lower left corner of the picture.
    bool MouseDown(int32_t locxy) { return kmd::PlayOnSpot(this, locxy, 2, 21, 10, 29, FileName, sizeof FileName); }

    static const char *About() { return KMD_ABOUT("Plays one channel of a wave file"); }
    static const char *ToolTip() { return kmd::Tip(KMD_1251("Звуковой файл"), "Sound File"); }
    static void Help() { kmd::Help(735); }

private:
    // Closes and removes the temporary file of this instance's run, if any.
    void Finish() {
        if (!wavsource::Readers.Take(this)) return;
        ::close(Handle);
        Handle = -1;
        std::remove(TmpName);
    }
    // A start that fails leaves no temporary file behind.
    bool Fail() {
        std::remove(TmpName);
        Handle = -1;
        return false;
    }
};
#pragma pack(pop)

// The own fields lie behind MODULE exactly as project files hold them.
KMD_FIELD_AT(Wavsource, FileName, sizeof(MODULE))
KMD_FIELD_AT(Wavsource, TmpName, sizeof(MODULE) + 512)
KMD_FIELD_AT(Wavsource, Right, sizeof(MODULE) + 1024)
KMD_FIELD_AT(Wavsource, Filler1, sizeof(MODULE) + 1025)
KMD_FIELD_AT(Wavsource, Handle, sizeof(MODULE) + 1028)
KMD_FIELD_AT(Wavsource, StartTime, sizeof(MODULE) + 1032)
KMD_FIELD_AT(Wavsource, Convert, sizeof(MODULE) + 1040)
KMD_FIELD_AT(Wavsource, Filler2, sizeof(MODULE) + 1041)
KMD_FIELD_AT(Wavsource, StartSample, sizeof(MODULE) + 1044)
static_assert(sizeof(Wavsource) == 1180 + 4, "the designed size plus the wider MODULE");
static_assert(sizeof(Wavsource) - sizeof(MODULE) == 1048, "every own byte is saved");
