// One staff row of one laid-out line of music: the staff's measures in the line's bars, the row's distances and
// vertical extent, the staff's bracketing flags in the line, and the index lists of the hit rectangles of
// everything drawn on it (symbols, barlines, lyrics, edit handles, the two controller lanes). A row belongs to
// its line and lives until the next page rebuild; its destructor gives every record back to its pool.
//
// Units: x in layout units (rectangles from the row's left edge), y of rectangles in staff pitch numbers shifted
// left by 8 bits; line positions in staff steps (32768 is the bottom line of a five-line staff, 32776 its top).
#pragma once

#include "Source/Mac/MacMFC/Geometry.h"
#include "Source/Score/Pagging/ENFOssiaEnds.h"
#include "Source/Score/Pagging/ENFSystemReferenceData.h"
#include "Source/Score/Pagging/OwningArray.h"
#include "Source/Score/Pagging/RectManager.h"

#include <functional>
#include <list>
#include <memory>
#include <vector>

namespace nv {

class CChunk;
class CEditShapePoint;
class CENFSystem;
class CMeasure;
class CMeasureChunk;
class CPageDrawContext;
class CScoreDC;
class CScoreOperator;
class CSelection;
class CStaff;
class CStaffRect;
class CTempoControllerRect;
class CVelocityControllerRect;

class CENFStaff {
public:
    // The extent of a five-line staff, which shorter staves take.
    static constexpr int kBottomLine = 32768;
    static constexpr int kTopLine = 32776;

    CENFStaff(CStaff* staff, CENFSystem* line, CRectManager<CStaffRect>* rectPool,
              CRectManager<CEditShapePoint>* editPointPool, CRectManager<CVelocityControllerRect>* velocityPool,
              CRectManager<CTempoControllerRect>* tempoPool);
    // Gives every rectangle, edit point and lane record back to its pool.
    ~CENFStaff();
    CENFStaff(const CENFStaff&) = delete;
    CENFStaff& operator=(const CENFStaff&) = delete;

    // ---- Building

    // Appends the measure. The first sets the distances and both line positions; later ones widen the line
    // positions. Every measure draws with the row's line distance.
    void AddMesureRef(CMeasure* measure);
    // A staff of three lines or fewer takes the extent of a five-line staff.
    void FinishAddingMeasures();
    // Marks the row as the visible first (last) row of each bracket group whose first (last) staff is hidden in
    // the line: the walk over the part's staves stops at the neighbouring row's staff.
    void SetupBracketing(CStaff* prevStaff, CStaff* nextStaff);

    // ---- Geometry

    int GetHeight() const { return (m_nHighestLine - m_nLowestLine) * m_nLineDistance / 2; }
    // The row's rectangle from the drawing context's current row (the row is made current).
    void SetupRect(CScoreDC* dc);
    // Registers the row with the drawing context's layout pass.
    void CalculateSelf(CScoreDC* dc, const std::vector<CENFSystemReferenceData>& bars);
    int GetTopDistance() const { return m_nTopDistance; }
    int GetBottomDistance() const { return m_nBottomDistance; }
    int GetLineDistance() const { return m_nLineDistance; }
    void SetTopDistanceDirect(int distance) { m_nTopDistance = distance; }
    void SetBottomDistanceDirect(int distance) { m_nBottomDistance = distance; }
    int GetHighestLinePos() const { return m_nHighestLine; }
    int GetLowestLinePos() const { return m_nLowestLine; }
    const CRect& GetRect() const { return m_rect; }
    unsigned GetBracketing() const { return m_nBracketing; }

    // ---- Rectangles

    // Builds the symbol, barline and lyric rectangles of the row's measures (only the lyric ones with
    // lyricsOnly), smallest symbol first so that the hit test finds a note before the slur around it.
    void CalculateChunkRectangles(const std::vector<CENFSystemReferenceData>& bars, bool lyricsOnly);
    void RemoveChunkRectangles(bool lyricsOnly);
    // An ossia row keeps only what stands in its ossia spans.
    void CalculateOssiaZones();
    void RemoveOssiaInvisibleRectangles();
    void CalculateEditShapePoints();
    void RemoveEditShapePoints();
    // Drops every occurrence of the index from the list that the rectangle's flags select: lyrics, barlines,
    // or the symbols.
    void RemoveRect(int index);
    void RemoveEditShapePoint(int index);
    // Frees the chunk's symbol rectangles on this row.
    void RemoveAllRectsForChunk(CChunk* chunk);
    // The velocity and tempo lanes drop their records; they are built again when next drawn.
    void RemoveGrctControllersPitchesRectangles();
    void RemoveGrctControllersTempoRectangles();
    bool AreRectanglesValid() const { return m_bRectsValid; }
    const std::list<int>& GetSymbolRects() const { return m_lstSymbolRects; }
    const std::list<int>& GetBarlineRects() const { return m_lstBarlineRects; }
    const std::list<int>& GetLyricRects() const { return m_lstLyricRects; }
    const std::list<int>& GetEditPoints() const { return m_lstEditPoints; }
    const std::list<CENFOssiaEnds>& GetOssiaZones() const { return m_lstOssiaZones; }
    CRectManager<CStaffRect>* GetRectPool() const { return m_pRectPool; }

    // ---- Drawing

    // The measures' staff lines and ledger lines from the drawing origin (built rectangles first); with a
    // context in the nudge mode the active row's handle connections. The origin is left where it was.
    void Draw(CScoreDC* dc, CPageDrawContext* context, const std::vector<CENFSystemReferenceData>& bars, CRect* clip);
    // The symbols of the built rectangles. Colour flags: printing appearance (8 when setting 1539 is on, else
    // 128) without a context or for print preview and images; else full colour for the active row, with the
    // nudge and hidden-symbols marks.
    void DrawObjects(CScoreDC* dc, CPageDrawContext* context, CRect* clip);
    void DrawBarlines(CScoreDC* dc, CRect* clip);
    void DrawLyric(CScoreDC* dc);
    void DrawEditShapePoints(CScoreDC* dc);
    // The velocity lane: one bar per vertical event with notes (not on an ossia row); built on first use.
    void DrawVelocityControllers(CScoreDC* dc);
    void DrawTempoControllers(CScoreDC* dc, const std::vector<CENFSystemReferenceData>& bars, CENFStaff* prevRow);

    // ---- Hit tests and selection

    // The first symbol, then barline, rectangle that holds (x, pitch) and whose operation is realizable.
    bool FindStaffRect(int x, int pitch, unsigned modeBits, int command, int extra, CStaffRect*& rect);
    // The same, among the rectangles accept takes.
    bool FindStaffRect(int x, int pitch, unsigned modeBits, int command, int extra, CStaffRect*& rect,
                       const std::function<bool(CStaffRect*)>& accept);
    int FindStaffRectForVerticalEvent(const CChunk* chunk) const;
    int FindStaffRectForLyricVE(const CChunk* chunk) const;
    // The selection's rubber band on this row: overlapping symbols (or measures) join the selection.
    void FindActiveRects(CSelection* selection, CScoreDC* dc, unsigned modeBits, int command, int extra);
    void FindActiveMeasures(CSelection* selection, CScoreDC* dc);
    // The first handle within 3 device units of the point, or with that key, or of that move type and point.
    CEditShapePoint* FindEditShapePoint(const CPoint& devicePoint) const;
    CEditShapePoint* FindEditShapePointByKey(unsigned id, int moveType, int pointNumber) const;
    CEditShapePoint* FindEditShapePoint(int moveType, int pointNumber) const;
    // Every handle of that point number and move type that is ready for a multi-move moves by (dx, dy).
    void DoMultiMoveBy(CScoreOperator* op, int dx, int dy, int pointNumber, int moveType);
    // The ossia span id at x, 0 when none.
    int IsPointInOssia(int x) const;

    // ---- Measure navigation

    int GetNumOfMeasures() const { return static_cast<int>(m_Measures.size()); }
    CMeasure* GetMeasure(int i) const;
    const std::vector<CMeasure*>& GetMeasures() const { return m_Measures; }
    int FindMeasure(const CMeasure* measure) const;
    bool FindMeasureForScreenX(int x, CMeasure*& measure, int& localX, bool clamp) const;
    CMeasure* FindMeasure(int x, int* localX, bool clamp) const;
    bool GetLocalPosInMeasure(const CMeasure* measure, int x, int& local) const;
    // The x of the measure's start from the row's left edge (-1 when absent).
    int GetMeasureOffset(const CMeasure* measure) const;
    CMeasure* GetNextMeasure(const CMeasure* measure) const;
    CMeasure* GetPrevMeasure(const CMeasure* measure) const;
    CMeasureChunk* GetNextChunk(CMeasureChunk* chunk, unsigned filter) const;
    CMeasureChunk* GetPrevChunk(CMeasureChunk* chunk, unsigned filter) const;
    CMeasureChunk* FindFirstVeInStaff() const;

    // ---- Queries

    CStaff* GetStaff() const { return m_pStaff; }
    CENFSystem* GetLine() const { return m_pLine; }
    bool IsOssia() const;
    bool IsTabulature() const;
    bool IsPercussionStaff() const;
    bool IsMelodyStaff() const { return !IsTabulature() && !IsPercussionStaff(); }
    int Number() const;
    int NumberNoOssia() const;
    int GetClefSize(int i) const;
    int GetKeySize(int i) const;
    bool ContainsVoice(int v) const;
    int GetNumLyricLines() const;
    bool HasLyric() const { return GetNumLyricLines() > 0; }
    // The pitchEx of the base line the row's lyrics hang from: its first measure's; 0 without measures.
    int GetLyricBasePos() const;
    bool IsLyricLineEmpty(int n) const;
    void InvalidateContexts();

    // ---- Velocity lane (x in the row, y in pitch numbers shifted by 8 bits; velocity v at v x 44 + 0x7FF900)

    // One record per vertical event with notes, at its symbol rectangle's left.
    void CalculateGrctControllersPitchesRectangles();
    const std::list<int>& GetVelocityRects() const { return m_lstVelocityRects; }
    // The event of the first velocity record holding (x, y), edges included; null.
    CChunk* FindGrctVelocityControllerVerticalEvent(int x, int y) const;
    // The events under a drawn line take the velocities it passes through; whether any changed.
    bool UpdateGrctControllerVerticalEvents(CScoreOperator* op, int x1, int y1, int x2, int y2);

    // ---- Tempo lane (x in the row, y the rubato per-mille as a lane pitch)

    // One point per metronome mark, tempo word and rubato mark of every row of the line, at its x in this row,
    // kept in ascending x (a newer point before an older one at the same x).
    void CalculateGrctControllersTempoRectangles();
    const std::list<int>& GetTempoRects() const { return m_lstTempoRects; }
    // Every rubato mark of the row at or after x whose tempo is bpm is removed (undoable); the lane is built
    // anew when any was. Answers whether any was.
    bool UpdateTempoControllerBehindPosX(CScoreOperator* op, int x, int, int bpm);

    // ---- Edits (through the operator)

    void SetTopDistance(CScoreOperator* op, int value);
    void SetBottomDistance(CScoreOperator* op, int value);
    void SetLineDistance(CScoreOperator* op, int value);
    void RemoveChunksAndHide(CScoreOperator* op);
    void MassPitchChange(CScoreOperator* op, int steps, int staffDelta);
    void RemoveLyricLine(CScoreOperator* op, int line);
    void InsertLyricLine(CScoreOperator* op, int line);
    // The voice goes from the row's measures, or with wholePart from its first measure to the end of the part.
    void RemoveVoice(CScoreOperator* op, int voice, bool wholePart);
    // Texts and tempo marks move measure by measure to the other row when both have as many measures.
    void MoveTextAndTempo(CScoreOperator* op, CENFStaff* other);
    // One step "Delete staff": texts go to a neighbouring normal row, the row's ossias and measures are
    // emptied and hidden, signatures move on, and the part's measures reorder their voices.
    void Remove(CScoreOperator* op);

    // ---- Edits of the row's display, without undo

    // The row's and every measure's top distance become the row's top distance + d.
    void ChangeTopDistanceBy(int d);

private:
    unsigned DrawingFlags(const CPageDrawContext* context) const;
    // The row becomes the drawing context's current row and the drawing origin its left edge, which the
    // x of its rectangles is measured from.
    void MakeCurrentForDrawing(CScoreDC* dc);
    template <class T> void GiveBackAll(CRectManager<T>* pool, std::list<int>& indexes);
    void LinkRects(const std::list<int>& indexes);
    CStaffRect* Rect(int index) const;

    std::vector<CMeasure*> m_Measures; // not owned
    std::list<CENFOssiaEnds> m_lstOssiaZones;
    CRectManager<CStaffRect>* m_pRectPool;
    CRectManager<CEditShapePoint>* m_pEditPointPool;
    CRectManager<CVelocityControllerRect>* m_pVelocityPool;
    CRectManager<CTempoControllerRect>* m_pTempoPool;
    CStaff* m_pStaff;
    int m_nTopDistance = 0;
    int m_nBottomDistance = 0;
    int m_nLineDistance = 0;
    int m_nHighestLine = 32772;
    int m_nLowestLine = 32772;
    CRect m_rect{0, 0, 1, 1};
    CENFSystem* m_pLine;
    unsigned m_nBracketing = 0;
    std::list<int> m_lstVelocityRects;
    std::list<int> m_lstTempoRects;
    std::list<int> m_lstSymbolRects;
    std::list<int> m_lstBarlineRects;
    std::list<int> m_lstLyricRects;
    bool m_bRectsValid = false;
    bool m_bTempoValid = false;
    bool m_bVelocityValid = false;
    bool m_bEditPointsValid = false;
    std::list<int> m_lstEditPoints;
};

using ENFStaffStorageType = COwningArray<CENFStaff>;

} // namespace nv
