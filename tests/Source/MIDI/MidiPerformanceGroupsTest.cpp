// The performance groups on MIDI models built by hand beside a score: the base (which group acts on a note, the
// links between notes, groups and measures, the generated items), the articulation, dynamics and timing groups and
// the ornament groups, each against the numbers a player hears.
#include "Source/MIDI/MidiArticulationGroups.h"
#include "Source/MIDI/MidiMeasure.h"
#include "Source/MIDI/MidiNote.h"
#include "Source/MIDI/MidiOrnamentGroups.h"
#include "Source/MIDI/MidiPart.h"
#include "Source/MIDI/MidiSystem.h"
#include "Source/MIDI/MidiTempoEvents.h"
#include "Source/MIDI/MidiTrack.h"
#include "Source/MIDI/Score2Midi.h"
#include "Source/Score/AccelerandoChunk.h"
#include "Source/Score/ArpeggioChunk.h"
#include "Source/Score/DynamicSpanChunk.h"
#include "Source/Score/GlissChunk.h"
#include "Source/Score/LongTremoloChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/NoteChunk.h"
#include "Source/Score/Part.h"
#include "Source/Score/SlurChunk.h"
#include "Source/Score/StemChunk.h"
#include "Source/Score/System.h"
#include "Source/Score/SystemManager.h"
#include "Source/Score/TrillChunk.h"
#include "Source/Score/VerticalEvent.h"
#include "tests/support/AtomHarness.h"
#include "tests/support/HiddenSettingsScope.h"
#include "tests/support/MidiTestDoubles.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace midi_performance_groups_test {

using namespace nv;

constexpr unsigned kFromScore = 0xFFFFFFFFu;
constexpr long kBar = 480; // 4/4 at 120 ticks a quarter

// A score of one staff row and a MIDI model of one track beside it, bar for bar linked, with chords written into
// both: each score note gets a MIDI note of the pitch it sounds, at the time and length the test gives.
struct ScoreAndMidi {
    explicit ScoreAndMidi(int bars = 2) : model(bars, 1) {
        // The MIDI notes are the test's own: a recalculation must not convert them again from the score.
        CScore2Midi::SetOn(false);
        part = doc.AddPart(1, bars);
        for (int bar = 0; bar < bars; ++bar) {
            part->GetSystemManager()->GetSystemRef(bar)->SetCorrespondingMidiSystem(model.m_pPart->GetSystem(bar));
            ScoreMeasure(bar)->SetCorrespondingMidiMeasure(Midi(bar));
        }
    }

    ~ScoreAndMidi() { CScore2Midi::SetOn(m_bWasOn); }

    CMeasure* ScoreMeasure(int bar) const { return part->GetSystemManager()->GetSystemRef(bar)->GetMeasureRef(0); }
    CMidiMeasure* Midi(int bar) const { return model.Measure(1, bar); }
    CMidiTrack* Track() const { return model.Track(1); }
    CMidiTrack* TempoTrack() const { return model.Track(0); }

    // A chord of notes on the staff positions (own staff, steps from the middle line) at the score position, and
    // their MIDI notes at time (in the bar) for length ticks with the velocity.
    CStemChunk* Chord(int bar, int position, ENF_DURATION value, const std::vector<int>& steps, long time, long length,
                      int velocity = 100) {
        CMeasure* measure = ScoreMeasure(bar);
        // The measure's MIDI partner is taken away while the score is written, so that nothing converts it.
        measure->SetCorrespondingMidiMeasure(nullptr);
        doc.m_operator.BeginOperation(IDS_PASTE);
        CVerticalEventChunk* event = CVerticalEventChunk::Create(&doc.m_operator, measure, position);
        auto* stem = static_cast<CStemChunk*>(CStemChunk::Create(&doc.m_operator, event, 0, value));
        for (int step : steps)
            CNoteChunk::Create(&doc.m_operator, stem, staffpitch::kMiddleLine + step);
        doc.m_operator.FinishOperation();
        measure->SetupTimePositions(false);
        measure->SetCorrespondingMidiMeasure(Midi(bar));
        for (CNoteBaseChunk* note = stem->GetFirstNote(); note; note = stem->GetNextNote(note)) {
            note->SetVelocity(nullptr, velocity);
            AddNote(bar, note->GetMidiPitch(false), velocity, time, length)->SetCorrespondingScoreNote(note);
        }
        return stem;
    }

    CMidiNote* AddNote(int bar, int pitch, int velocity, long time, long length) {
        auto* note = new CMidiNote(model.m_Midi.GenID(), pitch, velocity, time, length);
        Midi(bar)->InsertEvent(note);
        return note;
    }

    static CMidiNote* MidiOf(CNoteBaseChunk* note) { return note->GetCorrespondingMidiNote(); }
    static CMidiNote* MidiOf(CStemChunk* stem) { return MidiOf(stem->GetFirstNote()); }

    // What the group writes, the way the recalculator runs it.
    void Recalculate(CMidiNoteGroup& group) {
        group.Reassociate();
        group.MarkAllForRecalculation();
        Track()->RecalculateAll(true);
    }

    const bool m_bWasOn = CScore2Midi::IsOn();
    nvtest::CAtomTestDocument doc;
    CPart* part = nullptr;
    nvtest::CMidiTestModel model;
};

// The notes of a track as "start+length pitch velocity", in time order across the bars, with "~" before a note
// tied on from the one before it.
std::vector<std::string> Notes(const CMidiTrack* track) {
    std::vector<std::string> out;
    for (CMidiMeasure* measure = track->GetFirstMeasure(); measure; measure = measure->GetNextMeasure())
        for (CMidiTrackEvent* event : measure->GetEvents())
            if (auto* note = dynamic_cast<CMidiNote*>(event);
                note && event->GetEventType() == CMidiTrackEvent::MidiNote)
                out.push_back(std::string(note->GetPrevTiedNote() ? "~" : "") + std::to_string(note->GetAbsTime()) +
                              "+" + std::to_string(note->GetDuration()) + " " + std::to_string(note->GetPitch()) + " " +
                              std::to_string(note->GetVelocity()));
    return out;
}

// The tempo events of the tempo track as "time bpm" (or "time =microseconds" for a tempo that no whole BPM gives).
std::vector<std::string> Tempos(const CMidiTrack* track) {
    std::vector<std::string> out;
    for (CMidiMeasure* measure = track->GetFirstMeasure(); measure; measure = measure->GetNextMeasure())
        for (CMidiTrackEvent* event : measure->GetEvents())
            if (auto* tempo = dynamic_cast<CMidiTempo*>(event))
                out.push_back(std::to_string(tempo->GetAbsTime()) + " " +
                              (CMidiTempo::BPMToMidiTempo(tempo->GetBPM()) == tempo->GetTempo()
                                   ? std::to_string(tempo->GetBPM())
                                   : "=" + std::to_string(tempo->GetTempo())));
    return out;
}

// ---- the base

TEST(MidiPerformanceGroupsTest, OfTheOrnamentsOnANoteOnlyTheFirstToClaimItPlays) {
    nvtest::CTestNoteGroup glissando(1, mgtGlissando), trill(2, mgtTrill), mordent(3, mgtMordent), swing(4, mgtSwing),
        slur(5, mgtSlur), accent(6, mgtAccentFixed);
    struct Case {
        std::vector<CMidiNoteGroup*> claims;
        CMidiNoteGroup* asking;
        bool acts;
    };
    const std::vector<Case> cases = {
        {{&trill, &mordent}, &trill, true},
        {{&trill, &mordent}, &mordent, false},
        {{&trill, &mordent, &glissando}, &glissando, true}, // a glissando walks past the ornaments
        {{&glissando, &trill}, &trill, false},
        {{&swing, &glissando}, &glissando, false},    // but not past a style
        {{&slur, &accent, &mordent}, &mordent, true}, // lengths and dynamics do not count
        {{&trill}, &accent, true},                    // only ornaments ask
        {{}, &mordent, true},
    };
    for (const Case& c : cases) {
        const std::list<CMidiNoteGroup*> claims(c.claims.begin(), c.claims.end());
        EXPECT_EQ(CMidiNoteGroup::ApplyGroup(claims, c.asking), c.acts)
            << "asking type " << c.asking->GetGroupType() << " after " << c.claims.size() << " claims";
    }
}

TEST(MidiPerformanceGroupsTest, NotesGroupsAndMeasuresStayLinkedFromEitherSide) {
    nvtest::CMidiTestModel model(2, 1);
    auto* a = new CMidiNote(model.m_Midi.GenID(), 60, 100, 0, 120);
    auto* b = new CMidiNote(model.m_Midi.GenID(), 62, 100, 0, 120);
    model.Measure(1, 0)->InsertEvent(a);
    model.Measure(1, 1)->InsertEvent(b);
    nvtest::CTestNoteGroup group(kFromScore, mgtSlur);

    group.InsertNote(a);
    a->InsertToGroup(&group); // the other side, a second time
    group.InsertNote(a);
    b->InsertToGroup(&group);
    EXPECT_EQ(group.GetNotes(), (std::list<CMidiNote*>{a, b}));
    EXPECT_EQ(a->GetGroups().size(), 1u);
    EXPECT_EQ(group.GetMeasures(), (std::vector<CMidiMeasure*>{model.Measure(1, 0), model.Measure(1, 1)}));
    EXPECT_EQ(model.Measure(1, 1)->GetGroups(), (std::vector<CMidiNoteGroup*>{&group}));

    // A note outside every measure is refused on both sides.
    CMidiNote loose(model.m_Midi.GenID(), 64, 100, 0, 10);
    group.InsertNote(&loose);
    EXPECT_EQ(group.GetNotes().size(), 2u);
    EXPECT_FALSE(loose.HasNoteGroups());

    // The last note of a measure takes the group out of it.
    b->RemoveFromGroup(&group);
    EXPECT_EQ(group.GetMeasures(), (std::vector<CMidiMeasure*>{model.Measure(1, 0)}));
    EXPECT_TRUE(model.Measure(1, 1)->GetGroups().empty());
    // A deleted note leaves its group.
    a->RemoveSelfFromMeasure(model.Measure(1, 0), true);
    EXPECT_TRUE(group.GetNotes().empty());
    EXPECT_TRUE(group.GetMeasures().empty());
}

TEST(MidiPerformanceGroupsTest, AnArticulationGroupKeepsItsMeasureWhileItHasAStem) {
    ScoreAndMidi s;
    CStemChunk* stem = s.Chord(0, 0, ENF_DURATION_QUARTER, {0, 2}, 0, 120);
    auto* accent = new CMidiAccent(kFromScore, mgtAccentFixed);
    stem->AddArticulationGroup(accent);
    EXPECT_EQ(accent->GetCorrespondingScoreStem(), stem);
    EXPECT_EQ(accent->GetNotes().size(), 2u);
    EXPECT_EQ(accent->GetMeasures(), (std::vector<CMidiMeasure*>{s.Midi(0)}));

    // Its notes go, its measure stays: the stem is still there to give it notes again.
    for (CNoteBaseChunk* note = stem->GetFirstNote(); note; note = stem->GetNextNote(note))
        accent->RemoveNote(note->GetCorrespondingMidiNote());
    EXPECT_TRUE(accent->GetNotes().empty());
    EXPECT_EQ(accent->GetMeasures(), (std::vector<CMidiMeasure*>{s.Midi(0)}));

    // Without a stem it has no measure.
    stem->RemoveArticulationGroup(accent);
    EXPECT_EQ(accent->GetCorrespondingScoreStem(), nullptr);
    EXPECT_TRUE(stem->GetArticulationGroups().empty());
    EXPECT_TRUE(accent->GetMeasures().empty());
    delete accent;

    // The stem owns the groups it holds.
    stem->AddArticulationGroup(new CMidiAccent(kFromScore, mgtAccentFixed));
    stem->AddArticulationGroup(new CMidiStaccatoTenuto(kFromScore, true));
    EXPECT_EQ(s.Midi(0)->GetGroups().size(), 2u);
    stem->RemoveAllArticulationGroups();
    EXPECT_TRUE(s.Midi(0)->GetGroups().empty());
}

TEST(MidiPerformanceGroupsTest, AGeneratedNoteDeletedByAnEditorIsForgottenAndMadeAgain) {
    ScoreAndMidi s;
    CStemChunk* stem = s.Chord(0, 0, ENF_DURATION_QUARTER, {0}, 0, 10);
    auto* turn = new CMidiTurn(kFromScore);
    stem->AddArticulationGroup(turn);
    s.Recalculate(*turn);
    ASSERT_EQ(turn->GetAddedNotes().size(), 4u);

    CMidiNote* second = *std::next(turn->GetAddedNotes().begin());
    second->RemoveSelfFromMeasure(second->GetMeasure(), true);
    EXPECT_EQ(turn->GetAddedNotes().size(), 3u);

    // The score's conversion gives the note its written length back before the groups run again.
    CMidiNote* main = ScoreAndMidi::MidiOf(stem);
    s.Track()->SetNoteLength(main, 10);
    s.Recalculate(*turn);
    EXPECT_EQ(turn->GetAddedNotes().size(), 4u);
    EXPECT_EQ(Notes(s.Track()).size(), 5u);
}

// ---- articulation, dynamics and timing

TEST(MidiPerformanceGroupsTest, AnAccentRaisesTheScoreVelocity) {
    struct Case {
        MidiGroupType type;
        signed char strength; // articulation byte 12
        int velocity;
        int expected;
    };
    const Case cases[] = {
        {mgtAccentFixed, 15, 100, 127},   // 130, held at 127
        {mgtAccentFixed2, 15, 80, 104},   // the fixed 30 %
        {mgtAccentPercent, 20, 100, 120}, // the stem's strength
        {mgtAccentPercent2, 50, 60, 90},
        {mgtAccentPercent, -1, 100, 10}, // a strength marked "not played": nothing changes
    };
    for (const Case& c : cases) {
        ScoreAndMidi s;
        CStemChunk* stem = s.Chord(0, 0, ENF_DURATION_QUARTER, {0}, 0, 120, c.velocity);
        CStemArticulation articulation = stem->GetArticulation();
        articulation.Set(CStemArticulation::kAccentStrength, c.strength);
        stem->SetArticulationDirect(articulation);
        stem->RemoveAllArticulationGroups();
        // A velocity set before, as a crescendo would, does not count: the accent starts from the score's.
        ScoreAndMidi::MidiOf(stem)->SetVelocity(10, true);
        auto* accent = new CMidiAccent(kFromScore, c.type);
        stem->AddArticulationGroup(accent);
        s.Recalculate(*accent);
        EXPECT_EQ(ScoreAndMidi::MidiOf(stem)->GetVelocity(), c.expected) << "type " << c.type;
    }
}

TEST(MidiPerformanceGroupsTest, StaccatoShortensAndTenutoLengthensWithinTheirLimits) {
    struct Case {
        bool staccato;
        signed char percentage;
        int bar;
        long time;
        long length;
        std::vector<std::string> notes;
    };
    const Case cases[] = {
        {true, 50, 0, 0, 120, {"0+60 71 100"}},
        {true, 50, 0, 0, 1, {"0+1 71 100"}}, // never shorter than a tick
        {true, -128, 0, 0, 120, {"0+120 71 100"}},
        {false, 30, 0, 0, 120, {"0+156 71 100"}},
        // Past the barline of a bar that has a next one, the note goes on tied.
        {false, 50, 0, 360, 120, {"360+120 71 100", "~480+60 71 100"}},
        // The last bar has nothing to go on into.
        {false, 50, 1, 360, 120, {"840+120 71 100"}},
    };
    for (const Case& c : cases) {
        ScoreAndMidi s;
        CStemChunk* stem = s.Chord(c.bar, 0, ENF_DURATION_QUARTER, {0}, c.time, c.length);
        CStemArticulation articulation = stem->GetArticulation();
        articulation.Set(c.staccato ? CStemArticulation::kStaccatoLength : CStemArticulation::kTenutoLength,
                         c.percentage);
        stem->SetArticulationDirect(articulation);
        stem->RemoveAllArticulationGroups();
        auto* group = new CMidiStaccatoTenuto(kFromScore, c.staccato);
        stem->AddArticulationGroup(group);
        const long display = ScoreAndMidi::MidiOf(stem)->GetDisplayDuration();
        s.Recalculate(*group);
        EXPECT_EQ(Notes(s.Track()), c.notes) << (c.staccato ? "staccato " : "tenuto ") << int(c.percentage);
        EXPECT_EQ(ScoreAndMidi::MidiOf(stem)->GetDisplayDuration(), display) << "the notation keeps its length";
        // The continuation belongs to the group, and goes with it.
        EXPECT_EQ(group->GetAddedNotes().size(), c.notes.size() - 1);
        stem->RemoveAllArticulationGroups();
        EXPECT_EQ(Notes(s.Track()).size(), 1u);
    }
}

TEST(MidiPerformanceGroupsTest, ASlurLengthensEveryNoteButTheLastUpToTheEndOfItsLastNote) {
    ScoreAndMidi s;
    CSlurChunkData slur(s.doc.m_IDGen.GetNewID());
    slur.SetExtendDurationValue(25, true);
    CMidiSlur& group = *slur.GetCorrespondingMidiSlur();
    for (long t : {0L, 120L, 240L})
        group.InsertNote(s.AddNote(0, 60, 100, t, 120));
    s.Recalculate(group);
    EXPECT_EQ(Notes(s.Track()), (std::vector<std::string>{"0+150 60 100", "120+150 60 100", "240+120 60 100"}));
    EXPECT_EQ(group.GetEndTime(), 360);

    // Switched off, the notes keep their lengths.
    ScoreAndMidi off;
    CSlurChunkData plain(off.doc.m_IDGen.GetNewID());
    plain.SetExtendDurationValue(25, false);
    CMidiSlur& plainGroup = *plain.GetCorrespondingMidiSlur();
    for (long t : {0L, 120L})
        plainGroup.InsertNote(off.AddNote(0, 60, 100, t, 100));
    off.Recalculate(plainGroup);
    EXPECT_EQ(Notes(off.Track()), (std::vector<std::string>{"0+100 60 100", "120+100 60 100"}));
}

TEST(MidiPerformanceGroupsTest, ACrescendoRampsTheVelocitiesByTime) {
    ScoreAndMidi s;
    CHairpinChunkData hairpin(s.doc.m_IDGen.GetNewID(), lcsCrescendo);
    hairpin.SetBeginPermill(700);
    hairpin.SetEndPermill(1300);
    CMidiCrescendo& group = *hairpin.GetCorrespondingMidiCrescendo();
    group.InsertNote(s.AddNote(0, 60, 100, 0, 120));
    group.InsertNote(s.AddNote(0, 62, 100, 240, 120));
    group.InsertNote(s.AddNote(1, 64, 100, 0, 120));
    s.Recalculate(group);
    // 700 and 1300 per mille of the base velocity 85.
    EXPECT_EQ(Notes(s.Track()), (std::vector<std::string>{"0+120 60 60", "240+120 62 85", "480+120 64 111"}));
    EXPECT_EQ(s.Midi(1)->GetEvents().front()->GetShortMessage(1) >> 16 & 0x7F, 111u) << "note-on velocity";

    // First and last note at one tick: every note the begin velocity.
    ScoreAndMidi chord;
    CHairpinChunkData same(chord.doc.m_IDGen.GetNewID(), lcsCrescendo);
    same.SetBeginPermill(700);
    CMidiCrescendo& together = *same.GetCorrespondingMidiCrescendo();
    together.InsertNote(chord.AddNote(0, 60, 100, 0, 120));
    together.InsertNote(chord.AddNote(0, 64, 100, 0, 120));
    chord.Recalculate(together);
    EXPECT_EQ(Notes(chord.Track()), (std::vector<std::string>{"0+120 60 60", "0+120 64 60"}));
}

TEST(MidiPerformanceGroupsTest, AFermataSlowsTheTempoWhileItsNoteIsHeld) {
    ScoreAndMidi s;
    s.model.m_Midi.UpdateDefaultTempoEvent();
    s.model.m_Midi.GetDefaultTempoEvent()->SetBPM(120);
    s.Chord(0, 0, ENF_DURATION_QUARTER, {0}, 0, 120);
    CStemChunk* held = s.Chord(0, scoretime::kQuarter, ENF_DURATION_HALF, {0}, 120, 240);
    held->SetFermataValueDirect(50);
    held->SetFermataDirect(-1);
    CMidiFermata* fermata = held->GetCorrespondingMidiFermata();
    ASSERT_NE(fermata, nullptr);
    EXPECT_EQ(fermata->GetCorrespondingScoreDurationChunk(), held);
    EXPECT_EQ(fermata->GetNotes().size(), 1u);
    s.Track()->RecalculateAll(true);
    EXPECT_EQ(Tempos(s.TempoTrack()), (std::vector<std::string>{"120 60", "360 120"}));
    EXPECT_EQ(fermata->GetEffectiveBPM(), 60);

    // A value with the top bit plays no tempo; the fermata's events go.
    held->SetFermataValueDirect(0x80 | 50);
    s.Track()->RecalculateAll(true);
    EXPECT_TRUE(Tempos(s.TempoTrack()).empty());
    // The fermata cleared, its group goes.
    held->SetFermataValueDirect(50);
    held->SetFermataDirect(0);
    EXPECT_EQ(held->GetCorrespondingMidiFermata(), nullptr);
    s.Track()->RecalculateAll(true);
    EXPECT_TRUE(Tempos(s.TempoTrack()).empty());
}

TEST(MidiPerformanceGroupsTest, AFermataEndingInsideALongerOneReturnsToItsSlowTempo) {
    ScoreAndMidi s;
    s.model.m_Midi.UpdateDefaultTempoEvent();
    s.model.m_Midi.GetDefaultTempoEvent()->SetBPM(120);
    CStemChunk* held = s.Chord(0, 0, ENF_DURATION_HALF, {0}, 0, 240);
    // A quarter in the second voice of the same event, under a fermata of its own.
    CMeasure* measure = s.ScoreMeasure(0);
    measure->SetCorrespondingMidiMeasure(nullptr);
    s.doc.m_operator.BeginOperation(IDS_PASTE);
    auto* inner = static_cast<CStemChunk*>(
        CStemChunk::Create(&s.doc.m_operator, held->GetVerticalEvent(), 1, ENF_DURATION_QUARTER));
    CNoteChunk::Create(&s.doc.m_operator, inner, staffpitch::kMiddleLine + 2);
    s.doc.m_operator.FinishOperation();
    measure->SetCorrespondingMidiMeasure(s.Midi(0));
    s.AddNote(0, 74, 100, 0, 120)->SetCorrespondingScoreNote(inner->GetFirstNote());
    for (CStemChunk* stem : {held, inner}) {
        stem->SetFermataValueDirect(50);
        stem->SetFermataDirect(-1);
    }
    s.Track()->RecalculateAll(true);
    // Both start together on one tempo event; the short one gives back the long one's 60, the long one 120.
    EXPECT_EQ(Tempos(s.TempoTrack()), (std::vector<std::string>{"0 60", "120 60", "240 120"}));
}

TEST(MidiPerformanceGroupsTest, AnAccelerandoStepsTheTempoAndComesBack) {
    ScoreAndMidi s(3);
    s.model.m_Midi.UpdateDefaultTempoEvent();
    s.model.m_Midi.GetDefaultTempoEvent()->SetBPM(120);
    CStemChunk* first = s.Chord(0, 0, ENF_DURATION_QUARTER, {0}, 0, 120);
    CStemChunk* middle = s.Chord(1, 0, ENF_DURATION_WHOLE, {0}, 0, 480);
    CStemChunk* last = s.Chord(2, 0, ENF_DURATION_HALF, {0}, 0, 240);
    auto span = std::make_unique<CAccelerandoChunkData>(s.doc.m_IDGen.GetNewID(), lcsDeceleration);
    span->SetBeginValue(100);
    span->SetEndValue(50);
    // The span's own group takes the notes of the events it links.
    for (CStemChunk* stem : {first, middle, last})
        span->AssociateVE(stem->GetVerticalEvent());
    EXPECT_EQ(span->GetBeginMidiAbsTime(), 0);
    EXPECT_EQ(span->GetEndMidiAbsTime(), 1200) << "the end of the last event's half note";
    CMidiAccelerando& group = *span->GetCorrespondingMidiAccelerando();
    EXPECT_EQ(group.GetNotes().size(), 3u);
    s.Recalculate(group);
    // Ten steps of 120 ticks from 120 down to 60 BPM; the tenth gives back the tempo from before.
    EXPECT_EQ(Tempos(s.TempoTrack()), (std::vector<std::string>{"120 114", "240 107", "360 100", "480 94", "600 87",
                                                                "720 80", "840 74", "960 67", "1080 60", "1200 120"}));
    // Recalculated again, the group reuses its events.
    s.Recalculate(group);
    EXPECT_EQ(Tempos(s.TempoTrack()).size(), 10u);
    EXPECT_EQ(group.GetAddedEvents().size(), 10u);
    // A measure that holds none of them ends its run at the end of the list: new events would go to the back.
    EXPECT_TRUE(group.GetEndEventInMeasure(s.Midi(1)) == group.GetAddedEvents().end());
    EXPECT_TRUE(group.GetFirstEventInMeasure(s.Midi(1)) == group.GetAddedEvents().end());

    // The span deleted, its group goes and takes its events along.
    span.reset();
    EXPECT_TRUE(Tempos(s.TempoTrack()).empty());
}

TEST(MidiPerformanceGroupsTest, AnAccelerandoShorterThanTenTicksStepsNothing) {
    ScoreAndMidi s;
    CStemChunk* only = s.Chord(0, 0, ENF_DURATION_128TH, {0}, 0, 3);
    CAccelerandoChunkData span(s.doc.m_IDGen.GetNewID(), lcsAccelerando);
    span.AssociateVE(only->GetVerticalEvent());
    ASSERT_LT(span.GetEndMidiAbsTime() - span.GetBeginMidiAbsTime(), 10);
    s.Recalculate(*span.GetCorrespondingMidiAccelerando());
    EXPECT_TRUE(Tempos(s.TempoTrack()).empty());
}

TEST(MidiPerformanceGroupsTest, VelocityAsModulationSendsTheChordsMeanLoudness) {
    ScoreAndMidi s;
    s.Chord(0, 0, ENF_DURATION_QUARTER, {0}, 0, 120);
    CStemChunk* stem = s.Chord(0, scoretime::kQuarter, ENF_DURATION_QUARTER, {0, 2}, 120, 120);
    ScoreAndMidi::MidiOf(stem->GetFirstNote())->SetVelocity(64, false);
    ScoreAndMidi::MidiOf(stem->GetLastNote())->SetVelocity(96, false);
    auto* group = new CMidiVelocityAsMod(kFromScore);
    stem->SetCorrespondingMidiVelocityAsMod(group);
    s.Recalculate(*group);
    CMidiControlEvent* wheel = group->GetModWheel();
    ASSERT_NE(wheel, nullptr);
    EXPECT_EQ(wheel->GetControllerNumber(), 1);
    EXPECT_EQ(wheel->GetValue(), 10239); // 80 x 16383 / 128
    EXPECT_EQ(wheel->GetAbsTime(), 120);
    EXPECT_EQ(wheel->GetMeasure(), s.Midi(0));

    // Deleted from an editor, the wheel is forgotten; the chunk's own removal takes the group and what it made.
    wheel->RemoveSelfFromMeasure(s.Midi(0), true);
    EXPECT_EQ(group->GetModWheel(), nullptr);
    s.Recalculate(*group);
    EXPECT_NE(group->GetModWheel(), nullptr);
    stem->RemoveMidiVelocityAsMod();
    EXPECT_EQ(stem->GetCorrespondingMidiVelocityAsMod(), nullptr);
    EXPECT_EQ(s.Midi(0)->GetNumEvents(), 6) << "three notes and their end events";
}

// ---- ornaments

TEST(MidiPerformanceGroupsTest, ATrillAlternatesWithTheUpperNeighbourAtItsSpeed) {
    struct Case {
        int speed;
        long length;
        std::vector<std::string> notes;
    };
    const Case cases[] = {
        // C5, a step above the middle line of a treble staff.
        {8,
         120,
         {"0+15 72 100", "15+15 74 100", "30+15 72 100", "45+15 74 100", "60+15 72 100", "75+15 74 100", "90+15 72 100",
          "105+15 74 100"}},
        {4, 120, {"0+30 72 100", "30+30 74 100", "60+30 72 100", "90+30 74 100"}},
        {0, 120, {"0+120 72 100"}}, // no speed, no trill
        {8, 1, {"0+1 72 100"}},     // a step of no tick
    };
    for (const Case& c : cases) {
        ScoreAndMidi s;
        CStemChunk* stem = s.Chord(0, 0, ENF_DURATION_QUARTER, {1}, 0, c.length);
        ASSERT_EQ(ScoreAndMidi::MidiOf(stem)->GetPitch(), 72) << "C5, a step above the middle line";
        CTrillChunkData trill(s.doc.m_IDGen.GetNewID());
        trill.SetValue(c.speed);
        CMidiTrill& group = *trill.GetCorrespondingMidiTrill();
        group.InsertNote(ScoreAndMidi::MidiOf(stem));
        s.Recalculate(group);
        EXPECT_EQ(Notes(s.Track()), c.notes) << "speed " << c.speed << ", " << c.length << " ticks";
    }
}

TEST(MidiPerformanceGroupsTest, ATrilledNoteTiedOverTheBarlineHandsTheTieToItsLastNote) {
    ScoreAndMidi s;
    CStemChunk* stem = s.Chord(0, 0, ENF_DURATION_QUARTER, {1}, 420, 60);
    CMidiNote* main = ScoreAndMidi::MidiOf(stem);
    CMidiNote* continued = s.AddNote(1, 72, 100, 0, 60);
    main->SetNextTiedNote(continued);
    CTrillChunkData trill(s.doc.m_IDGen.GetNewID());
    trill.SetValue(8);
    CMidiTrill& group = *trill.GetCorrespondingMidiTrill();
    group.InsertNote(main);
    s.Recalculate(group);
    // The trill ends on the upper note, so the main note of the next bar starts anew after it.
    EXPECT_EQ(Notes(s.Track()), (std::vector<std::string>{"420+15 72 100", "435+15 74 100", "450+15 72 100",
                                                          "465+15 74 100", "480+60 72 100"}));
    EXPECT_EQ(main->GetNextTiedNote(), nullptr);
    EXPECT_EQ(group.GetAddedNotes().back()->GetNextAddedNote(), continued);

    // Without a trill to play (speed 0), the note keeps its tie.
    trill.SetValue(0);
    s.Track()->SetNoteLength(main, 60);
    main->SetNextTiedNote(continued);
    s.Recalculate(group);
    EXPECT_EQ(main->GetNextTiedNote(), continued);
    EXPECT_TRUE(group.GetAddedNotes().empty());
}

TEST(MidiPerformanceGroupsTest, MordentsAndTurnsNeedRoomForTheirNotes) {
    struct Case {
        int kind; // 0 mordent, 1 inverted mordent, 2 turn
        long length;
        std::vector<std::string> notes;
    };
    const Case cases[] = {
        {0, 8, {"0+1 72 100", "1+1 74 100", "2+6 72 100"}},
        {0, 7, {"0+7 72 100"}},
        {1, 16, {"0+2 72 100", "2+2 71 100", "4+12 72 100"}},
        {2, 10, {"0+2 72 100", "2+2 71 100", "4+2 72 100", "6+2 74 100", "8+2 72 100"}},
        {2, 4, {"0+4 72 100"}},
    };
    for (const Case& c : cases) {
        ScoreAndMidi s;
        CStemChunk* stem = s.Chord(0, 0, ENF_DURATION_QUARTER, {1}, 0, c.length);
        CMidiArticulationNoteAddingGroup* group = nullptr;
        if (c.kind == 2)
            group = new CMidiTurn(kFromScore);
        else
            group = new CMidiMordent(kFromScore, c.kind == 1);
        stem->AddArticulationGroup(group);
        s.Recalculate(*group);
        EXPECT_EQ(Notes(s.Track()), c.notes) << "kind " << c.kind << ", " << c.length << " ticks";
        // A new stem drops what the old one made.
        stem->RemoveArticulationGroup(group);
        EXPECT_TRUE(group->GetAddedNotes().empty());
        delete group;
    }
}

TEST(MidiPerformanceGroupsTest, ATremoloRepeatsTheNoteEveryStep) {
    struct Case {
        int strokes;
        std::vector<std::string> notes;
    };
    const Case cases[] = {
        {2,
         {"0+20 72 100", "30+20 72 100", "60+20 72 100", "90+20 72 100", "120+20 72 100", "150+20 72 100",
          "180+20 72 100", "210+20 72 100"}},
        {7, {"0+240 72 100"}}, // a step of less than a tick repeats nothing
    };
    for (const Case& c : cases) {
        ScoreAndMidi s;
        CStemChunk* stem = s.Chord(0, 0, ENF_DURATION_HALF, {1}, 0, 240);
        CStemArticulation articulation = stem->GetArticulation();
        articulation.Set(CStemArticulation::kTremoloStrokes, static_cast<signed char>(c.strokes));
        // The stem makes its tremolo group with the mark and plays it at once.
        stem->SetArticulationDirect(articulation);
        EXPECT_EQ(Notes(s.Track()), c.notes) << c.strokes << " strokes";
    }
}

TEST(MidiPerformanceGroupsTest, AnAlternatingTremoloPlaysItsTwoNotesInTurn) {
    ScoreAndMidi s;
    CLongTremoloChunkData tremolo(s.doc.m_IDGen.GetNewID());
    tremolo.SetNumDirect(2);
    CMidiAltTremolo& group = *tremolo.GetCorrespondingMidiTremolo();
    group.InsertNote(s.AddNote(0, 60, 100, 0, 120));
    group.InsertNote(s.AddNote(0, 64, 90, 120, 120));
    s.Recalculate(group);
    EXPECT_EQ(Notes(s.Track()),
              (std::vector<std::string>{"0+20 60 100", "30+20 64 90", "60+20 60 100", "90+20 64 90", "120+20 60 100",
                                        "150+20 64 90", "180+20 60 100", "210+20 64 90"}));
    // Too many strokes for a tick: no alternation, the generated notes go.
    tremolo.SetNumDirect(8);
    s.Recalculate(group);
    EXPECT_TRUE(group.GetAddedNotes().empty());
}

TEST(MidiPerformanceGroupsTest, AGlissandoFillsTheSemitonesBetweenItsNotes) {
    struct Case {
        int endStep;  // staff step of the end note
        long endTime; // where the end note starts
        std::vector<std::string> notes;
    };
    const Case cases[] = {
        // C5 to G5 over 240 ticks, velocities 64 to 96.
        {5,
         240,
         {"0+35 72 64", "35+34 73 64", "69+35 74 69", "104+34 75 73", "138+34 76 78", "172+34 77 82", "206+35 78 87",
          "240+120 79 96"}},
        // A semitone (C to B below) or an end before the start: nothing.
        {0, 240, {"0+120 72 64", "240+120 71 96"}},
        {5, 0, {"0+120 72 64", "0+120 79 96"}},
    };
    for (const Case& c : cases) {
        ScoreAndMidi s;
        CStemChunk* from = s.Chord(0, 0, ENF_DURATION_QUARTER, {1}, 0, 120, 64);
        CStemChunk* to = s.Chord(0, c.endTime ? 2 * scoretime::kQuarter : scoretime::kQuarter, ENF_DURATION_QUARTER,
                                 {c.endStep}, c.endTime, 120, 96);
        CGlissChunkData gliss(s.doc.m_IDGen.GetNewID());
        gliss.AssociateDirect(static_cast<CNoteChunk*>(from->GetFirstNote()));
        gliss.AssociateDirect(static_cast<CNoteChunk*>(to->GetFirstNote()));
        // The glissando's own group took both notes as they joined.
        CMidiGlissando& group = *gliss.GetCorrespondingMidiGliss();
        ASSERT_EQ(group.GetNotes().size(), 2u);
        s.Recalculate(group);
        EXPECT_EQ(Notes(s.Track()), c.notes) << "to step " << c.endStep << " at " << c.endTime;
        // Losing a note drops the run.
        group.RemoveNote(ScoreAndMidi::MidiOf(to));
        EXPECT_TRUE(group.GetAddedNotes().empty());
    }
}

TEST(MidiPerformanceGroupsTest, AnArpeggioStaggersTheChordFromTheLowestNote) {
    struct Case {
        ArpeggioType type;
        unsigned char spread;
        bool together;
        std::vector<std::string> notes;
    };
    const Case cases[] = {
        // 120 x 32 / 128 = 30 ticks shared by three pitches.
        {atNormal, 32, true, {"0+120 64 100", "10+110 67 100", "20+100 71 100"}},
        {atDownward, 32, true, {"20+100 64 100", "10+110 67 100", "0+120 71 100"}}, // from the top down
        {atNormal, 1, true, {"0+120 64 100", "0+120 67 100", "0+120 71 100"}},      // under one tick of spread
        {atNormal, 32, false, {"0+120 64 100", "0+120 67 100", "5+115 71 100"}},
    };
    for (const Case& c : cases) {
        ScoreAndMidi s;
        CStemChunk* stem = s.Chord(0, 0, ENF_DURATION_QUARTER, {-4, -2, 0}, 0, 120);
        if (!c.together) {
            CMidiNote* top = ScoreAndMidi::MidiOf(stem->GetLastNote());
            top->SetTime(5);
            top->SetDuration(115);
        }
        s.doc.m_operator.BeginOperation(IDS_PASTE);
        CArpeggioChunk* arpeggio = CArpeggioChunk::InsertArpeggio(&s.doc.m_operator, stem->GetVerticalEvent(), c.type);
        s.doc.m_operator.FinishOperation();
        arpeggio->SetDurationPropertyDirect(c.spread);
        arpeggio->ReassociateMidi();
        ASSERT_EQ(arpeggio->GetCorrespondingMidiArpeggio()->GetNotes().size(), 3u);
        s.Track()->RecalculateAll(true);
        std::vector<std::string> notes = Notes(s.Track());
        std::sort(notes.begin(), notes.end(), [](const std::string& a, const std::string& b) {
            return a.substr(a.find(' ')) < b.substr(b.find(' '));
        });
        EXPECT_EQ(notes, c.notes) << "type " << c.type << ", spread " << int(c.spread);
    }
}

// ---- the score's side

TEST(MidiPerformanceGroupsTest, AStemsMarksBecomeItsArticulationGroups) {
    using A = CStemArticulation;
    struct Case {
        std::vector<std::pair<int, signed char>> marks;
        std::vector<MidiGroupType> groups;
    };
    const std::vector<Case> cases = {
        {{}, {}},
        {{{A::kAccent, -1}}, {mgtAccentPercent2}},
        {{{A::kSoftAccent, 1}}, {mgtAccentPercent}},
        {{{A::kSforzando, 1}}, {mgtAccentFixed}},
        {{{A::kSforzando, 2}}, {mgtAccentFixed2}},
        // Staccato below and accent above: both, in group order.
        {{{A::kStaccato, 1}, {A::kAccent, -1}}, {mgtAccentPercent2, mgtStaccato}},
        {{{A::kTenuto, -1}}, {mgtTenuto}},
        {{{A::kMordent, -1}}, {mgtMordent}},
        {{{A::kInvertedMordent, -1}}, {mgtInvertedMordent}},
        {{{A::kTremoloStrokes, 2}}, {mgtTremolo}},
        {{{A::kTurn, -1}, {A::kTremoloStrokes, 1}}, {mgtTremolo, mgtTurn}},
        {{{A::kBowing, -1}}, {}},
    };
    for (const Case& c : cases) {
        ScoreAndMidi s;
        CStemChunk* stem = s.Chord(0, 0, ENF_DURATION_QUARTER, {1}, 0, 120);
        CStemArticulation record;
        for (const auto& [byte, value] : c.marks)
            record.Set(byte, value);
        stem->SetArticulationDirect(record);
        std::vector<MidiGroupType> groups;
        for (const CMidiArticulationGroup* group : stem->GetArticulationGroups()) {
            groups.push_back(group->GetGroupType());
            EXPECT_EQ(group->GetNotes().size(), 1u);
        }
        EXPECT_EQ(groups, c.groups) << c.marks.size() << " marks";
        // A record set again replaces the groups, none left behind in the measure.
        stem->SetArticulationDirect(CStemArticulation());
        EXPECT_TRUE(stem->GetArticulationGroups().empty());
        EXPECT_TRUE(s.Midi(0)->GetGroups().empty());
    }
}

TEST(MidiPerformanceGroupsTest, AMarkSetOnARenderedStemPlaysAtOnce) {
    ScoreAndMidi s;
    CStemChunk* stem = s.Chord(0, 0, ENF_DURATION_QUARTER, {1}, 0, 120);
    CStemArticulation record;
    record.Set(CStemArticulation::kStaccato, -1);
    record.Set(CStemArticulation::kStaccatoLength, 50);
    stem->SetArticulationDirect(record);
    EXPECT_EQ(Notes(s.Track()), (std::vector<std::string>{"0+60 72 100"}));
}

TEST(MidiPerformanceGroupsTest, VelocityAsModulationFollowsItsSetting) {
    ScoreAndMidi s;
    CStemChunk* stem = s.Chord(0, 0, ENF_DURATION_QUARTER, {0, 2}, 0, 120);
    {
        nvtest::HiddenSettingsScope on{{}, {{CDurationChunk::kVelocityAsModSetting, true}}};
        stem->RecalcMidiVelocityAsMod();
        ASSERT_NE(stem->GetCorrespondingMidiVelocityAsMod(), nullptr);
        EXPECT_EQ(stem->GetCorrespondingMidiVelocityAsMod()->GetNotes().size(), 2u);
        s.Track()->RecalculateAll(true);
        EXPECT_NE(stem->GetCorrespondingMidiVelocityAsMod()->GetModWheel(), nullptr);
    }
    nvtest::HiddenSettingsScope off{{}, {{CDurationChunk::kVelocityAsModSetting, false}}};
    stem->RecalcMidiVelocityAsMod();
    EXPECT_EQ(stem->GetCorrespondingMidiVelocityAsMod(), nullptr);
    EXPECT_EQ(s.Midi(0)->GetNumEvents(), 4) << "the wheel went with its group";
}

TEST(MidiPerformanceGroupsTest, ASpanningSymbolsGroupFollowsItsMembersAndGoesWithIt) {
    ScoreAndMidi s;
    CStemChunk* a = s.Chord(0, 0, ENF_DURATION_QUARTER, {1}, 0, 120);
    CStemChunk* b = s.Chord(0, scoretime::kQuarter, ENF_DURATION_QUARTER, {2}, 120, 120);
    auto slur = std::make_unique<CSlurChunkData>(s.doc.m_IDGen.GetNewID());
    CMidiSlur* group = slur->GetCorrespondingMidiSlur();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->GetID(), kFromScore);
    slur->AssociateStem(a);
    b->AssociateSlur(slur.get()); // from the member's side
    EXPECT_EQ(group->GetNotes(), (std::list<CMidiNote*>{ScoreAndMidi::MidiOf(a), ScoreAndMidi::MidiOf(b)}));
    EXPECT_EQ(s.Midi(0)->GetGroups(), (std::vector<CMidiNoteGroup*>{group}));
    slur->DeassociateStem(b);
    EXPECT_EQ(group->GetNotes(), (std::list<CMidiNote*>{ScoreAndMidi::MidiOf(a)}));
    slur->AssociateStem(b);
    group->RemoveAllNotes();
    slur->ReassociateMidi();
    EXPECT_EQ(group->GetNotes().size(), 2u);
    slur.reset();
    EXPECT_TRUE(s.Midi(0)->GetGroups().empty());

    // A two-stem tremolo plays the last note of each stem.
    CStemChunk* chord = s.Chord(1, 0, ENF_DURATION_QUARTER, {0, 2}, 0, 120);
    CStemChunk* other = s.Chord(1, scoretime::kQuarter, ENF_DURATION_QUARTER, {4}, 120, 120);
    CLongTremoloChunkData tremolo(s.doc.m_IDGen.GetNewID());
    tremolo.AssociateDirect(chord);
    tremolo.AssociateDirect(other);
    EXPECT_EQ(tremolo.GetCorrespondingMidiTremolo()->GetNotes(),
              (std::list<CMidiNote*>{ScoreAndMidi::MidiOf(chord->GetLastNote()), ScoreAndMidi::MidiOf(other)}));
    tremolo.DeassociateDirect(other);
    EXPECT_EQ(tremolo.GetCorrespondingMidiTremolo()->GetNotes().size(), 1u);
}

} // namespace midi_performance_groups_test
