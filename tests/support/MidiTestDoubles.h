// Doubles for the tests of the MIDI model: a document that numbers objects and records the view hints it is sent,
// a playback hook that records what the model asks of playback (installed for its lifetime), and a plain event
// whose kind, sub-type and data the test chooses.
#pragma once

#include "Source/MIDI/InstrumentList.h"
#include "Source/MIDI/Midi.h"
#include "Source/MIDI/MidiDocument.h"
#include "Source/MIDI/MidiNoteGroup.h"
#include "Source/MIDI/MidiPlaybackHook.h"
#include "Source/MIDI/MidiTrackEvent.h"
#include "Source/Mac/MacMFC/Document/CDocument.h"
#include "Source/Score/ScoreIdGenerator.h"

#include <deque>
#include <string>
#include <vector>

namespace nvtest {

// It is a framework document as well, so that what the model and its playback send to every view reaches the
// views a test adds; the views it shows count as its MIDI views too.
class CFakeMidiDocument : public nv::CDocument, public nv::IMidiDocument {
public:
    CFakeMidiDocument() { m_bAutoDelete = 0; }

    struct Hint {
        long long kind;
        const void* target; // the part or track the hint names (the hint object lives only during the call)
        unsigned id;        // its id, 0 without one
    };

    nv::CScoreIdGenerator& GetIDGenerator() override { return m_pSharedIDGen ? *m_pSharedIDGen : m_IDGen; }
    nv::CInstrumentList* GetInstrumentList() override { return &m_Instruments; }
    nv::CScoreOperator* GetScoreOperator() override { return m_pOperator; }
    bool IsRecordChecked() const override { return m_bRecordChecked; }
    void UpdateMidiViews(nv::CView* sender, long long hint, nv::CObject* hintObject) override;

    std::vector<Hint> m_Hints;
    bool m_bRecordChecked = false;
    // The generator of a document that the model shares with a score (its operator's), when set.
    nv::CScoreIdGenerator* m_pSharedIDGen = nullptr;
    // The operator the document answers (none unless a test sets one).
    nv::CScoreOperator* m_pOperator = nullptr;

private:
    nv::CScoreIdGenerator m_IDGen;
    nv::CInstrumentList m_Instruments{nullptr};
};

// What a model asks of playback, as lines of text ("create state", "stop", "reset" ...). The states it makes are
// plain tokens; a test moves them into playing or recording through the fields.
class CRecordingMidiPlayback : public nv::IMidiPlaybackHook {
public:
    CRecordingMidiPlayback();
    ~CRecordingMidiPlayback() override;

    nv::CMidiState* CreateState(nv::CMidi* midi) override;
    void CreatePlayState(nv::CMidiState* state) override;
    void CreateRecState(nv::CMidiState* state) override;
    bool IsStarted(nv::CMidiState* state) override { return state && state == m_pPlaying && m_bRunning; }
    bool IsRecording(nv::CMidiState* state) override { return state && m_bRecording; }
    bool IsResetFlag(nv::CMidiState*) override { return m_bReset; }
    bool IsShuttle(nv::CMidiState*) override { return m_bShuttle; }
    void SetShuttle(nv::CMidiState* state, bool shuttle) override;
    void Reset(nv::CMidiState* state) override;
    void Detach(nv::CMidiState* state, nv::CMidi* midi) override;
    void TrackInserted(nv::CMidiState* state, nv::CMidiTrack* track) override;
    void TrackRemoved(nv::CMidiState* state, nv::CMidiTrack* track) override;
    void EventRemoved(nv::CMidiState*, nv::CMidiTrackEvent* event) override { m_RemovedEvents.push_back(event); }
    nv::CMidiState* GetPlaybackState() override { return m_pPlaying; }
    void SetPlaybackState(nv::CMidiState* state) override;
    void StartPlayback() override;
    void StopPlayback() override;
    void OnCloseMidi(nv::CMidi* midi) override;
    // Logs "play note <pitch> <duration> <hold>", the instrument in m_pPlayedInstrument.
    void PlayNote(int pitch, long duration, nv::CMidiInstrument* instrument, bool hold) override;
    nv::CMidiInstrument* m_pPlayedInstrument = nullptr;
    bool HasAudioUnitDevice() override { return m_bAudioUnit; }
    // The engine: each short message of an event as the word it packs (device in the top byte), and each engine
    // command word, in the order sent.
    void ShortMessage(nv::CMidiTrackEvent* event, int, int, int) override;
    void MidiMessage(unsigned message) override { m_EngineMessages.push_back(message); }
    std::vector<unsigned> m_ShortMessages;
    std::vector<unsigned> m_EngineMessages;

    std::vector<std::string> m_Log;
    // The events announced as leaving their measure while a state existed (addresses only: they may be gone).
    std::vector<const void*> m_RemovedEvents;
    bool m_bRecording = false;
    bool m_bAudioUnit = false;

private:
    std::deque<char> m_States; // a token per state made: its address is the state
    nv::CMidiState* m_pPlaying = nullptr;
    bool m_bRunning = false;
    bool m_bReset = false;
    bool m_bShuttle = false;
    nv::IMidiPlaybackHook* m_pOld;
};

// An event of a chosen kind: sub-type and the two data bytes of its message.
class CTestMidiEvent : public nv::CMidiTrackEvent {
public:
    CTestMidiEvent(unsigned id, unsigned kind, int subType, int data1, int data2, long time)
        : CMidiTrackEvent(id), m_nSubType(subType), m_nData1(data1), m_nData2(data2) {
        SetStatus(kind);
        SetTimes(time, time);
    }
    int GetEventSubType() const override { return m_nSubType; }
    unsigned GetShortMessage(int) const override {
        return GetStatus(1) | static_cast<unsigned>(m_nData1 & 0x7F) << 8 |
               static_cast<unsigned>(m_nData2 & 0x7F) << 16;
    }
    bool Write(nv::CMidiFileHelper*, nv::MidiTimeType) override { return true; }

private:
    int m_nSubType;
    int m_nData1;
    int m_nData2;
};

// A model bound to a fake document: one part of 4/4 bars at division 120 (480 ticks each) with some tracks beside
// the tempo track, each with a measure in every bar. The document outlives the model.
struct CMidiTestModel {
    // With ids, the model draws its ids from that generator (the one a document shares with its operator).
    CMidiTestModel(int bars, int tracks, nv::CScoreIdGenerator* ids = nullptr);
    nv::CMidiTrack* Track(int index) const;
    nv::CMidiMeasure* Measure(int track, int bar) const;
    // A new instrument of the document's list on the channel.
    nv::CMidiInstrument* Instrument(int channel);

    CFakeMidiDocument m_Doc;
    nv::CMidi m_Midi;
    nv::CMidiPart* m_pPart = nullptr;
};

// A performance group that records the measures it is asked to recalculate.
class CTestNoteGroup : public nv::CMidiNoteGroup {
public:
    CTestNoteGroup(unsigned id, nv::MidiGroupType type) : CMidiNoteGroup(id, type) {}
    void RecalculateGroup(nv::CMidiMeasure* measure) override { m_Recalculated.push_back(measure); }
    std::vector<nv::CMidiMeasure*> m_Recalculated;
};

} // namespace nvtest
