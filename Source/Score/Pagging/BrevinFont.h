// The music-font manager: which glyph of the music font every symbol of the score is drawn with, and the 21
// font slots that the score's glyphs and texts are drawn in, sized from the current staff, the score's typical
// staff, the zoom and the document's text settings.
//
// The music font "Brevin12" (":/fonts/Brevin12.ttf") maps each byte b of the glyph table to the private-use code
// point U+F000 + b; a font slot of character set 2 is a music-font slot, and text drawn or measured with it is
// turned into those code points by aszBrevinToQString.
#pragma once

#include "Source/Mac/MacMFC/GDI/LogFont.h"

#include <QString>

namespace nv {

class CDC;
class IScoreDocument;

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
    void Use(CDC* dc, int lineDistance, int typicalLineDistance, double zoom);
    // Drops every created slot.
    void Reset();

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
    bool m_abCreated[kSlotCount];
    int m_anHeights[kSlotCount];
    int m_nLineDistance;
    int m_nTypicalLineDistance;
    int m_nChordLabelBase;
    double m_dUseZoom;
    CDC* m_pFontDC;
    IScoreDocument* m_pDocument; // the source of the text settings; null for the views that draw without one

private:
    // Setting n of the document (a percentage), 100 without a document.
    int DocPercent(unsigned id) const;
};

} // namespace nv
