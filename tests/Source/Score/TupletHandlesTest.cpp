// Tuplets edited by their handles (the bracket ends, which may move together by the document's bracket style),
// and a tuplet found by recognition settled on its notes: its voice, the beams it covers and its bracket.
#include "Source/Mac/MacMFC/Settings/PMGenerator.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Score/BeamChunk.h"
#include "Source/Score/Pagging/EditShapePoint.h"
#include "Source/Score/Pagging/RectManager.h"
#include "Source/Score/Pagging/StaffRect.h"
#include "Source/Score/StemChunk.h"
#include "Source/Score/TupletChunk.h"
#include "Source/Score/VerticalEvent.h"
#include "tests/Source/Score/ChordTestUtil.h"
#include "tests/support/AtomHarness.h"

#include <gtest/gtest.h>

#include <list>
#include <vector>

namespace tuplet_handles_test {

using namespace nv;
using nvtest::CChordFixture;

constexpr ENF_DURATION Q = ENF_DURATION_QUARTER;
constexpr ENF_DURATION E = ENF_DURATION_EIGHTH;
constexpr unsigned kBracketStyle = 8208;

// A chord score whose document has the bracket style among its settings (flat, as a new document has it).
struct CBracketFixture : CChordFixture {
    explicit CBracketFixture(int bars = 1) : CChordFixture(1, bars) {
        CPMGenerator generator;
        generator.SetPM(GetPropertiesManager());
        generator.CreateItem_int(kBracketStyle, false, 0);
    }
};

// One stem per position in the first measure, voice 0.
std::vector<CStemChunk*> Stems(CChordFixture& f, ENF_DURATION value, std::vector<int> positions, int bar = 0) {
    std::vector<CStemChunk*> stems;
    for (int pos : positions) {
        stems.push_back(f.Stem(value, {4}));
        f.Event(f.Measure(bar), pos, stems.back());
    }
    return stems;
}

// A tuplet of that text whose anchors lie one position outside the two chunks, rebuilt.
CTupletChunkData* Around(CChordFixture& f, const CDurationChunk* first, const CDurationChunk* last,
                         const char* text = "3") {
    CScoreOperator op(nullptr, nullptr, &f.m_IDGen);
    const CVerticalEventChunk* a = first->GetVerticalEvent();
    const CVerticalEventChunk* b = last->GetVerticalEvent();
    CTupletChunkData* tuplet = CTupletChunkData::Create(&op, a->GetParentMeasure(), a->GetLogicalPos() - 1,
                                                        b->GetParentMeasure(), b->GetLogicalPos() + 1);
    EXPECT_NE(tuplet, nullptr);
    if (!tuplet)
        return nullptr;
    tuplet->SetData(3, 2, text);
    tuplet->CheckMeasures();
    return tuplet;
}

std::vector<CDurationChunk*> Members(const CTupletChunkData* tuplet) {
    return tuplet->GetStems();
}

struct CHandles {
    // The handles of every piece, each over a rectangle from 1000 to 5000 of its own.
    explicit CHandles(CTupletChunkData* tuplet) {
        for (CLongChunk* piece : tuplet->GetPieces()) {
            const int index = rects.Take();
            taken.push_back(index);
            CStaffRect* rect = rects.GetAt(index);
            rect->Set(piece, 1000, 0, 5000, 10, 1000);
            static_cast<CTupletChunk*>(piece)->CreateEditShapePoints(&points, indexes, rect);
        }
    }
    // The pool goes after the pieces have let go of their rectangles.
    ~CHandles() {
        for (int index : indexes)
            points.GetAt(index)->Free();
        for (int index : taken)
            rects.GetAt(index)->Free();
    }
    CEditShapePoint* At(size_t i) {
        auto it = indexes.begin();
        std::advance(it, i);
        return points.GetAt(*it);
    }
    CRectManager<CStaffRect> rects;
    CRectManager<CEditShapePoint> points;
    std::list<int> indexes;
    std::vector<int> taken;
};

TEST(TupletHandlesTest, TheFirstPieceHasTheLeftHandleAndTheLastTheRight) {
    CBracketFixture f(2);
    f.SetPropertyValue_int(kBracketStyle, 1); // beamed: the ends move apart
    CStemChunk* first = Stems(f, Q, {8000})[0];
    CStemChunk* last = Stems(f, Q, {8000}, 1)[0];
    CTupletChunkData* tuplet = Around(f, first, last);
    ASSERT_EQ(tuplet->GetPieces().size(), 2u);
    tuplet->SetParamDirect(CTupletChunkData::tpLeftPosition, 0x08801400);
    tuplet->SetParamDirect(CTupletChunkData::tpRightPosition, 0x08801800);

    CHandles handles(tuplet);
    ASSERT_EQ(handles.indexes.size(), 2u);
    struct Expected {
        int x, y, number;
        CLongChunk* piece;
    };
    const Expected expected[] = {{1000, 0x08801400, 1, tuplet->GetPieces().front()},
                                 {5000, 0x08801800, 2, tuplet->GetPieces().back()}};
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const CEditShapePoint* handle = handles.At(i);
        EXPECT_EQ(handle->GetPointNumber(), expected[i].number);
        EXPECT_EQ(handle->GetMoveType(), static_cast<ESMoveType>(3));
        EXPECT_TRUE(handle->GetFlags() & CEditShapePoint::kLineCoordinates);
        EXPECT_EQ(handle->GetSymbol(), expected[i].piece);
        EXPECT_EQ(handle->GetX(), expected[i].x);
        EXPECT_EQ(handle->GetY(), expected[i].y);
    }

    // Flat (the default) and no bracket keep the ends together: the right handle sits on the left end.
    for (int style : {0, 3}) {
        f.SetPropertyValue_int(kBracketStyle, style);
        CHandles together(tuplet);
        ASSERT_EQ(together.indexes.size(), 2u);
        EXPECT_EQ(together.At(1)->GetY(), 0x08801400) << style;
    }
}

TEST(TupletHandlesTest, DraggingAHandleMovesItsEndOrBoth) {
    CBracketFixture f;
    f.SetPropertyValue_int(kBracketStyle, 2); // round: the ends move apart
    std::vector<CStemChunk*> stems = Stems(f, E, {4000, 8000, 12000});
    CTupletChunkData* tuplet = Around(f, stems.front(), stems.back());
    ASSERT_EQ(tuplet->GetPieces().size(), 1u);
    auto* piece = static_cast<CTupletChunk*>(tuplet->GetPieces().front());
    CHandles handles(tuplet);
    ASSERT_EQ(handles.indexes.size(), 2u);
    CEditShapePoint* left = handles.At(0);
    CEditShapePoint* right = handles.At(1);

    struct Case {
        int style;
        CEditShapePoint* handle;
        int y;
        int left, right;
    };
    const Case cases[] = {
        {2, left, 0x08801500, 0x08801500, 0x08801000},  {2, right, 0x08801700, 0x08801000, 0x08801700},
        {3, left, 0x08801500, 0x08801500, 0x08801500},  {3, right, 0x08801700, 0x08801700, 0x08801700},
        {0, right, 0x087FF000, 0x087FF000, 0x087FF000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "style " << c.style << ", handle " << c.handle->GetPointNumber());
        f.SetPropertyValue_int(kBracketStyle, c.style);
        tuplet->SetParamDirect(CTupletChunkData::tpLeftPosition, 0x08801000);
        tuplet->SetParamDirect(CTupletChunkData::tpRightPosition, 0x08801000);
        EXPECT_TRUE(piece->RealizeMoveTo(c.handle, 3000, c.y, nullptr));
        EXPECT_EQ(tuplet->GetParam(CTupletChunkData::tpLeftPosition), c.left);
        EXPECT_EQ(tuplet->GetParam(CTupletChunkData::tpRightPosition), c.right);
    }

    // Through the operator the drag is undone with its step.
    f.SetPropertyValue_int(kBracketStyle, 2);
    EXPECT_TRUE(
        nvtest::CheckEditRoundTrip(f, [&](CScoreOperator& op) { piece->RealizeMoveTo(right, 0, 0x08801900, &op); }));
    EXPECT_EQ(tuplet->GetParam(CTupletChunkData::tpRightPosition), 0x08801900);
}

TEST(TupletHandlesTest, ARecognisedTupletTakesTheVoiceOnTheBracketsSide) {
    CChordFixture f;
    CStemChunk* high = f.Stem(Q, {8});
    CStemChunk* low = f.Stem(Q, {0}, false);
    f.Event(f.Measure(), 8000, {{0, high}, {1, low}});
    CStemChunk* high2 = f.Stem(Q, {8});
    CStemChunk* low2 = f.Stem(Q, {0}, false);
    f.Event(f.Measure(), 16000, {{0, high2}, {1, low2}});
    CTupletChunkData* tuplet = Around(f, high, high2);
    tuplet->SetVoiceDirect(-1);
    tuplet->ReassociateStems();
    ASSERT_EQ(tuplet->GetNumStems(), 4);

    // Both ends at the middle line count as below the notes: the lowest voice, and the bracket under it.
    tuplet->PostRecog_SetupPositionAndVoice();
    EXPECT_EQ(tuplet->GetVoice(), 1);
    EXPECT_EQ(Members(tuplet), (std::vector<CDurationChunk*>{low, low2}));
    EXPECT_LT(tuplet->GetParam(CTupletChunkData::tpLeftPosition), low->GetDownEnd(false));

    // Above the notes: the highest voice.
    tuplet->SetVoiceDirect(-1);
    tuplet->SetParamDirect(CTupletChunkData::tpLeftPosition, 0x08801400);
    tuplet->SetParamDirect(CTupletChunkData::tpRightPosition, 0x08801400);
    tuplet->ReassociateStems();
    tuplet->PostRecog_SetupPositionAndVoice();
    EXPECT_EQ(tuplet->GetVoice(), 0);
    EXPECT_EQ(Members(tuplet), (std::vector<CDurationChunk*>{high, high2}));
    EXPECT_GT(tuplet->GetParam(CTupletChunkData::tpRightPosition), high->GetUpEnd(false));
}

TEST(TupletHandlesTest, ARecognisedTupletSettlesOnItsBeams) {
    struct Case {
        const char* name;
        std::vector<std::vector<int>> beams; // stem indexes joined by one beam each
        int first, last;                     // the stems the recognised anchors lie around
        const char* text;
        std::vector<int> members; // afterwards
    };
    // Six eighths at 4000, 8000 ... 24000.
    const Case cases[] = {
        {"inner stems of one beam: the whole beam", {{0, 1, 2, 3}}, 1, 2, "5", {0, 1, 2, 3}},
        {"a triplet of three stands", {{0, 1, 2, 3}}, 0, 2, "3", {0, 1, 2}},
        {"the last opens a beam of two: both taken", {{0, 1}, {2, 3}}, 1, 2, "3", {1, 2, 3}},
        {"the last opens a longer beam: left out", {{0, 1}, {2, 3, 4}}, 0, 2, "5", {0, 1}},
        {"the first closes a longer beam: left out", {{0, 1, 2}}, 2, 3, "5", {3}},
        {"the first closes a beam of two: both taken", {{0, 1}}, 1, 2, "3", {0, 1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CChordFixture f;
        std::vector<CStemChunk*> stems = Stems(f, E, {4000, 8000, 12000, 16000, 20000, 24000});
        for (const std::vector<int>& beam : c.beams) {
            std::vector<CDurationChunk*> joined;
            for (int i : beam)
                joined.push_back(stems[static_cast<size_t>(i)]);
            f.Beam(joined);
        }
        CTupletChunkData* tuplet =
            Around(f, stems[static_cast<size_t>(c.first)], stems[static_cast<size_t>(c.last)], c.text);
        tuplet->PostRecog_SetupPositionAndVoice();
        std::vector<CDurationChunk*> expected;
        for (int i : c.members)
            expected.push_back(stems[static_cast<size_t>(i)]);
        EXPECT_EQ(Members(tuplet), expected);
        EXPECT_EQ(tuplet->GetVoice(), 0);
    }
}

} // namespace tuplet_handles_test
