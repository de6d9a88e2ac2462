// The editing context's barline operations: a type changed, a barline put in or taken away, the marks of
// alternate endings set and cleared, each one named undo step that undoes to the bytes before it.
#include "Source/Operations/Operation.h"
#include "Source/Score/BarlineChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/Pagging/EMFPalettes.h"
#include "Source/Score/Pagging/ENFStaff.h"
#include "Source/Score/Pagging/ENFSystem.h"
#include "Source/Score/Pagging/ScoreContext.h"
#include "Source/Score/Pagging/StaffRect.h"
#include "Source/Score/Part.h"
#include "Source/Score/Score.h"
#include "Source/Score/System.h"
#include "Source/Score/SystemManager.h"
#include "tests/support/AtomHarness.h"
#include "tests/support/ModalAnswerer.h"
#include "tests/support/QtApp.h"
#include "tests/support/ScoreBuilder.h"
#include "tests/support/ScoreTestDoubles.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace score_context_barlines_test {

using namespace nv;
using nvtest::Bytes;

// One row of four bars of music, laid out, with a context whose operator records into the document's undo list.
struct BarlineDocument : nvtest::CAtomTestDocument {
    // Runs in a fixed order: the palettes are one shared instance, so they are reset before
    // anything here can read state left by an earlier test, and the score is built and paged
    // before the context is made on it. The closing CheckLayout gives the row its rectangles
    // before a test asks for them.
    BarlineDocument() {
        nvtest::EnsureApplication();
        CEMFPalettes::GetInstance()->Reset();
        nvtest::BuildMusicScore(m_score, 1, 4);
        m_score.RearrangePages(nullptr);
        context = std::make_unique<CScoreContext>(&m_score, &m_operator, &view);
        context->SetZoom(100);
        context->CheckLayout();
    }

    CSystemManager* Manager() const { return m_score.GetPart(0)->GetSystemManager(); }
    int Bars() const { return Manager()->GetNumOfSystems(); }
    // The barline that opens bar i.
    CBarlineChunk* BarlineBefore(int i) const { return Manager()->GetSystemRef(i)->GetBeginBarline(); }
    // The hit rectangle of the barline on the current row.
    CStaffRect* RectOf(const CBarlineChunk* barline, unsigned flags) const {
        // The rectangles belong to the row's current layout, so the layout is brought up to date
        // before the pool is searched. A pointer returned from here should be used before the
        // score is laid out again.
        context->CheckLayout();
        CENFStaff* row = context->GetCurrentStaff();
        for (int index : row->GetBarlineRects()) {
            CStaffRect* rect = row->GetRectPool()->GetAt(index);
            // The chunk alone does not settle the match: the two line flags must equal the request
            // exactly. Flags of 0 therefore mean a barline inside the line, not a barline of
            // whatever place.
            if (rect && rect->GetChunk() == barline &&
                (rect->GetFlags() & (CStaffRect::kLineStartBarline | CStaffRect::kLineEndBarline)) == flags)
                return rect;
        }
        return nullptr;
    }

    // Declared before the context, which holds its address: members are destroyed in reverse
    // order, so the view outlives the context.
    nvtest::CQuietScoreView view;
    std::unique_ptr<CScoreContext> context;
};

// One step of that name that leaves no step open; its undo, after the layout the view runs, gives the bytes back.
void ExpectOneStepThatUndoes(BarlineDocument& doc, unsigned stepName, const std::function<void()>& command,
                             bool changes = true) {
    const Bytes before = nvtest::SaveScoreBytes(doc.m_score);
    command();
    EXPECT_EQ(doc.m_operator.GetDepth(), 0);
    // Exactly one step is expected, so each call needs a fresh document whose setup recorded
    // nothing. A failed ASSERT leaves this helper but not the calling test.
    ASSERT_EQ(doc.m_undo.GetUndoStackLength(), 1);
    EXPECT_EQ(doc.m_undo.GetLastOperation()->GetStringID(), stepName);
    // With changes false the bytes are not compared here, yet the step must still be on the stack.
    // That is the case of type 4 asked to become 1 with the kind kept, where the result is 4
    // again.
    if (changes) {
        EXPECT_NE(nvtest::SaveScoreBytes(doc.m_score), before);
    }
    ASSERT_TRUE(doc.m_undo.Undo());
    doc.m_score.RearrangePages(nullptr);
    const Bytes undone = nvtest::SaveScoreBytes(doc.m_score);
    EXPECT_EQ(undone, before) << nvtest::DescribeDifference(before, undone);
}

// The first three rows keep 4, 7 and 8 against requests for 1, 2 and 3. The fourth has the flag
// off, the fifth starts from 0, which is no such kind, and the last shows that a request for 5
// replaces 4 even with the flag on.
TEST(ScoreContextBarlinesTest, AChangedTypeKeepsAnAlternateEndingKindOnlyWhenAskedAndAlreadyOne) {
    const struct {
        int current;
        int requested;
        bool keepAlternate;
        int expected;
    } cases[] = {
        {4, 1, true, 4}, {7, 2, true, 7}, {8, 3, true, 8}, {4, 1, false, 1}, {0, 1, true, 1}, {4, 5, true, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.current << " asked " << c.requested << " keep " << c.keepAlternate);
        BarlineDocument doc;
        CBarlineChunk* barline = doc.BarlineBefore(2);
        // Set directly, past the operator, so that this preparation leaves no undo step for the
        // helper to count. The layout that follows puts the score in the same state as the one
        // compared after the undo.
        barline->SetPropertyDirect(bpType, c.current);
        doc.m_score.RearrangePages(nullptr);
        ExpectOneStepThatUndoes(
            doc, 44117,
            [&] {
                // The type is checked inside the command because the helper has already undone the
                // change when it returns.
                doc.context->ChangeBarline(barline, c.requested, c.keepAlternate);
                EXPECT_EQ(barline->GetProperty(bpType), c.expected);
            },
            c.expected != c.current);
    }
}

TEST(ScoreContextBarlinesTest, ABarlineInsertedSplitsTheBarUnderItAndOneTakenAwayJoinsItsBars) {
    // Cuts through the second bar, whose beams and tie end at either side of the cut or run on into the next
    // bar: the undo gives every spanning symbol's pieces back under their ids, the redo the bytes after.
    for (const int eighths : {2, 4, 6}) {
        SCOPED_TRACE(testing::Message() << "cut at " << eighths << "/8 of the bar");
        BarlineDocument doc;
        doc.context->CheckLayout();
        CENFStaff* row = doc.context->GetCurrentStaff();
        CMeasure* second = row->GetMeasure(1);
        // The product is formed before the division: a width of 100 and 2 eighths give 200 / 8 =
        // 25, whereas 2 / 8 taken first would be 0 in integers and put every cut at the start of
        // the bar.
        const int x = row->GetRect().left + row->GetMeasureOffset(second) + second->GetCurrentWidth() * eighths / 8;
        const Bytes before = nvtest::SaveScoreBytes(doc.m_score);
        doc.context->InsertBarline(x, 2, false);
        EXPECT_EQ(doc.m_operator.GetDepth(), 0);
        ASSERT_EQ(doc.Bars(), 5);
        // The bar at index 1 is cut into indexes 1 and 2, so the new barline is the one that opens
        // bar 2.
        EXPECT_EQ(doc.BarlineBefore(2)->GetProperty(bpType), 2) << "the new barline has the type asked for";
        ASSERT_EQ(doc.m_undo.GetUndoStackLength(), 1);
        EXPECT_EQ(doc.m_undo.GetLastOperation()->GetStringID(), 44012u);
        // The redo is also laid out before its bytes are read, so both sides of that comparison
        // are taken after a layout.
        doc.m_score.RearrangePages(nullptr);
        const Bytes after = nvtest::SaveScoreBytes(doc.m_score);
        ASSERT_TRUE(doc.m_undo.Undo());
        doc.m_score.RearrangePages(nullptr);
        EXPECT_EQ(doc.Bars(), 4);
        const Bytes undone = nvtest::SaveScoreBytes(doc.m_score);
        EXPECT_EQ(undone, before) << nvtest::DescribeDifference(before, undone);
        ASSERT_TRUE(doc.m_undo.Redo());
        doc.m_score.RearrangePages(nullptr);
        const Bytes redone = nvtest::SaveScoreBytes(doc.m_score);
        EXPECT_EQ(redone, after) << nvtest::DescribeDifference(after, redone);
    }
    {
        BarlineDocument doc;
        CStaffRect* inside = doc.RectOf(doc.BarlineBefore(2), 0);
        ASSERT_NE(inside, nullptr);
        ExpectOneStepThatUndoes(doc, 44049, [&] {
            EXPECT_EQ(doc.context->DeleteBarline(inside), 0);
            EXPECT_EQ(doc.Bars(), 3);
        });
    }
}

TEST(ScoreContextBarlinesTest, TakingAwayALineEndBarlineAsksFirstAndCancelChangesNothing) {
    BarlineDocument doc;
    // The final barline opens no bar, so BarlineBefore cannot reach it; it is taken as the end of
    // the last bar.
    CBarlineChunk* last = doc.Manager()->GetSystemRef(doc.Bars() - 1)->GetEndBarline();
    CStaffRect* end = doc.RectOf(last, CStaffRect::kLineEndBarline);
    ASSERT_NE(end, nullptr);
    const Bytes before = nvtest::SaveScoreBytes(doc.m_score);
    nvtest::ModalAnswerer answerer;
    // The answer is queued before the call because DeleteBarline puts its question while it runs.
    answerer.Answer(QMessageBox::Cancel);
    EXPECT_EQ(doc.context->DeleteBarline(end), 0);
    // The return value is 0 here as it is for a barline really removed, so cancelling is proved by
    // the question seen, the equal bytes and the empty undo stack.
    ASSERT_EQ(answerer.Seen().size(), 1u);
    EXPECT_TRUE(answerer.Seen()[0].text.startsWith("Removing a barline at the end of a system"));
    EXPECT_EQ(nvtest::SaveScoreBytes(doc.m_score), before);
    EXPECT_EQ(doc.m_undo.GetUndoStackLength(), 0);
}

TEST(ScoreContextBarlinesTest, TheMarksOfAnAlternateEndingAreSetAndClearedAsOneStepEach) {
    {
        BarlineDocument doc;
        CBarlineChunk* barline = doc.BarlineBefore(2);
        ExpectOneStepThatUndoes(doc, 44122, [&] {
            doc.context->InsertBarlineAltRepeatEnd(barline);
            EXPECT_TRUE(barline->IsAltRepeatEnd());
        });
    }
    {
        BarlineDocument doc;
        CBarlineChunk* barline = doc.BarlineBefore(2);
        barline->SetAltRepeatEndDirect(true);
        ExpectOneStepThatUndoes(doc, 44123, [&] {
            doc.context->DeleteBarlineAltRepeatEnd(barline);
            EXPECT_FALSE(barline->IsAltRepeatEnd());
        });
    }
    {
        // An ending from the second bar to the third: removing it clears its closing mark as well.
        BarlineDocument doc;
        CBarlineChunk* start = doc.BarlineBefore(1);
        CBarlineChunk* closing = doc.BarlineBefore(2);
        start->SetAltRepeatNumDirect(1);
        closing->SetAltRepeatEndDirect(true);
        // Makes sure the two marks are a pair before the command runs; otherwise a closing mark
        // left standing could come from the setup and not from the removal.
        ASSERT_EQ(start->FindAltRepeatEnd(), closing);
        ExpectOneStepThatUndoes(doc, 44123, [&] {
            doc.context->DeleteBarlineAltRepeat(start);
            EXPECT_EQ(start->GetAltRepeatMask(), 0u);
            EXPECT_FALSE(closing->IsAltRepeatEnd());
        });
    }
}

TEST(ScoreContextBarlinesTest, VoiceUsageIsReadForThePartAndTheLine) {
    BarlineDocument doc;
    // Both tables start at zero, so an entry the calls do not write adds nothing to the sums. Row
    // 0 is the one summed, as the score has a single row.
    int part[100][4] = {};
    int line[100][4] = {};
    doc.context->GetVoiceUsageInPart(part);
    doc.context->GetVoiceUsageInSystem(line);
    int partVoices = 0;
    int lineVoices = 0;
    for (int v = 0; v < 4; ++v) {
        partVoices += part[0][v];
        lineVoices += line[0][v];
    }
    // Guards the comparison below, which two empty tables would also pass with 0 equal to 0.
    EXPECT_GT(partVoices, 0) << "the row holds music";
    EXPECT_EQ(lineVoices, partVoices) << "the one line holds the whole part";
}

} // namespace score_context_barlines_test
