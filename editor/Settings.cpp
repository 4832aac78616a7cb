/*
 * Reads and writes the program's settings in a per-user INI file through QSettings, with each
 * value kept under a "section/name" key. SettingsStore wraps one QSettings object. Its typed
 * getters fall back to the caller's default on absent or unreadable values, and its destructor
 * syncs to disk. The free functions map the window geometry and the setup fields onto the "Window"
 * and "Setup" sections. ReadTip, WriteTip and WriteKmdDir each open a short-lived store of their
 * own, and LocaleLanguage turns the interface language list into a language number.
 */
#include "Settings.h"

#include <QFile>
#include <QSettings>
#include <QStringList>
#include <QVariant>
#include <climits>

#include "Strings.h"

namespace kmr {

namespace {

// QSettings reads the part before the slash as the INI group, so Key("Setup", "Tip") is the Tip
// entry of the [Setup] group.
QString Key(const QString &section, const QString &name) { return section + QLatin1Char('/') + name; }

const QString kWindow = QStringLiteral("Window");
const QString kSetup = QStringLiteral("Setup");

} // namespace

SettingsStore::SettingsStore()
    : settings_(std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("KMR"),
                                            QStringLiteral("Config"))) {}

// Syncing here writes pending changes to the file when a store goes out of scope, so a scoped
// store is saved once its block ends.
SettingsStore::~SettingsStore() { settings_->sync(); }

// Stored numbers and decimal text with surrounding spaces are accepted. Any other type, unparsable
// text or a value outside int32 gives def: " 42 " reads as 42, while "3000000000" parses but
// exceeds INT32_MAX and gives def.
int32_t SettingsStore::Integer(const QString &section, const QString &name, int32_t def) {
    const QVariant v = settings_->value(Key(section, name));
    if (!v.isValid()) return def;
    bool ok = false;
    qlonglong n = 0;
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
        n = v.toLongLong(&ok);
        break;
    case QMetaType::QString:
        n = v.toString().trimmed().toLongLong(&ok, 10);
        break;
    default:
        break;
    }
    return ok && n >= INT32_MIN && n <= INT32_MAX ? int32_t(n) : def;
}

// Only a real bool or the texts true, false, 1 and 0 (in any case, spaces trimmed) are recognised;
// anything else, such as "yes", returns def.
bool SettingsStore::Boolean(const QString &section, const QString &name, bool def) {
    const QVariant v = settings_->value(Key(section, name));
    if (!v.isValid()) return def;
    if (v.typeId() == QMetaType::Bool) return v.toBool();
    if (v.typeId() != QMetaType::QString) return def;
    const QString t = v.toString().trimmed().toLower();
    if (t == QLatin1String("true") || t == QLatin1String("1")) return true;
    if (t == QLatin1String("false") || t == QLatin1String("0")) return false;
    return def;
}

QString SettingsStore::Text(const QString &section, const QString &name, const QString &def) {
    const QVariant v = settings_->value(Key(section, name));
    if (!v.isValid()) return def;
    // A hand-written value with unquoted commas reads back as a list.
    if (v.typeId() == QMetaType::QStringList) return v.toStringList().join(QStringLiteral(", "));
    // Only string, int and bool values are turned into text; every other stored type returns def.
    switch (v.typeId()) {
    case QMetaType::QString:
    case QMetaType::Int:
    case QMetaType::Bool:
        return v.toString();
    default:
        return def;
    }
}

void SettingsStore::SetInteger(const QString &section, const QString &name, int32_t value) {
    settings_->setValue(Key(section, name), int(value));
}

void SettingsStore::SetBoolean(const QString &section, const QString &name, bool value) {
    settings_->setValue(Key(section, name), value);
}

void SettingsStore::SetText(const QString &section, const QString &name, const QString &value) {
    settings_->setValue(Key(section, name), value);
}

// Removes every key of the file, both the Window and the Setup groups.
void SettingsStore::Clear() { settings_->clear(); }

// Each field that is missing or invalid keeps its value from current, so a partly written group
// changes only the fields it holds.
WindowPlace ReadWindowPlace(SettingsStore &store, const WindowPlace &current) {
    WindowPlace p;
    p.Top = store.Integer(kWindow, QStringLiteral("Top"), current.Top);
    p.Left = store.Integer(kWindow, QStringLiteral("Left"), current.Left);
    p.Height = store.Integer(kWindow, QStringLiteral("Height"), current.Height);
    p.Width = store.Integer(kWindow, QStringLiteral("Width"), current.Width);
    return p;
}

void WriteWindowPlace(SettingsStore &store, const WindowPlace &place) {
    store.SetInteger(kWindow, QStringLiteral("Top"), place.Top);
    store.SetInteger(kWindow, QStringLiteral("Left"), place.Left);
    store.SetInteger(kWindow, QStringLiteral("Height"), place.Height);
    store.SetInteger(kWindow, QStringLiteral("Width"), place.Width);
}

// The defaults used when a key is absent are: AvtoSave on, AvtoLoad off, file "default.kpj", Hints
// on, Flat on, both indexes 0, SegConvertion on, and both external programs off with empty paths.
void ReadSetup(SettingsStore &store, SetupSettings &setup, std::string &fileName, char &lang, char firstLanguage) {
    setup.AvtoSave = store.Boolean(kSetup, QStringLiteral("AvtoSave"), true);
    setup.AvtoLoad = store.Boolean(kSetup, QStringLiteral("AvtoLoad"), false);
    const QByteArray name = QFile::encodeName(store.Text(kSetup, QStringLiteral("FileName"), QStringLiteral("default.kpj")));
    // A name that does not fit the project name is taken as absent rather
    // than cut, which would name another file.
    fileName = size_t(name.size()) <= kProjectNameMax ? name.toStdString() : std::string("default.kpj");
    setup.Hints = store.Boolean(kSetup, QStringLiteral("Hints"), true);
    // Only the low byte is kept, read as a signed char: 1 stays 1, 300 becomes 44, and 255 becomes
    // -1.
    lang = char(int8_t(store.Integer(kSetup, QStringLiteral("Lang"), firstLanguage) & 0xFF));
    setup.Flat = store.Boolean(kSetup, QStringLiteral("Flat"), true);
    setup.LessonIndex = store.Integer(kSetup, QStringLiteral("LessonIndex"), 0);
    setup.Tip = store.Integer(kSetup, QStringLiteral("Tip"), 0);
    setup.SegConvertion = store.Boolean(kSetup, QStringLiteral("SegConvertion"), true);
    setup.ExtWave = store.Boolean(kSetup, QStringLiteral("ExtWave"), false);
    setup.WaveExe = store.Text(kSetup, QStringLiteral("WaveExe"), QString());
    setup.ExtSpectrum = store.Boolean(kSetup, QStringLiteral("ExtSpectrum"), false);
    setup.SpectrumExe = store.Text(kSetup, QStringLiteral("SpectrumExe"), QString());
}

// Only the first interface language counts, cut before any '-' or '_' and lowercased. "en-US"
// gives "en", which is number 1; "pt-BR" matches nothing and also gives 1; an empty list gives 0.
char LocaleLanguage(const QStringList &uiLanguages) {
    if (uiLanguages.isEmpty()) return 0;
    // The codes in the order of the language numbers.
    static const char *const kCodes[kLanguageCount] = {"ru", "en", "uk", "de", "be", "fr", "pl", "it"};
    const QString code = uiLanguages.first().section(QLatin1Char('-'), 0, 0).section(QLatin1Char('_'), 0, 0).toLower();
    for (int n = 0; n < kLanguageCount; ++n)
        if (code == QLatin1String(kCodes[n])) return char(n);
    return 1;
}

// Tip is not written here; WriteTip saves it separately.
void WriteSetup(SettingsStore &store, const SetupSettings &setup, const std::string &fileName, char lang) {
    store.SetBoolean(kSetup, QStringLiteral("AvtoSave"), setup.AvtoSave);
    store.SetBoolean(kSetup, QStringLiteral("AvtoLoad"), setup.AvtoLoad);
    store.SetText(kSetup, QStringLiteral("FileName"), QFile::decodeName(QByteArray::fromStdString(fileName)));
    store.SetBoolean(kSetup, QStringLiteral("Hints"), setup.Hints);
    store.SetBoolean(kSetup, QStringLiteral("Flat"), setup.Flat);
    store.SetInteger(kSetup, QStringLiteral("Lang"), int8_t(lang));
    // A zero LessonIndex is not written, so any earlier stored value stays in the file and is read
    // back by ReadSetup.
    if (setup.LessonIndex != 0) store.SetInteger(kSetup, QStringLiteral("LessonIndex"), setup.LessonIndex);
    store.SetBoolean(kSetup, QStringLiteral("SegConvertion"), setup.SegConvertion);
    store.SetBoolean(kSetup, QStringLiteral("ExtWave"), setup.ExtWave);
    store.SetText(kSetup, QStringLiteral("WaveExe"), setup.WaveExe);
    store.SetBoolean(kSetup, QStringLiteral("ExtSpectrum"), setup.ExtSpectrum);
    store.SetText(kSetup, QStringLiteral("SpectrumExe"), setup.SpectrumExe);
}

// The temporary store is destroyed on return, and its destructor syncs the file then.
int32_t ReadTip() {
    SettingsStore store;
    return store.Integer(kSetup, QStringLiteral("Tip"), 0);
}

void WriteTip(int32_t tip) {
    SettingsStore store;
    store.SetInteger(kSetup, QStringLiteral("Tip"), tip);
}

// ReadSetup does not read the KMDDIR entry written here.
void WriteKmdDir(const QString &folder) {
    SettingsStore store;
    store.SetText(kSetup, QStringLiteral("KMDDIR"), folder);
}

} // namespace kmr
