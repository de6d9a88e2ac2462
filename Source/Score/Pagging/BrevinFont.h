// The music-font manager: which glyph of the music font every symbol of the score is drawn with, and the 21
// font slots that the score's glyphs and texts are drawn in, sized from the current staff, the score's typical
// staff, the zoom and the document's text settings.
//
// The music font "Brevin12" (":/fonts/Brevin12.ttf") maps each byte b of the glyph table to the private-use code
// point U+F000 + b; a font slot of character set 2 is a music-font slot, and text drawn or measured with it is
// turned into those code points by aszBrevinToQString.
#pragma once

#include "Source/Mac/MacMFC/CString.h"
#include "Source/Mac/MacMFC/GDI/CFont.h"
#include "Source/Mac/MacMFC/GDI/LogFont.h"

#include <QString>

#include <vector>

namespace nv {

class CDC;
class IScoreDocument;
enum ENF_DURATION : int;
enum ClefType : unsigned;
enum NoteHeadType : int;
enum LongChunkSubType : int;

class CBrevinFont {
public:
    static constexpr int kSlotCount = 21;
    static constexpr int kGlyphCount = 152;
    // Music-font bytes outside the glyph table: the two notes of metronome marks, stem included.
    static constexpr unsigned char kTempoBlackNote = 0x3E;
    static constexpr unsigned char kTempoHalfNote = 0x40;
    // The face of the music font, and its embedded files (the second face is carried, never selected).
    static constexpr const char* kFaceName = "Brevin12";
    static constexpr const char* kFontResource = ":/fonts/Brevin12.ttf";
    static constexpr const char* kSecondFontResource = ":/fonts/Brevin11.ttf";

    // Entry i is the music-font byte of glyph i.
    static const unsigned char aszBrevin[kGlyphCount];

    // Sizes -1 and no device context, so that the first Use always starts from empty slots.
    CBrevinFont();
    ~CBrevinFont();
    CBrevinFont(const CBrevinFont&) = delete;
    CBrevinFont& operator=(const CBrevinFont&) = delete;

    // The one-character string of code point U+F000 + byte (the byte taken as 0 to 255).
    static QString aszBrevinToQString(char byte);

    // Binds the manager to a device context and its sizes. When any of the four differs from what was kept
    // (the zoom compared exactly) every slot is dropped; with a device context the background becomes
    // transparent and the text alignment baseline-left.
    // exactLineDistance, when above 0, is the line distance before its cut to whole pixels: the text slots sized
    // by the line distance take it, so that words keep their size against the page at every zoom and on paper,
    // as the page's own texts do.
    void Use(CDC* dc, int lineDistance, int typicalLineDistance, double zoom, double exactLineDistance = 0);
    // Drops every created slot.
    void Reset();
    // Makes a slot current on the device context, creating its font on first use. Nothing without a device
    // context or for a slot outside the table.
    void SelectFont(int slot);

    // ---- Glyphs and symbols (nothing without a device context; codes outside their tables draw nothing)

    void DrawNoteHead(int x, int y, NoteHeadType type, bool right, bool half, int width);
    void DrawGraceNoteHead(int x, int y, bool right, int width);
    void DrawWholeNote(int x, int y, ENF_DURATION d, bool right);
    void DrawNoteFlag(int x, int y, int beams, bool stemDown);
    void DrawGraceAcciaccaturaFlag(int x, int y, int beams, bool stemDown);
    void DrawGraceAppoggiaturaFlag(int x, int y, int beams, bool stemDown);
    void DrawTremolo(int x, int y, int strokes, bool bottomAnchored);
    void DrawClef(ClefType type, bool small, int x, int y);
    void DrawDot(int x, int y);
    void DrawAccidental(int x, int y, unsigned char accidental, bool right);
    void DrawGraceAccidental(int x, int y, unsigned char accidental, bool right);
    void DrawRest(int x, int y, ENF_DURATION d);
    void DrawDynaSymbol(int x, int y, int kind);
    void DrawDynaSymbolUncommon(int x, int y, CString text);
    void DrawCrescendoSymbol(int x, int y, bool cresc);
    void DrawAccelerandoSymbol(int x, int y, LongChunkSubType kind);
    void DrawAll8Symbol(int x, int y, bool above);
    void DrawTempoSymbol(int x, int y, int kind);
    void DrawTempoSymbolUncommon(int x, int y, CString text);
    void DrawExpression(int x, int y, CString text);
    void DrawBreathSymbol(int x, int y);
    void DrawPedalSymbol(int x, int y, int kind);
    void DrawRehearsalSymbol(int x, int y, int i, bool letter);
    void DrawArticulationSign(int x, int y, int kind, bool above);
    void DrawTrillSymbol(int x, int y, unsigned char accidental);
    // Whole periods of the trill wave filling width, rounded to the nearest.
    void DrawTrillWave(int x, int y, int width);
    // Denominator 0: the symbol form (2: alla breve, else common time) one line lower.
    void DrawTimeSignature(int x, int y, int numerator, int denominator);
    void DrawTopCenteredText(int x, int y, int slot, const char* text);
    void DrawCenteredText(int x, int y, int slot, const char* text);
    void DrawLeftAlignedText(int x, int y, int slot, const char* text);
    void DrawRightAlignedText(int x, int y, int slot, const char* text);
    void DrawCoda(int x, int y);
    void DrawSegno(int x, int y);
    void DrawToCoda(int x, int y);
    void DrawRepeatLastMeasureSymbol(int x, int y);
    void DrawMultiMeasureRestSymbol(int x, int y);
    void DrawBrace(bool upper, int x, int y);
    void DrawSymbol(int x, int y, int i, const std::vector<int>& entries);
    void DrawProgramChangeSign(int x, int y, bool first);
    void DrawTempoMark(int x, int y, ENF_DURATION d, int dots, int value);
    // A chord name centred on x, each "#" and "b" drawn as the music font's sharp or flat.
    void DrawGuchLabel(int x, int y, CString name, bool small);
    // Arpeggio segments from yBottom up to yTop, centred on the span; arrow: a head pointing down below it.
    void DrawArpeggio(int x, int yTop, int yBottom, bool arrow);
    // Halo not 0: the knock-out copies behind the number or text, drawn before it in the background colour.
    void DrawTabulatureNumber(int x, int y, int fret, int halo);
    void DrawTabulatureText(int x, int y, CString text, int halo);

    CDC* GetFontDC() const { return m_pFontDC; }
    int GetLineDistance() const { return m_nLineDistance; }
    int GetTypicalLineDistance() const { return m_nTypicalLineDistance; }
    // Zoom x 16 / 3, truncated: the size base of chord names.
    int GetChordLabelBase() const { return m_nChordLabelBase; }
    bool IsSlotCreated(int slot) const;
    // The absolute character height the slot was created with, 0 before.
    int GetSlotHeight(int slot) const;

    // The slot a drawing really gets: without a document the slots that read document settings fall back to
    // fixed ones (6, 9, 10, 11, 15, 16, 18 to slot 2; 7, 8 to slot 4). -1 for a slot outside the table.
    int ResolveSlot(int slot) const;
    // The font record of a slot for the current sizes and document settings: height, weight (700 bold, else 0),
    // italic, underline, character set and face, everything else zero. False for a slot outside the table.
    bool GetSlotLogFont(int slot, tagLOGFONTA& lf) const;

protected:
    CFont m_aFonts[kSlotCount];
    bool m_abCreated[kSlotCount];
    int m_anHeights[kSlotCount];
    int m_nLineDistance;
    int m_nTypicalLineDistance;
    int m_nChordLabelBase;
    double m_dUseZoom;
    double m_dExactLineDistance = 0;
    CDC* m_pFontDC;
    IScoreDocument* m_pDocument; // the source of the text settings; null for the views that draw without one

private:
    // Selects the slot, sets the alignment and draws glyph entry at (x, y); nothing for an entry outside the table.
    void DrawGlyph(int x, int y, int slot, unsigned align, int entry);
    void DrawTextAt(int x, int y, int slot, unsigned align, const char* text);
    // Setting n of the document (a percentage), 100 without a document.
    int DocPercent(unsigned id) const;
};

} // namespace nv
