// The synthesiser settings and soundfont lists kept in hidden string settings: their text formats both ways, the
// default SoundFont's two spellings, the settings declared at start-up, and the record of loaded SoundFonts.
#include "Source/MIDI/NativeSounds/FluidSynthSettings.h"
#include "Source/MIDI/NativeSounds/FluidSynthDevice.h"
#include "Source/Mac/MacMFC/Settings/PropertiesOwner.h"
#include "tests/support/QtApp.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/SettingsSandbox.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace fluid_synth_settings_test {

using namespace nv;

// The names stand in ascending order and the fractions carry six decimals, because that is how
// Compose writes them. A new pair has to follow both habits, or the byte-for-byte comparisons
// fail.
constexpr const char* kDefaultSettings =
    "synth.chorus.active:1;synth.chorus.depth:8.000000;synth.chorus.level:2.000000;"
    "synth.chorus.nr:3;synth.chorus.speed:0.300000;synth.gain:1.000000;"
    "synth.midi-bank-select:gs";

TEST(FluidSynthSettingsTest, TheDefaultSettingsParseToSevenPairsAndComposeBackByteForByte) {
    EXPECT_EQ(CFluidSynthSettingsManager::DefaultText(), kDefaultSettings);
    CFluidSynthSettingsManager settings(8364);
    settings.Parse(kDefaultSettings);
    EXPECT_EQ(settings.Compose(), kDefaultSettings);
    EXPECT_EQ(settings.Get("synth.chorus.nr"), "3");
    EXPECT_EQ(settings.Get("synth.midi-bank-select"), "gs");
    EXPECT_TRUE(settings.Exists("synth.gain"));
    EXPECT_FALSE(settings.Exists("audio.driver"));
    // A missing name gives empty text, so Exists is the clear way to ask whether a name is there.
    EXPECT_EQ(settings.Get("audio.driver"), "");
}

TEST(FluidSynthSettingsTest, MalformedPiecesAreSkippedAndTheLastValueOfANameWins) {
    struct Case {
        const char* text;
        const char* composed;
    };
    // A pair needs both a name and a value. Text after a second colon is dropped, so "a:b:c"
    // leaves "a:b", and "b:2;a:1;" comes back sorted and without its closing semicolon.
    const Case cases[] = {
        {"synth.gain:0.5;synth.gain:0.7", "synth.gain:0.7"},
        {"synth.gain:", ""},
        {";;", ""},
        {"a:b:c", "a:b"},
        {"b:2;a:1;", "a:1;b:2"},
        {"novalue;x:1", "x:1"},
        {"", ""},
    };
    for (const Case& c : cases) {
        CFluidSynthSettingsManager settings(8364);
        // If Parse merged instead of replacing, "stale:1" would turn up in every composed result,
        // even for the empty text.
        settings.Set("stale", "1");
        settings.Parse(c.text);
        EXPECT_EQ(settings.Compose(), c.composed) << c.text;
    }
    CFluidSynthSettingsManager settings(8364);
    // A float is written with six decimals and an int without any, which matches the spelling in
    // the default text.
    settings.Set("synth.chorus.speed", 0.3f);
    settings.Set("synth.chorus.nr", 3);
    EXPECT_EQ(settings.Get("synth.chorus.speed"), "0.300000");
    EXPECT_EQ(settings.Get("synth.chorus.nr"), "3");
}

TEST(FluidSynthSettingsTest, TheDefaultSoundfontIsStoredBareAndResolvesIntoTheResourceFolder) {
    nvtest::EnsureApplication();
    nvtest::CScopedEnv resources("NV_RESOURCE_DIR", "/opt/nv/share");
    // No system SoundFont to fall back on.
    QTemporaryDir system;
    nvtest::CScopedEnv dataDirs("XDG_DATA_DIRS", system.path().toUtf8().constData());
    // The path is returned even when no such file exists, so this folder need not be present on
    // the machine running the test.
    EXPECT_EQ(CFluidSynthDevice::GetDefaultSoundfontPath("FluidR3_GM.sf2"), CString("/opt/nv/share/FluidR3_GM.sf2"));

    CFluidSynthSoundfontsManager list(8392);
    // Add cuts a path down to its bare name when its file name is the default's, whatever folder
    // it came from. The match is on the whole file name, so "FluidR3_GM.sf2x" stays an ordinary
    // entry. Once bare, the entry resolves to the resource folder and no longer to /home/me/fonts.
    list.Add("/home/me/fonts/FluidR3_GM.sf2");
    list.Add("/home/me/fonts/Piano.sf2");
    list.Add("FluidR3_GM.sf2x");
    EXPECT_EQ(list.Compose(), "FluidR3_GM.sf2;/home/me/fonts/Piano.sf2;FluidR3_GM.sf2x");
    EXPECT_EQ(list.GetSoundfont(0), "/opt/nv/share/FluidR3_GM.sf2");
    EXPECT_EQ(list.GetSoundfont(1), "/home/me/fonts/Piano.sf2");
    // An index past the end or below zero gives empty text.
    EXPECT_EQ(list.GetSoundfont(5), "");
    EXPECT_EQ(list.GetSoundfont(-1), "");
    EXPECT_TRUE(list.IsDefault(0));
    EXPECT_FALSE(list.IsDefault(2));
    EXPECT_FALSE(list.IsDefault(5));
    // This path also shrinks to the bare name, which the list already holds. One Remove by that
    // name then leaves just the two other entries.
    list.Add("/elsewhere/FluidR3_GM.sf2");
    list.Remove("FluidR3_GM.sf2");
    EXPECT_EQ(list.Count(), 2);
    list.Default();
    EXPECT_EQ(list.Compose(), "FluidR3_GM.sf2");
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
}

// A program started from anywhere finds the SoundFont the system keeps in "sounds/sf2" of its data folders.
TEST(FluidSynthSettingsTest, TheDefaultSoundfontIsLookedForInTheResourceFolderThenInTheDataFolders) {
    nvtest::EnsureApplication();
    QTemporaryDir resources, user, first, second;
    nvtest::CScopedEnv resourceDir("NV_RESOURCE_DIR", resources.path().toUtf8().constData());
    nvtest::CScopedEnv dataHome("XDG_DATA_HOME", user.path().toUtf8().constData());
    nvtest::CScopedEnv dataDirs("XDG_DATA_DIRS", (first.path() + ":" + second.path()).toUtf8().constData());
    // The file is created empty: the lookup goes by a file being there, not by its content. The
    // returned path has the type the resolver returns, so the two can be compared directly.
    const auto place = [](const QString& folder) {
        const QString path = folder + "/FluidR3_GM.sf2";
        QDir().mkpath(folder);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        return CString(path.toUtf8().constData());
    };
    // Each call searches the folders again, so a file placed between two calls changes the answer.
    const auto resolved = [] { return CFluidSynthDevice::GetDefaultSoundfontPath("FluidR3_GM.sf2"); };
    const CString own(resources.filePath("FluidR3_GM.sf2").toUtf8().constData());
    // Nowhere: the resource folder's path names where it was looked for.
    EXPECT_EQ(resolved(), own);
    // Files are placed from the lowest priority to the highest, and earlier ones stay where they
    // are. Each new answer therefore proves precedence: the second data folder, then the first,
    // then the user's own, and last the resource folder.
    const CString inSecond = place(second.filePath("sounds/sf2"));
    EXPECT_EQ(resolved(), inSecond);
    const CString inFirst = place(first.filePath("sounds/sf2"));
    EXPECT_EQ(resolved(), inFirst);
    const CString inUser = place(user.filePath("sounds/sf2"));
    EXPECT_EQ(resolved(), inUser);
    // The bare name of a list resolves the same way.
    CFluidSynthSoundfontsManager list(8392);
    // The list holds only the bare name; the folder is worked out when the entry is asked for.
    list.Default();
    EXPECT_EQ(list.GetSoundfont(0), inUser.GetString());
    // A folder of that name is no SoundFont.
    QDir().mkpath(resources.filePath("FluidR3_GM.sf2/x"));
    EXPECT_EQ(resolved(), inUser);
    // The folder has to go before the next step, which creates a file under the very same name.
    QDir(resources.filePath("FluidR3_GM.sf2")).removeRecursively();
    // The program's own resource folder comes first.
    EXPECT_EQ(place(resources.path()), own);
    EXPECT_EQ(resolved(), own);
}

TEST(FluidSynthSettingsTest, ListTextKeepsInnerEmptyEntriesAndDropsLeadingOnes) {
    CFluidSynthSoundfontsManager list(8363);
    list.Parse("");
    EXPECT_EQ(list.Count(), 0);
    // The semicolon at the end adds no entry, while the empty piece between "a" and "b" counts as
    // one, which makes three.
    list.Parse("a;;b;");
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(list.Compose(), "a;;b");
    // Two entries are read, an empty one and "a", but Compose writes no separator for the leading
    // empty one. The text ";a" therefore comes back as "a".
    list.Parse(";a");
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Compose(), "a");
}

TEST(FluidSynthSettingsTest, StartUpDeclaresTheDeviceSettingsListsAndLibraryFromTheStore) {
    nvtest::EnsureApplication();
    nvtest::CSettingsSandbox sandbox;
    nvtest::CScopedEnv resources("NV_RESOURCE_DIR", "/opt/nv/share");
    QTemporaryDir system;
    nvtest::CScopedEnv dataDirs("XDG_DATA_DIRS", system.path().toUtf8().constData());
    IPropertiesOwner owner;
    IPropertiesOwner* pOld = CGProperties::getInstance();
    // getInstance gives a reference to the global pointer, so it can be assigned. The owner is a
    // local object, and the old pointer must be put back before this function ends. The EXPECT
    // checks do not leave the function when they fail, so the last line is still reached.
    CGProperties::getInstance() = &owner;
    owner.InitializeHiddenProperties(false);
    for (unsigned id : CFluidSynthSettingsManager::kSettingsIds)
        CFluidSynthSettingsManager::InitializeHiddenProperties(&owner, id);
    CFluidSynthSoundfontsManager::InitializeHiddenProperties(&owner);

    for (unsigned id : {8364u, 8380u, 8382u, 8384u})
        EXPECT_EQ(owner.GetHiddenPropertyValue_string(id), CString(kDefaultSettings)) << id;
    // A fresh device list holds the full path, which is not the bare default; the library holds the bare name.
    for (unsigned id : {8363u, 8379u, 8381u, 8383u})
        EXPECT_EQ(owner.GetHiddenPropertyValue_string(id), CString("/opt/nv/share/FluidR3_GM.sf2")) << id;
    EXPECT_EQ(owner.GetHiddenPropertyValue_string(8392), CString("FluidR3_GM.sf2"));

    // Loading does not shorten a path the way Add does. IsDefault looks for the bare name, so the
    // device's full path is not the default although both spellings resolve to the same file.
    CFluidSynthSoundfontsManager device(8363);
    device.Load();
    EXPECT_FALSE(device.IsDefault(0));
    CFluidSynthSoundfontsManager library(8392);
    library.Load();
    EXPECT_TRUE(library.IsDefault(0));

    CFluidSynthSettingsManager settings(8380);
    settings.Load();
    // Save writes the whole composed text, so Load comes first to carry the other six pairs over.
    // Only the gain changes, from 1.000000 to 0.500000, and device 8364 keeps its own text.
    settings.Set("synth.gain", 0.5f);
    settings.Save();
    EXPECT_EQ(owner.GetHiddenPropertyValue_string(8380),
              CString("synth.chorus.active:1;synth.chorus.depth:8.000000;synth.chorus.level:2.000000;"
                      "synth.chorus.nr:3;synth.chorus.speed:0.300000;synth.gain:0.500000;synth.midi-bank-select:gs"));
    EXPECT_EQ(owner.GetHiddenPropertyValue_string(8364), CString(kDefaultSettings));
    CGProperties::getInstance() = pOld;
}

TEST(FluidSynthSettingsTest, LoadedSoundFontsAreKeptOncePerIdAndRemovedByPath) {
    SoundFontManager fonts;
    EXPECT_FALSE(fonts.Last().has_value());
    EXPECT_TRUE(fonts.Add({1, "/a.sf2"}));
    // An id already on record is refused and keeps its first path.
    EXPECT_FALSE(fonts.Add({1, "/b.sf2"}));
    EXPECT_EQ(fonts.Get(1)->path, "/a.sf2");
    EXPECT_TRUE(fonts.Add({2, "/b.sf2"}));
    // The same path may be recorded under several ids. A lookup by path gives the earliest record,
    // here id 1, while Last gives the newest, id 3.
    EXPECT_TRUE(fonts.Add({3, "/a.sf2"}));
    EXPECT_EQ(fonts.Get("/a.sf2")->id, 1);
    EXPECT_FALSE(fonts.Get("/c.sf2").has_value());
    EXPECT_EQ(fonts.Last()->id, 3);
    EXPECT_FALSE(fonts.Remove("/c.sf2"));
    // The first record of the path decides which id goes.
    EXPECT_TRUE(fonts.Remove("/a.sf2"));
    // The records were 1 for /a.sf2, 2 for /b.sf2 and 3 for /a.sf2. Only the first goes, so the
    // path now leads to id 3.
    EXPECT_EQ(fonts.Count(), 2);
    EXPECT_EQ(fonts.Get("/a.sf2")->id, 3);
    EXPECT_FALSE(fonts.Get(1).has_value());
}

} // namespace fluid_synth_settings_test
