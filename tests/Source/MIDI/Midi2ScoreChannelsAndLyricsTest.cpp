// MIDI files into notation with the dialog's defaults, as far as instruments and lyrics go: a track that plays on
// several channels becomes a staff per channel (drums on a percussion staff), a program change inside a track
// becomes the score's program-change symbol and plays again where the file had it, the staff plays the program in
// force at its first note, lyrics of a track without notes, or of a staff that plays nothing at their time, are sung
// on a staff that plays (one of the same track first), syllables that the grid merges onto one chord are joined
// there, with no space doubled, and syllables at one tick are verses on the chord's lyric lines, all written back.
// Files are 4/4 at 480 ticks a quarter unless told.
#include "Source/MIDI/Midi.h"
#include "Source/MIDI/Midi2Score.h"
#include "Source/MIDI/Midi2ScoreOptions.h"
#include "Source/MIDI/MidiDocument.h"
#include "Source/MIDI/MidiEvent.h"
#include "Source/MIDI/MidiFileReader.h"
#include "Source/MIDI/MidiFileWriter.h"
#include "Source/MIDI/MidiInstrument.h"
#include "Source/MIDI/MidiMeasure.h"
#include "Source/MIDI/MidiNote.h"
#include "Source/MIDI/MidiPart.h"
#include "Source/MIDI/MidiSystem.h"
#include "Source/MIDI/MidiTextEvents.h"
#include "Source/MIDI/MidiTrack.h"
#include "Source/Mac/MacMFC/Threads/ProgressInterface.h"
#include "Source/Operations/OperationDocument.h"
#include "Source/Score/LyricSyllabe.h"
#include "Source/Score/Measure.h"
#include "Source/Score/MidiChunk.h"
#include "Source/Score/Part.h"
#include "Source/Score/Score.h"
#include "Source/Score/Staff.h"
#include "Source/Score/SystemManager.h"
#include "Source/Score/VerticalEvent.h"
#include "tests/Source/MIDI/ScoreMidiDocument.h"
#include "tests/Source/MIDI/SmfBytes.h"
#include "tests/support/MidiDocumentDouble.h"
#include "tests/support/ScoreDocumentDouble.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace midi2_score_channels_and_lyrics_test {

using namespace nv;
using namespace smf_bytes;

constexpr long kBar = 1920;

// A score document with the score's MIDI model, which follows the score.
class CRenderedScore : public nvtest::CScoreMidiDocument {
public:
    CSystemManager* Staves() { return m_Score.GetPart(0)->GetSystemManager(); }
};

// One event of a track at its absolute tick; a track's events are written in tick order, equal ticks as listed.
struct CEvent {
    long tick;
    Bytes bytes;
};

CEvent On(long tick, int channel, int key) {
    return {tick, {static_cast<unsigned char>(0x90 | channel), static_cast<unsigned char>(key), 90}};
}
CEvent Off(long tick, int channel, int key) {
    return {tick, {static_cast<unsigned char>(0x80 | channel), static_cast<unsigned char>(key), 0}};
}
CEvent Program(long tick, int channel, int program) {
    return {tick, {static_cast<unsigned char>(0xC0 | channel), static_cast<unsigned char>(program)}};
}
CEvent Lyric(long tick, const std::string& text) {
    return {tick, Cat({{0xFF, 0x05}, Vlq(static_cast<unsigned>(text.size())), Text(text)})};
}
// A note of the given length, its on and its off.
void Note(std::vector<CEvent>& events, long tick, long length, int channel, int key) {
    events.push_back(On(tick, channel, key));
    events.push_back(Off(tick + length, channel, key));
}

Bytes Body(std::vector<CEvent> events, long end) {
    std::stable_sort(events.begin(), events.end(), [](const CEvent& a, const CEvent& b) { return a.tick < b.tick; });
    Bytes body;
    long at = 0;
    for (const CEvent& e : events) {
        body = Cat({body, Vlq(static_cast<unsigned>(e.tick - at)), e.bytes});
        at = e.tick;
    }
    return Cat({body, EndOfTrack(static_cast<unsigned>(std::max(0L, end - at)))});
}

// The conductor track: 120 beats a minute in 4/4 (or as many quarters a bar as told), and what else it is given.
Bytes Conductor(std::vector<CEvent> events, long end, unsigned char quarters = 4) {
    events.insert(events.begin(), {0, Cat({{0xFF, 0x51, 0x03}, Big(500000, 3)})});
    events.insert(events.begin() + 1, {0, {0xFF, 0x58, 0x04, quarters, 2, 24, 8}});
    return Body(std::move(events), end);
}

// The file read and converted with the dialog's defaults (by channel as the dialog offers it, unless told).
struct CConverted {
    explicit CConverted(const Bytes& bytes, int byChannel = -1) {
        const bool sync = CProgressInterface::sWorkSyncAndDontShowProgress;
        CProgressInterface::sWorkSyncAndDontShowProgress = true;
        midi.CreateMidi(&doc);
        CMidiFileReader reader(static_cast<int>(bytes.size()), bytes.data());
        read = reader.ReadFromBuffer(&midi);
        severalChannels = CMidi2Score::HasTrackOnSeveralChannels(&midi);
        CMidi2ScoreOptions options;
        options.m_bByChannel = byChannel < 0 ? !midi.IsSplitDone() || severalChannels : byChannel != 0;
        converted = read && options.Convert(&midi, &score.m_Score) == 1;
        CProgressInterface::sWorkSyncAndDontShowProgress = sync;
        if (converted)
            score.Render();
    }
    nvtest::CPlainMidiDocument doc;
    CMidi midi;
    CRenderedScore score;
    bool read = false;
    bool severalChannels = false; // before the conversion
    bool converted = false;
};

// What the score's rendering plays, per staff (track 1 on): the program changes as (tick, channel, program) and
// the notes' channels with how many notes each, and the lengths the notes have.
struct CPlayed {
    std::vector<std::vector<std::tuple<long, int, int>>> programs;
    std::vector<std::map<int, int>> notes;
    std::vector<std::set<long>> lengths;
};

CPlayed Played(CMidi& midi) {
    CPlayed played;
    CMidiPart* part = midi.GetPart(0);
    for (int t = 1; t < part->GetNumTracks(false); ++t) {
        CMidiTrack* track = part->GetTrack(static_cast<unsigned>(t));
        played.programs.emplace_back();
        played.notes.emplace_back();
        played.lengths.emplace_back();
        for (CMidiMeasure* m = track->GetFirstMeasure(); m; m = track->GetNextMeasure(m))
            for (CMidiTrackEvent* e : m->GetEvents()) {
                auto* event = dynamic_cast<CMidiEvent*>(e);
                if (!event)
                    continue;
                const unsigned status = event->GetShortMessage(1);
                const int channel = static_cast<int>(status & 0x0F);
                if (e->GetEventType() == CMidiTrackEvent::MidiProgramChange)
                    played.programs.back().emplace_back(m->GetSystem()->GetStartTime() + e->GetTime(), channel,
                                                        static_cast<int>(status >> 8 & 0x7F));
                else if (e->GetEventType() == CMidiTrackEvent::MidiNote) {
                    ++played.notes.back()[channel];
                    if (auto* note = dynamic_cast<CMidiNote*>(e); note && !note->GetPrevTiedNote())
                        played.lengths.back().insert(note->GetTotalDuration(MidiTimeReal));
                }
            }
    }
    return played;
}

// The program-change symbols of a staff: (measure index, program).
std::vector<std::pair<int, int>> ProgramSymbols(CStaff* staff) {
    std::vector<std::pair<int, int>> found;
    for (int i = 0; i < staff->GetNumOfMeasures(); ++i)
        if (CMeasure* measure = staff->GetMeasureRef(i))
            for (CMeasureChunk* c = measure->GetFirstChunk(CProgramChangeChunk::kTag); c;
                 c = measure->GetNextChunk(c, CProgramChangeChunk::kTag))
                found.emplace_back(i, static_cast<CProgramChangeChunk*>(c)->GetInstrumentType());
    return found;
}

// A staff's syllables of one lyric line in order, each as its text and its separator: "Twin-", "kle ".
std::vector<std::string> Syllables(CStaff* staff, int line = 0) {
    std::vector<std::string> out;
    for (int i = 0; i < staff->GetNumOfMeasures(); ++i)
        if (CMeasure* measure = staff->GetMeasureRef(i))
            for (CMeasureChunk* c = measure->GetFirstChunk(CVerticalEventChunk::kTag); c;
                 c = measure->GetNextChunk(c, CVerticalEventChunk::kTag)) {
                const CLyricSyllabe syllable = static_cast<CVerticalEventChunk*>(c)->GetLyric(line);
                if (!syllable.IsEmpty())
                    out.push_back(std::string(syllable.GetText().GetString()) + syllable.GetSeparator());
            }
    return out;
}

// The lyric events of a model written as a Standard MIDI File and read again, as (tick, text), in the order of the
// file's tracks and events.
std::vector<std::pair<long, std::string>> WrittenLyrics(CMidi& model) {
    std::vector<std::pair<long, std::string>> found;
    CMidiFileWriter writer(&model);
    if (!writer.WriteToBuffer(MidiTimeReal, false))
        return found;
    nvtest::CPlainMidiDocument doc;
    CMidi midi;
    midi.CreateMidi(&doc);
    CMidiFileReader reader(writer.GetLength(), writer.GetBuffer());
    if (!reader.ReadFromBuffer(&midi))
        return found;
    for (int p = 0; p < midi.GetNumParts(); ++p)
        for (int t = 0; t < midi.GetPart(p)->GetNumTracks(false); ++t) {
            CMidiTrack* track = midi.GetPart(p)->GetTrack(static_cast<unsigned>(t));
            for (CMidiMeasure* m = track->GetFirstMeasure(); m; m = track->GetNextMeasure(m))
                for (CMidiTrackEvent* e : m->GetEvents())
                    if (auto* lyric = dynamic_cast<CMidiLyricText*>(e))
                        found.emplace_back(e->GetAbsTime(), lyric->GetText().GetString());
        }
    return found;
}

// A band's track of a format-1 file: a music box on channel 0, a slap bass on channel 1 and drums on channel 9,
// one note each a quarter for two bars (the drums a hit each eighth).
Bytes BandFile() {
    std::vector<CEvent> band = {Program(0, 0, 10), Program(0, 1, 36)};
    for (long q = 0; q < 8; ++q) {
        Note(band, 480 * q, 480, 0, 72 + static_cast<int>(q % 3));
        Note(band, 480 * q, 480, 1, 36 + static_cast<int>(q % 2));
        Note(band, 480 * q, 120, 9, 36);
        Note(band, 480 * q + 240, 120, 9, 42);
    }
    return File(1, 480, {Conductor({}, 2 * kBar), Body(band, 2 * kBar)});
}

TEST(Midi2ScoreChannelsAndLyricsTest, ATrackOnSeveralChannelsBecomesAStaffPerChannelWithItsInstrument) {
    {
        SCOPED_TRACE("split, as the dialog offers it");
        CConverted c(BandFile());
        ASSERT_TRUE(c.converted);
        EXPECT_TRUE(c.severalChannels);
        EXPECT_FALSE(CMidi2Score::HasTrackOnSeveralChannels(&c.midi)) << "each track plays on one channel now";
        CSystemManager* staves = c.score.Staves();
        ASSERT_EQ(staves->GetNumOfStaffs(), 3);
        EXPECT_EQ(staves->GetStaffRef(0)->GetInstrumentNumber(0), 10);
        EXPECT_EQ(staves->GetStaffRef(1)->GetInstrumentNumber(0), 36);
        EXPECT_FALSE(staves->GetStaffRef(0)->IsPercussionStaff());
        EXPECT_FALSE(staves->GetStaffRef(1)->IsPercussionStaff());
        EXPECT_TRUE(staves->GetStaffRef(2)->IsPercussionStaff());
        // Played again: every hit on the drum channel, each instrument with its program (which channels the
        // staves get is the document's choice).
        const CPlayed played = Played(c.score.m_Midi);
        ASSERT_EQ(played.notes.size(), 3U);
        EXPECT_EQ(played.notes[2], (std::map<int, int>{{9, 16}}));
        ASSERT_EQ(played.notes[0].size(), 1U);
        ASSERT_EQ(played.notes[1].size(), 1U);
        const int box = played.notes[0].begin()->first;
        const int bass = played.notes[1].begin()->first;
        EXPECT_EQ(played.notes[0].begin()->second, 8);
        EXPECT_EQ(played.notes[1].begin()->second, 8);
        // The quarters of the box and the bass are not cut where the drums strike between them (120 ticks a
        // quarter in the score).
        EXPECT_EQ(played.lengths[0], (std::set<long>{120}));
        EXPECT_EQ(played.lengths[1], (std::set<long>{120}));
        EXPECT_EQ(played.programs[0], (std::vector<std::tuple<long, int, int>>{{0, box, 10}}));
        EXPECT_EQ(played.programs[1], (std::vector<std::tuple<long, int, int>>{{0, bass, 36}}));
    }
    {
        SCOPED_TRACE("by channel cleared");
        CConverted c(BandFile(), 0);
        ASSERT_TRUE(c.converted);
        EXPECT_EQ(c.score.Staves()->GetNumOfStaffs(), 1);
    }
}

// A bass that changes from fingered (33) to slap (36) at bar 9 and back in bar 10, where a file sets 99 and then
// 33 at one tick: the last of them holds.
TEST(Midi2ScoreChannelsAndLyricsTest, AProgramChangeInsideATrackIsKeptAtItsPlaceAndPlaysThere) {
    std::vector<CEvent> bass = {Program(0, 0, 33), Program(8 * kBar, 0, 36), Program(9 * kBar + 960, 0, 99),
                                Program(9 * kBar + 960, 0, 33)};
    for (long bar = 0; bar < 10; ++bar)
        for (long half = 0; half < 2; ++half)
            Note(bass, bar * kBar + half * 960, 960, 0, 40 + static_cast<int>(half));
    CConverted c(File(1, 480, {Conductor({}, 10 * kBar), Body(bass, 10 * kBar)}));
    ASSERT_TRUE(c.converted);
    CStaff* staff = c.score.Staves()->GetStaffRef(0);
    EXPECT_EQ(staff->GetInstrumentNumber(0), 33);
    EXPECT_EQ(ProgramSymbols(staff), (std::vector<std::pair<int, int>>{{8, 36}, {9, 33}}));
    // The score counts 120 ticks a quarter.
    const CPlayed played = Played(c.score.m_Midi);
    ASSERT_EQ(played.programs.size(), 1U);
    ASSERT_EQ(played.notes[0].size(), 1U);
    const int channel = played.notes[0].begin()->first;
    EXPECT_EQ(played.programs[0], (std::vector<std::tuple<long, int, int>>{
                                      {0, channel, 33}, {8 * 480, channel, 36}, {9 * 480 + 240, channel, 33}}));
}

// However many program changes come before the first note, the last of them is the staff's program.
TEST(Midi2ScoreChannelsAndLyricsTest, TheStaffPlaysTheProgramInForceAtItsFirstNote) {
    const struct {
        const char* name;
        std::vector<std::pair<long, int>> programs; // (tick, program), in file order
        long firstNote;                             // the tick of the first of four quarters
        int expected;
    } cases[] = {
        {"26 then 72 at tick 1", {{0, 26}, {1, 72}}, 1, 72},
        {"26 and 72 both at tick 1", {{1, 26}, {1, 72}}, 1, 72},
        {"48, 48, 44, 44, 44", {{0, 48}, {1, 48}, {2, 44}, {3, 44}, {4, 44}}, 5, 44},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        std::vector<CEvent> track;
        for (const auto& [tick, program] : test.programs)
            track.push_back(Program(tick, 0, program));
        for (long q = 0; q < 4; ++q)
            Note(track, q == 0 ? test.firstNote : 480 * q, q == 0 ? 480 - test.firstNote : 480, 0, 60);
        CConverted c(File(1, 480, {Conductor({}, kBar), Body(track, kBar)}));
        ASSERT_TRUE(c.converted);
        CStaff* staff = c.score.Staves()->GetStaffRef(0);
        EXPECT_EQ(staff->GetInstrumentNumber(0), test.expected);
        EXPECT_TRUE(ProgramSymbols(staff).empty());
        const CPlayed played = Played(c.score.m_Midi);
        ASSERT_EQ(played.programs.size(), 1U);
        ASSERT_EQ(played.programs[0].size(), 1U);
        EXPECT_EQ(std::get<2>(played.programs[0][0]), test.expected);
    }
}

// Lyrics in the conductor track, as accompaniment generators and karaoke files write them, each word ending in a
// space: sung on the staff whose struck notes carry most of them, on another only where that one plays nothing,
// with one space at a word's end.
TEST(Midi2ScoreChannelsAndLyricsTest, LyricsOfATrackWithoutNotesAreSungOnTheStaffThatStrikesTheirNote) {
    // The melody rests on beat 3, where the lower staff strikes a note; the upper staff holds a note over beat 4.
    std::vector<CEvent> melody;
    Note(melody, 0, 480, 0, 67);
    Note(melody, 480, 480, 0, 67);
    Note(melody, 1440, 480, 0, 74);
    Note(melody, kBar, kBar, 0, 74);
    std::vector<CEvent> lower;
    Note(lower, 960, 480, 1, 48);
    Note(lower, kBar + 1440, 480, 1, 50);
    const std::vector<CEvent> words = {Lyric(0, "Twin"),         Lyric(480, "kle "),    Lyric(960, "lit"),
                                       Lyric(1440, "tle "),      Lyric(kBar, "star  "), Lyric(kBar + 960, "shine "),
                                       Lyric(kBar + 1440, "how")};
    CConverted c(File(1, 480, {Conductor(words, 2 * kBar), Body(melody, 2 * kBar), Body(lower, 2 * kBar)}));
    ASSERT_TRUE(c.converted);
    CSystemManager* staves = c.score.Staves();
    ASSERT_EQ(staves->GetNumOfStaffs(), 2);
    // The upper staff strikes four of the syllables' notes, the lower two. Beats 3 and 4 of bar 2 the upper staff
    // holds its note, and sings them on tied pieces of it.
    EXPECT_EQ(Syllables(staves->GetStaffRef(0)),
              (std::vector<std::string>{"Twin-", "kle ", "tle ", "star ", "shine ", "how-"}));
    EXPECT_EQ(Syllables(staves->GetStaffRef(1)), (std::vector<std::string>{"lit-"}));
    CMeasure* second = staves->GetStaffRef(0)->GetMeasureRef(1);
    ASSERT_NE(second, nullptr);
    int stems = 0;
    for (CMeasureChunk* event = second->GetFirstChunk(CVerticalEventChunk::kTag); event;
         event = second->GetNextChunk(event, CVerticalEventChunk::kTag))
        ++stems;
    EXPECT_EQ(stems, 3) << "the whole note is cut where the syllables are sung";
}

// Two short notes just before beat 2 carry "gra" and "ce", beat 2 "two": the grid makes them one chord on the beat,
// which sings all three, joined as they are sung. A syllable of a staff's own track keeps no doubled space either.
TEST(Midi2ScoreChannelsAndLyricsTest, SyllablesMergedOntoOneChordAreJoinedThere) {
    std::vector<CEvent> voice = {Lyric(0, "Oh  "), Lyric(440, "gra"), Lyric(460, "ce "), Lyric(480, "two "),
                                 Lyric(960, "three  four ")};
    Note(voice, 0, 440, 0, 64);
    Note(voice, 440, 20, 0, 65);
    Note(voice, 460, 20, 0, 66);
    Note(voice, 480, 480, 0, 67);
    Note(voice, 960, 960, 0, 69);
    CConverted c(File(1, 480, {Conductor({}, kBar), Body(voice, kBar)}));
    ASSERT_TRUE(c.converted);
    EXPECT_EQ(Syllables(c.score.Staves()->GetStaffRef(0)),
              (std::vector<std::string>{"Oh ", "grace two ", "three four "}));
}

// Two verses written over each other: each syllable of the second verse at the tick of the first's. They are the
// chord's lyric lines 0 and 1, each with its own hyphens, and both are written back at their note. A syllable that
// the grid brings onto the chord from another tick is joined to the first verse's, as before.
TEST(Midi2ScoreChannelsAndLyricsTest, VersesAtOneTickAreTheChordsLyricLinesAndAreWrittenBack) {
    std::vector<CEvent> voice = {Lyric(0, "ci"),    Lyric(0, "ci"),      Lyric(480, "ty "),
                                 Lyric(480, "ty "), Lyric(960, "take "), Lyric(960, "lock "),
                                 Lyric(1420, "a"),  Lyric(1440, "way "), Lyric(1440, "door ")};
    for (long q = 0; q < 3; ++q)
        Note(voice, 480 * q, 480, 0, 60 + static_cast<int>(q));
    Note(voice, 1420, 20, 0, 64);
    Note(voice, 1440, 480, 0, 65);
    CConverted c(File(1, 480, {Conductor({}, kBar), Body(voice, kBar)}));
    ASSERT_TRUE(c.converted);
    CStaff* staff = c.score.Staves()->GetStaffRef(0);
    EXPECT_EQ(Syllables(staff, 0), (std::vector<std::string>{"ci-", "ty ", "take ", "away "}));
    EXPECT_EQ(Syllables(staff, 1), (std::vector<std::string>{"ci-", "ty ", "lock ", "door "}));
    EXPECT_EQ(staff->GetMeasureRef(0)->GetNumLyricLines(), 2);
    // The score counts 120 ticks a quarter; line 0 first at each note.
    EXPECT_EQ(WrittenLyrics(c.score.m_Midi), (std::vector<std::pair<long, std::string>>{{0, "ci"},
                                                                                        {0, "ci"},
                                                                                        {120, "ty "},
                                                                                        {120, "ty "},
                                                                                        {240, "take "},
                                                                                        {240, "lock "},
                                                                                        {360, "away "},
                                                                                        {360, "door "}}));
}

// A verse's number written at the time of the verse's first word is sung with that word, on its line, not as a
// verse of its own.
TEST(Midi2ScoreChannelsAndLyricsTest, AVersesNumberAtItsFirstWordIsSungWithIt) {
    std::vector<CEvent> voice = {Lyric(0, "1. "),    Lyric(0, "If "),   Lyric(0, "2) "),     Lyric(0, "When "),
                                 Lyric(480, "you "), Lyric(480, "we "), Lyric(960, "1999 "), Lyric(1440, "go ")};
    for (long q = 0; q < 4; ++q)
        Note(voice, 480 * q, 480, 0, 60 + static_cast<int>(q));
    CConverted c(File(1, 480, {Conductor({}, kBar), Body(voice, kBar)}));
    ASSERT_TRUE(c.converted);
    CStaff* staff = c.score.Staves()->GetStaffRef(0);
    EXPECT_EQ(Syllables(staff, 0), (std::vector<std::string>{"1. If ", "you ", "1999 ", "go "}));
    EXPECT_EQ(Syllables(staff, 1), (std::vector<std::string>{"2) When ", "we "}));
}

// Karaoke files end a line with a syllable of its own, a line break: it is sung on no note, so it neither cuts the
// note held under it nor stands there as a stray hyphen.
TEST(Midi2ScoreChannelsAndLyricsTest, ALineBreakOfTheLyricsIsNoSyllable) {
    std::vector<CEvent> voice = {Lyric(0, "star; "), Lyric(960, "\n"), Lyric(1440, "\r\n"), Lyric(kBar, "How ")};
    Note(voice, 0, 480, 0, 60);
    Note(voice, 480, 1440, 0, 62);
    Note(voice, kBar, kBar, 0, 64);
    CConverted c(File(1, 480, {Conductor({}, 2 * kBar), Body(voice, 2 * kBar)}));
    ASSERT_TRUE(c.converted);
    CStaff* staff = c.score.Staves()->GetStaffRef(0);
    EXPECT_EQ(Syllables(staff), (std::vector<std::string>{"star; ", "How "}));
    CMeasure* first = staff->GetMeasureRef(0);
    ASSERT_NE(first, nullptr);
    int events = 0;
    for (CMeasureChunk* event = first->GetFirstChunk(CVerticalEventChunk::kTag); event;
         event = first->GetNextChunk(event, CVerticalEventChunk::kTag))
        ++events;
    EXPECT_EQ(events, 2) << "the dotted half is not cut at the line breaks";
}

// A track on two channels sings where only its second channel strikes: the split gives the lyrics to the lowest
// channel's staff, which rests there, so the syllable goes to the staff of the same track that strikes then, before
// a staff of another track (above it) that strikes too. In bars of five and three quarters every eighth carries a
// syllable, at fractions of the bar (a tenth, a sixth) that no binary fraction writes exactly.
TEST(Midi2ScoreChannelsAndLyricsTest, ASyllableIsSungWhereANoteOfItsOwnTrackIsStruck) {
    {
        SCOPED_TRACE("the second channel strikes");
        std::vector<CEvent> other;
        std::vector<CEvent> band = {Lyric(0, "one "), Lyric(480, "two "), Lyric(960, "three "), Lyric(1440, "four ")};
        for (long q = 0; q < 4; ++q) {
            Note(other, 480 * q, 480, 2, 72);
            Note(band, 480 * q, 480, 1, 48);
        }
        Note(band, 0, 480, 0, 60);
        Note(band, 1440, 480, 0, 62);
        CConverted c(File(1, 480, {Conductor({}, kBar), Body(other, kBar), Body(band, kBar)}));
        ASSERT_TRUE(c.converted);
        CSystemManager* staves = c.score.Staves();
        ASSERT_EQ(staves->GetNumOfStaffs(), 3);
        EXPECT_TRUE(Syllables(staves->GetStaffRef(0)).empty());
        EXPECT_EQ(Syllables(staves->GetStaffRef(1)), (std::vector<std::string>{"one ", "four "}));
        EXPECT_EQ(Syllables(staves->GetStaffRef(2)), (std::vector<std::string>{"two ", "three "}));
        EXPECT_EQ(WrittenLyrics(c.score.m_Midi).size(), 4U);
    }
    for (const unsigned char quarters : {5, 3}) {
        SCOPED_TRACE(std::to_string(quarters) + " quarters a bar");
        const long bar = 480L * quarters;
        std::vector<CEvent> voice;
        std::vector<std::string> expected;
        for (long e = 0; e < 2L * quarters; ++e) {
            voice.push_back(Lyric(240 * e, "la" + std::to_string(e) + " "));
            expected.push_back("la" + std::to_string(e) + " ");
            Note(voice, 240 * e, 240, 0, 60 + static_cast<int>(e));
        }
        CConverted c(File(1, 480, {Conductor({}, bar, quarters), Body(voice, bar)}));
        ASSERT_TRUE(c.converted);
        EXPECT_EQ(Syllables(c.score.Staves()->GetStaffRef(0)), expected);
    }
}

// The texts of the lyric events written back, sorted: a word ends in its trailing space.
std::vector<std::string> WrittenTexts(CMidi& model) {
    std::vector<std::string> texts;
    for (const auto& [tick, text] : WrittenLyrics(model))
        texts.push_back(text);
    std::sort(texts.begin(), texts.end());
    return texts;
}

std::vector<std::string> Sorted(std::vector<std::string> texts) {
    std::sort(texts.begin(), texts.end());
    return texts;
}

// How many chords and rests a measure of a staff has.
int EventsOf(CStaff* staff, int index) {
    CMeasure* measure = staff->GetMeasureRef(index);
    int events = 0;
    for (CMeasureChunk* c = measure ? measure->GetFirstChunk(CVerticalEventChunk::kTag) : nullptr; c;
         c = measure->GetNextChunk(c, CVerticalEventChunk::kTag))
        ++events;
    return events;
}

// Two verses as typesetters write them, one event per syllable and no space after a word: each syllable is a word,
// a lone "-" after a syllable joins it to the next, and a lone " " stands where a verse sings nothing under the
// note (the first verse at the last note, where the second sings "ers"; nobody at the half beat).
TEST(Midi2ScoreChannelsAndLyricsTest, SyllablesOfAFileThatMarksNoWordEndsAreWordsUnlessALoneHyphenJoinsThem) {
    const std::vector<std::vector<std::string>> notes = {{"Ma", "-", "Its"},     {"ry", "fleece"},   {"had", "was"},
                                                         {"a", "white"},         {"lit", "-", "as"}, {"tle", "snow"},
                                                         {"lamb.", "flow", "-"}, {" ", "ers."}};
    std::vector<CEvent> voice = {Lyric(240, " ")};
    for (size_t q = 0; q < notes.size(); ++q) {
        for (const std::string& text : notes[q])
            voice.push_back(Lyric(480 * static_cast<long>(q), text));
        Note(voice, 480 * static_cast<long>(q), 480, 0, 60 + static_cast<int>(q));
    }
    CConverted c(File(1, 480, {Conductor({}, 2 * kBar), Body(voice, 2 * kBar)}));
    ASSERT_TRUE(c.converted);
    CStaff* staff = c.score.Staves()->GetStaffRef(0);
    EXPECT_EQ(Syllables(staff, 0), (std::vector<std::string>{"Ma-", "ry ", "had ", "a ", "lit-", "tle ", "lamb. "}));
    EXPECT_EQ(Syllables(staff, 1),
              (std::vector<std::string>{"Its ", "fleece ", "was ", "white ", "as ", "snow ", "flow-", "ers. "}));
    EXPECT_EQ(staff->GetMeasureRef(0)->GetNumLyricLines(), 2) << "a lone mark is no verse of its own";
    EXPECT_EQ(EventsOf(staff, 0), 4) << "the lone blank at the half beat cuts no note";
    // Written back by the karaoke convention: a word's end is its trailing space, a hyphenated syllable has none;
    // the first verse keeps its place with a lone blank at the last note, where only the second sings.
    EXPECT_EQ(WrittenTexts(c.score.m_Midi),
              Sorted({"Ma", "ry ", "had ", "a ", "lit", "tle ", "lamb. ", "Its ", "fleece ", "was ", "white ", "as ",
                      "snow ", "flow", " ", "ers. "}));
}

// A word track of its own (no notes) against a piano that strikes every beat (the upper staff) and a melody that
// strikes every eighth a little late: the words are one line, on the melody, which carries most of them; only
// where the melody plays nothing (the second half of bar 2) do they go to the piano. A repeated syllable is
// sung each time.
TEST(Midi2ScoreChannelsAndLyricsTest, TheWordsOfATrackWithoutNotesAreSungOnTheStaffThatCarriesMostOfThem) {
    std::vector<CEvent> piano;
    for (long q = 0; q < 8; ++q) {
        Note(piano, 480 * q, 480, 1, 48);
        Note(piano, 480 * q, 480, 1, 55);
    }
    std::vector<CEvent> melody;
    for (long e = 0; e < 8; ++e)
        Note(melody, 240 * e + 10, 225, 0, 67 + static_cast<int>(e % 3));
    Note(melody, kBar + 12, 940, 0, 72);
    const std::vector<std::string> texts = {"Oh ", "TO ", "TO ", "TO ", "go ", "TO ", "TO ", "home "};
    std::vector<CEvent> words;
    for (long e = 0; e < 8; ++e)
        words.push_back(Lyric(240 * e, texts[static_cast<size_t>(e)]));
    words.push_back(Lyric(kBar, "far "));
    words.push_back(Lyric(kBar + 960, "a"));
    words.push_back(Lyric(kBar + 1440, "way "));
    CConverted c(
        File(1, 480, {Conductor({}, 2 * kBar), Body(piano, 2 * kBar), Body(melody, 2 * kBar), Body(words, 2 * kBar)}));
    ASSERT_TRUE(c.converted);
    CSystemManager* staves = c.score.Staves();
    ASSERT_EQ(staves->GetNumOfStaffs(), 3);
    EXPECT_TRUE(Syllables(staves->GetStaffRef(2)).empty()) << "the word track's own staff";
    EXPECT_EQ(Syllables(staves->GetStaffRef(1)),
              (std::vector<std::string>{"Oh ", "TO ", "TO ", "TO ", "go ", "TO ", "TO ", "home ", "far "}));
    EXPECT_EQ(Syllables(staves->GetStaffRef(0)), (std::vector<std::string>{"a-", "way "}));
    EXPECT_EQ(WrittenTexts(c.score.m_Midi),
              Sorted({"Oh ", "TO ", "TO ", "TO ", "go ", "TO ", "TO ", "home ", "far ", "a", "way "}));
}

// A syllable 4 ticks before the barline whose note stands on the barline is sung on that note in the next bar,
// whether the staff's own track sings it or a track without notes does.
TEST(Midi2ScoreChannelsAndLyricsTest, ASyllableJustBeforeTheBarlineIsSungOnTheNoteOnIt) {
    for (const bool ownTrack : {true, false}) {
        SCOPED_TRACE(ownTrack ? "the staff's own track" : "a track without notes");
        std::vector<CEvent> voice;
        Note(voice, 0, kBar, 0, 60);
        Note(voice, kBar, kBar, 0, 62);
        const std::vector<CEvent> words = {Lyric(0, "Hel"), Lyric(kBar - 4, "lo ")};
        if (ownTrack)
            voice.insert(voice.end(), words.begin(), words.end());
        CConverted c(
            File(1, 480, {Conductor(ownTrack ? std::vector<CEvent>{} : words, 2 * kBar), Body(voice, 2 * kBar)}));
        ASSERT_TRUE(c.converted);
        CStaff* staff = c.score.Staves()->GetStaffRef(0);
        EXPECT_EQ(Syllables(staff), (std::vector<std::string>{"Hel-", "lo "}));
        EXPECT_EQ(EventsOf(staff, 0), 1) << "the whole note of bar 1 is not cut";
        // The score counts 120 ticks a quarter.
        EXPECT_EQ(WrittenLyrics(c.score.m_Midi), (std::vector<std::pair<long, std::string>>{{0, "Hel"}, {480, "lo "}}));
    }
}

// In a file that marks its word ends, a lone space or line break at the tick of a syllable is no verse: it ends the
// word before it, the syllable's own when it comes after it, the one before when it comes first.
TEST(Midi2ScoreChannelsAndLyricsTest, ALoneBlankAtASyllablesTickEndsTheWordBeforeItAndIsNoVerse) {
    const struct {
        const char* name;
        std::vector<std::string> third; // the events at beat 3, in file order
        std::vector<std::string> expected;
    } cases[] = {
        {"a space first", {" ", "dar"}, {"Oh ", "my ", "dar-", "ling "}},
        {"a space after", {"dar", " "}, {"Oh ", "my-", "dar ", "ling "}},
        {"a line break first", {"\r\n", "dar"}, {"Oh ", "my ", "dar-", "ling "}},
        {"a line break after", {"dar", "\n"}, {"Oh ", "my-", "dar ", "ling "}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        std::vector<CEvent> voice = {Lyric(0, "Oh "), Lyric(480, "my"), Lyric(1440, "ling ")};
        for (const std::string& text : test.third)
            voice.push_back(Lyric(960, text));
        for (long q = 0; q < 4; ++q)
            Note(voice, 480 * q, 480, 0, 60 + static_cast<int>(q));
        CConverted c(File(1, 480, {Conductor({}, kBar), Body(voice, kBar)}));
        ASSERT_TRUE(c.converted);
        CStaff* staff = c.score.Staves()->GetStaffRef(0);
        EXPECT_EQ(Syllables(staff), test.expected);
        EXPECT_EQ(staff->GetMeasureRef(0)->GetNumLyricLines(), 1);
        std::vector<std::string> written;
        for (const std::string& s : test.expected)
            written.push_back(s.back() == '-' ? s.substr(0, s.size() - 1) : s);
        EXPECT_EQ(WrittenTexts(c.score.m_Midi), Sorted(written));
    }
}

// A syllable that opens a karaoke line ("/") or paragraph ("\") two ticks after a syllable without a word end: the
// grid brings both onto one note, where the mark still ends the word before it and opens its line.
TEST(Midi2ScoreChannelsAndLyricsTest, ALinesMarkEndsTheWordBeforeItWhereverTheGridPutsThem) {
    std::vector<CEvent> voice = {Lyric(0, "Oh "),  Lyric(480, "la"),   Lyric(482, "/li "),
                                 Lyric(960, "la"), Lyric(962, "\\lo"), Lyric(1440, "ve ")};
    Note(voice, 0, 480, 0, 60);
    Note(voice, 480, 2, 0, 62);
    Note(voice, 482, 478, 0, 64);
    Note(voice, 960, 2, 0, 65);
    Note(voice, 962, 478, 0, 67);
    Note(voice, 1440, 480, 0, 69);
    CConverted c(File(1, 480, {Conductor({}, kBar), Body(voice, kBar)}));
    ASSERT_TRUE(c.converted);
    EXPECT_EQ(Syllables(c.score.Staves()->GetStaffRef(0)),
              (std::vector<std::string>{"Oh ", "la /li ", "la \\lo-", "ve "}));
}

// Karaoke files that begin a word with a space (" you") end the word before it there.
TEST(Midi2ScoreChannelsAndLyricsTest, ASpaceAtASyllablesStartEndsTheWordBeforeIt) {
    const std::vector<std::string> texts = {"Girl,", " you", " are", " my", " an", "gel "};
    std::vector<CEvent> voice;
    for (size_t q = 0; q < texts.size(); ++q) {
        voice.push_back(Lyric(480 * static_cast<long>(q), texts[q]));
        Note(voice, 480 * static_cast<long>(q), 480, 0, 60 + static_cast<int>(q));
    }
    CConverted c(File(1, 480, {Conductor({}, 2 * kBar), Body(voice, 2 * kBar)}));
    ASSERT_TRUE(c.converted);
    EXPECT_EQ(Syllables(c.score.Staves()->GetStaffRef(0)),
              (std::vector<std::string>{"Girl, ", "you ", "are ", "my ", "an-", "gel "}));
    EXPECT_EQ(WrittenTexts(c.score.m_Midi), Sorted({"Girl, ", "you ", "are ", "my ", "an", "gel "}));
}

// Typesetters' verses, each syllable an event with no space after it, with every lone "-" between the notes (at
// the half beat) rather than at its syllable's tick: a hyphen joins the syllables on either side in the verse it
// was written for. The file does not say which: of the verses that sing both before it and after it, the first
// such hyphen goes to the upper verse, the second to the next; where only one verse sings on, to that one.
TEST(Midi2ScoreChannelsAndLyricsTest, ALoneHyphenBetweenTheNotesJoinsTheSyllablesOfItsVerse) {
    const struct {
        const char* name;
        std::vector<std::vector<std::string>> notes; // the verses' events at each note's tick, in file order
        std::vector<int> hyphens;                    // how many lone "-" follow at each note's half beat
        std::vector<std::vector<std::string>> expected;
    } cases[] = {
        {"one verse",
         {{"Ma"}, {"ry"}, {"had"}, {"a"}, {"lit"}, {"tle"}, {"lamb"}, {" "}},
         {1, 0, 0, 0, 1, 0, 0, 0},
         {{"Ma-", "ry ", "had ", "a ", "lit-", "tle ", "lamb "}}},
        {"two verses",
         {{"Ma", "Its"},
          {"ry", "fleece"},
          {"had", "was"},
          {"a", " "},
          {"lit", "snow"},
          {"tle", "y"},
          {"lamb", "white"},
          {" ", "ness"}},
         {1, 0, 0, 0, 2, 0, 1, 0},
         {{"Ma-", "ry ", "had ", "a ", "lit-", "tle ", "lamb "},
          {"Its ", "fleece ", "was ", "snow-", "y ", "white-", "ness "}}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        std::vector<CEvent> voice;
        for (size_t q = 0; q < test.notes.size(); ++q) {
            const long tick = 480 * static_cast<long>(q);
            for (const std::string& text : test.notes[q])
                voice.push_back(Lyric(tick, text));
            for (int h = 0; h < test.hyphens[q]; ++h)
                voice.push_back(Lyric(tick + 240, "-"));
            Note(voice, tick, 470, 0, 60 + static_cast<int>(q));
        }
        CConverted c(File(1, 480, {Conductor({}, 2 * kBar), Body(voice, 2 * kBar)}));
        ASSERT_TRUE(c.converted);
        CStaff* staff = c.score.Staves()->GetStaffRef(0);
        for (size_t line = 0; line < test.expected.size(); ++line)
            EXPECT_EQ(Syllables(staff, static_cast<int>(line)), test.expected[line]) << "verse " << line + 1;
        EXPECT_EQ(staff->GetMeasureRef(0)->GetNumLyricLines(), static_cast<int>(test.expected.size()));
    }
}

// A word track of its own against a piano that strikes a chord on every beat (the upper staff) and a melody with
// a note a syllable, struck on the beat or a little late: both staves strike a note at every syllable after the
// grid, and the words go to the melody, whose struck notes are one a syllable. Where the piano strikes only once
// a bar, the melody carries more of them anyway.
TEST(Midi2ScoreChannelsAndLyricsTest, TheWordsOfATrackWithoutNotesGoToTheStaffThatStrikesANoteASyllable) {
    const struct {
        const char* name;
        long late;      // the melody's ticks after the beat
        long chordEach; // the piano's ticks between chords
    } cases[] = {
        {"melody on the beat", 0, 480},
        {"melody 10 ticks late", 10, 480},
        {"melody 30 ticks late", 30, 480},
        {"piano a chord a bar", 10, kBar},
    };
    const std::vector<std::string> texts = {"Hel", "lo ", "my ", "dar", "ling ", "how ", "are ", "you "};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        std::vector<CEvent> piano;
        for (long t = 0; t < 2 * kBar; t += test.chordEach)
            for (const int key : {48, 52, 55})
                Note(piano, t, test.chordEach - 20, 1, key);
        std::vector<CEvent> melody;
        std::vector<CEvent> words;
        for (size_t q = 0; q < texts.size(); ++q) {
            const long tick = 480 * static_cast<long>(q);
            Note(melody, tick + test.late, 440 - test.late, 0, 67 + static_cast<int>(q % 4));
            words.push_back(Lyric(tick, texts[q]));
        }
        CConverted c(File(
            1, 480, {Conductor({}, 2 * kBar), Body(piano, 2 * kBar), Body(melody, 2 * kBar), Body(words, 2 * kBar)}));
        ASSERT_TRUE(c.converted);
        CSystemManager* staves = c.score.Staves();
        ASSERT_EQ(staves->GetNumOfStaffs(), 3);
        EXPECT_TRUE(Syllables(staves->GetStaffRef(0)).empty()) << "the piano";
        EXPECT_EQ(Syllables(staves->GetStaffRef(1)),
                  (std::vector<std::string>{"Hel-", "lo ", "my ", "dar-", "ling ", "how ", "are ", "you "}));
    }
}

} // namespace midi2_score_channels_and_lyrics_test
