// Small MIDI files converted with the dialog's defaults and played back from the score: chords of a note and its
// semitone neighbour, notes held over barlines and cut by notes struck there, notes of a transposing instrument
// held over barlines, and unisons held over a barline. Every note of the file must sound once, at its pitch.
#include "Source/MIDI/Midi.h"
#include "Source/MIDI/Midi2ScoreDialog.h"
#include "Source/MIDI/Midi2ScoreOptions.h"
#include "Source/MIDI/MidiFileReader.h"
#include "Source/MIDI/MidiMeasure.h"
#include "Source/MIDI/MidiNote.h"
#include "Source/MIDI/MidiPart.h"
#include "Source/MIDI/MidiSystem.h"
#include "Source/MIDI/MidiTrack.h"
#include "Source/Mac/MacMFC/Threads/ProgressInterface.h"
#include "Source/Operations/OperationDocument.h"
#include "Source/Score/ClefChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/NoteChunk.h"
#include "Source/Score/Part.h"
#include "Source/Score/Score.h"
#include "Source/Score/Staff.h"
#include "Source/Score/StemChunk.h"
#include "Source/Score/SystemManager.h"
#include "Source/Score/VerticalEvent.h"
#include "tests/Source/MIDI/ScoreMidiDocument.h"
#include "tests/Source/MIDI/SmfBytes.h"
#include "tests/support/MidiDocumentDouble.h"
#include "tests/support/ScoreDocumentDouble.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

namespace midi2_score_chords_and_ties_test {

using namespace nv;
using namespace smf_bytes;

// A score document with the score's MIDI model, which follows the score.
using CConvertedScore = nvtest::CScoreMidiDocument;

// One sounding note: tick from the start, pitch, and length over its whole tied chain.
using Played = std::tuple<long, int, long>;

constexpr int kDivision = 480;
constexpr unsigned kBar = 4 * kDivision;

struct CConversion {
    // The file of a conductor track and the given track, converted with the dialog's defaults and played back.
    explicit CConversion(const Bytes& track, int fileDivision = kDivision,
                         CMidi2ScoreOptions options = CMidi2ScoreOptions())
        : division(fileDivision) {
        const bool sync = CProgressInterface::sWorkSyncAndDontShowProgress;
        CProgressInterface::sWorkSyncAndDontShowProgress = true;
        midi.CreateMidi(&doc);
        const Bytes file = File(1, division, {EndOfTrack(), track});
        CMidiFileReader reader(static_cast<int>(file.size()), file.data());
        read = reader.ReadFromBuffer(&midi);
        options.m_bByChannel = !midi.IsSplitDone();
        converted = read && options.Convert(&midi, &score.m_Score) == 1;
        CProgressInterface::sWorkSyncAndDontShowProgress = sync;
        if (!converted)
            return;
        score.m_Score.SetupTimePositions();
        score.m_Midi.SetNewCorrespondingScore(&score.m_Score);
    }

    // Every note the score plays, counted in the file's ticks, in order.
    std::vector<Played> Notes() const {
        std::vector<Played> notes;
        const long scale = score.m_Midi.GetDivision();
        for (int p = 0; p < score.m_Midi.GetNumParts(); ++p) {
            CMidiPart* part = score.m_Midi.GetPart(p);
            for (int t = 0; t < part->GetNumTracks(false); ++t)
                if (CMidiTrack* track = part->GetTrack(static_cast<unsigned>(t)))
                    for (CMidiMeasure* m = track->GetFirstMeasure(); m; m = track->GetNextMeasure(m))
                        for (CMidiTrackEvent* e : m->GetEvents()) {
                            auto* note =
                                e->GetEventType() == CMidiTrackEvent::MidiNote ? dynamic_cast<CMidiNote*>(e) : nullptr;
                            if (!note || note->GetPrevTiedNote() || note->GetAutomaticOwner())
                                continue;
                            notes.emplace_back((m->GetSystem()->GetStartTime() + note->GetTime()) * division / scale,
                                               note->GetTransposedPitch(),
                                               note->GetTotalDuration(MidiTimeReal) * division / scale);
                        }
        }
        std::sort(notes.begin(), notes.end());
        return notes;
    }

    CStaff* Staff() { return score.m_Score.GetPart(0)->GetSystemManager()->GetStaffRef(0); }

    int division;
    nvtest::CPlainMidiDocument doc;
    CMidi midi;
    CConvertedScore score;
    bool read = false;
    bool converted = false;
};

Bytes On(unsigned delta, int key, unsigned char channel = 0) {
    return Cat({Vlq(delta), {static_cast<unsigned char>(0x90 | channel), static_cast<unsigned char>(key), 90}});
}

Bytes Off(unsigned delta, int key, unsigned char channel = 0) {
    return Cat({Vlq(delta), {static_cast<unsigned char>(0x80 | channel), static_cast<unsigned char>(key), 0}});
}

// A key signature of the given sharps (negative: flats), in major.
Bytes Key(int sharps) {
    return {0x00, 0xFF, 0x59, 0x02, static_cast<unsigned char>(static_cast<signed char>(sharps)), 0x00};
}

// The notes of one chord struck together in the file's order and held a half note, in the key, then a chord of
// the same pitches on the next half: the second reads the alterations the first leaves in force.
TEST(Midi2ScoreChordsAndTiesTest, ChordsOfSemitoneNeighboursPlayAndReadEachPitch) {
    struct Case {
        const char* name;
        int sharps;
        std::vector<int> keys;
        bool onLetters; // every head on a place of its own
    } cases[] = {
        {"F and F sharp in C", 0, {65, 66}, true},
        {"F sharp and F in C", 0, {66, 65}, true},
        {"D flat and D in C", 0, {61, 62}, true},
        {"B flat and B in C", 0, {71, 70}, true},
        {"B and C in C", 0, {59, 60}, true},
        {"E and F in C", 0, {64, 65}, true},
        {"F and F sharp in G", 1, {65, 66}, false},
        {"E and E flat in B flat", -2, {64, 63}, false},
        {"B and C in F sharp", 6, {59, 60}, true},
        {"C and B in F sharp", 6, {60, 59}, true},
        {"E and F in C sharp", 7, {64, 65}, false},
        {"F and E in C flat", -7, {65, 64}, false},
        {"G and A flat in A flat", -4, {67, 68}, true},
        {"a cluster F, F sharp, G in C", 0, {65, 66, 67}, false},
        {"a cluster G, F sharp, F in C", 0, {67, 66, 65}, false},
        {"a cluster of four, C to E flat, in D", 2, {60, 61, 62, 63}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes track = Key(c.sharps);
        std::vector<Played> expected;
        for (unsigned half = 0; half < 2; ++half) {
            for (int key : c.keys) {
                track = Cat({track, On(0, key)});
                expected.emplace_back(half * 2 * kDivision, key, 2 * kDivision);
            }
            for (size_t k = 0; k < c.keys.size(); ++k)
                track = Cat({track, Off(k == 0 ? 2 * kDivision : 0, c.keys[k])});
        }
        CConversion conversion(Cat({track, EndOfTrack()}));
        ASSERT_TRUE(conversion.converted);
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(conversion.Notes(), expected);

        // Read as written: two heads on one place of the staff each carry their own sign.
        CMeasure* measure = conversion.Staff()->GetMeasureRef(0);
        ASSERT_NE(measure, nullptr);
        int chords = 0;
        for (auto* chunk = measure->GetFirstChunk(CVerticalEventChunk::kTag); chunk;
             chunk = measure->GetNextChunk(chunk, CVerticalEventChunk::kTag)) {
            auto* event = dynamic_cast<CVerticalEventChunk*>(chunk);
            std::vector<CNoteChunk*> heads;
            for (int slot = 0; slot < CVerticalEventChunk::kNumSlots; ++slot)
                if (auto* stem = dynamic_cast<CStemChunk*>(event ? event->GetStem(slot) : nullptr))
                    heads.insert(heads.end(), stem->GetNotes().begin(), stem->GetNotes().end());
            if (heads.empty())
                continue;
            ++chords;
            EXPECT_EQ(heads.size(), c.keys.size());
            std::vector<int> places;
            for (const CNoteChunk* head : heads)
                places.push_back(head->GetPitch());
            std::sort(places.begin(), places.end());
            if (c.onLetters) {
                EXPECT_EQ(std::adjacent_find(places.begin(), places.end()), places.end()) << "two heads on one place";
            }
            for (CNoteChunk* a : heads)
                for (CNoteChunk* b : heads)
                    if (a != b && a->GetPitch() == b->GetPitch()) {
                        EXPECT_TRUE(a->GetAccidental() != ACC_NONE && b->GetAccidental() != ACC_NONE)
                            << "two heads on one place, " << a->GetMidiPitch(false) << " without its sign";
                        EXPECT_NE(a->GetAccidentalColumn(), b->GetAccidentalColumn()) << "two signs in one column";
                    }
        }
        EXPECT_EQ(chords, 2);
    }
}

// With one voice, a note struck while a note of an earlier bar still sounds ends that note: the piece of the
// held note in the new bar is no note struck there, and it takes no note's place.
TEST(Midi2ScoreChordsAndTiesTest, ANoteStruckOnABarlineEndsTheNoteHeldIntoItsBar) {
    struct Case {
        const char* name;
        Bytes track;
        std::vector<Played> expected;
    } cases[] = {
        // 0.65 of a quarter from beat 4.75 (snapped to a dotted eighth), then a note on the barline.
        {"a note over the barline, then one on it",
         Cat({On(0, 60), Off(480, 60), On(0, 62), Off(480, 62), On(840, 64), On(120, 65), Off(192, 64), Off(288, 65)}),
         {{0, 60, 480}, {480, 62, 480}, {1800, 64, 120}, {1920, 65, 480}}},
        // Held over three bars, cut by a note on the first barline: the held note ends there and does not come
        // back in the bar after.
        {"a note held over three bars from beat 3",
         Cat({On(960, 48), On(960, 67), Off(480, 67), Off(3 * kBar - 1440, 48)}),
         {{960, 48, 960}, {kBar, 67, 480}}},
        {"a note held over three bars from beat 4.75",
         Cat({On(1800, 48), On(120, 67), Off(480, 67), Off(3 * kBar - 600, 48)}),
         {{1800, 48, 120}, {kBar, 67, 480}}},
        {"a note held over three bars, another struck on the last barline",
         Cat({On(0, 48), On(kBar, 67), Off(480, 67), On(kBar - 480, 69), Off(480, 69), Off(kBar - 480, 48)}),
         {{0, 48, kBar}, {kBar, 67, 480}, {2 * kBar, 69, 480}}},
        // Struck with the held note's piece and ending with it, a note shares its stem: the held note sounds on.
        {"a note held over three bars, a whole struck on the barline",
         Cat({On(0, 48), On(kBar, 67), Off(kBar, 67), Off(kBar, 48)}),
         {{0, 48, 3 * kBar}, {kBar, 67, kBar}}},
        {"a chord held over two bars, cut by a note on the barline",
         Cat({On(0, 48), On(0, 55), On(kBar, 67), Off(480, 67), Off(kBar - 480, 48), Off(0, 55)}),
         {{0, 48, kBar}, {0, 55, kBar}, {kBar, 67, 480}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CConversion conversion(Cat({c.track, EndOfTrack()}));
        ASSERT_TRUE(conversion.converted);
        EXPECT_EQ(conversion.Notes(), c.expected);
    }
}

// Instruments that the score writes an octave from where they sound (a template's transposition): a note held
// over a barline is one note, alone and under a chord whose notes sound where it is written.
TEST(Midi2ScoreChordsAndTiesTest, ATransposingInstrumentsHeldNotesTieToTheirOwnPieces) {
    for (const unsigned char program : {70, 105}) {
        SCOPED_TRACE("program " + std::to_string(program));
        struct Case {
            const char* name;
            Bytes notes;
            std::vector<Played> expected;
        } cases[] = {
            {"held two bars alone", Cat({On(0, 50), Off(2 * kBar, 50)}), {{0, 50, 2 * kBar}}},
            {"held two bars under a chord an octave and two octaves above",
             Cat({On(0, 50), On(0, 62), On(0, 74), Off(2 * kBar, 50), Off(0, 62), Off(0, 74)}),
             {{0, 50, 2 * kBar}, {0, 62, 2 * kBar}, {0, 74, 2 * kBar}}},
            {"a drone under a melody struck every bar, an octave above",
             Cat({On(0, 50), On(0, 62), Off(kBar, 62), On(0, 62), Off(kBar, 62), Off(0, 50)}),
             {{0, 50, 2 * kBar}, {0, 62, kBar}, {kBar, 62, kBar}}},
            {"held two bars over a chord an octave below",
             Cat({On(0, 62), On(0, 50), On(0, 53), Off(2 * kBar, 62), Off(0, 50), Off(0, 53)}),
             {{0, 50, 2 * kBar}, {0, 53, 2 * kBar}, {0, 62, 2 * kBar}}},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            CConversion conversion(Cat({{0x00, 0xC0, program}, c.notes, EndOfTrack()}));
            ASSERT_TRUE(conversion.converted);
            EXPECT_EQ(conversion.Notes(), c.expected);
        }
    }
}

// The same key struck twice at once and held over a barline (a doubled crash cymbal, two parts in unison on one
// staff): each note ties to its own continuation, and neither is struck again. A note and its semitone neighbour
// held over a barline likewise, each tied on its own letter.
TEST(Midi2ScoreChordsAndTiesTest, NotesHeldTogetherOverABarlineTieEachToItsOwnContinuation) {
    struct Case {
        const char* name;
        unsigned char channel;
        int lower;
        int upper;
    } cases[] = {
        {"two parts in unison", 0, 67, 67},
        {"a doubled crash cymbal", 9, 49, 49},
        {"F and F sharp", 0, 65, 66},
        {"F sharp and F", 0, 66, 65},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes track =
            Cat({On(0, c.lower, c.channel), On(0, c.upper, c.channel), Off(kBar + 2 * kDivision, c.lower, c.channel),
                 Off(0, c.upper, c.channel), EndOfTrack()});
        CConversion conversion(track);
        ASSERT_TRUE(conversion.converted);
        std::vector<Played> expected = {{0, c.lower, kBar + 2 * kDivision}, {0, c.upper, kBar + 2 * kDivision}};
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(conversion.Notes(), expected);
    }
}

// With one voice, a chord struck on a barline, or moved onto it by the grid, while a note struck before it still
// sounds: the chord sounds there, and the held note ends where it is struck.
TEST(Midi2ScoreChordsAndTiesTest, AChordOnABarlineUnderAHeldNoteSoundsThere) {
    constexpr int kFine = 384; // ticks a quarter of the files that lost their chords
    constexpr unsigned kFineBar = 4 * kFine;
    struct Case {
        const char* name;
        int division;
        Bytes track;
        std::vector<Played> expected;
    } cases[] = {
        // Held over two bars; the grid moves the chord 7 ticks onto the barline, where one voice makes its notes
        // end together at their average, apart from the held note, which ends there.
        {"unequal lengths 7 ticks before the barline",
         kFine,
         Cat({On(0, 48), On(kFineBar - 7, 64), On(0, 67), Off(384, 64), Off(1152, 67), Off(7, 48)}),
         {{0, 48, kFineBar}, {kFineBar, 64, 960}, {kFineBar, 67, 960}}},
        {"unequal lengths on the barline",
         kFine,
         Cat({On(0, 48), On(kFineBar, 64), On(0, 67), Off(384, 64), Off(1152, 67), Off(0, 48)}),
         {{0, 48, kFineBar}, {kFineBar, 64, 960}, {kFineBar, 67, 960}}},
        // Ending with the held note, the chord shares its stem, and the held note sounds on.
        {"equal lengths 7 ticks before the barline",
         kFine,
         Cat({On(0, 48), On(kFineBar - 7, 64), On(0, 67), Off(kFineBar, 64), Off(0, 67), Off(7, 48)}),
         {{0, 48, 2 * kFineBar}, {kFineBar, 64, kFineBar}, {kFineBar, 67, kFineBar}}},
        // One note sounds on past the next barline: the other is held to it, with the held note.
        {"one of them held past the next barline",
         kFine,
         Cat({On(0, 48), On(kFineBar - 7, 64), On(0, 67), Off(384, 64), Off(1159, 48), Off(428, 67)}),
         {{0, 48, 2 * kFineBar}, {kFineBar, 64, kFineBar}, {kFineBar, 67, 1920}}},
        // Struck at beat 4 1/3 and held 80 ticks into the next bar (a sixteenth past the barline on the grid),
        // ending with the chord's shortest note.
        {"three lengths on the barline under a note of the bar before",
         kDivision,
         Cat({On(1600, 78), On(320, 74), On(0, 81), On(0, 83), Off(80, 78), Off(0, 74), Off(160, 81), Off(480, 83)}),
         {{1560, 78, 360}, {kBar, 74, 360}, {kBar, 81, 360}, {kBar, 83, 360}}},
        {"two lengths on the barline under a note of the bar before",
         kDivision,
         Cat({On(1600, 78), On(320, 74), On(0, 81), Off(80, 78), Off(0, 74), Off(280, 81)}),
         {{1560, 78, 360}, {kBar, 74, 240}, {kBar, 81, 240}}},
        {"three lengths on the barline, the note before ending there",
         kDivision,
         Cat({On(1600, 78), On(320, 74), On(0, 81), On(0, 83), Off(16, 78), Off(64, 74), Off(160, 81), Off(480, 83)}),
         {{1560, 78, 360}, {kBar, 74, 360}, {kBar, 81, 360}, {kBar, 83, 360}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CConversion conversion(Cat({c.track, EndOfTrack()}), c.division);
        ASSERT_TRUE(conversion.converted);
        EXPECT_EQ(conversion.Notes(), c.expected);
    }
}

// Notes struck together that end in different bars: each is one note, struck once, whichever of them is held on.
TEST(Midi2ScoreChordsAndTiesTest, NotesOfAChordEndingInDifferentBarsSoundOnce) {
    struct Case {
        const char* name;
        int shorter; // the note ending at quarter 11
        int longer;  // the note ending at quarter 12.5
    } cases[] = {
        {"the lower ends first", 60, 64},
        {"the upper ends first", 64, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CConversion conversion(Cat({On(kDivision, c.shorter), On(0, c.longer), Off(10 * kDivision, c.shorter),
                                    Off(3 * kDivision / 2, c.longer), EndOfTrack()}));
        ASSERT_TRUE(conversion.converted);
        // In the bar where the first ends, one voice holds it to the barline with the note that sounds on.
        std::vector<Played> expected = {{kDivision, c.shorter, 11 * kDivision},
                                        {kDivision, c.longer, 23 * kDivision / 2}};
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(conversion.Notes(), expected);
    }
}

// With one voice, a chord held a little over a barline: in the next bar what is left of each note counts, so the
// chord keeps its length where a note is struck after it, and ends together in the bar when nothing is.
TEST(Midi2ScoreChordsAndTiesTest, AChordHeldOverABarlineKeepsItsLength) {
    struct Case {
        const char* name;
        Bytes track;
        std::vector<Played> expected;
    } cases[] = {
        {"a sixteenth into the bar, a chord struck at its second beat",
         Cat({On(3 * kDivision, 57), On(0, 60), On(0, 64), Off(600, 57), Off(0, 60), Off(0, 64), On(360, 55), On(0, 59),
              Off(480, 55), Off(0, 59)}),
         {{1440, 57, 600}, {1440, 60, 600}, {1440, 64, 600}, {2400, 55, 480}, {2400, 59, 480}}},
        // Made equal at the average of what is left of them, 120 and 240 ticks, brought to the sixteenth grid
        // (180 lies halfway: the shorter).
        {"a sixteenth and an eighth into the bar, nothing after",
         Cat({On(3 * kDivision, 57), On(0, 64), Off(600, 57), Off(120, 64)}),
         {{1440, 57, 600}, {1440, 64, 600}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CConversion conversion(Cat({c.track, EndOfTrack()}));
        ASSERT_TRUE(conversion.converted);
        EXPECT_EQ(conversion.Notes(), c.expected);
    }
}

// A note doubled in a chord beside its semitone neighbour (a tremolo folded into one chord by the grid): every head
// plays its own pitch, whatever the order the notes are struck in and however many heads double a pitch.
TEST(Midi2ScoreChordsAndTiesTest, ADoubledNoteBesideItsSemitoneNeighbourPlaysEachPitch) {
    const std::vector<std::vector<int>> orders = {
        {75, 75, 76}, {76, 75, 75},     {75, 76, 75},     {76, 76, 75},     {75, 76, 76},
        {76, 75, 76}, {75, 75, 75, 76}, {76, 75, 75, 75}, {75, 75, 76, 76}, {76, 76, 75, 75},
        {65, 65, 66}, {66, 65, 65},     {71, 71, 70},     {70, 71, 71},     {75, 75, 76, 77},
    };
    for (const std::vector<int>& keys : orders) {
        std::string name;
        for (int key : keys)
            name += std::to_string(key) + " ";
        SCOPED_TRACE(name);
        Bytes track;
        std::vector<Played> expected;
        for (int key : keys) {
            track = Cat({track, On(0, key)});
            expected.emplace_back(0, key, 2 * kDivision);
        }
        for (size_t k = 0; k < keys.size(); ++k)
            track = Cat({track, Off(k == 0 ? 2 * kDivision : 0, keys[k])});
        CConversion conversion(Cat({track, EndOfTrack()}));
        ASSERT_TRUE(conversion.converted);
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(conversion.Notes(), expected);
    }
}

// Notes struck a little apart that the grid folds into one chord, of unequal lengths, as a performer plays a
// cluster or a spread chord: each head plays its own pitch, whatever the grid and the lengths. Struck at one tick
// or held alike, the same chords are the controls.
TEST(Midi2ScoreChordsAndTiesTest, AClusterFoldedByTheGridPlaysEachPitch) {
    struct Note {
        unsigned tick;
        int key;
        unsigned length;
    };
    struct Case {
        const char* name;
        int division;
        int grid; // an entry of the dialog's list for starts and ends
        int voices;
        std::vector<Note> notes;
    };
    const Case cases[] = {
        {"0, 7, 15 of unequal lengths", 120, 6, 1, {{0, 60, 120}, {7, 61, 90}, {15, 62, 45}}},
        {"0, 7, 15 of unequal lengths, two voices", 120, 6, 2, {{0, 60, 120}, {7, 61, 90}, {15, 62, 45}}},
        {"0, 7, 15 of unequal lengths, longest last", 120, 6, 1, {{0, 60, 45}, {7, 61, 90}, {15, 62, 120}}},
        {"at one tick, unequal lengths", 120, 6, 1, {{0, 60, 120}, {0, 61, 90}, {0, 62, 45}}},
        {"0, 7, 15 of equal lengths", 120, 6, 1, {{0, 60, 120}, {7, 61, 120}, {15, 62, 120}}},
        {"0, 12, 12 of unequal lengths, 1/8 Triplet", 480, 5, 1, {{0, 60, 700}, {12, 61, 700}, {12, 62, 240}}},
        {"0, 4, 7 with a one-tick note, 1/8 Triplet", 480, 5, 1, {{2, 60, 80}, {4, 61, 160}, {7, 62, 1}}},
        {"a cluster with one-tick notes, 1/16 Triplet, two voices",
         480,
         7,
         2,
         {{1, 45, 700}, {6, 46, 1}, {14, 47, 1}, {11, 49, 700}}},
        {"a cluster with one-tick notes, 1/16", 480, 6, 1, {{1, 45, 700}, {6, 46, 1}, {14, 47, 1}, {11, 49, 700}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        struct Timed {
            unsigned tick;
            bool on;
            int key;
        };
        std::vector<Timed> events;
        std::vector<int> expected;
        for (const Note& n : c.notes) {
            events.push_back({n.tick, true, n.key});
            events.push_back({n.tick + n.length, false, n.key});
            expected.push_back(n.key);
        }
        std::stable_sort(events.begin(), events.end(), [](const Timed& a, const Timed& b) { return a.tick < b.tick; });
        Bytes track;
        unsigned at = 0;
        for (const Timed& e : events) {
            track = Cat({track, e.on ? On(e.tick - at, e.key) : Off(e.tick - at, e.key)});
            at = e.tick;
        }
        CMidi2ScoreOptions options;
        options.m_nNoteOnRes = options.m_nNoteOffRes = c.grid;
        options.m_bInterpretTuplets = CMidi2ScoreDialog::IsTripletEntry(c.grid);
        options.m_nVoiceLimit = c.voices - 1;
        CConversion conversion(Cat({track, EndOfTrack(static_cast<unsigned>(4 * c.division) - at)}), c.division,
                               options);
        ASSERT_TRUE(conversion.converted);
        std::vector<int> played;
        for (const Played& p : conversion.Notes())
            played.push_back(std::get<1>(p));
        std::sort(played.begin(), played.end());
        EXPECT_EQ(played, expected);
    }
}

} // namespace midi2_score_chords_and_ties_test
