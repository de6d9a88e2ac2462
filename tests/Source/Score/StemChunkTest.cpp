// Stems: the chord's note list, the articulation record, the head sides, the commands and the 'stem' record with
// its version gates and its links to the notes when a file is read.
#include "Source/Score/StemChunk.h"

#include "Source/IO/ENFLoader.h"
#include "Source/IO/ENFSaver.h"
#include "Source/Mac/MacMFC/Settings/PropertiesOwner.h"
#include "Source/Score/BeamChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/NoteChunk.h"
#include "Source/Score/Pagging/StaffRect.h"
#include "Source/Score/RestChunk.h"
#include "Source/Score/VerticalEvent.h"
#include "tests/Source/Score/MeasureTestUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace nv {
namespace stem_chunk_test {
namespace {

using nvtest::Bytes;
using nvtest::CByteStream;
using nvtest::CLoadedMeasures;
using nvtest::Concat;
using nvtest::FileHeader;
using nvtest::MeasureContents;
using nvtest::Record;
using nvtest::U16;
using nvtest::U32;
using nvtest::U8;
using nvtest::VerticalEventContents;

// Staff pitches of the own staff under a treble clef: the bottom line is E4, middle C lies one step below the
// first ledger line under the staff.
constexpr int kC4 = 0x87FFE;
constexpr int kD4 = 0x87FFF;
// Pitches count staff steps, not semitones: F4 is one above E4, and B4 on the middle line is four
// above it. The bits over the lower 16 tell the staff.
constexpr int kE4 = 0x88000;
constexpr int kF4 = 0x88001;
constexpr int kG4 = 0x88002;
constexpr int kB4 = 0x88004;

// A vertical event in a measure with a stem in slot 0.
struct CChord {
    // The measure has ID 1, the event 2 and the stem 3. The record tests write these numbers into
    // their expected bytes, so they must not change on their own.
    explicit CChord(ENF_DURATION duration = ENF_DURATION_QUARTER, int dots = 0) : measure(1) {
        event = new CVerticalEventChunk(2);
        measure.InsertChunk(event);
        stem = new CStemChunk(3, duration, dots);
        int slot = 0;
        event->InsertStem(stem, slot);
    }
    // IDs are handed out in the order of the calls, from 10 up, not in the order of pitch. The
    // first note added is 10 even if it ends up on top of the chord.
    CNoteChunk* Add(int pitch, unsigned char accidental = ACC_NONE) {
        auto* note = new CNoteChunk(nextId++, pitch, accidental);
        EXPECT_TRUE(note->InsertSelf(stem));
        return note;
    }
    std::vector<int> Pitches() const {
        std::vector<int> out;
        for (const CNoteChunk* note : stem->GetNotes())
            out.push_back(note->GetPitch());
        return out;
    }
    // Read from the lowest note to the highest; true means the head lies left of the stem.
    std::vector<bool> Sides() const {
        std::vector<bool> out;
        for (const CNoteChunk* note : stem->GetNotes())
            out.push_back(note->GetSide());
        return out;
    }

    CMeasure measure;
    CVerticalEventChunk* event = nullptr;
    CStemChunk* stem = nullptr;
    unsigned nextId = 10;
};

using nvtest::SavedRecords;

// The duration part of a 'stem' record: event 2, voice 0, no permanent voice, a quarter, no dots, priority 1,
// no fermata, fermata value 50, shown, no recognition rectangle.
Bytes DurationPart(uint32_t eventId = 2, uint8_t voice = 0) {
    // The draw priority of 1 is a fixed byte here, so a stem compared with this whole part has to
    // be given that priority first.
    return Concat({U32(eventId), U8(voice), U8(0xFF), U16(4), U8(0), U8(1), U8(0), U8(50), U8(0), U16(0xFFFF)});
}

// The rest of a 'stem' record as a file of the version stores it: articulation bytes 0-8, byte 9 (513 on), bytes
// 12, 10, 11, bytes 13 and 14 (517 on), the length, the half-beam direction (519 on), note ids and span ids.
Bytes StemTail(unsigned short version, const std::vector<int8_t>& art, int32_t length, uint8_t halfBeam,
               const std::vector<uint32_t>& notes, const std::vector<uint32_t>& spans = {}) {
    // The list must have 15 entries, indexed by articulation byte, whatever the version; bytes
    // that the version does not store are simply not written.
    Bytes out;
    for (int i = 0; i <= 8; ++i)
        out.push_back(static_cast<uint8_t>(art[static_cast<size_t>(i)]));
    if (version >= 513)
        out.push_back(static_cast<uint8_t>(art[9]));
    // The stored order differs from the index order: byte 12 comes before 10 and 11.
    for (int i : {12, 10, 11})
        out.push_back(static_cast<uint8_t>(art[static_cast<size_t>(i)]));
    if (version >= 517)
        for (int i : {13, 14})
            out.push_back(static_cast<uint8_t>(art[static_cast<size_t>(i)]));
    // The length is signed and is stored as its 32-bit two's complement, so a downward stem of
    // -1792 goes through the cast unchanged.
    out = Concat({out, U32(static_cast<uint32_t>(length))});
    if (version >= 519)
        out.push_back(halfBeam);
    out = Concat({out, U16(static_cast<uint32_t>(notes.size()))});
    for (uint32_t id : notes)
        out = Concat({out, U32(id)});
    // The count of spans is written even when it is 0, so a record without spans still ends in two
    // bytes after the note IDs.
    out = Concat({out, U16(static_cast<uint32_t>(spans.size()))});
    for (uint32_t id : spans)
        out = Concat({out, U32(id)});
    return out;
}

// A 'note' record's contents of the current version: stem, pitch, no accidental, music pitch and accidental 0,
// stored MIDI pitch, four empty links, velocity 85, notehead 0, no recognition rectangle.
Bytes NoteContents(uint32_t stemId, int32_t pitch, uint8_t midi = 0) {
    // The MIDI pitch is a stored byte of its own beside the staff pitch. Files that are just
    // loaded may leave it at 0, but bytes compared with saved ones need the real value, such as 60
    // for C4.
    return Concat({U32(stemId), U32(static_cast<uint32_t>(pitch)), U8(0), U8(0), U8(0), U8(midi), U16(4), U32(0),
                   U32(0), U32(0), U32(0), U8(85), U8(0), U16(0xFFFF)});
}

// Reads one record with the object the factory would make and checks that the reader took exactly the record.
template <class T> std::unique_ptr<T> LoadOne(unsigned short version, unsigned tag, const Bytes& contents) {
    CByteStream stream(Concat({FileHeader(version), Record(tag, 7, contents)}), true);
    CENFLoader& loader = stream.Loader();
    // Load starts at the contents, so the header in front of them is stepped over first.
    loader.SetPosition(loader.GetPosition() + 10);
    // The record is the last thing in the stream, so its end is the stream's end. A reader that
    // takes a field too many or too few for the version shows up in the position check below.
    loader.SetRecordEnd(loader.GetLength());
    auto object = std::make_unique<T>(7);
    object->Load(loader);
    EXPECT_FALSE(loader.HasError());
    EXPECT_EQ(loader.GetPosition(), loader.GetLength()) << "the reader must take exactly the record";
    return object;
}

// --- note list ---

TEST(StemChunkTest, WhichToolsAndCommandsCanActOnAStem) {
    // Modes are bits and can be combined, as the hidden-symbols row and the last row do.
    constexpr unsigned kInsert = 0x10, kDelete = 0x40, kSelect = 0x100, kVoice = 0x400, kHidden = 0x10000;
    struct Case {
        unsigned mode;
        int command;
        int extra;
        int dots;
        bool realizable;
    };
    // A dot may be added up to the sixth: with 5 dots command 16432 is possible, with 6 it is not.
    // The rest command 16422 is refused under the insert tool and under none of the note tools
    // listed alone, yet passes when delete and change-voice are set together.
    const Case cases[] = {
        {0, 0, 1, 0, true},                 // forced
        {0, 0, 0, 0, false},                // no tool
        {kSelect, 0, 0, 0, true},           // the select tool
        {kVoice, 0, 0, 0, true},            // the change-voice tool
        {kInsert, 16403, 0, 0, true},       // a note value
        {kInsert, 16434, 0, 0, true},       // a mark any stem takes
        {kInsert, 16432, 0, 5, true},       // one dot more
        {kInsert, 16432, 0, 6, false},      // no seventh dot
        {kInsert | kHidden, 0, 0, 0, true}, // hidden-symbols mode without a command
        {kInsert, 16422, 0, 0, false},      // a rest command
        {kDelete, 0, 0, 0, true},           // the bare delete tool
        {kDelete, 16409, 0, 0, false},      // only 2/1 to 1/128 are taken off
        {kDelete, 16433, 0, 0, false},      // no dots to take off
        {kDelete, 16433, 0, 2, true},
        {kDelete | kVoice, 16422, 0, 0, true}, // the closing rule
    };
    for (const Case& c : cases) {
        CStemChunk stem(1, ENF_DURATION_QUARTER, c.dots);
        EXPECT_EQ(stem.IsOperationRealizable(nullptr, c.mode, c.command, c.extra), c.realizable)
            << std::hex << c.mode << std::dec << " " << c.command << " dots " << c.dots;
    }
}

TEST(StemChunkTest, NotesAreHeldInPitchOrderWhateverOrderTheyCameIn) {
    CChord chord;
    // The notes come in as E, C, G, so neither the first nor the last one added sits where
    // insertion order would put it.
    CNoteChunk* e = chord.Add(kE4);
    CNoteChunk* c = chord.Add(kC4);
    CNoteChunk* g = chord.Add(kG4);
    EXPECT_EQ(chord.Pitches(), (std::vector<int>{kC4, kE4, kG4}));
    EXPECT_EQ(chord.stem->GetFirstNote(), c);
    EXPECT_EQ(chord.stem->GetLastNote(), g);
    // Null asks for the start of the list, which lets a loop begin without a special case; the
    // highest note is followed by null.
    EXPECT_EQ(chord.stem->GetNextNote(nullptr), c);
    EXPECT_EQ(chord.stem->GetNextNote(c), e);
    EXPECT_EQ(chord.stem->GetNextNote(g), nullptr);
    EXPECT_EQ(chord.stem->GetHiPitch(), kG4);
    EXPECT_EQ(chord.stem->GetLoPitch(), kC4);
    // The middle is taken between the outer pitches, not from the list: two steps either side of
    // E4 give E4.
    EXPECT_EQ(chord.stem->GetMiddlePitch(), (kC4 + kG4) / 2);
    EXPECT_EQ(chord.stem->GetNotes().GetPosNum(e), 1);
    EXPECT_EQ(chord.stem->GetNotes().GetNoteOnPos(2), g);
    EXPECT_EQ(chord.stem->GetNotes().GetNoteOnPos(3), nullptr);
    EXPECT_EQ(chord.stem->FindNote(kE4), e);
    // The lookup compares the whole pitch including its staff bits, so the bare step 0x8000 does
    // not find E4 at 0x88000.
    EXPECT_EQ(chord.stem->FindNote(kE4 & 0xFFFF), nullptr);
    EXPECT_EQ(chord.stem->FindSubChunkByID(e->GetID()), e);
    EXPECT_EQ(chord.event->GetNumberNotes(), 3);
    EXPECT_TRUE(chord.stem->HasContents());

    // A re-pitched note moves to its place.
    c->ChangePitchDirect(kB4, false);
    // C4 raised to B4 goes from the bottom of the list to the top, and the cached highest pitch
    // follows.
    EXPECT_EQ(chord.Pitches(), (std::vector<int>{kE4, kG4, kB4}));
    EXPECT_EQ(chord.stem->GetHiPitch(), kB4);
}

TEST(StemChunkTest, RemovingTheLastNoteKeepsTheLastHighestAndLowestPitch) {
    CChord chord;
    CNoteChunk* c = chord.Add(kC4);
    CNoteChunk* g = chord.Add(kG4);
    // While a note remains, the range shrinks to what is left: without G4 both limits are C4.
    g->RemoveSelf();
    EXPECT_EQ(chord.stem->GetHiPitch(), kC4);
    EXPECT_EQ(chord.stem->GetLoPitch(), kC4);
    c->RemoveSelf();
    EXPECT_EQ(chord.stem->GetNumNotes(), 0);
    EXPECT_FALSE(chord.stem->HasContents());
    // An emptied stem still answers with its last range, so these pitches do not tell whether it
    // has notes; HasContents or GetNumNotes does.
    EXPECT_EQ(chord.stem->GetHiPitch(), kC4);
    EXPECT_EQ(chord.stem->GetLoPitch(), kC4);
}

TEST(StemChunkTest, ANoteBelongsToOneStemAtATime) {
    CChord chord;
    CNoteChunk* note = chord.Add(kC4);
    // Asking again changes nothing: the stem is already the parent.
    EXPECT_FALSE(note->InsertSelf(chord.stem));
    // InsertNote answers true for a note the stem already holds, where InsertSelf answered false,
    // but neither adds it a second time.
    EXPECT_TRUE(chord.stem->InsertNote(note));
    EXPECT_EQ(chord.stem->GetNumNotes(), 1);

    auto* other = new CStemChunk(4, ENF_DURATION_HALF, 0);
    int slot = 1;
    ASSERT_TRUE(chord.event->InsertStem(other, slot));
    // Joining another stem takes the note out of the old one first, so the two counts change
    // together from 1 and 0 to 0 and 1.
    EXPECT_TRUE(note->InsertSelf(other));
    EXPECT_EQ(chord.stem->GetNumNotes(), 0);
    EXPECT_EQ(other->GetNumNotes(), 1);
    EXPECT_EQ(note->GetParent(), other);

    // Only notes join a stem; rests take none.
    CRestChunk rest(5);
    // Both ways of joining are refused, and the refusal must leave the note with the stem that had
    // it.
    EXPECT_FALSE(rest.InsertNote(note));
    EXPECT_FALSE(note->InsertSelf(&rest));
    EXPECT_EQ(note->GetParent(), other);
    EXPECT_EQ(other->GetNumNotes(), 1);

    // A note deleted directly leaves its stem's list.
    delete note;
    // The note's destructor has to unlink it; otherwise the stem would keep a pointer to freed
    // memory.
    EXPECT_EQ(other->GetNumNotes(), 0);
}

// --- articulation record ---

TEST(StemChunkTest, ANewArticulationRecordTakesItsPercentagesFromTheSettings) {
    // Built without the settings made below, the record starts with 50, 30 and 15 percent in bytes
    // 10, 11 and 12 and with 0 elsewhere.
    const CStemArticulation plain;
    for (int i = 0; i < CStemArticulation::kNumBytes; ++i) {
        const int expected = i == 10 ? 50 : i == 11 ? 30 : i == 12 ? 15 : 0;
        EXPECT_EQ(plain.Get(i), expected) << "byte " << i;
    }
    // An index before or after the 15 bytes reads as 0 instead of reaching outside the record.
    EXPECT_EQ(plain.Get(-1), 0);
    EXPECT_EQ(plain.Get(15), 0);

    IPropertiesOwner application;
    application.InitializeHiddenProperties(false);
    application.CreateItem_int(1068, false, 0x80 | 40); // staccato not played
    application.CreateItem_int(1064, false, 25);
    application.CreateItem_int(1065, false, 10);
    IPropertiesOwner* old = CGProperties::getInstance();
    // getInstance returns a reference, so assigning to it swaps the settings for the whole
    // program. The record and the stem have to be built between the swap and the restore, because
    // they read the percentages in their constructors.
    CGProperties::getInstance() = &application;
    const CStemArticulation configured;
    CStemChunk stem(1);
    // Restored before any expectation runs, so the global does not keep pointing at this local
    // object when the test ends.
    CGProperties::getInstance() = old;
    // The top bit marks a staccato that is not played: 0x80 | 40 is 0xA8. The record holds it as a
    // signed byte, -88, while GetParam below answers with the unsigned 168.
    EXPECT_EQ(configured.Get(CStemArticulation::kStaccatoLength), static_cast<signed char>(0xA8));
    EXPECT_EQ(configured.Get(CStemArticulation::kTenutoLength), 25);
    EXPECT_EQ(configured.Get(CStemArticulation::kAccentStrength), 10);
    EXPECT_EQ(stem.GetArticulation(), configured);
    EXPECT_EQ(stem.GetParam(STEM_PARAM_STACCATO_LENGTH), 0xA8);
}

TEST(StemChunkTest, TopAndBottomMarksAreTheNegativeAndPositivePlacements) {
    using A = CStemArticulation;
    // The sign carries the side: negative above, positive below. Sforzando is the exception, a
    // positive value that counts as above, and tremolo strokes and ornament accidentals count for
    // neither, even though 0x80 is negative as a signed byte.
    struct Case {
        const char* name;
        int byte;
        signed char value;
        bool top, bottom;
    } cases[] = {
        {"staccato above", A::kStaccato, -1, true, false},
        {"inverted mordent below", A::kInvertedMordent, 1, false, true},
        {"down-bow", A::kBowing, -1, true, false},
        {"sforzando", A::kSforzando, 2, true, false},
        {"tremolo strokes count for neither side", A::kTremoloStrokes, 3, false, false},
        {"ornament accidental", A::kOrnamentAbove, static_cast<signed char>(0x80), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        A record;
        record.Set(c.byte, c.value);
        EXPECT_EQ(record.HasTopArticulation(), c.top);
        EXPECT_EQ(record.HasBottomArticulation(), c.bottom);
        // Each removal works on its own copy, so it can be checked that taking the marks off one
        // side leaves the other side as it was.
        A top = record;
        top.RemoveTopArticulation();
        EXPECT_FALSE(top.HasTopArticulation());
        EXPECT_EQ(top.HasBottomArticulation(), c.bottom);
        A bottom = record;
        bottom.RemoveBottomArticulation();
        EXPECT_FALSE(bottom.HasBottomArticulation());
        EXPECT_EQ(bottom.HasTopArticulation(), c.top);
    }

    // The stem counts its fermata on either side too.
    CStemChunk stem(1);
    EXPECT_FALSE(stem.HasTopArticulation());
    // The fermata is kept outside the articulation record but follows the same signs, -1 above and
    // 1 below.
    stem.SetFermataDirect(-1);
    EXPECT_TRUE(stem.HasTopArticulation());
    EXPECT_FALSE(stem.HasBottomArticulation());
    stem.SetFermataDirect(1);
    EXPECT_TRUE(stem.HasBottomArticulation());
}

TEST(StemChunkTest, InsertingAMarkChangesItsByte) {
    using A = CStemArticulation;
    // For marks that can go on either side the flag decides the sign. Strokes, bowings and
    // sforzandi ignore it, since their byte already tells which mark it is: 4 for four strokes, -1
    // for a down-bow and -2 for an up-bow.
    struct Case {
        ArticulationType type;
        bool above;
        int byte;
        signed char value;
    } cases[] = {
        {atStaccato, true, A::kStaccato, -1},
        {atTenuto, false, A::kTenuto, 1},
        {atAccent, true, A::kAccent, -1},
        {atSoftAccent, false, A::kSoftAccent, 1},
        {atTremolo1, true, A::kTremoloStrokes, 1},
        {atTremolo4, false, A::kTremoloStrokes, 4},
        {atDownBow, false, A::kBowing, -1},
        {atUpBow, true, A::kBowing, -2},
        {atSforzando, true, A::kSforzando, 2},
        {atSforzato, true, A::kSforzando, 1},
        {atTurn, false, A::kTurn, 1},
        {atMordent, true, A::kMordent, -1},
        {atInvertedMordent, true, A::kInvertedMordent, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        A record;
        A expected;
        // The expected record differs from a new one in a single byte, so comparing whole records
        // also catches an insertion that touches another byte.
        expected.Set(c.byte, c.value);
        record.Insert(c.type, c.above);
        EXPECT_EQ(record, expected);
    }

    // An unknown type changes nothing.
    A record;
    record.Insert(static_cast<ArticulationType>(16), true);
    EXPECT_EQ(record, A());
}

TEST(StemChunkTest, ATurnReplacesAMordentAndItsAccidentals) {
    CChord chord;
    CStemArticulation record;
    record.Set(CStemArticulation::kMordent, -1);
    record.Set(CStemArticulation::kInvertedMordent, 1);
    record.Set(CStemArticulation::kOrnamentAbove, static_cast<signed char>(ACC_SHARP));
    record.Set(CStemArticulation::kOrnamentBelow, ACC_FLAT);
    record.Set(CStemArticulation::kStaccato, 1);
    chord.stem->SetArticulationDirect(record);

    // Called with a null operator, the change is made without an undo step.
    chord.stem->InsertArticulation(nullptr, atTurn, true);
    CStemArticulation expected;
    expected.Set(CStemArticulation::kTurn, -1);
    // The staccato is not an ornament and survives, while both mordents and both accidentals are
    // back at 0.
    expected.Set(CStemArticulation::kStaccato, 1);
    EXPECT_EQ(chord.stem->GetArticulation(), expected);
}

// --- length, direction, sides ---

TEST(StemChunkTest, ANewStemPointsUpUnlessItIsAWholeNoteOrLonger) {
    // An upward stem starts 1792 long, seven steps of 256. Length 0 counts as down, which is why a
    // breve or a whole note reports down without having a stem.
    struct Case {
        ENF_DURATION duration;
        int length;
        bool down;
    } cases[] = {
        {ENF_DURATION_BREVE, 0, true},       {ENF_DURATION_WHOLE, 0, true},     {ENF_DURATION_HALF, 1792, false},
        {ENF_DURATION_QUARTER, 1792, false}, {ENF_DURATION_128TH, 1792, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.duration);
        CStemChunk stem(1, c.duration, 0);
        EXPECT_EQ(stem.GetStemLength(), c.length);
        EXPECT_EQ(stem.IsStemDown(), c.down);
        EXPECT_EQ(stem.GetBeamLength(), CStemChunk::kNoBeamLength);
    }

    // A whole note counts as down whatever its length says, and has no height.
    CStemChunk whole(1, ENF_DURATION_WHOLE, 0);
    // An upward length set on a whole note must not turn it: the note value is looked at before
    // the sign of the length.
    whole.SetStemLengthDirect(1792);
    EXPECT_TRUE(whole.IsStemDown());
    EXPECT_EQ(whole.GetHeight(), 0);
    EXPECT_EQ(whole.GetNaturalHeight(), 0);
}

TEST(StemChunkTest, EndsOfTheStemFollowItsDirection) {
    CChord up;
    up.Add(kE4);
    up.Add(kB4);
    // An upward stem grows from the highest note, so its tip is B4 plus 1792, and its lower end is
    // the lowest head, E4. The flag in the argument makes no difference for a stem without a beam.
    EXPECT_EQ(up.stem->GetUpEnd(false), kB4 * 256 + 1792);
    EXPECT_EQ(up.stem->GetDownEnd(false), kE4 * 256);
    EXPECT_EQ(up.stem->GetUpEnd(true), kB4 * 256 + 1792);
    EXPECT_EQ(up.stem->GetDownEnd(true), kE4 * 256);
    EXPECT_EQ(up.stem->GetEndPitchExNormal(), kB4 * 256 + 1792);

    CChord down;
    down.Add(kE4);
    down.Add(kB4);
    down.stem->SetStemLengthDirect(-1792);
    EXPECT_TRUE(down.stem->IsStemDown());
    EXPECT_EQ(down.stem->GetUpEnd(false), kB4 * 256);
    // Turned down, the stem grows from the lowest note instead: the tip is E4 minus 1792, and the
    // upper end is the head on B4.
    EXPECT_EQ(down.stem->GetDownEnd(false), kE4 * 256 - 1792);
    EXPECT_EQ(down.stem->GetDownEnd(true), kE4 * 256 - 1792);
    EXPECT_EQ(down.stem->GetEndPitchExNormal(), kE4 * 256 - 1792);
}

TEST(StemChunkTest, SecondsAlternateSidesFromTheRootOfTheStem) {
    // The walk begins at the note farthest from the tip, the lowest of an upward stem and the
    // highest of a downward one. That note takes the normal side, left for up and right for down,
    // and a head a step away from its neighbour changes sides. For E F G down: G right, F left, E
    // right.
    struct Case {
        const char* name;
        std::vector<int> pitches; // ascending
        bool down;
        std::vector<bool> left; // per note, ascending
        bool displaced;
    } cases[] = {
        {"up C D E", {kC4, kD4, kE4}, false, {true, false, true}, true},
        {"up C D E F", {kC4, kD4, kE4, kF4}, false, {true, false, true, false}, true},
        {"down E F G (from the top G, F, E)", {kE4, kF4, kG4}, true, {false, true, false}, true},
        {"up thirds", {kC4, kE4, kG4}, false, {true, true, true}, false},
        {"down thirds", {kC4, kE4, kG4}, true, {false, false, false}, false},
        {"a unison", {kE4, kE4}, false, {true, false}, true},
        {"the same step on two staves", {kE4, kE4 - 0x80000 + 0x200000}, false, {true, true}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CChord chord;
        // The direction is set before the notes are added, so the heads are arranged from the
        // right end of the chord as they come in.
        if (c.down)
            chord.stem->SetStemLengthDirect(-1792);
        for (int pitch : c.pitches)
            chord.Add(pitch);
        EXPECT_EQ(chord.Sides(), c.left);
        EXPECT_EQ(chord.stem->IsDisplaced(), c.displaced);
    }
}

// Recognition and the import of old files set notes up without the stem's bookkeeping; afterwards the event has
// every stem arrange its heads again.
TEST(StemChunkTest, AfterRecognitionTheEventsStemsArrangeTheirHeadsAgain) {
    CChord chord;
    for (int pitch : {kC4, kD4, kE4})
        chord.Add(pitch);
    // For C D E on an upward stem this is left, right, left, so forcing them all to the left puts
    // the middle head wrong.
    const std::vector<bool> arranged = chord.Sides();
    for (CNoteChunk* note : chord.stem->GetNotes())
        note->SetSideDirect(true);
    // Makes sure the sides really were disturbed; otherwise the check after the recalculation
    // would pass without it doing anything.
    ASSERT_NE(chord.Sides(), arranged);
    chord.event->PostRecogRecalculation();
    EXPECT_EQ(chord.Sides(), arranged);
    EXPECT_EQ(chord.stem->GetHiPitch(), kE4);
    EXPECT_EQ(chord.stem->GetLoPitch(), kC4);
}

TEST(StemChunkTest, SideRangesHoldEachStaffsHeadsOnEachSide) {
    CChord chord;
    chord.Add(kC4);
    chord.Add(kD4);
    chord.Add(0x200000 | 0x8004); // the middle line of the staff above
    // The answer leaves out the staff bits: C4, 0x87FFE, reads as 0x7FFE within its own staff.
    EXPECT_EQ(chord.stem->GetSideHighest(CStemChunk::ssOwn, true), 0x7FFE);
    EXPECT_EQ(chord.stem->GetSideLowest(CStemChunk::ssOwn, true), 0x7FFE);
    EXPECT_EQ(chord.stem->GetSideHighest(CStemChunk::ssOwn, false), 0x7FFF);
    EXPECT_EQ(chord.stem->GetSideHighest(CStemChunk::ssAbove, true), 0x8004);
    EXPECT_FALSE(chord.stem->HasNotesOnSide(CStemChunk::ssBelow, true));
    // A side without heads answers 0 as its highest and INT_MAX as its lowest, the opposite
    // extremes. Neither is a pitch, so HasNotesOnSide has to be asked first.
    EXPECT_EQ(chord.stem->GetSideHighest(CStemChunk::ssBelow, true), 0);
    EXPECT_EQ(chord.stem->GetSideLowest(CStemChunk::ssBelow, true), INT_MAX);
    EXPECT_TRUE(chord.stem->HasNotesOnSide(false));

    // The head right of the stem is drawn a head further when the chord has heads left of it.
    chord.stem->SetHorizontalShift(2);
    // The head on the left is moved by the shift alone, 2; the one on the right stands 4 further,
    // at 6.
    EXPECT_EQ(chord.stem->GetNotes().GetNoteOnPos(0)->GetDrawingOffsetLeft(), 2);
    EXPECT_EQ(chord.stem->GetNotes().GetNoteOnPos(1)->GetDrawingOffsetLeft(), 6);

    // With notes on its own staff and on the one above, the chord is neither at home nor visiting:
    // both answers need all of its notes on one side.
    EXPECT_FALSE(chord.stem->IsNotVisiting());
    EXPECT_FALSE(chord.stem->IsVisitingUp());
    CChord above;
    above.Add(0x200000 | 0x8004);
    above.Add(0x200000 | 0x8006);
    EXPECT_TRUE(above.stem->IsVisitingUp());
    EXPECT_FALSE(above.stem->IsVisitingDown());
    CChord own;
    own.Add(kC4);
    EXPECT_TRUE(own.stem->IsNotVisiting());
}

// --- commands and parameters ---

TEST(StemChunkTest, CommandsOfTheAreasAboveAndBelowAndOfTheStem) {
    using A = CStemArticulation;
    // The rectangle's flags tell which area is asked about. Null in its place asks about the stem
    // itself, as the later checks do.
    CStaffRect aboveRect;
    CStaffRect belowRect;
    aboveRect.SetFlags(CStemChunk::kAreaAbove);
    belowRect.SetFlags(CStemChunk::kAreaBelow);
    CStaffRect* above = &aboveRect;
    CStaffRect* below = &belowRect;

    // Rows with two marks set the one of lower rank first, so the command reported shows the
    // ranking and not the order of insertion. The fermata takes part from outside the record: it
    // yields to a bowing but goes ahead of a sforzando.
    struct Case {
        const char* name;
        std::vector<std::pair<int, signed char>> marks;
        signed char fermata;
        int aboveCommand, belowCommand;
    } cases[] = {
        {"nothing", {}, 0, 0, 0},
        {"staccato before accent", {{A::kAccent, -1}, {A::kStaccato, -1}}, 0, 16434, 0},
        {"tenuto before accent", {{A::kAccent, -1}, {A::kTenuto, -1}}, 0, 16435, 0},
        {"accent below", {{A::kAccent, 1}}, 0, 0, 16437},
        {"soft accent", {{A::kSoftAccent, -1}}, 0, 16438, 0},
        {"mordent before turn", {{A::kTurn, 1}, {A::kMordent, 1}}, 0, 0, 16441},
        {"inverted mordent", {{A::kInvertedMordent, -1}}, 0, 16442, 0},
        {"turn below", {{A::kTurn, 1}}, 0, 0, 16548},
        {"up-bow", {{A::kBowing, -2}}, 0, 16550, 0},
        {"down-bow before fermata", {{A::kBowing, -1}}, -1, 16549, 0},
        {"fermata above before sforzando", {{A::kSforzando, 1}}, -1, 16439, 0},
        {"sf", {{A::kSforzando, 1}}, 0, 16516, 0},
        {"sfz", {{A::kSforzando, 2}}, 0, 16517, 0},
        {"fermata below", {}, 1, 0, 16439},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CStemChunk stem(1);
        A record;
        for (const auto& [byte, value] : c.marks)
            record.Set(byte, value);
        stem.SetArticulationDirect(record);
        stem.SetFermataDirect(c.fermata);
        EXPECT_EQ(stem.GetMainCommand(above), c.aboveCommand);
        EXPECT_EQ(stem.GetMainCommand(below), c.belowCommand);
    }

    for (int duration = 1; duration <= 9; ++duration) {
        CStemChunk stem(1, static_cast<ENF_DURATION>(duration), 0);
        // Note values map to consecutive commands: a quarter is value 4 and gives 16403, the same
        // command the insert tool uses above.
        EXPECT_EQ(stem.GetMainCommand(nullptr), 16399 + duration);
    }

    // Grace, dots and the only note's head.
    CChord chord(ENF_DURATION_EIGHTH, 2);
    EXPECT_EQ(chord.stem->GetSubCommand2(nullptr), 0);
    chord.event->SetGraceTypeDirect(GRACE_ACCIACCATURA);
    EXPECT_EQ(chord.stem->GetSubCommand2(nullptr), 16574);
    chord.event->SetGraceTypeDirect(GRACE_APPOGGIATURA);
    EXPECT_EQ(chord.stem->GetSubCommand2(nullptr), 16575);
    // Grace belongs to the stem, so the area above it has no such command.
    EXPECT_EQ(chord.stem->GetSubCommand2(above), 0);
    // Two dots answer 16433 and one dot 16432; without dots there is no command.
    EXPECT_EQ(chord.stem->GetSubCommand3(nullptr), 16433);
    chord.stem->SetNumDotsDirect(1);
    EXPECT_EQ(chord.stem->GetSubCommand3(nullptr), 16432);
    chord.stem->SetNumDotsDirect(0);
    EXPECT_EQ(chord.stem->GetSubCommand3(nullptr), 0);
    chord.stem->SetNumDotsDirect(3);
    A mordent;
    mordent.Set(A::kMordent, -1);
    chord.stem->SetArticulationDirect(mordent);
    // Three dots have no command of their own, and the mordent does not show up in their place.
    EXPECT_EQ(chord.stem->GetSubCommand3(nullptr), 0);
    EXPECT_EQ(chord.stem->GetSubCommand4(nullptr), 0);
    CNoteChunk* note = chord.Add(kC4);
    note->SetParamDirect(COpNoteParam::ptNotehead, 3);
    // The notehead is reported for a chord of exactly one note: 0 for an empty stem above, and 0
    // again once a second note joins below.
    EXPECT_EQ(chord.stem->GetSubCommand4(nullptr), 16571);
    chord.Add(kE4);
    EXPECT_EQ(chord.stem->GetSubCommand4(nullptr), 0);
    EXPECT_EQ(chord.stem->GetSubCommand1(nullptr), 0);
}

TEST(StemChunkTest, StemParametersReachTheHalfBeamDirectionAndThePercentages) {
    CStemChunk stem(1, ENF_DURATION_EIGHTH, 1);
    // Direction 1 is what a new stem starts with, and it is also the value a file that does not
    // store the direction is read with.
    EXPECT_EQ(stem.GetParam(STEM_PARAM_HALF_BEAM_DIRECTION), 1);
    EXPECT_EQ(stem.GetParam(STEM_PARAM_STACCATO_LENGTH), 50);
    EXPECT_EQ(stem.GetParam(STEM_PARAM_TENUTO_LENGTH), 30);
    EXPECT_EQ(stem.GetParam(STEM_PARAM_ACCENT_STRENGTH), 15);
    EXPECT_EQ(stem.GetParam(STEM_PARAM_DOTS), 1);

    stem.SetParamDirect(STEM_PARAM_HALF_BEAM_DIRECTION, 0);
    stem.SetParamDirect(STEM_PARAM_STACCATO_LENGTH, 0x80 | 60);
    stem.SetParamDirect(STEM_PARAM_TENUTO_LENGTH, 20);
    stem.SetParamDirect(STEM_PARAM_ACCENT_STRENGTH, 5);
    stem.SetParamDirect(STEM_PARAM_DURATION, ENF_DURATION_16TH);
    // Values set by parameter number are read back through the named getters, so both ways must
    // reach the same field.
    EXPECT_EQ(stem.GetHalfBeamDirection(), 0);
    // 0x80 | 60 is 0xBC: the top bit survives the signed byte and comes back as an unsigned value.
    EXPECT_EQ(stem.GetParam(STEM_PARAM_STACCATO_LENGTH), 0xBC);
    EXPECT_EQ(stem.GetArticulation().Get(CStemArticulation::kTenutoLength), 20);
    EXPECT_EQ(stem.GetArticulation().Get(CStemArticulation::kAccentStrength), 5);
    EXPECT_EQ(stem.GetDuration(), ENF_DURATION_16TH);
}

// --- record ---

TEST(StemChunkTest, RecordGoldenBytesWithTheArticulationInItsStoredOrder) {
    CChord chord;
    CStemArticulation record;
    // Every byte gets a different value, so two swapped bytes in the saved record cannot go
    // unnoticed.
    for (int i = 0; i < CStemArticulation::kNumBytes; ++i)
        record.Set(i, static_cast<signed char>(i + 1)); // byte i holds i + 1
    // A negative value shows that signs are written as they are: -1 becomes the byte 0xFF at the
    // start of the articulation.
    record.Set(CStemArticulation::kStaccato, -1);
    chord.stem->SetArticulationDirect(record);
    chord.stem->SetStemLengthDirect(-1792);
    chord.stem->SetParamDirect(STEM_PARAM_HALF_BEAM_DIRECTION, 0);
    chord.stem->SetDrawPriorityDirect(1);
    // G4 is added first and gets ID 10, C4 gets 11. The record lists them by pitch, so 11 comes
    // before 10, and the note records follow in that order.
    chord.Add(kG4);
    chord.Add(kC4);

    // After the value 10 of byte 9 comes 13, from byte 12, and then 11 and 12 from bytes 10 and
    // 11. The MIDI bytes 60 and 67 are worked out by the code, since the notes were given staff
    // pitches only.
    const Bytes expected = Concat({
        Record(CStemChunk::kTag, 3,
               Concat({DurationPart(),
                       U8(0xFF),
                       U8(2),
                       U8(3),
                       U8(4),
                       U8(5),
                       U8(6),
                       U8(7),
                       U8(8),
                       U8(9),
                       U8(10),
                       U8(13),
                       U8(11),
                       U8(12),
                       U8(14),
                       U8(15),
                       U32(static_cast<uint32_t>(-1792)),
                       U8(0),
                       U16(2),
                       U32(11),
                       U32(10),
                       U16(0)})),
        Record(CNoteChunk::kTag, 11, NoteContents(3, kC4, 60)),
        Record(CNoteChunk::kTag, 10, NoteContents(3, kG4, 67)),
    });
    const Bytes saved = SavedRecords(*chord.stem);
    EXPECT_EQ(saved, expected);
}

TEST(StemChunkTest, FieldsOfOlderVersionsKeepTheirDefaults) {
    const std::vector<int8_t> art = {-1, 2, 3, 4, 5, 6, 7, 3, -2, 2, 40, 20, 10, 8, 32};
    // The versions lie on either side of each gate. The stored direction is 0 and the default 1,
    // so a 1 in the last column proves that the default was used and a 0 that the byte was read.
    struct Case {
        unsigned short version;
        int8_t sforzando, ornamentAbove, ornamentBelow;
        int halfBeam;
    } cases[] = {
        {512, 0, 0, 0, 1},  {513, 2, 0, 0, 1},  {516, 2, 0, 0, 1},  {517, 2, 8, 32, 1},
        {518, 2, 8, 32, 1}, {519, 2, 8, 32, 0}, {586, 2, 8, 32, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        // The contents are cut to what the version stores, so a gate in the wrong place misreads
        // what follows and also leaves the reader at the wrong position.
        const Bytes contents = Concat({DurationPart(), StemTail(c.version, art, -1792, 0, {21, 22}, {31})});
        auto stem = LoadOne<CStemChunk>(c.version, CStemChunk::kTag, contents);
        const CStemArticulation& loaded = stem->GetArticulation();
        for (int i = 0; i <= 8; ++i)
            EXPECT_EQ(loaded.Get(i), art[static_cast<size_t>(i)]) << "byte " << i;
        EXPECT_EQ(loaded.Get(CStemArticulation::kSforzando), c.sforzando);
        // These three come back in index order although byte 12 was stored in front of them.
        EXPECT_EQ(loaded.Get(CStemArticulation::kStaccatoLength), 40);
        EXPECT_EQ(loaded.Get(CStemArticulation::kTenutoLength), 20);
        EXPECT_EQ(loaded.Get(CStemArticulation::kAccentStrength), 10);
        EXPECT_EQ(loaded.Get(CStemArticulation::kOrnamentAbove), c.ornamentAbove);
        EXPECT_EQ(loaded.Get(CStemArticulation::kOrnamentBelow), c.ornamentBelow);
        EXPECT_EQ(stem->GetStemLength(), -1792);
        EXPECT_EQ(stem->GetHalfBeamDirection(), c.halfBeam);
        // Loading keeps the IDs as plain numbers. The stream has no records 21, 22 or 31, so
        // nothing can be linked at this point.
        EXPECT_EQ(stem->GetLoadIDLists()[CStemChunk::llNotes], (std::vector<unsigned>{21, 22}));
        EXPECT_EQ(stem->GetLoadIDLists()[CStemChunk::llSpans], (std::vector<unsigned>{31}));
        EXPECT_EQ(stem->GetVEID_Load(), 2u);
    }
}

TEST(StemChunkTest, ABeamedStemNamesItsBeamInItsSpanList) {
    // Bytes 10 to 12 hold the percentages a new stem starts with, so this list describes a stem
    // without any marks.
    const std::vector<int8_t> art = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 50, 30, 15, 0, 0};
    CChord chord;
    chord.Add(kC4);
    const Bytes plain = SavedRecords(*chord.stem);
    CBeamChunkData beam(77);
    beam.AssociateDirect(chord.stem);
    const Bytes beamed = SavedRecords(*chord.stem);
    // The beam is a local object and is destroyed before the chord, which was declared earlier, so
    // the two are parted by hand once the bytes are taken.
    beam.DeassociateDirect(chord.stem);
    const auto tail = [&](const std::vector<uint32_t>& spans) { return StemTail(586, art, 1792, 1, {10}, spans); };
    // The stem's record is the first record of what it saves; its notes' records follow.
    const auto contains = [](const Bytes& all, const Bytes& part) {
        // A search is used instead of an exact match because the tail is just the end of the first
        // record, with other bytes on both sides.
        return std::search(all.begin(), all.end(), part.begin(), part.end()) != all.end();
    };
    EXPECT_TRUE(contains(plain, tail({})));
    EXPECT_TRUE(contains(beamed, tail({77})));
    // The extra 4 bytes are the beam's ID; the count in front of it goes from 0 to 1 without
    // growing.
    EXPECT_EQ(beamed.size(), plain.size() + 4);
}

// The ends of a beam keep their distance from the end notes of its first and last stem.
TEST(StemChunkTest, MovingTheEndNoteOfABeamedStemMovesTheBeamsEnds) {
    CChord up;
    CNoteChunk* low = up.Add(kC4);
    CNoteChunk* high = up.Add(kE4);
    CBeamChunkData beam(77);
    // Being the only stem, it holds both ends of the beam, so one moved note has to shift the left
    // and the right end alike.
    beam.AssociateDirect(up.stem); // first and last stem at once
    beam.SetLeftPitchExDirect(0x08809000);
    beam.SetRightPitchExDirect(0x08809000);
    // The up stem's end note is the highest.
    high->SetPitch(nullptr, kG4, false);
    // From E4 to G4 is two steps of 256, so both ends rise by 512.
    EXPECT_EQ(beam.GetLeftPitchEx(), 0x08809000 + 2 * 256);
    EXPECT_EQ(beam.GetRightPitchEx(), 0x08809000 + 2 * 256);
    // A note that is not the end note leaves the beam where it is.
    low->SetPitch(nullptr, kD4, false);
    // C4 to D4 changes the lower note of an upward stem, whose tip hangs on the upper one.
    EXPECT_EQ(beam.GetLeftPitchEx(), 0x08809000 + 2 * 256);
    // A note that moves to another staff does not move the beam by steps of another staff.
    high->SetPitch(nullptr, 0x200000 | 0x8004, false);
    // Counted as plain numbers, the jump to the staff above would be a huge number of steps; the
    // staff bits must not be taken for distance.
    EXPECT_EQ(beam.GetLeftPitchEx(), 0x08809000 + 2 * 256);
    // Undone by hand before the local beam goes out of scope.
    beam.DeassociateDirect(up.stem);
}

TEST(StemChunkTest, ANoteCountBeyondTheRecordMarksTheFileDamaged) {
    const std::vector<int8_t> art(15, 0);
    // The contents end in the note count of 2 bytes, one ID of 4 and the span count of 2, so the
    // count starts 8 bytes from the end.
    Bytes contents = Concat({DurationPart(), StemTail(586, art, 1792, 1, {21}, {})});
    // The count says 300 notes; the record holds one id and the span count.
    contents[contents.size() - 8] = 0x01;
    // With the high byte in front of it, this makes 0x012C, which is 300.
    contents[contents.size() - 7] = 0x2C;
    CByteStream stream(Concat({FileHeader(586), Record(CStemChunk::kTag, 7, contents),
                               Record(CNoteChunk::kTag, 21, NoteContents(7, kC4))}),
                       true);
    CENFLoader& loader = stream.Loader();
    loader.SetPosition(loader.GetPosition() + 10);
    // A note record follows in the stream, so the limit is the end of this record and not of the
    // stream. 300 IDs would take 1200 bytes, far more than the 6 left in the record.
    loader.SetRecordEnd(loader.GetPosition() + static_cast<int64_t>(contents.size()));
    CStemChunk stem(7);
    stem.Load(loader);
    EXPECT_TRUE(loader.HasError());
    // The list stays empty instead of keeping the IDs that could be read.
    EXPECT_TRUE(stem.GetLoadIDLists()[CStemChunk::llNotes].empty());
}

TEST(StemChunkTest, ALengthBeyondTheStaffStepsMarksTheFileDamaged) {
    const std::vector<int8_t> art(15, 0);
    // The limit itself is allowed in both directions and one more is not. INT32_MIN is listed
    // because it has no positive counterpart in 32 bits, so a check that negates the length first
    // would overflow on it.
    const struct {
        int32_t length;
        bool damaged;
    } cases[] = {
        {1792, false},
        {-1792, false},
        {0, false},
        {CStemChunk::kMaxLength, false},
        {-CStemChunk::kMaxLength, false},
        {CStemChunk::kMaxLength + 1, true},
        {2037609472, true},
        {INT32_MIN, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        const Bytes contents = Concat({DurationPart(), StemTail(586, art, c.length, 1, {}, {})});
        CByteStream stream(Concat({FileHeader(586), Record(CStemChunk::kTag, 7, contents)}), true);
        CENFLoader& loader = stream.Loader();
        loader.SetPosition(loader.GetPosition() + 10);
        loader.SetRecordEnd(loader.GetLength());
        CStemChunk stem(7);
        stem.Load(loader);
        EXPECT_EQ(loader.HasError(), c.damaged);
    }
}

// A measure, an event and a stem with notes 40 and 41, as a file stores them; extra records follow.
Bytes ChordFile(const Bytes& notes, const std::vector<uint32_t>& stemNotes, uint32_t stemEvent = 20) {
    // The measure is 10, the event 20 and the stem 30. The event lists the stem in slot 0, while
    // the event that the stem names can be set apart from it to break the link from one side.
    const std::vector<int8_t> art = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 50, 30, 15, 0, 0};
    return Concat(
        {FileHeader(586), Record(CMeasure::kTag, 10, MeasureContents(0, 0, {20})),
         Record(CVerticalEventChunk::kTag, 20, VerticalEventContents(10, 0, {30, 0, 0, 0})),
         Record(CStemChunk::kTag, 30, Concat({DurationPart(stemEvent), StemTail(586, art, 1792, 1, stemNotes)})),
         notes});
}

TEST(StemChunkTest, ALoadedStemHoldsTheNotesThatNameItInPitchOrder) {
    CLoadedMeasures loaded(ChordFile(Concat({Record(CNoteChunk::kTag, 40, NoteContents(30, kG4)),
                                             Record(CNoteChunk::kTag, 41, NoteContents(30, kC4))}),
                                     {40, 41}));
    ASSERT_TRUE(loaded.loaded);
    ASSERT_EQ(loaded.measures.size(), 1u);
    // Nothing was dropped while linking: each object found an owner.
    EXPECT_TRUE(loaded.released.empty());
    auto* ve = dynamic_cast<CVerticalEventChunk*>(loaded.measures[0]->FindChunkByID(20));
    ASSERT_NE(ve, nullptr);
    auto* stem = dynamic_cast<CStemChunk*>(ve->GetStem(0));
    ASSERT_NE(stem, nullptr);
    ASSERT_EQ(stem->GetNumNotes(), 2);
    // The stem lists 40 before 41, but 41 is the lower note, so the pitches decide the order and
    // not the stored list.
    EXPECT_EQ(stem->GetFirstNote()->GetID(), 41u);
    EXPECT_EQ(stem->GetLastNote()->GetID(), 40u);
    EXPECT_EQ(stem->GetHiPitch(), kG4);
    EXPECT_EQ(stem->GetLoPitch(), kC4);
    // The sides were arranged once the file was read.
    EXPECT_TRUE(static_cast<CNoteChunk*>(stem->GetFirstNote())->GetSide());
    for (const CNoteChunk* note : stem->GetNotes())
        EXPECT_EQ(note->GetParent(), stem);
}

TEST(StemChunkTest, DamagedNoteLinksLeaveEveryNoteWithOneOwnerOrNone) {
    const std::vector<int8_t> art = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 50, 30, 15, 0, 0};
    // A link holds when the stem lists the note and the note names the stem. One side alone is not
    // enough, and the note is then released.
    struct Case {
        const char* name;
        Bytes file;
        std::vector<unsigned> notesOfStem30;
        size_t released;
    } cases[] = {
        {"a note listed twice", ChordFile(Record(CNoteChunk::kTag, 40, NoteContents(30, kC4)), {40, 40}), {40}, 0},
        {"a note that names another stem", ChordFile(Record(CNoteChunk::kTag, 40, NoteContents(99, kC4)), {40}), {}, 1},
        {"a note that no stem lists", ChordFile(Record(CNoteChunk::kTag, 40, NoteContents(30, kC4)), {}), {}, 1},
        {"a note listed by two stems",
         Concat({FileHeader(586), Record(CMeasure::kTag, 10, MeasureContents(0, 0, {20})),
                 Record(CVerticalEventChunk::kTag, 20, VerticalEventContents(10, 0, {30, 31, 0, 0})),
                 Record(CStemChunk::kTag, 30, Concat({DurationPart(20, 0), StemTail(586, art, 1792, 1, {40})})),
                 Record(CStemChunk::kTag, 31, Concat({DurationPart(20, 1), StemTail(586, art, 1792, 1, {40})})),
                 Record(CNoteChunk::kTag, 40, NoteContents(30, kC4))}),
         {40},
         0},
        // The stem is no event's: it goes, and its notes go as notes without a stem, each once. The event, left
        // without chunks, goes too.
        {"a stem that no event holds",
         ChordFile(Concat({Record(CNoteChunk::kTag, 40, NoteContents(30, kC4)),
                           Record(CNoteChunk::kTag, 41, NoteContents(30, kE4))}),
                   {40, 41}, 99),
         {},
         4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CLoadedMeasures loaded(c.file);
        ASSERT_TRUE(loaded.loaded);
        // An event that leaves its measure lists its empty slots as null entries; every object goes once.
        std::vector<CScoreObject*> released;
        for (CScoreObject* object : loaded.released)
            if (object)
                released.push_back(object);
        // Sorting puts equal pointers side by side, so adjacent_find sees an object that was
        // released twice and would be deleted twice.
        std::sort(released.begin(), released.end());
        EXPECT_EQ(std::adjacent_find(released.begin(), released.end()), released.end());
        // The last row counts four: the stem, its two notes and the event.
        EXPECT_EQ(released.size(), c.released);
        ASSERT_EQ(loaded.measures.size(), 1u);
        auto* ve = dynamic_cast<CVerticalEventChunk*>(loaded.measures[0]->FindChunkByID(20));
        // In the last row the event is gone as well, so both lookups may end in null and the list
        // of IDs stays empty.
        const CStemChunk* stem = ve ? dynamic_cast<const CStemChunk*>(ve->FindSubChunkByID(30)) : nullptr;
        std::vector<unsigned> ids;
        if (stem)
            for (const CNoteChunk* note : stem->GetNotes())
                ids.push_back(note->GetID());
        EXPECT_EQ(ids, c.notesOfStem30);
    }
}

TEST(StemChunkTest, AStemAndItsNotesReadBackToTheSameBytes) {
    // For the bytes to match, the input already has what the saver writes: the notes in pitch
    // order, 41 before 40, and their real MIDI pitches.
    const Bytes file = ChordFile(Concat({Record(CNoteChunk::kTag, 41, NoteContents(30, kC4, 60)),
                                         Record(CNoteChunk::kTag, 40, NoteContents(30, kG4, 67))}),
                                 {41, 40});
    CLoadedMeasures loaded(file);
    ASSERT_TRUE(loaded.loaded);
    ASSERT_EQ(loaded.measures.size(), 1u);
    CENFSaver saver(CString(""));
    saver.StartScore();
    loaded.measures[0]->Save(saver, false);
    // The first 6 bytes, the file header, are left out below, so the comparison covers the records
    // alone.
    const Bytes saved = nvtest::SavedBytes(saver);
    // The reader takes the records in the order of their kinds; the measure writes its event, the stem and its
    // notes in the same order.
    EXPECT_EQ(Bytes(saved.begin() + 6, saved.end()), Bytes(file.begin() + 6, file.end()));
}

// A 'note' record's contents as a file of the version stores it (the stored MIDI pitch from 579 on).
Bytes NoteContentsAt(unsigned short version, uint32_t stemId, int32_t pitch, uint8_t midi) {
    // From 579 on this gives the same bytes as NoteContents; before that the MIDI byte is missing
    // and what follows moves up by one.
    Bytes out = Concat({U32(stemId), U32(static_cast<uint32_t>(pitch)), U8(0), U8(0), U8(0)});
    if (version >= 579)
        out.push_back(midi);
    return Concat({out, U16(4), U32(0), U32(0), U32(0), U32(0), U8(85), U8(0), U16(0xFFFF)});
}

// A 'meas' record's contents holding event 20, as a file of the version stores them.
Bytes MeasureContentsAt(unsigned short version) {
    Bytes out = Concat({U32(0), U32(0), U32(0), U32(2286), U32(2286), U16(609)});
    // The three gates add to one another: a newer version stores its own fields after those of the
    // older ones, and the closing part is the same for all.
    if (version >= CMeasure::kPedalPositionVersion)
        out = Concat({out, U32(0x087FF900)});
    if (version >= CMeasure::kLineLayoutVersion)
        out = Concat({out, U32(32768), U32(5)});
    if (version >= CMeasure::kHiddenLinesVersion)
        out = Concat({out, U32(0)});
    // Ends in a count of one chunk and the ID of event 20.
    return Concat({out, U16(0xFFFF), U8(1), U8(0), U16(1), U32(20)});
}

// A stem and its chord read from a file of each version around the record's gates saves as the current record,
// what the older file lacks taking its default: no sforzando mark before 513, no ornament accidentals before
// 517, half-beam direction 1 before 519, the stored MIDI pitch worked out anew before 579.
TEST(StemChunkTest, RecordsOfEveryVersionSaveAsTheCurrentRecord) {
    const std::vector<int8_t> art = {-1, 1, 0, 0, -1, 0, 0, 2, -2, 2, 60, 40, 20, -128, 32};
    // Both neighbours of each gate are listed, such as 512 and 513, or 578 and 579, so a gate that
    // is off by one version fails.
    for (unsigned short version : {512, 513, 516, 517, 518, 519, 578, 579, 585, 586}) {
        SCOPED_TRACE(version);
        // The note records come as 40 and 41 while the stem lists 41 first; the saved notes must
        // follow the pitch order, not the order in this file.
        const Bytes file = Concat(
            {FileHeader(version), Record(CMeasure::kTag, 10, MeasureContentsAt(version)),
             Record(CVerticalEventChunk::kTag, 20, VerticalEventContents(10, 0, {30, 0, 0, 0})),
             Record(CStemChunk::kTag, 30, Concat({DurationPart(20), StemTail(version, art, -1792, 0, {41, 40})})),
             Record(CNoteChunk::kTag, 40, NoteContentsAt(version, 30, kG4, 67)),
             Record(CNoteChunk::kTag, 41, NoteContentsAt(version, 30, kC4, 60))});
        // Starts from what was stored and takes back the bytes that the version could not hold:
        // byte 9 before 513, bytes 13 and 14 before 517.
        std::vector<int8_t> expected = art;
        if (version < 513)
            expected[9] = 0;
        if (version < 517)
            expected[13] = expected[14] = 0;
        // The file stores 0 where it can, so an older one is recognised by the default of 1.
        const uint8_t halfBeam = version >= 519 ? 0 : 1;
        // Written in the layout of 586 whatever version was read. The MIDI bytes 60 and 67 are
        // expected for files before 579 too, where they have to be worked out from the pitch.
        const Bytes tail =
            Concat({Record(CStemChunk::kTag, 30,
                           Concat({DurationPart(20), StemTail(586, expected, -1792, halfBeam, {41, 40})})),
                    Record(CNoteChunk::kTag, 41, NoteContents(30, kC4, 60)),
                    Record(CNoteChunk::kTag, 40, NoteContents(30, kG4, 67))});
        CLoadedMeasures loaded(file);
        ASSERT_TRUE(loaded.loaded);
        ASSERT_EQ(loaded.measures.size(), 1u);
        CENFSaver saver(CString(""));
        saver.StartScore();
        loaded.measures[0]->Save(saver, false);
        const Bytes saved = nvtest::SavedBytes(saver);
        // Guards the step back from the end below: a shorter result would move the iterator in
        // front of the first byte, which is undefined.
        ASSERT_GE(saved.size(), tail.size());
        // Just the stem and its notes are compared; the measure and event records in front of them
        // are not part of this check.
        EXPECT_EQ(Bytes(saved.end() - static_cast<std::ptrdiff_t>(tail.size()), saved.end()), tail);
    }
}

} // namespace
} // namespace stem_chunk_test
} // namespace nv
