// Dynamics in force: the marks a staff row chains through its measures and hands to its vertical events, note
// velocities relative to the governing mark, the undoable volume, creation and removal of marks, what is left
// when a mark or a measure goes, and a score that reads back with its chain.
#include "Source/Operations/DynamicsAtoms.h"
#include "Source/Operations/MeasureChunkAtoms.h"
#include "Source/Score/DynaSymbolChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/NoteChunk.h"
#include "Source/Score/Staff.h"
#include "Source/Score/StemChunk.h"
#include "Source/Score/VerticalEvent.h"
#include "tests/Source/IO/Score/ScoreTestUtil.h"
#include "tests/support/AtomHarness.h"
#include "tests/support/QtApp.h"

#include <gtest/gtest.h>

#include <list>
#include <vector>

using namespace nv;

namespace nvtest {
namespace measure_dynamics_test {
namespace {

// One staff row of four 4/4 bars, built without recording; the edits under test then run through the
// document's recording operator.
struct CDynamicsScene {
    CDynamicsScene() { part = doc.AddPart(1, 4); }

    CMeasure* M(int bar) { return part->GetSystemManager()->GetSystemRef(static_cast<size_t>(bar))->GetMeasureRef(0); }
    CStaff* Row() { return part->GetSystemManager()->GetStaffRef(0); }
    unsigned NewID() { return doc.m_IDGen.GetNewID(); }

    CVerticalEventChunk* Event(int bar, int pos) {
        auto* event = new CVerticalEventChunk(NewID());
        event->SetLogicalPos(pos);
        EXPECT_TRUE(M(bar)->InsertChunk(event));
        return event;
    }
    // An event with a one-note quarter stem in slot 0.
    CNoteChunk* Note(int bar, int pos) {
        CVerticalEventChunk* event = Event(bar, pos);
        auto* stem = new CStemChunk(NewID(), ENF_DURATION_QUARTER, 0);
        int slot = 0;
        stem->SetVoice(slot);
        EXPECT_TRUE(event->InsertStem(stem, slot));
        auto* note = new CNoteChunk(NewID(), staffpitch::kMiddleLine, ACC_NONE);
        EXPECT_TRUE(note->InsertSelf(stem));
        return note;
    }
    // A file keeps only events that hold something.
    CVerticalEventChunk* NoteEvent(int bar, int pos) { return Note(bar, pos)->GetParent()->GetVerticalEvent(); }
    // Inserted without recording; the row works out its dynamics in force as the mark arrives.
    CDynaSymbolChunk* Mark(int bar, int pos, int kind) {
        CSimpleMeasureChunk* mark = COpSimpleMeasureChunkIns::DoIt(M(bar), CDynaSymbolChunk::kTag, kind, NewID(), pos);
        EXPECT_NE(mark, nullptr);
        return static_cast<CDynaSymbolChunk*>(mark);
    }
    CDynaSymbolChunk* FindMark(int bar, unsigned id) {
        CMeasureChunk* chunk = M(bar)->FindChunkByID(id);
        return chunk && chunk->GetTag() == CDynaSymbolChunk::kTag ? static_cast<CDynaSymbolChunk*>(chunk) : nullptr;
    }

    CAtomTestDocument doc;
    CPart* part = nullptr;
};

std::vector<CMeasure*> Listed(const std::list<CMeasure*>& list) {
    return {list.begin(), list.end()};
}

std::vector<CVerticalEventChunk*> Listed(const std::list<CVerticalEventChunk*>& list) {
    return {list.begin(), list.end()};
}

using Measures = std::vector<CMeasure*>;
using Events = std::vector<CVerticalEventChunk*>;

// Bar 0: events at 0 and 16384 around a forte at 8192. Bar 1: one event. Bar 2: events at 4096 and 16384 around
// a pianissimo at 8192. Bar 3: empty.
struct CChainScene : CDynamicsScene {
    CChainScene() {
        e00 = NoteEvent(0, 0);
        e01 = NoteEvent(0, 16384);
        e10 = NoteEvent(1, 8192);
        e20 = NoteEvent(2, 4096);
        e21 = NoteEvent(2, 16384);
        forte = Mark(0, 8192, dtF);
        pianissimo = Mark(2, 8192, dtPP);
    }

    // Fails the test where the chain is not the one the scene's marks make.
    void ExpectChain() {
        const CDynaSymbolChunk* begins[] = {nullptr, forte, forte, pianissimo};
        const CDynaSymbolChunk* ends[] = {forte, forte, pianissimo, pianissimo};
        for (int bar = 0; bar < 4; ++bar) {
            EXPECT_EQ(M(bar)->GetBeginingDynamics(), begins[bar]) << bar;
            EXPECT_EQ(M(bar)->GetEndingDynamics(), ends[bar]) << bar;
        }
        EXPECT_EQ(e00->GetDyna(), nullptr);
        EXPECT_EQ(Listed(forte->GetVerticalEvents()), (Events{e01, e10, e20}));
        EXPECT_EQ(Listed(pianissimo->GetVerticalEvents()), (Events{e21}));
        EXPECT_EQ(Listed(forte->GetReferencedMeasures(false)), (Measures{M(1), M(2)}));
        EXPECT_EQ(Listed(forte->GetReferencedMeasures(true)), (Measures{M(0), M(1)}));
        EXPECT_EQ(Listed(pianissimo->GetReferencedMeasures(false)), (Measures{M(3)}));
        EXPECT_EQ(Listed(pianissimo->GetReferencedMeasures(true)), (Measures{M(2), M(3)}));
    }

    CVerticalEventChunk *e00, *e01, *e10, *e20, *e21;
    CDynaSymbolChunk* forte = nullptr;
    CDynaSymbolChunk* pianissimo = nullptr;
};

TEST(MeasureDynamicsTest, TheRowChainsItsMarksThroughMeasuresAndEvents) {
    CChainScene scene;
    scene.ExpectChain();
    EXPECT_EQ(scene.e01->GetDyna(), scene.forte);
    EXPECT_EQ(scene.e20->GetDyna(), scene.forte);
    EXPECT_EQ(scene.e21->GetDyna(), scene.pianissimo);

    // Working it out again lists nothing twice.
    scene.Row()->RecalculateDynamicsInfo();
    scene.ExpectChain();

    // Clearing leaves the events to the measures' own hand-out; the chain step alone rebuilds the rest.
    scene.Row()->RemoveDynamicsInfo();
    for (int bar = 0; bar < 4; ++bar) {
        EXPECT_EQ(scene.M(bar)->GetBeginingDynamics(), nullptr);
        EXPECT_EQ(scene.M(bar)->GetEndingDynamics(), nullptr);
    }
    EXPECT_TRUE(scene.forte->GetReferencedMeasures(false).empty());
    EXPECT_TRUE(scene.pianissimo->GetReferencedMeasures(true).empty());
    scene.Row()->SetupDynamicsInfo();
    scene.ExpectChain();

    // A measure's events can lose one mark; the answer says whether any of them keeps another.
    EXPECT_FALSE(scene.M(2)->RemoveDynamicsReferences(scene.forte));
    EXPECT_EQ(scene.e20->GetDyna(), nullptr);
    EXPECT_EQ(scene.e21->GetDyna(), scene.pianissimo);
    EXPECT_TRUE(scene.M(1)->RemoveDynamicsReferences(scene.forte));
    EXPECT_EQ(Listed(scene.forte->GetVerticalEvents()), (Events{scene.e01}));
    scene.M(2)->SetupDynamicsInVEs();
    EXPECT_EQ(scene.e20->GetDyna(), scene.forte);
}

TEST(MeasureDynamicsTest, VelocityIsRelativeToTheGoverningMark) {
    // SetVelocity(64) under a mark of each volume: the stored base, and what plays for a normal and a grace note.
    struct Case {
        int volume; // -1: no mark
        int base;
        int played;
        int grace;
    };
    const Case cases[] = {
        {-1, 64, 64, 80},
        {85, 64, 64, 80},
        // The base is rounded up, so that what plays is the velocity asked for.
        {100, 55, 64, 80},
        {40, 136, 64, 80},
        {127, 43, 64, 80},
        // A silent mark: the base the record can hold, and nothing plays.
        {0, 255, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.volume);
        CDynamicsScene scene;
        CNoteChunk* note = scene.Note(1, 8192);
        if (c.volume >= 0)
            scene.Mark(0, 0, dtF)->SetVolume(c.volume);
        EXPECT_EQ(note->GetParent()->GetVerticalEvent()->GetDyna() != nullptr, c.volume >= 0);
        note->SetVelocity(nullptr, 64);
        EXPECT_EQ(note->GetBaseVelocity(), c.base);
        EXPECT_EQ(note->GetVelocity(), c.played);
        note->GetParent()->GetVerticalEvent()->SetGraceTypeDirect(GRACE_ACCIACCATURA);
        EXPECT_EQ(note->GetVelocity(), c.grace);
    }

    // Under a mark softer than neutral every velocity has a base that plays it exactly, and that base is found.
    {
        CDynamicsScene scene;
        CNoteChunk* note = scene.Note(1, 8192);
        scene.Mark(0, 0, dtF)->SetVolume(60);
        for (int v = 0; v <= 127; ++v) {
            note->SetVelocity(nullptr, v);
            EXPECT_EQ(note->GetVelocity(), v);
        }
    }

    // Through the recording operator: one step that undoes to the same bytes.
    CDynamicsScene scene;
    CNoteChunk* note = scene.Note(1, 8192);
    scene.Mark(0, 0, dtF)->SetVolume(100);
    EXPECT_TRUE(CheckEditRoundTrip(scene.doc, [&](CScoreOperator& op) { note->SetVelocity(&op, 64); }));
    EXPECT_EQ(note->GetBaseVelocity(), 55);
}

TEST(MeasureDynamicsTest, VolumeChangesAreUndoableStepsAndReachTheNotes) {
    CDynamicsScene scene;
    CNoteChunk* note = scene.Note(1, 0);
    CDynaSymbolChunk* forte = scene.Mark(0, 0, dtF);
    CDynaSymbolChunk* other = scene.Mark(2, 0, dtF);
    CDynaSymbolChunk* piano = scene.Mark(3, 0, dtP);
    EXPECT_EQ(note->GetVelocity(), 90);

    EXPECT_TRUE(CheckEditRoundTrip(scene.doc, [&](CScoreOperator& op) { forte->ChangeVolume(&op, 100); }));
    EXPECT_EQ(forte->GetVolume(), 100);
    EXPECT_EQ(note->GetVelocity(), 100);
    ASSERT_TRUE(scene.doc.m_undo.Undo());
    EXPECT_EQ(forte->GetVolume(), 90);
    EXPECT_EQ(note->GetVelocity(), 90);
    ASSERT_TRUE(scene.doc.m_undo.Redo());

    // Every mark of the kind in the score, as one step of its own.
    const int steps = scene.doc.m_undo.GetUndoStackLength();
    scene.doc.m_score.ChangeAllDynamicSymbolsVolumes(&scene.doc.m_operator, 70, dtF);
    EXPECT_EQ(scene.doc.m_undo.GetUndoStackLength(), steps + 1);
    EXPECT_EQ(forte->GetVolume(), 70);
    EXPECT_EQ(other->GetVolume(), 70);
    EXPECT_EQ(piano->GetVolume(), 60);
    ASSERT_TRUE(scene.doc.m_undo.Undo());
    EXPECT_EQ(forte->GetVolume(), 100);
    EXPECT_EQ(other->GetVolume(), 90);
    // Inside a caller's step it joins that step, and undoes to the same bytes.
    EXPECT_TRUE(CheckEditRoundTrip(scene.doc, [&](CScoreOperator& op) {
        scene.part->GetSystemManager()->ChangeAllDynamicSymbolsVolumes(&op, 70, dtF);
    }));
    EXPECT_EQ(piano->GetVolume(), 60);

    // The atom names its mark by id and fails once the mark is gone.
    COpDynamicsSymbolVolume stale(piano, 20);
    piano->RemoveSelfFromMeasure(scene.M(3), true, nullptr);
    stale.SetDocument(&scene.doc);
    stale.ForgetPointers();
    EXPECT_FALSE(stale.Execute());
}

TEST(MeasureDynamicsTest, MarksComeAndGoAsUndoableStepsAndTheRowFollows) {
    CChainScene scene;
    const unsigned forteId = scene.forte->GetID();
    // A mark with everything a deletion must give back: text, visibility, place and volume.
    scene.forte->SetUncommonNameDirect(CString("sub. f"));
    scene.forte->SetHiddenDirect(true);
    scene.forte->SetBasePitchExDirect(0x08800800);
    scene.forte->SetVolume(101);
    EXPECT_TRUE(
        CheckEditRoundTrip(scene.doc, [&](CScoreOperator& op) { EXPECT_TRUE(scene.forte->Remove(&op, nullptr)); }));
    // Removed: nothing refers to it, and the row's chain starts with the pianissimo.
    EXPECT_EQ(scene.FindMark(0, forteId), nullptr);
    for (CVerticalEventChunk* event : {scene.e00, scene.e01, scene.e10, scene.e20})
        EXPECT_EQ(event->GetDyna(), nullptr);
    EXPECT_EQ(scene.M(1)->GetBeginingDynamics(), nullptr);
    EXPECT_EQ(scene.M(2)->GetBeginingDynamics(), nullptr);
    EXPECT_EQ(scene.M(2)->GetEndingDynamics(), scene.pianissimo);

    // Undone: the mark is back under its id with all it had, and governs again.
    ASSERT_TRUE(scene.doc.m_undo.Undo());
    CDynaSymbolChunk* back = scene.FindMark(0, forteId);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetText(), CString("sub. f"));
    EXPECT_TRUE(back->IsHidden());
    EXPECT_EQ(back->GetBasePitchEx(), 0x08800800);
    EXPECT_EQ(back->GetVolume(), 101);
    EXPECT_EQ(back->GetLogicalPos(), 8192);
    scene.forte = back;
    scene.ExpectChain();

    // A new mark through the operator takes over from its place.
    unsigned createdId = 0;
    EXPECT_TRUE(CheckEditRoundTrip(scene.doc, [&](CScoreOperator& op) {
        CDynaSymbolChunk* made = CDynaSymbolChunk::Create(&op, scene.M(1), dtP, 100);
        ASSERT_NE(made, nullptr);
        createdId = made->GetID();
    }));
    // Redo made it anew under its id.
    CDynaSymbolChunk* created = scene.FindMark(1, createdId);
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->GetKind(), dtP);
    EXPECT_EQ(scene.M(1)->GetEndingDynamics(), created);
    EXPECT_EQ(scene.e10->GetDyna(), created);
    EXPECT_EQ(scene.e20->GetDyna(), created);
    EXPECT_EQ(scene.M(2)->GetBeginingDynamics(), created);
    // Without a measure nothing is made.
    EXPECT_EQ(CDynaSymbolChunk::Create(&scene.doc.m_operator, nullptr, dtP, 0), nullptr);
}

TEST(MeasureDynamicsTest, NothingKeepsPointingAtAMarkOrMeasureThatGoes) {
    // A mark deleted outside the row's bookkeeping still lets go of every measure and event.
    {
        CChainScene scene;
        scene.forte->RemoveSelfFromMeasure(scene.M(0), true, nullptr);
        for (CVerticalEventChunk* event : {scene.e01, scene.e10, scene.e20})
            EXPECT_EQ(event->GetDyna(), nullptr);
        EXPECT_EQ(scene.M(0)->GetEndingDynamics(), nullptr);
        EXPECT_EQ(scene.M(1)->GetBeginingDynamics(), nullptr);
        EXPECT_EQ(scene.M(1)->GetEndingDynamics(), nullptr);
        EXPECT_EQ(scene.M(2)->GetBeginingDynamics(), nullptr);
        EXPECT_EQ(scene.M(2)->GetEndingDynamics(), scene.pianissimo);
    }
    // A measure that goes leaves the lists of the marks in force there, and its events those of their marks.
    {
        CChainScene scene;
        CMeasure* second = scene.M(1);
        second->RemoveSelf(nullptr);
        EXPECT_EQ(Listed(scene.forte->GetReferencedMeasures(false)), (Measures{scene.M(2)}));
        EXPECT_EQ(Listed(scene.forte->GetReferencedMeasures(true)), (Measures{scene.M(0)}));
        EXPECT_EQ(Listed(scene.forte->GetVerticalEvents()), (Events{scene.e01, scene.e20}));
        // The marks then go with their measures without reaching the one already gone.
        scene.Row()->RecalculateDynamicsInfo();
        EXPECT_EQ(scene.M(2)->GetBeginingDynamics(), scene.forte);
    }
    // A measure holding the mark goes first: the measures after it and their events let go of it.
    {
        CChainScene scene;
        scene.M(0)->RemoveSelf(nullptr);
        EXPECT_EQ(scene.e10->GetDyna(), nullptr);
        EXPECT_EQ(scene.e20->GetDyna(), nullptr);
        EXPECT_EQ(scene.M(1)->GetBeginingDynamics(), nullptr);
        EXPECT_EQ(scene.M(2)->GetBeginingDynamics(), nullptr);
    }
}

TEST(MeasureDynamicsTest, AScoreReadsBackWithItsMarksInForce) {
    EnsureApplication();
    CChainScene scene;
    scene.forte->SetVolume(111);
    scene.pianissimo->SetUncommonNameDirect(CString("pp sempre"));
    const Bytes saved = SaveScoreBytes(scene.doc.m_score);

    CTestScoreDocument doc;
    CScore loaded;
    ASSERT_TRUE(LoadFromBytes(loaded, doc, saved));
    // Loading renumbers the ids: the second reading gives back the bytes of the first.
    const Bytes again = SaveScoreBytes(loaded);
    EXPECT_EQ(again.size(), saved.size());
    EXPECT_EQ(ReadAndSave(again), again);
    CSystemManager* manager = loaded.GetPart(0)->GetSystemManager();
    auto measure = [&](int bar) { return manager->GetSystemRef(static_cast<size_t>(bar))->GetMeasureRef(0); };
    const CDynaSymbolChunk* forte = measure(0)->GetEndingDynamics();
    const CDynaSymbolChunk* pianissimo = measure(3)->GetBeginingDynamics();
    ASSERT_NE(forte, nullptr);
    ASSERT_NE(pianissimo, nullptr);
    EXPECT_EQ(forte->GetVolume(), 111);
    EXPECT_EQ(forte->GetKind(), dtF);
    EXPECT_EQ(pianissimo->GetText(), CString("pp sempre"));
    EXPECT_EQ(pianissimo->GetWidthFactor(), 9);
    EXPECT_EQ(measure(1)->GetBeginingDynamics(), forte);
    EXPECT_EQ(measure(2)->GetEndingDynamics(), pianissimo);
    EXPECT_EQ(forte->GetVerticalEvents().size(), 3u);
    EXPECT_EQ(pianissimo->GetVerticalEvents().size(), 1u);
}

} // namespace
} // namespace measure_dynamics_test
} // namespace nvtest
