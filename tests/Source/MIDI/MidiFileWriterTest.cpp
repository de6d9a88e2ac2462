// The Standard MIDI File writer: which tracks become chunks, the header and RIFF sizes, ties and jumps, and
// what the reader makes of the bytes again.
#include "Source/MIDI/MidiFileWriter.h"

#include "Source/MIDI/Midi.h"
#include "Source/MIDI/MidiFileReader.h"
#include "Source/MIDI/MidiMeasure.h"
#include "Source/MIDI/MidiNote.h"
#include "Source/MIDI/MidiPart.h"
#include "Source/MIDI/MidiSystem.h"
#include "Source/MIDI/MidiTrack.h"
#include "Source/Score/PlaybackOrder.h"
#include "Source/Score/System.h"
#include "tests/Source/MIDI/SmfBytes.h"
#include "tests/support/MidiTestDoubles.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace midi_file_writer_test {

using namespace nv;
using namespace smf_bytes;

// A model bound to a fake document: parts of 4/4 bars at division 96 (384 ticks), each with its tempo track and
// further tracks.
struct Model {
    // Binds the model to its document before anything is added. The result has parts * (tracks +
    // 1) tracks, since each part also has a tempo track: Model(2, 1, 1) has four.
    Model(int parts, int tracks, int bars) {
        m_Midi.CreateMidi(&m_Doc);
        m_Midi.SetDivision(96);
        for (int p = 0; p < parts; ++p) {
            CMidiPart* part = m_Midi.InsertNewPart(p);
            // Index 0 of a part is its tempo track, so the tracks appended here get the indexes 1
            // to `tracks`. Model(1, 2, 3) therefore accepts tracks 0, 1 and 2 in Note().
            for (int t = 0; t < tracks; ++t)
                part->AppendTrack(new CMidiTrack(m_Midi.GenID(), part, false));
            for (int b = 0; b < bars; ++b)
                part->AppendNewSystem(true);
        }
    }
    // Puts a note of velocity 100 into one bar; time counts from the start of that bar, not of the
    // file. The length is set through the track after the note is in its bar, because a length
    // that runs past the bar line continues as a tied note in the next bar. The returned note is
    // the first one of such a tie.
    CMidiNote* Note(int part, int track, int bar, long time, int pitch, long length) {
        CMidiPart* p = m_Midi.GetPart(part);
        auto* note = new CMidiNote(m_Midi.GenID(), pitch, 100, time, 0);
        p->GetSystem(static_cast<unsigned>(bar))
            ->GetMeasureByTrack(p->GetTrack(static_cast<unsigned>(track)))
            ->InsertEvent(note);
        p->GetTrack(static_cast<unsigned>(track))->SetNoteLength(note, length);
        return note;
    }
    nvtest::CFakeMidiDocument m_Doc;
    CMidi m_Midi;
};

// Copies the bytes, so the result stays valid and unchanged when the writer goes on writing or is
// destroyed.
Bytes Written(CMidiFileWriter& writer) {
    return Bytes(writer.GetBuffer(), writer.GetBuffer() + writer.GetLength());
}

// Reads n bytes with the most significant first, as the file format stores its numbers: 00 00 01
// 2C gives 1 << 8 | 0x2C = 300. at() throws on a file that is too short instead of reading past
// its end.
unsigned BigAt(const Bytes& bytes, size_t at, int n) {
    unsigned value = 0;
    for (int i = 0; i < n; ++i)
        value = value << 8 | bytes.at(at + static_cast<size_t>(i));
    return value;
}

// The chunks after the header: each chunk's body.
std::vector<Bytes> Chunks(const Bytes& file, size_t start = 14) {
    std::vector<Bytes> out;
    // The default start of 14 is the 8 bytes of the header chunk's tag and length plus its 6 bytes
    // of data. A step needs a full tag and length, so fewer than 8 bytes left over end the walk.
    for (size_t at = start; at + 8 <= file.size();) {
        // EXPECT and not ASSERT, since ASSERT can only be used in a function returning void. A
        // wrong tag is reported and the walk goes on.
        EXPECT_EQ(std::string(file.begin() + static_cast<long>(at), file.begin() + static_cast<long>(at) + 4), "MTrk");
        const size_t length = BigAt(file, at + 4, 4);
        // The end is cut at the file's size, so a length that claims too much gives a short body
        // and a failed comparison, not an iterator past the end.
        out.emplace_back(file.begin() + static_cast<long>(at) + 8,
                         file.begin() + static_cast<long>(std::min(file.size(), at + 8 + length)));
        at += 8 + length;
    }
    return out;
}

TEST(MidiFileWriterTest, EveryTrackButTheLaterPartsTempoTracksBecomesAChunk) {
    // Two parts of a tempo track and one further track are four tracks. The second part's tempo
    // track gets no chunk, which leaves the three that the header must announce.
    Model model(2, 1, 1);
    model.Note(0, 1, 0, 0, 60, 10);
    model.Note(1, 1, 0, 5, 62, 10);
    CMidiFileWriter writer(&model.m_Midi);
    ASSERT_TRUE(writer.WriteToBuffer(MidiTimeReal, false));
    const Bytes file = Written(writer);
    EXPECT_EQ(Bytes(file.begin(), file.begin() + 14), Header(1, 3, 96));
    const std::vector<Bytes> chunks = Chunks(file);
    ASSERT_EQ(chunks.size(), 3u);
    EXPECT_EQ(chunks[0], EndOfTrack());
    EXPECT_EQ(chunks[1], Cat({{0x00, 0x90, 60, 100}, {0x0A, 0x80, 60, 100}, EndOfTrack()}));
    EXPECT_EQ(chunks[2], Cat({{0x05, 0x90, 62, 100}, {0x0A, 0x80, 62, 100}, EndOfTrack()}));
}

TEST(MidiFileWriterTest, AFormatZeroModelIsWrittenAsOneTrack) {
    Model model(1, 1, 1);
    model.Note(0, 0, 0, 20, 64, 4);
    model.Note(0, 1, 0, 0, 60, 30);
    // Marks the model as an unsplit format-0 one, which makes the writer merge the tempo track and
    // track 1 into a single chunk. The absolute times 0, 20, 24 and 30 become the deltas 0, 0x14,
    // 4 and 6, so the short note of the tempo track lies inside the long one of track 1.
    model.m_Midi.SetSplitDone(false);
    CMidiFileWriter writer(&model.m_Midi);
    ASSERT_TRUE(writer.WriteToBuffer(MidiTimeReal, false));
    const Bytes file = Written(writer);
    EXPECT_EQ(Bytes(file.begin(), file.begin() + 14), Header(0, 1, 96));
    const std::vector<Bytes> chunks = Chunks(file);
    ASSERT_EQ(chunks.size(), 1u);
    // Every channel event carries its status, also where it repeats.
    EXPECT_EQ(chunks[0], Cat({{0x00, 0x90, 60, 100},
                              {0x14, 0x90, 64, 100},
                              {0x04, 0x80, 64, 100},
                              {0x06, 0x80, 60, 100},
                              EndOfTrack()}));
}

TEST(MidiFileWriterTest, TheRiffWrapperCountsItsSizes) {
    Model model(1, 1, 1);
    model.Note(0, 1, 0, 0, 60, 7);
    CMidiFileWriter writer(&model.m_Midi);
    ASSERT_TRUE(writer.WriteToBuffer(MidiTimeReal, true));
    const Bytes file = Written(writer);
    // The wrapper takes 20 bytes (RIFF, size, RMID, data, size) and the MThd chunk 14. This is an
    // ASSERT because the indexing below is not checked.
    ASSERT_GT(file.size(), 34u);
    EXPECT_EQ(std::string(file.begin(), file.begin() + 4), "RIFF");
    EXPECT_EQ(std::string(file.begin() + 8, file.begin() + 16), "RMIDdata");
    // RIFF sizes have the least significant byte first, unlike the sizes inside the MIDI data. The
    // top byte is made unsigned before the shift, since shifting it as an int could run into the
    // sign bit.
    const auto little = [&](size_t at) {
        return file[at] | file[at + 1] << 8 | file[at + 2] << 16 | static_cast<unsigned>(file[at + 3]) << 24;
    };
    // Each size counts only what follows its own field: the outer one leaves out 8 bytes, the data
    // chunk's one the whole wrapper of 20.
    EXPECT_EQ(little(4), file.size() - 8);
    EXPECT_EQ(little(16), file.size() - 20);
    EXPECT_EQ(std::string(file.begin() + 20, file.begin() + 24), "MThd");

    // The reader takes it back.
    CMidiFileReader reader(static_cast<int>(file.size()), file.data());
    // Declared before the model, so that it is destroyed after the model bound to it.
    nvtest::CFakeMidiDocument doc;
    CMidi back;
    back.CreateMidi(&doc);
    ASSERT_TRUE(reader.ReadFromBuffer(&back));
    // The note, its end and the track's end of track.
    EXPECT_EQ(back.GetPart(0)->GetTrack(1)->GetFirstMeasure()->GetNumEvents(), 3);
}

TEST(MidiFileWriterTest, ATiedNoteIsOneNote) {
    Model model(1, 1, 2);
    CMidiNote* note = model.Note(0, 1, 0, 300, 60, 200); // 84 ticks in bar 1, 116 in bar 2
    // Makes sure that the length really was split at the bar line (300 + 84 = 384); otherwise the
    // check below would pass without a tie being involved.
    ASSERT_NE(note->GetNextTiedNote(), nullptr);
    {
        CMidiFileWriter writer(&model.m_Midi);
        ASSERT_TRUE(writer.WriteToBuffer(MidiTimeReal, false));
        const std::vector<Bytes> chunks = Chunks(Written(writer));
        ASSERT_EQ(chunks.size(), 2u);
        // One note-on at 300 and one note-off 200 ticks later, with nothing at the bar line. Both
        // deltas exceed 127 and so take two bytes: 300 is 2 * 128 + 44, written 82 2C.
        EXPECT_EQ(chunks[1], Cat({Vlq(300), {0x90, 60, 100}, Vlq(200), {0x80, 60, 100}, EndOfTrack()}));
    }
}

TEST(MidiFileWriterTest, DeltasAreNeverNegative) {
    Model model(1, 1, 1);
    model.Note(0, 1, 0, 50, 60, 10);
    CMidiFileWriter writer(&model.m_Midi);
    ASSERT_TRUE(writer.WriteToBuffer(MidiTimeReal, false));
    CMidiTrackEvent* event = model.m_Midi.GetPart(0)->GetTrack(1)->GetFirstMeasure()->GetEvents()[0];
    // The position is the index of the next byte to be written, so after the call it points at the
    // delta of the added event.
    const int before = writer.GetPosition();
    ASSERT_TRUE(writer.WriteTrackEvent(1, event, 0)); // earlier than the chunk's last event
    EXPECT_EQ(writer.GetBuffer()[before], 0x00);
    // The model has only the tracks 0 and 1, so index 7 is refused, as is a null event.
    EXPECT_FALSE(writer.WriteTrackEvent(7, event, 0));
    EXPECT_FALSE(writer.WriteTrackEvent(0, nullptr, 0));
}

TEST(MidiFileWriterTest, WhatIsWrittenReadsBackTheSame) {
    Model model(1, 2, 3);
    model.Note(0, 1, 0, 0, 60, 500);
    model.Note(0, 2, 1, 10, 67, 20);
    // The last tick of the last bar: the note starts at 2 * 384 + 383 = 1151 and ends at 1152,
    // exactly where the third bar ends. The first note, 500 ticks long, crosses a bar line, so
    // ties are covered as well.
    model.Note(0, 2, 2, 383, 70, 1);
    QTemporaryDir dir;
    const CString path((dir.path() + "/out.mid").toUtf8().constData());
    CMidiFileWriter writer(&model.m_Midi);
    ASSERT_TRUE(writer.WriteToMIDIFile(MidiTimeReal, path));
    CMidiFileReader reader(path);
    nvtest::CFakeMidiDocument doc;
    CMidi back;
    back.CreateMidi(&doc);
    ASSERT_TRUE(reader.ReadFromDisk(&back));
    CMidiFileWriter again(&back);
    ASSERT_TRUE(again.WriteToBuffer(MidiTimeReal, false));
    // Comparing bytes also covers the order of events at the same time, the deltas and the
    // end-of-track positions. The writer's buffer still holds what it wrote to disk.
    EXPECT_EQ(Written(again), Written(writer));
    // A path that cannot be opened makes the call return false. It comes last because it uses the
    // writer whose buffer was just compared.
    EXPECT_FALSE(writer.WriteToMIDIFile(MidiTimeReal, CString("/nonexistent/folder/x.mid")));
}

} // namespace midi_file_writer_test
