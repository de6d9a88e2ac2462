#include "Source/IO/ENFSaver.h"
#include "Source/MIDI/Midi2Score.h"
#include "Source/Score/BeamChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/RestChunk.h"
#include "Source/Score/Staff.h"
#include "Source/Score/StemChunk.h"
#include "Source/Score/System.h"
#include "Source/Score/SystemManager.h"
#include "Source/Score/TimeSignatureChunk.h"
#include "Source/Score/VerticalEvent.h"
#include "Source/UI/Strings/StringIds.h"
#include "tests/Source/Score/MeasureSemanticsTestUtil.h"
#include "tests/support/AtomHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <list>
#include <set>
#include <vector>

namespace nv {
namespace measure_beaming_test {
namespace {

constexpr ENF_DURATION E = ENF_DURATION_EIGHTH;
constexpr ENF_DURATION S = ENF_DURATION_16TH;
constexpr ENF_DURATION Q = ENF_DURATION_QUARTER;

// The stem counts of the beams of a measure's slot-0 stems, in the order their first stems appear.
std::vector<int> BeamSizes(const CMeasure* measure, int slot = 0) {
    std::vector<int> sizes;
    std::set<const CBeamChunkData*> seen;
    for (const CMeasureChunk* chunk : measure->GetChunks()) {
        if (chunk->GetTag() != CVerticalEventChunk::kTag)
            continue;
        const CDurationChunk* stem = static_cast<const CVerticalEventChunk*>(chunk)->GetStem(slot);
        if (stem && stem->GetBeam() && seen.insert(stem->GetBeam()).second)
            sizes.push_back(stem->GetBeam()->GetNumStems());
    }
    return sizes;
}

// Whether a row holds a symbol of the id. A symbol that went is looked for by its id, not its address: a symbol
// made after it may take over its memory.
bool HoldsSymbol(const std::list<CLongChunkData*>& row, unsigned id) {
    return std::any_of(row.begin(), row.end(), [id](const CLongChunkData* symbol) { return symbol->GetID() == id; });
}

// A score document (beams take their ids and pieces from the score) with one part of rows x bars under one time
// signature; measures are filled with vertical events of real stems (each with one note) and rests.
class CBeamFixture : public nvtest::CAtomTestDocument {
public:
    explicit CBeamFixture(int rows = 1, int bars = 1, int numerator = 4, int denominator = 4) {
        manager = AddPart(rows, bars)->GetSystemManager();
        if (numerator != 4 || denominator != 4)
            Measure()->GetTimeSignature()->Set(numerator, denominator, true);
    }

    CMeasure* Measure(int bar = 0, int row = 0) {
        return manager->GetSystemRef(static_cast<size_t>(bar))->GetMeasureRef(static_cast<unsigned>(row));
    }
    CStaff* Row(int r) { return manager->GetStaffRef(r); }
    CSystem* Bar(int b) { return manager->GetSystemRef(static_cast<size_t>(b)); }

    CDurationChunk* Stem(ENF_DURATION value) {
        auto* stem = new CStemChunk(m_IDGen.GetNewID(), value, 0);
        stem->CreateNote(m_IDGen.GetNewID());
        return stem;
    }
    CDurationChunk* Rest(ENF_DURATION value) { return new CRestChunk(m_IDGen.GetNewID(), value, 0); }

    CVerticalEventChunk* Event(CMeasure* measure, int pos, std::vector<nvtest::Slot> chunks,
                               GraceType grace = GRACE_NONE) {
        return nvtest::AddEvent(m_IDGen, measure, pos, chunks, grace);
    }
    CVerticalEventChunk* Event(CMeasure* measure, int pos, CDurationChunk* chunk, GraceType grace = GRACE_NONE) {
        return Event(measure, pos, std::vector<nvtest::Slot>{{0, chunk}}, grace);
    }
    // Events of slot 0, evenly spread, one per value.
    std::vector<CVerticalEventChunk*> Voice(CMeasure* measure, std::vector<ENF_DURATION> values) {
        std::vector<CVerticalEventChunk*> events;
        const int step = 32768 / static_cast<int>(values.size() + 1);
        for (size_t i = 0; i < values.size(); ++i)
            events.push_back(Event(measure, step * static_cast<int>(i + 1), Stem(values[i])));
        return events;
    }

    CSystemManager* manager = nullptr;
};

TEST(MeasureBeamingTest, BeatsPerBeamGroupByTimeSignature) {
    struct Case {
        int numerator;
        int denominator;
        int beats;
    };
    const Case cases[] = {
        {4, 4, 1}, {3, 4, 1}, {2, 4, 1}, {6, 4, 3},  {5, 4, 2}, {7, 4, 2}, {2, 2, 1}, {3, 2, 1},
        {6, 8, 3}, {3, 8, 3}, {9, 8, 3}, {12, 8, 3}, {4, 8, 2}, {8, 8, 2}, {5, 8, 3}, {7, 16, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CMidi2Score::TimeSig2BeamDiv(c.numerator, c.denominator), c.beats)
            << c.numerator << "/" << c.denominator;
}

TEST(MeasureBeamingTest, ShortStemsAreBeamedByBeatGroups) {
    struct Case {
        const char* name;
        int numerator;
        int denominator;
        std::vector<ENF_DURATION> values;
        std::vector<int> beams;
    };
    const Case cases[] = {
        {"4/4 eight eighths", 4, 4, {E, E, E, E, E, E, E, E}, {2, 2, 2, 2}},
        {"6/8 six eighths", 6, 8, {E, E, E, E, E, E}, {3, 3}},
        {"3/8 three eighths", 3, 8, {E, E, E}, {3}},
        {"2/2 eight eighths", 2, 2, {E, E, E, E, E, E, E, E}, {4, 4}},
        {"4/4 sixteenths and eighths", 4, 4, {S, S, E, E, E, Q, Q}, {3, 2}},
        // A quarter splits the eighths of its group; a single eighth left over gets no beam.
        {"6/4 quarter inside a group", 6, 4, {E, E, Q, E, E, Q, Q, Q}, {2, 2}},
        {"6/8 lone eighth", 6, 8, {E, Q, E, E, E}, {3}},
        {"4/4 no short notes", 4, 4, {Q, Q, Q, Q}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CBeamFixture f(1, 1, c.numerator, c.denominator);
        CMeasure* m = f.Measure();
        f.Voice(m, c.values);
        m->SetupTimePositions(false);
        ASSERT_FALSE(m->IsError());
        m->AutoBeamStems(nullptr);
        EXPECT_EQ(BeamSizes(m), c.beams);
        EXPECT_EQ(f.Row(0)->GetLongChunks().size(), c.beams.size());
    }
}

TEST(MeasureBeamingTest, WithoutTimeSignatureBeamsByTheQuarter) {
    CBeamFixture f;
    CMeasure* m = f.Measure();
    m->GetTimeSignature()->DeassociateFromSystem(f.Bar(0), true);
    ASSERT_EQ(m->GetTimeSignature(), nullptr);
    f.Voice(m, {E, E, E, E, E, E, E, E});
    m->SetupTimePositions(false);
    m->AutoBeamStems(nullptr);
    EXPECT_EQ(BeamSizes(m), (std::vector<int>{2, 2, 2, 2}));
}

TEST(MeasureBeamingTest, RestsAndBeamedStemsDoNotBreakARun) {
    // A rest is not in the list of stems: the eighths around it share a beam.
    CBeamFixture f(1, 1, 6, 8);
    CMeasure* m = f.Measure();
    f.Event(m, 1000, f.Stem(E));
    f.Event(m, 2000, f.Rest(E));
    f.Event(m, 3000, f.Stem(E));
    f.Voice(m, {E, E, E});
    m->SortChunks();
    m->SetupTimePositions(false);
    m->AutoBeamStems(nullptr);
    EXPECT_EQ(BeamSizes(m), (std::vector<int>{2, 3}));

    // A stem under a beam of its own is passed over: its neighbours are beamed together around it.
    CBeamFixture g(1, 1, 6, 8);
    CMeasure* n = g.Measure();
    const auto events = g.Voice(n, {E, E, E, E, E, E});
    n->SetupTimePositions(false);
    CBeamChunkData* own = CBeamChunkData::CreateBeam(nullptr, g.Row(0));
    ASSERT_NE(own, nullptr);
    own->AssociateDirect(events[1]->GetStem(0));
    n->AutoBeamStems(nullptr);
    EXPECT_EQ(events[1]->GetStem(0)->GetBeam(), own);
    EXPECT_EQ(own->GetNumStems(), 1);
    ASSERT_NE(events[0]->GetStem(0)->GetBeam(), nullptr);
    EXPECT_EQ(events[0]->GetStem(0)->GetBeam(), events[2]->GetStem(0)->GetBeam());
    EXPECT_EQ(events[0]->GetStem(0)->GetBeam()->GetNumStems(), 2);
}

TEST(MeasureBeamingTest, VoicesAreBeamedApart) {
    CBeamFixture f;
    CMeasure* m = f.Measure();
    std::vector<CVerticalEventChunk*> events;
    for (int i = 0; i < 8; ++i)
        events.push_back(f.Event(m, 1000 * (i + 1), {{0, f.Stem(E)}, {1, f.Stem(E)}}));
    m->SetupTimePositions(false);
    m->AutoBeamStems(nullptr);
    EXPECT_EQ(BeamSizes(m, 0), (std::vector<int>{2, 2, 2, 2}));
    EXPECT_EQ(BeamSizes(m, 1), (std::vector<int>{2, 2, 2, 2}));
    EXPECT_NE(events[0]->GetStem(0)->GetBeam(), events[0]->GetStem(1)->GetBeam());
    EXPECT_EQ(f.Row(0)->GetLongChunks().size(), 8u);
}

TEST(MeasureBeamingTest, GraceNotesAreBeamedApartFromTheMainNotes) {
    CBeamFixture f;
    CMeasure* m = f.Measure();
    const auto before = f.Event(m, 1000, f.Stem(E));
    const auto g1 = f.Event(m, 2000, f.Stem(E), GRACE_ACCIACCATURA);
    const auto g2 = f.Event(m, 2001, f.Stem(E), GRACE_ACCIACCATURA);
    const auto after = f.Event(m, 3000, f.Stem(E));
    f.Voice(m, {Q, Q, Q});
    m->SortChunks();
    m->SetupTimePositions(false);
    ASSERT_EQ(g1->GetTimePos(), 21504 - 8601);
    ASSERT_EQ(g2->GetTimePos(), 21504 - 8601);
    m->AutoBeamStems(nullptr);
    const CBeamChunkData* graceBeam = g1->GetStem(0)->GetBeam();
    ASSERT_NE(graceBeam, nullptr);
    EXPECT_EQ(g2->GetStem(0)->GetBeam(), graceBeam);
    EXPECT_TRUE(graceBeam->IsGrace());
    EXPECT_EQ(graceBeam->GetNumStems(), 2);
    // The main eighths of the beat, each alone between the graces, stay unbeamed.
    EXPECT_FALSE(before->GetStem(0)->IsBeamed());
    EXPECT_FALSE(after->GetStem(0)->IsBeamed());
}

TEST(MeasureBeamingTest, RegeneratingKeepsBeamsIntoTheNextMeasureAndGraceBeams) {
    CBeamFixture f(1, 2);
    CMeasure* m = f.Measure(0);
    CMeasure* next = f.Measure(1);
    const auto events = f.Voice(m, {Q, Q, E, E, E, E});
    const auto nextEvents = f.Voice(next, {E, E, Q, Q, Q});
    const auto grace = f.Event(m, 100, {{1, f.Stem(E)}}, GRACE_APPOGGIATURA);
    const auto grace2 = f.Event(m, 101, {{1, f.Stem(E)}}, GRACE_APPOGGIATURA);
    m->SortChunks();
    f.manager->SetupTimePositions();

    CBeamChunkData* cross = CBeamChunkData::CreateBeam(nullptr, f.Row(0));
    cross->AssociateDirect(events[5]->GetStem(0));
    cross->AssociateDirect(nextEvents[0]->GetStem(0));
    CBeamChunkData* graceBeam = CBeamChunkData::CreateBeam(nullptr, f.Row(0));
    graceBeam->AssociateDirect(grace->GetStem(1));
    graceBeam->AssociateDirect(grace2->GetStem(1));
    // A beam of this measure alone over three eighths, which regeneration replaces.
    CBeamChunkData* old = CBeamChunkData::CreateBeam(nullptr, f.Row(0));
    for (int i = 2; i < 5; ++i)
        old->AssociateDirect(events[i]->GetStem(0));
    const unsigned oldID = old->GetID();
    ASSERT_EQ(cross->GetPieces().size(), 2u);

    m->RegenerateAutoBeams(nullptr);
    const std::list<CLongChunkData*>& beams = f.Row(0)->GetLongChunks();
    EXPECT_FALSE(HoldsSymbol(beams, oldID));
    EXPECT_EQ(std::count(beams.begin(), beams.end(), cross), 1);
    EXPECT_EQ(std::count(beams.begin(), beams.end(), graceBeam), 1);
    EXPECT_EQ(cross->GetNumStems(), 2);
    EXPECT_EQ(graceBeam->GetNumStems(), 2);
    // The third beat's eighths get a new beam; the fourth beat's first eighth is left alone beside the cross beam.
    ASSERT_NE(events[2]->GetStem(0)->GetBeam(), nullptr);
    EXPECT_EQ(events[2]->GetStem(0)->GetBeam(), events[3]->GetStem(0)->GetBeam());
    EXPECT_FALSE(events[4]->GetStem(0)->IsBeamed());
    EXPECT_EQ(beams.size(), 3u);
}

TEST(MeasureBeamingTest, SetupBeamsCopiesTheReferenceGrouping) {
    CBeamFixture f(1, 2);
    CMeasure* reference = f.Measure(0);
    CMeasure* m = f.Measure(1);
    const auto refEvents = f.Voice(reference, {E, E, E, E, Q, Q});
    f.Voice(m, {E, E, E, E, Q, E, E});
    f.manager->SetupTimePositions();
    // The reference beams its first four eighths as one group, across the beat.
    CBeamChunkData* four = CBeamChunkData::CreateBeam(nullptr, f.Row(0));
    for (int i = 0; i < 4; ++i)
        four->AssociateDirect(refEvents[i]->GetStem(0));
    m->SetupBeams(nullptr, reference);
    EXPECT_EQ(BeamSizes(m), (std::vector<int>{4})) << "the eighths after the reference's span stay unbeamed";
    // A reference without beams changes nothing.
    CBeamFixture g(1, 2);
    g.Voice(g.Measure(0), {E, E, E, E, E, E, E, E});
    g.Voice(g.Measure(1), {E, E, E, E, E, E, E, E});
    g.manager->SetupTimePositions();
    g.Measure(1)->SetupBeams(nullptr, g.Measure(0));
    g.Measure(1)->SetupBeams(nullptr, nullptr);
    EXPECT_TRUE(BeamSizes(g.Measure(1)).empty());
}

TEST(MeasureBeamingTest, PhaseTwoBeamsAWholeGroup) {
    CBeamFixture f;
    CMeasure* m = f.Measure();
    const auto events = f.Voice(m, {E, Q, E});
    m->SetupTimePositions(false);
    std::list<CDurationChunk*> one{events[0]->GetStem(0)};
    m->AutoBeamGroupOfStemsPhase2(nullptr, one);
    EXPECT_TRUE(f.Row(0)->GetLongChunks().empty());
    std::list<CDurationChunk*> all{events[0]->GetStem(0), events[1]->GetStem(0), events[2]->GetStem(0)};
    m->AutoBeamGroupOfStemsPhase2(nullptr, all);
    EXPECT_EQ(BeamSizes(m), (std::vector<int>{3}));
}

// The ids of the beam pieces in a measure's list, in list order: what the measure's record names of them.
std::vector<unsigned> PieceIds(const CMeasure* measure) {
    std::vector<unsigned> ids;
    for (const CMeasureChunk* chunk : measure->GetChunks())
        if (chunk->GetTag() == CBeamChunk::kTag)
            ids.push_back(chunk->GetID());
    return ids;
}

// Every beaming edit is one step whose undo gives back the saved score byte for byte, measure records included
// (they name each beam piece by id, in list order), and whose redo gives the bytes right after the edit.
TEST(MeasureBeamingTest, BeamingEditsAreOneUndoStepEach) {
    CBeamFixture doc(1, 2);
    doc.Voice(doc.Measure(0), {E, E, E, E, E, E, E, E});
    doc.Voice(doc.Measure(1), {E, E, Q, E, S, S, Q});
    doc.manager->SetupTimePositions();
    CMeasure* const measure = doc.Measure(0);
    CMeasure* const next = doc.Measure(1);

    EXPECT_TRUE(nvtest::CheckEditRoundTrip(doc, [&](CScoreOperator& op) { measure->AutoBeamStems(&op); }));
    EXPECT_EQ(BeamSizes(measure), (std::vector<int>{2, 2, 2, 2}));
    // Placed clear of the notes: the heads stand at step 0, the stems point up.
    const auto* beam = static_cast<const CBeamChunkData*>(doc.Row(0)->GetLongChunks().front());
    EXPECT_GE(beam->GetLeftPitchEx() & ~pitchex::kRelationMask, 1280);
    EXPECT_EQ(beam->GetLeftPitchEx() & pitchex::kRelationMask, beam->GetRightPitchEx() & pitchex::kRelationMask);

    // Four beams, removed one after the other and made again by undo in the opposite order: each piece comes
    // back under its id at its place.
    const std::vector<unsigned> pieces = PieceIds(measure);
    ASSERT_EQ(pieces.size(), 4u);
    EXPECT_TRUE(nvtest::CheckEditRoundTrip(doc, [&](CScoreOperator& op) { measure->RemoveBeams(&op); }));
    EXPECT_TRUE(BeamSizes(measure).empty());
    ASSERT_TRUE(doc.m_undo.Undo());
    EXPECT_EQ(PieceIds(measure), pieces);

    EXPECT_TRUE(nvtest::CheckEditRoundTrip(doc, [&](CScoreOperator& op) { next->RegenerateAutoBeams(&op); }));
    EXPECT_EQ(BeamSizes(next), (std::vector<int>{2, 3}));
}

TEST(MeasureBeamingTest, RegeneratingKeepsTheBeamsItWouldMakeAgain) {
    CBeamFixture doc(1, 1);
    CMeasure* const m = doc.Measure();
    const auto events = doc.Voice(m, {E, E, E, E, E, E, E, E});
    m->SetupTimePositions(false);
    m->AutoBeamStems(nullptr);
    const std::list<CLongChunkData*>& row = doc.Row(0)->GetLongChunks();
    const std::vector<CLongChunkData*> beams(row.begin(), row.end());
    const std::vector<unsigned> pieces = PieceIds(m);

    // Nothing to change: the same beams and pieces stay, and the edit leaves no undo step.
    const int steps = doc.m_undo.GetUndoStackLength();
    const nvtest::Bytes before = nvtest::SaveScoreBytes(doc.m_score);
    doc.m_operator.BeginOperation(IDS_PASTE);
    m->RegenerateAutoBeams(&doc.m_operator);
    doc.m_operator.FinishOperation();
    EXPECT_EQ(doc.m_undo.GetUndoStackLength(), steps);
    EXPECT_EQ(std::vector<CLongChunkData*>(row.begin(), row.end()), beams);
    EXPECT_EQ(PieceIds(m), pieces);
    EXPECT_TRUE(nvtest::SaveScoreBytes(doc.m_score) == before);

    // A beam whose end was dragged is placed from its stems again, as a new beam would be.
    auto* first = static_cast<CBeamChunkData*>(beams.front());
    const int left = first->GetLeftPitchEx();
    first->SetLeftPitchExDirect(left + 2560);
    EXPECT_TRUE(nvtest::CheckEditRoundTrip(doc, [&](CScoreOperator& op) { m->RegenerateAutoBeams(&op); }));
    EXPECT_EQ(first->GetLeftPitchEx(), left);
    EXPECT_EQ(row.front(), first);

    // A hand-made beam over the third beat and the next eighth goes; the beams of the first two beats stay, and
    // the last two beats get new beams.
    CBeamChunkData* across = nullptr;
    doc.m_operator.BeginOperation(IDS_PASTE);
    events[4]->GetStem(0)->GetBeam()->Remove(&doc.m_operator, nullptr);
    events[6]->GetStem(0)->GetBeam()->Remove(&doc.m_operator, nullptr);
    across = CBeamChunkData::CreateBeam(&doc.m_operator, doc.Row(0));
    for (int i = 4; i < 7; ++i)
        across->Associate(&doc.m_operator, events[i]->GetStem(0));
    doc.m_operator.FinishOperation();
    const unsigned acrossID = across->GetID();
    ASSERT_EQ(BeamSizes(m), (std::vector<int>{2, 2, 3}));
    EXPECT_TRUE(nvtest::CheckEditRoundTrip(doc, [&](CScoreOperator& op) { m->RegenerateAutoBeams(&op); }));
    EXPECT_EQ(BeamSizes(m), (std::vector<int>{2, 2, 2, 2}));
    EXPECT_EQ(std::count(row.begin(), row.end(), beams[0]), 1);
    EXPECT_EQ(std::count(row.begin(), row.end(), beams[1]), 1);
    EXPECT_FALSE(HoldsSymbol(row, acrossID));
}

TEST(MeasureBeamingTest, RemovingABeamAcrossTheBarlineUndoesByteForByte) {
    CBeamFixture doc(1, 3);
    const auto first = doc.Voice(doc.Measure(0), {Q, Q, Q, E, E});
    const auto second = doc.Voice(doc.Measure(1), {E, E, Q, Q, Q});
    doc.manager->SetupTimePositions();
    CBeamChunkData* cross = CBeamChunkData::CreateBeam(nullptr, doc.Row(0));
    for (CDurationChunk* stem :
         {first[3]->GetStem(0), first[4]->GetStem(0), second[0]->GetStem(0), second[1]->GetStem(0)})
        cross->AssociateDirect(stem);
    ASSERT_EQ(cross->GetPieces().size(), 2u);
    // Regeneration leaves a beam that crosses the barline alone.
    EXPECT_TRUE(nvtest::CheckEditRoundTrip(doc, [&](CScoreOperator& op) {
        doc.Measure(1)->RegenerateAutoBeams(&op);
        cross->Remove(&op, nullptr);
    }));
    ASSERT_TRUE(doc.m_undo.Undo());
    ASSERT_EQ(doc.Row(0)->GetLongChunks().size(), 1u);
    EXPECT_EQ(doc.Row(0)->GetLongChunks().front()->GetPieces().size(), 2u);
}

} // namespace
} // namespace measure_beaming_test
} // namespace nv
