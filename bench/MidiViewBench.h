// What the MIDI views' benchmarks share: a score document that owns the score's MIDI model, as the views reach it
// (with or without an operator over an undo list), and the benchmark score (rows x bars of music) shown in a view of
// a pinned size in a frame.
#pragma once

#include "bench/BenchQtApp.h"

#include "Source/MIDI/InstrumentList.h"
#include "Source/MIDI/Midi.h"
#include "Source/MIDI/MidiDocument.h"
#include "Source/Mac/MacMFC/GDI/CDC.h"
#include "Source/Operations/OperationDocument.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Operations/UndoManager.h"
#include "Source/Score/Score.h"
#include "tests/support/ScoreBuilder.h"
#include "tests/support/ScoreDocumentDouble.h"

#include <QImage>
#include <QPainter>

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

// The same document with an operator over an undo list, for benchmarks that edit through the view.
class CBenchMidiEditDocument : public CBenchMidiViewDocument {
public:
    nv::CScoreOperator* GetScoreOperator() override { return &m_Operator; }
    nv::CUndoManager m_Undo;
    nv::CScoreOperator m_Operator{this, &m_Undo, &m_IDGen};
};

template <class View, int Width, int Height, class Document = CBenchMidiViewDocument> struct CBenchMidiView {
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

    Document doc;
    nv::CScore score;
    nv::CMidi midi;
    CBenchFrame frame;
    CBenchPinnedView<View, Width, Height>* view = nullptr;
    QImage image{Width, Height, QImage::Format_RGB32};
};

} // namespace nvbench
