// The recording state's settings: the metronome that counts in and clicks along while recording, synchro start and
// the lead-in. They are hidden application settings, read and written only through these static members; the
// document's metronome commands and the metronome settings dialog use them.
#pragma once

namespace nv {

class CMidiRecState {
public:
    // How a recording run takes the input.
    enum RecordingType : int { kRealTime = 0, kRealTimeNotes = 1, kStepRecording = 2 };

    static constexpr unsigned kSettingMetronome = 1431;
    static constexpr unsigned kSettingMetronomePrimary = 1432;
    static constexpr unsigned kSettingMetronomeSecondary = 1433;
    static constexpr unsigned kSettingPrimaryPitch = 1434;
    static constexpr unsigned kSettingSecondaryPitch = 1435;
    static constexpr unsigned kSettingPrimaryVolume = 1436;
    static constexpr unsigned kSettingSecondaryVolume = 1437;
    static constexpr unsigned kSettingMetronomeDevice = 1438;
    static constexpr unsigned kSettingMetronomeChannel = 1439;
    static constexpr unsigned kSettingSynchroStart = 1440;
    static constexpr unsigned kSettingLeadIn = 1441;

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
    // The internal device number (device id + 1) the clicks go to.
    static int GetMetronomeDevice();
    static void SetMetronomeDevice(int device);
    // Counted from 0; 9 is the percussion channel.
    static int GetMetronomeChannel();
    static void SetMetronomeChannel(int channel);
    static bool IsSynchroStart();
    static void SetSynchroStart(bool on);
    // 0 for step recording and while synchro start is on, else the stored lead-in.
    static int GetLeadInMeasures(int type);
    static void SetLeadInMeasures(int measures);
};

} // namespace nv
