/*
 * Exercises the preference store, the profile store that shares its file, and batches of writes,
 * against a sandboxed settings folder. Most checks go through a fresh object from Store(), so a
 * value that reads back has passed through shared state or the disk, not through a field of the
 * object that wrote it. OnDisk() goes round the store and decodes the file itself, which separates
 * what the process reads from what a restart would find. The later tests spoil the file or its
 * folder and follow how it is set aside and how failed writes are reported. The sandbox must exist
 * before the first store object of a test.
 */
#include "Source/Mac/MacOthers/System/MacPreferences.h"
#include "Source/Mac/MacOthers/System/ProfileStore.h"
#include "Source/Mac/MacOthers/System/SettingsFileFormat.h"

#include "tests/support/FileContents.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/SettingsSandbox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

using nv::CMacPreferences;
using nv::CProfileStore;
using nv::CString;

namespace {

// Gives a new object on each call, so two calls in a row share nothing but the store behind them.
// The default name belongs to the file that the sandbox reports as the application's store; an
// empty name gives a store that refuses its calls.
CMacPreferences Store(const char* application = "Notavia Reader") {
    return CMacPreferences("Velmora", application, CMacPreferences::CurrentUser, CMacPreferences::AnyHost);
}

// The store file's content as it is on disk now.
QSettings::SettingsMap OnDisk(const QString& path) {
    // A file that is missing or cannot be opened gives an empty map, just like a store without
    // entries. Tests that must tell these apart check the file's existence as well.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QSettings::SettingsMap map;
    // The result is ignored on purpose of the map: content that Decode refuses leaves the map
    // empty, so a damaged file also shows up as no entries.
    nv::CSettingsFileFormat::Decode(file.readAll(), map);
    return map;
}

// The kind stored with a value decides which getters accept it. A getter that cannot use the kind
// answers the caller's default, or 0 for a byte block.
TEST(MacPreferences, EachKindReadsBackOnlyAsItsKindAllows) {
    nvtest::CSettingsSandbox sandbox;
    ASSERT_EQ(Store().SetInt("S", "int", 42), 1);
    // 1LL << 40 is 1099511627776, and its low 32 bits are all zero, so a path that narrowed it to
    // int would read back 0.
    ASSERT_EQ(Store().SetInt64("S", "int64", 1LL << 40), 1);
    ASSERT_EQ(Store().SetString("S", "text", "42"), 1);
    ASSERT_EQ(Store().SetString("S", "word", "abc"), 1);
    unsigned char bytes[] = {1, 2, 3};
    ASSERT_EQ(Store().SetBinary("S", "bytes", bytes, 3), 1);

    EXPECT_EQ(Store().GetInt("S", "int", -1), 42);
    EXPECT_EQ(Store().GetString("S", "int", "dflt"), CString("dflt")) << "an integer is no text";
    // Integers widen: the 42 stored by SetInt also reads through GetInt64.
    EXPECT_EQ(Store().GetInt64("S", "int", -1), 42);
    EXPECT_EQ(Store().GetInt64("S", "int64", -1), 1LL << 40);
    EXPECT_EQ(Store().GetInt("S", "text", -1), 42) << "text holding digits converts";
    EXPECT_EQ(Store().GetInt("S", "word", -1), -1) << "text without digits does not";
    EXPECT_EQ(Store().GetString("S", "text", "dflt"), CString("42"));

    unsigned char* data = nullptr;
    unsigned size = 0;
    EXPECT_EQ(Store().GetBinary("S", "text", &data, &size), 0) << "text is no byte block";
    ASSERT_EQ(Store().GetBinary("S", "bytes", &data, &size), 1);
    // A successful GetBinary hands its array to the caller, who frees it with delete[]. It is
    // owned here before the next ASSERT can leave the test.
    std::unique_ptr<unsigned char[]> owned(data);
    ASSERT_EQ(size, 3u);
    EXPECT_EQ(owned[2], 3);
}

TEST(MacPreferences, TheFileHoldsTheValueWithItsKindAsSoonAsTheWriteReturns) {
    nvtest::CSettingsSandbox sandbox;
    // No flush, release or batch end follows this call, so a write put off until later would fail
    // the checks below.
    ASSERT_EQ(Store().SetInt("Settings", "92", 3), 1);
    QSettings::SettingsMap disk = OnDisk(sandbox.ApplicationStoreFile());
    // Section and key are joined by a slash: section Settings and key 92 become Settings/92. The
    // kind is checked apart from the value because a stored text "3" would also give 3 from
    // toInt().
    EXPECT_EQ(disk.value("Settings/92").typeId(), QMetaType::Int);
    EXPECT_EQ(disk.value("Settings/92").toInt(), 3);
    EXPECT_EQ(QFileInfo(sandbox.ApplicationStoreFile()).fileName(), "Notavia Reader.nvconf");
    EXPECT_EQ(QFileInfo(sandbox.ApplicationStoreFile()).dir().dirName(), "Velmora");
}

TEST(MacPreferences, ValuesSurviveARestart) {
    nvtest::CSettingsSandbox sandbox;
    {
        // The inner scope destroys the first object before the second is made, so nothing the
        // object itself holds can supply the values. Static state of the process lives on;
        // OnDisk() is what shows the file alone.
        CMacPreferences first = Store();
        ASSERT_EQ(first.SetInt("Settings", "20ae", 8366), 1);
        ASSERT_EQ(first.SetString("Language", "Language", "Deutsch"), 1);
    }
    CMacPreferences second = Store();
    EXPECT_EQ(second.GetInt("Settings", "20ae", 0), 8366);
    EXPECT_EQ(second.GetString("Language", "Language", ""), CString("Deutsch"));
}

TEST(MacPreferences, AnEmptyBlockReadsAsPresentButEmpty) {
    nvtest::CSettingsSandbox sandbox;
    CMacPreferences store = Store();
    // SetBinary refuses a size of zero, so the empty block goes in as an object. That takes an
    // open section first and ApplyChanges afterwards.
    ASSERT_TRUE(store.FindDictionary("S"));
    ASSERT_EQ(store.SetObject("empty", QVariant(QByteArray())), 1);
    ASSERT_TRUE(store.ApplyChanges("S"));
    store.Release();

    // With null and 0 as start values, a GetBinary that left both outputs alone would pass too.
    // The odd pointer and the 99 rule that out; the pointer is never followed.
    unsigned char* data = reinterpret_cast<unsigned char*>(&store); // must be overwritten
    unsigned size = 99;
    // The answer is 1 although the pointer comes back null, so a caller has to go by the result,
    // not by the pointer, to tell an empty block from a missing key.
    EXPECT_EQ(Store().GetBinary("S", "empty", &data, &size), 1);
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(size, 0u);
}

TEST(MacPreferences, RefusedCallsAnswerTheirDefaultOrZero) {
    nvtest::CSettingsSandbox sandbox;
    unsigned char byte = 1;
    unsigned char* data = nullptr;
    unsigned size = 0;

    CMacPreferences noApp = Store("");
    EXPECT_EQ(noApp.SetInt("S", "k", 1), 0);
    EXPECT_EQ(noApp.SetString("S", "k", "v"), 0);
    EXPECT_EQ(noApp.GetInt("S", "k", 7), 7);
    EXPECT_FALSE(noApp.FindDictionary("S"));
    EXPECT_FALSE(noApp.RemoveDictionary("S"));
    // For an empty application name QSettings works on a file named after the organisation alone.
    // Its absence shows that the store refuses the call instead of falling back to that file.
    EXPECT_FALSE(QFileInfo::exists(sandbox.Folder() + "/Velmora.nvconf"));

    CMacPreferences noOrganisation(nullptr, "Notavia Reader", CMacPreferences::CurrentUser, CMacPreferences::AnyHost);
    EXPECT_EQ(noOrganisation.SetInt("S", "k", 1), 0);
    EXPECT_EQ(noOrganisation.GetInt("S", "k", 7), 7);
    // Stricter than looking for one file: neither of the two stores above may have left anything
    // in the folder, not even a subfolder for the organisation.
    EXPECT_TRUE(QDir(sandbox.Folder()).isEmpty());

    CMacPreferences store = Store();
    EXPECT_EQ(store.SetInt("S", nullptr, 1), 0);
    EXPECT_EQ(store.SetInt("S", "", 1), 0);
    EXPECT_EQ(store.SetInt(nullptr, "k", 1), 0);
    EXPECT_EQ(store.SetString("S", "k", nullptr), 0);
    // One argument is wrong at a time, first a null block with size 1 and then a valid block with
    // size 0, so each refusal is shown separately.
    EXPECT_EQ(store.SetBinary("S", "k", nullptr, 1), 0);
    EXPECT_EQ(store.SetBinary("S", "k", &byte, 0), 0);
    EXPECT_EQ(store.GetBinary("S", "k", nullptr, &size), 0);
    EXPECT_EQ(store.GetBinary("S", "k", &data, nullptr), 0);
    EXPECT_EQ(store.GetInt(nullptr, "k", 9), 9);
    EXPECT_EQ(store.GetString("S", nullptr, "d"), CString("d"));
    EXPECT_EQ(store.RemoveKey("S", nullptr), 0);
    // FindDictionary has not been called on this object, so the object calls have no section to
    // work in. ApplyChanges fails as well, although it is given a valid section name.
    EXPECT_FALSE(store.GetObject("k").isValid()) << "nothing is open";
    EXPECT_EQ(store.SetObject("k", QVariant(1)), 0);
    EXPECT_FALSE(store.ApplyChanges("S"));
    // A refused write must not leave an empty store file behind either.
    EXPECT_FALSE(QFileInfo::exists(sandbox.ApplicationStoreFile()));
}

TEST(MacPreferences, RemovingKeysSectionsAndEverything) {
    nvtest::CSettingsSandbox sandbox;
    CMacPreferences store = Store();
    // Two keys in A show that RemoveKey takes one and leaves its neighbour. B uses the key name 1
    // as well, which shows that RemoveDictionary goes by section and not by key name.
    store.SetInt("A", "1", 1);
    store.SetInt("A", "2", 2);
    store.SetInt("B", "1", 3);

    EXPECT_EQ(store.RemoveKey("A", "1"), 1);
    EXPECT_EQ(store.GetInt("A", "1", -1), -1);
    EXPECT_EQ(store.GetInt("A", "2", -1), 2);

    EXPECT_TRUE(store.RemoveDictionary("A"));
    EXPECT_EQ(Store().GetInt("A", "2", -1), -1) << "removed on disk, seen by another store object";
    EXPECT_EQ(Store().GetInt("B", "1", -1), 3);
    // A null section name answers true but removes nothing: B/1 still reads 3. It does not stand
    // for all sections; Clear is the call for that.
    EXPECT_TRUE(store.RemoveDictionary(nullptr));
    EXPECT_EQ(Store().GetInt("B", "1", -1), 3);

    store.Clear();
    // An empty map is also what a missing file gives, so this leaves open whether Clear keeps the
    // file.
    EXPECT_TRUE(OnDisk(sandbox.ApplicationStoreFile()).isEmpty());
}

TEST(MacPreferences, ObjectsWorkOnTheSettingsObjectLeftOpen) {
    nvtest::CSettingsSandbox sandbox;
    CMacPreferences store = Store();
    // The section stays open in the object, and the object calls that follow name just the key: k
    // here is the S/k that GetInt finds at the end.
    ASSERT_TRUE(store.FindDictionary("S"));
    EXPECT_EQ(store.SetObject("k", QVariant(5)), 1);
    // An invalid QVariant is no value to store and is refused with 0.
    EXPECT_EQ(store.SetObject("k2", QVariant()), 0);
    EXPECT_EQ(store.GetObject("k").toInt(), 5);
    // The section name is required even with a section open. The failure does not close the
    // section, as the next call still succeeds.
    EXPECT_FALSE(store.ApplyChanges(nullptr));
    EXPECT_TRUE(store.ApplyChanges("S"));
    EXPECT_EQ(Store().GetInt("S", "k", -1), 5);
}

TEST(MacPreferences, AWriteThatCannotReachTheDiskFails) {
    nvtest::CSettingsSandbox sandbox;
    // A folder where the store file belongs: nothing can be renamed over it, whatever the permissions.
    ASSERT_TRUE(QDir().mkpath(sandbox.ApplicationStoreFile()));
    EXPECT_EQ(Store().SetInt("S", "k", 1), 0);
    // The refused value must not linger in memory: the read gives the default -1 and not 1, so
    // process and disk agree after the failure.
    EXPECT_EQ(Store().GetInt("S", "k", -1), -1);
}

TEST(ProfileStore, WriteProfileStringRemovesAnEntryOrASection) {
    nvtest::CSettingsSandbox sandbox;
    const CProfileStore& profile = CProfileStore::GetApplicationProfile();
    ASSERT_TRUE(profile.WriteProfileString("Recent File List", "File1", "/a.enf"));
    ASSERT_TRUE(profile.WriteProfileString("Recent File List", "File2", "/b.enf"));
    ASSERT_TRUE(profile.WriteProfileString("Settings", "PreviewPages", "x"));

    // A null value removes this one entry, and further down a null entry name removes the whole
    // section. File1 and then the Settings section show that nothing beyond that goes.
    EXPECT_TRUE(profile.WriteProfileString("Recent File List", "File2", nullptr));
    EXPECT_EQ(profile.GetProfileString("Recent File List", "File2", "none"), CString("none"));
    EXPECT_EQ(profile.GetProfileString("Recent File List", "File1"), CString("/a.enf"));

    EXPECT_TRUE(profile.WriteProfileString("Recent File List", nullptr, nullptr));
    // Called without a default, a missing entry reads as empty text.
    EXPECT_EQ(profile.GetProfileString("Recent File List", "File1"), CString(""));
    EXPECT_EQ(profile.GetProfileString("Settings", "PreviewPages"), CString("x"));
}

TEST(ProfileStore, MissingNamesAnswerDefaultsAndTouchNothing) {
    nvtest::CSettingsSandbox sandbox;
    // One null name is enough to switch the object off: reads answer the caller's default and
    // writes answer false, although the second name is valid.
    const CProfileStore noKey(nullptr, "Notavia Reader");
    unsigned char* data = nullptr;
    unsigned size = 0;
    EXPECT_EQ(noKey.GetProfileInt("S", "k", 4), 4);
    EXPECT_EQ(noKey.GetProfileInt64("S", "k", 5), 5);
    EXPECT_FALSE(noKey.GetProfileBinary("S", "k", &data, &size));
    EXPECT_FALSE(noKey.WriteProfileInt("S", "k", 1));
    EXPECT_FALSE(noKey.WriteProfileInt64("S", "k", 1));
    EXPECT_FALSE(QFileInfo::exists(sandbox.ApplicationStoreFile()));
}

// ---- Batches

TEST(MacPreferencesBatch, ValuesReadBackAtOnceAndReachTheDiskInOneWriteAtTheEnd) {
    nvtest::CSettingsSandbox sandbox;
    // Two values from before the batch. One must come through untouched and the other must vanish,
    // so the batch is shown to change the file's content rather than replace it.
    ASSERT_EQ(Store().SetInt("Settings", "kept", 1), 1);
    ASSERT_EQ(Store().SetString("Settings", "gone", "x"), 1);
    const QString file = sandbox.ApplicationStoreFile();
    // The whole content is kept for comparison, so an early write of any key would show as a
    // difference.
    const QSettings::SettingsMap before = OnDisk(file);
    const CProfileStore& profile = CProfileStore::GetApplicationProfile();
    {
        // Neither Store() nor the profile store is handed the batch. Its existence alone makes
        // their writes wait.
        nv::CMacPreferencesBatch batch;
        unsigned char bytes[] = {7, 8};
        // Inside a batch, 1 means that the batch has taken the value. Whether it reaches the disk
        // is known only when the batch is written.
        EXPECT_EQ(Store().SetInt("Settings", "a", 5), 1);
        EXPECT_EQ(Store().SetInt64("Settings", "b", 1LL << 40), 1);
        EXPECT_EQ(Store().SetBinary("Other", "c", bytes, 2), 1);
        EXPECT_TRUE(profile.WriteProfileString("Settings", "d", "text"));
        EXPECT_EQ(Store().RemoveKey("Settings", "gone"), 1);

        // Every reader of this process sees the batch's values at once, whichever way it reads.
        EXPECT_EQ(Store().GetInt("Settings", "a", -1), 5);
        EXPECT_EQ(profile.GetProfileInt64("Settings", "b", -1), 1LL << 40);
        EXPECT_EQ(Store().GetString("Settings", "d", ""), CString("text"));
        EXPECT_EQ(Store().GetString("Settings", "gone", "none"), CString("none"));
        EXPECT_EQ(Store().GetInt("Settings", "kept", -1), 1);
        unsigned char* data = nullptr;
        unsigned size = 0;
        ASSERT_EQ(Store().GetBinary("Other", "c", &data, &size), 1);
        std::unique_ptr<unsigned char[]> owned(data);
        EXPECT_EQ(size, 2u);

        EXPECT_EQ(OnDisk(file), before) << "nothing is written before the batch ends";
        // Called inside the scope to get at the result. A batch that merely goes out of scope
        // writes too, but a destructor has no result to return.
        EXPECT_TRUE(batch.Commit());
    }
    // What a fresh start of the program reads: the file alone.
    const QSettings::SettingsMap disk = OnDisk(file);
    EXPECT_EQ(disk.value("Settings/a"), QVariant(5));
    EXPECT_EQ(disk.value("Settings/b"), QVariant(static_cast<qlonglong>(1LL << 40)));
    EXPECT_EQ(disk.value("Other/c"), QVariant(QByteArray("\x07\x08", 2)));
    EXPECT_EQ(disk.value("Settings/d"), QVariant(QString("text")));
    EXPECT_EQ(disk.value("Settings/kept"), QVariant(1));
    EXPECT_FALSE(disk.contains("Settings/gone"));
    EXPECT_EQ(Store().SetInt("Settings", "after", 2), 1);
    EXPECT_EQ(OnDisk(file).value("Settings/after"), QVariant(2)) << "after the batch, writes are written at once";
}

TEST(MacPreferencesBatch, TheBatchEndsWithItsScopeAndAnInnerOneLeavesTheWritingToTheOuter) {
    nvtest::CSettingsSandbox sandbox;
    const QString file = sandbox.ApplicationStoreFile();
    {
        nv::CMacPreferencesBatch outer;
        {
            nv::CMacPreferencesBatch inner;
            // The inner batch does not become the active one, so the write below goes to the outer
            // batch and outlives the inner scope.
            EXPECT_EQ(nv::CMacPreferencesBatch::GetActive(), &outer);
            EXPECT_EQ(Store().SetInt("S", "k", 1), 1);
            // True does not mean written here: the inner batch has nothing to write itself, and
            // S/k is still missing from the file after its scope.
            EXPECT_TRUE(inner.Commit());
        }
        EXPECT_FALSE(OnDisk(file).contains("S/k"));
        EXPECT_EQ(Store().GetInt("S", "k", -1), 1);
    }
    // The outer batch was never committed by hand. Its destructor wrote the value and left no
    // active batch behind.
    EXPECT_EQ(nv::CMacPreferencesBatch::GetActive(), nullptr);
    EXPECT_EQ(OnDisk(file).value("S/k"), QVariant(1));
}

TEST(MacPreferencesBatch, SectionsRemovedAndTheStoreClearedInABatch) {
    nvtest::CSettingsSandbox sandbox;
    const QString file = sandbox.ApplicationStoreFile();
    ASSERT_EQ(Store().SetInt("A", "1", 1), 1);
    ASSERT_EQ(Store().SetInt("B", "1", 2), 1);
    {
        nv::CMacPreferencesBatch batch;
        EXPECT_TRUE(Store().RemoveDictionary("A"));
        // The removal counts for readers before the batch is written, and B keeps its value under
        // the same key name.
        EXPECT_EQ(Store().GetInt("A", "1", -1), -1);
        EXPECT_EQ(Store().GetInt("B", "1", -1), 2);
    }
    EXPECT_FALSE(OnDisk(file).contains("A/1"));
    EXPECT_EQ(OnDisk(file).value("B/1"), QVariant(2));
    {
        nv::CMacPreferencesBatch batch;
        // Order counts within a batch: the clear drops B/1 from the file, while C/1, set
        // afterwards, stays. Applied the other way round, the store would end up empty.
        Store().Clear();
        EXPECT_EQ(Store().SetInt("C", "1", 3), 1);
        EXPECT_EQ(Store().GetInt("B", "1", -1), -1);
    }
    const QSettings::SettingsMap disk = OnDisk(file);
    // C/1 must be the one entry left, which shows that the clear reached the file along with the
    // new value.
    EXPECT_EQ(disk.size(), 1);
    EXPECT_EQ(disk.value("C/1"), QVariant(3));
}

TEST(MacPreferencesBatch, ABatchThatCannotReachTheDiskFailsAndTakesItsValuesBack) {
    nvtest::CSettingsSandbox sandbox;
    ASSERT_TRUE(QDir().mkpath(sandbox.ApplicationStoreFile()));
    nv::CMacPreferencesBatch batch;
    // The set succeeds although a folder blocks the store's path, because nothing is tried on the
    // disk until Commit.
    EXPECT_EQ(Store().SetInt("S", "k", 1), 1);
    EXPECT_EQ(Store().GetInt("S", "k", -1), 1);
    EXPECT_FALSE(batch.Commit());
    // The same read gave 1 before the Commit. The batch is still in scope at this point, so it is
    // the failed Commit and not the destructor that takes the value back.
    EXPECT_EQ(Store().GetInt("S", "k", -1), -1) << "the process reads what the disk holds";
}

TEST(MacPreferencesBatch, AnObjectLeftOpenOutlivesTheBatch) {
    nvtest::CSettingsSandbox sandbox;
    // Made outside the batch while its section is opened inside, so the open section has to stay
    // usable after the batch is gone.
    CMacPreferences store = Store();
    {
        nv::CMacPreferencesBatch batch;
        ASSERT_TRUE(store.FindDictionary("S"));
        EXPECT_EQ(store.SetObject("k", QVariant(4)), 1);
        EXPECT_TRUE(store.ApplyChanges("S")) << "left to the batch";
    }
    EXPECT_EQ(OnDisk(sandbox.ApplicationStoreFile()).value("S/k"), QVariant(4));
    // There is no second FindDictionary: the section opened during the batch is still open, and
    // ApplyChanges now writes to the file directly.
    EXPECT_EQ(store.SetObject("k", QVariant(6)), 1);
    EXPECT_TRUE(store.ApplyChanges("S"));
    EXPECT_EQ(OnDisk(sandbox.ApplicationStoreFile()).value("S/k"), QVariant(6));
}

} // namespace

namespace mac_preferences_test {

using Check = CMacPreferences::SStoreFileCheck;

// A store file that cannot be read, made from the store file that the sandbox holds (two settings).
struct SUnreadableStore {
    // Becomes the last part of the test's name, so it must be unique within the table and hold
    // only letters, digits and underscores, as GoogleTest demands.
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture anything. It is given
    // the path of a store file that is valid until then.
    void (*spoil)(const QString& file);
    // The superuser reads every file.
    bool asUserOnly;
};

const SUnreadableStore kUnreadableStores[] = {
    {"Garbage", [](const QString& file) { nvtest::WriteAll(file, QByteArray(300, 'x') + "not a store"); }, false},
    {"Truncated",
     [](const QString& file) {
         // Half of a real store keeps a valid beginning, so a look at the first bytes alone would
         // not find this damage.
         const QByteArray bytes = nvtest::ReadAll(file);
         nvtest::WriteAll(file, bytes.left(bytes.size() / 2));
     },
     false},
    {"Empty", [](const QString& file) { nvtest::WriteAll(file, ""); }, false},
    {"FolderInItsPlace",
     [](const QString& file) {
         // The file has to go first, since mkpath cannot make a folder where a file stands. The
         // subfolder gives the test something to recognise once the folder has been moved.
         QFile::remove(file);
         QDir().mkpath(file + "/inside");
     },
     false},
    {"NotReadable", [](const QString& file) { QFile::setPermissions(file, {}); }, true},
};

// Adds nothing to the fixture, but gives this table a suite of its own, apart from the one for
// failed writes.
class StoreCheckTest : public ::testing::TestWithParam<SUnreadableStore> {};

// The file is kept beside the store under a name that says why, with its bytes, and the store starts afresh
// without touching it again.
TEST_P(StoreCheckTest, AStoreFileThatCannotBeReadIsSetAsideAndTheStoreStartsAfresh) {
    const SUnreadableStore& c = GetParam();
    if (c.asUserOnly && ::geteuid() == 0)
        GTEST_SKIP() << "the superuser reads every file";
    nvtest::CSettingsSandbox sandbox;
    const QString file = sandbox.ApplicationStoreFile();
    ASSERT_EQ(Store().SetString("Language", "Language", "Deutsch"), 1);
    ASSERT_EQ(Store().SetInt("Settings", "92", 7), 1);
    c.spoil(file);
    // Decides how the kept item is compared later: by its bytes if it is a file, by its subfolder
    // if it is a folder.
    const bool isFile = QFileInfo(file).isFile();
    QByteArray spoiled;
    if (isFile) {
        // One row takes all permissions away, so the bytes are read under a temporary mode. The
        // old mode must be put back, or the store would find a file it can open.
        const QFile::Permissions mode = QFile::permissions(file);
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
        spoiled = nvtest::ReadAll(file);
        QFile::setPermissions(file, mode);
    }

    const Check check = Store().SetAsideUnreadableStore();
    EXPECT_EQ(check.result, Check::kSetAside);
    EXPECT_EQ(check.file, file);
    EXPECT_EQ(check.keptAs, file + ".unreadable");
    EXPECT_FALSE(check.readError.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(file));
    // The kept item may still have the mode it was spoiled with and must be opened up before it
    // can be compared. The execute bit is for the folder, whose content cannot be reached without
    // it.
    QFile::setPermissions(check.keptAs, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (isFile) {
        EXPECT_EQ(nvtest::ReadAll(check.keptAs), spoiled);
    } else {
        EXPECT_TRUE(QFileInfo(check.keptAs + "/inside").isDir());
    }

    // Starting afresh means that nothing is recovered: the language stored before the damage now
    // reads as the default.
    EXPECT_EQ(Store().GetString("Language", "Language", "none"), CString("none"));
    EXPECT_EQ(Store().SetInt("Settings", "92", 1), 1);
    EXPECT_EQ(Store().GetInt("Settings", "92", -1), 1);
    if (isFile) {
        EXPECT_EQ(nvtest::ReadAll(check.keptAs), spoiled);
    }
    // The next start finds a store that reads.
    EXPECT_EQ(Store().SetAsideUnreadableStore().result, Check::kUsable);
}

INSTANTIATE_TEST_SUITE_P(Stores, StoreCheckTest, ::testing::ValuesIn(kUnreadableStores),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(MacPreferences, AStoreThatReadsOrIsNotThereYetIsLeftAloneAndOldSetAsideFilesStay) {
    nvtest::CSettingsSandbox sandbox;
    const QString file = sandbox.ApplicationStoreFile();
    // A store that does not exist yet counts as usable, and checking it does not create the file.
    EXPECT_EQ(Store().SetAsideUnreadableStore().result, Check::kUsable);
    EXPECT_FALSE(QFileInfo::exists(file));
    ASSERT_EQ(Store().SetInt("Settings", "92", 7), 1);
    EXPECT_EQ(Store().SetAsideUnreadableStore().result, Check::kUsable);
    EXPECT_EQ(Store().GetInt("Settings", "92", -1), 7);

    // A file set aside at an earlier start keeps its name.
    nvtest::WriteAll(file + ".unreadable", "first");
    // The two texts differ so that the checks below can tell which file ended up under which name.
    nvtest::WriteAll(file, "second");
    const Check check = Store().SetAsideUnreadableStore();
    EXPECT_EQ(check.result, Check::kSetAside);
    // The plain suffix is taken, so the number 2 is added to it, and the older file is not
    // overwritten.
    EXPECT_EQ(check.keptAs, file + ".unreadable-2");
    EXPECT_EQ(nvtest::ReadAll(file + ".unreadable"), "first");
    EXPECT_EQ(nvtest::ReadAll(file + ".unreadable-2"), "second");
}

TEST(MacPreferences, AnUnreadableStoreInAFolderThatCannotBeWrittenIsReportedAsKeptInPlace) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "the superuser writes every folder";
    nvtest::CSettingsSandbox sandbox;
    const QString file = sandbox.ApplicationStoreFile();
    const QString folder = QFileInfo(file).absolutePath();
    // Nothing has been written through the store in this test, so its folder has to be made by
    // hand.
    ASSERT_TRUE(QDir().mkpath(folder));
    nvtest::WriteAll(file, "garbage");
    // Renaming a file needs write permission on its folder, so this blocks the move. Read and
    // execute stay, which lets the store still reach the file and find it unreadable.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
    const Check check = Store().SetAsideUnreadableStore();
    // Restored before the checks, because files in a folder without write permission cannot be
    // deleted either.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(check.result, Check::kNotSetAside);
    EXPECT_EQ(check.moveError, "Permission denied");
    EXPECT_EQ(nvtest::ReadAll(file), "garbage");
}

// Why writes of the store cannot reach the disk.
struct SUnwritableStore {
    const char* name;
    void (*spoil)(const QString& file);
    // Compared letter by letter with the reported cause, which is the system's own text for the
    // error.
    const char* reason;
    // The superuser writes every file.
    bool asUserOnly;
};

const SUnwritableStore kUnwritableStores[] = {
    {"FolderInItsPlace",
     [](const QString& file) {
         QFile::remove(file);
         QDir().mkpath(file);
     },
     "Is a directory", false},
    {"FileInPlaceOfItsFolder",
     [](const QString& file) {
         // The store's folder is replaced by a file of the same name, so the path to the store
         // leads through something that is no folder. The folder still holds the store file and
         // has to be removed with its content.
         const QString folder = QFileInfo(file).absolutePath();
         QDir(folder).removeRecursively();
         nvtest::WriteAll(folder, "a file");
     },
     "Not a directory", false},
    {"ReadOnlyFile",
     [](const QString& file) {
         // The folder stays writable, so renaming a new file over this one would be possible. The
         // store is expected to respect the read-only mode all the same.
         nvtest::WriteAll(file, "");
         QFile::setPermissions(file, QFile::ReadOwner);
     },
     "Permission denied", true},
};

class StoreWriteFailureTest : public ::testing::TestWithParam<SUnwritableStore> {};

// Every failed write, single or of a batch, names the store's file and the cause to whoever listens; a write that
// works says nothing.
TEST_P(StoreWriteFailureTest, AWriteThatFailsIsReportedWithTheFileAndTheCause) {
    const SUnwritableStore& c = GetParam();
    if (c.asUserOnly && ::geteuid() == 0)
        GTEST_SKIP() << "the superuser writes every file";
    nvtest::CSettingsSandbox sandbox;
    const QString file = sandbox.ApplicationStoreFile();
    std::vector<std::pair<QString, QString>> reports;
    // The reporter is set for the whole class, not for one object, and it refers to a local
    // vector. It must be taken off before that vector goes out of scope.
    CMacPreferences::SetWriteFailureReporter(
        [&reports](const QString& f, const QString& reason) { reports.emplace_back(f, reason); });
    ASSERT_EQ(Store().SetInt("S", "k", 1), 1);
    EXPECT_TRUE(reports.empty());

    c.spoil(file);
    EXPECT_EQ(Store().SetInt("S", "k", 2), 0);
    {
        nv::CMacPreferencesBatch batch;
        EXPECT_EQ(Store().SetInt("S", "k", 3), 1);
        EXPECT_FALSE(batch.Commit());
    }
    CMacPreferences::SetWriteFailureReporter(nullptr);
    EXPECT_EQ(Store().SetInt("S", "k", 4), 0) << "nobody listens now";
    // One report comes from the single write of 2 and one from the batch's Commit. Setting 3
    // inside the batch, the end of the batch after its failed Commit, and the write of 4 without a
    // reporter add none.
    ASSERT_EQ(reports.size(), 2u);
    for (const auto& [f, reason] : reports) {
        EXPECT_EQ(f, file);
        EXPECT_EQ(reason, c.reason);
    }
}

INSTANTIATE_TEST_SUITE_P(Stores, StoreWriteFailureTest, ::testing::ValuesIn(kUnwritableStores),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(MacPreferences, AFullDiskIsReportedWithTheWritesOwnCause) {
    nvtest::CSettingsSandbox sandbox;
    QString reason;
    CMacPreferences::SetWriteFailureReporter([&reason](const QString&, const QString& why) { reason = why; });
    {
        // A block of 4096 bytes cannot fit under a limit of 16, so the file opens but writing to
        // it fails. The scope keeps the limit to this one write.
        nvtest::CFileSizeLimit limit(16);
        std::vector<unsigned char> bytes(4096, 7);
        EXPECT_EQ(Store().SetBinary("S", "big", bytes.data(), static_cast<unsigned>(bytes.size())), 0);
    }
    CMacPreferences::SetWriteFailureReporter(nullptr);
    // This is the system's text for a write beyond the size limit. A cause taken from a later
    // step, after the write had already failed, would read differently.
    EXPECT_EQ(reason, "File too large");
}

} // namespace mac_preferences_test
