// The Standard MIDI File reader: how chunks become parts and tracks, how events pair and merge, where bars and
// late time signatures go, and how damaged files are refused.
#include "Source/MIDI/MidiFileReader.h"

#include "Source/MIDI/InstrumentList.h"
#include "Source/MIDI/Midi.h"
#include "Source/MIDI/MidiEvent.h"
#include "Source/MIDI/MidiInstrument.h"
#include "Source/MIDI/MidiMeasure.h"
#include "Source/MIDI/MidiMetaEvent.h"
#include "Source/MIDI/MidiNote.h"
#include "Source/MIDI/MidiPart.h"
#include "Source/MIDI/MidiSysExEvent.h"
#include "Source/MIDI/MidiSystem.h"
#include "Source/MIDI/MidiTempoEvents.h"
#include "Source/MIDI/MidiTextEvents.h"
#include "Source/MIDI/MidiTrack.h"
#include "tests/Source/MIDI/SmfBytes.h"
#include "tests/support/MidiTestDoubles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace midi_file_reader_test {

using namespace nv;
using namespace smf_bytes;

struct Model {
    Model() { m_Midi.CreateMidi(&m_Doc); }
    nvtest::CFakeMidiDocument m_Doc;
    CMidi m_Midi;
};

// Reads the bytes; the reader stays for its error text and position.
std::unique_ptr<CMidiFileReader> Read(Model& model, const Bytes& bytes, bool* ok = nullptr) {
    auto reader = std::make_unique<CMidiFileReader>(static_cast<int>(bytes.size()), bytes.data());
    const bool result = reader->ReadFromBuffer(&model.m_Midi);
    if (ok)
        *ok = result;
    return reader;
}

// The events of a track, one line each: absolute time, kind and the packed first message; a note adds its length.
std::vector<std::string> Events(const CMidiTrack* track) {
    std::vector<std::string> out;
    for (const CMidiMeasure* m = track->GetFirstMeasure(); m; m = m->GetNextMeasure())
        for (const CMidiTrackEvent* e : m->GetEvents()) {
            // The track's end of track has a test of its own.
            if (dynamic_cast<const CMidiDurationEndEvent*>(e) || dynamic_cast<const CMidiMetaEOT*>(e))
                continue;
            const auto* note = dynamic_cast<const CMidiNote*>(e);
            if (note && note->GetPrevTiedNote())
                continue;
            char line[96];
            std::snprintf(line, sizeof line, "%ld %02X %06X", e->GetAbsTime(), e->GetEventType(),
                          e->GetShortMessage(1) & 0xFFFFFF);
            std::string text = line;
            if (note)
                text += " len " + std::to_string(const_cast<CMidiNote*>(note)->GetTotalDuration(MidiTimeReal));
            out.push_back(text);
        }
    return out;
}

// Note-on at the delta on channel 0 with running status left out where asked.
Bytes On(unsigned delta, int key, int velocity, int channel = 0) {
    return Cat({Vlq(delta),
                {static_cast<unsigned char>(0x90 | channel), static_cast<unsigned char>(key),
                 static_cast<unsigned char>(velocity)}});
}

// Note-ons of n keys (over the given number of channels, 64 a channel in turn) at tick 0 whose note-offs are lost.
Bytes NeverEnded(int n, int channels = 4) {
    Bytes out;
    for (int i = 0; i < n; ++i)
        out = Cat({out, On(0, 30 + i % 64, 100, i / 64 % channels)});
    return out;
}

// A file of count chunks: the first with a note at the tick, the others only their end of track.
Bytes ManyChunks(int format, int count, unsigned tick) {
    Bytes out = Cat({Header(format, count, 96), Track(Cat({On(tick, 60, 100), EndOfTrack()}))});
    for (int i = 1; i < count; ++i)
        out = Cat({out, Track(format == 2 ? Cat({On(tick, 60, 100), EndOfTrack()}) : EndOfTrack())});
    return out;
}

// A note of a generated piece: where it starts, its key and channel, and its length; a drum hit written without
// its note-off (off false) has the length the reader is to give it.
struct PieceNote {
    long tick;
    int key;
    int channel;
    long length;
    bool off = true;
};

// The track body of the notes in time order (at one tick the note-offs first), its end of track at the end; the
// events of head (with their deltas) come first.
Bytes NotesBody(const std::vector<PieceNote>& notes, long end, const Bytes& head = {}) {
    struct Timed {
        long tick;
        bool on;
        Bytes bytes;
    };
    std::vector<Timed> events;
    for (const PieceNote& n : notes) {
        const auto key = static_cast<unsigned char>(n.key);
        events.push_back({n.tick, true, {static_cast<unsigned char>(0x90 | n.channel), key, 90}});
        if (n.off)
            events.push_back({n.tick + n.length, false, {static_cast<unsigned char>(0x80 | n.channel), key, 64}});
    }
    std::stable_sort(events.begin(), events.end(),
                     [](const Timed& a, const Timed& b) { return a.tick != b.tick ? a.tick < b.tick : b.on > a.on; });
    // Appended in place: a piece of thousands of notes is made in one pass.
    Bytes out = head;
    long at = 0;
    for (const Timed& e : events) {
        for (const Bytes& part : {Vlq(static_cast<unsigned>(e.tick - at)), e.bytes})
            out.insert(out.end(), part.begin(), part.end());
        at = e.tick;
    }
    const Bytes tail = EndOfTrack(static_cast<unsigned>(end - at));
    out.insert(out.end(), tail.begin(), tail.end());
    return out;
}

// A note a bar every so many bars, each held a quarter, up to the bar given (4/4 at 96 ticks a quarter).
std::vector<PieceNote> SparseTune(int bars, int every) {
    std::vector<PieceNote> notes;
    for (int bar = 0; bar < bars; bar += every)
        notes.push_back({384L * bar, 60 + bar % 12, 0, 96});
    return notes;
}

// Chords of the given number of notes on the third beat of each bar but the last, held into the next bar.
std::vector<PieceNote> Syncopated(int bars, int voices) {
    std::vector<PieceNote> notes;
    for (int bar = 0; bar + 1 < bars; ++bar)
        for (int v = 0; v < voices; ++v)
            notes.push_back({384L * bar + 192, 60 + 4 * v, 0, 384});
    return notes;
}

// A file of one chunk for each track body.
Bytes FileOf(int format, int division, const std::vector<Bytes>& bodies) {
    Bytes out = Header(format, static_cast<int>(bodies.size()), division);
    for (const Bytes& body : bodies) {
        const Bytes chunk = Track(body);
        out.insert(out.end(), chunk.begin(), chunk.end());
    }
    return out;
}

// A drum hit without a note-off sounds up to the next hit of its key on its channel, or to the end.
void HoldHitsToTheNext(std::vector<PieceNote>& notes, long end) {
    for (PieceNote& n : notes) {
        if (n.off)
            continue;
        n.length = end - n.tick;
        for (const PieceNote& other : notes)
            if (other.key == n.key && other.channel == n.channel && other.tick > n.tick)
                n.length = std::min(n.length, other.tick - n.tick);
    }
}

// A drum pattern of note-ons alone on the tenth channel over the bars given: hi-hat eighths, the bass drum on the
// first and third beats, the snare on the second and fourth.
std::vector<PieceNote> DrumHits(int bars) {
    std::vector<PieceNote> notes;
    for (int bar = 0; bar < bars; ++bar)
        for (int eighth = 0; eighth < 8; ++eighth) {
            const long tick = 384L * bar + 48L * eighth;
            notes.push_back({tick, 42, 9, 0, false});
            if (eighth % 2 == 0)
                notes.push_back({tick, eighth % 4 == 0 ? 36 : 38, 9, 0, false});
        }
    HoldHitsToTheNext(notes, 384L * bars);
    return notes;
}

// One chord of six notes every sixteen bars over a drone held throughout.
std::vector<PieceNote> AmbientChords(int bars) {
    std::vector<PieceNote> notes = {{0, 26, 0, 384L * bars}};
    for (int bar = 0; bar < bars; bar += 16)
        for (int key : {50, 54, 57, 62, 66, 69})
            notes.push_back({384L * bar, key + (bar / 16) % 5, 0, 384L * std::min(16, bars - bar)});
    return notes;
}

TEST(MidiFileReaderTest, DamagedFilesAreRefusedWithTheirMessage) {
    const Bytes note = On(0, 60, 100);
    struct Case {
        const char* what;
        Bytes bytes;
        const char* error; // "" for the general message
    };
    const Case cases[] = {
        // A file that was read exists, however short.
        {"seven bytes", Text("MThd\0\0\0"), "This is not MIDI file"},
        {"empty", Bytes(), "This is not MIDI file"},
        {"not MThd", Text("ABCDEFGH"), "This is not MIDI file"},
        {"short header length", Cat({Text("MThd"), Big(5, 4), Bytes(6, 0)}), "This is not MIDI file"},
        {"header words cut", Cat({Text("MThd"), Big(6, 4), Big(1, 2)}), "This is not MIDI file"},
        {"division 0", File(1, 0, {EndOfTrack()}), "This is not MIDI file"},
        // Frames of no ticks count no time.
        {"frames of no ticks", File(1, 0xE700, {EndOfTrack()}), "This is not MIDI file"},
        // 129 bytes that declare 65,535 chunks: refused before a part is made for any.
        {"more chunks than the file holds", Cat({Header(2, 65535, 96), Track(Bytes(107, 0))}),
         "Unexpected end of MIDI file"},
        {"no MTrk", Cat({Header(1, 2, 96), Track(EndOfTrack()), Text("XTrk"), Big(0, 4)}), "Wrong MIDI track header"},
        {"data without status", File(0, 96, {Cat({{0x00, 0x3C, 0x40}, EndOfTrack()})}), "Wrong MIDI status byte"},
        {"status F4", File(0, 96, {Cat({{0x00, 0xF4}, EndOfTrack()})}), "Wrong MIDI status byte"},
        {"meta past the end", File(0, 96, {Cat({{0x00, 0xFF, 0x01, 0x40}, Text("abc")})}),
         "Unexpected end of MIDI file"},
        {"sysex past the chunk", File(0, 96, {Cat({{0x00, 0xF0, 0x10, 0x01}, EndOfTrack()})}),
         "Unexpected end of MIDI file"},
        {"channel data past the chunk", File(0, 96, {Bytes{0x00, 0x90, 0x3C}}), "Unexpected end of MIDI file"},
        {"chunk longer than the file", Cat({Header(0, 1, 96), Track(Cat({note, {0x10, 0x90}}), 4000)}),
         "Unexpected end of MIDI file"},
        {"delta runs off", File(0, 96, {Cat({note, {0x81, 0x82}})}), "Unexpected end of MIDI file"},
        {"five-byte delta", File(0, 96, {Cat({note, {0x81, 0x81, 0x81, 0x81, 0x01, 0x90, 60, 0}})}),
         "Unexpected end of MIDI file"},
        {"RIFF without RMID", Cat({Text("RIFF"), Little(20, 4), Text("WAVE"), Text("data"), Little(0, 4)}), ""},
        {"RIFF without data", Cat({Text("RIFF"), Little(20, 4), Text("RMID"), Text("LIST"), Little(2, 4), {1, 2}}), ""},
        {"RIFF size past the end",
         Cat({Text("RIFF"), Little(20, 4), Text("RMID"), Text("LIST"), Little(0xFFFFFFF0, 4), Text("data")}), ""},
    };
    for (const Case& c : cases) {
        Model model;
        bool ok = true;
        auto reader = Read(model, c.bytes, &ok);
        EXPECT_FALSE(ok) << c.what;
        EXPECT_STREQ(reader->GetError().GetString(), c.error) << c.what;
        EXPECT_EQ(model.m_Midi.GetNumParts(), 0) << c.what;
    }
}

// A tempo, time signature or key signature whose body is too short for its kind holds no value of it (real files
// carry 2-byte time signatures): it is skipped as one without a body is, and the rest of the file reads. A body
// longer than its kind gives its first bytes.
TEST(MidiFileReaderTest, MetaEventsTooShortForTheirKindAreSkipped) {
    struct Case {
        const char* what;
        Bytes event;       // at tick 0, after a tempo of 100 beats a minute and 3/4
        long tempo;        // the tempo in force at the note
        int numerator;     // of the signature in force at the note
        int keySignatures; // key signatures the track keeps
    };
    const Case cases[] = {
        {"tempo of two bytes", {0xFF, 0x51, 0x02, 0x07, 0xA1}, 600000, 3, 0},
        {"tempo of no bytes", {0xFF, 0x51, 0x00}, 600000, 3, 0},
        {"tempo of four bytes", {0xFF, 0x51, 0x04, 0x07, 0xA1, 0x20, 0x00}, 500000, 3, 0},
        {"signature of three bytes", {0xFF, 0x58, 0x03, 2, 2, 24}, 600000, 3, 0},
        {"signature of two bytes", {0xFF, 0x58, 0x02, 2, 2}, 600000, 3, 0},
        {"signature of no bytes", {0xFF, 0x58, 0x00}, 600000, 3, 0},
        {"signature of five bytes", {0xFF, 0x58, 0x05, 2, 2, 24, 8, 0}, 600000, 2, 0},
        {"key signature of one byte", {0xFF, 0x59, 0x01, 0x02}, 600000, 3, 0},
        {"key signature of two bytes", {0xFF, 0x59, 0x02, 0x02, 0x00}, 600000, 3, 1},
        {"port of no bytes", {0xFF, 0x21, 0x00}, 600000, 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Bytes body = Cat({{0x00, 0xFF, 0x51, 0x03},
                                Big(600000, 3),
                                {0x00, 0xFF, 0x58, 0x04, 3, 2, 24, 8, 0x00},
                                c.event,
                                On(0, 60, 100),
                                {0x60, 0x80, 60, 0},
                                EndOfTrack()});
        Model model;
        bool ok = false;
        auto reader = Read(model, File(0, 96, {body}), &ok);
        ASSERT_TRUE(ok) << reader->GetFailureText().GetString();
        CMidiTrack* track = model.m_Midi.GetPart(0)->GetTrack(0);
        CMidiMeasure* first = track->GetFirstMeasure();
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->GetSystem()->GetSignature().m_nNumerator, c.numerator);
        std::vector<long> tempos;
        int notes = 0;
        int keys = 0;
        for (const CMidiTrackEvent* e : first->GetEvents()) {
            if (const auto* tempo = dynamic_cast<const CMidiTempo*>(e))
                tempos.push_back(tempo->GetTempo());
            notes += dynamic_cast<const CMidiNote*>(e) && e->GetEventType() == CMidiTrackEvent::MidiNote;
            keys += dynamic_cast<const CMidiMetaKeySignature*>(e) != nullptr;
        }
        EXPECT_FALSE(tempos.empty());
        EXPECT_EQ(tempos.empty() ? 0 : tempos.back(), c.tempo);
        EXPECT_EQ(notes, 1);
        EXPECT_EQ(keys, c.keySignatures);
    }
}

// A header that counts no track while track chunks follow has lost its count: the chunks it holds are read. A header
// of no tracks with nothing after it is an empty piece.
TEST(MidiFileReaderTest, AHeaderOfNoTracksReadsTheTrackChunksThatFollow) {
    const Bytes a = Cat({On(0, 60, 100), EndOfTrack(10)});
    const Bytes b = Cat({On(0, 62, 100), EndOfTrack(10)});
    for (const int format : {0, 1}) {
        SCOPED_TRACE(format);
        Model model;
        bool ok = false;
        Read(model, Cat({Header(format, 0, 96), Track(a), Track(b), Text("XFIR"), Big(0, 4)}), &ok);
        ASSERT_TRUE(ok);
        ASSERT_EQ(model.m_Midi.GetNumParts(), 1);
        CMidiPart* part = model.m_Midi.GetPart(0);
        ASSERT_EQ(part->GetNumTracks(false), 2);
        EXPECT_EQ(Events(part->GetTrack(0)), (std::vector<std::string>{"0 90 643C90 len 10"}));
        EXPECT_EQ(Events(part->GetTrack(1)), (std::vector<std::string>{"0 90 643E90 len 10"}));
    }
    Model empty;
    bool ok = false;
    Read(empty, Cat({Header(1, 0, 96), Text("XFIR"), Big(0, 4)}), &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(empty.m_Midi.GetNumParts(), 0);
}

// A file that would make more than one score holds (or than its conversion may cost) may be music: it is refused
// with the bound it passes, without a position (no byte of it is at fault).
TEST(MidiFileReaderTest, FilesBeyondWhatAScoreHoldsAreRefusedWithTheBound) {
    const char* bars = "The piece has more than 10,000 bars, more than one score can hold";
    const char* barsAndTracks = "The piece has too many bars and tracks for one score";
    const char* held = "The piece holds notes over too many bars for one score";
    struct Case {
        const char* what;
        Bytes bytes;
        const char* error;
    };
    const Case cases[] = {
        {"a note in bar 10,001", File(0, 96, {Cat({On(384 * 10000, 60, 100), EndOfTrack(96)})}), bars},
        {"a piece of 12,000 bars", File(0, 96, {NotesBody(SparseTune(12000, 100), 384L * 12000)}), bars},
        // One event hours late would make a bar for every bar up to it.
        {"an event hours late", File(0, 96, {Cat({On(0x0FFFFFFF, 60, 100), EndOfTrack()})}), bars},
        // Bars within the bound in each part, beyond it together.
        {"bars of many parts", ManyChunks(2, 3, 384 * 4000), bars},
        {"64 tracks of 3,000 bars", ManyChunks(1, 64, 384 * 2999), barsAndTracks},
        // Fewer bars, but a bar of each of forty tracks for each of them.
        {"bars of many tracks", ManyChunks(1, 41, 384 * 4900), barsAndTracks},
        // Fewer bars of all tracks, but over two hundred staves to lay each of them out on.
        {"bars of very many tracks", ManyChunks(1, 201, 384 * 300), barsAndTracks},
        {"too many chunks", ManyChunks(1, CMidiFileReader::kMaxChunks + 1, 0),
         "The piece has more than 256 tracks, more than one score can hold"},
        // A channel striking more notes in one bar than a file may (its deltas lost, all at one tick); the same
        // number over two channels reads.
        {"too many notes in a bar",
         File(0, 96, {Cat({NeverEnded(CMidiFileReader::kMaxNotesInBar + 1, 1), EndOfTrack()})}),
         "A track of the piece strikes more than 1,024 notes in one bar"},
        // Notes whose ends are lost, all held to an end of track a hundred bars on: 64 chains of a hundred tied
        // pieces, each found again among the 64 notes of its chord.
        {"64 notes held a hundred bars", File(0, 96, {Cat({NeverEnded(64), EndOfTrack(384 * 100)})}), held},
        // One note held so long that finding its pieces again costs more than a conversion may.
        {"a note held 4,500 bars", File(0, 96, {Cat({On(0, 38, 90), EndOfTrack(384 * 4500)})}), held},
        // Four voices syncopated over every barline of 3,100 bars: more bars and ties than a staff's record lists.
        {"ties filling a staff", File(0, 96, {NotesBody(Syncopated(3100, 4), 384L * 3100)}), held},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Model model;
        bool ok = true;
        auto reader = Read(model, c.bytes, &ok);
        EXPECT_FALSE(ok);
        EXPECT_STREQ(reader->GetError().GetString(), c.error);
        EXPECT_STREQ(reader->GetFailureText().GetString(), c.error);
        EXPECT_EQ(model.m_Midi.GetNumParts(), 0);
    }
}

// Music of long held notes and drum tracks of note-ons alone reads with every note at its length, each note cut at
// every barline it crosses.
TEST(MidiFileReaderTest, PiecesOfHeldNotesAndDrumHitsReadWithEveryNote) {
    struct Case {
        const char* what;
        std::vector<std::vector<PieceNote>> tracks;
        long end;
        Bytes head; // meta events of the first track
    };
    std::vector<std::vector<PieceNote>> pads;
    for (int t = 0; t < 24; ++t) {
        pads.emplace_back();
        for (int bar = 0; bar < 300; bar += 2)
            pads.back().push_back({384L * bar, 48 + t + bar % 7, t % 9, 768});
    }
    std::vector<PieceNote> bass;
    for (int quarter = 0; quarter < 800; ++quarter)
        bass.push_back({96L * quarter, 40 + (quarter / 8) % 5, 1, 90});
    const Bytes sixty = {0x00, 0xFF, 0x51, 0x03, 0x0F, 0x42, 0x40}; // a second a quarter
    const Case cases[] = {
        {"24 tracks of string pads over 300 bars, each note held two bars", pads, 384L * 300, {}},
        {"600 bars of six-note chords held 16 bars over a drone", {AmbientChords(600)}, 384L * 600, sixty},
        {"a 32-bar drum loop of note-ons alone", {DrumHits(32)}, 384L * 32, {}},
        {"200 bars of bass and drums, the drums note-ons alone", {bass, DrumHits(200)}, 384L * 200, {}},
        {"a tune up to bar 10,000", {SparseTune(10000, 100)}, 384L * 10000, {}},
        {"a note held 4,000 bars", {{{0, 38, 0, 384L * 4000}}}, 384L * 4000, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Bytes> bodies;
        std::vector<std::string> expected;
        for (const std::vector<PieceNote>& notes : c.tracks) {
            bodies.push_back(NotesBody(notes, c.end, bodies.empty() ? c.head : Bytes()));
            for (const PieceNote& n : notes)
                expected.push_back(std::to_string(n.tick) + " key " + std::to_string(n.key) + " channel " +
                                   std::to_string(n.channel) + " len " + std::to_string(n.length));
        }
        Model model;
        bool ok = false;
        auto reader = Read(model, FileOf(1, 96, bodies), &ok);
        ASSERT_TRUE(ok) << reader->GetError().GetString();
        CMidiPart* part = model.m_Midi.GetPart(0);
        EXPECT_EQ(part->GetNumSystems(), c.end / 384);
        std::vector<std::string> read;
        for (int t = 0; t < part->GetNumTracks(false); ++t)
            for (const CMidiMeasure* m = part->GetTrack(static_cast<unsigned>(t))->GetFirstMeasure(); m;
                 m = m->GetNextMeasure())
                for (CMidiTrackEvent* e : m->GetEvents())
                    if (auto* note = dynamic_cast<CMidiNote*>(e);
                        note && note->GetEventType() == CMidiTrackEvent::MidiNote && !note->GetPrevTiedNote())
                        read.push_back(std::to_string(note->GetAbsTime()) + " key " + std::to_string(note->GetPitch()) +
                                       " channel " + std::to_string(note->GetShortMessage(1) & 0x0F) + " len " +
                                       std::to_string(note->GetTotalDuration(MidiTimeReal)));
        std::sort(expected.begin(), expected.end());
        std::sort(read.begin(), read.end());
        EXPECT_EQ(read, expected);
    }
}

TEST(MidiFileReaderTest, TheFailureTextAddsThePositionInHexadecimal) {
    Model model;
    Bytes bytes = File(0, 96, {Cat({On(0, 60, 100), {0x00, 0xF4}, EndOfTrack()})});
    auto reader = Read(model, bytes);
    EXPECT_STREQ(reader->GetFailureText().GetString(), "Wrong MIDI status byte at position 1C");
    Model other;
    auto general = Read(other, Cat({Text("RIFF"), Little(20, 4), Text("RMIX"), Bytes(8, 0)}));
    EXPECT_STREQ(general->GetFailureText().GetString(), "Error while opening MIDI file at position C");
}

TEST(MidiFileReaderTest, ChunksBecomePartsAndTracksByFormat) {
    const Bytes a = Cat({On(0, 60, 100), EndOfTrack(10)});
    const Bytes b = Cat({On(0, 62, 100), EndOfTrack(10)});
    const Bytes c = Cat({On(0, 64, 100), EndOfTrack(10)});
    {
        Model model;
        bool ok = false;
        Read(model, Header(1, 0, 96), &ok);
        EXPECT_TRUE(ok);
        EXPECT_EQ(model.m_Midi.GetNumParts(), 0);
    }
    {
        Model model;
        bool ok = false;
        Read(model, File(1, 96, {a, b, c}), &ok);
        ASSERT_TRUE(ok);
        ASSERT_EQ(model.m_Midi.GetNumParts(), 1);
        CMidiPart* part = model.m_Midi.GetPart(0);
        ASSERT_EQ(part->GetNumTracks(false), 3);
        EXPECT_TRUE(part->GetTrack(0)->IsTempoTrack());
        EXPECT_EQ(Events(part->GetTrack(0)), (std::vector<std::string>{"0 90 643C90 len 10"}));
        EXPECT_EQ(Events(part->GetTrack(1)), (std::vector<std::string>{"0 90 643E90 len 10"}));
        EXPECT_EQ(Events(part->GetTrack(2)), (std::vector<std::string>{"0 90 644090 len 10"}));
        EXPECT_TRUE(model.m_Midi.IsSplitDone());
        EXPECT_EQ(model.m_Midi.GetDivision(), 96);
    }
    {
        Model model;
        bool ok = false;
        Read(model, File(2, 96, {a, b, c}), &ok);
        ASSERT_TRUE(ok);
        ASSERT_EQ(model.m_Midi.GetNumParts(), 3);
        const int keys[3] = {0x3E, 0x40, 0x3C}; // chunks 2, 3, 1
        for (int p = 0; p < 3; ++p) {
            const std::vector<std::string> events = Events(model.m_Midi.GetPart(p)->GetTrack(0));
            ASSERT_EQ(events.size(), 1u);
            EXPECT_EQ(std::stoi(events[0].substr(7, 2), nullptr, 16), keys[p]) << p;
        }
    }
    {
        Model model;
        bool ok = false;
        Read(model, File(0, 96, {a}), &ok);
        ASSERT_TRUE(ok);
        EXPECT_FALSE(model.m_Midi.IsSplitDone());
        EXPECT_EQ(model.m_Midi.GetPart(0)->GetNumTracks(false), 1);
    }
}

TEST(MidiFileReaderTest, RunningStatusContinuesAcrossMetaAndSystemExclusive) {
    Model model;
    bool ok = false;
    const Bytes body = Cat({On(0, 60, 100),
                            {0x10, 0xFF, 0x01, 0x02, 'h', 'i'},
                            {0x00, 62, 90},
                            {0x10, 0xF0, 0x02, 0x7E, 0xF7},
                            {0x00, 64, 80},
                            {0x10, 60, 0},
                            {0x00, 62, 0},
                            {0x00, 64, 0},
                            EndOfTrack()});
    Read(model, File(0, 96, {body}), &ok);
    ASSERT_TRUE(ok);
    const std::vector<std::string> events = Events(model.m_Midi.GetPart(0)->GetTrack(0));
    EXPECT_EQ(events, (std::vector<std::string>{"0 90 643C90 len 48", "16 FF 000000", "16 90 5A3E90 len 32",
                                                "32 F0 000000", "32 90 504090 len 16"}));
}

// A note ends with its key's note-off, or where its key is struck again on its channel (a player's key can't sound
// twice, and a drum track of note-ons alone holds each hit up to the next of its key), or at its track's end; a
// note ended without a note-off is released as fast as it was struck.
TEST(MidiFileReaderTest, NoteOffsStrikesAndTheTracksEndEndTheNotesOfTheirKey) {
    struct Case {
        const char* what;
        Bytes body;
        std::vector<std::string> events;
        std::vector<int> releases;
    } cases[] = {
        // The strike at 10 ends the first note; the note-off ends the second; a note-off (or a note-on of
        // velocity 0) with nothing open is dropped; the end of the track ends what still sounds.
        {"a key struck again",
         Cat({On(0, 60, 100),
              On(10, 60, 50),
              {0x10, 0x80, 60, 33},
              {0x10, 0x90, 60, 0},
              {0x00, 0x80, 61, 10},
              On(0, 70, 77),
              EndOfTrack(40)}),
         {"0 90 643C90 len 10", "10 90 323C90 len 16", "42 90 4D4690 len 40"},
         {100, 33, 77}},
        // Many files write the next note-on of a key before the note-off of the note it follows, at one tick: that
        // note-off is the ended note's, and the second note lasts to its own.
        {"a note-off after the strike that ended its note",
         Cat({On(0, 60, 100), On(96, 60, 90), {0x00, 0x80, 60, 20}, {0x60, 0x80, 60, 30}, EndOfTrack()}),
         {"0 90 643C90 len 96", "96 90 5A3C90 len 96"},
         {100, 30}},
        // Two notes of one key struck at one tick (two voices in unison) end last-in first-out.
        {"notes struck together",
         Cat({On(0, 60, 100), On(0, 60, 50), {0x10, 0x80, 60, 33}, {0x10, 0x80, 60, 34}, EndOfTrack()}),
         {"0 90 643C90 len 32", "0 90 323C90 len 16"},
         {34, 33}},
        // Drum hits without note-offs: each up to the next hit of its key, the last ones up to the track's end.
        {"drum hits of note-ons alone",
         Cat({On(0, 36, 100, 9), On(0, 42, 80, 9), On(48, 42, 81, 9), On(48, 42, 82, 9), On(0, 36, 101, 9),
              EndOfTrack(96)}),
         {"0 90 642499 len 96", "0 90 502A99 len 48", "48 90 512A99 len 48", "96 90 522A99 len 96",
          "96 90 652499 len 96"},
         {100, 80, 81, 82, 101}},
        // The key struck on another channel is another key.
        {"another channel",
         Cat({On(0, 60, 100), On(10, 60, 90, 1), EndOfTrack(10)}),
         {"0 90 643C90 len 20", "10 90 5A3C91 len 10"},
         {100, 90}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Model model;
        bool ok = false;
        Read(model, File(0, 96, {c.body}), &ok);
        ASSERT_TRUE(ok);
        CMidiTrack* track = model.m_Midi.GetPart(0)->GetTrack(0);
        EXPECT_EQ(Events(track), c.events);
        std::vector<int> releases;
        for (const CMidiTrackEvent* e : track->GetFirstMeasure()->GetEvents())
            if (auto* note = dynamic_cast<const CMidiNote*>(e))
                releases.push_back(note->GetOffVelocity());
        EXPECT_EQ(releases, c.releases);
    }
}

TEST(MidiFileReaderTest, NoteOffsEndOnlyNotesOfTheirOwnTrack) {
    // Two tracks play one key on one channel, the second a beat later; each note-off (and each end of track)
    // ends the note of its own track, whatever the other track has open.
    struct Case {
        const char* what;
        Bytes first;
        Bytes second;
        std::vector<std::string> firstEvents;
        std::vector<std::string> secondEvents;
    } cases[] = {
        {"note-offs",
         Cat({On(0, 60, 100), {0x60, 0x80, 60, 64}, EndOfTrack()}),
         Cat({On(48, 60, 90), {0x60, 0x90, 60, 0}, EndOfTrack()}),
         {"0 90 643C90 len 96"},
         {"48 90 5A3C90 len 96"}},
        {"one ends with its track",
         Cat({On(0, 60, 100), EndOfTrack(96)}),
         Cat({On(48, 60, 90), {0x81, 0x10, 0x80, 60, 64}, EndOfTrack()}),
         {"0 90 643C90 len 96"},
         {"48 90 5A3C90 len 144"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Model model;
        bool ok = false;
        Read(model, File(1, 96, {c.first, c.second}), &ok);
        ASSERT_TRUE(ok);
        CMidiPart* part = model.m_Midi.GetPart(0);
        EXPECT_EQ(Events(part->GetTrack(0)), c.firstEvents);
        EXPECT_EQ(Events(part->GetTrack(1)), c.secondEvents);
    }
}

TEST(MidiFileReaderTest, ANoteEndingAtTheLastBarlineMakesNoBarAfterIt) {
    // Two bars of 4/4 at 96 ticks a quarter; the note ends with the piece, before the end of track.
    Model model;
    bool ok = false;
    Read(model, File(0, 96, {Cat({On(0, 60, 100), {0x86, 0x00, 0x80, 60, 64}, EndOfTrack()})}), &ok);
    ASSERT_TRUE(ok);
    CMidiPart* part = model.m_Midi.GetPart(0);
    EXPECT_EQ(part->GetNumSystems(), 2);
    EXPECT_EQ(Events(part->GetTrack(0)), (std::vector<std::string>{"0 90 643C90 len 768"}));
}

// A note whose end is lost ends with its track, cut into one piece a bar it reaches; within the caps a file keeps
// its long notes.
TEST(MidiFileReaderTest, NotesLeftOpenEndAtTheirTracksEndInOnePieceABar) {
    Model model;
    bool ok = false;
    // 384-tick bars: from tick 100 to the end of track at 100 + 3 x 384 + 50 each note crosses three barlines.
    auto reader = Read(model, File(0, 96, {Cat({On(100, 60, 100), NeverEnded(2), EndOfTrack(3 * 384 + 50)})}), &ok);
    ASSERT_TRUE(ok) << reader->GetError().GetString();
    CMidiPart* part = model.m_Midi.GetPart(0);
    EXPECT_EQ(part->GetNumSystems(), 4);
    std::vector<CMidiNote*> heads;
    for (CMidiTrackEvent* e : part->GetTrack(0)->GetFirstMeasure()->GetEvents())
        if (auto* note = dynamic_cast<CMidiNote*>(e); note && note->GetEventType() == CMidiTrackEvent::MidiNote)
            heads.push_back(note);
    ASSERT_EQ(heads.size(), 3u);
    for (CMidiNote* head : heads) {
        int pieces = 0;
        for (CMidiNote* piece = head; piece; piece = piece->GetNextTiedNote())
            ++pieces;
        EXPECT_EQ(pieces, 4);
        EXPECT_EQ(head->GetTotalDuration(MidiTimeReal), 3 * 384 + 50);
        EXPECT_EQ(head->GetOffVelocity(), 100); // released as it was struck
    }
}

// An orchestral file of forty tracks and eight hundred bars is well inside what a file may make.
TEST(MidiFileReaderTest, AnOrchestralFileOfFortyTracksAndEightHundredBarsReads) {
    Model model;
    bool ok = false;
    auto reader = Read(model, ManyChunks(1, 41, 384 * 799), &ok);
    ASSERT_TRUE(ok) << reader->GetError().GetString();
    ASSERT_EQ(model.m_Midi.GetNumParts(), 1);
    EXPECT_EQ(model.m_Midi.GetPart(0)->GetNumSystems(), 800);
}

// The most chunks a file may hold make as many parts, each numbered in its place and after the tracks before it;
// notes up to the most a bar may hold read.
TEST(MidiFileReaderTest, TheMostChunksAFileMayHoldMakeTheirPartsInOrder) {
    Model model;
    bool ok = false;
    const int count = CMidiFileReader::kMaxChunks;
    auto reader = Read(model, ManyChunks(2, count, 0), &ok);
    ASSERT_TRUE(ok) << reader->GetError().GetString();
    ASSERT_EQ(model.m_Midi.GetNumParts(), count);
    for (int i = 0; i < count; ++i) {
        const CMidiPart* part = model.m_Midi.GetPart(i);
        ASSERT_EQ(part->GetIndex(), i);
        ASSERT_EQ(part->GetFirstTrackNumber(), i);
        ASSERT_EQ(model.m_Midi.FindPart(part), i);
    }
    Model notes;
    Read(notes, File(0, 96, {Cat({NeverEnded(2 * CMidiFileReader::kMaxNotesInBar, 2), EndOfTrack()})}), &ok);
    EXPECT_TRUE(ok);
}

TEST(MidiFileReaderTest, CoarseAndFineControllersAtOneTickMerge) {
    Model model;
    bool ok = false;
    const Bytes body = Cat({{0x00, 0xB0, 7, 100}, {0x00, 39, 5}, {0x00, 10, 64}, {0x05, 42, 3}, EndOfTrack()});
    Read(model, File(0, 96, {body}), &ok);
    ASSERT_TRUE(ok);
    std::vector<std::pair<int, int>> controls;
    for (const CMidiTrackEvent* e : model.m_Midi.GetPart(0)->GetTrack(0)->GetFirstMeasure()->GetEvents())
        if (auto* control = dynamic_cast<const CMidiControlEvent*>(e))
            controls.emplace_back(control->GetControllerNumber(), control->GetValue());
    // 7 takes 39 as its low half; 42 comes a tick after 10 and stays itself.
    EXPECT_EQ(controls, (std::vector<std::pair<int, int>>{{7, 100 * 128 + 5}, {10, 64 * 128}, {42, 3}}));
}

TEST(MidiFileReaderTest, ChannelsGetInstrumentsAndProgramsMakeNewOnes) {
    Model model;
    bool ok = false;
    const Bytes body = Cat({{0x00, 0xC0, 5},
                            On(0, 60, 100),
                            {0x00, 0xC0, 5},
                            {0x00, 0xC0, 7},
                            On(0, 62, 100),
                            On(0, 36, 100, 9),
                            EndOfTrack(10)});
    Read(model, File(0, 96, {body}), &ok);
    ASSERT_TRUE(ok);
    std::vector<CMidiNote*> notes;
    for (const CMidiTrackEvent* e : model.m_Midi.GetPart(0)->GetTrack(0)->GetFirstMeasure()->GetEvents())
        if (auto* note = dynamic_cast<const CMidiNote*>(e))
            notes.push_back(const_cast<CMidiNote*>(note));
    ASSERT_EQ(notes.size(), 3u);
    CMidiInstrument* first = notes[0]->GetInstrument();
    CMidiInstrument* second = notes[1]->GetInstrument();
    CMidiInstrument* drums = notes[2]->GetInstrument();
    ASSERT_TRUE(first && second && drums);
    EXPECT_NE(first, second);
    EXPECT_EQ(first->GetBasicInstrument(), 5);
    EXPECT_EQ(second->GetBasicInstrument(), 7);
    EXPECT_EQ(second->GetChannel(), 0);
    EXPECT_FALSE(first->GetOwnPercussion());
    EXPECT_TRUE(drums->GetOwnPercussion());
    EXPECT_EQ(drums->GetChannel(), 9);
}

// A program change whose data byte has its top bit set carries no program (the byte is a status byte in the
// stream): the channel keeps the program it had, and the events after it read in their places, running status and
// all.
TEST(MidiFileReaderTest, AProgramChangeWithAStatusByteForItsProgramChangesNothing) {
    for (const unsigned char damaged : {0xFF, 0x80, 0xC5}) {
        SCOPED_TRACE(static_cast<int>(damaged));
        Model model;
        bool ok = false;
        const Bytes body = Cat({{0x00, 0xC0, 40},
                                On(0, 60, 100),
                                {0x60, 0xC0, damaged},
                                On(0, 62, 100),
                                {0x60, 0xC0, 41},
                                {0x00, 42}, // running status: a program change again
                                On(0, 64, 100),
                                EndOfTrack(0x60)});
        Read(model, File(0, 96, {body}), &ok);
        ASSERT_TRUE(ok);
        std::vector<int> programs;
        std::vector<int> notePrograms;
        for (const CMidiTrackEvent* e : model.m_Midi.GetPart(0)->GetTrack(0)->GetFirstMeasure()->GetEvents()) {
            if (const auto* change = dynamic_cast<const CMidiProgramChange*>(e))
                programs.push_back(change->GetInstrumentType());
            if (const auto* note = dynamic_cast<const CMidiNote*>(e); note && note->GetInstrument())
                notePrograms.push_back(note->GetInstrument()->GetBasicInstrument());
        }
        EXPECT_EQ(programs, (std::vector<int>{40, 41, 42}));
        EXPECT_EQ(notePrograms, (std::vector<int>{40, 40, 42}));
    }
}

TEST(MidiFileReaderTest, LateTimeSignaturesStartTheNextBar) {
    // 4/4 at division 96: bars of 384 ticks.
    Bytes sig = {0xFF, 0x58, 0x04, 3, 2, 24, 8};
    struct Case {
        unsigned at;
        long barStart; // where the signature lands
    };
    for (const Case& c : {Case{288, 384}, Case{192, 0}, Case{193, 384}}) {
        Model model;
        bool ok = false;
        const Bytes body = Cat({On(0, 60, 100), {0x00, 0x80, 60, 64}, Vlq(c.at), sig, On(10, 62, 100), EndOfTrack(10)});
        Read(model, File(0, 96, {body}), &ok);
        ASSERT_TRUE(ok) << c.at;
        CMidiPart* part = model.m_Midi.GetPart(0);
        const CMidiSystem* landed = part->GetSystemForTime(c.barStart, false);
        ASSERT_NE(landed->GetSignatureEvent(), nullptr) << c.at;
        EXPECT_EQ(landed->GetSignatureEvent()->GetTime(), 0) << c.at;
        EXPECT_EQ(landed->GetNumerator(), 3) << c.at;
        // The note after the signature sits in the bar that holds its time, never at a negative time.
        for (const CMidiMeasure* m = part->GetTrack(0)->GetFirstMeasure(); m; m = m->GetNextMeasure())
            for (const CMidiTrackEvent* e : m->GetEvents()) {
                EXPECT_GE(e->GetTime(), 0) << c.at;
                EXPECT_LE(e->GetTime(), m->GetMeasureDuration()) << c.at;
            }
        const std::vector<std::string> events = Events(part->GetTrack(0));
        const std::string later = std::to_string(c.at + 10) + " 90 643E90 len 10";
        EXPECT_NE(std::find(events.begin(), events.end(), later), events.end()) << c.at;
    }
}

TEST(MidiFileReaderTest, EqualTicksReadInChunkOrder) {
    Model model;
    bool ok = false;
    const Bytes tempo = Cat({{0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20}, EndOfTrack(5)});
    const Bytes notes = Cat({On(0, 60, 100), {0x05, 0x80, 60, 64}, EndOfTrack()});
    Read(model, File(1, 96, {tempo, notes}), &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(Events(model.m_Midi.GetPart(0)->GetTrack(0)), (std::vector<std::string>{"0 FF 07A120"}));
    EXPECT_EQ(Events(model.m_Midi.GetPart(0)->GetTrack(1)), (std::vector<std::string>{"0 90 643C90 len 5"}));
}

TEST(MidiFileReaderTest, ARiffFileSkipsItsOtherSubChunks) {
    const Bytes smf = File(0, 96, {Cat({On(0, 60, 100), EndOfTrack(8)})});
    for (unsigned size : {3u, 4u}) {
        Model model;
        bool ok = false;
        const Bytes riff =
            Cat({Text("RIFF"), Little(static_cast<unsigned>(smf.size()) + 20 + size, 4), Text("RMID"), Text("LIST"),
                 Little(size, 4), Bytes(size, 0x55), Text("data"), Little(static_cast<unsigned>(smf.size()), 4), smf});
        Read(model, riff, &ok);
        ASSERT_TRUE(ok) << size;
        EXPECT_EQ(Events(model.m_Midi.GetPart(0)->GetTrack(0)), (std::vector<std::string>{"0 90 643C90 len 8"}));
    }
}

TEST(MidiFileReaderTest, AReaderReadsASecondTimeAsItReadTheFirst) {
    // The instruments and open notes of the first read belong to a model that is gone by the second.
    const Bytes bytes = File(0, 96, {Cat({On(0, 60, 100), On(0, 62, 90), {0x10, 0x80, 60, 64}, EndOfTrack(20)})});
    CMidiFileReader reader(static_cast<int>(bytes.size()), bytes.data());
    {
        Model first;
        ASSERT_TRUE(reader.ReadFromBuffer(&first.m_Midi));
    }
    Model second;
    ASSERT_TRUE(reader.ReadFromBuffer(&second.m_Midi));
    CMidiTrack* track = second.m_Midi.GetPart(0)->GetTrack(0);
    EXPECT_EQ(Events(track), (std::vector<std::string>{"0 90 643C90 len 16", "0 90 5A3E90 len 36"}));
    for (const CMidiTrackEvent* e : track->GetFirstMeasure()->GetEvents())
        if (auto* note = dynamic_cast<const CMidiNote*>(e)) {
            ASSERT_NE(note->GetInstrument(), nullptr);
            EXPECT_EQ(note->GetInstrument()->GetChannel(), 0);
        }
}

TEST(MidiFileReaderTest, AFileThatCannotBeOpenedDoesNotExist) {
    Model model;
    CMidiFileReader reader(CString("/nonexistent/folder/a.mid"));
    EXPECT_FALSE(reader.ReadFromDisk(&model.m_Midi));
    EXPECT_STREQ(reader.GetError().GetString(), "MIDI File does not exist.");
}

// One event of a track for the test below, from which both the file's bytes and the same model built by the
// reader's placing members are made. Ticks are absolute; a channel event leaves its status byte out (running
// status) unless asked.
struct Step {
    enum Kind { On, Off, Control, Program, Text, SysEx, End } kind;
    unsigned tick;
    int a = 0; // key, controller or program
    int b = 0; // velocity or value
    bool status = true;
};

Bytes TrackBytes(const std::vector<Step>& steps) {
    Bytes out;
    unsigned last = 0;
    for (const Step& s : steps) {
        out = Cat({out, Vlq(s.tick - last)});
        last = s.tick;
        const auto a = static_cast<unsigned char>(s.a);
        const auto b = static_cast<unsigned char>(s.b);
        switch (s.kind) {
        case Step::On:
        case Step::Off:
        case Step::Control:
            if (s.status)
                out.push_back(s.kind == Step::On ? 0x90 : s.kind == Step::Off ? 0x80 : 0xB0);
            out = Cat({out, {a, b}});
            break;
        case Step::Program:
            out = Cat({out, {0xC0, a}});
            break;
        case Step::Text:
            out = Cat({out, {0xFF, 0x01, 0x02, 't', 'x'}});
            break;
        case Step::SysEx:
            out = Cat({out, {0xF0, 0x03, 0x7E, 0x01, 0xF7}});
            break;
        case Step::End:
            out = Cat({out, {0xFF, 0x2F, 0x00}});
            break;
        }
    }
    return out;
}

// The same events put into the track one at a time through AddEvent and SetDuration, each note with its end event
// from the start, moved as its length is set: notes pair with their ends as the reader pairs them.
void PlaceSteps(CMidiFileReader& placer, CMidi& midi, CMidiTrack* track, const std::vector<Step>& steps) {
    std::vector<CMidiNote*> open[128];
    auto end = [&](CMidiNote* note, long t, int release) {
        note->SetOffVelocity(release, false);
        ASSERT_TRUE(placer.SetDuration(note, t - note->GetAbsTime(), track));
        note->SetOffVelocity(release, true);
    };
    for (const Step& s : steps) {
        const long t = s.tick;
        if ((s.kind == Step::On && s.b == 0) || s.kind == Step::Off) {
            if (!open[s.a].empty()) {
                end(open[s.a].back(), t, s.b == 0 ? 64 : s.b);
                open[s.a].pop_back();
            }
            continue;
        }
        CMidiTrackEvent* event = nullptr;
        switch (s.kind) {
        case Step::On: {
            // A key struck again ends what it sounds since an earlier tick, released as fast as it was struck.
            std::vector<CMidiNote*>& sounding = open[s.a];
            for (auto it = sounding.begin(); it != sounding.end();) {
                if ((*it)->GetAbsTime() < t) {
                    end(*it, t, (*it)->GetVelocity());
                    it = sounding.erase(it);
                } else {
                    ++it;
                }
            }
            auto* note = new CMidiNote(midi.GenID(), CMidiTrackEvent::MidiNote);
            note->SetPitch(s.a);
            note->SetVelocities(s.b, s.b, false);
            open[s.a].push_back(note);
            event = note;
            break;
        }
        case Step::Control: {
            auto* control = new CMidiControlEvent(midi.GenID());
            control->SetControllerNumber(s.a);
            if (control->IsMSB())
                control->SetMSBValue(s.b);
            else
                control->SetLSBValue(s.b);
            event = control;
            break;
        }
        case Step::Program: {
            auto* change = new CMidiProgramChange(midi.GenID());
            change->SetInstrumentType(static_cast<unsigned char>(s.a));
            event = change;
            break;
        }
        case Step::Text:
            event = new CMidiMetaText(midi.GenID(), CMidiMetaEvent::MetaText);
            break;
        case Step::SysEx:
            event = new CMidiSysExEvent(midi.GenID());
            break;
        default:
            // What still sounds ends with the track, released as fast as it was struck.
            for (std::vector<CMidiNote*>& notes : open) {
                for (CMidiNote* note : notes)
                    end(note, t, note->GetVelocity());
                notes.clear();
            }
            track->SetEOT(t);
            continue;
        }
        ASSERT_TRUE(placer.AddEvent(t, track, event));
    }
}

// Every event of the track in its measure's order: the bar, the time, the kind, and for notes and their ends what
// ties them together.
std::vector<std::string> Layout(const CMidiTrack* track) {
    std::vector<std::string> out;
    int bar = 0;
    for (const CMidiMeasure* m = track->GetFirstMeasure(); m; m = m->GetNextMeasure(), ++bar)
        for (const CMidiTrackEvent* e : m->GetEvents()) {
            std::string line = std::to_string(bar) + " " + std::to_string(e->GetTime()) + " " +
                               std::to_string(e->GetEventType()) + "/" + std::to_string(e->GetEventSubType());
            if (const auto* note = dynamic_cast<const CMidiNote*>(e))
                line += " key " + std::to_string(note->GetPitch()) + " vel " + std::to_string(note->GetVelocity()) +
                        " off " + std::to_string(note->GetOffVelocity()) + " len " +
                        std::to_string(note->GetDuration()) + (note->GetPrevTiedNote() ? " <" : "") +
                        (note->GetNextTiedNote() ? " >" : "") + (note->GetEnd() ? " ends" : "");
            if (const auto* end = dynamic_cast<const CMidiDurationEndEvent*>(e)) {
                auto* owner = dynamic_cast<CMidiNote*>(end->GetOwner());
                line += owner ? " end of " + std::to_string(owner->GetPitch()) + " from " +
                                    std::to_string(owner->GetFirstTiedNote()->GetAbsTime())
                              : " end of nothing";
            }
            out.push_back(line);
        }
    return out;
}

TEST(MidiFileReaderTest, AReadModelIsTheOneThatPlacingEachEventInTurnMakes) {
    // Bars of 480 ticks. Overlapping notes of one key, note-offs as note-ons of velocity 0 and as note-offs, events
    // of several kinds at one tick (a note that ends where it starts among them), running status on across meta
    // and system-exclusive events, notes across one and two barlines, one ending at a barline, one that its key
    // struck again ends in the bar after, one that the end of track ends; and a second track playing the same key
    // at the same ticks, sustain pedals at one tick, and two notes ending together in a bar of their own.
    const std::vector<Step> first = {
        {Step::On, 0, 60, 100},
        {Step::Control, 0, 10, 64},
        {Step::Program, 0, 5},
        {Step::On, 0, 64, 80},
        {Step::Text, 0},
        {Step::On, 0, 60, 70, false},
        {Step::On, 100, 60, 0, false},
        {Step::On, 100, 67, 90, false},
        {Step::On, 100, 67, 0, false},
        {Step::SysEx, 100},
        {Step::On, 100, 64, 0, false},
        {Step::Off, 380, 60, 33},
        {Step::On, 380, 62, 96},
        {Step::On, 680, 62, 0, false},
        {Step::On, 680, 72, 70, false},
        {Step::On, 1000, 72, 55, false},
        {Step::On, 1380, 72, 0, false},
        {Step::On, 1380, 74, 50, false},
        {Step::On, 1440, 74, 0, false},
        {Step::On, 1440, 76, 40, false},
        {Step::End, 1500},
    };
    const std::vector<Step> second = {
        {Step::On, 50, 60, 90},
        {Step::Text, 100},
        {Step::On, 100, 60, 0},
        {Step::On, 100, 60, 30, false},
        {Step::Control, 100, 7, 99},
        {Step::On, 480, 60, 0},
        {Step::Control, 480, 64, 127},
        {Step::Control, 480, 64, 0, false},
        {Step::Control, 480, 64, 90, false},
        {Step::On, 480, 61, 20},
        {Step::On, 500, 61, 0, false},
        {Step::On, 1000, 65, 80, false},
        {Step::On, 1000, 66, 80, false},
        {Step::On, 1100, 65, 0, false},
        {Step::On, 1100, 66, 0, false},
        {Step::End, 1200},
    };
    Model read;
    bool ok = false;
    Read(read, File(1, 120, {TrackBytes(first), TrackBytes(second)}), &ok);
    ASSERT_TRUE(ok);
    CMidiPart* part = read.m_Midi.GetPart(0);
    ASSERT_EQ(part->GetNumTracks(false), 2);

    nvtest::CMidiTestModel placed(0, 1);
    CMidiFileReader placer(0, nullptr);
    PlaceSteps(placer, placed.m_Midi, placed.Track(0), first);
    PlaceSteps(placer, placed.m_Midi, placed.Track(1), second);

    EXPECT_EQ(part->GetNumSystems(), placed.m_pPart->GetNumSystems());
    for (int t = 0; t < 2; ++t) {
        SCOPED_TRACE(t);
        const std::vector<std::string> layout = Layout(part->GetTrack(static_cast<unsigned>(t)));
        EXPECT_EQ(layout, Layout(placed.Track(t)));
        // Each note and each piece of a tied one is there, with one end event per chain.
        const auto ends = std::count_if(layout.begin(), layout.end(),
                                        [](const std::string& line) { return line.find(" end of ") != line.npos; });
        EXPECT_EQ(ends, t == 0 ? 9 : 5);
    }
}

// The reader's placing members on their own: an event goes into the bar that holds its time (bars made), a late
// time signature is not moved; a length makes the bars its note reaches; beyond the cap nothing is placed.
TEST(MidiFileReaderTest, AddEventAndSetDurationPlaceWithoutTheSignatureRule) {
    nvtest::CMidiTestModel model(2, 1); // 480-tick bars
    CMidiTrack* track = model.Track(1);
    CMidiFileReader reader(0, nullptr);
    auto* bend = new CMidiPitchBend(900);
    ASSERT_TRUE(reader.AddEvent(1000, track, bend));
    EXPECT_EQ(model.m_pPart->GetNumSystems(), 3);
    EXPECT_EQ(bend->GetMeasure(), model.Measure(1, 2));
    EXPECT_EQ(bend->GetTime(), 40);
    auto* late = new CMidiTimeSignature(901);
    ASSERT_TRUE(reader.AddEvent(400, model.Track(0), late));
    EXPECT_EQ(late->GetMeasure(), model.Measure(0, 0));

    auto* note = new CMidiNote(902, 60, 90, 0, 10);
    ASSERT_TRUE(reader.AddEvent(1300, track, note));
    ASSERT_TRUE(reader.SetDuration(note, 620, track));
    EXPECT_EQ(model.m_pPart->GetNumSystems(), 4); // 1300 + 620 ends exactly at the fourth bar's end
    EXPECT_EQ(note->GetTotalDuration(MidiTimeReal), 620);
    EXPECT_EQ(note->GetDuration(), 140);

    auto* far = new CMidiPitchBend(903);
    EXPECT_FALSE(reader.AddEvent(480L * CMidiFileReader::kMaxSystems + 5, track, far));
    EXPECT_EQ(far->GetMeasure(), nullptr);
    delete far;
}

} // namespace midi_file_reader_test
