// One laid-out page of a part: a copy of the page template it was built from and the lines of music on it. Pages
// are derived from the score and never saved: the page builder (CSystemManager::ArrangeToPages) throws a part's
// pages away and builds them again after every change, so a pointer into them lives until the next rebuild.
#pragma once

#include "Source/Mac/MacMFC/CString.h"
#include "Source/Mac/MacMFC/Geometry.h"
#include "Source/Score/Pagging/ENFSystem.h"
#include "Source/Score/Pagging/OwningArray.h"
#include "Source/Score/Pagging/PageInfo.h"

namespace nv {

class CBitmap;
class CChunk;
class CMeasure;
class CPageDrawContext;
class IPropertiesOwner;
class CPart;
class CScoreDC;
class CScoreOperator;
class CSelection;
class CStaff;
class CSystem;
struct CPointEx;

class CENFPage {
public:
    // The title and composer areas reserved on a part's first page.
    static constexpr int kTitleSpace = 4572;
    static constexpr int kComposerSpace = 3048;

    CENFPage(const CPageInfo& pageTemplate, int index, CPart* part);
    CENFPage(const CENFPage&) = delete;
    CENFPage& operator=(const CENFPage&) = delete;

    // ---- Building

    // Stretches the line to the page, builds its rows and takes it, unless the page already has lines and the
    // line does not fit below them or must begin a new page. A line taller than an empty page is shrunk.
    bool AddSystem(CENFSystem* line);
    // The page becomes as high as its first line with the reserved areas and margins (the one-line view).
    void SetHeightToSystemHeight();
    void CreateRectangles();
    void SetTitleSpace(int space) { m_nTitleSpace = space; }
    void SetComposerSpace(int space) { m_nComposerSpace = space; }
    int GetTitleSpace() const { return m_nTitleSpace; }
    int GetComposerSpace() const { return m_nComposerSpace; }

    // ---- Layout pass

    void CalculateSelf(CScoreDC* dc);
    void CalculateStaffs(CScoreDC* dc);

    // ---- Paint pass

    // The page with its shadow and margins (with a context), its number, title and composer, the active line's
    // tint and spacing guides, then every line. Without a context the page draws as printed.
    void Draw(CScoreDC* dc, CPageDrawContext* context, CRect* clip);
    // The page's scanned image, or the text in its place when there is no image.
    void DrawImage(CScoreDC* dc, CBitmap* bitmap, CRect* clip, CString& alternativeText);

    // ---- Geometry and navigation

    const CPageInfo& GetTemplate() const { return m_Template; }
    void GetDimensions(int& width, int& height) const;
    CSize GetDimensions() const { return CSize(m_Template.m_nWidth, m_Template.m_nHeight); }
    int GetInsideWidth() const;
    int GetInsideHeight() const;
    int GetUsedHeight() const { return m_nUsedHeight; }
    CString GetTemplateName() const { return m_Template.m_strName; }
    CString GetTemplateSizeDescription() const { return m_Template.GetSizeDescription(); }
    int GetIndex() const { return m_nIndex; }
    CPart* GetPart() const { return m_pPart; }
    // The file and 0-based page in it of this page's scanned image; false when the page has none.
    bool GetAssociatedImageData(CString& file, int& page) const;

    int GetNumOfSystems() const { return m_Lines.Count(); }
    CENFSystem* GetSystem(int i) const { return m_Lines.At(i); }
    int GetSystemPosOnPage(const CENFSystem* line) const;
    int GetNumOfSystem(const CENFSystem* line) const { return m_Lines.IndexOf(line); }
    bool IsFirst(const CENFSystem* line) const { return !m_Lines.empty() && m_Lines.front().get() == line; }
    bool IsLast(const CENFSystem* line) const { return !m_Lines.empty() && m_Lines.back().get() == line; }
    CENFPage* GetPrevPage() const;
    CENFPage* GetNextPage() const;
    bool IsFirstInPart() const;
    CENFSystem* GetPrevENFSystem(const CENFSystem* line, bool crossPages) const;
    CENFSystem* GetNextENFSystem(const CENFSystem* line, bool crossPages) const;
    CENFSystem* FindMeasureByNumber(int number) const;
    CENFSystem* FindMeasureByIndex(int index) const;
    CENFSystem* FindSystem(const CSystem* bar) const;
    CENFStaff* FindENFStaffForMeasure(const CMeasure* measure) const;
    void InvalidateContexts();

    // ---- Hit tests and selection

    bool FindStaffForPoint(const CPointEx& point, CScoreDC* dc, CENFStaff*& row, CENFSystem*& line) const;
    bool FindClosestStaffForPoint(const CPointEx& point, CScoreDC* dc, CENFStaff*& row, CENFSystem*& line) const;
    void FindActiveMeasures(CSelection* selection, CScoreDC* dc);
    void FindActiveRects(CSelection* selection, CScoreDC* dc, unsigned modeBits, int command, int extra);
    void RemoveAllRectsForChunk(CChunk* chunk);

    // ---- Edits

    // Every line from the bar index on drops the row of the staff (through the row's undoable removal).
    void RemoveAllENFStaffsForStaff(CScoreOperator* op, CStaff* staff, int firstBarIndex);
    void StorePositionsFromFirst(CScoreOperator* op);
    void StorePositionsFromNext(CScoreOperator* op);

private:
    void DrawPageNumber(CScoreDC* dc, IPropertiesOwner* doc);
    void DrawTitleAndComposer(CScoreDC* dc);
    int LineHeight(CENFSystem* line) const { return line->GetHeight(); }

    CPageInfo m_Template;
    ENFSystemStorageType m_Lines;
    int m_nUsedHeight = 0;
    int m_nIndex;
    CPart* m_pPart;
    int m_nTitleSpace = 0;
    int m_nComposerSpace = 0;
};

class PagesStorageType : public COwningArray<CENFPage> {
public:
    void RemoveAllRectsForChunk(CChunk* chunk) {
        for (const auto& page : *this)
            page->RemoveAllRectsForChunk(chunk);
    }
};

} // namespace nv
