// The hidden-state toggle of the insert tool in hidden-symbols mode (with no symbol chosen, and with a symbol tool
// over a symbol of its kind), and automatic beams and spacing over the
// selected measures: each is one named undo step that undoes to the bytes before it.
#include "Source/Operations/Operation.h"
#include "Source/Score/Chunk.h"
#include "Source/Score/DurationChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/NoteChunk.h"
#include "Source/Score/Pagging/EMFPalettes.h"
#include "Source/Score/Pagging/ENFStaff.h"
#include "Source/Score/Pagging/ENFSystem.h"
#include "Source/Score/Pagging/ScoreContext.h"
#include "Source/Score/Pagging/Selection.h"
#include "Source/Score/Pagging/StaffRect.h"
#include "Source/Score/Part.h"
#include "Source/Score/RestChunk.h"
#include "Source/Score/Score.h"
#include "Source/Score/Staff.h"
#include "Source/Score/StemChunk.h"
#include "Source/Score/SystemManager.h"
#include "tests/support/AtomHarness.h"
#include "tests/support/ModalAnswerer.h"
#include "tests/support/QtApp.h"
#include "tests/support/ScoreBuilder.h"
#include "tests/support/ScoreTestDoubles.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace score_context_symbol_state_test {

using namespace nv;
using nvtest::Bytes;

// One row of four bars of music, laid out, with a context whose operator records into the document's undo list.
struct SymbolDocument : nvtest::CAtomTestDocument {
    SymbolDocument() {
        nvtest::EnsureApplication();
        CEMFPalettes::GetInstance()->Reset();
        nvtest::BuildMusicScore(m_score, 1, 4);
        m_score.RearrangePages(nullptr);
        context = std::make_unique<CScoreContext>(&m_score, &m_operator, &view);
        context->SetZoom(100);
        context->CheckLayout();
    }
    ~SymbolDocument() override { CEMFPalettes::GetInstance()->Reset(); }

    // The view point over the middle of the first symbol rectangle of that type on the current row (of those the
    // filter accepts).
    bool PointOver(
        unsigned tag, CPoint& point, CChunk*& chunk,
        const std::function<bool(CChunk*)>& accept = [](CChunk*) { return true; }) {
        context->CheckLayout();
        CENFStaff* row = context->GetCurrentStaff();
        for (int index : row->GetSymbolRects()) {
            CStaffRect* rect = row->GetRectPool()->GetAt(index);
            if (!rect || !rect->GetChunk() || rect->GetChunk()->GetTag() != tag || !accept(rect->GetChunk()))
                continue;
            CScoreDC& dc = context->GetDC();
            dc.SetCurrentStaff(row);
            const CRect& r = rect->GetRect();
            point =
                CPoint(row->GetRect().left + (r.left + r.right) / 2, dc.GetScaledPosForPitchEx((r.top + r.bottom) / 2));
            chunk = rect->GetChunk();
            return true;
        }
        return false;
    }

    nvtest::CQuietScoreView view;
    std::unique_ptr<CScoreContext> context;
};

TEST(ScoreContextSymbolStateTest, AnInsertClickInHiddenSymbolsModeHidesTheSymbolUnderThePointerAsOneStep) {
    const struct {
        const char* name;
        unsigned tag;
    } cases[] = {{"stem", MakeTag("stem")}, {"a notehead is hidden with its chord", MakeTag("note")}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SymbolDocument doc;
        CPoint point;
        CChunk* chunk = nullptr;
        ASSERT_TRUE(doc.PointOver(c.tag, point, chunk));
        auto* note = dynamic_cast<CNoteChunk*>(chunk);
        CDurationChunk* stem = note ? note->GetStem() : dynamic_cast<CDurationChunk*>(chunk);
        ASSERT_NE(stem, nullptr);
        ASSERT_FALSE(stem->IsHidden());
        CEMFPalettes::GetInstance()->Flags(CEMFPalettes::kToolMask | CEMFPalettes::kHiddenSymbols,
                                           CEMFPalettes::kInsert | CEMFPalettes::kHiddenSymbols);
        const Bytes before = nvtest::SaveScoreBytes(doc.m_score);

        doc.context->MouseMove(point, 0);
        ASSERT_NE(doc.context->GetHilightedRect(), nullptr);
        doc.context->LButtonClick(point, 0);
        doc.context->LButtonUp(point);
        EXPECT_TRUE(stem->IsHidden());
        ASSERT_EQ(doc.m_undo.GetUndoStackLength(), 1);
        EXPECT_EQ(doc.m_undo.GetLastOperation()->GetStringID(), 44115u);
        ASSERT_TRUE(doc.m_undo.Undo());
        EXPECT_EQ(nvtest::SaveScoreBytes(doc.m_score), before);
    }
}

bool IsQuarterRest(CChunk* chunk) {
    auto* rest = dynamic_cast<CRestChunk*>(chunk);
    return rest && rest->GetDuration() == ENF_DURATION_QUARTER;
}

// A symbol tool, as the tool search chooses it, over a symbol of its kind: with Hidden Symbols on its click hides
// the symbol and the next click shows it again, each one step; with Hidden Symbols off it leaves the symbol alone.
TEST(ScoreContextSymbolStateTest, ASymbolToolHidesASymbolOfItsKindAndShowsItAgain) {
    constexpr unsigned kRestQuarter = 16425, kRestHalf = 16424, kTrebleClef = 16447, kBassClef = 16448;
    const struct {
        const char* name;
        unsigned tool;
        unsigned tag;
        bool hiddenSymbols;
        bool toggles;
    } cases[] = {
        {"Rest 1/4 on a quarter rest", kRestQuarter, MakeTag("rest"), true, true},
        {"Rest 1/2 on a quarter rest", kRestHalf, MakeTag("rest"), true, true},
        {"Treble Clef on the treble clef", kTrebleClef, MakeTag("clef"), true, true},
        {"Bass Clef on the treble clef", kBassClef, MakeTag("clef"), true, true},
        {"Rest 1/4 without Hidden Symbols", kRestQuarter, MakeTag("rest"), false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SymbolDocument doc;
        CPoint point;
        CChunk* chunk = nullptr;
        const bool rest = c.tag == MakeTag("rest");
        ASSERT_TRUE(rest ? doc.PointOver(c.tag, point, chunk, IsQuarterRest) : doc.PointOver(c.tag, point, chunk));
        ASSERT_FALSE(chunk->IsHidden());
        CEMFPalettes* palettes = CEMFPalettes::GetInstance();
        palettes->ResetToInitialState();
        palettes->UpdateCommandsState(c.tool);
        const unsigned long long hidden = CEMFPalettes::kHiddenSymbols;
        palettes->Flags(hidden, c.hiddenSymbols ? hidden : 0);
        ASSERT_EQ(palettes->GetActiveCommand(), c.tool);
        ASSERT_NE(palettes->GetMode() & CEMFPalettes::kInsert, 0u);
        const Bytes before = nvtest::SaveScoreBytes(doc.m_score);

        const auto click = [&] {
            doc.context->MouseMove(point, 0);
            doc.context->LButtonClick(point, 0);
            doc.context->LButtonUp(point);
        };
        click();
        EXPECT_EQ(chunk->IsHidden(), c.toggles);
        if (!c.toggles) {
            EXPECT_EQ(doc.m_undo.GetUndoStackLength(), 0);
            EXPECT_EQ(nvtest::SaveScoreBytes(doc.m_score), before);
            continue;
        }
        ASSERT_EQ(doc.m_undo.GetUndoStackLength(), 1);
        EXPECT_EQ(doc.m_undo.GetLastOperation()->GetStringID(), 44115u);
        click();
        EXPECT_FALSE(chunk->IsHidden()) << "shown again";
        EXPECT_EQ(doc.m_undo.GetUndoStackLength(), 2);
        EXPECT_EQ(nvtest::SaveScoreBytes(doc.m_score), before);
    }
}

TEST(ScoreContextSymbolStateTest, WithoutHiddenSymbolsModeOrASymbolTheInsertClickHidesNothing) {
    SymbolDocument doc;
    CPoint point;
    CChunk* chunk = nullptr;
    ASSERT_TRUE(doc.PointOver(MakeTag("stem"), point, chunk));
    CEMFPalettes::GetInstance()->Flags(CEMFPalettes::kToolMask, CEMFPalettes::kInsert);
    doc.context->MouseMove(point, 0);
    doc.context->LButtonClick(point, 0);
    doc.context->LButtonUp(point);
    CPointEx nowhere(CPoint(-1, -1), 100);
    doc.context->MouseLeave();
    doc.context->HideSelectedSymbol(nowhere);
    EXPECT_EQ(doc.m_undo.GetUndoStackLength(), 0);
}

TEST(ScoreContextSymbolStateTest, AutoBeamsAndSpacingOverTheSelectedMeasuresAreOneNamedStepOrAHint) {
    const struct {
        const char* name;
        unsigned stepName;
        void (CScoreContext::*apply)();
        bool unbeamFirst;
    } cases[] = {
        {"auto beams", 44194, &CScoreContext::ApplyAutoBeamsToSelectedMeasures, true},
        {"auto space", 44195, &CScoreContext::ApplyAutoSpaceToSelectedMeasures, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        {
            // Nothing selected: the user is told how to select, and no step is kept.
            SymbolDocument doc;
            nvtest::ModalAnswerer answerer;
            answerer.Answer(QMessageBox::Ok);
            (doc.context.get()->*c.apply)();
            ASSERT_EQ(answerer.Seen().size(), 1u);
            EXPECT_EQ(answerer.Seen()[0].text, "Please use EDIT > Select All. Then apply.");
            EXPECT_EQ(doc.m_operator.GetDepth(), 0);
            EXPECT_EQ(doc.m_undo.GetUndoStackLength(), 0);
        }
        SymbolDocument doc;
        if (c.unbeamFirst) {
            // The built music is beamed as the rules want it: without its beams there is something to do.
            CSystemManager* manager = doc.m_score.GetPart(0)->GetSystemManager();
            for (int r = 0; r < manager->GetNumOfStaffs(); ++r)
                for (int m = 0; m < manager->GetStaffRef(r)->GetNumOfMeasures(); ++m)
                    manager->GetStaffRef(r)->GetMeasureRef(m)->RemoveBeams(nullptr);
            doc.m_score.RearrangePages(nullptr);
            doc.context->CheckLayout();
        }
        CSelection* selection = doc.context->SelectAllMeasuresInCurrPart(-1, -1, -1);
        ASSERT_NE(selection, nullptr);
        selection->Select();
        const Bytes before = nvtest::SaveScoreBytes(doc.m_score);
        nvtest::ModalAnswerer answerer;
        (doc.context.get()->*c.apply)();
        EXPECT_TRUE(answerer.Seen().empty()) << "no hint with measures selected";
        EXPECT_EQ(doc.m_operator.GetDepth(), 0);
        const Bytes after = nvtest::SaveScoreBytes(doc.m_score);
        EXPECT_NE(after, before);
        ASSERT_EQ(doc.m_undo.GetUndoStackLength(), 1);
        EXPECT_EQ(doc.m_undo.GetLastOperation()->GetStringID(), c.stepName);
        ASSERT_TRUE(doc.m_undo.Undo());
        // The view lays the pages out after an undo; ties take their shape from the spacing there.
        doc.m_score.RearrangePages(nullptr);
        const Bytes undone = nvtest::SaveScoreBytes(doc.m_score);
        EXPECT_EQ(undone, before) << nvtest::DescribeDifference(before, undone);
    }
}

} // namespace score_context_symbol_state_test
