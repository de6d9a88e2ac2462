// The parameter atom of stems and rests through the undo round trip, its refusals, and the undoable setters of
// the duration base built on it (dots held to 0..6, one named step).
#include "Source/Operations/MeasureEditAtoms.h"
#include "Source/Score/Measure.h"
#include "Source/Score/NoteChunk.h"
#include "Source/Score/RestChunk.h"
#include "Source/Score/StemChunk.h"
#include "Source/Score/VerticalEvent.h"
#include "tests/support/AtomHarness.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace nv;

namespace nvtest {
namespace {

// One part, one row, one bar; an event at 0 with a quarter stem in slot 0 and a quarter rest in slot 1.
struct CSlotScene {
    // The event has to be in the measure before the test uses ids: an atom built on the stem or
    // rest names its target by a path of ids, and each id comes from the document's own generator
    // so that the path is unambiguous.
    CSlotScene() {
        part = doc.AddPart(1, 1);
        measure = part->GetSystemManager()->GetSystemRef(0)->GetMeasureRef(0);
        event = new CVerticalEventChunk(doc.m_IDGen.GetNewID());
        measure->InsertChunk(event);
        stem = new CStemChunk(doc.m_IDGen.GetNewID(), ENF_DURATION_QUARTER, 0);
        int slot = 0;
        event->InsertStem(stem, slot);
        rest = new CRestChunk(doc.m_IDGen.GetNewID(), ENF_DURATION_QUARTER, 0);
        slot = 1;
        event->InsertStem(rest, slot);
    }

    // The document is declared first, so it is complete before the constructor body builds on it.
    // The pointers below are borrowed: the scene deletes none of them, and they are for use only
    // while this document lives.
    CAtomTestDocument doc;
    CPart* part = nullptr;
    CMeasure* measure = nullptr;
    CVerticalEventChunk* event = nullptr;
    CStemChunk* stem = nullptr;
    CRestChunk* rest = nullptr;
};

TEST(MeasureEditAtomsTest, StemParamChangeRoundTrips) {
    struct Case {
        StemParamType param;
        int value;
        bool onRest;
    };
    const Case cases[] = {
        {STEM_PARAM_DOTS, 2, false},          {STEM_PARAM_DOTS, 1, true},
        {STEM_PARAM_DRAW_PRIORITY, 7, false}, {STEM_PARAM_DURATION, ENF_DURATION_EIGHTH, true},
        {STEM_PARAM_FERMATA, 1, false},       {STEM_PARAM_FERMATA_VALUE, 80, true},
    };
    for (const Case& c : cases) {
        // A fresh scene for each row keeps one row's change from becoming the next row's starting
        // value.
        CSlotScene scene;
        // Stem and rest are sibling classes, so the conditional has no common pointer type until
        // one branch is cast to the shared base; the other then converts by itself.
        CDurationChunk* target = c.onRest ? static_cast<CDurationChunk*>(scene.rest) : scene.stem;
        EXPECT_TRUE(CheckAtomRoundTrip(scene.doc, new COpStemParamChg(target, c.param, c.value)))
            << "parameter " << c.param;
        // The round trip leaves the change applied, so the new value is what must be read here,
        // not the one before the atom.
        EXPECT_EQ(target->GetParam(c.param), c.value);
    }
}

// The atom reads the old value when it is built: the stem has 0 dots, so it holds 0 and 3 before
// any execution, and its inverse holds 3 and 0. It is not executed in this test, which is why the
// stem must still have 0 dots at the end.
TEST(MeasureEditAtomsTest, StemParamChangeFindsItsTargetOrRefuses) {
    CSlotScene scene;
    COpStemParamChg atom(scene.stem, STEM_PARAM_DOTS, 3);
    EXPECT_EQ(atom.GetOldValue(), 0);
    EXPECT_EQ(atom.GetNewValue(), 3);
    std::unique_ptr<COperation> inverse(atom.CreateInverted());
    auto* back = dynamic_cast<COpStemParamChg*>(inverse.get());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetOldValue(), 3);
    EXPECT_EQ(back->GetNewValue(), 0);
    EXPECT_EQ(back->GetParam(), STEM_PARAM_DOTS);

    // A path without the stem, or naming an object that is gone, changes nothing.
    unsigned ids[CScoreAtomOperation::kLevels] = {};
    // The ids are copied from a valid atom and then only the sub-chunk level is altered, so a
    // refusal can come from that level alone. For the same reason both atoms are given the
    // document.
    for (int level = 0; level < CScoreAtomOperation::kLevels; ++level)
        ids[level] = atom.GetID(level);
    ids[CScoreAtomOperation::plSubChunk] = 0;
    COpStemParamChg noStem(ids, STEM_PARAM_DOTS, 3, 0);
    noStem.SetDocument(&scene.doc);
    EXPECT_FALSE(noStem.Execute());
    ids[CScoreAtomOperation::plSubChunk] = 999999;
    COpStemParamChg gone(ids, STEM_PARAM_DOTS, 3, 0);
    gone.SetDocument(&scene.doc);
    EXPECT_FALSE(gone.Execute());
    EXPECT_EQ(scene.stem->GetDots(), 0);
}

TEST(MeasureEditAtomsTest, ChangeDotsHoldsTheCountAndFormsOneStep) {
    struct Case {
        int start;
        int count;
        bool relative;
        int expected;
    };
    // A relative count is added to the start, an absolute one replaces it, and the result is then
    // clamped: 5 + 3 = 8 gives 6, 5 - 9 = -4 gives 0, and an absolute -1 on 3 dots gives 0, not 2.
    // The last row adds 2147483647 to 1, which does not fit a 32-bit int, and must still end at 6.
    for (const Case& c : {Case{5, 3, true, 6}, Case{5, -9, true, 0}, Case{0, 2, false, 2}, Case{0, 40, false, 6},
                          Case{3, -1, false, 0}, Case{1, 2147483647, true, 6}}) {
        CSlotScene scene;
        // The start count is set without an operator before the round trip begins, so undo must
        // return to it and not to 0.
        scene.stem->SetNumDotsDirect(c.start);
        EXPECT_TRUE(CheckEditRoundTrip(scene.doc,
                                       [&](CScoreOperator& op) { scene.stem->ChangeDots(&op, c.count, c.relative); }));
        EXPECT_EQ(scene.stem->GetDots(), c.expected) << c.start << " " << c.count;
    }
    // Alone, it is its own step under its own name.
    CSlotScene scene;
    // No operation is opened around this call, so the single entry on the undo stack is one that
    // ChangeDots opened and finished itself.
    scene.rest->ChangeDots(&scene.doc.m_operator, 1, true);
    ASSERT_EQ(scene.doc.m_undo.GetUndoStackLength(), 1);
    EXPECT_EQ(scene.rest->GetDots(), 1);
    ASSERT_TRUE(scene.doc.m_undo.Undo());
    EXPECT_EQ(scene.rest->GetDots(), 0);
    // Without recording the change is made at once.
    scene.rest->ChangeDots(nullptr, 2, false);
    EXPECT_EQ(scene.rest->GetDots(), 2);
}

TEST(MeasureEditAtomsTest, SetPropertyRecordsOrChangesAtOnce) {
    CSlotScene scene;
    EXPECT_TRUE(CheckEditRoundTrip(scene.doc,
                                   [&](CScoreOperator& op) { scene.stem->SetProperty(&op, STEM_PARAM_FERMATA, 1); }));
    EXPECT_EQ(scene.stem->GetFermata(), 1);
    scene.rest->SetProperty(nullptr, STEM_PARAM_DRAW_PRIORITY, 9);
    EXPECT_EQ(scene.rest->GetDrawPriority(), 9);
}

TEST(MeasureEditAtomsTest, NamedSettersChangeTheirParameter) {
    struct Case {
        const char* name;
        std::function<void(CDurationChunk*, CScoreOperator*)> set;
        StemParamType param;
        int value;
    };
    const Case cases[] = {
        {"duration", [](CDurationChunk* c, CScoreOperator* op) { c->SetDuration(op, ENF_DURATION_16TH); },
         STEM_PARAM_DURATION, ENF_DURATION_16TH},
        {"fermata", [](CDurationChunk* c, CScoreOperator* op) { c->SetFermata(op, -1); }, STEM_PARAM_FERMATA, -1},
        {"priority", [](CDurationChunk* c, CScoreOperator* op) { c->SetDrawPriority(op, 9); }, STEM_PARAM_DRAW_PRIORITY,
         9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSlotScene scene;
        CUndoManager& undo = scene.doc.m_undo;
        CScoreOperator& op = scene.doc.m_operator;
        // Here the test opens the operation around the setter, and the step is counted only after
        // it is finished. The string id merely names the step and serves all rows, whichever
        // parameter they change.
        op.BeginOperation(IDS_CHANGE_NUMBER_OF_DOTS);
        c.set(scene.stem, &op);
        op.FinishOperation();
        ASSERT_EQ(undo.GetUndoStackLength(), 1);
        EXPECT_EQ(scene.stem->GetParam(c.param), c.value);
        ASSERT_TRUE(undo.Undo());
        // This holds only if a row's value differs from what a new stem has, as a 16th differs
        // from the scene's quarter. A row added with the initial value would fail here.
        EXPECT_NE(scene.stem->GetParam(c.param), c.value);
        // Without recording the change is made at once.
        c.set(scene.rest, nullptr);
        // The rest was not touched by the recorded change, so its value can come only from the
        // direct call.
        EXPECT_EQ(scene.rest->GetParam(c.param), c.value);
    }
    CSlotScene scene;
    EXPECT_TRUE(
        CheckEditRoundTrip(scene.doc, [&](CScoreOperator& op) { scene.stem->SetDuration(&op, ENF_DURATION_HALF); }));
}

TEST(MeasureEditAtomsTest, SetHiddenIsOneNamedStep) {
    CSlotScene scene;
    scene.stem->SetHidden(&scene.doc.m_operator, true);
    ASSERT_EQ(scene.doc.m_undo.GetUndoStackLength(), 1);
    // The name is read while the step is still on the undo stack, before the undo below takes it
    // off.
    EXPECT_EQ(scene.doc.m_undo.GetLastOperation()->GetStringID(), static_cast<unsigned>(IDS_CHANGE_CHUNK_VISIBILITY));
    EXPECT_TRUE(scene.stem->IsHidden());
    ASSERT_TRUE(scene.doc.m_undo.Undo());
    EXPECT_FALSE(scene.stem->IsHidden());
    ASSERT_TRUE(scene.doc.m_undo.Redo());
    EXPECT_TRUE(scene.stem->IsHidden());
    scene.rest->SetHidden(nullptr, true);
    EXPECT_TRUE(scene.rest->IsHidden());
}

TEST(MeasureEditAtomsTest, RestAndStemQueries) {
    CSlotScene scene;
    EXPECT_EQ(scene.rest->GetLongTremolo(), nullptr);
    EXPECT_EQ(scene.rest->GetProperlyTiedStem(0), nullptr);
    EXPECT_EQ(scene.rest->GetProperlyTiedStem(1), nullptr);
    EXPECT_EQ(scene.stem->GetDocProperties(), scene.measure->GetDocProperties());
    // This rest was not inserted anywhere, so it has no measure to get properties from and answers
    // null, whereas the stem above answers with those of its measure.
    EXPECT_EQ(CRestChunk(1, ENF_DURATION_QUARTER, 0).GetDocProperties(), nullptr);
    CNoteBaseChunk* note = scene.stem->CreateNote(scene.doc.m_IDGen.GetNewID());
    ASSERT_NE(note, nullptr);
    note->Highlight();
    scene.stem->Highlight();
    scene.rest->Highlight();
    // The note gets no call of its own: the stem's call must clear the stem and its notes. The
    // rest sits in another slot and needs a separate call.
    scene.stem->UnhighlightAll();
    scene.rest->UnhighlightAll();
    EXPECT_FALSE(note->IsHighlighted());
    EXPECT_FALSE(scene.stem->IsHighlighted());
    EXPECT_FALSE(scene.rest->IsHighlighted());
}

} // namespace
} // namespace nvtest
