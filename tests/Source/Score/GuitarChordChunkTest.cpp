// Guitar chord symbols: their names, the name and diagram setters with their clamps (a diagram without strings
// or fret lines included), similar fingerings, the 'guch' record around its display-mode version, the hit
// rectangle of each display mode, drawing through the score drawing context, and the one-step edits.
#include "Source/Score/GuitarChordChunk.h"
#include "Source/IO/ENFLoader.h"
#include "Source/IO/ScoreObjectList.h"
#include "Source/Mac/MacMFC/Settings/PropertiesOwner.h"
#include "Source/Operations/GuitarChordAtoms.h"
#include "Source/Score/ETextStyleMgr.h"
#include "Source/Score/Measure.h"
#include "Source/Score/Pagging/EditShapePoint.h"
#include "Source/Score/Pagging/RectManager.h"
#include "Source/Score/Pagging/ScoreDC.h"
#include "Source/Score/Pagging/StaffRect.h"
#include "Source/Score/PaletteModes.h"
#include "Source/Score/Part.h"
#include "Source/Score/Score.h"
#include "Source/Score/System.h"
#include "Source/Score/SystemManager.h"
#include "tests/Source/IO/Score/ScoreTestUtil.h"
#include "tests/Source/Score/RecordTestUtil.h"
#include "tests/support/AtomHarness.h"
#include "tests/support/QtApp.h"
#include "tests/support/RecordingDC.h"
#include "tests/support/StaffCanvas.h"
#include "tests/support/TestResources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <list>
#include <stdexcept>
#include <string>

namespace guitar_chord_chunk_test {

using namespace nv;
using nvtest::Bytes;
using nvtest::Concat;
using nvtest::U16;
using nvtest::U32;
using nvtest::U8;

// The chord settings of a document, as the chord editor hands them to symbols outside a measure.
class ChordSettings : public IPropertiesOwner {
public:
    // The defaults are part of the expected numbers: scale 100 and font size 100 give the layout
    // widths in the drawing tests, and changing either one moves every rectangle expected there.
    explicit ChordSettings(int displayMode = 0, bool longNames = false) {
        InitializeProperties(false);
        CreateItem_dword(CGuitarChordChunk::kColourSetting, kDefaultOnly, 0x0000FF);
        CreateItem_int(CGuitarChordChunk::kDisplayModeSetting, kDefaultOnly, displayMode);
        CreateItem_bool(CGuitarChordChunk::kLongNamesSetting, kDefaultOnly, longNames);
        CreateItem_string(CGuitarChordChunk::kFaceSetting, kDefaultOnly, CString("Liberation Serif"), false);
        CreateItem_bool(CGuitarChordChunk::kItalicSetting, kDefaultOnly, false);
        CreateItem_bool(CGuitarChordChunk::kBoldSetting, kDefaultOnly, true);
        CreateItem_int(CGuitarChordChunk::kFontSizeSetting, kDefaultOnly, 100);
        CreateItem_int(CGuitarChordChunk::kScaleSetting, kDefaultOnly, 100);
    }
};

// G sharp minor seven over E flat.
CGuitarChunkData GSharpMinorSeven() {
    // In root and bass the low four bits are the letter, counted from C = 1, and the high bits the
    // accidental, 0x40 for sharp and 0x80 for flat. So 0x45 is letter 5 with a sharp, G#, and 0x83
    // is letter 3 with a flat, Eb.
    CGuitarChunkData data;
    data.root = 0x45;
    data.bass = 0x83;
    std::strcpy(data.kind, "min");
    std::strcpy(data.suffix, "7");
    // The high four bits count the strings and the low four the fret lines: 0x65 is six strings
    // and five lines, which leaves 4 as the highest fret a mark can sit on.
    data.diagramSize = 0x65;
    data.firstFret = 1;
    return data;
}

// Builds the name on a fresh symbol without a document, so only the longForms argument can decide
// the spelling. Each call also checks that the returned length is that of the string.
CString NameOf(const CGuitarChunkData& data, bool longForms) {
    CGuitarChordChunk chord;
    chord.SetDataDirect(data, 0);
    CString name;
    const int length = chord.ConstructChordName(name, longForms);
    EXPECT_EQ(length, name.GetLength());
    return name;
}

TEST(GuitarChordChunkTest, NamesAreBuiltFromRootKindSuffixAdditionsAndBass) {
    CGuitarChunkData chord = GSharpMinorSeven();
    EXPECT_STREQ(NameOf(chord, false), "G#m7/Eb");
    EXPECT_STREQ(NameOf(chord, true), "G#min7/Eb");

    struct Case {
        uint8_t root, bass;
        const char* kind;
        const char* suffix;
        const char* additions;
        bool longForms;
        const char* name;
    };
    // The kind is stored in several spellings and normalised when the name is built: "ma" shortens
    // to "M", "M" lengthens to "maj" and "mi" to "min". Root 0 prints a space in place of the
    // letter, and bass 0 leaves out the slash as well as the letter.
    const Case cases[] = {
        {0x01, 0, "", "7", "", false, "C7"},
        {0x07 | 0x80, 0, "ma", "7", "(b5)", false, "BbM7(b5)"},
        {0x07 | 0x80, 0, "M", "9", "", true, "Bbmaj9"},
        {0x02, 0x46, "dim", "", "", true, "Ddim/A#"},
        {0x03, 0, "mi", "", "sus", true,
         "Emin"
         "sus"},
        {0x00, 0, "m", "", "", false, " m"},
        // A letter beyond the scale (a damaged file) adds no letter but keeps its accidental.
        {0x09 | 0x40, 0, "", "6", "", false, "#6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CGuitarChunkData data;
        data.root = c.root;
        data.bass = c.bass;
        // The copies are unchecked, so a new case has to fit the fields with their terminators: 4
        // bytes for the kind, 6 for the suffix and 10 for the additions.
        std::strcpy(data.kind, c.kind);
        std::strcpy(data.suffix, c.suffix);
        std::strcpy(data.additions, c.additions);
        EXPECT_STREQ(NameOf(data, c.longForms), c.name);
    }

    // Without an argument the document's long-names setting decides; a symbol without a document uses long ones.
    ChordSettings shortNames(0, false);
    // The same symbol is asked twice, first without an owner and then with one that wants short
    // names. The stored data stays the same in between, so the change from "min" to "m" comes from
    // the setting alone.
    CGuitarChordChunk detached;
    detached.SetDataDirect(chord, 0);
    CString name;
    detached.ConstructChordName(name);
    EXPECT_STREQ(name, "G#min7/Eb");
    EXPECT_STREQ(detached.GetNormTonality(), "min");
    detached.SetPropertiesOwner(&shortNames);
    detached.ConstructChordName(name);
    EXPECT_STREQ(name, "G#m7/Eb");
    EXPECT_STREQ(detached.GetNormTonality(), "m");
    // The static form takes the choice as a number, 1 for long and 0 for short. A kind with no
    // second spelling, such as "aug", comes back as it is.
    EXPECT_STREQ(CGuitarChordChunk::GetNormTonality("aug", 1), "aug");
    EXPECT_STREQ(CGuitarChordChunk::GetNormTonality("ma", 0), "M");
}

TEST(GuitarChordChunkTest, NameSettersCutToTheirFieldsAndTellWhetherAnythingChanged) {
    CGuitarChordChunk chord;
    // Each text is cut to its field less the terminator: the suffix keeps 5 characters of
    // "sus24xyz", and the additions keep 9 of "(add13)abcdef".
    EXPECT_TRUE(chord.SetChordData(0x46, 0x83, "m", "sus24xyz", "(add13)abcdef"));
    EXPECT_EQ(chord.GetData().root, 0x46);
    EXPECT_EQ(chord.GetData().bass, 0x83);
    EXPECT_STREQ(chord.GetData().kind, "min") << "the kind is kept in its long form";
    EXPECT_STREQ(chord.GetData().suffix, "sus24");
    EXPECT_STREQ(chord.GetData().additions, "(add13)ab");
    // Handing back exactly what is stored must report no change; the return value tells the caller
    // whether the edit did anything.
    EXPECT_FALSE(chord.SetChordData(0x46, 0x83, "min", "sus24", "(add13)ab"));
    EXPECT_FALSE(chord.SetChordData(0x46, 0x83, nullptr, nullptr, nullptr)) << "a null text leaves its field";
    // An empty text is not the same as a null one: it clears the kind, while the two nulls leave
    // suffix and additions alone.
    EXPECT_TRUE(chord.SetChordData(0x46, 0x83, "", nullptr, nullptr));
    EXPECT_STREQ(chord.GetData().kind, "");
    // The default is a plain C: root letter 1, no accidental and no bass.
    EXPECT_TRUE(chord.SetDefault());
    EXPECT_EQ(chord.GetData().root, 1);
    EXPECT_EQ(chord.GetData().bass, 0);

    char field[10];
    // The z bytes behind the terminator stand for leftovers in a field. The array has exactly the
    // 10 bytes of the largest field, so a write past that size would leave the array.
    std::memcpy(field, "abc\0zzzzzz", sizeof field);
    EXPECT_FALSE(CGuitarChordChunk::SetChordDataString(nullptr, "x", 4));
    EXPECT_FALSE(CGuitarChordChunk::SetChordDataString(field, "abc", 4));
    EXPECT_FALSE(CGuitarChordChunk::SetChordDataString(field, "abcdef", 4)) << "size 4 compares three characters";
    // Size 4 leaves room for three characters and the terminator, so "abXdef" differs at its third
    // character and is stored as "abX".
    EXPECT_TRUE(CGuitarChordChunk::SetChordDataString(field, "abXdef", 4));
    EXPECT_STREQ(field, "abX");
    // The size of 40 is held to 10, which stores nine characters and a terminator.
    EXPECT_TRUE(CGuitarChordChunk::SetChordDataString(field, "0123456789ABC", 40));
    EXPECT_STREQ(field, "012345678") << "no size reaches beyond the largest field";
    // Here a null text empties the field, unlike in SetChordData, where it means that the field is
    // to be left alone. All ten bytes become zero, so no leftovers can reach a saved record, and a
    // second clearing reports no change.
    EXPECT_TRUE(CGuitarChordChunk::SetChordDataString(field, nullptr, 10));
    EXPECT_EQ(std::count(field, field + 10, '\0'), 10);
    EXPECT_FALSE(CGuitarChordChunk::SetChordDataString(field, nullptr, 10));
}

// The shape words of a chord after an edit.
struct DiagramCase {
    const char* what;
    uint8_t diagramSize;
    // A plain function pointer is enough because the edits in the table are lambdas without
    // captures; a case that needs outside values cannot be written this way.
    void (*edit)(CGuitarChordChunk&);
    uint8_t sizeAfter;
    int string;
    // The word holds the fret in its low four bits, the marks above them (0x10, 0x20), 0x80 for
    // the start of a barre, the barre's fret from bit 8 and its end string from bit 12. For
    // example 0x5292 is mark 0x10 at fret 2, with a barre at fret 2 ending on string 5.
    uint16_t word;
};

TEST(GuitarChordChunkTest, DiagramEditsHoldStringsAndFretsToTheDiagram) {
    // Strings count from 0, so the last of six is 5, and with five lines the last fret is 4. Plain
    // marks may go on any string, but clearing and the start of a barre stop at the next to last
    // one. That is why clearing string 6 empties string 4.
    const DiagramCase cases[] = {
        {"a string beyond the diagram becomes the last, a fret beyond it the last line", 0x65,
         [](CGuitarChordChunk& c) { c.MxSetShape(9, 7, 0x10); }, 0x65, 5, 0x14},
        {"clearing beyond the diagram clears the next to last string", 0x65,
         [](CGuitarChordChunk& c) {
             c.MxSetShape(4, 2, 0x10);
             c.MxSetShape(5, 2, 0x10);
             c.MxClearString(6);
         },
         0x65, 4, 0},
        {"a barre ending below its start has no end string", 0x65,
         [](CGuitarChordChunk& c) {
             // The barre starts on string 2 at fret 3, which gives 0x0380. The end on string 4 is
             // then replaced by one on string 1, below the start, and this takes the end string
             // out again instead of storing a reversed barre.
             c.MxSetTieBeg(2, 3);
             c.MxSetTieEnd(2, 4);
             c.MxSetTieEnd(2, 1);
         },
         0x65, 2, 0x0380},
        {"a barre from string 1 to the last string", 0x65,
         [](CGuitarChordChunk& c) {
             c.MxSetShape(1, 2, 0x10);
             c.MxSetTieBeg(1, 2);
             c.MxSetTieEnd(1, 40);
         },
         0x65, 1, 0x5292},
        {"an unended barre goes, fret and mark stay", 0x65,
         [](CGuitarChordChunk& c) {
             c.MxSetShape(0, 3, 0x10);
             c.MxSetTieBeg(0, 3);
             c.MxClearNotEndedTies();
         },
         0x65, 0, 0x13},
        // Diagrams without strings or fret lines are made the default one first: no index below the first
        // string, no fret of -1 that would set every bit of the word.
        {"no strings and no lines", 0x00, [](CGuitarChordChunk& c) { c.MxSetShape(3, 9, 0x20); }, 0x65, 3, 0x24},
        {"no lines", 0x40, [](CGuitarChordChunk& c) { c.MxSetTieBeg(1, 0); }, 0x45, 1, 0x80},
        {"one string: all but the last is still the first", 0x15,
         [](CGuitarChordChunk& c) {
             // With one string the limit for a barre start would be an index of -1; it is held at
             // 0, so string 7 lands on string 0. The result 0x0291 is mark 0x10 at fret 1 plus a
             // barre start at fret 2.
             c.MxSetShape(0, 1, 0x10);
             c.MxSetTieBeg(7, 2);
         },
         0x15, 0, 0x0291},
        {"negative indexes and frets are the first ones", 0x65,
         [](CGuitarChordChunk& c) { c.MxSetShape(-3, -2, 0x10); }, 0x65, 0, 0x10},
    };
    for (const DiagramCase& c : cases) {
        SCOPED_TRACE(c.what);
        CGuitarChordChunk chord;
        CGuitarChunkData data;
        data.diagramSize = c.diagramSize;
        // The data is set directly so that the odd diagram sizes arrive unclamped; it is the edit
        // that has to bring them into range.
        chord.SetDataDirect(data, 0);
        c.edit(chord);
        // The size is checked as well as the word, since an edit may repair the diagram: 0x40
        // keeps its four strings and gains five lines, giving 0x45, while 0x00 becomes the full
        // default 0x65.
        EXPECT_EQ(chord.GetData().diagramSize, c.sizeAfter);
        EXPECT_EQ(chord.GetData().shapes[c.string], c.word) << std::hex << chord.GetData().shapes[c.string];
    }
}

// Writing clamps a bad string index but reading throws, so a caller that walks the strings must
// take their number from the diagram and not from a fixed six.
TEST(GuitarChordChunkTest, ReadingAShapeBeyondTheDiagramThrowsAndFlagsKeepTheFirstFret) {
    CGuitarChordChunk chord(1);
    chord.MxSetShape(2, 3, 0x10);
    int fret = -1, marks = -1;
    chord.MxGetShape(2, fret, marks);
    EXPECT_EQ(fret, 3);
    EXPECT_EQ(marks, 0x10);
    EXPECT_THROW(chord.MxGetShape(6, fret, marks), std::out_of_range);
    chord.MxReset();
    EXPECT_THROW(chord.MxGetShape(0, fret, marks), std::out_of_range) << "an empty diagram has no strings";

    EXPECT_TRUE(chord.MxSetDefault());
    EXPECT_EQ(chord.GetData().diagramSize, 0x65);
    EXPECT_EQ(chord.GetData().firstFret, 1);
    // The first argument names the bits to clear and the second those to set. The fret number in
    // the low four bits survives: 0x01 becomes 0x21, then with 0x20 cleared and 0x40 set it
    // becomes 0x41.
    chord.MxSetFlags(0x30, 0x20);
    EXPECT_EQ(chord.GetData().firstFret, 0x21);
    chord.MxSetFlags(0x20, 0x40);
    EXPECT_EQ(chord.GetData().firstFret, 0x41);
    EXPECT_EQ(chord.GCLAttachSymbol(nullptr, CGuitarChordChunk::GCLAttachMode{}), -1);
}

TEST(GuitarChordChunkTest, SimilarChordsAreOneFingeringShiftedUpTheNeck) {
    // Marks go in through the clamping setter, but the first fret is written through a copy of the
    // data, which has to be taken after the marks or it would overwrite them.
    auto shape = [](CGuitarChordChunk& chord, std::initializer_list<int> frets, int firstFret) {
        int i = 0;
        for (int f : frets)
            chord.MxSetShape(i++, f, 0x10);
        CGuitarChunkData data = chord.GetData();
        data.firstFret = static_cast<uint8_t>(firstFret);
        chord.SetDataDirect(data, 0);
    };
    CGuitarChordChunk open, barre, other;
    // From open to barre each fretted string moves up by one (3 to 4, 2 to 3, 1 to 2) while the
    // strings at 0 stay at 0, and the differing first frets do not matter. In the third chord only
    // one string moves, so the shifts disagree and it is not similar.
    shape(open, {0, 3, 2, 0, 1, 0}, 1);
    shape(barre, {0, 4, 3, 0, 2, 0}, 3);
    shape(other, {0, 3, 3, 0, 1, 0}, 1);
    EXPECT_TRUE(open.IsSimilarTo(&barre));
    EXPECT_TRUE(open.IsSimilarTo(&open));
    EXPECT_FALSE(open.IsSimilarTo(&other));
    EXPECT_FALSE(open.IsSimilarTo(nullptr));

    CGuitarChordChunk four;
    CGuitarChunkData data;
    data.diagramSize = 0x45;
    four.SetDataDirect(data, 0);
    EXPECT_FALSE(open.IsSimilarTo(&four)) << "different numbers of strings";
    // Two diagrams without strings have nothing that could differ and count as similar.
    CGuitarChordChunk none, noneEither;
    none.MxReset();
    noneEither.MxReset();
    EXPECT_TRUE(none.IsSimilarTo(&noneEither));
}

TEST(GuitarChordChunkTest, ViewScaleAndFontDescription) {
    CGuitarChordChunk chord;
    EXPECT_EQ(chord.GetOwnViewScale(), 100);
    // The symbol's own scale is held between 1 and 100, so 0 becomes 1 and 250 becomes 100.
    chord.SetViewScale(0);
    EXPECT_EQ(chord.GetOwnViewScale(), 1);
    chord.SetViewScale(250);
    EXPECT_EQ(chord.GetOwnViewScale(), 100);
    // As with the diagram flags, bits are cleared first and then set: 0x0C without 0x04 and with
    // 0x01 is 0x09.
    chord.SetViewMode(0, 0x0C);
    chord.SetViewMode(0x04, 0x01);
    EXPECT_EQ(chord.GetViewMode(), 0x09u);
    ChordSettings settings;
    chord.SetPropertiesOwner(&settings);
    settings.SetPropertyValue_int(CGuitarChordChunk::kScaleSetting, 80);
    EXPECT_EQ(chord.GetViewScale(), 80) << "the score draws at the document's scale";

    tagLOGFONTA font;
    // The structure is filled with a nonzero pattern so that a field the function forgets to write
    // shows up, such as the width, which must come out as 0.
    std::memset(&font, 0x55, sizeof font);
    CGuitarChordChunk::FillGuchFont(&font, CString("Liberation Sans"), true, true, 150, 2);
    EXPECT_STREQ(font.lfFaceName, "Liberation Sans");
    // A negative height asks for the character height without internal leading. Size 150 gives 15
    // when the last argument is 2 and 12 when it is 0.
    EXPECT_EQ(font.lfHeight, -15);
    EXPECT_EQ(font.lfWeight, 700);
    EXPECT_EQ(font.lfItalic, 1);
    EXPECT_EQ(font.lfWidth, 0);
    CGuitarChordChunk::FillGuchFont(&font, CString("x"), false, false, 150, 0);
    EXPECT_EQ(font.lfHeight, -12);
    EXPECT_EQ(font.lfWeight, 0);
}

Bytes PositionPart(int pitchEx, bool hidden) {
    // The logical position is the second word, 0x2000 as in the tests that use this part. The
    // hidden flag comes last and exists only in newer versions, so the record for version 514
    // spells its words out instead of calling this.
    return Concat({U32(0), U32(0x2000), U32(static_cast<uint32_t>(pitchEx)), U8(hidden ? 1 : 0)});
}

Bytes Field(const char* bytes, size_t size) {
    // A text field is its type tag 3, a two-byte length and the whole fixed-size buffer, so the
    // padding zeros are written and counted too.
    return Concat({U8(3), U16(static_cast<uint32_t>(size)), Bytes(bytes, bytes + size)});
}

TEST(GuitarChordChunkTest, RecordRoundTripsAndOlderFilesFollowTheDocumentsDisplayMode) {
    CGuitarChordChunk chord(0x31);
    chord.SetLogicalPos(0x2000);
    CGuitarChunkData data = GSharpMinorSeven();
    data.firstFret = 0x23;
    data.shapes[0] = 0x0011;
    data.shapes[5] = 0x5282;
    data.shapes[6] = 0x7777; // beyond the six strings: not written
    chord.SetDataDirect(data, 3);
    // Only as many shape words follow the first fret as the size byte has strings: six here, so
    // the seventh word set above is missing from the expected bytes.
    const Bytes chordPart =
        Concat({U8(0x45), U8(0x83), Field("min\0", 4), Field("7\0\0\0\0\0", 6), Field("\0\0\0\0\0\0\0\0\0\0", 10),
                U8(0x65), U8(0x23), U16(0x0011), U16(0), U16(0), U16(0), U16(0), U16(0x5282)});
    const Bytes record =
        nvtest::Record(CGuitarChordChunk::kTag, 0x31, Concat({PositionPart(0x08800C00, false), chordPart, U8(3)}));
    EXPECT_EQ(nvtest::SavedChunk(chord), record);

    // The loaded chord starts fresh with the same ID, and saving it again must give the identical
    // bytes, which covers the fields not checked one by one.
    CGuitarChordChunk loaded(0x31);
    nvtest::ExpectChunkRecordLoads(loaded, 586, record);
    EXPECT_EQ(loaded.GetDisplayMode(), 3);
    EXPECT_EQ(loaded.GetData().shapes[5], 0x5282);
    EXPECT_EQ(loaded.GetData().shapes[6], 0) << "words beyond the strings keep what they held";
    EXPECT_EQ(nvtest::SavedChunk(loaded), record);

    // Version 514 has no display-mode byte (and no hidden flag, no string tags).
    const Bytes old = nvtest::Record(
        CGuitarChordChunk::kTag, 2,
        Concat({U32(0), U32(0x2000), U32(0x08800C00), U8(0x45), U8(0), U16(4), Bytes{'m', 0, 0, 0}, U16(6), Bytes(6, 0),
                U16(10), Bytes(10, 0), U8(0x45), U8(1), U16(1), U16(2), U16(3), U16(4)}));
    CGuitarChordChunk older(2);
    // Display mode 2 and six shape words are put in beforehand, so the checks can tell what
    // loading resets from what it leaves alone: the mode goes to 0, and words 4 and 5 stay.
    older.SetDataDirect(data, 2);
    nvtest::ExpectChunkRecordLoads(older, 514, old);
    EXPECT_EQ(older.GetDisplayMode(), 0);
    // Loading keeps the stored spelling "m"; only SetChordData turns a kind into its long form.
    EXPECT_STREQ(older.GetData().kind, "m");
    EXPECT_EQ(older.GetData().shapes[3], 4);
    EXPECT_EQ(older.GetData().shapes[5], 0x5282) << "words beyond the record's four strings keep what they held";

    // A name field whose stored length runs past the record is a damaged record, not a crash.
    CGuitarChordChunk cut(3);
    // The name field announces 60000 bytes while four follow. It is put together by hand because
    // Field always writes a length that matches its bytes.
    nvtest::ExpectChunkRecordLoads(
        cut, 586,
        nvtest::Record(CGuitarChordChunk::kTag, 3,
                       Concat({PositionPart(0x08800C00, false), U8(1), U8(0), U8(3), U16(60000), Bytes(4, 'x')})),
        true);
}

TEST(GuitarChordChunkTest, TheFactoryReadsTheChordRecordOfAFile) {
    CENFLoader loader(CString(nvtest::FixturePath("enf/records-guitar-chord.enf")), nullptr);
    ASSERT_TRUE(loader.LoadFromDisk());
    loader.LoadHeader();
    CScoreObjectList list;
    EXPECT_TRUE(list.Load(loader));
    ASSERT_EQ(list.size(), 1u);
    auto* chord = dynamic_cast<CGuitarChordChunk*>(list.front());
    ASSERT_NE(chord, nullptr);
    EXPECT_EQ(chord->GetID(), 0x41u);
    // The record's parent is known only by its number here, as the list is loaded without a score
    // around it.
    EXPECT_EQ(chord->GetParentID_Load(), 10u);
    EXPECT_EQ(chord->GetLogicalPos(), 0x1000);
    EXPECT_EQ(chord->GetDisplayMode(), 1);
    CString name;
    chord->ConstructChordName(name, false);
    EXPECT_STREQ(name, "G#m7/Eb");
    // Word 0x20 is that mark on an open string (fret 0), and 0x11 is mark 0x10 at fret 1.
    EXPECT_EQ(chord->GetData().shapes[0], 0x20);
    EXPECT_EQ(chord->GetData().shapes[4], 0x11);
    // The chord pointer refers to an object of the list, so every check on it has to come before
    // this call.
    list.DeleteAll();
}

// Black ink on a white page.
class GuitarChordDrawTest : public nvtest::CStaffCanvasTest {
protected:
    GuitarChordDrawTest() {
        m_dc.SetColor(0);
        m_chord.SetDataDirect(GSharpMinorSeven(), 0);
        m_chord.SetPropertiesOwner(&m_settings);
    }
    // Undoes the one colour set in the constructor.
    ~GuitarChordDrawTest() override { m_dc.RestoreColor(1); }

    // The chord's rectangle at x offset 5000 for the given line distance.
    CRect Rectangle(int displayMode, int unit) {
        // RemoveRect changes the chord's own index list, so the loop walks a copy of it. Clearing
        // the old rectangles first leaves the chord with just the one made below.
        for (int index : std::list<int>(m_chord.GetRectIndexes()))
            m_chord.RemoveRect(index, true);
        CGuitarChunkData data = m_chord.GetData();
        m_chord.SetDataDirect(data, displayMode);
        std::list<int> indexes;
        m_chord.CalculateChunkRectangles(&m_pool, 5000, unit, indexes, 0);
        EXPECT_EQ(indexes.size(), 1u);
        // The caller gets a copy of the coordinates, while the chord keeps the rectangle itself;
        // the drawing test relies on this when it calls Draw afterwards.
        return indexes.empty() ? CRect() : m_pool.GetAt(indexes.front())->GetRect();
    }

    // Counts each pixel that is not opaque white, so softened edges count as ink too.
    int InkedPixels() const {
        int inked = 0;
        const QImage& image = m_device.Image();
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                inked += image.pixel(x, y) != 0xFFFFFFFF ? 1 : 0;
        return inked;
    }

    // Declared before the chord and therefore destroyed after it, because the chord refers to
    // these settings as its owner.
    ChordSettings m_settings;
    // The pool outlives the chord, which gives its rectangles back when it goes.
    CRectManager<CStaffRect> m_pool;
    CGuitarChordChunk m_chord{7};
};

TEST_F(GuitarChordDrawTest, TheRectangleHoldsWhatTheDisplayModeShows) {
    // Chord scale 100 and font size 100: a string spacing of 408 layout units, a grid 2040 wide (its half 1020),
    // a diagram 2449 wide and, at a line distance of 20, 226 steps tall; the name "G#m7/Eb" has 7 bytes.
    const int base = 0x08800C00;
    struct Case {
        const char* what;
        int displayMode;
        int firstFret;
        int left, right, steps;
    };
    // The grid starts at 5000 - 1020, half its width left of the anchor, and one string spacing of
    // 408 lies before it. A first fret beyond 1 widens the right side by 40 for one digit and by
    // 60 for two. In height the name adds 2 steps to the 227 of the diagram, giving 229.
    const Case cases[] = {
        {"name and diagram", 1, 1, 5000 - 1020 - 408, 5000 - 1020 + 2449, 229},
        {"diagram only", 2, 1, 5000 - 1020 - 408, 5000 - 1020 + 2449, 227},
        {"a first fret beyond the nut leaves room for its number", 2, 5, 5000 - 1020 - 408, 5000 - 1020 + 2489, 227},
        {"a two-digit first fret leaves more", 2, 0x0A, 5000 - 1020 - 408, 5000 - 1020 + 2509, 227},
        {"name only", 3, 1, 5000 - 1020 - 508, 5000 - 1020 + 2732, 2},
        {"an unknown mode takes no room", 4, 1, 5000 - 1020, 5000 - 1020, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CGuitarChunkData data = m_chord.GetData();
        data.firstFret = static_cast<uint8_t>(c.firstFret);
        m_chord.SetDataDirect(data, c.displayMode);
        const CRect r = Rectangle(c.displayMode, 20);
        EXPECT_EQ(r.left, c.left);
        EXPECT_EQ(r.right, c.right);
        // Top and bottom are compared through min and max, so the check does not depend on which
        // of the two holds the larger value. One step is 256 units, and 2 steps are added in every
        // mode, even an unknown one.
        EXPECT_EQ(std::min(r.top, r.bottom), base);
        EXPECT_EQ(std::max(r.top, r.bottom), base + 256 * (2 + c.steps));
    }
    // Display mode 0 follows the document.
    m_settings.SetPropertyValue_int(CGuitarChordChunk::kDisplayModeSetting, 2);
    // The document's setting counts from 0 but the symbol's own mode from 1, since 0 there means
    // to ask the document. Setting 2 is therefore mode 3, the name only, whose right edge is 2732.
    EXPECT_EQ(Rectangle(0, 20).right, 5000 - 1020 + 2732);
    // No line distance, no rectangle.
    std::list<int> indexes;
    m_chord.CalculateChunkRectangles(&m_pool, 0, 0, indexes, 0);
    EXPECT_TRUE(indexes.empty());
}

TEST_F(GuitarChordDrawTest, ItsPositionHandleIsAsWideAsTheDiagramAtTheChordScale) {
    struct Case {
        const char* what;
        int scale;
        int diagramSize;
        int width; // trunc(S / 100 x strings x 14.4)
    };
    // The fraction is dropped, not rounded: six strings give 86.4 and so 86, four give 57.6 and so
    // 57, and six at 35 % give 30.24 and so 30. Size 0xC5 has twelve strings, which at half scale
    // is as wide as six at full scale.
    const Case cases[] = {
        {"six strings at full scale", 100, 0x65, 86},
        {"six strings at 35 %", 35, 0x65, 30},
        {"four strings", 100, 0x45, 57},
        {"a twelve-string diagram at half scale", 50, 0xC5, 86},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_settings.SetPropertyValue_int(CGuitarChordChunk::kScaleSetting, c.scale);
        CGuitarChunkData data = GSharpMinorSeven();
        data.diagramSize = static_cast<uint8_t>(c.diagramSize);
        m_chord.SetDataDirect(data, 1);
        // A height other than the default 0x08800C00, so the check on Y shows that the handle
        // follows the chord's own height.
        m_chord.SetBasePitchExDirect(0x08801000);
        std::list<int> rects;
        m_chord.CalculateChunkRectangles(&m_pool, 5000, 20, rects, 0);
        ASSERT_EQ(rects.size(), 1u);
        CStaffRect* rect = m_pool.GetAt(rects.front());
        CRectManager<CEditShapePoint> handles;
        std::list<int> indexes;
        m_chord.CreateEditShapePoints(&handles, indexes, rect);
        ASSERT_EQ(indexes.size(), 1u);
        CEditShapePoint* handle = handles.GetAt(indexes.front());
        EXPECT_EQ(handle->GetX(), rect->GetAnchorX());
        EXPECT_EQ(handle->GetY(), 0x08801000);
        EXPECT_EQ(handle->GetMoveType(), 3);
        EXPECT_EQ(handle->GetPointNumber(), 7);
        EXPECT_EQ(handle->GetSymbol(), &m_chord);
        EXPECT_EQ(handle->GetWidth(), c.width);
        // The chord lets go of its handle before the pool goes.
        handles.GiveBack(indexes.front());
        m_chord.RemoveRect(rects.front(), true);
    }
    // Without a rectangle there is nothing to hold.
    CRectManager<CEditShapePoint> handles;
    std::list<int> indexes;
    m_chord.CreateEditShapePoints(&handles, indexes, nullptr);
    EXPECT_TRUE(indexes.empty());
}

TEST_F(GuitarChordDrawTest, DrawingShowsTheNameTheDiagramOrBothAndNeverChangesTheChord) {
    // Without a rectangle nothing is drawn.
    const int blank = InkedPixels();
    m_chord.Draw(&m_dc, nullptr, 0, false);
    EXPECT_EQ(InkedPixels(), blank);

    auto drawn = [this](int displayMode) {
        // Old ink and recorded texts have to go before each drawing. Then the rectangle must be
        // made, as Draw does nothing without one.
        m_device.Clear();
        Rectangle(displayMode, 2000);
        m_chord.Draw(&m_dc, nullptr, 0, false);
        std::string text;
        for (const nvtest::CRecordedText& t : m_device.Texts())
            text += t.bytes;
        return text;
    };
    const std::string nameOnly = drawn(3);
    // Only the letters around the accidentals are looked for, so the test does not fix how the
    // sharp and the flat reach the page.
    EXPECT_EQ(nameOnly.substr(0, 1), "G");
    EXPECT_NE(nameOnly.find("m7/E"), std::string::npos) << nameOnly;
    const int nameInk = InkedPixels();
    EXPECT_GT(nameInk, blank);

    EXPECT_EQ(drawn(2), "") << "the diagram alone has no text at the nut";
    // Counts the ink left by the drawing in the line before, so the order of these checks matters.
    EXPECT_GT(InkedPixels(), nameInk) << "the grid adds ink";
    EXPECT_NE(drawn(1).find("m7/E"), std::string::npos);

    // An empty diagram is drawn as the default one, but the chord keeps what it had.
    CGuitarChunkData empty = m_chord.GetData();
    empty.diagramSize = 0;
    m_chord.SetDataDirect(empty, 2);
    drawn(2);
    EXPECT_EQ(m_chord.GetData().diagramSize, 0);
}

TEST(GuitarChordChunkTest, EditingToolsThatApply) {
    CGuitarChordChunk chord(1);
    struct Case {
        unsigned modes;
        int command;
        int extra;
        bool applies;
    };
    // Select mode accepts even a foreign command, whereas delete mode takes just no command or the
    // chord's own. Insert mode wants the chord's command, but with hidden symbols shown no command
    // will do. With no mode set, only the extra flag makes the chord respond.
    const Case cases[] = {
        {0, 0, 1, true},
        {kDeleteMode, 0, 0, true},
        {kDeleteMode, CGuitarChordChunk::kCommand, 0, true},
        {kDeleteMode, 16529, 0, false},
        {kSelectMode, 16529, 0, true},
        {kArrowMode, 0, 0, true},
        {kInsertMode, CGuitarChordChunk::kCommand, 0, true},
        {kInsertMode, 0, 0, false},
        {kInsertMode | kHiddenSymbolsMode, 0, 0, true},
        {kInsertMode | kHiddenSymbolsMode, 16529, 0, false},
        {0, CGuitarChordChunk::kCommand, 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(chord.IsOperationRealizable(nullptr, c.modes, c.command, c.extra), c.applies)
            << std::hex << c.modes << " " << std::dec << c.command;
    EXPECT_EQ(chord.GetMainCommand(nullptr), 16531);
}

// A part of one row and two bars with a chord in the first measure between two others at the same position.
struct ChordScene {
    ChordScene() {
        CPart* part = doc.AddPart(1, 2);
        first = part->GetSystemManager()->GetSystemRef(0)->GetMeasureRef(0);
        second = part->GetSystemManager()->GetSystemRef(1)->GetMeasureRef(0);
        // All three share position 2000, so their order in the measure depends on insertion alone,
        // and putting the middle one back in the wrong place would change the saved bytes.
        before = COpGuitarChordChunkIns::DoIt(first, doc.m_IDGen.GetNewID(), 2000);
        chord = COpGuitarChordChunkIns::DoIt(first, doc.m_IDGen.GetNewID(), 2000);
        after = COpGuitarChordChunkIns::DoIt(first, doc.m_IDGen.GetNewID(), 2000);
        data.shapes[2] = 0x0013;
        // The setup writes directly and not through the operator, because the removal test expects
        // exactly one undo step after its edit.
        chord->SetDataDirect(data, 2);
        chord->SetBasePitchExDirect(0x08801000);
    }
    nvtest::CAtomTestDocument doc;
    CMeasure* first = nullptr;
    CMeasure* second = nullptr;
    CGuitarChordChunk* before = nullptr;
    CGuitarChordChunk* chord = nullptr;
    CGuitarChordChunk* after = nullptr;
    // Member initialisers run before the constructor body, so the data is already filled when the
    // constructor changes one shape word and hands it to the chord.
    CGuitarChunkData data = GSharpMinorSeven();
};

TEST(GuitarChordChunkTest, RemovingAChordIsOneStepThatUndoRestoresWhole) {
    for (bool hidden : {false, true}) {
        SCOPED_TRACE(hidden);
        ChordScene scene;
        scene.chord->SetHiddenDirect(hidden);
        // Kept aside because the chord pointer must not be used once the chord is removed; after
        // the undo the symbol is looked up again by this number.
        const unsigned id = scene.chord->GetID();
        // The harness compares the saved bytes: data, display mode, height, visibility and the place among the
        // symbols at the same position all come back.
        EXPECT_TRUE(nvtest::CheckEditRoundTrip(
            scene.doc, [&](CScoreOperator& op) { EXPECT_TRUE(scene.chord->Remove(&op, nullptr)); }));
        EXPECT_EQ(scene.first->FindChunkByID(id), nullptr);
        EXPECT_EQ(scene.doc.m_undo.GetUndoStackLength(), 1);
        // The round trip ends with the edit applied, as the failed lookup above shows, so one more
        // undo is needed to look at the restored chord.
        ASSERT_TRUE(scene.doc.m_undo.Undo());
        auto* back = dynamic_cast<CGuitarChordChunk*>(scene.first->FindChunkByID(id));
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->GetData(), scene.data);
        EXPECT_EQ(back->GetDisplayMode(), 2);
        EXPECT_EQ(back->GetBasePitchEx(), 0x08801000);
        EXPECT_EQ(back->IsHidden(), hidden);
    }
    // Without a measure there is nothing to remove.
    nvtest::CAtomTestDocument doc;
    CGuitarChordChunk loose(1);
    EXPECT_FALSE(loose.Remove(&doc.m_operator, nullptr));
}

TEST(GuitarChordChunkTest, APastedChordCopiesDataModeAndHeightInOneStep) {
    ChordScene scene;
    // The last argument of the paste shifts the copy along the measure: 2000 + 500 gives 2500. The
    // target measure is empty beforehand, so the copy is its only symbol.
    EXPECT_TRUE(nvtest::CheckEditRoundTrip(scene.doc, [&](CScoreOperator& op) {
        scene.chord->PasteCopyOfSelf(scene.second, &op, nullptr, nullptr, 500);
    }));
    ASSERT_EQ(scene.second->GetChunks().size(), 1u);
    auto* copy = dynamic_cast<CGuitarChordChunk*>(scene.second->GetChunks().front());
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy->GetID(), scene.chord->GetID());
    EXPECT_EQ(copy->GetLogicalPos(), 2500);
    EXPECT_EQ(copy->GetData(), scene.chord->GetData());
    EXPECT_EQ(copy->GetDisplayMode(), 2);
    EXPECT_EQ(copy->GetBasePitchEx(), 0x08801000);
}

TEST(GuitarChordChunkTest, AWorkingCopyTakesTheChordButNotItsPlaceInTheScore) {
    // The pool outlives the scene, whose chord gives its rectangle back when it goes.
    CRectManager<CStaffRect> pool;
    ChordScene scene;
    scene.chord->SetHiddenDirect(true);
    scene.chord->SetViewScale(40);
    std::list<int> indexes;
    scene.chord->CalculateChunkRectangles(&pool, 0, 2000, indexes, 0);
    ASSERT_EQ(indexes.size(), 1u);
    {
        // Declared before the working copy so that it outlives it, and the inner block ends both
        // while the original is still there to be checked.
        ChordSettings editor;
        CGuitarChordChunk working;
        working.SetPropertiesOwner(&editor);
        working = *scene.chord;
        EXPECT_EQ(working.GetData(), scene.data);
        EXPECT_EQ(working.GetDisplayMode(), 2);
        EXPECT_EQ(working.GetLogicalPos(), 2000);
        EXPECT_EQ(working.GetBasePitchEx(), 0x08801000);
        EXPECT_TRUE(working.IsHidden());
        // The own scale is asked for, since GetViewScale would answer with the editor's setting of
        // 100 instead of the copied 40.
        EXPECT_EQ(working.GetOwnViewScale(), 40);
        EXPECT_EQ(working.GetID(), 0u);
        EXPECT_EQ(working.GetParentMeasure(), nullptr);
        EXPECT_TRUE(working.GetRectIndexes().empty()) << "the copy must not give back the original's rectangle";
    }
    // By now the working copy is destroyed, and the original must still hold its rectangle, the
    // same object in the pool.
    EXPECT_EQ(scene.chord->GetRectIndexes().size(), 1u);
    EXPECT_EQ(scene.chord->GetSingleStaffRect(), pool.GetAt(indexes.front()));
}

TEST(GuitarChordChunkTest, AScoreWithChordsReadsBackAsItWasWritten) {
    ChordScene scene;
    const Bytes file = nvtest::FileOf(scene.doc.m_score);
    ASSERT_FALSE(file.empty()) << "the chord records must read";
    EXPECT_EQ(nvtest::ReadAndSave(file), file);
    // Equal bytes alone would also be found if the chords had been left out of the file to begin
    // with, so the record tag is searched for as well.
    const Bytes tag{'g', 'u', 'c', 'h'};
    EXPECT_NE(std::search(file.begin(), file.end(), tag.begin(), tag.end()), file.end());
}

} // namespace guitar_chord_chunk_test
