// When the events of a MIDI file sound: files timed in frames keep the time in seconds the file gives each event,
// a file without a tempo event plays and converts at the file format's 120 beats a minute, and the bounds a file
// is refused with: a file just inside each reads, one just past it is refused.
#include "Source/MIDI/Midi.h"
#include "Source/MIDI/Midi2ScoreOptions.h"
#include "Source/MIDI/MidiDocument.h"
#include "Source/MIDI/MidiFileReader.h"
#include "Source/MIDI/MidiFileWriter.h"
#include "Source/MIDI/MidiMeasure.h"
#include "Source/MIDI/MidiNote.h"
#include "Source/MIDI/MidiPart.h"
#include "Source/MIDI/MidiSystem.h"
#include "Source/MIDI/MidiTempoEvents.h"
#include "Source/MIDI/MidiTrack.h"
#include "Source/Mac/MacMFC/Threads/ProgressInterface.h"
#include "Source/Operations/OperationDocument.h"
#include "Source/Score/Score.h"
#include "Source/Score/TempoChunks.h"
#include "tests/Source/MIDI/ScoreMidiDocument.h"
#include "tests/Source/MIDI/SmfBytes.h"
#include "tests/support/MidiDocumentDouble.h"
#include "tests/support/ScoreDocumentDouble.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace midi_file_timing_test {

using namespace nv;
using namespace smf_bytes;

// The file read into a fresh model of a document.
struct CReadFile {
    explicit CReadFile(const Bytes& bytes) {
        midi.CreateMidi(&doc);
        CMidiFileReader reader(static_cast<int>(bytes.size()), bytes.data());
        read = reader.ReadFromBuffer(&midi);
        error = reader.GetError().GetString();
    }
    nvtest::CPlainMidiDocument doc;
    CMidi midi;
    bool read = false;
    std::string error;
};

// A new score's document with the score's model, which follows the score.
class CScoreOfFile : public nvtest::CScoreMidiDocument {
public:
    // The model converted here (on this thread), and the score's own model made from the score.
    bool Convert(CMidi& midi) {
        const bool old = CProgressInterface::sWorkSyncAndDontShowProgress;
        CProgressInterface::sWorkSyncAndDontShowProgress = true;
        CMidi2ScoreOptions options;
        options.m_bByChannel = !midi.IsSplitDone();
        const bool converted = options.Convert(&midi, &m_Score) == 1;
        CProgressInterface::sWorkSyncAndDontShowProgress = old;
        Render();
        return converted;
    }
    // The score's tempo in beats a minute.
    int Bpm() const {
        ENF_DURATION value = ENF_DURATION_QUARTER;
        int dots = 0;
        int count = 0;
        m_Score.GetDefaultTempo(value, dots, count);
        return CTempoMarkChunk::GetBPMFromScoreTempo(value, dots, count);
    }
};

Bytes Note(unsigned delta, int key, bool on) {
    return Cat({Vlq(delta), {static_cast<unsigned char>(on ? 0x90 : 0x80), static_cast<unsigned char>(key), 80}});
}

Bytes Tempo(unsigned delta, unsigned microseconds) {
    return Cat({Vlq(delta), {0xFF, 0x51, 0x03}, Big(microseconds, 3)});
}

// Each note of the model: start and length in microseconds at the tempo in force at its start (the model holds one
// tempo where these are asked), and its key.
std::vector<std::tuple<long long, long long, int>> NotesInMicroseconds(const CMidi& midi) {
    std::vector<std::tuple<long long, long long, int>> out;
    const long long division = midi.GetDivision();
    for (int p = 0; p < midi.GetNumParts(); ++p) {
        CMidiPart* part = midi.GetPart(p);
        for (int t = 0; t < part->GetNumTracks(false); ++t)
            for (CMidiMeasure* m = part->GetTrack(static_cast<unsigned>(t))->GetFirstMeasure(); m;
                 m = m->GetNextMeasure())
                for (CMidiTrackEvent* e : m->GetEvents()) {
                    auto* note = e->GetEventType() == CMidiTrackEvent::MidiNote ? dynamic_cast<CMidiNote*>(e) : nullptr;
                    if (!note || note->GetPrevTiedNote())
                        continue;
                    const long long tempo = midi.GetLastTempoForTime(note->GetAbsTime())->GetTempo();
                    out.emplace_back(note->GetAbsTime() * tempo / division,
                                     note->GetTotalDuration(MidiTimeReal) * tempo / division, note->GetPitch());
                }
    }
    return out;
}

std::vector<unsigned char> Written(CMidi& midi) {
    CMidiFileWriter writer(&midi);
    EXPECT_TRUE(writer.WriteToBuffer(MidiTimeReal, false));
    return std::vector<unsigned char>(writer.GetBuffer(), writer.GetBuffer() + writer.GetLength());
}

// A file timed in frames sounds each event at the second the file gives it: read, saved and read again, and as the
// score converted from it plays. The file's own tempo events change no time there.
TEST(MidiFileTimingTest, FilesTimedInFramesKeepEveryEventAtItsTimeInSeconds) {
    struct Case {
        int frames;    // a second's frames; 29 is 30 dropped to 29.97
        int ticks;     // a frame's ticks
        long division; // ticks a quarter in the model
        long tempo;    // microseconds a quarter in the model
    } cases[] = {
        {25, 40, 500, 500000},
        {30, 80, 1200, 500000},
        {29, 40, 600, 500500},
        // The ticks of a second are odd: quarters of a second.
        {25, 3, 75, 1000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.frames) + " frames of " + std::to_string(c.ticks) + " ticks");
        const unsigned division = (static_cast<unsigned>(256 - c.frames) << 8) | static_cast<unsigned>(c.ticks);
        const unsigned second = static_cast<unsigned>(c.frames == 29 ? 30 : c.frames) * c.ticks;
        // Notes at 1 s for 2 s and at 4 s for a fifth of a second, under tempos the file names.
        const Bytes tempoTrack = Cat({Tempo(0, 1000000), Tempo(second, 250000), EndOfTrack()});
        const Bytes notes = Cat({Note(second, 60, true), Note(second * 2, 60, false), Note(second, 64, true),
                                 Note(second / 5, 64, false), EndOfTrack()});
        CReadFile file(File(1, static_cast<int>(division), {tempoTrack, notes}));
        ASSERT_TRUE(file.read) << file.error;
        EXPECT_EQ(file.midi.GetDivision(), c.division);
        // One tempo, at the start, and the same when none is asked for.
        EXPECT_EQ(file.midi.GetLastTempoForTime(0)->GetTempo(), c.tempo);
        EXPECT_EQ(file.midi.GetLastTempoForTime(100000)->GetTempo(), c.tempo);
        EXPECT_EQ(file.midi.GetDefaultTempoEvent()->GetTempo(), c.tempo);
        const long long s = c.frames == 29 ? 1001000 : 1000000;
        const std::vector<std::tuple<long long, long long, int>> expected = {{s, s * 2, 60}, {s * 4, s / 5, 64}};
        EXPECT_EQ(NotesInMicroseconds(file.midi), expected);

        // Saved as a file of quarters, it keeps the times.
        CReadFile again(Written(file.midi));
        ASSERT_TRUE(again.read) << again.error;
        EXPECT_EQ(NotesInMicroseconds(again.midi), expected);

        // The score plays at the file's tempo.
        CScoreOfFile score;
        ASSERT_TRUE(score.Convert(file.midi));
        EXPECT_EQ(score.Bpm(), static_cast<int>((60000000 + c.tempo / 2) / c.tempo));
    }
}

// A file without a tempo event plays at 120 beats a minute, and so does the score converted from it (in its own
// model too), where a file's tempo is kept.
TEST(MidiFileTimingTest, AFileWithoutATempoPlaysAndConvertsAtOneHundredAndTwenty) {
    const Bytes notes =
        Cat({Note(0, 60, true), Note(96, 60, false), Note(0, 62, true), Note(96, 62, false), EndOfTrack(96 * 6)});
    struct Case {
        const char* what;
        Bytes file;
        long tempo;
        int bpm;
    } cases[] = {
        {"no tempo", File(1, 96, {EndOfTrack(), notes}), CMidiTempo::kDefaultTempo, 120},
        {"at 84", File(1, 96, {Cat({Tempo(0, 714286), EndOfTrack()}), notes}), 714286, 84},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CReadFile file(c.file);
        ASSERT_TRUE(file.read) << file.error;
        EXPECT_EQ(file.midi.GetFirstTempo()->GetTempo(), c.tempo);
        EXPECT_EQ(file.midi.GetLastTempoForTime(96 * 4)->GetTempo(), c.tempo);
        CScoreOfFile score;
        ASSERT_TRUE(score.Convert(file.midi));
        EXPECT_EQ(score.Bpm(), c.bpm);
        ASSERT_NE(score.m_Midi.GetFirstTempo(), nullptr);
        EXPECT_EQ(CMidiTempo::MidiTempoToBPM(score.m_Midi.GetFirstTempo()->GetTempo()), c.bpm);
    }
}

// Note-ons at the tick whose note-offs follow at the next quarter, over channels of a chunk in turn.
Bytes Struck(int count, int channels = 1) {
    Bytes on;
    Bytes off;
    for (int i = 0; i < count; ++i) {
        const auto status = static_cast<unsigned char>(i % channels);
        const auto key = static_cast<unsigned char>(30 + i / channels % 90);
        on = Cat({on, Vlq(0), {static_cast<unsigned char>(0x90 | status), key, 90}});
        off = Cat({off, Vlq(i == 0 ? 96 : 0), {static_cast<unsigned char>(0x80 | status), key, 64}});
    }
    return Cat({on, off});
}

// A solo of five-note chords in sixty-fourths (6 ticks at 96 a quarter), sixty in one bar: 300 notes struck in it.
Bytes ChordSolo() {
    Bytes body;
    for (int chord = 0; chord < 60; ++chord) {
        const int root = 48 + chord % 12;
        for (int k = 0; k < 5; ++k)
            body = Cat({body, Vlq(0), {0x90, static_cast<unsigned char>(root + 4 * k), 90}});
        for (int k = 0; k < 5; ++k)
            body = Cat({body, Vlq(k == 0 ? 6 : 0), {0x80, static_cast<unsigned char>(root + 4 * k), 64}});
    }
    return body;
}

// A file of count chunks: the first with a note at the tick, the others only their end of track.
Bytes Chunks(int format, int count, unsigned tick) {
    Bytes out = Cat({Header(format, count, 96), Track(Cat({Note(tick, 60, true), Note(1, 60, false), EndOfTrack()}))});
    for (int i = 1; i < count; ++i)
        out = Cat({out, Track(EndOfTrack())});
    return out;
}

// One bound each: a file just inside it reads, a file just past it is refused with the bound.
TEST(MidiFileTimingTest, EachBoundReadsAFileJustInsideAndRefusesOneJustPast) {
    const unsigned bar = 384;
    struct Case {
        const char* what;
        Bytes inside;
        Bytes past;
        const char* error;
    } cases[] = {
        {"notes struck in a bar on a channel",
         File(0, 96, {Cat({Struck(CMidiFileReader::kMaxNotesInBar), EndOfTrack()})}),
         File(0, 96, {Cat({Struck(CMidiFileReader::kMaxNotesInBar + 1), EndOfTrack()})}),
         "A track of the piece strikes more than 1,024 notes in one bar"},
        {"bars", File(0, 96, {Cat({Note(bar * 9999, 60, true), Note(1, 60, false), EndOfTrack()})}),
         File(0, 96, {Cat({Note(bar * 10000, 60, true), Note(1, 60, false), EndOfTrack()})}),
         "The piece has more than 10,000 bars, more than one score can hold"},
        {"chunks", Chunks(1, CMidiFileReader::kMaxChunks, 0), Chunks(1, CMidiFileReader::kMaxChunks + 1, 0),
         "The piece has more than 256 tracks, more than one score can hold"},
        // 41 tracks of 4,878 bars are 199,998 bars of a track; one bar more passes 200,000.
        {"bars of all tracks", Chunks(1, 41, bar * 4877), Chunks(1, 41, bar * 4878),
         "The piece has too many bars and tracks for one score"},
        // 256 tracks: 183 bars of each, laid out on 256 staves, stay under 12,000,000; 184 pass it.
        {"bars of all tracks on their staves", Chunks(1, 256, bar * 182), Chunks(1, 256, bar * 183),
         "The piece has too many bars and tracks for one score"},
        // A note held over 3,999 barlines is found again in 7,998,000 steps; over 4,000 in 8,002,000.
        {"a note held over barlines",
         File(0, 96, {Cat({Note(0, 60, true), Note(bar * 4000, 60, false), EndOfTrack()})}),
         File(0, 96, {Cat({Note(0, 60, true), Note(bar * 4001, 60, false), EndOfTrack()})}),
         "The piece holds notes over too many bars for one score"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CReadFile inside(c.inside);
        EXPECT_TRUE(inside.read) << inside.error;
        CReadFile past(c.past);
        EXPECT_FALSE(past.read);
        EXPECT_EQ(past.error, c.error);
    }
}

// A real solo strikes 300 notes in a bar, and converts; two channels of a track strike as many as the bound allows
// each.
TEST(MidiFileTimingTest, ASoloOfThreeHundredNotesInABarReadsAndConverts) {
    CReadFile solo(File(0, 96, {Cat({ChordSolo(), EndOfTrack()})}));
    ASSERT_TRUE(solo.read) << solo.error;
    EXPECT_EQ(NotesInMicroseconds(solo.midi).size(), 300u);
    CScoreOfFile score;
    EXPECT_TRUE(score.Convert(solo.midi));

    CReadFile channels(File(0, 96, {Cat({Struck(2 * CMidiFileReader::kMaxNotesInBar, 2), EndOfTrack()})}));
    EXPECT_TRUE(channels.read) << channels.error;
}

} // namespace midi_file_timing_test
