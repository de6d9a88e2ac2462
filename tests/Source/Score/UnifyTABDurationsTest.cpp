// Giving a tablature row the rhythm of a notation row: which events count as the same music, how a measure's
// events are paired (with one skip, from both ends), and the whole run on two rows, where the tablature takes
// durations, dots, the second voice and the beam of its partners.
#include "Source/Score/UnifyTABDurations.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Score/BeamChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/NoteChunk.h"
#include "Source/Score/Staff.h"
#include "Source/Score/StemChunk.h"
#include "Source/Score/System.h"
#include "Source/Score/SystemManager.h"
#include "Source/Score/TabulatureStemChunk.h"
#include "Source/Score/TupletChunk.h"
#include "Source/Score/VerticalEvent.h"
#include "tests/support/AtomHarness.h"

#include <gtest/gtest.h>

#include <list>
#include <vector>

namespace unify_tab_durations_test {

using namespace nv;

// Only the pitch is filled in; the entity's first member keeps its default. A list from here
// starts without a partner, which is why a refused comparison can later be checked against a null
// link.
MidiPitchesList Event(const std::vector<int>& pitches) {
    MidiPitchesList list;
    for (int pitch : pitches)
        list.entities.push_back(MidiPitchesListEntity{{}, pitch});
    return list;
}

// One inner vector makes one event, in playing order, and an empty inner vector would make a rest.
// Linked events hold pointers to each other, and a std::list keeps its elements at fixed
// addresses.
std::list<MidiPitchesList> Measure(const std::vector<std::vector<int>>& events) {
    std::list<MidiPitchesList> lists;
    for (const std::vector<int>& pitches : events)
        lists.push_back(Event(pitches));
    return lists;
}

TEST(UnifyTABDurationsTest, EventsOfTheSameMusicAreLinked) {
    struct Case {
        std::vector<int> a, b;
        bool same;
    };
    // Pitches compare by class, the remainder modulo 12: 60 and 72 both give 0 and match, while 60
    // and 62 give 0 and 2 and do not. For 48 and 55 against 62 the classes are 0 and 7 against 2,
    // so nothing is shared.
    const Case cases[] = {
        {{60}, {72}, true},         // one pitch class, another octave
        {{60}, {62}, false},        //
        {{60, 64}, {64, 67}, true}, // a's top is b's bottom
        {{48, 55}, {62}, false},    //
        {{60, 64, 67}, {60, 64, 67}, true},
        {{60, 64, 67}, {60, 65, 67}, true},  // one of three may differ
        {{60, 64, 67}, {61, 65, 67}, false}, // two may not
        {{60, 64, 67}, {60, 64}, false},     // as many pitches on both sides
        {{}, {}, true},                      // rests
        {{60}, {}, false},
    };
    for (const Case& c : cases) {
        MidiPitchesList a = Event(c.a);
        MidiPitchesList b = Event(c.b);
        // Each case gets its own object, so nothing one comparison keeps can reach the next.
        CUnifyTABDurations unify;
        EXPECT_EQ(unify.CheckCompatybility(a, b), c.same)
            << ::testing::PrintToString(c.a) << " " << ::testing::PrintToString(c.b);
        // The link is mutual and holds the address of the partner itself, so both lists must stay
        // in place for as long as the links are read. A refused pair leaves both pointers null.
        EXPECT_EQ(a.linked, c.same ? &b : nullptr);
        EXPECT_EQ(b.linked, c.same ? &a : nullptr);
        // An event has one partner.
        MidiPitchesList third = Event(c.a);
        // The second comparison runs only when the first one matched, because && stops at a false
        // c.same. By then b belongs to a, so a third event with exactly a's pitches is still
        // turned away.
        EXPECT_FALSE(c.same && unify.CheckCompatybility(third, b));
    }
}

TEST(UnifyTABDurationsTest, MeasuresPairTheirEventsFromBothEnds) {
    struct Case {
        const char* what;
        std::vector<std::vector<int>> a, b;
        bool same;
        int links;
    };
    // With four events a side, two links are enough for a match and one is not. In the skip case
    // 62 meets 70 (classes 2 and 10), the 70 is passed over, and 62, 64 and 65 then pair up, which
    // together with the first 60 gives four links.
    const Case cases[] = {
        {"the same", {{60}, {62}, {64}, {65}}, {{60}, {62}, {64}, {65}}, true, 4},
        {"one differs: the back pass finds the rest", {{60}, {62}, {64}, {65}}, {{60}, {61}, {64}, {65}}, true, 3},
        {"two in the middle differ", {{60}, {62}, {64}, {65}}, {{60}, {61}, {63}, {65}}, true, 2},
        {"only the last agrees", {{60}, {62}, {64}, {65}}, {{61}, {63}, {66}, {65}}, false, 1},
        {"the longer list has one more: skipped once",
         {{60}, {62}, {64}, {65}},
         {{60}, {70}, {62}, {64}, {65}},
         true,
         4},
        {"no events", {}, {}, true, 0},
    };
    for (const Case& c : cases) {
        std::list<MidiPitchesList> a = Measure(c.a);
        std::list<MidiPitchesList> b = Measure(c.b);
        CUnifyTABDurations unify;
        EXPECT_EQ(unify.CheckCompatybility(a, b), c.same) << c.what;
        // Links are mutual, so counting them on one side gives the number of pairs. They are
        // counted for refused measures too: a failed match still leaves the links it made, as the
        // case with one link shows.
        int links = 0;
        for (const MidiPitchesList& e : a)
            links += e.linked ? 1 : 0;
        EXPECT_EQ(links, c.links) << c.what;
    }
}

// Notation row 0 and a six-string tablature row 1 of the same three events in one bar: two beamed eighths (a
// dyad, then one note) under a triplet and a dotted quarter in the second voice; the tablature has them as
// unbeamed quarters and a half in the first voice.
TEST(UnifyTABDurationsTest, TheTablatureTakesTheNotationsRhythm) {
    nvtest::CAtomTestDocument doc;
    // Two rows of one bar each. Within the system the measure index therefore equals the row: 0 is
    // the notation and 1 the tablature.
    CSystemManager* manager = doc.AddPart(2, 1)->GetSystemManager();
    CScoreOperator op{nullptr, nullptr, &doc.m_IDGen};
    CMeasure* notation = manager->GetSystemRef(0)->GetMeasureRef(0);
    CMeasure* tab = manager->GetSystemRef(0)->GetMeasureRef(1);
    struct Written {
        int pos, slot;
        ENF_DURATION duration;
        std::vector<int> pitches;
    };
    // Builds one event with one stem per entry. Each note is created at a fixed staff pitch and
    // then given its real MIDI pitch. The stems come back in the order written, so an index into
    // the result matches an index into the list.
    auto write = [&](CMeasure* m, const std::vector<Written>& events) {
        std::vector<CDurationChunk*> stems;
        for (const Written& w : events) {
            CVerticalEventChunk* event = CVerticalEventChunk::Create(&op, m, w.pos);
            auto* stem = static_cast<CStemChunk*>(CStemChunk::Create(&op, event, w.slot, w.duration));
            for (int pitch : w.pitches)
                CNoteChunk::Create(&op, stem, 0x88000)->SetMidiPitch(pitch, &op);
            stems.push_back(stem);
        }
        return stems;
    };
    // Both rows use the positions 0, 8192 and 16384 and the same pitches, so the events correspond
    // although durations and voices differ. The result is kept because the dot, the beam and the
    // triplet below are attached to these stems.
    const std::vector<CDurationChunk*> written = write(notation, {{0, 0, ENF_DURATION_EIGHTH, {60, 64}},
                                                                  {8192, 0, ENF_DURATION_EIGHTH, {62}},
                                                                  {16384, 1, ENF_DURATION_QUARTER, {67}}});
    written[2]->SetNumDotsDirect(1);
    // The beam starts on the notation row alone and reaches only the two eighths; the dotted
    // quarter stays outside it.
    CBeamChunkData* beam = CBeamChunkData::CreateBeam(&op, manager->GetStaffRef(0));
    ASSERT_NE(beam, nullptr);
    beam->Associate(&op, written[0]);
    beam->Associate(&op, written[1]);
    // The right end is 8193, one past the second eighth at 8192, so the span covers both stems and
    // stops well before the third event at 16384.
    CTupletChunkData* triplet = CTupletChunkData::Create(&op, notation, 0, notation, 8193);
    ASSERT_NE(triplet, nullptr);
    triplet->SetData(3, 2, "3");
    triplet->AssociateStem(written[0]);
    triplet->AssociateStem(written[1]);
    // Guards the source side: if the triplet had not reached the notation stem, the later checks
    // on the tablature's triplet would say nothing about copying.
    ASSERT_EQ(written[0]->GetTuplets().size(), 1u);
    // None of these durations equals its partner's, so every duration found after the run must
    // have come from the notation row. The returned stems are ignored, since the tablature's stems
    // are read back from the events afterwards.
    write(tab, {{0, 0, ENF_DURATION_QUARTER, {60, 64}},
                {8192, 0, ENF_DURATION_QUARTER, {62}},
                {16384, 0, ENF_DURATION_HALF, {67}}});
    // The row is written as ordinary stems first and turned into tablature afterwards, so the
    // conversion has notes to work on. It must precede the unifying, which is tested on tablature
    // stems.
    ASSERT_TRUE(manager->GetStaffRef(1)->MakeTabulature(&op, 6, nullptr, false, nullptr));

    CUnifyTABDurations unify;
    // The tablature row is the first argument and the notation row the second, in both calls. The
    // check and the run share one object.
    ASSERT_TRUE(unify.CheckForUnify(manager->GetStaffRef(1), manager->GetStaffRef(0)));
    ASSERT_TRUE(unify.Unify(manager->GetStaffRef(1), manager->GetStaffRef(0)));
    std::vector<CVerticalEventChunk*> events;
    // Walks the bar by chunk tag, so chunks of other kinds are passed over and the events arrive
    // in the measure's order.
    for (CMeasureChunk* c = tab->GetFirstChunk(CVerticalEventChunk::kTag); c;
         c = tab->GetNextChunk(c, CVerticalEventChunk::kTag))
        events.push_back(static_cast<CVerticalEventChunk*>(c));
    ASSERT_EQ(events.size(), 3u);
    CDurationChunk* first = events[0]->GetStem(0);
    CDurationChunk* second = events[1]->GetStem(0);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->GetTag(), CTabulatureStemChunk::kTag);
    EXPECT_EQ(first->GetDuration(), ENF_DURATION_EIGHTH);
    EXPECT_EQ(second->GetDuration(), ENF_DURATION_EIGHTH);
    // The null check comes first because two stems without a beam would also compare equal on the
    // next line.
    ASSERT_NE(first->GetBeam(), nullptr);
    EXPECT_EQ(first->GetBeam(), second->GetBeam());
    EXPECT_NE(first->GetBeam(), beam) << "a beam of the tablature row's own";
    // One triplet of the row's own takes both stems in.
    ASSERT_EQ(first->GetTuplets().size(), 1u);
    ASSERT_EQ(second->GetTuplets().size(), 1u);
    CTupletChunkData* tabTriplet = first->GetTuplets().front();
    EXPECT_EQ(second->GetTuplets().front(), tabTriplet);
    EXPECT_NE(tabTriplet, triplet);
    EXPECT_EQ(tabTriplet->GetStaff(), manager->GetStaffRef(1));
    EXPECT_EQ(tabTriplet->GetActual(), 3);
    EXPECT_EQ(tabTriplet->GetNormal(), 2);
    // The left end lies at or before the first stem at 0 and the right end beyond the second at
    // 8192, so the copied triplet encloses both stems. Its exact ends are left open.
    EXPECT_LT(tabTriplet->GetLeftEnd()->GetLogicalPos(), 0 + 1);
    EXPECT_GT(tabTriplet->GetRightEnd()->GetLogicalPos(), 8192);
    // The half note was written in slot 0 and its partner stands in slot 1. An empty slot 0 shows
    // that the stem moved and that no copy stayed behind.
    EXPECT_EQ(events[2]->GetStem(0), nullptr);
    CDurationChunk* moved = events[2]->GetStem(1);
    ASSERT_NE(moved, nullptr) << "the note went to the second voice";
    EXPECT_EQ(moved->GetDuration(), ENF_DURATION_QUARTER);
    EXPECT_EQ(moved->GetDots(), 1);

    // Rows without a partner row are not unified.
    CUnifyTABDurations none;
    EXPECT_FALSE(none.Unify(manager->GetStaffRef(1), nullptr));
}

// A tablature chord whose notation partner spreads the same pitches over two voices: the note of the second
// voice moves into a second tablature stem of its partner's length.
TEST(UnifyTABDurationsTest, ANoteOfTheSecondVoiceLeavesASharedStem) {
    nvtest::CAtomTestDocument doc;
    CSystemManager* manager = doc.AddPart(2, 1)->GetSystemManager();
    CScoreOperator op{nullptr, nullptr, &doc.m_IDGen};
    CMeasure* notation = manager->GetSystemRef(0)->GetMeasureRef(0);
    CMeasure* tab = manager->GetSystemRef(0)->GetMeasureRef(1);
    // Two stems share this one event: 60 as a quarter in slot 0 and 64 as a half in slot 1.
    // Together they hold the same pitches as the single tablature chord below.
    CVerticalEventChunk* upper = CVerticalEventChunk::Create(&op, notation, 0);
    CNoteChunk::Create(&op, static_cast<CStemChunk*>(CStemChunk::Create(&op, upper, 0, ENF_DURATION_QUARTER)), 0x88000)
        ->SetMidiPitch(60, &op);
    CNoteChunk::Create(&op, static_cast<CStemChunk*>(CStemChunk::Create(&op, upper, 1, ENF_DURATION_HALF)), 0x88000)
        ->SetMidiPitch(64, &op);
    CVerticalEventChunk* chord = CVerticalEventChunk::Create(&op, tab, 0);
    // A whole note matches neither partner, so the quarter and the half found later can only come
    // from the notation row.
    auto* shared = static_cast<CStemChunk*>(CStemChunk::Create(&op, chord, 0, ENF_DURATION_WHOLE));
    for (int pitch : {60, 64})
        CNoteChunk::Create(&op, shared, 0x88000)->SetMidiPitch(pitch, &op);
    ASSERT_TRUE(manager->GetStaffRef(1)->MakeTabulature(&op, 6, nullptr, false, nullptr));
    ASSERT_NE(chord->GetStem(0), nullptr);

    CUnifyTABDurations unify;
    // Unify is called here without CheckForUnify before it, so the run has to do its own pairing.
    ASSERT_TRUE(unify.Unify(manager->GetStaffRef(1), manager->GetStaffRef(0)));
    CDurationChunk* first = chord->GetStem(0);
    CDurationChunk* second = chord->GetStem(1);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(second->GetTag(), CTabulatureStemChunk::kTag);
    EXPECT_EQ(first->GetDuration(), ENF_DURATION_QUARTER);
    EXPECT_EQ(second->GetDuration(), ENF_DURATION_HALF);
    ASSERT_NE(first->GetFirstNote(), nullptr);
    ASSERT_NE(second->GetFirstNote(), nullptr);
    // The first stem keeps 60 and has no next note, so 64 was moved out of it and not merely
    // copied into the second stem.
    EXPECT_EQ(first->GetFirstNote()->GetMidiPitch(false), 60);
    EXPECT_EQ(first->GetNextNote(first->GetFirstNote()), nullptr);
    EXPECT_EQ(second->GetFirstNote()->GetMidiPitch(false), 64);
}

} // namespace unify_tab_durations_test
