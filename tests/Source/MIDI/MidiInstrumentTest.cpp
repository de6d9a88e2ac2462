// Instruments: what they take from their staff's voice-table entry, what they send to the engine, and how their
// pan, volume and program come back from a track.
#include "Source/MIDI/MidiInstrument.h"
#include "Source/MIDI/InstrumentList.h"
#include "Source/MIDI/Midi.h"
#include "Source/MIDI/MidiEvent.h"
#include "Source/MIDI/MidiInstruments.h"
#include "Source/MIDI/MidiMeasure.h"
#include "Source/MIDI/MidiTrack.h"
#include "Source/Mac/MacMFC/Settings/PropertiesOwner.h"
#include "Source/Score/Part.h"
#include "Source/Score/Score.h"
#include "Source/Score/SystemManager.h"
#include "Source/Score/Voices.h"
#include "tests/Source/Score/StructTestUtil.h"
#include "tests/support/AtomHarness.h"
#include "tests/support/MidiTestDoubles.h"
#include "tests/support/QtApp.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace midi_instrument_test {

using namespace nv;
using nvtest::CMidiTestModel;
using Words = std::vector<unsigned>;

TEST(MidiInstrumentTest, AStaffInstrumentFollowsItsVoiceTableEntryAndAClonePlaysTheSame) {
    nvtest::CPartFixture fixture(1, 1);
    CScore score;
    fixture.part->SetScore(&score);
    // The part has to know the score first: the staff's instruments find their voice-table entry
    // through it.
    CVoices& voices = score.GetVoices();
    // Emptied so that the entry added next gets index 0, the one the staff uses.
    voices.RemoveAllVoices();
    ASSERT_EQ(voices.AddVoice(), 0);
    voices.GetVoice(0).instrument = 40;
    voices.GetVoice(0).transposition = -2;
    voices.GetVoice(0).flag = true;
    CStaff* staff = fixture.Row(0);
    // No program, transposition or percussion flag is set on the instrument itself, so the answers
    // below can only come from the table entry. Device, channel, lock and pan are its own.
    CMidiInstrument* violin = staff->GetInstrument(2, nullptr);
    violin->SetDevice(1);
    violin->SetChannel(5);
    violin->SetLock(true);
    violin->SetPan(10);

    EXPECT_EQ(violin->GetBasicInstrument(), 40);
    EXPECT_EQ(violin->GetCurrentInstrument(), 40) << "no program change in force";
    EXPECT_EQ(violin->GetTransposition(), -2);
    EXPECT_TRUE(violin->GetPercussion()) << "the entry's percussion flag";
    EXPECT_FALSE(violin->GetOwnPercussion());
    EXPECT_EQ(violin->GetVoiceOrChannel(), 2) << "a staff instrument answers its voice";
    // The program in force lies over the basic one: GetCurrentInstrument answers 12 while the
    // entry's 40 stays as it was.
    violin->SetCurrentInstrument(12);
    EXPECT_EQ(violin->GetCurrentInstrument(), 12);
    EXPECT_EQ(violin->GetBasicInstrument(), 40);

    // The caller owns the clone. It has no staff to ask, so what the original resolved through the
    // table is copied in as values of its own: program 40, transposition -2 and the percussion
    // flag.
    std::unique_ptr<CMidiInstrument> clone(violin->Clone());
    EXPECT_EQ(clone->GetID(), violin->GetID());
    EXPECT_EQ(clone->GetCorrespondingScoreStaff(nullptr), nullptr) << "a clone is not linked";
    EXPECT_EQ(clone->GetBasicInstrument(), 40);
    EXPECT_TRUE(clone->HasSpecialInstrument()) << "the resolved program is its own";
    EXPECT_EQ(clone->GetTransposition(), -2);
    EXPECT_TRUE(clone->HasSpecialTransposition());
    EXPECT_TRUE(clone->GetOwnPercussion());
    EXPECT_EQ(clone->GetDevice(), 1);
    EXPECT_EQ(clone->GetChannel(), 5);
    EXPECT_TRUE(clone->GetLock());
    EXPECT_EQ(clone->GetPan(), CMidiInstrument::kDefaultPan) << "mixer values start over";
    EXPECT_FALSE(clone->IsPanSet());
    EXPECT_EQ(clone->GetVoiceOrChannel(), 5) << "without staff it answers its channel";
    // The original has 12 in force when it is cloned; that is not carried over, and the clone
    // falls back to its basic program.
    EXPECT_EQ(clone->GetCurrentInstrument(), 40);

    // The name: a staff without a name of its own gives the instrument none either.
    staff->SetNameDirect(CString());
    EXPECT_FALSE(violin->HasSpecialName());
    staff->SetNameDirect("Violin");
    EXPECT_TRUE(violin->HasSpecialName());
    EXPECT_STREQ(violin->GetName().GetString(), "Violin");
    // An instrument without a staff counts as having a name of its own, in contrast to one whose
    // staff is unnamed.
    CMidiInstrument loose;
    EXPECT_TRUE(loose.HasSpecialName());
    // The score is declared after the fixture and so destroyed before it; the part lets go of it
    // while it still exists.
    fixture.part->SetScore(nullptr);
}

TEST(MidiInstrumentTest, EngineCommandWordsPackDeviceChannelAndValue) {
    struct Row {
        int command, device, channel;
        long value;
        unsigned word;
    };
    // The word is built from the top down: 8 bits of command, 8 of device, 4 of channel and 12 of
    // value. For the first row, 129 is 0x81, device 1 is 01, channel 3 is 3 and the value is 084,
    // giving 0x81013084. Each part is masked before it is packed, so one that is too large cannot
    // spill into its neighbour: 200 & 0x7F is 0x48, and 17 & 0xF is 1.
    const Row rows[] = {
        {129, 1, 3, 0x84, 0x81013084u},  // flags of device 1, channel 3
        {130, 0, 15, -1, 0x8200FFFFu},   // a transposition of -1 keeps its low 12 bits
        {130, 1, 3, -2, 0x82013FFEu},    //
        {130, 200, 0, 5, 0x82480005u},   // the device keeps 7 bits
        {129, 2, 17, 0, 0x81021000u},    // the channel keeps 4
        {130, 0, 0, 0x1234, 0x82000234u} // the value keeps 12
    };
    for (const Row& row : rows)
        EXPECT_EQ(CMidiInstrument::FormatEngineMessage(row.command, row.device, row.channel, row.value), row.word)
            << row.command << " " << row.device << " " << row.channel << " " << row.value;
}

TEST(MidiInstrumentTest, TheStateGoesToTheEngineOnTheInstrumentsDeviceAndChannel) {
    // Nothing below hands the recorder to the instrument; while it exists, the messages sent for
    // playback collect in its two lists, in order.
    nvtest::CRecordingMidiPlayback engine;
    CInstrumentList list(nullptr);
    CMidiInstrument* horn = list.MakeInstrument();
    horn->SetDevice(1);
    horn->SetChannel(3);
    horn->SetBasicInstrument(41);
    horn->SetTransposition(-2);
    horn->SetPan(20);

    horn->InitInstrumentState();
    // Pan and volume go as the coarse byte; a fine byte of 0 is not sent.
    EXPECT_EQ(engine.m_ShortMessages, (Words{0x010079B3u,   // reset all controllers
                                             0x010029C3u,   // program 41
                                             0x01140AB3u,   // pan 20
                                             0x016407B3u})) // volume 100
        << "controller and program messages, in order";
    // The transposition -2 becomes FFE in 12 bits. The flags word carries 004 alone, because the
    // volume is still at its default and has not been set.
    EXPECT_EQ(engine.m_EngineMessages, (Words{0x82013FFEu, 0x81013004u})) << "transposition, then the flags: pan set";
    EXPECT_EQ(horn->GetUseCount(), 0) << "the passing messages are no use of the instrument";
    EXPECT_FALSE(horn->NeedsReassign());

    // Both lists are cleared so that the next comparison covers only the calls that follow.
    engine.m_ShortMessages.clear();
    engine.m_EngineMessages.clear();
    horn->SetMute(true);
    horn->SetVolume(90);
    horn->SetTimerFlags();
    horn->AllNotesOff();
    horn->AllPedalsOff();
    // The flags add up: 0x04 for the pan, 0x02 for the volume and 0x80 for the mute make 0x86.
    // Setting the mute and the volume sends nothing; one word goes out, on SetTimerFlags.
    EXPECT_EQ(engine.m_EngineMessages, (Words{0x81013086u})) << "pan set, volume set, muted";
    // Controller 0x7B is all notes off, and 0x40 is the sustain pedal, sent with value 0.
    EXPECT_EQ(engine.m_ShortMessages, (Words{0x01007BB3u, 0x010040B3u}));

    // Muted, the volume still goes as it is: the engine silences the channel by its flag.
    engine.m_ShortMessages.clear();
    engine.m_EngineMessages.clear();
    horn->InitInstrumentState();
    // Stops the test here if a message is lacking, since the next check reads index 3, the volume;
    // its 0x5A is 90.
    ASSERT_EQ(engine.m_ShortMessages.size(), 4u);
    EXPECT_EQ(engine.m_ShortMessages[3], 0x015A07B3u);
    EXPECT_EQ(engine.m_EngineMessages.back(), 0x81013086u);

    // The list sends the state of the instruments in use only.
    CMidiInstrument* unused = list.MakeInstrument();
    unused->SetChannel(9);
    engine.m_ShortMessages.clear();
    // The horn is not in use either: its use count stayed 0 although it sent messages. So the call
    // has nobody to send for.
    list.InitInstrumentStates();
    EXPECT_TRUE(engine.m_ShortMessages.empty());
    list.AllPedalsOff();
    // Releasing the pedals does not depend on use: both instruments send, each on its own device
    // and channel, in list order.
    EXPECT_EQ(engine.m_ShortMessages, (Words{0x010040B3u, 0x000040B9u}));
}

TEST(MidiInstrumentTest, NothingIsSentWithoutPlayback) {
    // Guards the premise: a playback hook left over from another test would make the checks below
    // meaningless.
    ASSERT_EQ(GetMidiPlaybackHook(), nullptr);
    CMidiInstrument instrument;
    instrument.InitInstrumentState();
    instrument.AllNotesOff();
    instrument.SetTimerFlags();
    // The calls must return quietly and leave neither a use nor a request for a new assignment
    // behind.
    EXPECT_EQ(instrument.GetUseCount(), 0);
    EXPECT_FALSE(instrument.NeedsReassign());
}

// A track whose controllers and program changes play on two instruments.
struct CTrackOfTwo {
    // The instruments come from the model and are only pointed to here, so they live as long as it
    // does.
    CTrackOfTwo() : model(2, 1) {
        a = model.Instrument(3);
        b = model.Instrument(4);
    }
    // The event is complete before the measure of track 1 takes it. Its time counts from the start
    // of the bar, so time 20 in bar 1 lies at 500 when a bar is 480 long. The template hands back
    // the event's own type, so a caller can go on changing it.
    template <class Event> Event* Put(Event* event, CMidiInstrument* instrument, int bar, long time) {
        event->SetTimes(time, time);
        event->SetInstrument(instrument);
        model.Measure(1, bar)->InsertEvent(event);
        return event;
    }
    void Controller(CMidiInstrument* instrument, int bar, long time, int number, int coarse) {
        auto* event = new CMidiControlEvent(model.m_Midi.GenID());
        event->SetControllerNumber(number);
        // The controller value has 14 bits with the coarse part on top: 30 is stored as 30 << 7 =
        // 3840, and reading the pan gives 30 again.
        event->SetValue(coarse << 7);
        Put(event, instrument, bar, time);
    }
    // Returns the event so that a test can still mark it as following its instrument.
    CMidiProgramChange* Program(CMidiInstrument* instrument, int bar, long time, unsigned char program) {
        auto* event = new CMidiProgramChange(model.m_Midi.GenID());
        event->SetInstrumentType(program);
        return Put(event, instrument, bar, time);
    }

    CMidiTestModel model;
    CMidiInstrument* a;
    CMidiInstrument* b;
};

TEST(MidiInstrumentTest, PanVolumeAndProgramComeBackFromTheTrack) {
    CTrackOfTwo t;
    CMidiTrack* track = t.model.Track(1);
    // The events are not put in by time: the pan at absolute 500 goes in before the volume at 50
    // and the program at 10.
    t.Controller(t.a, 0, 0, 10, 30);
    t.Controller(t.b, 0, 100, 10, 5); // another instrument's
    t.Controller(t.a, 1, 20, 10, 90); // at absolute time 500
    t.Controller(t.a, 0, 50, 7, 70);
    t.Program(t.a, 0, 10, 12);

    struct Row {
        long time;
        int pan, volume, program;
    };
    // Each row gives the last event at or before its time. At -1 nothing has happened yet, so the
    // defaults 64 and 100 hold, and 255 marks "no program change, use the basic program". An event
    // counts from its own time on: at 499 the pan is still 30, at 500 it is 90. The other
    // instrument's pan of 5 at 100 never shows.
    const Row rows[] = {
        {-1, 64, 100, 255}, {0, 30, 100, 255}, {49, 30, 100, 12},
        {50, 30, 70, 12},   {499, 30, 70, 12}, {500, 90, 70, 12},
    };
    for (const Row& row : rows) {
        // Wrong values go in first, so a reset that finds no event must still write the default.
        // Setting pan and volume also marks them as set, and the resets have to clear that mark.
        t.a->SetPan(1);
        t.a->SetVolume(1);
        t.a->SetCurrentInstrument(99);
        t.a->ResetPan(track, row.time);
        t.a->ResetVolume(track, row.time);
        t.a->ResetCurrentInstrument(track, row.time);
        EXPECT_EQ(t.a->GetPan(), row.pan) << row.time;
        EXPECT_EQ(t.a->GetVolume(), row.volume) << row.time;
        EXPECT_EQ(t.a->GetCurrentInstrument(), row.program == 255 ? t.a->GetBasicInstrument() : row.program)
            << row.time;
        EXPECT_FALSE(t.a->IsPanSet());
        EXPECT_FALSE(t.a->IsVolumeSet());
    }
    // No track means no events to search, so the late time does not matter.
    t.a->ResetPan(nullptr, 1000);
    EXPECT_EQ(t.a->GetPan(), CMidiInstrument::kDefaultPan) << "without a track, the default";

    // A program change that follows its instrument (as read from a file) leaves the instrument's own program.
    t.b->SetBasicInstrument(33);
    CMidiProgramChange* following = t.Program(t.b, 0, 0, 0);
    // The event carries program 0, but being marked as default it must yield neither 0 nor the 50
    // in force: the instrument goes back to its own 33.
    following->SetDefault(true);
    t.b->SetCurrentInstrument(50);
    t.b->ResetCurrentInstrument(track, 400);
    EXPECT_EQ(t.b->GetCurrentInstrument(), 33);
}

TEST(MidiInstrumentTest, TheListResetsTheInstrumentsInUseFromTheirTracks) {
    CTrackOfTwo t;
    CInstrumentList* list = t.model.m_Doc.GetInstrumentList();
    // Gives the list the model whose tracks it searches; its instruments then answer with the same
    // model.
    list->SetOtherMidi(&t.model.m_Midi);
    EXPECT_EQ(t.a->GetMidi(), &t.model.m_Midi);
    // This event also puts the instrument in use, which is what makes the list reset it. The idle
    // one has no event.
    t.Controller(t.a, 0, 0, 10, 30);
    CMidiInstrument* idle = t.model.Instrument(5);
    idle->SetPan(7);
    t.a->SetPan(1);
    list->ResetInstrumentStates(100);
    EXPECT_EQ(t.a->GetPan(), 30);
    EXPECT_EQ(idle->GetPan(), 7) << "an instrument nothing uses is left alone";
    list->SetOtherMidi(nullptr);
    // Still in use through its event, the instrument is reset all the same, but with no track to
    // read it gets the default instead of 30.
    t.a->SetPan(1);
    list->ResetInstrumentStates(100);
    EXPECT_EQ(t.a->GetPan(), CMidiInstrument::kDefaultPan) << "without a model no track says otherwise";
}

TEST(MidiInstrumentTest, TheListFindsChannelsAndSortsWhatHasNoStaffByDeviceAndChannel) {
    CInstrumentList list(nullptr);
    auto make = [&](int device, unsigned char channel) {
        CMidiInstrument* instrument = list.MakeInstrument();
        instrument->SetDevice(device);
        instrument->SetChannel(channel);
        return instrument;
    };
    // Made out of order on purpose, so that the sort has to move them.
    CMidiInstrument* late = make(1, 2);
    CMidiInstrument* first = make(0, 5);
    CMidiInstrument* second = make(0, 5);
    CMidiInstrument* early = make(0, 1);
    EXPECT_EQ(list.GetInstrumentForChannel(5), first) << "the first in list order";
    EXPECT_EQ(list.GetInstrumentForChannel(9), nullptr);
    // The device weighs more than the channel: device 1 channel 2 comes after device 0 channel 5.
    // The two equal ones keep the order they were made in, which also decides which of them a
    // search by channel finds.
    list.Sort();
    EXPECT_EQ(std::vector<CMidiInstrument*>(list.GetInstruments().begin(), list.GetInstruments().end()),
              (std::vector<CMidiInstrument*>{early, first, second, late}))
        << "stable among equals";
    list.ForceUpdateInstrumentAssignment();
    for (CMidiInstrument* instrument : list.GetInstruments())
        EXPECT_TRUE(instrument->NeedsReassign());
}

TEST(MidiInstrumentTest, NamesComeFromTheInstrumentSetOfTheScore) {
    nvtest::EnsureApplication();
    nvtest::CAtomTestDocument doc;
    CVoices& voices = doc.m_score.GetVoices();
    voices.RemoveAllVoices();
    ASSERT_EQ(voices.AddVoice(), 0);
    voices.GetVoice(0).instrument = 40;
    // The set belongs to the score's voice table, so one change renames the instruments of all its
    // staves.
    voices.SetInstrumentSet(INSTR_MT32);
    CStaff* staff = doc.AddPart(1, 1)->GetSystemManager()->GetStaffRef(0);
    // No instrument has been made for this voice yet, so the name is that of the table entry's
    // program 40.
    EXPECT_STREQ(staff->GetInstrumentName(1).GetString(), "Echo Bell") << "an empty slot names the entry's program";
    // Asking for the instrument fills the slot, and its own program 0 then takes precedence over
    // the entry's 40.
    staff->GetInstrument(1, nullptr)->SetBasicInstrument(0);
    EXPECT_STREQ(staff->GetInstrumentName(1).GetString(), "Acou Piano 1");
    voices.SetInstrumentSet(INSTR_NUMERIC);
    EXPECT_STREQ(staff->GetInstrumentName(1).GetString(), " - 1 - ");

    CMidiTestModel t(1, 1);
    CInstrumentList* list = t.m_Doc.GetInstrumentList();
    list->SetOtherMidi(&t.m_Midi);
    CMidiInstrument* instrument = t.Instrument(2);
    instrument->SetBasicInstrument(0);
    EXPECT_EQ(list->GetInstrumentSet(), INSTR_GENERAL_MIDI) << "a model without score names by General MIDI";
    EXPECT_STREQ(instrument->GetMidiInstrumentName().GetString(), "Grand Piano");
    // Linked while the score is still on the numeric set. The switch to MT32 comes afterwards, so
    // the list must ask the score each time and not keep the set it found when linking.
    t.m_Midi.SetNewCorrespondingScore(&doc.m_score);
    voices.SetInstrumentSet(INSTR_MT32);
    EXPECT_EQ(list->GetInstrumentSet(), INSTR_MT32);
    // Program 3 in force lies over the basic program 0, and the name follows it.
    instrument->SetCurrentInstrument(3);
    EXPECT_STREQ(instrument->GetMidiInstrumentName().GetString(), "Elec Piano 1") << "the program in force";
    instrument->SetPercussion(true);
    EXPECT_STREQ(instrument->GetMidiInstrumentName().GetString(), "") << "percussion programs name no instrument";
    CMidiInstrument loose;
    EXPECT_STREQ(loose.GetMidiInstrumentName().GetString(), "") << "outside a list";
    // The links are undone in the reverse order of their making, while the model, the list and the
    // score still exist.
    t.m_Midi.SetNewCorrespondingScore(nullptr);
    list->SetOtherMidi(nullptr);
}

// The channel and voice colours of the application, and the hidden colour mode, in a settings owner of the test's.
class CInstrumentColours : public IPropertiesOwner {
public:
    // The owner in force is noted before anything else, so that the destructor can put it back.
    explicit CInstrumentColours(unsigned mode) : m_pPrevious(CGProperties::getInstance()) {
        InitializeProperties(false);
        // The colours are telling values: channel n gets 0x100 + n and voice v gets 0x200 + v. A
        // result of 0x103 therefore shows both the table it was read from and the index, 3.
        for (unsigned channel = 0; channel < 16; ++channel)
            CreateItem_dword(1284 + channel, false, 0x100 + channel);
        for (unsigned voice = 0; voice < 4; ++voice)
            CreateItem_dword(1554 + voice, false, 0x200 + voice);
        InitializeHiddenProperties(false);
        CreateItem_dword(CMidiInstrument::kSettingColorMode, false, mode);
        // Takes over last, when all the items exist, so that no lookup meets a half-filled owner.
        CGProperties::getInstance() = this;
    }
    // Restores the earlier owner. Objects of this class must therefore end in the reverse order of
    // their making, as scoped locals do.
    ~CInstrumentColours() override { CGProperties::getInstance() = m_pPrevious; }

private:
    // Only borrowed; never deleted here.
    IPropertiesOwner* m_pPrevious;
};

TEST(MidiInstrumentTest, StaffInstrumentsAreColouredByTheModeAndOthersByTheirChannel) {
    CMidiInstrument loose;
    loose.SetChannel(3);
    nvtest::CPartFixture fixture(1, 1);
    CStaff* unscored = fixture.Row(0);
    // This staff's part is given no score, so there is no voice table to take a colour from.
    CMidiInstrument* withoutTable = unscored->GetInstrument(1, nullptr);
    withoutTable->SetChannel(5);

    nvtest::CPartFixture scored(1, 1);
    CScore score;
    scored.part->SetScore(&score);
    CVoices& voices = score.GetVoices();
    voices.RemoveAllVoices();
    ASSERT_EQ(voices.AddVoice(), 0);
    voices.GetVoice(0).colour = 0xABCDEF;
    // An instrument for voice 2, so a colour looked up by voice has to be 0x202.
    CMidiInstrument* staffed = scored.Row(0)->GetInstrument(2, nullptr);

    struct Case {
        unsigned mode;
        unsigned staffColour;
    };
    // Modes 2 and 6 give the colour of the voice-table entry, mode 1 the application's colour for
    // the voice, and 0 and 3 give 0. Mode 3 is not a mixture of 1 and 2. Each pass makes its own
    // settings, which are gone again before the next pass begins.
    for (const Case& c : {Case{2, 0xABCDEF}, Case{6, 0xABCDEF}, Case{1, 0x202}, Case{0, 0}, Case{3, 0}}) {
        CInstrumentColours settings(c.mode);
        EXPECT_EQ(staffed->GetColor(), c.staffColour) << "mode " << c.mode;
        EXPECT_EQ(loose.GetColor(), 0x103u) << "without staff: its channel's colour";
        EXPECT_EQ(withoutTable->GetColor(), 0x105u) << "a staff without voice table: its channel's colour";
    }
    CInstrumentColours settings(0);
    // 19 modulo 16 is 3, so the colour is that of channel 3.
    loose.SetChannel(19);
    EXPECT_EQ(loose.GetColor(), 0x103u) << "channels wrap at 16";
}

} // namespace midi_instrument_test
