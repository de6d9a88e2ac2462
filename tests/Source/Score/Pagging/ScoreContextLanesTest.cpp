// The editing context's velocity and tempo lanes: the mode byte and what a lane in front does to the palette's
// tool, the tempo-rubato points a click or a drag in the tempo lane places (one undo step each, nested in a
// caller's), and which of the whole-score commands make the next reader lay the score out again.
#include "Source/Operations/UndoManager.h"
#include "Source/Score/DurationChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/Pagging/EMFPalettes.h"
#include "Source/Score/Pagging/ENFStaff.h"
#include "Source/Score/Pagging/ENFSystem.h"
#include "Source/Score/Pagging/ScoreContext.h"
#include "Source/Score/Score.h"
#include "Source/Score/TempoChunks.h"
#include "Source/Score/VerticalEvent.h"
#include "tests/support/AtomHarness.h"
#include "tests/support/QtApp.h"
#include "tests/support/ScoreBuilder.h"
#include "tests/support/ScoreTestDoubles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace score_context_lanes_test {

using namespace nv;

// The bottom and the top of the tempo lane, as lane pitches.
constexpr int kLaneBottom = 0x7FF900;
// Both ends belong to the lane. The click test expects 150 per mille at this pitch and -150 at
// kLaneBottom, and no point at all one pitch beyond either end.
constexpr int kLaneTop = 0x800F00;
// A pitch of the lane taken on the current staff carries this flag.
constexpr int kCurrentStaffFlag = 0x08000000;

// One row of eight bars of music, laid out, with a context whose operator records into the undo list.
struct LaneDocument : nvtest::CAtomTestDocument {
    // The order matters: the application and a reset palette come first, the score is paged before
    // the context is made, and CheckLayout comes last so that Row() and the measure offsets can be
    // read as soon as the constructor returns.
    LaneDocument() {
        nvtest::EnsureApplication();
        CEMFPalettes::GetInstance()->Reset();
        nvtest::BuildMusicScore(m_score, 1, 8);
        m_score.RearrangePages(nullptr);
        context = std::make_unique<CScoreContext>(&m_score, &m_operator, &view);
        context->SetZoom(100);
        context->CheckLayout();
    }
    // The palette is a process-wide singleton, so a tool or mode set by one test would otherwise
    // carry over into the next document.
    ~LaneDocument() override { CEMFPalettes::GetInstance()->Reset(); }
    // The current staff is dereferenced without a check. That relies on the CheckLayout in the
    // constructor and on the score having a single row.
    CENFStaff& Row() { return *context->GetCurrentStaff(); }
    CMeasure* Measure(int i) { return Row().GetMeasure(i); }
    // The chunks of a tag in a measure, in order.
    template <typename T> std::vector<T*> Chunks(CMeasure* measure, unsigned tag) {
        // The tag comparison is the sole guard for the static_cast, so T has to be the class that
        // carries the tag passed in.
        std::vector<T*> found;
        for (CMeasureChunk* chunk : measure->GetChunks())
            if (chunk->GetTag() == tag)
                found.push_back(static_cast<T*>(chunk));
        return found;
    }
    // Events without notes are left out, so neighbours in the result need not be neighbours in the
    // measure. Callers check the size before they index.
    std::vector<CVerticalEventChunk*> Chords(CMeasure* measure) {
        std::vector<CVerticalEventChunk*> chords;
        for (CVerticalEventChunk* event : Chunks<CVerticalEventChunk>(measure, CVerticalEventChunk::kTag))
            if (event->GetNumberNotes() > 0)
                chords.push_back(event);
        return chords;
    }
    // The row x of a symbol, as the lanes measure it.
    int X(CMeasure* measure, const CMeasureChunk* chunk) {
        // The result is relative to the row: the measure's offset in the row plus the symbol's
        // position within the measure. UpdateTempoRubatoForTempoController takes this x, while
        // InsertTempoRubatoForTempoController takes the one from ClickX.
        return Row().GetMeasureOffset(measure) + chunk->GetCurrentPos();
    }
    // The same place as a click gives it (the row's left edge on the page added).
    int ClickX(CMeasure* measure, const CMeasureChunk* chunk) { return Row().GetRect().left + X(measure, chunk); }

    // The view is declared before the context, which holds a pointer to it. Members are destroyed
    // in reverse order, so the context goes first and its pointer stays valid to the end.
    nvtest::CQuietScoreView view;
    std::unique_ptr<CScoreContext> context;
};

// The mode and the chosen lane are two independent settings. The test first varies the mode with a
// lane fixed, then varies the lane with a mode fixed, and checks each time that the other one
// stays.
TEST(ScoreContextLanesTest, ModeAndLaneBitsAreKeptApart) {
    LaneDocument doc;
    CScoreContext& c = *doc.context;
    EXPECT_TRUE(c.GrCtIsInvisible());
    EXPECT_EQ(c.GrCtGetData(), 0);
    EXPECT_TRUE(c.GrCtCanVelocity());
    EXPECT_TRUE(c.GrCtCanTempo());

    // A lane is chosen before the loop so that each mode change has something it could disturb.
    // With no lane, the data would be 0 before and after, and the check would show nothing.
    c.GrCtSetVelocity();
    const struct {
        int mode;
        bool invisible, background, foreground, transparent, anyForeground;
    } modes[] = {
        {CScoreContext::kGrCtBackground, false, true, false, false, false},
        {CScoreContext::kGrCtForeground, false, false, true, false, true},
        {CScoreContext::kGrCtForegroundTransparent, false, false, false, true, true},
        {CScoreContext::kGrCtInvisible, true, false, false, false, false},
    };
    for (const auto& m : modes) {
        c.GrCtSetMode(m.mode);
        EXPECT_EQ(c.GrCtGetMode(), m.mode);
        EXPECT_EQ(c.GrCtIsInvisible(), m.invisible) << m.mode;
        EXPECT_EQ(c.GrCtIsBackground(), m.background) << m.mode;
        EXPECT_EQ(c.GrCtIsForeground(), m.foreground) << m.mode;
        EXPECT_EQ(c.GrCtIsForegroundTransparent(), m.transparent) << m.mode;
        EXPECT_EQ(c.GrCtIsForegroundAny(), m.anyForeground) << m.mode;
        EXPECT_EQ(c.GrCtGetData(), CScoreContext::kGrCtVelocity) << "the mode leaves the lane";
    }

    // Choosing a lane keeps the mode; only one lane is chosen at a time.
    c.GrCtSetMode(CScoreContext::kGrCtBackground);
    // The mode is background at this point, not the invisible one a fresh context starts with, so
    // a lane change that reset the mode would be noticed.
    c.GrCtSetTempo();
    EXPECT_TRUE(c.GrCtIsTempo());
    EXPECT_FALSE(c.GrCtIsVelocity());
    // A lane can be asked for while it is not the chosen one: tempo is now refused, and velocity
    // is on offer again because choosing tempo replaced it.
    EXPECT_FALSE(c.GrCtCanTempo());
    EXPECT_TRUE(c.GrCtCanVelocity());
    EXPECT_TRUE(c.GrCtIsBackground());
    c.GrCtUnsetTempo();
    EXPECT_EQ(c.GrCtGetData(), 0);
    EXPECT_TRUE(c.GrCtIsBackground());
    c.GrCtSetVelocity();
    c.GrCtUnsetVelocity();
    EXPECT_EQ(c.GrCtGetData(), 0);
    // With no lane chosen, neither lane claims extra height.
    EXPECT_EQ(c.GrCtGetAddHeightVelocity(), 0);
    EXPECT_EQ(c.GrCtGetAddHeightTempo(), 0);
}

// The tool and its mode bits are read before the lane comes forward, expected to be zero while it
// is in front, and compared with the saved values once it is in the background.
TEST(ScoreContextLanesTest, ALaneInFrontSetsTheToolAsideUntilItGoesBehind) {
    LaneDocument doc;
    CEMFPalettes* palettes = CEMFPalettes::GetInstance();
    // A new start in insert mode, the quarter note chosen.
    palettes->ResetToInitialState();
    palettes->UpdateCommandsState(16403);
    const unsigned long long mode = palettes->GetMode() & CEMFPalettes::kToolMask;
    const unsigned tool = palettes->GetActiveCommand();
    // Both values must start non-zero. Otherwise the zeros expected under the lane in front would
    // hold without anything having been set aside.
    ASSERT_NE(mode, 0u);
    ASSERT_NE(tool, 0u);

    doc.context->GrCtSetMode(CScoreContext::kGrCtForeground);
    EXPECT_EQ(palettes->GetMode() & CEMFPalettes::kToolMask, 0u) << "no tool acts under a lane in front";
    EXPECT_EQ(palettes->GetActiveCommand(), 0u);

    doc.context->GrCtSetMode(CScoreContext::kGrCtBackground);
    EXPECT_EQ(palettes->GetMode() & CEMFPalettes::kToolMask, mode);
    EXPECT_EQ(palettes->GetActiveCommand(), tool);
}

TEST(ScoreContextLanesTest, ADragAcrossTwoChordsReplacesTheSpansRubatoPointsByOneHiddenPointPerChord) {
    LaneDocument doc;
    CMeasure* measure = doc.Measure(1);
    std::vector<CVerticalEventChunk*> chords = doc.Chords(measure);
    ASSERT_GE(chords.size(), 3u);
    // The span runs from just before the first chord to the second one; the third chord lies outside it.
    const int x1 = doc.X(measure, chords[0]) - 1;
    // A span leaves out its start and takes in its end. Starting one unit left of the first chord
    // therefore includes that chord, and ending exactly on the second includes that one too.
    const int x2 = doc.X(measure, chords[1]);
    // A rubato point inside the span (between the two chords) and one after it.
    const int inside = (chords[0]->GetLogicalPos() + chords[1]->GetLogicalPos()) / 2;
    // The two points get different values, 40 and -40, so that the one inside the span can be
    // recognised by its value after the undo.
    CTempoRubatoChunk* within = CTempoRubatoChunk::Create(nullptr, measure, inside, doc.m_IDGen.GetNewID(), 40);
    CTempoRubatoChunk* after =
        CTempoRubatoChunk::Create(nullptr, measure, chords[2]->GetLogicalPos(), doc.m_IDGen.GetNewID(), -40);
    ASSERT_NE(within, nullptr);
    ASSERT_NE(after, nullptr);
    // The new points need a fresh layout before their x can be read, and the measure and chords
    // are then looked up again for the checks below.
    doc.m_score.RearrangePages(nullptr);
    doc.context->CheckLayout();
    measure = doc.Measure(1);
    chords = doc.Chords(measure);
    // These two checks confirm the setup: the point lies after the excluded start and no further
    // than the included end, so the drag has to replace it.
    ASSERT_LT(x1, doc.X(measure, within));
    ASSERT_LE(doc.X(measure, within), x2);

    const int steps = doc.m_undo.GetUndoStackLength();
    const int lane = CTempoRubatoChunk::GetPitchForPermill(100);
    // The pitch is passed with the current-staff flag, yet the expected value further down is
    // computed from the bare lane pitch, so the flag must not change the resulting per mille.
    ASSERT_TRUE(doc.context->UpdateTempoRubatoForTempoController(x1, lane | kCurrentStaffFlag, x2));
    EXPECT_EQ(doc.m_undo.GetUndoStackLength(), steps + 1) << "one undo step";

    std::vector<std::pair<int, int>> points; // (position, per mille)
    for (CTempoRubatoChunk* point : doc.Chunks<CTempoRubatoChunk>(measure, CTempoRubatoChunk::kTag)) {
        if (point == after)
            continue;
        EXPECT_TRUE(point->IsHidden());
        points.emplace_back(point->GetLogicalPos(), point->GetChange());
    }
    // The expected value is converted back from the pitch instead of being written as 100, so
    // rounding in the pitch scale cannot fail the test.
    const int permill = CTempoRubatoChunk::GetPermillForPitch(lane);
    EXPECT_EQ(points, (std::vector<std::pair<int, int>>{{chords[0]->GetLogicalPos(), permill},
                                                        {chords[1]->GetLogicalPos(), permill}}));
    // Three points remain: one for each of the two chords in the span, plus the untouched one on
    // the third chord. The original point between the chords is gone.
    EXPECT_EQ(doc.Chunks<CTempoRubatoChunk>(measure, CTempoRubatoChunk::kTag).size(), 3u) << "the one after stays";

    // Dragged right to left over both chords (the place where a drag starts is never in its span), the same
    // points are replaced again.
    const int low = CTempoRubatoChunk::GetPitchForPermill(-100);
    // Going left, the excluded start is one unit right of the second chord and the included end,
    // x1 + 1, is exactly the first chord's x, so the span covers the same two chords.
    EXPECT_TRUE(doc.context->UpdateTempoRubatoForTempoController(x2 + 1, low, x1 + 1));
    for (CTempoRubatoChunk* point : doc.Chunks<CTempoRubatoChunk>(measure, CTempoRubatoChunk::kTag)) {
        if (point != after) {
            EXPECT_EQ(point->GetChange(), CTempoRubatoChunk::GetPermillForPitch(low));
        }
    }

    // Undone twice, the span holds its own point again.
    ASSERT_TRUE(doc.m_undo.Undo());
    // Each drag recorded its own step, so the first undo brings back the points of the first drag
    // and this one the state before it.
    ASSERT_TRUE(doc.m_undo.Undo());
    std::vector<int> changes;
    for (CTempoRubatoChunk* point : doc.Chunks<CTempoRubatoChunk>(measure, CTempoRubatoChunk::kTag))
        changes.push_back(point->GetChange());
    EXPECT_EQ(changes.size(), 2u);
    // The restored point is searched for by its value, not its pointer, so the check does not
    // depend on undo bringing back the same object.
    EXPECT_NE(std::find(changes.begin(), changes.end(), 40), changes.end());

    // An empty span changes nothing and opens no step.
    const int before = doc.m_undo.GetUndoStackLength();
    // Start and end coincide, so with the start excluded no place is left in the span.
    EXPECT_FALSE(doc.context->UpdateTempoRubatoForTempoController(x1, lane, x1));
    EXPECT_EQ(doc.m_undo.GetUndoStackLength(), before);
}

TEST(ScoreContextLanesTest, AClickInTheTempoLanePlacesOneHiddenPointAsOneUndoStep) {
    const int middle = CTempoRubatoChunk::GetPitchForPermill(0);
    const struct {
        const char* what;
        int lanePitch;
        bool placed;
        int permill;
    } cases[] = {
        {"middle of the lane", middle | kCurrentStaffFlag, true, 0},
        {"top of the lane", kLaneTop | kCurrentStaffFlag, true, 150},
        {"bottom of the lane", kLaneBottom, true, -150},
        {"above the lane", kLaneTop + 1, false, 0},
        {"below the lane", kLaneBottom - 1, false, 0},
    };
    // Each case gets a new document, so points and undo steps from one click do not count towards
    // the next.
    for (const auto& c : cases) {
        LaneDocument doc;
        CMeasure* measure = doc.Measure(2);
        std::vector<CVerticalEventChunk*> chords = doc.Chords(measure);
        ASSERT_GE(chords.size(), 2u);
        // The x is halfway between two chords in page coordinates. The placed point must therefore
        // fall strictly between their logical positions, which shows that the row's left edge was
        // taken off again.
        const int x = (doc.ClickX(measure, chords[0]) + doc.ClickX(measure, chords[1])) / 2;
        const size_t before = doc.Chunks<CTempoRubatoChunk>(measure, CTempoRubatoChunk::kTag).size();
        const int steps = doc.m_undo.GetUndoStackLength();

        doc.context->InsertTempoRubatoForTempoController(x, c.lanePitch);

        const std::vector<CTempoRubatoChunk*> points = doc.Chunks<CTempoRubatoChunk>(measure, CTempoRubatoChunk::kTag);
        ASSERT_EQ(points.size(), before + (c.placed ? 1 : 0)) << c.what;
        EXPECT_EQ(doc.m_undo.GetUndoStackLength(), steps + (c.placed ? 1 : 0)) << c.what;
        // A click outside the lane has no new point to look at, and points.back() on an empty list
        // would be undefined.
        if (!c.placed)
            continue;
        const CTempoRubatoChunk* point = points.back();
        EXPECT_TRUE(point->IsHidden()) << c.what;
        EXPECT_EQ(point->GetChange(), c.permill) << c.what;
        EXPECT_GT(point->GetLogicalPos(), chords[0]->GetLogicalPos()) << c.what;
        EXPECT_LT(point->GetLogicalPos(), chords[1]->GetLogicalPos()) << c.what;
    }
}

// An outer operation is opened around one click and one drag. The undo list may grow by one step
// in total, although each call alone would add its own.
TEST(ScoreContextLanesTest, TheRubatoStepNestsInACallersStep) {
    LaneDocument doc;
    CMeasure* measure = doc.Measure(2);
    std::vector<CVerticalEventChunk*> chords = doc.Chords(measure);
    ASSERT_GE(chords.size(), 2u);
    const int steps = doc.m_undo.GetUndoStackLength();
    doc.m_operator.BeginOperation(63503);
    doc.context->InsertTempoRubatoForTempoController(doc.ClickX(measure, chords[0]) + 2,
                                                     CTempoRubatoChunk::GetPitchForPermill(50));
    // The span is one unit wide and ends on the second chord, so it holds exactly that chord and
    // adds one point. With the point from the click, that makes the two counted below.
    doc.context->UpdateTempoRubatoForTempoController(
        doc.X(measure, chords[1]) - 1, CTempoRubatoChunk::GetPitchForPermill(50), doc.X(measure, chords[1]));
    doc.m_operator.FinishOperation();
    EXPECT_EQ(doc.m_undo.GetUndoStackLength(), steps + 1);
    const size_t placed = doc.Chunks<CTempoRubatoChunk>(measure, CTempoRubatoChunk::kTag).size();
    EXPECT_EQ(placed, 2u);
    // A single undo has to remove both points, which shows that the two edits were recorded in the
    // caller's step.
    ASSERT_TRUE(doc.m_undo.Undo());
    EXPECT_TRUE(doc.Chunks<CTempoRubatoChunk>(measure, CTempoRubatoChunk::kTag).empty());
}

// The seen layout counter is the signal here: zero means the next reader must lay the score out
// again, and any other value means the layout still stands.
TEST(ScoreContextLanesTest, NormalisedTemposAreLaidOutAgainAndNormalisedVelocitiesAreNot) {
    LaneDocument doc;
    CMeasure* measure = doc.Measure(0);
    CTempoMarkChunk* slow = CTempoMarkChunk::Create(nullptr, measure, 1000, doc.m_IDGen.GetNewID());
    CTempoMarkChunk* fast = CTempoMarkChunk::Create(nullptr, measure, 20000, doc.m_IDGen.GetNewID());
    ASSERT_NE(slow, nullptr);
    ASSERT_NE(fast, nullptr);
    slow->OpSetBPM(nullptr, 60);
    fast->OpSetBPM(nullptr, 140);
    std::vector<CVerticalEventChunk*> chords = doc.Chords(doc.Measure(1));
    ASSERT_GE(chords.size(), 2u);
    chords[0]->SetVelocity(nullptr, 40);
    chords[1]->SetVelocity(nullptr, 100);
    doc.m_score.RearrangePages(nullptr);
    doc.context->CheckLayout();
    // The counter must be non-zero beforehand, or the later zero would not show that the tempo
    // command had reset it.
    ASSERT_NE(doc.context->GetSeenLayoutCounter(), 0u);

    const int steps = doc.m_undo.GetUndoStackLength();
    doc.context->NormalizeVelocity(0.4);
    EXPECT_EQ(doc.m_undo.GetUndoStackLength(), steps + 1);
    // The chords were set to 40 and 100, a spread of 60. Normalising has to bring them closer
    // together, and the exact result is left open.
    EXPECT_LT(chords[1]->GetVelocity() - chords[0]->GetVelocity(), 60);
    EXPECT_NE(doc.context->GetSeenLayoutCounter(), 0u) << "velocities move nothing on the page";

    doc.context->NormalizeTempo(0.4);
    EXPECT_EQ(doc.m_undo.GetUndoStackLength(), steps + 2);
    // The marks were set to 60 and 140, a spread of 80, which has to shrink in the same way.
    EXPECT_LT(fast->GetBPM() - slow->GetBPM(), 80);
    EXPECT_EQ(doc.context->GetSeenLayoutCounter(), 0u) << "the next reader lays the score out again";

    // Nothing left to normalise: no step, and the layout stays.
    doc.context->CheckLayout();
    // The layout was just brought up to date, so the counter is non-zero again. The measure holds
    // tempo marks but no rubato points, so this command has nothing to do and must leave both
    // counter and undo list alone.
    doc.context->ClearTempo();
    EXPECT_EQ(doc.m_undo.GetUndoStackLength(), steps + 2) << "no rubato point to clear";
    EXPECT_NE(doc.context->GetSeenLayoutCounter(), 0u);
}

// Two stems get the same fixed voice and one of them is selected. The other serves as the control
// that shows the command keeps to the selection.
TEST(ScoreContextLanesTest, DefaultVoicesGivesTheSelectedStemsTheirVoicesBackInOneStep) {
    LaneDocument doc;
    std::vector<CVerticalEventChunk*> chords = doc.Chords(doc.Measure(1));
    ASSERT_GE(chords.size(), 2u);
    CDurationChunk* fixed = chords[0]->GetStem(0);
    CDurationChunk* unselected = chords[1]->GetStem(0);
    ASSERT_NE(fixed, nullptr);
    ASSERT_NE(unselected, nullptr);
    fixed->SetPermanentVoice(nullptr, 1);
    unselected->SetPermanentVoice(nullptr, 1);
    fixed->Select();
    const int steps = doc.m_undo.GetUndoStackLength();

    doc.context->DefaultVoices();

    // A permanent voice of -1 means that none is fixed.
    EXPECT_EQ(fixed->GetPermanentVoice(), -1);
    EXPECT_EQ(unselected->GetPermanentVoice(), 1) << "only the selection changes";
    EXPECT_EQ(doc.m_undo.GetUndoStackLength(), steps + 1);
    // A step left open would take in whatever is edited next, so the operator must have none once
    // the command returns.
    EXPECT_EQ(doc.m_operator.GetOpenStep(), nullptr) << "every bracket it opened is closed";
    ASSERT_TRUE(doc.m_undo.Undo());
    EXPECT_EQ(fixed->GetPermanentVoice(), 1);
}

} // namespace score_context_lanes_test
