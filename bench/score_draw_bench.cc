// Drawing one page of a dense score into an image at zoom 100: 8 staff rows of 5 bars each (40 bars), every
// bar with a chord with an accidental, beamed eighths, a rest and a quarter note under a key and time
// signature, drawn through the score drawing context (staff lines, clef, key, time signature, ledger lines,
// noteheads, accidentals, stems, beams, rests and barlines). Also 1, 2 and 4 rows, to show how the cost grows.
//
// The page's staff rows are laid out here as the page model lays them out (one page, rows one under the other),
// so the figure is the drawing alone.
#include <benchmark/benchmark.h>

#include "Source/Mac/MacMFC/GDI/CDC.h"
#include "Source/Mac/MacMFC/Settings/PropertiesOwner.h"
#include "Source/Score/AccidentalModifiers.h"
#include "Source/Score/BarlineChunk.h"
#include "Source/Score/ClefChunk.h"
#include "Source/Score/DurationChunk.h"
#include "Source/Score/ETextStyleMgr.h"
#include "Source/Score/Measure.h"
#include "Source/Score/NoteChunk.h"
#include "Source/Score/Pagging/BrevinFont.h"
#include "Source/Score/Pagging/ENFPage.h"
#include "Source/Score/Pagging/ScoreDC.h"
#include "Source/Score/Score.h"
#include "Source/Score/StemChunk.h"
#include "Source/Score/System.h"
#include "Source/Score/SystemManager.h"
#include "Source/Score/VerticalEvent.h"
#include "base/logging.h"
#include "tests/support/ScoreBuilder.h"
#include "tests/support/ScoreDocumentDouble.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdlib>
#include <list>
#include <memory>
#include <vector>

namespace {

using namespace nv;

// An A4 page (layout units of 1/3600 cm) with 2 cm margins, shown at 100 % with the default length unit and
// zoom calibration (a zoom factor of 90.0936).
constexpr int kPageWidth = 75600, kPageHeight = 106920, kMargin = 7200;
constexpr double kZoom = 100.0 / 90.0936;
constexpr int kBarsPerRow = 5;
constexpr int kHeader = 5000;                                                 // clef, key and time signature
constexpr int kBarWidth = (kPageWidth - 2 * kMargin - kHeader) / kBarsPerRow; // layout units
constexpr int kLineDistance = 648;                                            // 1.8 mm between two staff lines
constexpr int kRowGap = 3000;                                                 // above and below each row
constexpr int kSharps[2] = {0x8008, 0x8005};

QGuiApplication& App() {
    static int argc = 1;
    static char name[] = "score_draw_bench";
    static char* argv[] = {name, nullptr};
    static auto* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        auto* a = new QGuiApplication(argc, argv);
        QFontDatabase::addApplicationFont(CBrevinFont::kFontResource);
        return a;
    }();
    return *app;
}

// Black on white: the colour table of a plain paint pass.
class Colours : public IPropertiesOwner {
public:
    Colours() {
        InitializeProperties(false);
        for (int i = 0; i < CScoreDC::kColorCount; ++i)
            CreateItem_dword(CScoreDC::kColorSettings[i], false, i == CScoreDC::kColorPageBackground ? 0xFFFFFF : 0);
        CGProperties::getInstance() = this;
    }
};

class Page {
public:
    explicit Page(int rows)
        : m_rows(rows), m_dc(&m_styles),
          m_image(static_cast<int>(kPageWidth * kZoom / 100) + 1, static_cast<int>(kPageHeight * kZoom / 100) + 1,
                  QImage::Format_RGB32) {
        logging::SetMinLogLevel(logging::LOGGING_ERROR);
        App();
        m_score.CreateScoreEmpty(&m_doc);
        m_manager = nvtest::BuildMusicScore(m_score, rows, rows * kBarsPerRow);
        m_staves.resize(static_cast<size_t>(rows));
        m_dc.SetZoom(kZoom);
        m_dc.BeginCalculations(CScore::vmPageAtOrigin);
        m_dc.CalculatePage(&m_page, kPageWidth, kPageHeight, kMargin, kMargin, kMargin, kMargin, 0, 0, false);
        for (int r = 0; r < rows; ++r) {
            std::list<CENFOssiaEnds> none;
            m_dc.CalculateStaff(0, &m_staves[static_cast<size_t>(r)], 0, kRowGap, kLineDistance, kRowGap, 1, false,
                                false, true, true, false, none, 0x8008, 0x8000);
        }
        m_dc.FinishCalculations();
    }

    void Draw() {
        m_image.fill(Qt::white);
        CDC dc;
        dc.Attach(new QPainter(&m_image));
        m_dc.BeginPainting(&dc, false, false);
        m_dc.SetColor(0);
        for (int r = 0; r < m_rows; ++r)
            DrawRow(r);
        m_dc.RestoreColor(1);
        m_dc.EndPainting();
    }

private:
    // The row of music r: bars r x 5 to r x 5 + 4 of the part's first staff row.
    void DrawRow(int r) {
        m_dc.SetCurrentStaff(&m_staves[static_cast<size_t>(r)]);
        m_dc.SetupDrawingPositionForStaff();
        const int left = m_dc.GetDrawX();
        m_dc.DrawStaffLines(5, 0x8000, 0, kBarsPerRow * kBarWidth + kHeader, false, false, false, false);
        m_dc.DrawClef(ctTreble, 300, 0x8002, false);
        m_dc.DrawKeySignature(2000, ACC_SHARP, 0, nullptr, 2, const_cast<int*>(kSharps));
        m_dc.DrawTimeSignature(4000, 4, 4, false);
        for (int b = 0; b < kBarsPerRow; ++b) {
            m_dc.SetDrawX(left + kHeader + b * kBarWidth);
            if (CSystem* bar = m_manager->GetSystemRef(static_cast<size_t>(r * kBarsPerRow + b)))
                DrawBar(bar->GetMeasureRef(static_cast<unsigned>(r % std::max(1, bar->GetNumOfMeasures()))));
            m_dc.SetDrawX(left + kHeader + (b + 1) * kBarWidth);
            m_dc.DrawBarline(b == kBarsPerRow - 1 && r == m_rows - 1 ? btFinal : btSingle, false, false);
        }
    }

    void DrawBar(CMeasure* measure) {
        if (!measure)
            return;
        const int origin = m_dc.GetDrawX();
        std::vector<std::pair<int, int>> beamed; // x and free-end pitch-ex of beamed stems
        for (CMeasureChunk* c = measure->GetFirstChunk(CVerticalEventChunk::kTag); c;
             c = measure->GetNextChunk(c, CVerticalEventChunk::kTag)) {
            auto* event = static_cast<CVerticalEventChunk*>(c);
            const int x =
                600 + static_cast<int>(static_cast<long long>(event->GetLogicalPos()) * (kBarWidth - 1200) / 32768);
            for (int slot = 0; slot < CVerticalEventChunk::kNumSlots; ++slot) {
                CDurationChunk* chunk = event->GetStem(slot);
                if (!chunk)
                    continue;
                auto* stem = dynamic_cast<CStemChunk*>(chunk);
                if (!stem) {
                    m_dc.DrawRest(x, chunk->GetDuration(), 0x8004);
                    continue;
                }
                DrawStem(*stem, x, beamed);
            }
        }
        // One beam over each run of beamed stems.
        for (size_t i = 0; i + 1 < beamed.size(); i += 2) {
            const int length = beamed[i + 1].first - beamed[i].first;
            m_dc.DrawBeam(1, length, beamed[i + 1].second - beamed[i].second, beamed[i].first, beamed[i].first,
                          beamed[i + 1].first + 1, beamed[i].second, true, false);
        }
        m_dc.SetDrawX(origin);
    }

    void DrawStem(CStemChunk& stem, int x, std::vector<std::pair<int, int>>& beamed) {
        int low = 0x8004, high = 0x8004;
        bool first = true;
        for (CNoteChunk* note : stem.GetNotes()) {
            const int p = note->GetPitch() & 0xFFFF;
            low = first ? p : std::min(low, p);
            high = first ? p : std::max(high, p);
            first = false;
            m_dc.DrawNotehead(x, stem.GetDuration(), p, false, static_cast<NoteHeadType>(0));
            if (note->GetAccidental())
                m_dc.DrawAccidental(x - 500, p, note->GetAccidental());
        }
        m_dc.DrawLedgerLines(x, low, high, low, high, nhwNormal, 0x8000, 0x8008);
        const bool up = low + high < 2 * 0x8004;
        const int extension = up ? 7 * 256 : -7 * 256;
        const bool inBeam = stem.GetBeamChunk() != nullptr;
        m_dc.DrawStem(x, inBeam ? ENF_DURATION(4) : stem.GetDuration(), low, high, extension, GRACE_NONE, 0, inBeam);
        if (inBeam)
            beamed.push_back({x, ((up ? high : low) << 8) + extension});
    }

    int m_rows;
    Colours m_colours;
    nvtest::CTestScoreDocument m_doc;
    CScore m_score;
    CSystemManager* m_manager = nullptr;
    CETextStyleMgr m_styles;
    CScoreDC m_dc;
    QImage m_image;
    int m_page = 0;
    std::vector<int> m_staves;
};

void BM_DrawPage(benchmark::State& state) {
    Page page(static_cast<int>(state.range(0)));
    page.Draw(); // the font slots are made once, on the first paint
    for (auto _ : state)
        page.Draw();
    state.counters["rows"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_DrawPage)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);

// The same music laid out by the page model (a part of one staff, bars enough for the first page's lines) and
// drawn as the view draws it: the first page with its lines, rows, measures and symbols through their own
// drawing. The counter gives the lines of music on the page.
class LaidOutPage {
public:
    explicit LaidOutPage(int bars)
        : m_dc(&m_score.GetTextStyles()),
          m_image(static_cast<int>(kPageWidth * kZoom / 100) + 1, static_cast<int>(kPageHeight * kZoom / 100) + 1,
                  QImage::Format_RGB32) {
        logging::SetMinLogLevel(logging::LOGGING_ERROR);
        App();
        m_score.CreateScoreEmpty(&m_doc);
        nvtest::BuildMusicScore(m_score, 1, bars);
        m_score.RearrangePages(nullptr);
        m_dc.SetZoom(kZoom);
        m_dc.BeginCalculations(CScore::vmPageAtOrigin);
        m_score.CalculateSelf(&m_dc);
        for (CENFPage* page : m_score.GetPages())
            page->CalculateStaffs(&m_dc);
        m_dc.FinishCalculations();
    }

    int Lines() const { return m_score.GetPages().front()->GetNumOfSystems(); }

    void Draw() {
        m_image.fill(Qt::white);
        CDC dc;
        dc.Attach(new QPainter(&m_image));
        m_dc.BeginPainting(&dc, false, false);
        m_score.GetPages().front()->Draw(&m_dc, nullptr, nullptr);
        m_dc.EndPainting();
    }

private:
    Colours m_colours;
    nvtest::CTestScoreDocument m_doc;
    CScore m_score;
    CScoreDC m_dc;
    QImage m_image;
};

void BM_DrawLaidOutPage(benchmark::State& state) {
    LaidOutPage page(static_cast<int>(state.range(0)));
    page.Draw(); // the rows build their hit rectangles on the first paint
    for (auto _ : state)
        page.Draw();
    state.counters["lines"] = static_cast<double>(page.Lines());
}
BENCHMARK(BM_DrawLaidOutPage)->ArgName("bars")->Arg(5)->Arg(10)->Arg(20)->Arg(40)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
