/*
 * Checks single property items with no manager around them: their form in the settings store, the
 * copies of a value they keep, and their records in score files. An item has a value in force, a
 * temporary value and a default; UpdateValue(true) copies the temporary value into the one in
 * force, and UpdateValue(false) copies the other way. PutValueToRegistry writes the value in
 * force, while SetValueFromRegistry and RestoreFromRegistry read into either the temporary value
 * or the one in force. Save and Load handle the record without its id, and Load follows the file's
 * version.
 */
#include "Source/Mac/MacMFC/Settings/PropertyItem.h"

#include "Source/Mac/MacOthers/System/ProfileStore.h"
#include "tests/Source/Mac/MacMFC/Settings/SettingsTestSupport.h"

#include "tests/support/FakePropertyObject.h"
#include "tests/support/SettingsSandbox.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>

namespace property_item_test {

using namespace nv;
using nvtest::Bytes;
using nvtest::StoredSetting;
using nvtest::StreamBytes;
using nvtest::StreamOf;

namespace {

// Weight, italic and pitch are set as well, so comparisons also cover fields between the height
// and the face name.
tagLOGFONTA Font(int height, const char* face) {
    tagLOGFONTA font{};
    font.lfHeight = height;
    font.lfWeight = 700;
    font.lfItalic = 1;
    font.lfPitchAndFamily = 0x22;
    std::strcpy(font.lfFaceName, face);
    return font;
}

bool SameFont(const tagLOGFONTA& a, const tagLOGFONTA& b) {
    // Compares every byte, including those behind the end of the face name. This works because
    // Font starts from a zeroed record.
    return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST(SettingKey, IsTheIdInLowerCaseHexadecimal) {
    // 146 is 9 * 16 + 2, which gives "92". There is no prefix and no padding, so id 1 is the
    // single digit "1".
    EXPECT_EQ(GetSettingKey(146), CString("92"));
    EXPECT_EQ(GetSettingKey(8366), CString("20ae"));
    EXPECT_EQ(GetSettingKey(1), CString("1"));
    EXPECT_EQ(GetSettingKey(0xABCDEF), CString("abcdef"));
}

// ---- settings store

TEST(PropertyItemStore, EachTypeIsStoredInItsFormAndReadBack) {
    nvtest::CSettingsSandbox sandbox;

    CPropertyItem_bool b(nullptr, 146);
    b.m_value = true;
    b.PutValueToRegistry();
    // A bool is kept as the number 1, not as a boolean variant.
    EXPECT_EQ(StoredSetting(146), QVariant(1));

    CPropertyItem_int i(nullptr, 147);
    i.m_value = -7;
    i.PutValueToRegistry();
    EXPECT_EQ(StoredSetting(147), QVariant(-7));

    CPropertyItem_int64 l(nullptr, 148);
    l.m_value = -(1LL << 40);
    l.PutValueToRegistry();
    EXPECT_EQ(StoredSetting(148), QVariant(qlonglong(-(1LL << 40))));

    CPropertyItem_dword d(nullptr, 149);
    d.m_value = 0xFF00FF00u;
    d.PutValueToRegistry();
    // The store holds a signed int with the same bits, here -16711936; reading it back below must
    // give the unsigned value again.
    EXPECT_EQ(StoredSetting(149), QVariant(int(0xFF00FF00u)));

    CPropertyItem_string s(nullptr, 150);
    s.m_value = "Grüße";
    s.PutValueToRegistry();
    EXPECT_EQ(StoredSetting(150), QVariant(QString::fromUtf8("Grüße")));

    CPropertyItem_binary a(nullptr, 151);
    a.m_value = {0, 1, 254};
    a.PutValueToRegistry();
    // The length is passed explicitly because the data begins with a zero byte, at which a plain C
    // string would already end.
    EXPECT_EQ(StoredSetting(151), QVariant(QByteArray("\0\1\xfe", 3)));

    CPropertyItem_font f(nullptr, 152);
    f.SetValue(Font(-12, "Liberation Serif"));
    f.PutValueToRegistry();
    // The whole record is stored raw: five four-byte numbers, eight single bytes and 256 bytes for
    // the face name make 284.
    EXPECT_EQ(StoredSetting(152).toByteArray().size(), 284);

    // A second set of items, as after a restart, reads every value back.
    CPropertyItem_bool b2(nullptr, 146);
    // The first argument is the fallback for a missing key, chosen to differ from the stored
    // value; the false behind it directs the result into m_value.
    b2.SetValueFromRegistry(false, false);
    EXPECT_TRUE(b2.m_value);
    CPropertyItem_int i2(nullptr, 147);
    i2.SetValueFromRegistry(0, false);
    EXPECT_EQ(i2.m_value, -7);
    CPropertyItem_int64 l2(nullptr, 148);
    l2.SetValueFromRegistry(0, false);
    EXPECT_EQ(l2.m_value, -(1LL << 40));
    CPropertyItem_dword d2(nullptr, 149);
    d2.SetValueFromRegistry(0, false);
    EXPECT_EQ(d2.m_value, 0xFF00FF00u);
    CPropertyItem_string s2(nullptr, 150);
    s2.SetValueFromRegistry("x", false);
    EXPECT_EQ(s2.m_value, CString("Grüße"));
    CPropertyItem_binary a2(nullptr, 151);
    a2.SetValueFromRegistry({}, false);
    EXPECT_EQ(a2.m_value, Bytes({0, 1, 254}));
    CPropertyItem_font f2(nullptr, 152);
    f2.SetValueFromRegistry(tagLOGFONTA{}, false);
    EXPECT_TRUE(SameFont(f2.m_value, Font(-12, "Liberation Serif")));
}

TEST(PropertyItemStore, DoublesAreRoundedSignedHundredths) {
    nvtest::CSettingsSandbox sandbox;
    struct Case {
        double value;
        // Hundredths in an int, so two decimals survive and the range ends near 21.47 million;
        // larger magnitudes are clamped to INT_MAX or INT_MIN and do not wrap.
        int stored;
        double readBack;
    } cases[] = {
        {1.15, 115, 1.15},
        {0.29, 29, 0.29}, // 0.29 * 100 is 28.999...: truncation would store 28
        {4.3, 430, 4.3},
        {-1.5, -150, -1.5},
        {0.0, 0, 0.0},
        {1e300, INT_MAX, INT_MAX / 100.0},
        {-1e300, INT_MIN, INT_MIN / 100.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        CPropertyItem_double item(nullptr, 200);
        item.m_value = c.value;
        item.PutValueToRegistry();
        EXPECT_EQ(StoredSetting(200), QVariant(c.stored));
        CPropertyItem_double back(nullptr, 200);
        // None of the cases reads back as 9.0, so a key that was not found would show.
        back.SetValueFromRegistry(9.0, false);
        EXPECT_DOUBLE_EQ(back.m_value, c.readBack);
    }
    // Not-a-number has no int counterpart and is defined to become 0.
    EXPECT_EQ(CPropertyItem_double::ToHundredths(std::nan("")), 0);
}

TEST(PropertyItemStore, AMissingKeyGivesTheFallback) {
    nvtest::CSettingsSandbox sandbox;
    // All items here share id 1, which does no harm because nothing is written under it.
    CPropertyItem_bool b(nullptr, 1);
    b.SetValueFromRegistry(true, false);
    EXPECT_TRUE(b.m_value);
    CPropertyItem_double d(nullptr, 1);
    // With true as the second argument the result goes into m_tempValue and not into m_value.
    d.SetValueFromRegistry(-1.25, true);
    EXPECT_DOUBLE_EQ(d.m_tempValue, -1.25);
    CPropertyItem_binary a(nullptr, 1);
    a.SetValueFromRegistry({7, 8}, false);
    EXPECT_EQ(a.m_value, Bytes({7, 8}));
    CPropertyItem_font f(nullptr, 1);
    f.SetValueFromRegistry(Font(10, "Times New Roman"), false);
    EXPECT_TRUE(SameFont(f.m_value, Font(10, "Times New Roman")));
    CPropertyItem_dword w(nullptr, 1);
    w.SetValueFromRegistry(0xFFFFFFFFu, false);
    EXPECT_EQ(w.m_value, 0xFFFFFFFFu);
}

TEST(PropertyItemStore, AStoredBoolOfTwoIsTrueAndIsWrittenBackAsOne) {
    nvtest::CSettingsSandbox sandbox;
    // Key "92" belongs to id 146. The 2 is written directly because the item itself would store 1.
    CProfileStore::GetApplicationProfile().WriteProfileInt(kSettingsSection, "92", 2);
    CPropertyItem_bool b(nullptr, 146);
    b.SetValueFromRegistry(false, true);
    // A nonzero number is normalised while it is read, so the 2 is already gone from the temporary
    // value.
    EXPECT_EQ(b.m_tempValue, 1);
    // Must come before the write: PutValueToRegistry takes the value in force, which has not
    // received the temporary one yet.
    b.UpdateValue(true);
    b.PutValueToRegistry();
    EXPECT_EQ(StoredSetting(146), QVariant(1));
}

TEST(PropertyItemStore, AnEmptyStoredStringTakesTheFallbackOnlyWhenAsked) {
    nvtest::CSettingsSandbox sandbox;
    // Key "10" is id 16 in hexadecimal, and both items below read this one entry.
    CProfileStore::GetApplicationProfile().WriteProfileString(kSettingsSection, "10", "");
    CPropertyItem_string s(nullptr, 16);
    // The third argument chooses whether an empty stored string counts as missing.
    s.SetValueFromRegistry("fallback", false, true);
    EXPECT_EQ(s.m_value, CString("fallback"));
    s.SetValueFromRegistry("fallback", false, false);
    EXPECT_EQ(s.m_value, CString(""));
    CPropertyItem_filepath p(nullptr, 16);
    p.m_default = "/default";
    // A file path takes the stored empty string as it is, so this default must not appear.
    p.RestoreFromRegistry(false);
    EXPECT_EQ(p.m_value, CString(""));
    EXPECT_EQ(p.GetType(), 'p');
}

TEST(PropertyItemStore, AShortFontBlockFillsTheRecordFromItsStart) {
    nvtest::CSettingsSandbox sandbox;
    // Covers just the first field of the record, lowest byte first, so 0x0C is a height of 12.
    unsigned char block[4] = {0x0C, 0, 0, 0}; // height 12
    CProfileStore::GetApplicationProfile().WriteProfileBinary(kSettingsSection, "5", block, 4);
    CPropertyItem_font f(nullptr, 5);
    f.m_value = Font(-20, "Kept");
    // The key exists, so the zeroed fallback is not used. The four bytes replace the height of
    // -20, and the other fields keep what m_value held before.
    f.SetValueFromRegistry(tagLOGFONTA{}, false);
    EXPECT_EQ(f.m_value.lfHeight, 12);
    EXPECT_EQ(f.m_value.lfWeight, 700);
    EXPECT_STREQ(f.m_value.lfFaceName, "Kept");
}

// ---- the three places of a value

TEST(PropertyItemCopies, RestoreDefaultChangesOnlyTheTemporaryValue) {
    CPropertyItem_string s(nullptr, 3);
    s.m_value = "in force";
    s.m_default = "default";
    s.RestoreDefault();
    EXPECT_EQ(s.m_value, CString("in force"));
    EXPECT_EQ(s.m_tempValue, CString("default"));
    // Until this call the value in force is unchanged; the default has reached the temporary value
    // and nothing else.
    s.UpdateValue(true);
    EXPECT_EQ(s.m_value, CString("default"));

    CPropertyItem_font f(nullptr, 4);
    f.SetDefault(Font(8, "Default"));
    f.RestoreDefault();
    f.UpdateValue(true);
    EXPECT_TRUE(SameFont(f.m_value, Font(8, "Default")));
    f.SetValue(Font(9, "Other"));
    // The opposite direction: the value in force overwrites the temporary one.
    f.UpdateValue(false);
    EXPECT_TRUE(SameFont(f.m_tempValue, Font(9, "Other")));
}

TEST(PropertyItemCopies, RestoreFromRegistryFillsTheTemporaryValueOrTheValue) {
    nvtest::CSettingsSandbox sandbox;
    CPropertyItem_int i(nullptr, 147);
    i.m_value = 5;
    i.PutValueToRegistry();
    // Store, value and default now hold 5, 6 and 1, so each result shows which of them it came
    // from.
    i.m_value = 6;
    i.m_default = 1;
    i.RestoreFromRegistry(true);
    EXPECT_EQ(i.m_tempValue, 5);
    EXPECT_EQ(i.m_value, 6);
    i.RestoreFromRegistry(false);
    EXPECT_EQ(i.m_value, 5);
}

TEST(PropertyItemCopies, ObjectItemsOwnThreeDistinctClones) {
    using nvtest::CFakePropertyObject;
    // Counts are taken relative to this number, so objects that live outside the test do not
    // matter.
    const int live = CFakePropertyObject::LiveCount();
    {
        CPropertyItem_object item(nullptr, 77);
        CFakePropertyObject original(4);
        item.SetValue(&original);
        item.SetDefault(&original);
        EXPECT_NE(item.GetValue(), &original);
        // The original plus one clone each for the value and the default; the item never keeps the
        // caller's pointer.
        EXPECT_EQ(CFakePropertyObject::LiveCount(), live + 3);

        // Adds the fourth object, because the temporary value gets a clone of its own and does not
        // share the one in force.
        item.UpdateValue(false);
        EXPECT_NE(item.m_tempValue, item.m_value);
        EXPECT_EQ(static_cast<CFakePropertyObject*>(item.m_tempValue)->m_value, 4);
        EXPECT_EQ(CFakePropertyObject::LiveCount(), live + 4);

        // Releases the temporary clone, which leaves three objects; RestoreDefault then clones the
        // default and brings the count back to four.
        item.SetTempValue(nullptr);
        EXPECT_EQ(item.m_tempValue, nullptr);
        item.RestoreDefault();
        // The new clone has to be made before the old value is released, since the argument is
        // that old value. The count stays at four because one replaces the other.
        item.SetValue(item.GetValue()); // replacing a value by a clone of itself
        EXPECT_EQ(CFakePropertyObject::LiveCount(), live + 4);

        item.PutValueToRegistry();
        // An object item leaves the store access to its object: the value in force receives
        // exactly one write with the item's id.
        EXPECT_EQ(static_cast<CFakePropertyObject*>(item.GetValue())->m_calls, std::vector<std::string>{"write 77"});
        item.RestoreFromRegistry(true);
        // Reading goes through the default object, which is told that the temporary value is the
        // target.
        EXPECT_EQ(static_cast<CFakePropertyObject*>(item.m_default)->m_calls, std::vector<std::string>{"read 77 temp"});
    }
    // The item and the original have left their scope, so a higher count would mean a clone that
    // was not released.
    EXPECT_EQ(CFakePropertyObject::LiveCount(), live);
}

// ---- score-file records

Bytes Saved(CPropertyItem& item) {
    CENFSaver saver("");
    item.Save(saver);
    return StreamBytes(saver);
}

TEST(PropertyItemRecord, GoldenBytesOfEachType) {
    CPropertyItem_bool b(nullptr, 1);
    b.m_value = true;
    EXPECT_EQ(Saved(b), Bytes({'b', 1}));

    CPropertyItem_int i(nullptr, 1);
    i.m_value = -2;
    EXPECT_EQ(Saved(i), Bytes({'i', 0xFF, 0xFF, 0xFF, 0xFE}));

    CPropertyItem_double d(nullptr, 1);
    d.m_value = 1.15;
    // A double travels as hundredths in four bytes, highest first: 1.15 is 115, and -1.5 is -150
    // or 0xFFFFFF6A.
    EXPECT_EQ(Saved(d), Bytes({'d', 0, 0, 0, 115}));
    d.m_value = -1.5;
    EXPECT_EQ(Saved(d), Bytes({'d', 0xFF, 0xFF, 0xFF, 0x6A}));

    CPropertyItem_string s(nullptr, 1);
    s.m_value = "ab";
    EXPECT_EQ(Saved(s), Bytes({'s', 3, 0, 2, 'a', 'b'}));
    CPropertyItem_filepath p(nullptr, 1);
    // An empty string still writes its byte 3 and a length of zero.
    EXPECT_EQ(Saved(p), Bytes({'p', 3, 0, 0}));

    CPropertyItem_dword w(nullptr, 1);
    w.m_value = 0x01020304;
    EXPECT_EQ(Saved(w), Bytes({'2', 1, 2, 3, 4}));

    CPropertyItem_int64 l(nullptr, 1);
    l.m_value = 5;
    // The value 5 is left out and the type byte stands alone, which lets a reader recognise and
    // pass the record.
    EXPECT_EQ(Saved(l), Bytes({'l'}));
    CPropertyItem_binary a(nullptr, 1);
    a.m_value = {1, 2};
    EXPECT_EQ(Saved(a), Bytes({'a'}));
    CPropertyItem_command c(nullptr, 1);
    // A command has not even a type byte, so in a list nothing but its id is written.
    EXPECT_EQ(Saved(c), Bytes());

    CPropertyItem_font f(nullptr, 1);
    f.SetValue(Font(-12, "Ab"));
    // Height -12 is 0xFFFFFFF4 and weight 700 is 0x02BC. Five numbers and eight single bytes come
    // first, then the face name as a string of its actual length and not the 256 bytes it takes up
    // in memory.
    EXPECT_EQ(Saved(f), Bytes({'f', 0xFF, 0xFF, 0xFF, 0xF4, 0, 0, 0, 0, 0, 0, 0,    0, 0, 0, 0,   0,
                               0,   0,    0x02, 0xBC, 1,    0, 0, 0, 0, 0, 0, 0x22, 3, 0, 2, 'A', 'b'}));
}

TEST(PropertyItemRecord, EveryTypeReadsBackWhatItWrote) {
    CPropertyItem_bool b(nullptr, 1);
    CPropertyItem_int i(nullptr, 1);
    CPropertyItem_double d(nullptr, 1);
    CPropertyItem_string s(nullptr, 1);
    CPropertyItem_dword w(nullptr, 1);
    CPropertyItem_font f(nullptr, 1);
    b.m_value = true;
    i.m_value = INT_MIN;
    d.m_value = -1.5;
    s.m_value = "Straße";
    w.m_value = 0xFFFFFFFFu;
    f.SetValue(Font(-12, "DejaVu Sans"));
    CENFSaver saver("");
    // The records follow each other with nothing in between, so they must be loaded in this same
    // order, and an item that read too few or too many bytes would spoil those behind it.
    for (CPropertyItem* item : std::initializer_list<CPropertyItem*>{&b, &i, &d, &s, &w, &f})
        item->Save(saver);

    CENFLoader loader(&saver, nullptr);
    CPropertyItem_bool b2(nullptr, 1);
    CPropertyItem_int i2(nullptr, 1);
    CPropertyItem_double d2(nullptr, 1);
    CPropertyItem_string s2(nullptr, 1);
    CPropertyItem_dword w2(nullptr, 1);
    CPropertyItem_font f2(nullptr, 1);
    for (CPropertyItem* item : std::initializer_list<CPropertyItem*>{&b2, &i2, &d2, &s2, &w2, &f2})
        item->Load(loader);
    EXPECT_FALSE(loader.HasError());
    EXPECT_EQ(loader.GetPosition(), loader.GetLength());
    EXPECT_TRUE(b2.m_value);
    EXPECT_EQ(i2.m_value, INT_MIN);
    EXPECT_DOUBLE_EQ(d2.m_value, -1.5);
    EXPECT_EQ(s2.m_value, CString("Straße"));
    EXPECT_EQ(w2.m_value, 0xFFFFFFFFu);
    EXPECT_TRUE(SameFont(f2.m_value, Font(-12, "DejaVu Sans")));
}

TEST(PropertyItemRecord, Int64AndBinaryReadOnlyTheirTypeByteAndKeepTheirValue) {
    // The last byte belongs to neither record and must stay unread.
    auto loader = StreamOf({'l', 'a', 0x7F});
    CPropertyItem_int64 l(nullptr, 1);
    l.m_value = 9;
    CPropertyItem_binary a(nullptr, 1);
    a.m_value = {4};
    l.Load(*loader);
    a.Load(*loader);
    EXPECT_EQ(l.m_value, 9);
    EXPECT_EQ(a.m_value, Bytes({4}));
    // The position includes six bytes that lie in front of the body; the two type bytes come on
    // top.
    EXPECT_EQ(loader->GetPosition(), 6 + 2);
}

TEST(PropertyItemRecord, NumbersBefore528AreOneUnsignedByte) {
    struct Case {
        // Up to 527 a number is one byte from 0 to 255, so 200 stays 200 and 250 hundredths make
        // 2.5. From 528 on it takes four signed bytes, where 0xFFFFFF38 is -200.
        unsigned short version;
        Bytes body;
        int intValue;
        double doubleValue;
    } cases[] = {
        {527, {'i', 200, 'd', 250}, 200, 2.5},
        {528, {'i', 0xFF, 0xFF, 0xFF, 0x38, 'd', 0xFF, 0xFF, 0xFF, 0x6A}, -200, -1.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        auto loader = StreamOf(c.body, c.version);
        CPropertyItem_int i(nullptr, 1);
        CPropertyItem_double d(nullptr, 1);
        i.Load(*loader);
        d.Load(*loader);
        EXPECT_FALSE(loader->HasError());
        // Shows that each version's field width was used; a wrong width would leave bytes over or
        // run past the end.
        EXPECT_EQ(loader->GetPosition(), loader->GetLength());
        EXPECT_EQ(i.m_value, c.intValue);
        EXPECT_DOUBLE_EQ(d.m_value, c.doubleValue);
    }
}

TEST(PropertyItemRecord, FontsBefore526AreTheRawRecordAndExtraBytesAreSkipped) {
    const tagLOGFONTA font = Font(-11, "Old Face");
    const auto* raw = reinterpret_cast<const unsigned char*>(&font);
    // The lengths are the exact record, one with 16 extra bytes to skip, and one that ends after
    // the five leading numbers.
    for (unsigned length : {284u, 300u, 20u}) {
        SCOPED_TRACE(length);
        // The length precedes the raw bytes in two bytes, highest first: 284 is written as 0x01,
        // 0x1C.
        Bytes body{'f', static_cast<unsigned char>(length >> 8), static_cast<unsigned char>(length)};
        for (unsigned k = 0; k < length; ++k)
            body.push_back(k < sizeof font ? raw[k] : 0xEE);
        body.push_back('!'); // what follows the record
        auto loader = StreamOf(body, 525);
        CPropertyItem_font f(nullptr, 1);
        f.Load(*loader);
        EXPECT_FALSE(loader->HasError());
        // The mark behind the record must be the next byte to read, whatever length the record
        // had.
        EXPECT_EQ(loader->GetPosition(), loader->GetLength() - 1);
        EXPECT_EQ(f.m_value.lfHeight, -11);
        // The short record leaves out the face name and the single-byte fields, so a full
        // comparison makes sense only when all bytes were there.
        if (length >= sizeof font) {
            EXPECT_TRUE(SameFont(f.m_value, font));
        }
        // The face name must end in a null for every length, because it is read as a C string.
        EXPECT_EQ(f.m_value.lfFaceName[255], '\0');
    }
}

} // namespace

} // namespace property_item_test
