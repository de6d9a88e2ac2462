// The page model over whole scores: music built in code and the score files of the fixtures laid out, their
// rectangles built and walked, and the rubber band of a selection over them.
#include "Source/Score/BarlineChunk.h"
#include "Source/Score/Chunk.h"
#include "Source/Score/DynaSymbolChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/MeasureChunk.h"
#include "Source/Score/Pagging/ENFPage.h"
#include "Source/Score/Pagging/EditShapePoint.h"
#include "Source/Score/Pagging/ScoreDC.h"
#include "Source/Score/Pagging/Selection.h"
#include "Source/Score/Pagging/StaffRect.h"
#include "Source/Score/Part.h"
#include "Source/Score/Score.h"
#include "Source/Score/System.h"
#include "Source/Score/SystemManager.h"
#include "Source/Score/VerticalEvent.h"
#include "tests/Source/IO/Score/ScoreTestUtil.h"
#include "tests/support/ModalAnswerer.h"
#include "tests/support/QtApp.h"
#include "tests/support/ScoreBuilder.h"
#include "tests/support/TestResources.h"

#include <QDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <set>

using namespace nv;
using namespace nvtest;

namespace {

constexpr unsigned kSelectTool = 0x100;

// What a note plays after SetVelocity(v) under the mark (null for none): the base is v x 85 / volume rounded up,
// held to the note's byte, and it plays as base x volume / 85, a whole-number division.
int VelocityPlayedFor(int v, const CDynaSymbolChunk* mark) {
    if (!mark)
        return v;
    const int volume = std::max(mark->GetVolume(), 1);
    const int base = std::clamp((v * CDynaSymbolChunk::kNeutralVolume + volume - 1) / volume, 0, 0xFF);
    return base * volume / CDynaSymbolChunk::kNeutralVolume;
}

// The layout pass as the editing context runs it, then every row's rectangles.
void LayOut(CScore& score, CScoreDC& dc) {
    score.RearrangePages(nullptr);
    dc.BeginCalculations(CScore::vmVertical);
    score.CalculateSelf(&dc);
    for (CENFPage* page : score.GetPages())
        page->CalculateStaffs(&dc);
    score.CreateAllChunkRectangles();
}

// Every bar of the part stands on exactly one line, in bar order, and every line holds a row per shown staff.
void ExpectEveryBarOnceInOrder(const CPart& part) {
    int next = 0;
    for (const auto& page : part.GetPages()) {
        EXPECT_GT(page->GetNumOfSystems(), 0);
        for (int l = 0; l < page->GetNumOfSystems(); ++l) {
            const CENFSystem* line = page->GetSystem(l);
            EXPECT_GE(line->GetNumOfStaffs(), 1);
            for (const CENFSystemReferenceData& ref : line->GetBars())
                EXPECT_EQ(ref.m_pSystem->GetPosition(), next++);
            for (int r = 0; r < line->GetNumOfStaffs(); ++r)
                EXPECT_EQ(line->GetStaff(r)->GetNumOfMeasures(), line->GetNumOfSystems());
        }
    }
    EXPECT_EQ(next, part.GetSystemManager()->GetNumOfSystems());
}

// Walks every record that the rows list, as drawing does: each must be a record in use that names its row.
int WalkRows(CScore& score, CScoreDC& dc) {
    int records = 0;
    for (CENFPage* page : score.GetPages())
        for (int l = 0; l < page->GetNumOfSystems(); ++l)
            for (int r = 0; r < page->GetSystem(l)->GetNumOfStaffs(); ++r) {
                CENFStaff* row = page->GetSystem(l)->GetStaff(r);
                for (const std::list<int>* list :
                     {&row->GetSymbolRects(), &row->GetBarlineRects(), &row->GetLyricRects()})
                    for (int index : *list) {
                        const CStaffRect* rect = row->GetRectPool()->GetAt(index);
                        EXPECT_NE(rect, nullptr);
                        if (!rect)
                            continue;
                        EXPECT_TRUE(rect->IsInUse());
                        EXPECT_EQ(rect->GetStaff(), row);
                        ++records;
                    }
                // Outside a paint pass the symbols draw nothing; the walk is what hit testing runs too.
                row->DrawObjects(&dc, nullptr, nullptr);
                row->DrawBarlines(&dc, nullptr);
            }
    return records;
}

} // namespace

TEST(PageModelScoresTest, MusicLaysOutWithARectangleForEveryShownSymbol) {
    CTestScoreDocument doc;
    CScore score;
    score.CreateScoreEmpty(&doc);
    BuildMusicScore(score, 4, 24);
    CScoreDC dc(&score.GetTextStyles());
    LayOut(score, dc);
    const CPart& part = *score.GetPart(0);
    ExpectEveryBarOnceInOrder(part);
    EXPECT_GT(part.GetNumberOfPages(), 0);
    EXPECT_EQ(dc.GetPageCount(), part.GetNumberOfPages());
    EXPECT_GT(WalkRows(score, dc), 24 * 4);

    // A second layout gives every record back before taking new ones: the pool does not grow.
    const int capacity = score.GetStaffRectPool().GetCapacity();
    const int free = score.GetStaffRectPool().GetFreeCount();
    LayOut(score, dc);
    EXPECT_EQ(score.GetStaffRectPool().GetCapacity(), capacity);
    EXPECT_EQ(score.GetStaffRectPool().GetFreeCount(), free);
}

TEST(PageModelScoresTest, TheFixtureScoresLayOutAndWalkCleanly) {
    EnsureApplication();
    SyncLoads sync;
    const QDir folder(QString::fromUtf8(nvtest::FixturePath("enf")));
    const QStringList files = folder.entryList({QStringLiteral("*.enf")}, QDir::Files, QDir::Name);
    int laidOut = 0;
    for (const QString& name : files) {
        SCOPED_TRACE(name.toStdString());
        ModalAnswerer answerer;
        answerer.Answer(QMessageBox::Ok);
        CTestScoreDocument doc;
        CScore score;
        if (!LoadFromFile(score, doc, CString(folder.filePath(name))) || score.GetNumOfParts() == 0)
            continue;
        ++laidOut;
        for (int type : {1, 2, 3, 4}) {
            for (CPart* part : score.GetParts())
                part->GetPageTemplates().SetLayoutType(type);
            CScoreDC dc(&score.GetTextStyles());
            LayOut(score, dc);
            int pages = 0;
            for (CPart* part : score.GetParts()) {
                ExpectEveryBarOnceInOrder(*part);
                for (int p = 0; p < part->GetNumberOfPages(); ++p)
                    EXPECT_TRUE(part->GetPage(p)->GetTemplate() == part->GetPageTemplates().GetPageTemplate(p));
                pages += part->GetNumberOfPages();
            }
            EXPECT_EQ(static_cast<int>(score.GetPages().size()), pages);
            WalkRows(score, dc);
        }
    }
    EXPECT_GT(laidOut, 0);
}

TEST(PageModelScoresTest, ARubberBandOverTwoBarsOfTwoRowsSelectsTheirSymbols) {
    CTestScoreDocument doc;
    CScore score;
    score.CreateScoreEmpty(&doc);
    CSystemManager* manager = BuildMusicScore(score, 3, 4);
    CScoreDC dc(&score.GetTextStyles());
    LayOut(score, dc);
    CPart* part = score.GetPart(0);
    ASSERT_EQ(part->GetNumberOfPages(), 1);
    CENFSystem* line = part->GetPage(0)->GetSystem(0);
    ASSERT_EQ(line->GetNumOfSystems(), 4);
    CENFStaff* top = line->GetStaff(0);
    CENFStaff* second = line->GetStaff(1);

    // From just inside bar 1 to just inside the end of bar 2, from above row 0 to below row 1.
    const int barStart = top->GetMeasureOffset(top->GetMeasure(1));
    const int barEnd = top->GetMeasureOffset(top->GetMeasure(3));
    CSelectionRect band;
    CPointEx begin, end;
    begin.m_pt100.x = top->GetRect().left + barStart + 10;
    end.m_pt100.x = top->GetRect().left + barEnd - 10;
    begin.m_pt.y = top->GetRect().top - 50;
    end.m_pt.y = second->GetRect().bottom + 50;
    band.SetSelBegin(begin);
    band.SetSelEnd(end);
    CSelection selection;
    selection.SetSelectionRect(&band);
    part->FindActiveRects(&selection, &dc, kSelectTool, 0, 0);
    part->FindActiveMeasures(&selection, &dc);

    // Every symbol on the lines standing wholly inside one bar is selected exactly when its bar and row are in
    // the band; a symbol reaching over a barline may touch the band from a neighbouring bar.
    int expected = 0;
    for (CENFStaff* row : {top, second, line->GetStaff(2)}) {
        for (int b = 0; b < 4; ++b) {
            CMeasure* measure = row->GetMeasure(b);
            const int left = row->GetMeasureOffset(measure);
            const int right = left + measure->GetCurrentWidth();
            const bool inside = row != line->GetStaff(2) && (b == 1 || b == 2);
            EXPECT_EQ(selection.IsInSelection(measure), inside) << b;
            for (int index : row->GetSymbolRects()) {
                CStaffRect* rect = row->GetRectPool()->GetAt(index);
                // Only symbols that reach the five lines: the band ends just beyond the outer lines.
                const bool onTheLines = rect->GetRect().bottom >= 0x8800100 && rect->GetRect().top <= 0x8800700;
                if (rect->GetRect().left <= left || rect->GetRect().right >= right || !onTheLines ||
                    !rect->IsOperationRealizable(kSelectTool, 0, 0))
                    continue;
                expected += inside ? 1 : 0;
                EXPECT_EQ(selection.IsInSelection(rect), inside) << b;
            }
        }
    }
    EXPECT_EQ(selection.GetMeasures().size(), 4u);
    EXPECT_EQ(selection.FindFirstSelectedMeasureIdx(), 1);
    EXPECT_EQ(selection.FindLastSelectedMeasureIdx(), 2);
    (void)manager;
}

TEST(PageModelScoresTest, AnEmptySelectionAnswersNothing) {
    CSelection selection;
    EXPECT_TRUE(selection.IsEmpty());
    EXPECT_EQ(selection.GetFirstChunk(), nullptr);
    EXPECT_EQ(selection.GetLastChunk(), nullptr);
    EXPECT_EQ(selection.GetVoiceForSelection(), -2);
    EXPECT_EQ(selection.FindFirstSelectedMeasureNumber(), INT_MAX);
    EXPECT_EQ(selection.FindLastSelectedMeasureNumber(), -1);
    EXPECT_EQ(selection.SelectMeasuresRange(nullptr), -1);
    std::unique_ptr<CSelection> rest(selection.Substract(&selection));
    EXPECT_TRUE(rest->IsEmpty());

    CSelectionRect band;
    CPointEx p;
    band.SetSelBegin(p);
    p.m_pt = CPoint(40, 40);
    band.SetSelEnd(p);
    EXPECT_FALSE(band.IsBigEnoughToZoom());
    p.m_pt = CPoint(41, -1);
    band.SetSelEnd(p);
    EXPECT_TRUE(band.IsBigEnoughToZoom());
    band.SetInvertion();
    EXPECT_TRUE(band.IsInverted());
}

TEST(PageModelScoresTest, TheVelocityLaneHasAPointPerChordAndALineAboveItSetsTheLargestVelocity) {
    CTestScoreDocument doc;
    CScore score;
    score.CreateScoreEmpty(&doc);
    BuildMusicScore(score, 1, 4);
    CScoreDC dc(&score.GetTextStyles());
    LayOut(score, dc);
    CENFStaff* row = score.GetPart(0)->GetPage(0)->GetSystem(0)->GetStaff(0);
    row->CalculateGrctControllersPitchesRectangles();
    int chords = 0;
    for (int index : row->GetSymbolRects()) {
        const CStaffRect* rect = row->GetRectPool()->GetAt(index);
        const auto* event = dynamic_cast<const CVerticalEventChunk*>(rect->GetChunk());
        if (event && event->GetNumberNotes() > 0)
            ++chords;
    }
    ASSERT_GT(chords, 0);
    ASSERT_EQ(static_cast<int>(row->GetVelocityRects().size()), chords);
    const CVelocityControllerRect* first = score.GetVelocityRectPool().GetAt(row->GetVelocityRects().front());
    EXPECT_EQ(first->GetStaff(), row);
    EXPECT_EQ(row->FindGrctVelocityControllerVerticalEvent(first->GetRect().left, 0x8800000), first->GetChunk());
    EXPECT_EQ(row->FindGrctVelocityControllerVerticalEvent(first->GetRect().left, 0x8801000), nullptr);

    // A line drawn well above the lane over the whole row.
    EXPECT_TRUE(row->UpdateGrctControllerVerticalEvents(nullptr, -100, 0x8900000, 100000, 0x8900000));
    for (int index : row->GetVelocityRects()) {
        auto* event = static_cast<CVerticalEventChunk*>(score.GetVelocityRectPool().GetAt(index)->GetChunk());
        // The lane asks for 128 at its top; under a dynamic mark the note keeps the base that plays as that, unless
        // the note's byte cannot hold it (see the next test).
        EXPECT_EQ(event->GetVelocity(), VelocityPlayedFor(128, event->GetDyna()));
    }
    EXPECT_FALSE(row->UpdateGrctControllerVerticalEvents(nullptr, 5, 0, 5, 0));
}

TEST(PageModelScoresTest, TheVelocityLaneTopPlaysExactlyAsTheMarkAboveTheNotesScalesIt) {
    // The second row's first bar has no mark above it; its second bar has one, given each volume in turn.
    const struct {
        int volume;
        int played; // for the lane's top, 128
    } cases[] = {
        {85, 128},  // the neutral volume: the note plays its own velocity
        {100, 128}, // base 10880 / 100 = 108.8, rounded up to 109, played 10900 / 85 = 128
        {110, 128}, // base 99, played 10890 / 85 = 128
        {64, 128},  // base 170, played 10880 / 85 = 128
        {40, 120},  // base 272 is held to the byte, 255, played 10200 / 85 = 120
    };
    for (const auto& c : cases) {
        CTestScoreDocument doc;
        CScore score;
        score.CreateScoreEmpty(&doc);
        BuildMusicScore(score, 2, 4);
        CScoreDC dc(&score.GetTextStyles());
        LayOut(score, dc);
        CENFStaff* row = score.GetPart(0)->GetPage(0)->GetSystem(0)->GetStaff(1);
        row->CalculateGrctControllersPitchesRectangles();
        std::set<CDynaSymbolChunk*> marks;
        for (int index : row->GetVelocityRects()) {
            auto* event = static_cast<CVerticalEventChunk*>(score.GetVelocityRectPool().GetAt(index)->GetChunk());
            if (event->GetDyna())
                marks.insert(event->GetDyna());
        }
        ASSERT_EQ(marks.size(), 1u);
        (*marks.begin())->SetVolume(c.volume);

        EXPECT_TRUE(row->UpdateGrctControllerVerticalEvents(nullptr, -100, 0x8900000, 100000, 0x8900000));
        int withMark = 0;
        int withoutMark = 0;
        for (int index : row->GetVelocityRects()) {
            auto* event = static_cast<CVerticalEventChunk*>(score.GetVelocityRectPool().GetAt(index)->GetChunk());
            if (event->GetDyna()) {
                ++withMark;
                EXPECT_EQ(event->GetVelocity(), c.played) << "volume " << c.volume;
            } else {
                ++withoutMark;
                EXPECT_EQ(event->GetVelocity(), 128) << "no mark: the lane's top itself";
                EXPECT_EQ(event->GetBaseVelocity(), 128);
            }
        }
        EXPECT_GT(withMark, 0);
        EXPECT_GT(withoutMark, 0);
    }
}

TEST(PageModelScoresTest, AMeasureSelectedAsAWholeGivesAllItsSymbols) {
    CTestScoreDocument doc;
    CScore score;
    score.CreateScoreEmpty(&doc);
    CSystemManager* manager = BuildMusicScore(score, 2, 3);
    CMeasure* measure = manager->GetSystemRef(1)->GetMeasureRef(0);
    CSelection all;
    measure->FindAllChunks(&all);
    ASSERT_FALSE(all.GetChunkList().empty());
    EXPECT_EQ(all.GetMeasures(), (std::list<CMeasure*>{measure}));

    CSelection selected;
    manager->FindSelectedChunks(&selected);
    EXPECT_TRUE(selected.IsEmpty());
    measure->SelectMeasure();
    manager->FindSelectedChunks(&selected);
    EXPECT_EQ(selected.GetChunkList(), all.GetChunkList());
    EXPECT_TRUE(manager->GetSystemRef(1)->HasSelectedMeasures());

    CSelection row;
    manager->FindAllMeasures(&row, -1, -1, 1);
    EXPECT_EQ(row.GetMeasures().size(), 3u);
}

TEST(PageModelScoresTest, DraggingABarlineHandleTradesWidthBetweenItsBars) {
    CTestScoreDocument doc;
    CScore score;
    score.CreateScoreEmpty(&doc);
    CSystemManager* manager = BuildMusicScore(score, 1, 3);
    CScoreDC dc(&score.GetTextStyles());
    LayOut(score, dc);
    CENFSystem* line = score.GetPart(0)->GetPage(0)->GetSystem(0);
    CENFStaff* row = line->GetStaff(0);
    CBarlineChunk* barline = manager->GetSystemRef(1)->GetBeginBarline();
    CEditShapePoint* handle = nullptr;
    for (int index : row->GetEditPoints()) {
        CEditShapePoint* point = score.GetEditShapePointPool().GetAt(index);
        if (point->GetSymbol() == barline)
            handle = point;
    }
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(handle->GetStaff(), row);
    EXPECT_EQ(handle->GetPointNumber(), 4); // a barline inside the line
    CENFSystem* opened = nullptr;
    EXPECT_FALSE(barline->IsFirstInENFSystem(&opened));
    EXPECT_TRUE(manager->GetSystemRef(0)->GetBeginBarline()->IsFirstInENFSystem(&opened));
    EXPECT_EQ(opened, line);

    const int before = manager->GetSystemRef(0)->GetCurrentWidth();
    const int after = manager->GetSystemRef(1)->GetCurrentWidth();
    const CStaffRect* rect = barline->GetRectForStaff(row);
    ASSERT_NE(rect, nullptr);
    EXPECT_TRUE(handle->RealizeMovePointTo(row->GetRect().left + rect->GetAnchorX() + 300, 0, nullptr));
    EXPECT_EQ(manager->GetSystemRef(0)->GetFavouriteWidth(), before + 300);
    EXPECT_EQ(manager->GetSystemRef(1)->GetFavouriteWidth(), after - 300);

    // A drag past the next barline leaves the bar after it one unit wide.
    score.RearrangePages(nullptr);
    LayOut(score, dc);
    row = score.GetPart(0)->GetPage(0)->GetSystem(0)->GetStaff(0);
    rect = barline->GetRectForStaff(row);
    ASSERT_NE(rect, nullptr);
    CEditShapePoint probe; // a handle of kind 4 on the row, outside any pool
    probe.Set(0, 0, ESMoveType{}, nullptr, 4);
    probe.SetStaff(row);
    EXPECT_TRUE(barline->RealizeMoveTo(&probe, rect->GetAnchorX() + 1000000, 0, nullptr));
    EXPECT_EQ(manager->GetSystemRef(1)->GetFavouriteWidth(), 1);
}
