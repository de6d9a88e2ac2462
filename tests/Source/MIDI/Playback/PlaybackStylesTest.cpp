// The playback styles on converted scores: swing plays beamed eighth pairs long-short and leaves ties, lone eighths
// and other values alone; the random style moves starts and velocities within its amounts. Neither touches the
// notated values, and taking a style away plays the score as written again.
#include "Source/MIDI/Playback/PlaybackStyles.h"

#include "Source/MIDI/Midi.h"
#include "Source/MIDI/MidiMeasure.h"
#include "Source/MIDI/MidiNote.h"
#include "Source/MIDI/MidiPart.h"
#include "Source/MIDI/MidiSystem.h"
#include "Source/MIDI/MidiTrack.h"
#include "Source/Score/Measure.h"
#include "Source/Score/NoteChunk.h"
#include "Source/Score/Part.h"
#include "Source/Score/StemChunk.h"
#include "Source/Score/System.h"
#include "Source/Score/SystemManager.h"
#include "Source/Score/VerticalEvent.h"
#include "tests/support/AtomHarness.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace playback_styles_test {

using namespace nv;

class StyledScoreDocument : public nvtest::CAtomTestDocument, public IMidiDocument {
public:
    CScoreIdGenerator& GetIDGenerator() override { return m_IDGen; }
    CInstrumentList* GetInstrumentList() override { return nullptr; }
    CScoreOperator* GetScoreOperator() override { return &m_operator; }
    bool IsRecordChecked() const override { return false; }
    void UpdateMidiViews(CView*, long long, CObject*) override {}
    CMidi* GetMidi() override { return &m_midi; }

    CMidi m_midi;
};

constexpr int kBarStart = 1024;
constexpr int kEighthPos = 4096; // logical units of an eighth in a 4/4 bar
// The treble staff's bottom line (E4) plus steps.
constexpr int StaffStep(int steps) {
    return staffpitch::kThisStaff + 32768 + steps;
}

// One event of a bar: where it starts in eighths, its value, and whether its note is tied to the next event's.
struct Event {
    double eighths;
    ENF_DURATION value;
    bool tiedToNext = false;
};

struct Fixture {
    explicit Fixture(int bars) { part = doc.AddPart(1, bars); }

    CMeasure* Bar(int bar) const {
        return part->GetSystemManager()->GetSystemRef(static_cast<size_t>(bar))->GetMeasureRef(0);
    }
    void Fill(int bar, const std::vector<Event>& events, int velocity = 85) {
        std::vector<CNoteChunk*> notes;
        for (size_t i = 0; i < events.size(); ++i) {
            auto* event = new CVerticalEventChunk(doc.m_IDGen.GetNewID());
            event->SetLogicalPos(kBarStart + static_cast<int>(events[i].eighths * kEighthPos));
            Bar(bar)->InsertChunk(event);
            int slot = 0;
            auto* stem = new CStemChunk(doc.m_IDGen.GetNewID(), events[i].value, 0);
            event->InsertStem(stem, slot);
            auto* note = new CNoteChunk(doc.m_IDGen.GetNewID(), StaffStep(static_cast<int>(i % 5)), ACC_NONE);
            note->InsertSelf(stem);
            note->SetVelocity(nullptr, velocity);
            notes.push_back(note);
        }
        for (size_t i = 0; i + 1 < events.size(); ++i)
            if (events[i].tiedToNext)
                notes[i]->TieWith(&doc.m_operator, notes[i + 1], false);
        Bar(bar)->SetupTimePositions(false);
        Bar(bar)->AutoBeamStems(nullptr);
    }
    // Renders the score, at 120 ticks a quarter.
    void Convert() {
        doc.m_midi.SetNewCorrespondingScore(&doc.m_score);
        Track()->RecalculateAll(true);
    }
    CMidiTrack* Track() const { return doc.m_midi.GetPart(0)->GetTrack(1); }
    std::vector<CMidiNote*> MidiNotes() const {
        std::vector<CMidiNote*> notes;
        for (CMidiMeasure* measure = Track()->GetFirstMeasure(); measure; measure = measure->GetNextMeasure())
            for (CMidiTrackEvent* event : measure->GetEvents())
                if (auto* note = dynamic_cast<CMidiNote*>(event);
                    note && event->GetEventType() == CMidiTrackEvent::MidiNote)
                    notes.push_back(note);
        return notes;
    }
    // Played "start+length", then notated "start+length" of every note.
    std::vector<std::string> Played() const {
        std::vector<std::string> out;
        for (CMidiNote* note : MidiNotes())
            out.push_back(std::to_string(note->GetAbsTime()) + "+" + std::to_string(note->GetDuration()));
        return out;
    }
    std::vector<std::string> Notated() const {
        std::vector<std::string> out;
        for (CMidiNote* note : MidiNotes())
            out.push_back(std::to_string(note->GetAbsDisplayTime()) + "+" + std::to_string(note->GetDisplayDuration()));
        return out;
    }

    StyledScoreDocument doc;
    CPart* part = nullptr;
};

using Strings = std::vector<std::string>;

TEST(PlaybackStylesTest, SwingPlaysBeamedEighthPairsLongShortAndLeavesTheNotationAlone) {
    Fixture f(1);
    f.Fill(0, {{0, ENF_DURATION_EIGHTH}, {1, ENF_DURATION_EIGHTH}, {2, ENF_DURATION_HALF}});
    f.Convert();
    const Strings written = f.Played();
    ASSERT_EQ(written, (Strings{"0+60", "60+60", "120+240"}));
    // 2:1 - the first takes 4/3 of its length, the second starts a third later and keeps 2/3.
    f.doc.m_midi.AddStyle(new CStyleSwing);
    EXPECT_EQ(f.Played(), (Strings{"0+80", "80+40", "120+240"}));
    EXPECT_EQ(f.Notated(), written) << "the notation keeps its rhythm";
    // Recalculating again swings the written values, not the swung ones.
    f.Track()->RecalculateAll(true);
    EXPECT_EQ(f.Played(), (Strings{"0+80", "80+40", "120+240"}));
    f.doc.m_midi.RemoveStyle(mgtSwing);
    EXPECT_EQ(f.Played(), written);
}

TEST(PlaybackStylesTest, OnlyUntiedBeamedPairsOfEighthsSwing) {
    // At 120 ticks a quarter: an eighth of 60 becomes 80, its partner starts 20 later and lasts 40.
    const struct Case {
        const char* what;
        std::vector<Event> bar;
        Strings played;
    } cases[] = {
        {"a pair of which one note is tied plays as written",
         {{0, ENF_DURATION_EIGHTH}, {1, ENF_DURATION_EIGHTH, true}, {2, ENF_DURATION_EIGHTH}, {3, ENF_DURATION_HALF}},
         {"0+60", "60+60", "120+60", "180+240"}},
        {"of three eighths the first two pair and the third waits for a fourth",
         {{0, ENF_DURATION_EIGHTH}, {1, ENF_DURATION_EIGHTH}, {2, ENF_DURATION_EIGHTH}, {3, ENF_DURATION_HALF}},
         {"0+80", "80+40", "120+60", "180+240"}},
        {"four eighths are two pairs",
         {{0, ENF_DURATION_EIGHTH}, {1, ENF_DURATION_EIGHTH}, {2, ENF_DURATION_EIGHTH}, {3, ENF_DURATION_EIGHTH}},
         {"0+80", "80+40", "120+80", "200+40"}},
        {"an eighth and sixteenths form no pair",
         {{0, ENF_DURATION_EIGHTH}, {1, ENF_DURATION_16TH}, {1.5, ENF_DURATION_16TH}, {2, ENF_DURATION_HALF}},
         {"0+60", "60+30", "90+30", "120+240"}},
        {"a sixteenth between eighths leaves no candidate",
         {{0, ENF_DURATION_16TH}, {0.5, ENF_DURATION_16TH}, {1, ENF_DURATION_EIGHTH}, {2, ENF_DURATION_HALF}},
         {"0+30", "30+30", "60+60", "120+240"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f(1);
        f.Fill(0, c.bar);
        f.Convert();
        const Strings written = f.Played();
        f.doc.m_midi.AddStyle(new CStyleSwing);
        EXPECT_EQ(f.Played(), c.played);
        EXPECT_EQ(f.Notated(), written);
    }
}

TEST(PlaybackStylesTest, AChangedMeasureTakesTheNeighboursItsStylesReachInto) {
    Fixture f(3);
    f.Fill(0, {{0, ENF_DURATION_QUARTER}});
    // Beamed eighths first, a half last: no beam runs over either bar line.
    f.Fill(1, {{0, ENF_DURATION_EIGHTH}, {1, ENF_DURATION_EIGHTH}, {2, ENF_DURATION_HALF}});
    f.Fill(2, {{0, ENF_DURATION_QUARTER}});
    f.Convert();
    CMidiPart* part = f.doc.m_midi.GetPart(0);
    CMidiMeasure* middle = f.Track()->GetFirstMeasure()->GetNextMeasure();
    ASSERT_NE(middle, nullptr);
    const auto marked = [&] {
        std::string out;
        for (CMidiMeasure* m = f.Track()->GetFirstMeasure(); m; m = m->GetNextMeasure())
            out += part->GetRecalculator().HasDirtyMeasure(m) ? "x" : "-";
        part->GetRecalculator().RecalculateDirtyMeasures(false);
        return out;
    };
    ASSERT_EQ(marked(), "---");
    // Any stem at an edge may move across it at random.
    CMidiRandomStyle random(5, 15);
    random.MarkMeasureForRecalculation(middle);
    EXPECT_EQ(marked(), "xxx");
    // A swing pair reaches a neighbour only where a beam goes on across the bar line.
    CStyleSwing swing;
    swing.MarkMeasureForRecalculation(middle);
    EXPECT_EQ(marked(), "-x-");
}

TEST(PlaybackStylesTest, RandomStyleMovesStartsAndVelocitiesWithinItsAmounts) {
    Fixture f(4);
    std::vector<Event> eighths;
    for (int i = 0; i < 8; ++i)
        eighths.push_back({static_cast<double>(i), ENF_DURATION_EIGHTH});
    for (int bar = 0; bar < 4; ++bar)
        f.Fill(bar, eighths, 120);
    f.Convert();
    const std::vector<CMidiNote*> notes = f.MidiNotes();
    ASSERT_EQ(notes.size(), 32u);
    std::vector<long> starts;
    for (CMidiNote* note : notes)
        starts.push_back(note->GetAbsTime());
    const Strings written = f.Notated();

    auto* style = new CMidiRandomStyle(5, 50);
    std::srand(7); // a fixed sequence of draws, so that a failure repeats
    f.doc.m_midi.AddStyle(style);
    int moved = 0, louder = 0, softer = 0;
    for (size_t i = 0; i < notes.size(); ++i) {
        CMidiNote* note = notes[i];
        const long systemStart = note->GetMeasure()->GetSystem()->GetStartTime();
        const long before = starts[i] - systemStart;
        const long after = note->GetAbsTime() - systemStart;
        // The shift lies in -5..4, and a start before its system is reflected into it.
        bool reachable = false;
        for (long shift = -5; shift <= 4; ++shift)
            reachable = reachable || std::labs(before + shift) == after;
        EXPECT_TRUE(reachable) << "note " << i << " moved from " << before << " to " << after;
        EXPECT_GE(note->GetVelocity(), 120 - 63);
        EXPECT_LE(note->GetVelocity(), 127);
        moved += after != before ? 1 : 0;
        louder += note->GetVelocity() > 120 ? 1 : 0;
        softer += note->GetVelocity() < 120 ? 1 : 0;
        EXPECT_EQ(note->GetDisplayVelocity(), 120);
    }
    EXPECT_GT(moved, 0);
    EXPECT_GT(louder, 0) << "a change upwards from 120 stops at 127";
    EXPECT_GT(softer, 0);
    EXPECT_EQ(f.Notated(), written);

    // A start shifted past its system's end leaves the note as it was, start and velocity: with an amount of many
    // bars nearly every shift goes past it.
    style->SetTimeAmount(100000);
    std::srand(7);
    f.doc.m_midi.OnStyleChanged();
    int kept = 0;
    for (size_t i = 0; i < notes.size(); ++i) {
        CMidiNote* note = notes[i];
        const CMidiSystem* system = note->GetMeasure()->GetSystem();
        EXPECT_LT(note->GetAbsTime() - system->GetStartTime(), system->GetEndTime() - system->GetStartTime());
        if (note->GetAbsTime() != starts[i])
            continue;
        ++kept;
        EXPECT_EQ(note->GetVelocity(), 120) << "note " << i << " kept its start but not its velocity";
    }
    EXPECT_GT(kept, 0);
    f.doc.m_midi.RemoveStyle(mgtRandomStyle);
    for (size_t i = 0; i < notes.size(); ++i) {
        EXPECT_EQ(notes[i]->GetAbsTime(), starts[i]);
        EXPECT_EQ(notes[i]->GetVelocity(), 120);
    }
}

} // namespace playback_styles_test
