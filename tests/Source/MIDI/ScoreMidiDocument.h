// A score document that holds the score and the score's MIDI model, for the tests that convert MIDI files into
// scores and hear what the new score plays.
#pragma once

#include "Source/MIDI/Midi.h"
#include "Source/MIDI/MidiDocument.h"
#include "Source/Mac/MacMFC/Threads/ProgressInterface.h"
#include "Source/Operations/OperationDocument.h"
#include "Source/Score/Score.h"
#include "tests/support/ScoreDocumentDouble.h"

namespace nvtest {

// While it lives, a conversion runs where it is called, with no progress window.
class CSyncConversion {
public:
    CSyncConversion() : m_bOld(nv::CProgressInterface::sWorkSyncAndDontShowProgress) {
        nv::CProgressInterface::sWorkSyncAndDontShowProgress = true;
    }
    ~CSyncConversion() { nv::CProgressInterface::sWorkSyncAndDontShowProgress = m_bOld; }
    CSyncConversion(const CSyncConversion&) = delete;
    CSyncConversion& operator=(const CSyncConversion&) = delete;

private:
    bool m_bOld;
};

class CScoreMidiDocument : public CTestScoreDocument, public nv::IMidiDocument, public nv::IOperationDocument {
public:
    CScoreMidiDocument() { m_Score.CreateScoreEmpty(this); }
    ~CScoreMidiDocument() override { m_Midi.SetNewCorrespondingScore(nullptr); }
    nv::CScoreIdGenerator& GetIDGenerator() override { return m_IDGen; }
    nv::CInstrumentList* GetInstrumentList() override { return m_pInstruments; }
    nv::CScoreOperator* GetScoreOperator() override { return nullptr; }
    bool IsRecordChecked() const override { return false; }
    void UpdateMidiViews(nv::CView*, long long, nv::CObject*) override {}
    nv::CScore* GetScore() override { return &m_Score; }
    nv::CMidi* GetMidi() override { return &m_Midi; }
    void SetModifiedState(bool modified) override { CDocument::SetModifiedState(modified); }

    // The score's times laid out and its MIDI model made from it, which then follows the score.
    void Render() {
        m_Score.SetupTimePositions();
        m_Midi.SetNewCorrespondingScore(&m_Score);
    }

    nv::CScore m_Score;
    nv::CMidi m_Midi;
};

} // namespace nvtest
