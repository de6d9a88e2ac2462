// The instrument manager: channels of the masked devices, the hand-out of channels to a document's instruments
// (one each, a shared one for those without notes, groups when even that is too many), locked instruments,
// realization for playback, moves between channels, and what the channels play while instruments sit on them.
#include "Source/MIDI/MidiInstrumentManager.h"

#include "Source/MIDI/InstrumentList.h"
#include "Source/MIDI/Midi.h"
#include "Source/MIDI/MidiInstrument.h"
#include "Source/MIDI/Timer/MidiTimerDll.h"
#include "Source/Mac/MacOthers/System/ProfileStore.h"
#include "Source/Score/Part.h"
#include "Source/Score/Score.h"
#include "Source/Score/Staff.h"
#include "Source/Score/SystemManager.h"
#include "Source/Score/Voices.h"
#include "tests/Source/MIDI/Timer/MidiEngineFixture.h"
#include "tests/support/AtomHarness.h"
#include "tests/support/MidiTestDoubles.h"
#include "tests/support/QtApp.h"
#include "tests/support/ScoreDocumentDouble.h"
#include "tests/support/SettingsSandbox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace midi_instrument_manager_test {

using namespace nv;
using Pair = std::pair<int, int>;

// A model whose document lists its instruments in a list of a score document, as the application's does.
class CManagedDocument : public nvtest::CFakeMidiDocument {
public:
    // Links both directions: the model finds the list through GetInstrumentList(), and the list
    // finds the model through SetOtherMidi(). This happens in the body, when the members are fully
    // built.
    CManagedDocument() {
        m_Midi.CreateMidi(this);
        m_List.SetOtherMidi(&m_Midi);
    }
    // Members are destroyed in reverse order, the model before the list. Without this call the
    // list would be left with a pointer to a model that is already gone.
    ~CManagedDocument() override { m_List.SetOtherMidi(nullptr); }
    CInstrumentList* GetInstrumentList() override { return &m_List; }

    // A used instrument (one channel event, and a note when notes is set) on device 0 channel 0.
    CMidiInstrument* Used(bool notes = true, int program = 0) {
        CMidiInstrument* instrument = m_List.MakeInstrument();
        instrument->SetBasicInstrument(static_cast<unsigned char>(program));
        // The manager goes by these counts, so raising them by hand replaces inserting real
        // events. A use count without a note count makes a silent instrument, one that has events
        // but no notes.
        instrument->IncUseCount();
        if (notes)
            instrument->IncNoteCount();
        return instrument;
    }
    CMidiInstrument* Drum(bool notes = true) {
        CMidiInstrument* instrument = Used(notes);
        instrument->SetPercussion(true);
        return instrument;
    }

    // The list takes the address of the score document, so that document must be declared before
    // it.
    nvtest::CTestScoreDocument m_ScoreDoc;
    CInstrumentList m_List{&m_ScoreDoc};
    CMidi m_Midi;
};

// Device and channel as one value, so that a single comparison checks both and a failure prints
// both.
Pair Where(const CMidiInstrument* instrument) {
    return {instrument->GetDevice(), instrument->GetChannel()};
}

// Two recording devices besides the built-in playback device: three devices, the first of them chosen for playback
// and masked. The manager is the one the model reaches.
class MidiInstrumentManagerTest : public nvtest::MidiEngineFixture {
protected:
    // The chosen devices are given by name, one to a line. Only the pointer is kept, so it has to
    // be a string that outlives the fixture, such as a literal.
    explicit MidiInstrumentManagerTest(const char* chosen = "Internal Playback\n")
        : MidiEngineFixture(2), m_pChosen(chosen) {}
    void SetUp() override {
        nvtest::EnsureApplication();
        // The choice reaches the manager through the settings file. Had the file not been written (a full disk),
        // the manager would play through the last device and every channel the test expects would be off.
        ASSERT_TRUE(CProfileStore::GetApplicationProfile().WriteProfileString("Midi Devs", "OutDevNames", m_pChosen))
            << "the settings store could not be written";
        // Comes after the settings are written, because a new manager takes its device mask from
        // them. Installing it also makes GetMidiInstrumentManager() return this object to the
        // model.
        CMidiInstrumentManager::InstallForMidiModel();
        m_pManager = CMidiInstrumentManager::GetInstance();
    }
    // The order matters: an instrument that is destroyed while realized is taken out of the
    // manager's records, so the document goes while the manager still exists. The factory is
    // removed last, so that later tests do not reach this manager.
    ~MidiInstrumentManagerTest() override {
        m_Doc.reset();
        delete CMidiInstrumentManager::m_pInstance;
        SetMidiInstrumentManagerFactory(nullptr, nullptr);
    }

    CMidiInstrumentManager& Manager() { return *m_pManager; }
    CManagedDocument& Doc() { return *m_Doc; }

    // Members are built before SetUp() runs, so the sandbox is in place when the chosen devices
    // are written.
    nvtest::CSettingsSandbox m_settings;
    nvtest::CRecordingMidiPlayback m_Playback;
    std::unique_ptr<CManagedDocument> m_Doc = std::make_unique<CManagedDocument>();

private:
    const char* m_pChosen;
    CMidiInstrumentManager* m_pManager = nullptr;
};

TEST_F(MidiInstrumentManagerTest, TheManagerIsOneObjectOnTheBuiltInDevice) {
    EXPECT_EQ(CMidiInstrumentManager::m_pInstance, &Manager());
    EXPECT_EQ(CMidiInstrumentManager::GetInstance(), &Manager());
    EXPECT_EQ(GetMidiInstrumentManager(), &Manager()) << "the model reaches the same one";
    ASSERT_EQ(Manager().GetDevices().size(), 3u);
    EXPECT_STREQ(Manager().GetDevices()[0].m_caps.szPname, "Internal Playback");
    // Bit n of the mask stands for device n, so 1 means device 0 alone.
    EXPECT_EQ(Manager().GetDeviceMask(), 1u);
    EXPECT_EQ(dwDeviceMask, 1u) << "sound is enabled on the mask";
    Manager().SetDeviceMask(0b101);
    EXPECT_EQ(dwDeviceMask, 0b101u);

    // The default device is the lowest bit set, with -1 for an empty mask: 0b1100 gives 2. Bit 31
    // checks that the top bit is not lost to a sign; the result is 31 although there are only
    // three devices, so the mask is not compared with the device list here.
    for (const auto& [mask, expected] : {Pair{0b1100, 2}, Pair{0b1, 0}, Pair{0, -1}, Pair{1 << 31, 31}}) {
        Manager().SetDeviceMask(static_cast<unsigned>(mask));
        EXPECT_EQ(Manager().GetDefaultDevice(), expected) << mask;
    }
    Manager().SetDeviceMask(1);
}

// The devices the user chose in Playback Setup are the ones a new manager plays through.
class MidiInstrumentManagerChoiceTest : public MidiInstrumentManagerTest {
protected:
    MidiInstrumentManagerChoiceTest() : MidiInstrumentManagerTest("Recording 1\nNo Such Port\n") {}
};

TEST_F(MidiInstrumentManagerChoiceTest, TheStoredChoiceIsTheMaskOfANewManager) {
    // 4 is bit 2 alone: the first name belongs to device 2, and a name that fits no device adds no
    // bit.
    EXPECT_EQ(Manager().GetDeviceMask(), 4u);
    EXPECT_EQ(dwDeviceMask, 4u);
}

TEST_F(MidiInstrumentManagerTest, ChannelsAreWalkedOverTheMaskedDevicesByKind) {
    Manager().SetDeviceMask(0b101);
    int dev = -1;
    int ch = -1;
    std::vector<Pair> melodic;
    // dev and ch are input and output at once: each call goes on from the pair that the last one
    // left and stores the next pair there. A caller must not change them between the calls.
    for (bool have = Manager().FirstChannel(dev, ch, false); have; have = Manager().NextChannel(dev, ch, false))
        melodic.emplace_back(dev, ch);
    ASSERT_EQ(melodic.size(), 30u) << "15 melodic channels on each of the two masked devices";
    EXPECT_EQ(melodic[8], Pair(0, 8));
    EXPECT_EQ(melodic[9], Pair(0, 10)) << "the percussion channel is passed over";
    EXPECT_EQ(melodic[15], Pair(2, 0)) << "device 1 is not in the mask";
    EXPECT_EQ(Pair(dev, ch), Pair(0, 0)) << "past the last: (0, 0)";

    ASSERT_TRUE(Manager().GetDefaultDrumDeviceAndChannel(dev, ch));
    EXPECT_EQ(Pair(dev, ch), Pair(0, 9));
    // Goes on from (0, 9). Device 1 is not in the mask, so the next percussion channel is on
    // device 2, and after that there is none.
    ASSERT_TRUE(Manager().NextChannel(dev, ch, true));
    EXPECT_EQ(Pair(dev, ch), Pair(2, 9));
    EXPECT_FALSE(Manager().NextChannel(dev, ch, true));
    dev = 7;
    EXPECT_FALSE(Manager().NextChannel(dev, ch, false)) << "a device past the last";

    // Channels in the map are passed over. The values are null because only the keys matter for
    // this walk.
    CMidiInstrumentManager::DevChanMap taken;
    taken.emplace(CMidiInstrumentManager::DevChan(0, 0), nullptr);
    taken.emplace(CMidiInstrumentManager::DevChan(0, 1), nullptr);
    ASSERT_TRUE(Manager().FirstChannel(dev, ch, false, taken));
    EXPECT_EQ(Pair(dev, ch), Pair(0, 2));

    int m = 0;
    int p = 0;
    Manager().GetPorts(m, p);
    // Two masked devices give 2 * 15 melodic and 2 * 1 percussion channels.
    EXPECT_EQ(Pair(m, p), Pair(30, 2));

    // Percussion channels are the devices' own: the manager takes them over from a given list.
    std::vector<CMidiOutDev> given = Manager().GetDevices();
    // Bit n stands for channel n, so 0x600 = 1 << 9 | 1 << 10.
    given[2].m_aInstrumentSets[0].wPercussionChannels = 0x600; // channels 9 and 10
    Manager().SetDevices(given);
    EXPECT_TRUE(Manager().IsDevicePercussionChannel(2, 10));
    EXPECT_FALSE(Manager().IsDevicePercussionChannel(3, 9)) << "no such device";
    // The mask is still 0b101. Device 0 gives 15 and 1 as before, device 2 now 14 and 2, which
    // makes 29 and 3.
    Manager().GetPorts(m, p);
    EXPECT_EQ(Pair(m, p), Pair(29, 3));
}

TEST_F(MidiInstrumentManagerTest, EveryUsedInstrumentGetsAChannelOfItsOwnWhileThereAreEnough) {
    // Fifteen is exactly the number of melodic channels on the one masked device. Seven of these
    // instruments have no notes, yet while the channels suffice they are not made to share.
    std::vector<CMidiInstrument*> melodic;
    for (int i = 0; i < 15; ++i)
        melodic.push_back(Doc().Used(i % 2 == 0));
    CMidiInstrument* idle = Doc().m_List.MakeInstrument(); // not used: not assigned
    idle->SetChannel(4);
    CMidiInstrument* drum = Doc().Drum();
    ASSERT_TRUE(Manager().AssignInstrumentsForMidi(&Doc().m_Midi));
    // From the tenth instrument on the channel is one higher than the index, since channel 9 is
    // for percussion: index 9 gets channel 10 and index 14 gets 15. The drum takes none of the 15
    // melodic channels.
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(Where(melodic[static_cast<std::size_t>(i)]), Pair(0, i < 9 ? i : i + 1)) << i;
    EXPECT_EQ(Where(idle), Pair(0, 4));
    EXPECT_EQ(Where(drum), Pair(0, 9));
}

TEST_F(MidiInstrumentManagerTest, InstrumentsWithoutNotesShareTheChannelAfterThoseWithNotes) {
    std::vector<CMidiInstrument*> withNotes;
    std::vector<CMidiInstrument*> without;
    for (int i = 0; i < 20; ++i) {
        // Silent are 1, 4, 7, 10, 13 and 16. The limit of 18 keeps 19 out, which leaves 14 with
        // notes, so that these and one shared channel fill the 15 exactly.
        const bool silent = i % 3 == 1 && i < 18;
        (silent ? without : withNotes).push_back(Doc().Used(!silent));
    }
    ASSERT_EQ(withNotes.size(), 14u);
    ASSERT_TRUE(Manager().AssignInstrumentsForMidi(&Doc().m_Midi));
    std::vector<Pair> own;
    for (const CMidiInstrument* instrument : withNotes)
        own.push_back(Where(instrument));
    std::vector<Pair> expected;
    // Channel 15 is left out of the expected ones because the six silent instruments share it.
    for (int ch = 0; ch < 15; ++ch)
        if (ch != 9)
            expected.emplace_back(0, ch);
    EXPECT_EQ(own, expected) << "in list order, one each";
    for (const CMidiInstrument* instrument : without)
        EXPECT_EQ(Where(instrument), Pair(0, 15));
}

TEST_F(MidiInstrumentManagerTest, TooManyInstrumentsAreGroupedByProgram) {
    // 30 instruments with notes, of 8 programs: the program groups fit the 15 channels.
    std::vector<CMidiInstrument*> instruments;
    // Programs 40 to 47, each used by three or four instruments. 30 instruments are too many for a
    // channel each, but the 8 groups and the shared channel for the silent one need only 9.
    for (int i = 0; i < 30; ++i)
        instruments.push_back(Doc().Used(true, 40 + i % 8));
    CMidiInstrument* silent = Doc().Used(false);
    ASSERT_TRUE(Manager().AssignInstrumentsForMidi(&Doc().m_Midi));
    for (int i = 0; i < 30; ++i) {
        const Pair where = Where(instruments[static_cast<std::size_t>(i)]);
        // Keys are walked in order: program 47 (the smallest -program) first.
        EXPECT_EQ(where, Pair(0, 7 - i % 8)) << i;
    }
    EXPECT_EQ(Where(silent), Pair(0, 8)) << "those without notes share the channel after the groups";

    // 20 programs cannot be grouped into 15 channels: 15 groups get one each, the rest keep theirs.
    CManagedDocument crowded;
    std::vector<CMidiInstrument*> many;
    for (int i = 0; i < 20; ++i) {
        many.push_back(crowded.Used(true, i));
        // Channel 9 serves as a marker: a melodic instrument is not given it by the assignment, so
        // finding it afterwards proves that the instrument was not touched.
        many.back()->SetChannel(9);
    }
    // False does not mean that nothing changed: the groups that found a channel have been moved.
    // Programs 19 down to 5 take the 15 channels, and as 9 is passed over, program 5 ends on 15.
    EXPECT_FALSE(Manager().AssignInstrumentsForMidi(&crowded.m_Midi));
    EXPECT_EQ(Where(many[19]), Pair(0, 0)) << "program 19 first";
    EXPECT_EQ(Where(many[5]), Pair(0, 15));
    EXPECT_EQ(Where(many[4]), Pair(0, 9)) << "not reached: kept";
}

TEST_F(MidiInstrumentManagerTest, LockedInstrumentsKeepTheirChannelAndNoOtherGetsIt) {
    CMidiInstrument* locked = Doc().Used();
    locked->SetChannel(3);
    locked->SetLock(true);
    std::vector<CMidiInstrument*> others;
    for (int i = 0; i < 5; ++i)
        others.push_back(Doc().Used());
    ASSERT_TRUE(Manager().AssignInstrumentsForMidi(&Doc().m_Midi));
    EXPECT_EQ(Where(locked), Pair(0, 3));
    std::vector<Pair> got;
    for (const CMidiInstrument* instrument : others)
        got.push_back(Where(instrument));
    // The five free instruments go past channel 3, which is held by the locked one, although that
    // one comes first in the list.
    EXPECT_EQ(got, (std::vector<Pair>{{0, 0}, {0, 1}, {0, 2}, {0, 4}, {0, 5}}));

    // A locked instrument off the mask moves to its lowest device; one with a channel past 15 to the first
    // channel of its kind there.
    Manager().SetDeviceMask(0b110);
    CMidiInstrument* stray = Doc().Used();
    stray->SetLock(true);
    stray->SetDevice(0);
    stray->SetChannel(200);
    CMidiInstrument* strayDrum = Doc().Drum();
    strayDrum->SetLock(true);
    strayDrum->SetDevice(9);
    strayDrum->SetChannel(200);
    // This call does more than collect: it first moves locked instruments to a place they can
    // have. The instrument on (0, 3) only changes its device and keeps its channel, while 200 is
    // no channel and becomes 0, the first melodic one.
    const CMidiInstrumentManager::DevChanMap melodic = Manager().GetLockedInstruments(&Doc().m_Midi, false);
    EXPECT_EQ(Where(stray), Pair(1, 0));
    EXPECT_EQ(Where(locked), Pair(1, 3));
    EXPECT_EQ(melodic.size(), 2u);
    // Melodic and percussion instruments are handled by separate calls, so the drum is moved only
    // now, from a device that does not exist to the percussion channel of device 1.
    Manager().GetLockedInstruments(&Doc().m_Midi, true);
    EXPECT_EQ(Where(strayDrum), Pair(1, 9));
}

TEST_F(MidiInstrumentManagerTest, WithoutADeviceInTheMaskNothingIsAssignedOrRealized) {
    CMidiInstrument* locked = Doc().Used();
    locked->SetLock(true);
    locked->SetChannel(4);
    CMidiInstrument* free = Doc().Used();
    free->SetChannel(6);
    for (const unsigned mask : {0u, 0b1000u}) { // none, or only a device that does not exist
        Manager().SetDeviceMask(mask);
        // The call fails before it touches an instrument: the locked and the free one both keep
        // the channel set above.
        EXPECT_FALSE(Manager().AssignInstrumentsForMidi(&Doc().m_Midi)) << mask;
        EXPECT_EQ(Where(locked), Pair(0, 4));
        EXPECT_EQ(Where(free), Pair(0, 6));
        EXPECT_FALSE(Manager().RealizeInstrument(free));
        EXPECT_FALSE(Manager().RealizeMidiInstruments(&Doc().m_Midi));
        EXPECT_FALSE(Manager().IsInstrumentRealized(free));
        EXPECT_FALSE(Manager().IsInstrumentRealized(locked));
    }
    // The single stages of the assignment refuse as well when called directly. The mask is still
    // the last one of the loop, which names no existing device.
    EXPECT_FALSE(Manager().AssignInstrumentsMerge(&Doc().m_Midi));
    EXPECT_FALSE(Manager().AssignDrumsMerge(&Doc().m_Midi));
    EXPECT_FALSE(Manager().AssignInstrumentsNormal(&Doc().m_Midi));
    Manager().GetLockedInstruments(&Doc().m_Midi, false);
    EXPECT_EQ(Where(locked), Pair(0, 4)) << "no device to move to";
    EXPECT_FALSE(Manager().AssignInstrumentsForMidi(nullptr));
}

TEST_F(MidiInstrumentManagerTest, ARealizedInstrumentHoldsItsChannelUntilItsLastUnrealize) {
    CMidiInstrument* a = Doc().Used();
    a->SetPan(20);
    a->SetBasicInstrument(33);
    ASSERT_TRUE(Manager().RealizeInstrument(a));
    EXPECT_EQ(Where(a), Pair(0, 0)) << "the first free melodic channel";
    IMidiInstrumentManager::CChannelState state;
    ASSERT_TRUE(Manager().GetChannelState(0, 0, state));
    EXPECT_EQ(state.program, 33);
    EXPECT_EQ(state.pan, 20);
    EXPECT_FALSE(m_Playback.m_ShortMessages.empty()) << "its state went out";
    // Realizing the same instrument again succeeds and is counted, so two calls of
    // UnrealizeInstrument() are needed before its channel is free.
    ASSERT_TRUE(Manager().RealizeInstrument(a));

    CMidiInstrument* b = Doc().Used();
    ASSERT_TRUE(Manager().RealizeInstrument(b));
    EXPECT_EQ(Where(b), Pair(0, 1)) << "channel 0 is taken";
    Manager().UnrealizeInstrument(a);
    EXPECT_TRUE(Manager().IsInstrumentRealized(a)) << "realized twice, unrealized once";
    ASSERT_TRUE(Manager().GetChannelState(0, 0, state));
    EXPECT_EQ(state.program, 33);
    Manager().UnrealizeInstrument(a);
    EXPECT_FALSE(Manager().IsInstrumentRealized(a));
    ASSERT_TRUE(Manager().GetChannelState(0, 0, state));
    EXPECT_EQ(state.program, CMidiInstrumentManager::kFreeProgram);

    // A channel two instruments share is free only when the last of them goes.
    Manager().SetChannelInstrument(0, 1, a);
    Manager().UnrealizeInstrument(b);
    ASSERT_TRUE(Manager().GetChannelState(0, 1, state));
    EXPECT_NE(state.program, CMidiInstrumentManager::kFreeProgram);
    Manager().UnrealizeInstrument(a);
    ASSERT_TRUE(Manager().GetChannelState(0, 1, state));
    EXPECT_EQ(state.program, CMidiInstrumentManager::kFreeProgram);
    Manager().UnrealizeInstrument(a); // not realized: nothing

    // An instrument that goes while realized is forgotten, and its channel is free again.
    CMidiInstrument* c = Doc().Used();
    // Channel 0 became free above, so it is again the first one found, and the state of (0, 0) is
    // what the next lines look at.
    ASSERT_TRUE(Manager().RealizeInstrument(c));
    Doc().m_List.DeleteInstrument(c);
    ASSERT_TRUE(Manager().GetChannelState(0, 0, state));
    EXPECT_EQ(state.program, CMidiInstrumentManager::kFreeProgram);
    // The channel has no occupant now. The call must do nothing and, above all, not reach the
    // instrument that was just deleted.
    Manager().UpdateInstrumentsOnDevChan(0, 0);
}

TEST_F(MidiInstrumentManagerTest, RealizingTheModelAssignsFirstAndStopsTheListFromReassigning) {
    CMidiInstrument* a = Doc().Used();
    CMidiInstrument* b = Doc().Used();
    CMidiInstrument* unused = Doc().m_List.MakeInstrument();
    // Both instruments start on (0, 0). Realizing the model assigns channels first, otherwise the
    // two would sound on the same one.
    EXPECT_TRUE(Manager().RealizeMidiInstruments(&Doc().m_Midi));
    EXPECT_EQ(Where(a), Pair(0, 0));
    EXPECT_EQ(Where(b), Pair(0, 1));
    EXPECT_TRUE(Manager().IsInstrumentRealized(a));
    EXPECT_FALSE(Manager().IsInstrumentRealized(unused));

    // While it plays, the list keeps every channel as it is.
    CMidiInstrument* late = Doc().Used();
    late->SetChannel(12);
    // False means put off, not failed: the instrument stays marked with NeedsReassign(), and the
    // first update after playback carries the assignment out.
    EXPECT_FALSE(Doc().m_List.UpdateInstrumentAssignment());
    EXPECT_EQ(Where(late), Pair(0, 12));
    EXPECT_TRUE(late->NeedsReassign());
    Manager().UnrealizeMidiInstruments(&Doc().m_Midi);
    EXPECT_FALSE(Manager().IsInstrumentRealized(a));
    EXPECT_TRUE(Doc().m_List.UpdateInstrumentAssignment());
    // Channels 0 and 1 go to the two instruments before it in the list, so the 12 set by hand
    // gives way to 2.
    EXPECT_EQ(Where(late), Pair(0, 2));
    EXPECT_FALSE(late->NeedsReassign());
}

TEST_F(MidiInstrumentManagerTest, MovingAnInstrumentChecksTheTargetAndMovesWhatSounds) {
    CMidiInstrument* a = Doc().Used();
    a->SetChannel(2);
    // One past the last channel, one past the last device, and a negative device. A refused move
    // leaves the instrument where it was.
    for (const Pair& bad : {Pair{0, 16}, Pair{3, 0}, Pair{-1, 0}}) {
        EXPECT_FALSE(Manager().ChangeInstrumentDevChan(a, bad.first, bad.second));
        EXPECT_EQ(Where(a), Pair(0, 2));
    }
    EXPECT_FALSE(Manager().ChangeInstrumentDevChan(nullptr, 0, 1));

    // Not realized: it only moves, and takes the new channel's kind.
    ASSERT_TRUE(Manager().ChangeInstrumentDevChan(a, 1, 9));
    EXPECT_EQ(Where(a), Pair(1, 9));
    EXPECT_TRUE(a->GetOwnPercussion());
    EXPECT_TRUE(m_Playback.m_EngineMessages.empty());

    // Makes the instrument an occupant of its channel, so that the next move has something
    // sounding to take along.
    Manager().SetChannelInstrument(1, 9, a);
    // Cleared so that index 0 below is the first message of the move itself.
    m_Playback.m_EngineMessages.clear();
    m_Playback.m_ShortMessages.clear();
    ASSERT_TRUE(Manager().ChangeInstrumentDevChan(a, 2, 4));
    ASSERT_FALSE(m_Playback.m_EngineMessages.empty());
    EXPECT_EQ(m_Playback.m_EngineMessages[0], FormatMidiDevChanMessage(CMidiInstrumentManager::kEngineChangeDevChan,
                                                                       FormatDevChan(1, 9), FormatDevChan(2, 4)));
    ASSERT_FALSE(m_Playback.m_ShortMessages.empty());
    // The mask keeps the status byte and the first data byte: B9 is a controller change on channel
    // 9, and controller 7B (123) is all notes off. It has to go out before the change, or notes
    // held on the old channel would go on sounding.
    EXPECT_EQ(m_Playback.m_ShortMessages[0] & 0xFFFF, 0x7BB9u) << "notes off on the old channel first";
    EXPECT_FALSE(a->GetOwnPercussion());
    IMidiInstrumentManager::CChannelState state;
    ASSERT_TRUE(Manager().GetChannelState(1, 9, state));
    EXPECT_EQ(state.program, CMidiInstrumentManager::kFreeProgram) << "the old channel is free";
    ASSERT_TRUE(Manager().GetChannelState(2, 4, state));
    EXPECT_EQ(state.program, a->GetBasicInstrument());
    // A change after the move has to show on the new channel, which works only if the manager now
    // lists the instrument there.
    a->SetVolume(90);
    ASSERT_TRUE(Manager().GetChannelState(2, 4, state));
    EXPECT_EQ(state.volume, 90) << "its occupant entry moved along";
}

TEST_F(MidiInstrumentManagerTest, ChangesDuringPlaybackReachEveryInstrumentOnTheChannel) {
    CMidiInstrument* a = Doc().Used();
    CMidiInstrument* b = Doc().Used();
    // Two instruments on one channel. The changes below are made alternately on the one and the
    // other, so they have to spread in both directions.
    Manager().SetChannelInstrument(0, 5, a);
    Manager().SetChannelInstrument(0, 5, b);
    a->SetPan(30);
    EXPECT_EQ(b->GetPan(), 30);
    b->SetVolume(70);
    EXPECT_EQ(a->GetVolume(), 70);
    a->SetTransposition(-3);
    EXPECT_EQ(b->GetTransposition(), -3);
    a->SetCurrentInstrument(56);
    EXPECT_EQ(b->GetCurrentInstrument(), 56);
    IMidiInstrumentManager::CChannelState state;
    ASSERT_TRUE(Manager().GetChannelState(0, 5, state));
    EXPECT_EQ(state.program, 56);
    EXPECT_EQ(state.pan, 30);
    EXPECT_EQ(state.volume, 70);
    EXPECT_EQ(state.transposition, -3);

    // An instrument that is not realized changes no channel; a new program has its model assigned again.
    CMidiInstrument* quiet = Doc().Used();
    quiet->SetChannel(14);
    // The instrument has channel 14 but does not occupy it, so the pan of that channel stays at
    // 64, the middle.
    quiet->SetPan(1);
    ASSERT_TRUE(Manager().GetChannelState(0, 14, state));
    EXPECT_EQ(state.pan, 64);
    // Unlike the pan, a program can change how instruments are grouped, so it sets off a new
    // assignment, and the 14 set by hand is replaced.
    quiet->SetCurrentInstrument(3);
    EXPECT_EQ(Where(quiet), Pair(0, 2)) << "the whole model is assigned again: a and b first";
}

TEST_F(MidiInstrumentManagerTest, ANewInstrumentForAChannelTakesTheDefaultDevice) {
    Manager().SetDeviceMask(0b110);
    CMidiInstrument* melodic = Doc().m_Midi.CreateInstrumentForChannel(3);
    ASSERT_NE(melodic, nullptr);
    // The default device is the lowest in the mask, here 1, and the channel asked for is kept. The
    // lock stops a later assignment from moving the instrument away.
    EXPECT_EQ(Where(melodic), Pair(1, 3));
    EXPECT_TRUE(melodic->GetLock());
    EXPECT_FALSE(melodic->GetOwnPercussion());
    EXPECT_EQ(melodic->GetBasicInstrument(), 0);
    EXPECT_EQ(melodic->GetTransposition(), 0);
    // On channel 9 the new instrument becomes a percussion one without being told so.
    CMidiInstrument* drums = Doc().m_Midi.CreateInstrumentForChannel(9);
    EXPECT_TRUE(drums->GetOwnPercussion());
    EXPECT_EQ(Doc().m_List.GetInstruments().size(), 2u);

    // With an empty mask GetDefaultDevice() gives -1, which is no valid device for an instrument,
    // so 0 is used instead.
    Manager().SetDeviceMask(0);
    EXPECT_EQ(Doc().m_Midi.CreateInstrumentForChannel(4)->GetDevice(), 0) << "no device in use: the built-in one";
    // Never bound with CreateMidi(), so it has no instrument list to put a new instrument into,
    // and the result is null.
    CMidi loose;
    EXPECT_EQ(loose.CreateInstrumentForChannel(3), nullptr) << "a model without document";
}

TEST_F(MidiInstrumentManagerTest, AStaffInstrumentKeepsFollowingItsEntryWhenTheChannelPlaysTheEntrysValue) {
    nvtest::CAtomTestDocument doc;
    CVoices& voices = doc.m_score.GetVoices();
    voices.RemoveAllVoices();
    ASSERT_EQ(voices.AddVoice(), 0);
    // The value an instrument of this voice follows as long as it has none of its own.
    voices.GetVoice(0).transposition = -2;
    CMidiInstrument* staffed = doc.AddPart(1, 1)->GetSystemManager()->GetStaffRef(0)->GetInstrument(0, nullptr);
    ASSERT_NE(staffed, nullptr);
    CMidiInstrument* other = Doc().Used();
    Manager().SetChannelInstrument(0, 5, staffed);
    IMidiInstrumentManager::CChannelState state;
    ASSERT_TRUE(Manager().GetChannelState(0, 5, state));
    EXPECT_EQ(state.transposition, -2) << "the channel plays the entry's transposition";
    // The second occupant is what carries the next changes over: they are made on `other` and
    // reach the staff's instrument through the shared channel.
    Manager().SetChannelInstrument(0, 5, other);

    // The staff's instrument receives -2, which is what its voice entry says already. Storing it
    // as a value of its own would cut the link, and later changes of the entry would no longer
    // reach it.
    other->SetTransposition(-2);
    EXPECT_FALSE(staffed->HasSpecialTransposition()) << "the entry's value: still following it";
    // 5 differs from the entry's -2, so it can only be kept as a value of the instrument's own.
    other->SetTransposition(5);
    EXPECT_EQ(staffed->GetTransposition(), 5);
    EXPECT_TRUE(staffed->HasSpecialTransposition());
}

TEST_F(MidiInstrumentManagerTest, StaffInstrumentsAreGroupedByStaffFirst) {
    // The staves' own instruments, taken into the documents' lists as a document does, one program a staff.
    nvtest::CAtomTestDocument score;
    nvtest::CAtomTestDocument otherScore;
    CSystemManager* rows = score.AddPart(8, 1)->GetSystemManager();
    CSystemManager* otherRows = otherScore.AddPart(16, 1)->GetSystemManager();
    // Takes the instrument that the staff already has for this voice slot into the list of the
    // document, then gives it a program and one note's worth of counts, so that the assignment
    // treats it as used.
    const auto onStaff = [](CManagedDocument& doc, CSystemManager* manager, int staff, int voice, int program) {
        CMidiInstrument* instrument = manager->GetStaffRef(staff)->GetInstrument(voice, nullptr);
        doc.m_List.AddInstrument(instrument);
        instrument->SetBasicInstrument(static_cast<unsigned char>(program));
        instrument->IncUseCount();
        instrument->IncNoteCount();
        return instrument;
    };

    // 30 instruments on 8 staves: a channel a staff.
    std::vector<CMidiInstrument*> eight;
    // Staff i % 8 and voice i / 8 make 30 different pairs, the last being staff 5, voice 3. The
    // program follows the staff, so grouping by program would need 8 channels too.
    for (int i = 0; i < 30; ++i)
        eight.push_back(onStaff(Doc(), rows, i % 8, i / 8, 40 + i % 8));
    ASSERT_TRUE(Manager().AssignInstrumentsForMidi(&Doc().m_Midi));
    // The order tells the two groupings apart. By program the highest comes first, and staff 0
    // with program 40 would get channel 7; by staff it gets channel 0.
    for (int i = 0; i < 30; ++i)
        EXPECT_EQ(Where(eight[static_cast<std::size_t>(i)]), Pair(0, i % 8)) << i;

    // 16 staves of two programs: too many for one channel a staff, so staves seven apart share one (of the same
    // program).
    CManagedDocument sixteen;
    std::vector<CMidiInstrument*> instruments;
    // Even staves play program 40 and odd ones 41, so two staves seven apart always differ in
    // program, and two staves fourteen apart always agree.
    for (int staff = 0; staff < 16; ++staff)
        instruments.push_back(onStaff(sixteen, otherRows, staff, 0, 40 + staff % 2));
    ASSERT_TRUE(Manager().AssignInstrumentsForMidi(&sixteen.m_Midi));
    // 14 % 7 is 0, and both staves play program 40. Staves 1 and 15 match in the same way with
    // program 41.
    EXPECT_EQ(Where(instruments[0]), Where(instruments[14]));
    EXPECT_EQ(Where(instruments[1]), Where(instruments[15]));
    EXPECT_NE(Where(instruments[0]), Where(instruments[7])) << "seven apart, but another program";
    std::vector<Pair> channels;
    for (const CMidiInstrument* instrument : instruments)
        channels.push_back(Where(instrument));
    // std::unique only drops equal neighbours, so the channels have to be sorted first.
    std::sort(channels.begin(), channels.end());
    channels.erase(std::unique(channels.begin(), channels.end()), channels.end());
    // Seven remainders times two programs make 14 groups, which fit the 15 melodic channels.
    // Staves 0 to 13 each open a group, and 14 and 15 join those of 0 and 1.
    EXPECT_EQ(channels.size(), 14u);
}

} // namespace midi_instrument_manager_test
