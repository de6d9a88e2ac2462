// MIDI into notation with several voices: notes that find every voice busy join the voice whose notes end nearest
// their start, so that none is lost; and the score's MIDI file ends every note on the channel it was struck on,
// however many voices its ties cross. Files are 4/4 at 480 ticks a quarter, converted with the dialog's grids.
#include "Source/MIDI/Midi.h"
#include "Source/MIDI/Midi2Score.h"
#include "Source/MIDI/Midi2ScoreDialog.h"
#include "Source/MIDI/Midi2ScoreOptions.h"
#include "Source/MIDI/MidiFileReader.h"
#include "Source/MIDI/MidiFileWriter.h"
#include "Source/MIDI/MidiMeasure.h"
#include "Source/MIDI/MidiNote.h"
#include "Source/MIDI/MidiPart.h"
#include "Source/MIDI/MidiSystem.h"
#include "Source/MIDI/MidiTrack.h"
#include "Source/Mac/MacMFC/Threads/ProgressInterface.h"
#include "Source/Score/Measure.h"
#include "Source/Score/Part.h"
#include "Source/Score/System.h"
#include "Source/Score/SystemManager.h"
#include "Source/Score/VerticalEvent.h"
#include "tests/Source/MIDI/ScoreMidiDocument.h"

#include "tests/Source/MIDI/SmfBytes.h"
#include "tests/support/HeardSmfNotes.h"
#include "tests/support/MidiDocumentDouble.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace midi2_score_voices_test {

using namespace nv;
using smf_bytes::Bytes;

// A 4/4 bar in the score's time units.
constexpr int kBarTime = 172032;

// The dialog's grid entries of thirty-seconds and of eighth triplets.
constexpr int kThirtySeconds = 8;
constexpr int kEighthTriplets = 5;

// A note of a file: start tick, key, length in ticks.
using FileNote = std::tuple<long, int, long>;

// One track of notes on channel 0, each ended by its own note-off, at 480 ticks a quarter.
Bytes NotesTrack(std::vector<FileNote> notes) {
    struct Event {
        long time;
        bool on;
        int key;
        int order; // at one time: ends first, then the starts in the list's order
    };
    std::vector<Event> events;
    for (const auto& [start, key, length] : notes) {
        const int order = 2 * static_cast<int>(events.size()) + 2;
        events.push_back({start, true, key, order});
        // A note of no length is ended right after its start, before the notes listed after it are struck.
        events.push_back({start + length, false, key, length == 0 ? order + 1 : 0});
    }
    // At one time the ends come first, as a sequencer writes them.
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
        return a.time < b.time || (a.time == b.time && a.order < b.order);
    });
    Bytes body;
    long at = 0;
    for (const Event& e : events) {
        body = smf_bytes::Cat({body,
                               smf_bytes::Vlq(static_cast<unsigned>(e.time - at)),
                               {static_cast<unsigned char>(e.on ? 0x90 : 0x80), static_cast<unsigned char>(e.key),
                                static_cast<unsigned char>(e.on ? 100 : 64)}});
        at = e.time;
    }
    return smf_bytes::Cat({body, smf_bytes::EndOfTrack()});
}

using nvtest::CSyncConversion;

// A file converted with the dialog's defaults but for the voices (and the grid, where given), and the new score's
// own MIDI model.
struct CConverted {
    CConverted(const std::vector<FileNote>& notes, int voiceLimit, int grid = CMidi2ScoreDialog::kResolution16th) {
        CSyncConversion sync;
        const Bytes bytes = smf_bytes::File(1, 480, {smf_bytes::EndOfTrack(), NotesTrack(notes)});
        midi.CreateMidi(&doc);
        CMidiFileReader reader(static_cast<int>(bytes.size()), bytes.data());
        read = reader.ReadFromBuffer(&midi);
        CMidi2ScoreOptions options;
        options.m_nVoiceLimit = voiceLimit;
        options.m_nNoteOnRes = options.m_nNoteOffRes = grid;
        converted = read && options.Convert(&midi, &score.m_Score) == 1;
        score.Render();
    }
    ~CConverted() { CMidi2Score::m_nVoiceLimit = 0; }

    // The notes the score plays, tied pieces as one, in ticks of the file.
    std::vector<FileNote> Played() {
        std::vector<FileNote> out;
        CMidi& played = score.m_Midi;
        const long scale = played.GetDivision();
        for (int p = 0; p < played.GetNumParts(); ++p)
            for (int t = 0; t < played.GetPart(p)->GetNumTracks(false); ++t)
                if (CMidiTrack* track = played.GetPart(p)->GetTrack(static_cast<unsigned>(t)))
                    for (CMidiMeasure* m = track->GetFirstMeasure(); m; m = track->GetNextMeasure(m))
                        for (CMidiTrackEvent* e : m->GetEvents())
                            if (auto* note = e->GetEventType() == CMidiTrackEvent::MidiNote
                                                 ? dynamic_cast<CMidiNote*>(e)
                                                 : nullptr;
                                note && !note->GetPrevTiedNote())
                                out.emplace_back((m->GetSystem()->GetStartTime() + note->GetTime()) * 480 / scale,
                                                 note->GetPitch(), note->GetTotalDuration(MidiTimeReal) * 480 / scale);
        std::sort(out.begin(), out.end());
        return out;
    }

    nvtest::CPlainMidiDocument doc;
    CMidi midi;
    nvtest::CScoreMidiDocument score;
    bool read = false;
    bool converted = false;
};

// Notes that find every voice busy: with the voices used up, a note joins the voice whose notes end nearest its
// start (of voices that end alike, the one struck last), and the notes it meets there end where it is struck, or,
// struck with it, where the first of them ends. No note is lost.
TEST(Midi2ScoreVoicesTest, ANoteThatFindsEveryVoiceBusyJoinsTheVoiceThatEndsNearestAndIsKept) {
    struct Case {
        const char* name;
        int voiceLimit;
        std::vector<FileNote> file;
        std::vector<FileNote> played;
    } cases[] = {
        {"three entries, two voices",
         1,
         {{0, 60, 1920}, {480, 64, 1440}, {960, 67, 960}},
         {{0, 60, 1920}, {480, 64, 480}, {960, 67, 960}}},
        // Beat 1 3/4, 3 3/4 and 4 1/4 of the first bar, all held to the end of the second: the file's second
        // stroke of 89 ends its first (a key of a channel sounds once), and the high note is held over the barline,
        // tied. The voice of a note held over the barline is full to the barline.
        {"two strokes of one pitch under a note held over the barline, two voices",
         1,
         {{360, 96, 3480}, {1320, 89, 2520}, {1560, 89, 2280}},
         {{360, 96, 3480}, {1320, 89, 240}, {1560, 89, 2280}}},
        // Eight eighths, each held to the end of the bar: three voices hold, the fourth carries the line.
        {"an arpeggio held under the pedal, four voices",
         3,
         {{0, 48, 1920},
          {240, 55, 1680},
          {480, 60, 1440},
          {720, 64, 1200},
          {960, 67, 960},
          {1200, 72, 720},
          {1440, 76, 480},
          {1680, 79, 240}},
         {{0, 48, 1920},
          {240, 55, 1680},
          {480, 60, 1440},
          {720, 64, 240},
          {960, 67, 240},
          {1200, 72, 240},
          {1440, 76, 240},
          {1680, 79, 240}}},
        // More lengths struck together than voices: the notes left over end with the shortest of the voice they
        // join.
        {"a chord of three lengths, two voices",
         1,
         {{0, 60, 1920}, {0, 64, 960}, {0, 67, 480}},
         {{0, 60, 1920}, {0, 64, 480}, {0, 67, 480}}},
        // Held over the barline from off the beat: the bar is full to its end, no rest is added past it.
        {"a note held over the barline, one voice", 0, {{360, 96, 3480}}, {{360, 96, 3480}}},
        // With one voice the snapping has made the lines one already: nothing changes.
        {"three entries, one voice",
         0,
         {{0, 60, 1920}, {480, 64, 1440}, {960, 67, 960}},
         {{0, 60, 480}, {480, 64, 480}, {960, 67, 960}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CConverted converted(c.file, c.voiceLimit);
        ASSERT_TRUE(converted.read);
        ASSERT_TRUE(converted.converted);
        EXPECT_EQ(converted.Played(), c.played);
        // Nothing is written past a bar's end, where the other voices' notes would be pushed on.
        CSystemManager* bars = converted.score.m_Score.GetPart(0)->GetSystemManager();
        for (int bar = 0; bar < bars->GetNumOfSystems(); ++bar)
            for (CMeasure* measure = bars->GetSystemRef(static_cast<size_t>(bar))->GetMeasureRef(0); measure;
                 measure = nullptr)
                for (auto* chunk = measure->GetFirstChunk(CVerticalEventChunk::kTag); chunk;
                     chunk = measure->GetNextChunk(chunk, CVerticalEventChunk::kTag))
                    EXPECT_LT(static_cast<CVerticalEventChunk*>(chunk)->GetTimePos(), kBarTime) << "bar " << bar;
    }
}

// A note tied on into a piece of another voice sounds as one note, struck and ended on one channel: in the score's
// MIDI model every piece plays on the first piece's instrument, and the file written from it ends each note on the
// channel that struck it.
TEST(Midi2ScoreVoicesTest, ANoteTiedIntoAnotherVoiceIsEndedOnTheChannelThatStruckIt) {
    struct Case {
        const char* name;
        int voiceLimit;
        std::vector<FileNote> file;
    } cases[] = {
        // 60 held five beats under 64 struck on beat 2 and held four: their pieces in the second bar share a
        // voice, which is not the first bar's voice of both.
        {"a held note under a later one, two voices", 1, {{0, 60, 2400}, {480, 64, 1920}}},
        {"three held notes over two barlines, four voices",
         3,
         {{0, 60, 4320}, {480, 64, 3840}, {960, 67, 3360}, {2400, 72, 480}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CConverted converted(c.file, c.voiceLimit);
        ASSERT_TRUE(converted.converted);
        for (CMidiTrack* track = converted.score.m_Midi.GetNextTrack(nullptr); track;
             track = converted.score.m_Midi.GetNextTrack(track))
            for (CMidiMeasure* m = track->GetFirstMeasure(); m; m = track->GetNextMeasure(m))
                for (CMidiTrackEvent* e : m->GetEvents()) {
                    auto* note = dynamic_cast<CMidiNote*>(e);
                    if (!note || !note->GetPrevTiedNote())
                        continue;
                    EXPECT_EQ(note->GetInstrument(), note->GetFirstTiedNote()->GetInstrument())
                        << "pitch " << note->GetPitch() << " at " << m->GetSystem()->GetStartTime();
                }

        CMidiFileWriter writer(&converted.score.m_Midi);
        ASSERT_TRUE(writer.WriteToBuffer(MidiTimeReal, false));
        const nvtest::CHeardNotes heard =
            nvtest::HearSmfNotes(Bytes(writer.GetBuffer(), writer.GetBuffer() + writer.GetLength()));
        EXPECT_EQ(heard.faults, std::vector<std::string>{});
        std::vector<FileNote> lengths;
        const long scale = converted.score.m_Midi.GetDivision();
        for (const auto& [channel, key, start, end] : heard.notes)
            lengths.emplace_back(start * 480 / scale, key, (end - start) * 480 / scale);
        std::sort(lengths.begin(), lengths.end());
        EXPECT_EQ(lengths, converted.Played());
        EXPECT_EQ(lengths.size(), c.file.size());
    }
}

// A tuplet is written in one voice: the automatic voices must not move its members out of that voice, or another
// voice's chunk into it, for a member outside its tuplet sounds its full written value, a stranger inside it is
// shortened, and every later note of both voices moves, the last ones onto the barline, where they are lost.
// On a grid of thirty-seconds a note of 5/16 followed by one of 5/32 is such a triplet (a triple-dotted quarter and
// a triple-dotted eighth); the notes around it start and end on the grid, so the score plays the file as it is.
TEST(Midi2ScoreVoicesTest, ATupletKeepsItsVoiceSoThatTheNotesAfterItKeepTheirPlaces) {
    // A triplet, then a note held over the barline, and a note of another voice held over it: it plays as it is.
    const std::vector<FileNote> triplet = {{840, 57, 600}, {1440, 57, 300}, {1440, 69, 960}, {1800, 48, 600}};
    // Chords of three voices around the triplet, and on the last thirty-second a key struck twice at one tick (the
    // first stroke of no length keeps one step of the grid) with a note under it, held over the barline.
    const std::vector<FileNote> amongChords = {{480, 57, 360},  {480, 69, 0},    {480, 69, 960},   {840, 57, 600},
                                               {840, 64, 600},  {1440, 57, 300}, {1440, 64, 1260}, {1440, 69, 960},
                                               {1800, 48, 600}, {1800, 60, 0},   {1800, 60, 600}};
    struct Case {
        const char* name;
        int voiceLimit;
        std::vector<FileNote> file;
        std::vector<FileNote> played;
    } cases[] = {
        {"a triplet, then a note held over the barline, a note held over it in another voice, two voices", 1, triplet,
         triplet},
        {"the same, four voices", 3, triplet, triplet},
        {"a triplet among chords and a key struck twice at once, two voices",
         1,
         amongChords,
         // Where both voices are busy the notes struck together end with the first of them, as in one voice.
         {{480, 57, 360},
          {480, 69, 60},
          {480, 69, 60},
          {840, 57, 600},
          {840, 64, 600},
          {1440, 57, 300},
          {1440, 64, 960},
          {1440, 69, 960},
          {1800, 48, 60},
          {1800, 60, 60},
          {1800, 60, 60}}},
        {"the same, four voices",
         3,
         amongChords,
         {{480, 57, 360},
          {480, 69, 60},
          {480, 69, 960},
          {840, 57, 600},
          {840, 64, 600},
          {1440, 57, 300},
          {1440, 64, 1260},
          {1440, 69, 960},
          {1800, 48, 600},
          {1800, 60, 60},
          {1800, 60, 600}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CConverted converted(c.file, c.voiceLimit, kThirtySeconds);
        ASSERT_TRUE(converted.converted);
        EXPECT_EQ(converted.Played(), c.played);
    }
}

// The notes of played that are not within a 128th (15 ticks) of a note of the same key in expected, at both ends,
// and the reverse: a tuplet struck between two 128ths sounds on the nearer one.
std::vector<FileNote> UnmatchedWithinA128th(std::vector<FileNote> played, std::vector<FileNote> expected) {
    std::vector<FileNote> out;
    for (const FileNote& want : expected) {
        const auto near = std::find_if(played.begin(), played.end(), [&want](const FileNote& got) {
            return std::get<1>(got) == std::get<1>(want) && std::abs(std::get<0>(got) - std::get<0>(want)) <= 15 &&
                   std::abs(std::get<0>(got) + std::get<2>(got) - std::get<0>(want) - std::get<2>(want)) <= 15;
        });
        if (near == played.end())
            out.push_back(want);
        else
            played.erase(near);
    }
    out.insert(out.end(), played.begin(), played.end());
    return out;
}

// On a grid of eighth triplets an eighth off the beat lands on a third of it, and a triplet struck there starts
// between two 128ths, where the rests before it end. Its members sound on the 128th, a hair after their file
// times; another voice's notes struck at those file times keep their own places, and every note of both voices
// sounds where the grid put it.
TEST(Midi2ScoreVoicesTest, ATupletStruckBetweenTwo128thsLeavesTheOtherVoiceInPlace) {
    // A quarter under chords of eighths off the beat: the chords snap to triplets a third of a beat late, and the
    // quarter's voice takes the upper tones once it has ended.
    const std::vector<FileNote> file = {{0, 50, 480},   {240, 52, 240},  {240, 57, 240}, {480, 57, 240},
                                        {480, 61, 240}, {720, 52, 240},  {720, 57, 240}, {960, 57, 240},
                                        {960, 61, 240}, {1200, 52, 240}, {1200, 57, 240}};
    const std::vector<FileNote> snapped = {{0, 50, 480},   {160, 52, 320},  {160, 57, 320}, {480, 57, 160},
                                           {480, 61, 160}, {640, 52, 320},  {640, 57, 320}, {960, 57, 160},
                                           {960, 61, 160}, {1120, 52, 320}, {1120, 57, 320}};
    struct Case {
        const char* name;
        int voiceLimit;
        std::vector<FileNote> file;
        std::vector<FileNote> played; // as snapped to the grid
    } cases[] = {
        {"chords of eighths off the beat over a quarter, two voices", 1, file, snapped},
        {"the same, four voices", 3, file, snapped},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CConverted converted(c.file, c.voiceLimit, kEighthTriplets);
        ASSERT_TRUE(converted.converted);
        EXPECT_EQ(UnmatchedWithinA128th(converted.Played(), c.played), std::vector<FileNote>{});
    }
}

// A triplet's member held over the barline is tied on from where the triplet puts it, at its exact third of the
// beat; another voice's note struck with it is written on the nearest 128th, a hair earlier, and the held note
// must still be found beside it, or it is struck again in the next bar. Here the last member is a chord of a key
// struck twice at once (the second stroke takes the other voice) and a note held into the next bar.
TEST(Midi2ScoreVoicesTest, ATripletMemberHeldOverTheBarlineBesideAnotherVoicesNoteStaysTied) {
    const std::vector<FileNote> file = {
        {1444, 80, 120}, {1564, 76, 124}, {1684, 71, 120}, {1804, 71, 4}, {1804, 76, 484}};
    const std::vector<FileNote> played = {
        {1440, 80, 160}, {1600, 76, 160}, {1760, 71, 160}, {1760, 71, 160}, {1760, 76, 480}};
    for (const int voiceLimit : {1, 3}) {
        SCOPED_TRACE(voiceLimit + 1);
        CConverted converted(file, voiceLimit, kEighthTriplets);
        ASSERT_TRUE(converted.converted);
        EXPECT_EQ(UnmatchedWithinA128th(converted.Played(), played), std::vector<FileNote>{});
    }
}

} // namespace midi2_score_voices_test
