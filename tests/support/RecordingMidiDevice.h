// Built-in sound devices for the engine's tests: registered through the engine's custom output procedures for the
// object's lifetime, they record every call they receive, with its device index and the time it arrived. And a
// receiver of the engine's notices that records them the same way, into the same log when both share one.
//
// The engine posts its notices as tasks to the user-interface thread. A device made with flushTasks set runs the
// tasks posted so far before it records a message, so that the log shows what the engine posted before it sent
// (only for steps run on the user-interface thread).
#pragma once

#include "Source/MIDI/Timer/MidiTimerDll.h"
#include "Source/MIDI/Timer/Timer16.h"

#include <chrono>
#include <mutex>
#include <string>
#include <vector>

namespace nvtest {

struct MidiLogEntry {
    std::string what;         // "open", "close", "reset", "msg", "getvol", "setvol", or a notice's handler name
    int device = -1;          // built-in device index, -1 for a notice
    unsigned long long a = 0; // the message word or volume; a notice's first value
    long long b = 0;          // a notice's second value
    std::chrono::steady_clock::time_point at;
};

// One log that a device and a notice recorder share, safe to write from the timer's thread.
class MidiLog {
public:
    void Add(MidiLogEntry entry);
    std::vector<MidiLogEntry> Entries() const;
    // The entries of one kind ("msg" for messages), in order.
    std::vector<MidiLogEntry> Of(const std::string& what) const;
    // Each entry as "what dev a b" (notices without the device), for comparing whole sequences.
    std::vector<std::string> Lines() const;
    void Clear();

private:
    mutable std::mutex m_lock;
    std::vector<MidiLogEntry> m_entries;
};

class CRecordingMidiDevice {
public:
    // count built-in devices; the log is shared when given, else the device's own.
    explicit CRecordingMidiDevice(unsigned count, MidiLog* log = nullptr, bool flushTasks = false);
    ~CRecordingMidiDevice();
    CRecordingMidiDevice(const CRecordingMidiDevice&) = delete;
    // Registers the procedures again: loading the engine registers the program's own built-in devices.
    void Register();
    CRecordingMidiDevice& operator=(const CRecordingMidiDevice&) = delete;

    MidiLog& Log() { return *m_log; }
    // The messages received by one device, in order.
    std::vector<unsigned> Messages(int device) const;

    // What the set-volume procedure answers (0 takes it; the default 8 refuses it, as ports do).
    unsigned setVolumeResult = 8;
    // What get-volume answers and reports.
    unsigned getVolumeResult = 0;
    unsigned volume = 0x12345678;
    // Device indices whose open fails.
    std::vector<int> failingOpens;

private:
    static CRecordingMidiDevice* s_current;
    static unsigned GetNumDevs();
    static unsigned GetDevCaps(unsigned index, nv::tagMIDIOUTCAPSA* caps, unsigned size);
    static unsigned Open(nv::CNativeSoundsDevice** device, unsigned index, unsigned long long, unsigned long long,
                         unsigned);
    static unsigned Close(nv::CNativeSoundsDevice* device);
    static unsigned Reset(nv::CNativeSoundsDevice* device);
    static unsigned ShortMsg(nv::CNativeSoundsDevice* device, unsigned message);
    static unsigned GetVolume(nv::CNativeSoundsDevice* device, unsigned* volume);
    static unsigned SetVolume(nv::CNativeSoundsDevice* device, unsigned volume);
    int IndexOf(const nv::CNativeSoundsDevice* device) const;
    void Record(const char* what, int device, unsigned long long a);

    unsigned m_count;
    MidiLog m_ownLog;
    MidiLog* m_log;
    bool m_flushTasks;
    // The device handles handed out: the addresses of these bytes, opaque to the engine.
    char m_handles[32] = {};
};

// Records the engine's notices while it is the installed receiver (the previous one comes back afterwards).
class CEngineNoticeRecorder : public nv::IMidiEngineNotices {
public:
    explicit CEngineNoticeRecorder(MidiLog* log = nullptr);
    ~CEngineNoticeRecorder() override;

    MidiLog& Log() { return *m_log; }

    long long OnPeriod(unsigned long long a, long long b) override;
    long long OnTakenEvent(unsigned long long a, long long b) override;
    long long OnBufferEmpty(unsigned long long a, long long b) override;
    long long OnInputEvent(unsigned long long a, long long b) override;
    long long OnEventTime(unsigned long long a, long long b) override;
    long long OnEventData(unsigned long long a, long long b) override;

private:
    long long Record(const char* what, unsigned long long a, long long b);
    MidiLog m_ownLog;
    MidiLog* m_log;
    nv::IMidiEngineNotices* m_previous;
};

// Runs the task events posted so far (the engine's notices) on the calling thread.
void RunPostedTasks();

} // namespace nvtest
