/*
 * Reads one symbol record of an old score file from a loader stream and turns its codes into the
 * values the importer asks for. LoadChunk reads the header, then runs the one branch its tag
 * picks; the branches fill a shared set of plain fields, so a field's meaning depends on the tag.
 * Reads are sequential and their widths depend on the file version, so one byte too many or too
 * few shifts every field after it. The header must come first, as its rectangle also steers the
 * redrawing of old arcs.
 */
#include "Source/IO/ENF1xChunk.h"

#include "Source/IO/ENFLoader.h"
#include "Source/Score/AccidentalModifiers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>

namespace nv {

namespace {

// Versions at which a record's layout changed.
constexpr unsigned short kLastOldArcVersion = 265;
constexpr unsigned short kTextOffsetVersion = 266;
constexpr unsigned short kArticulationVersion = 273;
constexpr unsigned short kNotePaddingVersion = 274;
constexpr unsigned short kPedalVersion = 275;
constexpr unsigned short kWideTypeVersion = 278;
constexpr unsigned short kBeamValuesVersion = 280;
constexpr unsigned short kPointPaddingVersion = 284;
constexpr unsigned short kFlagsVersion = 285;
constexpr unsigned short kStemPaddingVersion = 289;
constexpr unsigned short kPadding290Version = 290;
constexpr unsigned short kVoiceVersion = 291;
constexpr unsigned short kTrillPaddingVersion = 292;
constexpr unsigned short kStemPadding293Version = 293;
constexpr unsigned short kTieVoiceVersion = 294;
constexpr unsigned short kSlurPaddingVersion = 295;
constexpr unsigned short kStemPadding296Version = 296;
constexpr unsigned short kRitardandoPaddingVersion = 297;
constexpr unsigned short kArpeggioPropertyVersion = 299;

bool IsOneOf(unsigned tag, std::initializer_list<unsigned> tags) {
    for (unsigned t : tags)
        if (t == tag)
            return true;
    return false;
}

// Tags ending in '^' or '~' (the letter with the case bit cleared is 0x5E) mark points of a spanning symbol;
// they carry no rectangle.
bool HasRectangle(unsigned tag) {
    // Clearing the case bit folds '~' (0x7E) onto '^' (0x5E), so one comparison covers both. A tag
    // ending in '-', such as "tie-", becomes 0x0D and keeps its rectangle.
    return ((tag & 0xFF) & 0xDF) != 0x5E;
}

int Truncate(double value) {
    return static_cast<int>(value);
}

// +1 when both bits are set, -1 when only the high one is, otherwise the slot keeps its default.
void SetPairSlot(CStemArticulation& marks, int slot, unsigned bits) {
    // The mask lets callers pass a whole byte shifted right. With 0xB0 >> 4 = 0x0B the low pair is
    // 3 and the slot becomes 1; a pair of 1 changes nothing.
    if ((bits & 3) == 3)
        marks.Set(slot, 1);
    else if (bits & 2)
        marks.Set(slot, -1);
}

} // namespace

double round(double value, double* error) {
    const double t = std::trunc(value);
    const double s = error ? value + *error : value;
    // Halves go to the upper neighbour: 2.5 has t = 2, both distances are 0.5 and the result is 3,
    // while 2.4 gives 2.
    const double result = (t + 1 - s) <= (s - t) ? t + 1 : t;
    if (error)
        *error = result - value;
    return result;
}

// Each control point lies a fraction f of the way from its end to the triangle's apex. The side
// follows the direction of travel: left to right the apex gets a smaller y, right to left a larger
// one, which is how callers choose the bow. For a slur from (0, 0) to (1000, 0) the apex is (500,
// -400), f is 0.13, and the control points are (65, -52) and (935, -52).
int NVArcPoints(tagPOINT points[4], int isTie) {
    const int x0 = points[0].x, y0 = points[0].y;
    const int x3 = points[3].x, y3 = points[3].y;
    if (x0 == x3 && y0 == y3)
        return 0;
    const double dx = static_cast<double>(x3) - x0;
    const double dy = static_cast<double>(y3) - y0;
    // The apex of the arc's triangle stands off the chord's middle, perpendicular to it.
    const double cx = static_cast<double>((static_cast<int64_t>(x0) + x3) / 2) + round((dy * 0.8) * 0.5, nullptr);
    const double cy = static_cast<double>((static_cast<int64_t>(y0) + y3) / 2) - round((dx * 0.8) * 0.5, nullptr);
    const double length = std::sqrt(dx * dx + dy * dy);
    double f = (isTie ? 140.0 : 130.0) / length;
    // Squeezes a tie's fraction from 0.1..1 into 0.1..0.5: a length of 1000 gives 0.14, which
    // becomes about 0.118. Ties of length 140 or less have 1 or more, skip this and are cut to 0.6
    // below.
    if (isTie && f > 0.1 && f < 1.0)
        f = (f - 0.1) * 0.4 / 0.9 + 0.1;
    f = std::min(f, isTie ? 0.6 : 0.5);
    points[1] = {Truncate(x0 + (cx - x0) * f), Truncate(y0 + (cy - y0) * f)};
    points[2] = {Truncate(x3 + (cx - x3) * f), Truncate(y3 + (cy - y3) * f)};
    return 1;
}

void RecalcArcPoints(tagPOINT a, tagPOINT b, int aboveFlag, tagPOINT* first, tagPOINT* second, int isTie) {
    if (!first || !second)
        return;
    // NVArcPoints bows to a fixed side of the direction of travel, so the side is chosen by the
    // end it starts from: right to left with aboveFlag set, left to right without. Ends with equal
    // x are not swapped.
    const bool reversed = (aboveFlag && a.x < b.x) || (!aboveFlag && b.x < a.x);
    // Coinciding ends leave the control points on the ends rather than undefined.
    tagPOINT points[4] = {a, a, b, b};
    if (reversed)
        points[0] = points[1] = b, points[2] = points[3] = a;
    NVArcPoints(points, isTie);
    *first = reversed ? points[2] : points[1];
    *second = reversed ? points[1] : points[2];
}

BarlineType ENF1xTo2x::GetBarlineType(int code) {
    static constexpr unsigned kTypes[] = {2, 3, 3, 4, 5, 4, 5, 6, 6, 6, 1, 3, 4, 5, 6, 2};
    constexpr int kFirst = 131;
    constexpr int kCount = static_cast<int>(sizeof(kTypes) / sizeof(kTypes[0]));
    // The table covers codes 131 to 146, and the check keeps the index inside it. Code 141, for
    // example, reads entry 10 and gives 1.
    if (code < kFirst || code >= kFirst + kCount)
        return btSingle;
    return static_cast<BarlineType>(kTypes[code - kFirst]);
}

CENF1xChunk::CENF1xChunk(CENFLoader* stream) : loader(stream) {}

int CENF1xChunk::Scale(int dots, int resolution) {
    if (resolution <= 0)
        resolution = kDefaultResolution;
    // The product is taken in 64 bits because a large dot count times 9144 passes the int range.
    // The division drops the fraction toward zero: at 300 dots per inch, 1 dot gives 30, -1 gives
    // -30 and 100 give 3048.
    return static_cast<int>(static_cast<int64_t>(dots) * 9144 / resolution);
}

unsigned short CENF1xChunk::Version() const {
    // Without a loader the version counts as 0, so every version test takes its oldest branch.
    return loader ? loader->GetVersion() : 0;
}

unsigned CENF1xChunk::Byte() {
    unsigned char value = 0;
    if (loader)
        loader->GetNumber(reinterpret_cast<char*>(&value), 1);
    return value;
}

unsigned CENF1xChunk::U16() {
    unsigned short value = 0;
    if (loader)
        loader->GetNumber(reinterpret_cast<char*>(&value), 2);
    return value;
}

int CENF1xChunk::I16() {
    return static_cast<short>(U16());
}

void CENF1xChunk::Skip(int bytes) {
    for (int i = 0; i < bytes; ++i)
        Byte();
}

unsigned CENF1xChunk::ByteOrU16(unsigned short wideFrom) {
    return Version() >= wideFrom ? U16() : Byte();
}

int CENF1xChunk::LoadChunk(int resolution) {
    LoadBasicHeader(resolution);
    LoadChunkContents(resolution);
    return count;
}

void CENF1xChunk::LoadBasicHeader(int resolution) {
    if (loader)
        loader->GetNumber(reinterpret_cast<char*>(&tag), 4);
    // Before version 285 there is no flags byte, so flags stay 0; the count has only seven bits
    // (0x83 counts as 3), and x is a single unscaled byte instead of a 16-bit length in dots.
    const bool withFlags = Version() >= kFlagsVersion;
    count = static_cast<unsigned char>(withFlags ? Byte() : Byte() & 0x7F);
    flags = static_cast<unsigned char>(withFlags ? Byte() : 0);
    x = withFlags ? Scale(I16(), resolution) : static_cast<int>(Byte());
    if (!HasRectangle(tag))
        return;
    rect.left = Scale(I16(), resolution);
    rect.top = Scale(I16(), resolution);
    rect.right = Scale(I16(), resolution);
    rect.bottom = Scale(I16(), resolution);
}

void CENF1xChunk::LoadChunkContents(int resolution) {
    // Marks a record whose layout brings no voice; branches that read one overwrite it. GetVoice()
    // passes it on unchanged, as -1 % 4 is -1.
    voice = -1;
    // The tags tested all differ, so the order of the branches is free. Inside a branch it isn't:
    // the comma operator runs left to right, which keeps the reads in file order.
    if (tag == MakeTag("barl"))
        LoadBarline();
    else if (IsOneOf(tag, {MakeTag("clef"), MakeTag("dyns"), MakeTag("repe")}))
        type = Byte(), Skip(1);
    else if (tag == MakeTag("kysg"))
        LoadKeySignature();
    else if (tag == MakeTag("tmsg"))
        Skip(2), number1 = Byte(), number2 = Byte();
    else if (IsOneOf(tag, {MakeTag("vrte"), MakeTag("grcn")}))
        LoadVerticalEvent();
    else if (tag == MakeTag("stem"))
        LoadStem();
    else if (tag == MakeTag("not~"))
        LoadNote();
    else if (tag == MakeTag("text"))
        textOffset = U16(), Skip(2);
    else if (tag == MakeTag("temp"))
        type = Byte(), Skip(Version() >= kPadding290Version ? 5 : 1);
    else if (tag == MakeTag("temk"))
        value1 = static_cast<int>(U16()), value2 = static_cast<int>(U16());
    else if (tag == MakeTag("tupl"))
        LoadTuplet();
    else if (tag == MakeTag("tup~"))
        symbolId = U16(), Skip(6);
    else if (tag == MakeTag("beam"))
        LoadBeam(resolution);
    else if (tag == MakeTag("bea~"))
        symbolId = U16(), Skip(2);
    else if (tag == MakeTag("arpg"))
        LoadArpeggio();
    else if (IsOneOf(tag, {MakeTag("dyna"), MakeTag("dyn-")}))
        LoadHairpin(tag == MakeTag("dyn-"));
    else if (IsOneOf(tag, {MakeTag("tril"), MakeTag("tri-")}))
        LoadTrill(tag == MakeTag("tri-"));
    else if (IsOneOf(tag, {MakeTag("slur"), MakeTag("slu-"), MakeTag("tieb"), MakeTag("tie-")}))
        LoadArc(resolution);
    else if (IsMultiSimpleChunk())
        LoadMultiSimple();
    else if (IsMultiSimpleChunkPoint())
        LoadMultiSimplePoint();
    else if (IsOneOf(tag, {MakeTag("ped^"), MakeTag("ped~")}))
        LoadPedalStep(resolution);
    else if (tag == MakeTag("pedd"))
        LoadPedalLine();
    else if (IsSimpleChunk())
        type = Byte();
    else if (IsOneOf(tag, {MakeTag("rep-"), MakeTag("rept")}))
        Skip(3);
    else if (tag == MakeTag("guch") && loader)
        guitarChord.Load(*loader);
}

void CENF1xChunk::LoadBarline() {
    Skip(4);
    type = Byte();
    Skip(1);
    number1 = Byte();
    number2 = Byte();
}

void CENF1xChunk::LoadKeySignature() {
    Skip(4);
    accidental = Byte() == 16 ? ACC_SHARP : ACC_FLAT;
    number1 = Byte();
    Skip(1);
}

void CENF1xChunk::LoadVerticalEvent() {
    Skip(6);
    // Older records have no lyric offset; it stays 0, which the importer takes as no lyrics.
    if (Version() >= kTextOffsetVersion)
        textOffset = U16();
}

void CENF1xChunk::LoadStem() {
    duration = Byte();
    dots = Byte();
    stemFlags = static_cast<unsigned char>(Byte());
    voice = static_cast<int>(Byte());
    Skip(1);
    articulation[0] = Byte();
    const unsigned short version = Version();
    // Before version 273 only the first articulation byte is kept. Entries 1 to 5 stay zero, so
    // the accessors find no turn, mordent, tremolo, bowing or fermata in such files.
    if (version < kArticulationVersion) {
        Skip(2);
    } else {
        for (int i = 1; i < 6; ++i)
            articulation[i] = Byte();
        if (version >= kStemPaddingVersion)
            Skip(3);
    }
    Skip(1);
    if (version >= kStemPadding293Version)
        Skip(1);
    if (version >= kStemPadding296Version)
        Skip(4);
}

void CENF1xChunk::LoadNote() {
    Skip(1);
    // Shifts the byte into the whole part of the 8.8 value: 0x84 gives 0x8400 + 0x7F8000 =
    // 0x800400, and GetPitch() returns 0x8004.
    pitch = Byte() * 256 + 0x7F8000;
    Skip(2);
    accidental = Byte();
    Skip(Version() >= kPadding290Version ? 2 : 1);
    if (Version() >= kNotePaddingVersion)
        Skip(2);
}

void CENF1xChunk::LoadTuplet() {
    symbolId = U16();
    Skip(2);
    if (Version() >= kBeamValuesVersion)
        Skip(4);
    value1 = static_cast<int>(Byte());
    value2 = static_cast<int>(Byte());
    Skip(4);
}

void CENF1xChunk::LoadBeam(int resolution) {
    symbolId = U16();
    Skip(2);
    if (Version() < kBeamValuesVersion)
        return;
    value1 = Scale(static_cast<int>(U16()), resolution);
    value2 = Scale(static_cast<int>(U16()), resolution);
}

void CENF1xChunk::LoadArpeggio() {
    symbolId = U16();
    value1 = static_cast<int>(Byte());
    value2 = static_cast<int>(Byte());
    arpeggioKind = Byte();
    if (Version() >= kArpeggioPropertyVersion)
        durationProperty = Byte();
}

// An end record gives no symbol number, but its three skipped bytes take the same room as the
// begin record's number and type, so the tail is read alike for both.
void CENF1xChunk::LoadHairpin(bool isEnd) {
    if (isEnd)
        Skip(3);
    else
        symbolId = U16(), type = Byte();
    if (Version() >= kPadding290Version)
        Skip(1);
    if (Version() >= kVoiceVersion)
        voice = I16();
}

void CENF1xChunk::LoadTrill(bool isEnd) {
    if (isEnd) {
        Skip(3);
    } else {
        symbolId = U16();
        type = Byte();
        if (Version() >= kTrillPaddingVersion)
            Skip(1);
    }
    if (Version() >= kVoiceVersion)
        voice = I16();
}

void CENF1xChunk::LoadArc(int resolution) {
    symbolId = U16();
    Skip(1);
    for (tagPOINT& point : arc) {
        point.x = Scale(I16(), resolution);
        point.y = Scale(I16(), resolution);
    }
    Skip(4);
    const bool isSlur = tag == MakeTag("slur") || tag == MakeTag("slu-");
    const unsigned short version = Version();
    // Slurs gained their voice at version 291 and ties at 294, so a tie from version 292 keeps the
    // -1 set before.
    if (version >= (isSlur ? kVoiceVersion : kTieVoiceVersion))
        voice = I16();
    if (isSlur && version >= kSlurPaddingVersion)
        Skip(1);
    if (version <= kLastOldArcVersion)
        RecalcOldArc();
}

// Old files keep only the arc's ends, as the third and fourth points; the curve is drawn again from them,
// bowing away from the rectangle's top edge when an end lies on it.
void CENF1xChunk::RecalcOldArc() {
    const tagPOINT e1 = arc[2];
    const tagPOINT e2 = arc[3];
    const bool above = e1.y == rect.top || e2.y == rect.top;
    const bool isTie = tag == MakeTag("tieb") || tag == MakeTag("tie-");
    // With e1 = (0, 0), e2 = (1000, 0) and the top at 0, a slur is walked from e2, giving (935,
    // 52) and (65, 52); the arc becomes (0, 0), (65, 52), (935, 52), (1000, 0).
    const bool fromE2 = (above && e1.x < e2.x) || (!above && e1.x > e2.x);
    tagPOINT points[4] = {e1, e1, e2, e2};
    if (fromE2)
        points[0] = points[1] = e2, points[2] = points[3] = e1;
    NVArcPoints(points, isTie);
    for (tagPOINT* point : {&points[1], &points[2]})
        *point = {static_cast<short>(point->x), static_cast<short>(point->y)};
    const tagPOINT nextToE1 = fromE2 ? points[2] : points[1];
    const tagPOINT nextToE2 = fromE2 ? points[1] : points[2];
    if (above) {
        arc[0] = e1, arc[1] = nextToE1, arc[2] = nextToE2, arc[3] = e2;
    } else {
        arc[0] = e2, arc[1] = nextToE2, arc[2] = nextToE1, arc[3] = e1;
    }
}

void CENF1xChunk::LoadMultiSimple() {
    symbolId = U16();
    param = U16();
    type = ByteOrU16(kWideTypeVersion);
    const unsigned short version = Version();
    const bool acceleratingOrCresc = tag == MakeTag("acct") || tag == MakeTag("cres");
    if ((acceleratingOrCresc && version >= kPadding290Version) ||
        (tag == MakeTag("ritt") && version >= kRitardandoPaddingVersion))
        Skip(2);
    if ((tag == MakeTag("cres") || tag == MakeTag("all8")) && version >= kVoiceVersion)
        voice = I16();
}

void CENF1xChunk::LoadMultiSimplePoint() {
    Skip(6);
    const unsigned short version = Version();
    if (version < kWideTypeVersion)
        Skip(1);
    if (version >= kPointPaddingVersion)
        Skip(2);
    const bool acceleratingOrCresc = tag == MakeTag("acc^") || tag == MakeTag("cre^");
    if ((acceleratingOrCresc && version >= kPadding290Version) ||
        (tag == MakeTag("rit^") && version >= kRitardandoPaddingVersion))
        Skip(2);
    if ((tag == MakeTag("cre^") || tag == MakeTag("all^")) && version >= kVoiceVersion)
        voice = I16();
}

// Both layouts hold the same four fields, but in a different order, and the old step number is a
// byte. Rewriting the last letter turns "ped~" into "ped^", the only one of the two tags that
// ImportSymbolRecord handles, so old steps of either tag reach it.
void CENF1xChunk::LoadPedalStep(int resolution) {
    if (Version() >= kPedalVersion) {
        value1 = Scale(I16(), resolution);
        symbolId = U16();
        value2 = static_cast<int>(U16());
        type = Byte();
        return;
    }
    // Old files knew one kind of pedal step only.
    tag = (tag & ~0xFFu) | '^';
    symbolId = U16();
    value2 = static_cast<int>(Byte());
    type = Byte();
    value1 = Scale(I16(), resolution);
}

void CENF1xChunk::LoadPedalLine() {
    symbolId = U16();
    param = ByteOrU16(kPedalVersion);
    type = Byte();
}

bool CENF1xChunk::IsMultiSimpleChunk() const {
    return IsOneOf(tag, {MakeTag("acct"), MakeTag("all8"), MakeTag("cres"), MakeTag("ritt")});
}

bool CENF1xChunk::IsMultiSimpleChunkPoint() const {
    return IsOneOf(tag, {MakeTag("acc^"), MakeTag("all^"), MakeTag("cre^"), MakeTag("rit^")});
}

bool CENF1xChunk::IsSimpleChunk() const {
    return IsOneOf(tag, {MakeTag("bowg"), MakeTag("brth"), MakeTag("fing"), MakeTag("pedl")});
}

BarlineType CENF1xChunk::GetBarlineType() const {
    return tag == MakeTag("barl") ? ENF1xTo2x::GetBarlineType(static_cast<int>(type)) : btSingle;
}

unsigned CENF1xChunk::GetBarlineAltEndSheme() const {
    // The low four bits of number1 hold the first ending, and number2 tells how many endings there
    // are from it on. For number1 = 18 and number2 = 2 the first ending is 2, bits 1 and 2 are set
    // and the mask is 6.
    const unsigned first = number1 & 15;
    const int endings = static_cast<int>(number2);
    if (first == 0 || endings <= 0)
        return 0;
    unsigned mask = 0;
    for (int bit = static_cast<int>(first) - 1; bit <= static_cast<int>(first) + endings - 2 && bit < 32; ++bit)
        mask |= 1u << bit;
    return mask;
}

unsigned CENF1xChunk::GetAccidental() const {
    if (tag == MakeTag("tril")) {
        switch (type) {
        case 1:
            return ACC_NONE;
        case 2:
            return ACC_SHARP;
        case 4:
            return ACC_FLAT;
        case 6:
            return ACC_NATURAL;
        default:
            break;
        }
    }
    return accidental;
}

void CENF1xChunk::GetTimeSignatureData(int& numerator, int& denominator) const {
    numerator = static_cast<int>(number1);
    denominator = static_cast<int>(number2);
}

void CENF1xChunk::GetTupletData(int& notes, int& space, std::string& label) const {
    notes = value1;
    space = value2;
    struct Named {
        int notes, space;
        const char* label;
    };
    static constexpr Named kNamed[] = {{2, 3, "2"}, {3, 2, "3"}, {4, 3, "4"}, {5, 4, "5"}, {6, 4, "6"}, {7, 2, "7"}};
    for (const Named& named : kNamed) {
        if (named.notes == notes && named.space == space) {
            label = named.label;
            return;
        }
    }
    // Ratios not in the table show both numbers, so 5 in the space of 3 gives "5:3". Two ints of
    // any size fit the buffer.
    char text[32];
    std::snprintf(text, sizeof text, "%i:%i", notes, space);
    label = text;
}

CStemArticulation CENF1xChunk::GetStemArticulation() const {
    CStemArticulation marks;
    // Byte 0 packs four pairs from the top down: staccato, tenuto, accent, soft accent. A byte of
    // 0xC8 holds the pairs 3, 0, 2, 0, so staccato becomes 1 and accent -1.
    SetPairSlot(marks, CStemArticulation::kStaccato, articulation[0] >> 6);
    SetPairSlot(marks, CStemArticulation::kAccent, articulation[0] >> 2);
    SetPairSlot(marks, CStemArticulation::kSoftAccent, articulation[0]);
    SetPairSlot(marks, CStemArticulation::kTurn, articulation[3] >> 6);
    SetPairSlot(marks, CStemArticulation::kTenuto, articulation[0] >> 4);
    SetPairSlot(marks, CStemArticulation::kMordent, articulation[1] >> 6);
    SetPairSlot(marks, CStemArticulation::kInvertedMordent, articulation[2] >> 6);
    marks.Set(CStemArticulation::kTremoloStrokes, static_cast<signed char>(articulation[5] & 7));
    // Bit 6 wins when both bowing bits are set. The two lowest bits of the same byte belong to
    // GetFermata().
    if (articulation[4] & 0x40)
        marks.Set(CStemArticulation::kBowing, -2);
    else if (articulation[4] & 0x80)
        marks.Set(CStemArticulation::kBowing, -1);
    return marks;
}

int CENF1xChunk::GetFermata() const {
    if ((articulation[4] & 3) == 3)
        return 1;
    return (articulation[4] & 2) ? -1 : 0;
}

} // namespace nv
