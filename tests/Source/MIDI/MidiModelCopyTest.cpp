// The copy of a MIDI model that the conversion to notation works on: it plays what the original plays (a note of no
// length included), a one-track file stays one track, it is named after the original's file, and quantising it
// leaves the original as it was.
#include "Source/MIDI/MidiModelCopy.h"

#include "Source/MIDI/Midi.h"
#include "Source/MIDI/Midi2Score.h"
#include "Source/MIDI/MidiFileReader.h"
#include "Source/MIDI/MidiInstrument.h"
#include "Source/MIDI/MidiMeasure.h"
#include "Source/MIDI/MidiNote.h"
#include "Source/MIDI/MidiPart.h"
#include "Source/MIDI/MidiSystem.h"
#include "Source/MIDI/MidiTrack.h"
#include "Source/MIDI/NoteSnapping.h"
#include "tests/Source/MIDI/SmfBytes.h"
#include "tests/support/MidiModelDump.h"
#include "tests/support/MidiTestDoubles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

namespace midi_model_copy_test {

using namespace nv;
using namespace smf_bytes;

// Absolute tick, pitch, channel, velocity and length over the tied chain of every note, in order.
using Sounding = std::tuple<long, int, int, int, long>;

std::vector<Sounding> SoundingNotes(const CMidi& midi) {
    std::vector<Sounding> notes;
    for (int p = 0; p < midi.GetNumParts(); ++p) {
        CMidiPart* part = midi.GetPart(p);
        for (int t = 0; t < part->GetNumTracks(false); ++t)
            if (CMidiTrack* track = part->GetTrack(static_cast<unsigned>(t)))
                for (CMidiMeasure* m = track->GetFirstMeasure(); m; m = track->GetNextMeasure(m))
                    for (CMidiTrackEvent* e : m->GetEvents())
                        if (auto* note = dynamic_cast<CMidiNote*>(e);
                            note && e->GetEventType() == CMidiTrackEvent::MidiNote && !note->GetPrevTiedNote())
                            notes.emplace_back(m->GetSystem()->GetStartTime() + note->GetTime(), note->GetPitch(),
                                               note->GetInstrument() ? note->GetInstrument()->GetChannel() : -1,
                                               note->GetVelocity(), note->GetTotalDuration(MidiTimeReal));
    }
    std::sort(notes.begin(), notes.end());
    return notes;
}

// One track (format 0) at 480 a quarter: two channels, a note held over the barline, a note off the grid and a
// note of no length.
Bytes OneTrackFile() {
    // clang-format off
    const Bytes body = Cat({
        {0x00, 0x90, 60, 90},      Vlq(470), {0x80, 60, 64},  // 0..470 on channel 1
        {0x00, 0x91, 48, 70},                                 // 470..2400 on channel 2, over the barline
        Vlq(130), {0x90, 64, 100}, {0x00, 0x80, 64, 64},      // 600, no length
        Vlq(1330), {0x81, 48, 64},                            // 2400
        {0x00, 0x90, 67, 80},      Vlq(480), {0x80, 67, 64},  // 2400..2880
        EndOfTrack(),
    });
    // clang-format on
    return File(0, 480, {body});
}

TEST(MidiModelCopyTest, TheCopyPlaysWhatTheOriginalPlaysAndQuantisingItLeavesTheOriginal) {
    nvtest::CFakeMidiDocument source;
    source.SetPathName("/music/Line.mid", false);
    CMidi midi;
    midi.CreateMidi(&source);
    const Bytes bytes = OneTrackFile();
    CMidiFileReader reader(static_cast<int>(bytes.size()), bytes.data());
    ASSERT_TRUE(reader.ReadFromBuffer(&midi));
    ASSERT_FALSE(midi.IsSplitDone());
    const std::string before = nvtest::DumpMidiModel(midi);
    const std::vector<Sounding> notes = SoundingNotes(midi);
    ASSERT_EQ(notes.size(), 4u);
    EXPECT_EQ(std::get<4>(notes[2]), 0) << "the note of no length";

    CMidiModelCopy copy(&midi);
    CMidi* twin = copy.GetCopy();
    ASSERT_NE(twin, nullptr) << copy.GetFailureText().GetString();
    EXPECT_NE(twin, &midi);
    EXPECT_EQ(SoundingNotes(*twin), notes);
    EXPECT_EQ(twin->GetDivision(), 480);
    EXPECT_FALSE(twin->IsSplitDone()) << "one track, as the file has it";
    EXPECT_EQ(std::string(copy.GetPathName().GetString()), "/music/Line.mid");
    EXPECT_EQ(twin->GetDocument(), &copy);

    // What the conversion does to its model: split by channel, snapped to sixteenths, overlaps cut.
    CMidi2Score::PrepareMidi(twin, true, nullptr);
    CNoteSnapping snapping;
    snapping.m_nTolerance = 40;
    snapping.SnapBeginEnd(twin, 120, 120);
    snapping.CutOverlappingNotes(twin, true);
    EXPECT_NE(SoundingNotes(*twin), notes);
    EXPECT_EQ(nvtest::DumpMidiModel(midi), before) << "the original is as it was read";
    EXPECT_EQ(SoundingNotes(midi), notes);
}

TEST(MidiModelCopyTest, NoModelGivesNoCopy) {
    CMidiModelCopy copy(nullptr);
    EXPECT_EQ(copy.GetCopy(), nullptr);
}

} // namespace midi_model_copy_test
