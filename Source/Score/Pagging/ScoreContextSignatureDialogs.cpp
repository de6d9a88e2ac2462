// The editing context's dialogs of key signatures, time signatures and metronome marks.
#include "Source/Score/Pagging/ScoreContext.h"

#include "Source/Operations/ScoreOperator.h"
#include "Source/Operations/SymbolDataAtoms.h"
#include "Source/Score/DurationChunk.h"
#include "Source/Score/KeySignatureChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/Pagging/ScoreDialogs.h"
#include "Source/Score/Pagging/Selection.h"
#include "Source/Score/Pagging/StaffRect.h"
#include "Source/Score/Part.h"
#include "Source/Score/SystemManager.h"
#include "Source/Score/TempoChunks.h"
#include "Source/Score/TimeSignatureChunk.h"
#include "Source/UI/Strings/StringIds.h"

#include <algorithm>

namespace nv {

namespace {

// The symbol the dialog is for: the first selected one of the tag, else the highlighted one.
template <class T>
T* SignatureDialogTarget(const CSelection* selection, const CStaffRect* highlighted, bool selectionFirst) {
    // The cast doubles as the type test: a chunk of another class comes out null, just as a
    // missing selection does. Only the selection's first chunk is looked at, so a matching symbol
    // further along the selection is not found.
    T* selected = selection ? dynamic_cast<T*>(selection->GetFirstChunk()) : nullptr;
    T* lit = highlighted ? dynamic_cast<T*>(highlighted->GetChunk()) : nullptr;
    return selectionFirst ? (selected ? selected : lit) : (lit ? lit : selected);
}

// A key or time signature's new values, one step: the bars' time positions and the pages follow them.
template <class TChange>
void ApplySignatureProperties(CScoreContext& context, CScoreOperator* op, CPart* part, TChange change) {
    // The change runs between these two calls so that what it records lands in one step. The
    // layout follows once the step is closed, time positions before pages; without a part only
    // CheckLayout is left to run.
    op->BeginOperation(IDS_PROPERTIES);
    change();
    op->FinishOperation();
    if (part) {
        if (CSystemManager* manager = part->GetSystemManager())
            manager->SetupTimePositions();
        part->RearrangePages();
    }
    context.CheckLayout();
}

} // namespace

// Maps a key to a row of the 15-row list: seven flats at 0, no accidentals at 7, seven sharps at
// 14. Three flats give 7 - 3 = 4, two sharps give 7 + 2 = 9.
int CScoreContext::KeyIndexOf(int count, unsigned char kind) {
    count = std::clamp(count, 0, CKeySignatureChunk::kMaxCount);
    return kind == CKeySignatureChunk::kFlats ? 7 - count : 7 + count;
}

// Reverse of KeyIndexOf: row 4 gives three flats, row 9 two sharps. Row 7 comes back as zero
// sharps, so a key of zero flats changes its kind on a round trip.
void CScoreContext::KeyOfIndex(int index, int& count, unsigned char& kind) {
    index = std::clamp(index, 0, 14);
    if (index < 7) {
        count = 7 - index;
        kind = CKeySignatureChunk::kFlats;
    } else {
        count = index - 7;
        kind = CKeySignatureChunk::kSharps;
    }
}

void CScoreContext::KeySignatureProperties() {
    IScoreDialogs* dialogs = IScoreDialogs::Get();
    auto* key = SignatureDialogTarget<CKeySignatureChunk>(m_pSelection, m_pHilighted, true);
    if (!dialogs || !key || !m_pOperator)
        return;
    const int oldIndex = KeyIndexOf(key->GetCount(), key->GetKind());
    int index = oldIndex;
    int dontShow = key->GetShowChange() ? 0 : 1;
    // A result of 2 leaves before any step is opened, so the key stays untouched.
    if (dialogs->RunKeySignatureDialog(index, dontShow) == 2)
        return;
    // A list without a chosen row says nothing about the key: it stays.
    if (index < 0 || index > 14)
        index = oldIndex;
    int count = 0;
    unsigned char kind = 0;
    KeyOfIndex(index, count, kind);
    // The lambda captures the locals by reference, which holds because ApplySignatureProperties
    // calls it before returning. dontShow is the inverse of the chunk's show flag, hence the
    // comparison with 0.
    ApplySignatureProperties(*this, m_pOperator, m_pCurrentPart,
                             [&] { key->Set(m_pOperator, count, kind, dontShow == 0); });
}

void CScoreContext::TimeSignatureProperties() {
    IScoreDialogs* dialogs = IScoreDialogs::Get();
    // The highlighted symbol wins over the selected one here, the other way round from
    // KeySignatureProperties.
    auto* signature = SignatureDialogTarget<CTimeSignatureChunk>(m_pSelection, m_pHilighted, false);
    if (!dialogs || !signature || !m_pOperator)
        return;
    int numerator = signature->GetNumerator();
    int denominator = signature->GetDenominator();
    int suppress = signature->GetShowChange() ? 0 : 1;
    if (dialogs->RunTimeSignatureDialog(numerator, denominator, suppress) == 2)
        return;
    ApplySignatureProperties(*this, m_pOperator, m_pCurrentPart,
                             [&] { signature->SetNumDenom(m_pOperator, numerator, denominator, suppress == 0); });
}

void CScoreContext::TempoMarkProperties() {
    IScoreDialogs* dialogs = IScoreDialogs::Get();
    auto* mark = SignatureDialogTarget<CTempoMarkChunk>(m_pSelection, m_pHilighted, false);
    // Marks made from MIDI tempo events take no place on the page and are not edited here.
    if (!dialogs || !mark || !mark->IsShown() || !m_pOperator)
        return;
    ENF_DURATION duration = ENF_DURATION_QUARTER;
    int dots = 0;
    int tempo = 120;
    mark->GetData(duration, dots, tempo);
    if (dialogs->RunTempoDialog(duration, dots, tempo) == 2)
        return;
    mark->ChangeData(m_pOperator, duration, dots, tempo);
    if (m_pCurrentPart)
        m_pCurrentPart->RearrangePages();
    CheckLayout();
}

void CScoreContext::InsertTempoMark(int x, bool hidden) {
    IScoreDialogs* dialogs = IScoreDialogs::Get();
    if (!dialogs || !m_pOperator)
        return;
    ENF_DURATION duration = ENF_DURATION_QUARTER;
    int dots = 0;
    int tempo = 120;
    // The dialog comes before BeginOperation, so leaving it with 2 adds no step.
    if (dialogs->RunTempoDialog(duration, dots, tempo) == 2)
        return;
    m_pOperator->BeginOperation(IDS_INSERT_TEMPO_MARK);
    CMeasure* measure = nullptr;
    int pos = 0;
    // The insertion is nested under this test instead of returning early, so the step opened above
    // is closed also when x meets no measure.
    if (FindMeasureAndPos(x, true, measure, pos)) {
        measure->Show(m_pOperator, true);
        const unsigned id = m_pOperator->GetNewID();
        if (CTempoMarkChunk* mark = CTempoMarkChunk::Create(m_pOperator, measure, pos, id)) {
            // While the operator records, the values go in through an atom that becomes part of
            // the step; otherwise they are written straight into the mark. Both branches must pass
            // the same four values.
            if (CScoreOperator::IsRecording(m_pOperator))
                m_pOperator->ExecuteAtom(new COpTempoMarkData(mark, duration, dots, tempo, true));
            else
                mark->SetData(duration, dots, tempo, true);
            mark->SetHidden(m_pOperator, hidden);
        }
    }
    m_pOperator->FinishOperation();
    if (m_pCurrentPart)
        m_pCurrentPart->RearrangePages();
    CheckLayout();
}

} // namespace nv
