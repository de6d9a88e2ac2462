// The barline operations of the editing context: a barline's type changed, a barline put into a bar (splitting
// it) or taken away (joining its two bars), and the marks of alternate endings set and cleared. Each is one undo
// step. No command reaches them yet; they take the barline or its hit rectangle from their caller.
#include "Source/Mac/MacMFC/AfxGlobals.h"
#include "Source/Mac/MacMFC/WinApi/MessageBox.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Operations/SystemAtoms.h"
#include "Source/Score/BarlineChunk.h"
#include "Source/Score/ExistanceMap.h"
#include "Source/Score/Measure.h"
#include "Source/Score/Pagging/EMFPalettes.h"
#include "Source/Score/Pagging/ENFStaff.h"
#include "Source/Score/Pagging/ENFSystem.h"
#include "Source/Score/Pagging/ScoreContext.h"
#include "Source/Score/Pagging/StaffRect.h"
#include "Source/Score/Part.h"
#include "Source/Score/System.h"
#include "Source/Score/SystemManager.h"
#include "Source/UI/Strings/StringIds.h"

namespace nv {

namespace {

constexpr unsigned kChangeBarlineName = 44117;
constexpr unsigned kInsertBarlineName = 44012;
constexpr unsigned kDeleteBarlineName = 44049;
constexpr unsigned kInsertAltRepeatName = 44122;
constexpr unsigned kRemoveAltRepeatName = 44123;

// Each measure of the bar beams its stems again by the automatic rules.
void RegenerateBarAutoBeams(CSystem* bar, CScoreOperator* op) {
    if (!bar)
        return;
    for (int i = 0; i < bar->GetNumOfMeasures(); ++i)
        if (CMeasure* measure = bar->GetMeasureRef(static_cast<unsigned>(i)))
            measure->RegenerateAutoBeams(op);
}

} // namespace

void CScoreContext::ChangeBarline(CBarlineChunk* barline, int type, bool keepAlternate) {
    CheckLayout();
    if (!barline || !m_pOperator)
        return;
    m_pOperator->BeginOperation(kChangeBarlineName);
    // A barline that also closes an alternate ending keeps that role: the plain kinds become their ending kinds.
    const int current = barline->GetProperty(bpType);
    if (keepAlternate && (current == 4 || current == 7 || current == 8)) {
        if (type == 1)
            type = 4;
        else if (type == 2)
            type = 7;
        else if (type == 3)
            type = 8;
    }
    barline->SetProperty(m_pOperator, bpType, type);
    m_pOperator->FinishOperation();
    UpdateSelectionFromRect(true, true);
}

void CScoreContext::InsertBarline(int x, int type, bool) {
    CheckLayout();
    if (!m_pOperator)
        return;
    m_pOperator->BeginOperation(kInsertBarlineName);
    CMeasure* measure = nullptr;
    int position = 0;
    CSystem* before = nullptr;
    CSystem* after = nullptr;
    if (m_pCurrentStaff && m_pCurrentLine && m_pCurrentStaff->FindMeasureForScreenX(x, measure, position, false) &&
        measure && measure->GetSystem()) {
        m_pCurrentLine->StoreWidths(m_pOperator);
        before = measure->GetSystem();
        after = before->DivideSystem(position, m_pOperator);
        if (after && after->GetBeginBarline())
            after->GetBeginBarline()->SetProperty(m_pOperator, bpType, type);
        if (m_pCurrentPart)
            m_pCurrentPart->RearrangePages();
        CheckLayout();
        const unsigned long long mode = Mode();
        if (after && (mode & CEMFPalettes::kAutoBeams)) {
            RegenerateBarAutoBeams(before, m_pOperator);
            RegenerateBarAutoBeams(after, m_pOperator);
        }
        if (after && (mode & CEMFPalettes::kAutoSpacing)) {
            before->Punctuate(m_pOperator);
            after->Punctuate(m_pOperator);
        }
    }
    if (m_pCurrentPart && m_pCurrentPart->GetSystemManager())
        m_pCurrentPart->GetSystemManager()->SetupClefsAndSignatures();
    m_pOperator->FinishOperation();
    UpdateSelectionFromRect(true, true);
}

int CScoreContext::DeleteBarline(CStaffRect* rect) {
    CheckLayout();
    auto* barline = rect ? dynamic_cast<CBarlineChunk*>(rect->GetChunk()) : nullptr;
    if (!barline || !m_pOperator)
        return 0;
    const unsigned flags = rect->GetFlags();
    // Taking away a line's first or last barline moves music to the next line: the user confirms it first.
    if ((flags & (CStaffRect::kLineStartBarline | CStaffRect::kLineEndBarline)) &&
        AfxMessageBox(IDS_DELETE_LINE_BARLINE_WARNING, MB_OKCANCEL | MB_ICONINFORMATION) == IDCANCEL)
        return 0;
    m_pOperator->BeginOperation(kDeleteBarlineName);
    if (m_pCurrentLine)
        m_pCurrentLine->StoreWidths(m_pOperator);
    CSystem* before = barline->GetSystemBefore();
    CSystem* after = barline->GetSystemAfter();
    const int afterWidth = after ? after->GetCurrentWidth() : 0;
    CBarlineChunk* closing = after ? after->GetEndBarline() : nullptr;
    // A bar at a line's end that holds only a change of key or metre keeps showing it in both bars, and the bar
    // after keeps its width.
    bool merge = false;
    if ((flags & CStaffRect::kLineEndBarline) && before && after) {
        CExistanceMap held;
        before->FillExistance(held);
        const bool key = held.GetCount(MakeTag("kysg")) > 0;
        const bool time = held.GetCount(MakeTag("tmsg")) > 0;
        if (held.GetCount(MakeTag("vert")) == 0 && (key || time)) {
            merge = true;
            if (key) {
                before->ShowKeySignatureChanges(m_pOperator);
                after->ShowKeySignatureChanges(m_pOperator);
            }
            if (time) {
                before->ShowTimeSignatureChanges(m_pOperator);
                after->ShowTimeSignatureChanges(m_pOperator);
            }
        }
    }
    barline->Remove(m_pOperator, merge, nullptr);
    if (merge && closing && closing->GetSystemBefore())
        m_pOperator->ExecuteAtom(new COpSystemResize(closing->GetSystemBefore(), afterWidth));
    m_pOperator->FinishOperation();
    UpdateSelectionFromRect(true, true);
    return 0;
}

void CScoreContext::InsertBarlineAltRepeatEnd(CBarlineChunk* barline) {
    if (!barline || !m_pOperator)
        return;
    m_pOperator->BeginOperation(kInsertAltRepeatName);
    barline->SetAltRepeatEnd(m_pOperator, true);
    m_pOperator->FinishOperation();
}

void CScoreContext::DeleteBarlineAltRepeat(CBarlineChunk* barline) {
    if (!barline || !m_pOperator)
        return;
    // The closing barline is found from the ending's number, so before the number goes.
    CBarlineChunk* closing = barline->FindAltRepeatEnd();
    m_pOperator->BeginOperation(kRemoveAltRepeatName);
    barline->SetAltRepeatNum(m_pOperator, 0);
    if (closing)
        closing->SetAltRepeatEnd(m_pOperator, false);
    m_pOperator->FinishOperation();
}

void CScoreContext::DeleteBarlineAltRepeatEnd(CBarlineChunk* barline) {
    if (!barline || !m_pOperator)
        return;
    m_pOperator->BeginOperation(kRemoveAltRepeatName);
    barline->SetAltRepeatEnd(m_pOperator, false);
    m_pOperator->FinishOperation();
}

void CScoreContext::GetVoiceUsageInPart(int (*table)[4]) {
    CheckLayout();
    if (table && m_pCurrentPart && m_pCurrentPart->GetSystemManager())
        m_pCurrentPart->GetSystemManager()->GetVoiceUsage(table);
}

void CScoreContext::GetVoiceUsageInSystem(int (*table)[4]) {
    CheckLayout();
    if (table && m_pCurrentLine)
        m_pCurrentLine->GetVoiceUsage(table);
}

} // namespace nv
