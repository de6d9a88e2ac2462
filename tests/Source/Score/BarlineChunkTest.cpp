// Barlines: the 'brln' record at its repeat-count threshold, the jump signs' 'repe' records after it, a part
// with repeats, endings and jump signs read back to the same bytes, the type derived from the ending marks, the
// walks between an ending's start and end, parameters, jump-sign kinds from damaged files, commands and tools.
#include "Source/Score/BarlineChunk.h"
#include "Source/IO/ENFLoader.h"
#include "Source/IO/ENFSaver.h"
#include "Source/Score/ClefChunk.h"
#include "Source/Score/JumpChunk.h"
#include "Source/Score/KeySignatureChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/Pagging/EditShapePoint.h"
#include "Source/Score/Pagging/StaffRect.h"
#include "Source/Score/Part.h"
#include "Source/Score/RestChunk.h"
#include "Source/Score/System.h"
#include "Source/Score/TimeSignatureChunk.h"
#include "Source/Score/VerticalEvent.h"
#include "tests/Source/Score/RecordTestUtil.h"
#include "tests/Source/Score/StructTestUtil.h"
#include "tests/support/ScoreTestDoubles.h"

#include <gtest/gtest.h>

namespace barline_chunk_test {

using namespace nv;
using nvtest::Bytes;
using nvtest::Concat;
using nvtest::U16;
using nvtest::U32;
using nvtest::U8;

namespace {

// Collects the staff row ids in row order. The round-trip test hands them to CLoadedPart beside
// the saved bytes, so the order must match the fixture's rows.
std::vector<unsigned> RowIds(nvtest::CPartFixture& fixture) {
    std::vector<unsigned> ids;
    for (int r = 0; r < fixture.manager->GetNumOfStaffs(); ++r)
        ids.push_back(fixture.Row(r)->GetID());
    return ids;
}

// Does the same for the bars, in playing order from bar 0. An empty part would give an empty list.
std::vector<unsigned> BarIds(nvtest::CPartFixture& fixture) {
    std::vector<unsigned> ids;
    for (int b = 0; b < fixture.manager->GetNumOfSystems(); ++b)
        ids.push_back(fixture.Bar(b)->GetID());
    return ids;
}

} // namespace

// Saves one barline with every stored property away from its default, compares the bytes, then
// loads that record and the older layout. The two layouts differ by a single byte between head and
// tail.
TEST(BarlineChunkTest, RecordBytesAtTheRepeatCountThreshold) {
    nvtest::CPartFixture fixture(1, 2);
    CBarlineChunk* barline = fixture.Bar(0)->GetEndBarline();
    barline->SetPropertyDirect(bpType, btRepeatEndStart);
    barline->SetPropertyDirect(bpRepeatCount, 3);
    barline->SetPropertyDirect(bpBreak, CBarlineChunk::bkKeepInLine);
    barline->SetPropertyDirect(bpHidden, 1);
    // One bit per ending, with bit 0 for ending 1, so 0x5 marks endings 1 and 3. The record holds
    // the mask as a 32-bit 5, followed by the closing flag as one byte.
    barline->SetAltRepeatNumDirect(0x5);
    barline->SetAltRepeatEndDirect(true);
    auto* coda = new CJumpChunk(0x70, rtCoda);
    coda->InsertSelfToBarline(barline);
    // The negative offset is saved in two's complement: -120 becomes 0xFFFFFF88 in the expected
    // record.
    coda->SetPosDirect(-120, 0x08800C00);
    // This sign is given no position, so its expected record also pins down the defaults: offset 0
    // and vertical position 0x08800E00.
    auto* fine = new CJumpChunk(0x71, rtFine);
    fine->InsertSelfToBarline(barline);

    // The barline stands between bars 0 and 1, and its record names both by id, the bar before it
    // first.
    const unsigned before = fixture.Bar(0)->GetID();
    const unsigned after = fixture.Bar(1)->GetID();
    // The head runs: type, bar before, bar after, part, a 16-bit count of signs, the sign ids,
    // ending mask, closing flag. The sign count must agree with the number of ids after it, or the
    // later fields would be read from the wrong place.
    const unsigned part = fixture.part->GetID();
    const Bytes head =
        Concat({U32(6), U32(before), U32(after), U32(part), U16(2), U32(0x70), U32(0x71), U32(5), U8(1)});
    // Break mode 2, then the hidden flag. These two bytes follow the repeat count where there is
    // one and directly follow the head where there is not.
    const Bytes tail = Concat({U8(2), U8(1)});
    const Bytes current = nvtest::Record(CBarlineChunk::kTag, barline->GetID(), Concat({head, U8(3), tail}));
    // The signs' records follow the barline's, in list order.
    const Bytes signs =
        Concat({nvtest::Record(CJumpChunk::kTag, 0x70,
                               Concat({U8(8), U32(barline->GetID()), U32(0xFFFFFF88), U32(0x08800C00), U8(0)})),
                nvtest::Record(CJumpChunk::kTag, 0x71,
                               Concat({U8(5), U32(barline->GetID()), U32(0), U32(0x08800E00), U8(0)}))});
    EXPECT_EQ(nvtest::SavedChunk(*barline), Concat({current, signs}));

    struct Case {
        unsigned short version;
        Bytes record;
        int repeatCount;
    };
    const Case cases[] = {
        {586, current, 3},
        {518, current, 3},
        // Before 518 the record has no repeat-count byte: the count stays 2.
        {517, nvtest::Record(CBarlineChunk::kTag, 0x50, Concat({head, tail})), 2},
        {513, nvtest::Record(CBarlineChunk::kTag, 0x50, Concat({head, tail})), 2},
    };
    // A fresh chunk for each case keeps a value from an earlier load from hiding a field that the
    // next load fails to set. This matters most for the repeat count, which the older records
    // leave at its default.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        CBarlineChunk loaded(0x50);
        nvtest::ExpectChunkRecordLoads(loaded, c.version, c.record);
        EXPECT_EQ(loaded.GetType(), btRepeatEndStart);
        EXPECT_EQ(loaded.GetRepeatCount(), c.repeatCount);
        EXPECT_EQ(loaded.GetAltRepeatMask(), 5u);
        EXPECT_TRUE(loaded.IsAltRepeatEnd());
        EXPECT_EQ(loaded.GetBreak(), 2u);
        EXPECT_TRUE(loaded.IsHidden());
        // The test connects nothing itself, so neighbours and signs are checked as stored ids:
        // true asks for the bar before the barline, false for the one after.
        EXPECT_EQ(loaded.GetSystemID_Load(true), before);
        EXPECT_EQ(loaded.GetSystemID_Load(false), after);
        EXPECT_TRUE(loaded.IsOnList(CBarlineChunk::llJumps, 0x70));
        EXPECT_TRUE(loaded.IsOnList(CBarlineChunk::llJumps, 0x71));
    }

    CJumpChunk sign(0x70);
    nvtest::ExpectChunkRecordLoads(
        sign, 586,
        nvtest::Record(CJumpChunk::kTag, 0x70, Concat({U8(8), U32(9), U32(0xFFFFFF88), U32(0x08800C00), U8(3)})));
    EXPECT_EQ(sign.GetType(), rtCoda);
    EXPECT_EQ(sign.GetOffset(), -120);
    EXPECT_EQ(sign.GetVerticalPos(), 0x08800C00);
    // The record's last byte is 3 rather than 1, so this shows that the flag is not compared with
    // 1 alone.
    EXPECT_TRUE(sign.IsHidden());
}

// Builds a part with many kinds of chunk, saves it, loads and connects the bytes, checks selected
// links and values, then saves again. The final byte comparison covers the fields that have no
// check of their own.
TEST(BarlineChunkTest, APartWithSignsRestsRepeatsEndingsAndJumpSignsReadsBackToTheSameBytes) {
    nvtest::CPartFixture fixture(2, 4);
    // Treble clef and two sharps on row 0, a tablature clef with its tuning on row 1, 3/4 from bar 2, a dotted
    // half rest low on the staff in bar 1.
    CMeasure* m0 = fixture.Bar(0)->GetMeasureRef(0);
    auto* treble = new CClefChunk(fixture.generator.GetNewID());
    treble->InsertSelfToMeasure(m0);
    auto* tab = new CClefChunk(fixture.generator.GetNewID());
    tab->SetClefTypeDirect(ctTabulature);
    // String 1 is set while string 0 is left alone, so the tuning has to grow to two entries with
    // 0 in the gap. After loading it must read {0, 45}.
    tab->SetMidiPitchForTabulatureStringDirect(1, 45);
    tab->InsertSelfToMeasure(fixture.Bar(0)->GetMeasureRef(1));
    auto* key = new CKeySignatureChunk(fixture.generator.GetNewID());
    key->Set(2, CKeySignatureChunk::kSharps, true);
    for (int b = 0; b < 4; ++b)
        key->AssociateToMeasure(fixture.Bar(b)->GetMeasureRef(0));
    auto* waltz = new CTimeSignatureChunk(fixture.generator.GetNewID());
    ASSERT_TRUE(waltz->Set(3, 4, false));
    for (int b : {2, 3}) {
        // Each bar leaves the fixture's shared time signature before it joins the new one. Bars 0
        // and 1 stay with the old one, which the duration checks below rely on.
        fixture.timeSignature->DeassociateFromSystem(fixture.Bar(b), false);
        waltz->AssociateToSystem(fixture.Bar(b), true);
    }
    auto* event = new CVerticalEventChunk(fixture.generator.GetNewID());
    fixture.Bar(1)->GetMeasureRef(0)->InsertChunk(event);
    auto* rest = new CRestChunk(fixture.generator.GetNewID(), ENF_DURATION_HALF, 1);
    rest->SetBasePitchDirect(CRestChunk::kDefaultBasePitch - 2);
    int slot = 0;
    ASSERT_TRUE(event->InsertStem(rest, slot));
    fixture.Bar(0)->GetBeginBarline()->SetPropertyDirect(bpType, btRepeatStart);
    CBarlineChunk* first = fixture.Bar(1)->GetBeginBarline();
    first->SetAltRepeatNumDirect(1);
    first->SetPropertyDirect(bpRepeatCount, 4);
    CBarlineChunk* close = fixture.Bar(1)->GetEndBarline();
    close->SetPropertyDirect(bpType, btRepeatEnd);
    close->SetAltRepeatEndDirect(true);
    // The closing barline gets a mask of its own, 2, unlike the 1 on the ending's start. The
    // lookup after loading must answer 1, which proves that it reports the start's mask and not
    // this one.
    close->SetAltRepeatNumDirect(2);
    close->SetPropertyDirect(bpBreak, CBarlineChunk::bkPageAfter);
    auto* segno = new CJumpChunk(fixture.generator.GetNewID(), rtSegno);
    segno->InsertSelfToBarline(fixture.Bar(0)->GetBeginBarline());
    auto* dc = new CJumpChunk(fixture.generator.GetNewID(), rtDaCapoAlFine);
    dc->InsertSelfToBarline(fixture.Bar(3)->GetEndBarline());
    // This sign is moved and hidden while the segno keeps its defaults, so both states go through
    // the save and load.
    dc->SetPosDirect(300, 0x08800A00);
    dc->SetHiddenDirect(true);

    const Bytes records = fixture.Records();
    nvtest::CLoadedPart loaded(records, fixture.part->GetID(), RowIds(fixture), BarIds(fixture));
    ASSERT_TRUE(loaded.loaded);
    // Connecting has to come before the checks below, since they follow pointers between bars,
    // barlines and signs instead of comparing ids.
    loaded.Connect();
    CSystemManager* manager = loaded.Manager();
    CBarlineChunk* loadedClose = manager->GetSystemRef(1)->GetEndBarline();
    // Adjacent bars share one barline object: the end of bar 1 is the very same pointer as the
    // beginning of bar 2, not an equal copy.
    EXPECT_EQ(loadedClose, manager->GetSystemRef(2)->GetBeginBarline());
    EXPECT_EQ(loadedClose->GetType(), btRepeatEnd);
    CBarlineChunk* start = nullptr;
    EXPECT_EQ(loadedClose->GetAltRepeatEndNum(&start), 1u);
    EXPECT_EQ(start, manager->GetSystemRef(1)->GetBeginBarline());
    EXPECT_EQ(start->GetRepeatCount(), 4);
    CBarlineChunk* last = manager->GetSystemRef(3)->GetEndBarline();
    ASSERT_NE(last->GetJumpSymbol(0), nullptr);
    EXPECT_EQ(last->GetJumpSymbol(0)->GetType(), rtDaCapoAlFine);
    EXPECT_EQ(last->GetJumpSymbol(0)->GetBarline(), last);
    EXPECT_TRUE(manager->GetSystemRef(0)->GetBeginBarline()->HasJumpSymbol(rtSegno));
    // Both lengths rest on a quarter note of 43008 units: 3 x 43008 = 129024 for the 3/4 bar, and
    // 4 x 43008 = 172032 for a bar under the fixture's own signature.
    EXPECT_EQ(manager->GetSystemRef(3)->GetTimeSignature()->GetTimeDuration(), 129024);
    EXPECT_EQ(manager->GetSystemRef(1)->GetTimeSignature()->GetTimeDuration(), 172032);
    CKeySignatureChunk* loadedKey = manager->GetSystemRef(0)->GetMeasureRef(0)->GetKeySignature();
    ASSERT_NE(loadedKey, nullptr);
    EXPECT_EQ(loadedKey->GetCount(), 2);
    auto* loadedTab =
        dynamic_cast<CClefChunk*>(manager->GetSystemRef(0)->GetMeasureRef(1)->GetFirstChunk(CClefChunk::kTag));
    ASSERT_NE(loadedTab, nullptr);
    EXPECT_EQ(loadedTab->GetStringPitches(), (std::vector<int>{0, 45}));

    EXPECT_EQ(nvtest::PartRecords(*manager), records);
}

// In these cases a non-zero mask overrides the old type: btRepeatEnd with the closing flag,
// btSingle without it. With mask 0, the closing flag turns a single or double barline into btFinal
// but leaves repeat types alone, and without the flag the type stays as it was.
TEST(BarlineChunkTest, TheEndingMarksDeriveTheType) {
    struct Case {
        BarlineType type;
        bool end;
        unsigned mask;
        BarlineType expected;
    };
    const Case cases[] = {
        {btSingle, false, 1, btSingle},
        {btRepeatStart, false, 3, btSingle},
        {btRepeatStart, true, 2, btRepeatEnd},
        {btSingle, true, 0, btFinal},
        {btDouble, true, 0, btFinal},
        {btRepeatStart, true, 0, btRepeatStart},
        {btRepeatEndStart, true, 0, btRepeatEndStart},
        {btDouble, false, 0, btDouble},
    };
    for (const Case& c : cases) {
        CBarlineChunk barline(1, nullptr, c.type);
        barline.SetAltRepeatEndDirect(c.end);
        barline.SetAltRepeatNumDirect(c.mask);
        barline.SetupAltBarlineType(nullptr);
        // The failing case is printed as type, closing flag and mask, since the loop gives no
        // other hint of which row it was.
        EXPECT_EQ(barline.GetType(), c.expected) << c.type << " " << c.end << " " << c.mask;
    }
}

TEST(BarlineChunkTest, AnEndingIsFoundFromEitherSide) {
    nvtest::CPartFixture fixture(1, 5);
    // Endings 1 and 2 start after bar 0; it closes after bar 2. Another starts after bar 3 and never closes.
    CBarlineChunk* start = fixture.Bar(1)->GetBeginBarline();
    start->SetAltRepeatNumDirect(0x3);
    CBarlineChunk* close = fixture.Bar(2)->GetEndBarline();
    close->SetAltRepeatEndDirect(true);
    CBarlineChunk* open = fixture.Bar(4)->GetBeginBarline();
    open->SetAltRepeatNumDirect(0x4);

    // A non-null value that is no real barline. It is compared but not dereferenced, and it would
    // show up in the next check if the call left its output unwritten.
    CBarlineChunk* found = reinterpret_cast<CBarlineChunk*>(1);
    EXPECT_EQ(close->GetAltRepeatEndNum(&found), 3u);
    EXPECT_EQ(found, start);
    EXPECT_EQ(start->FindAltRepeatEnd(), close);
    EXPECT_EQ(open->FindAltRepeatEnd(), nullptr);
    // The barline after bar 1 lies inside the ending but has no mask, so the forward search finds
    // nothing from it, although a closing flag follows one bar later.
    EXPECT_EQ(fixture.Bar(1)->GetEndBarline()->FindAltRepeatEnd(), nullptr);
    // No ending begins before this barline, so the answer is 0. The variable still holds the start
    // from the call above, which means the null check proves that a failed lookup clears it.
    EXPECT_EQ(start->GetAltRepeatEndNum(&found), 0u);
    EXPECT_EQ(found, nullptr);

    // A start in between wins; a closing flag in between stops the walk back.
    fixture.Bar(2)->GetBeginBarline()->SetAltRepeatNumDirect(0x8);
    // The walk back from the close meets the new start first and reports its mask, 8, not the 3
    // further back. The walk forward from the old start ends at the same barline, so that ending
    // no longer has a close.
    EXPECT_EQ(close->GetAltRepeatEndNum(), 8u);
    EXPECT_EQ(start->FindAltRepeatEnd(), nullptr);
    // The mask is cleared before the closing flag is set, so the flag alone accounts for the 0
    // that follows.
    fixture.Bar(2)->GetBeginBarline()->SetAltRepeatNumDirect(0);
    fixture.Bar(2)->GetBeginBarline()->SetAltRepeatEndDirect(true);
    EXPECT_EQ(close->GetAltRepeatEndNum(), 0u);
}

TEST(BarlineChunkTest, ParametersMergingAndJumpSignKinds) {
    CBarlineChunk barline(1);
    EXPECT_EQ(barline.GetType(), btSingle);
    // The same 2 that a record without a repeat-count byte leaves in place after loading.
    EXPECT_EQ(barline.GetRepeatCount(), 2);
    for (const auto& [param, value] : {std::pair{bpType, 7}, {bpHidden, 1}, {bpBreak, 2}, {bpRepeatCount, 5}}) {
        barline.SetPropertyDirect(param, value);
        EXPECT_EQ(barline.GetProperty(param), value);
    }
    // Any other parameter reads 0 and writes nothing.
    barline.SetPropertyDirect(static_cast<BarlineParamType>(4), 9);
    EXPECT_EQ(barline.GetProperty(static_cast<BarlineParamType>(4)), 0);
    EXPECT_EQ(barline.GetProperty(static_cast<BarlineParamType>(-1)), 0);

    // Kinds from a damaged file never index past the flag array.
    auto* good = new CJumpChunk(2, rtToCoda);
    // The valid sign goes in first, so the damaged ones after it must neither disturb its flag nor
    // hide it from the lookups.
    good->InsertSelfToBarline(&barline);
    // The ids come out as 10, 23, 10 and 105. None equals 2, so the lookup by id below can mean
    // only the valid sign.
    for (unsigned kind : {0u, 13u, 200u, 0xFFFFFFFFu})
        (new CJumpChunk(10 + kind % 100, static_cast<RepeatType>(kind)))->InsertSelfToBarline(&barline);
    bool flags[rtCount] = {};
    // The call passes no length, so the caller must supply rtCount entries, and a kind outside
    // that range has to be skipped by the barline itself.
    barline.AddJumpSymbolTypes(flags);
    for (int kind = 0; kind < static_cast<int>(rtCount); ++kind)
        EXPECT_EQ(flags[kind], kind == static_cast<int>(rtToCoda)) << kind;
    EXPECT_EQ(barline.GetJumpById(2), good);
    EXPECT_EQ(barline.GetJumpSymbol(rtToCoda), good);
    // Five signs were inserted, at indexes 0 to 4, so 5 is the first index past the end. Plain
    // integers look up by position, while the RepeatType argument above looks up by kind.
    EXPECT_EQ(barline.GetJumpSymbol(5), nullptr);
    EXPECT_EQ(barline.GetJumpSymbol(-1), nullptr);

    // Merging: masks ORed, the larger count, either closing flag, the signs moved in order.
    CBarlineChunk other(3);
    other.SetAltRepeatNumDirect(0x6);
    other.SetAltRepeatEndDirect(true);
    other.SetPropertyDirect(bpRepeatCount, 3);
    auto* segno = new CJumpChunk(4, rtSegno);
    segno->InsertSelfToBarline(&other);
    CBarlineChunk target(5);
    target.SetAltRepeatNumDirect(0x1);
    // Masks combine as 0x1 | 0x6 = 7, and the count becomes 3 because the target still had its
    // default 2. The segno must end up with the target as its barline and be gone from the
    // source's list, so that one barline alone lists it.
    target.AddDataFromBarline(&other);
    EXPECT_EQ(target.GetAltRepeatMask(), 7u);
    EXPECT_EQ(target.GetRepeatCount(), 3);
    EXPECT_TRUE(target.IsAltRepeatEnd());
    EXPECT_EQ(target.GetJumpSymbol(0), segno);
    EXPECT_EQ(segno->GetBarline(), &target);
    EXPECT_TRUE(other.GetJumpSymbols().empty());
}

TEST(BarlineChunkTest, CommandsToolsAndHandle) {
    struct TypeCase {
        unsigned type;
        int command;
    };
    // Types 1 to 6 map to 16455 plus the type. Types 7 and 8 share 16459 with type 4, and values
    // outside 1 to 8 fall back to 16456, the command of type 1.
    for (const TypeCase& c : {TypeCase{1, 16456},
                              {2, 16457},
                              {3, 16458},
                              {4, 16459},
                              {5, 16460},
                              {6, 16461},
                              {7, 16459},
                              {8, 16459},
                              {0, 16456},
                              {9, 16456},
                              {0xFFFFFFFF, 16456}}) {
        CBarlineChunk barline(1);
        // The setter takes an int, so 0xFFFFFFFF passes through as -1 and must still reach the
        // fallback instead of being used as a table index.
        barline.SetPropertyDirect(bpType, static_cast<int>(c.type));
        EXPECT_EQ(barline.GetMainCommand(nullptr), c.command) << c.type;
    }

    nvtest::CPartFixture fixture(1, 2);
    CBarlineChunk* inside = fixture.Bar(0)->GetEndBarline();
    CBarlineChunk* first = fixture.Bar(0)->GetBeginBarline();
    struct Case {
        CBarlineChunk* barline;
        unsigned mode;
        int command;
        bool expected;
    };
    // The mode is a set of bits and the answer depends on the command too. Mode 0x40 with command
    // 0 is accepted inside the part but refused on its opening barline. Mode 0x10 refuses 16573,
    // and adding 0x10000 accepts command 0 but not 5.
    const Case cases[] = {
        {inside, 0x40, 0, true},       {first, 0x40, 0, false},      {inside, 0x40, 16461, true},
        {inside, 0x40, 16468, false},  {inside, 0x40, 16469, false}, {inside, 0x10, 16456, true},
        {inside, 0x10, 16472, true},   {inside, 0x10, 16559, true},  {inside, 0x10, 16473 + 100, false},
        {inside, 0x1010, 16000, true}, {inside, 0x10010, 0, true},   {inside, 0x10010, 5, false},
        {inside, 0x1000, 16000, true}, {inside, 0x100000, 0, true},  {inside, 0x100, 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.barline->IsOperationRealizable(nullptr, c.mode, c.command, 0), c.expected)
            << std::hex << c.mode << std::dec << " " << c.command;
    // A last argument of 1 gives true even with mode 0, on the same opening barline that refused
    // mode 0x40 above.
    EXPECT_TRUE(first->IsOperationRealizable(nullptr, 0, 0, 1));
    // Command 16468 was refused in the table while this barline had no ending mark. Setting the
    // mask is the one change, and it makes the command available, so the table has to run first.
    inside->SetAltRepeatNumDirect(1);
    EXPECT_TRUE(inside->IsOperationRealizable(nullptr, 0x40, 16468, 0));

    // One handle, except on a line's opening barline and on the repeat-start copy.
    CRectManager<CStaffRect> rects;
    CRectManager<CEditShapePoint> handles;
    CStaffRect* rect = rects.GetAt(rects.Take());
    rect->Set(nullptr, 700, 0, 710, 10, 700);
    for (const auto& [flags, kind] : {std::pair{0u, 4}, {unsigned(CStaffRect::kLineEndBarline), 2}}) {
        rect->SetFlags(flags);
        std::list<int> points;
        // The list receives indexes into the handle manager, not pointers, which is why the handle
        // is fetched with GetAt. A new list in each pass keeps the expected size at 1.
        inside->CreateEditShapePoints(&handles, points, rect);
        ASSERT_EQ(points.size(), 1u);
        const CEditShapePoint* handle = handles.GetAt(points.front());
        EXPECT_EQ(handle->GetX(), 700);
        EXPECT_EQ(handle->GetY(), 0x800800);
        // The point number depends on the rectangle's flags: 4 for a plain barline, 2 for one that
        // ends a line. The position is the same in both.
        EXPECT_EQ(handle->GetPointNumber(), kind);
        // The handle is removed before the next pass creates another for the same barline.
        inside->RemoveEditShapePoint(points.front(), true);
    }
    for (unsigned flags : {unsigned(CStaffRect::kLineStartBarline), unsigned(CStaffRect::kRepeatStartCopy)}) {
        rect->SetFlags(flags);
        std::list<int> points;
        inside->CreateEditShapePoints(&handles, points, rect);
        EXPECT_TRUE(points.empty());
    }
}

// The link is stored on both sides: the sign holds its barline's id and the barline lists the
// sign's id. Either side may connect first, and the second call must find the link already made
// and not list the sign again.
TEST(BarlineChunkTest, AJumpMarkOfAnOldFileAttachesOnceWhicheverSideConnectsFirst) {
    for (bool markFirst : {true, false}) {
        SCOPED_TRACE(markFirst ? "mark first" : "barline first");
        CBarlineChunk barline(10);
        auto* jump = new CJumpChunk(11, rtCoda);
        // Both ids have to be set before any connecting call, because matching goes by them.
        jump->SetParentID(barline.GetID());
        barline.AddJumpSymbolId(jump->GetID());
        if (markFirst) {
            jump->ConnectSelfTo(&barline);
            barline.ConnectSelfTo(jump);
        } else {
            barline.ConnectSelfTo(jump);
            jump->ConnectSelfTo(&barline);
        }
        EXPECT_EQ(jump->GetBarline(), &barline);
        EXPECT_EQ(barline.GetJumpSymbol(0), jump);
        EXPECT_EQ(barline.GetJumpSymbol(1), nullptr) << "listed once";
        // A barline under another id, and a mark already attached, change nothing.
        CBarlineChunk other(12);
        // The sign stores id 10 and this barline has id 12, and the sign is attached by now, so
        // neither side may change.
        jump->ConnectSelfTo(&other);
        EXPECT_EQ(jump->GetBarline(), &barline);
        EXPECT_EQ(other.GetJumpSymbol(0), nullptr);
    }
    // Without a stored id the mark attaches to nothing.
    CBarlineChunk barline(20);
    CJumpChunk loose(21, rtCoda);
    loose.ConnectSelfTo(&barline);
    EXPECT_EQ(loose.GetBarline(), nullptr);
}

} // namespace barline_chunk_test
