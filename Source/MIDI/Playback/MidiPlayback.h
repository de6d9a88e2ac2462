// The playback singleton: it holds the play state that is current, starts and stops the engine for it, receives
// the engine's notices on the user-interface thread and hands them to the state, and tells registered listeners
// when playback starts and stops.
#pragma once

#include "Source/MIDI/Timer/Timer16.h"

#include <memory>

#include <vector>

class QTimer;

namespace nv {

struct tagMSG;

class CMidi;
class CMidiDurationEvent;
class CMidiState;
class CMidiTrackEvent;

class CMidiPlaybackListener {
public:
    virtual ~CMidiPlaybackListener() = default;
    virtual void OnMidiPlaybackStarted(bool started) = 0;
    virtual void OnMidiPlaybackStopped() = 0;
};

class CMidiPlayback : public IMidiEngineNotices {
public:
    CMidiPlayback();
    ~CMidiPlayback() override;
    CMidiPlayback(const CMidiPlayback&) = delete;
    CMidiPlayback& operator=(const CMidiPlayback&) = delete;

    static CMidiPlayback* m_pInstance;
    // The singleton, made (and the engine loaded) on first use.
    static CMidiPlayback* GetInstance();

    bool LoadDLL();
    bool IsDLLLoaded() const;
    void UnloadDll();

    void SetState(CMidiState* state);
    CMidiState* GetState() const { return m_pState; }
    void Start();
    void Stop();
    bool IsPlaying() const { return m_bPlaying; }
    bool SendStart(long long start);
    bool SendStartShuttle(long long start);
    void SendStop();
    void GoToTime(long long ticks);
    // Echo of the input (MIDI thru) to the instrument manager's devices, or to the given mask; without input ports.
    bool StartEcho();
    bool SendStartEcho(unsigned mask);
    bool StopEcho();
    bool SendStopEcho();
    void SetDeviceMask(unsigned mask);
    unsigned GetDeviceMask() const;
    unsigned GetTimerFlags() const { return 0; }
    // Both metronome flags of the engine off.
    void SetupMetronome() const;
    void ShortMessage(unsigned message) const;
    void ShortMessage(const CMidiTrackEvent* event, int step, int first, int count) const;
    CMidi* GetMidi() const;

    // Previews: one duration event sounds at a time, outside playback. Without hold it ends by itself after its
    // duration (the preview timer); with hold it sounds until it is ended.
    static constexpr unsigned kPreviewTimer = 22;
    void PlayDurationEvent(CMidiDurationEvent* event, bool hold);
    void EndDurationEvent(CMidiDurationEvent* event);
    void OnTimer(unsigned id);
    CMidiDurationEvent* GetPlayedEvent() const { return m_pPlayedEvent; }
    void SetPlayedEvent(CMidiDurationEvent* event) { m_pPlayedEvent = event; }
    // The milliseconds the preview timer was started with; -1 while it does not run.
    int GetPreviewTimerInterval() const;

    void RegisterPlaybackListener(CMidiPlaybackListener* listener);
    void UnregisterPlaybackListener(CMidiPlaybackListener* listener);

    // The engine's notices as window messages (a message pump's road; the engine itself posts tasks).
    static constexpr unsigned kMsgPeriod = 1286;
    static constexpr unsigned kMsgTakenEvent = 1287;
    static constexpr unsigned kMsgBufferEmpty = 1288;
    static constexpr unsigned kMsgInputEvent = 1289;
    static constexpr unsigned kMsgEventTime = 1290;
    static constexpr unsigned kMsgEventData = 1291;
    // The period, taken-event, buffer-empty, input and event-data messages go to their handlers and count as
    // taken (true); every other message, the event-time one among them, is left to the caller.
    bool PreTranslateMessage(tagMSG* msg);
    // One of the messages PreTranslateMessage takes.
    static bool IsEngineMessage(unsigned message);

    long long OnPeriod(unsigned long long unused, long long ticks) override;
    long long OnTakenEvent(unsigned long long ticks, long long data) override;
    long long OnBufferEmpty(unsigned long long unused, long long unused2) override;
    long long OnInputEvent(unsigned long long unused, long long unused2) override;
    long long OnEventTime(unsigned long long, long long) override { return 1; }
    long long OnEventData(unsigned long long, long long) override { return 1; }

private:
    // A registration: a posted listener task holds it weakly, so a listener that unregisters before the task runs
    // is not called.
    struct ListenerEntry {
        CMidiPlaybackListener* listener;
    };
    void PostToListeners(bool started, bool stopped);
    // The first steps of both starts: the devices' sound on and their sounds sent, and the engine's timing of the
    // current system (measure and beat in milliseconds) with the play buffer and the device mask.
    struct EngineTiming {
        unsigned measureMs = 0;
        unsigned beatMs = 0;
        unsigned long long buffer = 0;
        unsigned mask = 0;
    };
    EngineTiming PrepareEngineStart() const;
    // Ends the preview that sounds and forgets it.
    void EndPlayedEvent();

    bool m_bPlaying = false;
    CMidiState* m_pState = nullptr;
    std::vector<std::shared_ptr<ListenerEntry>> m_aListeners;
    IMidiEngineNotices* m_pPreviousNotices = nullptr;
    CMidiDurationEvent* m_pPlayedEvent = nullptr;
    std::unique_ptr<QTimer> m_pPreviewTimer;
};

} // namespace nv
