// Dynamics, expressions, tempo words and texts of the clipboard's copy pasting themselves into a target measure.
// Each copy is made with an id from the operator and recorded in the paste map under its source's id.
#include "Source/Operations/DynamicsAtoms.h"
#include "Source/Operations/MeasureChunkAtoms.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Operations/SymbolDataAtoms.h"
#include "Source/Score/DynaSymbolChunk.h"
#include "Source/Score/ExpressionChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/MidiChunk.h"
#include "Source/Score/TempoChunks.h"
#include "Source/Score/TextChunk.h"
#include "Source/UI/ClipboardData.h"
#include "Source/UI/Strings/StringIds.h"

namespace nv {

namespace {

// A symbol of the tag and subtype inserted at pos of target, of class T; null when none was made.
template <class T> T* InsertSimpleCopy(CMeasure* target, CScoreOperator* op, unsigned tag, int subType, int pos) {
    const unsigned id = op->GetNewID();
    op->ExecuteAtom(new COpSimpleMeasureChunkIns(target, tag, subType, id, pos));
    CMeasureChunk* created = target->FindChunkByID(id);
    return created && created->GetTag() == tag ? static_cast<T*>(created) : nullptr;
}

// The pasted copy of a simple symbol with a text: inserted at the source's position shifted by posOffset, mapped
// from the source, at the source's height and with the text; null when the target refuses it.
template <class T>
T* PasteCopyWithText(const T& source, CMeasure* target, CScoreOperator* op, CPasteAssociationsMap* map, int subType,
                     int posOffset, const CString& text) {
    auto* copy = InsertSimpleCopy<T>(target, op, T::kTag, subType, source.GetLogicalPos() + posOffset);
    if (!copy)
        return nullptr;
    if (map)
        map->insert(source.GetID(), copy);
    copy->SetBasePitchEx(op, source.GetPitchEx());
    copy->SetUncommonName(op, text);
    return copy;
}

} // namespace

void CDynaSymbolChunk::PasteCopyOfSelf(CMeasure* target, CScoreOperator* op, CPasteAssociationsMap* map, ClipboardData*,
                                       int posOffset) {
    CDynaSymbolChunk* copy =
        target && op ? PasteCopyWithText(*this, target, op, map, m_nSubType, posOffset, m_strText) : nullptr;
    if (!copy)
        return;
    op->BeginOperation(IDS_DYNAMIC_SYMBOL_PROPERTIES);
    op->ExecuteAtom(new COpDynamicsSymbolVolume(copy, GetVolume()));
    op->FinishOperation();
}

void CExpressionChunk::PasteCopyOfSelf(CMeasure* target, CScoreOperator* op, CPasteAssociationsMap* map, ClipboardData*,
                                       int posOffset) {
    if (CExpressionChunk* copy =
            target && op ? PasteCopyWithText(*this, target, op, map, 0, posOffset, m_strText) : nullptr)
        copy->CheckLen();
}

void CTempoSymbolChunk::PasteCopyOfSelf(CMeasure* target, CScoreOperator* op, CPasteAssociationsMap* map,
                                        ClipboardData*, int posOffset) {
    CTempoSymbolChunk* copy =
        target && op ? PasteCopyWithText(*this, target, op, map, m_nSubType, posOffset, m_strText) : nullptr;
    if (copy)
        op->ExecuteAtom(new COpChangeTempo(copy, GetValue()));
}

void CTextChunk::PasteCopyOfSelf(CMeasure* target, CScoreOperator* op, CPasteAssociationsMap* map, ClipboardData* clip,
                                 int posOffset) {
    if (!target || !op)
        return;
    const unsigned id = op->GetNewID();
    op->ExecuteAtom(new COpMeasureChunkIns(target, kTextTag, GetLogicalPos() + posOffset, id, 0));
    CMeasureChunk* created = target->FindChunkByID(id);
    if (!created || created->GetTag() != kTextTag)
        return;
    auto* copy = static_cast<CTextChunk*>(created);
    if (map)
        map->insert(GetID(), copy);

    CTextData text = GetData();
    std::multimap<int, int>* styles = clip ? clip->m_pTextStyleMap : nullptr;
    bool apply = styles == nullptr; // without a style map the text keeps its own style
    if (styles) {
        const auto mapped = styles->find(text.GetStyle());
        if (mapped != styles->end()) {
            text.SetStyle(mapped->second);
            apply = true;
        }
    }
    if (apply)
        op->ExecuteAtom(new COpTextChangeData(copy, text));
    if (std::multimap<int, int>* used = clip ? clip->m_pUsedTextStyles : nullptr)
        if (used->find(text.GetStyle()) == used->end())
            used->emplace(text.GetStyle(), 1);
    copy->SetBasePitchEx(op, GetPitchEx());
}

void CMidiChunk::PasteCopyOfSelf(CMeasure* target, CScoreOperator* op, CPasteAssociationsMap* map, ClipboardData*,
                                 int posOffset) {
    // The staff name is the row's own: the target row keeps its name event.
    if (GetTag() == kMetaEvTag && m_Data.subType == CMetaEvChunk::kStaffNameType)
        return;
    if (!target || !op)
        return;
    int pos = posOffset + GetLogicalPos();
    while (target && pos > kFullWidth) {
        target = target->GetNextMeasure();
        pos -= kFullWidth;
    }
    if (!target)
        return;
    CMidiChunkData data = m_Data;
    data.time = static_cast<unsigned>(target->GetTimePosForLogPosDirect(pos));
    if (GetTag() == kMetaEvTag || GetTag() == kSysExEvTag)
        data.voice = -1;
    CMidiChunk* copy = CreateFilled(op, target, op->GetNewID(), pos, data);
    if (copy && map)
        map->insert(GetID(), copy);
}

} // namespace nv
