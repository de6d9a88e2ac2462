// Notes: the MIDI pitch under each clef with accidentals and alterations in force, letters below the clef's
// range, percussion and tablature staves, velocity, commands, sizes and the 'note' record with its version gate.
#include "Source/Score/NoteChunk.h"

#include "Source/IO/ENFLoader.h"
#include "Source/IO/ENFSaver.h"
#include "Source/Score/ClefChunk.h"
#include "Source/Score/KeySignatureChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/Pagging/StaffRect.h"
#include "Source/Score/Staff.h"
#include "Source/Score/StemChunk.h"
#include "Source/Score/VerticalEvent.h"
#include "tests/Source/Score/MeasureTestUtil.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace nv {
namespace note_chunk_test {
namespace {

using nvtest::Bytes;
using nvtest::CByteStream;
using nvtest::Concat;
using nvtest::FileHeader;
using nvtest::Record;
using nvtest::U16;
using nvtest::U32;
using nvtest::U8;

// Staff pitches of the own staff: the middle line, and a step from the bottom line.
constexpr int kMiddleLine = staffpitch::kMiddleLine;
constexpr int Own(int step) {
    return 0x80000 | (0x8000 + step);
}

// A note on a stem in a vertical event of a measure of a staff row, under a clef of the given type when one is
// given (else the event answers the program's default treble clef).
struct CNoteScene {
    explicit CNoteScene(int pitch, unsigned char accidental = ACC_NONE) : staff(1), measure(2), clef(9) {
        measure.SetStaff(&staff);
        event = new CVerticalEventChunk(3);
        measure.InsertChunk(event);
        stem = new CStemChunk(4);
        int slot = 0;
        event->InsertStem(stem, slot);
        note = new CNoteChunk(5, pitch, accidental);
        note->InsertSelf(stem);
    }
    // The measure's beginning clef: the measure hands it to its events whenever it sets them up again.
    void UseClef(ClefType type) {
        clef.SetClefTypeDirect(type);
        measure.SetBeginingClefDirect(&clef);
        event->SetClef(&clef);
    }

    CStaff staff;
    CMeasure measure;
    CClefChunk clef;
    CVerticalEventChunk* event = nullptr;
    CStemChunk* stem = nullptr;
    CNoteChunk* note = nullptr;
};

TEST(NoteChunkTest, TheTrebleMiddleLineIsBAndAccidentalsAlterItUnlessBracketed) {
    struct Case {
        unsigned char accidental;
        int inForce; // alteration of B in force at the event
        int midi;
    } cases[] = {
        {ACC_NONE, 0, 71},
        {0x84, 0, 71},
        {ACC_SHARP, 0, 72},
        {ACC_DOUBLE_SHARP, 0, 73},
        {ACC_FLAT, 0, 70},
        {ACC_DOUBLE_FLAT, 0, 69},
        {ACC_NATURAL, 0, 71},
        {0x24, 0, 71},
        // With B flat in force: no sign and a bracketed reminder take it; written signs replace it.
        {ACC_NONE, -1, 70},
        {0x24, -1, 70},
        {ACC_NATURAL, -1, 71},
        {ACC_SHARP, -1, 72},
        {0x0C, -1, 70},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "accidental " << int(c.accidental) << " in force " << c.inForce);
        CNoteScene scene(kMiddleLine, c.accidental);
        scene.event->GetAccidentalsAfter().SetForLetter(41, c.inForce); // B4
        EXPECT_EQ(scene.note->GetMidiPitch(false), c.midi);
        EXPECT_EQ(scene.note->GetMidiPitch(true), c.midi);
    }
}

TEST(NoteChunkTest, EveryClefMapsItsLinesToItsPitches) {
    struct Case {
        ClefType type;
        int middleLine; // MIDI pitch of the middle line
        int bottomLine;
    } cases[] = {
        {ctTreble, 71, 64},
        {ctBass, 50, 43},
        {ctMezzoSoprano, 64, 57},
        {ctAlto, 60, 53},
        {ctTenor, 57, 50},
        {ctTrebleOttavaAlta, 83, 76},
        {ctTrebleOttavaBassa, 59, 52},
        {ctBassOttavaAlta, 62, 55},
        {ctBassOttavaBassa, 38, 31},
        {ctSoprano, 67, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        CNoteScene scene(kMiddleLine);
        scene.UseClef(c.type);
        EXPECT_EQ(scene.note->GetMidiPitch(false), c.middleLine);
        EXPECT_EQ(scene.note->GetMidiPitch(Own(0), ACC_NONE), c.bottomLine);
        // Middle C lies where the clef's table puts it.
        EXPECT_EQ(scene.note->GetMidiPitch(0x80000 | CClefChunk::C5Pitches[c.type - 1], ACC_NONE), 60);
        EXPECT_EQ(scene.note->CalculateMusicPitch(), scene.clef.GetLetterPitchForStaffPitch(0x8004));
    }

    // Without a clef of its own the event answers the default treble clef.
    CNoteScene plain(kMiddleLine);
    EXPECT_EQ(plain.note->GetClef(), &gVirtualClef);
    EXPECT_EQ(plain.note->CalculateMusicPitch(), 41);
}

TEST(NoteChunkTest, AStaffPitchFromAnotherStaffReadsThatStaffsClefAndAlterations) {
    CNoteScene scene(0x200000 | 0x8004);
    scene.event->GetAccidentalsAfter().SetForLetter(41, 1);
    // Events have no visiting copies on other staves yet: the own clef and alterations serve every relation.
    EXPECT_EQ(scene.note->GetMidiPitch(false), 72);
    EXPECT_EQ(scene.note->GetMidiPitch(0x10000 | 0x8004, ACC_FLAT), 70);
}

TEST(NoteChunkTest, ANoteFarBelowItsClefNeverReadsOutsideTheTables) {
    CNoteScene scene(Own(-43)); // 43 steps below the bottom line of a treble staff: letter -6, a D
    // A letter below 0 has no MIDI pitch.
    EXPECT_EQ(scene.note->GetMidiPitch(false), 0);
    EXPECT_EQ(scene.note->CalculateMusicPitch(), -6);
    // Its alteration comes from the table row of octave -1, which wraps to the last row.
    scene.event->GetAccidentalsAfter().Set(10, 1, -1); // D of octave 10
    scene.note->CalculateMusicAccidental();
    EXPECT_EQ(scene.note->GetMusicAccidental(), -1);
    EXPECT_EQ(scene.note->GetModifiedAccidental(), 0xFF);
    CNoteScene lowest(Own(-0x8000));
    lowest.note->CalculateMusicAccidental();
    EXPECT_EQ(lowest.note->GetMusicAccidental(), 0);
    EXPECT_EQ(lowest.note->GetMidiPitch(false), 0);
}

// One note per event, in the order the measure holds them, under a treble clef and two sharps (F and C): the key
// alters its letters in every octave, a written sign holds for its letter and octave to the end of the measure,
// a bracketed sign is a reminder only.
TEST(NoteChunkTest, KeyAndWrittenAccidentalsCarryThroughTheMeasure) {
    CStaff staff(1);
    CMeasure measure(2);
    measure.SetStaff(&staff);
    auto* key = new CKeySignatureChunk(3);
    key->Set(2, CKeySignatureChunk::kSharps, false);
    key->AssociateToMeasure(&measure);
    struct Written {
        int pitch;
        unsigned char accidental;
        int midi;   // GetMidiPitch(false)
        int letter; // GetMusicPitch
    };
    const Written written[] = {
        {Own(1), ACC_NONE, 66, 38},        // F4: sharp from the key
        {Own(5), ACC_NONE, 73, 42},        // C5: sharp from the key
        {Own(8), ACC_NONE, 78, 45},        // F5: the key holds in every octave
        {Own(1), ACC_NATURAL, 65, 38},     // F4 natural
        {Own(1), ACC_NONE, 65, 38},        // ... which holds on
        {Own(8), ACC_NONE, 78, 45},        // but not in the other octave
        {Own(2), 0x84, 67, 39},            // G4 with a bracketed sharp: a reminder
        {Own(2), ACC_NONE, 67, 39},        // ... that changed nothing
        {Own(2), ACC_SHARP, 68, 39},       // G4 sharp
        {Own(2), ACC_NONE, 68, 39},        // ... holds on
        {Own(-43), ACC_FLAT, 0, -6},       // far below the clef: a letter below 0 has no MIDI pitch
        {Own(2), ACC_DOUBLE_SHARP, 69, 39} // signs replace what is in force
    };
    std::vector<CNoteChunk*> notes;
    unsigned id = 10;
    for (const Written& w : written) {
        auto* event = new CVerticalEventChunk(id++);
        measure.InsertChunk(event);
        auto* stem = new CStemChunk(id++);
        int slot = 0;
        ASSERT_TRUE(event->InsertStem(stem, slot));
        notes.push_back(new CNoteChunk(id++, w.pitch, w.accidental));
        ASSERT_TRUE(notes.back()->InsertSelf(stem));
    }
    measure.SetupClefAndSignaturesinVEs();
    for (size_t i = 0; i < notes.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(notes[i]->GetMidiPitch(false), written[i].midi);
        EXPECT_EQ(notes[i]->GetMusicPitch(), written[i].letter);
    }
    // The flat on letter -6 (a D of octave -1) went into the table by floor division: the row of octave -1 is
    // the last one.
    const auto* low = static_cast<CVerticalEventChunk*>(notes[10]->GetStem()->GetVerticalEvent());
    EXPECT_EQ(low->GetAccidentalsAfter().Get(10, 1), -1);
    EXPECT_EQ(low->GetAccidentalsBefore().Get(10, 1), 0);

    // Taking the natural away lets the key's sharp hold again for the notes after it: a changed accidental sets
    // up the measure's alterations anew.
    notes[3]->ChangeAccidental(nullptr, ACC_NONE);
    EXPECT_EQ(notes[3]->GetMidiPitch(false), 66);
    EXPECT_EQ(notes[4]->GetMidiPitch(false), 66);
    // So does a changed pitch: the sharp G moved to A leaves the G after it natural.
    notes[8]->ChangePitchDirect(Own(3), false);
    EXPECT_EQ(notes[8]->GetMidiPitch(false), 70); // A4 sharp
    EXPECT_EQ(notes[9]->GetMidiPitch(false), 67);
}

// Rests and the notes of other staves take no part; bracketed signs and plain notes leave the table alone.
TEST(NoteChunkTest, OnlyWrittenSignsOfTheStaffEnterTheAlterationsInForce) {
    CNoteScene scene(Own(1), ACC_SHARP);                          // F4 sharp
    auto* other = new CNoteChunk(6, 0x200000 | 0x8002, ACC_FLAT); // a G on the staff above
    ASSERT_TRUE(other->InsertSelf(scene.stem));
    auto* reminder = new CNoteChunk(7, Own(5), 0x24); // C5 with a bracketed flat
    ASSERT_TRUE(reminder->InsertSelf(scene.stem));
    CAccidentalModifiers running;
    running.SetForLetter(42, 1); // C5 sharp in force already
    scene.event->SetupAccidentalModifiers(running);
    CAccidentalModifiers expected;
    expected.SetForLetter(42, 1);
    expected.SetForLetter(38, 1);
    EXPECT_EQ(running, expected);
    EXPECT_EQ(scene.event->GetAccidentalsAfter(), expected);
    CAccidentalModifiers before;
    before.SetForLetter(42, 1);
    EXPECT_EQ(scene.event->GetAccidentalsBefore(), before);
    // Percussion and tablature staves write nothing.
    for (ClefType type : {ctPercussion, ctTabulature}) {
        scene.UseClef(type);
        CAccidentalModifiers untouched;
        scene.event->SetupAccidentalModifiers(untouched);
        EXPECT_EQ(untouched, CAccidentalModifiers());
    }
}

TEST(NoteChunkTest, MusicAccidentalAndModifiedAccidental) {
    CNoteScene scene(Own(2), ACC_NONE); // G4
    scene.event->GetAccidentalsAfter().SetForLetter(39, 1);
    scene.note->CalculateMusicAccidental();
    EXPECT_EQ(scene.note->GetMusicAccidental(), 1);
    EXPECT_EQ(scene.note->GetModifiedAccidental(), 1);
    scene.note->SetAccidentalDirect(ACC_NATURAL);
    EXPECT_EQ(scene.note->GetModifiedAccidental(), ACC_NATURAL);
}

TEST(NoteChunkTest, PercussionStavesReadTheDrumMapAndTablatureStavesHaveNoPitch) {
    CNoteScene scene(0x87FF8); // eight steps below the bottom line: the first entry of the map
    scene.UseClef(ctPercussion);
    EXPECT_EQ(scene.note->GetMidiPitch(false), 36);
    // The note's own position decides, whatever pitch is asked about.
    EXPECT_EQ(scene.note->GetMidiPitch(kMiddleLine, ACC_SHARP), 36);
    scene.note->ChangePitchDirect(Own(0), false); // the bottom line of the five-line table
    EXPECT_EQ(scene.note->GetMidiPitch(false), 46);
    scene.note->ChangePitchDirect(0x87FF8 + 25, false); // beyond the table
    EXPECT_EQ(scene.note->GetMidiPitch(false), 0);

    CNoteScene tab(kMiddleLine, ACC_SHARP);
    tab.UseClef(ctTabulature);
    EXPECT_EQ(tab.note->GetMidiPitch(false), 0);
    EXPECT_EQ(tab.note->GetMidiPitch(Own(0), ACC_NONE), 0);
}

TEST(NoteChunkTest, StoringTheMidiPitchTakesTheCurrentOne) {
    CNoteScene scene(kMiddleLine, ACC_FLAT);
    EXPECT_EQ(scene.note->StoreMidiPitch(), 70);
    EXPECT_EQ(scene.note->GetStoredMidiPitch(), 70);
    // A note outside a vertical event has no clef and no pitch.
    CNoteChunk loose(1, kMiddleLine, ACC_NONE);
    EXPECT_EQ(loose.GetMidiPitch(false), 0);
    EXPECT_EQ(loose.GetClef(), nullptr);
}

TEST(NoteChunkTest, VelocityPlaysTheBaseAndGraceNotesAQuarterLouder) {
    CNoteScene scene(kMiddleLine);
    EXPECT_EQ(scene.note->GetBaseVelocity(), 85);
    EXPECT_EQ(scene.note->GetVelocity(), 85);
    scene.note->SetVelocity(nullptr, 64);
    EXPECT_EQ(scene.note->GetBaseVelocity(), 64);
    EXPECT_EQ(scene.note->GetVelocity(), 64);
    EXPECT_EQ(scene.note->GetParam(COpNoteParam::ptBaseVelocity), 64);
    EXPECT_FALSE(scene.note->IsGrace());

    scene.event->SetGraceTypeDirect(GRACE_ACCIACCATURA);
    EXPECT_TRUE(scene.note->IsGrace());
    EXPECT_EQ(scene.note->GetVelocity(), 80);
    EXPECT_EQ(scene.note->GetBaseVelocity(), 64);
    scene.event->SetGraceTypeDirect(GRACE_APPOGGIATURA);
    EXPECT_EQ(scene.note->GetParam(COpNoteParam::ptBaseVelocity), 80);
}

TEST(NoteChunkTest, ParametersReadAndWriteTheirFields) {
    CNoteScene scene(kMiddleLine);
    CNoteChunk* note = scene.note;
    note->SetParamDirect(COpNoteParam::ptAccidental, ACC_SHARP);
    note->SetParamDirect(COpNoteParam::ptNotehead, 2);
    note->SetParamDirect(COpNoteParam::ptPitchRaw, Own(2));
    note->SetParamDirect(COpNoteParam::ptBaseVelocity, 100);
    EXPECT_EQ(note->GetParam(COpNoteParam::ptAccidental), ACC_SHARP);
    EXPECT_EQ(note->GetParam(COpNoteParam::ptNotehead), 2);
    EXPECT_EQ(note->GetParam(COpNoteParam::ptPitch), Own(2));
    EXPECT_EQ(note->GetParam(COpNoteParam::ptPitchRaw), Own(2));
    EXPECT_EQ(note->GetParam(COpNoteParam::ptBaseVelocity), 100);
    EXPECT_EQ(note->GetParam(static_cast<COpNoteParam::ParamType>(7)), 0);
    EXPECT_EQ(scene.stem->GetHiPitch(), Own(2));

    // Without an operator the setters change the note at once.
    note->SetPitch(nullptr, Own(4), false);
    note->ChangeAccidental(nullptr, ACC_FLAT);
    note->SetNotehead(nullptr, 5);
    EXPECT_EQ(note->GetPitch(), Own(4));
    EXPECT_EQ(note->GetAccidental(), ACC_FLAT);
    EXPECT_EQ(note->GetNotehead(), 5);
    EXPECT_EQ(note->GetMidiPitch(false), 70);

    // The note answers for its stem.
    scene.stem->SetHiddenDirect(true);
    EXPECT_TRUE(note->IsHidden());
    EXPECT_EQ(note->GetVoice(), 0);
    scene.stem->Highlight();
    EXPECT_TRUE(note->IsHighlighted());
    EXPECT_EQ(note->GetDuration(), ENF_DURATION_QUARTER);
    EXPECT_FALSE(note->HasSelection());
    EXPECT_EQ(note->GetStaff(), &scene.staff);
}

TEST(NoteChunkTest, CommandsOfTheAccidentalAndTheHead) {
    CStaffRect accidentalRect;
    accidentalRect.SetFlags(CNoteChunk::kAccidentalRect);
    struct Case {
        unsigned char accidental;
        int main, sub1;
    } cases[] = {
        {ACC_SHARP, 16416, 0}, {0x84, 16416, 16421},    {ACC_DOUBLE_SHARP, 16417, 0}, {ACC_FLAT, 16418, 0},
        {0x34, 16419, 16421},  {ACC_NATURAL, 16420, 0}, {0x0C, 16420, 16421},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.accidental));
        CNoteScene scene(kMiddleLine, c.accidental);
        EXPECT_EQ(scene.note->GetMainCommand(&accidentalRect), c.main);
        EXPECT_EQ(scene.note->GetSubCommand1(&accidentalRect), c.sub1);
        EXPECT_EQ(scene.note->GetSubCommand2(&accidentalRect), 0);
        EXPECT_EQ(scene.note->GetSubCommand3(&accidentalRect), 0);
        EXPECT_EQ(scene.note->GetSubCommand4(&accidentalRect), 0);
        // The head stands for its stem.
        EXPECT_EQ(scene.note->GetMainCommand(nullptr), 16403);
    }

    CNoteScene scene(kMiddleLine);
    for (int head = 0; head < 6; ++head) {
        scene.note->SetParamDirect(COpNoteParam::ptNotehead, head);
        EXPECT_EQ(scene.note->GetSubCommand4(nullptr), 16568 + head);
    }
    scene.note->SetParamDirect(COpNoteParam::ptNotehead, 6);
    EXPECT_EQ(scene.note->GetSubCommand4(nullptr), 0);
    scene.stem->SetNumDotsDirect(2);
    EXPECT_EQ(scene.note->GetSubCommand3(nullptr), 16433);
}

TEST(NoteChunkTest, AccidentalSizesAndLedgerWidths) {
    struct Case {
        unsigned char accidental;
        int a, b, c;
    } cases[] = {
        {0x08, 3, 3, 3}, {0x0C, 3, 3, 6}, {0x84, 3, 3, 6}, {0x20, 4, 2, 3}, {0x24, 4, 3, 6}, {0x30, 4, 2, 6},
        {0x34, 4, 3, 8}, {0x80, 3, 3, 4}, {0xC0, 1, 1, 4}, {0xC4, 1, 1, 6}, {0x00, 0, 0, 0}, {0x04, 0, 0, 0},
    };
    for (const Case& c : cases) {
        CNoteChunk note(1, kMiddleLine, c.accidental);
        int a = -1, b = -1, w = -1;
        note.GetAccidentalSizes(a, b, w);
        EXPECT_EQ(a, c.a) << int(c.accidental);
        EXPECT_EQ(b, c.b) << int(c.accidental);
        EXPECT_EQ(w, c.c) << int(c.accidental);
    }
    EXPECT_EQ(CNoteChunk::GetLedgerWidth(609, nhwGrace), 456);
    EXPECT_EQ(CNoteChunk::GetLedgerWidth(609, nhwWide), 1065);
    EXPECT_EQ(CNoteChunk::GetLedgerWidth(609, nhwNormal), 913);
}

// A 'note' record's contents as a file of the version stores it.
Bytes NoteRecordContents(unsigned short version, uint32_t stemId, int32_t pitch, uint8_t accidental, int8_t music,
                         int8_t musicAccidental, uint8_t midi, const std::vector<uint32_t>& links, uint8_t velocity,
                         uint8_t head) {
    Bytes out = Concat({U32(stemId), U32(static_cast<uint32_t>(pitch)), U8(accidental), U8(static_cast<uint8_t>(music)),
                        U8(static_cast<uint8_t>(musicAccidental))});
    if (version >= 579)
        out.push_back(midi);
    out = Concat({out, U16(static_cast<uint32_t>(links.size()))});
    for (uint32_t id : links)
        out = Concat({out, U32(id)});
    return Concat({out, U8(velocity), U8(head), U16(3), U32(10), U32(30), U32(20), U32(40)});
}

std::unique_ptr<CNoteChunk> LoadNote(unsigned short version, const Bytes& contents, bool* damaged = nullptr) {
    CByteStream stream(Concat({FileHeader(version), Record(CNoteChunk::kTag, 7, contents)}), true);
    CENFLoader& loader = stream.Loader();
    loader.SetPosition(loader.GetPosition() + 10);
    loader.SetRecordEnd(loader.GetLength());
    auto note = std::make_unique<CNoteChunk>(7);
    note->Load(loader);
    if (damaged)
        *damaged = loader.HasError();
    else
        EXPECT_FALSE(loader.HasError());
    EXPECT_EQ(loader.GetPosition(), loader.GetLength()) << "the reader must take exactly the record";
    return note;
}

TEST(NoteChunkTest, RecordFieldsAndTheStoredMidiPitchFromVersion579) {
    for (unsigned short version : {512, 578, 579, 586}) {
        SCOPED_TRACE(version);
        auto note =
            LoadNote(version, NoteRecordContents(version, 30, 0x287FFB, 0x84, -3, -1, 0xF0, {1, 2, 3, 4}, 200, 4));
        EXPECT_EQ(note->GetStemID_Load(), 30u);
        EXPECT_EQ(note->GetPitch(), 0x287FFB);
        EXPECT_EQ(note->GetAccidental(), 0x84);
        EXPECT_EQ(note->GetMusicPitch(), -3);
        EXPECT_EQ(note->GetMusicAccidental(), -1);
        EXPECT_EQ(note->GetStoredMidiPitch(), version >= 579 ? -16 : 0);
        EXPECT_EQ(note->GetLoadIDLists()[CNoteChunk::llLinks], (std::vector<unsigned>{1, 2, 3, 4}));
        EXPECT_EQ(note->GetBaseVelocity(), 200);
        EXPECT_EQ(note->GetNotehead(), 4);
        EXPECT_EQ(note->GetRecogRect().m_nPage, 3);
        EXPECT_EQ(note->GetRecogRect().m_rect, CRect(10, 20, 30, 40));
    }
}

TEST(NoteChunkTest, LinkListsOfOtherLengthsAreCutOrFilledToFourSlots) {
    auto shorter = LoadNote(586, NoteRecordContents(586, 30, kMiddleLine, 0, 0, 0, 0, {9}, 85, 0));
    EXPECT_EQ(shorter->GetLoadIDLists()[CNoteChunk::llLinks], (std::vector<unsigned>{9, 0, 0, 0}));
    auto longer = LoadNote(586, NoteRecordContents(586, 30, kMiddleLine, 0, 0, 0, 0, {1, 2, 3, 4, 5, 6}, 85, 0));
    EXPECT_EQ(longer->GetLoadIDLists()[CNoteChunk::llLinks], (std::vector<unsigned>{1, 2, 3, 4}));

    // A count of ids beyond the record is damage.
    Bytes contents = NoteRecordContents(586, 30, kMiddleLine, 0, 0, 0, 0, {}, 85, 0);
    contents[12] = 0x40; // 16384 ids
    bool damaged = false;
    LoadNote(586, Bytes(contents.begin(), contents.begin() + 14), &damaged);
    EXPECT_TRUE(damaged);
}

// A staff pitch is a 16-bit step under the staff-relation bits; stems and beams multiply it by 256, so anything
// else in a file is damage rather than a pitch.
TEST(NoteChunkTest, PitchesOutsideTheStaffStepsAreDamage) {
    const struct {
        int32_t pitch;
        bool damaged;
    } cases[] = {
        {kMiddleLine, false}, {0x10000, false}, {0x2FFFFF, false}, {0, false},
        {-5, true},           {0x857F03, true}, {0x300000, true},  {INT32_MIN, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pitch);
        bool damaged = false;
        LoadNote(586, NoteRecordContents(586, 30, c.pitch, 0, 0, 0, 0, {}, 85, 0), &damaged);
        EXPECT_EQ(damaged, c.damaged);
    }
}

TEST(NoteChunkTest, SavingWritesTheCurrentMidiPitchAndEmptyLinks) {
    CNoteScene scene(kMiddleLine, 0x84);
    scene.note->SetBaseVelocityDirect(77);
    scene.note->SetParamDirect(COpNoteParam::ptNotehead, 1);
    scene.note->SetRecogRect(CRecogRect(3, CRect(10, 20, 30, 40)));
    CENFSaver saver(CString(""));
    scene.note->Save(saver, false);
    const Bytes expected =
        Record(CNoteChunk::kTag, 5, NoteRecordContents(586, 4, kMiddleLine, 0x84, 0, 0, 71, {0, 0, 0, 0}, 77, 1));
    EXPECT_EQ(nvtest::SavedBytes(saver), expected);

    // A copy for the clipboard carries the letter and alteration in force.
    scene.event->GetAccidentalsAfter().SetForLetter(41, -1);
    CENFSaver clip(CString(""));
    scene.note->Save(clip, true);
    const Bytes copied =
        Record(CNoteChunk::kTag, 5, NoteRecordContents(586, 4, kMiddleLine, 0x84, 41, -1, 70, {0, 0, 0, 0}, 77, 1));
    EXPECT_EQ(nvtest::SavedBytes(clip), copied);
}

} // namespace
} // namespace note_chunk_test
} // namespace nv
