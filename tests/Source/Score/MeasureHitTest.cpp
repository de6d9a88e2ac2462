#include "Source/Score/ClefChunk.h"
#include "Source/Score/ExistanceMap.h"
#include "Source/Score/HiddenSymbolsMode.h"
#include "Source/Score/JumpChunk.h"
#include "Source/Score/KeySignatureChunk.h"
#include "Source/Score/Pagging/ENFSystemReferenceData.h"
#include "Source/Score/Pagging/StaffRect.h"
#include "Source/Score/Score.h"
#include "tests/Source/Score/MeasureSemanticsTestUtil.h"
#include "tests/support/ScoreDocumentDouble.h"

#include <gtest/gtest.h>

#include <vector>

namespace nv {
namespace {

using nvtest::CMeasureFixture;

// Turns the hidden-symbols mode on for as long as it lives.
class CHiddenSymbolsShown {
public:
    CHiddenSymbolsShown() {
        SetHiddenSymbolsModeQuery([] { return true; });
    }
    ~CHiddenSymbolsShown() { SetHiddenSymbolsModeQuery(nullptr); }
};

// What a test reads of one rectangle.
struct Rect {
    CChunk* chunk;
    int left, right, anchor;
    unsigned flags;
};

std::vector<Rect> Rects(CRectManager<CStaffRect>& pool, const std::list<int>& indexes) {
    std::vector<Rect> out;
    for (int index : indexes) {
        const CStaffRect* rect = pool.GetAt(index);
        out.push_back(
            {rect->GetChunk(), rect->GetRect().left, rect->GetRect().right, rect->GetAnchorX(), rect->GetFlags()});
    }
    return out;
}

std::vector<Rect> RectsOf(const std::vector<Rect>& rects, const CChunk* chunk) {
    std::vector<Rect> out;
    for (const Rect& r : rects)
        if (r.chunk == chunk)
            out.push_back(r);
    return out;
}

// Zones of a line's bar, each a different value so that a slip between them shows.
CENFSystemReferenceData Zones() {
    CENFSystemReferenceData ref;
    ref.m_nZoneStart = 100;
    ref.m_nClefEnd = 1200;
    ref.m_nKeyEnd = 2300;
    ref.m_nTimeEnd = 3400;
    ref.m_nBeginZone = 4500;
    ref.m_nCourtesyTimeEnd = 1300;
    ref.m_nCourtesyKeyEnd = 2900;
    return ref;
}

constexpr int kLine = 600; // line distance

// Three bars of one row: a treble clef at the start of the first measure governs all three, a key of two sharps
// starts in the first measure and a key of three flats in the third; every measure holds two events.
class MeasureHitTest : public ::testing::Test {
protected:
    MeasureHitTest() {
        for (int b = 0; b < 3; ++b) {
            m[b] = fixture.Measure(b);
            fixture.Bar(b)->SetCurrentWidth(10000);
            fixture.Event(m[b], 0, fixture.Stem(ENF_DURATION_HALF));
            fixture.Event(m[b], 16384, fixture.Stem(ENF_DURATION_HALF));
        }
        clef = new CClefChunk(fixture.generator.GetNewID());
        clef->InsertSelfToMeasure(m[0]);
        for (CMeasure* measure : m) {
            measure->SetBeginingClefDirect(clef);
            measure->SetEndingClefDirect(clef);
        }
        key = new CKeySignatureChunk(fixture.generator.GetNewID());
        key->Set(2, CKeySignatureChunk::kSharps, true);
        key->AssociateToMeasure(m[0]);
        key->AssociateToMeasure(m[1]);
        nextKey = new CKeySignatureChunk(fixture.generator.GetNewID());
        nextKey->Set(3, CKeySignatureChunk::kFlats, true);
        nextKey->AssociateToMeasure(m[2]);
        nextKey->SetPrevKeySignature(key);
        key->SetNextKeySignature(nextKey);
    }
    ~MeasureHitTest() override { fixture.part->SetScore(nullptr); }

    // The rectangles of measure b laid out at x.
    std::vector<Rect> Layout(int b, int x, bool lineStart, bool lineEnd, std::vector<Rect>* lyrics = nullptr) {
        std::list<int> rects, lyricRects;
        m[b]->CalculateChunksRectangles(&pool, x, kLine, rects, lyricRects, lineStart, lineEnd, Zones());
        if (lyrics)
            *lyrics = Rects(pool, lyricRects);
        return Rects(pool, rects);
    }

    // A score whose document shows clefs only where they are written.
    void ClefsOnlyWhereWritten() {
        score.CreateScoreEmpty(&doc);
        doc.SetPropertyValue_int(8254, 1);
        fixture.part->SetScore(&score);
    }

    // The pool outlives the symbols, which give their rectangles back as they go.
    CRectManager<CStaffRect> pool;
    nvtest::CTestScoreDocument doc;
    CScore score;
    CMeasureFixture fixture{1, 3};
    CMeasure* m[3] = {};
    CClefChunk* clef = nullptr;
    CKeySignatureChunk* key = nullptr;
    CKeySignatureChunk* nextKey = nullptr;
};

TEST_F(MeasureHitTest, TheFirstMeasureOfALineShowsItsClefKeyAndTimeSignatureInTheirZones) {
    const std::vector<Rect> rects = Layout(0, 20000, true, false);
    EXPECT_EQ(m[0]->GetXOrigin(), 20000u);

    // The clef written here at position 0 stands in the clef zone as a clef of this measure.
    std::vector<Rect> clefRects;
    for (const Rect& r : RectsOf(rects, clef))
        if (r.flags & 1)
            clefRects.push_back(r);
    ASSERT_EQ(clefRects.size(), 1u);
    EXPECT_EQ(clefRects[0].left, 20100);
    EXPECT_EQ(clefRects[0].flags, 0x01u);

    const std::vector<Rect> keyRects = RectsOf(rects, key);
    ASSERT_EQ(keyRects.size(), 1u);
    EXPECT_EQ(keyRects[0].left, 21200);
    EXPECT_EQ(keyRects[0].flags, 0x01u); // line start

    const std::vector<Rect> timeRects = RectsOf(rects, fixture.timeSignature);
    ASSERT_EQ(timeRects.size(), 1u);
    EXPECT_EQ(timeRects[0].left, 22300);
    EXPECT_TRUE(RectsOf(rects, nextKey).empty()); // no courtesy key inside a line
}

TEST_F(MeasureHitTest, ALaterMeasureOpeningALineRepeatsTheClefAndKeyButNotTheTimeSignature) {
    const std::vector<Rect> rects = Layout(1, 0, true, false);
    const std::vector<Rect> clefRects = RectsOf(rects, clef);
    ASSERT_EQ(clefRects.size(), 1u);
    EXPECT_EQ(clefRects[0].flags, 0x81u); // carried over from an earlier measure
    EXPECT_EQ(clefRects[0].left, 100);
    EXPECT_EQ(RectsOf(rects, key).size(), 1u);
    EXPECT_TRUE(RectsOf(rects, fixture.timeSignature).empty());

    // Inside a line the same measure shows none of them.
    const std::vector<Rect> inside = Layout(1, 0, false, false);
    EXPECT_TRUE(RectsOf(inside, clef).empty());
    EXPECT_TRUE(RectsOf(inside, key).empty());
    // A key that starts in its measure shows inside a line too.
    EXPECT_EQ(RectsOf(Layout(2, 0, false, false), nextKey).size(), 1u);
}

TEST_F(MeasureHitTest, WithClefsOnlyWhereWrittenALineStartShowsNoClefFromAnEarlierMeasure) {
    ClefsOnlyWhereWritten();
    EXPECT_TRUE(RectsOf(Layout(1, 0, true, false), clef).empty());
    // The measure that holds the clef still shows it.
    std::vector<Rect> clefRects;
    for (const Rect& r : RectsOf(Layout(0, 0, true, false), clef))
        if (r.flags & 1)
            clefRects.push_back(r);
    EXPECT_EQ(clefRects.size(), 1u);
}

TEST_F(MeasureHitTest, HiddenSymbolsTakeRectanglesOnlyInTheHiddenSymbolsMode) {
    key->SetHiddenDirect(true);
    fixture.timeSignature->SetHiddenDirect(true);
    std::vector<Rect> rects = Layout(0, 0, true, false);
    EXPECT_TRUE(RectsOf(rects, key).empty());
    EXPECT_TRUE(RectsOf(rects, fixture.timeSignature).empty());

    CHiddenSymbolsShown shown;
    rects = Layout(0, 0, true, false);
    EXPECT_EQ(RectsOf(rects, key).size(), 1u);
    EXPECT_EQ(RectsOf(rects, fixture.timeSignature).size(), 1u);
}

TEST_F(MeasureHitTest, TheLastMeasureOfALineShowsTheNextBarsNewTimeAndKeyAsCourtesySignatures) {
    auto* nextTime = new CTimeSignatureChunk(fixture.generator.GetNewID());
    nextTime->Set(3, 4, true);
    nextTime->AssociateToSystem(fixture.Bar(2), true);

    const std::vector<Rect> rects = Layout(1, 10000, false, true);
    const std::vector<Rect> time = RectsOf(rects, nextTime);
    ASSERT_EQ(time.size(), 1u);
    EXPECT_EQ(time[0].left, 10000 + 10000 - 1300);
    const std::vector<Rect> keys = RectsOf(rects, nextKey);
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0].left, 10000 + 10000 - 2900);
    const CStaffRect* keyRect = nextKey->GetSingleStaffRect();
    ASSERT_NE(keyRect, nullptr);
    EXPECT_EQ(keyRect->GetClef(), clef); // the clef in force at the end of this measure

    // Not at the end of a line, or without the show-change flags: no courtesy signatures.
    EXPECT_TRUE(RectsOf(Layout(1, 0, false, false), nextTime).empty());
    nextTime->Set(3, 4, false);
    nextKey->Set(3, CKeySignatureChunk::kFlats, false);
    const std::vector<Rect> quiet = Layout(1, 0, false, true);
    EXPECT_TRUE(RectsOf(quiet, nextTime).empty());
    EXPECT_TRUE(RectsOf(quiet, nextKey).empty());
    // The part's last bar has no next bar to announce: its own signature stands in its time zone only.
    const std::vector<Rect> last = RectsOf(Layout(2, 0, false, true), nextTime);
    ASSERT_EQ(last.size(), 1u);
    EXPECT_EQ(last[0].left, 2300);
}

TEST_F(MeasureHitTest, EveryEventTakesALyricRectangleAtItsPlaceInTheInsideWidth) {
    fixture.Bar(0)->SetCurrentBeginZoneWidth(1000);
    fixture.Bar(0)->SetCurrentEndingZoneWidth(1000);
    std::vector<Rect> lyrics;
    Layout(0, 500, false, false, &lyrics);
    ASSERT_EQ(lyrics.size(), 2u);
    // x + 9/16 of the line distance + begin zone + position x inside width / 32768.
    EXPECT_EQ(lyrics[0].left, 500 + 337 + 1000);
    EXPECT_EQ(lyrics[1].left, 500 + 337 + 1000 + 4000);
    EXPECT_EQ(lyrics[1].right, lyrics[1].left + 1);
    for (const Rect& r : lyrics) {
        EXPECT_EQ(r.chunk->GetTag(), CVerticalEventChunk::kTag);
        EXPECT_EQ(r.flags, unsigned{CStaffRect::kLyric});
    }
}

TEST_F(MeasureHitTest, BarlineRectanglesCoverTheStaffAroundTheirPlace) {
    CBarlineChunk* closing = m[0]->GetBarline(false);
    CBarlineChunk* opening = m[0]->GetBarline(true);
    struct Case {
        bool opening, lineStart, lineEnd;
        int left, right;
        unsigned flags;
    } const cases[] = {
        {false, false, false, 10000 - 300, 300 + 10000, 0x20},
        {false, false, true, 10000 - 300, 300 + 10000, 0x28},
        {true, true, false, 10000, 300 + 4500, 0x24}, // to the end of the begin zone
    };
    for (const Case& c : cases) {
        std::list<int> jumps, rects;
        m[0]->CalculateBarlineRect(&pool, c.opening, 10000, 300, jumps, rects, false, c.lineStart, c.lineEnd, Zones());
        const std::vector<Rect> out = Rects(pool, rects);
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0].chunk, c.opening ? opening : closing);
        EXPECT_EQ(out[0].left, std::min(c.left, c.right));
        EXPECT_EQ(out[0].right, std::max(c.left, c.right));
        EXPECT_EQ(out[0].anchor, 10000);
        EXPECT_EQ(out[0].flags, c.flags);
        EXPECT_EQ(pool.GetAt(rects.front())->GetRect().top, 0x087FFF00);
        EXPECT_EQ(pool.GetAt(rects.front())->GetRect().bottom, 0x08800900);
    }
}

TEST_F(MeasureHitTest, ARepeatOpeningBarlineAtALineStartTakesASecondRectangleAfterTheTimeSignature) {
    CBarlineChunk* opening = m[0]->GetBarline(true);
    for (BarlineType type : {btRepeatStart, btRepeatEndStart, btDoubleThenRepeatStart, btFinalThenRepeatStart}) {
        opening->SetPropertyDirect(bpType, type);
        std::list<int> jumps, rects;
        m[0]->CalculateBarlineRect(&pool, true, 0, 300, jumps, rects, false, true, false, Zones());
        const std::vector<Rect> out = Rects(pool, rects);
        ASSERT_EQ(out.size(), 2u) << type;
        EXPECT_EQ(out[1].left, 3400 - 300);
        EXPECT_EQ(out[1].right, 3400 + 300);
        EXPECT_EQ(out[1].anchor, 3400);
        EXPECT_EQ(out[1].flags, 0x60u);
        // Not at a line start: one rectangle.
        rects.clear();
        m[0]->CalculateBarlineRect(&pool, true, 0, 300, jumps, rects, false, false, false, Zones());
        EXPECT_EQ(rects.size(), 1u);
    }
    opening->SetPropertyDirect(bpType, btDouble);
    std::list<int> jumps, rects;
    m[0]->CalculateBarlineRect(&pool, true, 0, 300, jumps, rects, false, true, false, Zones());
    EXPECT_EQ(rects.size(), 1u);
}

TEST_F(MeasureHitTest, JumpSignsTakeTheirRectanglesOnTheSideOfTheLineBreakWhereTheyShow) {
    CBarlineChunk* closing = m[0]->GetBarline(false);
    auto* segno = new CJumpChunk(fixture.generator.GetNewID(), rtSegno);
    auto* fine = new CJumpChunk(fixture.generator.GetNewID(), rtDaCapoAlFine);
    auto* toCoda = new CJumpChunk(fixture.generator.GetNewID(), rtToCoda);
    segno->InsertSelfToBarline(closing);
    fine->InsertSelfToBarline(closing);
    toCoda->InsertSelfToBarline(closing);
    fine->SetPosDirect(-100, 0x08800E00);
    struct Case {
        bool lineStart, lineEnd, withJumps;
        std::vector<CChunk*> signs;
    } const cases[] = {
        {false, false, true, {segno, fine, toCoda}},
        {false, true, true, {fine, toCoda}}, // Segno and Coda move to the next line's start
        {true, false, true, {segno}},        // text signs stay at the previous line's end
        {false, false, false, {}},
    };
    for (const Case& c : cases) {
        std::list<int> jumps, rects;
        m[0]->CalculateBarlineRect(&pool, false, 10000, 300, jumps, rects, c.withJumps, c.lineStart, c.lineEnd,
                                   Zones());
        std::vector<CChunk*> signs;
        for (const Rect& r : Rects(pool, jumps))
            signs.push_back(r.chunk);
        EXPECT_EQ(signs, c.signs) << c.lineStart << c.lineEnd << c.withJumps;
        EXPECT_EQ(rects.size(), 1u); // the barline's own rectangle stays in the barline list
    }

    // A long text reaches nine line distances back from its place, one forward, one step below its height and
    // four above.
    std::list<int> jumps, rects;
    m[0]->CalculateBarlineRect(&pool, false, 10000, 300, jumps, rects, true, false, false, Zones());
    const CStaffRect* rect = fine->GetSingleStaffRect();
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->GetRect().left, 9900 - 9 * 300);
    EXPECT_EQ(rect->GetRect().right, 9900 + 300);
    EXPECT_EQ(rect->GetAnchorX(), 9900);
    EXPECT_EQ(rect->GetRect().top, 0x08800E00 - 256);
    EXPECT_EQ(rect->GetRect().bottom, 0x08800E00 + 1024);
    const CStaffRect* coda = toCoda->GetSingleStaffRect();
    ASSERT_NE(coda, nullptr);
    EXPECT_EQ(coda->GetRect().left, 10000 - 7 * 300);
    EXPECT_EQ(coda->GetRect().right, 10000 + 3 * 300);
}

TEST_F(MeasureHitTest, AHiddenBarlineTakesARectangleOnlyInTheHiddenSymbolsMode) {
    m[0]->GetBarline(false)->SetPropertyDirect(bpHidden, 1);
    std::list<int> jumps, rects;
    m[0]->CalculateBarlineRect(&pool, false, 0, 300, jumps, rects, false, false, false, Zones());
    EXPECT_TRUE(rects.empty());
    CHiddenSymbolsShown shown;
    m[0]->CalculateBarlineRect(&pool, false, 0, 300, jumps, rects, false, false, false, Zones());
    EXPECT_EQ(rects.size(), 1u);
}

TEST_F(MeasureHitTest, UnhighlightAllClearsTheChunksTheKeyAndTheMeasure) {
    for (CMeasureChunk* chunk : m[0]->GetChunks())
        chunk->Highlight();
    key->Highlight();
    m[0]->HighlightMeasure();
    m[0]->UnhighlightAll();
    for (CMeasureChunk* chunk : m[0]->GetChunks())
        EXPECT_FALSE(chunk->IsHighlighted());
    EXPECT_FALSE(key->IsHighlighted());
    EXPECT_FALSE(m[0]->IsMeasureHighlighted());
}

TEST_F(MeasureHitTest, ExistanceMapCountsChunksByTagAndTheKeyWhereItStarts) {
    CExistanceMap first;
    m[0]->FillExistanceMap(first);
    EXPECT_EQ(first.GetCount(CVerticalEventChunk::kTag), 2);
    EXPECT_EQ(first.GetCount(CClefChunk::kTag), 1);
    EXPECT_EQ(first.GetCount(CKeySignatureChunk::kTag), 1);

    // The map adds up over measures; a key that only continues is not counted.
    m[1]->FillExistanceMap(first);
    EXPECT_EQ(first.GetCount(CVerticalEventChunk::kTag), 4);
    EXPECT_EQ(first.GetCount(CKeySignatureChunk::kTag), 1);
    EXPECT_EQ(first.GetCount(CClefChunk::kTag), 1);
}

TEST(MeasureWidthsTest, InsideWidthAndNoteheadWidthFollowTheBarsZones) {
    CMeasureFixture fixture(1, 1);
    CMeasure* measure = fixture.Measure(0);
    CSystem* bar = fixture.Bar(0);
    bar->SetCurrentWidth(10000);
    bar->SetCurrentBeginZoneWidth(1000);
    bar->SetCurrentEndingZoneWidth(500);
    measure->SetCurrentLineDistance(609);
    EXPECT_EQ(measure->GetCurrentBeginZoneWidth(), 1000);
    EXPECT_EQ(measure->GetCurrentEndingZoneWidth(), 500);
    EXPECT_EQ(measure->GetCurrentInsideWidth(), 8500);
    // 609 x 9 / 8 = 685 (integer division); 685 / 8500 x 32768 = 2640.7.
    EXPECT_EQ(measure->GetNoteheadWidthInLogicalUnits_Current(), 2640);
    // The stored line distance over the favourite width: 685 / 10668 x 32768 = 2104.1.
    EXPECT_EQ(measure->GetNoteheadWidthInLogicalUnits_Favourite(), 2104);

    // Zones that fill the bar, or more than fill it, leave no inside width to measure in.
    bar->SetCurrentEndingZoneWidth(9000);
    EXPECT_EQ(measure->GetCurrentInsideWidth(), 0);
    EXPECT_EQ(measure->GetNoteheadWidthInLogicalUnits_Current(), 0);
    bar->SetCurrentEndingZoneWidth(20000);
    EXPECT_EQ(measure->GetNoteheadWidthInLogicalUnits_Current(), 0);
    // An inside width of one unit gives the largest value, not an overflow.
    bar->SetCurrentWidth(1001 + 20000);
    EXPECT_EQ(measure->GetCurrentInsideWidth(), 1);
    EXPECT_EQ(measure->GetNoteheadWidthInLogicalUnits_Current(), 685 * 32768);

    // Without a bar every width is 0.
    CMeasure alone(1);
    EXPECT_EQ(alone.GetCurrentInsideWidth(), 0);
    EXPECT_EQ(alone.GetNoteheadWidthInLogicalUnits_Current(), 0);
    EXPECT_EQ(alone.GetNoteheadWidthInLogicalUnits_Favourite(), 0);
}

} // namespace
} // namespace nv
