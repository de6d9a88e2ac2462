// Clefs: the pitch tables, the tablature tuning, the 'clef' record at its version thresholds, the measures and
// events that refer to a clef, and its commands.
#include "Source/Score/ClefChunk.h"
#include "Source/IO/ENFLoader.h"
#include "Source/IO/ENFSaver.h"
#include "Source/Score/KeySignatureChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/Pagging/EditShapePoint.h"
#include "Source/Score/Pagging/StaffRect.h"
#include "Source/Score/System.h"
#include "Source/Score/VerticalEvent.h"
#include "tests/Source/Score/RecordTestUtil.h"
#include "tests/Source/Score/StructTestUtil.h"
#include "tests/support/ScoreTestDoubles.h"

#include <gtest/gtest.h>

#include <string>

using namespace nv;
using nvtest::Bytes;
using nvtest::Concat;
using nvtest::U32;
using nvtest::U8;

namespace {

// The record's contents after the measure-symbol part (parent 7, position 1000).
Bytes ClefRecord(unsigned id, const Bytes& contents) {
    return nvtest::Record(CClefChunk::kTag, id, Concat({U32(7), U32(1000), contents}));
}

} // namespace

TEST(ClefChunkTest, MiddleLineOfEveryClefIsTheNoteItsKindNames) {
    // Letter pitches: C = 0 ... B = 6, seven per octave, 35 middle C. The staff's middle line is 32772.
    struct Case {
        ClefType type;
        int middleLine; // the note on the middle line
        const char* name;
    };
    const Case cases[] = {
        {ctTreble, 7 * 5 + 6, "B4"},
        {ctBass, 7 * 4 + 1, "D3"},
        {ctMezzoSoprano, 7 * 5 + 2, "E4"},
        {ctAlto, 7 * 5 + 0, "C4"},
        {ctTenor, 7 * 4 + 5, "A3"},
        {ctTrebleOttavaAlta, 7 * 6 + 6, "B5"},
        {ctTrebleOttavaBassa, 7 * 4 + 6, "B3"},
        {ctBassOttavaAlta, 7 * 5 + 1, "D4"},
        {ctBassOttavaBassa, 7 * 3 + 1, "D2"},
        {ctSoprano, 7 * 5 + 4, "G4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CClefChunk clef(1);
        clef.SetClefTypeDirect(c.type);
        EXPECT_EQ(clef.GetLetterPitchForStaffPitch(32772), c.middleLine);
        // And back: the letter's step in its octave.
        EXPECT_EQ(clef.GetStaffPitchForLetterPitch(c.middleLine % 7, c.middleLine / 7), 32772);
    }
    CClefChunk treble(1);
    EXPECT_EQ(treble.GetLetterPitchForStaffPitch(32766), 35);
    CClefChunk bass(2);
    bass.SetClefTypeDirect(ctBass);
    EXPECT_EQ(bass.GetStaffPitchForLetterPitch(0, 5), 32778);
    // Percussion and tablature clefs hold a plain 0 for middle C.
    CClefChunk tab(3);
    tab.SetClefTypeDirect(ctTabulature);
    EXPECT_EQ(tab.GetStaffPitchForLetterPitch(0, 5), 0);
}

TEST(ClefChunkTest, KeySignaturePositionsLieOnTheLettersOfTheirAccidentals) {
    // Every clef with a pitch: the sharp row holds F C G D A E B, the flat row B E A D G C F, read through the
    // clef's own middle C.
    for (unsigned t = 1; t <= 12; ++t) {
        if (t == ctPercussion || t == ctTabulature)
            continue;
        SCOPED_TRACE("clef type " + std::to_string(t));
        CClefChunk clef(1);
        clef.SetClefTypeDirect(static_cast<ClefType>(t));
        for (int flats = 0; flats < 2; ++flats) {
            const int* positions = CClefChunk::GetKeyPitches(static_cast<ClefType>(t), flats != 0);
            const int* letters = flats ? CKeySignatureChunk::kFlatLetters : CKeySignatureChunk::kSharpLetters;
            for (int i = 0; i < 7; ++i) {
                const int letter = clef.GetLetterPitchForStaffPitch(positions[i]);
                EXPECT_EQ(((letter % 7) + 7) % 7, letters[i]) << (flats ? "flat " : "sharp ") << i;
                // Inside or right next to the staff.
                EXPECT_GE(positions[i], 32767);
                EXPECT_LE(positions[i], 32777);
            }
        }
    }
    EXPECT_EQ(CClefChunk::GetKeyPitches(ctTreble, false)[0], 32776); // F on the top line
    EXPECT_EQ(CClefChunk::GetKeyPitches(ctBass, true)[6], 32767);    // F below the bottom line
    EXPECT_EQ(CClefChunk::GetKeyPitches(ctTabulature, true)[3], 32768);
    // A type from a damaged file reads as the treble clef's row.
    EXPECT_EQ(CClefChunk::GetKeyPitches(static_cast<ClefType>(0), false), CClefChunk::GetKeyPitches(ctTreble, false));
    EXPECT_EQ(CClefChunk::GetKeyPitches(static_cast<ClefType>(200), true), CClefChunk::GetKeyPitches(ctTreble, true));
}

TEST(ClefChunkTest, TablatureTuningIsStandardUntilAStringIsSet) {
    EXPECT_EQ(CClefChunk::GetStandardMidiPitchForTabulatureString(6, 0), 52);
    EXPECT_EQ(CClefChunk::GetStandardMidiPitchForTabulatureString(6, 5), 76);
    EXPECT_EQ(CClefChunk::GetStandardMidiPitchForTabulatureString(6, 6), 0);
    EXPECT_EQ(CClefChunk::GetStandardMidiPitchForTabulatureString(6, -1), 0);

    nvtest::CPartFixture fixture(1, 1);
    CMeasure* measure = fixture.Bar(0)->GetMeasureRef(0);
    measure->SetFavouriteMeasureParamDirect(CMeasure::mpLineCount, 4);
    auto* clef = new CClefChunk(50);
    clef->SetClefTypeDirect(ctTabulature);
    clef->InsertSelfToMeasure(measure);
    const int fourLines[] = {40, 45, 50, 55};
    for (int string = 0; string < 4; ++string)
        EXPECT_EQ(clef->GetMidiPitchForTabulatureString(string), fourLines[string]) << string;

    // Setting string 3 stores the strings below it as 0, which then read as 0, not as the standard tuning.
    clef->SetMidiPitchForTabulatureStringDirect(3, 60);
    EXPECT_EQ(clef->GetStringPitches(), (std::vector<int>{0, 0, 0, 60}));
    EXPECT_EQ(clef->GetMidiPitchForTabulatureString(0), 0);
    EXPECT_EQ(clef->GetMidiPitchForTabulatureString(3), 60);
    // Past the stored tuning the standard tuning answers again, up to the sixth string; past that, 0.
    EXPECT_EQ(clef->GetMidiPitchForTabulatureString(4), 59);
    EXPECT_EQ(clef->GetMidiPitchForTabulatureString(6), 0);
    // A string the record could not count is ignored.
    clef->SetMidiPitchForTabulatureStringDirect(CClefChunk::kMaxStrings, 1);
    clef->SetMidiPitchForTabulatureStringDirect(-1, 1);
    EXPECT_EQ(clef->GetStringPitches().size(), 4u);
}

TEST(ClefChunkTest, RecordBytesAtTheTuningThreshold) {
    CClefChunk clef(0x21);
    clef.SetClefTypeDirect(ctTabulature);
    clef.SetLogicalPos(1000);
    clef.SetParentID(7);
    clef.SetHiddenDirect(true);
    clef.SetMidiPitchForTabulatureStringDirect(1, 45);
    // Unparented: the record names measure 0.
    EXPECT_EQ(nvtest::SavedChunk(clef),
              nvtest::Record(CClefChunk::kTag, 0x21, Concat({U32(0), U32(1000), U8(11), U8(1), U8(2), U8(0), U8(45)})));

    struct Case {
        unsigned short version;
        Bytes contents;
        ClefType type;
        bool hidden;
        std::vector<int> tuning;
    };
    const Case cases[] = {
        {586, Concat({U8(11), U8(1), U8(2), U8(40), U8(45)}), ctTabulature, true, {40, 45}},
        {585, Concat({U8(2), U8(0), U8(0)}), ctBass, false, {}},
        // Before 585 the record ends with the hidden flag: the standard tuning.
        {584, Concat({U8(11), U8(0)}), ctTabulature, false, {}},
        {513, Concat({U8(4), U8(3)}), ctAlto, true, {}},
        // Types outside 1 to 12 index the position tables: they read as the treble clef.
        {586, Concat({U8(0), U8(0), U8(0)}), ctTreble, false, {}},
        {586, Concat({U8(13), U8(0), U8(0)}), ctTreble, false, {}},
        {586, Concat({U8(255), U8(0), U8(0)}), ctTreble, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        CClefChunk loaded(1);
        nvtest::ExpectChunkRecordLoads(loaded, c.version, ClefRecord(0x21, c.contents));
        EXPECT_EQ(loaded.GetClefType(), c.type);
        EXPECT_EQ(loaded.IsHidden(), c.hidden);
        EXPECT_EQ(loaded.GetStringPitches(), c.tuning);
        EXPECT_EQ(loaded.GetLogicalPos(), 1000);
        EXPECT_EQ(loaded.GetParentID_Load(), 7u);
    }
    // What a current record holds reads back to the same bytes.
    CClefChunk loaded(1);
    nvtest::ExpectChunkRecordLoads(loaded, 586, ClefRecord(0x21, Concat({U8(5), U8(1), U8(3), U8(1), U8(2), U8(3)})));
    CClefChunk copy(0x21);
    copy.SetLogicalPos(loaded.GetLogicalPos());
    copy.SetClefTypeDirect(loaded.GetClefType());
    copy.SetHiddenDirect(loaded.IsHidden());
    for (size_t s = 0; s < loaded.GetStringPitches().size(); ++s)
        copy.SetMidiPitchForTabulatureStringDirect(static_cast<int>(s), loaded.GetStringPitches()[s]);
    EXPECT_EQ(
        nvtest::SavedChunk(copy),
        nvtest::Record(CClefChunk::kTag, 0x21, Concat({U32(0), U32(1000), U8(5), U8(1), U8(3), U8(1), U8(2), U8(3)})));
}

TEST(ClefChunkTest, TuningCountBeyondTheRecordIsADamagedRecord) {
    CClefChunk clef(1);
    nvtest::ExpectChunkRecordLoads(clef, 586, ClefRecord(1, Concat({U8(11), U8(0), U8(200), U8(40)})), true);
    EXPECT_LE(clef.GetStringPitches().size(), 1u);
}

TEST(ClefChunkTest, MeasuresAreListedInBarOrderOnceAndLetGoWhenTheClefGoes) {
    nvtest::CPartFixture fixture(1, 4);
    CMeasure* m[4];
    for (int b = 0; b < 4; ++b)
        m[b] = fixture.Bar(b)->GetMeasureRef(0);
    auto* clef = new CClefChunk(60);
    clef->InsertSelfToMeasure(m[0]);
    for (int b : {2, 0, 3, 1, 2})
        m[b]->SetBeginingClefDirect(clef);
    m[3]->SetEndingClefDirect(clef);
    EXPECT_EQ(clef->GetReferencedMeasures(false), (std::list<CMeasure*>{m[0], m[1], m[2], m[3]}));
    EXPECT_EQ(clef->GetReferencedMeasures(true), (std::list<CMeasure*>{m[3]}));

    // A measure that takes another clef leaves this one's list.
    auto* other = new CClefChunk(61);
    other->InsertSelfToMeasure(m[2]);
    m[2]->SetBeginingClefDirect(other);
    EXPECT_EQ(clef->GetReferencedMeasures(false), (std::list<CMeasure*>{m[0], m[1], m[3]}));

    // Deleting the clef (it leaves its measure first) clears every measure that still names it.
    clef->RemoveSelfFromMeasure(m[0], true, nullptr);
    for (int b : {0, 1, 3})
        EXPECT_EQ(m[b]->GetBeginingClef(), nullptr) << b;
    EXPECT_EQ(m[3]->GetEndingClef(), nullptr);
    EXPECT_EQ(m[2]->GetBeginingClef(), other);

    // A clef that moves to another measure lets go of what named it where it stood.
    other->InsertSelfToMeasure(m[1]);
    EXPECT_EQ(m[2]->GetBeginingClef(), nullptr);
    EXPECT_TRUE(other->GetReferencedMeasures(false).empty());
}

TEST(ClefChunkTest, CommandsAndTools) {
    const int commands[] = {16447, 16448, 16449, 16450, 16451, 16452, 16453, 16454, 16455, 16553, 16447, 16578};
    for (unsigned t = 1; t <= 12; ++t) {
        CClefChunk clef(1);
        clef.SetClefTypeDirect(static_cast<ClefType>(t));
        EXPECT_EQ(clef.GetMainCommand(nullptr), commands[t - 1]) << t;
    }
    CClefChunk odd(1);
    odd.SetClefTypeDirect(static_cast<ClefType>(40));
    EXPECT_EQ(odd.GetClefType(), ctTreble);

    struct Case {
        unsigned mode;
        int command;
        int extra;
        bool treble;
        bool tablature;
    };
    const Case cases[] = {
        {0x10, 16450, 0, true, false},  {0x10, 16578, 0, true, false}, {0x10, 16553, 0, false, false},
        {0x40, 0, 0, true, false},      {0x40, 16447, 0, true, false}, {0x40, 16456, 0, false, false},
        {0x100, 12345, 0, true, false}, {0x10010, 0, 0, true, false},  {0x10000, 0, 0, false, false},
        {0, 0, 1, true, false},         {0, 0, 0, false, false},
    };
    for (const Case& c : cases) {
        CClefChunk treble(1);
        CClefChunk tab(2);
        tab.SetClefTypeDirect(ctTabulature);
        CClefChunk percussion(3);
        percussion.SetClefTypeDirect(ctPercussion);
        EXPECT_EQ(treble.IsOperationRealizable(nullptr, c.mode, c.command, c.extra), c.treble)
            << std::hex << c.mode << " " << std::dec << c.command;
        EXPECT_EQ(tab.IsOperationRealizable(nullptr, c.mode, c.command, c.extra), c.tablature);
        EXPECT_FALSE(percussion.IsOperationRealizable(nullptr, c.mode, c.command, c.extra));
    }
}

TEST(ClefChunkTest, WidthRectangleAndHandleOfTheLineStartClef) {
    // The layout's pools outlive the symbols whose rectangles they hold: the symbol gives its records back as it
    // goes.
    CRectManager<CStaffRect> rects;
    CRectManager<CEditShapePoint> handles;
    CClefChunk clef(1);
    EXPECT_EQ(clef.GetWidth(609, true), 1065);
    EXPECT_EQ(clef.GetWidth(609, false), 2131);

    std::list<int> indexes;
    clef.CalculateChunkRectangles(&rects, 500, 600, indexes, 1);
    ASSERT_EQ(indexes.size(), 1u);
    CStaffRect* rect = rects.GetAt(indexes.front());
    EXPECT_EQ(rect->GetRect(), CRect(500, 0x087FFF00, 500 + 2100, 0x08800900));
    EXPECT_EQ(rect->GetChunk(), &clef);
    EXPECT_EQ(rect->GetFlags(), 1u);
    // The clef at the start of a line is not dragged.
    std::list<int> points;
    clef.CreateEditShapePoints(&handles, points, rect);
    EXPECT_TRUE(points.empty());
    rect->SetFlags(0);
    clef.CreateEditShapePoints(&handles, points, rect);
    ASSERT_EQ(points.size(), 1u);
    EXPECT_EQ(handles.GetAt(points.front())->GetX(), 500);
    EXPECT_EQ(handles.GetAt(points.front())->GetY(), 0x800400);
    EXPECT_EQ(handles.GetAt(points.front())->GetPointNumber(), 1);
}

TEST(ClefChunkTest, AClefChangeStandsAtItsPlaceAndKeepsAGapToItsNeighbours) {
    CRectManager<CStaffRect> pool; // outlives the symbols
    nvtest::CPartFixture fixture(1, 1);
    CSystem* bar = fixture.Bar(0);
    CMeasure* measure = bar->GetMeasureRef(0);
    // Inside width 8500; a note head of 9/8 x 680 is 2949 logical units, the gap 2949 + 737.
    bar->SetCurrentWidth(10000);
    bar->SetCurrentBeginZoneWidth(1000);
    bar->SetCurrentEndingZoneWidth(500);
    measure->SetCurrentLineDistance(680);
    constexpr int kGap = 2949 + 737;
    auto clefAt = [&](int pos) {
        auto* clef = new CClefChunk(fixture.generator.GetNewID());
        clef->SetLogicalPos(pos);
        clef->InsertSelfToMeasure(measure);
        return clef;
    };
    auto eventAt = [&](int pos) {
        auto* event = new CVerticalEventChunk(fixture.generator.GetNewID());
        event->SetLogicalPos(pos);
        measure->InsertChunk(event);
        return event;
    };
    clefAt(2000);
    CClefChunk* moving = clefAt(16000);
    clefAt(30000);

    struct Case {
        int pos;
        bool allowed;
        int limit; // when refused
    };
    // Between two clefs only.
    for (const Case& c : {Case{26000, true, 0},
                          {26400, false, 30000 - kGap},
                          {5700, true, 0},
                          {5600, false, 2000 + kGap},
                          {16000, true, 0}}) {
        int limit = -1;
        EXPECT_EQ(moving->CanBeMovedTo(c.pos, &limit), c.allowed) << c.pos;
        EXPECT_EQ(limit, c.allowed ? -1 : c.limit) << c.pos;
    }
    // Vertical events nearer than the clefs stop it first.
    eventAt(10000);
    eventAt(24000);
    for (const Case& c :
         {Case{20000, true, 0}, {21000, false, 24000 - kGap}, {14000, true, 0}, {13000, false, 10000 + kGap}}) {
        int limit = -1;
        EXPECT_EQ(moving->CanBeMovedTo(c.pos, &limit), c.allowed) << c.pos;
        EXPECT_EQ(limit, c.allowed ? -1 : c.limit) << c.pos;
    }

    // Its rectangle: at the begin zone plus its share of the inside width, a small clef's width.
    CClefChunk* change = clefAt(16384);
    std::list<int> indexes;
    change->CalculateChunkRectangles(&pool, 100, 600, indexes, 2);
    ASSERT_EQ(indexes.size(), 1u);
    EXPECT_EQ(pool.GetAt(indexes.front())->GetRect(),
              CRect(100 + 1000 + 4250, 0x087FFF00, 100 + 1000 + 4250 + 1050, 0x08800900));
    // In a measure that opens a line the line-start clef stands for the clef at position 0.
    CClefChunk* atStart = clefAt(0);
    indexes.clear();
    atStart->CalculateChunkRectangles(&pool, 100, 600, indexes, 2);
    EXPECT_TRUE(indexes.empty());
    atStart->CalculateChunkRectangles(&pool, 100, 600, indexes, 0);
    ASSERT_EQ(indexes.size(), 1u);
    EXPECT_EQ(pool.GetAt(indexes.front())->GetRect().left, 1100);
}
