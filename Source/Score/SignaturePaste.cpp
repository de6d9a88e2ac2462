// Clefs, key and time signatures, barlines, jump signs and the small measure symbols of the clipboard's copy
// pasting themselves into a target measure, bar or barline. Every new symbol takes its id from the operator: the
// target document's.
#include "Source/Operations/MeasureChunkAtoms.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Operations/SignatureAtoms.h"
#include "Source/Score/BarlineChunk.h"
#include "Source/Score/ClefChunk.h"
#include "Source/Score/JumpChunk.h"
#include "Source/Score/KeySignatureChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/System.h"
#include "Source/Score/TimeSignatureChunk.h"
#include "Source/UI/ClipboardData.h"
#include "Source/UI/Strings/StringIds.h"

namespace nv {

void CClefChunk::PasteCopyOfSelf(CMeasure* target, CScoreOperator* op, CPasteAssociationsMap* map, ClipboardData* data,
                                 int offset) {
    // Inside a bar the clefs in force stay the target's; only whole bars and full copies bring their clefs.
    if (data && !data->m_bFullCopy && !(data->m_bInsert && data->m_bWholeBars))
        return;
    if (!target || !op)
        return;
    const unsigned id = op->GetNewID();
    // The position counts from the start of the target measure and may lie several measures on. At
    // two and a half full widths the loop moves on two measures and leaves half a width; at one
    // full width the clef stays at the end of the target.
    int pos = offset + GetLogicalPos();
    while (target && pos > kFullWidth) {
        target = target->GetNextMeasure();
        pos -= kFullWidth;
    }
    CClefChunk* copy = InsertClef(op, target, pos, id);
    if (!copy)
        return;
    // Filed under the id of the source symbol, so that the new clef can be found from the old one.
    if (map)
        map->insert(GetID(), copy);
    copy->SetClefType(op, m_eType);
    // The pitches of the strings are carried over one by one, since setting the clef type alone
    // does not pass on this clef's own values.
    for (size_t string = 0; string < m_vecStringPitches.size(); ++string)
        copy->SetMidiPitchForTabulatureString(op, static_cast<int>(string), m_vecStringPitches[string]);
}

void CKeySignatureChunk::PasteCopyOfSelf(CMeasure* target, CScoreOperator* op, CPasteAssociationsMap* map,
                                         ClipboardData*, int) {
    if (!target || !op)
        return;
    // The signature in force may have begun in an earlier measure, and changing it would change
    // those measures too. It is reused only if it begins at the target; otherwise a new one is
    // inserted there.
    CKeySignatureChunk* key = target->GetKeySignature();
    if (!key || key->GetMeasures().empty() || key->GetFirstMeasure() != target)
        key = InsertKeySignature(op, op->GetNewID(), target);
    if (!key)
        return;
    if (map)
        map->insert(GetID(), key);
    key->Set(op, m_nCount, m_nKind, m_bShowChange);
}

void CTimeSignatureChunk::PasteCopyOfSelfToSystem(CSystem* bar, CScoreOperator* op, CPasteAssociationsMap* map,
                                                  ClipboardData*) {
    if (!bar || !op)
        return;
    // The same rule as for keys, with bars in place of measures. The list is tested for being
    // empty before its first bar is asked for.
    CTimeSignatureChunk* signature = bar->GetTimeSignature();
    if (!signature || signature->GetSystems().empty() || signature->GetFirstSystem() != bar)
        signature = InsertTimeSignature(op, bar, op->GetNewID());
    if (!signature)
        return;
    if (map)
        map->insert(GetID(), signature);
    signature->SetNumDenom(op, m_nNumerator, m_nDenominator, m_bShowChange);
}

// No barline is inserted: the target takes over the type and the repeat settings. The jump signs
// are then added to it as new symbols, and those it already has are not removed here.
void CBarlineChunk::PasteCopyOfSelfToBarlineChunk(CBarlineChunk* target, CScoreOperator* op, CPasteAssociationsMap* map,
                                                  ClipboardData* data) {
    if (!target || !op)
        return;
    target->SetProperty(op, bpType, static_cast<int>(m_eType));
    target->SetAltRepeatEnd(op, m_bAltRepeatEnd);
    target->SetAltRepeatNum(op, m_nAltRepeatMask);
    for (CJumpChunk* jump : m_lstJumps)
        jump->PasteCopyOfSelfToBarlineChunk(target, op, map, data);
}

void CJumpChunk::PasteCopyOfSelfToBarlineChunk(CBarlineChunk* target, CScoreOperator* op, CPasteAssociationsMap*,
                                               ClipboardData*) {
    if (!target || !op)
        return;
    op->BeginOperation(IDS_INSERT_JUMP_SYMBOL);
    const unsigned id = op->GetNewID();
    // The atom gets an id chosen beforehand, which is then the way to find the new sign. Its
    // hidden state is not part of the insertion and follows as an operation nested in this one.
    op->ExecuteAtom(new COpJumpSymbolIns(target, id, m_eType));
    if (CJumpChunk* copy = target->GetJumpById(id)) {
        op->BeginOperation(IDS_CHANGE_CHUNK_VISIBILITY);
        op->ExecuteAtom(new COpHideJumpSymbol(copy, IsHidden()));
        op->FinishOperation();
    }
    op->FinishOperation();
}

void CSimpleMeasureChunk::PasteCopyOfSelf(CMeasure* target, CScoreOperator* op, CPasteAssociationsMap* map,
                                          ClipboardData*, int posOffset) {
    if (!target || !op)
        return;
    const unsigned id = op->GetNewID();
    op->ExecuteAtom(new COpSimpleMeasureChunkIns(target, GetTag(), m_nSubType, id, posOffset + GetLogicalPos()));
    CMeasureChunk* created = target->FindChunkByID(id);
    // The kind is tested before the static_cast below, which makes no check of its own.
    if (!created || !created->IsSimpleMeasureChunk())
        return;
    auto* copy = static_cast<CSimpleMeasureChunk*>(created);
    if (map)
        map->insert(GetID(), copy);
    // The insertion atom takes a position but no height, so the height is set as a second step.
    copy->SetBasePitchEx(op, GetPitchEx());
}

} // namespace nv
