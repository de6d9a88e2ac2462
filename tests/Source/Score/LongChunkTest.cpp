// Spanning symbols: the data and anchor records, the pieces one per measure crossed, their geometry, loading and
// saving a score with a span, the load-time links between data, anchors and staff, destruction in every order,
// the to-copy marks, and the guarded readers of voice bytes and member counts.
#include "Source/Score/LongChunk.h"
#include "Source/IO/ENFLoader.h"
#include "Source/IO/ENFRecordTags.h"
#include "Source/IO/ENFSaver.h"
#include "Source/IO/ScoreObjectList.h"
#include "Source/Score/Measure.h"
#include "Source/Score/Part.h"
#include "Source/Score/Staff.h"
#include "Source/Score/System.h"
#include "Source/Score/SystemManager.h"
#include "Source/Score/TupletChunk.h"
#include "tests/Source/IO/Score/ScoreTestUtil.h"
#include "tests/Source/Score/LongChunkTestUtil.h"
#include "tests/Source/Score/StructTestUtil.h"
#include "tests/support/AtomHarness.h"
#include "tests/support/QtApp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

using namespace nv;

namespace nvtest {
namespace long_chunk_test {
namespace {

unsigned TagOf(const std::string& text) {
    unsigned tag = 0;
    for (char c : text)
        tag = (tag << 8) | static_cast<unsigned char>(c);
    return tag;
}

constexpr int kWidth = CSystem::kDefaultWidth;

// A score with one part of one row and four bars of the default width.
class LongChunkTest : public ::testing::Test {
protected:
    void SetUp() override {
        part = doc.AddPart(1, 4);
        manager = part->GetSystemManager();
        staff = manager->GetStaffRef(0);
    }

    CMeasure* M(int bar) { return manager->GetSystemRef(static_cast<size_t>(bar))->GetMeasureRef(0); }

    // A piece as (bar index, begin x, end x, prev length, next length).
    struct PieceView {
        int bar, beginX, endX, prev, next;
        bool operator==(const PieceView&) const = default;
    };
    static std::vector<PieceView> Pieces(const CLongChunkData* span) {
        std::vector<PieceView> out;
        for (const CLongChunk* piece : span->GetPieces())
            out.push_back({piece->GetParentMeasure()->GetSystem()->GetIndex(), piece->GetBeginX(), piece->GetEndX(),
                           piece->GetPrevLength(), piece->GetNextLength()});
        return out;
    }

    CAtomTestDocument doc;
    CPart* part = nullptr;
    CSystemManager* manager = nullptr;
    CStaff* staff = nullptr;
};

TEST(LongChunkTags, DataAndAnchorTagsOfTheFormat) {
    for (const char* tag :
         {"acc-", "al8-", "bea-", "cre-", "dyn-", "gli-", "oss-", "ped-", "slu-", "tie-", "tre-", "tri-", "tup-"})
        EXPECT_TRUE(longchunk::IsDataTag(TagOf(tag))) << tag;
    for (const char* tag : {"slu[", "slu]", "acc[", "acc]", "al8[", "al8]", "cre[", "cre]", "dyn[", "dyn]", "oss[",
                            "oss]", "tri[", "tri]", "tup[", "tup]"})
        EXPECT_TRUE(longchunk::IsAnchorTag(TagOf(tag))) << tag;
    // Kinds without anchors, pieces, pedal steps and other symbols.
    for (const char* tag : {"bea[", "tie]", "ped[", "gli[", "tre]", "slu~", "ped^", "slu-", "text", "meas"}) {
        EXPECT_FALSE(longchunk::IsAnchorTag(TagOf(tag))) << tag;
        EXPECT_EQ(longchunk::IsDataTag(TagOf(tag)), std::string(tag) == "slu-") << tag;
    }
    EXPECT_EQ(longchunk::KindTag(kHairpinStartTag, longchunk::kPieceMark), kHairpinPieceTag);
}

TEST(LongChunkTags, TheFactoryMakesAnAnchorForEachOfTheSixteenAnchorTags) {
    int anchors = 0;
    for (const ENFRecordKind& kind : CENFObjectFactory::GetDefault().GetKinds()) {
        if (!longchunk::IsAnchorTag(kind.tag))
            continue;
        ++anchors;
        ASSERT_NE(kind.create, nullptr) << TagText(kind.tag);
        std::unique_ptr<CScoreObject> made(kind.create(42, kind.tag));
        auto* end = dynamic_cast<CLongChunkEnd*>(made.get());
        ASSERT_NE(end, nullptr) << TagText(kind.tag);
        EXPECT_EQ(end->GetTag(), kind.tag);
        EXPECT_EQ(end->GetID(), 42u);
        EXPECT_TRUE(end->IsLongChunkEnd());
    }
    EXPECT_EQ(anchors, 16);
}

TEST_F(LongChunkTest, RecordsHoldTheCommonFieldsInOrder) {
    CTestSpan* span = AddTestSpan(doc.m_IDGen, staff, M(0), 8192, M(2), 24576);
    span->SetVoiceDirect(2);
    span->members = {0x01020304u, 7u};
    span->SetHiddenDirect(true);
    CLongChunkEnd* left = span->GetLeftEnd();
    CLongChunkEnd* right = span->GetRightEnd();
    CTestSpan bare(77);
    CLongChunkEnd detached(9, kSlurStartTag);
    detached.SetLogicalPos(-5);

    struct Case {
        const char* what;
        std::function<void(CENFSaver&)> save;
        Bytes expected;
    } cases[] = {
        {"data with staff and both anchors", [&](CENFSaver& s) { span->Save(s); },
         Record(kSlurDataTag, span->GetID(),
                Concat({U32(staff->GetID()), U32(left->GetID()), U32(right->GetID()), U8(1), U8(2), U16(2),
                        U32(0x01020304u), U32(7)}))},
        {"data without staff and anchors: zeros", [&](CENFSaver& s) { bare.Save(s); },
         Record(kSlurDataTag, 77, Concat({U32(0), U32(0), U32(0), U8(0), U8(0xFF), U16(0)}))},
        {"left anchor", [&](CENFSaver& s) { left->Save(s, false); },
         Record(kSlurStartTag, left->GetID(), Concat({U32(M(0)->GetID()), U32(8192), U32(span->GetID())}))},
        {"right anchor", [&](CENFSaver& s) { right->Save(s, false); },
         Record(kSlurEndTag, right->GetID(), Concat({U32(M(2)->GetID()), U32(24576), U32(span->GetID())}))},
        {"detached anchor at a negative position", [&](CENFSaver& s) { detached.Save(s, false); },
         Record(kSlurStartTag, 9, Concat({U32(0), U32(0xFFFFFFFBu), U32(0)}))},
    };
    for (const Case& c : cases) {
        CENFSaver saver{CString("")};
        c.save(saver);
        EXPECT_EQ(SavedBytes(saver), c.expected) << c.what;
    }
    EXPECT_EQ(CLongChunkData::kCommonBodySize, 13);
}

TEST_F(LongChunkTest, ASpanGetsOnePiecePerMeasureCrossedEachWithItsStretchOfTheWholeShape) {
    CTestSpan* span = AddTestSpan(doc.m_IDGen, staff, M(0), 8192, M(2), 24576);
    EXPECT_TRUE(span->GetPieces().empty());
    staff->CheckLongSymbols();

    const int begin = kWidth / 4;     // 8192 of 32768
    const int end = kWidth * 3 / 4;   // 24576 of 32768
    const int first = kWidth - begin; // the first piece's length
    const std::vector<PieceView> expected = {
        {0, begin, kWidth, 0, kWidth + end},
        {1, 0, kWidth, first, end},
        {2, 0, end, first + kWidth, 0},
    };
    EXPECT_EQ(Pieces(span), expected);
    EXPECT_EQ(span->GetTotalLength(), first + kWidth + end);
    EXPECT_EQ(M(3)->GetNumChunks(), 0);

    for (CLongChunk* piece : span->GetPieces()) {
        EXPECT_EQ(piece->GetTag(), kSlurPieceTag);
        EXPECT_EQ(piece->GetLogicalPos(), 0x7FFF);
        EXPECT_EQ(piece->GetLongChunkData(), span);
        EXPECT_EQ(piece->GetImportantID(), span->GetID());
        EXPECT_TRUE(piece->IsLongChunk());
        EXPECT_EQ(piece->GetParentMeasure()->FindChunkByID(piece->GetID()), piece);
        EXPECT_EQ(piece->GetScore(), &doc.m_score);
    }
    // A piece sits at the end of its measure's list, after the anchors inside the measure.
    EXPECT_EQ(M(0)->GetChunks().back(), span->GetPieces().front());
    EXPECT_EQ(M(2)->GetChunks().front(), span->GetRightEnd());
    EXPECT_EQ(M(2)->GetChunks().back(), span->GetPieces().back());
    EXPECT_TRUE(span->GetPieces().front()->IsFirst());
    EXPECT_FALSE(span->GetPieces().front()->IsLast());
    EXPECT_TRUE(span->GetPieces().back()->IsLast());
    EXPECT_EQ(span->GetFirstMeasureAssociation(), span->GetPieces().front());
    EXPECT_EQ(span->GetLastMeasureAssociation(), span->GetPieces().back());
    CScoreObjectList temporary;
    span->AddAllTemporaryChunks(&temporary);
    EXPECT_EQ(temporary.size(), 3u);

    // The pieces answer for the symbol's hidden flag, and the anchors for its voice.
    span->GetPieces().back()->SetHiddenDirect(true);
    EXPECT_TRUE(span->IsHidden());
    span->SetVoiceDirect(3);
    EXPECT_EQ(span->GetLeftEnd()->GetVoice(), 3);
    EXPECT_TRUE(span->GetLeftEnd()->IsLeftEnd());
    EXPECT_TRUE(span->GetRightEnd()->IsRightEnd());
    EXPECT_FALSE(span->GetRightEnd()->IsLeftEnd());
}

TEST_F(LongChunkTest, ASpanInsideOneMeasureHasOnePieceBetweenItsAnchors) {
    CTestSpan* span = AddTestSpan(doc.m_IDGen, staff, M(1), 4096, M(1), 16384);
    staff->CheckLongSymbols();
    const std::vector<PieceView> expected = {{1, kWidth / 8, kWidth / 2, 0, 0}};
    EXPECT_EQ(Pieces(span), expected);
    EXPECT_EQ(span->GetTotalLength(), kWidth / 2 - kWidth / 8);

    // Anchors on one spot: the total length is never below 1.
    span->GetRightEnd()->SetLogicalPos(4096);
    span->RecalculateSelf();
    EXPECT_EQ(span->GetTotalLength(), 1);
}

TEST_F(LongChunkTest, ARebuildKeepsThePiecesOfMeasuresStillCrossedAndDeletesTheOthers) {
    CTestSpan* span = AddTestSpan(doc.m_IDGen, staff, M(0), 0, M(3), 32768);
    staff->CheckLongSymbols();
    ASSERT_EQ(span->GetPieces().size(), 4u);
    const std::vector<CLongChunk*> before(span->GetPieces().begin(), span->GetPieces().end());
    const unsigned idsBefore = doc.m_IDGen.GetCounter();
    const unsigned bar2PieceId = before[2]->GetID();

    // The right end moves back to bar 1: the pieces of bars 2 and 3 go, those of bars 0 and 1 stay.
    CLongChunkEnd* right = span->GetRightEnd();
    right->InsertSelfToMeasure(M(1));
    span->CheckMeasures();
    ASSERT_EQ(span->GetPieces().size(), 2u);
    EXPECT_EQ(span->GetPieces().front(), before[0]);
    EXPECT_EQ(span->GetPieces().back(), before[1]);
    EXPECT_EQ(M(2)->GetNumChunks(), 0);
    EXPECT_EQ(M(3)->GetNumChunks(), 0);
    EXPECT_EQ(doc.m_IDGen.GetCounter(), idsBefore);

    // Forward to bar 2 again: one new piece, which takes back the id the symbol's piece had in that measure
    // (undo and redo rebuild pieces this way, and the measure's record names its pieces by id).
    right->InsertSelfToMeasure(M(2));
    span->CheckMeasures();
    ASSERT_EQ(span->GetPieces().size(), 3u);
    EXPECT_EQ(span->GetPieces().back()->GetID(), bar2PieceId);
    EXPECT_EQ(span->GetPieces().back()->GetParentMeasure(), M(2));
    EXPECT_EQ(doc.m_IDGen.GetCounter(), idsBefore);
}

TEST_F(LongChunkTest, ASymbolThatLostAnEndHasNoPiecesAndIsOfNoUse) {
    CTestSpan* span = AddTestSpan(doc.m_IDGen, staff, M(0), 0, M(2), 100);
    staff->CheckLongSymbols();
    ASSERT_EQ(span->GetPieces().size(), 3u);
    EXPECT_TRUE(span->IsUsefull());

    // Deleting the right anchor releases it from the symbol.
    CLongChunkEnd* right = span->GetRightEnd();
    right->RemoveSelfFromMeasure(M(2), true, nullptr);
    EXPECT_EQ(span->GetRightEnd(), nullptr);
    span->CheckMeasures();
    EXPECT_TRUE(span->GetPieces().empty());
    EXPECT_FALSE(span->IsUsefull());
    for (int b = 0; b < 4; ++b)
        EXPECT_EQ(M(b)->GetFirstChunk(kSlurPieceTag), nullptr) << b;
}

TEST_F(LongChunkTest, TheStaffRemovesSymbolsThatLostWhatTheySpanOrAreIncomplete) {
    CTestSpan* kept = AddTestSpan(doc.m_IDGen, staff, M(0), 0, M(1), 100);
    CTestSpan* lost = AddTestSpan(doc.m_IDGen, staff, M(1), 0, M(3), 100);
    CTestSpan* incomplete = AddTestSpan(doc.m_IDGen, staff, M(2), 0, M(2), 100);
    incomplete->complete = false;
    const unsigned lostId = lost->GetID();
    staff->CheckLongSymbols();
    lost->GetLeftEnd()->RemoveSelfFromMeasure(M(1), true, nullptr);

    staff->RemoveUnusedLongs(&doc.m_operator);
    EXPECT_EQ(staff->FindLongChunkByID(lostId), nullptr);
    EXPECT_EQ(staff->GetLongChunks().size(), 2u);
    // Its right anchor and its pieces went with it; the others were rebuilt and stay.
    EXPECT_EQ(M(3)->GetNumChunks(), 0);
    EXPECT_EQ(kept->GetPieces().size(), 2u);
    EXPECT_EQ(kept->checkCalls, 2);

    staff->RemoveIncompleteSymbols(&doc.m_operator);
    ASSERT_EQ(staff->GetLongChunks().size(), 1u);
    EXPECT_EQ(staff->GetLongChunks().front(), kept);
    EXPECT_EQ(M(2)->GetNumChunks(), 0);
}

TEST_F(LongChunkTest, ThePartRebuildsAndPlacesTheSymbolsOfEveryRow) {
    CPart* two = doc.AddPart(2, 3);
    CSystemManager* rows = two->GetSystemManager();
    CTestSpan* upper = AddTestSpan(doc.m_IDGen, rows->GetStaffRef(0), rows->GetSystemRef(0)->GetMeasureRef(0), 0,
                                   rows->GetSystemRef(1)->GetMeasureRef(0), 16384);
    CTestSpan* lower = AddTestSpan(doc.m_IDGen, rows->GetStaffRef(1), rows->GetSystemRef(1)->GetMeasureRef(1), 0,
                                   rows->GetSystemRef(2)->GetMeasureRef(1), 16384);
    rows->CheckLongSymbols();
    EXPECT_EQ(upper->GetPieces().size(), 2u);
    EXPECT_EQ(lower->GetPieces().size(), 2u);
    EXPECT_EQ(rows->FindLongChunkByID(lower->GetID()), lower);
    upper->GetRightEnd()->SetLogicalPos(32768);
    rows->RecalculateLongSymbols();
    EXPECT_EQ(upper->GetPieces().back()->GetEndX(), kWidth);
    rows->GetStaffRef(0)->RegenerateMidiForLongSymbols(); // no MIDI model: nothing to rebuild, nothing breaks
}

// A span whose shape settles with its first reshape and then alternates between two, as the beams of two voices
// that move each other's stems do: 0, then 1, 2, 1, 2...
class CAlternatingSpan : public CTestSpan {
public:
    using CTestSpan::CTestSpan;
    void RecalculateSelf() override {
        ++reshapes;
        shape = shape == 1 ? 2 : 1;
    }
    int shape = 0;
    int reshapes = 0;
};

// While the rows are written in turn, a finished row takes the first reshape asked of it at once and settles the
// rest when the rows are in: it ends in the shape that taking every one gives, after two reshapes at most. The row
// being written holds its reshape for the end of its batch, as it does without the rows in turn.
TEST_F(LongChunkTest, ARowAtRestEndsInTheShapeOfEveryReshapeAskedOfItAfterTwoAtMost) {
    for (int asked = 0; asked <= 5; ++asked) {
        int shapes[2][2] = {};
        for (const bool inTurn : {false, true}) {
            SCOPED_TRACE(testing::Message() << asked << " asked, " << (inTurn ? "in turn" : "at once"));
            CPart* two = doc.AddPart(2, 2);
            CSystemManager* rows = two->GetSystemManager();
            CAlternatingSpan* spans[2] = {};
            for (int row = 0; row < 2; ++row) {
                spans[row] = new CAlternatingSpan(doc.m_IDGen.GetNewID());
                ASSERT_TRUE(rows->GetStaffRef(row)->InsertLongChunkDirect(spans[row]));
            }
            std::optional<CSystemManager::CRowsInTurn> rowsInTurn;
            if (inTurn)
                rowsInTurn.emplace(rows);
            {
                CStaff::CBatchedLongSymbols written(rows->GetStaffRef(1));
                for (int i = 0; i < asked; ++i)
                    rows->RecalculateLongSymbols();
                EXPECT_EQ(spans[0]->reshapes, inTurn ? std::min(asked, 1) : asked);
                EXPECT_EQ(spans[1]->reshapes, 0);
            }
            EXPECT_EQ(spans[1]->reshapes, asked > 0 ? 1 : 0);
            rowsInTurn.reset();
            EXPECT_LE(spans[0]->reshapes, inTurn ? 2 : asked);
            shapes[inTurn][0] = spans[0]->shape;
            shapes[inTurn][1] = spans[1]->shape;
            // With the rows in, every reshape is taken at once again.
            const int before = spans[0]->reshapes;
            rows->RecalculateLongSymbols();
            EXPECT_EQ(spans[0]->reshapes, before + 1);
        }
        EXPECT_EQ(shapes[true][0], shapes[false][0]) << asked;
        EXPECT_EQ(shapes[true][1], shapes[false][1]) << asked;
    }
}

TEST_F(LongChunkTest, APartOutsideAnyScoreKeepsItsPiecesButMakesNone) {
    CTestSpan* span = AddTestSpan(doc.m_IDGen, staff, M(0), 0, M(1), 100);
    staff->CheckLongSymbols();
    ASSERT_EQ(span->GetPieces().size(), 2u);
    const std::vector<CLongChunk*> before(span->GetPieces().begin(), span->GetPieces().end());

    // Without its score the row has no id generator.
    part->SetScore(nullptr);
    ASSERT_EQ(staff->GetIDGen(), nullptr);
    span->GetRightEnd()->InsertSelfToMeasure(M(3));
    span->CheckMeasures();
    EXPECT_EQ(std::vector<CLongChunk*>(span->GetPieces().begin(), span->GetPieces().end()), before);
    EXPECT_EQ(M(2)->GetNumChunks(), 0);
    part->SetScore(&doc.m_score);
}

TEST_F(LongChunkTest, AScoreWithASpanOverThreeMeasuresLoadsWithItsPiecesAndSavesBackTheSameBytes) {
    CTestSpan* span = AddTestSpan(doc.m_IDGen, staff, M(0), 8192, M(2), 24576);
    span->SetVoiceDirect(1);
    span->members = {M(1)->GetID()};
    // The pieces take the last ids, as a load makes them after everything it read.
    const unsigned firstPieceId = doc.m_IDGen.GetCounter() + 1;
    staff->CheckLongSymbols();
    const Bytes saved = PartRecords(part);

    std::vector<unsigned> barIds;
    for (CSystem* bar : manager->GetSystems())
        barIds.push_back(bar->GetID());
    CSpanLoad load(saved, part->GetID(), {staff->GetID()}, barIds, firstPieceId);
    ASSERT_TRUE(load.loaded);
    CStaff* row = load.Manager()->GetStaffRef(0);
    ASSERT_EQ(row->GetLongChunks().size(), 1u);
    auto* loaded = dynamic_cast<CTestSpan*>(row->GetLongChunks().front());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetStaff(), row);
    EXPECT_EQ(loaded->GetVoice(), 1);
    EXPECT_EQ(loaded->members, span->members);
    ASSERT_NE(loaded->GetLeftEnd(), nullptr);
    ASSERT_NE(loaded->GetRightEnd(), nullptr);
    EXPECT_EQ(loaded->GetLeftEnd()->GetData(), loaded);
    EXPECT_EQ(loaded->GetRightEnd()->GetData(), loaded);
    EXPECT_EQ(Pieces(loaded), Pieces(span));
    for (int b = 0; b < 3; ++b)
        EXPECT_NE(load.Manager()->GetSystemRef(static_cast<size_t>(b))->GetMeasureRef(0)->GetFirstChunk(kSlurPieceTag),
                  nullptr)
            << b;

    EXPECT_EQ(PartRecords(load.part), saved);
    // Pieces are never written: no record carries a piece tag.
    CByteStream stream(saved);
    CScoreObjectList records;
    ASSERT_TRUE(records.Load(stream.Loader(), SpanFactory()));
    size_t spanRecords = 0;
    for (CScoreObject* object : records) {
        EXPECT_NE(object->GetTag(), kSlurPieceTag);
        spanRecords += (object->GetTag() & longchunk::kPrefixMask) == (kSlurDataTag & longchunk::kPrefixMask);
    }
    EXPECT_EQ(spanRecords, 3u);
    records.DeleteAll();
}

TEST_F(LongChunkTest, ASavedSymbolWithoutAnchorsLoadsWithoutPieces) {
    CTestSpan* span = AddTestSpan(doc.m_IDGen, staff, M(0), 0, M(1), 100);
    span->GetLeftEnd()->RemoveSelfFromMeasure(M(0), true, nullptr);
    span->GetRightEnd()->RemoveSelfFromMeasure(M(1), true, nullptr);
    const Bytes saved = PartRecords(part);

    std::vector<unsigned> barIds;
    for (CSystem* bar : manager->GetSystems())
        barIds.push_back(bar->GetID());
    CSpanLoad load(saved, part->GetID(), {staff->GetID()}, barIds, doc.m_IDGen.GetCounter() + 1);
    ASSERT_TRUE(load.loaded);
    CStaff* row = load.Manager()->GetStaffRef(0);
    ASSERT_EQ(row->GetLongChunks().size(), 1u);
    CLongChunkData* loaded = row->GetLongChunks().front();
    EXPECT_EQ(loaded->GetLeftEnd(), nullptr);
    EXPECT_EQ(loaded->GetRightEnd(), nullptr);
    EXPECT_TRUE(loaded->GetPieces().empty());
    EXPECT_FALSE(loaded->IsUsefull());
}

// Through the score file itself (no kind of data reads its record yet): anchors are made by the record factory,
// join their measures, and are written back as they were read.
using LongChunkScoreFile = ScoreFileFixture;

TEST_F(LongChunkScoreFile, AnchorsReadBackThroughTheScoreFile) {
    CPart* part = AddTestPart(built.score, 1, 2, "Flute");
    CMeasure* measure = part->GetSystemManager()->GetSystemRef(1)->GetMeasureRef(0);
    auto* left = new CLongChunkEnd(built.doc.m_IDGen.GetNewID(), kOssiaStartTag);
    left->SetLogicalPos(0);
    measure->InsertChunk(left);
    auto* right = new CLongChunkEnd(built.doc.m_IDGen.GetNewID(), CTupletChunkData::kRightTag);
    right->SetLogicalPos(32768);
    measure->InsertChunk(right);
    const Bytes first = SaveToBytes(built.score);

    CDocScore loaded;
    ASSERT_TRUE(loaded.Load(first));
    const CMeasure* read = loaded.score.GetPart(0)->GetSystemManager()->GetSystemRef(1)->GetMeasureRef(0);
    ASSERT_EQ(read->GetNumChunks(), 2);
    const auto* readLeft = dynamic_cast<const CLongChunkEnd*>(read->GetChunks().front());
    const auto* readRight = dynamic_cast<const CLongChunkEnd*>(read->GetChunks().back());
    ASSERT_NE(readLeft, nullptr);
    ASSERT_NE(readRight, nullptr);
    EXPECT_EQ(readLeft->GetTag(), kOssiaStartTag);
    EXPECT_EQ(readRight->GetLogicalPos(), 32768);
    EXPECT_EQ(readRight->GetData(), nullptr);
    EXPECT_EQ(readRight->GetParentMeasure(), read);
    const Bytes second = SaveToBytes(loaded.score);
    EXPECT_EQ(second.size(), first.size());

    EXPECT_EQ(ReadAndSave(second), second);
}

// Load-time links from damaged files: whatever the records claim, a link is made only where both sides agree, so
// that no object is left pointing at another that does not point back (every destruction below then runs clean).
TEST(LongChunkLinks, LinksAreMadeOnlyWhereBothRecordsAgree) {
    struct Case {
        const char* what;
        unsigned dataLeft, dataRight, dataStaff; // what the data's record names
        unsigned leftData, rightData;            // what the anchors' records name
        unsigned leftTag, rightTag;              // the anchors' tags
        bool staffLists;                         // the staff lists the data
        int ends;                                // anchors linked
        bool inStaff;                            // the staff took the data
    } cases[] = {
        {"all agree", 11, 12, 1, 10, 10, kSlurStartTag, kSlurEndTag, true, 2, true},
        {"anchors name another data", 11, 12, 1, 99, 99, kSlurStartTag, kSlurEndTag, true, 2, true},
        {"data names no anchors", 0, 0, 1, 10, 10, kSlurStartTag, kSlurEndTag, true, 0, true},
        {"anchors of another kind", 11, 12, 1, 10, 10, kHairpinStartTag, kHairpinEndTag, true, 0, true},
        {"ends given the other way round", 12, 11, 1, 10, 10, kSlurStartTag, kSlurEndTag, true, 2, true},
        {"two left anchors", 11, 12, 1, 10, 10, kSlurStartTag, kSlurStartTag, true, 1, true},
        {"staff does not list it", 11, 12, 1, 10, 10, kSlurStartTag, kSlurEndTag, false, 2, false},
        {"names another staff", 11, 12, 2, 10, 10, kSlurStartTag, kSlurEndTag, true, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto staff = std::make_unique<CStaff>(1);
        staff->PrepareLoadData();
        if (c.staffLists)
            staff->AddLongSymbolID(10);
        auto data = std::make_unique<CTestSpan>(10);
        data->SetStaffID(c.dataStaff);
        data->SetEndsIDs(c.dataLeft, c.dataRight);
        auto left = std::make_unique<CLongChunkEnd>(11, c.leftTag);
        left->SetLongChunkDataID(c.leftData);
        auto right = std::make_unique<CLongChunkEnd>(12, c.rightTag);
        right->SetLongChunkDataID(c.rightData);

        std::map<unsigned, CScoreObject*> map = {
            {1, staff.get()}, {10, data.get()}, {11, left.get()}, {12, right.get()}};
        for (CScoreObject* object : {static_cast<CScoreObject*>(left.get()), static_cast<CScoreObject*>(data.get()),
                                     static_cast<CScoreObject*>(right.get()), static_cast<CScoreObject*>(staff.get())})
            object->ConnectSelf(map);

        int ends = 0;
        for (CLongChunkEnd* end : {left.get(), right.get()}) {
            const bool held = data->GetLeftEnd() == end || data->GetRightEnd() == end;
            ends += held;
            // Both ways or not at all, and on the side the anchor's tag names.
            EXPECT_EQ(end->GetData() == data.get(), held);
            if (held) {
                EXPECT_EQ(end->GetTag() == kSlurStartTag, end->IsLeftEnd());
            }
        }
        EXPECT_EQ(ends, c.ends);
        const bool inStaff = std::find(staff->GetLongChunks().begin(), staff->GetLongChunks().end(), data.get()) !=
                             staff->GetLongChunks().end();
        EXPECT_EQ(inStaff, c.inStaff);
        EXPECT_EQ(data->GetStaff() == staff.get(), c.inStaff);

        // Whatever was linked is unlinked again as the objects go: the staff first (it owns a data it took), then
        // the anchors, then a data that no staff took.
        CTestSpan* raw = data.release();
        if (!inStaff)
            data.reset(raw);
        staff.reset();
        left.reset();
        right.reset();
        data.reset();
    }
}

TEST_F(LongChunkTest, DestroyingAnySideFirstLeavesNoLinkBehind) {
    // The data first: its pieces leave their measures, its anchors stay there, detached.
    {
        CTestSpan* span = AddTestSpan(doc.m_IDGen, staff, M(0), 0, M(2), 0);
        staff->CheckLongSymbols();
        CLongChunkEnd* left = span->GetLeftEnd();
        CLongChunkEnd* right = span->GetRightEnd();
        CScoreObjectList removed;
        span->Remove(&removed);
        EXPECT_EQ(removed.size(), 4u); // three pieces, then the symbol
        EXPECT_TRUE(staff->GetLongChunks().empty());
        EXPECT_EQ(left->GetData(), nullptr);
        EXPECT_EQ(right->GetData(), nullptr);
        EXPECT_EQ(M(1)->GetNumChunks(), 0);
        EXPECT_EQ(M(0)->GetChunks().front(), left);
        // A detached anchor draws nothing and removes nothing.
        EXPECT_FALSE(left->Remove(&doc.m_operator, nullptr));
        left->RemoveSelfFromMeasure(M(0), true, nullptr);
        right->RemoveSelfFromMeasure(M(2), true, nullptr);
    }
    // A measure holding a piece goes: the piece leaves the symbol's list.
    {
        CTestSpan* span = AddTestSpan(doc.m_IDGen, staff, M(0), 0, M(2), 0);
        staff->CheckLongSymbols();
        M(1)->RemoveChunksAndHideDirect(nullptr, false);
        EXPECT_EQ(span->GetPieces().size(), 2u);
        // The anchor's undoable removal removes the whole symbol.
        EXPECT_TRUE(span->GetLeftEnd()->Remove(&doc.m_operator, nullptr));
        EXPECT_TRUE(staff->GetLongChunks().empty());
        EXPECT_EQ(M(0)->GetNumChunks(), 0);
        EXPECT_EQ(M(2)->GetNumChunks(), 0);
    }
    // The part goes with symbols, anchors and pieces in place (the document's end below, under the sanitizer).
    AddTestSpan(doc.m_IDGen, staff, M(1), 0, M(3), 0);
    staff->CheckLongSymbols();
}

TEST_F(LongChunkTest, ASymbolMovesBetweenStaves) {
    CPart* two = doc.AddPart(2, 2);
    CStaff* upper = two->GetSystemManager()->GetStaffRef(0);
    CStaff* lower = two->GetSystemManager()->GetStaffRef(1);
    auto* span = new CTestSpan(doc.m_IDGen.GetNewID());
    EXPECT_TRUE(span->InsertSelf(upper));
    EXPECT_EQ(span->GetStaff(), upper);
    EXPECT_EQ(upper->FindLongChunkByID(span->GetID()), span);
    EXPECT_TRUE(lower->InsertLongChunkDirect(span));
    EXPECT_EQ(span->GetStaff(), lower);
    EXPECT_EQ(upper->FindLongChunkByID(span->GetID()), nullptr);
    EXPECT_EQ(lower->GetLongChunks().size(), 1u);
    EXPECT_TRUE(span->InsertSelf(lower));
    EXPECT_EQ(lower->GetLongChunks().size(), 1u);
    EXPECT_EQ(span->GetScore(), &doc.m_score);
}

TEST_F(LongChunkTest, LookupByIdFollowsRenumberingRemovalAndOrder) {
    CPart* two = doc.AddPart(2, 1);
    CStaff* row = two->GetSystemManager()->GetStaffRef(0);
    auto* first = new CTestSpan(doc.m_IDGen.GetNewID());
    auto* second = new CTestSpan(doc.m_IDGen.GetNewID());
    ASSERT_TRUE(first->InsertSelf(row));
    ASSERT_TRUE(second->InsertSelf(row));
    const unsigned oldId = first->GetID();
    EXPECT_EQ(row->FindLongChunkByID(oldId), first);

    // Fresh ids for a copy: the old id finds nothing, the new one the symbol.
    first->SetID(oldId + 1000);
    EXPECT_EQ(row->FindLongChunkByID(oldId), nullptr);
    EXPECT_EQ(row->FindLongChunkByID(oldId + 1000), first);

    // Moving keeps the symbol findable; the list takes the new order.
    row->MoveLongChunkDirect(second, 0);
    EXPECT_EQ(row->GetLongChunks().front(), second);
    EXPECT_EQ(row->FindLongChunkByID(second->GetID()), second);

    const unsigned secondId = second->GetID();
    row->RemoveLongChunkDirect(second);
    EXPECT_EQ(row->FindLongChunkByID(secondId), nullptr);
    EXPECT_EQ(row->GetLongChunks().size(), 1u);
    delete second;
}

// A span that notes when it is placed, and may take another span out of its row as it is.
class CWalkedSpan : public CTestSpan {
public:
    CWalkedSpan(unsigned id, std::vector<unsigned>& walked) : CTestSpan(id), m_Walked(walked) {}
    void RecalculateSelf() override {
        m_Walked.push_back(GetID());
        if (takesOut && takesOut->GetStaff())
            takesOut->GetStaff()->RemoveLongChunkDirect(takesOut);
    }
    CLongChunkData* takesOut = nullptr;

private:
    std::vector<unsigned>& m_Walked;
};

// The row places its symbols in the list's order, through moves and appends, and leaves out one that another took
// out of the row while the walk went on.
TEST_F(LongChunkTest, TheRowPlacesItsSymbolsInListOrderAndSkipsOneTakenOutOnTheWay) {
    std::vector<unsigned> walked;
    std::vector<CWalkedSpan*> spans;
    auto add = [&] {
        spans.push_back(new CWalkedSpan(doc.m_IDGen.GetNewID(), walked));
        EXPECT_TRUE(spans.back()->InsertSelf(staff));
        return spans.back()->GetID();
    };
    auto walk = [&] {
        walked.clear();
        staff->RecalculateLongSymbols();
        return walked;
    };
    const unsigned a = add();
    const unsigned b = add();
    const unsigned c = add();
    EXPECT_EQ(walk(), (std::vector<unsigned>{a, b, c}));
    staff->MoveLongChunkDirect(spans[2], 0);
    EXPECT_EQ(walk(), (std::vector<unsigned>{c, a, b}));
    const unsigned d = add();
    EXPECT_EQ(walk(), (std::vector<unsigned>{c, a, b, d}));

    spans[0]->takesOut = spans[1];
    EXPECT_EQ(walk(), (std::vector<unsigned>{c, a, d}));
    EXPECT_EQ(walk(), (std::vector<unsigned>{c, a, d}));
    delete spans[1];
}

TEST_F(LongChunkTest, MarksToCopyReachTheWholeSymbol) {
    CTestSpan* span = AddTestSpan(doc.m_IDGen, staff, M(0), 0, M(2), 0);
    CLongChunkEnd* left = span->GetLeftEnd();
    CLongChunkEnd* right = span->GetRightEnd();

    // One anchor marked marks the data and the other anchor.
    left->ToCopy(true);
    EXPECT_TRUE(span->IsToCopy());
    EXPECT_TRUE(right->IsToCopy());
    span->ToCopy(false);
    EXPECT_FALSE(left->IsToCopy());
    EXPECT_FALSE(right->IsToCopy());

    // A selection that holds only the measure of one anchor, selected as a whole, copies the whole symbol.
    M(2)->SelectMeasure();
    EXPECT_TRUE(span->SelectedToCopy());
    EXPECT_TRUE(left->IsToCopy());
    EXPECT_TRUE(right->IsToCopy());
    M(2)->UnselectMeasure();
    span->ToCopy(false);
    EXPECT_FALSE(span->SelectedToCopy());
    span->Select();
    EXPECT_TRUE(span->SelectedToCopy());
    span->Unselect();
    span->ToCopy(false);

    // Voices: the symbol of one voice is marked for that voice only; anchors match no "all voices" symbol.
    int voices[] = {0, 2};
    span->SetVoiceDirect(1);
    span->ToCopyVoices(voices, 2, true);
    left->ToCopyVoices(voices, 2, true);
    EXPECT_FALSE(span->IsToCopy());
    span->SetVoiceDirect(2);
    left->ToCopyVoices(voices, 2, true);
    EXPECT_TRUE(span->IsToCopy());
    span->ToCopy(false);
    span->SetVoiceDirect(-1);
    left->ToCopyVoices(voices, 2, true);
    EXPECT_FALSE(left->IsToCopy());
    span->ToCopyVoices(voices, 2, true);
    EXPECT_TRUE(right->IsToCopy());

    // Saving only what is marked writes the symbol with its staff.
    const Bytes tag = BigEndian(kSlurDataTag, 4);
    span->ToCopy(false);
    const Bytes unmarked = PartRecords(part, true);
    EXPECT_EQ(std::search(unmarked.begin(), unmarked.end(), tag.begin(), tag.end()), unmarked.end());
    span->ToCopy(true);
    const Bytes marked = PartRecords(part, true);
    EXPECT_NE(std::search(marked.begin(), marked.end(), tag.begin(), tag.end()), marked.end());
}

TEST_F(LongChunkTest, PropertiesAndDefaultsOfTheBase) {
    CTestSpan span(5);
    EXPECT_EQ(span.GetProperty(lcpKindValue), 0);
    span.SetPropertyDirect(lcpKindValue, 9);
    span.SetPropertyDirect(lcpTieDirection, 9);
    EXPECT_EQ(span.GetProperty(lcpTieDirection), 0);
    EXPECT_EQ(span.GetLongChunkSubType(), lcsNone);
    EXPECT_FALSE(span.HasBasePitchEx());
    EXPECT_FALSE(span.HasKindValue());
    EXPECT_FALSE(span.HasUncommonName());
    span.SetUncommonNameDirect(CString("x"));
    EXPECT_TRUE(span.GetUncommonName().IsEmpty());
    EXPECT_EQ(span.GetBegOffset(609), 0);
    EXPECT_EQ(span.GetEndOffset(609), 0);
    EXPECT_EQ(span.GetScore(), nullptr);

    // Records built by hand (the old-format importer).
    span.AddAssociatedID(3);
    span.AddAssociatedID(4);
    span.SetStaffID(8);
    span.SetEndsIDs(6, 7);
    EXPECT_EQ(span.GetNumAssociatedIDs(), 2);
    EXPECT_TRUE(span.IsOnList(CLongChunkData::llStaff, 8));
    EXPECT_TRUE(span.IsOnList(CLongChunkData::llEnds, 7));
    CLongChunkEnd end(6, kSlurStartTag);
    end.SetLongChunkDataID(5);
    EXPECT_TRUE(end.IsOnList(CLongChunkEnd::kDataList, 5));
}

// Voice bytes pick one of the four slots of a vertical event: anything else reads as all voices.
TEST(LongChunkRecords, VoiceBytesOutsideTheFourSlotsReadAsAllVoices) {
    const struct {
        uint8_t stored;
        int voice;
    } cases[] = {{0x00, 0}, {0x03, 3}, {0xFF, -1}, {0x04, -1}, {0x7F, -1}, {0xFE, -1}, {0x80, -1}};
    for (const auto& c : cases) {
        EXPECT_EQ(CLongChunkData::VoiceFromRecord(static_cast<int8_t>(c.stored)), c.voice) << int(c.stored);
        CByteStream bytes({c.stored});
        EXPECT_EQ(CLongChunkData::ReadVoice(bytes.Loader()), c.voice) << int(c.stored);
    }
}

// A data record of the test kind: the common part, then its voice byte and member list as given.
Bytes SpanRecord(unsigned id, uint8_t voice, const Bytes& members) {
    return Record(kSlurDataTag, id, Concat({U32(1), U32(0), U32(0), U8(0), U8(voice), members}));
}

TEST(LongChunkRecords, AMemberCountIsCheckedAgainstWhatTheRecordHolds) {
    const Bytes follower = Record(MakeTag("zzzz"), 50, Concat({U32(0xAAAAAAAAu), U32(0xBBBBBBBBu)}));
    struct Case {
        const char* what;
        Bytes stream;
        bool ok;
        std::vector<unsigned> members;
    } cases[] = {
        {"count and ids agree", Concat({SpanRecord(10, 2, Concat({U16(2), U32(5), U32(6)})), follower}), true, {5, 6}},
        {"no members", SpanRecord(10, 2, U16(0)), true, {}},
        // The next record's bytes would be taken for ids: the record is damaged.
        {"count beyond the record", Concat({SpanRecord(10, 2, Concat({U16(3), U32(5)})), follower}), false, {}},
        {"count far beyond the data", SpanRecord(10, 2, U16(0xFFFF)), false, {}},
        {"count cut off",
         Concat({Record(kSlurDataTag, 10, Concat({U32(1), U32(0), U32(0), U8(0), U8(2), U8(0)})), follower}),
         false,
         {}},
    };
    for (const Case& c : cases) {
        CByteStream bytes(c.stream);
        CScoreObjectList list;
        EXPECT_EQ(list.Load(bytes.Loader(), SpanFactory()), c.ok) << c.what;
        if (c.ok) {
            ASSERT_FALSE(list.empty()) << c.what;
            auto* span = dynamic_cast<CTestSpan*>(list.front());
            ASSERT_NE(span, nullptr) << c.what;
            EXPECT_EQ(span->GetLoadIDLists()[CLongChunkData::llMembers], c.members) << c.what;
            EXPECT_EQ(span->GetVoice(), 2) << c.what;
        } else {
            EXPECT_TRUE(list.empty()) << c.what;
        }
        list.DeleteAll();
    }

    // Outside a record the reader's data end bounds the count.
    CByteStream loose(Concat({U16(2), U32(5), U32(6)}));
    CScoreObject::IDList ids;
    EXPECT_TRUE(CLongChunkData::LoadCountedIDs(loose.Loader(), ids));
    EXPECT_EQ(ids, (CScoreObject::IDList{5, 6}));
}

TEST(LongChunkRecords, AnAnchorRecordReadsItsMeasureItsPositionAndItsData) {
    CByteStream bytes(Record(kSlurEndTag, 12, Concat({U32(3), U32(0xFFFFFF00u), U32(10)})));
    CScoreObjectList list;
    ASSERT_TRUE(list.Load(bytes.Loader(), SpanFactory()));
    ASSERT_EQ(list.size(), 1u);
    auto* end = dynamic_cast<CLongChunkEnd*>(list.front());
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(end->GetParentID_Load(), 3u);
    EXPECT_EQ(end->GetLogicalPos(), -256);
    EXPECT_TRUE(end->IsOnList(CLongChunkEnd::kDataList, 10));
    EXPECT_EQ(end->GetData(), nullptr);
    list.DeleteAll();
}

} // namespace
} // namespace long_chunk_test
} // namespace nvtest
