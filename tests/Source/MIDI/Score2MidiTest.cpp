#include "Source/MIDI/Score2Midi.h"

#include "Source/MIDI/DrumPatternList.h"
#include "Source/MIDI/InstrumentList.h"
#include "Source/MIDI/Midi.h"
#include "Source/MIDI/MidiEvent.h"
#include "Source/MIDI/MidiInstrument.h"
#include "Source/MIDI/MidiMeasure.h"
#include "Source/MIDI/MidiMetaEvent.h"
#include "Source/MIDI/MidiNote.h"
#include "Source/MIDI/MidiPart.h"
#include "Source/MIDI/MidiSystem.h"
#include "Source/MIDI/MidiTempoEvents.h"
#include "Source/MIDI/MidiTextEvents.h"
#include "Source/MIDI/MidiTrack.h"
#include "Source/Operations/StemNoteAtoms.h"
#include "Source/Operations/SystemAtoms.h"
#include "Source/Score/KeySignatureChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/MidiChunk.h"
#include "Source/Score/NoteChunk.h"
#include "Source/Score/Part.h"
#include "Source/Score/PedalChunk.h"
#include "Source/Score/RestChunk.h"
#include "Source/Score/Score.h"
#include "Source/Score/SlurChunk.h"
#include "Source/Score/Staff.h"
#include "Source/Score/StemChunk.h"
#include "Source/Score/System.h"
#include "Source/Score/SystemManager.h"
#include "Source/Score/TempoChunks.h"
#include "Source/Score/TimeSignatureChunk.h"
#include "Source/Score/VerticalEvent.h"
#include "Source/UI/Strings/StringIds.h"
#include "tests/Source/IO/Score/ScoreTestUtil.h"
#include "tests/support/AtomHarness.h"
#include "tests/support/MidiModelDump.h"
#include "tests/support/MidiModelInvariants.h"
#include "tests/support/ModalAnswerer.h"
#include "tests/support/QtApp.h"
#include "tests/support/ScoreBuilder.h"
#include "tests/support/TestResources.h"

#include <QDir>
#include <QMessageBox>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <vector>

namespace score2midi_test {

using namespace nv;

// A score document that also owns the score's MIDI model, as the application's document does.
class CScoreMidiDocument : public nvtest::CAtomTestDocument, public IMidiDocument {
public:
    CScoreIdGenerator& GetIDGenerator() override { return m_IDGen; }
    CInstrumentList* GetInstrumentList() override { return m_pInstruments; }
    CScoreOperator* GetScoreOperator() override { return &m_operator; }
    bool IsRecordChecked() const override { return false; }
    void UpdateMidiViews(CView*, long long, CObject*) override {}
    CMidi* GetMidi() override { return &m_midi; }

    // Binds the model to the score, which converts it.
    void Convert() { m_midi.SetNewCorrespondingScore(&m_score); }

    CMidi m_midi;
};

void ExpectConsistent(const CMidi& midi) {
    const std::vector<std::string> faults = nvtest::CheckMidiInvariants(midi);
    EXPECT_TRUE(faults.empty()) << (faults.empty() ? std::string() : faults.front());
}

// A staff position on the note's own row: the bottom line plus steps.
constexpr int StaffStep(int steps) {
    return staffpitch::kThisStaff + 32768 + steps;
}

// A vertical event at the logical position holding one stem of the value with a note per step (a rest without
// steps).
CVerticalEventChunk* AddEvent(CScoreIdGenerator& ids, CMeasure* measure, int position, ENF_DURATION value,
                              const std::vector<int>& steps) {
    auto* event = new CVerticalEventChunk(ids.GetNewID());
    event->SetLogicalPos(position);
    measure->InsertChunk(event);
    int slot = 0;
    if (steps.empty()) {
        event->InsertStem(new CRestChunk(ids.GetNewID(), value, 0), slot);
        return event;
    }
    auto* stem = new CStemChunk(ids.GetNewID(), value, 0);
    event->InsertStem(stem, slot);
    for (int step : steps)
        (new CNoteChunk(ids.GetNewID(), StaffStep(step), ACC_NONE))->InsertSelf(stem);
    return event;
}

CNoteChunk* NoteOf(CVerticalEventChunk* event, int n = 0) {
    auto* stem = dynamic_cast<CStemChunk*>(event->GetStem(0));
    if (!stem || n >= stem->GetNumNotes())
        return nullptr;
    return *std::next(stem->GetNotes().begin(), n);
}

CMeasure* MeasureAt(CPart* part, int bar, int row) {
    return part->GetSystemManager()->GetSystemRef(static_cast<size_t>(bar))->GetMeasureRef(static_cast<unsigned>(row));
}

// The notes of a MIDI measure in list order.
std::vector<CMidiNote*> NotesOf(const CMidiMeasure* measure) {
    std::vector<CMidiNote*> notes;
    for (CMidiTrackEvent* e : measure->GetEvents())
        if (auto* note = dynamic_cast<CMidiNote*>(e))
            notes.push_back(note);
    return notes;
}

// The events of the kind, without the program changes that state the staff's instruments.
template <class T> std::vector<T*> EventsOf(const CMidiMeasure* measure) {
    std::vector<T*> found;
    for (CMidiTrackEvent* e : measure->GetEvents())
        if (auto* event = dynamic_cast<T*>(e)) {
            if (auto* program = dynamic_cast<CMidiProgramChange*>(e); program && program->IsDefault())
                continue;
            found.push_back(event);
        }
    return found;
}

// The dump without the ids, which a rebuild draws anew.
std::string DumpWithoutIds(const CMidi& midi) {
    static const std::regex ids("(id|instrument) [0-9]+");
    return std::regex_replace(nvtest::DumpMidiModel(midi), ids, "$1 _");
}

// A four-quarter bar in every measure of the row: quarters at 0, 1 and 2 and a half note at beat 3, which reaches
// past the barline.
void FillRow(CScoreIdGenerator& ids, CMeasure* measure) {
    constexpr int kQuarter = 8192;
    AddEvent(ids, measure, 1024, ENF_DURATION_QUARTER, {0, 2});
    AddEvent(ids, measure, 1024 + kQuarter, ENF_DURATION_QUARTER, {});
    AddEvent(ids, measure, 1024 + 2 * kQuarter, ENF_DURATION_QUARTER, {4});
    AddEvent(ids, measure, 1024 + 3 * kQuarter, ENF_DURATION_HALF, {5});
    measure->SetupTimePositions(false);
}

class Score2MidiTest : public ::testing::Test {
protected:
    // The conversion switch is shared by the whole process: each test starts with it on, as the application runs,
    // and puts back what it found.
    void SetUp() override { CScore2Midi::SetOn(true); }
    void TearDown() override { CScore2Midi::SetOn(m_bWasOn); }
    const bool m_bWasOn = CScore2Midi::IsOn();
    CScoreMidiDocument doc;
};

TEST_F(Score2MidiTest, AScoreBecomesOnePartASystemPerBarATrackPerRowAndAMeasurePerMeasure) {
    CPart* part = doc.AddPart(2, 3);
    for (int bar = 0; bar < 3; ++bar)
        FillRow(doc.m_IDGen, MeasureAt(part, bar, 0));
    doc.Convert();

    ASSERT_EQ(doc.m_midi.GetNumParts(), 1);
    CMidiPart* midiPart = doc.m_midi.GetPart(0);
    EXPECT_EQ(midiPart->GetID(), part->GetID());
    EXPECT_EQ(midiPart->GetCorrespondingPart(), part);
    EXPECT_EQ(part->GetCorrespondingMidiPart(), midiPart);
    ASSERT_EQ(midiPart->GetNumSystems(), 3);
    ASSERT_EQ(midiPart->GetNumTracks(false), 3); // the tempo track and one per row
    for (int bar = 0; bar < 3; ++bar) {
        CSystem* system = part->GetSystemManager()->GetSystemRef(static_cast<size_t>(bar));
        CMidiSystem* midiSystem = midiPart->GetSystem(static_cast<unsigned>(bar));
        EXPECT_EQ(midiSystem->GetID(), system->GetID());
        EXPECT_EQ(system->GetCorrespondingMidiSystem(), midiSystem);
        EXPECT_EQ(midiSystem->GetStartTime(), 480 * bar);
        EXPECT_EQ(midiSystem->GetMeasureDuration(), 480);
    }
    for (int row = 0; row < 2; ++row) {
        CMidiTrack* track = midiPart->GetTrack(static_cast<unsigned>(row + 1));
        CStaff* staff = part->GetSystemManager()->GetStaffRef(row);
        EXPECT_EQ(track->GetID(), staff->GetID());
        EXPECT_EQ(staff->GetCorrespondingMidiTrack(), track);
        ASSERT_EQ(track->GetNumMeasures(), 3);
        for (int bar = 0; bar < 3; ++bar) {
            CMeasure* measure = MeasureAt(part, bar, row);
            EXPECT_EQ(track->GetMeasureAtPos(bar)->GetID(), measure->GetID());
            EXPECT_EQ(measure->GetCorrespondingMidiMeasure(), track->GetMeasureAtPos(bar));
        }
    }
    EXPECT_TRUE(NotesOf(midiPart->GetTrack(2)->GetFirstMeasure()).empty());
    ExpectConsistent(doc.m_midi);
}

TEST_F(Score2MidiTest, NotesTakeTheirTicksPitchVelocityAndInstrumentAndANotePastTheBarlineIsCutThere) {
    CPart* part = doc.AddPart(1, 1);
    CMeasure* measure = MeasureAt(part, 0, 0);
    FillRow(doc.m_IDGen, measure);
    doc.Convert();

    CMidiMeasure* midiMeasure = measure->GetCorrespondingMidiMeasure();
    ASSERT_NE(midiMeasure, nullptr);
    const std::vector<CMidiNote*> notes = NotesOf(midiMeasure);
    ASSERT_EQ(notes.size(), 4u);
    struct Expected {
        long time, duration;
    };
    const Expected expected[] = {{0, 120}, {0, 120}, {240, 120}, {360, 120}};
    CStaff* staff = part->GetSystemManager()->GetStaffRef(0);
    for (size_t i = 0; i < notes.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(notes[i]->GetTime(), expected[i].time);
        EXPECT_EQ(notes[i]->GetDuration(), expected[i].duration);
        EXPECT_EQ(notes[i]->GetDisplayTime(), expected[i].time);
        EXPECT_EQ(notes[i]->GetDisplayDuration(), expected[i].duration);
        CNoteBaseChunk* chunk = notes[i]->GetCorrespondingScoreNote();
        ASSERT_NE(chunk, nullptr);
        EXPECT_EQ(chunk->GetCorrespondingMidiNote(), notes[i]);
        EXPECT_EQ(notes[i]->GetPitch(), chunk->GetMidiPitch(false));
        EXPECT_EQ(notes[i]->GetVelocity(), chunk->GetVelocity());
        EXPECT_EQ(notes[i]->GetInstrument(), staff->GetInstrument(0, nullptr));
    }
    // The cut note's end event stands at the barline.
    ASSERT_NE(notes[3]->GetEnd(), nullptr);
    EXPECT_EQ(notes[3]->GetEnd()->GetTime(), 480);
}

TEST_F(Score2MidiTest, TheClipRuleCutsAtTheBarlineAndPutsALateStartOnIt) {
    // A stem that starts at or after the barline stands on it with no length.
    CPart* part = doc.AddPart(1, 1);
    CMeasure* measure = MeasureAt(part, 0, 0);
    AddEvent(doc.m_IDGen, measure, 1024, ENF_DURATION_WHOLE, {0});
    AddEvent(doc.m_IDGen, measure, 20000, ENF_DURATION_QUARTER, {2});
    measure->SetupTimePositions(false);
    doc.Convert();
    const std::vector<CMidiNote*> notes = NotesOf(measure->GetCorrespondingMidiMeasure());
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[0]->GetTime(), 0);
    EXPECT_EQ(notes[0]->GetDuration(), 480);
    EXPECT_EQ(notes[1]->GetTime(), 480);
    EXPECT_EQ(notes[1]->GetDuration(), 0);
}

TEST_F(Score2MidiTest, ATieOverTheBarlineLinksTheTwoMidiNotesAndADifferentPitchIsNotLinked) {
    CPart* part = doc.AddPart(1, 2);
    CMeasure* first = MeasureAt(part, 0, 0);
    CMeasure* second = MeasureAt(part, 1, 0);
    FillRow(doc.m_IDGen, first);
    CVerticalEventChunk* next = AddEvent(doc.m_IDGen, second, 1024, ENF_DURATION_QUARTER, {5});
    second->SetupTimePositions(false);
    CVerticalEventChunk* last = nullptr;
    for (CMeasureChunk* chunk : first->GetChunks())
        if (auto* event = dynamic_cast<CVerticalEventChunk*>(chunk))
            last = event;
    CScoreOperator op(nullptr, nullptr, &doc.m_IDGen);
    ASSERT_NE(NoteOf(last)->TieWith(&op, NoteOf(next), false), nullptr);
    doc.Convert();

    CMidiNote* from = NoteOf(last)->GetCorrespondingMidiNote();
    CMidiNote* to = NoteOf(next)->GetCorrespondingMidiNote();
    ASSERT_NE(from, nullptr);
    ASSERT_NE(to, nullptr);
    EXPECT_EQ(from->GetTime() + from->GetDuration(), 480);
    EXPECT_EQ(to->GetTime(), 0);
    EXPECT_EQ(from->GetNextTiedNote(), to);
    EXPECT_EQ(to->GetPrevTiedNote(), from);
    EXPECT_EQ(from->GetTiedEnd(), to->GetEnd());

    // The tie goes and comes back: a second note of another pitch is not tied to.
    CScore2Midi::RemoveTie(NoteOf(next));
    EXPECT_EQ(from->GetNextTiedNote(), nullptr);
    CScore2Midi::ConvertTie(NoteOf(last), NoteOf(next));
    EXPECT_EQ(from->GetNextTiedNote(), to);
    CScore2Midi::RemoveTie(NoteOf(next));
    to->SetPitch(from->GetPitch() + 1);
    CScore2Midi::ConvertTie(NoteOf(last), NoteOf(next));
    EXPECT_EQ(from->GetNextTiedNote(), nullptr);
}

TEST_F(Score2MidiTest, NotesFollowEachOtherInAMeasureOrOverOneBarline) {
    CPart* part = doc.AddPart(1, 3);
    doc.Convert();
    CMidiTrack* track = doc.m_midi.GetPart(0)->GetTrack(1);
    const CMidiMeasure* m0 = track->GetMeasureAtPos(0);
    const CMidiMeasure* m1 = track->GetMeasureAtPos(1);
    const CMidiMeasure* m2 = track->GetMeasureAtPos(2);
    struct Case {
        long endOfA;
        const CMidiMeasure* a;
        long startOfB;
        const CMidiMeasure* b;
        bool sequential;
    };
    const Case cases[] = {
        {120, m0, 120, m0, true}, {120, m0, 121, m0, false}, {480, m0, 0, m1, true},       {479, m0, 0, m1, false},
        {480, m0, 1, m1, false},  {480, m0, 0, m2, false},   {480, m0, 0, nullptr, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CScore2Midi::AreNotesSequential(c.endOfA, c.a, c.startOfB, c.b), c.sequential)
            << c.endOfA << " " << c.startOfB;
    (void)part;
}

TEST_F(Score2MidiTest, SignaturesConvertWithADenominatorOfZeroAsTheNumeratorsOwnValue) {
    CPart* part = doc.AddPart(1, 3);
    CSystemManager* manager = part->GetSystemManager();
    ASSERT_NE(manager->GetSystemRef(0)->GetTimeSignature(), nullptr);
    manager->GetSystemRef(0)->GetTimeSignature()->Set(3, 0, false);
    doc.Convert();
    CMidiSystem* system = doc.m_midi.GetPart(0)->GetFirstSystem();
    EXPECT_EQ(system->GetNumerator(), 3);
    EXPECT_EQ(system->GetDenominator(), 3);
    EXPECT_EQ(system->GetSignature().m_nClocks, 120);
    EXPECT_EQ(system->GetSignature().m_nThirtySeconds, 8);
}

TEST_F(Score2MidiTest, LyricsBecomeLyricEventsOfVerseOneWithTheirWordEnds) {
    CPart* part = doc.AddPart(1, 1);
    CMeasure* measure = MeasureAt(part, 0, 0);
    struct Case {
        const char* text;
        char separator;
        const char* expected;
    };
    // Where verse one sings nothing under the note, the event is the first verse's that sings there.
    const Case cases[] = {{"_", ' ', ""}, {"la", '-', "la"}, {"la", ' ', "la "}, {"lu", '_', "lu"}, {"", ' ', "two "}};
    std::vector<CVerticalEventChunk*> events;
    int position = 1024;
    for (const Case& c : cases) {
        CVerticalEventChunk* event = AddEvent(doc.m_IDGen, measure, position, ENF_DURATION_EIGHTH, {2});
        if (*c.text)
            event->SetLyricLineDirect(CLyricSyllabe(CString(c.text), c.separator, 0), 0);
        // A second verse is the score's alone.
        event->SetLyricLineDirect(CLyricSyllabe(CString("two"), ' ', 1), 1);
        events.push_back(event);
        position += 4096;
    }
    measure->SetupTimePositions(false);
    doc.Convert();
    const std::vector<CMidiLyricText*> lyrics = EventsOf<CMidiLyricText>(measure->GetCorrespondingMidiMeasure());
    ASSERT_EQ(lyrics.size(), 5u);
    for (size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(lyrics[i]->GetOwnText(), CString(cases[i].expected));
        EXPECT_EQ(lyrics[i]->GetCorrespondingVE(), events[i]);
        EXPECT_EQ(lyrics[i]->GetTime(), static_cast<long>(60 * i));
    }
    // Emptying the syllables takes their event away; with verse two left the event sings that.
    events[1]->SetLyricLineDirect(CLyricSyllabe(), 0);
    EXPECT_EQ(CScore2Midi::ConvertLyric(lyrics[1]), lyrics[1]);
    EXPECT_EQ(lyrics[1]->GetOwnText(), CString("two "));
    events[1]->SetLyricLineDirect(CLyricSyllabe(), 1);
    EXPECT_EQ(CScore2Midi::ConvertLyric(lyrics[1]), nullptr);
    EXPECT_EQ(EventsOf<CMidiLyricText>(measure->GetCorrespondingMidiMeasure()).size(), 4u);
}

TEST_F(Score2MidiTest, ARowWithFewerMeasuresThanBarsGetsEmptyFillerMeasuresOfFreshIds) {
    CPart* part = doc.AddPart(2, 3);
    CSystemManager* manager = part->GetSystemManager();
    // The second row loses its last measure.
    std::unique_ptr<CMeasure> gone(manager->GetStaffRef(1)->RemoveMeasureAtPos(2, false));
    ASSERT_NE(gone, nullptr);
    manager->GetSystemRef(2)->RemoveMeasureAtPos(1);
    doc.Convert();
    CMidiTrack* track = doc.m_midi.GetPart(0)->GetTrack(2);
    ASSERT_EQ(track->GetNumMeasures(), 3);
    CMidiMeasure* filler = track->GetMeasureAtPos(2);
    EXPECT_EQ(filler->GetSystem(), doc.m_midi.GetPart(0)->GetSystem(2));
    EXPECT_EQ(filler->GetCorrespondingScoreMeasure(), nullptr);
    // Empty but for the track's end of track, which ends the last bar.
    ASSERT_EQ(filler->GetNumEvents(), 1);
    EXPECT_EQ(filler->GetEvents()[0], track->GetEOT());
    EXPECT_NE(filler->GetID(), gone->GetID());
    EXPECT_NE(filler->GetID(), 0u);
    ExpectConsistent(doc.m_midi);
}

TEST_F(Score2MidiTest, AScoreWithoutPartsFailsAndLeavesAnEmptyModel) {
    CScore2Midi converter;
    EXPECT_FALSE(converter.Convert(&doc.m_score, &doc.m_midi));
    EXPECT_EQ(doc.m_midi.GetNumParts(), 0);
    EXPECT_FALSE(converter.Convert(nullptr, &doc.m_midi));
}

TEST_F(Score2MidiTest, MidiSymbolsAndTempoMarksBecomeTheirEvents) {
    CPart* part = doc.AddPart(1, 1);
    CMeasure* measure = MeasureAt(part, 0, 0);
    CScoreOperator op(nullptr, nullptr, &doc.m_IDGen);
    constexpr unsigned kQuarter = 43008;
    ASSERT_NE(CProgramChangeChunk::Create(&op, measure, doc.m_IDGen.GetNewID(), kQuarter, 1, 40), nullptr);
    ASSERT_NE(CPitchBendChunk::Create(&op, measure, doc.m_IDGen.GetNewID(), 2 * kQuarter, 0, 3000), nullptr);
    ASSERT_NE(CChanPressureChunk::Create(&op, measure, doc.m_IDGen.GetNewID(), 0, 2, 77), nullptr);
    ASSERT_NE(CKeyPressureChunk::Create(&op, measure, doc.m_IDGen.GetNewID(), kQuarter / 2, 0, 50, 61), nullptr);
    ASSERT_NE(CMetaEvChunk::CreateText(&op, measure, doc.m_IDGen.GetNewID(), 1, 3 * kQuarter, CString("cue")), nullptr);
    const std::vector<unsigned char> sysex = {0x7E, 0x7F, 0x09, 0x01, 0xF7};
    ASSERT_NE(CSysExEvChunk::Create(&op, measure, doc.m_IDGen.GetNewID(), 240, kQuarter, sysex), nullptr);
    doc.Convert();

    CMidiMeasure* midi = measure->GetCorrespondingMidiMeasure();
    CStaff* staff = part->GetSystemManager()->GetStaffRef(0);
    const auto programs = EventsOf<CMidiProgramChange>(midi);
    ASSERT_EQ(programs.size(), 1u);
    EXPECT_EQ(programs[0]->GetTime(), 120);
    EXPECT_EQ(programs[0]->GetShortMessage(1) & 0xFFF0, 0x28C0u & 0xFFF0);
    EXPECT_EQ(programs[0]->GetInstrument(), staff->GetInstrument(1, nullptr));
    const auto bends = EventsOf<CMidiPitchBend>(midi);
    ASSERT_EQ(bends.size(), 1u);
    EXPECT_EQ(bends[0]->GetTime(), 240);
    EXPECT_EQ(bends[0]->GetBend(), 3000);
    const auto keys = EventsOf<CMidiKeyPressure>(midi);
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0]->GetTime(), 60);
    EXPECT_EQ(keys[0]->GetPressure(), 50);
    EXPECT_EQ(keys[0]->GetPitch(), 61);
    int channelPressures = 0;
    for (CMidiChannelPressure* e : EventsOf<CMidiChannelPressure>(midi))
        if (!dynamic_cast<CMidiKeyPressure*>(e)) {
            ++channelPressures;
            EXPECT_EQ(e->GetPressure(), 77);
            EXPECT_EQ(e->GetInstrument(), staff->GetInstrument(2, nullptr));
        }
    EXPECT_EQ(channelPressures, 1);
    const auto metas = EventsOf<CMidiMetaText>(midi);
    ASSERT_EQ(metas.size(), 1u);
    EXPECT_EQ(metas[0]->GetTime(), 360);
    EXPECT_EQ(metas[0]->GetOwnText(), CString("cue"));
    const auto sysexes = EventsOf<CMidiSysExEvent>(midi);
    ASSERT_EQ(sysexes.size(), 1u);
    EXPECT_EQ(sysexes[0]->GetEventType(), 0xF0u);
    EXPECT_EQ(sysexes[0]->GetSysExData(), sysex);
}

TEST_F(Score2MidiTest, ATempoMarkGivesATempoEventInTheTempoTrackAndFollowsItsChanges) {
    CPart* part = doc.AddPart(1, 2);
    CMeasure* measure = MeasureAt(part, 1, 0);
    CScoreOperator op(nullptr, nullptr, &doc.m_IDGen);
    CTempoMarkChunk* mark = CTempoMarkChunk::Create(&op, measure, 0, doc.m_IDGen.GetNewID());
    ASSERT_NE(mark, nullptr);
    mark->SetData(ENF_DURATION_QUARTER, 1, 60, true);
    doc.Convert();
    auto* tempo = dynamic_cast<CMidiTempo*>(mark->GetCorrespondingMidiObject());
    ASSERT_NE(tempo, nullptr);
    EXPECT_EQ(tempo->GetMeasure(), doc.m_midi.GetPart(0)->GetTempoTrack()->GetMeasureAtPos(1));
    EXPECT_EQ(tempo->GetBPM(), 90);
    EXPECT_EQ(tempo->GetCorrespondingScoreTempo(), static_cast<ITempoChange*>(mark));
    // The default tempo stays at tick 0 of the first bar.
    EXPECT_EQ(doc.m_midi.GetDefaultTempoEvent()->GetMeasure(),
              doc.m_midi.GetPart(0)->GetTempoTrack()->GetFirstMeasure());
}

// A controller symbol whose message count the test sets.
class CCountedControls : public IControlChange {
public:
    int GetEventCount() override { return m_nCount; }
    int GetControllerVoice(int index) override { return index % 4; }
    int GetControllerNumber(int) override { return 64; }
    int GetValue(int index) override { return index % 2 ? 127 : 0; }
    void OpSetValue(CScoreOperator*, int, int) override {}
    unsigned GetMidiTimePos(int index) override { return static_cast<unsigned>(index) * 4301; }
    void OpSetMidiTimePos(CScoreOperator*, CMidiSystem*, int, unsigned) override {}
    int m_nCount = 8;
};

TEST_F(Score2MidiTest, TheMidiControlsMirrorTheSymbolsMessagesWhenTheirCountChanges) {
    CPart* part = doc.AddPart(1, 1);
    doc.Convert();
    CMidiMeasure* measure = MeasureAt(part, 0, 0)->GetCorrespondingMidiMeasure();
    CCountedControls change;
    for (int count : {8, 12, 4, 0, 3}) {
        SCOPED_TRACE(count);
        change.m_nCount = count;
        CScore2Midi::ConvertController(&change, measure, nullptr);
        const auto controls = EventsOf<CMidiControlEvent>(measure);
        ASSERT_EQ(static_cast<int>(controls.size()), count);
        ASSERT_EQ(static_cast<int>(change.GetCorrespondingMidiControls().size()), count);
        for (int i = 0; i < count; ++i) {
            CMidiControlEvent* control = change.GetCorrespondingMidiControls()[static_cast<size_t>(i)];
            EXPECT_EQ(control->GetControlIndex(), i);
            EXPECT_EQ(control->GetCorrespondingScoreControl(), &change);
            EXPECT_EQ(control->GetTime(), i * 4301L * 120 / 43008);
            EXPECT_EQ(control->GetValue(), i % 2 ? 127 : 0);
            EXPECT_EQ(control->GetControllerNumber(), 64);
        }
    }
    // Removing the symbol takes its controls out of their measures.
    change.m_nCount = 2;
    CScore2Midi::ConvertController(&change, measure, nullptr);
    const auto controls = change.GetCorrespondingMidiControls();
    CScore2Midi::RemoveScoreChunk(nullptr, true);
    for (CMidiControlEvent* control : controls)
        control->RemoveSelfFromMeasure(measure, true);
    EXPECT_TRUE(change.GetCorrespondingMidiControls().empty());
    EXPECT_TRUE(EventsOf<CMidiControlEvent>(measure).empty());
}

TEST_F(Score2MidiTest, APedalMarkGivesItsSustainMessagesPerVoice) {
    CPart* part = doc.AddPart(1, 1);
    CMeasure* measure = MeasureAt(part, 0, 0);
    CScoreOperator op(nullptr, nullptr, &doc.m_IDGen);
    CPedalChunk* down = CPedalChunk::Create(&op, measure, CPedalBaseChunk::kPedalDown, 0);
    ASSERT_NE(down, nullptr);
    doc.Convert();
    const auto controls = EventsOf<CMidiControlEvent>(measure->GetCorrespondingMidiMeasure());
    ASSERT_EQ(controls.size(), 8u);
    for (CMidiControlEvent* control : controls)
        EXPECT_EQ(control->GetControllerNumber(), 64);
    // The symbol's removal takes its controls along.
    CScore2Midi::RemoveScoreChunk(down, true);
    EXPECT_TRUE(EventsOf<CMidiControlEvent>(measure->GetCorrespondingMidiMeasure()).empty());
    EXPECT_TRUE(down->GetCorrespondingMidiControls().empty());
}

TEST_F(Score2MidiTest, WhileSwitchedOffNotesAndTiesAreNotConvertedButOtherSymbolsAre) {
    CPart* part = doc.AddPart(1, 1);
    CMeasure* measure = MeasureAt(part, 0, 0);
    FillRow(doc.m_IDGen, measure);
    CScoreOperator op(nullptr, nullptr, &doc.m_IDGen);
    ASSERT_NE(CProgramChangeChunk::Create(&op, measure, doc.m_IDGen.GetNewID(), 0, 0, 3), nullptr);
    doc.m_midi.CreateMidi(&doc);
    doc.m_midi.InsertNewPart(0);
    CMidiPart* midiPart = doc.m_midi.GetPart(0);
    ASSERT_TRUE(CScore2Midi::InternalConvertPart(part, midiPart));
    CMidiMeasure* midiMeasure = midiPart->GetTrack(1)->GetFirstMeasure();
    EXPECT_EQ(NotesOf(midiMeasure).size(), 4u);

    CScore2Midi::SetOn(false);
    ASSERT_TRUE(CScore2Midi::InternalConvertPart(part, midiPart));
    midiMeasure = midiPart->GetTrack(1)->GetFirstMeasure();
    EXPECT_TRUE(NotesOf(midiMeasure).empty());
    EXPECT_EQ(EventsOf<CMidiProgramChange>(midiMeasure).size(), 1u);
    EXPECT_EQ(CScore2Midi::ConvertNote(NoteOf(dynamic_cast<CVerticalEventChunk*>(measure->GetChunks().front())),
                                       midiMeasure, nullptr),
              nullptr);
    // Constructing a converter switches it on again.
    CScore2Midi converter;
    EXPECT_TRUE(CScore2Midi::IsOn());
}

TEST_F(Score2MidiTest, TheModelTakesTheScoresChannelVolumesAndTheDefaultTempo) {
    doc.AddPart(1, 1);
    doc.m_score.SetDefaultTempoDirect(ENF_DURATION_HALF, 0, 60);
    doc.Convert();
    EXPECT_EQ(doc.m_midi.GetDefaultTempoEvent()->GetBPM(), 120);
    EXPECT_EQ(doc.m_score.GetCorrespondingMidi(), &doc.m_midi);
    for (int channel : {0, 17, 31}) {
        EXPECT_EQ(doc.m_midi.GetLVol(channel), static_cast<unsigned>(doc.m_score.GetLeftVolume(channel)));
        EXPECT_EQ(doc.m_midi.GetRVol(channel), static_cast<unsigned>(doc.m_score.GetRightVolume(channel)));
    }
}

TEST_F(Score2MidiTest, CreateCorrespondingMidiBindsAndBuildsOnceAndNullOnlyUnlinks) {
    doc.AddPart(1, 2);
    doc.m_midi.CreateMidi(&doc);
    doc.m_score.CreateCorrespondingMidi(&doc.m_midi, true);
    EXPECT_EQ(doc.m_score.GetCorrespondingMidi(), &doc.m_midi);
    ASSERT_EQ(doc.m_midi.GetNumParts(), 1);
    CMidiPart* built = doc.m_midi.GetPart(0);
    doc.m_score.CreateCorrespondingMidi(&doc.m_midi, true); // bound already: nothing is rebuilt
    EXPECT_EQ(doc.m_midi.GetPart(0), built);
    doc.m_score.CreateCorrespondingMidi(nullptr, true);
    EXPECT_EQ(doc.m_score.GetCorrespondingMidi(), nullptr);
}

TEST_F(Score2MidiTest, TheBenchmarksMusicConvertsConsistentlyAndAgainToTheSameDump) {
    nvtest::BuildMusicScore(
        doc.m_score,
        nvtest::CMusicLayout{.rows = 3, .bars = 24, .keyChangeEvery = 5, .meterChangeEvery = 7, .clefChangeEvery = 6});
    doc.m_score.SetupTimePositions();
    doc.Convert();
    ExpectConsistent(doc.m_midi);
    const std::string first = DumpWithoutIds(doc.m_midi);
    CScore2Midi converter;
    ASSERT_TRUE(converter.Convert(&doc.m_score, &doc.m_midi));
    EXPECT_EQ(DumpWithoutIds(doc.m_midi), first);
}

} // namespace score2midi_test

namespace score2midi_test {

TEST_F(Score2MidiTest, EveryFixtureScoreConvertsIntoAConsistentModel) {
    nvtest::EnsureApplication();
    nvtest::SyncLoads sync;
    const QDir folder(QString::fromUtf8(nvtest::FixturePath("enf")));
    int converted = 0;
    for (const QString& name : folder.entryList({QStringLiteral("*.enf")}, QDir::Files, QDir::Name)) {
        SCOPED_TRACE(name.toStdString());
        nvtest::ModalAnswerer answerer;
        answerer.Answer(QMessageBox::Ok);
        CScoreMidiDocument fixture;
        CScore score;
        if (!nvtest::LoadFromFile(score, fixture, CString(folder.filePath(name))) || score.GetNumOfParts() == 0)
            continue;
        score.SetupTimePositions();
        fixture.m_midi.SetNewCorrespondingScore(&score);
        ASSERT_EQ(fixture.m_midi.GetNumParts(), score.GetNumOfParts());
        for (int p = 0; p < score.GetNumOfParts(); ++p)
            EXPECT_EQ(fixture.m_midi.GetPart(p)->GetNumSystems(),
                      score.GetPart(p)->GetSystemManager()->GetNumOfSystems());
        ExpectConsistent(fixture.m_midi);
        for (int channel = 0; channel < CScore::kChannels; ++channel) {
            EXPECT_EQ(fixture.m_midi.GetLVol(channel), static_cast<unsigned>(score.GetLeftVolume(channel)));
            EXPECT_EQ(fixture.m_midi.GetRVol(channel), static_cast<unsigned>(score.GetRightVolume(channel)));
        }
        fixture.m_midi.SetNewCorrespondingScore(nullptr);
        fixture.m_midi.ClearMidi();
        ++converted;
    }
    EXPECT_GT(converted, 5);
}

} // namespace score2midi_test

namespace score2midi_test {

// A score of music converted, with the dump before an edit at hand.
class Score2MidiEditsTest : public Score2MidiTest {
protected:
    void SetUp() override {
        m_pManager = nvtest::BuildMusicScore(doc.m_score, 2, 8);
        doc.m_score.SetupTimePositions();
        doc.Convert();
        m_Before = DumpWithoutIds(doc.m_midi);
    }

    // Runs the edit as one step of the document's operator. The model must then be what a fresh conversion of
    // the edited score gives, and undoing the step must give back the model from before (ids aside).
    void ExpectEditFollowed(const std::function<void(CScoreOperator&)>& edit, bool changesTheModel = true) {
        doc.m_operator.BeginOperation(IDS_PASTE);
        edit(doc.m_operator);
        doc.m_operator.FinishOperation();
        ExpectConsistent(doc.m_midi);
        const std::string followed = DumpWithoutIds(doc.m_midi);
        if (changesTheModel) {
            EXPECT_NE(followed, m_Before);
        }
        CScore2Midi converter;
        ASSERT_TRUE(converter.Convert(&doc.m_score, &doc.m_midi));
        EXPECT_EQ(followed, DumpWithoutIds(doc.m_midi));
        ASSERT_TRUE(doc.m_undo.Undo());
        ExpectConsistent(doc.m_midi);
        EXPECT_EQ(DumpWithoutIds(doc.m_midi), m_Before);
    }

    CSystemManager* m_pManager = nullptr;
    std::string m_Before;
};

TEST_F(Score2MidiEditsTest, ANotesPitchChangedThroughTheOperator) {
    CMeasure* measure = m_pManager->GetSystemRef(2)->GetMeasureRef(0);
    CNoteChunk* note = nullptr;
    for (CMeasureChunk* chunk : measure->GetChunks())
        if (auto* event = dynamic_cast<CVerticalEventChunk*>(chunk); event && !note)
            note = NoteOf(event);
    ASSERT_NE(note, nullptr);
    ASSERT_NE(note->GetCorrespondingMidiNote(), nullptr);
    const int before = note->GetCorrespondingMidiNote()->GetPitch();
    ExpectEditFollowed([&](CScoreOperator& op) { note->SetPitch(&op, note->GetPitch() + 1, false); });
    EXPECT_EQ(note->GetCorrespondingMidiNote()->GetPitch(), before);
}

// The time positions of the events of a bar, row by row.
std::vector<std::vector<int>> EventTimes(const CSystem* bar) {
    std::vector<std::vector<int>> times;
    for (int row = 0; row < bar->GetNumOfMeasures(); ++row) {
        std::vector<int>& own = times.emplace_back();
        for (const CMeasureChunk* chunk : bar->GetMeasureRef(static_cast<unsigned>(row))->GetChunks())
            if (const auto* event = dynamic_cast<const CVerticalEventChunk*>(chunk))
                own.push_back(event->GetTimePos());
    }
    return times;
}

// The dump with the events of one time in one order: undo brings a chord's notes back last first, and events
// that start together play the same in any order.
std::string WithSimultaneousEventsSorted(const std::string& dump) {
    std::vector<std::string> lines;
    std::string out;
    const auto flush = [&] {
        std::sort(lines.begin(), lines.end());
        for (const std::string& line : lines)
            out += line + "\n";
        lines.clear();
    };
    std::string current;
    size_t from = 0;
    while (from < dump.size()) {
        size_t end = dump.find('\n', from);
        if (end == std::string::npos)
            end = dump.size();
        const std::string line = dump.substr(from, end - from);
        from = end + 1;
        const size_t time = line.find(" time ");
        const std::string key = line.find("event ") != std::string::npos && time != std::string::npos
                                    ? line.substr(0, line.find(" display "))
                                    : std::string();
        const std::string at = key.empty() ? std::string() : key.substr(key.find(" time "));
        if (key.empty() || at != current)
            flush();
        current = at;
        if (key.empty())
            out += line + "\n";
        else
            lines.push_back(line);
    }
    flush();
    return out;
}

// A bar that holds notes made a multi-bar rest: the notes go, the bars after it move on by the bars the rest stands
// for, and the rendering is what a fresh conversion gives. Undo brings the notes back at their times, so that the
// rendering is the one from before and not a bar of notes that all start at its beginning.
TEST_F(Score2MidiEditsTest, AMultiRestOverABarThatHoldsNotesAndItsUndo) {
    CSystem* bar = m_pManager->GetSystemRef(2);
    const std::vector<std::vector<int>> times = EventTimes(bar);
    ASSERT_GT(times[0].size(), 1u);
    const struct {
        const char* what;
        std::function<void(CScoreOperator&)> edit;
    } edits[] = {
        {"the command, which takes the notes away", [&](CScoreOperator& op) { bar->SetMultiRest(&op, 3); }},
        {"the count alone, over the notes",
         [&](CScoreOperator& op) { EXPECT_TRUE(op.ExecuteAtom(new COpSystemSetMultiRest(bar, 3))); }},
        {"the notes alone",
         [&](CScoreOperator& op) {
             for (int row = 0; row < bar->GetNumOfMeasures(); ++row)
                 bar->GetMeasureRef(static_cast<unsigned>(row))->RemoveDurationChunks(&op);
         }},
    };
    for (const auto& e : edits) {
        SCOPED_TRACE(e.what);
        doc.m_operator.BeginOperation(IDS_PASTE);
        e.edit(doc.m_operator);
        doc.m_operator.FinishOperation();
        ExpectConsistent(doc.m_midi);
        const std::string followed = WithSimultaneousEventsSorted(DumpWithoutIds(doc.m_midi));
        EXPECT_NE(followed, WithSimultaneousEventsSorted(m_Before));
        CScore2Midi converter;
        ASSERT_TRUE(converter.Convert(&doc.m_score, &doc.m_midi));
        EXPECT_EQ(followed, WithSimultaneousEventsSorted(DumpWithoutIds(doc.m_midi)));
        ASSERT_TRUE(doc.m_undo.Undo());
        ExpectConsistent(doc.m_midi);
        EXPECT_EQ(EventTimes(bar), times);
        EXPECT_EQ(WithSimultaneousEventsSorted(DumpWithoutIds(doc.m_midi)), WithSimultaneousEventsSorted(m_Before));
    }
}

// Music in keys that change every third bar: two sharps from bar 0, three flats from bar 3, one sharp from bar 6.
class Score2MidiKeyEditsTest : public Score2MidiEditsTest {
protected:
    void SetUp() override {
        m_pManager =
            nvtest::BuildMusicScore(doc.m_score, nvtest::CMusicLayout{.rows = 2, .bars = 7, .keyChangeEvery = 3});
        doc.m_score.SetupTimePositions();
        doc.Convert();
        m_Before = DumpWithoutIds(doc.m_midi);
    }
};

// Each track's key events bar by bar: "track:bar=key/tonality ...".
std::string KeyEventsOf(const CMidi& midi) {
    std::string keys;
    const CMidiPart* part = midi.GetPart(0);
    for (unsigned t = 0; part && t < static_cast<unsigned>(part->GetNumTracks(false)); ++t) {
        int bar = 0;
        for (const CMidiMeasure* m = part->GetTrack(t)->GetFirstMeasure(); m; m = m->GetNextMeasure(), ++bar)
            for (const CMidiMetaKeySignature* key : EventsOf<CMidiMetaKeySignature>(m))
                keys += std::to_string(t) + ":" + std::to_string(bar) + "=" + std::to_string(key->GetKey()) + "/" +
                        std::to_string(key->GetTonality()) + "@" + std::to_string(key->GetTime()) + " ";
    }
    return keys;
}

// A key changed in the score keeps an event only where the key in force changes, in its own bar and in the next
// bar that states a key: the key events equal a fresh conversion's, and undo gives back the events from before.
TEST_F(Score2MidiKeyEditsTest, AKeyChangedThroughTheOperatorMovesTheEventsWhereTheKeyChanges) {
    struct Case {
        const char* what;
        int bar;
        int count;
        unsigned char kind;
        size_t eventsInBar;    // key events of its own in the changed bar afterwards
        size_t eventsInBarSix; // and in the bar of the next key
    };
    const Case cases[] = {
        {"bar 3 takes the key before it", 3, 2, CKeySignatureChunk::kSharps, 0, 1},
        {"bar 3 takes the key of bar 6", 3, 1, CKeySignatureChunk::kSharps, 1, 0},
        {"the first bar goes to C major", 0, 0, 0, 0, 1},
        {"the first bar changes key", 0, 5, CKeySignatureChunk::kFlats, 1, 1},
    };
    const std::string before = KeyEventsOf(doc.m_midi);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CKeySignatureChunk* key =
            m_pManager->GetSystemRef(static_cast<unsigned>(c.bar))->GetMeasureRef(0)->GetKeySignature();
        ASSERT_NE(key, nullptr);
        doc.m_operator.BeginOperation(IDS_PASTE);
        key->Set(&doc.m_operator, c.count, c.kind, false);
        doc.m_operator.FinishOperation();
        ExpectConsistent(doc.m_midi);
        CMidiPart* part = doc.m_midi.GetPart(0);
        for (unsigned track = 1; track <= 2; ++track) {
            EXPECT_EQ(EventsOf<CMidiMetaKeySignature>(part->GetTrack(track)->GetMeasureAtPos(c.bar)).size(),
                      track == 1 ? c.eventsInBar : 1u);
            EXPECT_EQ(EventsOf<CMidiMetaKeySignature>(part->GetTrack(track)->GetMeasureAtPos(6)).size(),
                      track == 1 ? c.eventsInBarSix : 1u);
        }
        const CMidiMetaKeySignature* inForce = part->GetSystem(static_cast<unsigned>(c.bar))->GetKeySignature(1);
        EXPECT_EQ(inForce ? inForce->GetKey() : 0, c.kind == CKeySignatureChunk::kFlats ? -c.count : c.count);
        const std::string followed = KeyEventsOf(doc.m_midi);
        EXPECT_NE(followed, before);
        CScore2Midi converter;
        ASSERT_TRUE(converter.Convert(&doc.m_score, &doc.m_midi));
        EXPECT_EQ(followed, KeyEventsOf(doc.m_midi));
        ASSERT_TRUE(doc.m_undo.Undo());
        ExpectConsistent(doc.m_midi);
        EXPECT_EQ(KeyEventsOf(doc.m_midi), before);
    }
}

TEST_F(Score2MidiEditsTest, ABarInsertedThroughTheOperator) {
    ExpectEditFollowed([&](CScoreOperator& op) { ASSERT_NE(m_pManager->InsertNewSystem(&op, 3, false), nullptr); });
    EXPECT_EQ(doc.m_midi.GetPart(0)->GetNumSystems(), 8);
}

} // namespace score2midi_test

namespace score2midi_test {

TEST_F(Score2MidiEditsTest, TwoMeasuresSwappedThroughTheOperator) {
    CStaff* top = m_pManager->GetStaffRef(0);
    CStaff* bottom = m_pManager->GetStaffRef(1);
    ExpectEditFollowed([&](CScoreOperator& op) {
        CSystem::SwapMeasures(&op, top, m_pManager->GetSystemRef(1), bottom, m_pManager->GetSystemRef(5));
    });
}

TEST_F(Score2MidiEditsTest, ARowInsertedThroughTheOperator) {
    ExpectEditFollowed([&](CScoreOperator& op) { ASSERT_NE(m_pManager->InsertNewStaff(&op, stNormal, 1), nullptr); });
    EXPECT_EQ(doc.m_midi.GetPart(0)->GetNumTracks(true), 2);
}

TEST_F(Score2MidiTest, SymbolsFollowTheirMeasureAndTheirData) {
    CPart* part = doc.AddPart(1, 2);
    doc.Convert();
    CMeasure* measure = MeasureAt(part, 1, 0);
    CMidiMeasure* midi = measure->GetCorrespondingMidiMeasure();
    CScoreOperator op(nullptr, nullptr, &doc.m_IDGen);

    // A symbol put into a measure that sounds gets its event at once, and takes it along when it leaves.
    CChanPressureChunk* pressure = CChanPressureChunk::Create(&op, measure, doc.m_IDGen.GetNewID(), 43008, 0, 20);
    ASSERT_NE(pressure, nullptr);
    auto* event = dynamic_cast<CMidiChannelPressure*>(pressure->GetCorrespondingMidiObject());
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->GetMeasure(), midi);
    EXPECT_EQ(event->GetTime(), 120);
    EXPECT_EQ(event->GetPressure(), 20);
    // Its data changed: the event follows.
    CMidiChunkData data = pressure->GetData();
    data.valueB = 90;
    data.time = 2 * 43008;
    pressure->SetData(data);
    EXPECT_EQ(event->GetPressure(), 90);
    EXPECT_EQ(event->GetTime(), 240);
    pressure->RemoveSelfFromMeasure(measure, true, nullptr);
    EXPECT_TRUE(EventsOf<CMidiChannelPressure>(midi).empty());

    // A pedal mark's controls come and go with it.
    CPedalChunk* pedal = CPedalChunk::Create(&op, measure, CPedalBaseChunk::kPedalDown, 0);
    ASSERT_NE(pedal, nullptr);
    EXPECT_EQ(EventsOf<CMidiControlEvent>(midi).size(), 8u);
    pedal->RemoveSelfFromMeasure(measure, true, nullptr);
    EXPECT_TRUE(EventsOf<CMidiControlEvent>(midi).empty());

    // A tempo mark's value reaches its tempo event.
    CTempoMarkChunk* mark = CTempoMarkChunk::Create(&op, measure, 0, doc.m_IDGen.GetNewID());
    ASSERT_NE(mark, nullptr);
    auto* tempo = dynamic_cast<CMidiTempo*>(mark->GetCorrespondingMidiObject());
    ASSERT_NE(tempo, nullptr);
    mark->SetData(ENF_DURATION_HALF, 0, 40, true);
    EXPECT_EQ(tempo->GetBPM(), 80);
    ExpectConsistent(doc.m_midi);
}

TEST_F(Score2MidiTest, TheScoresDefaultTempoAndPartsReachTheModel) {
    doc.AddPart(1, 2);
    doc.Convert();
    doc.m_score.SetDefaultTempoDirect(ENF_DURATION_QUARTER, 1, 80);
    EXPECT_EQ(doc.m_midi.GetDefaultTempoEvent()->GetBPM(), 120);

    // A part inserted raw gets its MIDI part at its place; deleted, the MIDI part goes.
    CScoreIdGenerator& ids = doc.m_IDGen;
    doc.m_score.InsertPart(0, ids.GetNewID(), ids.GetNewID(), ids.GetNewID(), ids.GetNewID(), ids.GetNewID(),
                           ids.GetNewID());
    ASSERT_EQ(doc.m_midi.GetNumParts(), 2);
    CPart* inserted = doc.m_score.GetPart(0);
    EXPECT_EQ(inserted->GetCorrespondingMidiPart(), doc.m_midi.GetPart(0));
    EXPECT_EQ(doc.m_midi.GetPart(0)->GetNumSystems(), inserted->GetSystemManager()->GetNumOfSystems());
    EXPECT_EQ(doc.m_midi.GetPart(0)->GetNumTracks(true), 1);
    ExpectConsistent(doc.m_midi);
    doc.m_score.DeletePart(0);
    ASSERT_EQ(doc.m_midi.GetNumParts(), 1);
    EXPECT_EQ(doc.m_midi.GetPart(0)->GetCorrespondingPart(), doc.m_score.GetPart(0));
}

TEST_F(Score2MidiTest, ABarsLockAndMultiRestReachItsMidiBar) {
    CPart* part = doc.AddPart(1, 2);
    doc.Convert();
    CSystem* bar = part->GetSystemManager()->GetSystemRef(0);
    CMidiSystem* midi = bar->GetCorrespondingMidiSystem();
    bar->SetFavouriteSystemParamDirect(CSystem::spLockToTimeSignature, 0);
    EXPECT_FALSE(midi->IsLockedToTimeSignature());
    bar->SetFavouriteSystemParamDirect(CSystem::spLockToTimeSignature, 1);
    EXPECT_TRUE(midi->IsLockedToTimeSignature());
    bar->SetMultiRest(3);
    EXPECT_EQ(midi->GetMultiRest(), 3);
    EXPECT_EQ(midi->GetNextSystem()->GetStartTime(), 3 * 480);
}

} // namespace score2midi_test

namespace score2midi_test {

TEST_F(Score2MidiTest, KeySignaturesGiveAnEventWhereTheKeyChangesAndMetresFollowTheirSignature) {
    // Two sharps from the first bar, a change every third bar (three flats first).
    CSystemManager* manager =
        nvtest::BuildMusicScore(doc.m_score, nvtest::CMusicLayout{.rows = 2, .bars = 7, .keyChangeEvery = 3});
    doc.m_score.SetupTimePositions();
    doc.Convert();
    CMidiPart* part = doc.m_midi.GetPart(0);
    const int expected[] = {2, 0, 0, -3, 0, 0, 1}; // 0: no event of its own
    for (int row = 0; row < 2; ++row)
        for (int bar = 0; bar < 7; ++bar) {
            SCOPED_TRACE(testing::Message() << "row " << row << " bar " << bar);
            CMidiMeasure* measure = part->GetTrack(static_cast<unsigned>(row + 1))->GetMeasureAtPos(bar);
            const auto keys = EventsOf<CMidiMetaKeySignature>(measure);
            ASSERT_EQ(keys.size(), expected[bar] != 0 ? 1u : 0u);
            if (!keys.empty()) {
                EXPECT_EQ(keys[0]->GetKey(), expected[bar]);
                EXPECT_EQ(keys[0]->GetTime(), 0);
            }
        }
    EXPECT_EQ(part->GetSystem(4)->GetKeySignature(1)->GetKey(), -3);

    // A signature changed in the score gives its bars their new length.
    CTimeSignatureChunk* signature = manager->GetSystemRef(0)->GetTimeSignature();
    ASSERT_TRUE(signature->Set(3, 4, false));
    EXPECT_EQ(part->GetFirstSystem()->GetMeasureDuration(), 360);
    EXPECT_EQ(part->GetSystem(1)->GetStartTime(), 360);
}

} // namespace score2midi_test

namespace score2midi_test {

TEST_F(Score2MidiEditsTest, ANoteAddedUnderTheGlobalLockLocksAnInstrumentUntilItGoes) {
    doc.m_midi.SetGlobalLock(true);
    CMeasure* measure = m_pManager->GetSystemRef(1)->GetMeasureRef(0);
    CStemChunk* stem = nullptr;
    for (CMeasureChunk* chunk : measure->GetChunks())
        if (auto* event = dynamic_cast<CVerticalEventChunk*>(chunk); event && !stem)
            stem = dynamic_cast<CStemChunk*>(event->GetStem(0));
    ASSERT_NE(stem, nullptr);
    // The lock holds every instrument that plays; one of them is let go.
    CMidiInstrument* instrument = m_pManager->GetStaffRef(0)->GetInstrument(0, nullptr);
    ASSERT_TRUE(instrument->GetLock());
    instrument->SetLock(false);
    doc.m_operator.BeginOperation(IDS_PASTE);
    CNoteBaseChunk* note = InsertNewNote(&doc.m_operator, stem);
    doc.m_operator.FinishOperation();
    ASSERT_NE(note, nullptr);
    // The new note sounds at once, in its stem's MIDI measure, and holds its track's instrument.
    ASSERT_NE(note->GetCorrespondingMidiNote(), nullptr);
    EXPECT_EQ(note->GetCorrespondingMidiNote()->GetMeasure(), measure->GetCorrespondingMidiMeasure());
    EXPECT_TRUE(instrument->GetLock());
    ASSERT_TRUE(doc.m_undo.Undo());
    EXPECT_FALSE(instrument->GetLock());
    EXPECT_EQ(DumpWithoutIds(doc.m_midi), m_Before);
    ASSERT_TRUE(doc.m_undo.Redo());
    EXPECT_TRUE(instrument->GetLock());
    ExpectConsistent(doc.m_midi);
}

} // namespace score2midi_test

namespace score2midi_test {

// The slur's group goes with the slur, and the notes it lengthened play their written lengths again at once.
TEST_F(Score2MidiEditsTest, ASlurDeletedThroughTheOperator) {
    // A slur over the notes of the third bar's top row, in the model from a fresh conversion.
    CMeasure* measure = m_pManager->GetSystemRef(2)->GetMeasureRef(0);
    CScoreOperator direct(nullptr, nullptr, &doc.m_IDGen);
    CSlurChunkData* slur = CSlurChunkData::Create(&direct, measure, 10, measure, 20000);
    ASSERT_NE(slur, nullptr);
    CScore2Midi converter;
    ASSERT_TRUE(converter.Convert(&doc.m_score, &doc.m_midi));
    ASSERT_NE(slur->GetCorrespondingMidiSlur(), nullptr);
    m_Before = DumpWithoutIds(doc.m_midi);
    ExpectEditFollowed([&](CScoreOperator& op) { EXPECT_TRUE(slur->Remove(&op, nullptr)); }, false);
}

} // namespace score2midi_test

namespace score2midi_test {

// The volumes are set in the model; the file keeps them, and the model of the score read back has them.
TEST_F(Score2MidiTest, ChannelVolumesGoThroughTheFileIntoTheModelOfTheScoreReadBack) {
    doc.AddPart(1, 1);
    doc.Convert();
    // The file takes its volumes from the model.
    doc.m_midi.SetLVol(1234, 5);
    doc.m_midi.SetRVol(77, 31);
    const nvtest::Bytes file = nvtest::SaveScoreBytes(doc.m_score);
    CScoreMidiDocument other;
    CScore score;
    ASSERT_TRUE(nvtest::LoadFromBytes(score, other, file));
    other.m_midi.SetNewCorrespondingScore(&score);
    EXPECT_EQ(other.m_midi.GetLVol(5), 1234u);
    EXPECT_EQ(other.m_midi.GetRVol(31), 77u);
    EXPECT_EQ(other.m_midi.GetLVol(6), static_cast<unsigned>(CScore::kVolumeNotSet));
    other.m_midi.SetNewCorrespondingScore(nullptr);
    // Without a model the score writes the volumes it read.
    ASSERT_EQ(score.GetCorrespondingMidi(), nullptr);
    const nvtest::Bytes again = nvtest::SaveScoreBytes(score);
    CScoreMidiDocument third;
    CScore back;
    ASSERT_TRUE(nvtest::LoadFromBytes(back, third, again));
    EXPECT_EQ(back.GetLeftVolume(5), 1234);
    EXPECT_EQ(back.GetRightVolume(31), 77);
    EXPECT_EQ(back.GetLeftVolume(6), CScore::kVolumeNotSet);
}

} // namespace score2midi_test

namespace score2midi_test {

// The drum part's rendering has an automatic drum track: a measure per bar, filled from the pattern use of its bar
// ("Click 4_4": one wood-block stroke a beat). Another part, or no list, takes it away.
TEST_F(Score2MidiTest, TheDrumPartGetsAnAutomaticDrumTrackThatPlaysThePatternOfEachBar) {
    CPart* first = doc.AddPart(1, 3);
    CPart* second = doc.AddPart(1, 3);
    CDrumPatternList patterns;
    patterns.Add("Click 4_4", 1); // bar 0 silent
    ASSERT_TRUE(patterns.IsUsefull());
    doc.m_score.SetDrumPatternList(&patterns, first);
    doc.Convert();
    ExpectConsistent(doc.m_midi);
    CMidiPart* midiFirst = first->GetCorrespondingMidiPart();
    CMidiPart* midiSecond = second->GetCorrespondingMidiPart();
    CMidiTrack* drums = midiFirst->GetAutoDrumTrack();
    ASSERT_NE(drums, nullptr);
    EXPECT_TRUE(drums->IsAutoDrums());
    EXPECT_EQ(drums->GetName(), CString("Automatic drum track"));
    EXPECT_EQ(midiFirst->GetNumTracks(false), 3);
    ASSERT_EQ(drums->GetNumMeasures(), 3);
    EXPECT_TRUE(NotesOf(drums->GetMeasureAtPos(0)).empty());
    for (int bar = 1; bar < 3; ++bar) {
        SCOPED_TRACE(bar);
        const std::vector<CMidiNote*> notes = NotesOf(drums->GetMeasureAtPos(bar));
        ASSERT_EQ(notes.size(), 4u);
        for (int beat = 0; beat < 4; ++beat) {
            EXPECT_EQ(notes[static_cast<size_t>(beat)]->GetTime(), beat * 120);
            EXPECT_EQ(notes[static_cast<size_t>(beat)]->GetDuration(), 120);
            EXPECT_EQ(notes[static_cast<size_t>(beat)]->GetPitch(), 77);
            EXPECT_EQ(notes[static_cast<size_t>(beat)]->GetVelocity(), 85);
        }
    }
    EXPECT_EQ(midiSecond->GetAutoDrumTrack(), nullptr);
    // A bar of three bars' rest plays the pattern three times, a bar apart; the bars after it move on.
    first->GetSystemManager()->GetSystemRef(1)->SetMultiRest(3);
    const std::vector<CMidiNote*> rest = NotesOf(drums->GetMeasureAtPos(1));
    ASSERT_EQ(rest.size(), 12u);
    EXPECT_EQ(rest[4]->GetTime(), 480);
    EXPECT_EQ(rest[8]->GetTime(), 960);
    EXPECT_EQ(drums->GetMeasureAtPos(2)->GetSystem()->GetStartTime(), 4 * 480);
    EXPECT_EQ(NotesOf(drums->GetMeasureAtPos(2)).size(), 4u);
    ExpectConsistent(doc.m_midi);

    // The list handed to the other part: the first part's drum track goes, the other part gets one.
    doc.m_score.SetDrumPatternList(&patterns, second);
    EXPECT_EQ(midiFirst->GetAutoDrumTrack(), nullptr);
    EXPECT_EQ(midiFirst->GetNumTracks(false), 2);
    ASSERT_NE(midiSecond->GetAutoDrumTrack(), nullptr);
    EXPECT_EQ(NotesOf(midiSecond->GetAutoDrumTrack()->GetMeasureAtPos(2)).size(), 4u);
    ExpectConsistent(doc.m_midi);
    // A list of silence alone plays nothing: no drum track.
    const CDrumPatternList silent;
    doc.m_score.SetDrumPatternList(&silent, second);
    EXPECT_EQ(midiSecond->GetAutoDrumTrack(), nullptr);
    EXPECT_EQ(midiSecond->GetNumTracks(false), 2);
    ExpectConsistent(doc.m_midi);
}

// Music with an automatic drum track from bar 2 on: a bar inserted through the operator gives the drum track what
// a fresh conversion gives, and undo gives back the model from before.
class Score2MidiDrumEditsTest : public Score2MidiEditsTest {
protected:
    void SetUp() override {
        Score2MidiEditsTest::SetUp();
        CDrumPatternList patterns;
        patterns.Add("Click 4_4", 2);
        doc.m_score.SetDrumPatternList(&patterns, doc.m_score.GetPart(0));
        m_Before = DumpWithoutIds(doc.m_midi);
    }

    // The drum track of the model as it stands (a fresh conversion makes a new one).
    CMidiTrack* Drums() const { return doc.m_midi.GetPart(0)->GetAutoDrumTrack(); }
    size_t NotesInBar(int bar) const { return NotesOf(Drums()->GetMeasureAtPos(bar)).size(); }
};

TEST_F(Score2MidiDrumEditsTest, ABarInsertedThroughTheOperatorGetsItsDrumMeasure) {
    ASSERT_NE(Drums(), nullptr);
    ASSERT_EQ(Drums()->GetNumMeasures(), 8);
    EXPECT_EQ(NotesInBar(1), 0u);
    EXPECT_EQ(NotesInBar(2), 4u);
    ExpectEditFollowed([&](CScoreOperator& op) {
        ASSERT_NE(m_pManager->InsertNewSystem(&op, 3, false), nullptr);
        EXPECT_EQ(Drums()->GetNumMeasures(), 9);
        EXPECT_EQ(NotesInBar(3), 4u);
    });
    ASSERT_EQ(Drums()->GetNumMeasures(), 8);
    EXPECT_EQ(NotesInBar(3), 4u);
}

} // namespace score2midi_test

namespace score2midi_test {

// Every track of a rendering ends where its last bar ends (after the bars a multi-rest stands for), and follows a
// change of a bar's length.
TEST_F(Score2MidiTest, EveryTrackEndsWithItsLastBarAndFollowsTheBarsLength) {
    CPart* part = doc.AddPart(2, 3);
    FillRow(doc.m_IDGen, MeasureAt(part, 2, 0)); // its last half note reaches past the end
    part->GetSystemManager()->GetSystemRef(1)->SetMultiRest(2);
    doc.Convert();
    CMidiPart* midi = part->GetCorrespondingMidiPart();
    const auto expectEnds = [&](long end) {
        for (int t = 0; t < midi->GetNumTracks(false); ++t) {
            SCOPED_TRACE(t);
            const CMidiTrack* track = midi->GetTrack(static_cast<unsigned>(t));
            ASSERT_NE(track->GetEOT(), nullptr);
            EXPECT_EQ(track->GetEOT()->GetAbsTime(), end);
            EXPECT_EQ(track->GetEOT()->GetMeasure(), track->GetLastMeasure());
        }
    };
    expectEnds(4 * 480);
    ExpectConsistent(doc.m_midi);
    // A signature of three quarters in the first bar: every bar after it is shorter, and so are the tracks.
    CScoreOperator op(nullptr, nullptr, &doc.m_IDGen);
    CTimeSignatureChunk* signature = part->GetSystemManager()->GetSystemRef(0)->GetTimeSignature();
    ASSERT_NE(signature, nullptr);
    ASSERT_TRUE(signature->Set(3, 4, false));
    expectEnds(4 * 360);
    ExpectConsistent(doc.m_midi);
}

// Two bars merged into one: the tempo-track events of the bar that goes move into the bar it merged into, at
// their times within the bar; its time signature goes with it.
TEST_F(Score2MidiTest, ABarMergedIntoTheBarAboveHandsOnItsTempoEvents) {
    CPart* part = doc.AddPart(1, 3);
    doc.Convert();
    CSystemManager* manager = part->GetSystemManager();
    CMidiSystem* upper = manager->GetSystemRef(0)->GetCorrespondingMidiSystem();
    CMidiSystem* lower = manager->GetSystemRef(1)->GetCorrespondingMidiSystem();
    auto* tempo = new CMidiTempo(doc.m_IDGen.GetNewID());
    tempo->SetTempo(400000);
    tempo->SetTimes(240, 240);
    lower->GetTempoMeasure()->InsertEvent(tempo);
    const int before = upper->GetTempoMeasure()->GetNumEvents();
    doc.m_operator.BeginOperation(IDS_PASTE);
    const bool merged = manager->GetSystemRef(1)->MergeWithSystemUp(manager->GetSystemRef(0), &doc.m_operator);
    doc.m_operator.FinishOperation();
    ASSERT_TRUE(merged);
    EXPECT_EQ(part->GetCorrespondingMidiPart()->GetNumSystems(), 2);
    EXPECT_EQ(tempo->GetMeasure(), upper->GetTempoMeasure());
    EXPECT_EQ(tempo->GetTime(), 240);
    EXPECT_EQ(upper->GetTempoMeasure()->GetNumEvents(), before + 1);
    EXPECT_EQ(EventsOf<CMidiTimeSignature>(upper->GetTempoMeasure()).size(), 1u);
    ExpectConsistent(doc.m_midi);
    // Undo gives the bar back, its rendering with it.
    ASSERT_TRUE(doc.m_undo.Undo());
    EXPECT_EQ(part->GetCorrespondingMidiPart()->GetNumSystems(), 3);
    ExpectConsistent(doc.m_midi);
}

// A controller event belongs to one symbol, under an index: linking it to another lets the first go, and null or
// the event's end leaves no symbol holding it.
TEST_F(Score2MidiTest, AControllerEventLinkedToASecondSymbolLeavesTheFirst) {
    CCountedControls first, second;
    auto* control = new CMidiControlEvent(1);
    control->SetCorrespondingScoreControl(&first, 3);
    EXPECT_EQ(control->GetCorrespondingScoreControl(), &first);
    EXPECT_EQ(control->GetControlIndex(), 3);
    ASSERT_EQ(first.GetCorrespondingMidiControls().size(), 1u);
    control->SetCorrespondingScoreControl(&second, 5);
    EXPECT_TRUE(first.GetCorrespondingMidiControls().empty());
    ASSERT_EQ(second.GetCorrespondingMidiControls().size(), 1u);
    EXPECT_EQ(control->GetCorrespondingScoreControl(), &second);
    EXPECT_EQ(control->GetControlIndex(), 5);
    control->SetCorrespondingScoreControl(&second, 6);
    EXPECT_EQ(second.GetCorrespondingMidiControls().size(), 1u);
    EXPECT_EQ(control->GetControlIndex(), 6);
    control->SetCorrespondingScoreControl(nullptr, 0);
    EXPECT_TRUE(second.GetCorrespondingMidiControls().empty());
    EXPECT_EQ(control->GetCorrespondingScoreControl(), nullptr);
    EXPECT_EQ(control->GetControlIndex(), -1);
    control->SetCorrespondingScoreControl(&first, 0);
    delete control;
    EXPECT_TRUE(first.GetCorrespondingMidiControls().empty());
}

} // namespace score2midi_test

namespace score2midi_test {

CControlEvChunk* ControllerSymbolOf(CMeasure* measure) {
    for (CMeasureChunk* chunk : measure->GetChunks())
        if (auto* symbol = dynamic_cast<CControlEvChunk*>(chunk))
            return symbol;
    return nullptr;
}

// A controller message of a score symbol is edited through the symbol (the score is the master): its value, its
// time within a bar and its removal reach the score and the message follows; the controller number is the
// symbol's own. Undo gives back the model from before.
TEST_F(Score2MidiTest, AControllerMessageOfAScoreSymbolIsEditedThroughTheSymbol) {
    CPart* part = doc.AddPart(1, 2);
    CMeasure* measure = MeasureAt(part, 1, 0);
    CScoreOperator plain(nullptr, nullptr, &doc.m_IDGen);
    ASSERT_NE(CControlEvChunk::Create(&plain, measure, doc.m_IDGen.GetNewID(), 0, 2, 7, 100), nullptr);
    doc.Convert();
    const std::string before = DumpWithoutIds(doc.m_midi);
    CMidiSystem* bar = measure->GetSystem()->GetCorrespondingMidiSystem();
    const auto controlOf = [&]() -> CMidiControlEvent* {
        CControlEvChunk* symbol = ControllerSymbolOf(measure);
        return symbol && symbol->GetCorrespondingMidiControls().size() == 1 ? symbol->GetCorrespondingMidiControls()[0]
                                                                            : nullptr;
    };
    ASSERT_NE(controlOf(), nullptr);
    EXPECT_EQ(controlOf()->GetVoiceOrChannel(), 2);

    struct Case {
        const char* what;
        std::function<void(CMidiControlEvent*, CScoreOperator&)> edit;
        int value, time; // the message afterwards; -1: no symbol left
        bool changes;
    };
    const Case cases[] = {
        {"a new value", [](CMidiControlEvent* c, CScoreOperator& op) { c->OpChangeControl(&op, 7, 90); }, 90, 0, true},
        {"another number keeps the symbol's",
         [](CMidiControlEvent* c, CScoreOperator& op) { c->OpChangeControl(&op, 11, 90); }, 90, 0, true},
        {"a time in its bar", [](CMidiControlEvent* c, CScoreOperator& op) { c->OpChangeTime(&op, 480 + 240); }, 100,
         240, true},
        {"a time after the last bar", [](CMidiControlEvent* c, CScoreOperator& op) { c->OpChangeTime(&op, 5000); }, 100,
         0, false},
        {"removed", [](CMidiControlEvent* c, CScoreOperator& op) { c->OpRemove(&op); }, -1, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CMidiControlEvent* control = controlOf();
        ASSERT_NE(control, nullptr);
        doc.m_operator.BeginOperation(IDS_PASTE);
        c.edit(control, doc.m_operator);
        doc.m_operator.FinishOperation();
        ExpectConsistent(doc.m_midi);
        if (c.value < 0) {
            EXPECT_EQ(ControllerSymbolOf(measure), nullptr);
            EXPECT_TRUE(EventsOf<CMidiControlEvent>(measure->GetCorrespondingMidiMeasure()).empty());
        } else {
            CMidiControlEvent* after = controlOf();
            ASSERT_NE(after, nullptr);
            EXPECT_EQ(ControllerSymbolOf(measure)->GetValue(0), c.value);
            EXPECT_EQ(after->GetValue(), c.value);
            EXPECT_EQ(after->GetControllerNumber(), 7);
            EXPECT_EQ(after->GetTime(), c.time);
            EXPECT_EQ(after->GetMeasure()->GetSystem(), bar);
        }
        EXPECT_EQ(doc.m_undo.GetUndoStackLength() > 0, c.changes);
        if (doc.m_undo.GetUndoStackLength() > 0) {
            ASSERT_TRUE(doc.m_undo.Undo());
        }
        EXPECT_EQ(DumpWithoutIds(doc.m_midi), before);
    }
}

} // namespace score2midi_test

namespace score2midi_test {

// A measure of the score sings what its score measure holds: one entry per position with lyrics, every verse's
// syllable there, lasting as long as the shortest sound under it.
TEST_F(Score2MidiTest, TheLyricsOfAMeasureAreEveryVerseOfEachSungPosition) {
    CPart* part = doc.AddPart(1, 1);
    CMeasure* measure = MeasureAt(part, 0, 0);
    CVerticalEventChunk* three = AddEvent(doc.m_IDGen, measure, 1024, ENF_DURATION_EIGHTH, {2});
    const char* verses[] = {"a", "b", "c"};
    for (int line = 0; line < 3; ++line)
        three->SetLyricLineDirect(CLyricSyllabe(CString(verses[line]), '-', line), line);
    AddEvent(doc.m_IDGen, measure, 1024 + 4096, ENF_DURATION_EIGHTH, {2}); // none sung
    CVerticalEventChunk* one = AddEvent(doc.m_IDGen, measure, 1024 + 8192, ENF_DURATION_QUARTER, {4});
    one->SetLyricLineDirect(CLyricSyllabe(CString("lo"), ' ', 0), 0);
    measure->SetupTimePositions(false);
    doc.Convert();
    const auto lyrics = measure->GetCorrespondingMidiMeasure()->GetMeasureLyrics();
    ASSERT_EQ(lyrics.size(), 2u);
    const std::vector<CMidiSyllabe>& first = lyrics.front();
    ASSERT_EQ(first.size(), 3u);
    for (int line = 0; line < 3; ++line) {
        SCOPED_TRACE(line);
        EXPECT_EQ(first[static_cast<size_t>(line)].GetStart(), 0);
        EXPECT_EQ(first[static_cast<size_t>(line)].GetLength(), 60);
        EXPECT_EQ(first[static_cast<size_t>(line)].GetText(), CString(verses[line]));
    }
    ASSERT_EQ(lyrics.back().size(), 1u);
    EXPECT_EQ(lyrics.back()[0].GetStart(), 120);
    EXPECT_EQ(lyrics.back()[0].GetLength(), 120);
    EXPECT_EQ(lyrics.back()[0].GetText(), CString("lo"));
}

} // namespace score2midi_test

namespace score2midi_test {

// The drum track's first pan and volume controllers go into the score's file; read back, they are the document's
// percussion instrument's, and the new rendering's drum track starts with them. Without a controller of its own
// the drum track saves the default.
TEST_F(Score2MidiTest, TheDrumTracksPanAndVolumeGoThroughTheFileToThePercussionInstrument) {
    CPart* part = doc.AddPart(1, 2);
    CDrumPatternList patterns;
    patterns.Add("Click 4_4", 0);
    doc.m_score.SetDrumPatternList(&patterns, part);
    doc.Convert();
    CMidiTrack* drums = part->GetCorrespondingMidiPart()->GetAutoDrumTrack();
    ASSERT_NE(drums, nullptr);
    auto* pan = new CMidiControlEvent(doc.m_IDGen.GetNewID());
    pan->SetControllerNumber(CMidiControlEvent::kPan);
    pan->SetMSBValue(30);
    drums->GetFirstMeasure()->InsertEvent(pan);
    const nvtest::Bytes file = nvtest::SaveScoreBytes(doc.m_score);

    CInstrumentList instruments(nullptr); // outlives the document that reads into it
    CScoreMidiDocument other;
    other.m_pInstruments = &instruments;
    CScore score;
    ASSERT_TRUE(nvtest::LoadFromBytes(score, other, file));
    CMidiInstrument* percussion = instruments.GetPercussionInstrument();
    EXPECT_EQ(percussion->GetPan(), 30);
    EXPECT_EQ(percussion->GetVolume(), CMidiInstrument::kDefaultVolume);
    other.m_midi.SetNewCorrespondingScore(&score);
    ASSERT_NE(score.GetDrumTrackPart(), nullptr);
    CMidiTrack* read = score.GetDrumTrackPart()->GetCorrespondingMidiPart()->GetAutoDrumTrack();
    ASSERT_NE(read, nullptr);
    std::map<int, int> sent; // controller: its seven bits
    for (CMidiControlEvent* control : EventsOf<CMidiControlEvent>(read->GetFirstMeasure()))
        sent[control->GetControllerNumber()] = control->GetValue() >> 7;
    EXPECT_EQ(sent, (std::map<int, int>{{CMidiControlEvent::kVolume, 100}, {CMidiControlEvent::kPan, 30}}));
    ExpectConsistent(other.m_midi);
    other.m_midi.SetNewCorrespondingScore(nullptr);
}

} // namespace score2midi_test
