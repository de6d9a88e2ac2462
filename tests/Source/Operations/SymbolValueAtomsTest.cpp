// The atoms on tempo words, metronome and rubato marks, texts and arpeggios, on the velocities of a dynamics
// span, and on rests, grace states, lyrics and the event a stem or rest belongs to, each through the undo round
// trip of the harness; the arpeggio link that only holds within one bar.
#include "Source/Operations/ArcAtoms.h"
#include "Source/Operations/ArpeggioAtoms.h"
#include "Source/Operations/DynamicSpanAtoms.h"
#include "Source/Operations/LongChunkAtoms.h"
#include "Source/Operations/LyricAtoms.h"
#include "Source/Operations/MeasureChunkAtoms.h"
#include "Source/Operations/RestAtoms.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Operations/StemNoteAtoms.h"
#include "Source/Operations/SymbolDataAtoms.h"
#include "Source/Operations/VoiceAtoms.h"
#include "Source/Score/ArpeggioChunk.h"
#include "Source/Score/DynamicSpanChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/NoteChunk.h"
#include "Source/Score/Part.h"
#include "Source/Score/RestChunk.h"
#include "Source/Score/SlurChunk.h"
#include "Source/Score/Staff.h"
#include "Source/Score/StemChunk.h"
#include "Source/Score/System.h"
#include "Source/Score/SystemManager.h"
#include "Source/Score/TempoChunks.h"
#include "Source/Score/TextChunk.h"
#include "Source/Score/VerticalEvent.h"
#include "Source/UI/Strings/StringIds.h"
#include "tests/support/AtomHarness.h"

#include <gtest/gtest.h>

#include <functional>

namespace nvtest {
namespace symbol_value_atoms_test {

using namespace nv;

constexpr int kC4 = 0x87FFE;
constexpr int kE4 = 0x88000;

// One part of two rows and two bars. The measure of bar 0, row 0 holds an event at 0 with a chord (C4, E4) in
// slot 0 and a rest in slot 2, an empty event at 8192, a tempo word, a metronome mark, a rubato mark and a text.
// Each row's first event of bar 0 and the first event of bar 1, row 1 carry an arpeggio.
struct CScene {
    CScene() {
        part = doc.AddPart(2, 2);
        manager = part->GetSystemManager();
        measure = M(0, 0);
        event = Event(measure, 0);
        int voice = 0;
        stem = static_cast<CStemChunk*>(
            COpStemIns::DoIt(event, voice, CStemChunk::kTag, ENF_DURATION_QUARTER, doc.m_IDGen.GetNewID()));
        voice = 2;
        rest = static_cast<CRestChunk*>(
            COpStemIns::DoIt(event, voice, CRestChunk::kTag, ENF_DURATION_HALF, doc.m_IDGen.GetNewID()));
        CNoteChunk::Create(&plain, stem, kC4);
        CNoteChunk::Create(&plain, stem, kE4);
        empty = Event(measure, 8192);
        word = CTempoSymbolChunk::Create(&plain, measure, 1, 2048, doc.m_IDGen.GetNewID());
        mark = CTempoMarkChunk::Create(&plain, measure, 4096, doc.m_IDGen.GetNewID());
        rubato = CTempoRubatoChunk::Create(&plain, measure, 6000, doc.m_IDGen.GetNewID(), 0.0F);
        text = CTextChunk::Create(&plain, measure, 12000);
        upper = COpArpeggioIns::DoIt(event, doc.m_IDGen.GetNewID(), atNormal);
        lower = COpArpeggioIns::DoIt(Event(M(0, 1), 0), doc.m_IDGen.GetNewID(), atNormal);
        later = COpArpeggioIns::DoIt(Event(M(1, 1), 0), doc.m_IDGen.GetNewID(), atNormal);
        // A dynamics span in velocities over the first bar of row 0.
        velocities = new CAbsoluteDynamicChunkData(doc.m_IDGen.GetNewID(), CCrescendoChunkData::Types(), lcsCrescendo);
        measure->GetStaff()->InsertLongChunkDirect(velocities);
        COpLongChunkEndCreate::DoIt(velocities, measure, CCrescendoChunkData::kLeftTag, doc.m_IDGen.GetNewID(), 0);
        COpLongChunkEndCreate::DoIt(velocities, measure, CCrescendoChunkData::kRightTag, doc.m_IDGen.GetNewID(), 9000);
    }

    CMeasure* M(int bar, int row) {
        return manager->GetSystemRef(static_cast<size_t>(bar))->GetMeasureRef(static_cast<unsigned>(row));
    }
    CVerticalEventChunk* Event(CMeasure* m, int position) {
        return static_cast<CVerticalEventChunk*>(
            COpMeasureChunkIns::DoIt(CVerticalEventChunk::kTag, doc.m_IDGen.GetNewID(), m, position, 0));
    }

    CAtomTestDocument doc;
    CScoreOperator plain{&doc, nullptr, &doc.m_IDGen};
    CPart* part = nullptr;
    CSystemManager* manager = nullptr;
    CMeasure* measure = nullptr;
    CVerticalEventChunk* event = nullptr;
    CVerticalEventChunk* empty = nullptr;
    CStemChunk* stem = nullptr;
    CRestChunk* rest = nullptr;
    CTempoSymbolChunk* word = nullptr;
    CTempoMarkChunk* mark = nullptr;
    CTempoRubatoChunk* rubato = nullptr;
    CTextChunk* text = nullptr;
    CArpeggioChunk* upper = nullptr;
    CArpeggioChunk* lower = nullptr;
    CArpeggioChunk* later = nullptr;
    CAbsoluteDynamicChunkData* velocities = nullptr;
};

TEST(SymbolValueAtomsTest, EveryAtomPassesTheUndoRoundTrip) {
    struct Case {
        const char* what;
        std::function<CAtomOperation*(CScene&, CScoreOperator&)> make;
    };
    const Case cases[] = {
        {"tempo word value", [](CScene& s, CScoreOperator&) { return new COpChangeTempo(s.word, 84); }},
        {"metronome mark",
         [](CScene& s, CScoreOperator&) { return new COpTempoMarkData(s.mark, ENF_DURATION_HALF, 1, 60, false); }},
        {"rubato change", [](CScene& s, CScoreOperator&) { return new COpTempoRubatoData(s.rubato, -120); }},
        {"text",
         [](CScene& s, CScoreOperator&) { return new COpTextChangeData(s.text, CTextData(U"dolce e legato", 2)); }},
        {"insert an arpeggio",
         [](CScene& s, CScoreOperator& op) { return new COpArpeggioIns(s.empty, op.GetNewID(), atDownward); }},
        // The inverse makes the arpeggio anew with default bounds (the atoms a deletion records first give back
        // the rest), so the one deleted here has them.
        {"delete an arpeggio", [](CScene& s, CScoreOperator&) { return new COpArpeggioDel(s.later); }},
        {"arpeggio bounds",
         [](CScene& s, CScoreOperator&) { return new COpArpeggioChangePitches(s.upper, 0x88006, 0x87FF8); }},
        {"arpeggio duration", [](CScene& s, CScoreOperator&) { return new COpArpeggioProperty(s.upper, 0x103); }},
        {"connect two arpeggios",
         [](CScene& s, CScoreOperator&) { return new COpArpeggioConnect(s.upper, s.lower, true); }},
        {"dynamics velocities",
         [](CScene& s, CScoreOperator&) { return new COpDynamicsBeginEndVelocity(s.velocities, 40, 110); }},
        {"rest position", [](CScene& s, CScoreOperator&) { return new COpRestBasePitch(s.rest, 0x08800600); }},
        {"move a rest to another event",
         [](CScene& s, CScoreOperator&) { return new COpDurationChunkChangeVe(s.rest, s.empty, 3); }},
        {"grace note", [](CScene& s, CScoreOperator&) { return new COpVeGrace(s.event, GRACE_APPOGGIATURA); }},
        {"lyric syllable",
         [](CScene& s, CScoreOperator&) { return new COpVeLyric(s.event, 1, CLyricSyllabe(CString("la"), '-', 1)); }},
    };
    for (const Case& c : cases) {
        CScene scene;
        EXPECT_TRUE(CheckEditRoundTrip(scene.doc, [&](CScoreOperator& op) {
            EXPECT_TRUE(op.ExecuteAtom(c.make(scene, op))) << c.what;
        })) << c.what;
    }
}

TEST(SymbolValueAtomsTest, ArpeggiosOfDifferentBarsAreNeverLinked) {
    CScene s;
    CScoreOperator& op = s.doc.m_operator;
    op.BeginOperation(IDS_PASTE);
    EXPECT_FALSE(op.ExecuteAtom(new COpArpeggioConnect(s.upper, s.later, true)));
    op.FinishOperation();
    EXPECT_FALSE(s.doc.m_undo.CanUndo());
    EXPECT_EQ(s.upper->GetLower(), nullptr);
    EXPECT_EQ(s.later->GetUpper(), nullptr);

    // A link made within the bar is undone by the disconnection its inverse makes, and comes back on redo.
    op.BeginOperation(IDS_PASTE);
    ASSERT_TRUE(op.ExecuteAtom(new COpArpeggioConnect(s.upper, s.lower, true)));
    op.FinishOperation();
    EXPECT_EQ(s.upper->GetLower(), s.lower);
    ASSERT_TRUE(s.doc.m_undo.Undo());
    EXPECT_EQ(s.upper->GetLower(), nullptr);
    ASSERT_TRUE(s.doc.m_undo.Redo());
    EXPECT_EQ(s.upper->GetLower(), s.lower);
}

TEST(SymbolValueAtomsTest, DragsOfOneSlurPointJoinAndUndoAtOnce) {
    CScene s;
    CSlurChunkData* slur = CSlurChunkData::Create(&s.plain, s.M(0, 0), 0, s.M(1, 0), 4096);
    ASSERT_NE(slur, nullptr);
    const CPoint first = slur->GetPoint(1);
    const CPoint second = slur->GetPoint(2);
    CScoreOperator& op = s.doc.m_operator;
    op.BeginOperation(IDS_EDIT_SHAPE_AND_POSITION);
    for (int step = 1; step <= 20; ++step)
        slur->ChangePoint(&op, 1, CPoint(first.x + step, first.y - 3 * step));
    // Another point is a drag of its own, and so is one that does not start where the last drag of point 1 ended.
    slur->ChangePoint(&op, 2, CPoint(second.x + 50, second.y));
    ASSERT_EQ(op.GetOpenStep()->GetCount(), 2);
    COpArcChangePoint::DoIt(slur, 1, CPoint(0, 0));
    slur->ChangePoint(&op, 1, CPoint(7, 7));
    EXPECT_EQ(op.GetOpenStep()->GetCount(), 3);
    op.FinishOperation();

    ASSERT_TRUE(s.doc.m_undo.Undo());
    EXPECT_EQ(slur->GetPoint(1), first);
    EXPECT_EQ(slur->GetPoint(2), second);
    ASSERT_TRUE(s.doc.m_undo.Redo());
    EXPECT_EQ(slur->GetPoint(1), CPoint(7, 7));
    EXPECT_EQ(slur->GetPoint(2), CPoint(second.x + 50, second.y));
}

} // namespace symbol_value_atoms_test
} // namespace nvtest
