// Lyrics drawn on a page row: syllables at their events, hyphens half-way to the next syllable or taken by a
// "-" syllable, extenders of melismas from the syllable they continue, the row's last syllable reaching into
// what is left of the row; and the handle of the row's lyric base line. What a row draws is compared with the
// drawing context's own syllable and extender calls made with the places the layout rules give.
#include "Source/Score/Measure.h"
#include "Source/Score/Pagging/ControllerRects.h"
#include "Source/Score/Pagging/ENFStaff.h"
#include "Source/Score/Pagging/EditShapePoint.h"
#include "Source/Score/Pagging/ScoreDC.h"
#include "Source/Score/Pagging/StaffRect.h"
#include "Source/Score/System.h"
#include "Source/Score/VerticalEvent.h"
#include "tests/Source/Score/ChordTestUtil.h"
#include "tests/support/QtApp.h"
#include "tests/support/RecordingDC.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace lyric_draw_test {

using namespace nv;
using nvtest::CChordFixture;

constexpr int kBarWidth = 32768;
constexpr double kZoom = 2.0;
constexpr int kBaseA = 0x87FF000;
constexpr int kBaseB = 0x87FE000;

using Drawn = std::tuple<int, int, std::string>;

// The pools outlive the score: a chunk lets go of its rectangles when it is destroyed.
struct CLyricPools {
    CRectManager<CStaffRect> rects;
    CRectManager<CEditShapePoint> points;
    CRectManager<CVelocityControllerRect> velocities;
    CRectManager<CTempoControllerRect> tempos;
};

// One row, two bars of a fixed width, six events with lyrics:
//   bar 0: "Hal-" "le-" "lu_" "_"      bar 1: "jah-" "-" (line 0), and "go-" on line 1 of the last event.
struct CLyricScene : CLyricPools, CChordFixture {
    CLyricScene() : CChordFixture(1, 2) {
        nvtest::EnsureApplication();
        const int positions[] = {4096, 12288, 20480, 28672, 8192, 24576};
        for (int i = 0; i < 6; ++i)
            events.push_back(Event(Measure(i < 4 ? 0 : 1), positions[i], Stem(ENF_DURATION_QUARTER, {4})));
        Lyric(0, 0, "Hal", '-');
        Lyric(1, 0, "le", '-');
        Lyric(2, 0, "lu", '_');
        Lyric(3, 0, "_", ' ');
        Lyric(4, 0, "jah", '-');
        Lyric(5, 0, "-", ' ');
        Lyric(5, 1, "go", '-');
        for (int bar = 0; bar < 2; ++bar) {
            CSystem* system = Measure(bar)->GetSystem();
            system->SetCurrentWidth(kBarWidth);
            system->SetCurrentBeginZoneWidth(0);
            system->SetCurrentEndingZoneWidth(0);
        }
        Measure(0)->SetFavouriteMeasureParamDirect(CMeasure::mpPedalPosition, kBaseA);
        Measure(1)->SetFavouriteMeasureParamDirect(CMeasure::mpPedalPosition, kBaseB);
    }
    void Lyric(int event, int line, const char* text, char separator) {
        events[static_cast<size_t>(event)]->SetLyricLineDirect(CLyricSyllabe(CString(text), separator, line), line);
    }
    // A page row over the bars from first on, with its lyric rectangles.
    std::unique_ptr<CENFStaff> PageRow(int first) {
        auto row = std::make_unique<CENFStaff>(CChordFixture::Row(), nullptr, &rects, &points, &velocities, &tempos);
        for (int bar = first; bar < 2; ++bar)
            row->AddMesureRef(Measure(bar));
        row->FinishAddingMeasures();
        row->CalculateChunkRectangles({}, true);
        return row;
    }
    // The x of an event's lyric rectangle on the row.
    static int X(const CENFStaff& row, const CVerticalEventChunk* event) {
        return row.GetRectPool()->GetAt(row.FindStaffRectForLyricVE(event))->GetAnchorX();
    }

    std::vector<CVerticalEventChunk*> events;
};

// A drawing context set up for the rows; paints into a fresh recording device each time.
struct CCanvas {
    explicit CCanvas(CETextStyleMgr* styles, const std::vector<CENFStaff*>& rows) : dc(styles) {
        dc.SetZoom(kZoom);
        dc.BeginCalculations(CScore::vmPageAtOrigin);
        dc.CalculatePage(&page, 80000, 40000, 0, 0, 0, 0, 0, 0, false);
        std::list<CENFOssiaEnds> none;
        int number = 0;
        for (CENFStaff* row : rows)
            dc.CalculateStaff(number++, row, 0, 10000, 2000, 2000, 1, false, false, true, true, false, none, 0x8008,
                              0x8000);
        dc.FinishCalculations();
    }
    // What draw draws, as (x, y, bytes) of every text.
    template <class F> std::vector<Drawn> Record(CENFStaff* row, F draw) {
        nvtest::CRecordingDC device(1600, 800);
        dc.BeginPainting(&device, false, false);
        dc.SetCurrentStaff(row);
        dc.SetupDrawingPositionForStaff();
        draw();
        dc.EndPainting();
        std::vector<Drawn> drawn;
        for (const nvtest::CRecordedText& text : device.Texts())
            drawn.emplace_back(text.x, text.y, text.bytes);
        return drawn;
    }
    CScoreDC dc;
    int page = 0;
};

TEST(LyricDrawTest, SyllablesHyphensAndExtendersStandWhereTheirNeighboursLeaveRoom) {
    CLyricScene s;
    std::unique_ptr<CENFStaff> row = s.PageRow(0);
    ASSERT_EQ(row->GetLyricRects().size(), 6u);
    nvtest::CRecordingDC measuring;
    for (CVerticalEventChunk* event : s.events)
        event->RecalculateLyricSize(&measuring);
    ASSERT_GT(s.events[0]->GetLyricWidth(0), 0);
    EXPECT_EQ(s.events[3]->GetLyricWidth(0), 0); // "_" and "-" start at their event
    EXPECT_EQ(row->GetLyricBasePos(), kBaseA);

    CCanvas canvas(&s.m_score.GetTextStyles(), {row.get()});
    const std::vector<Drawn> drawn = canvas.Record(row.get(), [&] { row->DrawLyric(&canvas.dc); });

    int x[6], w[6];
    for (int i = 0; i < 6; ++i) {
        x[i] = CLyricScene::X(*row, s.events[static_cast<size_t>(i)]);
        w[i] = s.events[static_cast<size_t>(i)]->GetLyricWidth(0);
    }
    const int rowWidth = 2 * kBarWidth;
    const int goWidth = s.events[5]->GetLyricWidth(1);
    const std::vector<Drawn> expected = canvas.Record(row.get(), [&] {
        CScoreDC& dc = canvas.dc;
        // Bar 0 has one lyric line, bar 1 two: each syllable is raised by its own measure's count.
        dc.DrawLyricSyllabe(x[0], kBaseA, 0, 1, "Hal");
        dc.DrawLyricSyllabe((x[1] - w[1] / 2 + w[0] / 2 + x[0]) / 2, kBaseA, 0, 1, "-");
        dc.DrawLyricSyllabe(x[1], kBaseA, 0, 1, "le");
        dc.DrawLyricSyllabe((x[2] - w[2] / 2 + w[1] / 2 + x[1]) / 2, kBaseA, 0, 1, "-");
        dc.DrawLyricSyllabe(x[2], kBaseA, 0, 1, "lu");
        // The melisma runs from the right edge of the syllable it continues.
        dc.DrawLyricUnderline(x[2] + w[2] / 2, x[3], kBaseA, 0, 1, "_", false);
        // "jah" gives its hyphen to the "-" after it.
        dc.DrawLyricSyllabe(x[4], kBaseA, 0, 2, "jah");
        dc.DrawLyricSyllabe(x[5], kBaseA, 0, 2, "-");
        // The row's last syllable hyphenates half-way into the middle of what is left of the row.
        dc.DrawLyricSyllabe(x[5], kBaseA, 1, 2, "go");
        dc.DrawLyricSyllabe((x[5] + (rowWidth - x[5]) / 2 + goWidth / 2 + x[5]) / 2, kBaseA, 1, 2, "-");
    });
    ASSERT_EQ(expected.size(), 10u);
    EXPECT_EQ(drawn, expected);
}

TEST(LyricDrawTest, AMelismaFromAnEarlierRowStartsHalfWayToTheRowsFirstSyllable) {
    CLyricScene s;
    s.Lyric(4, 0, "_", '_');
    s.Lyric(5, 1, "", ' ');
    std::unique_ptr<CENFStaff> row = s.PageRow(1);
    ASSERT_EQ(row->GetLyricRects().size(), 2u);
    EXPECT_EQ(row->GetLyricBasePos(), kBaseB);
    CCanvas canvas(&s.m_score.GetTextStyles(), {row.get()});
    const std::vector<Drawn> drawn = canvas.Record(row.get(), [&] { row->DrawLyric(&canvas.dc); });
    const int x4 = CLyricScene::X(*row, s.events[4]);
    const int x5 = CLyricScene::X(*row, s.events[5]);
    const std::vector<Drawn> expected = canvas.Record(row.get(), [&] {
        CScoreDC& dc = canvas.dc;
        // "lu" of the previous row is not on this one: the extender starts half-way from the row's start.
        dc.DrawLyricUnderline(x4 / 2, x4, kBaseB, 0, 1, "_", false);
        dc.DrawLyricSyllabe(x5, kBaseB, 0, 1, "-");
    });
    EXPECT_EQ(drawn, expected);
}

TEST(LyricDrawTest, ARowWithLyricsHasOneHandleForItsBaseLine) {
    CLyricScene s;
    std::unique_ptr<CENFStaff> row = s.PageRow(0);
    row->CalculateEditShapePoints();
    const CEditShapePoint* handle = row->FindEditShapePoint(1, 8);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(handle->GetSymbol(), s.events[0]);
    EXPECT_EQ(handle->GetY(), kBaseA);
    EXPECT_EQ(handle->GetStaff(), row.get());

    // Without lyrics on the row the event makes no handle.
    for (CVerticalEventChunk* event : s.events)
        while (event->GetNumLyricLines() > 0)
            event->SetLyricLineDirect(CLyricSyllabe(), event->GetNumLyricLines() - 1);
    s.Measure(0)->RecalculateNumLyricLines();
    s.Measure(1)->RecalculateNumLyricLines();
    std::unique_ptr<CENFStaff> bare = s.PageRow(0);
    ASSERT_FALSE(bare->HasLyric());
    std::list<int> made;
    const int index = s.rects.Take();
    CStaffRect* rect = s.rects.GetAt(index);
    rect->Set(s.events[0], 0, 0, 1, 1, 0);
    rect->SetStaff(bare.get());
    s.events[0]->CreateLyricEditShapePoints(&s.points, made, rect);
    EXPECT_TRUE(made.empty());
    s.rects.GiveBack(index);
}

} // namespace lyric_draw_test
