// A plain document for a MIDI model outside the test suites (benchmarks, fuzz targets): it numbers objects and
// holds the model's instruments, and ignores the view notices.
#pragma once

#include "Source/MIDI/InstrumentList.h"
#include "Source/MIDI/Midi.h"
#include "Source/MIDI/MidiDocument.h"
#include "Source/MIDI/MidiPart.h"
#include "Source/MIDI/MidiTrack.h"
#include "Source/Operations/Operation.h"
#include "Source/Operations/OperationDocument.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Operations/UndoManager.h"
#include "Source/Score/ScoreIdGenerator.h"

namespace nvtest {

class CPlainMidiDocument : public nv::IMidiDocument {
public:
    nv::CScoreIdGenerator& GetIDGenerator() override { return m_IDGen; }
    nv::CInstrumentList* GetInstrumentList() override { return &m_Instruments; }
    nv::CScoreOperator* GetScoreOperator() override { return nullptr; }
    bool IsRecordChecked() const override { return false; }
    void UpdateMidiViews(nv::CView*, long long, nv::CObject*) override {}

private:
    nv::CScoreIdGenerator m_IDGen;
    nv::CInstrumentList m_Instruments{nullptr};
};

// A document that owns a MIDI model of its own with an operator and an undo list, for benchmarks that change the
// model in undo steps. The instruments reach the model.
class COperatedMidiDocument : public nv::IMidiDocument, public nv::IOperationDocument {
public:
    COperatedMidiDocument() {
        m_Midi.CreateMidi(this);
        m_Instruments.SetOtherMidi(&m_Midi);
    }
    ~COperatedMidiDocument() override { m_Instruments.SetOtherMidi(nullptr); }
    COperatedMidiDocument(const COperatedMidiDocument&) = delete;
    COperatedMidiDocument& operator=(const COperatedMidiDocument&) = delete;

    // The model's first part, of that many empty tracks and bars.
    nv::CMidiPart* AddPart(int tracks, int bars) {
        nv::CMidiPart* part = m_Midi.InsertNewPart(0);
        for (int t = 0; t < tracks; ++t)
            part->AppendTrack(new nv::CMidiTrack(m_Midi.GenID(), part, false));
        for (int b = 0; b < bars; ++b)
            part->AppendNewSystem(true);
        return part;
    }

    // IMidiDocument
    nv::CScoreIdGenerator& GetIDGenerator() override { return m_IDs; }
    nv::CInstrumentList* GetInstrumentList() override { return &m_Instruments; }
    nv::CScoreOperator* GetScoreOperator() override { return &m_Operator; }
    bool IsRecordChecked() const override { return false; }
    void UpdateMidiViews(nv::CView*, long long, nv::CObject*) override {}
    // IOperationDocument
    nv::CScore* GetScore() override { return nullptr; }
    nv::CMidi* GetMidi() override { return &m_Midi; }
    void SetModifiedState(bool) override {}

    nv::CScoreIdGenerator m_IDs;
    nv::CInstrumentList m_Instruments{nullptr};
    nv::CUndoManager m_Undo;
    nv::CScoreOperator m_Operator{this, &m_Undo, &m_IDs};
    nv::CMidi m_Midi;
};

} // namespace nvtest
