// Small value functions: lengths and resolutions between device units, inches and metres, the sizes of the page
// forms, rectangles between the framework's and the recognition library's forms, and text for diagnostics.
#pragma once

#include "Source/Mac/MacMFC/Geometry.h"
#include "Source/Recognition/Geometry.h"

#include <cstdint>
#include <sstream>
#include <string>

namespace nv {

class CChunk;
class CDurationChunk;
class CNoteChunk;
class CStemChunk;
class CVerticalEventChunk;

// A rectangle of four 16-bit values: left, top, right, bottom.
struct NVRECT {
    int16_t left;
    int16_t top;
    int16_t right;
    int16_t bottom;
};

enum EnumPageForm { pfLetter = 0, pfA4 = 1, pfLegal = 2, pfLetterAlt = 3 };

class CUnit {
public:
    enum Unit { uDevice = 0, uInch = 1, uMetre = 2 };

    // value from one unit to another; resolution is device units per inch or per metre, whichever of the two
    // is involved. Pairs without a rule give 0.
    static double Convert(double value, int from, int to, int resolution);
    // The form's size in inches; forms outside the table have no size (0).
    static double PageFormWidth(EnumPageForm form);
    static double PageFormHeight(EnumPageForm form);
    // resolution times the size in inches, truncated toward zero.
    static int PageFormWidth(EnumPageForm form, int resolution);
    static int PageFormHeight(EnumPageForm form, int resolution);
};

class QuillonUtil {
public:
    static quillon::Rect toQuillonRect(const CRect& rect);
    static void toQuillonRect(const CRect& rect, quillon::Rect& out);
    static CRect toCRect(const quillon::Rect& rect);
    static void toCRect(const quillon::Rect& rect, CRect& out);
    // The four values sign-extended.
    static CRect toCRect(const NVRECT& rect);
    // Each value cut to its low 16 bits.
    static NVRECT toNVRECT(const quillon::Rect& rect);
    static NVRECT toNVRECT(const CRect& rect);
    static void toQuillonPoint(const CPoint& point, quillon::Point& out);
};

// "CRect( left, top, right, bottom )".
std::string Print(const CRect& rect);
// "Rect( x, y, width, height )".
std::string Print(const quillon::Rect& rect);

// One line per chunk of a vertical event and what it holds, with each chunk's recognition rectangle.
class ChunkTreePrinter {
public:
    static std::string PrintToString(CChunk& chunk);

    void Print(CChunk& chunk);
    void VisitVertical(CVerticalEventChunk& event);
    void VisitDuration(CDurationChunk& duration);
    void VisitStem(CStemChunk& stem);
    void VisitNote(CNoteChunk& note);

    std::string str() const { return m_Stream.str(); }

private:
    std::ostringstream m_Stream;
};

} // namespace nv
