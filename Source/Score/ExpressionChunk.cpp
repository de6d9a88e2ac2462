/*
 * Keeps a text on top of the simple measure symbol and carries it through saving, drawing and
 * removal. Insertion and removal go through the score operator, while position, rectangles and the
 * common part of the record come from the base class. Loading and saving must keep the same order,
 * base part first and then the UTF-8 text, or the record is misread.
 */
#include "Source/Score/ExpressionChunk.h"

#include "Source/IO/ENFLoader.h"
#include "Source/IO/ENFSaver.h"
#include "Source/Operations/MeasureChunkAtoms.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Score/Measure.h"
#include "Source/Score/Pagging/ScoreDC.h"
#include "Source/Score/Pagging/StaffRect.h"
#include "Source/Score/PaletteModes.h"
#include "Source/UI/Strings/StringIds.h"

namespace nv {

CExpressionChunk::CExpressionChunk(unsigned id) : CSimpleMeasureChunk(id, kTag, kDefaultPitchEx) {}

CExpressionChunk* CExpressionChunk::Create(CScoreOperator* op, CMeasure* measure, int pos) {
    if (!op || !measure)
        return nullptr;
    const unsigned id = op->GetNewID();
    // The insertion hands back no pointer, so the new chunk is looked up by its id; the tag check
    // guards the downcast.
    RecordOrApply<COpSimpleMeasureChunkIns>(op, measure, kTag, 0, id, pos);
    CMeasureChunk* chunk = measure->FindChunkByID(id);
    return chunk && chunk->GetTag() == kTag ? static_cast<CExpressionChunk*>(chunk) : nullptr;
}

void CExpressionChunk::Load(CENFLoader& loader) {
    CSimpleMeasureChunk::Load(loader);
    m_strText = loader.GetStringMFC(CEncodingConversion::UTF8);
}

void CExpressionChunk::SaveContents(CENFSaver& saver, bool selectedOnly) {
    CSimpleMeasureChunk::SaveContents(saver, selectedOnly);
    saver.AddStringMFC(m_strText, CEncodingConversion::UTF8);
}

void CExpressionChunk::Draw(CScoreDC* dc, CStaffRect*, unsigned flags, bool) {
    // The rectangle passed in is ignored in favour of the chunk's own; without one nothing is
    // drawn.
    CStaffRect* rect = GetSingleStaffRect();
    if (!dc || !rect)
        return;
    dc->SetDefaultColor(IsSelected() ? flags | CScoreDC::kDrawSelected : flags, GetVoice(), 0);
    dc->DrawExpressionSymbol(rect->GetAnchorX(), GetBasePitchEx(), m_strText);
    dc->RestoreColor(1);
}

void CExpressionChunk::CalculateChunkRectangles(CRectManager<CStaffRect>* pool, int xOffset, int unit,
                                                std::list<int>& indexes, int flags) {
    CSimpleMeasureChunk::CalculateChunkRectangles(pool, xOffset, unit, indexes, flags);
}

// modeBits is a mask and the tests fall through: a command refused in delete mode still passes if
// a select or arrow bit is set.
bool CExpressionChunk::IsOperationRealizable(CStaffRect*, unsigned modeBits, int command, int extra) {
    if (extra & 0x1)
        return true;
    if ((modeBits & kDeleteMode) && (command == 0 || command == kCommand))
        return true;
    if ((modeBits & kInsertMode) && command == kCommand)
        return true;
    if (modeBits & (kSelectMode | kArrowMode))
        return true;
    return (modeBits & kInsertMode) && (modeBits & kHiddenSymbolsMode) && command == 0;
}

bool CExpressionChunk::Remove(CScoreOperator* op, CStaffRect* rect) {
    if (!op || !GetParentMeasure())
        return false;
    op->BeginOperation(IDS_DELETE_EXPRESSION);
    if (CScoreOperator::IsRecording(op))
        op->ExecuteAtom(new COpMeasureChunkSetUncommonName(this, CString()));
    else
        SetUncommonNameDirect(CString());
    // The width factor is derived from the text and does not follow it by itself.
    CheckLen();
    // The result is kept so that the operation is finished whether or not the removal succeeded.
    const bool removed = CSimpleMeasureChunk::Remove(op, rect);
    op->FinishOperation();
    return removed;
}

} // namespace nv
