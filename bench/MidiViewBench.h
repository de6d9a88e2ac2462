// What the MIDI views' benchmarks share: a score document that owns the score's MIDI model, as the views reach it,
// a frame for the view to live in, and the benchmark score (rows x bars of music) shown in a view of a pinned size.
#pragma once

#include "Source/MIDI/InstrumentList.h"
#include "Source/MIDI/Midi.h"
#include "Source/MIDI/MidiDocument.h"
#include "Source/Mac/MacMFC/CFrameWnd.h"
#include "Source/Mac/MacMFC/GDI/CDC.h"
#include "Source/Operations/OperationDocument.h"
#include "Source/Score/Score.h"
#include "tests/support/ScoreBuilder.h"
#include "tests/support/ScoreDocumentDouble.h"

#include <QImage>
#include <QPainter>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>

namespace nvbench {

// A score document that owns the score's MIDI model, as the views reach it.
class CBenchMidiViewDocument : public nvtest::CTestScoreDocument,
                               public nv::IMidiDocument,
                               public nv::IOperationDocument {
public:
    CBenchMidiViewDocument() { m_bAutoDelete = 0; }
    nv::CScoreIdGenerator& GetIDGenerator() override { return m_IDGen; }
    nv::CInstrumentList* GetInstrumentList() override { return m_pInstruments; }
    nv::CScoreOperator* GetScoreOperator() override { return nullptr; }
    bool IsRecordChecked() const override { return false; }
    void UpdateMidiViews(nv::CView*, long long, nv::CObject*) override {}
    nv::CScore* GetScore() override { return m_pScore; }
    nv::CMidi* GetMidi() override { return m_pMidi; }
    void SetModifiedState(bool) override {}
    nv::CScore* m_pScore = nullptr;
    nv::CMidi* m_pMidi = nullptr;
};

class CBenchFrame : public nv::CFrameWnd {
public:
    CBenchFrame() {
        m_pWidget = std::make_unique<QWidget>();
        new QVBoxLayout(m_pWidget.get());
        m_pWidget->resize(1600, 1000);
        m_hWnd = m_pWidget.get();
    }
    ~CBenchFrame() override { m_hWnd = nullptr; }
    void PostNcDestroy() override {}
    std::unique_ptr<QWidget> m_pWidget;
};

// The view answers for a client of width x height whatever the platform shows.
template <class View, int Width, int Height> class CBenchPinnedView : public View {
public:
    void GetClientRect(nv::RECT* lpRect) const override { *lpRect = nv::CRect(0, 0, Width, Height); }
};

template <class View, int Width, int Height> struct CBenchMidiView {
    CBenchMidiView(int rows, int bars) {
        doc.m_pScore = &score;
        doc.m_pMidi = &midi;
        score.CreateScoreEmpty(&doc);
        nvtest::BuildMusicScore(score, nvtest::BenchmarkMusic(rows, bars));
        score.SetupTimePositions();
        midi.SetNewCorrespondingScore(&score);
        view = new CBenchPinnedView<View, Width, Height>;
        view->Create(nullptr, nullptr, nv::WS_CHILD | nv::WS_VISIBLE, nv::CRect(0, 0, 0, 0), &frame,
                     nv::CFrameWnd::AFX_IDW_PANE_FIRST, nullptr);
        doc.AddView(view);
        view->OnInitialUpdate();
    }
    ~CBenchMidiView() {
        doc.RemoveView(view);
        view->OnDestroy();
        delete view;
        midi.SetNewCorrespondingScore(nullptr);
    }
    CBenchMidiView(const CBenchMidiView&) = delete;
    CBenchMidiView& operator=(const CBenchMidiView&) = delete;

    // The view scrolled so that the bar (from 1, of 4/4) stands at its left edge.
    void ShowBar(long bar) { view->ScrollToTime(static_cast<long>((bar - 1) * 4 * midi.GetDivision()), true, 1, 0); }
    void Paint() {
        nv::CDC dc(view, new QPainter(&image), nullptr);
        view->OnDraw(&dc);
    }

    CBenchMidiViewDocument doc;
    nv::CScore score;
    nv::CMidi midi;
    CBenchFrame frame;
    CBenchPinnedView<View, Width, Height>* view = nullptr;
    QImage image{Width, Height, QImage::Format_RGB32};
};

} // namespace nvbench
