// What the MIDI views' benchmarks share: a score document that owns the score's MIDI model, as the views reach it,
// and a frame for the view to live in.
#pragma once

#include "Source/MIDI/InstrumentList.h"
#include "Source/MIDI/Midi.h"
#include "Source/MIDI/MidiDocument.h"
#include "Source/Mac/MacMFC/CFrameWnd.h"
#include "Source/Operations/OperationDocument.h"
#include "Source/Score/Score.h"
#include "tests/support/ScoreDocumentDouble.h"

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

} // namespace nvbench
