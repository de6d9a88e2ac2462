// The drawing context of the score views. Every score object lays itself out and draws itself through it.
//
// The layout pass fills its geometry: where each page sits in the view's workspace, where each staff row sits on
// its page, and the conversion between the vertical staff positions of score objects (pitch numbers) and device
// y. The paint pass binds it to a device context with the score colours. Outside a paint pass there is no
// device context and nothing draws, so hit testing runs the same code.
//
// Units: layout units of 1/3600 cm; a device value is a layout value times zoom / 100, truncated. Vertical row
// geometry is stored zoomed (device pixels without the viewport origin), horizontal positions in layout units.
#pragma once

#include "Source/Mac/MacMFC/CString.h"
#include "Source/Mac/MacMFC/GDI/ColorRef.h"
#include "Source/Mac/MacMFC/Geometry.h"
#include "Source/Score/Pagging/BrevinFont.h"
#include "Source/Score/Pagging/ENFOssiaEnds.h"
#include "Source/Score/Score.h"

#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace nv {

class CBitmap;
class CBrush;
class CDC;
class CEditShapePoint;
class CGuitarChordChunkDrawer;
class CStemArticulation;
class CTextData;
class CETextStyleMgr;
class CPen;
enum BarlineType : unsigned;
enum ClefType : unsigned;
enum ENF_DURATION : int;
enum GraceType : unsigned char;
enum LongChunkSubType : int;
enum NoteHeadType : int;
enum NoteHeadWidthType : int;
enum RepeatType : unsigned;
class CStaffRect;
class IScoreDocument;
struct tagETextStyle;

// One staff row of a laid-out page.
struct CDCStaffInfo {
    enum : int {
        kFirstInLine = 1,
        kLastInLine = 2,
        kJoinAbove = 4, // the barline joins the row above
        kJoinBelow = 8, // the barline continues to the row below
    };

    int m_nTop = 0;             // device y of the top line
    int m_nLineDistance = 0;    // zoomed line distance, at least 2
    double m_dLineDistance = 0; // zoomed line distance before truncation
    int m_nLeft = 0;            // x of the row's left edge, layout units
    int m_nSpaceAbove = 0;      // zoomed
    int m_nSpaceBelow = 0;      // zoomed
    int m_nRowsInLine = 0;      // rows of the line this row belongs to
    int m_nTopLinePosition = 0; // pitch number of the top line
    int m_nBottomLinePosition = 0;
    bool m_bOssia = false;
    std::list<CENFOssiaEnds> m_lstOssia; // where an ossia row is shown, x relative to the row's left
    int m_nFlags = 0;
    int m_nStaffNumber = 0; // within its part: consecutive numbers are adjacent staves of one part

    // Whether the row is hidden at x (relative to its left): only an ossia row, outside all its stretches.
    bool OssiaHide(int x) const;
    // Device y of the bottom line.
    int GetBottom() const;
};

// One laid-out page.
struct CDCPageLayout {
    std::vector<CDCStaffInfo> m_vStaves; // top to bottom, all lines
    CRect m_rcPage;                      // in workspace layout units, unzoomed
    int m_nMarginTop = 0;
    int m_nMarginLeft = 0;
    int m_nMarginBottom = 0;
    int m_nMarginRight = 0;
};

class CScoreDC : public CBrevinFont {
public:
    // The colour table, in the order of the score colour settings.
    enum ColorIndex {
        kColorDefault,
        kColorVoice0,
        kColorVoice1,
        kColorVoice2,
        kColorVoice3,
        kColorHidden,
        kColorHiddenVoice0,
        kColorHiddenVoice1,
        kColorHiddenVoice2,
        kColorHiddenVoice3,
        kColorSelected,
        kColorHighlighted,
        kColorHighlightedEvent,
        kColorPageBackground,
        kColorImagePageBackground,
        kColorError,
        kColorSelectedMeasure,
        kColorMargins,
        kColorSlurs,
        kColorCount
    };
    // The setting id of each colour of the table.
    static const unsigned kColorSettings[kColorCount];

    // Drawing flags that the colour choice reads.
    enum : unsigned {
        kDrawSelected = 0x01,
        kDrawHighlighted = 0x02,
        kDrawHighlightedEvent = 0x04,
        kDrawActiveStaff = 0x08,
        kDrawHidden = 0x10,
        kDrawErase = 0x20,
        kDrawOwnColor = 0x40,
        kDrawBlack = 0x80,
        kDrawSlur = 0x100,
    };

    // Zoom 100, page gap 457, voice colouring on, no device context, nothing laid out.
    explicit CScoreDC(CETextStyleMgr* textStyles);
    ~CScoreDC();
    CScoreDC(const CScoreDC&) = delete;
    CScoreDC& operator=(const CScoreDC&) = delete;

    double GetZoom() const { return m_dZoom; }
    // A new zoom needs a new layout pass: the stored row geometry is zoomed.
    void SetZoom(double zoom) { m_dZoom = zoom; }
    // The workspace the pages of the last pass cover, layout units before zoom.
    int GetMaxBottom() const { return m_nMaxBottom; }
    int GetMaxRight() const { return m_nMaxRight; }
    int GetPageGap() const { return m_nPageGap; }
    int GetTypicalLineDist() const { return m_nTypicalLineDist; }

    // ---- Layout pass

    void BeginCalculations(CScore::ViewModeType mode);
    void CalculatePage(void* page, int width, int height, int marginLeft, int marginTop, int marginRight,
                       int marginBottom, int titleHeight, int composerHeight, bool breakRow);
    void CalculateStaff(int staffNumber, void* staff, int lineX, int spaceAbove, int lineDistance, int spaceBelow,
                        int rowsInLine, bool joinAbove, bool joinBelow, bool firstInLine, bool lastInLine, bool ossia,
                        std::list<CENFOssiaEnds>& ossiaRanges, int topLinePosition, int bottomLinePosition);
    // The typical line distance: the mean of the rows' line distances that are neither the smallest nor the
    // largest; the smallest when there is no such row; the largest int when nothing was laid out.
    void FinishCalculations();

    // The running positions the page model advances while it lays out (layout units).
    int GetCalcY() const { return m_nCalcY; }
    void SetCalcY(int y) { m_nCalcY = y; }
    int GetDrawX() const { return m_nDrawX; }
    void SetDrawX(int x) { m_nDrawX = x; }
    // The stack of drawing x origins: a caller that draws at an offset saves the origin, moves it, and sets it
    // back from the stack afterwards.
    void PushDrawX() { m_lstDrawX.push_front(m_nDrawX); }
    void PopDrawX();

    // ---- Current staff

    // Makes the staff's page and row current. A staff that this pass did not lay out leaves no current row,
    // so that nothing is drawn for it and positions convert to 0.
    void SetCurrentStaff(void* staff);
    void* GetCurrentStaff() const { return m_pCurStaff; }
    void SetupDrawingPositionForStaff();
    void SetOssiaDataForStaff(std::list<CENFOssiaEnds>& ranges);
    // The current row, null when there is none.
    const CDCStaffInfo* GetCurrentStaffInfo() const;

    // ---- Page and row queries (zoomed results are device coordinates without the viewport origin)

    int GetPageCount() const { return static_cast<int>(m_vPages.size()); }
    const CDCPageLayout* GetPageLayout(int n) const;
    int FindPageForPoint(CPoint& pt) const;
    CPoint GetPagePos(int n) const;
    // (0, 0) for a page that does not exist.
    CPoint GetPageOrigin(int n) const;
    CPoint GetPageZoomedOrigin(int n) const;
    CRect GetPageWithoutShadowRect(int n) const;
    CRect GetPageWithShadowRect(int n) const;
    CPoint GetStaffPos(void* staff);
    int GetStaffHeight(void* staff);
    CRect GetStaffRect() const;
    int GetScaledLineDistance() const;

    // ---- Vertical conversion on the current page

    int GetScaledPosForPitch(int p) const;
    double GetScaledPosForPitchF(int p) const;
    int GetScaledPosForPitchEx(int px) const;
    double GetScaledPosForPitchExF(int px) const;
    int GetScaledStaffYCenter() const;
    int GetStaffPitchNumber(int y, bool crossStaff, int preferred) const;
    int GetStaffPitchNumber(int y, int page, int row) const;
    int GetStaffPitchExNumber(int y, bool crossStaff, int preferredEx) const;
    int GetTabulaturePitchNumber(int y) const;
    int GetTabulaturePitchNumber(int y, int page, int row) const;

    // ---- Painting state

    // Binds the context to dc for a paint pass: reads the colour table from the application's settings, sets
    // the pen width from the zoom and drops the created music-font slots.
    void BeginPainting(CDC* dc, bool blackAndWhite, bool printing);
    void EndPainting();
    CDC* GetDC() const { return m_pDC; }
    bool IsBlackAndWhite() const { return m_bBlackAndWhite; }
    bool IsPrinting() const { return m_bPrinting; }
    int GetPenWidth() const { return m_nPenWidth; }
    bool GetVoiceColors() const { return m_bVoiceColors; }
    void SetVoiceColors(bool on) { m_bVoiceColors = on; }
    COLORREF GetTableColor(ColorIndex i) const { return m_aColors[i]; }

    // The colour a symbol draws with (voice -1: none).
    COLORREF GetDefaultColor(int voice, unsigned flags, COLORREF colour) const;
    // The tint behind a selected line: per byte (default + 7 x page background) / 8.
    COLORREF GetBackSystemColor() const;
    // Text colours: each push keeps the previous colour of the device context.
    void SetTextColor(COLORREF colour);
    void RestoreTextColor(int n);
    // The colour of a symbol (GetDefaultColor) as a one-pixel solid pen, a solid brush and the text colour.
    void SetDefaultColor(unsigned flags, int voice, COLORREF colour);
    void SetColor(COLORREF colour);
    // Undoes n SetColor or SetDefaultColor: text colours, then brushes, then pens.
    void RestoreColor(int n);
    // Pens and brushes: each push selects a new object and keeps the one selected before; a pop selects that
    // one again and frees the pushed object. Get answers the object kept by the last push (null when none).
    void SetPen(COLORREF colour, int width, int style);
    CPen* GetPen() const;
    void RestorePen(int n);
    void SetBrush(COLORREF colour);
    CBrush* GetBrush() const;
    void RestoreBrush(int n);
    void SetROP2(int mode);
    void RestoreROP2(int n);
    // Clips drawing to the stretches where the current ossia row is shown; nothing draws outside them.
    void SetupOssiaDrawingRegion(std::list<CENFOssiaEnds>& ranges);
    void FinishOssiaDrawing();
    // The document whose text settings the font slots read.
    void SetDocument(IScoreDocument* doc) { m_pDocument = doc; }
    // ---- Staff lines and barlines

    // The lines of the current row over one bar from the drawing origin, bottom line first and two positions
    // apart, skipping those whose bit is set in hiddenLines; the background of a selected or faulty bar first.
    void DrawStaffLines(int lineCount, int firstLinePosition, unsigned hiddenLines, int width, bool repeatLastBar,
                        bool selected, bool error, bool fillBackground);

    // A barline of the type at the drawing origin through the rows of the current line (the caller makes the
    // line's first row current). At a line start every kind draws as a single line; at a line end the kinds
    // that open a repeat drop that part.
    void DrawBarline(BarlineType type, bool atLineStart, bool atLineEnd);
    // One vertical stroke of a barline at device x X, width wide, through each row of the line that shows
    // there; a row joins the one above when throughAll is set or it carries kJoinAbove.
    void DrawBarlineLine(int X, int width, bool throughAll);
    // The repeat dots of every row of the line that shows at the drawing origin.
    void DrawBarlineDots(int X);
    // The bar number centred half a line distance above the top line; nothing below 1.
    void DrawBarlineNumber(int number);
    // The start of an alternate-ending bracket (not at a line end) and the end hook of the previous one.
    void DrawBarlineAltRepeat(bool atLineStart, bool atLineEnd, unsigned endings, bool closePrevious);
    // The hook, the line and the label (" 1. 3." for endings 0b101) of an alternate ending.
    void DrawAltRepeatBeg(int X, unsigned endings, int thickness);
    void DrawAltRepeatEnd(int X, int thickness);

    // One stroke from the top of row (row - rowsAbove) down to the bottom of row, rows of the current page.
    void DrawBarlineLineForStaff(int row, int X, int width, int rowsAbove);
    // The multi-bar rest sign on the middle line and its count half a line distance above the top line.
    void DrawMultiMeasureRest(int x, int count);
    // A square bracket from yTop to yBottom left of X, with its two curved ends.
    void DrawBrace(int X, int yTop, int yBottom);
    void DrawBrace(void* topStaff, void* bottomStaff);
    // A curly brace from yTop to yBottom ending at X, drawn from a serif "{" stretched to the span.
    void DrawGrandStaff(int X, int yTop, int yBottom);
    void DrawGrandStaff(void* topStaff, void* bottomStaff, bool shifted);
    // A clef at a staff position; the octave clefs add their small "8".
    void DrawClef(ClefType clef, int x, int position, bool small);
    // The cancelling naturals, then the key's accidentals, one line distance apart from x + d/2.
    void DrawKeySignature(int x, unsigned char accidental, int cancelCount, int* cancelPositions, int count,
                          int* positions);
    void DrawTimeSignature(int x, int numerator, int denominator, bool small);
    void DrawJumpSymbol(int x, int positionEx, RepeatType kind);

    // ---- Notes, stems, beams, articulations and tablature

    // Ledger lines below and above the staff for two columns of noteheads (A and B), each line shortened on a
    // side whose column does not reach it. At most 50 steps beyond the outer lines.
    void DrawLedgerLines(int x, int lowA, int highA, int lowB, int highB, NoteHeadWidthType width, int bottomLine,
                         int topLine);
    void DrawSimpleNotehead(int x, int position);
    void DrawNotehead(int x, ENF_DURATION duration, int position, bool side, NoteHeadType head);
    void DrwaNoteheadGrace(int x, int position, bool side);
    void DrawAccidental(int x, int position, unsigned char code);
    void DrawAccidentalGrace(int x, int position, unsigned char code);
    // extension in pitch-ex units: positive a stem up from the highest note, else down from the lowest.
    void DrawStem(int x, ENF_DURATION duration, int lowPosition, int highPosition, int extension, GraceType grace,
                  int tremolo, bool beamed);
    void DrawStemDots(int x, int dots, int count, int* positions);
    // above and below: the first free positions beyond the notes; each mark moves its cursor outward.
    void DrawStemArticulation(int x, int above, int below, CStemArticulation* marks, char fermata);
    void DrawRest(int x, ENF_DURATION duration, int position);
    // One beam clipped to [clipLeft, clipRight] (layout units); nothing for an empty span or length.
    void DrawBeamLine(int length, int rise, int x, int clipLeft, int clipRight, int startEx, bool small, bool thin);
    void DrawBeam(int count, int length, int rise, int x, int clipLeft, int clipRight, int startEx, bool upward,
                  bool small);
    void DrawLongTremolo(int count, int length, int rise, int x, int clipLeft, int clipRight, int startEx, bool upward);
    void DrawCrossStaffVoicingLine(int x1, int positionEx1, int x2, int positionEx2, bool dotted, int voice,
                                   unsigned flags);
    // A dashed line in device coordinates, dashes and gaps segment long along the longer axis. Nothing for
    // equal end points or a segment below 1.
    void DrawDotedLine(int x1, int y1, int x2, int y2, int segment);
    void DrawArpeggio(int x, void* topStaff, int topEx, void* bottomStaff, int bottomEx, bool arrow);
    void DrawTabulatureNote(int x, int position, int fret);
    void DrawSpecialTabClef(int x, int position, CString& text);
    void DrawTabulatureNoteFrame(int x1, int positionEx1, int x2, int positionEx2);
    void DrawTabulatureDuration(int x, ENF_DURATION duration, int dots, bool above);
    void DrawTabulatureRest(int x, ENF_DURATION duration, int dots, bool above);

    // ---- Spanning lines, brackets and point marks

    void DrawDashes(int start, int partLeft, int partRight, int end, int positionEx, int hookEx, int textWidth);
    void DrawCresc(int x, int positionEx, bool decrescendo, unsigned flags, bool showExtension, int start, int partLeft,
                   int partRight, int end);
    void DrawCrescUncommon(int x, int positionEx, const CString& text, unsigned flags, bool showExtension, int start,
                           int partLeft, int partRight, int end);
    void DrawAccelerando(int x, int positionEx, LongChunkSubType kind, unsigned flags, bool showExtension, int start,
                         int partLeft, int partRight, int end);
    void DrawAccelerandoUncommon(int x, int positionEx, const CString& text, unsigned flags, bool showExtension,
                                 int start, int partLeft, int partRight, int end);
    void DrawAll8(bool drawSign, int start, int partLeft, int partRight, int end, bool below, int positionEx);
    void DrawTrill(bool drawSign, int x, int partLeft, int partRight, int end, int positionEx,
                   unsigned char accidental);
    void DrawHarpin(int start, int partLeft, int partRight, int end, bool crescendo, int edgeEx1, int edgeEx2);
    void DrawLongPedalN(int x1, int partLeft, int partRight, int x2, int topEx, int bottomEx);
    void DrawLongPedalMultiV(int x1, int partLeft, int partRight, int x2, int lineEx, int hookEx,
                             std::vector<int>& changes);
    void DrawGlissando(int x1, int positionEx1, int x2, int positionEx2, int partLeft, int partRight);
    void DrawTuplet(int x1, int positionEx1, int partLeft, int partRight, int x2, int positionEx2,
                    const std::string& number, int style, bool small, bool inside);
    // A slur or tie through four (x, pitch-ex) control points.
    void DrawArc(CPoint* points, int clipLeft, int clipRight);
    void DrawDynaSymbol(int x, int positionEx, int index);
    void DrawDynaSymbolUncommon(int x, int positionEx, const CString& text);
    void DrawTempoSymbol(int x, int positionEx, int index);
    void DrawTempoSymbolUncommon(int x, int positionEx, const CString& text);
    void DrawExpressionSymbol(int x, int positionEx, const CString& text);
    void DrawBreathSymbol(int x, int positionEx);
    void DrawPedalSymbol(int x, int positionEx, int kind);
    void DrawProgramChangeSign(int x, int positionEx);
    void DrawText(int x, int positionEx, const CString& text);
    void DrawTempoMark(int x, int positionEx, ENF_DURATION duration, int value, int extra);
    void DrawTempoRubato(int x, int positionEx, int rate);
    void DrawGuitarChord(int x, int positionEx, int size, CGuitarChordChunkDrawer* drawer, unsigned flags,
                         unsigned extra);
    void DrawTextData(int x, int positionEx, CTextData* text);

    // ---- Pages and page texts

    void PageRectangle(void* page, bool image);
    // Makes the page the current one without painting it: the page texts are placed on the current page, and a
    // page drawn without an editing context (the printer's) paints no rectangle of its own.
    void SelectPage(void* page);
    void DrawMargins(void* page, int top, int bottom, int left, int right);
    void DrawPageNumber(void* page, bool atTop, int marginY, int marginLeft, int marginRight, int align, int number);
    void DrawPageImage(void* page, CBitmap* bitmap, CRect* clip);
    void DrawPageImageAltText(void* page, CString& text, CRect* clip);
    void DrawTitle(int y, const CString& title);
    void DrawComposer(int y, const CString& composer);
    void DrawStaffName(void* staff, const CString& name, int x, bool small);
    void DrawSystemRect(void* firstStaff, void* lastStaff);
    void DrawSpacings(void* firstStaff, void* lastStaff);
    void DrawDragRect(CRect* rect, CSize size, CRect* lastRect, CSize lastSize, CRect*, CRect*);
    // A rectangle in layout units without the drawing origin; a zoomed side of 0 becomes 1.
    void Rectangle(int left, int top, int right, int bottom);

    // ---- Lyrics, handles and controller lanes

    int GetLyricPositionToDraw(int positionEx, int verse, int raise);
    void DrawLyricSyllabe(int x, int positionEx, int verse, int raise, const CString& text);
    // Repetitions of the pattern from x1 to x2 (an extender or hyphens); nothing for a pattern 0 wide.
    void DrawLyricUnderline(int x1, int x2, int positionEx, int verse, int raise, const CString& pattern, bool align);
    // Where an underline from device x s to e with a pattern w wide (w > 0) starts and how often the pattern is
    // repeated (0 when the end lies a whole pattern or more left of the start). align puts both ends on a grid of
    // w, the start one cell to the right.
    static void GetLyricUnderlineSpan(int s, int e, int w, bool align, int& start, int& repeats);
    void DrawVLineForGrctController(int x, int topEx);
    void DrawVLineForGrctController(int x, int positionEx1, int positionEx2, COLORREF colour);
    void DrawHLineForGrctController(int x1, int x2, int positionEx);
    // The square handle of a shape point; the point keeps its device position for the drag's hit test.
    void DrawEditShapePoint(CEditShapePoint* point);
    // The dotted line from a point to its pair; nothing without a device context or a pair.
    void DrawEditShapePointConnection(CEditShapePoint* point);
    CRect DrawStaffPropRect(int x, int yOffset);
    void DrawRect(const CStaffRect& rect);
    void DrawVLine(int x, int positionEx1, int positionEx2);

    // Whether a hit rectangle can be visible horizontally in the clip rectangle (device units), its span
    // widened by its own width on both sides; true when either is missing.
    bool CheckLeftRight(CStaffRect* rect, CRect* clip) const;

private:
    template <class DrawLabel>
    void DrawLabelledSpan(int positionEx, unsigned flags, bool showExtension, int start, int partLeft, int partRight,
                          int end, int labelSpaces, DrawLabel drawLabel);
    struct StaffPlace {
        int page;
        int row;
    };

    const CDCStaffInfo* CurrentPageRow(int r) const;
    // Calls draw(i, row, x in the row) for the rows of the current line from the current one down that show at the
    // drawing x (an ossia row hidden there is passed over); nothing without a device or a current row.
    template <class DrawRow> void ForEachRowShownHere(DrawRow draw) const;
    // The row a position refers to (by its selector, from the current row) and the offset to add to its y.
    const CDCStaffInfo* RowForSelector(int delta, int& offset) const;
    int PitchNumberOnRow(int y, const CDCStaffInfo& row) const;
    // The line weights of barlines, brackets and staff lines at the current zoom: thin, medium and thick.
    int ThinWeight() const { return static_cast<int>(91 * m_dZoom / 100); }
    int MediumWeight() const { return static_cast<int>(182 * m_dZoom / 100); }
    int ThickWeight() const { return static_cast<int>(274 * m_dZoom / 100); }
    int Zoomed(int v) const { return static_cast<int>(v * m_dZoom / 100); }
    // A layout x relative to the drawing origin, in device units.
    int X(int x) const { return static_cast<int>((x + m_nDrawX) * m_dZoom / 100); }
    // Binds the font manager to the current row's line distance (or size), the typical one and the zoom.
    void UseRow(int size);
    int RowD() const;
    // Selects the clip rectangle (device units without the viewport origin, which it adds).
    void ClipTo(int left, int top, int right, int bottom);
    // A pen of the current pen's style and colour, width given.
    void PushPenLike(int width);
    // The text colour of lyrics: black in black-and-white output, else that of text style 1 (or style 0).
    void PushLyricColor();
    const tagETextStyle* TextStyleOrFirst(int index) const;

    double m_dZoom = 100.0;
    int m_nMaxBottom = 0;
    int m_nMaxRight = 0;
    void* m_hDC = nullptr;
    CDC* m_pDC = nullptr;
    bool m_bBlackAndWhite = false;
    bool m_bPrinting = false;
    int m_nPenWidth = 1;
    int m_nTypicalLineDist = 0;
    int m_nPageGap = 457;
    bool m_bVoiceColors = true;
    // Each pushed object beside the one it replaced: a pop frees only what this context made, whatever the
    // device context was given in between.
    template <class T> struct Pushed {
        T* previous;
        std::unique_ptr<T> own;
    };
    // The one save/restore sequence of both stacks: select the new object keeping the one it replaces; pop n,
    // selecting each kept object back before the pushed one is freed. Nothing without a device context.
    template <class T> void PushObject(std::list<Pushed<T>>& stack, std::unique_ptr<T> object);
    template <class T> void PopObjects(std::list<Pushed<T>>& stack, int n);
    std::list<Pushed<CPen>> m_lstPens;
    std::list<Pushed<CBrush>> m_lstBrushes;
    std::list<COLORREF> m_lstTextColors;
    std::list<int> m_lstROP2;
    COLORREF m_aColors[kColorCount] = {};
    int m_nCurPage = 0;
    int m_nCurStaff = 0;
    void* m_pCurStaff = nullptr;
    std::map<void*, StaffPlace> m_mapStaves;
    std::map<void*, int> m_mapPages;
    std::vector<CDCPageLayout> m_vPages;
    CETextStyleMgr* m_pTextStyles;
    std::list<int> m_lstDrawX;
    int m_nDrawX = 0;
    int m_nCalcY = 0;
    int m_nNextPageX = 0;
    int m_nNextPageY = 0;
    int m_nRowHeight = 0;
    int m_nRowPages = 0;
    CScore::ViewModeType m_eViewMode = CScore::vmHorizontal;
};

} // namespace nv
