// The playback side of the MIDI model's hook: what a model asks of playback reaches its play state and the
// playback singleton here. The program installs it once at start-up.
#pragma once

#include "Source/MIDI/MidiPlaybackHook.h"

namespace nv {

class CMidiPlaybackHookImpl : public IMidiPlaybackHook {
public:
    CMidiState* CreateState(CMidi* midi) override;
    void CreatePlayState(CMidiState* state) override;
    void CreateRecState(CMidiState* state) override;
    bool IsStarted(CMidiState* state) override;
    bool IsRecording(CMidiState* state) override;
    bool IsResetFlag(CMidiState* state) override;
    bool IsShuttle(CMidiState* state) override;
    void SetShuttle(CMidiState* state, bool shuttle) override;
    void Reset(CMidiState* state) override;
    void Detach(CMidiState* state, CMidi* midi) override;
    void TrackInserted(CMidiState* state, CMidiTrack* track) override;
    void TrackRemoved(CMidiState* state, CMidiTrack* track) override;
    void EventRemoved(CMidiState* state, CMidiTrackEvent* event) override;
    CMidiState* GetPlaybackState() override;
    void SetPlaybackState(CMidiState* state) override;
    void StartPlayback() override;
    void StopPlayback() override;
    // Ends a preview that sounds with an instrument of the closing model.
    void OnCloseMidi(CMidi* midi) override;
    void PlayNote(int pitch, long duration, CMidiInstrument* instrument, bool hold) override;
    // No Audio Unit device is built on this platform.
    bool HasAudioUnitDevice() override;
    void ShortMessage(CMidiTrackEvent* event, int a, int b, int c) override;
    void MidiMessage(unsigned message) override;

    // Installs the one hook of the program (again a no-op).
    static void Install();
};

} // namespace nv
