// Copy, cut and paste of the editing context, through the application's score clipboard that the view hands
// over: a paste at a symbol or a point of the current row, or at the selected bars, as one undo step "Paste".
#include "Source/Operations/ScoreOperator.h"
#include "Source/Score/BarlineChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/Pagging/ENFStaff.h"
#include "Source/Score/Pagging/ScoreContext.h"
#include "Source/Score/Pagging/ScoreContextClipboard.h"
#include "Source/Score/Pagging/ScoreContextView.h"
#include "Source/Score/Pagging/StaffRect.h"
#include "Source/Score/Part.h"
#include "Source/Score/Score.h"
#include "Source/Score/Staff.h"
#include "Source/Score/System.h"
#include "Source/Score/SystemManager.h"
#include "Source/Score/VerticalEvent.h"

namespace nv {

namespace {

constexpr unsigned kPasteStepName = 44093;

// The measure of the row under x (100 % zoom, without clamping) and the logical position of x inside it.
bool PasteMeasureAtX(const CENFStaff* row, int x, CMeasure*& measure, int& pos) {
    int offset = 0;
    measure = nullptr;
    if (!row || !row->FindMeasureForScreenX(x, measure, offset, false) || !measure)
        return false;
    const int inside = measure->GetCurrentInsideWidth();
    // A measure squeezed to no inside width has no positions to map the point to: its start stands in.
    pos = inside > 0
              ? static_cast<int>(static_cast<double>(offset - measure->GetCurrentBeginZoneWidth()) / inside * 32768.0)
              : 0;
    return true;
}

// The first bar of the part that has a selected measure; null when none.
CSystem* FirstSelectedBar(CPart* part) {
    CSystemManager* manager = part ? part->GetSystemManager() : nullptr;
    const int bars = manager ? manager->GetNumOfSystems() : 0;
    for (int i = 0; i < bars; ++i) {
        CSystem* bar = manager->GetSystemRef(static_cast<size_t>(i));
        const unsigned rows = bar ? static_cast<unsigned>(bar->GetNumOfMeasures()) : 0;
        for (unsigned row = 0; row < rows; ++row)
            if (const CMeasure* m = bar->GetMeasureRef(row); m && m->IsMeasureSelected())
                return bar;
    }
    return nullptr;
}

} // namespace

void CScoreContext::CopySelection() {
    IScoreClipboard* clipboard = m_pView ? m_pView->GetScoreClipboard() : nullptr;
    if (!clipboard || !m_pCurrentPart)
        return;
    clipboard->CopySelected(m_pCurrentPart);
}

void CScoreContext::Cut() {
    IScoreClipboard* clipboard = m_pView ? m_pView->GetScoreClipboard() : nullptr;
    if (!clipboard || !m_pCurrentPart)
        return;
    // What could not be copied is not deleted either.
    if (!clipboard->CopySelected(m_pCurrentPart))
        return;
    DeleteSelected();
    RearrangePages();
}

bool CScoreContext::Paste(CChunk* chunk, bool replace) {
    IScoreClipboard* clipboard = m_pView ? m_pView->GetScoreClipboard() : nullptr;
    if (!clipboard || !chunk || !m_pOperator || (m_pView && m_pView->IsInPrintPreview()))
        return false;
    CPart* part = nullptr;
    if (chunk->GetTag() == CVerticalEventChunk::kTag) {
        auto* event = static_cast<CVerticalEventChunk*>(chunk);
        CMeasure* measure = event->GetParentMeasure();
        CSystemManager* manager = measure ? measure->GetSystemManager() : nullptr;
        if (!manager)
            return false;
        part = manager->GetPart();
        m_pOperator->BeginOperation(kPasteStepName);
        clipboard->Paste(measure, event->GetLogicalPos(), m_pOperator, replace);
        manager->RemoveIncompleteSymbols(m_pOperator);
        m_pOperator->FinishOperation();
    } else if (chunk->GetTag() == CBarlineChunk::kTag) {
        auto* barline = static_cast<CBarlineChunk*>(chunk);
        CSystem* bar = barline->GetSystemAfter();
        unsigned long position = 0;
        if (bar) {
            position = static_cast<unsigned long>(bar->GetIndex());
        } else if ((bar = barline->GetSystemBefore()) != nullptr) {
            position = static_cast<unsigned long>(bar->GetIndex()) + 1;
        } else {
            return false;
        }
        CSystemManager* manager = bar->GetSystemManager();
        if (!manager)
            return false;
        part = manager->GetPart();
        clipboard->Paste(manager, position, m_pOperator, replace);
    } else {
        return false;
    }
    RecalculatePastedTexts();
    for (int pass = 0; pass < 2; ++pass) {
        if (part)
            part->RearrangePages();
        CheckLayout();
    }
    return true;
}

bool CScoreContext::Paste(const CPoint& point, bool replace) {
    IScoreClipboard* clipboard = m_pView ? m_pView->GetScoreClipboard() : nullptr;
    if (!clipboard || !m_pOperator || (m_pView && m_pView->IsInPrintPreview()))
        return false;
    CheckLayout();
    CMeasure* measure = nullptr;
    int pos = 0;
    if (!PasteMeasureAtX(m_pCurrentStaff, MakePoint(point).m_pt100.x, measure, pos))
        return false;
    m_pOperator->BeginOperation(kPasteStepName);
    clipboard->Paste(measure, pos, m_pOperator, replace);
    m_pOperator->FinishOperation();
    RecalculatePastedTexts();
    for (int pass = 0; pass < 2; ++pass) {
        if (m_pCurrentPart)
            m_pCurrentPart->RearrangePages();
        CheckLayout();
    }
    return true;
}

bool CScoreContext::PasteAtSelection(bool replace) {
    CheckLayout();
    if (CSystem* bar = FirstSelectedBar(m_pCurrentPart))
        if (CBarlineChunk* opening = bar->GetBeginBarline())
            return Paste(opening, replace);
    if (m_pHilighted) {
        CChunk* chunk = m_pHilighted->GetChunk();
        if (chunk && (chunk->GetTag() == CVerticalEventChunk::kTag || chunk->GetTag() == CBarlineChunk::kTag))
            return Paste(chunk, replace);
    }
    return Paste(m_LastMouse.m_pt, replace);
}

void CScoreContext::RecalculatePastedTexts() {
    // Pasted texts are measured with the view's fonts before the part is laid out.
    CDC* dc = m_pView ? m_pView->GetDrawingContext() : nullptr;
    if (!dc || !m_pScore)
        return;
    m_pScore->RecalculateTextsSizes(dc);
    m_pView->ReleaseDrawingContext(dc);
}

} // namespace nv
