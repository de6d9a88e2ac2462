// One line of music on a page: a run of consecutive bars of one part drawn side by side, with one staff row for
// every staff shown in them. The page builder fills a line bar by bar and offers it to a page, which stretches it
// to the page width, builds its rows and computes its zones (the room for clef, key and time signature at the
// line's start and for courtesy signatures at its end). The line carries the line-wide values the user edits on
// its first bar: distance to the next line, indents, staff-name position and top offset.
#pragma once

#include "Source/Score/Pagging/ENFStaff.h"
#include "Source/Score/Pagging/ENFSystemReferenceData.h"
#include "Source/Score/Pagging/RectManager.h"

#include <vector>

namespace nv {

class CBarlineChunk;
class CENFPage;
class CMeasure;
class CPageDrawContext;
class CScoreDC;
class IPropertiesOwner;
class CScoreOperator;
class CSelection;
class CStaff;
class CStaffPropRect;
class CSystem;
struct CPointEx;
enum STAFF_TYPE : int;

class CENFSystem {
public:
    // Document setting: lyrics are not shown.
    static constexpr unsigned kSettingHideLyrics = 8247;
    static constexpr int kVoiceUsageStaves = 100;
    static constexpr int kVoiceUsageVoices = 4;

    explicit CENFSystem(CRectManager<CStaffPropRect>* handlePool);
    // The rows go with the line; the handles go back to their pool.
    ~CENFSystem();
    CENFSystem(const CENFSystem&) = delete;
    CENFSystem& operator=(const CENFSystem&) = delete;

    // ---- Building

    // Appends the bar (the first bar gives the line its values); returns the bar's favourite width.
    int AddSystemRef(CSystem* bar);
    // The bars share the inside width less the indents in proportion to their favourite widths.
    void CorrectWidth(int insideWidth);
    // One row per staff shown in the line's bars (at least one: the part's first non-ossia staff).
    void CreateENFStaffs(CRectManager<CStaffRect>* rectPool, CRectManager<CEditShapePoint>* editPointPool,
                         CRectManager<CVelocityControllerRect>* velocityPool,
                         CRectManager<CTempoControllerRect>* tempoPool);
    // The cached height: the rows with their distances, twice the line distance and the top offset.
    int UpdateHeight();
    int GetHeight() { return m_nHeight ? m_nHeight : UpdateHeight(); }
    // Shrinks the rows' distances by excess in proportion, when they are large enough to give it.
    void CorrectHeight(int excess);
    void CalculateBegZones();
    void CalculateEndZones();
    void CreateBegEndZones() {
        CalculateBegZones();
        CalculateEndZones();
    }
    // Builds every row's rectangles (only lyric ones with lyricsOnly) and edit points.
    void CreateRectangles(bool lyricsOnly);
    // Drops every row's rectangles; they are built again when the row is next drawn.
    void RecreateRectangles();
    void SetupBracketingInStaffs();
    // One handle per non-ossia staff of the part, placed relative to the first row's top line.
    void CreateStaffPropRects();
    void RemoveStaffPropRects();

    // ---- Layout pass

    void CalculateSelf(CScoreDC* dc);
    void CalculateStaffs(CScoreDC* dc);

    // ---- Paint pass

    // Braces, staff names, the rows' measures, then their symbols, lyrics and lanes, the barlines, and with a
    // context the active line's edit handles and staff-properties markers.
    void Draw(CScoreDC* dc, CPageDrawContext* context, CRect* clip);
    void DrawSpacing(CScoreDC* dc);
    void DrawSystemHighlight(CScoreDC* dc);
    // The staff-properties markers, each keeping the rectangle it was drawn in for the hit test.
    void DrawStaffPropRects(CScoreDC* dc);

    // ---- Queries

    int GetNumOfSystems() const { return static_cast<int>(m_Bars.size()); }
    CSystem* GetFirstSystem() const { return m_Bars.empty() ? nullptr : m_Bars.front().m_pSystem; }
    CSystem* GetLastSystem() const { return m_Bars.empty() ? nullptr : m_Bars.back().m_pSystem; }
    CSystem* GetSystem(int i) const;
    const std::vector<CENFSystemReferenceData>& GetBars() const { return m_Bars; }
    int GetNumOfStaffs() const { return m_Staffs.Count(); }
    CENFStaff* GetStaff(int i) const { return m_Staffs.At(i); }
    CENFStaff* GetFirstStaff() const { return m_Staffs.At(0); }
    CENFStaff* GetLastStaff() const { return m_Staffs.At(m_Staffs.Count() - 1); }
    int GetNumOfStaff(const CENFStaff* row) const { return m_Staffs.IndexOf(row); }
    CENFStaff* FindStaff(const CStaff* staff) const;
    bool IsStaffVisible(const CStaff* staff) const { return FindStaff(staff) != nullptr; }
    int GetNumENFNoOssiaStaffs() const;
    CENFStaff* GetNoOssiaStaffOfNum(int n) const;
    CENFStaff* GetFirstNonOssiaStaff() const { return GetNoOssiaStaffOfNum(0); }
    bool BreakPageBefore() const;

    CENFPage* GetPage() const { return m_pPage; }
    void SetPage(CENFPage* page) { m_pPage = page; }
    bool IsFirstInPart() const;
    bool IsFirstOnPage() const;
    bool IsLastOnPage() const;
    CENFSystem* GetPrevENFSystem() const;
    CENFSystem* GetNextENFSystem() const;
    int GetTopPosOnPage() const;
    int GetTopOffsetPosOnPage() const { return GetTopPosOnPage() + m_nTopOffset; }
    int GetTopPosOnPageForStaff(const CENFStaff* row) const;
    CENFStaff* FindENFStaffForMeasure(const CMeasure* measure) const;
    // The index of the first row whose rectangle contains the point, -1.
    int GetStaffForPoint(const CPoint& point) const;
    CStaffPropRect* FindPropStaffRect(const CPointEx& point) const;
    CStaffPropRect* FindPropStaffRect(const CStaff* staff) const;
    const std::vector<int>& GetStaffPropRects() const { return m_Handles; }
    // table[staff][voice]: the row of that staff uses the voice (staves from 100 on are left out).
    void GetVoiceUsage(int table[kVoiceUsageStaves][kVoiceUsageVoices]) const;
    void InvalidateContexts();

    int GetFavouriteWidthSum() const { return m_nFavouriteWidthSum; }
    int GetBarAreaWidth() const { return m_nBarAreaWidth; }
    int GetLeftIndent() const { return m_nLeftIndent; }
    int GetRightIndent() const { return m_nRightIndent; }
    int GetStaffNamePos() const { return m_nStaffNamePos; }
    int GetSystemDistance() const { return m_nSystemDistance; }
    int GetTopOffset() const { return m_nTopOffset; }
    // The line's used width: indents plus the bars' favourite widths.
    int GetUsedWidth() const { return m_nLeftIndent + m_nFavouriteWidthSum + m_nRightIndent; }

    // ---- Hit tests

    // The first row whose span holds the point's x and whose five lines hold its y.
    bool FindStaffForPoint(const CPointEx& point, CScoreDC* dc, CENFStaff*& row) const;
    // The nearest row (the first on ties) and its squared distance; INT_MAX without rows.
    int FindClosestStaffForPoint(const CPointEx& point, CScoreDC* dc, CENFStaff*& row) const;
    void FindActiveMeasures(CSelection* selection, CScoreDC* dc);
    void FindActiveRects(CSelection* selection, CScoreDC* dc, unsigned modeBits, int command, int extra);
    void RemoveAllRectsForChunk(CChunk* chunk);

    // ---- Edits (through the operator; none opens a step of its own)

    void StoreWidths();
    void StoreWidths(CScoreOperator* op);
    // Every bar grows by the factor (bar area + delta) / bar area; nothing for a bar area of 0 or less.
    void ChangeWidths(CScoreOperator* op, int delta);
    void ChangeSystemDistance(CScoreOperator* op, int value, bool fromHere);
    void ChangeSystemTopModifier(CScoreOperator* op, int value);
    void ChangeLeftIdent(CScoreOperator* op, int value);
    void ChangeRightIdent(CScoreOperator* op, int value);
    void ChangeStaffNamePos(CScoreOperator* op, int value);
    void ChangeTopOffset(CScoreOperator* op, int value);
    void ChangeDistances(CScoreOperator* op, int rowIndex, int top, int bottom, int lineDistance, bool fromHere);
    void ShowStaff(CScoreOperator* op, int staffIndex, bool fromHere);
    void StorePositionsFromFirst(CScoreOperator* op);
    void StorePositionsFromNext(CScoreOperator* op);
    void StorePositionsFrom(CScoreOperator* op, CSystem* source);
    void RelinkStaves(int* targets, int count, CScoreOperator* op, int range);
    // Voice v goes from every row of a staff below 100 whose entry keep[staff][v] is 0: from the row's measures,
    // or from its first measure to the end of the part with wholePart.
    void RemoveVoice(CScoreOperator* op, const int keep[kVoiceUsageStaves][kVoiceUsageVoices], bool wholePart);
    // Bar by bar into the neighbouring line's bars (across pages), until a bar refuses; true when every bar merged.
    bool MergeWithPrevSystem(CScoreOperator* op);
    bool MergeWithNextSystem(CScoreOperator* op);
    // Whether the neighbouring line has as many bars; otherwise the user is told (string 61471).
    bool CheckIfNumberOfBarlinesIsEqualWithPrevSystem() const;
    bool CheckIfNumberOfBarlinesIsEqualWithNextSystem() const;
    // The staff (with its ossias) is emptied and hidden in this line, or from here to the end of the part.
    void HideStaff(CScoreOperator* op, int staffIndex, bool fromHere);
    // Shows a staff beside the row (below or above it) of the given kind: a hidden neighbour of that kind is shown
    // again where one fits, otherwise a new staff is made in the part (x, along the line, decides whether an ossia
    // neighbour is free there). The staff shown or made; null when the row is not in this line.
    CStaff* AddStaff(CScoreOperator* op, CENFStaff* row, bool below, STAFF_TYPE type, int x);
    // Splits the line at the barline: the bar after it starts a new line at x (along the line).
    void SplitSystem(CScoreOperator* op, CBarlineChunk* barline, int x);

private:
    IPropertiesOwner* DocProperties() const;
    void DrawBrackets(CScoreDC* dc);
    void DrawStaffNames(CScoreDC* dc);
    // The largest row line distance; tablature rows count a third of theirs when tabThird is set.
    int LargestLineDistance(bool tabThird) const;
    // The measures of the staff from the line's first bar: this line's only, or to the end of the part.
    std::vector<CMeasure*> StaffMeasures(int staffIndex, bool toEndOfPart) const;

    ENFStaffStorageType m_Staffs;
    std::vector<CENFSystemReferenceData> m_Bars;
    CENFPage* m_pPage = nullptr;
    CRectManager<CStaffPropRect>* m_pHandlePool;
    std::vector<int> m_Handles;
    int m_nHeight = 0;
    int m_nFavouriteWidthSum = 0;
    int m_nBarAreaWidth = 0;
    int m_nLeftIndent = 0;
    int m_nRightIndent = 0;
    int m_nStaffNamePos = -100;
    int m_nSystemDistance = 0;
    int m_nTopOffset = 0;
    std::vector<bool> m_ShownStaves;
};

using ENFSystemStorageType = COwningArray<CENFSystem>;

} // namespace nv
