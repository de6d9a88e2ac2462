// The paint pass over the derived page model: a page draws its frame and texts, then its lines; a line draws its
// braces, staff names and rows; a row draws its measures, then the symbols, lyrics and lanes over them. Every
// step goes through the score drawing context, which draws nothing outside a paint pass.
#include "Source/Mac/MacMFC/CString.h"
#include "Source/Mac/MacMFC/GDI/CBitmap.h"
#include "Source/Mac/MacMFC/Settings/PropertiesOwner.h"
#include "Source/Score/HiddenSymbolsMode.h"
#include "Source/Score/Measure.h"
#include "Source/Score/Pagging/ControllerRects.h"
#include "Source/Score/Pagging/ENFPage.h"
#include "Source/Score/Pagging/ENFStaff.h"
#include "Source/Score/Pagging/ENFSystem.h"
#include "Source/Score/Pagging/EditShapePoint.h"
#include "Source/Score/Pagging/PageDrawContext.h"
#include "Source/Score/Pagging/ScoreContext.h"
#include "Source/Score/Pagging/ScoreDC.h"
#include "Source/Score/Pagging/StaffPropRect.h"
#include "Source/Score/Pagging/StaffRect.h"
#include "Source/Score/Part.h"
#include "Source/Score/Score.h"
#include "Source/Score/Staff.h"
#include "Source/Score/TempoChunks.h"
#include "Source/Score/VerticalEvent.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

namespace nv {

namespace {

// The tempo lane: the line of the tempo, and the marks that set a tempo of their own.
constexpr COLORREF kTempoLaneColour = 0x0080FF;
constexpr COLORREF kTempoMarkColour = 0x008092;

} // namespace

namespace {

// Application settings.
constexpr unsigned kSettingShowMargins = 66;
constexpr unsigned kSettingPrintColors = 1539;
// Document settings of the page furniture.
constexpr unsigned kSettingPageNumberPages = 8244;  // 0 every page, 1 all but the first, else none
constexpr unsigned kSettingPageNumberAlign = 8245;  // 0 left, 1 right, 2 centre, 3/4 by the page's side
constexpr unsigned kSettingPageNumberPlace = 8246;  // 0 top, else bottom
constexpr unsigned kSettingPageNumberOffset = 8300; // added to the page index
constexpr unsigned kSettingStaffNames = 8240;       // which names the lines show
// A part whose pages are fitted to the paper shows its margins in the print preview.
constexpr int kLayoutFitToPaper = 5;
// The nudge and hidden-symbols modes mark the rows' drawing flags.
constexpr unsigned kDrawNudgeMode = 0x1000;
constexpr unsigned kDrawHiddenSymbolsMode = 0x2000;
// Bracketing flags of a row: brace group (member, first, last) and grand-staff group.
constexpr unsigned kBraceBits = 0x10 | 0x20 | 0x40;
constexpr unsigned kBraceFirst = 0x20;
constexpr unsigned kBraceLast = 0x40;
constexpr unsigned kGrandFirst = 0x200;
constexpr unsigned kGrandLast = 0x400;
// The velocity lane: velocity v stands at v x 44 above the lane's base.
constexpr int kVelocityBase = 0x7FF900;
constexpr int kVelocityStep = 44;

int IntSetting(IPropertiesOwner* owner, unsigned id, int fallback) {
    return owner ? owner->GetPropertyValue_int(id) : fallback;
}

// An application switch; off while the program has no settings.
bool AppSwitch(unsigned id) {
    IPropertiesOwner* owner = CGProperties::getInstance();
    return owner && owner->GetPropertyValue_bool(id);
}

// The alignment of the page number (-1 left, 0 centred, +1 right) for the setting and the page's side.
int PageNumberAlignment(int setting, int position) {
    switch (setting) {
    case 0:
        return -1;
    case 1:
        return 1;
    case 2:
        return 0;
    case 3:
        return position == CPageInfoManager::ppLeft ? 1 : -1;
    case 4:
        return position == CPageInfoManager::ppLeft ? -1 : 1;
    default:
        return 0;
    }
}

bool IsPrintedOutput(const CPageDrawContext* context) {
    return !context || context->IsInPrintPreview() || context->IsRenderingToBitmap();
}

} // namespace

// ---- Page

void CENFPage::Draw(CScoreDC* dc, CPageDrawContext* context, CRect* clip) {
    IPropertiesOwner* doc = m_pPart ? m_pPart->GetDocProperties() : nullptr;
    const CPageInfo& t = m_Template;
    // Without a context (the printer) no page rectangle is painted, but the title and composer still need to
    // know which page they stand on: the page left current by the last pass may be any other.
    dc->SelectPage(this);
    if (context) {
        dc->PageRectangle(this, false);
        const bool fitToPaper = m_pPart && m_pPart->GetPageTemplates().GetLayoutType() == kLayoutFitToPaper;
        const bool margins = !context->IsRenderingToBitmap() &&
                             (context->IsInPrintPreview() ? fitToPaper : AppSwitch(kSettingShowMargins));
        if (margins)
            dc->DrawMargins(this, t.m_nTopMargin, t.m_nBottomMargin, t.m_nLeftMargin, t.m_nRightMargin);
    }
    DrawPageNumber(dc, doc);
    DrawTitleAndComposer(dc);
    dc->SetDrawX(t.m_nLeftMargin);
    if (context) {
        // Only a layout that moved since the context last looked is passed over again: the full pass on every
        // painted page would cost a paint as much as the whole score and drop the symbol under the pointer
        // from its highlight.
        if (auto* editing = dynamic_cast<CScoreContext*>(context))
            editing->CheckLayout();
        else
            context->Validate_Correct();
        CENFSystem* active = context->GetActivePage() == this ? context->GetActiveSystem() : nullptr;
        if (active && GetNumOfSystem(active) >= 0) {
            if (context->IsSystemHighlightOn())
                active->DrawSystemHighlight(dc);
            if (context->IsSpacingShown())
                active->DrawSpacing(dc);
        }
    }
    for (const auto& line : m_Lines)
        line->Draw(dc, context, clip);
}

void CENFPage::DrawPageNumber(CScoreDC* dc, IPropertiesOwner* doc) {
    const int which = IntSetting(doc, kSettingPageNumberPages, 0);
    if (which != 0 && !(which == 1 && m_nIndex != 0))
        return;
    const CPageInfo& t = m_Template;
    const bool atTop = IntSetting(doc, kSettingPageNumberPlace, 0) == 0;
    const int align = PageNumberAlignment(IntSetting(doc, kSettingPageNumberAlign, 0), t.m_nPosition);
    const int number = m_nIndex + IntSetting(doc, kSettingPageNumberOffset, 1);
    dc->DrawPageNumber(this, atTop, atTop ? t.m_nTopMargin : t.m_nBottomMargin, t.m_nLeftMargin, t.m_nRightMargin,
                       align, number);
}

void CENFPage::DrawTitleAndComposer(CScoreDC* dc) {
    CScore* score = m_pPart ? m_pPart->GetScore() : nullptr;
    if (!score)
        return;
    if (m_nTitleSpace != 0) {
        CString text = score->GetTitle();
        if (score->GetNumOfParts() >= 2 && !m_pPart->GetName().IsEmpty())
            text = text + " - " + m_pPart->GetName();
        dc->DrawTitle(m_pPart->GetParam(CPart::ppTitlePosition) + m_nTitleSpace, text);
    }
    if (m_nComposerSpace != 0)
        dc->DrawComposer(m_nComposerSpace + m_nTitleSpace + m_pPart->GetParam(CPart::ppComposerPosition),
                         score->GetComposer());
}

void CENFPage::DrawImage(CScoreDC* dc, CBitmap* bitmap, CRect* clip, CString& alternativeText) {
    dc->PageRectangle(this, true);
    if (bitmap)
        dc->DrawPageImage(this, bitmap, clip);
    else
        dc->DrawPageImageAltText(this, alternativeText, clip);
}

// ---- Line

void CENFSystem::Draw(CScoreDC* dc, CPageDrawContext* context, CRect* clip) {
    if (m_Staffs.empty())
        return;
    dc->SetDefaultColor(CScoreDC::kDrawActiveStaff, -1, 0);
    DrawBrackets(dc);
    DrawStaffNames(dc);
    dc->PushDrawX();
    dc->SetDrawX(dc->GetDrawX() + m_nLeftIndent);
    for (const auto& row : m_Staffs)
        row->Draw(dc, context, m_Bars, clip);
    IPropertiesOwner* doc = DocProperties();
    const bool lyrics = !(doc && doc->GetPropertyValue_int(kSettingHideLyrics) != 0);
    CENFStaff* tempoRow = GetFirstNonOssiaStaff();
    for (const auto& row : m_Staffs) {
        row->DrawObjects(dc, context, clip);
        if (lyrics)
            row->DrawLyric(dc);
        if (!context)
            continue;
        if (context->IsVelocityLaneShown())
            row->DrawVelocityControllers(dc);
        if (context->IsTempoLaneShown() && row.get() == tempoRow) {
            CENFSystem* prevLine = GetPrevENFSystem();
            row->DrawTempoControllers(dc, m_Bars, prevLine ? prevLine->GetFirstNonOssiaStaff() : nullptr);
        }
    }
    m_Staffs.back()->DrawBarlines(dc, clip);
    if (context && context->GetActiveSystem() == this) {
        CENFStaff* active = context->GetActiveStaff();
        if (context->IsNudgeMode() && active && GetNumOfStaff(active) >= 0)
            active->DrawEditShapePoints(dc);
        if (context->IsInPropertiesMode())
            DrawStaffPropRects(dc);
    }
    dc->PopDrawX();
    dc->RestoreColor(1);
}

IPropertiesOwner* CENFSystem::DocProperties() const {
    CPart* part = m_pPage ? m_pPage->GetPart() : nullptr;
    return part ? part->GetDocProperties() : nullptr;
}

void CENFSystem::DrawBrackets(CScoreDC* dc) {
    CENFStaff* braceStart = nullptr;
    CENFStaff* grandStart = nullptr;
    bool grandMeetsBrace = false;
    for (const auto& row : m_Staffs) {
        const unsigned bits = row->GetBracketing();
        if (bits & kBraceFirst)
            braceStart = row.get();
        if ((bits & kBraceLast) && braceStart) {
            dc->DrawBrace(braceStart, row.get());
            braceStart = nullptr;
        }
        if (bits & kGrandFirst) {
            grandStart = row.get();
            grandMeetsBrace = false;
        }
        if (grandStart && (bits & kBraceBits))
            grandMeetsBrace = true;
        if ((bits & kGrandLast) && grandStart) {
            // A bracket over the same staves stands at the line's edge: the curly brace moves out of its way.
            dc->DrawGrandStaff(grandStart, row.get(), grandMeetsBrace);
            grandStart = nullptr;
        }
    }
}

void CENFSystem::DrawStaffNames(CScoreDC* dc) {
    const int setting = IntSetting(DocProperties(), kSettingStaffNames, 0);
    if (setting < 0 || setting > 4)
        return;
    const bool firstLine = m_pPage && m_pPage->IsFirstInPart() && m_pPage->IsFirst(this);
    if ((setting == 1 || setting == 3) && !firstLine)
        return;
    const int x = m_nStaffNamePos + (m_pPage ? m_pPage->GetTemplate().m_nLeftMargin : 0);
    for (const auto& row : m_Staffs) {
        CStaff* staff = row->GetStaff();
        if (!staff || row->IsOssia())
            continue;
        const bool full = setting == 1 || (setting == 0 && firstLine);
        CString text;
        if (setting == 4) {
            char number[16];
            std::snprintf(number, sizeof(number), "%i.", row->NumberNoOssia() + 1);
            text = number;
        } else {
            text = full ? staff->GetName() : staff->GetOwnNameAbbr();
        }
        dc->DrawStaffName(row.get(), text, x, !full);
    }
}

void CENFSystem::DrawSpacing(CScoreDC* dc) {
    if (!m_Staffs.empty())
        dc->DrawSpacings(GetFirstStaff(), GetLastStaff());
}

void CENFSystem::DrawSystemHighlight(CScoreDC* dc) {
    if (!m_Staffs.empty())
        dc->DrawSystemRect(GetFirstStaff(), GetLastStaff());
}

void CENFSystem::DrawStaffPropRects(CScoreDC* dc) {
    if (m_Staffs.empty() || !m_pHandlePool)
        return;
    dc->SetCurrentStaff(GetFirstStaff());
    for (int index : m_Handles) {
        CStaffPropRect* handle = m_pHandlePool->GetAt(index);
        if (handle && handle->IsInUse())
            handle->SetRect(dc->DrawStaffPropRect(handle->GetX(), handle->GetY()));
    }
}

// ---- Row

unsigned CENFStaff::DrawingFlags(const CPageDrawContext* context) const {
    if (IsPrintedOutput(context))
        return AppSwitch(kSettingPrintColors) ? unsigned{CScoreDC::kDrawActiveStaff} : unsigned{CScoreDC::kDrawBlack};
    unsigned flags = context->DrawStaffAsActive(this) ? unsigned{CScoreDC::kDrawActiveStaff} : 0u;
    if (context->IsNudgeMode())
        flags |= kDrawNudgeMode;
    if (IsHiddenSymbolsModeOn())
        flags |= kDrawHiddenSymbolsMode;
    return flags;
}

void CENFStaff::Draw(CScoreDC* dc, CPageDrawContext* context, const std::vector<CENFSystemReferenceData>& bars,
                     CRect*) {
    const int startX = dc->GetDrawX();
    dc->SetCurrentStaff(this);
    dc->SetupDrawingPositionForStaff();
    // The row's own left edge, where its chords' places count from: the caller's x lacks the page's place in the
    // view's workspace.
    const int rowX = dc->GetDrawX();
    if (!m_bRectsValid) {
        CalculateChunkRectangles(bars, false);
        dc->SetOssiaDataForStaff(m_lstOssiaZones);
    }
    SetupRect(dc);
    m_rect.right = m_rect.left;
    const bool ossia = IsOssia();
    if (ossia)
        dc->SetupOssiaDrawingRegion(m_lstOssiaZones);
    if (context && context->IsNudgeMode() && context->GetActiveStaff() == this) {
        if (!m_bEditPointsValid)
            CalculateEditShapePoints();
        for (int index : m_lstEditPoints) {
            CEditShapePoint* point = m_pEditPointPool ? m_pEditPointPool->GetAt(index) : nullptr;
            if (point && point->GetPair())
                dc->DrawEditShapePointConnection(point);
        }
    }
    dc->SetDefaultColor(DrawingFlags(context), -1, 0);
    for (CMeasure* measure : m_Measures) {
        measure->Draw(dc, DrawingFlags(context), this, false);
        dc->SetDrawX(dc->GetDrawX() + measure->GetCurrentWidth());
        m_rect.right += measure->GetCurrentWidth();
    }
    dc->SetDrawX(rowX);
    for (CMeasure* measure : m_Measures)
        measure->DrawLedgerLines(dc);
    dc->SetDrawX(startX);
    dc->RestoreColor(1);
    if (ossia)
        dc->FinishOssiaDrawing();
}

void CENFStaff::MakeCurrentForDrawing(CScoreDC* dc) {
    dc->SetCurrentStaff(this);
    dc->SetupDrawingPositionForStaff();
}

void CENFStaff::DrawObjects(CScoreDC* dc, CPageDrawContext* context, CRect* clip) {
    dc->PushDrawX();
    MakeCurrentForDrawing(dc);
    const unsigned flags = DrawingFlags(context);
    // A copy: a chunk that draws may not change the list, but a stale index must not end the walk early.
    const std::list<int> symbols = m_lstSymbolRects;
    for (int index : symbols)
        if (CStaffRect* rect = Rect(index))
            rect->Draw(dc, flags, clip, false);
    dc->PopDrawX();
}

void CENFStaff::DrawLyric(CScoreDC* dc) {
    dc->PushDrawX();
    MakeCurrentForDrawing(dc);
    // Each event sees its neighbours on the row: hyphens and extenders reach towards them.
    std::vector<CStaffRect*> rects;
    for (int index : m_lstLyricRects)
        if (CStaffRect* rect = Rect(index))
            rects.push_back(rect);
    for (size_t i = 0; i < rects.size(); ++i)
        rects[i]->DrawLyric(dc, i > 0 ? rects[i - 1] : nullptr, i + 1 < rects.size() ? rects[i + 1] : nullptr);
    dc->PopDrawX();
}

void CENFStaff::DrawEditShapePoints(CScoreDC* dc) {
    if (!m_pEditPointPool)
        return;
    dc->PushDrawX();
    MakeCurrentForDrawing(dc);
    for (int index : m_lstEditPoints)
        if (CEditShapePoint* point = m_pEditPointPool->GetAt(index))
            dc->DrawEditShapePoint(point);
    dc->PopDrawX();
}

void CENFStaff::DrawVelocityControllers(CScoreDC* dc) {
    if (IsOssia())
        return;
    if (!m_bVelocityValid)
        CalculateGrctControllersPitchesRectangles();
    dc->PushDrawX();
    MakeCurrentForDrawing(dc);
    // Ordered by the symbol rectangle, so that bars are drawn as the row lists its events.
    std::map<int, std::pair<int, int>> bars;
    for (int index : m_lstSymbolRects) {
        CStaffRect* rect = Rect(index);
        CChunk* chunk = rect ? rect->GetChunk() : nullptr;
        if (!chunk || chunk->GetTag() != CVerticalEventChunk::kTag)
            continue;
        auto* event = static_cast<CVerticalEventChunk*>(chunk);
        if (event->GetNumberNotes() > 0)
            bars[index] = {rect->GetRect().left, event->GetVelocity() * kVelocityStep + kVelocityBase};
    }
    for (const auto& [index, bar] : bars)
        dc->DrawVLineForGrctController(bar.first - 2, bar.second);
    dc->PopDrawX();
}

void CENFStaff::CalculateGrctControllersTempoRectangles() {
    GiveBackAll(m_pTempoPool, m_lstTempoRects);
    for (int r = 0; m_pTempoPool && m_pLine && r < m_pLine->GetNumOfStaffs(); ++r) {
        const CENFStaff* row = m_pLine->GetStaff(r);
        if (!row)
            continue;
        for (CMeasure* measure : row->m_Measures) {
            if (!measure)
                continue;
            for (CMeasureChunk* chunk : measure->GetChunks()) {
                const unsigned tag = chunk->GetTag();
                if (tag != CTempoMarkChunk::kTag && tag != CTempoSymbolChunk::kTag && tag != CTempoRubatoChunk::kTag)
                    continue;
                const int x = row->GetMeasureOffset(measure) + chunk->GetCurrentPos();
                const int permill =
                    tag == CTempoRubatoChunk::kTag ? static_cast<CTempoRubatoChunk*>(chunk)->GetChange() : 0;
                const int y = CTempoRubatoChunk::GetPitchForPermill(permill);
                const int record = m_pTempoPool->Take();
                CTempoControllerRect* point = m_pTempoPool->GetAt(record);
                point->Set(chunk, x, y, x + 5, y, x);
                point->SetStaff(this);
                // A newer point goes before an older one at the same x.
                auto at = std::find_if(m_lstTempoRects.begin(), m_lstTempoRects.end(),
                                       [&](int other) { return m_pTempoPool->GetAt(other)->GetRect().left >= x; });
                m_lstTempoRects.insert(at, record);
            }
        }
    }
    m_bTempoValid = true;
}

bool CENFStaff::UpdateTempoControllerBehindPosX(CScoreOperator* op, int x, int, int bpm) {
    // Gathered first: a removal takes the mark out of the chunk list being walked.
    std::vector<CTempoRubatoChunk*> behind;
    for (CMeasure* measure : m_Measures) {
        if (!measure)
            continue;
        const int offset = GetMeasureOffset(measure);
        for (CMeasureChunk* chunk : measure->GetChunks())
            if (chunk->GetTag() == CTempoRubatoChunk::kTag && offset + chunk->GetCurrentPos() >= x &&
                static_cast<CTempoRubatoChunk*>(chunk)->GetBPM() == bpm)
                behind.push_back(static_cast<CTempoRubatoChunk*>(chunk));
    }
    for (CTempoRubatoChunk* mark : behind)
        mark->Remove(op, nullptr);
    if (!behind.empty())
        CalculateGrctControllersTempoRectangles();
    return !behind.empty();
}

void CENFStaff::DrawTempoControllers(CScoreDC* dc, const std::vector<CENFSystemReferenceData>& bars,
                                     CENFStaff* prevRow) {
    if (IsOssia() || !dc)
        return;
    if (!m_bTempoValid)
        CalculateGrctControllersTempoRectangles();
    dc->PushDrawX();
    MakeCurrentForDrawing(dc);
    int endX = 0;
    for (size_t i = 0; i < m_Measures.size(); ++i)
        if (m_Measures[i])
            endX += m_Measures[i]->GetCurrentWidth() - (i < bars.size() ? bars[i].m_nEndZone : 0);
    int level = CTempoRubatoChunk::GetPitchForPermill(0);
    if (prevRow && prevRow->m_pTempoPool && !prevRow->m_lstTempoRects.empty())
        if (const CTempoControllerRect* last = prevRow->m_pTempoPool->GetAt(prevRow->m_lstTempoRects.back()))
            level = last->GetRect().top;
    int x0 = 0;
    for (int index : m_lstTempoRects) {
        const CTempoControllerRect* point = m_pTempoPool->GetAt(index);
        if (!point || !point->GetChunk())
            continue;
        const int x = point->GetRect().left;
        const int y = point->GetRect().top;
        dc->DrawHLineForGrctController(x0, x, level);
        dc->DrawVLineForGrctController(x, level, y, kTempoLaneColour);
        if (auto* tempo = dynamic_cast<ITempoChange*>(point->GetChunk());
            tempo && point->GetChunk()->GetTag() != CTempoRubatoChunk::kTag) {
            dc->DrawVLineForGrctController(x, CTempoRubatoChunk::GetPitchForPermill(-150),
                                           CTempoRubatoChunk::GetPitchForPermill(100), kTempoMarkColour);
            char text[32];
            std::snprintf(text, sizeof(text), "BPM=%i", tempo->GetBPM());
            dc->DrawText(x, CTempoRubatoChunk::GetPitchForPermill(150), CString(text));
        }
        level = y;
        x0 = x;
    }
    dc->DrawHLineForGrctController(x0, endX, level);
    dc->PopDrawX();
}

// ---- Part and score

void CPart::DrawPages(CScoreDC* dc, CPageDrawContext* context, CRect* clip) {
    // The part's pages stand together, in order, in the score's list: one look-up numbers them all, so that a
    // paint does not search the list once per page.
    const int first = m_pScore && !m_pPages->empty() ? m_pScore->GetPageNum(m_pPages->front().get()) : -1;
    int local = 0;
    for (const auto& page : *m_pPages) {
        const int global = first >= 0 ? first + local : -1;
        ++local;
        if (clip && global >= 0) {
            CRect both;
            const CRect shadowed = dc->GetPageWithShadowRect(global);
            if (!both.IntersectRect(&shadowed, clip))
                continue;
        }
        page->Draw(dc, context, clip);
    }
}

void CScore::DrawPages(CScoreDC* dc, CPageDrawContext* context, CRect* clip) {
    for (CPart* part : m_Parts)
        part->DrawPages(dc, context, clip);
}

void CPart::DrawImagePages(CScoreDC* dc, CRect* clip, std::vector<CBitmap*>& cache) {
    const int first = m_pScore && !m_pPages->empty() ? m_pScore->GetPageNum(m_pPages->front().get()) : -1;
    for (int index = 0; index < static_cast<int>(m_pPages->size()); ++index) {
        CENFPage* page = (*m_pPages)[static_cast<size_t>(index)].get();
        if (clip && first >= 0) {
            CRect both;
            const CRect shadowed = dc->GetPageWithShadowRect(first + index);
            if (!both.IntersectRect(&shadowed, clip))
                continue;
        }
        CBitmap* bitmap = nullptr;
        CString message;
        if (index < static_cast<int>(cache.size())) {
            CBitmap*& slot = cache[static_cast<size_t>(index)];
            if (!slot) {
                const CSize size = page->GetDimensions();
                slot = m_Images.CreateZoomed(index, dc->GetZoom(), size.cx, size.cy, message);
            }
            bitmap = slot;
        }
        page->DrawImage(dc, bitmap, clip, message);
    }
}

void CScore::DrawImagePages(CScoreDC* dc, CRect* clip, std::vector<std::vector<CBitmap*>>& cache) {
    const size_t parts = std::min(cache.size(), m_Parts.size());
    for (size_t i = 0; i < parts; ++i)
        m_Parts[i]->DrawImagePages(dc, clip, cache[i]);
    if (!clip)
        return;
    // Only the pages in view and their neighbours keep their zoomed images: at a high zoom each one is a large
    // bitmap, and a long score paged through would otherwise keep them all. The neighbours are kept so that
    // paging back and forth by one page needs no new bitmap.
    int firstShown = -1;
    int lastShown = -1;
    for (size_t i = 0; i < parts; ++i) {
        const PagesStorageType& pages = m_Parts[i]->GetPages();
        const int first = pages.empty() ? -1 : GetPageNum(pages.front().get());
        for (int index = 0; first >= 0 && index < static_cast<int>(pages.size()); ++index) {
            CRect both;
            const CRect shadowed = dc->GetPageWithShadowRect(first + index);
            if (!both.IntersectRect(&shadowed, clip))
                continue;
            if (firstShown < 0 || first + index < firstShown)
                firstShown = first + index;
            lastShown = std::max(lastShown, first + index);
        }
    }
    for (size_t i = 0; i < parts; ++i) {
        const PagesStorageType& pages = m_Parts[i]->GetPages();
        const int first = pages.empty() ? -1 : GetPageNum(pages.front().get());
        for (size_t index = 0; index < cache[i].size(); ++index) {
            CBitmap*& slot = cache[i][index];
            const int global = first + static_cast<int>(index);
            if (!slot || (first >= 0 && firstShown >= 0 && global >= firstShown - 1 && global <= lastShown + 1))
                continue;
            slot->DeleteObject();
            delete slot;
            slot = nullptr;
        }
    }
}

} // namespace nv
