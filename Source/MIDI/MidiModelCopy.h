// A model of its own that holds what another model's file would hold: its bars, tracks, notes, controllers and
// texts, read back from the Standard MIDI File the other writes (what a save and a new open of it would give). Work
// that changes the model it is handed (the conversion to notation splits, quantises and cuts notes) takes the copy,
// so the original keeps the notes its views show and its file holds, whatever options the work ran with and however
// often it runs.
//
// The copy is a document of its own for its ids and instruments, so nothing of it reaches the original's document;
// it carries the original's file name, which names what is made from it.
#pragma once

#include "Source/MIDI/InstrumentList.h"
#include "Source/MIDI/Midi.h"
#include "Source/MIDI/MidiDocument.h"
#include "Source/Mac/MacMFC/Document/CDocument.h"
#include "Source/Score/ScoreIdGenerator.h"

namespace nv {

class CMidiModelCopy : public CDocument, public IMidiDocument {
public:
    explicit CMidiModelCopy(CMidi* source);
    ~CMidiModelCopy() override;
    CMidiModelCopy(const CMidiModelCopy&) = delete;
    CMidiModelCopy& operator=(const CMidiModelCopy&) = delete;

    // The copy; null when the original could not be written or its bytes not read back (GetFailureText says why).
    CMidi* GetCopy() { return m_bMade ? &m_Midi : nullptr; }
    const CString& GetFailureText() const { return m_strFailure; }

    // IMidiDocument
    CScoreIdGenerator& GetIDGenerator() override { return m_IDGen; }
    CInstrumentList* GetInstrumentList() override { return &m_Instruments; }
    CScoreOperator* GetScoreOperator() override { return nullptr; }
    bool IsRecordChecked() const override { return false; }
    // The copy has no views.
    void UpdateMidiViews(CView*, long long, CObject*) override {}

private:
    CScoreIdGenerator m_IDGen;
    CInstrumentList m_Instruments{nullptr};
    CMidi m_Midi; // after the instruments, so it goes before them
    bool m_bMade = false;
    CString m_strFailure;
};

} // namespace nv
