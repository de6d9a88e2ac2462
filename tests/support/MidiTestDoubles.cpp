/*
 * Records what a MIDI model sends to its document and to playback, and builds small models to try
 * that on. CFakeMidiDocument notes view hints and passes them on to the views.
 * CRecordingMidiPlayback plays nothing, but logs the requests and keeps enough state to answer the
 * model's questions about playback. CMidiTestModel ties a model to the fake document.
 */
#include "tests/support/MidiTestDoubles.h"

#include "Source/MIDI/Midi.h"
#include "Source/MIDI/MidiHints.h"
#include "Source/MIDI/MidiInstrument.h"
#include "Source/MIDI/MidiPart.h"
#include "Source/MIDI/MidiSystem.h"
#include "Source/MIDI/MidiTrack.h"

namespace nvtest {

using namespace nv;

// The remove hints carry the id themselves, while for insert hints it is read from the part or
// track. A hint of another kind is recorded with a null target and id 0.
void CFakeMidiDocument::UpdateMidiViews(CView* sender, long long hint, CObject* hintObject) {
    unsigned id = 0;
    const void* target = nullptr;
    if (auto* part = dynamic_cast<CMidiPartRemoveHint*>(hintObject)) {
        id = part->m_nID;
        target = part->m_pPart;
    } else if (auto* inserted = dynamic_cast<CMidiPartInsertHint*>(hintObject)) {
        id = inserted->m_pPart ? inserted->m_pPart->GetID() : 0;
        target = inserted->m_pPart;
    } else if (auto* track = dynamic_cast<CMidiTrackRemoveHint*>(hintObject)) {
        id = track->m_nID;
        target = track->m_pTrack;
    } else if (auto* added = dynamic_cast<CMidiTrackInsertHint*>(hintObject)) {
        id = added->m_pTrack ? added->m_pTrack->GetID() : 0;
        target = added->m_pTrack;
    }
    // Noted before the views are told, so a hint that a view sends in answer comes later in the
    // list.
    m_Hints.push_back({hint, target, id});
    UpdateAllViews(sender, hint, hintObject);
}

// m_pOld takes the earlier hook before this one is installed. Nested recorders must end in reverse
// order for the right hook to come back.
CRecordingMidiPlayback::CRecordingMidiPlayback() : m_pOld(GetMidiPlaybackHook()) {
    SetMidiPlaybackHook(this);
}

CRecordingMidiPlayback::~CRecordingMidiPlayback() {
    SetMidiPlaybackHook(m_pOld);
}

CMidiState* CRecordingMidiPlayback::CreateState(CMidi*) {
    m_Log.push_back("create state");
    // A deque keeps its elements in place when it grows at the end, so addresses handed out
    // earlier stay valid and distinct.
    m_States.push_back(0);
    return reinterpret_cast<CMidiState*>(&m_States.back());
}

void CRecordingMidiPlayback::CreatePlayState(CMidiState*) {
    m_Log.push_back("play state");
}

void CRecordingMidiPlayback::CreateRecState(CMidiState*) {
    m_Log.push_back("record state");
}

void CRecordingMidiPlayback::SetShuttle(CMidiState*, bool shuttle) {
    m_bShuttle = shuttle;
    m_Log.push_back(shuttle ? "shuttle on" : "shuttle off");
}

void CRecordingMidiPlayback::Reset(CMidiState*) {
    m_bReset = true;
    m_Log.push_back("reset");
}

void CRecordingMidiPlayback::Detach(CMidiState* state, CMidi* midi) {
    m_Log.push_back("detach");
    // Detaching a state other than the one playing leaves playback running.
    if (m_pPlaying == state) {
        m_pPlaying = nullptr;
        m_bRunning = false;
    }
    if (midi)
        midi->RemoveState();
}

void CRecordingMidiPlayback::TrackInserted(CMidiState*, CMidiTrack*) {
    m_Log.push_back("track inserted");
}

void CRecordingMidiPlayback::TrackRemoved(CMidiState*, CMidiTrack*) {
    m_Log.push_back("track removed");
}

void CRecordingMidiPlayback::SetPlaybackState(CMidiState* state) {
    m_pPlaying = state;
    m_Log.push_back("set state");
}

void CRecordingMidiPlayback::StartPlayback() {
    // Without a state set first, the start is logged but nothing counts as running.
    m_bRunning = m_pPlaying != nullptr;
    m_bReset = false;
    m_Log.push_back("start");
}

void CRecordingMidiPlayback::StopPlayback() {
    m_bRunning = false;
    m_Log.push_back("stop");
}

void CRecordingMidiPlayback::ShortMessage(CMidiTrackEvent* event, int, int, int) {
    // Messages are numbered from 1; a null event adds nothing.
    for (int i = 1; event && i <= event->GetNumMessages(); ++i)
        m_ShortMessages.push_back(event->GetShortMessage(i));
}

void CRecordingMidiPlayback::OnCloseMidi(CMidi*) {
    m_Log.push_back("close midi");
}

void CRecordingMidiPlayback::PlayNote(int pitch, long duration, CMidiInstrument* instrument, bool hold) {
    m_pPlayedInstrument = instrument;
    m_Log.push_back("play note " + std::to_string(pitch) + " " + std::to_string(duration) + (hold ? " hold" : ""));
}

CMidiTestModel::CMidiTestModel(int bars, int tracks, nv::CScoreIdGenerator* ids) {
    // Set before CreateMidi, since GetIDGenerator chooses by this pointer: ids drawn earlier would
    // come from the document's own generator.
    m_Doc.m_pSharedIDGen = ids;
    m_Midi.CreateMidi(&m_Doc);
    m_pPart = m_Midi.InsertNewPart(0);
    for (int i = 0; i < tracks; ++i)
        m_pPart->AppendTrack(new CMidiTrack(m_Midi.GenID(), m_pPart, false));
    for (int i = 0; i < bars; ++i)
        m_pPart->AppendNewSystem(true);
}

CMidiTrack* CMidiTestModel::Track(int index) const {
    return m_pPart->GetTrack(static_cast<unsigned>(index));
}

CMidiMeasure* CMidiTestModel::Measure(int track, int bar) const {
    // The slots of a system are indexed by track.
    return m_pPart->GetSystem(static_cast<unsigned>(bar))->GetMeasure(static_cast<unsigned>(track));
}

CMidiInstrument* CMidiTestModel::Instrument(int channel) {
    CMidiInstrument* instrument = m_Doc.GetInstrumentList()->MakeInstrument();
    instrument->SetChannel(static_cast<unsigned char>(channel));
    return instrument;
}

} // namespace nvtest
