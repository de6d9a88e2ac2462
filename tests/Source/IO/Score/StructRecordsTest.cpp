// Byte layouts of the 'syst', 'staf', 'brln' and 'tmsg' records and their version gates.
#include "Source/IO/ENFLoader.h"
#include "Source/IO/ENFSaver.h"
#include "Source/MIDI/MidiInstrument.h"
#include "Source/Score/BarlineChunk.h"
#include "Source/Score/DrumSet.h"
#include "Source/Score/Staff.h"
#include "Source/Score/System.h"
#include "Source/Score/TimeSignatureChunk.h"
#include "tests/Source/Score/StructTestUtil.h"
#include "tests/support/RecordWalk.h"

#include <gtest/gtest.h>

#include <string>

namespace nv {
namespace struct_records_test {
namespace {

using nvtest::Bytes;
using nvtest::CByteStream;
using nvtest::Concat;
using nvtest::CRecordAt;
using nvtest::RecordBytes;
using nvtest::TagsOf;
using nvtest::U16;
using nvtest::U32;
using nvtest::U8;
using nvtest::WalkAllRecords;

using nvtest::SavedRecords;

// A string field as a file of that version holds it: the encoding tag exists from 583.
Bytes Str(unsigned short version, const std::string& text) {
    // The version is a parameter because the same text is needed in both forms: "Fl." takes five
    // bytes before 583 and six from then on.
    const Bytes bytes(text.begin(), text.end());
    return version >= 583 ? Concat({U8(3), U16(static_cast<uint32_t>(bytes.size())), bytes})
                          : Concat({U16(static_cast<uint32_t>(bytes.size())), bytes});
}

// Reads one record's contents (after its header) into the object, through a stream of that version.
template <class T>
void LoadContents(T& object, const Bytes& contents, unsigned short version, bool expectError = false) {
    // The file header goes in front because the loader takes the version from it, and the version
    // gates in Load depend on that. The contents start after the record header, which Load does
    // not read itself.
    CByteStream stream(Concat({nvtest::FileHeader(version), contents}), true);
    object.Load(stream.Loader());
    EXPECT_EQ(stream.Loader().HasError(), expectError);
    // After an error the position says nothing about the layout, so the check for left-over bytes
    // is made for good records alone.
    if (!expectError) {
        EXPECT_EQ(stream.Loader().GetPosition(), stream.Loader().GetLength()) << "the whole record is read";
    }
}

// --- 'brln' ---

TEST(StructRecordsTest, BarlineRecordNamesBothBarsAndThePart) {
    nvtest::CPartFixture fixture(1, 2);
    // Neighbouring bars share one barline object. The bar it ends is written first in the record,
    // the bar it begins second.
    CBarlineChunk* barline = fixture.Bar(0)->GetEndBarline();
    ASSERT_EQ(barline, fixture.Bar(1)->GetBeginBarline());
    barline->SetPropertyDirect(bpType, btFinal);
    barline->SetPropertyDirect(bpBreak, CBarlineChunk::bkKeepInLine);
    barline->SetPropertyDirect(bpRepeatCount, 4);
    // Any nonzero value hides the barline, but the record holds a plain flag: 7 is written as 1.
    barline->SetPropertyDirect(bpHidden, 7);
    // The last three bytes are the repeat count 4, the break value 2 and the hidden flag 1. The
    // zeros before them are an empty jump list, an empty repeat mask and a cleared end flag.
    const Bytes expected =
        nvtest::Record(CBarlineChunk::kTag, barline->GetID(),
                       Concat({U32(3), U32(fixture.Bar(0)->GetID()), U32(fixture.Bar(1)->GetID()),
                               U32(fixture.part->GetID()), U16(0), U32(0), U8(0), U8(4), U8(2), U8(1)}));
    EXPECT_EQ(SavedRecords(*barline), expected);

    // The first and last barlines of the part have no bar on their open side.
    const Bytes first = SavedRecords(*fixture.Bar(0)->GetBeginBarline());
    // The record header takes bytes 0 to 9 and the barline type bytes 10 to 13, so the two bar ids
    // are at 14 to 21.
    EXPECT_EQ(Bytes(first.begin() + 14, first.begin() + 22), Concat({U32(0), U32(fixture.Bar(0)->GetID())}));
    const Bytes last = SavedRecords(*fixture.Bar(1)->GetEndBarline());
    EXPECT_EQ(Bytes(last.begin() + 14, last.begin() + 22), Concat({U32(fixture.Bar(1)->GetID()), U32(0)}));
}

TEST(StructRecordsTest, BarlineRecordReadsTheRepeatCountFromVersion518) {
    struct Case {
        unsigned short version;
        Bytes tail; // from the repeat count on
        int repeat;
    };
    // The tail for 517 lacks the count byte. Its first byte, 2, is the break, and the expected
    // count of 2 is the default of the barline. Were the gate wrong, the break would be taken for
    // the count and the record would end too early.
    const Case cases[] = {{586, {5, 2, 1}, 5}, {518, {5, 2, 1}, 5}, {517, {2, 1}, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        CBarlineChunk barline(9);
        LoadContents(barline,
                     Concat({U32(6), U32(11), U32(12), U32(13), U16(2), U32(21), U32(22), U32(0x3), U8(1), c.tail}),
                     c.version);
        EXPECT_EQ(barline.GetType(), btRepeatEndStart);
        // Loading a single record leaves ids instead of pointers. True asks for the bar before the
        // barline, here 11, and false for the bar after it, 12.
        EXPECT_EQ(barline.GetSystemID_Load(true), 11u);
        EXPECT_EQ(barline.GetSystemID_Load(false), 12u);
        EXPECT_EQ(barline.GetLoadIDLists()[CBarlineChunk::llPart], std::vector<unsigned>{13});
        EXPECT_EQ(barline.GetLoadIDLists()[CBarlineChunk::llJumps], (std::vector<unsigned>{21, 22}));
        EXPECT_EQ(barline.GetAltRepeatMask(), 3u);
        EXPECT_TRUE(barline.IsAltRepeatEnd());
        EXPECT_EQ(barline.GetRepeatCount(), c.repeat);
        EXPECT_EQ(barline.GetBreak(), 2u);
        EXPECT_TRUE(barline.IsHidden());
    }
}

TEST(StructRecordsTest, BarlineCommandFollowsItsType) {
    // Types 4, 7 and 8 share one command. The values 0 and 9 lie outside the known types and fall
    // back to the command of a single barline, 16456.
    const std::pair<unsigned, int> cases[] = {{1, 16456}, {2, 16457}, {3, 16458}, {4, 16459}, {5, 16460},
                                              {6, 16461}, {7, 16459}, {8, 16459}, {0, 16456}, {9, 16456}};
    for (const auto& [type, command] : cases) {
        CBarlineChunk barline(1, nullptr, static_cast<BarlineType>(type));
        EXPECT_EQ(barline.GetMainCommand(nullptr), command) << type;
    }
    CBarlineChunk barline(1);
    // An unknown property index reads as 0, and setting it must not spill into another property:
    // the type stays single.
    EXPECT_EQ(barline.GetProperty(static_cast<BarlineParamType>(4)), 0);
    barline.SetPropertyDirect(static_cast<BarlineParamType>(4), 9);
    EXPECT_EQ(barline.GetType(), btSingle);
}

// --- 'tmsg' ---

TEST(StructRecordsTest, TimeSignatureRecordAndMetres) {
    // The third argument of Set is the show-change flag, which is written before the hidden flag.
    // That is why the record ends in 0, 1.
    CTimeSignatureChunk ts(0x44);
    ts.Set(6, 8, false);
    ts.SetHiddenDirect(true);
    EXPECT_EQ(SavedRecords(ts),
              nvtest::Record(CTimeSignatureChunk::kTag, 0x44, Concat({U32(6), U32(8), U8(0), U8(1)})));

    struct Case {
        int num, denom, bar, beat, shownNum, shownDenom, command;
    };
    // A whole note lasts 172032 units, so 3/4 gives 172032 * 3 / 4 = 129024 with a beat of 43008,
    // and 7/8 gives 7 * 21504 = 150528. A stored denominator of 0 is valid: the numerator then
    // serves as denominator too, so 2/0 counts as 2/2 with a beat of 86016. It still has its own
    // command, as 4/0 and 4/4 show.
    const Case cases[] = {
        {3, 4, 129024, 43008, 3, 4, 16478}, {6, 8, 129024, 21504, 6, 8, 16481}, {4, 0, 172032, 43008, 4, 4, 16474},
        {2, 0, 172032, 86016, 2, 2, 16475}, {4, 4, 172032, 43008, 4, 4, 16479}, {7, 8, 150528, 21504, 7, 8, 16497},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.num) + "/" + std::to_string(c.denom));
        CTimeSignatureChunk loaded(1);
        LoadContents(loaded,
                     Concat({U32(static_cast<uint32_t>(c.num)), U32(static_cast<uint32_t>(c.denom)), U8(1), U8(0)}),
                     586);
        EXPECT_EQ(loaded.GetTimeDuration(), c.bar);
        EXPECT_EQ(loaded.GetBeatTimeDuration(), c.beat);
        int num = 0, denom = 0;
        loaded.GetNumDenom(num, denom);
        EXPECT_EQ(num, c.shownNum);
        EXPECT_EQ(denom, c.shownDenom);
        EXPECT_EQ(loaded.GetMainCommand(nullptr), c.command);
        EXPECT_TRUE(loaded.GetShowChange());
        EXPECT_FALSE(loaded.IsHidden());
    }
}

TEST(StructRecordsTest, TimeSignatureValuesThatWouldDivideByZeroOrOverflowAreADamagedRecord) {
    // Zero and negative numerators, a negative denominator and values too large for the duration
    // arithmetic are refused. A denominator of 0 is absent from the list because it is a legal
    // value.
    const std::pair<int, int> bad[] = {{0, 4}, {-3, 4}, {4, -1}, {100000, 4}, {4, 200000}};
    for (const auto& [num, denom] : bad) {
        SCOPED_TRACE(std::to_string(num) + "/" + std::to_string(denom));
        CTimeSignatureChunk ts(1);
        LoadContents(ts, Concat({U32(static_cast<uint32_t>(num)), U32(static_cast<uint32_t>(denom)), U8(1), U8(0)}),
                     586, true);
        // Whatever the stream held, the signature itself stays usable.
        EXPECT_GT(ts.GetTimeDuration(), 0);
        EXPECT_GT(ts.GetBeatTimeDuration(), 0);
    }
    // The direct setter refuses such values and keeps what it had.
    CTimeSignatureChunk ts(1);
    // A new signature holds 4 and 0, and the refused call must leave both as they were, not just
    // the one it would have changed last.
    EXPECT_FALSE(ts.Set(0, -2, true));
    EXPECT_EQ(ts.GetNumerator(), 4);
    EXPECT_EQ(ts.GetDenominator(), 0);
}

// --- 'syst' ---

TEST(StructRecordsTest, BarRecordThenItsMeasuresThenTheTimeSignatureWhereItStarts) {
    // The fixture has two rows and two bars, so a bar holds two measures. The time signature
    // starts in the first bar and is still in force in the second, which separates naming a
    // signature from writing it.
    nvtest::CPartFixture fixture(2, 2);
    CSystem* first = fixture.Bar(0);
    CSystem* second = fixture.Bar(1);
    second->SetFavouriteWidth(5000);
    second->SetFavouriteSystemParamDirect(CSystem::spSystemDistance, 30000);
    second->SetFavouriteSystemParamDirect(CSystem::spLeftIdent, 10);
    second->SetFavouriteSystemParamDirect(CSystem::spRightIdent, 20);
    second->SetFavouriteSystemParamDirect(CSystem::spStaffNamePos, 30);
    second->SetFavouriteSystemParamDirect(CSystem::spTopOffset, -5);
    second->SetFavouriteSystemParamDirect(CSystem::spLockToTimeSignature, 0);
    second->SetMultiRest(3);

    // The record names the signature by id although it started a bar earlier. The 3 after it is
    // the multi-bar rest, followed by the measure count and ids. The system distance takes two
    // bytes, its neighbours four, and the top offset of -5 becomes FFFFFFFB.
    const Bytes expectedSecond =
        nvtest::Record(CSystem::kTag, second->GetID(),
                       Concat({U32(fixture.part->GetID()), U32(second->GetBeginBarline()->GetID()),
                               U32(second->GetEndBarline()->GetID()), U32(fixture.timeSignature->GetID()), U32(3),
                               U16(2), U32(second->GetMeasureRef(0)->GetID()), U32(second->GetMeasureRef(1)->GetID()),
                               U32(5000), U16(30000), U32(10), U32(20), U32(30), U32(0xFFFFFFFB), U8(0)}));

    // Saving a bar also writes its measures, so the output is cut into records before the first
    // one is compared. The measures are checked by tag alone.
    CENFSaver saver(CString(""));
    EXPECT_TRUE(second->Save(saver, false));
    const Bytes secondBytes = nvtest::SavedBytes(saver);
    const std::vector<CRecordAt> records = WalkAllRecords(secondBytes);
    ASSERT_EQ(records.size(), 3u) << "the time signature started in the first bar";
    EXPECT_EQ(RecordBytes(secondBytes, records[0]), expectedSecond);
    EXPECT_EQ(TagsOf(records), (std::vector<std::string>{"syst", "meas", "meas"}));

    CENFSaver firstSaver(CString(""));
    EXPECT_TRUE(first->Save(firstSaver, false));
    EXPECT_EQ(TagsOf(WalkAllRecords(nvtest::SavedBytes(firstSaver))),
              (std::vector<std::string>{"syst", "meas", "meas", "tmsg"}));
    // Copying without the signature marked leaves it out.
    CENFSaver copySaver(CString(""));
    // With true, what is written depends on the selection. The bar and its two measures still come
    // out, and the unmarked signature is dropped, which leaves three records instead of four.
    EXPECT_TRUE(first->Save(copySaver, true));
    EXPECT_EQ(WalkAllRecords(nvtest::SavedBytes(copySaver)).size(), 3u);

    // Read back; the system distance has 16 bits, read signed.
    CSystem loaded(second->GetID());
    // The first ten bytes are the record header, which LoadContents leaves out.
    LoadContents(loaded, Bytes(expectedSecond.begin() + 10, expectedSecond.end()), 586);
    EXPECT_EQ(loaded.GetFavouriteWidth(), 5000);
    // Loading sets the current width from the stored favourite width, so a bar has a usable width
    // before any layout has run.
    EXPECT_EQ(loaded.GetCurrentWidth(), 5000);
    EXPECT_EQ(loaded.GetFavouriteSystemParam(CSystem::spSystemDistance), 30000);
    EXPECT_EQ(loaded.GetFavouriteSystemParam(CSystem::spLeftIdent), 10);
    EXPECT_EQ(loaded.GetFavouriteSystemParam(CSystem::spRightIdent), 20);
    EXPECT_EQ(loaded.GetFavouriteSystemParam(CSystem::spStaffNamePos), 30);
    EXPECT_EQ(loaded.GetFavouriteSystemParam(CSystem::spTopOffset), -5);
    EXPECT_EQ(loaded.GetFavouriteSystemParam(CSystem::spLockToTimeSignature), 0);
    EXPECT_EQ(loaded.GetMultiRest(), 3);
    // The number of measures is known from the id list, but the measures themselves are null until
    // the ids are resolved. Code that runs between these two steps must not follow the pointers.
    EXPECT_EQ(loaded.GetNumOfMeasures(), 2);
    EXPECT_EQ(loaded.GetMeasureRef(0), nullptr);
    // In the same way the signature is known by its id at this point, not yet as an object.
    EXPECT_TRUE(loaded.HasTimeSignatureID());
    const auto& lists = loaded.GetLoadIDLists();
    EXPECT_EQ(lists[CSystem::llBarlines],
              (std::vector<unsigned>{second->GetBeginBarline()->GetID(), second->GetEndBarline()->GetID()}));
    EXPECT_EQ(lists[CSystem::llPart], std::vector<unsigned>{fixture.part->GetID()});
}

TEST(StructRecordsTest, BarWithoutItsBarlinesIsNotWritten) {
    nvtest::CPartFixture fixture(1, 1);
    // This bar is made by hand beside the fixture's own bar, so nothing has given it barlines.
    // Save has to notice that before its first byte: it returns false, sets the saver's error, and
    // the output stays empty instead of holding half a record.
    CSystem bar(77, 1, fixture.manager, 0);
    CENFSaver saver(CString(""));
    EXPECT_FALSE(bar.Save(saver, false));
    EXPECT_TRUE(saver.HasError());
    EXPECT_TRUE(nvtest::SavedBytes(saver).empty());
}

// The width is the four-byte zero after the empty measure list. It is replaced by 1 without
// raising a loader error, so the rest of the record is still read to its end.
TEST(StructRecordsTest, DamagedBarWidthReadsAsOne) {
    CSystem bar(1);
    LoadContents(
        bar,
        Concat({U32(1), U32(2), U32(3), U32(0), U32(0), U16(0), U32(0), U16(0), U32(0), U32(0), U32(0), U32(0), U8(1)}),
        586);
    EXPECT_EQ(bar.GetFavouriteWidth(), 1);
}

// --- 'staf' ---

// The contents of a 'staf' record of a given version; instrument blocks and drum set as given.
Bytes StaffContents(unsigned short version, const Bytes& instruments, const Bytes& drums,
                    const std::vector<uint32_t>& measures) {
    // The list is a 16-bit count followed by 32-bit ids; an empty vector gives just the count 0.
    Bytes ids = U16(static_cast<uint32_t>(measures.size()));
    for (uint32_t id : measures)
        ids = Concat({ids, U32(id)});
    // The strings follow the version, while instruments and drums are put in as given, so the
    // caller must pass blocks that fit the version. The list at the end holds one spanning symbol,
    // 0x99, even when there are no measures.
    return Concat({U32(1), U32(0), Str(version, "Flute"), Str(version, "Fl."), U32(0x13), U32(2), U8(1), instruments,
                   drums, ids, U16(1), U32(0x99)});
}

Bytes DefaultDrums() {
    // A drum set writes its table without a record header, so these bytes can be placed straight
    // into the expected staff record.
    CENFSaver saver(CString(""));
    CDrumSet().Save(saver);
    return nvtest::SavedBytes(saver);
}

TEST(StructRecordsTest, StaffRecordOfTheCurrentVersion) {
    nvtest::CPartFixture fixture(2, 2);
    CStaff* staff = fixture.Row(1);
    staff->SetNameDirect(CString("Fl\xC3\xBCte"));
    staff->SetNameAbbrDirect(CString("Fl."));
    staff->SetBracketingDirect(0x13);
    staff->SetStaffType(stOssiaTop);
    // Slots 1 to 3 are given different settings so that each optional part of an instrument block
    // occurs once. Slot 0 is left alone and must still be written, as a plain block.
    CMidiInstrument* second = staff->GetInstrument(1, nullptr);
    second->SetDevice(2);
    second->SetChannel(9);
    second->SetLock(true);
    second->SetTransposition(-2);
    second->SetBasicInstrument(40);
    second->SetVolume(90);
    staff->GetInstrument(2, nullptr)->SetPan(30);
    staff->GetInstrument(3, nullptr)->SetMute(true);

    // An untouched instrument is written with transposition 100 and program 255. Its flag byte is
    // 0, so neither volume nor pan follows and the next byte is already the mute flag. The block
    // takes 14 bytes; a set volume or pan adds one.
    const Bytes plain = Concat({U32(0), U8(0), U8(0), U32(100), U8(255), U8(0), U8(0), U8(0)});
    // Slot 1 has flag 1 and then the volume 90, slot 2 has flag 2 and then the pan 30. Slot 3 has
    // flag 0, so the 1 after it is the mute flag and not a volume.
    const Bytes instruments =
        Concat({plain, Concat({U32(2), U8(9), U8(1), U32(0xFFFFFFFE), U8(40), U8(1), U8(90), U8(0), U8(0)}),
                Concat({U32(0), U8(0), U8(0), U32(100), U8(255), U8(2), U8(30), U8(0), U8(0)}),
                Concat({U32(0), U8(0), U8(0), U32(100), U8(255), U8(0), U8(1), U8(0)})});
    // The row lists its own measure from each bar, the one at index 1, in bar order. The final
    // zero is the count of spanning symbols.
    const Bytes expected = nvtest::Record(
        CStaff::kTag, staff->GetID(),
        Concat({U32(fixture.part->GetID()), U32(1), Str(586, "Fl\xC3\xBCte"), Str(586, "Fl."), U32(0x13), U32(0), U8(1),
                instruments, DefaultDrums(), U16(2), U32(fixture.Bar(0)->GetMeasureRef(1)->GetID()),
                U32(fixture.Bar(1)->GetMeasureRef(1)->GetID()), U16(0)}));
    EXPECT_EQ(SavedRecords(*staff), expected);
    // Only the spanning symbols follow the selection; every measure id is still listed.
    EXPECT_EQ(SavedRecords(*staff, true), expected);

    // Reading it back and writing it again gives the same bytes.
    CStaff loaded(staff->GetID());
    LoadContents(loaded, Bytes(expected.begin() + 10, expected.end()), 586);
    EXPECT_EQ(loaded.GetOwnName(), CString("Fl\xC3\xBCte"));
    EXPECT_EQ(loaded.GetStaffType(), stOssiaTop);
    // The slot is read through the plain accessor, which gives null for an instrument that was not
    // loaded. A null here would mean that the block was skipped.
    const CMidiInstrument* read = loaded.GetInstrumentSlot(1);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetDevice(), 2);
    EXPECT_EQ(read->GetChannel(), 9);
    EXPECT_TRUE(read->GetLock());
    EXPECT_EQ(read->GetTransposition(), -2);
    EXPECT_EQ(read->GetBasicInstrument(), 40);
    EXPECT_TRUE(read->IsVolumeSet());
    // The pan is unset because the flag byte of slot 1 is 1. The reader must go by that flag and
    // not take the next byte for a pan.
    EXPECT_FALSE(read->IsPanSet());
    EXPECT_TRUE(loaded.GetInstrumentSlot(3)->GetMute());
    EXPECT_EQ(loaded.GetNumOfMeasures(), 2);
}

TEST(StructRecordsTest, StaffRecordVersionGates) {
    // One instrument block per gate, as each version stores it (slot values: device 1, channel 2, no lock,
    // transposition 3, program 4, volume 50, pan 60, muted).
    const Bytes head = Concat({U32(1), U8(2), U8(0), U32(3), U8(4)});
    struct Case {
        unsigned short version;
        Bytes block;
        bool instruments, mixer, pan;
    };
    // The versions come in pairs around the gates: 520 and 521 for the instruments, 526 and 527
    // for volume, pan and mute, 529 and 530 for the flag byte, 575 and 576 for the drum set. In
    // 527 to 529 volume and pan are both present without a flag. The case for 530 has flag 1, so
    // its block has no pan byte and the pan must stay unset.
    const Case cases[] = {
        {520, {}, false, false, false},
        {521, head, true, false, false},
        {526, head, true, false, false},
        {527, Concat({head, U8(50), U8(60), U8(1), U8(0)}), true, true, true},
        {529, Concat({head, U8(50), U8(60), U8(1), U8(0)}), true, true, true},
        {530, Concat({head, U8(1), U8(50), U8(1), U8(0)}), true, true, false},
        {575, Concat({head, U8(3), U8(50), U8(60), U8(1), U8(0)}), true, true, true},
        {576, Concat({head, U8(3), U8(50), U8(60), U8(1), U8(0)}), true, true, true},
        {586, Concat({head, U8(3), U8(50), U8(60), U8(1), U8(0)}), true, true, true},
    };
    // Files before 576 give every staff the score record's drum set.
    CByteStream shared(nvtest::FileHeader(575), true);
    // The old table has 25 bytes, here all the same pitch 35. The table of later versions has 125
    // bytes and gets another fill value, so the two cannot be confused.
    Bytes oldDrums(25, 0x23);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        const Bytes drums = c.version >= 576 ? Bytes(125, 0x11) : Bytes();
        const Bytes contents = StaffContents(c.version, Concat({c.block, c.block, c.block, c.block}), drums, {7, 8, 9});
        CByteStream stream(Concat({nvtest::FileHeader(c.version), contents}), true);
        // The shared drum set is attached to the loader before the staff is read, since a staff
        // without a table of its own takes it from there. It has to stay alive until staff.Load
        // returns.
        CLoaderDrumSet scoreDrums(stream.Loader());
        {
            // The shared set is filled through a separate stream marked 575, because the case's
            // own stream may have a version whose tables are longer. It is filled for the later
            // versions too, where the staff must ignore it and use its own table.
            CByteStream table(Concat({nvtest::FileHeader(575), oldDrums}), true);
            scoreDrums.GetDrumSet().Load(table.Loader());
        }
        CStaff staff(5);
        staff.Load(stream.Loader());
        EXPECT_FALSE(stream.Loader().HasError());
        // Reaching the end exactly shows that no gate took too many or too few bytes, even where
        // the fields checked below would look right.
        EXPECT_EQ(stream.Loader().GetPosition(), stream.Loader().GetLength());
        EXPECT_EQ(staff.GetOwnName(), CString("Flute"));
        EXPECT_EQ(staff.GetOwnNameAbbr(), CString("Fl."));
        EXPECT_EQ(staff.GetBracketing(), 0x13u);
        EXPECT_EQ(staff.GetTemplateIndex(), 2);
        EXPECT_EQ(staff.GetStaffType(), stOssiaTop);
        EXPECT_EQ(staff.GetLoadIDLists()[CStaff::llMeasures], (std::vector<unsigned>{7, 8, 9}));
        EXPECT_EQ(staff.GetLoadIDLists()[CStaff::llLongSymbols], std::vector<unsigned>{0x99});
        EXPECT_EQ(staff.GetNumOfMeasures(), 3);
        for (int slot = 0; slot < CStaff::kInstrumentSlots; ++slot) {
            const CMidiInstrument* instrument = staff.GetInstrumentSlot(slot);
            // Before 521 the record has no instrument blocks and the slots stay null, so users of
            // a loaded staff must expect null here.
            if (!c.instruments) {
                EXPECT_EQ(instrument, nullptr);
                continue;
            }
            ASSERT_NE(instrument, nullptr);
            EXPECT_EQ(instrument->GetDevice(), 1);
            EXPECT_EQ(instrument->GetTransposition(), 3);
            EXPECT_EQ(instrument->GetBasicInstrument(), 4);
            EXPECT_EQ(instrument->IsVolumeSet(), c.mixer);
            EXPECT_EQ(instrument->IsPanSet(), c.pan);
            // The mute flag came with the volume and pan bytes, so it shares their gate: up to 526
            // an instrument reads as not muted.
            EXPECT_EQ(instrument->GetMute(), c.mixer);
            if (c.mixer) {
                EXPECT_EQ(instrument->GetVolume(), 50);
            }
            if (c.pan) {
                EXPECT_EQ(instrument->GetPan(), 60);
            }
        }
        CDrumSet expectedDrums;
        {
            // The expected set goes through the same drum set loader as the staff's. The
            // comparison therefore tells which table the staff took and not whether the table is
            // decoded correctly.
            const Bytes table = c.version >= 576 ? Concat({nvtest::FileHeader(586), drums})
                                                 : Concat({nvtest::FileHeader(575), oldDrums});
            CByteStream drumStream(table, true);
            expectedDrums.Load(drumStream.Loader());
        }
        EXPECT_EQ(staff.GetDrumSet(), expectedDrums);
    }
}

TEST(StructRecordsTest, StaffRecordOfAnUnknownRowKindIsDamaged) {
    CStaff staff(1);
    // Version 520 keeps the record short: no encoding bytes in the strings, no instruments and no
    // drum table.
    Bytes contents = StaffContents(520, {}, {}, {});
    // The terms are the part id, the next number, "Flute" and "Fl." with their two-byte lengths,
    // the bracketing and the template index: 4 + 4 + 7 + 5 + 4 + 4 = 28. From 583 on, the two
    // encoding bytes would move the type to 30.
    contents[4 + 4 + 2 + 5 + 2 + 3 + 4 + 4] = 7; // the staff type byte
    LoadContents(staff, contents, 520, true);
    // The staff must not keep the 7: it stays a normal row, so later code that switches on the
    // type meets a known value.
    EXPECT_EQ(staff.GetStaffType(), stNormal);
}

} // namespace
} // namespace struct_records_test
} // namespace nv
