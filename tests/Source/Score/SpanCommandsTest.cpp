// The score-wide property commands of the spanning symbols: every symbol of the kind in every part and row takes
// the value, others are left alone, and the whole change is one undo step under the command's name.
#include "Source/Operations/ScoreOperator.h"
#include "Source/Score/Measure.h"
#include "Source/Score/Score.h"
#include "Source/Score/SlurChunk.h"
#include "Source/Score/Staff.h"
#include "Source/Score/System.h"
#include "Source/Score/SystemManager.h"
#include "Source/Score/TrillChunk.h"
#include "Source/UI/Strings/StringIds.h"
#include "tests/support/AtomHarness.h"
#include "tests/support/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace span_commands_test {

using namespace nv;
using nvtest::Bytes;

// Two parts of two rows and two bars, each row with one slur and one trill over its first bar.
class SpanCommandsTest : public ::testing::Test {
protected:
    SpanCommandsTest() {
        for (int p = 0; p < 2; ++p) {
            CSystemManager* manager = nvtest::BuildMusicScore(doc.m_score, 2, 2);
            for (int row = 0; row < 2; ++row) {
                CMeasure* m = manager->GetSystemRef(0)->GetMeasureRef(static_cast<size_t>(row));
                CScoreOperator op(nullptr, nullptr, doc.m_score.GetIDGen());
                slurs.push_back(CSlurChunkData::Create(&op, m, 10, m, 20000));
                trills.push_back(CTrillChunkData::Create(&op, m, 10, m, 20000));
            }
        }
    }

    nvtest::CAtomTestDocument doc;
    std::vector<CSlurChunkData*> slurs;
    std::vector<CTrillChunkData*> trills;
};

TEST_F(SpanCommandsTest, EveryPartAndRowChangesInOneStep) {
    ASSERT_EQ(slurs.size(), 4u);
    for (size_t i = 0; i < slurs.size(); ++i) {
        ASSERT_NE(slurs[i], nullptr);
        ASSERT_NE(trills[i], nullptr);
    }
    struct Command {
        const char* name;
        std::function<void(CScoreOperator*)> run;
        unsigned stringId;
        std::function<bool()> applied;
    };
    const Command commands[] = {
        {"slurs", [&](CScoreOperator* op) { doc.m_score.ChangeAllSlurs(op, 40, false); }, IDS_SLUR_PROPERTIES,
         [&] {
             for (CSlurChunkData* s : slurs)
                 if (s->GetExtendDurationValue() != 40 || !s->IsExtendDurationOff())
                     return false;
             return true;
         }},
        {"trills", [&](CScoreOperator* op) { doc.m_score.ChangeAllTrillsProp(op, 21); }, IDS_TRILL_PROPERTIES,
         [&] {
             for (CTrillChunkData* t : trills)
                 if (t->GetValue() != 21)
                     return false;
             return true;
         }},
    };
    for (const Command& c : commands) {
        const Bytes before = nvtest::SaveScoreBytes(doc.m_score);
        const int steps = doc.m_undo.GetUndoStackLength();
        c.run(&doc.m_operator);
        EXPECT_EQ(doc.m_undo.GetUndoStackLength(), steps + 1) << c.name;
        ASSERT_NE(doc.m_undo.GetLastOperation(), nullptr);
        EXPECT_EQ(doc.m_undo.GetLastOperation()->GetStringID(), c.stringId) << c.name;
        EXPECT_TRUE(c.applied()) << c.name;
        const Bytes after = nvtest::SaveScoreBytes(doc.m_score);
        ASSERT_TRUE(doc.m_undo.Undo());
        EXPECT_EQ(nvtest::SaveScoreBytes(doc.m_score), before) << c.name;
        ASSERT_TRUE(doc.m_undo.Redo());
        EXPECT_EQ(nvtest::SaveScoreBytes(doc.m_score), after) << c.name;
    }
    // The slur command leaves the trills' values, the trill command the slurs' extend durations.
    EXPECT_EQ(slurs[3]->GetExtendDurationValue(), 40);
    EXPECT_EQ(trills[0]->GetValue(), 21);

    // Without an operator the change is made directly.
    doc.m_score.ChangeAllTrillsProp(nullptr, 5);
    for (CTrillChunkData* t : trills)
        EXPECT_EQ(t->GetValue(), 5);
}

} // namespace span_commands_test
