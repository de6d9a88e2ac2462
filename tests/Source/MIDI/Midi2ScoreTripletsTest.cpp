// MIDI files converted with triplet detection or on a triplet grid, and played again from the new score: chords
// spread by a tick or a few, notes one tick long or of no length, and a bar too dense for one record of a score
// file. Every note the file strikes must sound, where the grid puts it, and every score made must save and read
// back.
#include "Source/MIDI/Midi.h"
#include "Source/MIDI/Midi2Score.h"
#include "Source/MIDI/Midi2ScoreDialog.h"
#include "Source/MIDI/Midi2ScoreOptions.h"
#include "Source/MIDI/MidiFileReader.h"
#include "Source/MIDI/MidiMeasure.h"
#include "Source/MIDI/MidiNote.h"
#include "Source/MIDI/MidiPart.h"
#include "Source/MIDI/MidiSystem.h"
#include "Source/MIDI/MidiTrack.h"
#include "Source/Mac/MacMFC/Threads/ProgressInterface.h"
#include "Source/Score/Measure.h"
#include "Source/Score/NoteChunk.h"
#include "Source/Score/Part.h"
#include "Source/Score/RestChunk.h"
#include "Source/Score/Score.h"
#include "Source/Score/Staff.h"
#include "Source/Score/StemChunk.h"
#include "Source/Score/SystemManager.h"
#include "Source/Score/TupletChunk.h"
#include "Source/Score/VerticalEvent.h"
#include "tests/Source/IO/Score/ScoreTestUtil.h"
#include "tests/Source/MIDI/ScoreMidiDocument.h"
#include "tests/Source/MIDI/SmfBytes.h"
#include "tests/support/MidiDocumentDouble.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace midi2_score_triplets_test {

using namespace nv;
using namespace smf_bytes;

constexpr int kDivision = 480;
constexpr long kBar = 4 * kDivision;

// One sounding note: tick, key and length over its tied chain.
using Played = std::tuple<long, int, long>;

// A track body of notes (start, key, length in ticks) on channel 0, ended at the end. Of events at one tick, ends
// come first, but for the end of a note of no length, which follows its start.
Bytes Notes(const std::vector<Played>& notes, long end) {
    struct Event {
        long tick;
        int rank; // 0 an end, 1 a start, 2 the end of a note of no length
        int key;
        bool on;
    };
    std::vector<Event> events;
    for (const auto& [tick, key, length] : notes) {
        events.push_back({tick, 1, key, true});
        events.push_back({tick + length, length == 0 ? 2 : 0, key, false});
    }
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
        return a.tick != b.tick ? a.tick < b.tick : a.rank < b.rank;
    });
    Bytes body;
    long at = 0;
    for (const Event& e : events) {
        body = Cat({body,
                    Vlq(static_cast<unsigned>(e.tick - at)),
                    {static_cast<unsigned char>(e.on ? 0x90 : 0x80), static_cast<unsigned char>(e.key),
                     static_cast<unsigned char>(e.on ? 100 : 64)}});
        at = e.tick;
    }
    return Cat({body, EndOfTrack(static_cast<unsigned>(std::max(0L, end - at)))});
}

// The file's notes, at its division, converted with the grid for starts and ends and, when asked, triplet
// detection; the new score's MIDI rendering made.
class CConverted : public nvtest::CScoreMidiDocument {
public:
    bool Convert(const std::vector<Played>& notes, long end, int grid, bool tuplets, int division = kDivision) {
        const bool sync = CProgressInterface::sWorkSyncAndDontShowProgress;
        CProgressInterface::sWorkSyncAndDontShowProgress = true;
        nvtest::CPlainMidiDocument fileDoc;
        CMidi file;
        file.CreateMidi(&fileDoc);
        const Bytes bytes =
            File(1, division, {Cat({{0x00, 0xFF, 0x58, 0x04, 4, 2, 24, 8}, EndOfTrack()}), Notes(notes, end)});
        CMidiFileReader reader(static_cast<int>(bytes.size()), bytes.data());
        bool done = reader.ReadFromBuffer(&file);
        CMidi2ScoreOptions options;
        options.m_bByChannel = false;
        options.m_nNoteOnRes = options.m_nNoteOffRes = grid;
        // As the dialog does: a triplet grid for starts detects triplets.
        options.m_bInterpretTuplets = tuplets || CMidi2ScoreDialog::IsTripletEntry(grid);
        done = done && options.Convert(&file, &m_Score) == 1;
        CProgressInterface::sWorkSyncAndDontShowProgress = sync;
        Render();
        return done;
    }

    // Every note the rendering strikes, at the file's division, in order of time and key.
    std::vector<Played> Struck() const {
        std::vector<Played> notes;
        const long scale = std::max(1L, m_Midi.GetDivision());
        for (int p = 0; p < m_Midi.GetNumParts(); ++p) {
            CMidiPart* part = m_Midi.GetPart(p);
            for (int t = 0; t < part->GetNumTracks(false); ++t) {
                CMidiTrack* track = part->GetTrack(static_cast<unsigned>(t));
                for (CMidiMeasure* m = track ? track->GetFirstMeasure() : nullptr; m; m = track->GetNextMeasure(m))
                    for (CMidiTrackEvent* e : m->GetEvents()) {
                        auto* note =
                            e->GetEventType() == CMidiTrackEvent::MidiNote ? dynamic_cast<CMidiNote*>(e) : nullptr;
                        if (!note || note->GetPrevTiedNote() || note->GetAutomaticOwner())
                            continue;
                        const long tick = m->GetSystem()->GetStartTime() + note->GetTime();
                        notes.emplace_back(tick * kDivision / scale, note->GetPitch(),
                                           note->GetTotalDuration(MidiTimeReal) * kDivision / scale);
                    }
            }
        }
        std::sort(notes.begin(), notes.end());
        return notes;
    }
};

// The grid entries of the dialog's list.
constexpr int k8thTriplet = 5;
constexpr int k16th = CMidi2ScoreDialog::kResolution16th;
constexpr int k16thTriplet = 7;
constexpr int k32ndTriplet = 9;

// The struck notes match the expected ones, key for key, each start within startSlack ticks and each length within
// lengthSlack: outside a full tuplet the score writes a triplet value to the nearest 128th (15 ticks here).
void ExpectStruck(const std::vector<Played>& struck, const std::vector<Played>& expected, long startSlack,
                  long lengthSlack) {
    ASSERT_EQ(struck.size(), expected.size()) << ::testing::PrintToString(struck);
    for (size_t n = 0; n < struck.size(); ++n) {
        const auto& [tick, key, length] = struck[n];
        const auto& [wantTick, wantKey, wantLength] = expected[n];
        EXPECT_EQ(key, wantKey) << "note " << n << ": " << ::testing::PrintToString(struck);
        EXPECT_LE(std::abs(tick - wantTick), startSlack) << "note " << n << ": " << ::testing::PrintToString(struck);
        EXPECT_LE(std::abs(length - wantLength), lengthSlack)
            << "note " << n << ": " << ::testing::PrintToString(struck);
    }
}

TEST(Midi2ScoreTripletsTest, AChordSpreadByHandIsAChordWithOrWithoutTripletDetection) {
    for (const long spread : {1L, 10L})
        for (const bool tuplets : {false, true}) {
            SCOPED_TRACE(std::to_string(spread) + " ticks apart, triplets " + (tuplets ? "detected" : "not detected"));
            CConverted converted;
            ASSERT_TRUE(converted.Convert({{0, 60, 240}, {spread, 64, 240}, {480, 67, 480}}, kBar, k16th, tuplets));
            EXPECT_EQ(converted.Struck(), (std::vector<Played>{{0, 60, 240}, {0, 64, 240}, {480, 67, 480}}));
        }
}

TEST(Midi2ScoreTripletsTest, ARunThatStartsOnTheLaterToneOfASpreadChordIsSnappedWithTheChord) {
    // The chord's upper tone, a tick late, opens a run that fits a triplet grid: kept off the grid, it left the
    // lower tone snapped to the beat and cut to the tick between them, a drum hit or a chord tone lost.
    CConverted converted;
    ASSERT_TRUE(converted.Convert({{0, 36, 130}, {1, 42, 125}, {170, 44, 150}, {330, 46, 150}}, kBar, k16th, true));
    EXPECT_EQ(converted.Struck(), (std::vector<Played>{{0, 36, 120}, {0, 42, 120}, {120, 44, 240}, {360, 46, 120}}));
}

TEST(Midi2ScoreTripletsTest, ChordsPlayedALittleApartOnATripletGridAreSnappedAsChords) {
    // A bar of triplet sixteenths in chords of three, each tone up to 19 ticks late and up to 19 ticks short, as
    // a performance has them: every tone on its grid point, a full triplet each.
    std::vector<Played> notes;
    std::vector<Played> expected;
    unsigned seed = 12345;
    auto jitter = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return static_cast<long>((seed >> 8) % 20);
    };
    for (int k = 0; k < 24; ++k)
        for (int c = 0; c < 3; ++c) {
            notes.emplace_back(k * 80 + jitter(), 48 + 4 * c, 80 - jitter());
            expected.emplace_back(k * 80, 48 + 4 * c, 80);
        }
    std::sort(notes.begin(), notes.end());
    CConverted converted;
    ASSERT_TRUE(converted.Convert(notes, kBar, k16thTriplet, false));
    EXPECT_EQ(converted.Struck(), expected);
}

TEST(Midi2ScoreTripletsTest, AVeryShortNoteTakesOneGridStepWithTripletsDetectedAndOnTheTripletGrids) {
    struct Case {
        const char* name;
        int grid;
        bool tuplets;
        Played note;
        Played expected;
    } cases[] = {
        {"a tick long, triplets detected on the sixteenth grid", k16th, true, {0, 60, 1}, {0, 60, 120}},
        {"a tick long on 1/8 Triplet", k8thTriplet, false, {0, 60, 1}, {0, 60, 160}},
        {"a tick long on 1/16 Triplet", k16thTriplet, false, {0, 60, 1}, {0, 60, 80}},
        {"a tick long on 1/32 Triplet", k32ndTriplet, false, {0, 60, 1}, {0, 60, 40}},
        {"five ticks long, off the beat, on 1/32 Triplet", k32ndTriplet, false, {485, 60, 5}, {480, 60, 40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A quarter before the short note when it is off the beat, and one after it.
        std::vector<Played> notes = {c.note, {960, 69, 480}};
        std::vector<Played> expected = {c.expected, {960, 69, 480}};
        if (std::get<0>(c.note) >= 480) {
            notes.insert(notes.begin(), {0, 62, 480});
            expected.insert(expected.begin(), {0, 62, 480});
        }
        CConverted converted;
        ASSERT_TRUE(converted.Convert(notes, kBar, c.grid, c.tuplets));
        ExpectStruck(converted.Struck(), expected, 4, 15);
    }
}

TEST(Midi2ScoreTripletsTest, ANoteOfNoLengthOnTheEighthTripletGridTakesAStepAndCutsNothingAfterIt) {
    // Four bars of quarters; in bar 3 a note of no length (its start and end at one tick) at its second
    // sixteenth of beat 2, as some programs write a twin of every strike.
    std::vector<Played> notes;
    for (int q = 0; q < 16; ++q)
        notes.emplace_back(q * kDivision, 60 + q, kDivision);
    const long bar3 = 2 * kBar;
    notes.emplace_back(bar3 + kDivision + 120, 55, 0);
    std::sort(notes.begin(), notes.end());
    CConverted converted;
    ASSERT_TRUE(converted.Convert(notes, 4 * kBar, k8thTriplet, false));
    // The short note moves to the nearest triplet eighth and takes its length; the quarter before it is cut
    // there; the quarters after it sound whole.
    std::vector<Played> expected;
    for (int q = 0; q < 16; ++q)
        expected.emplace_back(q * kDivision, 60 + q, q == 9 ? 160 : kDivision);
    expected.emplace_back(bar3 + kDivision + 160, 55, 160);
    std::sort(expected.begin(), expected.end());
    ExpectStruck(converted.Struck(), expected, 4, 15);
}

TEST(Midi2ScoreTripletsTest, ADenseBarOnATripletGridKeepsItsNotesAndSavesAndReadsBack) {
    // 900 notes in one bar, two ticks apart, of up to 3 or 200 ticks, as a dense performance strikes them: every
    // note sounds in the new score, which saves and reads back as it was.
    for (const long longest : {3L, 200L})
        for (const int grid : {k16thTriplet}) {
            SCOPED_TRACE("up to " + std::to_string(longest) + " ticks, grid " + std::to_string(grid));
            std::vector<Played> notes;
            unsigned seed = 12345;
            auto random = [&seed](unsigned n) {
                seed = seed * 1103515245u + 12345u;
                return (seed >> 8) % n;
            };
            for (int i = 0; i < 900; ++i)
                notes.emplace_back(i * 2 + static_cast<long>(random(2)), 30 + static_cast<int>(random(70)),
                                   1 + static_cast<long>(random(static_cast<unsigned>(longest))));
            std::sort(notes.begin(), notes.end());
            CConverted converted;
            ASSERT_TRUE(converted.Convert(notes, 2 * kBar, grid, false));
            const std::vector<Played> struck = converted.Struck();
            EXPECT_EQ(struck.size(), notes.size());
            const nvtest::Bytes saved = nvtest::SaveToBytes(converted.m_Score);
            const nvtest::Bytes again = nvtest::ReadAndSave(saved);
            ASSERT_FALSE(again.empty());
            EXPECT_EQ(nvtest::ReadAndSave(again), again);
        }
}

TEST(Midi2ScoreTripletsTest, ANoteHeldOverTheBarlineFromATripletIsTiedAndStruckOnce) {
    // The held note ends a triplet of sixteenths late in bar 1, where no 128th of the bar stands: its piece there
    // must be tied to its piece in bar 2, not struck again at the barline.
    struct Case {
        const char* name;
        std::vector<Played> notes;
        std::vector<Played> expected;
    } cases[] = {
        {"a sixteenth and an eighth of a triplet, the eighth held over",
         {{1720, 54, 155}, {1786, 76, 180}},
         {{1680, 54, 80}, {1760, 76, 240}}},
        {"the last sixteenth of a triplet held over",
         {{1680, 60, 80}, {1760, 62, 80}, {1840, 64, 160}},
         {{1680, 60, 80}, {1760, 62, 80}, {1840, 64, 160}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CConverted converted;
        ASSERT_TRUE(converted.Convert(c.notes, 2 * kBar, k16thTriplet, false));
        ExpectStruck(converted.Struck(), c.expected, 4, 15);
    }
}

TEST(Midi2ScoreTripletsTest, ANoteHeldOverSeveralBarlinesFromATripletIsTiedThroughAndStruckOnce) {
    // The held note is the last member of a triplet and goes on for more than a bar: its piece in the full bar
    // between is tied on as well, so the chain runs unbroken from the triplet to its end.
    struct Case {
        const char* name;
        int grid;
        std::vector<Played> notes;
        std::vector<Played> expected;
    } cases[] = {
        {"swung eighths, the last held for two bars",
         k8thTriplet,
         {{960, 69, 355}, {1320, 67, 115}, {1440, 65, 355}, {1800, 67, 3840}},
         {{960, 69, 320}, {1280, 67, 160}, {1440, 65, 320}, {1760, 67, 3840}}},
        {"a chord held for two bars",
         k8thTriplet,
         {{1440, 65, 355}, {1800, 60, 3840}, {1800, 67, 3840}},
         {{1440, 65, 320}, {1760, 60, 3840}, {1760, 67, 3840}}},
        {"a sixteenth of a triplet held for two bars",
         k16thTriplet,
         {{1680, 60, 80}, {1760, 62, 80}, {1840, 64, 2240}},
         {{1680, 60, 80}, {1760, 62, 80}, {1840, 64, 2240}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CConverted converted;
        ASSERT_TRUE(converted.Convert(c.notes, 4 * kBar, c.grid, false));
        ExpectStruck(converted.Struck(), c.expected, 4, 15);
    }
}

TEST(Midi2ScoreTripletsTest, NotesThatATupletWouldWriteShortStayPlainAndTheNoteHeldOverTheBarlineIsStruckOnce) {
    // On the 128th grid of a file of 192 ticks a beat, notes that start five 128ths apart: as a 5:4 they would be
    // dotted 32nds, a fifth of a 128th short each, so the tuplet came out a 128th short, and a note held over the
    // barline after it moved off the time its tie is looked up at and was struck again in the next bar.
    constexpr int kFileDivision = 192;
    struct Case {
        const char* name;
        std::vector<Played> notes; // at this file's division
        long lengthSlack;
        bool octaves = false; // each note doubled an octave higher
    } cases[] = {
        {"a run, then a note from a 128th before the barline",
         {{540, 83, 30}, {570, 83, 30}, {600, 83, 30}, {630, 83, 30}, {660, 83, 30}, {762, 83, 30}},
         15},
        {"a run of chords, then a chord from a 128th before the barline",
         {{540, 83, 30}, {570, 83, 30}, {600, 83, 30}, {630, 83, 30}, {660, 83, 30}, {762, 83, 30}},
         15,
         true},
        // Its tones are written in one voice, each cut where the next comes in: only the strikes count here.
        {"a spread chord held over the barline",
         {{576, 52, 378}, {606, 58, 348}, {636, 63, 318}, {666, 67, 288}, {696, 73, 258}, {726, 76, 228}},
         2 * kBar},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Played> notes = c.notes;
        if (c.octaves)
            for (const auto& [tick, key, length] : c.notes)
                notes.emplace_back(tick, key + 12, length);
        std::vector<Played> expected; // on the grid already: as played, at the test's division
        for (const auto& [tick, key, length] : notes)
            expected.emplace_back(tick * kDivision / kFileDivision, key, length * kDivision / kFileDivision);
        std::sort(expected.begin(), expected.end());
        CConverted converted;
        ASSERT_TRUE(
            converted.Convert(notes, 2 * 4 * kFileDivision, CMidi2ScoreDialog::kResolution128th, false, kFileDivision));
        ExpectStruck(converted.Struck(), expected, 4, c.lengthSlack);
    }
}

TEST(Midi2ScoreTripletsTest, NotesOfLengthsATupletCannotWriteStayPlainAndEveryNoteIsStruckOnce) {
    // On the 128th grid of a file of 192 ticks a beat, a chord of ten 128ths and then one of five, in every beat,
    // the last chord held over the barline: as a triplet they would be written as values of fifteen and seven and
    // a half 128ths, and the score has no half of a 128th, so each triplet came out short, every later note of the
    // bar moved earlier, and the chord tied over the barline no longer met its piece in the next bar, which was
    // struck again.
    constexpr int kFileDivision = 192;
    std::vector<Played> notes;
    std::vector<Played> expected; // at this file's division
    for (int beat = 0; beat < 4; ++beat) {
        for (const int key : {50, 55}) {
            notes.emplace_back(beat * kFileDivision + 18, key, 30);
            expected.emplace_back(beat * kDivision + 45, key, 75);
        }
        for (const int key : {50, 53, 55}) {
            notes.emplace_back(beat * kFileDivision + 150, key, 60);
            expected.emplace_back(beat * kDivision + 375, key, 150);
        }
    }
    CConverted converted;
    ASSERT_TRUE(
        converted.Convert(notes, 2 * 4 * kFileDivision, CMidi2ScoreDialog::kResolution128th, false, kFileDivision));
    ExpectStruck(converted.Struck(), expected, 4, 2);
}

// The first staff's first bar, voice 0, as text: "4" a quarter, "r8" an eighth rest, the keys after the value and
// "~" after a note tied to the next; and the tuplets it holds.
std::string FirstBar(const CScore& score, int* tuplets) {
    static const char* const kValues[] = {"?", "0", "1", "2", "4", "8", "16", "32", "64", "128"};
    CStaff* staff = score.GetPart(0)->GetSystemManager()->GetStaffRef(0);
    CMeasure* measure = staff ? staff->GetMeasureRef(0) : nullptr;
    if (!measure)
        return "no bar";
    *tuplets = 0;
    for (auto* chunk = measure->GetFirstChunk(CTupletChunk::kTag); chunk;
         chunk = measure->GetNextChunk(chunk, CTupletChunk::kTag))
        ++*tuplets;
    std::string out;
    for (auto* chunk = measure->GetFirstChunk(CVerticalEventChunk::kTag); chunk;
         chunk = measure->GetNextChunk(chunk, CVerticalEventChunk::kTag)) {
        CDurationChunk* stem = static_cast<CVerticalEventChunk*>(chunk)->GetStem(0);
        if (!stem)
            continue;
        out += out.empty() ? "" : " ";
        out += stem->GetTag() == CRestChunk::kTag ? "r" : "";
        const int value = stem->GetDuration();
        out += kValues[value >= 0 && value <= 9 ? value : 0];
        out += std::string(static_cast<size_t>(stem->GetDots()), '.');
        if (auto* chord = dynamic_cast<CStemChunk*>(stem))
            for (CNoteChunk* note : chord->GetNotes())
                out += ":" + std::to_string(note->GetMidiPitch(false)) + (note->GetNextTiedNote() ? "~" : "");
    }
    return out;
}

// How many of a bar's values (as FirstBar writes them) are 64ths or 128ths, notes or rests, dotted or not.
int FineValues(const std::string& bar) {
    std::istringstream values(bar);
    int fine = 0;
    for (std::string value; values >> value;) {
        value = value.substr(value[0] == 'r' ? 1 : 0);
        value = value.substr(0, value.find_first_of(":.~"));
        fine += value == "64" || value == "128";
    }
    return fine;
}

// On "1/8 Triplet" a beat whose notes and rests stand on the triplet grid is written as a triplet of notes and
// rests of triplet values, every note at its tick; it was a cluster of tied 128ths and rests, each note a hair off.
// Music the grid keeps straight is written without a bracket.
TEST(Midi2ScoreTripletsTest, ABeatOfTripletStepsAndRestsIsWrittenAsATriplet) {
    struct Case {
        const char* name;
        std::vector<Played> notes;
        std::vector<Played> struck;
        const char* written;
        int tuplets;
    } cases[] = {
        {"quarters, a short note at beat 2.2",
         {{0, 60, 480}, {480, 62, 480}, {600, 55, 30}, {960, 64, 480}, {1440, 65, 480}},
         {{0, 60, 480}, {480, 62, 160}, {640, 55, 160}, {960, 64, 480}, {1440, 65, 480}},
         "4:60 8:62 8:55 r8 4:64 4:65",
         1},
        {"a note off the beat",
         {{0, 60, 480}, {620, 62, 340}, {960, 64, 960}},
         {{0, 60, 480}, {640, 62, 320}, {960, 64, 960}},
         "4:60 r8 4:62 2:64",
         1},
        {"a triplet eighth, then a rest",
         {{0, 60, 480}, {480, 62, 150}, {960, 64, 960}},
         {{0, 60, 480}, {480, 62, 160}, {960, 64, 960}},
         "4:60 8:62 r4 2:64",
         1},
        {"straight quarters and a half",
         {{0, 60, 480}, {480, 62, 470}, {960, 64, 960}},
         {{0, 60, 480}, {480, 62, 480}, {960, 64, 960}},
         "4:60 4:62 2:64",
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CConverted converted;
        ASSERT_TRUE(converted.Convert(c.notes, kBar, k8thTriplet, false));
        EXPECT_EQ(converted.Struck(), c.struck);
        int tuplets = -1;
        EXPECT_EQ(FirstBar(converted.m_Score, &tuplets), c.written);
        EXPECT_EQ(tuplets, c.tuplets);
    }
}

TEST(Midi2ScoreTripletsTest, NotesOffATripletGridAreSnappedToItWithTripletDetection) {
    // Triplet detection is on with a triplet grid. Runs that fit only two thirds of the grid's step (a bass of a
    // quarter, an eighth off the beat and a quarter, each a little apart; straight sixteenths a little short)
    // kept their ticks and were written as tied 128ths and rests. They go to the grid's points, as every other
    // note does, and the bar holds no 64th or 128th.
    struct Case {
        const char* name;
        int grid;
        std::vector<Played> notes;
        std::vector<Played> struck;
    } cases[] = {
        {"a bass on 1/8 Triplet",
         k8thTriplet,
         {{480, 36, 502}, {1207, 43, 167}, {1432, 48, 502}},
         {{480, 36, 480}, {1280, 43, 160}, {1440, 48, 480}}},
        {"sixteenths on 1/16 Triplet",
         k16thTriplet,
         {{0, 60, 101}, {120, 61, 101}, {240, 62, 101}, {360, 63, 101}, {480, 65, 480}, {960, 67, 960}},
         {{0, 60, 80}, {80, 61, 160}, {240, 62, 80}, {320, 63, 160}, {480, 65, 480}, {960, 67, 960}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CConverted converted;
        ASSERT_TRUE(converted.Convert(c.notes, kBar, c.grid, true));
        EXPECT_EQ(converted.Struck(), c.struck);
        int tuplets = 0;
        const std::string bar = FirstBar(converted.m_Score, &tuplets);
        EXPECT_EQ(FineValues(bar), 0) << bar;
        EXPECT_GT(tuplets, 0) << bar;
    }
}

TEST(Midi2ScoreTripletsTest, AChordMadeEqualTakesALengthOnTheGrid) {
    // One voice makes a chord's tones end together, at their average length: the lengths that the grid gave them
    // averaged to one between its points, written with dots and 128ths. The average goes to the nearest point.
    struct Case {
        const char* name;
        int grid;
        std::vector<Played> notes;
        long common; // the chord's length afterwards
    } cases[] = {
        {"on 1/16 Triplet: 320, 320 and 400", k16thTriplet, {{0, 60, 320}, {0, 64, 320}, {0, 67, 400}}, 320},
        {"on 1/16 Triplet: 320, 400 and 400", k16thTriplet, {{0, 60, 320}, {0, 64, 400}, {0, 67, 400}}, 400},
        {"on 1/16: 240, 240 and 360", k16th, {{0, 60, 240}, {0, 64, 240}, {0, 67, 360}}, 240},
        {"on 1/16: an average on the grid stays", k16th, {{0, 60, 240}, {0, 64, 360}, {0, 67, 480}}, 360},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Played> notes = c.notes;
        notes.insert(notes.end(), {{480, 72, 480}, {960, 74, 960}});
        CConverted converted;
        ASSERT_TRUE(converted.Convert(notes, kBar, c.grid, false));
        std::vector<Played> expected;
        for (const auto& [tick, key, length] : c.notes)
            expected.emplace_back(tick, key, c.common);
        expected.insert(expected.end(), {{480, 72, 480}, {960, 74, 960}});
        EXPECT_EQ(converted.Struck(), expected);
        int tuplets = 0;
        const std::string bar = FirstBar(converted.m_Score, &tuplets);
        EXPECT_EQ(FineValues(bar), 0) << bar;
    }
}

// A note of several triplet steps that no one value writes is cut where its triplets end and tied: the pieces are a
// triplet's values and plain values between, so it keeps its tick and length. It was tied 128ths, each a hair off.
TEST(Midi2ScoreTripletsTest, ANoteOfSeveralTripletStepsIsWrittenAsTiedTripletValues) {
    struct Case {
        const char* name;
        int grid;
        int division;
        std::vector<Played> notes; // at the case's division, on its grid already
        const char* written;
        int tuplets;
    } cases[] = {
        {"five triplet sixteenths, then one",
         k16thTriplet,
         kDivision,
         {{0, 60, 400}, {400, 62, 80}, {480, 64, 480}, {960, 65, 960}},
         "8:60~ 8:60 16:62 4:64 2:65",
         1},
        {"a chord of five triplet sixteenths, then one",
         k16thTriplet,
         kDivision,
         {{0, 60, 400}, {0, 64, 400}, {400, 62, 80}, {480, 64, 480}, {960, 65, 960}},
         "8:60~:64~ 8:60:64 16:62 4:64 2:65",
         1},
        {"one triplet sixteenth, then five to the beat",
         k16thTriplet,
         kDivision,
         {{0, 60, 80}, {80, 62, 400}, {480, 64, 480}, {960, 65, 960}},
         "16:60 8:62~ 8:62 4:64 2:65",
         1},
        {"a triplet eighth from the third triplet sixteenth",
         k16thTriplet,
         kDivision,
         {{0, 60, 80}, {80, 62, 80}, {160, 64, 160}, {320, 65, 160}, {480, 67, 480}, {960, 69, 960}},
         "16:60 16:62 16:64~ 16:64 8:65 4:67 2:69",
         2},
        {"a triplet quarter from the third triplet sixteenth",
         k16thTriplet,
         kDivision,
         {{0, 60, 80}, {80, 62, 80}, {160, 64, 320}, {480, 67, 480}, {960, 69, 960}},
         "16:60 16:62 16:64~ 8:64 4:67 2:69",
         1},
        {"a triplet quarter from the third triplet sixteenth, held over the barline",
         k16thTriplet,
         kDivision,
         {{0, 60, 1440}, {1440, 62, 80}, {1520, 64, 80}, {1600, 65, 400}, {2000, 67, 1760}},
         "2.:60 16:62 16:64 16:65~ 8:65~",
         1},
        {"four triplet eighths across a beat",
         k8thTriplet,
         kDivision,
         {{0, 60, 160}, {160, 62, 640}, {800, 64, 160}, {960, 65, 960}},
         "8:60 4:62~ 4:62 8:64 2:65",
         2},
        {"hits of five triplet sixteenths and a rest, at 192 a quarter",
         k16thTriplet,
         192,
         {{0, 36, 160}, {192, 36, 160}, {384, 36, 384}},
         "8:36~ 8:36 r16 8:36~ 8:36 r16 2:36",
         2},
        {"five triplet sixteenths held over the barline",
         k16thTriplet,
         kDivision,
         {{0, 60, 1440}, {1440, 62, 80}, {1520, 64, 480}, {2000, 65, 160}, {2160, 67, 1680}},
         "2.:60 16:62 8:64~ 8:64~",
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CConverted converted;
        ASSERT_TRUE(converted.Convert(c.notes, 2 * 4 * c.division, c.grid, false, c.division));
        std::vector<Played> expected;
        for (const auto& [tick, key, length] : c.notes)
            expected.emplace_back(tick * kDivision / c.division, key, length * kDivision / c.division);
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(converted.Struck(), expected);
        int tuplets = -1;
        EXPECT_EQ(FirstBar(converted.m_Score, &tuplets), c.written);
        EXPECT_EQ(tuplets, c.tuplets);
    }
}

TEST(Midi2ScoreTripletsTest, AStaffBeyondWhatItsRecordListsIsNamedAndRefused) {
    // A staff's record lists its bars and every beam and tuplet of the row, four bytes each, in 65,535 bytes: a
    // long dense piece on a triplet grid makes more tuplets and beams than that. A short piece fits; the same staff
    // with 16,400 tuplets more does not, and the check names it.
    CConverted converted;
    ASSERT_TRUE(
        converted.Convert({{0, 60, 80}, {80, 62, 80}, {160, 64, 80}, {240, 65, 80}}, kBar, k16thTriplet, false));
    CString why;
    EXPECT_TRUE(CMidi2Score::StavesFitTheirRecords(&converted.m_Score, &why));
    EXPECT_TRUE(why.IsEmpty());
    CStaff* staff = converted.m_Score.GetPart(0)->GetSystemManager()->GetStaffRef(0);
    for (int i = 0; i < 16400; ++i)
        staff->InsertLongChunkDirect(new CTupletChunkData(converted.m_IDGen.GetNewID()));
    EXPECT_FALSE(CMidi2Score::StavesFitTheirRecords(&converted.m_Score, &why));
    const std::string text = why.GetString();
    EXPECT_NE(text.find("Staff 1 of the new score"), std::string::npos) << text;
    EXPECT_NE(text.find("16,000"), std::string::npos) << text;
}

} // namespace midi2_score_triplets_test
