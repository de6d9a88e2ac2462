/*
 * Checks channel events of a MIDI track from four sides: the bytes they write, the packed short
 * messages they play, the data they read back and the texts shown for their parameters. Events are
 * either built alone on the stack or put into the measures of a CMidiTestModel, which supplies
 * instruments and tracks and records the hints its document receives. The helpers turn written
 * output and CString results into std::string, so the tests can compare plain literals. An event
 * consults its instrument when it writes, so several tests change the instrument between two
 * writes of the same event.
 */
#include "Source/MIDI/MidiEvent.h"
#include "Source/MIDI/MidiFileHelper.h"
#include "Source/MIDI/MidiInstrument.h"
#include "Source/MIDI/MidiMeasure.h"
#include "Source/MIDI/MidiNote.h"
#include "Source/MIDI/MidiTrack.h"
#include "Source/Score/Measure.h"
#include "tests/support/MidiTestDoubles.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace midi_channel_event_test {

using namespace nv;
using nvtest::CMidiTestModel;
using Event = CMidiTrackEvent;

// Only the bytes before the helper's position count as output. Each becomes two hex digits and a
// blank, so every expected literal ends in a blank too.
std::string Bytes(const CMidiFileHelper& file) {
    std::string text;
    for (int i = 0; i < file.GetPosition(); ++i) {
        // Two digits, the blank and the terminator fill the four chars exactly.
        char item[4];
        std::snprintf(item, sizeof item, "%02X ", file.GetBuffer()[i]);
        text += item;
    }
    return text;
}

// Writes into a helper that starts without data. The result holds the status and data bytes alone,
// with no delta time in front. A failed write is reported here without stopping the test, so the
// caller's comparison still runs.
std::string Written(CMidiTrackEvent& event) {
    CMidiFileHelper file(0, nullptr);
    EXPECT_TRUE(event.Write(&file, MidiTimeReal));
    return Bytes(file);
}

std::string Text(const CString& text) {
    return text.GetString();
}

TEST(MidiChannelEventTest, PitchBendCarriesItsCentredValueInTwoSevenBitBytes) {
    // The bend is shifted by 8192 and cut into seven-bit halves, the upper half in the high byte
    // of the expected number. For 1 that is 8193, halves 0x40 and 0x01, so 0x4001; for -1 it is
    // 8191, so 0x3F7F. Values beyond -8192 to 8191 are held to the nearer end, as 9000 and -9000
    // show.
    const std::pair<int, unsigned> cases[] = {{0, 0x4000},  {-8192, 0x0000}, {8191, 0x7F7F}, {1, 0x4001},
                                              {-1, 0x3F7F}, {9000, 0x7F7F},  {-9000, 0x0000}};
    for (const auto& [bend, data] : cases) {
        CMidiPitchBend event(1);
        event.SetBend(bend);
        // A short message packs the status in its lowest byte, then the first and second data
        // bytes. The shift binds tighter than the bitwise or, so a bend of 1 gives 0x4001E0.
        EXPECT_EQ(event.GetShortMessage(1), 0xE0u | data << 8) << bend;
    }
    // The low half comes first in a file: 0x00 and 0x40 make 0x40 << 7 = 8192, which is a bend of
    // 0.
    const unsigned char centre[] = {0x00, 0x40};
    CMidiFileHelper file(2, centre);
    CMidiPitchBend read(2);
    // A bend other than 0 beforehand proves that the 0 found below was read and is not a leftover
    // default.
    read.SetBend(100);
    ASSERT_TRUE(read.Read(&file));
    EXPECT_EQ(read.GetBend(), 0);
    EXPECT_EQ(Written(read), "E0 00 40 ");
    EXPECT_EQ(Text(read.GetParamName(Event::ParamP1)), "Pitch bend");
    EXPECT_EQ(Text(read.GetParamString(Event::ParamP1, MidiTimeReal)), "0");
}

TEST(MidiChannelEventTest, FourteenBitControllersPlayTheirUpperSevenBits) {
    CMidiControlEvent modulation(1);
    modulation.SetControllerNumber(1);
    // 0x2A05 is 84 * 128 + 5, so the upper seven bits are 84 (0x54) and the lower seven are 5. The
    // messages and the parameter texts below show these two halves.
    modulation.SetValue(0x2A05);
    EXPECT_EQ(modulation.GetShortMessage(1), 0x54'01'B0u);
    // Message 2 is the low byte's partner controller.
    EXPECT_EQ(modulation.GetShortMessage(2), 0x05'21'B0u);
    EXPECT_EQ(modulation.GetShortMessage(-1), 0u);
    EXPECT_EQ(Text(modulation.GetParamString(Event::ParamP1, MidiTimeReal)), "84");
    EXPECT_EQ(Text(modulation.GetParamString(Event::ParamP2, MidiTimeReal)), "5");
    EXPECT_EQ(Text(modulation.GetParamName(Event::ParamP1)), "MSB");
    EXPECT_EQ(Text(modulation.GetParamName(Event::ParamP2)), "LSB");
    // One more than the pedal's 6 below, since MSB and LSB are separate parameters here while the
    // pedal has a single "Value".
    EXPECT_EQ(modulation.GetParamCount(), 7);
    // Replaces the lower seven bits only: 0x2A05 becomes 0x2A09.
    modulation.SetLSBValue(9);
    EXPECT_EQ(modulation.GetValue(), 0x2A09);
    // Setting the MSB clears the LSB, so a caller who wants both must set the MSB first.
    modulation.SetMSBValue(3);
    EXPECT_EQ(modulation.GetValue(), 3 << 7);
    EXPECT_EQ(modulation.GetDisplayValue(), 3);

    CMidiControlEvent pedal(2);
    pedal.SetControllerNumber(64);
    // Controller 64 holds seven bits, so 300 wraps to 300 - 256 = 44 and is not held to 127.
    pedal.SetValue(300);
    EXPECT_EQ(pedal.GetValue(), 44);
    EXPECT_EQ(pedal.GetParamCount(), 6);
    EXPECT_EQ(Text(pedal.GetParamName(Event::ParamP1)), "Value");
    // The MSB lies above the seven bits this controller keeps, so nothing of the 100 remains and
    // the old 44 is gone as well.
    pedal.SetMSBValue(100);
    EXPECT_EQ(pedal.GetValue(), 0);
    // A switch that is on is stored as the full 127 (0x7F).
    pedal.SetSwitchValue(true);
    EXPECT_EQ(pedal.GetShortMessage(1), 0x7F'40'B0u);
    EXPECT_TRUE(pedal.IsLSB());
    EXPECT_FALSE(pedal.IsMSB());
}

TEST(MidiChannelEventTest, AMutedInstrumentsVolumeIsWrittenAsSilence) {
    CMidiTestModel model(1, 1);
    CMidiInstrument* instrument = model.Instrument(0);
    CMidiControlEvent volume(1);
    volume.SetControllerNumber(7);
    volume.SetMSBValue(100);
    volume.SetInstrument(instrument);
    EXPECT_EQ(Written(volume), "B0 07 64 ");
    // The volume event itself is not touched after this point, so the 00 that follows shows that
    // mute is looked up at each write.
    instrument->SetMute(true);
    EXPECT_EQ(Written(volume), "B0 07 00 ");
    // Another controller of the muted instrument keeps its value.
    CMidiControlEvent pan(2);
    pan.SetControllerNumber(10);
    pan.SetMSBValue(20);
    pan.SetInstrument(instrument);
    EXPECT_EQ(Written(pan), "B0 0A 14 ");
    volume.SetInstrument(nullptr);
    pan.SetInstrument(nullptr);
}

TEST(MidiChannelEventTest, ControllerNamesComeFromTheirTableHeldToItsRange) {
    // Numbers outside the table take its first or last entry: -5 reads as 0 and 200 as 127. Texts
    // are compared letter for letter, so a change of wording in the table has to be made here too.
    const std::pair<int, const char*> names[] = {{0, "@ Bank"},
                                                 {7, "@ Volume"},
                                                 {10, "@ Pan"},
                                                 {64, "@ Damper pedal"},
                                                 {101, "@ Pegistered MSB"},
                                                 {127, "~ Poly Mode On"},
                                                 {200, "~ Poly Mode On"},
                                                 {-5, "@ Bank"}};
    for (const auto& [number, name] : names)
        EXPECT_EQ(Text(CMidiControlEvent::GetControllerName(number)), name) << number;
    CMidiControlEvent pan(1);
    pan.SetControllerNumber(10);
    // The status column of a controller event shows the controller's name, not the general
    // "Control Change".
    EXPECT_EQ(Text(pan.GetParamString(Event::ParamStatus, MidiTimeReal)), "@ Pan");
}

TEST(MidiChannelEventTest, ADefaultProgramChangeFollowsItsInstrumentsProgram) {
    CMidiTestModel model(1, 1);
    CMidiInstrument* instrument = model.Instrument(3);
    instrument->SetBasicInstrument(40);
    CMidiProgramChange change(1);
    change.SetInstrument(instrument);
    // Not yet a default, the change keeps this 5 to itself. Once it is a default, the instrument's
    // program 40 (0x28) is written in its place.
    change.SetInstrumentType(5);
    change.SetDefault(true);
    EXPECT_EQ(Written(change), "C3 28 ");
    // On a default change the setter writes through to the instrument, so whatever else follows
    // that instrument gets program 41 as well.
    change.SetInstrumentType(41);
    EXPECT_EQ(instrument->GetBasicInstrument(), 41);
    EXPECT_EQ(change.GetShortMessage(1), 0x29C3u);
    // A copy takes the program as it plays and stands on its own.
    std::unique_ptr<CMidiTrackEvent> copy(change.Clone());
    auto* copied = dynamic_cast<CMidiProgramChange*>(copy.get());
    ASSERT_NE(copied, nullptr);
    EXPECT_FALSE(copied->IsDefault());
    EXPECT_EQ(copied->GetInstrumentType(), 41);
    EXPECT_EQ(copied->GetID(), 1u);
    // The original and the copy each count as a use of the instrument; deleting the copy gives its
    // use back.
    EXPECT_EQ(instrument->GetUseCount(), 2);
    copy.reset();
    EXPECT_EQ(instrument->GetUseCount(), 1);
    EXPECT_EQ(change.GetVoiceOrChannel(), 3);
    // Without an instrument, a default change has no program to follow and no channel: it reports
    // 0 and -1.
    change.SetInstrument(nullptr);
    EXPECT_EQ(change.GetInstrumentType(), 0);
    EXPECT_EQ(change.GetVoiceOrChannel(), -1);
}

TEST(MidiChannelEventTest, KeyPressureIsWrittenTransposedAndHeldToTheKeyRange) {
    CMidiTestModel model(1, 1);
    CMidiInstrument* instrument = model.Instrument(0);
    instrument->SetTransposition(12);
    CMidiKeyPressure pressure(1);
    // 120 raised by the 12 semitones of the instrument is 132, beyond the last key, so 127 (0x7F)
    // is written.
    pressure.SetPitch(120);
    pressure.SetPressure(33);
    pressure.SetInstrument(instrument);
    EXPECT_EQ(Written(pressure), "A0 7F 21 ");
    // Played as stored, untransposed.
    EXPECT_EQ(pressure.GetShortMessage(1), 0x21'78'A0u);
    EXPECT_EQ(Text(pressure.GetParamString(Event::ParamPitch, MidiTimeReal)), "C-10");
    pressure.SetPitch(300);
    EXPECT_EQ(pressure.GetPitch(), 127);
    pressure.SetInstrument(nullptr);

    CMidiChannelPressure channel(2);
    channel.SetPressure(90);
    EXPECT_EQ(Written(channel), "D0 5A ");
    EXPECT_EQ(Text(channel.GetParamName(Event::ParamP1)), "Pressure");
}

// Every channel event reads its data bytes only when they are all there, and never past the buffer's end.
TEST(MidiChannelEventTest, ReadingAtTheEndOfTheBufferFailsWithoutMoving) {
    // Each case makes its event through a function because every buffer length needs a fresh one.
    // The count is the number of data bytes that kind of event reads.
    struct Case {
        const char* name;
        std::function<CMidiEvent*()> make;
        int bytes;
    };
    const Case cases[] = {
        {"channel pressure", [] { return new CMidiChannelPressure(1); }, 1},
        {"key pressure", [] { return new CMidiKeyPressure(1); }, 2},
        {"controller", [] { return new CMidiControlEvent(1); }, 2},
        {"pitch bend", [] { return new CMidiPitchBend(1); }, 2},
        {"program change", [] { return new CMidiProgramChange(1); }, 1},
        {"note", [] { return new CMidiNote(1, Event::MidiNote); }, 2},
    };
    // The second byte has its top bit set on purpose, for the controller check at the end.
    const unsigned char data[] = {0x45, 0x99};
    for (const Case& c : cases) {
        // Runs from an empty buffer up to one that is just long enough; only the last may succeed.
        for (int available = 0; available <= c.bytes; ++available) {
            std::unique_ptr<CMidiEvent> event(c.make());
            CMidiFileHelper file(available, data);
            EXPECT_EQ(event->Read(&file), available == c.bytes) << c.name << " " << available;
            // A failed read leaves the position at 0, even when the first of two bytes was
            // available.
            EXPECT_EQ(file.GetPosition(), available == c.bytes ? c.bytes : 0) << c.name << " " << available;
        }
    }
    // Data bytes are seven bits: a byte with the top bit set does not reach the event as a bigger value.
    CMidiControlEvent controller(2);
    CMidiFileHelper file(2, data);
    ASSERT_TRUE(controller.Read(&file));
    EXPECT_EQ(controller.GetControllerNumber(), 0x45);
    // 0x99 without its top bit is 0x19.
    EXPECT_EQ(controller.GetValue(), 0x19);
}

TEST(MidiChannelEventTest, StatusNamesAndColumnNames) {
    // Kinds are looked up without a channel: 0x85, a note off with channel bits in it, has no
    // name, and neither has 0.
    const std::pair<int, const char*> kinds[] = {{0x80, "Note Off"},
                                                 {0x90, "Note On"},
                                                 {0xA0, "Poly. key press."},
                                                 {0xB0, "Control Change"},
                                                 {0xC0, "Program Change"},
                                                 {0xD0, "Channel Presure"},
                                                 {0xE0, "Pitch Bend Change"},
                                                 {0xF0, "System Exclusive"},
                                                 {0xF7, "System Exclusive"},
                                                 {0xFF, "Meta Event"},
                                                 {0x85, ""},
                                                 {0, ""}};
    for (const auto& [kind, name] : kinds)
        EXPECT_EQ(Text(CMidiTrackEvent::GetEventName(kind)), name) << kind;

    CMidiTestModel model(1, 1);
    auto* change = new CMidiProgramChange(1);
    change->SetInstrument(model.Instrument(2));
    // The event needs a place in a measure for its time column, which shows bar, beat and tick.
    model.Measure(1, 0)->InsertEvent(change);
    EXPECT_EQ(Text(change->GetParamString(Event::ParamStatus, MidiTimeReal)), "Program Change");
    EXPECT_EQ(Text(change->GetParamName(Event::ParamChannel)), "Channel");
    // Channels are shown counting from one, so the instrument at index 2 reads "3".
    EXPECT_EQ(Text(change->GetParamString(Event::ParamChannel, MidiTimeReal)), "3");
    EXPECT_EQ(Text(change->GetParamName(Event::ParamTime)), "Time");
    EXPECT_EQ(Text(change->GetParamString(Event::ParamTime, MidiTimeReal)), "1:1:0000");
    EXPECT_EQ(Text(change->GetParamName(Event::ParamP1)), "Instrument");
    EXPECT_EQ(Text(change->GetParamName(9)), "P5");
    EXPECT_EQ(Text(change->GetParamName(10)), "");
    CMeasure scoreMeasure(5);
    model.Measure(1, 0)->SetCorrespondingScoreMeasure(&scoreMeasure);
    EXPECT_EQ(Text(change->GetParamName(Event::ParamChannel)), "Voice");
    // The score measure is destroyed before the model, which was declared earlier, so the link is
    // cut here to keep the model's measure from holding a dangling pointer.
    model.Measure(1, 0)->SetCorrespondingScoreMeasure(nullptr);
}

TEST(MidiChannelEventTest, ATracksCountsFollowItsEventsAndTheirInstruments) {
    CMidiTestModel model(2, 1);
    CMidiTrack* track = model.Track(1);
    CMidiInstrument* piano = model.Instrument(0);
    CMidiInstrument* bass = model.Instrument(1);
    auto* note = new CMidiNote(1, 60, 100, 0, 100);
    note->SetInstrument(piano);
    auto* pedal = new CMidiControlEvent(2);
    pedal->SetControllerNumber(64);
    pedal->SetInstrument(piano);
    model.Measure(1, 0)->InsertEvent(note);
    model.Measure(1, 1)->InsertEvent(pedal);
    // Both events count as uses of the piano, but only the note counts as a note use.
    EXPECT_EQ(track->GetInstrumentUsage(piano), 2);
    EXPECT_EQ(track->GetInstrumentNoteUsage(piano), 1);
    // The first note of an instrument in a track, and its last, tell the MIDI views.
    size_t usageHints = 0;
    for (const auto& hint : model.m_Doc.m_Hints)
        usageHints += hint.kind == 19;
    EXPECT_EQ(usageHints, 1u);
    // Changing the instrument of an event already in a track moves its count at once, from the
    // piano to the bass.
    pedal->SetInstrument(bass);
    EXPECT_EQ(track->GetInstrumentUsage(piano), 1);
    EXPECT_EQ(track->GetInstrumentUsage(bass), 1);
    EXPECT_EQ(bass->GetUseCount(), 1);
    note->RemoveSelfFromMeasure(model.Measure(1, 0), true);
    EXPECT_EQ(track->GetInstrumentUsage(piano), 0);
    EXPECT_EQ(track->GetInstrumentNoteUsage(piano), 0);
    EXPECT_EQ(piano->GetUseCount(), 0);
    // Its last use gone, the instrument is marked for reassignment.
    EXPECT_TRUE(piano->NeedsReassign());
    // The hint list is never cleared, so the count restarts and covers the whole list again: one
    // hint from the first note and one from its removal.
    usageHints = 0;
    for (const auto& hint : model.m_Doc.m_Hints)
        usageHints += hint.kind == 19;
    EXPECT_EQ(usageHints, 2u);
    // A measure that leaves its track takes its uses with it.
    track->RemoveMeasure(model.Measure(1, 1), false, true);
    // The pedal in the removed measure was the only use of the bass in this track.
    EXPECT_EQ(track->GetInstrumentUsage(bass), 0);
}

} // namespace midi_channel_event_test
