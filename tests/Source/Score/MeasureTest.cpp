/*
 * Checks how a measure orders, owns and releases its symbols, finds its neighbours, and is written
 * to and read from a score file. Many tests fill a bare measure through Put and read its list back
 * as ids, so that one comparison covers both content and order. CGrid supplies measures registered
 * in bars and rows where neighbours matter. The file tests compare saved bytes with records built
 * by hand, or load such records. Loading has two steps: objects are first connected by id, and the
 * finishing step then sorts the list by position.
 */
#include "Source/Score/Measure.h"

#include "Source/IO/ENFLoader.h"
#include "Source/IO/ENFRecordTags.h"
#include "Source/IO/ENFSaver.h"
#include "Source/Score/BarlineChunk.h"
#include "Source/Score/ClefChunk.h"
#include "Source/Score/RestChunk.h"
#include "Source/Score/ScoreIdGenerator.h"
#include "Source/Score/Staff.h"
#include "Source/Score/System.h"
#include "Source/Score/SystemManager.h"
#include "Source/Score/VerticalEvent.h"
#include "tests/Source/Score/MeasureTestUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <vector>

namespace nv {
namespace {

using nvtest::Bytes;
using nvtest::CByteStream;
using nvtest::CLoadedMeasures;
using nvtest::Concat;
using nvtest::CTestMeasureSymbol;
using nvtest::FileHeader;
using nvtest::MeasureContents;
using nvtest::Record;
using nvtest::RestContents;
using nvtest::U16;
using nvtest::U32;
using nvtest::U8;
using nvtest::VerticalEventContents;

// The begin or end anchor of a spanning symbol.
class CTestAnchor : public CTestMeasureSymbol {
public:
    using CTestMeasureSymbol::CTestMeasureSymbol;
    // The only difference from the plain test symbol. The test of emptiness needs it, because a
    // measure that holds just such ends still counts as empty.
    bool IsLongChunkEnd() const override { return true; }
};

// A symbol put into the measure at pos; the measure owns it.
template <class T = CTestMeasureSymbol> T* Put(CMeasure& measure, unsigned id, unsigned tag, int pos) {
    // The position is set before the insertion because the measure picks the place in its list by
    // the position the chunk has at that moment.
    auto* chunk = new T(id, tag);
    chunk->SetLogicalPos(pos);
    EXPECT_TRUE(measure.InsertChunk(chunk));
    return chunk;
}

std::vector<CScoreObject*> Pointers(const CScoreObjectList& list) {
    return std::vector<CScoreObject*>(list.begin(), list.end());
}

// The ids come in list order, so comparing them checks the sorting as well as the content.
std::vector<unsigned> ChunkIDs(const CMeasure& measure) {
    std::vector<unsigned> ids;
    for (const CMeasureChunk* chunk : measure.GetChunks())
        ids.push_back(chunk->GetID());
    return ids;
}

TEST(MeasureTest, NewMeasureHasTheDefaults) {
    CMeasure measure(7);
    EXPECT_EQ(measure.GetTag(), CMeasure::kTag);
    // Indexed by parameter number. The line count 5 stands before the line offset 32768 here,
    // while the saved record has the offset first, so the two orders must not be mixed up.
    const int expected[] = {2286, 2286, 609, 0x087FF900, 5, 32768, 0};
    for (int p = 0; p <= 6; ++p)
        EXPECT_EQ(measure.GetFavouriteMeasureParam(static_cast<CMeasure::measure_param>(p)), expected[p]) << p;
    EXPECT_TRUE(measure.IsVisible());
    EXPECT_FALSE(measure.IsRepeatLastMeasure());
    EXPECT_EQ(measure.GetNumChunks(), 0);
    EXPECT_TRUE(measure.IsEmpty());
    // Without a bar and a row the measure has no place: the neighbour is null and the number is
    // -1.
    EXPECT_EQ(measure.GetStaff(), nullptr);
    EXPECT_EQ(measure.GetNextMeasure(), nullptr);
    EXPECT_EQ(measure.GetInternalNumber(), -1);
}

// Two rows (the second an ossia row) by three bars, with a measure made by CreateMeasure in every cell.
struct CGrid {
    // The manager gets its slots first, then the rows and bars fill them, and the measures come
    // last because CreateMeasure is handed a bar and a row that must already exist.
    CGrid() : manager(generator) {
        manager.CreateEmptySystemManager(nullptr, 2, 3);
        for (int row = 0; row < 2; ++row) {
            auto* staff = new CStaff(generator.GetNewID());
            staff->SetIndex(row);
            manager.SetStaff(row, staff);
        }
        for (int index = 0; index < 3; ++index)
            manager.SetSystem(index, new CSystem(generator.GetNewID(), 0, &manager, index));
        // No pointer is kept here: CreateMeasure registers each measure in its bar and its row,
        // and the accessors below find it through the bar.
        for (int index = 0; index < 3; ++index)
            for (int row = 0; row < 2; ++row)
                (new CMeasure(generator.GetNewID()))->CreateMeasure(bar(index), staff(row));
        // The type is set after the measures were made, and the measures of this row must still
        // answer that they are ossia.
        staff(1)->SetStaffType(stOssiaBottom);
    }
    CSystem* bar(int index) { return manager.GetSystemRef(static_cast<size_t>(index)); }
    CStaff* staff(int row) { return manager.GetStaffRef(row); }
    CMeasure* at(int index, int row) { return bar(index)->GetMeasureRef(static_cast<unsigned>(row)); }

    // Declared before the manager because members are constructed in the order of their
    // declaration and the manager is given the generator.
    CScoreIdGenerator generator;
    CSystemManager manager;
};

TEST(MeasureTest, CreatedMeasuresAreRegisteredInBarAndRowAndFindTheirNeighbours) {
    CGrid grid;
    CMeasure* m = grid.at(1, 0);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->GetSystem(), grid.bar(1));
    EXPECT_EQ(m->GetStaff(), grid.staff(0));
    // A row is indexed by bar and a bar by row, so the same measure is entry 1 here and entry 0 in
    // its bar.
    EXPECT_EQ(grid.staff(0)->GetMeasureRef(1), m);
    EXPECT_FALSE(m->IsVisible()) << "a measure made for a bar and a row starts hidden";
    EXPECT_FALSE(m->IsOssia());
    EXPECT_TRUE(grid.at(1, 1)->IsOssia());
    EXPECT_EQ(m->GetInternalNumber(), 1);
    EXPECT_EQ(m->GetNextMeasure(), grid.at(2, 0));
    EXPECT_EQ(m->GetPrevMeasure(), grid.at(0, 0));
    EXPECT_EQ(grid.at(0, 0)->GetPrevMeasure(), nullptr);
    EXPECT_EQ(grid.at(2, 1)->GetNextMeasure(), nullptr);
    // With false passed, the ossia row is not skipped and counts as the row below.
    EXPECT_EQ(m->GetDownMeasure(false), grid.at(1, 1));
    EXPECT_EQ(grid.at(1, 1)->GetUpMeasure(false), m);
    EXPECT_EQ(m->GetUpMeasure(false), nullptr);
    // The width and both barlines are those of the bar, so measures of one bar share them.
    EXPECT_EQ(m->GetCurrentWidth(), grid.bar(1)->GetCurrentWidth());
    EXPECT_EQ(m->GetBarline(true), grid.bar(1)->GetBeginBarline());
    EXPECT_EQ(m->GetBarline(false), grid.bar(1)->GetEndBarline());

    auto* text = new CTestMeasureSymbol(500, kTextTag);
    text->SetLogicalPos(-3);
    m->InsertChunk(text);
    EXPECT_EQ(text->GetStaff(), grid.staff(0));
    // The bar index 1 goes into the upper 32 bits and the position is sign-extended to 64 bits
    // before the two are joined. For -3 the upper bits are already all set, so the result is -3;
    // for 7 it is 4294967296 + 7 = 4294967303.
    EXPECT_EQ(text->GetFullLogicalPos(), static_cast<long long>((1ull << 32) | 0xFFFFFFFFFFFFFFFDull));
    text->SetLogicalPos(7);
    EXPECT_EQ(text->GetFullLogicalPos(), (1ll << 32) | 7);

    // This overload takes a bar and the visibility but no row. The measure knows its bar while the
    // bar does not know it, so the search answers the largest unsigned value, meaning not found.
    CMeasure loose(900);
    loose.CreateMeasure(grid.bar(0), true);
    EXPECT_TRUE(loose.IsVisible());
    EXPECT_EQ(loose.GetSystem(), grid.bar(0));
    EXPECT_EQ(grid.bar(0)->FindMeasure(&loose), unsigned(-1)) << "only the bar is set";
}

TEST(MeasureTest, RemovedMeasureLeavesNoPointerInItsBarOrRow) {
    CGrid grid;
    CMeasure* m = grid.at(2, 1);
    m->InsertChunk(new CTestMeasureSymbol(500, kTextTag));
    CScoreObjectList released;
    m->RemoveMeasure(&released);
    EXPECT_EQ(grid.at(2, 1), nullptr);
    EXPECT_EQ(grid.staff(1)->GetMeasureRef(2), nullptr);
    EXPECT_EQ(grid.staff(1)->GetNumOfMeasures(), 3) << "the row keeps the slot";
    // The list holds the measure alone; the text inside it is not listed separately.
    EXPECT_EQ(released.size(), 1u);
    EXPECT_EQ(released.front(), m);
}

TEST(MeasureTest, FavouriteParametersOutsideTheSevenReadZeroAndIgnoreWrites) {
    CMeasure measure(1);
    const auto seventh = static_cast<CMeasure::measure_param>(7);
    measure.SetFavouriteMeasureParamDirect(seventh, 1234);
    EXPECT_EQ(measure.GetFavouriteMeasureParam(seventh), 0);
    for (int p = 0; p <= 6; ++p)
        measure.SetFavouriteMeasureParamDirect(static_cast<CMeasure::measure_param>(p), 100 + p);
    // Read back in a second loop, after all seven distinct values are written, so two parameters
    // that shared one field would show up.
    for (int p = 0; p <= 6; ++p)
        EXPECT_EQ(measure.GetFavouriteMeasureParam(static_cast<CMeasure::measure_param>(p)), 100 + p);
}

TEST(MeasureTest, StaffLinesFromTheLineCountAndTheHiddenMask) {
    CMeasure measure(1);
    // Two lines are made as three with the middle one, bit 1 of the mask, hidden: 3 - 1 = 2 real
    // lines. The returned value is 32768 + 2, where five lines return 32768 and one line returns
    // 32772.
    EXPECT_EQ(measure.AutoSetupNumLines(2), 32770);
    EXPECT_EQ(measure.GetFavouriteMeasureParam(CMeasure::mpLineCount), 3);
    EXPECT_EQ(measure.GetFavouriteMeasureParam(CMeasure::mpHiddenLines), 2);
    EXPECT_EQ(measure.GetRealNumStaffLines(), 2);
    EXPECT_EQ(measure.AutoSetupNumLines(5), 32768);
    // Going back to five lines has to clear the mask that the two-line setup left, or one of the
    // five would stay hidden.
    EXPECT_EQ(measure.GetFavouriteMeasureParam(CMeasure::mpHiddenLines), 0);
    EXPECT_EQ(measure.GetRealNumStaffLines(), 5);
    EXPECT_EQ(measure.AutoSetupNumLines(1), 32772);

    // Only the mask bits of existing lines count; counts from damaged files don't shift out of range.
    struct Case {
        int lines;
        unsigned mask;
        // The line count less the mask bits set below it. 0x11 has bits 0 and 4, so 5 - 2 = 3; for
        // 40 lines all 32 bits count, which leaves 8; a count of zero or less comes back
        // unchanged.
        int real;
    } cases[] = {{5, 0xFFFFFFE0u, 5}, {5, 0x11u, 3}, {0, 0xFFu, 0}, {-3, 1u, -3}, {40, 0xFFFFFFFFu, 8}, {32, 1u, 31}};
    for (const Case& c : cases) {
        measure.SetFavouriteMeasureParamDirect(CMeasure::mpLineCount, c.lines);
        measure.SetFavouriteMeasureParamDirect(CMeasure::mpHiddenLines, static_cast<int>(c.mask));
        EXPECT_EQ(measure.GetRealNumStaffLines(), c.real) << c.lines << " lines, mask " << c.mask;
    }
}

TEST(MeasureTest, ChunksStaySortedAndEqualPositionsKeepTheirInsertionOrder) {
    CMeasure measure(1);
    Put(measure, 10, kTextTag, 16384);
    Put(measure, 11, CClefChunk::kTag, 0);
    Put(measure, 12, kTextTag, 16384);
    Put(measure, 13, kTextTag, 32768);
    // Goes behind 10 and 12, which share its position, but before 13 at 32768: a new chunk is
    // placed after the last one whose position is not greater.
    Put(measure, 14, kTextTag, 16384);
    EXPECT_EQ(ChunkIDs(measure), (std::vector<unsigned>{11, 10, 12, 14, 13}));
    for (const CMeasureChunk* chunk : measure.GetChunks())
        EXPECT_EQ(chunk->GetParentMeasure(), &measure);

    // Inserting a symbol that the measure already holds changes nothing.
    EXPECT_TRUE(measure.InsertChunk(measure.FindChunkByID(12)));
    // The insertion answered true although nothing was added, so true means that the measure holds
    // the chunk, not that the list grew.
    EXPECT_EQ(measure.GetNumChunks(), 5);
}

// Sorting the chunk list gives the order of a stable sort by position, whether one chunk is out of place (as
// after a move) or several: every list of up to six chunks at three positions.
TEST(MeasureTest, SortingChunksGivesTheStableOrderOfEveryShortList) {
    constexpr int kPositions = 3;
    constexpr int kLongest = 6;
    for (int length = 0; length <= kLongest; ++length) {
        // There are 3 to the power of length lists, from one empty list up to 729 lists of six
        // chunks.
        int lists = 1;
        for (int i = 0; i < length; ++i)
            lists *= kPositions;
        for (int code = 0; code < lists; ++code) {
            CMeasureChunksStorageType chunks;
            std::vector<int> positions;
            // The code is read as a number in base 3, lowest digit first, one digit for each
            // chunk. With two chunks, code 5 gives the positions 2 and 1.
            for (int i = 0, rest = code; i < length; ++i, rest /= kPositions) {
                auto* chunk = new CTestMeasureSymbol(static_cast<unsigned>(i + 1), kTextTag);
                chunk->SetLogicalPos(rest % kPositions);
                positions.push_back(rest % kPositions);
                chunks.push_back(chunk);
            }
            // Copied before the sort, which works in place. The comparison is by pointer, so
            // chunks at equal positions that swapped places would be noticed.
            std::vector<CMeasureChunk*> expected(chunks.begin(), chunks.end());
            std::stable_sort(expected.begin(), expected.end(), SortMeasureChunksHelper);
            chunks.SortChunks();
            EXPECT_EQ(std::vector<CMeasureChunk*>(chunks.begin(), chunks.end()), expected)
                << testing::PrintToString(positions);
        }
    }
}

// The sort that watches some chunks gives the same order, and answers whether two watched chunks changed places
// (what a move must set the measure up again for): every list of up to six chunks at three positions, each chunk
// a clef (watched) or a text.
TEST(MeasureTest, SortingChunksTellsWhetherTwoWatchedOnesChangedPlaces) {
    constexpr int kPositions = 3;
    constexpr int kKinds = 2;
    constexpr int kLongest = 6;
    // The plus turns the lambda into a plain function pointer, which the lambda below can copy and
    // SortChunks can take.
    auto watched = +[](const CMeasureChunk* chunk) { return chunk->GetTag() == CClefChunk::kTag; };
    auto watchedOnes = [watched](const std::vector<CMeasureChunk*>& list) {
        std::vector<CMeasureChunk*> picked;
        std::copy_if(list.begin(), list.end(), std::back_inserter(picked), watched);
        return picked;
    };
    for (int length = 0; length <= kLongest; ++length) {
        int lists = 1;
        for (int i = 0; i < length; ++i)
            lists *= kPositions * kKinds;
        for (int code = 0; code < lists; ++code) {
            CMeasureChunksStorageType chunks;
            std::vector<int> layout;
            for (int i = 0, rest = code; i < length; ++i, rest /= kPositions * kKinds) {
                // Each base-6 digit holds a position and a kind: the remainder by 3 is the
                // position and the quotient is 1 for a clef. Digit 4 is thus a clef at position 1.
                const int position = rest % kPositions;
                const bool clef = (rest / kPositions) % kKinds != 0;
                auto* chunk = new CTestMeasureSymbol(static_cast<unsigned>(i + 1), clef ? CClefChunk::kTag : kTextTag);
                chunk->SetLogicalPos(position);
                // For the failure message only: a text is shown as its position and a clef as -1
                // minus it, so a clef at 0 reads -1 and is not taken for a text at 0.
                layout.push_back(clef ? -1 - position : position);
                chunks.push_back(chunk);
            }
            const std::vector<CMeasureChunk*> before(chunks.begin(), chunks.end());
            std::vector<CMeasureChunk*> expected = before;
            std::stable_sort(expected.begin(), expected.end(), SortMeasureChunksHelper);
            const bool reordered = chunks.SortChunks(watched);
            EXPECT_EQ(std::vector<CMeasureChunk*>(chunks.begin(), chunks.end()), expected)
                << testing::PrintToString(layout);
            // Only the order among the clefs counts. A clef at 2 before a text at 0 is re-sorted,
            // but the answer is false; clefs at 2 and 1 change places, and the answer is true.
            EXPECT_EQ(reordered, watchedOnes(before) != watchedOnes(expected)) << testing::PrintToString(layout);
        }
    }
}

TEST(MeasureTest, WalksOverTheChunkListWithAndWithoutTags) {
    CMeasure measure(1);
    CMeasureChunk* clef = Put(measure, 1, CClefChunk::kTag, 0);
    CMeasureChunk* a = Put(measure, 2, kTextTag, 100);
    // A plain test symbol with the tag of a vertical event is enough, since these searches go by
    // tag and not by class.
    CMeasureChunk* v = Put(measure, 3, CVerticalEventChunk::kTag, 200);
    CMeasureChunk* b = Put(measure, 4, kTextTag, 300);
    CTestMeasureSymbol stranger(9, kTextTag);

    EXPECT_EQ(measure.GetFirstChunk(), clef);
    EXPECT_EQ(measure.GetFirstChunk(kTextTag), a);
    EXPECT_EQ(measure.GetLastChunk(), b);
    EXPECT_EQ(measure.GetLastChunk(CVerticalEventChunk::kTag), v);
    EXPECT_EQ(measure.GetFirstChunk(CRestChunk::kTag), nullptr);
    // Null means to start from the end of the list, the front here and the back for GetPrevChunk.
    // The walk also ends with null, so a loop has to stop there or it would begin again.
    EXPECT_EQ(measure.GetNextChunk(nullptr, kTextTag), a);
    EXPECT_EQ(measure.GetNextChunk(a), v);
    EXPECT_EQ(measure.GetNextChunk(a, kTextTag), b);
    EXPECT_EQ(measure.GetNextChunk(b), nullptr);
    // A chunk of another place gives null, unlike a null argument, even though its tag occurs in
    // this measure.
    EXPECT_EQ(measure.GetNextChunk(&stranger), nullptr);
    EXPECT_EQ(measure.GetPrevChunk(nullptr), b);
    EXPECT_EQ(measure.GetPrevChunk(b, kTextTag), a);
    EXPECT_EQ(measure.GetPrevChunk(clef), nullptr);
    EXPECT_EQ(measure.GetPrevChunk(&stranger), nullptr);
    EXPECT_EQ(measure.GetFirstNoClefChunk(), a);
    EXPECT_EQ(measure.FindChunkByID(3), v);
    EXPECT_EQ(measure.FindChunkByID(99), nullptr);
    EXPECT_TRUE(measure.HasChunkType(CVerticalEventChunk::kTag));
    EXPECT_FALSE(measure.HasChunkType(CRestChunk::kTag));

    EXPECT_EQ(measure.GetFirstSelectedChunk(), nullptr);
    EXPECT_FALSE(measure.HasSelected(0));
    a->Select();
    b->Select();
    EXPECT_EQ(measure.GetFirstSelectedChunk(), a);
    EXPECT_EQ(measure.GetLastSelectedChunk(), b);
    EXPECT_EQ(measure.GetLastSelectedChunk(CClefChunk::kTag), nullptr);
    EXPECT_TRUE(measure.HasSelected(kTextTag));
    EXPECT_FALSE(measure.HasSelected(CClefChunk::kTag));
    // The two texts are still selected here, so the single clearing must undo the marks of the
    // symbols and that of the measure itself.
    measure.SelectMeasure();
    measure.ClearSelection();
    EXPECT_FALSE(measure.HasSelected(0));
    EXPECT_FALSE(measure.IsMeasureSelected());
}

TEST(MeasureTest, SymbolJoiningAnotherMeasureLeavesItsFormerOne) {
    CMeasure first(1), second(2);
    CMeasureChunk* text = Put(first, 10, kTextTag, 0);
    // Joining the measure it is already in answers false, whereas InsertChunk answers true for a
    // chunk it already holds.
    EXPECT_FALSE(text->InsertSelfToMeasure(&first));
    EXPECT_TRUE(text->InsertSelfToMeasure(&second));
    EXPECT_EQ(first.GetNumChunks(), 0);
    EXPECT_EQ(second.GetFirstChunk(), text);
    EXPECT_EQ(text->GetParentMeasure(), &second);
    // A measure that is not the parent can't remove the symbol. The request to delete is refused
    // too, which is why the pointer may still be used on the next line.
    EXPECT_FALSE(text->RemoveSelfFromMeasure(&first, true, nullptr));
    EXPECT_TRUE(text->RemoveSelfFromMeasure(&second, true, nullptr));
    EXPECT_EQ(second.GetNumChunks(), 0);
}

TEST(MeasureTest, IsEmptyWithOnlyClefsMetaEventsAndSpanningSymbolEnds) {
    CMeasure measure(1);
    Put(measure, 1, CClefChunk::kTag, 0);
    Put<CTestAnchor>(measure, 2, kSlurStartTag, 10);
    Put<CTestAnchor>(measure, 3, kSlurEndTag, 20);
    Put(measure, 4, kMetaEvTag, 30);
    // Four chunks are held at this point, so IsEmpty is not the same as a count of zero; code that
    // needs a bare list must ask for the count.
    EXPECT_TRUE(measure.IsEmpty());
    Put(measure, 5, kTextTag, 40);
    EXPECT_FALSE(measure.IsEmpty());
}

TEST(MeasureTest, RemovedChunksGoToTheReleasedListAndAreDeletedOnRequest) {
    CMeasure measure(1);
    CMeasureChunk* kept = Put(measure, 1, kTextTag, 0);
    CMeasureChunk* destroyed = Put(measure, 2, kTextTag, 10);
    CScoreObjectList released;

    EXPECT_TRUE(measure.RemoveChunk(kept, false, &released));
    EXPECT_EQ(kept->GetParentMeasure(), nullptr);
    EXPECT_TRUE(measure.RemoveChunk(destroyed, true, &released));
    // The second pointer refers to a deleted symbol by now. It may be compared but no longer
    // followed.
    EXPECT_EQ(Pointers(released), (std::vector<CScoreObject*>{kept, destroyed}));
    EXPECT_EQ(measure.GetNumChunks(), 0);

    // A symbol the measure does not hold is neither released nor deleted.
    EXPECT_FALSE(measure.RemoveChunk(kept, true, &released));
    EXPECT_EQ(released.size(), 2u);
    // Removal without deletion hands the symbol to the caller, and the refused call above left it
    // alive, so it is freed here once.
    delete kept;
}

TEST(MeasureTest, RemoveChunksAndHideDirectEmptiesTheMeasure) {
    CMeasure measure(1);
    Put(measure, 1, kTextTag, 0);
    Put(measure, 2, CVerticalEventChunk::kTag, 10);
    // Set beforehand because the default is already false and the reset would otherwise not show.
    measure.SetRepeatLastMeasureDirect(true);
    CScoreObjectList released;
    measure.RemoveChunksAndHideDirect(&released, true);
    EXPECT_EQ(measure.GetNumChunks(), 0);
    EXPECT_EQ(released.size(), 2u);
    EXPECT_FALSE(measure.IsRepeatLastMeasure());
    EXPECT_FALSE(measure.IsVisible());

    CScoreObjectList pointers;
    Put(measure, 3, kTextTag, 0);
    measure.PushSelfToEmptyPointers(&pointers);
    // The content comes before its owner, and the measure still holds the text after the call.
    EXPECT_EQ(Pointers(pointers), (std::vector<CScoreObject*>{measure.GetFirstChunk(), &measure}));
}

// A measure with a vertical event holding a rest, in the current version.
TEST(MeasureTest, RecordAndItsSymbolsGoldenBytes) {
    CMeasure measure(0x10);
    auto* ve = new CVerticalEventChunk(0x21);
    ve->SetLogicalPos(0x4000);
    measure.InsertChunk(ve);
    auto* rest = new CRestChunk(0x31, ENF_DURATION_HALF, 0);
    ASSERT_TRUE(rest->InsertSelfToVE(ve));
    // Added last, but its position 0x100 is before the event's 0x4000, so it comes first in both
    // the id list and the records.
    Put(measure, 0x41, kTextTag, 0x100);

    measure.SetFavouriteMeasureParamDirect(CMeasure::mpLineDistance, 0x12345); // only 16 bits are written
    measure.SetRecogRect(CRecogRect(3, CRect(10, 20, 30, 40)));
    measure.SetRepeatLastMeasureDirect(true);

    // The first three ids are zero because this measure has no bar, row or key signature. The
    // rectangle is written as 10, 30, 20, 40 and not in the order it was given. The rest's record
    // follows that of the event holding it.
    const Bytes expected = Concat({
        Record(CMeasure::kTag, 0x10,
               Concat({U32(0),     U32(0), U32(0), U32(2286), U32(2286), U16(0x2345), U32(0x087FF900),
                       U32(32768), U32(5), U32(0), U16(3),    U32(10),   U32(30),     U32(20),
                       U32(40),    U8(1),  U8(1),  U16(2),    U32(0x41), U32(0x21)})),
        Record(kTextTag, 0x41, Concat({U32(0x10), U32(0x100)})),
        Record(CVerticalEventChunk::kTag, 0x21, VerticalEventContents(0x10, 0x4000, {0x31, 0, 0, 0})),
        Record(CRestChunk::kTag, 0x31, RestContents(0x21, 0, 3, 0, 1)),
    });
    EXPECT_EQ(nvtest::SavedRecords(measure), expected);
}

TEST(MeasureTest, SelectedModeNamesAndWritesOnlyWhatIsMarkedToCopyAndNeverMetaEvents) {
    CMeasure measure(5);
    CMeasureChunk* a = Put(measure, 1, kTextTag, 0);
    Put(measure, 2, kTextTag, 10);
    CMeasureChunk* meta = Put(measure, 3, kMetaEvTag, 20);
    a->Select();
    // The meta event is selected as well, to show that selection alone does not get it copied.
    meta->Select();
    EXPECT_TRUE(measure.SelectedToCopy());
    EXPECT_FALSE(meta->IsToCopy());

    const Bytes saved = nvtest::SavedRecords(measure, true);
    // The id list shrinks together with the records: an id for symbol 2 or 3 would name a record
    // that is not written.
    const Bytes expected =
        Concat({Record(CMeasure::kTag, 5, MeasureContents(0, 0, {1})), Record(kTextTag, 1, Concat({U32(5), U32(0)}))});
    EXPECT_EQ(saved, expected);

    // The whole measure selected marks every symbol but the meta event.
    measure.SelectMeasure();
    EXPECT_TRUE(measure.SelectedToCopy());
    EXPECT_EQ(ChunkIDs(measure).size(), 3u);
    EXPECT_TRUE(measure.FindChunkByID(2)->IsToCopy());
    EXPECT_FALSE(meta->IsToCopy());
    measure.ToCopy(true);
    EXPECT_TRUE(measure.IsToCopy());
    EXPECT_FALSE(meta->IsToCopy());
}

TEST(MeasureTest, MoreSymbolsThanTheRecordCanNameRefuseTheSave) {
    CMeasure measure(1);
    // Only adds symbols, so the counts below have to rise from step to step. Each position equals
    // the count so far, which puts every new chunk at the end.
    auto fillTo = [&measure](int count) {
        while (measure.GetNumChunks() < count) {
            auto* chunk = new CTestMeasureSymbol(static_cast<unsigned>(100 + measure.GetNumChunks()), kTextTag);
            chunk->SetLogicalPos(measure.GetNumChunks());
            measure.InsertChunk(chunk);
        }
    };
    // Each try uses a new saver, because the refusal is read from the saver's error state.
    auto refused = [&measure](bool onPage) {
        measure.SetRecogRect(onPage ? CRecogRect(0, CRect(1, 2, 3, 4)) : CRecogRect());
        CENFSaver saver(CString(""));
        measure.Save(saver, false);
        return saver.HasError();
    };
    // 54 fixed bytes leave room for 16,370 ids; a rectangle on a page takes 16 bytes (four ids) more.
    fillTo(16366);
    // With the rectangle the size is 70 + 4 x 16366 = 65534 bytes, and one more id makes 65538,
    // past 65535. Without it 54 + 4 x 16370 gives the same 65534.
    EXPECT_FALSE(refused(true));
    fillTo(16367);
    EXPECT_TRUE(refused(true));
    // The same 16367 symbols are refused with the rectangle and accepted without it, so the limit
    // is one of bytes and not of symbols.
    EXPECT_FALSE(refused(false));
    fillTo(16370);
    EXPECT_FALSE(refused(false));
    fillTo(16371);
    EXPECT_TRUE(refused(false));
}

// The fields that each file version carries; older files leave the rest at the defaults.
TEST(MeasureTest, RecordOfEachVersionReadsTheFieldsOfThatVersion) {
    struct Case {
        // The versions stand on both sides of each change: 517 and 518 for the pedal position, 575
        // and 576 for the line offset and count, 579 and 580 for the hidden lines.
        unsigned short version;
        bool pedal, layout, hidden;
    } cases[] = {{512, false, false, false}, {517, false, false, false}, {518, true, false, false},
                 {575, true, false, false},  {576, true, true, false},   {579, true, true, false},
                 {580, true, true, true},    {586, true, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        Bytes body = Concat({U32(7), U32(8), U32(9), U32(1000), U32(2000), U16(0xFFF0)});
        if (c.pedal)
            body = Concat({body, U32(0x08800000)});
        if (c.layout)
            body = Concat({body, U32(32770), U32(3)});
        if (c.hidden)
            body = Concat({body, U32(2)});
        // The page 0xFFFF means no page, so no rectangle follows it. Then come the visible byte,
        // the repeat byte, the number of ids and the two ids.
        body = Concat({body, U16(0xFFFF), U8(0), U8(7), U16(2), U32(20), U32(21)});
        CByteStream stream(Concat({FileHeader(c.version), body}), true);
        CMeasure measure(1);
        measure.Load(stream.Loader());
        EXPECT_FALSE(stream.Loader().HasError());
        // Ending exactly at the end of the stream shows that no field was skipped or read twice; a
        // field taken for the wrong version would shift everything behind it.
        EXPECT_EQ(stream.Loader().GetPosition(), stream.Loader().GetLength());

        // The third id of the record goes to the last list, and the chunk ids, which are written
        // at the end, go to the third.
        EXPECT_EQ(measure.GetLoadIDLists(), (CScoreObject::IDLists{{7}, {8}, {20, 21}, {9}}));
        EXPECT_EQ(measure.GetFavouriteMeasureParam(CMeasure::mpDistanceAbove), 1000);
        EXPECT_EQ(measure.GetFavouriteMeasureParam(CMeasure::mpDistanceBelow), 2000);
        EXPECT_EQ(measure.GetFavouriteMeasureParam(CMeasure::mpLineDistance), 0xFFF0); // zero-extended
        EXPECT_EQ(static_cast<unsigned>(measure.GetFavouriteMeasureParam(CMeasure::mpPedalPosition)),
                  c.pedal ? 0x08800000u : 0x087FF900u);
        EXPECT_EQ(measure.GetFavouriteMeasureParam(CMeasure::mpLineOffset), c.layout ? 32770 : 32768);
        EXPECT_EQ(measure.GetFavouriteMeasureParam(CMeasure::mpLineCount), c.layout ? 3 : 5);
        EXPECT_EQ(measure.GetFavouriteMeasureParam(CMeasure::mpHiddenLines), c.hidden ? 2 : 0);
        EXPECT_FALSE(measure.GetRecogRect().HasPage());
        EXPECT_FALSE(measure.IsVisible());
        EXPECT_TRUE(measure.IsRepeatLastMeasure()); // any non-zero byte
        EXPECT_EQ(measure.GetNumChunkIDs(), 2);
    }
}

TEST(MeasureTest, ImporterIdListsArePreparedOnDemand) {
    CMeasure measure(1);
    EXPECT_EQ(measure.GetNumChunkIDs(), 0);
    // The first argument ends up in list 1 and the second in list 0.
    measure.SetParentsID(4, 3);
    measure.AddChunkID(10);
    measure.AddChunkID(11);
    measure.AddKeySignatureID(12);
    EXPECT_EQ(measure.GetLoadIDLists(), (CScoreObject::IDLists{{3}, {4}, {10, 11}, {12}}));
    EXPECT_EQ(measure.GetNumChunkIDs(), 2);

    // Preparing again makes lists 0, 1 and 3 one entry long and keeps the chunk ids.
    measure.GetLoadIDLists()[0] = {3, 5};
    measure.GetLoadIDLists()[3].clear();
    measure.GetLoadIDLists().push_back({99});
    measure.PrepareLoadData();
    // List 0 is cut to its first entry, the emptied list 3 gets a single 0, and the fifth list is
    // dropped.
    EXPECT_EQ(measure.GetLoadIDLists(), (CScoreObject::IDLists{{3}, {4}, {10, 11}, {0}}));
}

TEST(MeasureTest, ConnectingTakesTheListedChunksWhoseParentIsThisMeasureOnce) {
    CMeasure measure(1);
    measure.SetParentsID(0, 0);
    for (unsigned id : {10u, 11u, 10u, 12u, 13u})
        measure.AddChunkID(id);

    auto own = std::make_unique<CTestMeasureSymbol>(10, kTextTag);
    own->SetParentID(1);
    own->SetLogicalPos(500);
    auto clef = std::make_unique<CTestMeasureSymbol>(11, CClefChunk::kTag);
    clef->SetParentID(1);
    auto foreign = std::make_unique<CTestMeasureSymbol>(12, kTextTag); // names another measure
    foreign->SetParentID(2);
    // It names this measure as its parent, but its id is not in the measure's list. Both sides
    // have to agree, so it is refused like the foreign one.
    auto unlisted = std::make_unique<CTestMeasureSymbol>(14, kTextTag);
    unlisted->SetParentID(1);
    // Its id 13 is listed, yet it is no measure symbol and must not get into the chunk list.
    nvtest::CRefObject notASymbol(13, CBarlineChunk::kTag);

    for (CScoreObject* object :
         std::vector<CScoreObject*>{own.get(), clef.get(), own.get(), foreign.get(), unlisted.get(), &notASymbol})
        measure.ConnectSelfTo(object);
    // Before the finishing step the chunks stand in the order in which they were connected, so the
    // positions can't be relied on yet. The repeated id and the repeated call for 10 add it once.
    EXPECT_EQ(ChunkIDs(measure), (std::vector<unsigned>{10, 11}));
    measure.OnFinishLoading();
    EXPECT_EQ(ChunkIDs(measure), (std::vector<unsigned>{11, 10}));

    // The measure owns what it took.
    own.release();
    clef.release();
}

// A file of one measure with two events (one of them grace notes) and their rests, read the way a score load
// reads it, writes back the same bytes.
TEST(MeasureTest, LoadedMeasureSavesTheSameBytes) {
    // Each link is written on both sides: event 30 names rest 42 in its last slot, and the rest
    // names event 30 and voice 3. The measure lists its events by position, 30 at 0 and then 20 at
    // 8192.
    const Bytes records = Concat({
        Record(CMeasure::kTag, 10, MeasureContents(0, 0, {30, 20})),
        Record(CVerticalEventChunk::kTag, 30, VerticalEventContents(10, 0, {0, 0, 0, 42}, 2)),
        Record(CRestChunk::kTag, 42, RestContents(30, 3, 9, 6, 4)),
        Record(CVerticalEventChunk::kTag, 20, VerticalEventContents(10, 8192, {40, 0, 41, 0})),
        Record(CRestChunk::kTag, 40, RestContents(20, 0, 5, 1, 1)),
        Record(CRestChunk::kTag, 41, RestContents(20, 2, 6, 0, 3)),
    });
    CLoadedMeasures loaded(Concat({FileHeader(586), records}));
    // Fatal checks, because the lines below take the first measure without looking again.
    ASSERT_TRUE(loaded.loaded);
    ASSERT_EQ(loaded.measures.size(), 1u);
    CMeasure& measure = *loaded.measures[0];
    EXPECT_EQ(ChunkIDs(measure), (std::vector<unsigned>{30, 20}));
    auto* ve = static_cast<CVerticalEventChunk*>(measure.FindChunkByID(20));
    ASSERT_NE(ve->GetStem(2), nullptr);
    EXPECT_EQ(ve->GetStem(2)->GetVerticalEvent(), ve);
    EXPECT_EQ(ve->GetStem(2)->GetVoice(), 2);
    EXPECT_EQ(ve->GetParentMeasure(), &measure);
    EXPECT_TRUE(loaded.released.empty());
    // One measure, two events and three rests make six objects, and with nothing released each
    // record has found its owner.
    EXPECT_EQ(loaded.remaining.size(), 6u);

    // The comparison is with the records alone, as the file header is not part of what the measure
    // writes.
    EXPECT_EQ(nvtest::SavedRecords(measure), records);
}

} // namespace
} // namespace nv
