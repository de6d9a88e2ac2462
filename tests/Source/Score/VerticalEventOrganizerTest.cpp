#include "Source/Score/VerticalEventOrganizer.h"
#include "Source/Score/NoteChunk.h"
#include "Source/Score/RestChunk.h"
#include "Source/Score/StemChunk.h"
#include "Source/Score/VerticalEvent.h"
#include "tests/Source/Score/ChordTestUtil.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace vertical_event_organizer_test {

using namespace nv;
using nvtest::CChordFixture;
using nvtest::Step;

constexpr ENF_DURATION Q = ENF_DURATION_QUARTER;
constexpr ENF_DURATION E = ENF_DURATION_EIGHTH;
constexpr ENF_DURATION H = ENF_DURATION_HALF;
constexpr unsigned char kSharp = 0x80;

// One voice of a test chord: its value, its notes' staff steps and its direction.
struct Voice {
    ENF_DURATION value;
    std::vector<int> steps;
    bool up;
};

CStemChunk* MakeStem(CChordFixture& f, const Voice& voice) {
    CStemChunk* stem = f.Stem(voice.value, {}, voice.up);
    for (int step : voice.steps) {
        auto* note = static_cast<CNoteChunk*>(stem->CreateNote(f.m_IDGen.GetNewID()));
        note->ChangePitchDirect(Step(step), true);
    }
    return stem;
}

// The event of the voices in slots 0, 1, ... (a voice without steps stands for a quarter rest on the middle
// line), organised.
CVerticalEventChunk* Chord(CChordFixture& f, const std::vector<Voice>& voices, std::vector<CDurationChunk*>& chunks) {
    std::vector<nvtest::Slot> placed;
    for (const Voice& voice : voices) {
        CDurationChunk* chunk = voice.steps.empty() ? static_cast<CDurationChunk*>(f.Rest(voice.value))
                                                    : static_cast<CDurationChunk*>(MakeStem(f, voice));
        chunks.push_back(chunk);
        placed.push_back({static_cast<int>(placed.size()), chunk});
    }
    CVerticalEventChunk* ve = f.Event(f.Measure(), 1000 + static_cast<int>(chunks.size()) * 1000, placed);
    CVerticalEventOrganizer(ve).Organize();
    return ve;
}

// The chord organiser's shifts over a set of chords: seconds, unisons, two voices, flags and rests between
// voices. The shifts are what the stems' and rests' geometry then reads.
TEST(VerticalEventOrganizerTest, ShiftsOfVoicesSideBySide) {
    struct Case {
        std::string name;
        std::vector<Voice> voices;
        std::vector<int> shifts;
    };
    const std::vector<Case> cases = {
        {"one chord in thirds", {{Q, {0, 2, 4}, true}}, {0}},
        {"a cluster keeps its stem at 0", {{Q, {0, 1, 2, 3}, true}}, {0}},
        {"voices apart share the column", {{Q, {6}, true}, {Q, {4}, false}}, {0, 0}},
        // The down stem's head would sit on the up stem's line: it moves right of the head and line.
        {"voices a second apart", {{Q, {5}, true}, {Q, {4}, false}}, {0, 5}},
        // Equal values on one step share one head: the down stem goes first and the up stem stays.
        {"a unison shares its head", {{Q, {4}, true}, {Q, {4}, false}}, {0, 0}},
        // A half and a quarter cannot share: the up stem's head goes right of the down stem's head.
        {"a unison of a half and a quarter", {{H, {4}, true}, {Q, {4}, false}}, {0, 5}},
        // An eighth's flag reaches over the upper voice's rows.
        {"a quarter beside a lower voice", {{Q, {2}, true}, {Q, {9}, false}}, {0, 5}},
        {"an eighth's flag beside a lower voice", {{E, {2}, true}, {Q, {9}, false}}, {0, 10}},
        // A rest at the height of a right-side head goes right of that head.
        {"a rest beside a down stem", {{Q, {4}, false}, {Q, {}, true}}, {0, 4}},
        {"a rest alone", {{Q, {}, true}}, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CChordFixture f;
        std::vector<CDurationChunk*> chunks;
        Chord(f, c.voices, chunks);
        std::vector<int> shifts;
        for (const CDurationChunk* chunk : chunks)
            shifts.push_back(chunk->GetHorizontalShift());
        EXPECT_EQ(shifts, c.shifts);
    }
}

// A voice left alone when the other goes returns to its place.
TEST(VerticalEventOrganizerTest, VoiceLeftAloneStandsAtZero) {
    CChordFixture f;
    std::vector<CDurationChunk*> chunks;
    CVerticalEventChunk* ve = Chord(f, {{Q, {5}, true}, {Q, {4}, false}}, chunks);
    ASSERT_EQ(chunks[1]->GetHorizontalShift(), 5);
    ve->RemoveStem(chunks[0]);
    EXPECT_EQ(chunks[1]->GetHorizontalShift(), 0);
    delete chunks[0];
}

TEST(VerticalEventOrganizerTest, UpStemYieldsToADownStemItCanShareWith) {
    CChordFixture f;
    std::vector<CDurationChunk*> chunks;
    CVerticalEventChunk* ve = Chord(f, {{Q, {4}, true}, {Q, {4}, false}}, chunks);
    CVerticalEventOrganizer organizer(ve);
    organizer.PrepareChunkList();
    EXPECT_EQ(organizer.GetChunks(), (std::vector<CDurationChunk*>{chunks[1], chunks[0]}));

    // Without head sharing in the document the slots keep their order and the voices stand apart.
    f.SetPropertyValue_bool(8225, false);
    organizer.PrepareChunkList();
    EXPECT_EQ(organizer.GetChunks(), (std::vector<CDurationChunk*>{chunks[0], chunks[1]}));
    organizer.Organize();
    EXPECT_EQ(chunks[1]->GetHorizontalShift(), 5);
}

TEST(VerticalEventOrganizerTest, ShiftsMoveTheStemLine) {
    CChordFixture f;
    std::vector<CDurationChunk*> chunks;
    CVerticalEventChunk* ve = Chord(f, {{Q, {5}, true}, {Q, {4}, false}}, chunks);
    auto* up = static_cast<CStemChunk*>(chunks[0]);
    auto* down = static_cast<CStemChunk*>(chunks[1]);
    const int d = 608;
    const int w = d * 9 / 8;
    // The up stem's line stands right of its head; the down stem's line 5 quarters of a head further right.
    EXPECT_EQ(up->GetCurrentPos(d), ve->GetCurrentPos() + w);
    EXPECT_EQ(down->GetCurrentPos(d), ve->GetCurrentPos() + w * 5 / 4);
    EXPECT_EQ(down->CalculateRightSize(), 5 + 4);
}

TEST(VerticalEventOrganizerTest, EmptyStemLeavesEverythingAtZero) {
    CChordFixture f;
    CStemChunk* empty = f.Stem(Q, {});
    CRestChunk* rest = f.Rest(Q);
    CVerticalEventChunk* ve = f.Event(f.Measure(), 1000, {{0, empty}, {1, rest}});
    rest->SetHorizontalShift(7);
    CVerticalEventOrganizer organizer(ve);
    organizer.Organize();
    EXPECT_EQ(rest->GetHorizontalShift(), 0);
    EXPECT_FALSE(organizer.CalculateMinMaxPitch());
}

TEST(VerticalEventOrganizerTest, RowsKeepAMarginAndStayNearTheStaff) {
    CChordFixture f;
    std::vector<CDurationChunk*> chunks;
    CVerticalEventChunk* ve = Chord(f, {{Q, {4}, true}}, chunks);
    CVerticalEventOrganizer organizer(ve);
    organizer.PrepareChunkList();
    ASSERT_TRUE(organizer.CalculateMinMaxPitch());
    // The stem reaches from step 4 to step 11; five rows of margin on each side.
    EXPECT_EQ(organizer.GetLowerBound(), Step(4) - 5);
    EXPECT_EQ(organizer.GetUpperBound(), Step(11) + 5);

    // A chord far above the staff is held within 256 steps of the bottom line.
    CChordFixture g;
    chunks.clear();
    ve = Chord(g, {{Q, {400}, true}}, chunks);
    CVerticalEventOrganizer high(ve);
    high.PrepareChunkList();
    EXPECT_FALSE(high.CalculateMinMaxPitch()) << "both bounds clamp to the same row";
}

// The accidental columns: each pass stacks signs from the top down as long as each fits under the previous one;
// later passes make further columns to the left.
TEST(VerticalEventOrganizerTest, AccidentalColumns) {
    struct Case {
        std::string name;
        std::vector<int> steps;   // an up chord, every note sharp
        std::vector<int> orders;  // per note, lowest first
        std::vector<int> columns; // per note, lowest first
        int leftSize;             // the room the stem then asks for left of the event
    };
    const std::vector<Case> cases = {
        // With nothing left of the chord the column ends at its left edge.
        {"one sharp", {4}, {0}, {-1}, 5},
        {"three sharps six steps apart", {0, 6, 12}, {2, 1, 0}, {-1, -1, -1}, 5},
        // The upper head lies right of the stem (a second): its sign is placed first, the lower one left of it.
        {"two sharps a step apart", {4, 5}, {1, 0}, {-5, -1}, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CChordFixture f;
        CStemChunk* stem = MakeStem(f, {Q, c.steps, true});
        for (CNoteChunk* note : stem->GetNotes())
            note->SetAccidentalDirect(kSharp);
        CVerticalEventChunk* ve = f.Event(f.Measure(), 1000, stem);
        CVerticalEventOrganizer organizer(ve);
        organizer.Organize();
        std::vector<int> orders;
        std::vector<int> columns;
        for (const CNoteChunk* note : stem->GetNotes()) {
            columns.push_back(note->GetAccidentalColumn());
            for (const auto& entry : organizer.GetAccidentals())
                if (entry.pitch == note->GetPitch())
                    orders.push_back(entry.order);
        }
        EXPECT_EQ(orders, c.orders);
        EXPECT_EQ(columns, c.columns);
        EXPECT_EQ(stem->CalculateLeftSize(), c.leftSize);
    }
}

TEST(VerticalEventOrganizerTest, AccidentalEntriesByPitch) {
    CChordFixture f;
    // Octave apart with the same sign: two entries. The same step in two voices: one entry, the larger sign.
    CStemChunk* upper = MakeStem(f, {Q, {7, 14}, true});
    CStemChunk* lower = MakeStem(f, {Q, {7}, false});
    for (CNoteChunk* note : upper->GetNotes())
        note->SetAccidentalDirect(kSharp);
    lower->GetNotes().front()->SetAccidentalDirect(0x34); // a double flat in brackets: the widest sign
    CVerticalEventChunk* ve = f.Event(f.Measure(), 1000, {{0, upper}, {1, lower}});
    CVerticalEventOrganizer organizer(ve);
    organizer.PrepareChunkList();
    organizer.CalculateMinMaxPitch();
    organizer.CreateAccidentalsList();
    ASSERT_EQ(organizer.GetAccidentals().size(), 2u);
    const auto& shared = organizer.GetAccidentals().front().pitch == Step(7) ? organizer.GetAccidentals().front()
                                                                             : organizer.GetAccidentals().back();
    EXPECT_EQ(shared.pitch, Step(7));
    EXPECT_EQ(shared.above, 4);
    EXPECT_EQ(shared.below, 3);
    EXPECT_EQ(shared.width, 8);
}

TEST(VerticalEventOrganizerTest, SignWithoutSizesHasNoPlace) {
    CChordFixture f;
    CStemChunk* stem = MakeStem(f, {Q, {4}, true});
    stem->GetNotes().front()->SetAccidentalDirect(0x40); // a code the sign table does not know
    f.Event(f.Measure(), 1000, stem);
    EXPECT_EQ(stem->GetNotes().front()->GetAccidentalColumn(), INT_MAX - 1);
}

TEST(VerticalEventOrganizerTest, SortersOrderAsTheColumnsNeed) {
    using Data = CVerticalEventOrganizer::VEOAccidentalData;
    const CVerticalEventOrganizer::AccidentalSorter before;
    Data a, b;
    a.left = 4;
    b.left = 0;
    EXPECT_TRUE(before(a, b)) << "further right first";
    b.left = 4;
    a.headOnRight = true;
    EXPECT_TRUE(before(a, b)) << "a head right of its stem first";
    EXPECT_FALSE(before(b, a));
    b.headOnRight = true;
    a.pitch = 10;
    b.pitch = 9;
    EXPECT_TRUE(before(a, b)) << "higher first";
    EXPECT_FALSE(before(a, a));
}

} // namespace vertical_event_organizer_test
