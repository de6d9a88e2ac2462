/*
 * Exercises a MIDI note inside measures, tie chains, instruments and note groups, and as bytes in
 * messages and files. The tests put heap notes into a small model in which tracks count from 1,
 * bars from 0 and a bar is 480 ticks long. Inserting a note gives it an end event, and in a tie
 * chain just the last note keeps one, so counting end events shows whether tying, cutting and
 * deleting kept the books right. Where a local note or group has been linked to an object of the
 * model, the test cuts that link by hand before it ends.
 */
#include "Source/MIDI/MidiNote.h"
#include "Source/MIDI/MidiFileHelper.h"
#include "Source/MIDI/MidiInstrument.h"
#include "Source/MIDI/MidiMeasure.h"
#include "Source/MIDI/MidiPart.h"
#include "Source/MIDI/MidiSystem.h"
#include "Source/MIDI/MidiTrack.h"
#include "tests/support/MidiTestDoubles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace midi_note_test {

using namespace nv;
using nvtest::CMidiTestModel;
using Event = CMidiTrackEvent;

// A failed dynamic_cast gives null, so each event adds 0 or 1 and an empty measure gives 0. An end
// event left behind after tying or removal shows up as a count that is too high.
int CountEnds(const CMidiMeasure& measure) {
    int n = 0;
    for (const CMidiTrackEvent* e : measure.GetEvents())
        n += dynamic_cast<const CMidiDurationEndEvent*>(e) != nullptr;
    return n;
}

std::string Bytes(const CMidiFileHelper& file) {
    std::string text;
    for (int i = 0; i < file.GetPosition(); ++i) {
        char item[4];
        std::snprintf(item, sizeof item, "%02X ", file.GetBuffer()[i]);
        text += item;
    }
    return text;
}

TEST(MidiNoteTest, TheEndEventStandsAtTheNotesEndBehindTheNote) {
    CMidiTestModel model(1, 1);
    CMidiMeasure* measure = model.Measure(1, 0);
    auto* note = new CMidiNote(1, 60, 100, 0, 480);
    measure->InsertEvent(note);
    ASSERT_NE(note->GetEnd(), nullptr);
    EXPECT_EQ(note->GetEnd()->GetMeasure(), measure);
    EXPECT_EQ(note->GetEnd()->GetTime(), 480);
    EXPECT_EQ(note->GetEnd()->GetEventType(), Event::MidiNoteOff);
    EXPECT_EQ(measure->GetEvents(), (std::vector<CMidiTrackEvent*>{note, note->GetEnd()}));
    // Past the measure's end the end event stays in the note's measure.
    note->SetDuration(720);
    EXPECT_EQ(note->GetEnd()->GetTime(), 720);
    EXPECT_EQ(note->GetEnd()->GetMeasure(), measure);
    // A later note at 300 goes between the note and its end.
    auto* other = new CMidiNote(2, 62, 100, 300, 10);
    measure->InsertEvent(other);
    // The measure now holds four events: both notes, the new note's end at 310 and the first
    // note's end at 720, which has to come last, at index 3.
    EXPECT_EQ(measure->FindEvent(note->GetEnd()), measure->GetNumEvents() - 1);
    // Out of the measure the end event goes; back in, a new one comes.
    note->RemoveSelfFromMeasure(measure, false);
    // The false above leaves the note alive, so it can be asked here and inserted again below. The
    // one end event still counted belongs to the other note.
    EXPECT_EQ(note->GetEnd(), nullptr);
    EXPECT_EQ(CountEnds(*measure), 1);
    measure->InsertEvent(note);
    EXPECT_EQ(CountEnds(*measure), 2);
}

TEST(MidiNoteTest, TyingHandsTheEndEventToTheLastNoteAndUntyingGivesItBack) {
    CMidiTestModel model(2, 1);
    auto* a = new CMidiNote(1, 60, 100, 240, 240);
    auto* b = new CMidiNote(2, 60, 100, 0, 120);
    model.Measure(1, 0)->InsertEvent(a);
    model.Measure(1, 1)->InsertEvent(b);
    // The tie is set from the later note but must write both directions: a's next link is filled
    // and a's end event goes. Since a runs from 240 to the barline, the pair lasts 240 + 120 = 360
    // ticks.
    b->SetPrevTiedNote(a);
    EXPECT_EQ(a->GetNextTiedNote(), b);
    EXPECT_EQ(a->GetEnd(), nullptr);
    EXPECT_EQ(CountEnds(*model.Measure(1, 0)), 0);
    EXPECT_EQ(CountEnds(*model.Measure(1, 1)), 1);
    EXPECT_EQ(a->GetTiedEnd(), b->GetEnd());
    EXPECT_EQ(a->GetTotalDuration(MidiTimeReal), 360);

    b->SetPrevTiedNote(nullptr);
    EXPECT_EQ(a->GetNextTiedNote(), nullptr);
    ASSERT_NE(a->GetEnd(), nullptr);
    EXPECT_EQ(a->GetEnd()->GetTime(), 480);
    EXPECT_EQ(CountEnds(*model.Measure(1, 1)), 1);

    // Tied from the other side, and the last note of the chain deleted: the note before ends the chain again.
    a->SetNextTiedNote(b);
    EXPECT_EQ(a->GetEnd(), nullptr);
    // With true the note is deleted as well as taken out, so b must not be touched after this
    // call.
    b->RemoveSelfFromMeasure(model.Measure(1, 1), true);
    EXPECT_EQ(a->GetNextTiedNote(), nullptr);
    ASSERT_NE(a->GetEnd(), nullptr);
    EXPECT_EQ(CountEnds(*model.Measure(1, 1)), 0);
}

TEST(MidiNoteTest, ANoteLengthIsCutIntoTiedNotesAtTheBarlines) {
    CMidiTestModel model(2, 1);
    CMidiTrack* track = model.Track(1);
    CMidiInstrument* instrument = model.Instrument(4);
    auto* note = new CMidiNote(1, 67, 90, 100, 10);
    note->SetInstrument(instrument);
    model.Measure(1, 0)->InsertEvent(note);

    // From 100 the first bar has 380 ticks left, the second takes a full 480 and the remaining 140
    // go into a third, together 1000.
    EXPECT_TRUE(track->SetNoteLength(note, 1000));
    // A third bar was made for the last piece.
    ASSERT_EQ(model.m_pPart->GetNumSystems(), 3);
    CMidiNote* second = note->GetNextTiedNote();
    ASSERT_NE(second, nullptr);
    CMidiNote* third = second->GetNextTiedNote();
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->GetNextTiedNote(), nullptr);
    EXPECT_EQ(note->GetDuration(), 380);
    EXPECT_EQ(second->GetMeasure(), model.Measure(1, 1));
    EXPECT_EQ(second->GetTime(), 0);
    EXPECT_EQ(second->GetDuration(), 480);
    EXPECT_EQ(third->GetMeasure(), model.Measure(1, 2));
    EXPECT_EQ(third->GetDuration(), 140);
    EXPECT_EQ(third->GetPitch(), 67);
    EXPECT_EQ(third->GetInstrument(), instrument);
    EXPECT_EQ(note->GetTotalDuration(MidiTimeReal), 1000);
    // One end event, the chain's, at the last piece; it remembers the note whose length made the chain.
    ASSERT_NE(third->GetEnd(), nullptr);
    EXPECT_EQ(third->GetEnd()->GetHeadNote(), note);
    EXPECT_EQ(third->GetEnd()->GetAbsTime(), 1100);
    EXPECT_EQ(CountEnds(*model.Measure(1, 0)) + CountEnds(*model.Measure(1, 1)), 0);
    EXPECT_EQ(track->GetInstrumentNoteUsage(instrument), 3);

    // 100 + 200 = 300 lies inside the first bar, so the tied pieces are removed and the first note
    // gets an end event again. The added bar stays, but empty.
    EXPECT_TRUE(track->SetNoteLength(note, 200));
    EXPECT_EQ(note->GetNextTiedNote(), nullptr);
    EXPECT_EQ(note->GetDuration(), 200);
    EXPECT_EQ(model.Measure(1, 1)->GetNumEvents(), 0);
    EXPECT_EQ(model.Measure(1, 2)->GetNumEvents(), 0);
    ASSERT_NE(note->GetEnd(), nullptr);
    EXPECT_EQ(note->GetEnd()->GetTime(), 300);
    EXPECT_EQ(track->GetInstrumentNoteUsage(instrument), 1);
}

TEST(MidiNoteTest, NoteMessagesCarryChannelDeviceAndTheOffVelocity) {
    CMidiTestModel model(1, 1);
    CMidiInstrument* instrument = model.Instrument(2);
    instrument->SetDevice(1);
    CMidiNote note(1, 60, 100, 0, 10);
    note.SetOffVelocity(0, false);
    note.SetInstrument(instrument);
    // Read from the low byte up: 0x92 is note-on for channel 2, 0x3C is pitch 60, 0x64 is velocity
    // 100, and the top byte holds device 1. With -1 the note gives its ending instead, status 0x82
    // with the off velocity 0.
    EXPECT_EQ(note.GetShortMessage(1), 0x01643C92u);
    EXPECT_EQ(note.GetShortMessage(-1), 0x01003C82u);
    EXPECT_EQ(note.GetStatus(0) & 0xFF, 0x82u);
    // The end event plays its owner's ending message.
    CMidiDurationEndEvent end(2, &note, Event::MidiNoteOff);
    EXPECT_EQ(end.GetShortMessage(1), 0x01003C82u);
    note.SetInstrument(nullptr);
}

TEST(MidiNoteTest, FileBytesAreTransposedAndHeldToTheMidiRange) {
    CMidiTestModel model(1, 1);
    CMidiInstrument* instrument = model.Instrument(1);
    instrument->SetTransposition(12);
    CMidiNote note(1, 120, 200, 0, 10);
    note.SetVelocity(100, false);
    note.SetOffVelocities(30, 40, false);
    note.SetInstrument(instrument);
    CMidiFileHelper file(0, nullptr);
    // 120 + 12 = 132 is above the MIDI range and goes out as 0x7F, in the note-off too, so both
    // name the same key. WriteEnd is asked for display time and therefore takes the second off
    // velocity, 40 (0x28), not the 30.
    ASSERT_TRUE(note.Write(&file, MidiTimeReal));
    ASSERT_TRUE(note.WriteEnd(&file, MidiTimeDisplay));
    EXPECT_EQ(Bytes(file), "91 7F 64 81 7F 28 ");
    note.SetInstrument(nullptr);
}

TEST(MidiNoteTest, ReadingTakesTwoBytesAndAZeroVelocityIsANoteOff) {
    struct Case {
        std::vector<unsigned char> bytes;
        bool read;
        unsigned kind;
        int pitch;
        int velocity;
    };
    // A velocity of 0 turns the event into a note-off with velocity 64, and bytes above 127 are
    // cut to 127. In the last two cases the read fails and the note keeps the zeros it was built
    // with.
    const Case cases[] = {
        {{60, 0}, true, Event::MidiNoteOff, 60, 64}, {{130, 200}, true, Event::MidiNote, 127, 127},
        {{64, 90}, true, Event::MidiNote, 64, 90},   {{64}, false, Event::MidiNote, 0, 0},
        {{}, false, Event::MidiNote, 0, 0},
    };
    for (const Case& c : cases) {
        CMidiFileHelper file(static_cast<int>(c.bytes.size()), c.bytes.data());
        CMidiNote note(1, Event::MidiNote);
        EXPECT_EQ(note.Read(&file), c.read);
        EXPECT_EQ(note.GetEventType(), c.kind);
        EXPECT_EQ(note.GetPitch(), c.pitch);
        EXPECT_EQ(note.GetVelocity(), c.velocity);
        EXPECT_EQ(note.GetDisplayVelocity(), c.velocity);
        // Nothing is taken from a buffer too short for the note.
        EXPECT_EQ(file.GetPosition(), c.read ? 2 : 0);
    }
}

TEST(MidiNoteTest, PitchNamesAndPitchesFromNotation) {
    // The octave is the pitch divided by 12, so 60 is in octave 5 and 127 = 10 * 12 + 7 is a G in
    // octave 10.
    const std::pair<int, const char*> names[] = {{60, "C-5"}, {61, "C#-5"}, {64, "E-5"},  {65, "F-5"},
                                                 {71, "B-5"}, {0, "C-0"},   {127, "G-10"}};
    for (const auto& [pitch, name] : names)
        EXPECT_EQ(std::string(CMidiNote::GetReadableNote(pitch).GetString()), name) << pitch;
    EXPECT_EQ(std::string(CMidiNote::GetReadableNoteShort(70).GetString()), "A#");

    struct Pitch {
        int octave, step, sharp, pitch;
    };
    // Steps count the white keys from C as 0: octave 5, step 2, one sharp is 60 + 4 + 1 = 65. Step
    // 7 runs on into the next octave, 48 + 12 = 60. Octave 10, step 6 would be 131 and is held to
    // 127.
    const Pitch pitches[] = {{5, 2, 1, 65}, {10, 6, 0, 127}, {5, 0, 0, 60}, {4, 7, 0, 60}, {0, 0, 0, 0}};
    for (const Pitch& p : pitches)
        EXPECT_EQ(CMidiNote::GetMidiPitch(p.octave, p.step, p.sharp), p.pitch) << p.octave << p.step << p.sharp;
    int octave = 0;
    int step = 0;
    int sharp = 0;
    CMidiNote::GetMusicPitch(66, octave, step, sharp);
    EXPECT_EQ(octave, 5);
    EXPECT_EQ(step, 3);
    EXPECT_EQ(sharp, 1);
}

TEST(MidiNoteTest, AVelocityGivenToTheChainReachesEveryTiedNote) {
    CMidiTestModel model(3, 1);
    auto* first = new CMidiNote(1, 60, 50, 0, 480);
    auto* middle = new CMidiNote(2, 60, 50, 0, 480);
    auto* last = new CMidiNote(3, 60, 50, 0, 100);
    model.Measure(1, 0)->InsertEvent(first);
    model.Measure(1, 1)->InsertEvent(middle);
    model.Measure(1, 2)->InsertEvent(last);
    middle->SetPrevTiedNote(first);
    last->SetPrevTiedNote(middle);
    // With true the value, held to 127, also reaches the notes before and after this one; with
    // false it changes this note alone.
    middle->SetVelocity(200, true);
    for (const CMidiNote* n : {first, middle, last})
        EXPECT_EQ(n->GetVelocity(), 127);
    middle->SetVelocity(30, false);
    EXPECT_EQ(first->GetVelocity(), 127);
    EXPECT_EQ(middle->GetVelocity(), 30);
    // Selection and highlight answer for the whole chain.
    last->Select();
    EXPECT_TRUE(first->IsSelected());
    EXPECT_FALSE(first->IsHighlighted());
    // So does the instrument.
    CMidiInstrument* instrument = model.Instrument(6);
    middle->SetInstrument(instrument);
    for (const CMidiNote* n : {first, middle, last})
        EXPECT_EQ(n->GetInstrument(), instrument);
    EXPECT_EQ(instrument->GetNoteCount(), 3);
    EXPECT_EQ(model.Track(1)->GetInstrumentNoteUsage(instrument), 3);
}

TEST(MidiNoteTest, VisibilityHidesGeneratedNotesAndSilentNotesAtTheBarEnd) {
    CMidiTestModel model(1, 1);
    nvtest::CTestNoteGroup trill(7, mgtTrill);
    auto* ordinary = new CMidiNote(1, 60, 90, 0, 100);
    auto* generated = new CMidiNote(2, 62, 90, 100, 100);
    auto* atEnd = new CMidiNote(3, 64, 90, 480, 0);
    for (CMidiNote* n : {ordinary, generated, atEnd})
        model.Measure(1, 0)->InsertEvent(n);
    generated->SetAutomaticOwner(&trill);
    EXPECT_TRUE(ordinary->IsEventVisible(MidiTimeReal));
    EXPECT_TRUE(ordinary->IsEventVisible(MidiTimeDisplay));
    EXPECT_TRUE(generated->IsEventVisible(MidiTimeReal));
    // A note with an automatic owner exists for real time and is left out of the display view.
    EXPECT_FALSE(generated->IsEventVisible(MidiTimeDisplay));
    EXPECT_FALSE(atEnd->IsEventVisible(MidiTimeReal));
    EXPECT_FALSE(atEnd->IsEventVisible(MidiTimeDisplay));
    EXPECT_EQ(generated->GetMainEvent(), generated);
    // trill is declared after the model and so destroyed first; without this the note would be
    // left pointing at a dead group.
    generated->SetAutomaticOwner(nullptr);
}

TEST(MidiNoteTest, AGeneratedNoteStandsForItsFirstNoteAndLeavesItsGroupWhenDeleted) {
    CMidiTestModel model(1, 1);
    nvtest::CTestNoteGroup group(7, mgtGlissando);
    auto* source = new CMidiNote(1, 60, 90, 0, 100);
    auto* generated = new CMidiNote(2, 62, 90, 100, 100);
    model.Measure(1, 0)->InsertEvent(source);
    model.Measure(1, 0)->InsertEvent(generated);
    generated->SetAutomaticOwner(&group);
    source->SetNextAddedNote(generated);
    EXPECT_EQ(generated->GetMainEvent(), source);
    EXPECT_TRUE(source->InsertToGroup(&group));
    // The group takes a note once. generated is not among its notes, although the group is its
    // automatic owner.
    EXPECT_FALSE(source->InsertToGroup(&group));
    EXPECT_EQ(group.GetNotes().size(), 1u);
    EXPECT_EQ(model.Measure(1, 0)->GetGroups(), (std::vector<CMidiNoteGroup*>{&group}));
    // Deleting the note has to clear what pointed to it: the group's list and the back link of the
    // generated note. The measure stops listing the group as well.
    source->RemoveSelfFromMeasure(model.Measure(1, 0), true);
    EXPECT_TRUE(group.GetNotes().empty());
    EXPECT_TRUE(model.Measure(1, 0)->GetGroups().empty());
    EXPECT_EQ(generated->GetPrevAddedNote(), nullptr);
    generated->SetAutomaticOwner(nullptr);
}

} // namespace midi_note_test
