// One symbol record of an old (first-generation, version below 512) score file, as the old-file importer reads
// it from a staff list: a header (tag, count, flags, x, rectangle) and the contents its tag gives, with the
// accessors that turn the old codes into the model's. Also the arc geometry and the barline-code table that
// the importer shares with the record.
//
// Every length is in dots of the page image; the record scales it to layout units (9144 per inch) with the
// resolution it is given. A resolution of 0 or less stands for the usual 300 dots per inch, so a damaged page
// record can't make the scaling divide by zero.
//
// The record reader reports nothing itself: a stream that runs out reads zeros and sets the stream's sticky
// error flag, which the importer checks. A record with a tag not listed carries no contents.
#pragma once

#include "Source/IO/ENFRecordTags.h"
#include "Source/Mac/MacMFC/Geometry.h"
#include "Source/Score/BarlineChunk.h"
#include "Source/Score/GuitarChunkData.h"
#include "Source/Score/StemArticulation.h"

#include <cstdint>
#include <string>

namespace nv {

class CENFLoader;

// t + 1 when (t + 1 - s) <= (s - t), else t, with t the value truncated toward zero and s the value plus *error
// when error is given; error then receives the result minus the value.
double round(double value, double* error);

// Fills points[1] and points[2], the control points of an arc from points[0] to points[3]; 0 (nothing done)
// when the two ends coincide, else 1.
int NVArcPoints(tagPOINT points[4], int isTie);

// The control points of an arc between a and b: first next to a, second next to b; the arc bows above or below
// as aboveFlag says. Nothing happens when either output is missing.
void RecalcArcPoints(tagPOINT a, tagPOINT b, int aboveFlag, tagPOINT* first, tagPOINT* second, int isTie);

namespace ENF1xTo2x {
// The model's barline type of an old barline code; 1 (single) for a code the table doesn't hold.
BarlineType GetBarlineType(int code);
} // namespace ENF1xTo2x

class CENF1xChunk {
public:
    static constexpr int kDefaultResolution = 300;

    // An empty record bound to a stream; every field from type on is zero.
    explicit CENF1xChunk(CENFLoader* loader);

    // Reads header and contents; returns the count byte.
    int LoadChunk(int resolution);
    void LoadBasicHeader(int resolution);
    void LoadChunkContents(int resolution);

    // A length in dots as layout units at this resolution.
    static int Scale(int dots, int resolution);

    // Tag classes.
    bool IsMultiSimpleChunk() const;      // "acct", "all8", "cres", "ritt"
    bool IsMultiSimpleChunkPoint() const; // "acc^", "all^", "cre^", "rit^"
    bool IsSimpleChunk() const;           // "bowg", "brth", "fing", "pedl"

    BarlineType GetBarlineType() const;
    bool IsBarlineAltEnd() const { return number1 >= 16; }
    int GetBarlineAltNum() const { return static_cast<int>(number2); }
    // Bit k set for repeat ending k + 1; endings past the 32nd are dropped.
    unsigned GetBarlineAltEndSheme() const;
    unsigned GetClefType() const { return type & ~0x80u; }
    bool IsClefChange() const { return (type & 0x80u) != 0; }
    int GetVoice() const { return voice % 4; }
    unsigned GetDuration() const { return duration; }
    unsigned GetNumDots() const { return dots; }
    unsigned GetPitch() const { return pitch >> 8; }
    unsigned GetAccidental() const;
    unsigned GetNumAccidentals() const { return number1; }
    bool IsRest() const { return tag == MakeTag("stem") && stemFlags == 0; }
    bool IsStemUp() const { return tag == MakeTag("stem") && (stemFlags & 0x08) != 0; }
    void GetTimeSignatureData(int& numerator, int& denominator) const;
    unsigned GetSymbolID() const { return symbolId; }
    void GetTupletData(int& notes, int& space, std::string& label) const;
    bool IsCrescendo() const { return type == 1; }
    bool IsAccelerando() const { return type == 4; }
    unsigned GetDynsType() const { return type; }
    unsigned GetTempoSymbolType() const { return type; }
    unsigned GetPedalSymbolType() const { return type; }
    int GetRehearsalType() const { return static_cast<int>(type) - 1; }
    CStemArticulation GetStemArticulation() const;
    int GetFermata() const;

    CENFLoader* loader;
    unsigned tag = 0;
    unsigned char count = 0;
    unsigned char flags = 0; // bit 1: the symbol is hidden
    int x = 0;
    tagRECT rect{0, 0, 0, 0};
    CGuitarChunkData guitarChord;
    unsigned type = 0;
    unsigned symbolId = 0;
    unsigned param = 0;
    unsigned accidental = 0;
    unsigned number1 = 0;
    unsigned number2 = 0;
    unsigned pitch = 0; // 8.8 fixed point staff position
    unsigned duration = 0;
    unsigned dots = 0;
    int voice = 0;
    int value1 = 0;
    int value2 = 0;
    unsigned arpeggioKind = 0;
    unsigned char stemFlags = 0;
    unsigned articulation[6] = {};
    unsigned textOffset = 0;
    unsigned durationProperty = 0;
    tagPOINT arc[4] = {}; // start, first control point, second control point, end
    int measureIndex = 0; // kept for the importer

private:
    unsigned short Version() const;
    unsigned Byte();
    unsigned U16();
    int I16();
    void Skip(int bytes);
    // The type field whose width changes with the version: a byte below it, a 16-bit word from it on.
    unsigned ByteOrU16(unsigned short wideFrom);

    void LoadBarline();
    void LoadKeySignature();
    void LoadVerticalEvent();
    void LoadStem();
    void LoadNote();
    void LoadTuplet();
    void LoadBeam(int resolution);
    void LoadArpeggio();
    void LoadHairpin(bool isEnd);
    void LoadTrill(bool isEnd);
    void LoadArc(int resolution);
    void RecalcOldArc();
    void LoadMultiSimple();
    void LoadMultiSimplePoint();
    void LoadPedalStep(int resolution);
    void LoadPedalLine();
};

} // namespace nv
