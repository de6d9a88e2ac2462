// Edited MIDI written back into the score it was converted from: a note lengthened across the barline comes back
// as two tied notes that keep, through the copy of the old notation, what the user had set on the old note; the
// MIDI ends up as the image of the new notation; measures and tracks without a score partner change nothing; and
// the measures of a note's chain join a list in order. The scores are 4/4 at division 120.
#include "Source/MIDI/Midi2Score.h"

#include "Source/MIDI/Midi.h"
#include "Source/MIDI/MidiClipboard.h"
#include "Source/MIDI/MidiDocument.h"
#include "Source/MIDI/MidiEvent.h"
#include "Source/MIDI/MidiMeasure.h"
#include "Source/MIDI/MidiMetaEvent.h"
#include "Source/MIDI/MidiNote.h"
#include "Source/MIDI/MidiPart.h"
#include "Source/MIDI/MidiSysExEvent.h"
#include "Source/MIDI/MidiTempoEvents.h"
#include "Source/MIDI/MidiTextEvents.h"
#include "Source/MIDI/MidiTrack.h"
#include "Source/MIDI/Score2Midi.h"
#include "Source/MIDI/Views/MidiPerPartView.h"
#include "Source/MIDI/Views/MidiPianoRoll.h"
#include "Source/MIDI/Views/MidiView.h"
#include "Source/MIDI/Views/MidiViewBase.h"
#include "Source/MIDI/Views/MidiViewHost.h"
#include "Source/Operations/StemNoteAtoms.h"
#include "Source/Score/All8Chunk.h"
#include "Source/Score/DynaSymbolChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/NoteChunk.h"
#include "Source/Score/Part.h"
#include "Source/Score/RestChunk.h"
#include "Source/Score/StemArticulation.h"
#include "Source/Score/StemChunk.h"
#include "Source/Score/System.h"
#include "Source/Score/SystemManager.h"
#include "Source/Score/TrillChunk.h"
#include "Source/Score/TupletChunk.h"
#include "Source/Score/VerticalEvent.h"
#include "Source/UI/Midi2ScoreScratch.h"
#include "tests/support/AtomHarness.h"
#include "tests/support/MidiModelDump.h"
#include "tests/support/MidiModelInvariants.h"
#include "tests/support/QtApp.h"
#include "tests/support/ScoreBuilder.h"

#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <regex>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace midi2_score_reconversion_test {

using namespace nv;

// A score document that owns the score's MIDI model, as the application's document does.
class CLinkedDocument : public nvtest::CAtomTestDocument, public IMidiDocument {
public:
    CScoreIdGenerator& GetIDGenerator() override { return m_IDGen; }
    CInstrumentList* GetInstrumentList() override { return m_pInstruments; }
    CScoreOperator* GetScoreOperator() override { return &m_operator; }
    bool IsRecordChecked() const override { return false; }
    void UpdateMidiViews(CView*, long long, CObject*) override {}
    CMidi* GetMidi() override { return &m_midi; }

    CMidi m_midi;
};

constexpr int kQuarter = 8192;
constexpr int kStart = 1024;

// A rest (no steps) or a chord of the value at the logical position, in voice 0; its stem.
CDurationChunk* AddEvent(CScoreIdGenerator& ids, CMeasure* measure, int position, ENF_DURATION value,
                         const std::vector<int>& steps) {
    auto* event = new CVerticalEventChunk(ids.GetNewID());
    event->SetLogicalPos(position);
    measure->InsertChunk(event);
    int slot = 0;
    if (steps.empty()) {
        auto* rest = new CRestChunk(ids.GetNewID(), value, 0);
        event->InsertStem(rest, slot);
        return rest;
    }
    auto* stem = new CStemChunk(ids.GetNewID(), value, 0);
    event->InsertStem(stem, slot);
    for (int step : steps)
        (new CNoteChunk(ids.GetNewID(), staffpitch::kThisStaff + 32768 + step, ACC_NONE))->InsertSelf(stem);
    return stem;
}

CMeasure* MeasureAt(CPart* part, int bar) {
    return part->GetSystemManager()->GetSystemRef(static_cast<size_t>(bar))->GetMeasureRef(0u);
}

std::vector<CMidiNote*> NotesOf(const CMidiMeasure* measure) {
    std::vector<CMidiNote*> notes;
    for (CMidiTrackEvent* e : measure->GetEvents())
        if (auto* note = dynamic_cast<CMidiNote*>(e))
            notes.push_back(note);
    return notes;
}

// A voice of a measure as text: each chunk in time order, "4" a quarter, "2." a dotted half, "r1" a whole rest,
// the pitches after the value and "~" after a note tied to the next.
std::string VoiceText(const CMeasure* measure, int slot) {
    static const char* const kValues[] = {"?", "0", "1", "2", "4", "8", "16", "32", "64", "128"};
    std::string out;
    for (auto* chunk = measure->GetFirstChunk(CVerticalEventChunk::kTag); chunk;
         chunk = measure->GetNextChunk(chunk, CVerticalEventChunk::kTag)) {
        auto* event = dynamic_cast<CVerticalEventChunk*>(chunk);
        CDurationChunk* stem = event ? event->GetStem(slot) : nullptr;
        if (!stem)
            continue;
        if (!out.empty())
            out += " ";
        const int value = stem->GetDuration();
        if (stem->GetTag() == CRestChunk::kTag)
            out += "r";
        out += kValues[value >= 0 && value <= 9 ? value : 0];
        out += std::string(static_cast<size_t>(stem->GetDots()), '.');
        if (auto* chord = dynamic_cast<CStemChunk*>(stem))
            for (CNoteChunk* note : chord->GetNotes()) {
                out += ":" + std::to_string(note->GetMidiPitch(false));
                if (note->GetNextTiedNote())
                    out += "~";
            }
    }
    return out;
}

// The first note of a measure's voice 0 (null when it holds none).
CNoteChunk* FirstNote(const CMeasure* measure) {
    for (auto* chunk = measure->GetFirstChunk(CVerticalEventChunk::kTag); chunk;
         chunk = measure->GetNextChunk(chunk, CVerticalEventChunk::kTag))
        if (auto* stem = dynamic_cast<CStemChunk*>(static_cast<CVerticalEventChunk*>(chunk)->GetStem(0)))
            if (!stem->GetNotes().empty())
                return stem->GetNotes().front();
    return nullptr;
}

// Two bars: a half rest and a half E4 with the user's notehead, stem height, accent and fermata; a whole rest.
// Converted into the document's MIDI model.
CPart* BuildHalfNoteBeforeTheBarline(CLinkedDocument& doc) {
    CPart* part = doc.AddPart(1, 2);
    AddEvent(doc.m_IDGen, MeasureAt(part, 0), kStart, ENF_DURATION_HALF, {});
    auto* stem = static_cast<CStemChunk*>(
        AddEvent(doc.m_IDGen, MeasureAt(part, 0), kStart + 2 * kQuarter, ENF_DURATION_HALF, {0}));
    AddEvent(doc.m_IDGen, MeasureAt(part, 1), kStart, ENF_DURATION_WHOLE, {});
    for (int bar = 0; bar < 2; ++bar)
        MeasureAt(part, bar)->SetupTimePositions(false);
    CScoreOperator& op = doc.m_operator;
    op.BeginOperation(0);
    stem->GetNotes().front()->SetParam(&op, COpNoteParam::ptNotehead, 3);
    stem->SetHeight(&op, 2600);
    CStemArticulation accent = stem->GetArticulation();
    accent.Set(CStemArticulation::kAccent, 1);
    stem->SetArticulation(&op, accent);
    stem->SetFermata(&op, 1);
    op.FinishOperation();
    doc.m_midi.SetNewCorrespondingScore(&doc.m_score);
    return part;
}

class Midi2ScoreReconversionTest : public ::testing::Test {
protected:
    void SetUp() override { nvtest::EnsureApplication(); }
    void TearDown() override {
        CMidi2Score::SetScratchMaker(nullptr);
        CScore2Midi::SetOn(m_bWasOn);
    }

    // The conversion switch is shared by the whole process: what the test found is put back.
    const bool m_bWasOn = CScore2Midi::IsOn();
    CLinkedDocument doc;
};

TEST_F(Midi2ScoreReconversionTest, ANoteHeldAcrossTheBarlineComesBackTiedWithWhatTheUserSetOnIt) {
    struct Case {
        const char* name;
        bool withCopy;
        int notehead;
        int fermata;
        bool accent;
        bool firstAlone; // the measure of the first piece is written again on its own
    } cases[] = {
        {"with the copy of the old notation", true, 3, 1, true, false},
        {"without a copy nothing of the old note stays", false, 0, 0, false, false},
        {"and then the first measure alone", true, 3, 1, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CLinkedDocument linked;
        CMidi2Score::SetScratchMaker(c.withCopy ? &CMidi2ScoreScratch::Make : nullptr);
        CPart* part = BuildHalfNoteBeforeTheBarline(linked);
        CMidiMeasure* first = MeasureAt(part, 0)->GetCorrespondingMidiMeasure();
        CMidiMeasure* second = MeasureAt(part, 1)->GetCorrespondingMidiMeasure();
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        ASSERT_EQ(NotesOf(first).size(), 1u);

        // The user lengthens the half to a whole: the MIDI holds it as a tied chain of two halves.
        ASSERT_TRUE(first->GetTrack()->SetNoteLength(NotesOf(first)[0], 480));
        ASSERT_EQ(NotesOf(second).size(), 1u);
        CMidi2Score::ReconvertMeasures({first, second}, &linked.m_operator);
        // Written again, the first measure alone (an edit there): its old notes go, which unties the second
        // measure's note, still linked to its MIDI piece; the MIDI chain must hold for the new notes to be tied.
        if (c.firstAlone)
            CMidi2Score::ReconvertMeasures({first}, &linked.m_operator);

        EXPECT_EQ(VoiceText(MeasureAt(part, 0), 0), "r2 2:64~");
        EXPECT_EQ(VoiceText(MeasureAt(part, 1), 0), "2:64 r2");
        CNoteChunk* note = FirstNote(MeasureAt(part, 0));
        ASSERT_NE(note, nullptr);
        EXPECT_EQ(note->GetParam(COpNoteParam::ptNotehead), c.notehead);
        CStemChunk* stem = note->GetStem();
        ASSERT_NE(stem, nullptr);
        EXPECT_EQ(stem->GetFermata(), c.fermata);
        EXPECT_EQ(stem->GetArticulation().Get(CStemArticulation::kAccent) != 0, c.accent);
        if (c.withCopy) {
            EXPECT_EQ(stem->GetHeight(), 2600);
        }

        // The MIDI is the image of the new notation: the same chain, linked to the new measures.
        EXPECT_TRUE(CScore2Midi::IsOn());
        ASSERT_EQ(MeasureAt(part, 0)->GetCorrespondingMidiMeasure(), first);
        ASSERT_EQ(NotesOf(first).size(), 1u);
        ASSERT_EQ(NotesOf(second).size(), 1u);
        EXPECT_EQ(NotesOf(first)[0]->GetTime(), 240);
        EXPECT_EQ(NotesOf(first)[0]->GetNextTiedNote(), NotesOf(second)[0]);
        EXPECT_EQ(NotesOf(second)[0]->GetTime(), 0);
        const std::vector<std::string> faults = nvtest::CheckMidiInvariants(linked.m_midi);
        EXPECT_TRUE(faults.empty()) << (faults.empty() ? std::string() : faults.front());
    }
}

// The automatic program changes of a track (one per instrument in use, at the start of its first measure).
std::vector<CMidiInstrument*> AutomaticPrograms(const CMidiMeasure* measure) {
    std::vector<CMidiInstrument*> instruments;
    for (CMidiTrackEvent* e : measure->GetEvents())
        if (auto* change = dynamic_cast<CMidiProgramChange*>(e); change && change->IsDefault())
            instruments.push_back(change->GetInstrument());
    return instruments;
}

// An edit in the first measure of a track whose instrument plays on in later measures (an erase in the event
// list, say) writes that measure again: the track's program change at its start is no note and not asked for,
// and stays, through the edit and through its undo.
TEST_F(Midi2ScoreReconversionTest, AnEditInTheFirstMeasureKeepsTheTracksProgramChange) {
    CMidi2Score::SetScratchMaker(&CMidi2ScoreScratch::Make);
    CPart* part = BuildHalfNoteBeforeTheBarline(doc);
    CMidiMeasure* first = MeasureAt(part, 0)->GetCorrespondingMidiMeasure();
    CMidiMeasure* second = MeasureAt(part, 1)->GetCorrespondingMidiMeasure();
    ASSERT_TRUE(first->GetTrack()->SetNoteLength(NotesOf(first)[0], 480));
    CMidi2Score::ReconvertMeasures({first, second}, &doc.m_operator);
    const std::vector<CMidiInstrument*> programs = AutomaticPrograms(first);
    ASSERT_EQ(programs.size(), 1u);
    const std::string bar0 = VoiceText(MeasureAt(part, 0), 0);
    const std::string bar1 = VoiceText(MeasureAt(part, 1), 0);

    doc.m_operator.BeginOperation(0);
    CMidi2Score::ReconvertMeasures({first}, &doc.m_operator);
    doc.m_operator.FinishOperation();
    EXPECT_EQ(AutomaticPrograms(first), programs);
    EXPECT_EQ(VoiceText(MeasureAt(part, 0), 0), bar0);
    EXPECT_EQ(VoiceText(MeasureAt(part, 1), 0), bar1);

    ASSERT_TRUE(doc.m_undo.Undo());
    EXPECT_EQ(AutomaticPrograms(first), programs);
    EXPECT_EQ(VoiceText(MeasureAt(part, 0), 0), bar0);
    EXPECT_EQ(VoiceText(MeasureAt(part, 1), 0), bar1);
    const std::vector<std::string> faults = nvtest::CheckMidiInvariants(doc.m_midi);
    EXPECT_TRUE(faults.empty()) << (faults.empty() ? std::string() : faults.front());
}

TEST_F(Midi2ScoreReconversionTest, WhatHasNoScorePartnerChangesNothing) {
    CMidi2Score::SetScratchMaker(&CMidi2ScoreScratch::Make);
    CPart* part = BuildHalfNoteBeforeTheBarline(doc);
    const std::string before = VoiceText(MeasureAt(part, 0), 0);

    CMidiMeasure* first = MeasureAt(part, 0)->GetCorrespondingMidiMeasure();
    CMidi2Score::ReconvertMeasures({}, &doc.m_operator);
    CMidi2Score::ReconvertMeasures({nullptr}, &doc.m_operator);
    CMidi2Score::ReconvertTrack(nullptr, &doc.m_operator);
    CMidi2Score::ReconvertPart(nullptr, &doc.m_operator);
    first->SetCorrespondingScoreMeasure(nullptr);
    CMidi2Score::ReconvertMeasures({first}, &doc.m_operator);
    first->SetCorrespondingScoreMeasure(MeasureAt(part, 0));

    EXPECT_EQ(VoiceText(MeasureAt(part, 0), 0), before);
    EXPECT_EQ(NotesOf(first).size(), 1u);
    EXPECT_TRUE(CScore2Midi::IsOn());
}

TEST_F(Midi2ScoreReconversionTest, ATrackAndAPartReconvertEveryMeasure) {
    CMidi2Score::SetScratchMaker(&CMidi2ScoreScratch::Make);
    CPart* part = BuildHalfNoteBeforeTheBarline(doc);
    CMidiMeasure* first = MeasureAt(part, 0)->GetCorrespondingMidiMeasure();
    ASSERT_TRUE(first->GetTrack()->SetNoteLength(NotesOf(first)[0], 480));
    CMidi2Score::ReconvertPart(doc.m_midi.GetPart(0), &doc.m_operator);
    EXPECT_EQ(VoiceText(MeasureAt(part, 0), 0), "r2 2:64~");
    EXPECT_EQ(VoiceText(MeasureAt(part, 1), 0), "2:64 r2");
    EXPECT_EQ(FirstNote(MeasureAt(part, 0))->GetParam(COpNoteParam::ptNotehead), 3);
}

// A track added to a part that mirrors a score part is a new staff of that part, named after the track, in one
// step "Create staff" (the New Track button of the record dialog takes this road).
TEST_F(Midi2ScoreReconversionTest, ATrackAddedToAScorePartIsANewStaffInOneStep) {
    CPart* part = BuildHalfNoteBeforeTheBarline(doc);
    CMidiPart* midiPart = doc.m_midi.GetPart(0);
    ASSERT_NE(midiPart, nullptr);
    const int staves = part->GetSystemManager()->GetNumOfStaffs();
    const int steps = doc.m_undo.GetUndoStackLength();
    CMidiTrack* track = CMidiTrack::OpInsert(&doc.m_operator, midiPart, midiPart->GetNumTracks(false), "Bass");
    ASSERT_NE(track, nullptr);
    ASSERT_NE(track->GetCorrespondingStaff(), nullptr);
    EXPECT_EQ(part->GetSystemManager()->GetNumOfStaffs(), staves + 1);
    EXPECT_EQ(track->GetCorrespondingStaff()->GetName().GetString(), std::string("Bass"));
    ASSERT_EQ(doc.m_undo.GetUndoStackLength(), steps + 1);
    EXPECT_EQ(doc.m_undo.GetLastOperation()->GetStringID(), 44112u);
}

TEST_F(Midi2ScoreReconversionTest, TheMeasuresOfANotesChainJoinTheListInOrder) {
    CPart* part = doc.AddPart(1, 4);
    AddEvent(doc.m_IDGen, MeasureAt(part, 1), kStart, ENF_DURATION_QUARTER, {0});
    for (int bar = 0; bar < 4; ++bar)
        MeasureAt(part, bar)->SetupTimePositions(false);
    doc.m_midi.SetNewCorrespondingScore(&doc.m_score);
    std::vector<CMidiMeasure*> bars;
    for (int bar = 0; bar < 4; ++bar)
        bars.push_back(MeasureAt(part, bar)->GetCorrespondingMidiMeasure());
    CMidiNote* note = NotesOf(bars[1])[0];
    // From the second bar into the fourth.
    ASSERT_TRUE(bars[1]->GetTrack()->SetNoteLength(note, 480 * 2 + 120));
    CMidiNote* middle = NotesOf(bars[2])[0];

    struct Case {
        const char* name;
        std::vector<CMidiMeasure*> list;
        CMidiNote* from;
        std::vector<CMidiMeasure*> expected;
    } cases[] = {
        {"an unsorted list is sorted and the chain's measures join it once", {bars[3], bars[0]}, middle, bars},
        {"from the chain's first note", {}, note, {bars[1], bars[2], bars[3]}},
        {"no note only sorts", {bars[2], bars[0]}, nullptr, {bars[0], bars[2]}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<CMidiMeasure*> list = c.list;
        CMidi2Score::AddNotesMeasures(c.from, list);
        EXPECT_EQ(list, c.expected);
    }
}

// The syllables of a measure as "verse:text separator", split by whether their vertical event holds a note.
struct CSung {
    std::multiset<std::string> onNotes;
    std::multiset<std::string> elsewhere;
};

CSung SyllablesOf(const CMeasure* measure) {
    CSung sung;
    for (auto* chunk = measure->GetFirstChunk(CVerticalEventChunk::kTag); chunk;
         chunk = measure->GetNextChunk(chunk, CVerticalEventChunk::kTag)) {
        auto* event = static_cast<CVerticalEventChunk*>(chunk);
        for (int verse = 0; verse < event->GetNumLyricLines(); ++verse) {
            const CLyricSyllabe syllable = event->GetLyric(verse);
            if (syllable.IsEmpty())
                continue;
            const std::string text =
                std::to_string(verse) + ":" + syllable.GetText().GetString() + std::string(1, syllable.GetSeparator());
            (event->GetNumberNotes() > 0 ? sung.onNotes : sung.elsewhere).insert(text);
        }
    }
    return sung;
}

// The syllable of a verse under a score note.
std::string SyllableUnder(const CNoteBaseChunk* note, int verse) {
    const CDurationChunk* stem = note ? note->GetParent() : nullptr;
    const CVerticalEventChunk* event = stem ? stem->GetVerticalEvent() : nullptr;
    return event ? std::string(event->GetLyric(verse).GetText().GetString()) : std::string("(no event)");
}

// Every note of a MIDI measure as start, pitch and velocity, in order.
std::vector<std::tuple<long, int, int>> Sounding(const CMidiMeasure* measure) {
    std::vector<std::tuple<long, int, int>> notes;
    for (CMidiNote* note : NotesOf(measure))
        notes.emplace_back(note->GetAbsTime(), note->GetPitch(), note->GetVelocity());
    std::sort(notes.begin(), notes.end());
    return notes;
}

// A score of two staves and two bars of the builder's music (the first bar of the first staff under p), each
// note-bearing vertical event singing two verses "v<verse>s<staff><index>" with a hyphen or a blank in turn;
// converted into the document's MIDI model.
CPart* BuildSungScore(CLinkedDocument& doc) {
    CSystemManager* manager = nvtest::BuildMusicScore(doc.m_score, 2, 2);
    for (int row = 0; row < 2; ++row) {
        int index = 0;
        for (int bar = 0; bar < manager->GetNumOfSystems(); ++bar)
            for (CMeasureChunk* chunk : manager->GetSystemRef(static_cast<size_t>(bar))
                                            ->GetMeasureRef(static_cast<unsigned>(row))
                                            ->GetChunks())
                if (auto* event = dynamic_cast<CVerticalEventChunk*>(chunk); event && event->GetNumberNotes() > 0) {
                    for (int verse = 0; verse < 2; ++verse) {
                        const std::string text =
                            "v" + std::to_string(verse) + "s" + std::to_string(row) + std::to_string(index);
                        event->SetLyricLineDirect(CLyricSyllabe(CString(text.c_str()), index % 2 ? ' ' : '-', verse),
                                                  verse);
                    }
                    ++index;
                }
    }
    // Velocities that tell the notes apart.
    int base = 70;
    for (CMeasureChunk* chunk : manager->GetSystemRef(0)->GetMeasureRef(0u)->GetChunks())
        if (auto* event = dynamic_cast<CVerticalEventChunk*>(chunk))
            if (auto* stem = dynamic_cast<CStemChunk*>(event->GetStem(0)))
                for (CNoteChunk* note : stem->GetNotes())
                    note->SetBaseVelocity(nullptr, base += 7);
    doc.m_score.SetupTimePositions();
    doc.m_midi.SetNewCorrespondingScore(&doc.m_score);
    return doc.m_score.GetPart(0);
}

// The piano roll's entry for a dragged note (a view of the document), with the sung score's first bar of the
// first staff. The test owns the document: the view leaving it must not close it.
class CDragView : public CMidiViewBase {
public:
    explicit CDragView(CLinkedDocument& document) : m_Doc(document) {
        CMidi2Score::SetScratchMaker(&CMidi2ScoreScratch::Make);
        bar = MeasureAt(BuildSungScore(document), 0);
        midiBar = bar->GetCorrespondingMidiMeasure();
        document.m_bAutoDelete = 0;
        document.AddView(this);
    }
    ~CDragView() override { m_Doc.RemoveView(this); }

    CMeasure* bar = nullptr;
    CMidiMeasure* midiBar = nullptr;

private:
    CLinkedDocument& m_Doc;
};

TEST_F(Midi2ScoreReconversionTest, ADraggedNoteKeepsTheBarsLyricsAndItsVelocityThroughUndoAndRedo) {
    CDragView view(doc);
    CMeasure* bar = view.bar;
    CMidiMeasure* midiBar = view.midiBar;
    ASSERT_NE(midiBar, nullptr);
    const CSung sung = SyllablesOf(bar);
    ASSERT_EQ(sung.onNotes.size(), 8u);
    const auto before = Sounding(midiBar);
    const long beat = doc.m_midi.GetDivision();

    struct Case {
        const char* name;
        // Which note of the bar (in start order) moves, how far and how many semitones.
        size_t index;
        long by;
        int up;
        // Whether the syllable over it goes with it (a chord keeps its syllable where most of its tones stay).
        bool carries;
    } cases[] = {
        {"a tone of the opening chord a beat later and a tone up", 0, 1, 2, false},
        {"the quarter of the third beat onto the rest after it", 5, 1, 0, true},
        {"an eighth a beat later into the quarter", 4, 1, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<CMidiNote*> notes = NotesOf(midiBar);
        std::sort(notes.begin(), notes.end(), [](const CMidiNote* a, const CMidiNote* b) {
            return std::make_tuple(a->GetAbsTime(), a->GetPitch()) < std::make_tuple(b->GetAbsTime(), b->GetPitch());
        });
        ASSERT_GT(notes.size(), c.index);
        CMidiNote* note = notes[c.index];
        const std::string own = SyllableUnder(note->GetCorrespondingScoreNote(), 1);
        const long start = note->GetAbsDisplayTime();
        const int pitch = note->GetPitch();
        const int steps = doc.m_undo.GetUndoStackLength();
        ASSERT_TRUE(view.HandleUserOperation(note, CMidiViewBase::kStepMoveNote, start + c.by * beat, pitch + c.up));
        EXPECT_EQ(doc.m_undo.GetUndoStackLength(), steps + 1) << "one step";

        const CSung dragged = SyllablesOf(bar);
        EXPECT_EQ(dragged.onNotes, sung.onNotes) << "every syllable still under a note";
        EXPECT_TRUE(dragged.elsewhere.empty());
        const auto afterDrag = Sounding(midiBar);
        // The moved note sounds at its new place with the velocity it had; the others are untouched.
        CMidiNote* moved = nullptr;
        for (CMidiNote* n : NotesOf(midiBar))
            if (n->GetAbsDisplayTime() == start + c.by * beat && n->GetPitch() == pitch + c.up)
                moved = n;
        ASSERT_NE(moved, nullptr);
        if (c.carries) {
            EXPECT_EQ(SyllableUnder(moved->GetCorrespondingScoreNote(), 1), own) << "its syllable goes with it";
        }
        // Every note keeps its velocity, the moved one too (a note cut in two plays both pieces at it).
        const auto velocities = [](const std::vector<std::tuple<long, int, int>>& sounding) {
            std::set<int> all;
            for (const auto& [time, key, velocity] : sounding)
                all.insert(velocity);
            return all;
        };
        EXPECT_EQ(velocities(afterDrag), velocities(before));
        EXPECT_EQ(moved->GetVelocity(), std::get<2>(*std::find_if(before.begin(), before.end(), [&](const auto& n) {
                      return std::get<0>(n) == start && std::get<1>(n) == pitch;
                  })));

        ASSERT_TRUE(doc.m_undo.Undo());
        EXPECT_EQ(Sounding(midiBar), before);
        EXPECT_EQ(SyllablesOf(bar).onNotes, sung.onNotes);
        ASSERT_TRUE(doc.m_undo.Redo());
        EXPECT_EQ(Sounding(midiBar), afterDrag) << "redo sounds as the drag did";
        EXPECT_EQ(SyllablesOf(bar).onNotes, sung.onNotes);
        EXPECT_TRUE(SyllablesOf(bar).elsewhere.empty());
        ASSERT_TRUE(doc.m_undo.Undo());
        EXPECT_EQ(Sounding(midiBar), before);
        const std::vector<std::string> faults = nvtest::CheckMidiInvariants(doc.m_midi);
        EXPECT_TRUE(faults.empty()) << (faults.empty() ? std::string() : faults.front());
    }
}

TEST_F(Midi2ScoreReconversionTest, TwoNotesMovedOntoOneEventSingBothSyllablesInTheirOrder) {
    CDragView view(doc);
    CMeasure* bar = view.bar;
    CMidiMeasure* midiBar = view.midiBar;
    ASSERT_NE(midiBar, nullptr);
    // The eighth of the second beat a beat later, onto the start of the quarter of the third.
    CMidiNote* eighth = nullptr;
    for (CMidiNote* note : NotesOf(midiBar))
        if (note->GetAbsDisplayTime() == 120)
            eighth = note;
    ASSERT_NE(eighth, nullptr);
    ASSERT_TRUE(view.HandleUserOperation(eighth, CMidiViewBase::kStepMoveNote, 240, eighth->GetPitch()));

    const std::multiset<std::string> expected = {"0:v0s00-", "0:v0s01 v0s03 ", "0:v0s02-",
                                                 "1:v1s00-", "1:v1s01 v1s03 ", "1:v1s02-"};
    EXPECT_EQ(SyllablesOf(bar).onNotes, expected);
    EXPECT_TRUE(SyllablesOf(bar).elsewhere.empty());
    ASSERT_TRUE(doc.m_undo.Undo());
    EXPECT_EQ(SyllablesOf(bar).onNotes.count("0:v0s03 "), 1u);
    ASSERT_TRUE(doc.m_undo.Redo());
    EXPECT_EQ(SyllablesOf(bar).onNotes, expected);
}

// The staff places (steps above the bottom line), accidentals ("b", "#", "n") and sounding pitches of voice 0's
// notes, in time order: "3#:70" an A sharp written with its sharp.
std::string SpellingText(const CMeasure* measure) {
    std::string out;
    for (auto* chunk = measure->GetFirstChunk(CVerticalEventChunk::kTag); chunk;
         chunk = measure->GetNextChunk(chunk, CVerticalEventChunk::kTag))
        if (auto* stem = dynamic_cast<CStemChunk*>(static_cast<CVerticalEventChunk*>(chunk)->GetStem(0)))
            for (CNoteChunk* note : stem->GetNotes()) {
                if (!out.empty())
                    out += " ";
                out += std::to_string(staffpitch::WithoutRelation(note->GetPitch()) - 32768);
                switch (note->GetAccidental()) {
                case ACC_FLAT:
                    out += "b";
                    break;
                case ACC_SHARP:
                    out += "#";
                    break;
                case ACC_NATURAL:
                    out += "n";
                    break;
                default:
                    break;
                }
                out += ":" + std::to_string(note->GetMidiPitch(false));
            }
    return out;
}

// A bar of quarters in C major as the user spelt it: A sharp with its sharp, A sharp by the sharp in force, C, D
// (the conversion spells the pitch as B flat).
class CSpeltBarView : public CMidiViewBase {
public:
    explicit CSpeltBarView(CLinkedDocument& document) : m_Doc(document) {
        CMidi2Score::SetScratchMaker(&CMidi2ScoreScratch::Make);
        part = document.AddPart(1, 1);
        bar = MeasureAt(part, 0);
        const int steps[] = {3, 3, 5, 6};
        for (int beat = 0; beat < 4; ++beat)
            AddEvent(document.m_IDGen, bar, kStart + beat * kQuarter, ENF_DURATION_QUARTER, {steps[beat]});
        FirstNote(bar)->SetAccidentalDirect(ACC_SHARP);
        bar->SetupTimePositions(false);
        document.m_midi.SetNewCorrespondingScore(&document.m_score);
        midiBar = bar->GetCorrespondingMidiMeasure();
        document.m_bAutoDelete = 0;
        document.AddView(this);
    }
    ~CSpeltBarView() override { m_Doc.RemoveView(this); }

    CMidiNote* NoteAt(long time) const {
        for (CMidiNote* note : NotesOf(midiBar))
            if (note->GetAbsDisplayTime() == time)
                return note;
        return nullptr;
    }

    CPart* part = nullptr;
    CMeasure* bar = nullptr;
    CMidiMeasure* midiBar = nullptr;

private:
    CLinkedDocument& m_Doc;
};

// The MIDI holds no spelling: the notes come back with the user's, and where a moved note took away the
// accidental that another relied on, that note is given the sign it needs.
TEST_F(Midi2ScoreReconversionTest, NotesKeepTheUsersSpellingWhereTheBarStillSoundsRight) {
    const std::string spelt = "3#:70 3:70 5:72 6:74";
    struct Case {
        const char* name;
        // The note at this time moves by the ticks and semitones; a velocity change of the part without a move.
        long time;
        long by;
        int up;
        const char* after;
    } cases[] = {
        {"a velocity change of the part", -1, 0, 0, "3#:70 3:70 5:72 6:74"},
        {"the last note a tone up", 360, 0, 2, "3#:70 3:70 5:72 7:76"},
        // Written as before, the second A would sound A natural once the first sharp has gone, and the moved
        // note, spelt B by the conversion after a B flat, a B natural: each takes the sign its letter needs.
        {"the first A sharp two beats later", 0, 240, 0, "3#:70 4b:70 5:72 6:74"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CLinkedDocument linked;
        CSpeltBarView view(linked);
        ASSERT_NE(view.midiBar, nullptr);
        ASSERT_EQ(SpellingText(view.bar), spelt);
        const int steps = linked.m_undo.GetUndoStackLength();
        if (c.time < 0) {
            linked.m_operator.BeginOperation(0);
            ASSERT_TRUE(view.NoteAt(120)->OpChangeVelocity(&linked.m_operator, 100));
            CMidi2Score::ReconvertPart(linked.m_midi.GetPart(0), &linked.m_operator);
            linked.m_operator.FinishOperation();
        } else {
            CMidiNote* note = view.NoteAt(c.time);
            ASSERT_NE(note, nullptr);
            ASSERT_TRUE(
                view.HandleUserOperation(note, CMidiViewBase::kStepMoveNote, c.time + c.by, note->GetPitch() + c.up));
        }
        EXPECT_EQ(linked.m_undo.GetUndoStackLength(), steps + 1);
        EXPECT_EQ(SpellingText(view.bar), c.after);
        ASSERT_TRUE(linked.m_undo.Undo());
        EXPECT_EQ(SpellingText(view.bar), spelt);
    }
}

// The application's side for the MIDI views: a clipboard of its own, for the event list's Erase.
class CClipboardHost : public IMidiViewHost {
public:
    CClipboardHost() { IMidiViewHost::Install(this); }
    ~CClipboardHost() override { IMidiViewHost::Install(nullptr); }
    CMidiClipboard* GetMidiClipboard() override { return &m_Clipboard; }
    void SetViewTitle(CView*, const CString&) override {}
    CUndoManager* GetUndoManager(CDocument*) override { return nullptr; }
    CMidiClipboard m_Clipboard;
};

// A bar of four quarters (C, E, G, A) whose MIDI track the piano roll and the event list both show: the first
// drags a note, the second erases the selected events.
class CBarOfQuartersView : public CMidiViewBase, public CMidiPerTrackView {
public:
    explicit CBarOfQuartersView(CLinkedDocument& document) : m_Doc(document) {
        CMidi2Score::SetScratchMaker(&CMidi2ScoreScratch::Make);
        bar = MeasureAt(document.AddPart(1, 1), 0);
        const int steps[] = {0, 2, 4, 5};
        for (int beat = 0; beat < 4; ++beat)
            AddEvent(document.m_IDGen, bar, kStart + beat * kQuarter, ENF_DURATION_QUARTER, {steps[beat]});
        bar->SetupTimePositions(false);
        // The letters and alterations the notes are read as, which a score that was loaded or edited knows.
        bar->SetupClefAndSignaturesinVEs();
        document.m_midi.SetNewCorrespondingScore(&document.m_score);
        midiBar = bar->GetCorrespondingMidiMeasure();
        document.m_bAutoDelete = 0;
        document.AddView(this);
    }
    ~CBarOfQuartersView() override { m_Doc.RemoveView(this); }

    CMidiTrack* GetTrack() override { return midiBar ? midiBar->GetTrack() : nullptr; }
    void SetDisplayedTrack(CMidiTrack*) override {}
    CMidiNote* NoteAt(long time) const {
        for (CMidiNote* note : NotesOf(midiBar))
            if (note->GetAbsDisplayTime() == time)
                return note;
        return nullptr;
    }

    CMeasure* bar = nullptr;
    CMidiMeasure* midiBar = nullptr;

private:
    CLinkedDocument& m_Doc;
};

// Every event of a measure that is no note, as kind, sub-kind, time, first message and, for a text, the text.
std::vector<std::string> OtherEvents(const CMidiMeasure* measure) {
    std::vector<std::string> events;
    for (CMidiTrackEvent* e : measure->GetEvents()) {
        if (e->GetEventType() == CMidiTrackEvent::MidiNote || e->GetEventType() == CMidiTrackEvent::MidiNoteOff)
            continue;
        std::string text = std::to_string(e->GetEventType()) + "/" + std::to_string(e->GetEventSubType()) + " at " +
                           std::to_string(e->GetTime()) + " msg " + std::to_string(e->GetShortMessage(0));
        if (auto* meta = dynamic_cast<const CMidiMetaText*>(e))
            text += " \"" + std::string(meta->GetText().GetString()) + "\"";
        if (auto* tempo = dynamic_cast<const CMidiTempo*>(e))
            text += " tempo " + std::to_string(tempo->GetTempo());
        events.push_back(text);
    }
    std::sort(events.begin(), events.end());
    return events;
}

// The model's dump without event ids: notes written again from the notation are new events under new ids.
std::string DumpWithoutEventIds(const CMidi& midi) {
    static const std::regex kEventId("event id [0-9]+ ");
    return std::regex_replace(nvtest::DumpMidiModel(midi), kEventId, "event ");
}

// An edit of a note in a MIDI view writes its bar again from the MIDI: every other event of the bar that nobody
// touched stays with its values (an event the score has a symbol for through its symbol), and undo gives back the
// score and the model as they were.
TEST_F(Midi2ScoreReconversionTest, AnEditOfANoteKeepsEveryOtherEventOfTheBarAndItsUndoRestoresAll) {
    using Insert = std::function<CMidiTrackEvent*(CScoreOperator*, CMidiMeasure*, CMidiInstrument*)>;
    constexpr long kAt = 60;
    struct Kind {
        const char* name;
        Insert insert;
    } kinds[] = {
        {"a program change put in by hand",
         [](CScoreOperator* op, CMidiMeasure* m, CMidiInstrument* i) {
             return CMidiProgramChange::OpInsert(op, m, i, kAt, false, 0);
         }},
        {"a program change put in by hand beside the automatic one",
         [](CScoreOperator* op, CMidiMeasure* m, CMidiInstrument* i) {
             return CMidiProgramChange::OpInsert(op, m, i, 0, false, 0);
         }},
        {"a volume controller",
         [](CScoreOperator* op, CMidiMeasure* m, CMidiInstrument* i) {
             return CMidiControlEvent::OpInsert(op, m, i, kAt, CMidiControlEvent::kVolume, 90);
         }},
        {"a sustain pedal",
         [](CScoreOperator* op, CMidiMeasure* m, CMidiInstrument* i) {
             return CMidiControlEvent::OpInsert(op, m, i, kAt, CMidiControlEvent::kSustainPedal, 127);
         }},
        {"a pitch bend", [](CScoreOperator* op, CMidiMeasure* m,
                            CMidiInstrument* i) { return CMidiPitchBend::OpInsert(op, m, i, kAt, 9000); }},
        {"a channel pressure", [](CScoreOperator* op, CMidiMeasure* m,
                                  CMidiInstrument* i) { return CMidiChannelPressure::OpInsert(op, m, i, kAt, 70); }},
        {"a key pressure", [](CScoreOperator* op, CMidiMeasure* m,
                              CMidiInstrument* i) { return CMidiKeyPressure::OpInsert(op, m, i, kAt, 50, 60); }},
        {"a text",
         [](CScoreOperator* op, CMidiMeasure* m, CMidiInstrument*) {
             return CMidiMetaText::OpInsert(op, CMidiMetaEvent::MetaText, m, kAt, CString("dolce"));
         }},
        {"a marker",
         [](CScoreOperator* op, CMidiMeasure* m, CMidiInstrument*) {
             return CMidiMetaText::OpInsert(op, CMidiMetaEvent::MetaMarker, m, kAt, CString("Coda"));
         }},
        {"a tempo", [](CScoreOperator* op, CMidiMeasure* m,
                       CMidiInstrument*) { return CMidiTempo::OpInsert(op, m, kAt, 600000); }},
        {"a system-exclusive message",
         [](CScoreOperator* op, CMidiMeasure* m, CMidiInstrument*) {
             return CMidiSysExEvent::OpInsert(op, m, kAt, {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7});
         }},
    };
    enum Road { kDrag, kErase };
    for (const Kind& kind : kinds)
        for (Road road : {kDrag, kErase}) {
            SCOPED_TRACE(std::string(kind.name) + (road == kDrag ? ", a note dragged" : ", a note erased"));
            CLinkedDocument linked;
            CClipboardHost host;
            CBarOfQuartersView view(linked);
            ASSERT_NE(view.midiBar, nullptr);
            CMidiNote* second = view.NoteAt(120);
            ASSERT_NE(second, nullptr);
            linked.m_operator.BeginOperation(0);
            CMidiTrackEvent* inserted = kind.insert(&linked.m_operator, view.midiBar, second->GetInstrument());
            linked.m_operator.FinishOperation();
            ASSERT_NE(inserted, nullptr);
            linked.m_midi.UnselectAll(true);
            const std::vector<std::string> others = OtherEvents(view.midiBar);
            const nvtest::Bytes score = nvtest::SaveScoreBytes(linked.m_score);
            const std::string model = DumpWithoutEventIds(linked.m_midi);
            const int steps = linked.m_undo.GetUndoStackLength();

            second = view.NoteAt(120);
            ASSERT_NE(second, nullptr);
            if (road == kDrag) {
                ASSERT_TRUE(view.HandleUserOperation(second, CMidiViewBase::kStepMoveNote, 120, 62 + 3));
            } else {
                second->Select();
                ASSERT_TRUE(view.CMidiPerTrackView::OnDelete());
            }
            EXPECT_EQ(linked.m_undo.GetUndoStackLength(), steps + 1) << "one step";
            EXPECT_EQ(NotesOf(view.midiBar).size(), road == kDrag ? 4u : 3u);
            EXPECT_EQ(OtherEvents(view.midiBar), others);

            ASSERT_TRUE(linked.m_undo.Undo());
            ASSERT_TRUE(linked.m_undo.Redo());
            EXPECT_EQ(NotesOf(view.midiBar).size(), road == kDrag ? 4u : 3u);
            EXPECT_EQ(OtherEvents(view.midiBar), others) << "redone";
            ASSERT_TRUE(linked.m_undo.Undo());
            EXPECT_EQ(OtherEvents(view.midiBar), others);
            EXPECT_EQ(DumpWithoutEventIds(linked.m_midi), model);
            const nvtest::Bytes undone = nvtest::SaveScoreBytes(linked.m_score);
            EXPECT_TRUE(undone == score) << nvtest::DescribeDifference(score, undone);
            const std::vector<std::string> faults = nvtest::CheckMidiInvariants(linked.m_midi);
            EXPECT_TRUE(faults.empty()) << (faults.empty() ? std::string() : faults.front());
        }
}

// The piano roll of a score's track, without a window: what Options > Snap to does there.
class CScoreTrackRoll : public CMidiPianoRoll {
public:
    CScoreTrackRoll(CLinkedDocument& document, CMidiTrack* track) : m_Doc(document) {
        m_pTrack = track;
        document.m_bAutoDelete = 0;
        document.AddView(this);
    }
    ~CScoreTrackRoll() override { m_Doc.RemoveView(this); }

private:
    CLinkedDocument& m_Doc;
};

// How many tuplets a measure holds.
int TupletCount(const CMeasure* measure) {
    int count = 0;
    for (auto* chunk = measure->GetFirstChunk(CTupletChunk::kTag); chunk;
         chunk = measure->GetNextChunk(chunk, CTupletChunk::kTag))
        ++count;
    return count;
}

// Every note of a MIDI measure as display time and length, in order.
std::vector<std::pair<long, long>> NoteTimes(const CMidiMeasure* measure) {
    std::vector<std::pair<long, long>> times;
    for (CMidiNote* note : NotesOf(measure))
        times.emplace_back(note->GetDisplayTime(), note->GetDisplayDuration());
    std::sort(times.begin(), times.end());
    return times;
}

// A bar of a score's track snapped to Eighth Triplet in the piano roll (120 a quarter: a grid of 40) is written
// again as the conversion writes notes on that grid: a triplet at 0, 40 and 80, not tied pieces of the nearest
// 128ths (which put the second note at 41). A note that the snap lengthened over the next of its voice ends there.
TEST_F(Midi2ScoreReconversionTest, ABarSnappedToEighthTripletsIsWrittenAsATripletAtItsTicks) {
    constexpr int k32nd = kQuarter / 8;
    struct Note {
        int at; // in 32nds
        ENF_DURATION value;
        int step; // -1 a rest
    };
    using Times = std::vector<std::pair<long, long>>;
    struct Case {
        const char* name;
        std::vector<Note> beat; // the first beat; a quarter and a half follow
        const char* written;
        Times snapped; // the first beat's notes after the snap, as start and length
    } cases[] = {
        // Snapped: 0 for 80 (the eighth lengthened), 40 for 40, 80 for 40.
        {"an eighth and two sixteenths",
         {{0, ENF_DURATION_EIGHTH, 0}, {4, ENF_DURATION_16TH, 1}, {6, ENF_DURATION_16TH, 2}},
         "8:64 8:65 8:67 4:69 2:71",
         {{0, 40}, {40, 40}, {80, 40}}},
        // Snapped: 0 for 80 and 40 for 80: an eighth and a quarter of a triplet.
        {"two eighths",
         {{0, ENF_DURATION_EIGHTH, 0}, {4, ENF_DURATION_EIGHTH, 1}},
         "8:64 4:65 4:69 2:71",
         {{0, 40}, {40, 80}}},
        // Snapped: 0, 40 and 80, each for 40.
        {"three 32nds a dotted sixteenth apart",
         {{0, ENF_DURATION_32ND, 0},
          {1, ENF_DURATION_16TH, -1},
          {3, ENF_DURATION_32ND, 1},
          {4, ENF_DURATION_16TH, -1},
          {6, ENF_DURATION_32ND, 2},
          {7, ENF_DURATION_32ND, -1}},
         "8:64 8:65 8:67 4:69 2:71",
         {{0, 40}, {40, 40}, {80, 40}}},
        // Snapped: 0 for 40, 40 for 40, and the eighth from 60 to 40 for 80: struck with the note before, of the
        // same pitch, the chord ends with its shorter tone, and the quarter and the half keep their ticks.
        {"two sixteenths and an eighth of one pitch",
         {{0, ENF_DURATION_16TH, 0}, {2, ENF_DURATION_16TH, 0}, {4, ENF_DURATION_EIGHTH, 0}},
         "8:64 8:64:64 r8 4:69 2:71",
         {{0, 40}, {40, 40}, {40, 40}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CLinkedDocument linked;
        CMidi2Score::SetScratchMaker(&CMidi2ScoreScratch::Make);
        CMeasure* bar = MeasureAt(linked.AddPart(1, 1), 0);
        for (const Note& n : c.beat)
            AddEvent(linked.m_IDGen, bar, kStart + n.at * k32nd, n.value,
                     n.step < 0 ? std::vector<int>{} : std::vector<int>{n.step});
        AddEvent(linked.m_IDGen, bar, kStart + kQuarter, ENF_DURATION_QUARTER, {3});
        AddEvent(linked.m_IDGen, bar, kStart + 2 * kQuarter, ENF_DURATION_HALF, {4});
        bar->SetupTimePositions(false);
        bar->SetupClefAndSignaturesinVEs();
        linked.m_midi.SetNewCorrespondingScore(&linked.m_score);
        CMidiMeasure* midiBar = bar->GetCorrespondingMidiMeasure();
        ASSERT_NE(midiBar, nullptr);

        // The track's notes selected in its piano roll, then Options > Snap to > Eighth Triplet.
        CScoreTrackRoll roll(linked, midiBar->GetTrack());
        for (CMidiNote* note : NotesOf(midiBar))
            note->Select();
        roll.OnNoteSnap(CMidiView::kCmdSnapFirst + 4);
        ASSERT_EQ(linked.m_midi.GetNoteSnap(), 40);

        EXPECT_EQ(VoiceText(bar, 0), c.written);
        EXPECT_EQ(TupletCount(bar), 1);
        ASSERT_EQ(bar->GetCorrespondingMidiMeasure(), midiBar);
        Times times = c.snapped;
        times.insert(times.end(), {{120, 120}, {240, 240}});
        EXPECT_EQ(NoteTimes(midiBar), times);
        const std::vector<std::string> faults = nvtest::CheckMidiInvariants(linked.m_midi);
        EXPECT_TRUE(faults.empty()) << (faults.empty() ? std::string() : faults.front());
    }
}

// A two-staff score, 3/4 then 4/4, of what a snap has to keep. Upper staff: an eighth triplet G4 F4 E4 and a half
// C5 under a trill; D5 and E5 quarters under an 8va line (sounding D6 and E6) and a half B4; a "p" at the start and
// an "f" in the second bar. Lower staff: a dotted half and a whole. Every note of the upper staff stands on the grids
// of eighth and sixteenth triplets, while the trill plays notes of 15 ticks. Converted into the document's MIDI.
CMidiTrack* BuildOrnamentedScore(CLinkedDocument& linked) {
    CScoreIdGenerator& ids = linked.m_IDGen;
    CPart* part = linked.AddPart(2, 2);
    CSystemManager* manager = part->GetSystemManager();
    CScoreOperator direct(nullptr, nullptr, &ids);
    direct.BeginOperation(0); // the signatures' atoms run inside a step, which no undo list keeps
    manager->GetSystemRef(0)->SetTimeSignature(&direct, 3, 4);
    manager->GetSystemRef(1)->SetTimeSignature(&direct, 4, 4);
    direct.FinishOperation();
    CMeasure* upper[2] = {MeasureAt(part, 0), MeasureAt(part, 1)};
    CMeasure* lower[2] = {manager->GetSystemRef(0)->GetMeasureRef(1u), manager->GetSystemRef(1)->GetMeasureRef(1u)};
    const int third = kQuarter / 3;
    CDurationChunk* first = AddEvent(ids, upper[0], kStart, ENF_DURATION_EIGHTH, {2});
    AddEvent(ids, upper[0], kStart + third, ENF_DURATION_EIGHTH, {1});
    CDurationChunk* last = AddEvent(ids, upper[0], kStart + 2 * third, ENF_DURATION_EIGHTH, {0});
    CDurationChunk* trilled = AddEvent(ids, upper[0], kStart + kQuarter, ENF_DURATION_HALF, {5});
    AddEvent(ids, upper[1], kStart, ENF_DURATION_QUARTER, {6});
    AddEvent(ids, upper[1], kStart + kQuarter, ENF_DURATION_QUARTER, {7});
    AddEvent(ids, upper[1], kStart + 2 * kQuarter, ENF_DURATION_HALF, {4});
    AddEvent(ids, lower[0], kStart, ENF_DURATION_HALF, {-2})->SetNumDotsDirect(1);
    AddEvent(ids, lower[1], kStart, ENF_DURATION_WHOLE, {0});
    for (CMeasure* measure : {upper[0], upper[1], lower[0], lower[1]}) {
        measure->SetupTimePositions(false);
        measure->SetupClefAndSignaturesinVEs();
    }
    if (CTupletChunkData* triplet = CTupletChunkData::Create(&direct, upper[0], first->GetLogicalPos() - 1, upper[0],
                                                             last->GetLogicalPos() + 1)) {
        triplet->SetVoiceDirect(0);
        triplet->SetData(&direct, CTupletChunkData::Ratio{2, 3});
        triplet->CheckMeasures();
    }
    if (CTrillChunkData* trill = CTrillChunkData::Create(&direct, upper[0], trilled->GetLogicalPos() - 1, upper[0],
                                                         trilled->GetLogicalPos() + 100)) {
        trill->SetValue(8);
        trill->CheckMeasures();
    }
    if (CAll8ChunkData* ottava =
            CAll8ChunkData::Create(&direct, upper[1], kStart - 10, upper[1], kStart + kQuarter + 100, lcsOttavaAlto))
        ottava->CheckMeasures();
    CDynaSymbolChunk::Create(&direct, upper[0], dtP, kStart - 10);
    CDynaSymbolChunk::Create(&direct, upper[1], dtF, kStart - 10);
    for (CMeasure* measure : {upper[0], upper[1]})
        measure->SetupTimePositions(false);
    if (CStaff* staff = manager->GetStaffRef(0))
        staff->RecalculateDynamicsInfo();
    linked.m_midi.SetNewCorrespondingScore(&linked.m_score);
    CMidiMeasure* midi = upper[0]->GetCorrespondingMidiMeasure();
    return midi ? midi->GetTrack() : nullptr;
}

// Every note of a track as "bar:start+length pitch velocity" in display time, generated ones too.
std::vector<std::string> TrackNotes(const CMidiTrack* track) {
    std::vector<std::string> out;
    int bar = 0;
    for (CMidiMeasure* measure = track->GetFirstMeasure(); measure; measure = measure->GetNextMeasure(), ++bar)
        for (CMidiNote* note : NotesOf(measure))
            out.push_back(std::to_string(bar) + ":" + std::to_string(note->GetDisplayTime()) + "+" +
                          std::to_string(note->GetDisplayDuration()) + " " + std::to_string(note->GetPitch()) + " " +
                          std::to_string(note->GetVelocity()) + (note->IsAutomatic() ? " played" : ""));
    std::sort(out.begin(), out.end());
    return out;
}

// Options > Snap to a triplet grid on the upper track of a score whose notes stand on that grid already: nothing
// moves, so nothing is written again: the bars, the triplet, the trill, the ottava's written pitches, the dynamics
// and the velocities stay as they are, no undo step is made and the document is not changed. The notes stay
// selected, and a grid that does move a note still finds them so.
TEST_F(Midi2ScoreReconversionTest, ASnapToAGridTheNotesStandOnChangesNothing) {
    struct Case {
        const char* name;
        unsigned command;
        long grid;
    } cases[] = {
        {"Eighth Triplet", CMidiView::kCmdSnapFirst + 4, 40},
        {"Sixteenth Triplet", CMidiView::kCmdSnapFirst + 7, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CLinkedDocument linked;
        CMidi2Score::SetScratchMaker(&CMidi2ScoreScratch::Make);
        CMidiTrack* track = BuildOrnamentedScore(linked);
        ASSERT_NE(track, nullptr);
        ASSERT_EQ(TupletCount(MeasureAt(linked.m_score.GetPart(0), 0)), 1);
        const nvtest::Bytes score = nvtest::SaveScoreBytes(linked.m_score);
        const std::vector<std::string> notes = TrackNotes(track);
        ASSERT_GT(std::count_if(notes.begin(), notes.end(),
                                [](const std::string& n) { return n.find("played") != std::string::npos; }),
                  0)
            << "the trill plays notes of its own";

        CScoreTrackRoll roll(linked, track);
        track->SelectAll(true);
        roll.OnNoteSnap(c.command);
        ASSERT_EQ(linked.m_midi.GetNoteSnap(), c.grid);

        const nvtest::Bytes snapped = nvtest::SaveScoreBytes(linked.m_score);
        EXPECT_TRUE(snapped == score) << nvtest::DescribeDifference(score, snapped);
        EXPECT_EQ(TrackNotes(track), notes);
        EXPECT_EQ(linked.m_undo.GetUndoStackLength(), 0);
        EXPECT_FALSE(linked.IsModified());
        EXPECT_TRUE(track->HasSelected());
        const std::vector<std::string> faults = nvtest::CheckMidiInvariants(linked.m_midi);
        EXPECT_TRUE(faults.empty()) << (faults.empty() ? std::string() : faults.front());
    }
}

// A snap that moves notes keeps them selected, though their bar is written again and its MIDI made anew: the next
// snap finds them. On Sixteenth the triplet's second and third notes move (40 and 80 to 30 and 90) and only the
// first bar is written again; back on Eighth Triplet they move again. The second bar, under its ottava line, stays
// as it was written.
TEST_F(Midi2ScoreReconversionTest, ASnapThatMovesNotesKeepsThemSelected) {
    CMidi2Score::SetScratchMaker(&CMidi2ScoreScratch::Make);
    CMidiTrack* track = BuildOrnamentedScore(doc);
    ASSERT_NE(track, nullptr);
    CMeasure* second = MeasureAt(doc.m_score.GetPart(0), 1);
    const std::string ottava = VoiceText(second, 0);
    CScoreTrackRoll roll(doc, track);
    track->SelectAll(true);
    const auto allSelected = [&] {
        for (CMidiMeasure* measure = track->GetFirstMeasure(); measure; measure = measure->GetNextMeasure())
            for (CMidiNote* note : NotesOf(measure))
                if (!note->IsAutomatic() && !note->IsSelected())
                    return false;
        return true;
    };
    struct Step {
        unsigned command;
        std::vector<std::pair<long, long>> first; // the first bar's notes afterwards
    } steps[] = {
        {CMidiView::kCmdSnapFirst + 6, {{0, 30}, {30, 60}, {90, 30}, {120, 240}}},
        {CMidiView::kCmdSnapFirst + 4, {{0, 40}, {40, 40}, {80, 40}, {120, 240}}},
    };
    int undoSteps = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.command);
        roll.OnNoteSnap(step.command);
        EXPECT_EQ(doc.m_undo.GetUndoStackLength(), ++undoSteps);
        CMidiMeasure* first = track->GetFirstMeasure();
        std::vector<std::pair<long, long>> times;
        for (CMidiNote* note : NotesOf(first))
            if (!note->IsAutomatic())
                times.emplace_back(note->GetDisplayTime(), note->GetDisplayDuration());
        std::sort(times.begin(), times.end());
        EXPECT_EQ(times, step.first);
        EXPECT_TRUE(allSelected());
        EXPECT_EQ(VoiceText(second, 0), ottava);
    }
    const std::vector<std::string> faults = nvtest::CheckMidiInvariants(doc.m_midi);
    EXPECT_TRUE(faults.empty()) << (faults.empty() ? std::string() : faults.front());
}

// A snap that writes a bar again keeps its notes' velocities (the bar's first note kept its partner in the old
// notation and came out softer under the bar's "p": 42 for 60). Undo gives the score back as it was, and redo the
// snapped one: the triplet, the trill and its played notes, the ottava's pitches and the velocities.
TEST_F(Midi2ScoreReconversionTest, ASnapKeepsTheVelocitiesAndItsUndoGivesTheScoreBack) {
    CMidi2Score::SetScratchMaker(&CMidi2ScoreScratch::Make);
    CMidiTrack* track = BuildOrnamentedScore(doc);
    ASSERT_NE(track, nullptr);
    const nvtest::Bytes score = nvtest::SaveScoreBytes(doc.m_score);
    const std::vector<std::string> notes = TrackNotes(track);
    CScoreTrackRoll roll(doc, track);
    track->SelectAll(true);
    roll.OnNoteSnap(CMidiView::kCmdSnapFirst + 6); // Sixteenth
    ASSERT_EQ(doc.m_undo.GetUndoStackLength(), 1);
    const nvtest::Bytes snapped = nvtest::SaveScoreBytes(doc.m_score);
    const std::vector<std::string> snappedNotes = TrackNotes(track);
    ASSERT_FALSE(snapped == score);
    std::set<std::pair<int, int>> velocities; // bar, velocity
    for (CMidiMeasure* measure = track->GetFirstMeasure(); measure; measure = measure->GetNextMeasure())
        for (CMidiNote* note : NotesOf(measure))
            velocities.emplace(measure == track->GetFirstMeasure() ? 0 : 1, note->GetVelocity());
    EXPECT_EQ(velocities, (std::set<std::pair<int, int>>{{0, 60}, {1, 90}}));
    ASSERT_TRUE(doc.m_undo.Undo());
    const nvtest::Bytes undone = nvtest::SaveScoreBytes(doc.m_score);
    EXPECT_TRUE(undone == score) << nvtest::DescribeDifference(score, undone);
    EXPECT_EQ(TrackNotes(track), notes);
    ASSERT_TRUE(doc.m_undo.Redo());
    const nvtest::Bytes redone = nvtest::SaveScoreBytes(doc.m_score);
    EXPECT_TRUE(redone == snapped) << nvtest::DescribeDifference(snapped, redone);
    EXPECT_EQ(TrackNotes(track), snappedNotes);
    const std::vector<std::string> faults = nvtest::CheckMidiInvariants(doc.m_midi);
    EXPECT_TRUE(faults.empty()) << (faults.empty() ? std::string() : faults.front());
}

// A bar written again because a note in it moved keeps its notes' pitches under the ottava line: on Half the second
// quarter under the 8va moves onto the first, and both still sound D6 and E6, written D5 and E5 under the line.
TEST_F(Midi2ScoreReconversionTest, ABarWrittenAgainUnderAnOttavaLineKeepsItsPitches) {
    CMidi2Score::SetScratchMaker(&CMidi2ScoreScratch::Make);
    CMidiTrack* track = BuildOrnamentedScore(doc);
    ASSERT_NE(track, nullptr);
    CScoreTrackRoll roll(doc, track);
    track->SelectAll(true);
    CMeasure* bar = MeasureAt(doc.m_score.GetPart(0), 1);
    roll.OnNoteSnap(CMidiView::kCmdSnapFirst + 2); // Half: 240 ticks
    ASSERT_EQ(doc.m_midi.GetNoteSnap(), 240);
    CMidiMeasure* second = track->GetNextMeasure(track->GetFirstMeasure());
    std::vector<std::tuple<long, int, int>> sounding;
    for (CMidiNote* note : NotesOf(second))
        sounding.emplace_back(note->GetDisplayTime(), note->GetPitch(), note->GetVelocity());
    std::sort(sounding.begin(), sounding.end());
    EXPECT_EQ(sounding, (std::vector<std::tuple<long, int, int>>{{0, 86, 90}, {0, 88, 90}, {240, 71, 90}}));
    EXPECT_EQ(VoiceText(bar, 0), "2:86:88 2:71");
    const std::vector<std::string> faults = nvtest::CheckMidiInvariants(doc.m_midi);
    EXPECT_TRUE(faults.empty()) << (faults.empty() ? std::string() : faults.front());
}

// The ornamented score as a file, for trying the snaps in the program (under a display of its own): written into the
// folder NV_WRITE_SNAP_SCORE names, skipped without it.
TEST_F(Midi2ScoreReconversionTest, WritesTheOrnamentedScoreWhenAsked) {
    const char* folder = std::getenv("NV_WRITE_SNAP_SCORE");
    if (!folder)
        GTEST_SKIP() << "NV_WRITE_SNAP_SCORE not set";
    ASSERT_NE(BuildOrnamentedScore(doc), nullptr);
    const nvtest::Bytes bytes = nvtest::SaveScoreBytes(doc.m_score);
    QFile out(QString::fromUtf8(folder) + "/ornamented.enf");
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
}

} // namespace midi2_score_reconversion_test
