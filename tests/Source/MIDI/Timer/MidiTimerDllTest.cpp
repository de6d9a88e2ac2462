// The engine's facade: packing of command words, the one recursive lock, loading with the port manager, and the
// registry of the built-in devices' procedures.
#include "Source/MIDI/Timer/MidiTimerDll.h"
#include "Source/MIDI/NativeSounds/NativeSoundsPlayer.h"
#include "Source/Mac/MacOthers/System/MacMIDIMgr.h"
#include "tests/Source/MIDI/Timer/MidiEngineFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace midi_timer_dll_test {

using namespace nv;

TEST(MidiTimerDllPacking, CommandWordsPutEachOperandInItsBits) {
    struct Case {
        const char* name;
        unsigned got;
        unsigned expected;
    };
    // In a command word the command fills the top byte and the operands share the 24 bits below.
    // Global transposition packs as 82 FFF 005, a 12-bit slot and a 12-bit value, so an all-ones
    // slot is cut to FFF. A slot is 7 bits of device above 4 bits of channel: 0x1FF and 0x1F
    // become 0x7F and 0xF, hence 0x7FF. Flags sit 8 bits up: 480 is 0x1E0, which gives 0x8801E000.
    const Case cases[] = {
        {"global transposition of 5", FormatMidiDevChanMessage(0x82, 0xFFFFFFFFu, 5), 0x82FFF005},
        {"mute device 3, channel 10", FormatMidiMessage(0x81, 3, 9, 0x80), 0x81039080},
        {"the device cut to 7 bits", FormatMidiDeviceMessage(0x85, 255, 50), 0x857F0032},
        {"re-route", FromatChangeDevChanMessage(0x25, 0x31), 0x9C025031},
        {"channel slot", FormatDevChan(3, 9), 0x39},
        {"slot cut", FormatDevChan(0x1FF, 0x1F), 0x7FF},
        {"general", FormatMidiGeneralMessage(0x96, 0x1234567), 0x96234567},
        {"ticks per whole note 480", FormatFlagsMessage(0x88, 480), 0x8801E000},
        {"flags cut to 16 bits", FormatFlagsMessage(0x92, 0x12345), 0x92234500},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.expected) << c.name;
}

class MidiTimerDllTest : public nvtest::MidiEngineFixture {};

TEST_F(MidiTimerDllTest, TheLockIsRecursiveForItsHolderAndRefusedToOtherThreads) {
    ASSERT_EQ(CMidiTimerDll::EnterCriticalSection(), 1);
    EXPECT_EQ(CMidiTimerDll::TryEnterCriticalSection(), 1);
    int fromOther = -1;
    // The try has to come from a second thread, because the holder would be let in again. Joining
    // first makes the result safe to read here.
    std::thread other([&] { fromOther = MidiTimerDllTryEnterCriticalSection(); });
    other.join();
    EXPECT_EQ(fromOther, 0);
    // One exit for each successful entry, the plain one and the try; another thread can get in
    // only after the second.
    EXPECT_EQ(CMidiTimerDll::ExitCriticalSection(), 1);
    EXPECT_EQ(CMidiTimerDll::ExitCriticalSection(), 1);
    // This thread gives back what it took, since a recursive lock is released by the thread that
    // holds it.
    std::thread again([&] {
        fromOther = MidiTimerDllTryEnterCriticalSection();
        if (fromOther)
            MidiTimerDllExitCriticalSection();
    });
    again.join();
    EXPECT_EQ(fromOther, 1);
}

TEST_F(MidiTimerDllTest, WithoutTheEngineLoadedTheLockFunctionsLockNothing) {
    // Unloading leaves sm_section null, and the lock functions then return 0 instead of the 1 that
    // reports an entry or exit.
    EXPECT_FALSE(CMidiTimerDll::UnloadDLL(nullptr));
    EXPECT_EQ(CMidiTimerDll::sm_section, nullptr);
    EXPECT_EQ(MidiTimerDllEnterCriticalSection(), 0);
    EXPECT_EQ(MidiTimerDllExitCriticalSection(), 0);
    EXPECT_EQ(MidiTimerDllTryEnterCriticalSection(), 0);
    EXPECT_TRUE(CMidiTimerDll::LoadDLL(nullptr, nullptr));
    CCriticalSection* section = CMidiTimerDll::sm_section;
    ASSERT_NE(section, nullptr);
    // A second load keeps the section.
    EXPECT_TRUE(CMidiTimerDll::LoadDLL(nullptr, nullptr));
    EXPECT_EQ(CMidiTimerDll::sm_section, section);
}

TEST_F(MidiTimerDllTest, TheEngineLoadsWithThePortManagerEvenWithoutASequencer) {
    // No manager may exist beforehand, or the non-null check below would not show that this load
    // created it.
    ASSERT_EQ(CMacMIDIMgr::sm_manager, nullptr);
    ASSERT_TRUE(CMidiTimerDll::LoadTimerLibrary(nullptr));
    ASSERT_NE(CMacMIDIMgr::sm_manager, nullptr);
    EXPECT_EQ(GetMidiDeviceManager(), CMacMIDIMgr::sm_manager);
    // The built-in devices (the fixture's two) come first; on a machine without a sequencer no port follows.
    const unsigned portCount = CMacMIDIMgr::sm_manager->OutGetNumDevs();
    EXPECT_EQ(CMidiTimerDll::MidiOutGetNumDevs(), 2u + portCount);
    // The test deletes the manager itself, and the deletion also resets sm_manager to null.
    delete CMacMIDIMgr::sm_manager;
    EXPECT_EQ(CMacMIDIMgr::sm_manager, nullptr);
    // The fixture's double stands again once the manager has gone.
    SetMidiDeviceManager(&ports);
}

TEST_F(MidiTimerDllTest, RegisteredProceduresAreWhatTheEngineCalls) {
    EXPECT_EQ(CustomMidiOutGetNumDevs(), 2u);
    EXPECT_EQ(CMidiTimerDll::MidiOutGetNumDevs(), 2u);
    OUTDEVREC* device = nullptr;
    ASSERT_EQ(CMidiTimerDll::MidiOutOpen(&device, 0, 0, 0, 0), 0u);
    EXPECT_EQ(CMidiTimerDll::MidiOutShortMsg(device, 0x00403C90), 0u);
    unsigned volume = 0;
    EXPECT_EQ(CMidiTimerDll::MidiOutGetVolume(device, &volume), 0u);
    EXPECT_EQ(volume, 0x12345678u);
    // Setting 7 yields 8, which differs from both the argument and a plain 0, so the check shows
    // that the procedure's own result comes back.
    EXPECT_EQ(CMidiTimerDll::MidiOutSetVolume(device, 7), 8u);
    EXPECT_EQ(CMidiTimerDll::MidiOutReset(device), 0u);
    EXPECT_EQ(CMidiTimerDll::MidiOutClose(device), 0u);
    // Closing leaves the record allocated, so the caller deletes it.
    delete device;
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{"open 0 0", "msg 0 403C90", "getvol 0 0", "setvol 0 7",
                                                     "reset 0 0", "close 0 0"}));

    // Unregistered, a built-in device's calls do nothing and its open fails.
    CMidiTimerDll::RegisterCustomMidiOutShortMsgProc(nullptr);
    CMidiTimerDll::RegisterCustomMidiOutOpenProc(nullptr);
    OUTDEVREC* none = nullptr;
    EXPECT_NE(CMidiTimerDll::MidiOutOpen(&none, 0, 0, 0, 0), 0u);
    EXPECT_EQ(none, nullptr);
    // The failed open hands out no record, so one is made by hand to reach the short-message call.
    OUTDEVREC record{2, nullptr};
    EXPECT_EQ(CMidiTimerDll::MidiOutShortMsg(&record, 0x90), MMSYSERR_INVALHANDLE);
}

// A plain TEST, because the fixture would register its two recording devices and the count would
// be 2, not 5.
TEST(MidiTimerDllLoad, WithoutATestDoubleLoadingRegistersTheProgramsFiveBuiltInDevices) {
    ASSERT_TRUE(CMidiTimerDll::LoadDLL(nullptr, nullptr));
    EXPECT_EQ(CustomMidiOutOpen, &CNativeSoundsPlayer::MidiOutOpen);
    ASSERT_NE(CustomMidiOutGetNumDevs, nullptr);
    EXPECT_EQ(CustomMidiOutGetNumDevs(), 5u);
    EXPECT_EQ(CustomMidiOutShortMsg, &CNativeSoundsPlayer::MidiOutShortMsg);
}

} // namespace midi_timer_dll_test
