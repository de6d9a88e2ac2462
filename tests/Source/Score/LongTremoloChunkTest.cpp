// Long tremolos: the record and its stems read back, the pair of stems (a third replaces the second), the derived
// answers, the pieces between the stems, and the undo round trips of creation, strokes and deletion.
#include "Source/Score/LongTremoloChunk.h"
#include "Source/IO/ENFSaver.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Score/Measure.h"
#include "Source/Score/Pagging/StaffRect.h"
#include "Source/Score/Staff.h"
#include "Source/Score/StemChunk.h"
#include "Source/Score/System.h"
#include "Source/Score/SystemManager.h"
#include "Source/Score/VerticalEvent.h"
#include "tests/Source/IO/Score/ScoreTestUtil.h"
#include "tests/support/AtomHarness.h"
#include "tests/support/ScoreBuilder.h"
#include "tests/support/ScoreTestDoubles.h"

#include <gtest/gtest.h>

#include <vector>

namespace long_tremolo_chunk_test {

using namespace nv;
using nvtest::Bytes;
using nvtest::Concat;
using nvtest::U32;
using nvtest::U8;

// One row of three bars of music, in a document whose operator records.
class LongTremoloScoreTest : public ::testing::Test {
protected:
    // The stem vectors hold bare pointers into the document's score, so an entry dangles once a
    // test deletes that stem. They are filled once here and do not follow later edits.
    LongTremoloScoreTest() {
        manager = nvtest::BuildMusicScore(doc.m_score, 1, 3);
        staff = manager->GetStaffRef(0);
        bar0 = StemsOf(0);
        bar1 = StemsOf(1);
    }

    // Walks the measure's chunks by tag from one vertical event to the next and keeps what stands
    // in slot 0 if it is a stem. Events with an empty slot 0 or another kind of chunk there are
    // passed over, so an index into the result counts stems, not events.
    std::vector<CStemChunk*> StemsOf(int bar) {
        CMeasure* measure = manager->GetSystemRef(static_cast<size_t>(bar))->GetMeasureRef(0);
        std::vector<CStemChunk*> stems;
        for (CMeasureChunk* c = measure->GetFirstChunk(CVerticalEventChunk::kTag); c;
             c = measure->GetNextChunk(c, CVerticalEventChunk::kTag))
            if (auto* stem = dynamic_cast<CStemChunk*>(static_cast<CVerticalEventChunk*>(c)->GetStem(0)))
                stems.push_back(stem);
        return stems;
    }

    // Takes the rectangles that the pieces make; the tests reach them through the indexes handed
    // back.
    CRectManager<CStaffRect> rects;
    nvtest::CAtomTestDocument doc;
    CSystemManager* manager = nullptr;
    CStaff* staff = nullptr;
    std::vector<CStemChunk*> bar0;
    std::vector<CStemChunk*> bar1;
};

// The pair is the last stem of bar 0 and the first of bar 1, so that the tremolo crosses a barline
// and needs a piece in each measure.
TEST_F(LongTremoloScoreTest, APairOfStemsWithPiecesBetweenThem) {
    ASSERT_GE(bar0.size(), 4u);
    ASSERT_FALSE(bar1.empty());
    CScoreOperator op(nullptr, nullptr, doc.m_score.GetIDGen());
    CLongTremoloChunkData* tremolo = CLongTremoloChunkData::CreateTremolo(&op, bar0[3], bar1[0]);
    ASSERT_NE(tremolo, nullptr);
    EXPECT_EQ(tremolo->GetFirstStem(), bar0[3]);
    EXPECT_EQ(tremolo->GetLastStem(), bar1[0]);
    EXPECT_EQ(tremolo->GetPair(bar1[0]), bar0[3]);
    EXPECT_EQ(bar0[3]->GetLongTremolo(), tremolo);
    EXPECT_TRUE(tremolo->IsUsefull());
    EXPECT_EQ(tremolo->GetVoice(), bar0[3]->GetVoice());
    // Direction comes from the first stem alone, while one hidden stem of the two is enough to
    // hide the tremolo.
    EXPECT_EQ(tremolo->IsInverted(), bar0[3]->IsStemDown());
    EXPECT_EQ(tremolo->IsHidden(), bar0[3]->IsHidden() || bar1[0]->IsHidden());

    // The pieces are made to match the stems first, and their positions are worked out after that;
    // the checks below read both results.
    tremolo->CheckMeasures();
    tremolo->RecalculateSelf();
    ASSERT_EQ(tremolo->GetPieces().size(), 2u) << "the stems lie in adjacent measures";
    // Only the outer edges are tied to stems: the front piece begins at the first stem and the
    // back piece ends at the second.
    EXPECT_EQ(tremolo->GetPieces().front()->GetBeginX(), bar0[3]->GetCurrentPos(-1));
    EXPECT_EQ(tremolo->GetPieces().back()->GetEndX(), bar1[0]->GetCurrentPos(-1));
    // The tip is the end the stem points to, the lower one for a stem that points down and the
    // upper one otherwise.
    const int tip = bar0[3]->IsStemDown() ? bar0[3]->GetDownEnd(true) : bar0[3]->GetUpEnd(true);
    EXPECT_EQ(tremolo->GetLeftEndHeight(), tip);
    std::list<int> indexes;
    tremolo->GetPieces().front()->CalculateChunkRectangles(&rects, 100, 512, indexes, 0);
    ASSERT_EQ(indexes.size(), 1u);
    EXPECT_EQ(rects.GetAt(indexes.front())->GetRect().top, 0x800F00);

    // A third stem replaces the second; the first stays. A stem of neither slot changes nothing.
    tremolo->AssociateDirect(bar0[2]);
    EXPECT_EQ(tremolo->GetFirstStem(), bar0[3]);
    EXPECT_EQ(tremolo->GetLastStem(), bar0[2]);
    EXPECT_EQ(bar1[0]->GetLongTremolo(), nullptr);
    // This stem lost its place to bar0[2] above, so taking it off must leave the new second stem
    // alone.
    tremolo->DeassociateDirect(bar1[0]);
    EXPECT_EQ(tremolo->GetLastStem(), bar0[2]);
    // With the second slot empty the tremolo still exists and keeps its first stem, but it counts
    // as hidden and of no use.
    tremolo->DeassociateDirect(bar0[2]);
    EXPECT_EQ(tremolo->GetLastStem(), nullptr);
    EXPECT_FALSE(tremolo->IsUsefull());
    EXPECT_TRUE(tremolo->IsHidden());
    tremolo->CheckMeasures();
    EXPECT_TRUE(tremolo->GetPieces().empty()) << "no pieces without both stems";

    // A stem that goes leaves no pointer behind.
    tremolo->AssociateDirect(bar0[1]);
    // The event is fetched while the stem still belongs to it. RemoveStem only detaches the stem,
    // so the test deletes it itself, and bar0[1] must not be used from here on.
    CVerticalEventChunk* ve = bar0[1]->GetVerticalEvent();
    ve->RemoveStem(bar0[1]);
    delete bar0[1];
    EXPECT_EQ(tremolo->GetLastStem(), nullptr);
    // The cast names the parameter type, which a bare nullptr would leave open between overloads.
    // Removal must also unlink the stem that is still in the first slot.
    tremolo->Remove(static_cast<CScoreObjectList*>(nullptr));
    EXPECT_EQ(bar0[3]->GetLongTremolo(), nullptr);
}

// The record ends with the ids of the first and the last stem, in that order, and one byte for the
// strokes, here 3.
TEST_F(LongTremoloScoreTest, TheRecordNamesBothStemsAndReadsBack) {
    CScoreOperator op(nullptr, nullptr, doc.m_score.GetIDGen());
    CLongTremoloChunkData* tremolo = CLongTremoloChunkData::CreateTremolo(&op, bar0[1], bar0[2]);
    ASSERT_NE(tremolo, nullptr);
    tremolo->SetPropertyDirect(lcpTremoloStrokes, 3);
    // The braces matter: with parentheses the line would declare a function instead of a saver.
    CENFSaver saver{CString()};
    tremolo->Save(saver);
    EXPECT_EQ(nvtest::SavedBytes(saver), nvtest::Record(CLongTremoloChunkData::kTag, tremolo->GetID(),
                                                        Concat({U32(staff->GetID()), U32(0), U32(0), U8(0),
                                                                U32(bar0[1]->GetID()), U32(bar0[2]->GetID()), U8(3)})));
    // The whole score writes, reads back and writes the same bytes, the stems linked again.
    const Bytes file = nvtest::FileOf(doc.m_score);
    // Without this check two empty results would compare equal below and prove nothing.
    ASSERT_FALSE(file.empty());
    EXPECT_EQ(nvtest::ReadAndSave(file), file);
}

// The steps build on each other: the strokes are set on the tremolo made first, and the deletion
// is undone at the end to see that both stems and strokes return.
TEST_F(LongTremoloScoreTest, CreationStrokesAndDeletionAreUndoSteps) {
    unsigned id = 0;
    EXPECT_TRUE(nvtest::CheckEditRoundTrip(doc, [&](CScoreOperator& op) {
        CLongTremoloChunkData* made = CLongTremoloChunkData::CreateTremolo(&op, bar0[3], bar1[0]);
        id = made ? made->GetID() : 0;
    }));
    // Looks the tremolo up by id at each use, since undo and redo may put another object in its
    // place and a kept pointer could then dangle.
    auto current = [&] { return dynamic_cast<CLongTremoloChunkData*>(staff->FindLongChunkByID(id)); };
    ASSERT_NE(current(), nullptr);
    auto layout = [&] { staff->CheckLongSymbols(); };
    // The edits below need this: the deletion takes the front piece, and calling front() on an
    // empty list is undefined.
    layout();
    EXPECT_TRUE(nvtest::CheckEditRoundTrip(
        doc, [&](CScoreOperator& op) { current()->SetProperty(&op, lcpTremoloStrokes, 3); }, {}, layout));
    // Removing one piece takes the whole tremolo with it, which the first stem's cleared link
    // shows.
    EXPECT_TRUE(nvtest::CheckEditRoundTrip(
        doc, [&](CScoreOperator& op) { current()->GetPieces().front()->Remove(&op, nullptr); }, {}, layout));
    EXPECT_EQ(bar0[3]->GetLongTremolo(), nullptr);
    // Undoes the deletion only. The strokes were set in an earlier step, so they are still 3.
    ASSERT_TRUE(doc.m_undo.Undo());
    layout();
    ASSERT_NE(current(), nullptr);
    EXPECT_EQ(current()->GetStrokes(), 3);
    EXPECT_EQ(current()->GetFirstStem(), bar0[3]);
    EXPECT_EQ(current()->GetLastStem(), bar1[0]);
    EXPECT_EQ(bar1[0]->GetLongTremolo(), current());
}

// Bar 0 holds a quarter chord, two beamed eighths and a quarter; bar 1 two beamed eighths, a quarter chord and a
// quarter.
TEST_F(LongTremoloScoreTest, TheCandidateIsTheNextStemOfTheVoiceWithTheSameValue) {
    // The cases index up to the fourth stem of a bar, so both sizes are checked before the table
    // is built.
    ASSERT_EQ(bar0.size(), 4u);
    ASSERT_EQ(bar1.size(), 4u);
    struct Case {
        const char* name;
        CStemChunk* stem;
        CStemChunk* expected;
    };
    // The last case has a further bar after it and still finds nothing, so the search stops at the
    // barline. CreateTremolo is less strict: the first test pairs a quarter with an eighth across
    // a barline.
    const Case cases[] = {
        {"quarter chord, then a quarter", bar1[2], bar1[3]},
        {"quarter chord, then an eighth", bar0[0], nullptr},
        {"beamed eighths", bar1[0], nullptr},
        {"last stem of the measure", bar1[3], nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.stem->GetLongTremoloCandidate(), c.expected);
    }

    CScoreOperator op(nullptr, nullptr, doc.m_score.GetIDGen());
    // Read before the pair is made, because pairing halves the value that the last check compares
    // with.
    const int whole = bar1[2]->GetLogTimeDur(false);
    ASSERT_NE(CLongTremoloChunkData::CreateTremolo(&op, bar1[2], bar1[3]), nullptr);
    EXPECT_TRUE(bar1[2]->IsInLongTremolo());
    EXPECT_TRUE(bar1[2]->IsFirstInTremolo());
    EXPECT_FALSE(bar1[3]->IsFirstInTremolo());
    EXPECT_EQ(bar1[2]->GetTremoloPair(), bar1[3]);
    EXPECT_EQ(bar1[3]->GetTremoloPair(), bar1[2]);
    EXPECT_EQ(bar1[2]->GetLongTremoloCandidate(), nullptr) << "already paired";
    EXPECT_EQ(bar1[2]->GetLogTimeDur(false), whole / 2) << "the two stems of a tremolo share the time of one";
}

} // namespace long_tremolo_chunk_test
