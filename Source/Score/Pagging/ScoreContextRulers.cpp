// The rulers of the score view: markers for the current page, line and staff rows, and the layout change a
// dragged marker stands for.
#include "Source/Mac/MacMFC/Settings/PropertiesOwner.h"
#include "Source/Mac/MacMFC/Threads/ProgressInterface.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Score/Pagging/ENFPage.h"
#include "Source/Score/Pagging/ENFStaff.h"
#include "Source/Score/Pagging/ENFSystem.h"
#include "Source/Score/Pagging/MinimalizeReformating.h"
#include "Source/Score/Pagging/NVRuler.h"
#include "Source/Score/Pagging/PageInfo.h"
#include "Source/Score/Pagging/ScoreBusyScope.h"
#include "Source/Score/Pagging/ScoreContext.h"
#include "Source/Score/Pagging/ScoreContextView.h"
#include "Source/Score/Part.h"
#include "Source/Score/Score.h"

#include <algorithm>

namespace nv {

namespace {

// Fills the two rulers with markers for the current page and line, and turns a dragged marker back
// into a layout change. A marker id holds its kind in the high byte and a staff row in the low
// byte; UpdateRulers builds the ids and OnRulerChange takes them apart. Positions are measured on
// the page, so each change method subtracts the margins and spaces that lie before the value it
// stores. OnRulerChange wraps the change, the new page layout and the storing of positions in one
// operation. Indents take a longer way, through a progress object that calls back into
// ChangeIndent.
constexpr unsigned kChangePositionName = 44134;
// Document settings: the line breaks stay when indents change; which part names the lines show.
constexpr unsigned kRulerKeepBreaksSetting = 8251;
constexpr unsigned kRulerStaffNamesSetting = 8240;
// The hand and the zoom tool move the page rather than edit it: their rulers show no markers.
constexpr unsigned long long kRulerToolModes = 0x200800;
// The marker kinds, by the high byte of their ids.
constexpr int kRulerLeftIndent = 256;
constexpr int kRulerRightIndent = 512;
constexpr int kRulerStaffName = 768;
constexpr int kRulerTopOffset = 1024;
// The row index is added to the staff-row kinds, so the top marker of row 2 is 1280 + 2 = 1282.
// The low byte has room for rows 0 to 255.
constexpr int kRulerStaffTop = 1280;
constexpr int kRulerStaffSize = 1536;
constexpr int kRulerBottomSpace = 1792;
constexpr int kRulerTitle = 2560;
constexpr int kRulerComposer = 2816;
// Staff-row markers (COLORREF 0x00BBGGRR): the top and bottom-space ones red, the size ones blue.
constexpr unsigned kRulerTopColours[3] = {0x0000FF, 0x000033, 0xCCCCFF};
constexpr unsigned kRulerSizeColours[3] = {0xFF0000, 0x330000, 0xFFCCCC};
// Pitches of staff lines are compared with this bit set.
constexpr int kRulerPitchBit = 0x80000;

// The fallback covers only a missing part or missing document properties. A setting the document
// lacks comes back as -1, and callers have to allow for that.
int RulerDocSetting(const CPart* part, unsigned id, int fallback) {
    IPropertiesOwner* doc = part ? part->GetDocProperties() : nullptr;
    return doc ? doc->GetPropertyValue_int(id) : fallback;
}

} // namespace

// A free function, because the progress object takes a plain function pointer; the context pointer
// leads back to the object. A null context or a missing position gives 0.
int ___ChangeLeftIdent(CProgressInterface* progress, void* context) {
    return context && static_cast<CScoreContext*>(context)->ChangeLeftIdentProc(progress) ? 1 : 0;
}

int ___ChangeRightIdent(CProgressInterface* progress, void* context) {
    return context && static_cast<CScoreContext*>(context)->ChangeRightIdentProc(progress) ? 1 : 0;
}

void CScoreContext::ClearPageImageSync() {
    // The parameter is written only while it is not 0, so repeated calls within one operation do
    // not record the same change again.
    if (m_pScore && m_pOperator && m_pScore->GetScoreParam(CScore::spPageImageSync) != 0)
        m_pScore->SetScoreParam(m_pOperator, CScore::spPageImageSync, 0);
}

void CScoreContext::UpdateRulers(CNVRuler& vertical, CNVRuler& horizontal) {
    CheckLayout();
    // An image pane returns before the rulers are cleared and keeps what they show. The conditions
    // after RemoveAll return later and leave both rulers empty.
    if (!m_pView || m_pView->IsImagePane())
        return;
    vertical.RemoveAll();
    horizontal.RemoveAll();
    if (IsInPrintPreview() || m_bOutputDrawing || (Mode() & kRulerToolModes) || !m_pCurrentPage || !m_pCurrentLine)
        return;
    const CPageInfo& page = m_pCurrentPage->GetTemplate();
    CENFSystem* line = m_pCurrentLine;
    // Indents are stored from the margins, markers from the page's left edge. A left margin of 100
    // and an indent of 50 put the marker at 150, and ChangeIndent takes the 100 off again.
    horizontal.AddPosition(page.m_nLeftMargin + line->GetLeftIndent(), kRulerLeftIndent, true, false);
    // Counted from the right edge: on a page 2100 wide with a right margin of 100 and an indent of
    // 100, the marker stands at 1900.
    horizontal.AddPosition(page.m_nWidth - (line->GetRightIndent() + page.m_nRightMargin), kRulerRightIndent, true,
                           false);
    const int names = RulerDocSetting(m_pCurrentPart, kRulerStaffNamesSetting, 5);
    const bool firstLine = m_pCurrentPage->IsFirstInPart() && m_pCurrentPage->IsFirst(line);
    // Settings 0, 2 and 4 give the marker on any line, 1 and 3 only on the first line of the part.
    // Other values, such as the fallback 5 or the -1 of an absent setting, give none.
    if (names == 0 || names == 2 || names == 4 || ((names == 1 || names == 3) && firstLine))
        horizontal.AddPosition(page.m_nLeftMargin + line->GetStaffNamePos(), kRulerStaffName, false, false);

    const int title = m_pCurrentPage->GetTitleSpace();
    const int composer = m_pCurrentPage->GetComposerSpace();
    // The composer's space follows the title's, so its marker adds both. With a top margin of 100,
    // spaces of 60 and 30 and both offsets 5, the markers stand at 165 and 195. A space of 0 gets
    // no marker.
    if (title != 0)
        vertical.AddPosition(page.m_nTopMargin + title + m_pCurrentPart->GetParam(CPart::ppTitlePosition), kRulerTitle,
                             false, true);
    if (composer != 0)
        vertical.AddPosition(page.m_nTopMargin + title + composer + m_pCurrentPart->GetParam(CPart::ppComposerPosition),
                             kRulerComposer, false, true);
    vertical.AddPosition(line->GetTopOffsetPosOnPage(), kRulerTopOffset, true, true);
    const int rows = line->GetNumOfStaffs();
    for (int i = 0; i < rows; ++i) {
        const CENFStaff* row = line->GetStaff(i);
        const int top = line->GetTopPosOnPageForStaff(row);
        vertical.AddPosition(top, kRulerStaffTop + i, true, false, kRulerTopColours[0], kRulerTopColours[1],
                             kRulerTopColours[2]);
        vertical.AddPosition(top + row->GetHeight(), kRulerStaffSize + i, false, false, kRulerSizeColours[0],
                             kRulerSizeColours[1], kRulerSizeColours[2]);
        // Only the last row has a marker for the space below it. Between two rows that space is
        // changed with the lower row's top marker, see ChangeStaffTopPos.
        if (i == rows - 1)
            vertical.AddPosition(top + row->GetHeight() + row->GetBottomDistance(), kRulerBottomSpace + i, true, false,
                                 kRulerTopColours[0], kRulerTopColours[1], kRulerTopColours[2]);
    }
}

void CScoreContext::OnRulerChange(int id, int position) {
    CheckLayout();
    if (!m_pOperator || !m_pCurrentPart)
        return;
    m_pOperator->BeginOperation(kChangePositionName);
    // Undoes the packing of the id: 1282 gives row 2 here and kind 5 below.
    const int row = id & 0xFF;
    // The staff-name place, the line's top offset and its rows' distances are kept in the bars of the current
    // line alone: only the pages from around that line on need laying out again.
    const int kind = id >> 8;
    // Taken before the switch, so it belongs to the line as it was when the change began. It stays
    // null for kinds that concern the page or the part and for indents, and then all pages are
    // rearranged.
    CSystem* lineBar = kind >= 3 && kind <= 7 && m_pCurrentLine ? m_pCurrentLine->GetFirstSystem() : nullptr;
    switch (kind) {
    case 1:
        ChangeLeftIdent(position);
        break;
    case 2:
        ChangeRightIdent(position);
        break;
    case 3:
        // The layout is checked before the pointers are tested and used, because the current line
        // and page depend on it.
        CheckLayout();
        if (m_pCurrentLine && m_pCurrentPage)
            m_pCurrentLine->ChangeStaffNamePos(m_pOperator, position - m_pCurrentPage->GetTemplate().m_nLeftMargin);
        break;
    case 4:
        CheckLayout();
        if (m_pCurrentLine)
            m_pCurrentLine->ChangeTopOffset(m_pOperator, position - m_pCurrentLine->GetTopPosOnPage());
        ClearPageImageSync();
        break;
    case 5:
        ChangeStaffTopPos(row, position);
        break;
    case 6:
        ChangeStaffSize(row, position);
        break;
    case 7:
        ChangeStaffBottomSpace(row, position);
        break;
    case 10:
        CheckLayout();
        ChangeTitlePos(position);
        break;
    case 11:
        CheckLayout();
        ChangeComposerPos(position);
        break;
    case 8:
        ChangeFitToPage_TopMargin(position);
        break;
    case 9:
        ChangeFitToPage_BottomMargin(position);
        break;
    case 12:
        ChangeFitToPage_LeftMargin(position);
        break;
    case 13:
        ChangeFitToPage_RightMargin(position);
        break;
    default:
        // Ids of no kind: nothing changes.
        break;
    }
    // Reached by every kind, also by those whose methods leave the parameter alone, such as the
    // title and the composer.
    ClearPageImageSync();
    if (lineBar)
        m_pCurrentPart->RearrangePagesAfterEdit(lineBar);
    else
        m_pCurrentPart->RearrangePages();
    CheckLayout();
    // Has to follow the layout, whose positions it stores, and to precede FinishOperation, so that
    // they belong to the same undo step.
    m_pCurrentPart->StorePositionsFromNext(m_pOperator);
    m_pOperator->FinishOperation();
}

// Shared by both indents; work is the callback that chooses the side. The pointers are tested
// after CheckLayout and before the busy scope and the progress object are set up.
void CScoreContext::RunIndentChange(int (*work)(CProgressInterface*, void*), int position) {
    CheckLayout();
    if (!m_pCurrentPart || !m_pCurrentLine || !m_pCurrentPage || !m_pOperator)
        return;
    CScoreBusyScope busy(m_pScore);
    CProgressInterface progress(work, this, false);
    // The address of a parameter, valid only until this method returns. The callbacks read it as
    // an int, so the type must stay the same on both sides.
    progress.m_pUserData = &position;
    progress.Run();
}

void CScoreContext::ChangeLeftIdent(int position) {
    RunIndentChange(&___ChangeLeftIdent, position);
}

void CScoreContext::ChangeRightIdent(int position) {
    RunIndentChange(&___ChangeRightIdent, position);
}

// Fails only when there is no position to read. ChangeIndent reports nothing back, so true does
// not prove that an indent was changed.
bool CScoreContext::ChangeLeftIdentProc(CProgressInterface* progress) {
    const int* position = progress ? static_cast<const int*>(progress->m_pUserData) : nullptr;
    if (!position)
        return false;
    ChangeIndent(*position, true, progress);
    return true;
}

bool CScoreContext::ChangeRightIdentProc(CProgressInterface* progress) {
    const int* position = progress ? static_cast<const int*>(progress->m_pUserData) : nullptr;
    if (!position)
        return false;
    ChangeIndent(*position, false, progress);
    return true;
}

void CScoreContext::ChangeIndent(int position, bool left, CProgressInterface* progress) {
    if (!m_pCurrentPart || !m_pCurrentLine || !m_pCurrentPage || !m_pOperator)
        return;
    // Announces two steps, and both Step calls below run whether or not the breaks are kept. The
    // early return stands before this line, so a begun subprocess is always ended.
    progress->BeginSubproces(2);
    // A document without the setting (it reads as -1) lets the breaks move.
    const bool keepBreaks = RulerDocSetting(m_pCurrentPart, kRulerKeepBreaksSetting, 0) > 0;
    CMinimalizeReformating reformat(nullptr, m_pCurrentPart);
    if (keepBreaks) {
        // Prepare has to come before the indent changes and Reformat after it. Without keepBreaks
        // neither is called.
        reformat.Prepare(true);
        CheckLayout();
    }
    // Tested a second time because CheckLayout may have run since the first test.
    if (m_pCurrentLine && m_pCurrentPage) {
        const CPageInfo& page = m_pCurrentPage->GetTemplate();
        if (left)
            m_pCurrentLine->ChangeLeftIdent(m_pOperator, position - page.m_nLeftMargin);
        else
            m_pCurrentLine->ChangeRightIdent(m_pOperator, page.m_nWidth - position - page.m_nRightMargin);
    }
    progress->Step(1);
    if (keepBreaks)
        reformat.Reformat(m_pOperator);
    progress->Step(1);
    progress->EndSubproces();
    if (!keepBreaks)
        ClearPageImageSync();
}

// Tests no pointers: callers must have checked the part, the page and the operator. The templates
// are changed in a local copy, which takes effect only through SetPageTemplates.
void CScoreContext::ChangeFitToPageMargin(void (CPageInfoManager::*setDelta)(int, int), int delta, bool keepBreaks) {
    CPageInfoManager templates = m_pCurrentPart->GetPageTemplates();
    (templates.*setDelta)(m_pCurrentPage->GetIndex(), delta);
    m_pCurrentPart->SetPageTemplates(m_pOperator, templates, keepBreaks, nullptr);
    ClearPageImageSync();
}

void CScoreContext::ChangeFitToPage_TopMargin(int position) {
    CheckLayout();
    if (!m_pCurrentPart || !m_pCurrentPage || !m_pOperator)
        return;
    const CPageInfo& page = m_pCurrentPage->GetTemplate();
    // The delta is the distance from the template's margin, negative when the marker is dragged
    // outside it: a position of 130 with a margin of 100 gives 30. Vertical margins always pass
    // false for keepBreaks.
    ChangeFitToPageMargin(&CPageInfoManager::Set_FitToPageTopMarginPos_delta, position - page.m_nTopMargin, false);
}

void CScoreContext::ChangeFitToPage_BottomMargin(int position) {
    CheckLayout();
    if (!m_pCurrentPart || !m_pCurrentPage || !m_pOperator)
        return;
    const CPageInfo& page = m_pCurrentPage->GetTemplate();
    // Measured from the bottom edge: with a height of 2970, a position of 2800 and a margin of
    // 100, the delta is 70.
    ChangeFitToPageMargin(&CPageInfoManager::Set_FitToPageBottomMarginPos_delta,
                          page.m_nHeight - position - page.m_nBottomMargin, false);
}

void CScoreContext::ChangeFitToPage_LeftMargin(int position) {
    CheckLayout();
    if (!m_pCurrentPart || !m_pCurrentPage || !m_pOperator)
        return;
    const CPageInfo& page = m_pCurrentPage->GetTemplate();
    // Side margins alter the width of the lines, so here the document's setting decides whether
    // the breaks are kept.
    ChangeFitToPageMargin(&CPageInfoManager::Set_FitToPageLeftMarginPos_delta, position - page.m_nLeftMargin,
                          RulerDocSetting(m_pCurrentPart, kRulerKeepBreaksSetting, 0) > 0);
}

void CScoreContext::ChangeFitToPage_RightMargin(int position) {
    CheckLayout();
    if (!m_pCurrentPart || !m_pCurrentPage || !m_pOperator)
        return;
    const CPageInfo& page = m_pCurrentPage->GetTemplate();
    ChangeFitToPageMargin(&CPageInfoManager::Set_FitToPageRightMarginPos_delta,
                          page.m_nWidth - position - page.m_nRightMargin,
                          RulerDocSetting(m_pCurrentPart, kRulerKeepBreaksSetting, 0) > 0);
}

void CScoreContext::ChangeStaffTopPos(int i, int position) {
    CheckLayout();
    CENFStaff* row = m_pCurrentLine && m_pOperator ? m_pCurrentLine->GetStaff(i) : nullptr;
    if (!row || i < 0)
        return;
    // The old distance plus the way the marker was moved. A row at 300 with a top distance of 20,
    // dragged to 330, gives 50; if the row above has a bottom distance of 30, the gap is 80 and
    // each gets 40.
    int gap = position + row->GetTopDistance() - m_pCurrentLine->GetTopPosOnPageForStaff(row);
    if (CENFStaff* previous = i >= 1 ? m_pCurrentLine->GetStaff(i - 1) : nullptr) {
        // The new gap is shared equally between the two rows.
        gap += previous->GetBottomDistance();
        // A marker dragged past the row above gives 0 instead of a negative distance. An odd gap
        // loses one unit: 81 becomes 40 and 40.
        const int half = std::max(gap, 0) >> 1;
        row->SetTopDistance(m_pOperator, half);
        previous->SetBottomDistance(m_pOperator, half);
    } else {
        row->SetTopDistance(m_pOperator, std::max(gap, 0));
    }
    ClearPageImageSync();
}

void CScoreContext::ChangeStaffSize(int i, int position) {
    CheckLayout();
    CENFStaff* row = m_pCurrentLine && m_pOperator && i >= 0 ? m_pCurrentLine->GetStaff(i) : nullptr;
    if (!row)
        return;
    // The outer lines' distance in pitch steps, two for each line distance; five lines give 8.
    const int span = (row->GetHighestLinePos() | kRulerPitchBit) - (row->GetLowestLinePos() | kRulerPitchBit);
    // A one-line staff has no distance between its outer lines to scale: it keeps its line distance.
    if (span == 0)
        return;
    const int d = 2 * (position - m_pCurrentLine->GetTopPosOnPageForStaff(row)) / span;
    // With a span of 8, a height of 40 gives 2 * 40 / 8 = 10. Heights that come out below 3,
    // negative ones included, are held at 2, so the staff cannot collapse or turn over.
    row->SetLineDistance(m_pOperator, d >= 3 ? d : 2);
    ClearPageImageSync();
}

void CScoreContext::ChangeStaffBottomSpace(int i, int position) {
    CheckLayout();
    CENFStaff* row = m_pCurrentLine && m_pOperator && i >= 0 ? m_pCurrentLine->GetStaff(i) : nullptr;
    if (!row)
        return;
    // The lower edge of the staff is where the space starts; a marker dragged above it gives 0.
    const int bottom = m_pCurrentLine->GetTopPosOnPageForStaff(row) + row->GetHeight();
    row->SetBottomDistance(m_pOperator, std::max(position - bottom, 0));
    ClearPageImageSync();
}

// Begins no operation of its own, and neither does ChangeSystemTopOffset; the caller has to
// provide one.
void CScoreContext::ChangeStaffLinePos(int position) {
    CheckLayout();
    if (m_pCurrentLine && m_pCurrentPage && m_pOperator)
        m_pCurrentLine->ChangeStaffNamePos(m_pOperator, position - m_pCurrentPage->GetTemplate().m_nLeftMargin);
}

void CScoreContext::ChangeSystemTopOffset(int position) {
    CheckLayout();
    if (!m_pCurrentLine || !m_pOperator)
        return;
    m_pCurrentLine->ChangeTopOffset(m_pOperator, position - m_pCurrentLine->GetTopPosOnPage());
    ClearPageImageSync();
}

// Reverses the sum in UpdateRulers: 165 - 60 - 100 gives back the offset 5. It does not check the
// layout itself, so OnRulerChange does that just before the call.
void CScoreContext::ChangeTitlePos(int position) {
    if (!m_pCurrentPart || !m_pCurrentPage || !m_pOperator)
        return;
    m_pCurrentPart->SetParam(m_pOperator, CPart::ppTitlePosition,
                             position - m_pCurrentPage->GetTitleSpace() - m_pCurrentPage->GetTemplate().m_nTopMargin);
}

void CScoreContext::ChangeComposerPos(int position) {
    if (!m_pCurrentPart || !m_pCurrentPage || !m_pOperator)
        return;
    // The title's space is subtracted too, as the composer stands below it: 195 - 60 - 30 - 100
    // gives 5.
    m_pCurrentPart->SetParam(m_pOperator, CPart::ppComposerPosition,
                             position - m_pCurrentPage->GetTitleSpace() - m_pCurrentPage->GetComposerSpace() -
                                 m_pCurrentPage->GetTemplate().m_nTopMargin);
}

} // namespace nv
