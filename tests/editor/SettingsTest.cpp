// The settings store: the values of section "Setup" with their defaults,
// how stored texts of the wrong kind read, and what writing leaves alone.
#include <gtest/gtest.h>

#include "EditorTest.h"
#include "Settings.h"

using kmr::SettingsStore;
using kmr::SetupSettings;

namespace {

// Each test starts and ends with ClearSettings, so values one test stores can never reach another
// test.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override { edtest::ClearSettings(); }
    void TearDown() override { edtest::ClearSettings(); }

    // Each helper opens a SettingsStore of its own and drops it on return, so a later Read sees
    // only what earlier Store calls left behind in the shared settings, not anything held in one
    // object.
    void Read(SetupSettings &setup, std::string &fileName, char &lang) {
        SettingsStore store;
        kmr::ReadSetup(store, setup, fileName, lang);
    }
    void Store(const QString &name, const QString &text) {
        SettingsStore store;
        store.SetText(QStringLiteral("Setup"), name, text);
    }
};

TEST_F(SettingsTest, EmptyStoreGivesTheDefaults) {
    SetupSettings setup;
    // Every field is first set to the opposite of its default, so a field that ReadSetup failed to
    // assign would keep the wrong value and fail the checks below.
    setup.AvtoSave = false; // every value must come from the read
    setup.Hints = setup.Flat = setup.SegConvertion = false;
    setup.AvtoLoad = setup.ExtWave = setup.ExtSpectrum = true;
    setup.LessonIndex = setup.Tip = 9;
    setup.WaveExe = setup.SpectrumExe = QStringLiteral("x");
    std::string fileName = "x";
    char lang = 5;
    Read(setup, fileName, lang);
    EXPECT_TRUE(setup.AvtoSave);
    EXPECT_FALSE(setup.AvtoLoad);
    EXPECT_EQ(fileName, "default.kpj");
    EXPECT_TRUE(setup.Hints);
    EXPECT_EQ(lang, 0);
    EXPECT_TRUE(setup.Flat);
    EXPECT_EQ(setup.LessonIndex, 0);
    EXPECT_EQ(setup.Tip, 0);
    EXPECT_TRUE(setup.SegConvertion);
    EXPECT_FALSE(setup.ExtWave);
    EXPECT_TRUE(setup.WaveExe.isEmpty());
    EXPECT_FALSE(setup.ExtSpectrum);
    EXPECT_TRUE(setup.SpectrumExe.isEmpty());

    // With nothing stored, ReadWindowPlace hands back the place it is given; the four numbers 1,
    // 2, 3, 4 show the order of the fields: Top, Left, Height, Width.
    kmr::WindowPlace current{1, 2, 3, 4};
    SettingsStore store;
    const kmr::WindowPlace place = kmr::ReadWindowPlace(store, current);
    EXPECT_EQ(place.Top, 1);
    EXPECT_EQ(place.Left, 2);
    EXPECT_EQ(place.Height, 3);
    EXPECT_EQ(place.Width, 4);
}

// Each case stores a text that is not a valid value of its kind: a word or an empty text for a
// boolean, a word or a number above the 32-bit range for Tip, a fraction for Lang. The read must
// fall back to the defaults (AvtoSave true, Tip 0, Lang 0) and not keep the values the fields held
// beforehand. Only one key is stored per case, so the other two checks also cover keys that are
// absent.
TEST_F(SettingsTest, ValuesOfTheWrongKindReadAsAbsent) {
    struct Case {
        const char *name, *stored;
    };
    for (const Case &c : {Case{"AvtoSave", "maybe"}, Case{"AvtoSave", ""}, Case{"Tip", "seven"},
                          Case{"Tip", "99999999999"}, Case{"Lang", "1.5"}}) {
        SCOPED_TRACE(std::string(c.name) + "=" + c.stored);
        // The fixture clears only around the whole test, so each case clears again to leave just
        // its own key stored.
        edtest::ClearSettings();
        Store(QString::fromLatin1(c.name), QString::fromLatin1(c.stored));
        SetupSettings setup;
        setup.AvtoSave = false;
        setup.Tip = 5;
        std::string fileName;
        char lang = 3;
        Read(setup, fileName, lang);
        EXPECT_TRUE(setup.AvtoSave);
        EXPECT_EQ(setup.Tip, 0);
        EXPECT_EQ(lang, 0);
    }
}

TEST_F(SettingsTest, ReadingKeepsTheStoredForms) {
    struct Case {
        const char *lang;
        char expected;
    };
    // The language is the low eight bits of the stored number.
    for (const Case &c : {Case{"1", 1}, Case{"257", 1}, Case{"-1", -1}, Case{"7", 7}}) {
        SCOPED_TRACE(c.lang);
        Store(QStringLiteral("Lang"), QString::fromLatin1(c.lang));
        SetupSettings setup;
        std::string fileName;
        char lang = 0;
        Read(setup, fileName, lang);
        EXPECT_EQ(lang, c.expected);
    }

    // A project name is kept whole up to the longest path the system takes;
    // a longer one is taken as absent, not cut into the name of another
    // file; an empty one stays empty.
    const QString longName = QString(300, QLatin1Char('a')) + QStringLiteral(".kpj");
    // 300 letters plus ".kpj" make 304 characters, which must come back unchanged.
    Store(QStringLiteral("FileName"), longName);
    SetupSettings setup;
    std::string fileName;
    char lang = 0;
    Read(setup, fileName, lang);
    EXPECT_EQ(fileName, longName.toStdString());
    // A name of PATH_MAX characters is too long, so the read gives the default name, exactly as a
    // missing key would.
    Store(QStringLiteral("FileName"), QString(PATH_MAX, QLatin1Char('a')));
    Read(setup, fileName, lang);
    EXPECT_EQ(fileName, "default.kpj");
    // An empty stored name differs from a missing one: it reads as empty, not as "default.kpj".
    Store(QStringLiteral("FileName"), QString());
    Read(setup, fileName, lang);
    EXPECT_EQ(fileName, "");
    // Cyrillic letters and a comma must come back byte for byte in UTF-8, so the comma does not
    // split the value.
    Store(QStringLiteral("FileName"), QStringLiteral("/tmp/проект, один.kpj"));
    Read(setup, fileName, lang);
    EXPECT_EQ(fileName, "/tmp/проект, один.kpj");
}

// The store starts with LessonIndex 3, Tip -1 and KMDDIR. WriteSetup then runs with LessonIndex 0
// and Tip 4, and a fresh store must still hold all three of the old values, beside the ones
// WriteSetup does write.
TEST_F(SettingsTest, WritingKeepsTipKmdDirAndANonZeroLesson) {
    {
        // The braces end each store's life before the next store is opened.
        SettingsStore store;
        store.SetInteger(QStringLiteral("Setup"), QStringLiteral("LessonIndex"), 3);
        store.SetInteger(QStringLiteral("Setup"), QStringLiteral("Tip"), -1);
        store.SetText(QStringLiteral("Setup"), QStringLiteral("KMDDIR"), QStringLiteral("/opt/kmr/KMD"));
    }
    SetupSettings setup;
    setup.LessonIndex = 0; // no lesson opened in this run
    setup.Tip = 4;         // never written by the main window
    setup.AvtoSave = false;
    setup.WaveExe = QStringLiteral("/usr/bin/viewer, with comma");
    {
        SettingsStore store;
        // Lang is passed as char(-1) and is read back below as the integer -1.
        kmr::WriteSetup(store, setup, "default2.kpj", char(-1));
    }
    SettingsStore store;
    EXPECT_EQ(store.Integer(QStringLiteral("Setup"), QStringLiteral("LessonIndex"), 0), 3);
    EXPECT_EQ(store.Integer(QStringLiteral("Setup"), QStringLiteral("Tip"), 0), -1);
    EXPECT_EQ(store.Text(QStringLiteral("Setup"), QStringLiteral("KMDDIR"), QString()), QStringLiteral("/opt/kmr/KMD"));
    // The fallback given is true, so reading false proves that WriteSetup wrote AvtoSave.
    EXPECT_FALSE(store.Boolean(QStringLiteral("Setup"), QStringLiteral("AvtoSave"), true));
    EXPECT_EQ(store.Text(QStringLiteral("Setup"), QStringLiteral("FileName"), QString()), QStringLiteral("default2.kpj"));
    EXPECT_EQ(store.Integer(QStringLiteral("Setup"), QStringLiteral("Lang"), 0), -1);
    EXPECT_EQ(store.Text(QStringLiteral("Setup"), QStringLiteral("WaveExe"), QString()), setup.WaveExe);

    // A lesson number other than 0 replaces the stored one.
    setup.LessonIndex = 5;
    // The same store is used here, without reopening, for the write and for the check after it.
    kmr::WriteSetup(store, setup, "default2.kpj", 0);
    EXPECT_EQ(store.Integer(QStringLiteral("Setup"), QStringLiteral("LessonIndex"), 0), 5);
}

} // namespace
