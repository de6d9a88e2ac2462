// The measure's commands over its symbols and the edits every measure symbol shares: tempo normalisation,
// clearing and values, text styles, moving texts and tempos to another measure, heights of a kind, levelling
// two symbols, and the score time of a symbol's place.
#include "Source/Score/Measure.h"
#include "Source/Score/Part.h"
#include "Source/Score/Score.h"
#include "Source/Score/System.h"
#include "Source/Score/SystemManager.h"
#include "Source/Score/TempoChunks.h"
#include "Source/Score/TextChunk.h"
#include "Source/Score/VerticalEvent.h"
#include "tests/support/AtomHarness.h"

#include <gtest/gtest.h>

#include <map>

namespace measure_symbol_edits_test {

using namespace nv;

// A document with one part of one row and two bars, and helpers that make the symbols the commands
// work on. Marks are created without an operator and texts in a finished operation of their own,
// so both belong to the state before the edit that a test checks.
struct EditsDocument : nvtest::CAtomTestDocument {
    EditsDocument() { part = AddPart(1, 2); }
    CMeasure* Measure(int bar) const {
        return part->GetSystemManager()->GetSystemRef(static_cast<size_t>(bar))->GetMeasureRef(0);
    }
    CTempoMarkChunk* Mark(int bar, int pos, int value) {
        CTempoMarkChunk* mark = CTempoMarkChunk::Create(nullptr, Measure(bar), pos, m_IDGen.GetNewID());
        mark->SetData(ENF_DURATION_QUARTER, 0, value, true);
        return mark;
    }
    // Creation through the operator stands between BeginOperation and FinishOperation. The style
    // is written directly once that operation is closed, so it is part of the starting state and
    // not an edit.
    CTextChunk* Text(int bar, int pos, int style) {
        m_operator.BeginOperation(IDS_PASTE);
        CTextChunk* text = CTextChunk::Create(&m_operator, Measure(bar), pos);
        m_operator.FinishOperation();
        text->SetDataDirect(CTextData(U"t", style));
        return text;
    }
    CPart* part;
};

TEST(MeasureSymbolEditsTest, TempoCommandsAreUndoable) {
    EditsDocument doc;
    CTempoMarkChunk* slow = doc.Mark(0, 1000, 60);
    CTempoMarkChunk* fast = doc.Mark(0, 9000, 160);
    // The round trip leaves the edit in force: the values read after it are the edited ones, and
    // the pointers taken before it are still used.
    EXPECT_TRUE(nvtest::CheckEditRoundTrip(
        doc, [&](CScoreOperator& op) { EXPECT_TRUE(doc.m_score.NormalizeTempo(&op, 0.5)); }));
    // Drawn halfway to the mean 110.
    EXPECT_EQ(slow->GetBPM(), 85);
    // The cast cuts towards zero, so -24.5 becomes -24 and the fast mark lands one above the exact
    // halfway value 135. The slow mark gets 60 + (int)(50 x 0.5 + 0.5) = 85.
    EXPECT_EQ(fast->GetBPM(), 136) << "160 + (int)(-50 x 0.5 + 0.5)";
    EXPECT_FALSE(doc.Measure(1)->NormalizeTempo(&doc.m_operator, 0.5)) << "no marks, nothing to change";
    EXPECT_FALSE(doc.Measure(0)->NormalizeTempo(&doc.m_operator, 1.5)) << "only factors between 0 and 1";

    CTempoRubatoChunk::Create(nullptr, doc.Measure(1), 500, doc.m_IDGen.GetNewID(), 20);
    CTempoRubatoChunk::Create(nullptr, doc.Measure(1), 900, doc.m_IDGen.GetNewID(), -20);
    EXPECT_TRUE(nvtest::CheckEditRoundTrip(doc, [&](CScoreOperator& op) { EXPECT_TRUE(doc.m_score.ClearTempo(&op)); }));
    EXPECT_EQ(doc.Measure(1)->GetFirstChunk(CTempoRubatoChunk::kTag), nullptr);

    CTempoSymbolChunk* lento = CTempoSymbolChunk::Create(nullptr, doc.Measure(1), 1, 100, doc.m_IDGen.GetNewID());
    CTempoSymbolChunk* presto = CTempoSymbolChunk::Create(nullptr, doc.Measure(1), 7, 200, doc.m_IDGen.GetNewID());
    // One call gives different results, 100 becoming 55 and 200 becoming 180, so the 55 is not
    // simply written to both symbols.
    EXPECT_TRUE(nvtest::CheckEditRoundTrip(doc, [&](CScoreOperator& op) { doc.m_score.ChangeAllTempos(&op, 55, 1); }));
    EXPECT_EQ(lento->GetValue(), 55);
    EXPECT_EQ(presto->GetValue(), 180);
}

TEST(MeasureSymbolEditsTest, TextStylesChangeOnlyTheTextsConcerned) {
    EditsDocument doc;
    CTextChunk* third = doc.Text(0, 100, 3);
    CTextChunk* fourth = doc.Text(1, 100, 4);
    // A text that loses its style falls back to style 0 and stays in the measure. Higher styles
    // are not shifted down: 4 stays 4.
    EXPECT_TRUE(nvtest::CheckEditRoundTrip(doc, [&](CScoreOperator& op) { doc.m_score.RemoveTextStyle(&op, 3); }));
    EXPECT_EQ(third->GetData().GetStyle(), 0);
    EXPECT_EQ(fourth->GetData().GetStyle(), 4);

    fourth->Select();
    EXPECT_TRUE(
        nvtest::CheckEditRoundTrip(doc, [&](CScoreOperator& op) { doc.m_score.SetTextStyleToSelectedTexts(&op, 2); }));
    EXPECT_EQ(fourth->GetData().GetStyle(), 2);
    EXPECT_EQ(third->GetData().GetStyle(), 0);

    // The keys are old styles and the values new ones. The third text has style 0 by now and gets
    // 7; the fourth has 2, which is no key, and keeps it; the entry for 9 meets no text.
    std::multimap<int, int> renumber{{0, 7}, {9, 1}};
    EXPECT_TRUE(nvtest::CheckEditRoundTrip(
        doc, [&](CScoreOperator& op) { doc.part->RenumberTextStylesInChunks(&op, &renumber); }));
    EXPECT_EQ(third->GetData().GetStyle(), 7);
    EXPECT_EQ(fourth->GetData().GetStyle(), 2);
}

TEST(MeasureSymbolEditsTest, TextsAndTempoMoveToAnotherMeasureAndTakeAHeight) {
    EditsDocument doc;
    CTextChunk* text = doc.Text(0, 100, 0);
    CTempoMarkChunk* mark = doc.Mark(0, 200, 90);
    CTempoSymbolChunk* word = CTempoSymbolChunk::Create(nullptr, doc.Measure(0), 2, 300, doc.m_IDGen.GetNewID());
    CTempoRubatoChunk* rubato = CTempoRubatoChunk::Create(nullptr, doc.Measure(0), 400, doc.m_IDGen.GetNewID(), 5);
    EXPECT_TRUE(nvtest::CheckEditRoundTrip(
        doc, [&](CScoreOperator& op) { doc.Measure(0)->MoveTextAndTempo(&op, doc.Measure(1)); }));
    EXPECT_EQ(text->GetParentMeasure(), doc.Measure(1));
    EXPECT_EQ(mark->GetParentMeasure(), doc.Measure(1));
    EXPECT_EQ(word->GetParentMeasure(), doc.Measure(1));
    EXPECT_EQ(rubato->GetParentMeasure(), doc.Measure(0)) << "rubato marks stay";

    text->Select();
    // The text now lives in bar 1, so the command goes to that measure. The tempo symbol beside it
    // has another tag and must keep its default height.
    EXPECT_TRUE(nvtest::CheckEditRoundTrip(doc, [&](CScoreOperator& op) {
        doc.Measure(1)->SetPitchexForChunks(&op, CTextChunk::kTag, true, 0x08800300);
    }));
    EXPECT_EQ(text->GetBasePitchEx(), 0x08800300);
    // The text is the only one put into this bar, so the least height of the bar's texts is its
    // own.
    EXPECT_EQ(doc.Measure(1)->GetMinPitchexForChunks(CTextChunk::kTag, false), 0x08800300);
    EXPECT_EQ(word->GetBasePitchEx(), CTempoSymbolChunk::kDefaultPitchEx);
}

TEST(MeasureSymbolEditsTest, LevellingAndTheTimeOfAPlace) {
    EditsDocument doc;
    CTextChunk* text = doc.Text(0, 100, 0);
    CTempoMarkChunk* mark = doc.Mark(0, 5000, 90);
    EXPECT_TRUE(nvtest::CheckEditRoundTrip(doc, [&](CScoreOperator& op) { EXPECT_TRUE(text->LevelWith(&op, mark)); }));
    EXPECT_EQ(text->GetLogicalPos(), 5000);

    // Without events the whole bar (a 4/4 bar) spreads over the measure.
    mark->SetLogicalPos(16384);
    // 16384 is half of the measure's width of 32768, and a 4/4 bar lasts 4 x 43008 = 172032, so
    // the time is 86016.
    EXPECT_EQ(mark->GetTimePosFromPosition(), 86016u);
    // A symbol in no measure has no bar to take a time from and answers 0.
    CTextChunk loose(1);
    EXPECT_EQ(loose.GetTimePosFromPosition(), 0u);
    // Halfway between events at 0 and a quarter.
    doc.m_operator.BeginOperation(IDS_PASTE);
    CVerticalEventChunk* first = CVerticalEventChunk::Create(&doc.m_operator, doc.Measure(0), 0);
    CVerticalEventChunk* second = CVerticalEventChunk::Create(&doc.m_operator, doc.Measure(0), 8000);
    doc.m_operator.FinishOperation();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // The times are set by hand to give the interpolation known ends: the mark at 4000 is halfway
    // from 0 to 8000, hence 43008 / 2 = 21504.
    first->SetTimePos(0);
    second->SetTimePos(43008);
    mark->SetLogicalPos(4000);
    // The mark's position was changed by its setter, so the list is sorted again to put the mark
    // between the two events before its time is asked.
    doc.Measure(0)->SortChunks();
    EXPECT_EQ(mark->GetTimePosFromPosition(), 21504u);
}

} // namespace measure_symbol_edits_test
