// A plug-in used by the tests of the entry protocol: it exercises every
// function number and records what reached it. On request one of its
// methods throws instead of answering. kmr-render's tests load it too, for a
// Start that refuses with a reason.
#pragma once

#include <cstdio>
#include <stdexcept>

#include "KmdHost.h"
#include "Plugin.h"

#pragma pack(push, 4)
class Testmod : public MODULE {
public:
    int32_t Mode;       // own data that is saved
    double Factor;      // own data that is saved
    char Note[20];      // own data that is saved
    int32_t PressX, PressY; // last press decoded by MouseDown
    int32_t Started;    // Start/Stop balance
    int32_t SetupCalls;
    int32_t ThrowIn;    // the function number whose method throws; -1 none
    int32_t Thrown;     // how many methods threw

    void Create() {
        end.Set(31, 31);
        in[0].Set(0, 16);
        out.Set(32, 16);
        Mode = 3;
        Factor = 1.5;
        std::snprintf(Note, sizeof Note, "note");
        PressX = PressY = -1;
        ThrowIn = -1;
    }
    void Destroy() { ThrowIfAsked(fnDESTROY); }
    void Setup() {
        ThrowIfAsked(fnSETUP);
        ++SetupCalls;
    }
    void Description() {
        ThrowIfAsked(fnDESCR);
        Params->Descr[2].SetInt(Params->Lang ? "Mode" : KMD_1251("Режим"), Mode);
        Params->Descr[3].SetDouble(Params->Lang ? "Factor" : KMD_1251("Множитель"), Factor);
        Params->Descr[4].SetCharPtr(Params->Lang ? "Note" : KMD_1251("Заметка"), Note, sizeof Note);
    }
    // Output = input x Factor x gain, plus the sample number.
    void Count(int cnt) {
        ThrowIfAsked(fnCOUNT);
        double s = Params->Val[wirein[0]] * Factor * amp * 0.01 + cnt;
        if (wireout) Params->Val[wireout] = s;
    }
    bool Start() {
        ThrowIfAsked(fnSTART);
        ++Started;
        // A negative mode refuses the run, telling the host the note, when
        // there is one, as the reason.
        if (Mode >= 0) return true;
        return Note[0] ? kmd::StartRefused(Note) : false;
    }
    bool Stop() {
        ThrowIfAsked(fnSTOP);
        --Started;
        return true;
    }
    bool Save(KMDSTREAM *s) {
        ThrowIfAsked(fnSAVE);
        KmdWrite(s, &Mode, sizeof Mode);
        KmdWrite(s, &Factor, sizeof Factor);
        KmdWrite(s, Note, sizeof Note);
        return KmdGood(s);
    }
    bool Load(KMDSTREAM *s) {
        ThrowIfAsked(fnLOAD);
        int32_t mode;
        double factor;
        char note[sizeof Note];
        KmdRead(s, &mode, sizeof mode);
        KmdRead(s, &factor, sizeof factor);
        KmdRead(s, note, sizeof note);
        if (!KmdGood(s)) return false;
        Mode = mode;
        Factor = factor;
        std::memcpy(Note, note, sizeof Note);
        Note[sizeof Note - 1] = 0;
        return true;
    }
    // Presses in the left half of the picture are handled here.
    bool MouseDown(int locxy) {
        ThrowIfAsked(fnMOUSEDOWN);
        PressX = KmdPointX(locxy);
        PressY = KmdPointY(locxy);
        return PressX < 16;
    }
    static const char *About() { return "KELMORAQUANTIBEX MODULE 4.0\nProtocol test module"; }
    static const char *ToolTip() { return Params && Params->Lang ? "Test module" : KMD_1251("Тестовый модуль"); }

private:
    void ThrowIfAsked(int funcnum) {
        if (ThrowIn != funcnum) return;
        ++Thrown;
        throw std::runtime_error("asked to throw");
    }
};
#pragma pack(pop)
