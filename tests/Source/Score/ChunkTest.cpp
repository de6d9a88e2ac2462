/*
 * Checks what a score symbol does on its own: the record it saves, the lists it prepares for
 * loading, its default answers, and its hold on rectangles and edit handles that live in pools.
 * The link to a pooled record has two sides, an index in the symbol's list and a symbol pointer in
 * the record. Setting a record fills both, and the tests then break the link from the symbol's
 * side, from the pool's side or by destroying the symbol. After each break they compare the index
 * list, the record's in-use state and the pool's free count.
 */
#include "Source/Score/Chunk.h"

#include "Source/IO/ENFRecordTags.h"
#include "Source/IO/ENFSaver.h"
#include "Source/Score/BarlineChunk.h"
#include "Source/Score/ClefChunk.h"
#include "Source/Score/JumpChunk.h"
#include "Source/Score/Pagging/ENFStaff.h"
#include "Source/Score/Pagging/EditShapePoint.h"
#include "Source/Score/Pagging/StaffRect.h"
#include "tests/support/ScoreTestDoubles.h"

#include <gtest/gtest.h>

#include <list>
#include <memory>

namespace nv {
namespace {

using nvtest::Bytes;
using nvtest::CByteStream;
using nvtest::CPlainChunk;

// A symbol with two content bytes and one sub-symbol written after its record.
class CParentChunk : public CPlainChunk {
public:
    CParentChunk() : CPlainChunk(CBarlineChunk::kTag, 0x0102) {}
    void SaveContents(CENFSaver& saver, bool) override {
        // The record holds the high byte first, so this must come out as BE EF, although a
        // little-endian machine keeps it in memory as EF BE.
        const uint16_t value = 0xBEEF;
        saver.AddNumber(reinterpret_cast<const char*>(&value), 2);
    }
    // The child writes a whole record of its own, header included, through the parent's saver. It
    // lands behind the parent's record and does not count towards the parent's length.
    void SaveSubChunks(CENFSaver& saver, bool selectedOnly) override {
        CPlainChunk child(CJumpChunk::kTag, 7);
        child.Save(saver, selectedOnly);
    }
};

TEST(ChunkTest, RecordFrameWrapsTheContentsAndPutsSubSymbolsAfterIt) {
    struct Case {
        const char* name;
        std::unique_ptr<CChunk> chunk;
        Bytes bytes;
    };
    // The length in a header covers the header's own 10 bytes plus the contents: 10 for the bare
    // symbol, 10 + 2 = 12 for the parent. The sub-symbol's 10 bytes are left out of that 12.
    Case cases[] = {
        {"no contents", std::make_unique<CPlainChunk>(CClefChunk::kTag, 0x11223344),
         nvtest::RecordHeader(CClefChunk::kTag, 10, 0x11223344)},
        {"contents and a sub-symbol", std::make_unique<CParentChunk>(),
         nvtest::Concat({nvtest::RecordHeader(CBarlineChunk::kTag, 12, 0x0102),
                         {0xBE, 0xEF},
                         nvtest::RecordHeader(CJumpChunk::kTag, 10, 7)})},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        // None of these symbols is selected, yet both values must give the same bytes: saving a
        // symbol does not itself filter by selection.
        for (bool selectedOnly : {false, true}) {
            CENFSaver saver(CString(""));
            c.chunk->Save(saver, selectedOnly);
            EXPECT_FALSE(saver.HasError());
            EXPECT_EQ(nvtest::SavedBytes(saver), c.bytes);
        }
    }
}

TEST(ChunkTest, LoadPreparesExactlyThreeIdListsAndReadsNothing) {
    CPlainChunk fresh(CClefChunk::kTag, 1);
    CByteStream stream(Bytes{1, 2, 3});
    fresh.Load(stream.Loader());
    // Three bytes are waiting in the stream, so a position of 0 shows that the base Load consumes
    // none of them.
    EXPECT_EQ(stream.Loader().GetPosition(), 0);
    ASSERT_EQ(fresh.GetLoadIDLists().size(), 3u);
    for (const auto& list : fresh.GetLoadIDLists())
        EXPECT_TRUE(list.empty());

    CPlainChunk five(CClefChunk::kTag, 2);
    // Preparing cuts the lists to three rather than clearing them: the lists with 4, 5 and 6 start
    // at the third place, so 4 survives and 5 and 6 go.
    five.GetLoadIDLists() = {{1}, {2, 3}, {4}, {5}, {6}};
    five.PrepareLoadData();
    EXPECT_EQ(five.GetLoadIDLists(), (CScoreObject::IDLists{{1}, {2, 3}, {4}}));
}

TEST(ChunkTest, DefaultsOfTheSymbolOperations) {
    CPlainChunk chunk(CClefChunk::kTag, 42);
    EXPECT_FALSE(chunk.IsHidden());
    chunk.SetHiddenDirect(true);
    EXPECT_TRUE(chunk.IsHidden());
    EXPECT_EQ(chunk.GetImportantID(), 42u);
    EXPECT_TRUE(chunk.IsComplete());
    EXPECT_TRUE(chunk.HasContents());
    EXPECT_EQ(chunk.GetVoice(), -1);
    // The symbol's own ID is asked for and still not found, because a symbol does not count as its
    // own sub-symbol.
    EXPECT_EQ(chunk.FindSubChunkByID(42), nullptr);
    EXPECT_FALSE(chunk.IsOperationRealizable(nullptr, 0xFFFFFFFF, 16400, 1));
    EXPECT_EQ(chunk.GetSubCommand1(nullptr) + chunk.GetSubCommand2(nullptr) + chunk.GetSubCommand3(nullptr) +
                  chunk.GetSubCommand4(nullptr),
              0);
    EXPECT_FALSE(chunk.IsSimpleMeasureChunk());
    EXPECT_FALSE(chunk.HasMeasurePosition());
    EXPECT_FALSE(chunk.IsLongChunkEnd());
    EXPECT_FALSE(chunk.Remove(nullptr, nullptr));
    EXPECT_FALSE(chunk.RealizeMoveTo(nullptr, 1, 2, nullptr));
    EXPECT_FALSE(chunk.HasSelection());
    chunk.Select();
    EXPECT_TRUE(chunk.IsChunkSelected());
    EXPECT_TRUE(chunk.HasSelection());

    CRectManager<CEditShapePoint> handles;
    std::list<int> indexes;
    chunk.CreateEditShapePoints(&handles, indexes, nullptr);
    EXPECT_TRUE(indexes.empty());
    EXPECT_EQ(handles.GetFreeCount(), handles.GetCapacity());
}

// A symbol with hit rectangles taken from a pool, as the layout makes them.
class ChunkRectsTest : public ::testing::Test {
protected:
    int TakeRectFor(CChunk* chunk, CENFStaff* row = nullptr) {
        const int index = pool.Take();
        pool.GetAt(index)->SetStaff(row);
        // Set also registers the index with the symbol, so no AddRect call is needed here. The
        // corners are passed swapped, the larger x and y first, to show that they get sorted.
        pool.GetAt(index)->Set(chunk, 10, 0x8800800, 0, 0x8800000, 5);
        return index;
    }
    std::list<int> Indexes(const CChunk& chunk) const { return chunk.GetRectIndexes(); }

    // As a fixture member the pool outlives the symbols local to each test, whose destructors give
    // their rectangles back to it.
    CRectManager<CStaffRect> pool;
    // One growth step of a pool, 1000 records. The handle pools are measured against it too, so
    // both kinds of pool must grow by the same step.
    const int capacity = CRectManager<CStaffRect>::kGrowBy;
};

TEST_F(ChunkRectsTest, RectanglesRegisterWithTheirSymbolAndAreFoundByStaff) {
    CENFStaff rowA(nullptr, nullptr, &pool, nullptr, nullptr, nullptr);
    CENFStaff rowB(nullptr, nullptr, &pool, nullptr, nullptr, nullptr);
    CPlainChunk chunk(kTextTag, 1);
    EXPECT_EQ(chunk.GetSingleStaffRect(), nullptr);
    EXPECT_EQ(chunk.GetRectForStaff(nullptr), nullptr);
    EXPECT_EQ(chunk.GetRectForStaff(&rowA), nullptr);

    const int first = TakeRectFor(&chunk, &rowA);
    const int second = TakeRectFor(&chunk, &rowB);
    EXPECT_EQ(Indexes(chunk), (std::list<int>{first, second}));
    // Set stores the rectangle with its corners in order.
    EXPECT_EQ(pool.GetAt(first)->GetRect(), CRect(0, 0x8800000, 10, 0x8800800));
    EXPECT_EQ(pool.GetAt(first)->GetAnchorX(), 5);

    EXPECT_EQ(chunk.GetSingleStaffRect(), pool.GetAt(first));
    // A null staff means the first rectangle, not one without a staff: both rectangles here have a
    // row. An unknown row, as below, gets null and no fallback.
    EXPECT_EQ(chunk.GetRectForStaff(nullptr), pool.GetAt(first));
    EXPECT_EQ(chunk.GetRectForStaff(&rowB), pool.GetAt(second));
    CENFStaff rowC(nullptr, nullptr, &pool, nullptr, nullptr, nullptr);
    EXPECT_EQ(chunk.GetRectForStaff(&rowC), nullptr);
}

TEST_F(ChunkRectsTest, RemoveRectForgetsEveryOccurrenceAndFreesOnlyWhenAsked) {
    CPlainChunk chunk(kTextTag, 1);
    const int kept = TakeRectFor(&chunk);
    const int twice = TakeRectFor(&chunk);
    chunk.AddRect(&pool, twice);
    // Adding an index again takes no record: two of 1000 are in use, so this is 998. It becomes
    // 999 only when the kept index is freed.
    const int freeBefore = pool.GetFreeCount();

    // An index the symbol does not hold changes nothing and frees nothing.
    chunk.RemoveRect(kept + 100, true);
    EXPECT_EQ(Indexes(chunk), (std::list<int>{kept, twice, twice}));
    EXPECT_EQ(pool.GetFreeCount(), freeBefore);

    // One call removes an index that was added twice; without free the record stays in use, unlinked.
    chunk.RemoveRect(twice, false);
    EXPECT_EQ(Indexes(chunk), (std::list<int>{kept}));
    EXPECT_TRUE(pool.GetAt(twice)->IsInUse());
    EXPECT_EQ(pool.GetAt(twice)->GetChunk(), nullptr);
    EXPECT_EQ(pool.GetFreeCount(), freeBefore);

    chunk.RemoveRect(kept, true);
    EXPECT_TRUE(Indexes(chunk).empty());
    EXPECT_FALSE(pool.GetAt(kept)->IsInUse());
    EXPECT_EQ(pool.GetFreeCount(), freeBefore + 1);
    // The freed index is the next one taken.
    EXPECT_EQ(pool.Take(), kept);
}

TEST_F(ChunkRectsTest, FreeingARecordUnregistersItFromItsSymbol) {
    CPlainChunk chunk(kTextTag, 1);
    const int a = TakeRectFor(&chunk);
    const int b = TakeRectFor(&chunk);
    // The pool starts the release here, and the symbol's list must follow, or it would keep an
    // index that the pool can hand to another symbol.
    pool.GiveBack(a);
    EXPECT_EQ(Indexes(chunk), (std::list<int>{b}));
    EXPECT_FALSE(pool.GetAt(a)->IsInUse());
}

TEST_F(ChunkRectsTest, DestroyingTheSymbolGivesItsRectanglesAndHandlesBack) {
    // Declared outside the block so that the handle pool is still alive when the symbol's
    // destructor returns its handle.
    CRectManager<CEditShapePoint> handles;
    {
        CPlainChunk chunk(kTextTag, 1);
        TakeRectFor(&chunk);
        TakeRectFor(&chunk);
        const int handle = handles.Take();
        handles.GetAt(handle)->Set(1, 2, ESMoveType{}, &chunk, 0);
        EXPECT_EQ(chunk.GetEditShapePointIndexes(), (std::list<int>{handle}));
        EXPECT_EQ(pool.GetFreeCount(), capacity - 2);
        EXPECT_EQ(handles.GetFreeCount(), capacity - 1);
    }
    EXPECT_EQ(pool.GetFreeCount(), capacity);
    EXPECT_EQ(handles.GetFreeCount(), capacity);
}

TEST_F(ChunkRectsTest, RemoveAllRectsLeavesThePoolToTheLayout) {
    int a = 0, b = 0;
    {
        CPlainChunk chunk(kTextTag, 1);
        a = TakeRectFor(&chunk);
        b = TakeRectFor(&chunk);
        // This empties the symbol's list without returning anything to the pool, so the destructor
        // finds no index to give back and 998 records stay free.
        chunk.RemoveAllRects();
        EXPECT_TRUE(Indexes(chunk).empty());
        EXPECT_EQ(chunk.GetSingleStaffRect(), nullptr);
        // The layout that rebuilds the page unlinks the records it gives back.
        pool.GetAt(a)->SetChunk(nullptr);
        pool.GetAt(b)->SetChunk(nullptr);
    }
    EXPECT_TRUE(pool.GetAt(a)->IsInUse());
    EXPECT_TRUE(pool.GetAt(b)->IsInUse());
    EXPECT_EQ(pool.GetFreeCount(), capacity - 2);
}

TEST_F(ChunkRectsTest, ARecordTakenByAnotherSymbolIsNotFreedByAStaleIndex) {
    CPlainChunk stale(kTextTag, 1);
    CPlainChunk owner(kTextTag, 2);
    const int index = TakeRectFor(&owner);
    // Only the list of this symbol changes: the record still points to its owner. RemoveRect
    // compares that pointer before freeing, so the request to free below has no effect on the
    // record.
    stale.AddRect(&pool, index);
    stale.RemoveRect(index, true);
    EXPECT_TRUE(pool.GetAt(index)->IsInUse());
    EXPECT_EQ(pool.GetAt(index)->GetChunk(), &owner);
    EXPECT_EQ(Indexes(owner), (std::list<int>{index}));
}

TEST_F(ChunkRectsTest, EditHandlesAreRemovedAndFreedLikeRectangles) {
    CRectManager<CEditShapePoint> handles;
    CPlainChunk chunk(kTextTag, 1);
    const int a = handles.Take();
    const int b = handles.Take();
    handles.GetAt(a)->Set(1, 2, ESMoveType{}, &chunk, 0);
    handles.GetAt(b)->Set(3, 4, ESMoveType{}, &chunk, 1);
    // Set has already registered this handle, so the list now holds it twice, and the single
    // removal below must drop both entries.
    chunk.AddEditShapePoint(&handles, b);

    chunk.RemoveEditShapePoint(b, false);
    EXPECT_EQ(chunk.GetEditShapePointIndexes(), (std::list<int>{a}));
    EXPECT_TRUE(handles.GetAt(b)->IsInUse());

    chunk.RemoveEditShapePoint(a, true);
    EXPECT_TRUE(chunk.GetEditShapePointIndexes().empty());
    EXPECT_FALSE(handles.GetAt(a)->IsInUse());
    // Only the first handle went back. The second was removed without freeing and still occupies
    // its record, which leaves 999 free.
    EXPECT_EQ(handles.GetFreeCount(), capacity - 1);
}

TEST(RectManagerTest, FullPoolGrowsByAThousandAndHandsOutItsLastNewIndexFirst) {
    CRectManager<CStaffRect> pool;
    for (int i = 0; i < 1000; ++i)
        pool.Take();
    EXPECT_EQ(pool.GetFreeCount(), 0);
    // The first 1000 records have indexes 0 to 999 and are all taken, so this call adds 1000 to
    // 1999 and hands them out from the top down.
    EXPECT_EQ(pool.Take(), 1999);
    EXPECT_EQ(pool.GetCapacity(), 2000);
    EXPECT_EQ(pool.Take(), 1998);

    // With 2000 records present, a request for 10 neither adds nor drops any. Valid indexes remain
    // 0 to 1999, and GetAt answers null on either side of them.
    pool.Allocate(10);
    EXPECT_EQ(pool.GetCapacity(), 2000);
    EXPECT_EQ(pool.GetAt(2000), nullptr);
    EXPECT_EQ(pool.GetAt(-1), nullptr);
}

} // namespace
} // namespace nv
