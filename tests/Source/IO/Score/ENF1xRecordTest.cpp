// Symbol records and text blocks of old (first-generation) score files, read from hand-made bytes: the record
// layouts of every tag across the versions that changed them, the accessors that turn old codes into the
// model's, the redrawn arcs of the oldest files, and damaged text blocks and streams.
#include "Source/IO/ENF1xChunk.h"
#include "Source/IO/ENF1xTextBlockMgr.h"
#include "Source/IO/ENFLoader.h"
#include "Source/Score/AccidentalModifiers.h"
#include "tests/support/ScoreTestDoubles.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace enf1x_record_test {

using namespace nv;
using namespace nvtest;

// At this resolution a length in dots is already in layout units.
constexpr int kIdentity = 9144;

// The loader takes the version from these first six bytes, and the record layouts below follow it.
// Tests of symbol records put this header first and build the stream with true as the second
// argument, while the text-block tests pass bare block bytes.
Bytes Header(unsigned short version) {
    return Concat({U32(MakeTag("ENF ")), U16(version)});
}

// The first character goes into the highest byte, so "clef" becomes 0x636C6566 before U32 writes
// it. The tag must have at least four characters.
Bytes TagBytes(const char* tag) {
    unsigned value = 0;
    for (int i = 0; i < 4; ++i)
        value = (value << 8) | static_cast<unsigned char>(tag[i]);
    return U32(value);
}

// A record header of the given version: count, flags (from 285), x, and the rectangle unless the tag has none.
Bytes RecordHeader(unsigned short version, const char* tag, bool rectangle) {
    Bytes out = TagBytes(tag);
    // The part between tag and rectangle is four bytes from 285 and two below it: x grows from one
    // byte to two and a flags byte appears. The count is 3 in both forms, which is the value
    // LoadChunk is expected to return.
    if (version >= 285)
        out = Concat({out, U8(3), U8(0), U16(0)});
    else
        out = Concat({out, U8(3), U8(0)});
    // Eight zero bytes stand for the four 16-bit edges. A tag without a rectangle goes straight on
    // to its contents, so a wrong choice here shifts all that follows by eight bytes.
    if (rectangle)
        out = Concat({out, Bytes(8, 0)});
    return out;
}

// contentBytes counts what follows the tag, the header fields and the rectangle. Where a layout
// grows, the table holds the last version of the old size and the first of the new one, as with
// "stem" at 272 (9 bytes) and 273 (12). "guch" has no row because its length depends on its
// strings; it has its own test.
struct LayoutCase {
    const char* tag;
    unsigned short version;
    int contentBytes;
};

// Every tag's contents, in bytes, at the versions where its layout changes.
const LayoutCase kLayouts[] = {
    {"barl", 297, 8},  {"clef", 297, 2},  {"dyns", 270, 2},  {"repe", 297, 2},  {"kysg", 297, 7},  {"tmsg", 297, 4},
    {"vrte", 265, 6},  {"vrte", 266, 8},  {"grcn", 297, 8},  {"stem", 272, 9},  {"stem", 273, 12}, {"stem", 289, 15},
    {"stem", 293, 16}, {"stem", 296, 20}, {"not~", 273, 6},  {"not~", 274, 8},  {"not~", 290, 9},  {"text", 297, 4},
    {"temp", 289, 2},  {"temp", 290, 6},  {"temk", 297, 4},  {"tupl", 279, 10}, {"tupl", 280, 14}, {"tup~", 297, 8},
    {"beam", 279, 4},  {"beam", 280, 8},  {"bea~", 297, 4},  {"arpg", 298, 5},  {"arpg", 299, 6},  {"dyna", 289, 3},
    {"dyna", 290, 4},  {"dyna", 291, 6},  {"dyn-", 291, 6},  {"tril", 290, 3},  {"tril", 291, 5},  {"tril", 292, 6},
    {"tri-", 291, 5},  {"slur", 290, 23}, {"slur", 291, 25}, {"slur", 295, 26}, {"slu-", 295, 26}, {"tieb", 293, 23},
    {"tieb", 294, 25}, {"tie-", 297, 25}, {"acct", 277, 5},  {"acct", 278, 6},  {"acct", 290, 8},  {"ritt", 296, 6},
    {"ritt", 297, 8},  {"all8", 291, 8},  {"cres", 291, 10}, {"acc^", 277, 7},  {"acc^", 278, 6},  {"acc^", 284, 8},
    {"acc^", 290, 10}, {"rit^", 296, 8},  {"rit^", 297, 10}, {"all^", 291, 10}, {"cre^", 291, 12}, {"ped^", 274, 6},
    {"ped^", 275, 7},  {"ped~", 297, 7},  {"pedd", 274, 4},  {"pedd", 275, 5},  {"bowg", 297, 1},  {"brth", 297, 1},
    {"fing", 297, 1},  {"pedl", 297, 1},  {"rep-", 297, 3},  {"rept", 297, 3},  {"sbeg", 297, 0},  {"send", 297, 0},
    {"zzzz", 297, 0},
};

// The fourth character decides: '^' and '~' records carry no rectangle, while those ending in '-'
// do, as do the plain tags. A new row in the table with another exception needs a change here too.
bool TagHasRectangle(const char* tag) {
    return tag[3] != '^' && tag[3] != '~';
}

// Builds the record without the file header. For "barl" at 297 that is 4 tag bytes, 4 header
// bytes, 8 for the rectangle and 8 of contents, 24 in all; for "ped^" at 274 it is 4 + 2 + 0 + 6 =
// 12.
Bytes LayoutRecord(const LayoutCase& c) {
    return Concat(
        {RecordHeader(c.version, c.tag, TagHasRectangle(c.tag)), Bytes(static_cast<size_t>(c.contentBytes), 0)});
}

TEST(ENF1xRecordTest, EachTagReadsExactlyItsRecordAndAShortStreamIsFlagged) {
    for (const LayoutCase& c : kLayouts) {
        SCOPED_TRACE(std::string(c.tag) + " " + std::to_string(c.version));
        const Bytes record = LayoutRecord(c);
        {
            CByteStream stream(Concat({Header(c.version), record}), true);
            CENF1xChunk chunk(&stream.Loader());
            EXPECT_EQ(chunk.LoadChunk(300), 3);
            // The two checks catch opposite mistakes: reading too much sets the error, and reading
            // too little leaves the position short of the length.
            EXPECT_FALSE(stream.Loader().HasError());
            EXPECT_EQ(stream.Loader().GetPosition(), stream.Loader().GetLength());
        }
        // One byte short: the reader stops at the end of the data and the stream says it is damaged.
        Bytes cut = Concat({Header(c.version), record});
        // For tags with no contents, such as "sbeg", the missing byte belongs to the rectangle, so
        // the cut also tests the shared part of the record.
        cut.pop_back();
        CByteStream stream(cut, true);
        CENF1xChunk chunk(&stream.Loader());
        chunk.LoadChunk(300);
        EXPECT_TRUE(stream.Loader().HasError());
        EXPECT_EQ(stream.Loader().GetPosition(), stream.Loader().GetLength());
    }
}

TEST(ENF1xRecordTest, TheHeaderChangesAtVersion285) {
    // From 285: count, flags, a scaled 16-bit x; below: seven bits of count, no flags, one unscaled byte of x.
    const Bytes rect = Concat({U16(300), U16(600), U16(900), U16(0xFED4)}); // the last is -300
    {
        // The count 0x85 keeps all eight bits, giving 133. In the clef byte 0x83 the top bit marks
        // a change of clef and the rest is the type, 3.
        CByteStream stream(Concat({Header(285), TagBytes("clef"), U8(0x85), U8(2), U16(150), rect, U8(0x83), U8(0)}),
                           true);
        CENF1xChunk chunk(&stream.Loader());
        EXPECT_EQ(chunk.LoadChunk(300), 0x85);
        EXPECT_EQ(chunk.flags, 2);
        // At 300 dots per inch, 150 dots become 4572 units. The rectangle goes through the same
        // scale, and its edges are signed: 0xFED4 is -300 and lands on -9144.
        EXPECT_EQ(chunk.x, 150 * 9144 / 300);
        EXPECT_EQ(chunk.rect.left, 9144);
        EXPECT_EQ(chunk.rect.top, 2 * 9144);
        EXPECT_EQ(chunk.rect.right, 3 * 9144);
        EXPECT_EQ(chunk.rect.bottom, -9144);
        EXPECT_EQ(chunk.GetClefType(), 3u);
        EXPECT_TRUE(chunk.IsClefChange());
        // A clef record stores no voice, and -1 stands for that.
        EXPECT_EQ(chunk.voice, -1);
    }
    // The same count byte now loses its top bit, 0x85 becoming 5. The x of 200 stays 200, where
    // scaling would have made it 6096.
    CByteStream stream(Concat({Header(284), TagBytes("clef"), U8(0x85), U8(200), rect, U8(0x03), U8(0)}), true);
    CENF1xChunk chunk(&stream.Loader());
    EXPECT_EQ(chunk.LoadChunk(300), 5);
    EXPECT_EQ(chunk.flags, 0);
    EXPECT_EQ(chunk.x, 200);
    EXPECT_FALSE(chunk.IsClefChange());
}

TEST(ENF1xRecordTest, AResolutionOfZeroScalesAsThreeHundredDotsPerInch) {
    for (int resolution : {0, -5})
        EXPECT_EQ(CENF1xChunk::Scale(300, resolution), 9144) << resolution;
    // -9144 / 9145 is just short of -1 and gives 0, and -9144 / 600 = -15.24 gives -15. Flooring
    // would move negative coordinates one unit further.
    EXPECT_EQ(CENF1xChunk::Scale(-1, 9145), 0); // truncated toward zero
    EXPECT_EQ(CENF1xChunk::Scale(-1, 600), -15);
    // The product is 299,621,448, which still fits in an int, so the largest 16-bit coordinate
    // scales at one dot per inch without overflow.
    EXPECT_EQ(CENF1xChunk::Scale(32767, 1), 32767 * 9144);
}

TEST(ENF1xRecordTest, AnOldPedalStepIsReadAsAStepPoint) {
    // The contents are the symbol's number, value2, the type and a signed 16-bit value1, six bytes
    // as for "ped^" at 274. LoadChunk also rewrites the tag, so code that looks at chunk.tag after
    // loading meets "ped^" and not the tag in the file.
    CByteStream stream(Concat({Header(274), TagBytes("ped~"), U8(1), U8(0), U16(77), U8(5), U8(2), U16(0xFFF6)}), true);
    CENF1xChunk chunk(&stream.Loader());
    chunk.LoadChunk(kIdentity);
    EXPECT_EQ(chunk.tag, MakeTag("ped^"));
    EXPECT_EQ(chunk.symbolId, 77u);
    EXPECT_EQ(chunk.value2, 5);
    EXPECT_EQ(chunk.GetPedalSymbolType(), 2u);
    EXPECT_EQ(chunk.value1, -10);
}

TEST(ENF1xRecordTest, ArcsKeepTheVoiceOnlyFromTheVersionThatStoresIt) {
    struct Case {
        const char* tag;
        // A stored voice is reduced modulo 4, so 6 reads as 2. Slurs gain the field at 291 and
        // ties at 294; before that the accessor must answer -1 and not 0, which would be a real
        // voice.
        unsigned short version;
        int voice;
    } const cases[] = {{"slur", 291, 6 % 4}, {"slur", 290, -1}, {"tieb", 293, -1}, {"tieb", 294, 6 % 4}};
    for (const Case& c : cases) {
        // These are 2 + 1 + 16 + 4 = 23 bytes, the size of both arcs before the voice was added.
        // The voice is the last two bytes of the longer form, 25 in all.
        Bytes contents = Concat({U16(9), U8(0), Bytes(16, 0), Bytes(4, 0)});
        if (c.voice >= 0)
            contents = Concat({contents, U16(6)});
        CByteStream stream(Concat({Header(c.version), RecordHeader(c.version, c.tag, true), contents}), true);
        CENF1xChunk chunk(&stream.Loader());
        chunk.LoadChunk(kIdentity);
        EXPECT_EQ(chunk.GetVoice(), c.voice) << c.tag << " " << c.version;
        EXPECT_EQ(chunk.GetSymbolID(), 9u);
    }
}

TEST(ENF1xRecordTest, TheOldestArcsAreDrawnAgainFromTheirEnds) {
    // Both ends on the rectangle's top: the arc starts at the first end and bows away from the top edge.
    auto read = [](const char* tag, unsigned short version) {
        // The rectangle runs from (0, 100) to (1000, 300). The numbers 11 to 14 are markers: if
        // they turn up in the result, the stored points were kept. kIdentity leaves the
        // coordinates unscaled, so input and result can be compared directly.
        const Bytes rect = Concat({U16(0), U16(100), U16(1000), U16(300)});
        const Bytes points = Concat({U16(11), U16(12), U16(13), U16(14), U16(0), U16(100), U16(1000), U16(100)});
        CByteStream stream(
            Concat({Header(version), TagBytes(tag), U8(1), U8(0), rect, U16(1), U8(0), points, Bytes(4, 0)}), true);
        CENF1xChunk chunk(&stream.Loader());
        chunk.LoadChunk(kIdentity);
        std::vector<int> out;
        for (const tagPOINT& p : chunk.arc)
            out.insert(out.end(), {p.x, p.y});
        return out;
    };
    // The redrawn order is start, two control points, end. y rises from 100 to 152, into the
    // rectangle. The tie has the same ends but a flatter curve, 147, and its 58 and 941 add up to
    // 999, so the expected values are not exact mirror images.
    EXPECT_EQ(read("slur", 265), (std::vector<int>{0, 100, 65, 152, 935, 152, 1000, 100}));
    EXPECT_EQ(read("tieb", 265), (std::vector<int>{0, 100, 58, 147, 941, 147, 1000, 100}));
    // From 266 the file's own control points stand.
    EXPECT_EQ(read("slur", 266), (std::vector<int>{11, 12, 13, 14, 0, 100, 1000, 100}));
}

TEST(ENF1xRecordTest, ArcControlPoints) {
    tagPOINT same[4] = {{5, 5}, {1, 1}, {2, 2}, {5, 5}};
    // Coincident ends give no direction to bow in, so the function returns 0 and leaves the two
    // inner points as they were. The ends are elements 0 and 3 of the array.
    EXPECT_EQ(NVArcPoints(same, 0), 0);
    EXPECT_EQ(same[1].x, 1); // nothing done

    // The control points are the same whichever way round the arc is asked for, given next to their end.
    tagPOINT first{}, second{};
    // The third argument picks the side: 1 puts the control points at y = 100 + 52 and 0 at 100 -
    // 52 = 48, with x unchanged. The last argument, 0, gives the numbers that the redrawn slur has
    // above.
    RecalcArcPoints({0, 100}, {1000, 100}, 1, &first, &second, 0);
    EXPECT_EQ(first.x, 65);
    EXPECT_EQ(first.y, 152);
    EXPECT_EQ(second.x, 935);
    RecalcArcPoints({0, 100}, {1000, 100}, 0, &first, &second, 0);
    EXPECT_EQ(first.x, 65);
    EXPECT_EQ(first.y, 48);
    RecalcArcPoints({0, 100}, {1000, 100}, 0, nullptr, &second, 0); // no crash, nothing to fill

    // A short tie is limited to 0.6 of the way to the apex.
    tagPOINT tie[4] = {{0, 0}, {}, {}, {100, 0}};
    // The middle of the chord is x = 50, and 0.6 of that is 30. The y of -24 is likewise 0.6 of an
    // apex at -40.
    ASSERT_EQ(NVArcPoints(tie, 1), 1);
    EXPECT_EQ(tie[1].x, 30);
    EXPECT_EQ(tie[1].y, -24);
}

TEST(ENF1xRecordTest, RoundingHalvesGoUpAndErrorsAccumulate) {
    EXPECT_EQ(nv::round(2.5, nullptr), 3.0);
    EXPECT_EQ(nv::round(2.49, nullptr), 2.0);
    EXPECT_EQ(nv::round(-2.5, nullptr), -2.0);
    // Below zero the step up is toward zero, so a negative value never rounds away from it.
    EXPECT_EQ(nv::round(-2.6, nullptr), -2.0);
    double error = 0.3;
    // On its own 2.3 would round to 2. The 0.3 carried in error brings it to 2.6, so the result is
    // 3. The error is read and then written back, so a caller that passes the same variable along
    // a row of values must set it before the first.
    EXPECT_EQ(nv::round(2.3, &error), 3.0);
    EXPECT_NEAR(error, 0.7, 1e-12);
}

TEST(ENF1xRecordTest, BarlineCodesAndRepeatEndings) {
    // 131 and 146 share a type. Codes with no type of their own, including 0 and -1, fall back to
    // 1, so a damaged code still gives a usable barline.
    const std::pair<int, unsigned> codes[] = {{131, 2}, {132, 3}, {138, 6}, {141, 1}, {146, 2},
                                              {147, 1}, {130, 1}, {0, 1},   {-1, 1}};
    for (const auto& [code, type] : codes)
        EXPECT_EQ(static_cast<unsigned>(ENF1xTo2x::GetBarlineType(code)), type) << code;

    // The returned chunk outlives the stream it was read from, so the checks below just ask it
    // about fields already loaded and do not load again through it.
    auto barline = [](unsigned code, unsigned ending, unsigned endings) {
        CByteStream stream(Concat({Header(297), RecordHeader(297, "barl", true), Bytes(4, 0), U8(code), U8(0),
                                   U8(ending), U8(endings)}),
                           true);
        CENF1xChunk chunk(&stream.Loader());
        chunk.LoadChunk(300);
        return chunk;
    };
    // In the ending byte 0x12, the bit 0x10 marks an alternative ending and the low four bits give
    // its number, 2. With two endings the mask starts at bit 2 - 1 = 1 and covers two bits, 0b110,
    // for endings 2 and 3.
    const CENF1xChunk alt = barline(136, 0x12, 2);
    EXPECT_EQ(alt.GetBarlineType(), btRepeatStart);
    EXPECT_TRUE(alt.IsBarlineAltEnd());
    EXPECT_EQ(alt.GetBarlineAltNum(), 2);
    EXPECT_EQ(alt.GetBarlineAltEndSheme(), 0b110u);
    EXPECT_FALSE(barline(131, 0x02, 1).IsBarlineAltEnd());
    // Ending number 0 has no bit to start at, and a count of 0 covers no bits; both give an empty
    // mask.
    EXPECT_EQ(barline(131, 0x10, 3).GetBarlineAltEndSheme(), 0u);
    EXPECT_EQ(barline(131, 0x11, 0).GetBarlineAltEndSheme(), 0u);
    // A count of endings from a damaged file never shifts past the mask's width.
    EXPECT_EQ(barline(131, 0x1F, 255).GetBarlineAltEndSheme(), 0xFFFFC000u);

    // The tag is looked at before the code: 131 would give type 2 in a "barl" record, but under
    // "clef" it gives the single barline.
    CENF1xChunk other(nullptr);
    other.tag = MakeTag("clef");
    other.type = 131;
    EXPECT_EQ(other.GetBarlineType(), btSingle);
}

TEST(ENF1xRecordTest, StemsNotesAndTheirMarks) {
    // duration, dots, flags, voice, -, articulation[0]; articulation[1..5]; three bytes; one; one; four.
    const Bytes stem = Concat({U8(5), U8(1), U8(0x08), U8(6), U8(0), U8(0b11'10'11'10), U8(0xC0), U8(0x80), U8(0x80),
                               U8(0x43), U8(0x0D), Bytes(3, 0), U8(0), U8(0), Bytes(4, 0)});
    // Both records lie in one stream and the second chunk continues where the first stopped, so a
    // stem read with the wrong length would also spoil the note's values. The note has no
    // rectangle, and its contents are the 9 bytes used from 290.
    CByteStream stream(Concat({Header(296), RecordHeader(296, "stem", true), stem, TagBytes("not~"), U8(1), U8(0),
                               U16(0), U8(0), U8(130), U8(0), U8(0), U8(0x20), U16(0), U16(0)}),
                       true);
    CENF1xChunk chunk(&stream.Loader());
    chunk.LoadChunk(300);
    EXPECT_EQ(chunk.GetDuration(), 5u);
    EXPECT_EQ(chunk.GetNumDots(), 1u);
    EXPECT_TRUE(chunk.IsStemUp());
    EXPECT_FALSE(chunk.IsRest());
    EXPECT_EQ(chunk.GetVoice(), 2);
    // Marks in the first articulation byte are two-bit pairs: 11 gives 1 and 10 gives -1, so the
    // sign tells the two placements of a mark apart. The bytes 0xC0 and 0x80 follow the same
    // pattern in their top two bits.
    const CStemArticulation marks = chunk.GetStemArticulation();
    EXPECT_EQ(marks.Get(CStemArticulation::kStaccato), 1);
    EXPECT_EQ(marks.Get(CStemArticulation::kAccent), 1);
    EXPECT_EQ(marks.Get(CStemArticulation::kSoftAccent), -1);
    EXPECT_EQ(marks.Get(CStemArticulation::kTenuto), -1);
    EXPECT_EQ(marks.Get(CStemArticulation::kMordent), 1);
    EXPECT_EQ(marks.Get(CStemArticulation::kInvertedMordent), -1);
    EXPECT_EQ(marks.Get(CStemArticulation::kTurn), -1);
    EXPECT_EQ(marks.Get(CStemArticulation::kTremoloStrokes), 5);
    EXPECT_EQ(marks.Get(CStemArticulation::kBowing), -2);
    EXPECT_EQ(chunk.GetFermata(), 1);

    CENF1xChunk note(&stream.Loader());
    note.LoadChunk(300);
    EXPECT_FALSE(stream.Loader().HasError());
    // The pitch byte is unsigned and centred on 128, which maps to 0x8000; 130 therefore gives
    // 0x8002. Read as a signed byte it would come out 256 too low.
    EXPECT_EQ(note.GetPitch(), 0x7F80u + 130);
    EXPECT_EQ(note.GetAccidental(), unsigned(ACC_FLAT));
    EXPECT_FALSE(note.IsStemUp());

    // A stem chunk with nothing loaded counts as a rest. Fermata and bowing share articulation[4]:
    // 0x82 alone sets both to -1.
    CENF1xChunk rest(nullptr);
    rest.tag = MakeTag("stem");
    EXPECT_TRUE(rest.IsRest());
    rest.articulation[4] = 0x82;
    EXPECT_EQ(rest.GetFermata(), -1);
    EXPECT_EQ(rest.GetStemArticulation().Get(CStemArticulation::kBowing), -1);
}

TEST(ENF1xRecordTest, TupletLabelsTrillAccidentalsAndKeySignatures) {
    const struct {
        int notes, space;
        const char* label;
    } tuplets[] = {{2, 3, "2"}, {3, 2, "3"}, {4, 3, "4"},   {5, 4, "5"},
                   {6, 4, "6"}, {7, 2, "7"}, {7, 4, "7:4"}, {3, 4, "3:4"}};
    for (const auto& t : tuplets) {
        // The label is the number of notes alone for the usual ratios and "notes:space" otherwise.
        // Seven has both forms here: 7 in the space of 2 is "7", but 7 in the space of 4 is "7:4".
        // The two numbers come back unchanged in either case.
        CENF1xChunk chunk(nullptr);
        chunk.value1 = t.notes;
        chunk.value2 = t.space;
        int notes = 0, space = 0;
        std::string label;
        chunk.GetTupletData(notes, space, label);
        EXPECT_EQ(label, t.label);
        EXPECT_EQ(notes, t.notes);
        EXPECT_EQ(space, t.space);
    }

    const std::pair<unsigned, unsigned> trills[] = {{1, 0}, {2, 128}, {4, 32}, {6, 8}, {3, 0x44}};
    for (const auto& [type, accidental] : trills) {
        CENF1xChunk chunk(nullptr);
        chunk.tag = MakeTag("tril");
        chunk.type = type;
        // 0x44 is a marker for the stored accidental. Types 1, 2, 4 and 6 must ignore it and give
        // a value fixed by the type; type 3 has no such value and returns the stored one.
        chunk.accidental = 0x44;
        EXPECT_EQ(chunk.GetAccidental(), accidental) << type;
    }

    // The kind byte selects the sign, 16 for sharps and 17 for flats, and the byte after it is the
    // number of accidentals.
    for (const auto& [kind, accidental] : {std::pair{16u, ACC_SHARP}, std::pair{17u, ACC_FLAT}}) {
        CByteStream stream(Concat({Header(297), RecordHeader(297, "kysg", true), Bytes(4, 0),
                                   U8(static_cast<unsigned>(kind)), U8(3), U8(0)}),
                           true);
        CENF1xChunk chunk(&stream.Loader());
        chunk.LoadChunk(300);
        EXPECT_EQ(chunk.GetAccidental(), unsigned(accidental));
        EXPECT_EQ(chunk.GetNumAccidentals(), 3u);
    }
}

TEST(ENF1xRecordTest, AGuitarChordReadsItsNameAndAsManyShapesAsItHasStrings) {
    // Each of the three strings has a 16-bit length before it. The last one is 12 characters long,
    // more than its field holds, yet all 12 must be taken from the stream, or the string count and
    // the shapes would be read from the leftover characters.
    const Bytes chord = Concat({U8(0x43), U8(0), U16(1), Bytes{'m'}, U16(1), Bytes{'7'}, U16(12),
                                Bytes{'(', 'b', '5', ')', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x'}, U8(0x35), U8(1),
                                U16(0x11), U16(0x22), U16(0x33)});
    CByteStream stream(Concat({Header(297), RecordHeader(297, "guch", true), chord}), true);
    CENF1xChunk chunk(&stream.Loader());
    // A marker just past the three shapes in the record. It must survive loading, which shows that
    // the reader stops at the string count and does not clear or fill the rest of the array.
    chunk.guitarChord.shapes[3] = 0x99;
    chunk.LoadChunk(300);
    EXPECT_FALSE(stream.Loader().HasError());
    EXPECT_EQ(stream.Loader().GetPosition(), stream.Loader().GetLength());
    const CGuitarChunkData& data = chunk.guitarChord;
    EXPECT_EQ(data.root, 0x43);
    EXPECT_STREQ(data.kind, "m");
    EXPECT_STREQ(data.suffix, "7");
    EXPECT_EQ(std::string(data.additions), "(b5)xxxxx"); // cut to the field, zero-terminated
    EXPECT_EQ(data.GetStrings(), 3);
    EXPECT_EQ(data.shapes[2], 0x33);
    EXPECT_EQ(data.shapes[3], 0x99);
}

// A block holding a text entry ("Hi", style 2) and a lyric entry (0x0F "x" 0x04 0x0F 0x00), each followed by
// its back distance and style, little-endian.
Bytes TextBlock(unsigned char firstControl) {
    // The block has 27 bytes. The text entry starts at 0 with its characters at 6 and its anchor
    // at 9; the lyric entry starts at 13 with its first control at 18 and its anchor at 23. An
    // entry's start is its anchor position minus the back distance: 9 - 9 = 0 and 23 - 10 = 13.
    return Bytes{0, 0, 0, 0, 0, 0, 'H', 'i', 0, 9, 0, 2, 0, 0, 0, 0, 0, 0, firstControl, 'x', 4, 0x0F, 0, 10, 0, 0, 0};
}
// Offsets count back from the end of the block to an anchor: 27 - 18 = 9 and 27 - 4 = 23.
constexpr int kTextOffset = 18;
constexpr int kLyricOffset = 4;

// The stream ends with this function, so the manager must hold the bytes itself by the time Load
// returns.
CENF1xTextBlockMgr LoadedBlock(const Bytes& block) {
    CByteStream stream(block);
    CENF1xTextBlockMgr mgr;
    mgr.Load(stream.Loader(), static_cast<int>(block.size()));
    EXPECT_FALSE(stream.Loader().HasError());
    return mgr;
}

TEST(ENF1xRecordTest, TextsTakeTheirStyleShiftedInFilesBeforeTheInsertedStyles) {
    const CENF1xTextBlockMgr mgr = LoadedBlock(TextBlock(0x0F));
    // Below 298 a style of 2 moves up by three to 5, making room for the inserted styles; from 298
    // the stored number is already right.
    const std::pair<unsigned short, int> versions[] = {{297, 5}, {298, 2}};
    for (const auto& [version, style] : versions) {
        CString text;
        int got = -1;
        ASSERT_TRUE(mgr.GetText(version, kTextOffset, text, got));
        EXPECT_STREQ(text.GetString(), "Hi");
        EXPECT_EQ(got, style) << version;
    }
    // Styles 0 and 1 stay where they are.
    Bytes block = TextBlock(0x0F);
    // Byte 11 is the low byte of the text entry's style.
    block[11] = 1;
    CString text;
    int style = -1;
    ASSERT_TRUE(LoadedBlock(block).GetText(297, kTextOffset, text, style));
    EXPECT_EQ(style, 1);
}

TEST(ENF1xRecordTest, LyricsSplitIntoSyllablesWithTheirSeparators) {
    std::vector<CString> syllables;
    std::vector<char> separators;
    ASSERT_TRUE(LoadedBlock(TextBlock(0x0F)).GetLyric(kLyricOffset, syllables, separators));
    // Byte 4 ends a syllable and 0 ends the lyric. The second syllable has a control but no
    // characters, and under 0x0F it becomes "_" so that it still takes its place in the list. The
    // two vectors stay the same length, one separator for each syllable.
    ASSERT_EQ(syllables.size(), 2u);
    EXPECT_STREQ(syllables[0].GetString(), "x");
    EXPECT_STREQ(syllables[1].GetString(), "_");
    EXPECT_EQ(separators, (std::vector<char>{'_', '_'}));

    ASSERT_TRUE(LoadedBlock(TextBlock(0x0E)).GetLyric(kLyricOffset, syllables, separators));
    EXPECT_EQ(separators, (std::vector<char>{'-', '_'}));

    // An empty syllable under a 0xC control becomes a hyphen; any other control ends a word.
    Bytes block = TextBlock(0x0C);
    // The bytes now read 0x0C, end of syllable, 0x01, 'y', end of lyric. The anchor is untouched,
    // so the same offset still finds the entry.
    block[19] = 4;
    block[20] = 0x01;
    block[21] = 'y';
    ASSERT_TRUE(LoadedBlock(block).GetLyric(kLyricOffset, syllables, separators));
    ASSERT_EQ(syllables.size(), 2u);
    EXPECT_STREQ(syllables[0].GetString(), "-");
    EXPECT_STREQ(syllables[1].GetString(), "y");
    EXPECT_EQ(separators, (std::vector<char>{'-', ' '}));
}

TEST(ENF1xRecordTest, EntriesOutsideTheBlockAreRefused) {
    const CENF1xTextBlockMgr mgr = LoadedBlock(TextBlock(0x0F));
    const int size = mgr.GetSize();
    // With 27 bytes, offset 28 puts the anchor at -1, and offset 3 leaves three of its four bytes.
    // INT_MIN has to be refused before any subtraction, since 27 - INT_MIN does not fit in an int.
    struct Case {
        const char* what;
        int offset;
    } const cases[] = {{"no entry", 0},   {"negative", -4},        {"before the block", size + 1},
                       {"anchor cut", 3}, {"far before", 1 << 30}, {"lowest", INT_MIN}};
    for (const Case& c : cases) {
        // The results start out filled, so the checks prove that a refused entry clears them and
        // leaves nothing from an earlier call.
        CString text("old");
        int style = 7;
        std::vector<CString> syllables(1);
        std::vector<char> separators(1);
        EXPECT_FALSE(mgr.GetText(297, c.offset, text, style)) << c.what;
        EXPECT_TRUE(text.IsEmpty()) << c.what;
        EXPECT_EQ(style, 0) << c.what;
        EXPECT_FALSE(mgr.GetLyric(c.offset, syllables, separators)) << c.what;
        EXPECT_TRUE(syllables.empty() && separators.empty()) << c.what;
    }

    // Back distances that point before the block or leave no room for the entry.
    for (int back : {100, 0x7FFF, 10, -0x8000}) {
        Bytes block = TextBlock(0x0F);
        // The distance is stored low byte first. The anchor is at 9, so 9 is the largest distance
        // that stays in the block and 10 already leads to -1.
        block[9] = static_cast<uint8_t>(back & 0xFF);
        block[10] = static_cast<uint8_t>((back >> 8) & 0xFF);
        CString text;
        int style = 0;
        EXPECT_FALSE(LoadedBlock(block).GetText(297, kTextOffset, text, style)) << back;
    }
}

TEST(ENF1xRecordTest, UnterminatedTextsAndLyricsStopAtTheEndOfTheBlock) {
    // One entry from the block's start whose anchor is the last four bytes: back distance 257 and style 257,
    // bytes that are neither 0 nor 4, so nothing ends the text or the syllable before the block does.
    Bytes block(261, 'a');
    // Bytes 0 to 4 are the entry's lead-in, byte 5 is the lyric control and the characters start
    // at 6. Four bytes of 1 make both anchor fields 0x0101 = 257, so the entry starts at 257 - 257
    // = 0.
    for (int i = 0; i < 5; ++i)
        block[static_cast<size_t>(i)] = 0;
    block[5] = 0x0F;
    for (size_t i = 257; i < 261; ++i)
        block[i] = 1;
    const CENF1xTextBlockMgr mgr = LoadedBlock(block);
    std::vector<CString> syllables;
    std::vector<char> separators;
    ASSERT_TRUE(mgr.GetLyric(4, syllables, separators));
    ASSERT_EQ(syllables.size(), 1u);
    // The syllable runs on through the anchor: 251 letters from 6 to 256 and the four bytes of 1
    // make 255.
    EXPECT_EQ(syllables[0].GetLength(), 261 - 6);
    EXPECT_EQ(separators, std::vector<char>{'_'});

    CString text;
    int style = 0;
    // Version 298 keeps the stored style of 257; with 297 the shift would give 260.
    ASSERT_TRUE(mgr.GetText(298, 4, text, style));
    EXPECT_EQ(text.GetLength(), 261 - 6);
    EXPECT_EQ(style, 257);
}

TEST(ENF1xRecordTest, ABlockLongerThanTheStreamKeepsWhatIsThere) {
    CByteStream stream(Bytes{1, 2, 3});
    CENF1xTextBlockMgr mgr;
    // The size is asked for in full, but the manager keeps the three bytes that arrived, so later
    // offsets are measured against the real length and not against 60000.
    mgr.Load(stream.Loader(), 60000);
    EXPECT_TRUE(stream.Loader().HasError());
    EXPECT_EQ(mgr.GetSize(), 3);
    CByteStream empty(Bytes{});
    // Loading again replaces the earlier block. A negative size counts as an empty block, and an
    // offset of 4 then finds nothing.
    mgr.Load(empty.Loader(), -5);
    EXPECT_EQ(mgr.GetSize(), 0);
    CString text;
    int style = 0;
    EXPECT_FALSE(mgr.GetText(297, 4, text, style));
}

} // namespace enf1x_record_test
