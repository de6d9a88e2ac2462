/*
 * Exercises an owner that fronts two managers, a visible and a hidden set, through creation,
 * writes, a restart, both kinds of restore and the saved block. Initialising a set creates its
 * manager and aims the following CreateItem calls at it, so the order of these calls decides where
 * an item lands. Owners set up as persistent pass their changes on to the settings store at once,
 * while those set up like a document start from stored values and keep changes to themselves. The
 * final test covers the global holder through which other threads reach the application's owner.
 */
#include "Source/Mac/MacMFC/Settings/PropertiesOwner.h"

#include "Source/Mac/MacMFC/Settings/PropertiesManager.h"
#include "tests/Source/Mac/MacMFC/Settings/SettingsTestSupport.h"

#include "tests/support/SettingTypeCheck.h"
#include "tests/support/SettingsSandbox.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

namespace properties_owner_test {

using namespace nv;
using nvtest::Bytes;
using nvtest::StoredSetting;

namespace {

// The record starts out zeroed, so fields not set here have a defined value. The face name must
// fit lfFaceName including its terminating null.
tagLOGFONTA Font(int height, const char* face) {
    tagLOGFONTA font{};
    font.lfHeight = height;
    std::strcpy(font.lfFaceName, face);
    return font;
}

// Sets up the way the application does: both sets persistent, items read from the store.
void SetUpApplication(IPropertiesOwner& app) {
    app.InitializeProperties(true);
    app.CreatePage(CString("General"));
    app.CreateGroup(CString("Group"), CRect(0, 0, 100, 50));
    // The true after the id asks for the stored value; the value behind it is the default, used
    // when the key is missing. In an empty store this item therefore starts as true.
    app.CreateItem_bool(65, true, true);
    app.CreateItem_int(83, true, 4);
    app.CreateItem_int64(84, true, 1LL << 33);
    app.CreateItem_double(85, true, 1.15);
    // The last argument makes an empty stored string count as missing, so "name" comes back for
    // it. Id 266 passes false and keeps an empty string.
    app.CreateItem_string(86, true, "name", true);
    app.CreateItem_font(87, true, Font(10, "Times New Roman"));
    app.CreateItem_filepath(88, true, "/music");
    app.CreateItem_dword(1445, true, 0x00FF00u);
    app.CreateItem_command(89, 32899);
    // Moves the target, so the items below belong to the hidden set and are reached through the
    // GetHidden and SetHidden methods.
    app.InitializeHiddenProperties(true);
    app.CreateItem_int(146, true, 0);
    app.CreateItem_binary(147, true, {1});
    app.CreateItem_string(266, true, "", false);
}

// Sets up the way a document does: nothing persistent, the shared settings from the store.
void SetUpDocument(IPropertiesOwner& doc) {
    doc.InitializeProperties(false);
    // Reading from the store and writing to it are decided separately: this item starts from the
    // stored value although its set is not persistent.
    doc.CreateItem_int(83, true, 4);
    doc.CreateItem_bool(8252, false, true);
    doc.InitializeHiddenProperties(false);
    doc.CreateItem_int(8299, false, 2);
}

TEST(PropertiesOwner, AnOwnerWithoutManagersAnswersEmptyValues) {
    IPropertiesOwner owner;
    EXPECT_FALSE(owner.GetPropertyValue_bool(1));
    // Without a manager the answer is 0, not the -1 a manager gives for an id it does not have.
    EXPECT_EQ(owner.GetPropertyValue_int(1), 0);
    EXPECT_EQ(owner.GetPropertyValue_int64(1), 0);
    EXPECT_DOUBLE_EQ(owner.GetPropertyValue_double(1), 0.0);
    EXPECT_EQ(owner.GetPropertyValue_string(1), CString(""));
    EXPECT_EQ(owner.GetPropertyValue_font(1).lfHeight, 0);
    EXPECT_EQ(owner.GetPropertyValue_filepath(1), CString(""));
    EXPECT_EQ(owner.GetPropertyValue_dword(1), 0u);
    EXPECT_EQ(owner.GetHiddenPropertyValue_int(1), 0);
    EXPECT_TRUE(owner.GetHiddenPropertyValue_binary(1).empty());
    // With no manager behind them these calls have nothing to act on and must simply return.
    owner.SetPropertyValue_int(1, 5);
    owner.SetHiddenPropertyValue_string(1, "x");
    owner.RestoreDefaultProperties();
    owner.RestoreRegistryProperties();
    owner.SetPropertiesDialogCaption("Preferences");

    owner.InitializeHiddenProperties(false);
    EXPECT_EQ(owner.GetHiddenPropertyValue_int(1), -1) << "a manager without the id";
}

TEST(PropertiesOwner, ItemsLandInTheManagerInitialisedLast) {
    IPropertiesOwner owner;
    owner.InitializeProperties(false);
    owner.InitializeHiddenProperties(false);
    owner.CreateItem_int(5, false, 7);
    EXPECT_EQ(owner.GetHiddenPropertyValue_int(5), 7);
    // The visible manager exists but never received id 5, hence -1 and not 0.
    EXPECT_EQ(owner.GetPropertyValue_int(5), -1);

    owner.InitializeProperties(false); // a fresh visible manager, now the target
    owner.CreateItem_int(6, false, 8);
    EXPECT_EQ(owner.GetPropertyValue_int(6), 8);
    // Replacing the visible manager leaves the hidden one and its items untouched.
    EXPECT_EQ(owner.GetHiddenPropertyValue_int(5), 7);
}

TEST(PropertiesOwner, TheApplicationAnswersEveryReadWithItsValueOrTheFixedFallback) {
    // Declared before the owner, so it is in place when the items read the store and is destroyed
    // after the owner.
    nvtest::CSettingsSandbox sandbox;
    IPropertiesOwner app;
    SetUpApplication(app);

    EXPECT_TRUE(app.GetPropertyValue_bool(65));
    EXPECT_EQ(app.GetPropertyValue_int(83), 4);
    EXPECT_EQ(app.GetPropertyValue_int64(84), 1LL << 33);
    EXPECT_DOUBLE_EQ(app.GetPropertyValue_double(85), 1.15);
    EXPECT_EQ(app.GetPropertyValue_string(86), CString("name"));
    EXPECT_STREQ(app.GetPropertyValue_font(87).lfFaceName, "Times New Roman");
    EXPECT_EQ(app.GetPropertyValue_filepath(88), CString("/music"));
    EXPECT_EQ(app.GetPropertyValue_dword(1445), 0x00FF00u);
    EXPECT_EQ(app.GetHiddenPropertyValue_binary(147), Bytes({1}));

    // A command item has no value of any type, so each typed read of id 89 in the visible set is a
    // mismatch.
    nvtest::CSettingTypeMismatchAllowance allowance;
    for (unsigned id : {9999u, 89u}) { // missing, and a command item
        SCOPED_TRACE(id);
        EXPECT_FALSE(app.GetPropertyValue_bool(id));
        EXPECT_EQ(app.GetPropertyValue_int(id), -1);
        EXPECT_EQ(app.GetPropertyValue_int64(id), -1);
        EXPECT_DOUBLE_EQ(app.GetPropertyValue_double(id), -1.0);
        EXPECT_EQ(app.GetPropertyValue_string(id), CString("error"));
        EXPECT_EQ(app.GetPropertyValue_filepath(id), CString("error"));
        EXPECT_EQ(app.GetPropertyValue_dword(id), 0u);
        // Id 89 was created in the visible set, so for the hidden set both ids are simply missing.
        EXPECT_FALSE(app.GetHiddenPropertyValue_bool(id));
        EXPECT_EQ(app.GetHiddenPropertyValue_int(id), -1);
        EXPECT_EQ(app.GetHiddenPropertyValue_int64(id), -1);
        EXPECT_DOUBLE_EQ(app.GetHiddenPropertyValue_double(id), -1.0);
        EXPECT_EQ(app.GetHiddenPropertyValue_string(id), CString("error"));
        EXPECT_EQ(app.GetHiddenPropertyValue_dword(id), 0u);
    }
}

TEST(PropertiesOwner, ApplicationWritesReachTheStoreAtOnceAndSurviveARestart) {
    nvtest::CSettingsSandbox sandbox;
    {
        IPropertiesOwner app;
        SetUpApplication(app);
        app.SetHiddenPropertyValue_int(146, 12);
        EXPECT_EQ(StoredSetting(146), QVariant(12)) << "key \"92\" of section \"Settings\"";
        app.SetPropertyValue_bool(65, false);
        app.SetPropertyValue_int(83, -3);
        app.SetPropertyValue_int64(84, -(1LL << 35));
        app.SetPropertyValue_double(85, -1.5);
        // Stored as an empty string, which the item's empty-means-default setting turns back into
        // "name" after the restart.
        app.SetPropertyValue_string(86, "");
        app.SetPropertyValue_font(87, Font(-14, "DejaVu Serif"));
        app.SetPropertyValue_filepath(88, "");
        // All bits set, to show that the value comes back unsigned although the store keeps it as
        // a signed int.
        app.SetPropertyValue_dword(1445, 0xFFFFFFFFu);
        app.SetHiddenPropertyValue_binary(147, {9, 8, 7});
        app.SetHiddenPropertyValue_string(266, "/scores");
        // Doubles are stored as whole hundredths: -1.5 becomes -150.
        EXPECT_EQ(StoredSetting(85), QVariant(-150));
    }
    // The first owner is gone with its block, so what this one answers comes from the store or
    // from the defaults in SetUpApplication, and the written values differ from those defaults.
    IPropertiesOwner restarted;
    SetUpApplication(restarted);
    EXPECT_FALSE(restarted.GetPropertyValue_bool(65));
    EXPECT_EQ(restarted.GetPropertyValue_int(83), -3);
    EXPECT_EQ(restarted.GetPropertyValue_int64(84), -(1LL << 35));
    EXPECT_DOUBLE_EQ(restarted.GetPropertyValue_double(85), -1.5);
    EXPECT_EQ(restarted.GetPropertyValue_string(86), CString("name")) << "created with empty-means-default";
    EXPECT_STREQ(restarted.GetPropertyValue_font(87).lfFaceName, "DejaVu Serif");
    // File paths have no empty-means-default rule, so the empty path survives and "/music" does
    // not return.
    EXPECT_EQ(restarted.GetPropertyValue_filepath(88), CString(""));
    EXPECT_EQ(restarted.GetPropertyValue_dword(1445), 0xFFFFFFFFu);
    EXPECT_EQ(restarted.GetHiddenPropertyValue_int(146), 12);
    EXPECT_EQ(restarted.GetHiddenPropertyValue_binary(147), Bytes({9, 8, 7}));
    EXPECT_EQ(restarted.GetHiddenPropertyValue_string(266), CString("/scores"));
}

TEST(PropertiesOwner, ADocumentStartsFromTheApplicationsStoredValuesAndNeverWritesThem) {
    nvtest::CSettingsSandbox sandbox;
    IPropertiesOwner app;
    SetUpApplication(app);
    // Puts 11 in the store, which differs from the default 4, so the document's first read shows
    // which of the two it took.
    app.SetPropertyValue_int(83, 11);

    IPropertiesOwner doc;
    SetUpDocument(doc);
    EXPECT_EQ(doc.GetPropertyValue_int(83), 11);
    EXPECT_EQ(doc.GetHiddenPropertyValue_int(8299), 2);

    doc.SetPropertyValue_int(83, 20);
    // The document's 20 stays in its own manager; neither the store nor the application's item
    // sees it.
    EXPECT_EQ(StoredSetting(83), QVariant(11));
    EXPECT_EQ(app.GetPropertyValue_int(83), 11);

    // A new document: defaults first, then whatever the store holds.
    app.SetPropertyValue_int(83, 13);
    doc.RestoreDefaultProperties();
    // The default is the 4 passed at creation, not the 11 that the item found in the store at that
    // time.
    EXPECT_EQ(doc.GetPropertyValue_int(83), 4);
    // Reads the store as it is now, so the 13 written after the document was set up comes in.
    doc.RestoreRegistryProperties();
    EXPECT_EQ(doc.GetPropertyValue_int(83), 13);
    EXPECT_TRUE(doc.GetPropertyValue_bool(8252)) << "nothing stored: the default";
    EXPECT_EQ(doc.GetHiddenPropertyValue_int(8299), 2);
}

TEST(PropertiesOwner, RestoreDefaultPropertiesResetsBothSetsWithoutWriting) {
    nvtest::CSettingsSandbox sandbox;
    IPropertiesOwner app;
    SetUpApplication(app);
    app.SetPropertyValue_int(83, 50);
    app.SetHiddenPropertyValue_int(146, 51);
    app.SetPropertyValue_string(86, "changed");
    app.RestoreDefaultProperties();
    EXPECT_EQ(app.GetPropertyValue_int(83), 4);
    EXPECT_EQ(app.GetHiddenPropertyValue_int(146), 0);
    EXPECT_EQ(app.GetPropertyValue_string(86), CString("name"));
    // Restoring defaults changes memory alone, even in a persistent set, and this is why the
    // stored 50 and 51 can be brought back below.
    EXPECT_EQ(StoredSetting(83), QVariant(50));

    app.RestoreRegistryProperties();
    EXPECT_EQ(app.GetPropertyValue_int(83), 50);
    EXPECT_EQ(app.GetHiddenPropertyValue_int(146), 51);
}

TEST(PropertiesOwner, RegisterWritesTheLastCreatedItem) {
    nvtest::CSettingsSandbox sandbox;
    IPropertiesOwner app;
    app.InitializeHiddenProperties(true);
    // Creating an item does not write it, not even in a persistent set; its value reaches the
    // store with the call to Register.
    app.CreateItem_int(146, false, 6);
    EXPECT_FALSE(StoredSetting(146).isValid());
    app.Register();
    EXPECT_EQ(StoredSetting(146), QVariant(6));
}

TEST(PropertiesOwner, TheSettingsBlockHoldsTheVisibleListThenTheHiddenList) {
    // SetUpDocument reads id 83 from the store, so the test needs an empty one of its own.
    nvtest::CSettingsSandbox sandbox;
    IPropertiesOwner doc;
    SetUpDocument(doc);
    doc.SetPropertyValue_int(83, 30);
    doc.SetPropertyValue_bool(8252, false);
    doc.SetHiddenPropertyValue_int(8299, 31);

    CENFSaver saver("");
    doc.SaveProperties(saver);
    // Each list ends with its own zero id and nothing else separates them, so loading depends on
    // the same order. Id 8252 is 0x203C and 8299 is 0x206B.
    EXPECT_EQ(nvtest::StreamBytes(saver), Bytes({0, 0, 0,    83,   'i', 0, 0, 0, 30, //
                                                 0, 0, 0x20, 0x3C, 'b', 0,           //
                                                 0, 0, 0,    0,                      //
                                                 0, 0, 0x20, 0x6B, 'i', 0, 0, 0, 31, //
                                                 0, 0, 0,    0}));

    IPropertiesOwner copy;
    // The items must exist before the load, which fills them but does not create them. They start
    // as 4, true and 2, so 30, false and 31 can come from the block alone.
    SetUpDocument(copy);
    CENFLoader loader(&saver, nullptr);
    ASSERT_TRUE(copy.LoadProperties(loader));
    EXPECT_EQ(copy.GetPropertyValue_int(83), 30);
    EXPECT_FALSE(copy.GetPropertyValue_bool(8252));
    EXPECT_EQ(copy.GetHiddenPropertyValue_int(8299), 31);

    // 'q' names no type, so the visible list fails and the load as a whole reports false.
    auto damaged = nvtest::StreamOf({0, 0, 0, 83, 'q'});
    EXPECT_FALSE(copy.LoadProperties(*damaged));
}

TEST(GlobalProperties, HoldsTheApplicationOwnerForEveryThread) {
    CGProperties& global = CGProperties::getInstance();
    // Depends on no earlier test having left an owner in the holder; otherwise the test stops
    // here.
    ASSERT_EQ(static_cast<IPropertiesOwner*>(global), nullptr) << "null until start-up stores the application";
    EXPECT_EQ(&global, &CGProperties::getInstance());

    IPropertiesOwner app;
    app.InitializeProperties(false);
    app.CreateItem_int(83, false, 21);
    // The holder keeps the pointer and no copy, so the owner must stay alive for as long as others
    // may reach it.
    global = &app;

    int seen = 0;
    std::thread worker([&seen] {
        if (CGProperties::getInstance())
            seen = CGProperties::getInstance()->GetPropertyValue_int(83);
    });
    // Joining first makes the worker's write to seen visible here, so the plain int needs no lock.
    worker.join();
    EXPECT_EQ(seen, 21);
    IPropertiesOwner* owner = CGProperties::getInstance();
    EXPECT_EQ(owner, &app);

    // The owner is a local variable, so the holder is cleared before it goes away; a pointer left
    // behind would dangle and break the null check at the top on a repeated run.
    global = nullptr;
    EXPECT_FALSE(CGProperties::getInstance());
}

} // namespace

} // namespace properties_owner_test
