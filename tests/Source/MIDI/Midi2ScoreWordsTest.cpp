// The words of MIDI files by each convention that files write them in, converted with the dialog's defaults:
// syllables that end in a hyphen where it joins them, word starts marked by a leading space, "/" or "\", verses on
// word tracks of their own and verses in one event split by line breaks, a score's verses written back and read
// again, and credits before the first note. Files are 4/4 at 480 ticks a quarter.
#include "Source/MIDI/Midi.h"
#include "Source/MIDI/Midi2Score.h"
#include "Source/MIDI/Midi2ScoreOptions.h"
#include "Source/MIDI/MidiFileReader.h"
#include "Source/MIDI/MidiFileWriter.h"
#include "Source/MIDI/MidiMeasure.h"
#include "Source/MIDI/MidiPart.h"
#include "Source/MIDI/MidiTextEvents.h"
#include "Source/MIDI/MidiTrack.h"
#include "Source/Mac/MacMFC/Threads/ProgressInterface.h"
#include "Source/Score/LyricSyllabe.h"
#include "Source/Score/Measure.h"
#include "Source/Score/Part.h"
#include "Source/Score/Score.h"
#include "Source/Score/Staff.h"
#include "Source/Score/SystemManager.h"
#include "Source/Score/VerticalEvent.h"
#include "tests/Source/MIDI/ScoreMidiDocument.h"
#include "tests/Source/MIDI/SmfBytes.h"
#include "tests/support/MidiDocumentDouble.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace midi2_score_words_test {

using namespace nv;
using namespace smf_bytes;

constexpr long kBar = 1920;

struct CEvent {
    long tick;
    Bytes bytes;
};

CEvent Lyric(long tick, const std::string& text) {
    return {tick, Cat({{0xFF, 0x05}, Vlq(static_cast<unsigned>(text.size())), Text(text)})};
}

void Note(std::vector<CEvent>& events, long tick, long length, int key) {
    events.push_back({tick, {0x90, static_cast<unsigned char>(key), 90}});
    events.push_back({tick + length, {0x80, static_cast<unsigned char>(key), 0}});
}

// A track's events in tick order, equal ticks as listed.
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

Bytes Conductor(long end) {
    return Body({{0, Cat({{0xFF, 0x51, 0x03}, Big(500000, 3)})}, {0, {0xFF, 0x58, 0x04, 4, 2, 24, 8}}}, end);
}

// A melody of a quarter note a syllable from the given tick, and the syllables on it, each a list of the events at
// its note's tick (one a verse) in file order.
std::vector<CEvent> SungMelody(const std::vector<std::vector<std::string>>& notes, long from = 0) {
    std::vector<CEvent> voice;
    for (size_t q = 0; q < notes.size(); ++q) {
        const long tick = from + 480 * static_cast<long>(q);
        for (const std::string& text : notes[q])
            voice.push_back(Lyric(tick, text));
        Note(voice, tick, 470, 60 + static_cast<int>(q % 12));
    }
    return voice;
}

struct CConverted {
    explicit CConverted(const Bytes& bytes) {
        const bool sync = CProgressInterface::sWorkSyncAndDontShowProgress;
        CProgressInterface::sWorkSyncAndDontShowProgress = true;
        midi.CreateMidi(&doc);
        CMidiFileReader reader(static_cast<int>(bytes.size()), bytes.data());
        CMidi2ScoreOptions options;
        converted = reader.ReadFromBuffer(&midi) && options.Convert(&midi, &score.m_Score) == 1;
        CProgressInterface::sWorkSyncAndDontShowProgress = sync;
        if (converted)
            score.Render();
    }
    CStaff* Staff(int row) { return score.m_Score.GetPart(0)->GetSystemManager()->GetStaffRef(row); }
    int Staves() { return score.m_Score.GetPart(0)->GetSystemManager()->GetNumOfStaffs(); }
    nvtest::CPlainMidiDocument doc;
    CMidi midi;
    nvtest::CScoreMidiDocument score;
    bool converted = false;
};

// A staff's syllables of one lyric line in order, each its text and separator: "Twin-", "kle ".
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

int LyricLines(CStaff* staff) {
    int lines = 0;
    for (int i = 0; i < staff->GetNumOfMeasures(); ++i)
        if (CMeasure* measure = staff->GetMeasureRef(i))
            lines = std::max(lines, measure->GetNumLyricLines());
    return lines;
}

// The score's MIDI model as a Standard MIDI File.
Bytes Written(nvtest::CScoreMidiDocument& score) {
    CMidiFileWriter writer(&score.m_Midi);
    if (!writer.WriteToBuffer(MidiTimeReal, false))
        return {};
    return Bytes(writer.GetBuffer(), writer.GetBuffer() + writer.GetLength());
}

// The texts of a file's lyric events in the order of its tracks and events.
std::vector<std::string> LyricTexts(const Bytes& bytes) {
    std::vector<std::string> texts;
    nvtest::CPlainMidiDocument doc;
    CMidi midi;
    midi.CreateMidi(&doc);
    CMidiFileReader reader(static_cast<int>(bytes.size()), bytes.data());
    if (!reader.ReadFromBuffer(&midi))
        return texts;
    for (int p = 0; p < midi.GetNumParts(); ++p)
        for (int t = 0; t < midi.GetPart(p)->GetNumTracks(false); ++t) {
            CMidiTrack* track = midi.GetPart(p)->GetTrack(static_cast<unsigned>(t));
            for (CMidiMeasure* m = track->GetFirstMeasure(); m; m = track->GetNextMeasure(m))
                for (CMidiTrackEvent* e : m->GetEvents())
                    if (auto* lyric = dynamic_cast<CMidiLyricText*>(e))
                        texts.push_back(lyric->GetText().GetString());
        }
    return texts;
}

// A music toolkit and a typesetter end a syllable with a hyphen where the word goes on; every other syllable ends
// its word. The hyphen is the join and no letter of the syllable, which keeps its accented letters; so it is in a
// karaoke track, whose words end in a blank.
TEST(Midi2ScoreWordsTest, ASyllableEndingInAHyphenIsJoinedToTheNextAndAnyOtherEndsItsWord) {
    const struct {
        const char* name;
        std::vector<std::string> texts;
        std::vector<std::string> expected;
        std::vector<std::string> written;
    } cases[] = {
        {"hyphens mark the joins",
         {"\xC3\x80", "la", "clai-", "re", "fon-", "tai-", "ne,", "\xC3\xA9t\xC3\xA9"},
         {"\xC3\x80 ", "la ", "clai-", "re ", "fon-", "tai-", "ne, ", "\xC3\xA9t\xC3\xA9 "},
         {"\xC3\x80 ", "la ", "clai", "re ", "fon", "tai", "ne, ", "\xC3\xA9t\xC3\xA9 "}},
        {"blanks mark the word ends",
         {"Up ", "a-", "bove ", "the ", "world "},
         {"Up ", "a-", "bove ", "the ", "world "},
         {"Up ", "a", "bove ", "the ", "world "}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        std::vector<std::vector<std::string>> notes;
        for (const std::string& text : test.texts)
            notes.push_back({text});
        CConverted c(File(1, 480, {Conductor(2 * kBar), Body(SungMelody(notes), 2 * kBar)}));
        ASSERT_TRUE(c.converted);
        EXPECT_EQ(Syllables(c.Staff(0)), test.expected);
        EXPECT_EQ(LyricTexts(Written(c.score)), test.written);
    }
}

// Sequencers mark where a word starts, by a space, a karaoke line's "/" or paragraph's "\", and nothing where it
// ends: a syllable that opens a word ends the word before it, the others go on with it, and the track's last
// syllable ends its word.
TEST(Midi2ScoreWordsTest, ATrackThatMarksWordStartsIsReadByThem) {
    const struct {
        const char* name;
        std::vector<std::string> texts;
        std::vector<std::string> expected;
    } cases[] = {
        {"a space", {" Hal", "le", "lu", "jah,", " sing", " it"}, {"Hal-", "le-", "lu-", "jah, ", "sing ", "it "}},
        {"a line's mark", {"/Di", "es", "/i", "rae"}, {"/Di-", "es ", "/i-", "rae "}},
        {"a paragraph's mark", {"He", "llo", "\\Ka", "ra", "o", "ke"}, {"He-", "llo ", "\\Ka-", "ra-", "o-", "ke "}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        std::vector<std::vector<std::string>> notes;
        for (const std::string& text : test.texts)
            notes.push_back({text});
        CConverted c(File(1, 480, {Conductor(2 * kBar), Body(SungMelody(notes), 2 * kBar)}));
        ASSERT_TRUE(c.converted);
        EXPECT_EQ(Syllables(c.Staff(0)), test.expected);
    }
}

// A typesetter writes each verse as a word track of its own, without notes, at the times of the first, a lone "-"
// between two syllables of a word. Each such track is a verse line under the staff that sings them, in the tracks'
// order, and its hyphens join its own syllables only. A word track that sings at other times stays on the first line.
TEST(Midi2ScoreWordsTest, WordTracksAtTheSameTimesAreVersesOfTheirOwn) {
    std::vector<CEvent> melody;
    for (long q = 0; q < 8; ++q)
        Note(melody, 480 * q, 470, 60 + static_cast<int>(q));
    const auto words = [](const std::vector<std::pair<long, std::string>>& sung) {
        std::vector<CEvent> events;
        for (const auto& [tick, text] : sung)
            events.push_back(Lyric(tick, text));
        return Body(events, 2 * kBar);
    };
    const Bytes first = words({{0, "sun"}, {240, "-"}, {480, "shine,"}, {960, "and"}, {1440, "rain"}});
    const Bytes second = words({{0, "mead"}, {240, "-"}, {480, "ows,"}, {960, "and"}, {1440, "snow"}});
    const Bytes later = words({{kBar, "af"}, {kBar + 240, "-"}, {kBar + 480, "ter"}});
    CConverted c(File(1, 480, {Conductor(2 * kBar), Body(melody, 2 * kBar), first, second, later}));
    ASSERT_TRUE(c.converted);
    ASSERT_EQ(c.Staves(), 4);
    EXPECT_EQ(Syllables(c.Staff(0), 0), (std::vector<std::string>{"sun-", "shine, ", "and ", "rain ", "af-", "ter "}));
    EXPECT_EQ(Syllables(c.Staff(0), 1), (std::vector<std::string>{"mead-", "ows, ", "and ", "snow "}));
    EXPECT_EQ(LyricLines(c.Staff(0)), 2);
}

// A music toolkit writes every verse of a note in one event, a line break between them: the k-th piece is sung on
// verse line k, each verse read by the track's convention.
TEST(Midi2ScoreWordsTest, AnEventOfSeveralVersesSplitByLineBreaksGivesEachItsLine) {
    const struct {
        const char* name;
        std::vector<std::vector<std::string>> notes;
        std::vector<std::vector<std::string>> expected;
    } cases[] = {
        {"one event a word",
         {{"Jean\nJean"}, {"nie\nlong"}, {"dream\n\ras"}},
         {{"Jean ", "nie ", "dream "}, {"Jean ", "long ", "as "}}},
        {"hyphens where words go on",
         {{"Ma-\nIts"}, {"ry\nfleece"}, {"had\nwas"}, {"a\nwhite"}},
         {{"Ma-", "ry ", "had ", "a "}, {"Its ", "fleece ", "was ", "white "}}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        CConverted c(File(1, 480, {Conductor(kBar), Body(SungMelody(test.notes), kBar)}));
        ASSERT_TRUE(c.converted);
        for (size_t line = 0; line < test.expected.size(); ++line)
            EXPECT_EQ(Syllables(c.Staff(0), static_cast<int>(line)), test.expected[line]) << "verse " << line + 1;
        EXPECT_EQ(LyricLines(c.Staff(0)), 2);
    }
}

// Three verses, the second silent under one note and the first under another: the file written from the score
// has an event for each line that sings and a lone blank where a later one does, and converted again it sings
// every verse on its own line.
TEST(Midi2ScoreWordsTest, AScoresVersesWrittenToMidiAreReadBackOnTheirLines) {
    const std::vector<std::vector<std::string>> notes = {
        {"One", "Two", "Three"}, {"a", " ", "c"}, {" ", "b", "c2"}, {"end", "end", "end"}};
    CConverted c(File(1, 480, {Conductor(kBar), Body(SungMelody(notes), kBar)}));
    ASSERT_TRUE(c.converted);
    const std::vector<std::vector<std::string>> verses = {
        {"One ", "a ", "end "}, {"Two ", "b ", "end "}, {"Three ", "c ", "c2 ", "end "}};
    for (size_t line = 0; line < verses.size(); ++line)
        ASSERT_EQ(Syllables(c.Staff(0), static_cast<int>(line)), verses[line]) << "verse " << line + 1;
    const Bytes written = Written(c.score);
    EXPECT_EQ(LyricTexts(written), (std::vector<std::string>{"One ", "Two ", "Three ", "a ", " ", "c ", " ", "b ",
                                                             "c2 ", "end ", "end ", "end "}));
    CConverted again(written);
    ASSERT_TRUE(again.converted);
    for (size_t line = 0; line < verses.size(); ++line)
        EXPECT_EQ(Syllables(again.Staff(0), static_cast<int>(line)), verses[line]) << "verse " << line + 1;
    EXPECT_EQ(LyricLines(again.Staff(0)), 3);
}

// A pop file's word track opens with credits before the first note (in the second bar): they are no verse and no
// word of the song, which is sung on its notes as written; the MIDI document keeps them.
TEST(Midi2ScoreWordsTest, CreditsBeforeTheFirstNoteAreNoWordsOfTheSong) {
    std::vector<CEvent> melody;
    for (long q = 0; q < 4; ++q)
        Note(melody, kBar + 480 * q, 470, 64 + static_cast<int>(q));
    const std::vector<CEvent> words = {
        Lyric(0, "MONEY "),        Lyric(0, "\\by J. Smith"), Lyric(480, "All rights reserved "),
        Lyric(960, "*****"),       Lyric(1440, "**"),         Lyric(kBar, "MO"),
        Lyric(kBar + 480, "NEY "), Lyric(kBar + 960, "FOR "), Lyric(kBar + 1440, "ME ")};
    CConverted c(File(1, 480, {Conductor(2 * kBar), Body(melody, 2 * kBar), Body(words, 2 * kBar)}));
    ASSERT_TRUE(c.converted);
    for (int row = 0; row < c.Staves(); ++row)
        EXPECT_EQ(Syllables(c.Staff(row)),
                  row == 0 ? (std::vector<std::string>{"MO-", "NEY ", "FOR ", "ME "}) : std::vector<std::string>{})
            << "staff " << row;
    EXPECT_EQ(LyricLines(c.Staff(0)), 1);
    int credits = 0;
    CMidiTrack* track = c.midi.GetPart(0)->GetTrack(2);
    for (CMidiMeasure* m = track->GetFirstMeasure(); m; m = track->GetNextMeasure(m))
        for (CMidiTrackEvent* e : m->GetEvents())
            credits += dynamic_cast<CMidiLyricText*>(e) && e->GetAbsTime() < kBar;
    EXPECT_EQ(credits, 5);
}

} // namespace midi2_score_words_test
