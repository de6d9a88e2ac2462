// The recording sub-state of a play state: it drains the messages the engine collected from its input, turns them
// into notes, controllers and other events of the recording tracks through undoable operations, and drives step
// recording (the step length and the cursor). Its static members are the recording and metronome settings, which
// the document's commands, the main window's echo command and the metronome settings read and write.
//
// Nothing in the program keeps a recording state alive; it behaves as below once one is attached to a play state
// and that state records.
#pragma once

#include <array>
#include <memory>
#include <vector>

namespace nv {

class CMidi;
class CMidiControlEvent;
class CMidiInstrument;
class CMidiState;
class CMidiTrack;
class CScoreOperator;
class CStepRecWnd;
class CUndoManager;

enum RecordingType {
    kRecordAll = 0,
    kRecordNotes = 1,
    kRecordStep = 2,
};

// Where the step-recording window comes from: the user interface installs a maker, since the window is one of its
// dialogs. Without a maker, step recording runs without a window.
class IStepRecWindowFactory {
public:
    virtual ~IStepRecWindowFactory() = default;
    virtual CStepRecWnd* CreateStepRecWnd() = 0;
    virtual void DestroyStepRecWnd(CStepRecWnd* window) = 0;
};

class CMidiRecState {
public:
    static constexpr unsigned kTextRecordMidi = 44167;
    static constexpr unsigned kTextRecordStep = 44169;
    static constexpr int kChannels = 16;
    static constexpr int kPitches = 128;
    // An input message carries its device in its top byte: every value of it has a slot in the instrument cache.
    static constexpr int kDevices = 256;

    // ---- the recording settings
    static bool IsEcho();
    static void SetEcho(bool on);
    static bool IsExternalTimer();
    static void SetExternalTimer(bool on);
    static bool IsMetronome();
    static void SetMetronome(bool on);
    static bool IsMetronomePrimary();
    static void SetMetronomePrimary(bool on);
    static bool IsMetronomeSecondary();
    static void SetMetronomeSecondary(bool on);
    static int GetMetronomePrimaryPitch();
    static void SetMetronomePrimaryPitch(int pitch);
    static int GetMetronomeSecondaryPitch();
    static void SetMetronomeSecondaryPitch(int pitch);
    static int GetMetronomePrimaryVolume();
    static void SetMetronomePrimaryVolume(int volume);
    static int GetMetronomeSecondaryVolume();
    static void SetMetronomeSecondaryVolume(int volume);
    static int GetMetronomeDevice();
    static void SetMetronomeDevice(int device);
    static int GetMetronomeChannel();
    static void SetMetronomeChannel(int channel);
    static bool IsSynchroStart();
    static void SetSynchroStart(bool on);
    // 0 for step recording or with synchro start, else the setting.
    static int GetLeadInMeasures(RecordingType type);
    static void SetLeadInMeasures(int measures);
    // Echo goes to the device and channel of the input.
    static int GetEchoDevice() { return 255; }
    static int GetEchoChannel() { return 255; }

    static void SetStepRecWindowFactory(IStepRecWindowFactory* factory);

    explicit CMidiRecState(CMidiState* state);
    ~CMidiRecState();
    CMidiRecState(const CMidiRecState&) = delete;
    CMidiRecState& operator=(const CMidiRecState&) = delete;

    void Reset();
    unsigned long long GetBuffer() const { return m_hBuffer; }
    RecordingType GetType() const { return m_nType; }

    void SetRecordingTrack(CMidiTrack* track);
    void SetRecordingTracks(const std::vector<CMidiTrack*>& tracks, const std::vector<int>& splitPitches);
    const std::vector<CMidiTrack*>& GetRecordingTracks() const { return m_aTracks; }
    int GetRecordingVoiceOrChannel(CMidiTrack* track) const;
    void SetRecordingVoiceOrChannel(CMidiTrack* track, int voice);
    int GetRecordingVoiceForTrack(CMidiTrack* track) const;
    int GetRecordingChannel() const;
    long GetRecordStartTime(RecordingType type) const;

    void OnStart(RecordingType type);
    void OnStop();
    void OnInputEvent();
    void ProcessEvent(long playTime, unsigned message);
    void OnStepRecordingCmd(unsigned command);
    void ShowStepRecWindow();
    void HideStepRecWindow();
    CStepRecWnd* GetStepRecWnd() const { return m_pStepRecWnd; }

    int GetStepNumerator() const { return m_nStepNumerator; }
    int GetStepDenominator() const { return m_nStepDenominator; }
    int GetFinishedSteps() const { return m_nFinishedSteps; }
    bool IsOperationOpen() const { return m_bOperationOpen; }

    void TrackInserted(CMidiTrack*) {}
    void TrackRemoved(CMidiTrack* track);
    void Detach(CMidi*) {}

private:
    struct PendingNote {
        long long start;
        unsigned char velocity;
    };
    struct LastController {
        CMidiControlEvent* event = nullptr;
        long time = 0;
    };

    CMidi* GetMidi() const;
    CMidiInstrument* InstrumentFor(CMidiTrack* track, int trackIndex, long s, int channel, int device);
    void BeginStepOperation();
    void FinishOpenOperation();
    void ClearTables();
    long StepTicks() const;

    CMidiState* m_pState;
    unsigned long long m_hBuffer = 0;
    RecordingType m_nType = kRecordAll;
    CStepRecWnd* m_pStepRecWnd = nullptr;
    int m_nStepNumerator = 1;
    int m_nStepDenominator = 1;
    bool m_bStepAtNote = true;
    bool m_bOperationOpen = false;
    int m_nFinishedSteps = 0;
    std::vector<CMidiTrack*> m_aTracks;
    std::vector<int> m_aSplitPitches;
    std::vector<int> m_aVoices;
    std::vector<CMidiInstrument*> m_aInstrumentCache;
    CScoreOperator* m_pOperator = nullptr;
    std::unique_ptr<CScoreOperator> m_pOwnOperator;
    std::unique_ptr<CUndoManager> m_pUndoManager;
    std::vector<std::vector<PendingNote>> m_aPendingNotes;
    int m_nPendingCount = 0;
    std::vector<LastController> m_aLastControllers;
};

} // namespace nv
