// The karaoke view over 8 tracks of 2,000 syllables each (500 bars of four sung quarter notes, the words of each
// track its own), drawn into a 1600 x 1000 picture at a time in the middle of the song: in lyrics mode and in ball
// mode (target under 5 ms each, since playback redraws it at every play-time notice); and the alignment of the
// eight lines that ball mode rebuilds with (reported).
//
// Run: QT_QPA_PLATFORM=offscreen build/rel/bench/karaoke_bench
#include <benchmark/benchmark.h>

#include "bench/BenchQtApp.h"

#include "Source/MIDI/InstrumentList.h"
#include "Source/MIDI/Midi.h"
#include "Source/MIDI/MidiDocument.h"
#include "Source/MIDI/MidiMeasure.h"
#include "Source/MIDI/MidiPart.h"
#include "Source/MIDI/MidiSystem.h"
#include "Source/MIDI/MidiTextEvents.h"
#include "Source/MIDI/MidiTrack.h"
#include "Source/MIDI/Views/MidiKaraokeView.h"
#include "Source/Mac/MacMFC/CFrameWnd.h"
#include "Source/Mac/MacMFC/Document/CDocument.h"
#include "Source/Mac/MacMFC/GDI/CDC.h"
#include "Source/Operations/Operation.h"
#include "Source/Operations/OperationDocument.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Operations/UndoManager.h"
#include "Source/Score/ScoreIdGenerator.h"

#include <QImage>
#include <QPainter>

namespace {

using namespace nv;

constexpr int kTracks = 8;
constexpr int kBars = 500;
constexpr int kSyllablesPerBar = 4;

class CBenchKaraokeDocument : public CDocument, public IMidiDocument, public IOperationDocument {
public:
    CBenchKaraokeDocument() {
        m_bAutoDelete = 0;
        m_Midi.CreateMidi(this);
        m_Instruments.SetOtherMidi(&m_Midi);
    }
    ~CBenchKaraokeDocument() override { m_Instruments.SetOtherMidi(nullptr); }
    CScoreIdGenerator& GetIDGenerator() override { return m_IDs; }
    CInstrumentList* GetInstrumentList() override { return &m_Instruments; }
    CScoreOperator* GetScoreOperator() override { return &m_Operator; }
    bool IsRecordChecked() const override { return false; }
    void UpdateMidiViews(CView*, long long, CObject*) override {}
    CScore* GetScore() override { return nullptr; }
    CMidi* GetMidi() override { return &m_Midi; }
    void SetModifiedState(bool) override {}

    CScoreIdGenerator m_IDs;
    CInstrumentList m_Instruments{nullptr};
    CUndoManager m_Undo;
    CScoreOperator m_Operator{this, &m_Undo, &m_IDs};
    CMidi m_Midi;
};

using CBenchKaraokeView = nvbench::CBenchPinnedView<CMidiKaraokeView, 1600, 1000>;

// Words of one to three syllables, as songs have them; each track starts elsewhere in the list.
const char* const kWords[] = {"Sing ",  "a-",  "long ", "with ", "the ",  "mor-", "ning ", "light, ", "ev-",  "'ry ",
                              "heart ", "is ", "fly-",  "ing ",  "high ", "o-",   "ver ",  "hills ",  "and ", "far "};

struct CBenchKaraoke {
    CBenchKaraoke() {
        CMidiPart* part = doc.m_Midi.InsertNewPart(0);
        for (int t = 0; t < kTracks; ++t)
            part->AppendTrack(new CMidiTrack(doc.m_Midi.GenID(), part, false));
        for (int b = 0; b < kBars; ++b)
            part->AppendNewSystem(true);
        const long quarter = doc.m_Midi.GetDivision();
        for (int t = 1; t <= kTracks; ++t)
            for (int b = 0; b < kBars; ++b)
                for (int n = 0; n < kSyllablesPerBar; ++n) {
                    auto* lyric = new CMidiLyricText(doc.m_Midi.GenID());
                    lyric->SetText(kWords[(t * 7 + b * kSyllablesPerBar + n) % std::size(kWords)]);
                    lyric->SetTimes(n * quarter, n * quarter);
                    part->GetSystem(static_cast<unsigned>(b))->GetMeasure(static_cast<unsigned>(t))->InsertEvent(lyric);
                }
        view = new CBenchKaraokeView;
        view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), &frame, CFrameWnd::AFX_IDW_PANE_FIRST,
                     nullptr);
        doc.AddView(view);
        view->OnInitialUpdate();
    }
    ~CBenchKaraoke() {
        doc.RemoveView(view);
        view->OnDestroy();
        delete view;
    }
    void Draw(long t) {
        CDC dc(view, new QPainter(&image), nullptr);
        view->DrawForTime(&dc, t);
    }
    size_t Syllables() const {
        size_t count = 0;
        for (const CKaraokeLine& line : view->GetLines())
            count += line.m_aSyllables.size();
        return count;
    }

    CBenchKaraokeDocument doc;
    nvbench::CBenchFrame frame;
    CBenchKaraokeView* view = nullptr;
    QImage image{1600, 1000, QImage::Format_RGB32};
};

// Arg 0: lyrics mode, 1: ball mode.
void BM_KaraokeDrawForTime(benchmark::State& state) {
    CBenchKaraoke bench;
    if (state.range(0) == 1)
        bench.view->OnOptionsScrollMode(CMidiKaraokeView::kCmdScrollBall);
    if (bench.Syllables() < static_cast<size_t>(kTracks * kBars * kSyllablesPerBar)) {
        state.SkipWithError("the lyrics did not become lines");
        return;
    }
    const long middle = kBars / 2 * 4 * bench.doc.m_Midi.GetDivision();
    long t = middle;
    for (auto _ : state) {
        // A play-time notice every 10 ms at 120 beats a minute moves about a fiftieth of a beat.
        t += 2;
        bench.Draw(t);
        benchmark::ClobberMemory();
    }
    state.counters["syllables"] = static_cast<double>(bench.Syllables());
}
BENCHMARK(BM_KaraokeDrawForTime)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_KaraokePrepareAlignedLines(benchmark::State& state) {
    CBenchKaraoke bench;
    for (auto _ : state) {
        bench.view->PrepareAlignedLines();
        benchmark::ClobberMemory();
    }
    state.counters["syllables"] = static_cast<double>(bench.Syllables());
}
BENCHMARK(BM_KaraokePrepareAlignedLines)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return nvbench::RunBenchmarksWithWidgets(argc, argv);
}
