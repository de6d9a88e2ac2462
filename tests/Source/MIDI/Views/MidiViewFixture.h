// A framework document that owns a MIDI model with an operator and an undo list, so that MIDI views reach the
// model through their document and what the model tells its MIDI views reaches every view the test adds. The
// part starts at division 120 with 4/4 bars (480 ticks) and the given tracks beside the tempo track.
#pragma once

#include "Source/MIDI/InstrumentList.h"
#include "Source/MIDI/Midi.h"
#include "Source/MIDI/MidiDocument.h"
#include "Source/MIDI/MidiInstrument.h"
#include "Source/MIDI/MidiMeasure.h"
#include "Source/MIDI/MidiNote.h"
#include "Source/MIDI/MidiPart.h"
#include "Source/MIDI/MidiSystem.h"
#include "Source/MIDI/MidiTrack.h"
#include "Source/Mac/MacMFC/Document/CDocument.h"
#include "Source/Operations/OperationDocument.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Operations/UndoManager.h"
#include "Source/Score/ScoreIdGenerator.h"

#include <vector>

namespace nvtest {

class CMidiViewDocument : public nv::CDocument, public nv::IMidiDocument, public nv::IOperationDocument {
public:
    CMidiViewDocument(int bars, int tracks) {
        m_bAutoDelete = 0;
        m_Midi.CreateMidi(this);
        m_Instruments.SetOtherMidi(&m_Midi);
        m_pPart = m_Midi.InsertNewPart(0);
        for (int i = 0; i < tracks; ++i)
            m_pPart->AppendTrack(new nv::CMidiTrack(m_Midi.GenID(), m_pPart, false));
        for (int i = 0; i < bars; ++i)
            m_pPart->AppendNewSystem(true);
    }
    ~CMidiViewDocument() override { m_Instruments.SetOtherMidi(nullptr); }

    nv::CMidiMeasure* Measure(int track, int bar) const {
        return m_pPart->GetSystem(static_cast<unsigned>(bar))->GetMeasure(static_cast<unsigned>(track));
    }
    // A note at tick (from the bar's start) of that length in the track's bar, on the piano; a length past the
    // bar ties it over the bar lines.
    nv::CMidiNote* Note(int track, int bar, long tick, long length, int pitch) {
        if (!m_pPiano) {
            m_pPiano = m_Instruments.MakeInstrument();
            m_pPiano->SetChannel(0);
        }
        auto* note = new nv::CMidiNote(m_Midi.GenID(), pitch, 90, tick, 1);
        note->SetInstrument(m_pPiano);
        Measure(track, bar)->InsertEvent(note);
        m_pPart->GetTrack(static_cast<unsigned>(track))->SetNoteLength(note, length);
        return note;
    }

    // IMidiDocument
    nv::CScoreIdGenerator& GetIDGenerator() override { return m_IDs; }
    nv::CInstrumentList* GetInstrumentList() override { return &m_Instruments; }
    nv::CScoreOperator* GetScoreOperator() override { return &m_Operator; }
    bool IsRecordChecked() const override { return false; }
    void UpdateMidiViews(nv::CView* sender, long long hint, nv::CObject* hintObject) override {
        m_Hints.push_back(hint);
        UpdateAllViews(sender, hint, hintObject);
    }
    // IOperationDocument
    nv::CScore* GetScore() override { return nullptr; }
    nv::CMidi* GetMidi() override { return &m_Midi; }
    void SetModifiedState(bool modified) override { nv::CDocument::SetModifiedState(modified); }

    std::vector<long long> m_Hints;
    nv::CScoreIdGenerator m_IDs;
    nv::CInstrumentList m_Instruments{nullptr};
    nv::CUndoManager m_Undo;
    nv::CScoreOperator m_Operator{this, &m_Undo, &m_IDs};
    nv::CMidi m_Midi;
    nv::CMidiPart* m_pPart = nullptr;
    nv::CMidiInstrument* m_pPiano = nullptr;
};

} // namespace nvtest
