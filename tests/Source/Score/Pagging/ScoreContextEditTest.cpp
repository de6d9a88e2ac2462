// The editing context's selection commands on a laid-out score: each is one undo step with its name, changes
// the score only when something is selected, undoes to the bytes before it and redoes to the bytes after it.
#include "Source/Operations/Operation.h"
#include "Source/Score/Pagging/EMFPalettes.h"
#include "Source/Score/Pagging/ScoreContext.h"
#include "Source/Score/Pagging/ScoreContextView.h"
#include "Source/Score/Pagging/Selection.h"
#include "tests/support/AtomHarness.h"
#include "tests/support/QtApp.h"
#include "tests/support/ScoreBuilder.h"
#include "tests/support/ScoreTestDoubles.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace score_context_edit_test {

using namespace nv;
using nvtest::Bytes;

// One row of four bars of music, laid out, with a context whose operator records into the document's undo list.
struct EditedDocument : nvtest::CAtomTestDocument {
    EditedDocument() {
        nvtest::EnsureApplication();
        CEMFPalettes::GetInstance()->Reset();
        nvtest::BuildMusicScore(m_score, 1, 4);
        m_score.RearrangePages(nullptr);
        context = std::make_unique<CScoreContext>(&m_score, &m_operator, &view);
        context->SetZoom(100);
        context->CheckLayout();
    }

    // Everything in the current part becomes selected, as Select All does it.
    void SelectAll() {
        CSelection* selection = context->SelectAllInCurrPart(-1, -1, -1);
        ASSERT_NE(selection, nullptr);
        selection->Select();
    }

    nvtest::CQuietScoreView view;
    std::unique_ptr<CScoreContext> context;
};

struct CommandCase {
    const char* name;
    unsigned stepName;
    // Whether the four bars of music change under it (there is nothing to swap in them).
    bool changes;
    std::function<void(CScoreContext&)> run;
};

TEST(ScoreContextEditTest, EachSelectionCommandIsOneNamedStepThatUndoesAndRedoesToTheBytes) {
    const CommandCase cases[] = {
        {"flip stems", 44092, true, [](CScoreContext& c) { EXPECT_TRUE(c.FlipStems()); }},
        {"delete", 44043, true, [](CScoreContext& c) { c.DeleteSelected(); }},
        {"pitch up", 44090, true, [](CScoreContext& c) { c.MassPitchChange(1, 0); }},
        {"pitch down", 44090, true, [](CScoreContext& c) { c.MassPitchChange(-1, 0); }},
        {"beam", 44016, true, [](CScoreContext& c) { c.BeamNotes(); }},
        {"split voices", 44099, true, [](CScoreContext& c) { c.SplitVoices(); }},
        {"vertical alignment", 44136, true, [](CScoreContext& c) { c.VerticalAlignment(); }},
        {"swap stems", 44155, false, [](CScoreContext& c) { c.SwapStems(); }},
        {"half-beam direction", 44197, false, [](CScoreContext& c) { c.HalfBeamDirection(); }},
        {"delete articulations", 44199, false, [](CScoreContext& c) { c.DeleteSelectedArticulations(); }},
    };
    for (const CommandCase& command : cases) {
        SCOPED_TRACE(command.name);
        EditedDocument doc;
        doc.SelectAll();
        const Bytes before = nvtest::SaveScoreBytes(doc.m_score);

        command.run(*doc.context);
        EXPECT_EQ(doc.m_operator.GetDepth(), 0) << "the step is closed";
        if (!command.changes && doc.m_undo.GetUndoStackLength() == 0) {
            // A step that changed nothing is not kept.
            EXPECT_EQ(nvtest::SaveScoreBytes(doc.m_score), before);
            continue;
        }
        ASSERT_EQ(doc.m_undo.GetUndoStackLength(), 1);
        EXPECT_EQ(doc.m_undo.GetLastOperation()->GetStringID(), command.stepName);
        const Bytes after = nvtest::SaveScoreBytes(doc.m_score);
        if (command.changes) {
            EXPECT_NE(after, before) << "the selected music changed";
        }

        ASSERT_TRUE(doc.m_undo.Undo());
        EXPECT_EQ(nvtest::SaveScoreBytes(doc.m_score), before);
        ASSERT_TRUE(doc.m_undo.Redo());
        EXPECT_EQ(nvtest::SaveScoreBytes(doc.m_score), after);
    }
}

TEST(ScoreContextEditTest, WithNothingSelectedTheCommandsChangeNothing) {
    EditedDocument doc;
    const Bytes before = nvtest::SaveScoreBytes(doc.m_score);
    EXPECT_FALSE(doc.context->FlipStems()) << "the view turns the palette's stem bits instead";
    doc.context->DeleteSelected();
    doc.context->MassPitchChange(1, 0);
    EXPECT_EQ(nvtest::SaveScoreBytes(doc.m_score), before);
}

TEST(ScoreContextEditTest, TwoPitchChangesUndoOneStepAtATime) {
    EditedDocument doc;
    doc.SelectAll();
    const Bytes start = nvtest::SaveScoreBytes(doc.m_score);
    doc.context->MassPitchChange(1, 0);
    const Bytes once = nvtest::SaveScoreBytes(doc.m_score);
    doc.context->MassPitchChange(1, 0);
    const Bytes twice = nvtest::SaveScoreBytes(doc.m_score);
    EXPECT_NE(once, twice) << "the selection stays for the next command";
    ASSERT_EQ(doc.m_undo.GetUndoStackLength(), 2);

    ASSERT_TRUE(doc.m_undo.Undo());
    EXPECT_EQ(nvtest::SaveScoreBytes(doc.m_score), once);
    ASSERT_TRUE(doc.m_undo.Undo());
    EXPECT_EQ(nvtest::SaveScoreBytes(doc.m_score), start);
    EXPECT_FALSE(doc.m_undo.CanUndo());
}

inline void DumpBytes(const char* path, const Bytes& b) {
    FILE* f = fopen(path, "wb");
    fwrite(b.data(), 1, b.size(), f);
    fclose(f);
}
// Undo runs straight through, with no layout in between: what each undo gives back must not hang on how far the
// layout has got. The delete takes tied notes away; its undo makes them again, and the pitch changes' undos that
// follow must still find the tie's shape as they left it.
TEST(ScoreContextEditTest, TwoPitchChangesAndADeleteUndoOneStepAtATimeToTheBytes) {
    for (const bool layoutBetween : {false, true}) {
        SCOPED_TRACE(layoutBetween ? "laid out after each undo" : "no layout between undos");
        EditedDocument doc;
        doc.SelectAll();
        std::vector<Bytes> states{nvtest::SaveScoreBytes(doc.m_score)};
        doc.context->MassPitchChange(1, 0);
        states.push_back(nvtest::SaveScoreBytes(doc.m_score));
        doc.context->MassPitchChange(1, 0);
        states.push_back(nvtest::SaveScoreBytes(doc.m_score));
        doc.context->DeleteSelected();
        ASSERT_EQ(doc.m_undo.GetUndoStackLength(), 3);
        for (int step = 2; step >= 0; --step) {
            ASSERT_TRUE(doc.m_undo.Undo());
            if (layoutBetween) {
                doc.m_score.RearrangePages(nullptr);
                doc.context->CheckLayout();
            }
            const Bytes now = nvtest::SaveScoreBytes(doc.m_score);
            EXPECT_EQ(now, states[static_cast<size_t>(step)])
                << "undo back to state " << step << ": "
                << nvtest::DescribeDifference(states[static_cast<size_t>(step)], now);
        }
        EXPECT_FALSE(doc.m_undo.CanUndo());
    }
}

} // namespace score_context_edit_test
