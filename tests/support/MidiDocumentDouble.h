// A plain document for a MIDI model outside the test suites (benchmarks, fuzz targets): it numbers objects and
// holds the model's instruments, and ignores the view notices.
#pragma once

#include "Source/MIDI/InstrumentList.h"
#include "Source/MIDI/MidiDocument.h"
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

} // namespace nvtest
