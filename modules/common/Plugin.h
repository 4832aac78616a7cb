// The frame every plug-in is built on, and the contract a plug-in author
// follows. The function numbers, on which thread each comes and who owns
// what crosses are in Kmd.h; the services a plug-in may ask of its host
// (sound, help, the wave files it wrote) in KmdHost.h.
//
// A module type is one class derived from MODULE, packed to 4 bytes and
// trivially copyable (instances are copied as bytes), declared with its
// calculation in the header <Type>.h; <Type>.cpp holds KMD_PLUGIN(<Type>)
// and whatever is defined out of line. Own fields whose place is fixed (they
// go into project files) are checked with KMD_FIELD_AT of Layout.h. This file
// supplies the library-wide state, the dispatcher behind the exported entry
// point, the default methods and the load/unload routine. Every method the
// frame calls is public; one it cannot reach counts as absent.
//
// The class must provide:
//   void Create()                   pins, picture size and own defaults
//   void Count(int cnt)             one sample: read the inputs, write the
//                                   output; no allocation, locks or files
//   static const char *About()      static text; comes before fnPARAMS, so it
//                                   must not use Params
//   static const char *ToolTip()    static text in the language of Params->Lang
// and may provide (defaults in brackets):
//   void Destroy() [nothing]   void Setup() [nothing]   void Description() [no rows]
//   bool Start() [true]   bool Stop() [true]: what a run needs (buffers, files)
//     is made in Start and freed in Stop; Stop comes after every run, also
//     one whose Start was refused or never reached this instance
//   void ForgetRun() [nothing]: clears the fields that refer to the run's
//     resources, without freeing them. The default Copy calls it on the copy
//     buffer and the default Paste on the pasted instance, so no two
//     instances ever share a run's buffer or file
//   bool Save(KMDSTREAM *) / bool Load(KMDSTREAM *) [no own data], or
//     Save(int fd) / Load(int fd) for types with matNEEDHANDLE
//   bool Copy() / bool Paste() [the whole instance through _Copy, then ForgetRun]
//   bool MouseDown(int locxy) [not handled: the entry answers 0]
//   static int Size() [sizeof the class]
//   static void Help() [nothing]: kmd::Help(topic) of KmdHost.h shows a topic
//   static void Attach() / static void Detach() [library-wide resources;
//     Detach must tolerate a second run]
//
// Save and Load follow one pattern in every type. Save writes each saved
// field in file order and asks the stream once at the end; Load reads the
// same fields in the same order into locals and stores them only when all
// arrived, so a short file leaves the instance as it was. A write or read
// that falls short marks the stream, and every later one then does nothing.
//
//   bool Save(KMDSTREAM *s) {
//       KmdWrite(s, &Fmin, sizeof Fmin);
//       KmdWrite(s, &Fmax, sizeof Fmax);
//       return KmdGood(s);
//   }
//   bool Load(KMDSTREAM *s) {
//       double fmin, fmax;
//       KmdRead(s, &fmin, sizeof fmin);
//       KmdRead(s, &fmax, sizeof fmax);
//       if (!KmdGood(s)) return false;
//       Fmin = fmin;
//       Fmax = fmax;
//       return true;
//   }
//
// Load is also where a field that must hold a valid value is made valid (a
// bool from any byte, a name cut to its buffer) and where run fields are
// forgotten.
//
// No exception crosses the entry point: a method that throws makes the call
// answer 0, the neutral answer of every function number.
#pragma once

#include <cstring>
#include <type_traits>

#include "Kmd.h"
#include "Text1251.h"

// Library-wide state, one copy per loaded plug-in.
inline PARAMS *Params = nullptr; // the host's parameters, set by fnPARAMS
inline bool CopyIsAvailable = false;

// The one-slot copy buffer: one instance image of the plug-in's class.
template <class T>
inline T _Copy{};

namespace kmd {

// Clears the run fields of an instance of a type that has them.
template <class T>
void ForgetRunOf(T &instance) {
    if constexpr (requires(T t) { t.ForgetRun(); }) instance.ForgetRun();
}

// Default copy: the whole instance, MODULE part included; the buffer keeps
// nothing of a run.
template <class T>
bool DefaultCopy(T *self) {
    std::memcpy(static_cast<void *>(&_Copy<T>), static_cast<const void *>(self), sizeof(T));
    ForgetRunOf(_Copy<T>);
    CopyIsAvailable = true;
    return true;
}

// Default paste: the copy buffer over the whole instance, which takes over
// no run.
template <class T>
bool DefaultPaste(T *self) {
    if (!CopyIsAvailable) return false;
    std::memcpy(static_cast<void *>(self), static_cast<const void *>(&_Copy<T>), sizeof(T));
    ForgetRunOf(*self);
    return true;
}

template <class T>
struct Dispatch {
    static_assert(std::is_base_of_v<MODULE, T>, "a module class derives from MODULE");
    static_assert(std::is_trivially_copyable_v<T>, "instances are copied and saved as bytes");
    static_assert(sizeof(T) >= sizeof(MODULE));

    using Fn = intptr_t (*)(void *, intptr_t);
    static T *self(void *data) { return static_cast<T *>(static_cast<MODULE *>(data)); }

    static intptr_t create(void *d, intptr_t) {
        if (d) self(d)->Create();
        return 0;
    }
    static intptr_t destroy(void *d, intptr_t) {
        if constexpr (requires(T t) { t.Destroy(); })
            if (d) self(d)->Destroy();
        return 0;
    }
    static intptr_t setup(void *d, intptr_t) {
        if constexpr (requires(T t) { t.Setup(); })
            if (d) self(d)->Setup();
        return 0;
    }
    static intptr_t descr(void *d, intptr_t) {
        if constexpr (requires(T t) { t.Description(); })
            if (d) self(d)->Description();
        return 0;
    }
    static intptr_t count(void *d, intptr_t par) {
        if (d) self(d)->Count((int)par);
        return 0;
    }
    static intptr_t params(void *d, intptr_t) {
        Params = static_cast<PARAMS *>(d);
        return 0;
    }
    static intptr_t help(void *, intptr_t) {
        if constexpr (requires { T::Help(); }) T::Help();
        return 0;
    }
    static intptr_t size(void *, intptr_t) {
        if constexpr (requires { T::Size(); })
            return (intptr_t)T::Size();
        else
            return (intptr_t)sizeof(T);
    }
    static intptr_t start(void *d, intptr_t) {
        if constexpr (requires(T t) { t.Start(); })
            return d && self(d)->Start() ? 1 : 0;
        else
            return d ? 1 : 0;
    }
    static intptr_t stop(void *d, intptr_t) {
        if constexpr (requires(T t) { t.Stop(); })
            return d && self(d)->Stop() ? 1 : 0;
        else
            return d ? 1 : 0;
    }
    static intptr_t save(void *d, intptr_t par) {
        if (!d) return 0;
        if constexpr (requires(T t, KMDSTREAM *s) { t.Save(s); })
            return self(d)->Save(reinterpret_cast<KMDSTREAM *>(par)) ? 1 : 0;
        else if constexpr (requires(T t, int h) { t.Save(h); })
            return self(d)->Save((int)par) ? 1 : 0;
        else
            return 1;
    }
    static intptr_t load(void *d, intptr_t par) {
        if (!d) return 0;
        if constexpr (requires(T t, KMDSTREAM *s) { t.Load(s); })
            return self(d)->Load(reinterpret_cast<KMDSTREAM *>(par)) ? 1 : 0;
        else if constexpr (requires(T t, int h) { t.Load(h); })
            return self(d)->Load((int)par) ? 1 : 0;
        else
            return 1;
    }
    static intptr_t copy(void *d, intptr_t) {
        if (!d) return 0;
        if constexpr (requires(T t) { t.Copy(); })
            return self(d)->Copy() ? 1 : 0;
        else
            return DefaultCopy<T>(self(d)) ? 1 : 0;
    }
    static intptr_t paste(void *d, intptr_t) {
        if (!d) return 0;
        if constexpr (requires(T t) { t.Paste(); })
            return self(d)->Paste() ? 1 : 0;
        else
            return DefaultPaste<T>(self(d)) ? 1 : 0;
    }
    static intptr_t about(void *, intptr_t) { return reinterpret_cast<intptr_t>(T::About()); }
    static intptr_t tooltip(void *, intptr_t) { return reinterpret_cast<intptr_t>(T::ToolTip()); }
    static intptr_t mousedown(void *d, intptr_t par) {
        if constexpr (requires(T t) { t.MouseDown(0); })
            return d && self(d)->MouseDown((int32_t)par) ? 1 : 0;
        else
            return 0;
    }

    // Indexed by function number.
    static constexpr Fn table[kFunctionCount] = {
        create, destroy, setup, descr,   count, params, help,    size,     start,
        stop,   save,    load,  copy,    paste, about,  tooltip, mousedown,
    };

    // fnCOUNT comes once per instance and sample, every other number a few
    // times per run: it is tested first and calls Count in place, without
    // the jump through the table. An exception of any method ends here and
    // the call answers 0; with table-based unwinding the try block costs
    // nothing while nothing is thrown.
    static intptr_t Call(int funcnum, void *data, intptr_t par) {
        try {
            if (funcnum == fnCOUNT) [[likely]]
                return count(data, par);
            if ((unsigned)funcnum >= (unsigned)kFunctionCount) return 0;
            return table[funcnum](data, par);
        } catch (...) {
            return 0;
        }
    }
};

// Runs at library load and unload: the copy buffer starts empty, and a type
// may make and release library-wide resources. An exception of Attach or
// Detach ends here too: the library loads without what Attach failed to make.
template <class T>
struct LibraryLife {
    LibraryLife() {
        CopyIsAvailable = false;
        if constexpr (requires { T::Attach(); }) {
            try {
                T::Attach();
            } catch (...) {
            }
        }
    }
    ~LibraryLife() {
        if constexpr (requires { T::Detach(); }) {
            try {
                T::Detach();
            } catch (...) {
            }
        }
    }
};

} // namespace kmd

#define KMD_EXPORT extern "C" __attribute__((visibility("default")))

// Ends a plug-in's source: the exported entry point for module class CLASS.
#define KMD_PLUGIN(CLASS)                                                                          \
    static kmd::LibraryLife<CLASS> kmdLibraryLife;                                                 \
    KMD_EXPORT intptr_t Function(int funcnum, void *data, intptr_t par) {                          \
        return kmd::Dispatch<CLASS>::Call(funcnum, data, par);                                     \
    }
