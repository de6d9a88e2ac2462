/*
 * Draws the symbols and texts of a score through a device context, with fonts that are created on
 * first use and kept by slot number. Use stores the context, the line distances and the zoom, and
 * drops the kept fonts when one of them changes. The drawing methods turn a musical value into a
 * table entry or a text, shift it by fractions of the line distance and output it, for the most
 * part through DrawGlyph and DrawTextAt. SelectFont stands behind them all: it resolves the slot,
 * has GetSlotLogFont build the description from the slot table and the document settings, and
 * selects the font. Use has to come first, since nothing is drawn without a context.
 */
#include "Source/Score/Pagging/BrevinFont.h"

#include "Source/Mac/MacMFC/GDI/CDC.h"
#include "Source/Mac/MacMFC/Settings/PropertiesOwner.h"
#include "Source/Score/ScoreDocument.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace nv {

// The position in this table is what the drawing methods rely on: they compute entries such as 13
// + beams or dur + 42, so a moved or inserted byte changes the symbols of every later entry. The
// digits come first so that a digit's value is its own entry.
const unsigned char CBrevinFont::aszBrevin[kGlyphCount] = {
    0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, // 0-9 time-signature digits
    0x45, 0x44, 0x4F, 0x4D,                                     // 10-13 breve, whole, half head, black head
    0x46, 0x47, 0x48, 0x49, 0x4A,                               // 14-18 flags, stem up
    0x54, 0x55, 0x56, 0x57, 0x58,                               // 19-23 flags, stem down
    0x6F, 0x70, 0x71, 0x6C, 0x6D, 0x6E,                         // 24-29 G, F, C clefs, then small ones
    0x43,                                                       // 30 repeat dots
    0x72, 0xA0, 0x73, 0xA1, 0x74, 0xA2, 0x75, 0xA3, 0x76, 0xA4, // 31-40 accidentals, plain and in parentheses
    0x6A, 0x6B,                                                 // 41-42 common time, alla breve
    0x62, 0x61, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69,       // 43-51 rests, breve to 128th
    0x42,                                                       // 52 dot
    0x50, 0x51, 0x52, 0x53, 0x77, 0x78,                         // 53-58 tenuto, marcato, accent, mordents
    0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99, 0x9A,             // 59-66 dynamics
    0x7E, 0x7C, 0x7A,                                           // 67-69 segno, fermatas
    0x9B, 0x9C, 0x9D, 0x9E,                                     // 70-73 trill signs
    0x8F, 0x90, 0x91, 0x92,                                     // 74-77 tremolo strokes
    0x26, 0x27, 0x28, 0x29, 0x2A, 0x2B, 0x2C, 0x2D, 0x2E, 0x2F, // 78-87 small digits
    0x5B, 0x3A, 0x3B, 0x7B, 0x24, 0x25, 0x5E,                   // 88-94 grace head and flags, bar rest, brace, trill
    0xA5, 0xA6, 0xA7, 0xA8, 0xA9, 0xAA, 0xAB, 0xAC, 0xAD, 0xAE, // 95-104 small accidentals
    0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8A, // 105-114 circled numbers
    0x4B, 0x59, 0x7D, 0x8B, 0xB3, 0x79, 0xB1, 0xB2, 0x21,       // 115-123 pedal, coda, repeat bar, clef, bows
    0xB4, 0xB5, 0xB6, 0xB7,                                     // 124-127 slashed grace flags
    0x60,                                                       // 128 arpeggio segment
    0xBA, 0xBB, 0xBC, 0xBD, 0xBE, 0xBF, 0xC0, 0xC1, 0xC2, 0xC3, // 129-138 circled letters
    0xC4, 0xC5, 0xC6, 0xC7, 0xC8,                               // 139-143 note head shapes
    0xC9, 0xCA, 0xCB, 0xCC, 0xCD, 0xCE,                         // 144-149 grace flags without slash
    0xCF, 0xD0,                                                 // 150-151 program-change signs
};

namespace {

enum class Size { L, T, C }; // the size base of a slot: line distance, typical line distance, chord-label base

// One row of the slot table. A slot of a settings group g reads face g, bold g+1, italic g+2, underline g+3
// and size g+4; other slots have a fixed or separately set face and style.
struct SlotInfo {
    const char* face;     // fixed face, or null when a setting names it
    unsigned faceSetting; // string setting of the face (0: fixed)
    unsigned group;       // settings group (0: none)
    bool music;           // character set 2
    bool bold, italic;    // fixed style
    unsigned boldSetting, italicSetting;
    Size base;
    // The height is base * mul / div before any percentage: a line distance of 10 with 440 / 75
    // gives 58.
    int mul, div;
    unsigned percent; // size percentage setting (0: none)
};

// The row number is the slot number used in the drawing code. Slots 16 and 17 are the text and the
// accidentals of a chord label, 18 and 19 the same at three quarters of the size, so the
// accidental slot must stay directly after its text slot. Slots 1 and 10 share size setting 8278,
// which keeps the coda sign and the words beside it in proportion.
constexpr SlotInfo kFontSlots[CBrevinFont::kSlotCount] = {
    {"Brevin12", 0, 0, true, false, false, 0, 0, Size::L, 440, 75, 0},
    {"Brevin12", 0, 0, true, false, false, 0, 0, Size::L, 576, 75, 8278},
    {"Times New Roman", 0, 0, false, true, true, 0, 0, Size::L, 160, 75, 0},
    {"Times New Roman", 0, 0, false, true, true, 0, 0, Size::L, 240, 75, 0},
    {nullptr, 0, 8293, false, false, false, 0, 0, Size::T, 120, 75, 8297},
    {"Arial", 0, 0, false, true, false, 0, 0, Size::L, 168, 75, 0},
    {nullptr, 0, 8280, false, false, false, 0, 0, Size::T, 216, 75, 8284},
    {nullptr, 0, 8256, false, false, false, 0, 0, Size::L, 308, 75, 8260},
    {nullptr, 0, 8262, false, false, false, 0, 0, Size::L, 160, 75, 8266},
    {nullptr, 0, 8268, false, false, false, 0, 0, Size::T, 200, 75, 8272},
    {nullptr, 0, 8274, false, false, false, 0, 0, Size::L, 208, 75, 8278},
    {nullptr, 0, 8286, false, false, false, 0, 0, Size::T, 192, 75, 8290},
    {"Arial", 0, 0, false, false, false, 0, 0, Size::L, 160, 75, 0},
    {"Arial", 0, 0, false, true, false, 0, 0, Size::L, 100, 75, 0},
    {"Arial", 0, 0, false, false, false, 0, 0, Size::L, 100, 75, 0},
    {nullptr, 8213, 0, false, true, true, 0, 0, Size::L, 240, 75, 8214},
    {nullptr, 8197, 0, false, false, false, 8200, 8198, Size::C, 200, 75, 8201},
    {"Brevin12", 0, 0, true, false, false, 8200, 8198, Size::C, 408, 75, 8201},
    {nullptr, 8197, 0, false, false, false, 8200, 8198, Size::C, 300, 150, 8201},
    {"Brevin12", 0, 0, true, false, false, 8200, 8198, Size::C, 306, 75, 8201},
    {"Arial", 0, 0, false, true, true, 0, 0, Size::L, 160, 75, 0},
};

// The default face of the settings groups, which a slot falls back to without a document (only slot 4 can).
const char* GroupDefaultFace(unsigned group) {
    return group == 8293 ? "Arial" : "Times New Roman";
}

// strncpy writes no terminator when the name fills the buffer, so the last byte is set by hand and
// a long name is cut. A null face becomes an empty name.
void CopyFace(tagLOGFONTA& lf, const char* face) {
    std::strncpy(lf.lfFaceName, face ? face : "", sizeof(lf.lfFaceName) - 1);
    lf.lfFaceName[sizeof(lf.lfFaceName) - 1] = '\0';
}

} // namespace

// The values of -1 match no real distance or zoom, so the first Use counts as a change and stores
// its arguments.
CBrevinFont::CBrevinFont()
    : m_abCreated{}, m_anHeights{}, m_nLineDistance(-1), m_nTypicalLineDistance(-1), m_nChordLabelBase(-1),
      m_dUseZoom(-1.0), m_pFontDC(nullptr), m_pDocument(nullptr) {}

CBrevinFont::~CBrevinFont() {
    Reset();
}

// Symbol fonts expose their byte codes at U+F000 to U+F0FF, so 0x30 becomes U+F030. Without the
// cast to unsigned char, a byte from 0x80 up could be sign-extended and lose its place in that
// range.
QString CBrevinFont::aszBrevinToQString(char byte) {
    return QString(QChar(static_cast<char16_t>(0xF000 | static_cast<unsigned char>(byte))));
}

void CBrevinFont::Use(CDC* dc, int lineDistance, int typicalLineDistance, double zoom, double exactLineDistance) {
    // Every value that the font heights depend on is compared, except the document settings: a
    // changed setting reaches a font that already exists only after a Reset.
    if (dc != m_pFontDC || lineDistance != m_nLineDistance || typicalLineDistance != m_nTypicalLineDistance ||
        zoom != m_dUseZoom || exactLineDistance != m_dExactLineDistance) {
        Reset();
        m_pFontDC = dc;
        m_nLineDistance = lineDistance;
        m_dExactLineDistance = exactLineDistance;
        m_nTypicalLineDistance = typicalLineDistance;
        m_dUseZoom = zoom;
        // Chord labels scale with the zoom alone, not with the line distance: a zoom of 1.5 gives
        // a base of 8, and a zoom of 1 gives 5.
        m_nChordLabelBase = static_cast<int>(zoom * 16 / 3);
    }
    // Transparent background and left baseline alignment are set on each call, even when the fonts
    // are kept, because the drawing methods leave their own alignment behind in the context.
    if (dc) {
        dc->SetBkMode(1);
        dc->SetTextAlign(24);
    }
}

// Only the fonts and their flags go. The heights keep their last values until the slot is created
// again.
void CBrevinFont::Reset() {
    for (int i = 0; i < kSlotCount; ++i) {
        if (m_abCreated[i])
            m_aFonts[i].DeleteObject();
        m_abCreated[i] = false;
    }
}

// Creates the font of a slot the first time it is asked for. Flag, font and height are stored
// under the resolved slot, so without a document a request for slot 6 fills slot 2.
void CBrevinFont::SelectFont(int slot) {
    if (!m_pFontDC)
        return;
    slot = ResolveSlot(slot);
    if (slot < 0)
        return;
    if (!m_abCreated[slot]) {
        tagLOGFONTA lf;
        GetSlotLogFont(slot, lf);
        m_aFonts[slot].CreateFontIndirect(&lf);
        m_abCreated[slot] = true;
        // The tabulature methods read this height right after selecting their slot to place the
        // text around y.
        m_anHeights[slot] = std::abs(lf.lfHeight);
    }
    m_pFontDC->SelectObject(&m_aFonts[slot]);
}

// This query and the next one take the slot number as it is, without ResolveSlot, so they describe
// the font actually stored there and not the one a redirected request would use.
bool CBrevinFont::IsSlotCreated(int slot) const {
    return slot >= 0 && slot < kSlotCount && m_abCreated[slot];
}

int CBrevinFont::GetSlotHeight(int slot) const {
    return slot >= 0 && slot < kSlotCount ? m_anHeights[slot] : 0;
}

// Without a document there are no settings to name a face, so text slots that depend on them are
// sent to slot 2 or 4. The music slots 1, 17 and 19 keep their own number, since a text font would
// show letters in place of their symbols. A slot out of range gives -1, which SelectFont ignores.
int CBrevinFont::ResolveSlot(int slot) const {
    if (slot < 0 || slot >= kSlotCount)
        return -1;
    if (m_pDocument)
        return slot;
    switch (slot) {
    case 6:
    case 9:
    case 10:
    case 11:
    case 15:
    case 16:
    case 18:
        return 2;
    case 7:
    case 8:
        return 4;
    default:
        return slot;
    }
}

// ---- Glyphs and symbols

namespace {

// These are sums of the GDI alignment flags: baseline 24, bottom 8, top 0, with right 2, centre 6
// or left 0. Baseline and centre together give 30.
constexpr unsigned kBaseLeft = 24, kBaseRight = 26, kBaseCentre = 30, kTopCentre = 6, kBottomCentre = 14, kTopLeft = 0;

} // namespace

// The common end of the symbol methods. An entry outside the table draws nothing, and callers rely
// on this by passing -1 for a value that has no glyph. The alignment set here stays in the context
// afterwards.
void CBrevinFont::DrawGlyph(int x, int y, int slot, unsigned align, int entry) {
    if (!m_pFontDC || entry < 0 || entry >= kGlyphCount)
        return;
    SelectFont(slot);
    m_pFontDC->SetTextAlign(align);
    const char glyph = static_cast<char>(aszBrevin[entry]);
    m_pFontDC->TextOut(x, y, &glyph, 1);
}

void CBrevinFont::DrawTextAt(int x, int y, int slot, unsigned align, const char* text) {
    if (!m_pFontDC || !text)
        return;
    SelectFont(slot);
    // The value ~0u leaves the alignment alone, so such a text follows whatever was set last: left
    // baseline directly after Use, or the alignment of the symbol drawn before it.
    if (align != ~0u)
        m_pFontDC->SetTextAlign(align);
    m_pFontDC->TextOut(x, y, text, static_cast<int>(std::strlen(text)));
}

void CBrevinFont::DrawNoteHead(int x, int y, NoteHeadType type, bool right, bool half, int width) {
    const int t = static_cast<int>(type);
    // Types 1 to 5 select the shaped heads at 139 to 143 and override the half flag; any other
    // type gives the usual half or black head.
    const int entry = t >= 1 && t <= 5 ? 138 + t : (half ? 12 : 13);
    // A right-hand head is anchored by its right edge at x + width, so heads of slightly different
    // glyph width still end at the same place. With a line distance of 8 the baseline lies 5 units
    // below y.
    DrawGlyph(right ? x + width : x, y + (m_nLineDistance + 1) / 2 + 1, 0, right ? kBaseRight : kBaseLeft, entry);
}

void CBrevinFont::DrawGraceNoteHead(int x, int y, bool right, int width) {
    DrawGlyph(right ? x + width : x, y + m_nLineDistance / 4, 0, right ? kBaseRight : kBaseLeft, 88);
}

void CBrevinFont::DrawWholeNote(int x, int y, ENF_DURATION d, bool right) {
    // The duration comes from the file: only a breve or a whole note has a glyph here.
    const int dur = static_cast<int>(d);
    if (dur != 1 && dur != 2)
        return;
    const int L = m_nLineDistance;
    int yy = y + (L + 1) / 2 + 1;
    // A breve sits a little lower than a whole note: with a line distance of 8, at y + 7 and not y
    // + 5.
    if (dur == 1)
        yy += (L + 2) / 4;
    // Durations 1 and 2 map to entries 10 and 11. The head is moved outward by a quarter of the
    // line distance on either side.
    DrawGlyph(right ? x + L / 4 : x - L / 4, yy, 0, right ? kBaseRight : kBaseLeft, dur + 9);
}

void CBrevinFont::DrawNoteFlag(int x, int y, int beams, bool stemDown) {
    if (beams < 1 || beams > 5)
        return;
    const int L = m_nLineDistance;
    // One to five beams map to entries 14 to 18 for a stem up and 19 to 23 for a stem down. The
    // upward flag starts three line distances below y.
    DrawGlyph(x, stemDown ? y + L / 2 : y + 3 * L, 0, kBaseLeft, stemDown ? 18 + beams : 13 + beams);
}

void CBrevinFont::DrawGraceAcciaccaturaFlag(int x, int y, int beams, bool stemDown) {
    static constexpr int kDown[3] = {90, 125, 127}, kUp[3] = {89, 124, 126};
    // Grace flags exist for one to three beams, so other counts are clamped: four beams get the
    // three-beam flag, where DrawNoteFlag would draw nothing beyond its own range.
    const int b = std::clamp(beams, 1, 3) - 1;
    DrawGlyph(x, y, 0, kBaseLeft, stemDown ? kDown[b] : kUp[b]);
}

void CBrevinFont::DrawGraceAppoggiaturaFlag(int x, int y, int beams, bool stemDown) {
    static constexpr int kDown[3] = {145, 147, 149}, kUp[3] = {144, 146, 148};
    const int b = std::clamp(beams, 1, 3) - 1;
    DrawGlyph(x, y, 0, kBaseLeft, stemDown ? kDown[b] : kUp[b]);
}

void CBrevinFont::DrawTremolo(int x, int y, int strokes, bool bottomAnchored) {
    if (strokes < 1 || strokes > 4)
        return;
    const int L = m_nLineDistance;
    if (bottomAnchored)
        DrawGlyph(x, y + L + L / 2, 0, kBottomCentre, 73 + strokes);
    else
        DrawGlyph(x, y - 3 * L - (L / 2) * (5 - strokes), 0, kTopCentre, 73 + strokes);
}

void CBrevinFont::DrawClef(ClefType type, bool small, int x, int y) {
    if (!m_pFontDC)
        return;
    const int L = m_nLineDistance;
    const unsigned t = static_cast<unsigned>(type);
    // Type 11 has no glyph of its own and is written as three stacked letters in a text font. With
    // a line distance of 8 their baselines lie at y, y + 13 and y + 26.
    if (t == 11) {
        const int xx = x + L, yy = y + 2 * L;
        DrawTextAt(xx, yy - 2 * L, 20, kBaseCentre, "T");
        DrawTextAt(xx, yy - 3 * L / 8, 20, kBaseCentre, "A");
        DrawTextAt(xx, yy + 5 * L / 4, 20, kBaseCentre, "B");
        return;
    }
    int entry;
    // The type comes as 1, 2 or 4 for the G, F and C clefs, which stand at 24 to 26, with their
    // small forms three entries further on. Unknown types draw nothing.
    switch (t) {
    case 1:
        entry = 24;
        break;
    case 2:
        entry = 25;
        break;
    case 4:
        entry = 26;
        break;
    case 10:
        entry = 119;
        x += L;
        break;
    default:
        return;
    }
    DrawGlyph(x, y, 0, kBaseLeft, small ? entry + 3 : entry);
}

void CBrevinFont::DrawDot(int x, int y) {
    DrawGlyph(x, y + m_nLineDistance / 3, 0, kBaseCentre, 52);
}

namespace {

// The bit 0x04 marks the form in parentheses, which directly follows the plain one in the table:
// 0x20 gives 35 and 0x24 gives 36. An unknown code gives -1, which DrawGlyph skips.
int AccidentalEntry(unsigned char a) {
    switch (a) {
    case 0x80:
        return 31;
    case 0x84:
        return 32;
    case 0xC0:
        return 33;
    case 0xC4:
        return 34;
    case 0x20:
        return 35;
    case 0x24:
        return 36;
    case 0x30:
        return 37;
    case 0x34:
        return 38;
    case 0x08:
        return 39;
    case 0x0C:
        return 40;
    default:
        return -1;
    }
}

// The small accidentals are ordered differently: the five plain ones come first and the forms in
// parentheses follow five places later, so 0x20 gives 97 and 0x24 gives 102. The two mappings
// can't share an offset.
int GraceAccidentalEntry(unsigned char a) {
    switch (a) {
    case 0x80:
        return 95;
    case 0xC0:
        return 96;
    case 0x20:
        return 97;
    case 0x30:
        return 98;
    case 0x08:
        return 99;
    case 0x84:
        return 100;
    case 0xC4:
        return 101;
    case 0x24:
        return 102;
    case 0x34:
        return 103;
    case 0x0C:
        return 104;
    default:
        return -1;
    }
}

} // namespace

void CBrevinFont::DrawAccidental(int x, int y, unsigned char accidental, bool right) {
    DrawGlyph(x, y, 0, right ? kBaseRight : kBaseCentre, AccidentalEntry(accidental));
}

void CBrevinFont::DrawGraceAccidental(int x, int y, unsigned char accidental, bool right) {
    DrawGlyph(x, y, 0, right ? kBaseRight : kBaseCentre, GraceAccidentalEntry(accidental));
}

void CBrevinFont::DrawRest(int x, int y, ENF_DURATION d) {
    // The duration comes from the file: only breve to 128th have a rest glyph.
    const int dur = static_cast<int>(d);
    if (dur < 1 || dur > 9)
        return;
    const int L = m_nLineDistance;
    int yy = y;
    // The glyphs have different reference heights, so the baseline is corrected for each duration.
    // With a line distance of 8, duration 2 moves up by 8, duration 4 down by 12 and duration 9
    // down by 16, while 1 and 3 stay at y.
    switch (dur) {
    case 2:
        yy = y - L;
        break;
    case 5:
        yy = y + L;
        break;
    case 9:
        yy = y + 2 * L;
        break;
    case 4:
    case 6:
    case 7:
    case 8:
        yy = y + L + L / 2;
        break;
    default:
        break;
    }
    // Durations 1 to 9 map to entries 43 to 51.
    DrawGlyph(x, yy, 0, kBaseLeft, dur + 42);
}

void CBrevinFont::DrawDynaSymbol(int x, int y, int kind) {
    static constexpr const char* kTexts[] = {"ppp", "pp", "p",   "mp",   "mf",   "f", "ff",
                                             "fff", "sf", "sfz", "pppp", "ffff", "fp"};
    if (kind < 3 || kind > 15)
        return;
    // Dynamics are written as text in slot 9, not with the dynamics glyphs. The first text belongs
    // to kind 3, so kind 11 is "sf" and kind 12 "sfz"; these two are centred on x and the rest
    // keep the current alignment.
    DrawTextAt(x, y + m_nLineDistance / 2, 9, kind == 11 || kind == 12 ? kBaseCentre : ~0u, kTexts[kind - 3]);
}

void CBrevinFont::DrawDynaSymbolUncommon(int x, int y, CString text) {
    DrawTextAt(x, y + m_nLineDistance / 2, 9, ~0u, text.GetString());
}

void CBrevinFont::DrawCrescendoSymbol(int x, int y, bool cresc) {
    DrawTextAt(x, y + m_nLineDistance / 2, 9, ~0u, cresc ? "crescendo" : "decrescendo");
}

void CBrevinFont::DrawAccelerandoSymbol(int x, int y, LongChunkSubType kind) {
    const int k = static_cast<int>(kind);
    // Any other kind leaves the text null, and DrawTextAt then draws nothing.
    const char* text = k == 3 ? "accel." : k == 4 ? "decel." : k == 9 ? "rit." : nullptr;
    DrawTextAt(x, y + m_nLineDistance / 2, 6, ~0u, text);
}

void CBrevinFont::DrawAll8Symbol(int x, int y, bool above) {
    DrawTextAt(x, y + m_nLineDistance / 2, 15, ~0u, above ? "8va" : "8vb");
}

void CBrevinFont::DrawTempoSymbol(int x, int y, int kind) {
    static constexpr const char* kTexts[] = {"Lento",      "Largo",  "Adagio",      "Andante", "Allegro",
                                             "Allegretto", "Presto", "Prestissimo", "a tempo"};
    if (kind < 1 || kind > 9)
        return;
    DrawTextAt(x, y + m_nLineDistance / 2, 6, ~0u, kTexts[kind - 1]);
}

void CBrevinFont::DrawTempoSymbolUncommon(int x, int y, CString text) {
    DrawTextAt(x, y + m_nLineDistance / 2, 6, ~0u, text.GetString());
}

void CBrevinFont::DrawExpression(int x, int y, CString text) {
    DrawTextAt(x, y + m_nLineDistance / 2, 11, ~0u, text.GetString());
}

void CBrevinFont::DrawBreathSymbol(int x, int y) {
    DrawGlyph(x, y, 0, kBaseLeft, 123);
}

void CBrevinFont::DrawPedalSymbol(int x, int y, int kind) {
    if (kind != 0 && kind != 1)
        return;
    // Kind 0 selects entry 116 and kind 1 entry 115, so the order in the table is the reverse of
    // the kinds.
    DrawGlyph(x, y + m_nLineDistance, 0, kBaseLeft, 116 - kind);
}

void CBrevinFont::DrawRehearsalSymbol(int x, int y, int i, bool letter) {
    if (i < 0 || i > 9)
        return;
    // Both series hold ten signs, and i counts from 0: i = 2 is entry 131 as a letter and 107 as a
    // number.
    DrawGlyph(x, y + m_nLineDistance, 0, kBaseLeft, letter ? 129 + i : 105 + i);
}

void CBrevinFont::DrawArticulationSign(int x, int y, int kind, bool above) {
    // Kinds 3 and 9 have separate signs above and below the note. They are chosen by the branches
    // below, and their places here hold -1 only to keep the later kinds in position.
    static constexpr int kEntries[] = {52, 53, 56, -1, 58, 57, 121, 122, 120, -1};
    int entry = 0;
    if (kind == 3)
        entry = above ? 54 : 55;
    else if (kind == 9)
        entry = above ? 68 : 69;
    else if (kind >= 0 && kind <= 8)
        entry = kEntries[kind];
    DrawGlyph(x, y, 0, kBaseCentre, entry);
}

void CBrevinFont::DrawTrillSymbol(int x, int y, unsigned char accidental) {
    // The codes are those of the plain accidentals in AccidentalEntry. Any other value, a form in
    // parentheses included, gives the trill sign without an accidental.
    const int entry = accidental == 0x80 ? 71 : accidental == 0x20 ? 72 : accidental == 0x08 ? 73 : 70;
    DrawGlyph(x, y + m_nLineDistance / 2, 0, kBaseLeft, entry);
}

void CBrevinFont::DrawTrillWave(int x, int y, int width) {
    if (!m_pFontDC || width <= 0)
        return;
    SelectFont(0);
    const char period = static_cast<char>(aszBrevin[94]);
    const int w = m_pFontDC->GetTextExtent(&period, 1).cx;
    // A font without the glyph measures it 0 wide: there is no number of periods to fill the width with.
    if (w <= 0)
        return;
    // The count is rounded to the nearest whole period, so the wave may end up to half a period
    // before or after the requested width. A width of 50 with periods of 12 gives 4 of them; a
    // width of 5 gives none.
    const int n = (width + w / 2) / w;
    if (n <= 0)
        return;
    const std::string wave(static_cast<size_t>(n), period);
    m_pFontDC->SetTextAlign(kBaseLeft);
    m_pFontDC->TextOut(x, y, wave.data(), n);
}

void CBrevinFont::DrawTimeSignature(int x, int y, int numerator, int denominator) {
    if (!m_pFontDC)
        return;
    // A denominator of 0 marks a signature written as a sign: numerator 2 gives alla breve, any
    // other numerator common time.
    if (denominator == 0) {
        DrawGlyph(x, y + m_nLineDistance, 0, kBaseCentre, numerator == 2 ? 42 : 41);
        return;
    }
    // A figure is at most nine digits; a longer one (or a negative one) comes from a damaged file.
    auto figure = [](int v, std::string& out) {
        if (v < 0 || v > 999999999)
            return false;
        out = std::to_string(v);
        for (char& c : out)
            c = static_cast<char>(aszBrevin[c - '0']);
        return true;
    };
    std::string top, bottom;
    // Both figures are converted before anything is drawn, so one that can't be shown suppresses
    // the other and no half signature appears.
    if (!figure(numerator, top) || !figure(denominator, bottom))
        return;
    SelectFont(0);
    m_pFontDC->SetTextAlign(kBaseCentre);
    m_pFontDC->TextOut(x, y, top.data(), static_cast<int>(top.size()));
    m_pFontDC->TextOut(x, y + 2 * m_nLineDistance, bottom.data(), static_cast<int>(bottom.size()));
}

void CBrevinFont::DrawTopCenteredText(int x, int y, int slot, const char* text) {
    DrawTextAt(x, y, slot, kTopCentre, text);
}

void CBrevinFont::DrawCenteredText(int x, int y, int slot, const char* text) {
    DrawTextAt(x, y, slot, kBaseCentre, text);
}

void CBrevinFont::DrawLeftAlignedText(int x, int y, int slot, const char* text) {
    DrawTextAt(x, y, slot, kBaseLeft, text);
}

void CBrevinFont::DrawRightAlignedText(int x, int y, int slot, const char* text) {
    DrawTextAt(x, y, slot, kBaseRight, text);
}

void CBrevinFont::DrawCoda(int x, int y) {
    DrawGlyph(x, y, 1, kBaseCentre, 117);
}

void CBrevinFont::DrawSegno(int x, int y) {
    DrawGlyph(x, y, 1, kBaseCentre, 67);
}

void CBrevinFont::DrawToCoda(int x, int y) {
    // The words end at x and the sign begins one line distance to the right of it, so x marks the
    // end of the text and not the middle of the whole.
    DrawTextAt(x, y, 10, kBaseRight, "To Coda");
    DrawGlyph(x + m_nLineDistance, y, 1, kBaseLeft, 117);
}

void CBrevinFont::DrawRepeatLastMeasureSymbol(int x, int y) {
    DrawGlyph(x, y, 0, kBaseCentre, 118);
}

void CBrevinFont::DrawMultiMeasureRestSymbol(int x, int y) {
    // The two fractions are truncated separately: a line distance of 7 gives 3 + 1 = 4, where
    // three quarters taken at once would give 5.
    DrawGlyph(x, y + m_nLineDistance / 2 + m_nLineDistance / 4, 0, kBaseCentre, 91);
}

void CBrevinFont::DrawBrace(bool upper, int x, int y) {
    DrawGlyph(x, y, 0, kBaseLeft, upper ? 92 : 93);
}

void CBrevinFont::DrawSymbol(int x, int y, int i, const std::vector<int>& entries) {
    if (entries.empty())
        return;
    // An index beyond the list takes its last entry and a negative one its first. The entry itself
    // is checked by DrawGlyph.
    DrawGlyph(x, y, 0, kBaseLeft, entries[static_cast<size_t>(std::clamp(i, 0, int(entries.size()) - 1))]);
}

void CBrevinFont::DrawProgramChangeSign(int x, int y, bool first) {
    DrawGlyph(x, first ? y : y + static_cast<int>(m_nLineDistance * 3.5), 0, kBaseCentre, first ? 151 : 150);
}

void CBrevinFont::DrawTempoMark(int x, int y, ENF_DURATION d, int dots, int value) {
    if (!m_pFontDC)
        return;
    const int dur = static_cast<int>(d);
    const int L = m_nLineDistance;
    // The mark is built from left to right, with x advanced by the measured width of each part.
    // The alignment isn't set here, so the sums hold only with the left alignment that Use sets.
    SelectFont(0);
    const char note = static_cast<char>(dur == 3 ? kTempoHalfNote : kTempoBlackNote);
    m_pFontDC->TextOut(x, y, &note, 1);
    x += m_pFontDC->GetTextExtent(&note, 1).cx;
    // Durations 5 to 9 add the flags at 14 to 18 to the black note. The flag is drawn at the
    // note's right edge and doesn't advance x.
    if (dur >= 5 && dur <= 9) {
        const char flag = static_cast<char>(aszBrevin[9 + dur]);
        m_pFontDC->TextOut(x, y - L, &flag, 1);
    }
    // A negative count is refused like none; more than nine dots are never drawn.
    if (dots > 0) {
        const char dot = static_cast<char>(aszBrevin[52]);
        // Leaves a gap one dot wide between the note and the first dot.
        x += m_pFontDC->GetTextExtent(&dot, 1).cx;
        const std::string row(static_cast<size_t>(std::min(dots, 9)), dot);
        m_pFontDC->TextOut(x, y - L / 2, row.data(), static_cast<int>(row.size()));
        x += m_pFontDC->GetTextExtent(row.data(), static_cast<int>(row.size())).cx;
    }
    SelectFont(3);
    char text[32];
    std::snprintf(text, sizeof(text), " = %d  ", value);
    m_pFontDC->TextOut(x, y, text, static_cast<int>(std::strlen(text)));
}

void CBrevinFont::DrawGuchLabel(int x, int y, CString name, bool small) {
    if (!m_pFontDC)
        return;
    struct Item {
        std::string text;
        int width;
        int offset;
        int slot;
    };
    // Chord labels are split into runs of text and single accidentals, measured in full and then
    // drawn, because the total width must be known to centre the label on x. Each '#' and each
    // small 'b' becomes an accidental wherever it stands: "Bb7" gives the text "B", a flat and the
    // text "7".
    const int t = small ? 18 : 16;
    const int m = t + 1;
    SelectFont(t);
    // The extent of each accidental glyph, measured once per call with the accidental slot.
    int sharpWidth = -1, sharpOffset = 0, flatWidth = -1, flatOffset = 0;
    auto measure = [&](bool flat) {
        int& width = flat ? flatWidth : sharpWidth;
        if (width < 0) {
            const char glyph = static_cast<char>(aszBrevin[flat ? 35 : 31]);
            SelectFont(m);
            const CSize extent = m_pFontDC->GetTextExtent(&glyph, 1);
            // The text slot has to be selected again, because the runs gathered after this
            // accidental are measured with the current font.
            SelectFont(t);
            // The negative divisors raise the accidental above the baseline: an extent 30 high
            // gives -5 for a sharp and -3 for a flat.
            width = extent.cx;
            (flat ? flatOffset : sharpOffset) = extent.cy / (flat ? -10 : -6);
        }
    };
    std::vector<Item> items;
    std::string gathered;
    const char* text = name.GetString();
    for (const char* p = text; p && *p; ++p) {
        if (*p != '#' && *p != 'b') {
            gathered += *p;
            continue;
        }
        if (!gathered.empty()) {
            items.push_back(
                {gathered, m_pFontDC->GetTextExtent(gathered.data(), static_cast<int>(gathered.size())).cx, 0, t});
            gathered.clear();
        }
        const bool flat = *p == 'b';
        measure(flat);
        items.push_back({std::string(1, static_cast<char>(aszBrevin[flat ? 35 : 31])), flat ? flatWidth : sharpWidth,
                         flat ? flatOffset : sharpOffset, m});
    }
    if (!gathered.empty())
        items.push_back(
            {gathered, m_pFontDC->GetTextExtent(gathered.data(), static_cast<int>(gathered.size())).cx, 0, t});
    int total = 0;
    for (const Item& item : items)
        total += item.width;
    int cx = x - total / 2;
    for (const Item& item : items) {
        SelectFont(item.slot);
        m_pFontDC->TextOut(cx, y + item.offset, item.text.data(), static_cast<int>(item.text.size()));
        cx += item.width;
    }
}

void CBrevinFont::DrawArpeggio(int x, int yTop, int yBottom, bool arrow) {
    if (!m_pFontDC)
        return;
    const int h = static_cast<int>(m_nLineDistance * 2.35);
    // A staff too small for a segment has no arpeggio to draw (and h is a divisor below).
    if (h <= 0)
        return;
    // The remainder shows how far the segments overshoot the span, and s moves half of that below
    // yBottom. With h = 23 and a span of 50 the remainder is 4 and s is 9: three segments are
    // drawn, at 9 below yBottom and then 23 apart upward.
    int span = (yBottom - yTop) % h;
    if (span < 0)
        span += h;
    const int s = (h - span) / 2;
    for (int p = yBottom; p >= yTop - s; p -= h)
        DrawGlyph(x, p + s, 0, kBaseRight, 128);
    // The arrow head points down and hangs below the lowest segment, with its right corner at x.
    // Its base reaches up by h / 16 so that it overlaps the wave.
    if (arrow) {
        const int w = static_cast<int>(m_nLineDistance * 0.73);
        const POINT head[3] = {
            {x, yBottom + s - h / 16}, {x - w, yBottom + s - h / 16}, {x - w / 2, yBottom + s + h / 2}};
        m_pFontDC->Polygon(head, 3);
    }
}

void CBrevinFont::DrawTabulatureNumber(int x, int y, int fret, int halo) {
    if (!m_pFontDC)
        return;
    // Slots 13 and 14 differ only in weight, so cover and number have the same height and
    // position. Neither is redirected by ResolveSlot, which is why the height can be read under
    // the same slot number.
    const int slot = halo ? 13 : 14;
    SelectFont(slot);
    m_pFontDC->SetTextAlign(kTopCentre);
    const int top = y - (2 * m_anHeights[slot]) / 3;
    if (!halo) {
        char text[16];
        std::snprintf(text, sizeof(text), "%i", fret);
        m_pFontDC->TextOut(x, top, text, static_cast<int>(std::strlen(text)));
        return;
    }
    // A call with a halo draws only the cover, so the number itself needs a further call with a
    // halo of 0. Zeros stand in for the digits, two of them from fret 10 up. A halo of 3 shifts
    // them by 1, -1, 3 and -3.
    const char* cover = fret >= 10 ? "00" : "0";
    const int n = static_cast<int>(std::strlen(cover));
    for (int dx : {halo / 2, -halo / 2, halo, -halo})
        m_pFontDC->TextOut(x + dx, top, cover, n);
}

void CBrevinFont::DrawTabulatureText(int x, int y, CString text, int halo) {
    if (!m_pFontDC)
        return;
    const int slot = halo ? 13 : 14;
    SelectFont(slot);
    m_pFontDC->SetTextAlign(kTopLeft);
    const int top = y - (2 * m_anHeights[slot]) / 3;
    const char* s = text.GetString();
    const int n = static_cast<int>(std::strlen(s));
    if (!halo) {
        m_pFontDC->TextOut(x, top, s, n);
        return;
    }
    // Free text varies in shape, so its own letters form the halo, in twelve copies: four
    // horizontal shifts in each of three rows.
    for (int dy : {-halo / 3, 0, halo / 3})
        for (int dx : {halo / 2, -halo / 2, halo, -halo})
            m_pFontDC->TextOut(x + dx, top + dy, s, n);
}

// A missing document or settings object counts as 100 percent, which leaves the height unchanged.
int CBrevinFont::DocPercent(unsigned id) const {
    IPropertiesOwner* settings = m_pDocument ? m_pDocument->GetDocProperties() : nullptr;
    return settings ? settings->GetPropertyValue_int(id) : 100;
}

// Takes the slot as already resolved. A slot out of range returns false and leaves lf untouched.
bool CBrevinFont::GetSlotLogFont(int slot, tagLOGFONTA& lf) const {
    if (slot < 0 || slot >= kSlotCount)
        return false;
    const SlotInfo& info = kFontSlots[slot];
    IPropertiesOwner* settings = m_pDocument ? m_pDocument->GetDocProperties() : nullptr;
    std::memset(&lf, 0, sizeof(lf));

    // Integer arithmetic as the sizes have always been computed, in 64 bits: the typical line distance of a
    // layout without staff rows is the largest int, and its products must not overflow.
    const long long base = info.base == Size::L   ? m_nLineDistance
                           : info.base == Size::T ? m_nTypicalLineDistance
                                                  : m_nChordLabelBase;
    long long height = base * info.mul / info.div;
    // Text sized by the line distance uses the fractional distance when there is one, while music
    // glyphs keep the whole number. For slot 2 a distance of 10 gives 21, but an exact 10.4 gives
    // 22.
    if (!info.music && info.base == Size::L && m_dExactLineDistance > 0)
        height = static_cast<long long>(std::min(m_dExactLineDistance * info.mul / info.div, 2e9));
    if (info.percent)
        height = height * DocPercent(info.percent) / 100;
    // Slot 15 is reduced to 60 percent with rounding, after the user's percentage: 32 becomes 19.
    if (slot == 15)
        height = (height * 60 + 50) / 100;
    lf.lfHeight = static_cast<int32_t>(std::clamp<long long>(height, INT_MIN, INT_MAX));

    // The fixed style of the row is the starting point. A settings group replaces all three flags,
    // and the separate bold and italic settings further down each replace one. Without settings
    // the fixed style stands.
    bool bold = info.bold, italic = info.italic, underline = false;
    if (info.group) {
        CopyFace(lf,
                 settings ? settings->GetPropertyValue_string(info.group).GetString() : GroupDefaultFace(info.group));
        if (settings) {
            bold = settings->GetPropertyValue_bool(info.group + 1);
            italic = settings->GetPropertyValue_bool(info.group + 2);
            underline = settings->GetPropertyValue_bool(info.group + 3);
        }
    } else if (info.faceSetting) {
        CopyFace(lf, settings ? settings->GetPropertyValue_string(info.faceSetting).GetString() : "Times New Roman");
    } else {
        CopyFace(lf, info.face);
    }
    if (info.boldSetting && settings)
        bold = settings->GetPropertyValue_bool(info.boldSetting);
    if (info.italicSetting && settings)
        italic = settings->GetPropertyValue_bool(info.italicSetting);
    lf.lfWeight = bold ? 700 : 0;
    lf.lfItalic = italic ? 1 : 0;
    lf.lfUnderline = underline ? 1 : 0;
    // Character set 2 is the symbol set, which lets the bytes of the glyph table reach the music
    // font's own glyphs; 1 is the default set for text.
    lf.lfCharSet = info.music ? 2 : 1;
    return true;
}

} // namespace nv
