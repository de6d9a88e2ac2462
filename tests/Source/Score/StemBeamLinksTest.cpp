// Beam connections made by hand: a stem joins the beam of its neighbour in the voice (or a new one) and starts,
// ends or bridges it; beams break at a stem or join. Every connection is one step that undoes byte-identically.
#include "Source/Score/BeamChunk.h"
#include "Source/Score/Staff.h"
#include "Source/Score/StemChunk.h"
#include "tests/Source/Score/ChordTestUtil.h"
#include "tests/support/AtomHarness.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace stem_beam_links_test {

using namespace nv;
using nvtest::CChordFixture;
using nvtest::CheckEditRoundTrip;

// Five eighths in voice 0 of one measure, on rising steps.
struct CFiveEighths : CChordFixture {
    CFiveEighths() {
        for (int i = 0; i < 5; ++i) {
            stems.push_back(Stem(ENF_DURATION_EIGHTH, {2 + i}));
            Event(Measure(), 5000 * (i + 1), stems.back());
        }
    }
    // Beams over stems given as groups of one label: stems with the same label >= 0 share a beam.
    void BeamAs(const std::vector<int>& labels) {
        for (int label = 0; label < 5; ++label) {
            std::vector<CDurationChunk*> group;
            for (size_t i = 0; i < labels.size(); ++i)
                if (labels[i] == label)
                    group.push_back(stems[i]);
            if (!group.empty())
                Beam(group);
        }
    }
    // Per stem: the index of the first stem of its beam, -1 when it has none.
    std::vector<int> Labels() const {
        std::vector<int> labels;
        for (const CStemChunk* stem : stems) {
            const CBeamChunkData* beam = stem->GetBeam();
            int label = -1;
            for (size_t i = 0; beam && label < 0 && i < stems.size(); ++i)
                if (stems[i] == beam->GetFirstStem())
                    label = static_cast<int>(i);
            labels.push_back(label);
        }
        return labels;
    }
    std::vector<CStemChunk*> stems;
};

enum Connection { cNext, cPrev, cBoth };

TEST(StemBeamLinksTest, ConnectionsJoinStartEndOrBridgeBeams) {
    struct Case {
        const char* name;
        Connection connection;
        int stem;
        std::vector<int> before;
        std::vector<int> after;
    };
    const Case cases[] = {
        {"next joins the next stem's beam", cNext, 1, {-1, -1, 2, 2, -1}, {-1, 1, 1, 1, -1}},
        {"next without a beam after starts a new one", cNext, 1, {-1, -1, -1, -1, -1}, {-1, 1, -1, -1, -1}},
        {"next inside a beam breaks it before the stem", cNext, 2, {0, 0, 0, 0, 0}, {0, 0, 2, 2, 2}},
        {"next leaves the beam the stem had", cNext, 1, {0, 0, 2, 2, -1}, {0, 1, 1, 1, -1}},
        {"prev joins the previous stem's beam", cPrev, 2, {0, 0, -1, -1, -1}, {0, 0, 0, -1, -1}},
        {"prev without a beam before starts a new one", cPrev, 1, {-1, -1, -1, -1, -1}, {-1, 1, -1, -1, -1}},
        {"prev inside a beam breaks it after the stem", cPrev, 1, {0, 0, 0, 0, 0}, {0, 0, 2, 2, 2}},
        {"both bridges two beams", cBoth, 2, {0, 0, -1, 3, 3}, {0, 0, 0, 0, 0}},
        {"both joins the next beam alone", cBoth, 2, {-1, -1, -1, 3, 3}, {-1, -1, 2, 2, 2}},
        {"both joins the previous beam alone", cBoth, 2, {0, 0, -1, -1, -1}, {0, 0, 0, -1, -1}},
        {"both without beams starts a new one", cBoth, 2, {-1, -1, -1, -1, -1}, {-1, -1, 2, -1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CFiveEighths f;
        f.BeamAs(c.before);
        ASSERT_EQ(f.Labels(), c.before);
        CStemChunk* stem = f.stems[static_cast<size_t>(c.stem)];
        EXPECT_TRUE(CheckEditRoundTrip(f, [&](CScoreOperator& op) {
            if (c.connection == cNext)
                stem->ConnectWithNextBeam(&op);
            else if (c.connection == cPrev)
                stem->ConnectWithPrevBeam(&op);
            else
                stem->ConnectWithBothBeams(&op);
        }));
        EXPECT_EQ(f.Labels(), c.after);
    }
}

TEST(StemBeamLinksTest, BeamsOnlyJoinStemsOfTheSameGraceState) {
    CChordFixture f;
    CStemChunk* grace = f.Stem(ENF_DURATION_EIGHTH, {2});
    CStemChunk* plain = f.Stem(ENF_DURATION_EIGHTH, {3});
    CStemChunk* other = f.Stem(ENF_DURATION_EIGHTH, {4});
    f.Event(f.Measure(), 5000, grace)->SetGraceTypeDirect(GRACE_ACCIACCATURA);
    f.Event(f.Measure(), 10000, plain);
    f.Event(f.Measure(), 15000, other);
    CBeamChunkData* graceBeam = f.Beam({grace});
    f.m_operator.BeginOperation(IDS_PASTE);
    plain->ConnectWithPrevBeam(&f.m_operator);
    f.m_operator.FinishOperation();
    // The grace stem's beam is not the plain stem's to join: it got a beam of its own.
    ASSERT_NE(plain->GetBeam(), nullptr);
    EXPECT_NE(plain->GetBeam(), graceBeam);
    EXPECT_EQ(graceBeam->GetNumStems(), 1);
    f.m_operator.BeginOperation(IDS_PASTE);
    other->ConnectWithPrevBeam(&f.m_operator);
    f.m_operator.FinishOperation();
    EXPECT_EQ(other->GetBeam(), plain->GetBeam());
}

TEST(StemBeamLinksTest, BreakingAtAnEndOrJoiningItselfChangesNothing) {
    CFiveEighths f;
    f.BeamAs({0, 0, 0, -1, -1});
    CBeamChunkData* beam = f.stems[0]->GetBeam();
    const size_t symbols = f.Row()->GetLongChunks().size();
    const std::function<void(CScoreOperator&)> edits[] = {
        [&](CScoreOperator& op) { beam->BreakBeamAfterStem(&op, f.stems[2]); },
        [&](CScoreOperator& op) { beam->BreakBeamBeforeStem(&op, f.stems[0]); },
        // A stem the beam does not hold is no place to break it.
        [&](CScoreOperator& op) { beam->BreakBeamAfterStem(&op, f.stems[4]); },
        [&](CScoreOperator& op) { beam->JoinBeamWith(&op, beam); },
    };
    for (const auto& edit : edits) {
        const int steps = f.m_undo.GetUndoStackLength();
        f.m_operator.BeginOperation(IDS_PASTE);
        edit(f.m_operator);
        f.m_operator.FinishOperation();
        EXPECT_EQ(f.m_undo.GetUndoStackLength(), steps);
        EXPECT_EQ(f.Row()->GetLongChunks().size(), symbols);
        EXPECT_EQ(f.Labels(), (std::vector<int>{0, 0, 0, -1, -1}));
    }
}

TEST(StemBeamLinksTest, BeamCountsTowardsTheNeighbours) {
    CFiveEighths f;
    int left = -7;
    int right = -7;
    f.stems[1]->GetLeftRightBeams(left, right, false);
    EXPECT_EQ(left, 0);
    EXPECT_EQ(right, 0);

    f.BeamAs({0, 0, 0, -1, -1});
    f.stems[1]->SetDurationDirect(ENF_DURATION_16TH);
    struct Case {
        int direction;
        bool noExtra;
        int left;
        int right;
    };
    // More beams than both neighbours: its own count on the half-beam side, the neighbour's on the other.
    for (const Case& c : {Case{1, false, 1, 2}, Case{0, false, 2, 1}, Case{1, true, 1, 1}, Case{0, true, 1, 1}}) {
        f.stems[1]->SetParamDirect(STEM_PARAM_HALF_BEAM_DIRECTION, c.direction);
        f.stems[1]->GetLeftRightBeams(left, right, c.noExtra);
        EXPECT_EQ(left, c.left) << c.direction << c.noExtra;
        EXPECT_EQ(right, c.right) << c.direction << c.noExtra;
    }
    // Otherwise the smaller count on each side that has a neighbour; the first stem's left stays untouched.
    left = -7;
    f.stems[0]->GetLeftRightBeams(left, right, false);
    EXPECT_EQ(left, -7);
    EXPECT_EQ(right, 1);
    f.stems[2]->GetLeftRightBeams(left, right, false);
    EXPECT_EQ(left, 1);
}

} // namespace stem_beam_links_test
