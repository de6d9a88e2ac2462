// The quantiser on a model of 4/4 bars at division 120 (a sixteenth grid is 30 ticks): the rounding modes of
// durations, starts rounded to the nearest grid point, ends that cross barlines, notes too short for the grid, non-note
// events, selected-only snapping, tuplet groups kept out of the grid, overlap cutting and the grid lengths.
#include "Source/MIDI/NoteSnapping.h"

#include "Source/MIDI/Midi.h"
#include "Source/MIDI/MidiMeasure.h"
#include "Source/MIDI/MidiNote.h"
#include "Source/MIDI/MidiPart.h"
#include "Source/MIDI/MidiSystem.h"
#include "Source/MIDI/MidiTrack.h"
#include "Source/MIDI/TS2BDTimeSignatureData.h"
#include "tests/support/MidiModelInvariants.h"
#include "tests/support/MidiTestDoubles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace note_snapping_test {
namespace {

using namespace nv;

constexpr long kGrid = 30; // a sixteenth at division 120

struct Chain {
    long tick;
    long length;
    int pitch;
    bool operator==(const Chain&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Chain& c) {
    return out << "{" << c.tick << ", " << c.length << ", " << c.pitch << "}";
}

class CSnapModel {
public:
    CSnapModel() : m_Model(4, 1) {}

    CMidiNote* Note(long tick, long length, int pitch = 60) {
        CMidiTrack* track = m_Model.Track(1);
        CMidiMeasure* measure = track->GetMeasureForTime(tick, false);
        auto* note = new CMidiNote(m_Model.m_Midi.GenID(), pitch, 100, tick - measure->GetSystem()->GetStartTime(), 1);
        measure->InsertEvent(note);
        track->SetNoteLength(note, length);
        return note;
    }

    // The chains of the track: each first note's absolute start, total length and pitch, in time order.
    std::vector<Chain> Chains() const {
        std::vector<Chain> chains;
        CMidiTrack* track = m_Model.Track(1);
        for (CMidiMeasure* m = track->GetFirstMeasure(); m; m = track->GetNextMeasure(m))
            for (CMidiTrackEvent* e : m->GetEvents())
                if (auto* note = dynamic_cast<CMidiNote*>(e);
                    note && e->GetEventType() == CMidiTrackEvent::MidiNote && !note->GetPrevTiedNote())
                    chains.push_back({note->GetAbsTime(), note->GetTotalDuration(MidiTimeReal), note->GetPitch()});
        std::sort(chains.begin(), chains.end(), [](const Chain& a, const Chain& b) {
            return a.tick != b.tick ? a.tick < b.tick : a.pitch < b.pitch;
        });
        return chains;
    }

    void ExpectConsistent() const {
        const std::vector<std::string> faults = nvtest::CheckMidiInvariants(m_Model.m_Midi);
        EXPECT_TRUE(faults.empty()) << (faults.empty() ? std::string() : faults.front());
    }

    nvtest::CMidiTestModel m_Model;
};

TEST(NoteSnappingTest, DurationsRoundAsTheModeSays) {
    struct Case {
        int mode;
        double grids;
        long expected;
    } cases[] = {
        {CNoteSnapping::kShorten, 1.9, kGrid},      {CNoteSnapping::kShorten, 0.9, kGrid},
        {CNoteSnapping::kJustify, 0.0, kGrid},      {CNoteSnapping::kLengthen, 1.1, 2 * kGrid},
        {CNoteSnapping::kLengthen, 2.0, 2 * kGrid}, {CNoteSnapping::kJustify, 1.5, kGrid},
        {CNoteSnapping::kJustify, 1.6, 2 * kGrid},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << ", " << c.grids << " grids");
        CSnapModel model;
        model.Note(0, static_cast<long>(c.grids * kGrid));
        CNoteSnapping snapper;
        snapper.m_nRoundMode = c.mode;
        snapper.SnapBeginDuration(&model.m_Model.m_Midi, kGrid, kGrid);
        // A note whose length rounds to nothing keeps one grid: snapping never takes a note away.
        EXPECT_EQ(model.Chains(), (std::vector<Chain>{{0, c.expected, 60}}));
        model.ExpectConsistent();
    }
}

TEST(NoteSnappingTest, StartsAndEndsGoToTheNearestGridPoint) {
    CSnapModel model;
    model.Note(15, 60, 60);                        // exactly half a grid after 0: back to 0, its end 75 to 60
    model.Note(136, 44, 62);                       // one tick past the half: forward to 150, the end 180 stays
    CMidiNote* crossing = model.Note(465, 40, 64); // to 450 .. 510, across the barline
    model.Note(200, 10, 65);                       // start and end both round to 210: one grid from there
    CNoteSnapping snapper;
    snapper.SnapBeginEnd(&model.m_Model.m_Midi, kGrid, kGrid);
    EXPECT_EQ(model.Chains(), (std::vector<Chain>{{0, 60, 60}, {150, 30, 62}, {210, 30, 65}, {450, 60, 64}}));
    // The note that now crosses the barline is held as a tied chain, a piece in each bar.
    ASSERT_NE(crossing->GetNextTiedNote(), nullptr);
    EXPECT_EQ(crossing->GetDuration(), 30);
    EXPECT_EQ(crossing->GetNextTiedNote()->GetMeasure(), model.m_Model.Measure(1, 1));
    model.ExpectConsistent();
}

TEST(NoteSnappingTest, AGridBelowOneTickLeavesTimesAsTheyAre) {
    CSnapModel model;
    model.Note(7, 13);
    CNoteSnapping snapper;
    snapper.SnapBeginEnd(&model.m_Model.m_Midi, 0, 0);
    snapper.SnapBeginDuration(&model.m_Model.m_Midi, 0, -5);
    EXPECT_EQ(model.Chains(), (std::vector<Chain>{{7, 13, 60}}));
}

TEST(NoteSnappingTest, OnlySelectedNotesMoveWhenAsked) {
    CSnapModel model;
    CMidiNote* selected = model.Note(40, 50, 60);
    model.Note(100, 50, 62);
    selected->Select();
    CNoteSnapping snapper;
    snapper.m_bSelectedOnly = true;
    snapper.SnapBeginEnd(&model.m_Model.m_Midi, kGrid, kGrid);
    EXPECT_EQ(model.Chains(), (std::vector<Chain>{{30, 60, 60}, {100, 50, 62}}));
}

TEST(NoteSnappingTest, NonNoteEventsMoveToTheStartGridAndOnlyWhenOffIt) {
    CSnapModel model;
    CMidiMeasure* measure = model.m_Model.Measure(1, 0);
    auto* onGrid =
        new nvtest::CTestMidiEvent(model.m_Model.m_Midi.GenID(), CMidiTrackEvent::MidiControlChange, 0, 7, 100, 60);
    auto* offGrid =
        new nvtest::CTestMidiEvent(model.m_Model.m_Midi.GenID(), CMidiTrackEvent::MidiControlChange, 0, 10, 64, 101);
    measure->InsertEvent(onGrid);
    measure->InsertEvent(offGrid);
    CNoteSnapping snapper;
    snapper.SnapBeginEnd(&model.m_Model.m_Midi, kGrid, kGrid);
    EXPECT_EQ(onGrid->GetTime(), 60);
    EXPECT_EQ(offGrid->GetTime(), 90);
    EXPECT_EQ(offGrid->GetDisplayTime(), 90);
}

TEST(NoteSnappingTest, TupletGroupsStayOutOfTheGridWhenDetected) {
    // Three notes a triplet eighth apart (40 ticks), each held an eighth, on an eighth grid (60), and a note after
    // them that is not part of the group.
    for (bool detect : {false, true}) {
        SCOPED_TRACE(detect ? "detected" : "not detected");
        CSnapModel model;
        model.Note(0, 60, 60);
        model.Note(40, 60, 62);
        model.Note(80, 60, 64);
        model.Note(240, 50, 65);
        CNoteSnapping snapper;
        snapper.m_bDetectArythmic = detect;
        snapper.m_nTolerance = 60 / 3;
        snapper.SnapBeginEnd(&model.m_Model.m_Midi, 60, 60);
        if (detect)
            EXPECT_EQ(model.Chains(), (std::vector<Chain>{{0, 60, 60}, {40, 60, 62}, {80, 60, 64}, {240, 60, 65}}));
        else
            EXPECT_EQ(model.Chains(), (std::vector<Chain>{{0, 60, 60}, {60, 60, 62}, {60, 60, 64}, {240, 60, 65}}));
    }
}

TEST(NoteSnappingTest, OnATripletGridDetectionKeepsNoRunOffTheGrid) {
    // On a triplet grid every triplet stands on the grid already; what fits only two thirds of its step is a
    // triplet of triplets, which no bar is written in. Such runs kept their ticks and came out as tied 128ths and
    // rests: with detection they are snapped as without it. On a straight grid a run that fits only a triplet of
    // it still keeps its ticks.
    struct Case {
        const char* name;
        long grid;
        std::vector<Chain> notes;
        bool kept; // the run keeps its ticks with detection
    } cases[] = {
        {"a bass of a quarter, an eighth and a quarter a little apart, on the eighth triplet grid (40)",
         40,
         {{120, 126, 36}, {302, 42, 43}, {358, 126, 48}},
         false},
        {"sixteenths a little short, on the sixteenth triplet grid (20)",
         20,
         {{0, 25, 60}, {30, 25, 62}, {60, 25, 64}, {90, 25, 65}},
         false},
        {"triplet sixteenths held an eighth, on the eighth grid (60)",
         60,
         {{0, 60, 60}, {40, 60, 62}, {80, 60, 64}},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Chain> snapped[2];
        for (const bool detect : {false, true}) {
            CSnapModel model;
            for (const Chain& note : c.notes)
                model.Note(note.tick, note.length, note.pitch);
            CNoteSnapping snapper;
            snapper.m_bDetectArythmic = detect;
            snapper.m_nTolerance = c.grid / 3;
            snapper.SnapBeginEnd(&model.m_Model.m_Midi, c.grid, c.grid);
            snapped[detect] = model.Chains();
            model.ExpectConsistent();
        }
        for (const Chain& chain : snapped[false])
            EXPECT_TRUE(chain.tick % c.grid == 0 && chain.length % c.grid == 0) << chain;
        if (c.kept)
            EXPECT_EQ(snapped[true], c.notes);
        else
            EXPECT_EQ(snapped[true], snapped[false]);
    }
}

TEST(NoteSnappingTest, OverlapCuttingShortensChordsToTheNextStartAndOnlyEqualisesTheLastChord) {
    struct Case {
        bool equalise;
        int mode;
        std::vector<Chain> expected;
    } cases[] = {
        // Without equalising the chord keeps its lengths where they end before the next start ...
        {false, CNoteSnapping::kJustify, {{0, 100, 60}, {0, 100, 64}, {100, 200, 67}, {100, 500, 71}}},
        // ... with it, the chord's average (justify), longest (lengthen) or shortest (shorten) length first.
        // The last chord is cut by nothing; as one of its notes sounds on past the barline, the other is held to it.
        {true, CNoteSnapping::kJustify, {{0, 90, 60}, {0, 90, 64}, {100, 380, 67}, {100, 500, 71}}},
        {true, CNoteSnapping::kShorten, {{0, 60, 60}, {0, 60, 64}, {100, 380, 67}, {100, 500, 71}}},
        {true, CNoteSnapping::kLengthen, {{0, 100, 60}, {0, 100, 64}, {100, 380, 67}, {100, 500, 71}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "equalise " << c.equalise << ", mode " << c.mode);
        CSnapModel model;
        model.Note(0, 60, 60);
        model.Note(0, 120, 64);
        // The last chord runs past the barline and is never cut short.
        model.Note(100, 200, 67);
        model.Note(100, 500, 71);
        CNoteSnapping snapper;
        snapper.m_nRoundMode = c.mode;
        snapper.CutOverlappingNotes(&model.m_Model.m_Midi, c.equalise);
        EXPECT_EQ(model.Chains(), c.expected);
        model.ExpectConsistent();
    }
}

TEST(NoteSnappingTest, GridLengthsOfNoteValues) {
    CMidi midi; // division 120
    EXPECT_EQ(CNoteSnapping::GetNoteDuration(&midi, ENF_DURATION(4), 0), 120);
    EXPECT_EQ(CNoteSnapping::GetNoteDuration(&midi, ENF_DURATION(4), 2), 210);
    EXPECT_EQ(CNoteSnapping::GetArythmicNoteDuration(&midi, 2, 3, ENF_DURATION(5), 0), 40);
    EXPECT_EQ(CNoteSnapping::GetArythmicNoteDuration(&midi, 1, 1, ENF_DURATION(9), 0), 3);
    // A coarse division gives a 128th of no tick at all.
    midi.SetDivision(24);
    EXPECT_EQ(CNoteSnapping::GetArythmicNoteDuration(&midi, 1, 1, ENF_DURATION(9), 0), 0);
}

TEST(NoteSnappingTest, BeamGroupsOfTimeSignatures) {
    CTS2BDTimeSignatureData table;
    table.init_ts2bd();
    struct Case {
        int num;
        int den;
        int beats;
    } cases[] = {{5, 8, 3}, {5, 4, 2}, {7, 16, 2}, {2, 2, 1}, {4, 4, 1}, {6, 4, 3}, {6, 8, 3}, {4, 8, 2}, {3, 2, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(table.TimeSig2BeamDiv(c.num, c.den), c.beats) << c.num << "/" << c.den;
}

} // namespace
} // namespace note_snapping_test
