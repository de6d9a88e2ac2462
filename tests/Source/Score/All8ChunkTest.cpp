// Ottava lines: the record, the height of each subtype, the octave shift of the stems under one or more lines,
// the piece's rectangle and command, and the undo round trips of creation, moves and deletion.
#include "Source/Score/All8Chunk.h"
#include "Source/IO/ENFSaver.h"
#include "Source/IO/ScoreObjectList.h"
#include "Source/Operations/MeasureChunkAtoms.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Score/Measure.h"
#include "Source/Score/Pagging/StaffRect.h"
#include "Source/Score/Staff.h"
#include "Source/Score/StemChunk.h"
#include "Source/Score/System.h"
#include "Source/Score/SystemManager.h"
#include "Source/Score/VerticalEvent.h"
#include "Source/UI/Strings/StringIds.h"
#include "tests/support/AtomHarness.h"
#include "tests/support/ScoreBuilder.h"
#include "tests/support/ScoreTestDoubles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace all8_chunk_test {

using namespace nv;
using nvtest::Bytes;
using nvtest::Concat;
using nvtest::U16;
using nvtest::U32;
using nvtest::U8;

// Loads each record alone at one file version, checks the fields, then saves the line and compares
// the bytes. The body is thirteen common bytes, then subtype, voice and base position, twenty
// bytes together.
TEST(All8RecordTest, FieldsVoicesAndDamagedRecords) {
    const Bytes common = Concat({U32(0x11), U32(0x12), U32(0x13), U8(0)});
    Bytes cut = Concat({common, U16(5), U8(1), U32(0x08801000)});
    // Leaves three of the four bytes of the base position, so the record breaks off in its very
    // last field.
    cut.resize(cut.size() - 1);
    struct Case {
        const char* what;
        Bytes body;
        bool loads;
        int subType, voice, base;
    };
    // The voice byte is mapped on reading: 1 stays 1, 0xFF becomes -1 for all voices, and 4, which
    // names no slot, also becomes -1.
    const Case cases[] = {
        {"alto in voice 1", Concat({common, U16(5), U8(1), U32(0x08801200)}), true, 5, 1, 0x08801200},
        {"basso in all voices", Concat({common, U16(6), U8(0xFF), U32(0x087FFA00)}), true, 6, -1, 0x087FFA00},
        {"a voice outside the slots is all voices", Concat({common, U16(5), U8(4), U32(1)}), true, 5, -1, 1},
        {"a cut record is damaged", cut, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        nvtest::CByteStream stream(
            Concat({nvtest::FileHeader(586), nvtest::Record(CAll8ChunkData::kTag, 0x40, c.body)}), true);
        CScoreObjectList objects;
        EXPECT_EQ(objects.Load(stream.Loader()), c.loads) << c.what;
        // A damaged record must not leave a partly filled line in the list, so the remaining
        // checks have nothing to work on.
        if (!c.loads) {
            EXPECT_TRUE(objects.empty()) << c.what;
            continue;
        }
        ASSERT_EQ(objects.size(), 1u) << c.what;
        auto* line = dynamic_cast<CAll8ChunkData*>(objects.front());
        ASSERT_NE(line, nullptr) << c.what;
        EXPECT_EQ(static_cast<int>(line->GetLongChunkSubType()), c.subType) << c.what;
        EXPECT_EQ(line->GetVoice(), c.voice) << c.what;
        EXPECT_EQ(line->GetBasePitchEx(), c.base) << c.what;
        // What it read, it writes again (the ids of the staff and the anchors come from the links, which a record
        // read alone does not have).
        CENFSaver saver{CString()};
        line->Save(saver);
        const Bytes written = nvtest::SavedBytes(saver);
        const Bytes record = nvtest::Record(CAll8ChunkData::kTag, 0x40, c.body);
        // The offset of the subtype: ten bytes ahead of the body plus the common part with its
        // ids.
        constexpr std::ptrdiff_t kKindFields = 10 + CLongChunkData::kCommonBodySize;
        ASSERT_EQ(written.size(), record.size()) << c.what;
        // Bytes are compared only for a line in a single voice. A voice byte of 4 was already
        // turned into -1 on loading, so the saver has no way to write the 4 back; for such lines
        // only the size is checked.
        if (c.voice >= 0) {
            EXPECT_TRUE(std::equal(written.begin() + kKindFields, written.end(), record.begin() + kKindFields))
                << c.what;
        }
        objects.DeleteAll();
    }
}

// One row of three bars of music (bar 0: a chord, two eighths, a quarter, a rest), in a document whose operator
// records.
class All8ScoreTest : public ::testing::Test {
protected:
    // Collects the stems in slot 0 of bar 0. The rest's entry is no CStemChunk, so the
    // dynamic_cast drops it and the chord, the two eighths and the quarter remain: four stems, in
    // order of position.
    All8ScoreTest() {
        manager = nvtest::BuildMusicScore(doc.m_score, 1, 3);
        staff = manager->GetStaffRef(0);
        m0 = manager->GetSystemRef(0)->GetMeasureRef(0);
        m1 = manager->GetSystemRef(1)->GetMeasureRef(0);
        for (CMeasureChunk* c = m0->GetFirstChunk(CVerticalEventChunk::kTag); c;
             c = m0->GetNextChunk(c, CVerticalEventChunk::kTag))
            if (auto* stem = dynamic_cast<CStemChunk*>(static_cast<CVerticalEventChunk*>(c)->GetStem(0)))
                bar0.push_back(stem);
    }

    // Both anchors lie in bar 0. The line comes back already laid out, so its stems and their
    // octave shifts can be read at once. It may return null, since a fatal ASSERT cannot be used
    // in a function that returns a value; callers therefore assert on the result.
    CAll8ChunkData* Make(int posA, int posB, LongChunkSubType sub) {
        CScoreOperator op(nullptr, nullptr, doc.m_score.GetIDGen());
        CAll8ChunkData* line = CAll8ChunkData::Create(&op, m0, posA, m0, posB, sub);
        EXPECT_NE(line, nullptr);
        if (line)
            line->CheckMeasures();
        return line;
    }

    // Comes before doc so that it outlives the score, whose pieces may still hold rectangles of
    // this pool.
    CRectManager<CStaffRect> rects;
    nvtest::CAtomTestDocument doc;
    CSystemManager* manager = nullptr;
    CStaff* staff = nullptr;
    CMeasure* m0 = nullptr;
    CMeasure* m1 = nullptr;
    // Borrowed pointers: the stems belong to the score, and an entry is stale once its stem is
    // deleted.
    std::vector<CStemChunk*> bar0;
};

TEST_F(All8ScoreTest, LinesShiftTheOctavesOfTheirStems) {
    ASSERT_EQ(bar0.size(), 4u);
    CAll8ChunkData* alto = Make(10, 30000, lcsOttavaAlto);
    ASSERT_NE(alto, nullptr);
    EXPECT_EQ(alto->GetBasePitchEx(), CAll8ChunkData::kAbovePosition);
    // Compares the order as well as the content: the line lists its stems as they follow each
    // other in the bar.
    EXPECT_EQ(alto->GetStems(), bar0);
    for (CStemChunk* stem : bar0)
        EXPECT_EQ(stem->GetOctavaModifier(), 1);

    // A second line over the first two stems only.
    const int second = bar0[1]->GetVerticalEvent()->GetLogicalPos() + 1;
    // `shifted` is the sum over both lines for the first two stems. With the alto line's 1 already
    // there, a basso adds -1 and gives 0, a second alto adds 1 and gives 2.
    struct Case {
        LongChunkSubType sub;
        int base;
        int shifted;
    };
    for (const Case c : {Case{lcsOttavaBasso, CAll8ChunkData::kBelowPosition, 0},
                         Case{lcsOttavaAlto, CAll8ChunkData::kAbovePosition, 2}}) {
        // The right anchor lies one unit past the second stem, so the new line takes in stems 0
        // and 1 but not stem 2, which has to keep the shift of 1 from the long line alone.
        CAll8ChunkData* other = Make(10, second, c.sub);
        ASSERT_NE(other, nullptr);
        EXPECT_EQ(other->GetBasePitchEx(), c.base);
        EXPECT_EQ(bar0[0]->GetOctavaModifier(), c.shifted) << c.sub;
        EXPECT_EQ(bar0[1]->GetOctavaModifier(), c.shifted) << c.sub;
        EXPECT_EQ(bar0[2]->GetOctavaModifier(), 1) << c.sub;
        // Taking the second line away must undo its share of the shift immediately. It also gives
        // the next round the same start, with only the long line in place.
        other->Remove(static_cast<CScoreObjectList*>(nullptr));
        EXPECT_EQ(bar0[0]->GetOctavaModifier(), 1) << c.sub;
    }

    // Voice 1 takes slot 1 only, which is empty here.
    alto->ChangeVoice(nullptr, 1);
    // The change of voice works on the stems by itself, without another CheckMeasures: they leave
    // the line and their shift falls from 1 to 0. Going back to -1 picks them up again for the
    // checks that follow.
    EXPECT_TRUE(alto->GetStems().empty());
    EXPECT_EQ(bar0[0]->GetOctavaModifier(), 0);
    alto->ChangeVoice(nullptr, -1);

    // A stem that goes leaves no pointer behind; a line that goes lets go of its stems.
    CVerticalEventChunk* ve = bar0[3]->GetVerticalEvent();
    // The stem is detached from its event before it is deleted, so the event never holds a dead
    // pointer. RemoveStem does not delete it; that is left to the caller.
    ve->RemoveStem(bar0[3]);
    delete bar0[3];
    // Four stems less the deleted one, with no new layout in between: the stem's own going takes
    // it off the line.
    EXPECT_EQ(alto->GetStems().size(), 3u);
    alto->Remove(static_cast<CScoreObjectList*>(nullptr));
    EXPECT_TRUE(bar0[0]->GetAll8s().empty());
}

TEST_F(All8ScoreTest, PieceRectangleAndCommand) {
    CScoreOperator op(nullptr, nullptr, doc.m_score.GetIDGen());
    CAll8ChunkData* line = CAll8ChunkData::Create(&op, m0, 10, m1, 3000, lcsOttavaBasso);
    ASSERT_NE(line, nullptr);
    line->CheckMeasures();
    // One piece for each bar the line touches. First and last are different objects here, which
    // the checks on IsFirst, IsLast and selection need.
    ASSERT_EQ(line->GetPieces().size(), 2u);
    auto* first = static_cast<CAll8Chunk*>(line->GetPieces().front());
    auto* last = static_cast<CAll8Chunk*>(line->GetPieces().back());
    EXPECT_EQ(first->GetMainCommand(nullptr), CAll8ChunkData::kBassoCommand);
    EXPECT_TRUE(first->IsFirst());
    EXPECT_FALSE(first->IsLast());
    EXPECT_TRUE(first->IsOperationRealizable(nullptr, 0x40, 16546, 0));
    EXPECT_FALSE(first->IsOperationRealizable(nullptr, 0x40, 16504, 0));
    std::list<int> indexes;
    last->CalculateChunkRectangles(&rects, 700, 512, indexes, 0);
    ASSERT_EQ(indexes.size(), 1u);
    const CRect& r = rects.GetAt(indexes.front())->GetRect();
    // The right edge is the passed position 700 plus the piece's end plus 576, as for a tempo
    // span. The height differs: 256 on either side of the base position, 512 in total.
    EXPECT_EQ(r.right, 700 + last->GetEndX() + 576);
    EXPECT_EQ(r.top, CAll8ChunkData::kBelowPosition - 256);
    EXPECT_EQ(r.bottom, CAll8ChunkData::kBelowPosition + 256);
    first->Select();
    // Selection belongs to the line as a whole, so picking its first piece marks the piece in the
    // next bar too.
    EXPECT_TRUE(last->IsSelected());
}

TEST_F(All8ScoreTest, CreationMovesAndDeletionAreUndoSteps) {
    unsigned id = 0;
    EXPECT_TRUE(nvtest::CheckEditRoundTrip(doc, [&](CScoreOperator& op) {
        CAll8ChunkData* made = CAll8ChunkData::Create(&op, m0, 10, m1, 20000, lcsOttavaAlto);
        // Only the id leaves the lambda, as the object itself may be replaced when the creation is
        // undone and redone.
        id = made ? made->GetID() : 0;
    }));
    // Searches by id each time, which stays valid across undo and redo where a stored pointer
    // might not.
    auto current = [&] { return dynamic_cast<CAll8ChunkData*>(staff->FindLongChunkByID(id)); };
    ASSERT_NE(current(), nullptr);
    auto layout = [&] { staff->CheckLongSymbols(); };
    layout();
    // Voice and height are changed within one operation, so a single undo has to restore both.
    EXPECT_TRUE(nvtest::CheckEditRoundTrip(
        doc,
        [&](CScoreOperator& op) {
            current()->ChangeVoice(&op, 2);
            current()->SetBasePitchExOp(&op, 0x08802400);
        },
        {}, layout));
    // The builder's notes have not worked out their letters yet; a move makes them do, so settle them first.
    for (int bar = 0; bar < 3; ++bar)
        manager->GetSystemRef(static_cast<size_t>(bar))->GetMeasureRef(0)->SetupClefAndSignaturesinVEs();
    // Moves the right anchor from 20000 to 9000 in bar 1. The undo has to put the anchor back as
    // well as the line's layout.
    EXPECT_TRUE(nvtest::CheckEditRoundTrip(
        doc, [&](CScoreOperator& op) { op.ExecuteAtom(new COpMeasureChunkMove(current()->GetRightEnd(), 9000)); }, {},
        layout));
    // Starts the deletion from the last piece, where the tempo span test uses the first: either
    // end can be the one picked.
    EXPECT_TRUE(nvtest::CheckEditRoundTrip(
        doc, [&](CScoreOperator& op) { current()->GetPieces().back()->Remove(&op, nullptr); }, {}, layout));
    // The round trip ends with the line deleted, so this brings it back. Voice 2, the new height
    // and the anchor at 9000 must all survive the deletion and its undo.
    ASSERT_TRUE(doc.m_undo.Undo());
    layout();
    ASSERT_NE(current(), nullptr);
    EXPECT_EQ(current()->GetVoice(), 2);
    EXPECT_EQ(current()->GetBasePitchEx(), 0x08802400);
    EXPECT_EQ(current()->GetRightEnd()->GetLogicalPos(), 9000);
    // The deletion is a step of its own, named by the subtype.
    ASSERT_TRUE(current()->Remove(&doc.m_operator, nullptr));
    // Checked fatally because the next line dereferences it.
    ASSERT_NE(doc.m_undo.GetLastOperation(), nullptr);
    // Remove was given the document's operator with no step open, so it makes its own and takes
    // the name from the alto subtype.
    EXPECT_EQ(doc.m_undo.GetLastOperation()->GetStringID(), IDS_DELETE_OTTAVA_ALTO);
}

} // namespace all8_chunk_test
