/*
 * Carries out the model's playback requests in two ways. Calls about an existing play state go
 * straight to that CMidiState and accept null, with a neutral answer or no effect. Calls about the
 * running playback go through the CMidiPlayback singleton, whose GetInstance makes it and loads
 * the engine on first use, so even asking for the current state can do that. The class has no data
 * of its own, which is why one static object can serve every model.
 */
#include "Source/MIDI/Playback/MidiPlaybackHookImpl.h"

#include "Source/MIDI/NativeSounds/NativeSoundsPlayer.h"
#include "Source/MIDI/Playback/MidiNotePlayer.h"
#include "Source/MIDI/Playback/MidiPlayback.h"
#include "Source/MIDI/Playback/MidiState.h"

namespace nv {

// The state comes from new and no pointer to it is kept here, so the caller has to hold it.
CMidiState* CMidiPlaybackHookImpl::CreateState(CMidi* midi) {
    return new CMidiState(midi);
}

void CMidiPlaybackHookImpl::CreatePlayState(CMidiState* state) {
    if (state)
        state->CreatePlayState();
}

void CMidiPlaybackHookImpl::CreateRecState(CMidiState* state) {
    if (state)
        state->CreateRecState();
}

bool CMidiPlaybackHookImpl::IsStarted(CMidiState* state) {
    return state && state->IsStarted();
}

bool CMidiPlaybackHookImpl::IsRecording(CMidiState* state) {
    return state && state->IsRecording();
}

// A missing state counts as reset, so null gives true here while the other queries give false.
bool CMidiPlaybackHookImpl::IsResetFlag(CMidiState* state) {
    return !state || state->IsStopped();
}

bool CMidiPlaybackHookImpl::IsShuttle(CMidiState* state) {
    return state && state->IsShuttle();
}

void CMidiPlaybackHookImpl::SetShuttle(CMidiState* state, bool shuttle) {
    if (state)
        state->SetShuttle(shuttle);
}

void CMidiPlaybackHookImpl::Reset(CMidiState* state) {
    if (state)
        state->Reset();
}

void CMidiPlaybackHookImpl::Detach(CMidiState* state, CMidi* midi) {
    if (state)
        state->Detach(midi);
}

void CMidiPlaybackHookImpl::TrackInserted(CMidiState* state, CMidiTrack* track) {
    if (state)
        state->TrackInserted(track);
}

void CMidiPlaybackHookImpl::TrackRemoved(CMidiState* state, CMidiTrack* track) {
    if (state)
        state->TrackRemoved(track);
}

void CMidiPlaybackHookImpl::EventRemoved(CMidiState* state, CMidiTrackEvent* event) {
    if (state)
        state->EventRemoved(event);
}

CMidiState* CMidiPlaybackHookImpl::GetPlaybackState() {
    return CMidiPlayback::GetInstance()->GetState();
}

void CMidiPlaybackHookImpl::SetPlaybackState(CMidiState* state) {
    CMidiPlayback::GetInstance()->SetState(state);
}

void CMidiPlaybackHookImpl::StartPlayback() {
    CMidiPlayback::GetInstance()->Start();
}

void CMidiPlaybackHookImpl::StopPlayback() {
    CMidiPlayback::GetInstance()->Stop();
}

void CMidiPlaybackHookImpl::OnCloseMidi(CMidi* midi) {
    // Only a singleton that exists can be sounding a preview.
    if (CMidiPlayback::m_pInstance)
        CMidiNotePlayer::OnCloseMidi(midi);
}

void CMidiPlaybackHookImpl::PlayNote(int pitch, long duration, CMidiInstrument* instrument, bool hold) {
    CMidiNotePlayer::PlayNote(pitch, duration, instrument, hold);
}

void CMidiPlaybackHookImpl::ShortMessage(CMidiTrackEvent* event, int a, int b, int c) {
    CMidiPlayback::GetInstance()->ShortMessage(event, a, b, c);
}

void CMidiPlaybackHookImpl::MidiMessage(unsigned message) {
    CMidiPlayback::GetInstance()->ShortMessage(message);
}

// The hook is a function static, so the installed pointer stays valid after this returns, and a
// second call passes the same address again.
void CMidiPlaybackHookImpl::Install() {
    static CMidiPlaybackHookImpl hook;
    SetMidiPlaybackHook(&hook);
}

bool CMidiPlaybackHookImpl::HasAudioUnitDevice() {
    return CNativeSoundsPlayer::GetInstance().GetDevice(CNativeSoundsDevice::AudioUnits) != nullptr;
}

} // namespace nv
