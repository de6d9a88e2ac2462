// The performance groups of scores converted by the score-to-MIDI conversion: what the spanning symbols of a fixture
// score make of its notes once the document's model is bound to it, and what they make when they are drawn into a
// score that is rendered already.
#include "Source/MIDI/Midi.h"
#include "Source/MIDI/MidiArticulationGroups.h"
#include "Source/MIDI/MidiEvent.h"
#include "Source/MIDI/MidiMeasure.h"
#include "Source/MIDI/MidiNote.h"
#include "Source/MIDI/MidiPart.h"
#include "Source/MIDI/MidiTempoEvents.h"
#include "Source/MIDI/MidiTrack.h"
#include "Source/MIDI/Score2Midi.h"
#include "Source/Score/AccelerandoChunk.h"
#include "Source/Score/All8Chunk.h"
#include "Source/Score/DynamicSpanChunk.h"
#include "Source/Score/GlissChunk.h"
#include "Source/Score/LongPedalChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/NoteChunk.h"
#include "Source/Score/Part.h"
#include "Source/Score/SlurChunk.h"
#include "Source/Score/Staff.h"
#include "Source/Score/StemArticulation.h"
#include "Source/Score/StemChunk.h"
#include "Source/Score/System.h"
#include "Source/Score/SystemManager.h"
#include "Source/Score/TrillChunk.h"
#include "Source/Score/VerticalEvent.h"
#include "tests/support/AtomHarness.h"
#include "tests/support/MidiModelInvariants.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace performance_groups_conversion_test {

using namespace nv;

// A score document that owns the score's MIDI model, as the application's document does.
class RenderedScoreDocument : public nvtest::CAtomTestDocument, public IMidiDocument {
public:
    CScoreIdGenerator& GetIDGenerator() override { return m_IDGen; }
    CInstrumentList* GetInstrumentList() override { return nullptr; }
    CScoreOperator* GetScoreOperator() override { return &m_operator; }
    bool IsRecordChecked() const override { return false; }
    void UpdateMidiViews(CView*, long long, CObject*) override {}
    CMidi* GetMidi() override { return &m_midi; }

    CMidi m_midi;
};

// A staff position on the note's own row: the bottom line of the treble staff (E4) plus steps.
constexpr int StaffStep(int steps) {
    return staffpitch::kThisStaff + 32768 + steps;
}
constexpr int kQuarterPos = 8192; // logical units of a quarter in a 4/4 bar
constexpr int kBarStart = 1024;   // where the first event of a bar stands

// One row of the bars given; each bar is filled by the test with AddChord, then converted.
struct Fixture {
    // The conversion switch is shared by the whole process: the test runs with it on, as the application does,
    // and what it found is put back.
    explicit Fixture(int bars) {
        CScore2Midi::SetOn(true);
        part = doc.AddPart(1, bars);
    }
    ~Fixture() { CScore2Midi::SetOn(m_bWasOn); }

    CMeasure* Bar(int bar) const {
        return part->GetSystemManager()->GetSystemRef(static_cast<size_t>(bar))->GetMeasureRef(0);
    }
    // A chord at the beat of the bar with a note per step, at the base velocity.
    CStemChunk* AddChord(int bar, int beat, ENF_DURATION value, const std::vector<int>& steps, int velocity = 85) {
        auto* event = new CVerticalEventChunk(doc.m_IDGen.GetNewID());
        event->SetLogicalPos(kBarStart + beat * kQuarterPos);
        Bar(bar)->InsertChunk(event);
        int slot = 0;
        auto* stem = new CStemChunk(doc.m_IDGen.GetNewID(), value, 0);
        event->InsertStem(stem, slot);
        for (int step : steps) {
            auto* note = new CNoteChunk(doc.m_IDGen.GetNewID(), StaffStep(step), ACC_NONE);
            note->InsertSelf(stem);
            note->SetVelocity(nullptr, velocity);
        }
        Bar(bar)->SetupTimePositions(false);
        return stem;
    }
    void Convert() {
        doc.m_midi.SetNewCorrespondingScore(&doc.m_score);
        Track()->RecalculateAll(true);
    }
    CMidiTrack* Track() const { return doc.m_midi.GetPart(0)->GetTrack(1); }
    CMidiTrack* TempoTrack() const { return doc.m_midi.GetPart(0)->GetTrack(0); }
    CStaff* Staff() const { return part->GetSystemManager()->GetStaffRef(0); }

    const bool m_bWasOn = CScore2Midi::IsOn();
    RenderedScoreDocument doc;
    CPart* part = nullptr;
    CScoreOperator direct{nullptr, nullptr, doc.m_score.GetIDGen()};
};

// The notes of a track as "start+length pitch velocity", in time order across its bars.
std::vector<std::string> Notes(const CMidiTrack* track) {
    std::vector<std::string> out;
    for (CMidiMeasure* measure = track->GetFirstMeasure(); measure; measure = measure->GetNextMeasure())
        for (CMidiTrackEvent* event : measure->GetEvents())
            if (auto* note = dynamic_cast<CMidiNote*>(event);
                note && event->GetEventType() == CMidiTrackEvent::MidiNote)
                out.push_back(std::to_string(note->GetAbsTime()) + "+" + std::to_string(note->GetDuration()) + " " +
                              std::to_string(note->GetPitch()) + " " + std::to_string(note->GetVelocity()));
    return out;
}

void ExpectConsistent(const CMidi& midi) {
    const std::vector<std::string> faults = nvtest::CheckMidiInvariants(midi);
    EXPECT_TRUE(faults.empty()) << (faults.empty() ? std::string() : faults.front());
}

TEST(PerformanceGroupsConversionTest, ATrillOverAQuarterAtSpeedEightPlaysEightNotesOfFifteenTicks) {
    Fixture f(1);
    f.AddChord(0, 0, ENF_DURATION_QUARTER, {5}); // C5
    f.AddChord(0, 1, ENF_DURATION_HALF, {5});
    CTrillChunkData* trill = CTrillChunkData::Create(&f.direct, f.Bar(0), 10, f.Bar(0), kBarStart + 100);
    ASSERT_NE(trill, nullptr);
    trill->SetValue(8);
    trill->CheckMeasures();
    f.Convert();
    EXPECT_EQ(Notes(f.Track()),
              (std::vector<std::string>{"0+15 72 85", "15+15 74 85", "30+15 72 85", "45+15 74 85", "60+15 72 85",
                                        "75+15 74 85", "90+15 72 85", "105+15 74 85", "120+240 72 85"}));
    // Speed 0 plays the note as written.
    trill->SetValue(0);
    f.Track()->RecalculateAll(true);
    EXPECT_EQ(Notes(f.Track()), (std::vector<std::string>{"0+120 72 85", "120+240 72 85"}));
    ExpectConsistent(f.doc.m_midi);
}

TEST(PerformanceGroupsConversionTest, AGlissandoFromC4ToG4FillsTheSemitonesWithRisingVelocities) {
    Fixture f(1);
    CStemChunk* from = f.AddChord(0, 0, ENF_DURATION_HALF, {-2}, 64); // C4
    f.AddChord(0, 2, ENF_DURATION_QUARTER, {2}, 96);                  // G4
    CNoteChunk* start = static_cast<CNoteChunk*>(from->GetFirstNote());
    ASSERT_NE(start->InsertGlissando(&f.direct), nullptr);
    f.Convert();
    EXPECT_EQ(Notes(f.Track()),
              (std::vector<std::string>{"0+35 60 64", "35+34 61 64", "69+35 62 69", "104+34 63 73", "138+34 64 78",
                                        "172+34 65 82", "206+35 66 87", "240+120 67 96"}));
    ExpectConsistent(f.doc.m_midi);
}

TEST(PerformanceGroupsConversionTest, AHairpinRampsFromItsBeginToItsEndLevel) {
    Fixture f(2);
    for (int beat = 0; beat < 4; ++beat)
        f.AddChord(0, beat, ENF_DURATION_QUARTER, {beat});
    f.AddChord(1, 0, ENF_DURATION_WHOLE, {4});
    CHairpinChunkData* hairpin =
        CHairpinChunkData::Create(&f.direct, f.Bar(0), 10, f.Bar(1), kBarStart + 100, lcsCrescendo);
    ASSERT_NE(hairpin, nullptr);
    hairpin->SetBeginPermill(700);
    hairpin->SetEndPermill(1300);
    hairpin->CheckMeasures();
    f.Convert();
    // 700 and 1300 per mille of the base velocity 85: 60 and 111, and the notes between by their time.
    EXPECT_EQ(Notes(f.Track()), (std::vector<std::string>{"0+120 64 60", "120+120 65 72", "240+120 67 85",
                                                          "360+120 69 98", "480+480 71 111"}));
    ExpectConsistent(f.doc.m_midi);
}

TEST(PerformanceGroupsConversionTest, AnAccelerandoStepsTheTempoEveryTenthAndRestoresItAtItsEnd) {
    Fixture f(3);
    f.AddChord(0, 0, ENF_DURATION_WHOLE, {0});
    f.AddChord(1, 0, ENF_DURATION_WHOLE, {0});
    f.AddChord(2, 0, ENF_DURATION_HALF, {0});
    f.AddChord(2, 2, ENF_DURATION_HALF, {0});
    CAccelerandoChunkData* span =
        CAccelerandoChunkData::Create(&f.direct, f.Bar(0), 10, f.Bar(2), kBarStart + kQuarterPos, lcsDeceleration);
    ASSERT_NE(span, nullptr);
    span->SetBeginValue(100);
    span->SetEndValue(50);
    span->CheckMeasures();
    ASSERT_EQ(span->GetVerticalEvents().size(), 3u);
    f.Convert();
    f.doc.m_midi.GetDefaultTempoEvent()->SetBPM(120);
    for (CMidiMeasure* measure = f.Track()->GetFirstMeasure(); measure; measure = measure->GetNextMeasure())
        measure->MarkForRecalculation(true);
    f.Track()->RecalculateAll(true);
    std::vector<std::string> tempos;
    for (CMidiMeasure* measure = f.TempoTrack()->GetFirstMeasure(); measure; measure = measure->GetNextMeasure())
        for (CMidiTrackEvent* event : measure->GetEvents())
            if (auto* tempo = dynamic_cast<CMidiTempo*>(event); tempo && tempo->IsAutomatic())
                tempos.push_back(std::to_string(tempo->GetAbsTime()) + " " + std::to_string(tempo->GetTempo()));
    // 120 BPM falling to 60 in nine steps of 120 ticks; at 1200 the 500000 microseconds a quarter of before.
    EXPECT_EQ(tempos,
              (std::vector<std::string>{"120 526315", "240 560747", "360 600000", "480 638297", "600 689655",
                                        "720 750000", "840 810810", "960 895522", "1080 1000000", "1200 500000"}));
    ExpectConsistent(f.doc.m_midi);
}

TEST(PerformanceGroupsConversionTest, APedalLineOfThreeStepsSendsEightTwelveAndFourSustainEvents) {
    Fixture f(1);
    f.AddChord(0, 0, ENF_DURATION_WHOLE, {0});
    f.Convert();
    // Drawn into the rendered score: two steps, then a change between them.
    CLongPedalChunkData* line = CLongPedalChunkData::CreateLongPedal(&f.direct, CLongPedalChunkData::kBracketKind,
                                                                     f.Bar(0), 1000, f.Bar(0), 30000);
    ASSERT_NE(line, nullptr);
    ASSERT_EQ(line->GetSteps().size(), 2u);
    EXPECT_EQ(line->GetSteps().front()->GetCorrespondingMidiControls().size(), 8u);
    EXPECT_EQ(line->GetSteps().back()->GetCorrespondingMidiControls().size(), 4u);
    CLongPedalStepChunk* change = CLongPedalStepChunk::Create(&f.direct, f.Bar(0), 15000, line);
    ASSERT_NE(change, nullptr);
    std::vector<size_t> counts;
    for (CLongPedalStepChunk* step : line->GetSteps()) {
        counts.push_back(step->GetCorrespondingMidiControls().size());
        for (CMidiControlEvent* control : step->GetCorrespondingMidiControls())
            EXPECT_EQ(control->GetControllerNumber(), CMidiControlEvent::kSustainPedal);
    }
    EXPECT_EQ(counts, (std::vector<size_t>{8, 12, 4}));
    // A step after the last makes the old last one a change: it sends a change's events from then on.
    ASSERT_NE(CLongPedalStepChunk::Create(&f.direct, f.Bar(0), 31000, line), nullptr);
    counts.clear();
    for (CLongPedalStepChunk* step : line->GetSteps())
        counts.push_back(step->GetCorrespondingMidiControls().size());
    EXPECT_EQ(counts, (std::vector<size_t>{8, 12, 12, 4}));
    ExpectConsistent(f.doc.m_midi);
}

TEST(PerformanceGroupsConversionTest, AnOttavaLineRaisesItsNotesByAnOctave) {
    Fixture f(1);
    f.AddChord(0, 0, ENF_DURATION_QUARTER, {5});
    f.AddChord(0, 1, ENF_DURATION_QUARTER, {5});
    CAll8ChunkData* line = CAll8ChunkData::Create(&f.direct, f.Bar(0), 10, f.Bar(0), kBarStart + 100, lcsOttavaAlto);
    ASSERT_NE(line, nullptr);
    line->CheckMeasures();
    f.Convert();
    EXPECT_EQ(Notes(f.Track()), (std::vector<std::string>{"0+120 84 85", "120+120 72 85"}));
    // Drawn over the second note of the rendered score, the line raises it at once.
    CAll8ChunkData* later = CAll8ChunkData::Create(&f.direct, f.Bar(0), kBarStart + kQuarterPos - 10, f.Bar(0),
                                                   kBarStart + kQuarterPos + 100, lcsOttavaAlto);
    ASSERT_NE(later, nullptr);
    later->CheckMeasures();
    EXPECT_EQ(Notes(f.Track()), (std::vector<std::string>{"0+120 84 85", "120+120 84 85"}));
    ExpectConsistent(f.doc.m_midi);
}

TEST(PerformanceGroupsConversionTest, MarksSetOnARenderedScorePlayAtOnce) {
    using A = CStemArticulation;
    struct Case {
        std::vector<std::pair<int, signed char>> marks;
        ENF_DURATION value;
        std::vector<std::string> notes;
    };
    const std::vector<Case> cases = {
        {{{A::kStaccato, -1}, {A::kStaccatoLength, 50}}, ENF_DURATION_QUARTER, {"0+60 72 100"}},
        {{{A::kSforzando, 1}}, ENF_DURATION_QUARTER, {"0+120 72 127"}}, // 100 and 30 %, held at 127
        {{{A::kMordent, -1}}, ENF_DURATION_QUARTER, {"0+15 72 100", "15+15 74 100", "30+90 72 100"}},
        {{{A::kTurn, -1}},
         ENF_DURATION_QUARTER,
         {"0+24 72 100", "24+24 71 100", "48+24 72 100", "72+24 74 100", "96+24 72 100"}},
        {{{A::kTremoloStrokes, 2}},
         ENF_DURATION_HALF,
         {"0+20 72 100", "30+20 72 100", "60+20 72 100", "90+20 72 100", "120+20 72 100", "150+20 72 100",
          "180+20 72 100", "210+20 72 100"}},
    };
    for (const Case& c : cases) {
        Fixture f(1);
        CStemChunk* stem = f.AddChord(0, 0, c.value, {5}, 100);
        f.Convert();
        CStemArticulation record = stem->GetArticulation();
        for (const auto& [byte, value] : c.marks)
            record.Set(byte, value);
        stem->SetArticulationDirect(record);
        EXPECT_EQ(Notes(f.Track()), c.notes) << c.marks.front().first;
        // Taken off again, the note plays as written.
        stem->SetArticulationDirect(CStemArticulation());
        EXPECT_EQ(Notes(f.Track()).size(), 1u);
        ExpectConsistent(f.doc.m_midi);
    }
}

TEST(PerformanceGroupsConversionTest, ANoteAddedToAStaccatoChordIsShortenedWithIt) {
    Fixture f(1);
    CStemChunk* stem = f.AddChord(0, 0, ENF_DURATION_QUARTER, {5}, 100);
    f.Convert();
    CStemArticulation record = stem->GetArticulation();
    record.Set(CStemArticulation::kStaccato, -1);
    record.Set(CStemArticulation::kStaccatoLength, 50);
    stem->SetArticulationDirect(record);
    CNoteBaseChunk* added = stem->CreateNote(f.doc.m_IDGen.GetNewID());
    ASSERT_NE(added, nullptr);
    ASSERT_NE(added->GetCorrespondingMidiNote(), nullptr);
    EXPECT_EQ(added->GetCorrespondingMidiNote()->GetDuration(), 60);
    EXPECT_EQ(stem->GetArticulationGroups().front()->GetNotes().size(), 2u);
    ExpectConsistent(f.doc.m_midi);
}

TEST(PerformanceGroupsConversionTest, AFermataOfHalfTheTempoPlaysSixtyAndComesBack) {
    Fixture f(1);
    f.AddChord(0, 0, ENF_DURATION_QUARTER, {5});
    CStemChunk* held = f.AddChord(0, 1, ENF_DURATION_HALF, {5});
    f.Convert();
    f.doc.m_midi.GetDefaultTempoEvent()->SetBPM(120);
    held->SetFermataValueDirect(50);
    held->SetFermataDirect(-1);
    f.Track()->RecalculateAll(true);
    std::vector<std::string> tempos;
    for (CMidiMeasure* measure = f.TempoTrack()->GetFirstMeasure(); measure; measure = measure->GetNextMeasure())
        for (CMidiTrackEvent* event : measure->GetEvents())
            if (auto* tempo = dynamic_cast<CMidiTempo*>(event); tempo && tempo->IsAutomatic())
                tempos.push_back(std::to_string(tempo->GetAbsTime()) + " " + std::to_string(tempo->GetTempo()));
    EXPECT_EQ(tempos, (std::vector<std::string>{"120 1000000", "360 500000"}));
    ExpectConsistent(f.doc.m_midi);
}

TEST(PerformanceGroupsConversionTest, ASlurDrawnIntoARenderedScoreLengthensItsNotesAtOnce) {
    Fixture f(1);
    // Three pitches: a note lengthened into the next one of its own pitch would be cut back at it.
    for (int beat = 0; beat < 3; ++beat)
        f.AddChord(0, beat, ENF_DURATION_QUARTER, {5 + beat});
    f.Convert();
    CSlurChunkData* slur = CSlurChunkData::Create(&f.direct, f.Bar(0), 10, f.Bar(0), kBarStart + 2 * kQuarterPos + 100);
    ASSERT_NE(slur, nullptr);
    slur->SetExtendDurationValue(25, true);
    f.Staff()->CheckLongSymbols();
    EXPECT_EQ(slur->GetStems().size(), 3u);
    EXPECT_EQ(slur->GetCorrespondingMidiSlur()->GetNotes().size(), 3u);
    EXPECT_EQ(slur->GetStaff(), f.Staff());
    EXPECT_EQ(Notes(f.Track()), (std::vector<std::string>{"0+150 72 85", "120+150 74 85", "240+120 76 85"}));
    ExpectConsistent(f.doc.m_midi);
}

} // namespace performance_groups_conversion_test
