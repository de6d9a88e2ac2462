// How the MIDI model reaches playback. The play and record states, the playback singleton, the preview-note player
// and the built-in sound devices live in the playback library above the model; that library installs one hook at
// start-up and the model asks it for everything it needs of them. Without a hook nothing plays: no state is
// made and a model is never playing.
#pragma once

namespace nv {

class CMidi;
class CMidiInstrument;
class CMidiState;
class CMidiTrack;
class CMidiTrackEvent;

class IMidiPlaybackHook {
public:
    IMidiPlaybackHook() = default;
    virtual ~IMidiPlaybackHook() = default;
    IMidiPlaybackHook(const IMidiPlaybackHook&) = delete;
    IMidiPlaybackHook& operator=(const IMidiPlaybackHook&) = delete;

    // ---- the play state of one model (CMidiState)
    virtual CMidiState* CreateState(CMidi* midi) = 0;
    // Makes the play or the record sub-state when the state has none.
    virtual void CreatePlayState(CMidiState* state) = 0;
    virtual void CreateRecState(CMidiState* state) = 0;
    // The singleton plays this state and it runs.
    virtual bool IsStarted(CMidiState* state) = 0;
    virtual bool IsRecording(CMidiState* state) = 0;
    // Set by Reset, cleared when playback starts.
    virtual bool IsResetFlag(CMidiState* state) = 0;
    virtual bool IsShuttle(CMidiState* state) = 0;
    virtual void SetShuttle(CMidiState* state, bool shuttle) = 0;
    virtual void Reset(CMidiState* state) = 0;
    // The state forgets the model (and calls CMidi::RemoveState).
    virtual void Detach(CMidiState* state, CMidi* midi) = 0;
    virtual void TrackInserted(CMidiState* state, CMidiTrack* track) = 0;
    virtual void TrackRemoved(CMidiState* state, CMidiTrack* track) = 0;
    // The event is about to leave its measure: the state moves its iterators off it.
    virtual void EventRemoved(CMidiState* state, CMidiTrackEvent* event) = 0;

    // ---- the playback singleton (CMidiPlayback), made on first use
    virtual CMidiState* GetPlaybackState() = 0;
    virtual void SetPlaybackState(CMidiState* state) = 0;
    virtual void StartPlayback() = 0;
    virtual void StopPlayback() = 0;

    // ---- the rest of playback
    // Ends a preview note of the closing model (CMidiNotePlayer::OnCloseMidi).
    virtual void OnCloseMidi(CMidi* midi) = 0;
    // Sounds one note on its own, outside playback (CMidiNotePlayer::PlayNote); with hold until the next one.
    virtual void PlayNote(int pitch, long duration, CMidiInstrument* instrument, bool hold) = 0;
    // The built-in sound devices hold an Audio Unit device (kind 4).
    virtual bool HasAudioUnitDevice() = 0;

    // ---- the engine, through the playback singleton, with the instrument manager's device mask
    // Every short message of the event, on the device and channel of its instrument (instruments pass 1, 0, -1).
    virtual void ShortMessage(CMidiTrackEvent* event, int a, int b, int c) = 0;
    // One packed engine command word.
    virtual void MidiMessage(unsigned message) = 0;
};

// The installed hook, or null. Installing null removes it.
IMidiPlaybackHook* GetMidiPlaybackHook();
void SetMidiPlaybackHook(IMidiPlaybackHook* hook);

} // namespace nv
