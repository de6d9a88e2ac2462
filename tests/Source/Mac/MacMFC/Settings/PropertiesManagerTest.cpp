/*
 * Builds property managers through a generator and checks how they answer typed reads and writes
 * by id, when a value reaches the settings store, how pages and groups are registered, and which
 * bytes the settings block consists of. A generator works on the manager given to SetPM, so that
 * call comes before the first CreateItem. Save writes the block into a CENFSaver, whose bytes are
 * either compared directly or read by another manager through a loader. Tests that ask for an item
 * by the wrong type hold a CSettingTypeMismatchAllowance, and the test that looks into the store
 * holds a CSettingsSandbox.
 */
#include "Source/Mac/MacMFC/Settings/PropertiesManager.h"

#include "Source/Mac/MacMFC/Settings/PMGenerator.h"
#include "tests/Source/Mac/MacMFC/Settings/SettingsTestSupport.h"

#include "tests/support/SettingTypeCheck.h"
#include "tests/support/SettingsSandbox.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace nv;
using nvtest::Bytes;
using nvtest::StoredSetting;
using nvtest::StreamBytes;
using nvtest::StreamOf;

namespace {

// A manager with one item of every type, the ids 1 to 11 in type order.
class ManagerOfEveryType : public testing::Test {
protected:
    void SetUp() override {
        gen.SetPM(&manager);
        // The false after the id leaves the settings store out, so each item starts with exactly
        // the value given here and the fixture needs no sandbox.
        gen.CreateItem_bool(1, false, true);
        gen.CreateItem_int(2, false, 42);
        // The low 32 bits of this value are all zero, so a path that narrowed it to an int would
        // give 0 and not pass by luck.
        gen.CreateItem_int64(3, false, 1LL << 40);
        gen.CreateItem_binary(4, false, {1, 2});
        gen.CreateItem_double(5, false, 2.5);
        gen.CreateItem_string(6, false, "text", false);
        tagLOGFONTA font{};
        font.lfHeight = 11;
        std::strcpy(font.lfFaceName, "Face");
        gen.CreateItem_font(7, false, font);
        gen.CreateItem_filepath(8, false, "/path");
        gen.CreateItem_dword(9, false, 0xFF0000u);
        gen.CreateItem_command(10, 32899);
    }

    CPropertiesManager manager{false};
    CPMGenerator gen;
};

TEST_F(ManagerOfEveryType, ReadsAnswerTheValueOnlyForTheirOwnType) {
    EXPECT_TRUE(manager.GetPropertyValue_bool(1));
    EXPECT_EQ(manager.GetPropertyValue_int(2), 42);
    EXPECT_EQ(manager.GetPropertyValue_int64(3), 1LL << 40);
    EXPECT_EQ(manager.GetPropertyValue_binary(4), Bytes({1, 2}));
    EXPECT_DOUBLE_EQ(manager.GetPropertyValue_double(5), 2.5);
    EXPECT_EQ(manager.GetPropertyValue_string(6), CString("text"));
    EXPECT_EQ(manager.GetPropertyValue_font(7).lfHeight, 11);
    EXPECT_EQ(manager.GetPropertyValue_filepath(8), CString("/path"));
    EXPECT_EQ(manager.GetPropertyValue_dword(9), 0xFF0000u);

    // Another type's id and a missing id give the fixed answers; only the other type's reads are reported.
    nvtest::CSettingTypeMismatchAllowance allowance;
    // Bool stands outside the loop because id 1 is the bool itself; here id 2, the int, plays the
    // item of another type.
    EXPECT_FALSE(manager.GetPropertyValue_bool(2));
    EXPECT_FALSE(manager.GetPropertyValue_bool(99));
    // Id 1 exists as a bool and id 99 does not exist, so each getter below meets both a wrong type
    // and a missing item and must give the same answer for the two.
    for (unsigned id : {1u, 99u}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(manager.GetPropertyValue_int(id), -1);
        EXPECT_EQ(manager.GetPropertyValue_int64(id), -1);
        EXPECT_TRUE(manager.GetPropertyValue_binary(id).empty());
        EXPECT_DOUBLE_EQ(manager.GetPropertyValue_double(id), -1.0);
        EXPECT_EQ(manager.GetPropertyValue_string(id), CString("error"));
        EXPECT_EQ(manager.GetPropertyValue_font(id).lfHeight, 0);
        EXPECT_EQ(manager.GetPropertyValue_font(id).lfFaceName[0], '\0');
        EXPECT_EQ(manager.GetPropertyValue_filepath(id), CString("error"));
        EXPECT_EQ(manager.GetPropertyValue_dword(id), 0u);
    }
    // Both types hand out a CString, yet they count as different types, and neither getter accepts
    // the other's item.
    EXPECT_EQ(manager.GetPropertyValue_string(8), CString("error")) << "a file path is not a string";
    EXPECT_EQ(manager.GetPropertyValue_filepath(6), CString("error")) << "a string is not a file path";
}

TEST_F(ManagerOfEveryType, WritesOfAnotherTypeDoNothing) {
    nvtest::CSettingTypeMismatchAllowance allowance;
    manager.SetPropertyValue_int(1, 5);
    manager.SetPropertyValue_string(8, "x");
    // No item has this id, so the write neither creates one nor counts as a type mismatch; the
    // count of 3 at the end leaves it out.
    manager.SetPropertyValue_bool(99, true);
    EXPECT_TRUE(manager.GetPropertyValue_bool(1));
    EXPECT_EQ(manager.GetPropertyValue_filepath(8), CString("/path"));
    EXPECT_EQ(manager.FindItem(99), nullptr);

    // Writes of the right type still get through while the allowance is held.
    manager.SetPropertyValue_double(5, -0.5);
    EXPECT_DOUBLE_EQ(manager.GetPropertyValue_double(5), -0.5);
    manager.SwitchPropertyValue_bool(1);
    EXPECT_FALSE(manager.GetPropertyValue_bool(1));
    // The switch acts on bools alone: the int keeps 42 and is not turned into 0 or 1.
    manager.SwitchPropertyValue_bool(2);
    EXPECT_EQ(manager.GetPropertyValue_int(2), 42);
    // The int write to the bool, the string write to the file path and the switch of the int were reported.
    EXPECT_EQ(allowance.Count(), 3);
}

// A second creation with a used id is dropped whole. Id 83 stays an int with value 1, and the list
// keeps a single entry.
TEST(PropertiesManager, TheFirstDefinitionOfAnIdWins) {
    CPropertiesManager manager(false);
    CPMGenerator gen;
    gen.SetPM(&manager);
    gen.CreateItem_int(83, false, 1);
    gen.CreateItem_bool(83, false, true);
    // Needed for the bool read below, which hits the surviving int item and is reported as a
    // mismatch.
    nvtest::CSettingTypeMismatchAllowance allowance;
    EXPECT_EQ(manager.GetPropertyValue_int(83), 1);
    EXPECT_FALSE(manager.GetPropertyValue_bool(83));
    EXPECT_EQ(manager.GetItems().size(), 1u);
}

TEST(PropertiesManager, APersistentManagerWritesAtOnceAndADocumentsNever) {
    nvtest::CSettingsSandbox sandbox;
    // The constructor flag decides whether a typed set also goes to the settings store.
    CPropertiesManager application(true);
    CPropertiesManager document(false);
    // Both managers use the same ids and therefore the same store keys, so a stray write by the
    // document would show up under the key checked for the application. The items stay with their
    // manager after the local generator is gone.
    for (CPropertiesManager* manager : {&application, &document}) {
        CPMGenerator gen;
        gen.SetPM(manager);
        gen.CreateItem_int(146, false, 0);
        gen.CreateItem_bool(147, false, false);
    }
    // The document goes first, while the store is still empty; after the application's write an
    // entry for 146 would exist anyway and prove nothing.
    document.SetPropertyValue_int(146, 9);
    EXPECT_FALSE(StoredSetting(146).isValid());
    // Even the explicit call to write all items leaves the store alone when the manager is not
    // persistent.
    document.PutItemsToRegistry();
    EXPECT_FALSE(StoredSetting(146).isValid());

    application.SetPropertyValue_int(146, 3);
    EXPECT_EQ(StoredSetting(146), QVariant(3));

    application.SwitchPropertyValue_bool(147);
    EXPECT_FALSE(StoredSetting(147).isValid()) << "a switch stays in memory";
    // Writes the values held in memory, so the switched bool arrives now, in its stored form as
    // the number 1.
    application.PutItemsToRegistry();
    EXPECT_EQ(StoredSetting(147), QVariant(1));
}

TEST(PropertiesManager, PagesAndGroupsTakeTheGeneratorsCounters) {
    CPropertiesManager manager(false);
    CPMGenerator gen;
    gen.SetPM(&manager);
    // A title can be a number or a text; the number ends up in m_nTitleID and the text in
    // m_strTitle.
    gen.CreatePage(100u);
    gen.CreateGroup(101u, CRect(0, 0, 10, 10));
    gen.CreateItem_int(5, false, 0);
    gen.CreatePage(CString("second"));
    gen.CreateGroup(CString("group"), CRect(1, 2, 3, 4));
    // An item joins the group created last, so id 6 belongs to the second page's group.
    gen.CreateItem_int(6, false, 0);

    // Must hold before the pages are fetched, because the lines below dereference both of them.
    ASSERT_EQ(manager.GetPages().size(), 2u);
    CPropertiesPage* first = manager.GetPages().at(0);
    CPropertiesPage* second = manager.GetPages().at(1);
    EXPECT_EQ(first->m_nTitleID, 100u);
    EXPECT_EQ(second->m_strTitle, CString("second"));
    ASSERT_EQ(first->GetGroups().count(0), 1u);
    // Pages are keyed 0 and 1, and so are the groups, although each page has just one: the second
    // page's group has key 1, and looking for key 0 there would fail.
    ASSERT_EQ(second->GetGroups().count(1), 1u) << "the group counter runs on across pages";
    EXPECT_EQ(second->GetGroups().at(1)->GetItems().count(6), 1u);
    // The item's back pointer and the page's map must lead to the same group object, not to equal
    // copies.
    EXPECT_EQ(manager.FindItem(6)->m_pGroup, second->GetGroups().at(1));
}

// ---- settings block

TEST(SettingsBlock, AnEmptyListIsFourZeroBytes) {
    // A list ends with a four-byte id of zero, so an empty list is that terminator alone, and zero
    // cannot serve as the id of a saved item.
    CPropertiesManager manager(false);
    CENFSaver saver("");
    manager.Save(saver);
    EXPECT_EQ(StreamBytes(saver), Bytes({0, 0, 0, 0}));

    auto loader = StreamOf({0, 0, 0, 0});
    EXPECT_TRUE(manager.Load(*loader));
    // The terminator has to be consumed as well, since another list may follow in the same stream.
    EXPECT_EQ(loader->GetPosition(), loader->GetLength());
}

TEST(SettingsBlock, ItemsAreWrittenInIdOrderWithTheirRecords) {
    CPropertiesManager manager(false);
    CPMGenerator gen;
    gen.SetPM(&manager);
    // Created in the order 8366, 300, 146 but written as 146, 300, 8366. Each id takes four bytes
    // with the highest first: 8366 is 0x20AE and 300 is 0x012C.
    gen.CreateItem_int(8366, false, 7);
    gen.CreateItem_command(300, 1);
    gen.CreateItem_bool(146, false, true);
    CENFSaver saver("");
    manager.Save(saver);
    EXPECT_EQ(StreamBytes(saver), Bytes({0, 0, 0,    0x92, 'b', 1,          //
                                         0, 0, 0x01, 0x2C,                  // the command: its id alone
                                         0, 0, 0x20, 0xAE, 'i', 0, 0, 0, 7, //
                                         0, 0, 0,    0}));
}

TEST_F(ManagerOfEveryType, TheBlockReadsBackIntoAnotherManager) {
    CENFSaver saver("");
    manager.Save(saver);

    // The receiver has the same ids and types but other values, so a value that matches afterwards
    // must have come from the block.
    CPropertiesManager other(false);
    CPMGenerator otherGen;
    otherGen.SetPM(&other);
    otherGen.CreateItem_bool(1, false, false);
    otherGen.CreateItem_int(2, false, 0);
    otherGen.CreateItem_int64(3, false, 0);
    otherGen.CreateItem_binary(4, false, {});
    otherGen.CreateItem_double(5, false, 0);
    otherGen.CreateItem_string(6, false, "", false);
    otherGen.CreateItem_font(7, false, tagLOGFONTA{});
    otherGen.CreateItem_filepath(8, false, "");
    otherGen.CreateItem_dword(9, false, 0);
    otherGen.CreateItem_command(10, 0);

    CENFLoader loader(&saver, nullptr);
    ASSERT_TRUE(other.Load(loader));
    EXPECT_EQ(loader.GetPosition(), loader.GetLength());
    EXPECT_TRUE(other.GetPropertyValue_bool(1));
    EXPECT_EQ(other.GetPropertyValue_int(2), 42);
    // The record of this type is its type byte alone, so the receiver keeps its own 0 while the
    // reader stays in step for the records behind it.
    EXPECT_EQ(other.GetPropertyValue_int64(3), 0) << "64-bit values do not travel in score files";
    EXPECT_TRUE(other.GetPropertyValue_binary(4).empty()) << "byte vectors do not travel in score files";
    EXPECT_DOUBLE_EQ(other.GetPropertyValue_double(5), 2.5);
    EXPECT_EQ(other.GetPropertyValue_string(6), CString("text"));
    EXPECT_STREQ(other.GetPropertyValue_font(7).lfFaceName, "Face");
    EXPECT_EQ(other.GetPropertyValue_filepath(8), CString("/path"));
    EXPECT_EQ(other.GetPropertyValue_dword(9), 0xFF0000u);
}

TEST(SettingsBlock, RecordsOfUnknownIdsAndOfAnotherTypeAreSkippedByTheTypeInTheFile) {
    // Entries carry no size, so the reader has to derive the length to skip from the type byte,
    // whether the id is unknown or belongs to an item of another type.
    CPropertiesManager manager(false);
    CPMGenerator gen;
    gen.SetPM(&manager);
    gen.CreateItem_int(2, false, -5);
    gen.CreateItem_int(9, false, 0);
    gen.CreateItem_command(3, 0);

    // Each case: entries in front of the final record "id 9, int 77"; the list must still find it.
    struct Case {
        const char* what;
        // A string payload is the byte 3, a two-byte length and the text; a font is five four-byte
        // numbers, eight single bytes and such a string. A command entry has no type byte: after
        // id 50 comes the 0 that opens id 9, and that zero must not be taken for a type.
        Bytes entries;
    } cases[] = {
        {"unknown bool, skipped by two bytes", {0, 0, 0, 50, 'b', 1}},
        {"unknown string", {0, 0, 0, 50, 's', 3, 0, 2, 'h', 'i'}},
        {"unknown int64 and binary: their type byte", {0, 0, 0, 50, 'l', 0, 0, 0, 51, 'a'}},
        {"unknown command entry: the next id follows at once", {0, 0, 0, 50}},
        {"known int id holding a bool", {0, 0, 0, 2, 'b', 1}},
        {"known int id holding a string", {0, 0, 0, 2, 'p', 3, 0, 1, 'x'}},
        {"known int id holding a font", {0, 0, 0, 2, 'f', 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0,   0,
                                         0, 4, 0, 0, 0,   5, 1, 2, 3, 4, 5, 6, 7, 8, 3, 0, 2, 'F', 'n'}},
        {"known command id holding a dword", {0, 0, 0, 3, '2', 1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes body = c.entries;
        const Bytes last = {0, 0, 0, 9, 'i', 0, 0, 0, 77, 0, 0, 0, 0};
        body.insert(body.end(), last.begin(), last.end());
        // The manager is shared by all cases, so without this reset the 77 of an earlier case
        // would hide a record that was missed.
        manager.SetPropertyValue_int(9, 0);
        auto loader = StreamOf(body);
        EXPECT_TRUE(manager.Load(*loader));
        EXPECT_EQ(loader->GetPosition(), loader->GetLength());
        EXPECT_EQ(manager.GetPropertyValue_int(9), 77);
        EXPECT_EQ(manager.GetPropertyValue_int(2), -5) << "a record of another type leaves the value alone";
    }
}

// An unknown type byte has no known length, so the reader cannot skip it and must give up, even
// when the id is known. Running out of data before the zero id is a failure too, also when the
// last record was complete.
TEST(SettingsBlock, ADamagedListFailsTheLoad) {
    CPropertiesManager manager(false);
    CPMGenerator gen;
    gen.SetPM(&manager);
    gen.CreateItem_int(2, false, -5);
    struct Case {
        const char* what;
        Bytes body;
    } cases[] = {
        {"a byte that names no type", {0, 0, 0, 50, 'z', 1, 0, 0, 0, 0}},
        {"a known id with a byte that names no type", {0, 0, 0, 2, 0x7F, 0, 0, 0, 0}},
        {"no terminator", {0, 0, 0, 2, 'i', 0, 0, 0, 1}},
        {"a record cut short", {0, 0, 0, 2, 'i', 0, 0}},
        {"a string longer than the data", {0, 0, 0, 50, 's', 3, 0, 9, 'a'}},
        {"nothing at all", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto loader = StreamOf(c.body);
        // The result is the one thing fixed here. Some bodies hold a complete record for id 2
        // before the data ends, so the item's value after a failed load is not checked.
        EXPECT_FALSE(manager.Load(*loader));
    }
}

} // namespace
