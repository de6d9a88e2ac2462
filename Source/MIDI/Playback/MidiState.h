// The play state of one MIDI model: where playback stands on the model's own time line (each bar once) and on the
// play time line (repeats and jumps unrolled), the tempo in force, the engine's set-up for the model, and the
// handling of the engine's notices for the run. It owns the playing sub-state and, while one is attached, the
// recording sub-state. Recording is not offered: CreateRecState keeps no recording state, so without an attached
// one everything about recording stays inert.
#pragma once

#include "Source/MIDI/MidiSystem.h"
#include "Source/MIDI/MidiTempoEvents.h"

#include <functional>
#include <memory>
#include <vector>

namespace nv {

class CMidi;
class CMidiPlayState;
class CMidiRecState;
class CMidiPlayback;
class CMidiSystem;
class CMidiTrack;
class CMidiTrackEvent;

// The main window's mini console, in the user interface above, follows every model's play position and play state
// through these; the user interface installs them at start-up.
struct CMidiStateListeners {
    // A period tick of the playing model moved its position.
    std::function<void(CMidi*)> period;
    // The model's playback started, stopped or was reset.
    std::function<void(CMidi*)> playState;
};

class CMidiState {
public:
    static void SetListeners(CMidiStateListeners listeners);
    // The tempo in force at t by the model's own tempo events (its default tempo before the first), in
    // microseconds per quarter note.
    static long GetModelTempoAt(CMidi* midi, long t);
    // Ticks per quarter note that the engine's tick-rate command can carry: four times the division, shifted left by
    // eight, must stay in 24 bits.
    static constexpr long kMaxDivision = 16383;

    explicit CMidiState(CMidi* midi);
    ~CMidiState();
    CMidiState(const CMidiState&) = delete;
    CMidiState& operator=(const CMidiState&) = delete;

    CMidi* GetMidi() const { return m_pMidi; }
    CMidiPlayState* GetPlayState() const { return m_pPlayState.get(); }
    CMidiRecState* GetRecState() const { return m_pRecState.get(); }
    // Gives the state a recording sub-state of its own (the program makes none; a test or tool can).
    void AttachRecState(std::unique_ptr<CMidiRecState> recState);

    void Reset();
    void CreatePlayState();
    void CreateRecState();
    void TrackInserted(CMidiTrack* track);
    void TrackRemoved(CMidiTrack* track);
    bool EventRemoved(CMidiTrackEvent* event);
    void Detach(CMidi* midi);
    void Detach(CMidiPlayback* playback);

    void InitMidiState();
    // The console's reset: the score's tempo again, the instruments' states at the position, and the engine set up
    // afresh with the devices' sounds.
    void ResetMidiState();
    void ResetCurrentTempo();
    void SendTempoMsg();
    void SetCurrentTempo(long microsecondsPerQuarter);
    void SetCurrentTempoBPM(long bpm);
    const CMidiTempo& GetCurrentTempo() const { return m_Tempo; }
    // A tempo event of the model has sounded: it is the tempo in force (unless the user set one), and the console
    // is told when that changed the tempo.
    void OnModelTempoPlayed(long microsecondsPerQuarter);
    bool IsTempoSetByUser() const { return m_bTempoSetByUser; }

    bool IsStarted() const;
    // A recording run is active: only with an attached recording state.
    bool IsRecording() const { return m_bRecording && m_pRecState; }
    bool IsStopped() const { return m_bStopped; }
    bool IsShuttle() const { return m_bShuttle; }
    void SetShuttle(bool on) { m_bShuttle = on; }
    // While this state plays in shuttle mode: the play state sweeps to t and the engine follows.
    void ShuttleTo(long t);
    bool IsLoop() const { return m_bLoop; }

    long GetCurrentScoreTime() const { return m_nCurrentScoreTime; }
    // -1 for a part index outside the parts.
    long GetCurrentScoreTime(int part) const;
    long GetCurrentPlayTime() const { return m_nCurrentPlayTime; }
    long GetPlayTimeOffset() const { return m_nPlayTimeOffset; }
    long GetPlayStartTime() const { return m_nPlayStartTime; }
    long GetPlayEndTime() const { return m_nPlayEndTime; }
    void SetPlayEndTime(long t) { m_nPlayEndTime = t; }
    int GetMeasureInSystem() const { return m_nMeasureInSystem; }
    long GetPlayEndPlayTime() const { return m_nPlayEndPlayTime; }
    int GetNumPartTimes() const { return static_cast<int>(m_aPartScoreTimes.size()); }
    void SetPartScoreTime(int part, long t);
    CMidiSystem* GetCurrentSystem() const { return m_pCurrentSystem; }
    // The current system's time signature; 4/4, 120 clocks, 8 thirty-seconds without one.
    CMidiTimeSignatureData GetCurrentTimeSignature() const;
    // The measure number of the position (past the last system counted on from its first measure) and the beat
    // in that measure.
    void GetCurrentMeasureBeatTime(int& measure, int& beat) const;
    long GetSelectionStart() const;

    long GetFirstPlayTimeForScoreTime(int part, long t) const;
    long GetScoreTimeForPlayTime(int part, long t) const;
    long GetPlayEndTime(int part) const;
    void UpdateTimesFromScoreTime(long t, bool ends);
    void UpdateTimesFromPlayTime(long t, bool ends);
    void SetCurrentScoreTime(long t) { m_nCurrentScoreTime = t; }

    void JumpToScoreTime(long t);
    void JumpToPlayTime(long t);
    // Steps of part 0's playback order, or bars of the model without one.
    void JumpMeasures(int n);

    void OnStart();
    // The start of a recording run of the attached recording state: the times from the edit mark (or the lead-in),
    // then, unless step recording, the start of the run.
    void OnStartRec(int type);
    void OnStop();
    void OnPeriod(long engineTime);
    void OnEventPlayed(long engineTime, unsigned long long key);
    void OnBufferEmpty();
    void OnInputEvent();
    void OnPeriodInternal(long modelTime);

private:
    // The engine's set-up for the model: channel flags cleared, the tick rate, the tempo and the transposition.
    void SendEngineSetup();
    // The tempo in force follows the model's tempo events at the position, unless the user set one; the MIDI
    // console hears of a change.
    void FollowModelTempo();
    // The consoles show the play state: started, stopped or reset.
    void NotifyPlayState();

    CMidi* m_pMidi;
    std::unique_ptr<CMidiPlayState> m_pPlayState;
    std::unique_ptr<CMidiRecState> m_pRecState;
    long m_nPlayStartTime = -1;
    long m_nPlayEndTime = -1;
    long m_nPlayEndPlayTime = -1;
    long m_nCurrentScoreTime = -1;
    std::vector<long> m_aPartScoreTimes;
    std::vector<long> m_aPartEndTimes;
    long m_nCurrentPlayTime = -1;
    long m_nPlayTimeOffset = -1;
    bool m_bStopped = true;
    bool m_bLoop = false;
    bool m_bShuttle = false;
    bool m_bRecording = false;
    CMidiTempo m_Tempo{static_cast<unsigned>(-1)};
    bool m_bTempoSetByUser = false;
    CMidiSystem* m_pCurrentSystem = nullptr;
    int m_nMeasureInSystem = 0;
};

} // namespace nv
