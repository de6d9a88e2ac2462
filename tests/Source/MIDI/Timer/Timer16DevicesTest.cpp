// The engine's device table: engine devices by mask (placeholder, built-in devices, then ports), volumes and their
// fallback to velocity scaling, silencing and closing, and the device functions by list index.
#include "Source/MIDI/Timer/MidiTimerDll.h"
#include "tests/Source/MIDI/Timer/MidiEngineFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace timer16_devices_test {

using namespace nv;
using nvtest::MidiEngineFixture;
using Expect = std::vector<std::string>;

// Opens, drives and closes the engine's output devices by mask, then checks the shared tables
// aDevices and DevVol against what the recording devices and the stubbed ports saw. Two numberings
// meet here: bit n of a mask is engine device n, while the device functions take a list index that
// is one lower, because the placeholder holds engine device 0. Ports start at list index 2, so
// port 0 is engine device 3. Stubbed results have to be set before EnableSound16, since opening a
// device already asks for its volume and tries to set it.
class Timer16DevicesTest : public MidiEngineFixture {
protected:
    // Two MIDI output ports behind the built-in devices; ports take no volumes.
    void TwoPorts() {
        ports.results["OutGetNumDevs"] = 2;
        ports.results["OutGetVolume"] = MMSYSERR_NOTSUPPORTED;
        ports.results["OutSetVolume"] = MMSYSERR_NOTSUPPORTED;
    }
};

TEST_F(Timer16DevicesTest, Mask0b110OpensBothBuiltInDevicesAsEngineDevices1And2AndTheFirstClicks) {
    EnableSound16(0b110);
    ASSERT_NE(aDevices[1], nullptr);
    ASSERT_NE(aDevices[2], nullptr);
    EXPECT_EQ(aDevices[0], nullptr);
    EXPECT_EQ(aDevices[1]->nType, 2);
    // The lowest device opened takes the clicks, and wNumDevs is the highest engine device plus
    // one, so it counts the empty slot 0.
    EXPECT_EQ(nMetrDevice, 1u);
    EXPECT_EQ(wNumDevs, 3);
    EXPECT_EQ(bSoundOn, 1);
    EXPECT_EQ(dwDeviceMask, 0b110u);
    // Each device is asked for its volume and to take the one asked for; the recording devices refuse it.
    EXPECT_EQ(log.Lines(),
              (Expect{"open 0 0", "getvol 0 0", "setvol 0 FFFFFFFF", "open 1 0", "getvol 1 0", "setvol 1 FFFFFFFF"}));
    // -1 means the device refused the volume but is at full volume, so velocities need no scaling;
    // -2 marks a device that took the volume itself.
    EXPECT_EQ(DevVol[1].nVelPercent, -1);
    EXPECT_EQ(DevVol[1].dwOrigVolume, 0x12345678u);
}

TEST_F(Timer16DevicesTest, Mask0b1OpensOnlyThePlaceholderWhichSendsNothing) {
    EnableSound16(0b1);
    ASSERT_NE(aDevices[0], nullptr);
    EXPECT_EQ(aDevices[0]->nType, 0);
    EXPECT_EQ(aDevices[1], nullptr);
    MidiMessage16(0x00403C90, 0);
    AllNotesOff16();
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(nMetrDevice, 0u);
}

TEST_F(Timer16DevicesTest, ClosingADeviceSilencesEachChannelThenRestoresItsVolumeResetsAndCloses) {
    // The volume read at opening is the one DisableSound16 has to put back, so both values are set
    // before EnableSound16.
    devices.getVolumeResult = 0;
    devices.volume = 0x80008000;
    EnableSound16(0b10);
    const unsigned long long buffer = NewBuffer();
    // The notes go through a play buffer because direct messages stay out of the note table, and
    // silencing ends only pitches found there. They are queued as 62, then 60, to show that the
    // release order comes from the table.
    Put(buffer, 0, 0x01643E93); // pitch 62 on channel 3
    Put(buffer, 0, 0x01643C93); // pitch 60
    SetTimerData16(1, 0, 0, 0, 0, nullptr, buffer, 0, 0b10);
    TimerProc16(0, 0, 0, 0, 0);
    ClearLog();
    DisableSound16();
    const Expect lines = log.Lines();
    ASSERT_EQ(lines.size(), 16u * 3 + 2 + 3);
    EXPECT_EQ(lines[0], "msg 0 10040B0"); // controller 64 = 0 on channel 0, the device number in the top byte
    EXPECT_EQ(lines[1], "msg 0 10078B0");
    EXPECT_EQ(lines[2], "msg 0 1007BB0");
    // Channel 3: sustain off, its sounding pitches in ascending order, all sound off, all notes off.
    EXPECT_EQ((Expect(lines.begin() + 9, lines.begin() + 14)),
              (Expect{"msg 0 10040B3", "msg 0 1003C83", "msg 0 1003E83", "msg 0 10078B3", "msg 0 1007BB3"}));
    EXPECT_EQ((Expect(lines.end() - 3, lines.end())), (Expect{"setvol 0 80008000", "reset 0 0", "close 0 0"}));
    // The note table is indexed by device x 16 + channel.
    EXPECT_EQ(ChanNumOn[16 + 3], 0);
    EXPECT_EQ(aDevices[1], nullptr);
    EXPECT_EQ(bSoundOn, 0);
    EXPECT_EQ(dwDeviceMask, 0u);
}

TEST_F(Timer16DevicesTest, ADeviceThatTakesTheVolumeIsNotScaled) {
    devices.setVolumeResult = 0;
    EnableSound16(0b10);
    EXPECT_EQ(DevVol[1].nVelPercent, -2);
}

TEST_F(Timer16DevicesTest, PortsFollowTheBuiltInDevicesAndScaleVelocitiesForTheirVolume) {
    TwoPorts();
    // Bits 3 and 4 skip the placeholder and both built-in devices, which leaves ports 0 and 1.
    EnableSound16(0b11000);
    ASSERT_NE(aDevices[3], nullptr);
    ASSERT_NE(aDevices[4], nullptr);
    EXPECT_EQ(aDevices[3]->nType, 1);
    EXPECT_EQ(aDevices[3]->hDev, ports.PortHandle(0));
    EXPECT_EQ(aDevices[4]->hDev, ports.PortHandle(1));
    EXPECT_EQ(DevVol[3].nVelPercent, -1); // full volume on a port that refuses volumes

    // 0x83 alone leaves the right side full: no scaling; both at 0x8000: half.
    MidiMessage16(FormatMidiDeviceMessage(0x83, 3, 0x8000), 0);
    EXPECT_EQ(DevVol[3].nVelPercent, -1);
    MidiMessage16(FormatMidiDeviceMessage(0x84, 3, 0x8000), 0);
    // The scale follows the louder side: with the right still full nothing changed, and with both
    // at 0x8000 of 0xFFFF it becomes 50 percent.
    EXPECT_EQ(DevVol[3].nVelPercent, 50);
    EXPECT_EQ(DevVol[3].wLeft, 0x8000);
    EXPECT_EQ(DevVol[3].wRight, 0x8000);

    ports.calls.clear();
    MidiMessage16(0x04403C90, 0);
    ASSERT_FALSE(ports.calls.empty());
    EXPECT_EQ(ports.calls.back().op, "OutShortMsg");
    EXPECT_EQ(ports.calls.back().port, ports.PortHandle(1));
    // The top byte, 4, only selects the device; the port receives the message without it.
    EXPECT_EQ(ports.calls.back().a, 0x403C90u);
}

TEST_F(Timer16DevicesTest, ADeviceThatFailsToOpenIsLeftOutAndTheOthersOpen) {
    // The recording devices count from 0, so the failing one is engine device 1. Its slot stays
    // empty and the clicks move on to device 2.
    devices.failingOpens = {0};
    EnableSound16(0b110);
    EXPECT_EQ(aDevices[1], nullptr);
    EXPECT_NE(aDevices[2], nullptr);
    EXPECT_EQ(nMetrDevice, 2u);
    MidiMessage16(0x01403C90, 0); // the missing device: nowhere
    EXPECT_TRUE(devices.Messages(0).empty());
}

TEST_F(Timer16DevicesTest, EnablingASmallerMaskClosesTheDevicesItVisits) {
    EnableSound16(0b110);
    ClearLog();
    EnableSound16(0b101);
    EXPECT_NE(aDevices[0], nullptr);
    EXPECT_EQ(aDevices[1], nullptr);
    EXPECT_NE(aDevices[2], nullptr);
    // Device 2 is in both masks and stays open; the single close belongs to device 1.
    EXPECT_EQ(log.Of("close").size(), 1u);
}

TEST_F(Timer16DevicesTest, DeviceFunctionsByListIndex) {
    TwoPorts();
    // Two built-in devices and two ports; the placeholder is not counted.
    EXPECT_EQ(MidiOutGetNumDevs16(), 4u);
    OUTDEVREC* record = nullptr;
    // Index 0xFFFFFFFF, one below the first list entry, yields the placeholder record. It has no
    // device behind it, so closing it or sending to it returns an invalid handle.
    ASSERT_EQ(MidiOutOpen16(&record, 0xFFFFFFFFu, 0, 0, 0), MMSYSERR_NOERROR);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->nType, 0);
    EXPECT_EQ(MidiOutClose16(record), MMSYSERR_INVALHANDLE);
    EXPECT_EQ(MidiOutShortMsg16(record, 0x90), MMSYSERR_INVALHANDLE);
    // The record belongs to the caller: MidiOutClose16 does not free it, even when it succeeds as
    // it does below.
    delete record;

    ASSERT_EQ(MidiOutOpen16(&record, 1, 0, 0, 0), MMSYSERR_NOERROR);
    EXPECT_EQ(record->nType, 2);
    EXPECT_EQ(MidiOutShortMsg16(record, 0x00403C90), MMSYSERR_NOERROR);
    EXPECT_EQ(devices.Messages(1), (std::vector<unsigned>{0x00403C90}));
    EXPECT_EQ(MidiOutClose16(record), MMSYSERR_NOERROR);
    delete record;

    // List index 3 less the two built-in devices is port 1.
    ASSERT_EQ(MidiOutOpen16(&record, 3, 0, 0, 0), MMSYSERR_NOERROR);
    EXPECT_EQ(record->nType, 1);
    EXPECT_EQ(record->hDev, ports.PortHandle(1));
    EXPECT_EQ(MidiOutGetVolume16(record, nullptr), MMSYSERR_NOTSUPPORTED);
    delete record;

    tagMIDIOUTCAPSA caps{};
    EXPECT_EQ(MidiOutGetDevCapsA16(0, &caps, sizeof(caps)), MMSYSERR_NOERROR);
    EXPECT_STREQ(caps.szPname, "Recording 0");
    // Valid indexes run from 0 to 3, so the count itself is the first one refused.
    EXPECT_EQ(MidiOutGetDevCapsA16(4, &caps, sizeof(caps)), MMSYSERR_BADDEVICEID);
    EXPECT_EQ(MidiOutOpen16(nullptr, 0, 0, 0, 0), MMSYSERR_INVALPARAM);
}

TEST_F(Timer16DevicesTest, NoDeviceIsOfferedPastEngineDevice31) {
    ports.results["OutGetNumDevs"] = 40;
    // 40 ports and two built-in devices would make 42, but the engine has 32 slots and the
    // placeholder occupies one.
    EXPECT_EQ(MidiOutGetNumDevs16(), 31u);
    tagMIDIOUTCAPSA caps{};
    EXPECT_EQ(MidiOutGetDevCapsA16(30, &caps, sizeof(caps)), 0u); // port 28, engine device 31
    EXPECT_EQ(MidiOutGetDevCapsA16(31, &caps, sizeof(caps)), MMSYSERR_BADDEVICEID);
    OUTDEVREC* record = nullptr;
    EXPECT_EQ(MidiOutOpen16(&record, 31, 0, 0, 0), MMSYSERR_BADDEVICEID);
    // A refused open leaves the caller's pointer null.
    EXPECT_EQ(record, nullptr);
    EnableSound16(0xFFFFFFFFu);
    EXPECT_NE(aDevices[31], nullptr);
    EXPECT_EQ(wNumDevs, 32);
}

TEST_F(Timer16DevicesTest, AllNotesOffSilencesEveryEnabledDeviceAndEmptiesTheNoteTable) {
    EnableSound16(0b110);
    const unsigned long long buffer = NewBuffer();
    Put(buffer, 0, 0x02643C90);
    SetTimerData16(1, 0, 0, 0, 0, nullptr, buffer, 0, 0b110);
    TimerProc16(0, 0, 0, 0, 0);
    ClearLog();
    AllNotesOff16();
    // Device 1 has no sounding note, yet it still gets the three controllers on 16 channels;
    // device 2 gets one more message, the note-off for pitch 60.
    EXPECT_EQ(devices.Messages(0).size(), 48u);
    EXPECT_EQ(devices.Messages(1).size(), 49u);
    EXPECT_EQ(ChanNumOn[32], 0);
    EXPECT_NE(aDevices[1], nullptr); // still open
}

} // namespace timer16_devices_test
