// Undo puts a removed or moved symbol back where it stood among the symbols at its position, and a note back where
// it stood among notes of its pitch: the saved bytes after undo are those before the edit.
#include "Source/Operations/MeasureChunkAtoms.h"
#include "Source/Operations/SignatureAtoms.h"
#include "Source/Score/BreathChunk.h"
#include "Source/Score/ClefChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/NoteChunk.h"
#include "Source/Score/StemChunk.h"
#include "Source/Score/TabulatureNoteChunk.h"
#include "Source/Score/TabulatureStemChunk.h"
#include "Source/Score/TextChunk.h"
#include "Source/Score/VerticalEvent.h"
#include "tests/support/AtomHarness.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace restored_order_test {

using namespace nv;
using nvtest::CAtomTestDocument;
using nvtest::CheckEditRoundTrip;

constexpr int kMiddleLine = staffpitch::kThisStaff + 32768 + 4;

// One row of two bars. Bar 0 holds, in list order: two breath marks and a text at 1000, a clef and a breath mark at
// 4000, and at 8000 a vertical event whose stem has notes a, b (one pitch) and c (a step higher), with a second,
// empty stem in slot 1. Bar 1 (six lines) holds a breath mark at 1000 and at 8000 a tablature chord, whose notes
// stand in the order they were placed, not by string.
struct CScene {
    CScene() {
        CPart* part = doc.AddPart(1, 2);
        m = part->GetSystemManager()->GetSystemRef(0)->GetMeasureRef(0);
        next = part->GetSystemManager()->GetSystemRef(1)->GetMeasureRef(0);
        first = Breath(m, 1000);
        second = Breath(m, 1000);
        text = COpMeasureChunkIns::DoIt(CTextChunk::kTag, NewID(), m, 1000, 0);
        clef = COpClefIns::DoIt(m, 4000, NewID());
        after = Breath(m, 4000);
        Breath(next, 1000);

        auto* event =
            static_cast<CVerticalEventChunk*>(COpMeasureChunkIns::DoIt(CVerticalEventChunk::kTag, NewID(), m, 8000, 0));
        stem = MakeStem<CStemChunk>(event, 0, 0);
        spare = MakeStem<CStemChunk>(event, 1, 0);
        for (CNoteChunk** note : {&a, &b})
            *note = MakeNote(stem, kMiddleLine);
        c = MakeNote(stem, kMiddleLine + 1);

        next->AutoSetupNumLines(6);
        auto* tabEvent = static_cast<CVerticalEventChunk*>(
            COpMeasureChunkIns::DoIt(CVerticalEventChunk::kTag, NewID(), next, 8000, 0));
        auto* tabStem = MakeStem<CTabulatureStemChunk>(tabEvent, 0, 0);
        for (int line : {3, 0, 5})
            tab.push_back(TabNote(tabStem, line));
        m->SetupClefAndSignaturesinVEs();
        next->SetupClefAndSignaturesinVEs();
    }

    unsigned NewID() { return doc.m_IDGen.GetNewID(); }
    CBreathChunk* Breath(CMeasure* measure, int pos) {
        return static_cast<CBreathChunk*>(COpSimpleMeasureChunkIns::DoIt(measure, CBreathChunk::kTag, 0, NewID(), pos));
    }
    template <class Holder> Holder* MakeStem(CVerticalEventChunk* event, int slot, int voice) {
        auto* made = new Holder(NewID(), ENF_DURATION_QUARTER, voice);
        EXPECT_TRUE(event->InsertStem(made, slot));
        return made;
    }
    CNoteChunk* MakeNote(CDurationChunk* holder, int pitch) {
        auto* made = new CNoteChunk(NewID(), pitch, ACC_NONE);
        EXPECT_TRUE(made->InsertSelf(holder));
        return made;
    }
    CTabulatureNoteChunk* TabNote(CDurationChunk* holder, int line) {
        auto* made = new CTabulatureNoteChunk(NewID());
        EXPECT_TRUE(made->InsertSelf(holder));
        made->SetParamDirect(CTabulatureNoteChunk::kParamLine, line);
        made->SetParamDirect(CTabulatureNoteChunk::kParamFret, 2);
        return made;
    }

    CAtomTestDocument doc;
    CMeasure* m = nullptr;
    CMeasure* next = nullptr;
    CBreathChunk* first = nullptr;
    CBreathChunk* second = nullptr;
    CMeasureChunk* text = nullptr;
    CClefChunk* clef = nullptr;
    CBreathChunk* after = nullptr;
    CStemChunk* stem = nullptr;
    CStemChunk* spare = nullptr;
    CNoteChunk* a = nullptr;
    CNoteChunk* b = nullptr;
    CNoteChunk* c = nullptr;
    std::vector<CTabulatureNoteChunk*> tab;
};

TEST(RestoredOrderTest, UndoGivesBackTheOrderAndTheBytes) {
    struct Case {
        const char* what;
        std::function<void(CScene&, CScoreOperator&)> edit;
    };
    const Case cases[] = {
        {"the first of two marks at one position",
         [](CScene& s, CScoreOperator& op) { s.first->Remove(&op, nullptr); }},
        {"a text among marks at its position", [](CScene& s, CScoreOperator& op) { s.text->Remove(&op, nullptr); }},
        {"a clef with a mark after it at its position",
         [](CScene& s, CScoreOperator& op) { s.clef->Remove(&op, nullptr); }},
        {"two symbols at one position, the first first",
         [](CScene& s, CScoreOperator& op) {
             s.first->Remove(&op, nullptr);
             s.second->Remove(&op, nullptr);
         }},
        {"a mark moved away and back", [](CScene& s, CScoreOperator& op) { s.first->MoveTo(&op, 2000); }},
        {"a mark moved into the next bar", [](CScene& s, CScoreOperator& op) { s.first->MoveTo(&op, s.next, 1000); }},
        {"the first of two notes of one pitch", [](CScene& s, CScoreOperator& op) { s.a->Remove(&op, nullptr); }},
        {"the highest note", [](CScene& s, CScoreOperator& op) { s.c->Remove(&op, nullptr); }},
        {"a note moved to another stem", [](CScene& s, CScoreOperator& op) { s.a->ChangeStem(&op, s.spare); }},
        {"the first tablature note", [](CScene& s, CScoreOperator& op) { s.tab.front()->Remove(&op, nullptr); }},
        {"a middle tablature note", [](CScene& s, CScoreOperator& op) { s.tab[1]->Remove(&op, nullptr); }},
    };
    for (const Case& test : cases) {
        CScene s;
        EXPECT_TRUE(CheckEditRoundTrip(s.doc, [&](CScoreOperator& op) { test.edit(s, op); })) << test.what;
    }
}

// A symbol whose follower is gone when it comes back goes after every symbol at its position, as a new one would.
TEST(RestoredOrderTest, AFollowerThatIsGoneLeavesTheSortedPlace) {
    CScene s;
    const unsigned firstId = s.first->GetID();
    COpSimpleMeasureChunkDel removal(s.first);
    removal.SetScore(&s.doc.m_score);
    ASSERT_TRUE(removal.Execute());
    std::unique_ptr<COperation> back(removal.CreateInverted());
    COpSimpleMeasureChunkDel(s.second).Execute();
    ASSERT_TRUE(back->Execute());
    std::vector<unsigned> order;
    for (const CMeasureChunk* chunk : s.m->GetChunks())
        if (chunk->GetLogicalPos() == 1000)
            order.push_back(chunk->GetID());
    EXPECT_EQ(order, (std::vector<unsigned>{s.text->GetID(), firstId}));
}

} // namespace restored_order_test
