/*
 * Holds the lines of music on one page of a part, stacked from top to bottom, and answers
 * geometry, navigation, hit-test and edit requests by asking those lines. AddSystem fills the page
 * and must run first, since the other methods walk the list it builds. The fit test, the inside
 * sizes and the line positions all rest on the page's own template copy plus the title and
 * composer spaces, so those spaces should be set before lines are added. Steps to neighbouring
 * pages go through the part, and a page without a part has no neighbours.
 */
#include "Source/Score/Pagging/ENFPage.h"

#include "Source/Score/Pagging/ScoreDC.h"
#include "Source/Score/Part.h"
#include "Source/Score/Score.h"
#include "Source/Score/System.h"

namespace nv {

// The template is copied, so a later change of height through SetHeightToSystemHeight touches this
// page alone. The part is held as a plain pointer and may be null.
CENFPage::CENFPage(const CPageInfo& pageTemplate, int index, CPart* part)
    : m_Template(pageTemplate), m_nIndex(index), m_pPart(part) {
    m_Lines.reserve(10);
}

// ---- Building

bool CENFPage::AddSystem(CENFSystem* line) {
    // Width and rows come before the fit test, which measures the line's height. A refused line
    // has therefore already been stretched to this page's width and had its rows built.
    line->CorrectWidth(GetInsideWidth());
    CScore* score = m_pPart ? m_pPart->GetScore() : nullptr;
    line->CreateENFStaffs(
        score ? &score->GetStaffRectPool() : nullptr, score ? &score->GetEditShapePointPool() : nullptr,
        score ? &score->GetVelocityRectPool() : nullptr, score ? &score->GetTempoRectPool() : nullptr);
    const int inside = GetInsideHeight();
    if (!m_Lines.empty()) {
        // The cast makes the whole sum 64-bit, so large heights cannot overflow. An exact fit is
        // accepted. With 20000 inside, 12000 used, a line of 5000 and spaces of 3048 and 4572, the
        // need is 24620 and the line is refused.
        const long long needed =
            static_cast<long long>(m_nUsedHeight) + LineHeight(line) + m_nComposerSpace + m_nTitleSpace;
        if (needed > inside || line->BreakPageBefore())
            return false;
    }
    if (LineHeight(line) > inside)
        line->CorrectHeight(LineHeight(line) - inside);
    // From here the page owns the line; after a false return it still belongs to the caller.
    m_Lines.emplace_back(line);
    // Read again because CorrectHeight may have changed it. The title and composer spaces are not
    // part of the used height.
    m_nUsedHeight += LineHeight(line);
    line->SetPage(this);
    line->CalculateBegZones();
    line->CalculateEndZones();
    return true;
}

void CENFPage::SetHeightToSystemHeight() {
    if (m_Lines.empty())
        return;
    // Only the first line counts. A line of 9000 with spaces of 4572 and 3048 and margins of 1000
    // each gives a page height of 18620.
    m_Template.m_nHeight = LineHeight(m_Lines.front().get()) + m_nTitleSpace + m_nComposerSpace +
                           m_Template.m_nBottomMargin + m_Template.m_nTopMargin;
}

void CENFPage::CreateRectangles() {
    for (const auto& line : m_Lines)
        line->CreateRectangles(false);
}

// ---- Layout pass

void CENFPage::CalculateSelf(CScoreDC* dc) {
    // Header and right-hand pages ask the device context to break the page row.
    const bool breakRow =
        m_Template.m_nPosition == CPageInfoManager::ppHeader || m_Template.m_nPosition == CPageInfoManager::ppRight;
    dc->CalculatePage(this, m_Template.m_nWidth, m_Template.m_nHeight, m_Template.m_nLeftMargin,
                      m_Template.m_nTopMargin, m_Template.m_nRightMargin, m_Template.m_nBottomMargin, m_nTitleSpace,
                      m_nComposerSpace, breakRow);
    for (const auto& line : m_Lines)
        line->CalculateSelf(dc);
}

void CENFPage::CalculateStaffs(CScoreDC* dc) {
    for (const auto& line : m_Lines)
        line->CalculateStaffs(dc);
}

// ---- Geometry and navigation

void CENFPage::GetDimensions(int& width, int& height) const {
    width = m_Template.m_nWidth;
    height = m_Template.m_nHeight;
}

int CENFPage::GetInsideWidth() const {
    return m_Template.m_nWidth - m_Template.m_nLeftMargin - m_Template.m_nRightMargin;
}

int CENFPage::GetInsideHeight() const {
    return m_Template.m_nHeight - m_Template.m_nBottomMargin - m_Template.m_nTopMargin;
}

// Sums the heights of the lines above the given one. With a top margin of 1000, no reserved spaces
// and lines of 5000 and 6000, the second line is at 6000. A line that is not on the page, or null,
// gives the bottom of the last line, here 12000.
int CENFPage::GetSystemPosOnPage(const CENFSystem* line) const {
    int y = m_Template.m_nTopMargin + m_nTitleSpace + m_nComposerSpace;
    for (const auto& l : m_Lines) {
        if (l.get() == line)
            break;
        y += LineHeight(l.get());
    }
    return y;
}

CENFPage* CENFPage::GetPrevPage() const {
    return m_pPart ? m_pPart->GetPrevPage(this) : nullptr;
}

CENFPage* CENFPage::GetNextPage() const {
    return m_pPart ? m_pPart->GetNextPage(this) : nullptr;
}

bool CENFPage::IsFirstInPart() const {
    return m_pPart && m_pPart->IsFirst(this);
}

// A null line asks for the page's last one. Crossing happens only from the first line and looks
// one page back.
CENFSystem* CENFPage::GetPrevENFSystem(const CENFSystem* line, bool crossPages) const {
    if (!line)
        return m_Lines.At(m_Lines.Count() - 1);
    const int i = m_Lines.IndexOf(line);
    if (i > 0)
        return m_Lines.At(i - 1);
    if (i == 0 && crossPages)
        if (const CENFPage* prev = GetPrevPage())
            return prev->m_Lines.At(prev->m_Lines.Count() - 1);
    return nullptr;
}

// A null line asks for the first one. A line that is not on this page gives null, unless the page
// is empty and crossing is allowed.
CENFSystem* CENFPage::GetNextENFSystem(const CENFSystem* line, bool crossPages) const {
    if (!line)
        return m_Lines.At(0);
    const int i = m_Lines.IndexOf(line);
    if (i >= 0 && i + 1 < m_Lines.Count())
        return m_Lines.At(i + 1);
    // The page's last line, or a line of an empty page.
    if ((i >= 0 || m_Lines.empty()) && crossPages)
        if (const CENFPage* next = GetNextPage())
            return next->m_Lines.At(0);
    return nullptr;
}

// Compares the number with the line's first and last bars, both inclusive: a line from 5 to 8
// answers for 7. Lines without bars are skipped.
CENFSystem* CENFPage::FindMeasureByNumber(int number) const {
    for (const auto& line : m_Lines) {
        const CSystem* first = line->GetFirstSystem();
        const CSystem* last = line->GetLastSystem();
        if (first && last && first->GetBeginingBarlineNumber() <= number && last->GetBeginingBarlineNumber() >= number)
            return line.get();
    }
    return nullptr;
}

// The same range test on GetPosition, whereas RemoveAllENFStaffsForStaff compares GetIndex.
CENFSystem* CENFPage::FindMeasureByIndex(int index) const {
    for (const auto& line : m_Lines) {
        const CSystem* first = line->GetFirstSystem();
        const CSystem* last = line->GetLastSystem();
        if (first && last && first->GetPosition() <= index && last->GetPosition() >= index)
            return line.get();
    }
    return nullptr;
}

CENFSystem* CENFPage::FindSystem(const CSystem* bar) const {
    for (const auto& line : m_Lines)
        for (const CENFSystemReferenceData& ref : line->GetBars())
            if (ref.m_pSystem == bar)
                return line.get();
    return nullptr;
}

CENFStaff* CENFPage::FindENFStaffForMeasure(const CMeasure* measure) const {
    for (const auto& line : m_Lines)
        if (CENFStaff* row = line->FindENFStaffForMeasure(measure))
            return row;
    return nullptr;
}

void CENFPage::InvalidateContexts() {
    if (m_pPart)
        m_pPart->InvalidateContexts();
}

// ---- Hit tests and selection

bool CENFPage::FindStaffForPoint(const CPointEx& point, CScoreDC* dc, CENFStaff*& row, CENFSystem*& line) const {
    for (const auto& l : m_Lines) {
        CENFStaff* found = nullptr;
        if (l->FindStaffForPoint(point, dc, found)) {
            row = found;
            line = l.get();
            return true;
        }
    }
    return false;
}

bool CENFPage::FindClosestStaffForPoint(const CPointEx& point, CScoreDC* dc, CENFStaff*& row, CENFSystem*& line) const {
    bool found = false;
    int best = 0;
    for (const auto& l : m_Lines) {
        CENFStaff* candidate = nullptr;
        const int distance = l->FindClosestStaffForPoint(point, dc, candidate);
        // The strict comparison keeps the upper line when two are equally near, and best means
        // nothing until a candidate has been found.
        if (candidate && (!found || distance < best)) {
            best = distance;
            row = candidate;
            line = l.get();
            found = true;
        }
    }
    return true;
}

void CENFPage::FindActiveMeasures(CSelection* selection, CScoreDC* dc) {
    for (const auto& line : m_Lines)
        line->FindActiveMeasures(selection, dc);
}

void CENFPage::FindActiveRects(CSelection* selection, CScoreDC* dc, unsigned modeBits, int command, int extra) {
    for (const auto& line : m_Lines)
        line->FindActiveRects(selection, dc, modeBits, command, extra);
}

void CENFPage::RemoveAllRectsForChunk(CChunk* chunk) {
    for (const auto& line : m_Lines)
        line->RemoveAllRectsForChunk(chunk);
}

// ---- Edits

void CENFPage::RemoveAllENFStaffsForStaff(CScoreOperator* op, CStaff* staff, int firstBarIndex) {
    for (const auto& line : m_Lines) {
        const CSystem* first = line->GetFirstSystem();
        // A line is judged by its first bar alone: with firstBarIndex 10, a line holding bars 8 to
        // 12 keeps its row.
        if (!first || first->GetIndex() < firstBarIndex)
            continue;
        if (CENFStaff* row = line->FindStaff(staff))
            row->Remove(op);
    }
}

void CENFPage::StorePositionsFromFirst(CScoreOperator* op) {
    for (const auto& line : m_Lines)
        line->StorePositionsFromFirst(op);
}

void CENFPage::StorePositionsFromNext(CScoreOperator* op) {
    for (const auto& line : m_Lines)
        line->StorePositionsFromNext(op);
}

// The part looks the image up by this page's index; a page without a part has none.
bool CENFPage::GetAssociatedImageData(CString& file, int& page) const {
    return m_pPart && m_pPart->GetImageData(m_nIndex, file, page);
}

} // namespace nv
