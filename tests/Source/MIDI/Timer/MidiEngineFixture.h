// The engine's tests share one loaded engine: each test starts from the engine's initial values, with recording
// built-in devices, a port manager double without ports, and a recorder of the notices, all writing one log.
#pragma once

#include "Source/MIDI/Timer/MidiTimerDll.h"
#include "Source/MIDI/Timer/Timer16.h"
#include "tests/support/FakeMidiDeviceManager.h"
#include "tests/support/RecordingMidiDevice.h"
#include "tests/support/TaskFilterScope.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace nvtest {

// Puts every engine variable back to its initial value and initialises the engine's tables.
inline void ResetMidiEngine() {
    using namespace nv;
    StopRecord16();
    StopEcho16();
    hRecBuffer = 0;
    bWaitFirstEvent = 1;
    liRecStartTime = 0;
    liRecEndTime = 0x7FFFFFFF;
    liTimeRecOffset = liTimePlayDiffRec = 0;
    bExternClockOn = 0;
    liExternClockTime = 0;
    echoOutputDevices = echoStoredOutputDevices = echoStoredInputDevices = 0;
    StopTimer16();
    DisableSound16();
    hPlayBuffer = 0;
    dwMsPerStave = dwMsPerBeat = dwMsPerClock = 0;
    liStartTime = 0;
    wTimerFlags = wTimerFlagsToBeChanged = 0;
    liTimePlayOffset = liTimePrev = 0;
    dwNumPeriods = 0;
    liTimeOfNextStave = liTimeOfNextBeat = 0;
    liTimeOfLastMetro = -1000;
    bExternClock = bMetrOn = bMetrHiPlaying = bMetrLoPlaying = 0;
    nMetrDevice = 0;
    bMetrChannel = 9;
    bMetrPriPitch = bMetrSecPitch = 42;
    bMetrPriVol = 120;
    bMetrSecVol = 90;
    bMetrLeadIn = 2;
    RebuildClicks16();
    LTS_Stamp0 = LTS_Log0 = STL_Stamp0 = STL_Log0 = 0;
    wTicksPerSecond = 96;
    wTicksPerNote = 96;
    dwMicrosPerNote = 1000;
    dwFermata = dwTempoMul = dwTempoDiv = 1;
    wTimeSignNumer = wTimeSignDenom = 4;
    wTicksPerStave = 96;
    isSMPTE = 0;
    bEchoInput = 0;
    bEchoDev = bEchoChan = 255;
    dwDeviceMask = 1;
    InitializeDll16(nullptr);
}

class MidiEngineFixture : public ::testing::Test {
protected:
    explicit MidiEngineFixture(unsigned builtInDevices = 2) : devices(builtInDevices, &log, true), notices(&log) {
        nv::CMidiTimerDll::LoadDLL(nullptr, nullptr);
        devices.Register();
        ResetMidiEngine();
    }
    ~MidiEngineFixture() override {
        ResetMidiEngine();
        for (unsigned long long buffer : m_buffers)
            nv::FreeCircularBuffer16(buffer);
    }

    unsigned long long NewBuffer(unsigned size = 4096) {
        const unsigned long long buffer = nv::AllocCircularBuffer16(size);
        m_buffers.push_back(buffer);
        return buffer;
    }
    static nv::TIMEDEVENT Event(long long time, unsigned forward, unsigned backward = 0, unsigned long long data = 0) {
        return nv::TIMEDEVENT{time, {forward, backward}, {data, data}};
    }
    void Put(unsigned long long buffer, long long time, unsigned forward, unsigned long long data = 0) {
        const nv::TIMEDEVENT event = Event(time, forward, 0, data);
        nv::PutEvent16(buffer, &event);
    }
    // Empties the log after the notices posted so far have run, so that none of them shows up later.
    void ClearLog() {
        RunPostedTasks();
        log.Clear();
    }
    // The log's lines after the posted notices have run.
    std::vector<std::string> Lines() {
        RunPostedTasks();
        return log.Lines();
    }
    std::vector<std::string> Messages() {
        std::vector<std::string> lines;
        for (const std::string& line : Lines()) {
            if (line.rfind("msg ", 0) == 0)
                lines.push_back(line);
        }
        return lines;
    }

    CTaskFilterScope tasks;
    FakeMidiDeviceManager ports;
    MidiLog log;
    CRecordingMidiDevice devices;
    CEngineNoticeRecorder notices;

private:
    std::vector<unsigned long long> m_buffers;
};

} // namespace nvtest
