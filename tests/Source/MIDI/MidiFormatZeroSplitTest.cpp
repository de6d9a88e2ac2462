#include "Source/MIDI/Midi.h"
#include "Source/MIDI/MidiEvent.h"
#include "Source/MIDI/MidiFileReader.h"
#include "Source/MIDI/MidiInstrument.h"
#include "Source/MIDI/MidiMeasure.h"
#include "Source/MIDI/MidiMetaEvent.h"
#include "Source/MIDI/MidiNote.h"
#include "Source/MIDI/MidiPart.h"
#include "Source/MIDI/MidiSystem.h"
#include "Source/MIDI/MidiTrack.h"
#include "tests/Source/MIDI/SmfBytes.h"
#include "tests/support/MidiTestDoubles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace midi_format_zero_split_test {

using namespace nv;
using namespace smf_bytes;
using nvtest::CMidiTestModel;

// The kinds of a track's events in order (notes as "note <pitch>", meta events as "meta <type>"), end events and
// the end of track left out.
std::vector<std::string> Kinds(const CMidiTrack* track) {
    std::vector<std::string> out;
    for (const CMidiMeasure* m = track->GetFirstMeasure(); m; m = m->GetNextMeasure())
        for (const CMidiTrackEvent* e : m->GetEvents()) {
            if (dynamic_cast<const CMidiDurationEndEvent*>(e) || dynamic_cast<const CMidiMetaEOT*>(e))
                continue;
            if (const auto* note = dynamic_cast<const CMidiNote*>(e))
                out.push_back("note " + std::to_string(note->GetPitch()));
            else if (e->GetEventType() == CMidiTrackEvent::MidiMeta)
                out.push_back("meta " + std::to_string(e->GetEventSubType()));
            else
                out.push_back("kind " + std::to_string(e->GetEventType()));
        }
    return out;
}

// A key of a track holds from its bar on; a bar given the key the bar before has loses its own event; a bar given
// another key gets an event of its own at its start.
TEST(MidiFormatZeroSplitTest, AKeyHoldsUntilTheNextBarWithOneOfItsOwn) {
    CMidiTestModel model(3, 1);
    CMidiSystem* bar0 = model.m_pPart->GetSystem(0);
    CMidiSystem* bar1 = model.m_pPart->GetSystem(1);
    CMidiSystem* bar2 = model.m_pPart->GetSystem(2);
    EXPECT_EQ(bar0->GetKeySignature(1), nullptr);
    CMidiMetaKeySignature* d = bar0->SetKeySignature(1, 2, 0);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->GetMeasure(), model.Measure(1, 0));
    EXPECT_EQ(d->GetTime(), 0);
    EXPECT_EQ(bar2->GetKeySignature(1), d);
    EXPECT_EQ(bar2->GetKeySignature(), d); // the first track with one
    EXPECT_EQ(bar1->SetKeySignature(1, 2, 0), d);
    EXPECT_EQ(model.Measure(1, 1)->GetNumEvents(), 0);

    CMidiMetaKeySignature* f = bar1->SetKeySignature(1, -1, 1);
    ASSERT_NE(f, nullptr);
    EXPECT_NE(f, d);
    EXPECT_EQ(f->GetMeasure(), model.Measure(1, 1));
    EXPECT_EQ(bar2->GetKeySignature(1), f);
    EXPECT_EQ(model.Measure(1, 1)->GetKeySignature(false), f);
    // Back to the key of the bar before: the bar's own event goes.
    bar1->SetKeySignature(1, 2, 0);
    EXPECT_EQ(model.Measure(1, 1)->GetNumEvents(), 0);
    EXPECT_EQ(bar2->GetKeySignature(1), d);

    // The tempo track's key stands in for a track without one.
    CMidiTestModel other(1, 1);
    CMidiMetaKeySignature* tempoKey = other.m_pPart->GetSystem(0)->SetKeySignature(0, 3, 0);
    EXPECT_EQ(other.Measure(1, 0)->GetKeySignature(false), nullptr);
    EXPECT_EQ(other.Measure(1, 0)->GetKeySignature(true), tempoKey);
    other.Measure(0, 0)->RemoveKeySignature();
    EXPECT_EQ(other.m_pPart->GetSystem(0)->GetKeySignature(0), nullptr);
}

// A format-0 file: notes on channels 0 and 3, a tempo, a key, a marker and a track name, all in the tempo track.
Bytes FormatZeroFile() {
    return File(0, 96,
                {Cat({{0x00, 0xFF, 0x03, 0x04},
                      Text("Song"),
                      {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20},
                      {0x00, 0xFF, 0x59, 0x02, 0xFE, 0x00},
                      {0x00, 0x90, 60, 100},
                      {0x00, 0x93, 40, 100},
                      {0x10, 0xFF, 0x06, 0x01, 'A'},
                      {0x20, 0x80, 60, 0},
                      {0x00, 0x83, 40, 0},
                      {0x00, 0x90, 62, 90},
                      {0x20, 0x80, 62, 0},
                      EndOfTrack(0x40)})});
}

struct ReadModel {
    ReadModel() {
        m_Midi.CreateMidi(&m_Doc);
        const Bytes file = FormatZeroFile();
        CMidiFileReader reader(static_cast<int>(file.size()), file.data());
        m_bRead = reader.ReadFromBuffer(&m_Midi);
    }
    nvtest::CFakeMidiDocument m_Doc;
    CMidi m_Midi;
    bool m_bRead = false;
};

// Split by channel, each channel gets a track of its own after the tempo track, in channel order; tempo and key
// stay in the tempo track, the other meta events go to the first new track, and every track gets the key and an
// end at the file's end. A second split does nothing.
TEST(MidiFormatZeroSplitTest, SplittingByChannelGivesEachChannelATrack) {
    ReadModel model;
    ASSERT_TRUE(model.m_bRead);
    EXPECT_FALSE(model.m_Midi.IsSplitDone());
    CMidiPart* part = model.m_Midi.GetPart(0);
    ASSERT_EQ(part->GetNumTracks(false), 1);
    model.m_Midi.SplitMidi0(true);
    EXPECT_TRUE(model.m_Midi.IsSplitDone());
    ASSERT_EQ(part->GetNumTracks(false), 3);
    EXPECT_EQ(Kinds(part->GetTrack(0)), (std::vector<std::string>{"meta 81", "meta 89"}));
    EXPECT_EQ(Kinds(part->GetTrack(1)),
              (std::vector<std::string>{"meta 89", "meta 3", "note 60", "meta 6", "note 62"}));
    EXPECT_EQ(Kinds(part->GetTrack(2)), (std::vector<std::string>{"meta 89", "note 40"}));
    for (int t = 1; t < 3; ++t) {
        const CMidiTrack* track = part->GetTrack(static_cast<unsigned>(t));
        ASSERT_NE(part->GetSystem(0)->GetKeySignature(t), nullptr) << t;
        EXPECT_EQ(part->GetSystem(0)->GetKeySignature(t)->GetKey(), -2) << t;
        ASSERT_NE(track->GetEOT(), nullptr) << t;
        EXPECT_EQ(track->GetEOT()->GetAbsTime(), 0x10 + 0x20 + 0x20 + 0x40) << t;
    }
    // The notes' instruments are counted in their new tracks.
    const auto* low =
        dynamic_cast<const CMidiNote*>(part->GetTrack(2)->GetNextEvent(nullptr, CMidiTrackEvent::MidiNote, 0));
    ASSERT_NE(low, nullptr);
    EXPECT_EQ(part->GetTrack(2)->GetInstrumentNoteUsage(low->GetInstrument()), 1);
    EXPECT_EQ(part->GetTrack(0)->GetInstrumentNoteUsage(low->GetInstrument()), 0);

    model.m_Midi.SplitMidi0(false);
    EXPECT_EQ(part->GetNumTracks(false), 3);
}

// Not by channel, one new track at the end takes every channel.
TEST(MidiFormatZeroSplitTest, SplittingWithoutChannelsGivesOneTrack) {
    ReadModel model;
    ASSERT_TRUE(model.m_bRead);
    CMidiPart* part = model.m_Midi.GetPart(0);
    model.m_Midi.SplitMidi0(false);
    ASSERT_EQ(part->GetNumTracks(false), 2);
    EXPECT_EQ(Kinds(part->GetTrack(1)),
              (std::vector<std::string>{"meta 89", "meta 3", "note 60", "note 40", "meta 6", "note 62"}));
    EXPECT_EQ(Kinds(part->GetTrack(0)), (std::vector<std::string>{"meta 81", "meta 89"}));
}

} // namespace midi_format_zero_split_test
