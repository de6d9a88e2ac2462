// The edits of one bar that change its barlines' use, its time signature, its widths and layout values and its
// multi-bar rest, and the measure operations applied to the whole bar.
#include "Source/IO/ScoreObjectList.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Operations/SignatureAtoms.h"
#include "Source/Operations/SystemAtoms.h"
#include "Source/Score/BarlineChunk.h"
#include "Source/Score/KeySignatureChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/ScoreIdGenerator.h"
#include "Source/Score/Staff.h"
#include "Source/Score/System.h"
#include "Source/Score/SystemManager.h"
#include "Source/Score/TimeSignatureChunk.h"
#include "Source/UI/Strings/StringIds.h"

#include <vector>

namespace nv {

namespace {

// A measure that has no staff counts as not on an ossia row, so the loops below still treat it.
bool OnOssiaRow(const CMeasure* m) {
    return m->GetStaff() && m->GetStaff()->IsOssiaStaff();
}

// The key signature that starts in the measure, or null.
CKeySignatureChunk* OwnKey(CMeasure* m) {
    // The measure may point at a signature that began in an earlier measure. The IsFirst test
    // keeps callers from editing or removing that one through a later bar.
    CKeySignatureChunk* key = m ? m->GetKeySignature() : nullptr;
    return key && key->IsFirst(m) ? key : nullptr;
}

} // namespace

// --- Barlines ---

bool CSystem::KeepInLineWithNext() const {
    // The end barline must be set: it is read here without a test, which is why
    // GetFavouriteWidthWithNextConnected tests it before the call.
    return m_pEndBarline->GetBreak() == CBarlineChunk::bkKeepInLine;
}

bool CSystem::KeepInLineWithPrev() const {
    // Neighbouring bars share one barline, so this reads the same value as KeepInLineWithNext of
    // the bar before.
    return m_pBegBarline->GetBreak() == CBarlineChunk::bkKeepInLine;
}

bool CSystem::BreakPageAfter() const {
    return m_pEndBarline->GetBreak() == CBarlineChunk::bkPageAfter;
}

// The break lies after the barline, so on the beginning barline it means that this bar opens a
// page.
bool CSystem::BreakPageBefore() const {
    return m_pBegBarline->GetBreak() == CBarlineChunk::bkPageAfter;
}

// --- Time signature ---

CTimeSignatureChunk* CSystem::SetTimeSignature(CScoreOperator* op, int numerator, int denominator) {
    // Equal numbers need no edit, even if the signature in force began in an earlier bar: asking
    // for 4/4 under a running 4/4 returns that earlier signature and inserts nothing here.
    if (m_pTimeSignature && m_pTimeSignature->GetNumerator() == numerator &&
        m_pTimeSignature->GetDenominator() == denominator)
        return m_pTimeSignature;
    if (!op)
        return m_pTimeSignature;
    // The bar needs a signature of its own before the numbers change. Changing the inherited one
    // would alter the earlier bars that use it too. The id comes from the manager's generator, or
    // from the operator for a bar without a manager.
    if (!StartsTimeSignature()) {
        const unsigned id = m_pManager ? m_pManager->GetIDGen().GetNewID() : op->GetNewID();
        op->ExecuteAtom(new COpTimeSignatureIns(this, id));
    }
    // The member is read again because the insertion above may have set it.
    if (m_pTimeSignature)
        op->ExecuteAtom(new COpTimeSignatureChg(m_pTimeSignature, numerator, denominator, true));
    return m_pTimeSignature;
}

int CSystem::GetTimeSignatureSize(int unit) const {
    return StartsTimeSignature() ? 2 * unit : 0;
}

// The present numbers are passed back as they are; a signature that merely runs on from an earlier
// bar is left alone.
void CSystem::ShowTimeSignatureChanges(CScoreOperator* op) {
    if (StartsTimeSignature())
        m_pTimeSignature->SetNumDenom(op, m_pTimeSignature->GetNumerator(), m_pTimeSignature->GetDenominator(), true);
}

void CSystem::ShowKeySignatureChanges(CScoreOperator* op) {
    for (CMeasure* m : m_Measures)
        if (CKeySignatureChunk* key = OwnKey(m))
            key->Set(op, key->GetCount(), key->GetKind(), true);
}

void CSystem::UnifyKeySignatures_BasedOnFirstStaff(CScoreOperator* op) {
    if (m_Measures.empty())
        return;
    // The model is the first visible measure, or the first entry when none is visible. That entry
    // may be null, which OwnKey answers with null, as it does for a measure without a key of its
    // own.
    CMeasure* reference = GetFirstVisibleMeasure();
    if (!reference)
        reference = m_Measures.front();
    const CKeySignatureChunk* model = OwnKey(reference);
    const int count = model ? model->GetCount() : 0;
    const unsigned char kind = model ? model->GetKind() : 0;
    const bool showChange = model && model->GetShowChange();
    for (CMeasure* m : m_Measures) {
        if (!m || m == reference)
            continue;
        // Four cases: a key the model lacks is removed, a missing one is inserted and set, an
        // existing one is overwritten, and with neither nothing happens. With a model of count 2,
        // a staff without its own key gets a new one set to 2, and a staff at 3 is changed to 2.
        CKeySignatureChunk* own = OwnKey(m);
        if (own && !model) {
            own->Remove(op, nullptr);
        } else if (!own && model) {
            // Without an operator the id comes from the manager, which must then be set.
            const unsigned id = op ? op->GetNewID() : m_pManager->GetIDGen().GetNewID();
            if (CKeySignatureChunk* key = CKeySignatureChunk::InsertKeySignature(op, id, m))
                key->Set(op, count, kind, showChange);
        } else if (own && model) {
            own->Set(op, count, kind, showChange);
        }
    }
}

// --- Widths and favourite values ---

void CSystem::Resize(CScoreOperator* op, int width) {
    RecordOrApply<COpSystemResize>(op, this, width);
}

void CSystem::SetCurrentWidthByFactor(double factor) {
    // The factor applies to the favourite width and not to the current one, so repeated calls
    // don't build on each other. The cast drops the fraction: 101 by 0.5 gives 50.
    m_nCurrentWidth = static_cast<int>(m_nFavouriteWidth * factor);
}

int CSystem::GetFavouriteWidthWithNextConnected() const {
    int width = m_nFavouriteWidth;
    const CSystem* bar = this;
    // The walk adds bars as long as the barline between them keeps them in line. Widths 100, 120
    // and 90, all joined, give 310 from the first bar and 90 from the last. It ends at a missing
    // end barline or after the last bar.
    while (bar->m_pEndBarline && bar->KeepInLineWithNext()) {
        const CSystem* next = bar->GetNextSystem();
        if (!next)
            break;
        width += next->m_nFavouriteWidth;
        bar = next;
    }
    return width;
}

void CSystem::SetFavouriteSystemParam(CScoreOperator* op, system_param param, int value) {
    RecordOrApply<COpSystemFavSysParam>(op, this, param, value);
}

void CSystem::Scale(CScoreOperator* op, int percent) {
    // Multiplying before dividing keeps the integer division from losing the percentage. The
    // result is still cut to a whole number, so scaling is not reversible: 55 at 50 percent gives
    // 27, and 27 at 200 percent gives 54.
    for (system_param param : {spSystemDistance, spLeftIdent, spRightIdent, spStaffNamePos, spTopOffset})
        SetFavouriteSystemParam(op, param, percent * GetFavouriteSystemParam(param) / 100);
    Resize(op, percent * m_nFavouriteWidth / 100);
    for (CMeasure* m : m_Measures)
        if (m)
            m->Scale(op, percent);
}

// --- Multi-bar rest ---

void CSystem::SetMultiRest(CScoreOperator* op, int count) {
    if (!op)
        return;
    op->BeginOperation(IDS_INSERT_MULTI_MEASURE_REST);
    // A count other than 0 clears the duration chunks of the measures first, inside the same
    // operation as the new count. With 0 the measures keep their contents and just the count is
    // written.
    if (count != 0)
        for (CMeasure* m : m_Measures)
            if (m)
                m->RemoveDurationChunks(op);
    op->ExecuteAtom(new COpSystemSetMultiRest(this, count));
    op->FinishOperation();
}

// --- Measures ---

void CSystem::RemoveAllMeasures(CScoreOperator* op, CScoreObjectList* list) {
    // Each removal nulls its own entry, so the walk goes over a copy.
    const std::vector<CMeasure*> measures = m_Measures;
    for (CMeasure* m : measures) {
        if (!m)
            continue;
        // The caller's list gets the pointer before the measure is taken out; a null list means
        // that nobody collects them.
        if (list)
            list->push_back(m);
        m->Remove(op);
    }
}

void CSystem::SetupRecogPosInMeasures(int offset) {
    for (CMeasure* m : m_Measures) {
        // Measures without a page stay without one, since an offset would turn the missing page
        // into a number. The rest are shifted through a copy of the rectangle, so its other values
        // stay: page 2 with offset 3 becomes page 5.
        if (!m || !m->GetRecogRect().HasPage())
            continue;
        CRecogRect rect = m->GetRecogRect();
        rect.m_nPage += offset;
        m->SetRecogRect(rect);
    }
}

void CSystem::RegenerateAutoBeams(CScoreOperator* op) {
    for (CMeasure* m : m_Measures)
        if (m && !OnOssiaRow(m))
            m->RegenerateAutoBeams(op);
}

// Tells the caller whether at least one selected measure had its beams regenerated; a selection
// that lies on ossia rows alone gives false.
bool CSystem::ApplyAutoBeamsInSelectedMeasures(CScoreOperator* op) {
    bool any = false;
    for (CMeasure* m : m_Measures) {
        if (m && !OnOssiaRow(m) && m->IsMeasureSelected()) {
            m->RegenerateAutoBeams(op);
            any = true;
        }
    }
    return any;
}

void CSystem::InsertWholeMeasureRest(CScoreOperator* op) {
    for (CMeasure* m : m_Measures)
        if (m)
            m->InsertWholeMeasureRest(op);
}

void CSystem::ReorderVoices(CScoreOperator* op, bool graceOnly) {
    for (CMeasure* m : m_Measures)
        if (m)
            m->ReorderVoices(op, graceOnly, false);
}

void CSystem::ShowAllMeasures(CScoreOperator* op) {
    for (CMeasure* m : m_Measures)
        if (m && !OnOssiaRow(m))
            m->Show(op, true);
}

// Unlike ShowAllMeasures, this takes ossia rows too and sets the visibility without an operator.
void CSystem::UnhideAllMeasures() {
    for (CMeasure* m : m_Measures)
        if (m)
            m->SetVisibleDirect(true);
}

// Sets the staff-details flag and not the visibility; CSystemManager::GetFirstMeasure reads this
// flag to find a row shown in the line.
void CSystem::SetAllMeasuresUnhidden() {
    for (CMeasure* m : m_Measures)
        if (m)
            m->SetStaffDetailsShown(true);
}

bool CSystem::HasRepeatLastMeasure() const {
    for (const CMeasure* m : m_Measures)
        if (m && m->IsRepeatLastMeasure())
            return true;
    return false;
}

} // namespace nv
