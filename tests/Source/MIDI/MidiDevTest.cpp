// The output and input device lists: list index to engine device and mask, the entries of five built-in devices
// and two ports, percussion channels, and the volume an entry sends to the engine.
#include "Source/MIDI/MidiDev.h"
#include "tests/Source/MIDI/Timer/MidiEngineFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace midi_dev_test {

using namespace nv;

class MidiDevTest : public nvtest::MidiEngineFixture {
protected:
    MidiDevTest() : MidiEngineFixture(5) { ports.results["OutGetNumDevs"] = 2; }
};

TEST_F(MidiDevTest, FiveBuiltInDevicesAndTwoPortsMakeEightEntriesWithThePortsLast) {
    const std::vector<CMidiOutDev> list = CMidiOutDev::EnumerateDevices();
    ASSERT_EQ(list.size(), 8u);
    EXPECT_EQ(list[0].GetID(), -1);
    EXPECT_STREQ(list[0].m_caps.szPname, "Internal Playback");
    EXPECT_EQ(list[0].GetInternalDeviceNumber(), 0);
    EXPECT_EQ(list[0].GetInternalDeviceMask(), 1u);
    EXPECT_STREQ(list[1].m_caps.szPname, "Recording 0");
    EXPECT_EQ(list[5].m_aInstrumentSets[0].dwKind, 4u); // the device kind from the capabilities
    const CMidiOutDev& firstPort = list[6];
    EXPECT_EQ(firstPort.GetID(), 5);
    EXPECT_EQ(firstPort.GetInternalDeviceNumber(), 6);
    EXPECT_EQ(firstPort.GetInternalDeviceMask(), 0x40u);
    EXPECT_TRUE(firstPort.IsInInternalDeviceMask(0x40));
    EXPECT_FALSE(firstPort.IsInInternalDeviceMask(0x20));
    EXPECT_EQ(CMidiDev::GetInternalDeviceMask(31), 1u); // wraps
    // No input ports are offered.
    EXPECT_TRUE(CMidiInpDev::EnumerateDevices().empty());
}

TEST_F(MidiDevTest, ANewEntryHasTheTenthChannelAsItsOnlyPercussionChannel) {
    const CMidiOutDev entry(0);
    ASSERT_EQ(entry.m_aInstrumentSets.size(), 1u);
    EXPECT_EQ(entry.m_aInstrumentSets[0].dwValue, 7u);
    EXPECT_EQ(entry.m_aInstrumentSets[0].wPercussionChannels, 0x200);
    for (int channel = 0; channel < 16; ++channel)
        EXPECT_EQ(entry.IsPercussionChannel(channel), channel == 9) << channel;
    EXPECT_EQ(entry.m_aChannels[3].bValue1, 0xFF);
    EXPECT_EQ(entry.m_aChannels[3].nValue2, 100);
    EXPECT_EQ(entry.m_aChannels[3].nValue3, 64);
    EXPECT_EQ(entry.m_nLeftVolume, 0xFFFF);
    EXPECT_FALSE(entry.IsPercussionChannel(16));
}

TEST_F(MidiDevTest, ASoundChangeSendsTheVolumesAndTheLargerAsAVelocityPercentage) {
    CMidiOutDev port(5);
    port.m_nLeftVolume = 0x8000;
    port.m_nRightVolume = 0x4000;
    port.SendSoundChange();
    EXPECT_EQ(DevVol[6].wLeft, 0x8000);
    EXPECT_EQ(DevVol[6].wRight, 0x4000);
    EXPECT_EQ(DevVol[6].nVelPercent, 50);
    // A failed capabilities query leaves the record zero.
    ports.results["OutGetDevCaps"] = 1;
    const CMidiOutDev failed(6);
    EXPECT_EQ(failed.m_caps.szPname[0], 0);
    EXPECT_EQ(failed.m_aInstrumentSets[0].dwKind, 0u);
}

} // namespace midi_dev_test
