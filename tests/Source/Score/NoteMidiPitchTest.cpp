// Writing MIDI pitches on the staff: the place and accidental a pitch gets in each key, the rewriting of the
// measures that ties join, the measure's pitch lists and stored pitches, and inserting a note by its MIDI pitch.
// Every edit that takes an operator is one undo step that undoes and redoes to the same bytes.
#include "Source/Score/KeySignatureChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/MidiPitchesList.h"
#include "Source/Score/NoteChunk.h"
#include "Source/Score/Staff.h"
#include "Source/Score/StemChunk.h"
#include "Source/Score/TieChunk.h"
#include "Source/Score/VerticalEvent.h"
#include "Source/UI/Strings/StringIds.h"
#include "tests/support/AtomHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <list>
#include <vector>

using namespace nv;

namespace nvtest {
namespace note_midi_pitch_test {
namespace {

// Staff pitches of the own row under the treble clef (the default of an event without a clef of its own).
constexpr int kC4 = 0x87FFE;
constexpr int kD4 = 0x87FFF;
constexpr int kE4 = 0x88000;
constexpr int kF4 = 0x88001;
constexpr int kG4 = 0x88002;
constexpr int kA4 = 0x88003;
constexpr int kB4 = 0x88004;
constexpr int kC5 = 0x88005;

// One row of two 4/4 bars; notes are built directly, the edits under test run through the recording operator.
struct CPitchScene {
    CPitchScene() { part = doc.AddPart(1, 2); }

    CMeasure* M(int bar) { return part->GetSystemManager()->GetSystemRef(static_cast<size_t>(bar))->GetMeasureRef(0); }
    unsigned NewID() { return doc.m_IDGen.GetNewID(); }
    // A quarter-note chord of one note at a logical position, in slot 0 of a new event.
    CNoteChunk* Note(CMeasure* m, int pos, int pitch, unsigned char accidental = ACC_NONE) {
        auto* event = new CVerticalEventChunk(NewID());
        event->SetLogicalPos(pos);
        EXPECT_TRUE(m->InsertChunk(event));
        auto* stem = new CStemChunk(NewID(), ENF_DURATION_QUARTER, 0);
        int slot = 0;
        EXPECT_TRUE(event->InsertStem(stem, slot));
        auto* note = new CNoteChunk(NewID(), pitch, accidental);
        EXPECT_TRUE(note->InsertSelf(stem));
        m->SetupClefAndSignaturesinVEs();
        return note;
    }
    void Key(int count, unsigned char kind) {
        if (count > 0) {
            ASSERT_NE(M(0)->SetKeySignature(&doc.m_operator, count, kind, 0), nullptr);
        }
        M(0)->SetupClefAndSignaturesinVEs();
        M(1)->SetupClefAndSignaturesinVEs();
    }

    CAtomTestDocument doc;
    CPart* part = nullptr;
};

TEST(NoteMidiPitchTest, APitchIsWrittenWithTheSignItsKeyLeavesOpen) {
    constexpr unsigned char kSharps = CKeySignatureChunk::kSharps;
    constexpr unsigned char kFlats = CKeySignatureChunk::kFlats;
    struct Case {
        const char* what;
        int keyCount;
        unsigned char keyKind;
        int midi;
        int pitch;
        unsigned char accidental;
    } cases[] = {
        {"C major: D flat", 0, 0, 61, kD4, ACC_FLAT},
        {"C major: B", 0, 0, 71, kB4, ACC_NONE},
        {"G major: the key's F sharp needs no sign", 1, kSharps, 66, kF4, ACC_NONE},
        {"G major: F needs a natural", 1, kSharps, 65, kF4, ACC_NATURAL},
        {"G major: G as it is", 1, kSharps, 67, kG4, ACC_NONE},
        {"six sharps: a double sharp stays one", 6, kSharps, 62, kC4, ACC_DOUBLE_SHARP},
        {"B flat major: the key's B flat", 2, kFlats, 70, kB4, ACC_NONE},
        {"B flat major: E needs a natural", 2, kFlats, 64, kE4, ACC_NATURAL},
        {"B flat major: F sharp against the key", 2, kFlats, 66, kF4, ACC_SHARP},
        {"B flat major: B is written C flat, in the octave above", 2, kFlats, 71, kC5, ACC_FLAT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CPitchScene scene;
        scene.Key(c.keyCount, c.keyKind);
        CNoteChunk* note = scene.Note(scene.M(0), 8192, kA4, ACC_SHARP);
        ASSERT_TRUE(CheckEditRoundTrip(scene.doc, [&](CScoreOperator& op) { note->SetMidiPitchFinal(c.midi, &op); }));
        EXPECT_EQ(note->GetPitch(), c.pitch);
        EXPECT_EQ(note->GetAccidental(), c.accidental);
        EXPECT_EQ(note->GetMidiPitch(false), c.midi);
    }
}

TEST(NoteMidiPitchTest, ANoteOfAnotherStaffKeepsItsRelation) {
    CPitchScene scene;
    CNoteChunk* note = scene.Note(scene.M(0), 0, staffpitch::kStaffAbove | 0x8003);
    note->SetMidiPitchFinal(64, nullptr);
    EXPECT_EQ(note->GetPitch(), staffpitch::kStaffAbove | 0x8000);
    EXPECT_EQ(note->GetAccidental(), ACC_NONE);
}

// Bar 1: B4 at the first beat, A4 at the last beat tied to A4 at the start of bar 2; then B4 in bar 2.
struct CTiedScene : CPitchScene {
    CTiedScene() {
        before = Note(M(0), 0, kB4);
        first = Note(M(0), 24576, kA4);
        tied = Note(M(1), 0, kA4);
        after = Note(M(1), 8192, kB4);
        EXPECT_NE(first->TieWith(&doc.m_operator, tied, false), nullptr);
    }
    std::vector<int> Sounds() const {
        return {before->GetMidiPitch(false), first->GetMidiPitch(false), tied->GetMidiPitch(false),
                after->GetMidiPitch(false)};
    }
    CNoteChunk* before = nullptr;
    CNoteChunk* first = nullptr;
    CNoteChunk* tied = nullptr;
    CNoteChunk* after = nullptr;
};

TEST(NoteMidiPitchTest, APitchRunsAlongItsTiesAcrossTheBarlineAndTheNotesAfterKeepTheirSound) {
    CTiedScene scene;
    ASSERT_EQ(scene.Sounds(), (std::vector<int>{71, 69, 69, 71}));
    CMeasure* first = nullptr;
    CMeasure* last = nullptr;
    scene.M(0)->GetTiedRegion(first, last);
    EXPECT_EQ(first, scene.M(0));
    EXPECT_EQ(last, scene.M(1));

    ASSERT_TRUE(CheckEditRoundTrip(scene.doc, [&](CScoreOperator& op) { scene.first->SetMidiPitch(70, &op); }));
    // Both tied notes are B flats; the B after them in bar 2 takes a natural so that it still sounds B, and the
    // B before them in bar 1 is left alone.
    EXPECT_EQ(scene.Sounds(), (std::vector<int>{71, 70, 70, 71}));
    EXPECT_EQ(scene.first->GetPitch(), kB4);
    EXPECT_EQ(scene.first->GetAccidental(), ACC_FLAT);
    EXPECT_EQ(scene.tied->GetPitch(), kB4);
    EXPECT_EQ(scene.tied->GetAccidental(), ACC_FLAT);
    EXPECT_EQ(scene.after->GetAccidental(), ACC_NATURAL);
    EXPECT_EQ(scene.before->GetAccidental(), ACC_NONE);
}

TEST(NoteMidiPitchTest, TheLastNoteOfAChainRewritesTheWholeChain) {
    CTiedScene scene;
    ASSERT_TRUE(CheckEditRoundTrip(scene.doc, [&](CScoreOperator& op) { scene.tied->SetMidiPitch(67, &op); }));
    EXPECT_EQ(scene.Sounds(), (std::vector<int>{71, 67, 67, 71}));
    EXPECT_EQ(scene.first->GetPitch(), kG4);
    EXPECT_EQ(scene.tied->GetPitch(), kG4);
    EXPECT_EQ(scene.after->GetAccidental(), ACC_NONE);
}

// Writing a note looks at the notes before it only where one may need writing too: a tied note written off
// the pitch its chain sounds is one of them.
TEST(NoteMidiPitchTest, ATiedNoteBeforeTheWrittenOneIsWrittenAgainWhereItIsOffItsChainsPitch) {
    // Bar 1: A4 at the last beat tied to an A flat at the start of bar 2, then B4 in bar 2.
    CPitchScene scene;
    CNoteChunk* first = scene.Note(scene.M(0), 24576, kA4);
    CNoteChunk* tied = scene.Note(scene.M(1), 0, kA4, ACC_FLAT);
    CNoteChunk* after = scene.Note(scene.M(1), 8192, kB4);
    ASSERT_NE(first->TieWith(&scene.doc.m_operator, tied, false), nullptr);
    ASSERT_EQ(tied->GetMidiPitch(false), 69);
    ASSERT_EQ(tied->GetMidiPitch(true), 68);

    ASSERT_TRUE(CheckEditRoundTrip(scene.doc, [&](CScoreOperator& op) { after->SetMidiPitch(72, &op); }));
    EXPECT_EQ(tied->GetMidiPitch(true), 69);
    EXPECT_EQ(after->GetMidiPitch(false), 72);
}

// A tied note sounds the first note of its chain; in a chain that runs round in a circle, the note after it
// (the last one met before the walk comes back). The chains are longer and shorter than the few notes the walk
// keeps at hand before it keeps the rest in a set.
TEST(NoteMidiPitchTest, ATiedNoteSoundsTheStartOfItsChainOfAnyLength) {
    struct Case {
        int length;
        bool circle;
    } cases[] = {{2, false}, {8, false}, {9, false}, {12, false}, {3, true}, {8, true}, {9, true}, {12, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.length << (c.circle ? " notes in a circle" : " notes"));
        CPitchScene scene;
        std::vector<CNoteChunk*> notes;
        for (int i = 0; i < c.length; ++i)
            notes.push_back(scene.Note(scene.M(0), 2048 * i, kC4 + i));
        for (int i = 0; i + 1 < c.length; ++i) {
            ASSERT_NE(notes[i]->TieWith(&scene.doc.m_operator, notes[i + 1], false), nullptr);
        }
        if (c.circle) {
            ASSERT_NE(notes.back()->TieWith(&scene.doc.m_operator, notes.front(), false), nullptr);
        }
        for (int i = 0; i < c.length; ++i) {
            const CNoteChunk* start = c.circle ? notes[(i + 1) % c.length] : notes.front();
            EXPECT_EQ(notes[i]->GetMidiPitch(false), start->GetMidiPitch(true)) << "note " << i;
        }
    }
}

TEST(NoteMidiPitchTest, AStoredLetterAndAlterationThatSoundAsTheNoteChangeNothing) {
    CPitchScene scene;
    CNoteChunk* note = scene.Note(scene.M(0), 0, kA4, ACC_FLAT);
    ASSERT_EQ(note->CalculateMusicPitch(), 40); // A4
    note->CalculateMusicAccidental();
    ASSERT_EQ(note->GetMusicAccidental(), -1);
    // A flat, 68: C major would spell it G sharp, but the note already sounds it and keeps its spelling.
    const Bytes before = SaveScoreBytes(scene.doc.m_score);
    scene.doc.m_operator.BeginOperation(IDS_PASTE);
    note->SetPitchFromMusicPitch(&scene.doc.m_operator);
    scene.doc.m_operator.FinishOperation();
    EXPECT_EQ(SaveScoreBytes(scene.doc.m_score), before);
    EXPECT_EQ(note->GetMidiPitch(false), 68);
    EXPECT_EQ(note->GetPitch(), kA4);
}

TEST(NoteMidiPitchTest, AMeasureListsItsNotesWithTheirSoundsAndStoresThem) {
    CPitchScene scene;
    CMeasure* m = scene.M(0);
    CNoteChunk* low = scene.Note(m, 0, kE4);
    CNoteChunk* high = new CNoteChunk(scene.NewID(), kG4, ACC_SHARP);
    ASSERT_TRUE(high->InsertSelf(low->GetStem()));
    CNoteChunk* later = scene.Note(m, 16384, kG4);
    m->SetupClefAndSignaturesinVEs();

    std::list<NoteMidiPitch> list;
    m->CreateNoteMidiPitchList(list);
    std::vector<CNoteChunk*> notes;
    std::vector<int> pitches;
    for (const NoteMidiPitch& entry : list) {
        notes.push_back(entry.note);
        pitches.push_back(entry.midiPitch);
    }
    EXPECT_EQ(notes, (std::vector<CNoteChunk*>{low, high, later}));
    // The G after the G sharp of the chord sounds G sharp too: the sharp holds to the end of the bar.
    EXPECT_EQ(pitches, (std::vector<int>{64, 68, 68}));

    m->StoreMidiPitches();
    EXPECT_EQ(low->GetStoredMidiPitch(), 64);
    EXPECT_EQ(high->GetStoredMidiPitch(), 68);
    EXPECT_EQ(later->GetStoredMidiPitch(), 68);
}

TEST(NoteMidiPitchTest, EachEventListsItsNotesByPitchShortestFirst) {
    CPitchScene scene;
    CMeasure* m = scene.M(0);
    auto* event = new CVerticalEventChunk(scene.NewID());
    ASSERT_TRUE(m->InsertChunk(event));
    struct StemSpec {
        ENF_DURATION duration;
        int dots;
        std::vector<int> pitches;
    } specs[] = {
        {ENF_DURATION_QUARTER, 1, {kC4, kE4}}, {ENF_DURATION_QUARTER, 0, {kC4}}, {ENF_DURATION_16TH, 0, {kC4}}};
    std::vector<CNoteChunk*> c4s;
    CNoteChunk* e4 = nullptr;
    for (int slot = 0; slot < 3; ++slot) {
        auto* stem = new CStemChunk(scene.NewID(), specs[slot].duration, specs[slot].dots);
        stem->SetVoice(slot);
        int s = slot;
        ASSERT_TRUE(event->InsertStem(stem, s));
        for (int pitch : specs[slot].pitches) {
            auto* note = new CNoteChunk(scene.NewID(), pitch, ACC_NONE);
            ASSERT_TRUE(note->InsertSelf(stem));
            (pitch == kC4 ? c4s.push_back(note) : void(e4 = note));
        }
    }
    scene.Note(m, 16384, kE4);
    m->SetupClefAndSignaturesinVEs();

    std::list<MidiPitchesList> lists;
    m->GeneratePitchesList(lists);
    ASSERT_EQ(lists.size(), 2u);
    const MidiPitchesList& chord = lists.front();
    ASSERT_EQ(chord.entities.size(), 2u);
    EXPECT_EQ(chord.entities.front().midiPitch, 60);
    // The sixteenth, then the plain quarter, then the dotted quarter.
    EXPECT_EQ(chord.entities.front().notes, (std::list<CNoteBaseChunk*>{c4s[2], c4s[1], c4s[0]}));
    EXPECT_EQ(chord.entities.back().midiPitch, 64);
    EXPECT_EQ(chord.entities.back().notes, (std::list<CNoteBaseChunk*>{e4}));
    EXPECT_EQ(lists.back().entities.size(), 1u);

    MidiPitchesList& a = lists.front();
    MidiPitchesList& b = lists.back();
    a.Link(&b);
    EXPECT_EQ(a.linked, &b);
    EXPECT_EQ(b.linked, &a);
}

TEST(NoteMidiPitchTest, ANoteIsInsertedAtItsTimeAndWrittenAtItsPitch) {
    CPitchScene scene;
    CMeasure* m = scene.M(0);
    // One step, as a conversion inserts a chord: a dotted quarter F sharp half-way through the bar in slot 1, an A
    // of the same value that joins its stem, two refused insertions, and a half note C with a slot outside 0..3.
    ASSERT_TRUE(CheckEditRoundTrip(scene.doc, [&](CScoreOperator& op) {
        CNoteChunk* first = m->InsertNoteAtPercentPos(&op, 66, 0.5, 0xC0, 1);
        ASSERT_NE(first, nullptr);
        CStemChunk* stem = first->GetStem();
        CVerticalEventChunk* event = stem->GetVerticalEvent();
        EXPECT_EQ(event->GetLogicalPos(), 16384);
        EXPECT_EQ(event->GetTimePos(), 86016);
        EXPECT_EQ(event->GetStem(1), stem);
        EXPECT_EQ(stem->GetDuration(), ENF_DURATION_QUARTER);
        EXPECT_EQ(stem->GetDots(), 1);
        EXPECT_EQ(first->GetPitch(), kF4);
        EXPECT_EQ(first->GetAccidental(), ACC_SHARP);
        EXPECT_EQ(first->GetMidiPitch(false), 66);

        CNoteChunk* second = m->InsertNoteAtPercentPos(&op, 69, 0.5, 0xC0, 1);
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(second->GetStem(), stem);
        EXPECT_EQ(second->GetMidiPitch(false), 69);

        // Another value for the occupied slot, or a place outside the bar: nothing.
        EXPECT_EQ(m->InsertNoteAtPercentPos(&op, 60, 0.5, 0x100, 1), nullptr);
        EXPECT_EQ(m->InsertNoteAtPercentPos(&op, 60, 1.0, 0x80, 0), nullptr);

        CNoteChunk* third = m->InsertNoteAtPercentPos(&op, 60, 0.5, 0x100, 7);
        ASSERT_NE(third, nullptr);
        EXPECT_EQ(third->GetStem()->GetVerticalEvent(), event);
        EXPECT_EQ(event->GetStem(0), third->GetStem());
        EXPECT_EQ(third->GetStem()->GetDuration(), ENF_DURATION_HALF);
        EXPECT_EQ(third->GetPitch(), kC4);
    }));
    EXPECT_EQ(std::count_if(m->GetChunks().begin(), m->GetChunks().end(),
                            [](const CMeasureChunk* c) { return c->GetTag() == CVerticalEventChunk::kTag; }),
              1);
}

// What a measure sets up from its notes: each event's clef and alterations, each chunk's shift in its event and
// each head's side, letter and sign column. Read after notes are inserted, and again after the full setups run
// over the measure once more: the inserted notes must have left it as those would.
struct CMeasureSetup {
    std::vector<long long> values;
    std::vector<CAccidentalModifiers> alterations;
};

CMeasureSetup SetupOf(const CMeasure& m) {
    CMeasureSetup setup;
    for (const CMeasureChunk* chunk : m.GetChunks()) {
        if (chunk->GetTag() != CVerticalEventChunk::kTag)
            continue;
        const auto* event = static_cast<const CVerticalEventChunk*>(chunk);
        setup.values.push_back(reinterpret_cast<long long>(event->CVeBaseChunk::GetClef()));
        setup.alterations.push_back(event->GetAccidentalsBefore());
        setup.alterations.push_back(event->GetAccidentalsAfter());
        for (int slot = 0; slot < CVerticalEventChunk::kNumSlots; ++slot) {
            const CDurationChunk* chunkInSlot = event->GetStem(slot);
            if (!chunkInSlot)
                continue;
            setup.values.push_back(chunkInSlot->GetHorizontalShift());
            const auto* stem = dynamic_cast<const CStemChunk*>(chunkInSlot);
            if (!stem)
                continue;
            setup.values.push_back(stem->IsDisplaced());
            for (const CNoteChunk* note : stem->GetNotes())
                setup.values.insert(setup.values.end(), {note->GetPitch(), note->GetAccidental(), note->GetSide(),
                                                         note->GetMusicPitch(), note->GetAccidentalColumn()});
        }
    }
    return setup;
}

void SetUpAgain(CMeasure& m) {
    m.SetupClefAndSignaturesinVEs();
    for (CMeasureChunk* chunk : m.GetChunks())
        if (chunk->GetTag() == CVerticalEventChunk::kTag)
            for (int slot = 0; slot < CVerticalEventChunk::kNumSlots; ++slot)
                if (auto* stem = dynamic_cast<CStemChunk*>(static_cast<CVerticalEventChunk*>(chunk)->GetStem(slot)))
                    stem->ManageNoteSides();
}

TEST(NoteMidiPitchTest, InsertedNotesLeaveTheMeasureSetUpAsAFullSetupWould) {
    struct Insert {
        int midi;
        double at;
        int flags;
        int slot;
    };
    struct Case {
        const char* what;
        int sharps;
        std::vector<Insert> inserts;
    } cases[] = {
        {"a chord of seconds: its heads on both sides",
         0,
         {{60, 0.0, 0x80, 0}, {62, 0.0, 0x80, 0}, {64, 0.0, 0x80, 0}}},
        {"a sharp and the natural after it", 0, {{66, 0.0, 0x80, 0}, {65, 0.25, 0x80, 0}, {66, 0.5, 0x80, 0}}},
        {"two voices struck together, with signs", 0, {{66, 0.0, 0x80, 0}, {65, 0.0, 0x80, 1}, {70, 0.0, 0x80, 1}}},
        {"a cluster against the key", 1, {{64, 0.0, 0x100, 0}, {65, 0.0, 0x100, 0}, {66, 0.0, 0x100, 0}}},
        {"F and F sharp in one chord", 0, {{65, 0.5, 0x80, 0}, {66, 0.5, 0x80, 0}, {61, 0.75, 0x80, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CPitchScene scene;
        scene.Key(c.sharps, CKeySignatureChunk::kSharps);
        CMeasure* m = scene.M(0);
        CScoreOperator& op = scene.doc.m_operator;
        op.BeginOperation(0);
        for (const Insert& insert : c.inserts)
            EXPECT_NE(m->InsertNoteAtPercentPos(&op, insert.midi, insert.at, insert.flags, insert.slot), nullptr)
                << insert.midi;
        op.FinishOperation();
        const CMeasureSetup inserted = SetupOf(*m);
        SetUpAgain(*m);
        const CMeasureSetup again = SetupOf(*m);
        EXPECT_EQ(inserted.values, again.values);
        ASSERT_EQ(inserted.alterations.size(), again.alterations.size());
        for (size_t i = 0; i < inserted.alterations.size(); ++i)
            EXPECT_TRUE(inserted.alterations[i] == again.alterations[i]) << "alterations " << i;
    }
}

} // namespace
} // namespace note_midi_pitch_test
} // namespace nvtest
