/*
 * Ties a jump sign to at most one barline and carries it through editing, saving, loading and
 * drawing. The sign holds a back pointer while the barline holds the list, so attaching and
 * detaching go through the barline's AddJumpSymbol and RemoveJumpSymbol. User edits run as atoms
 * on the operator, which makes them undoable. On loading, the record leaves a barline id in load
 * list 0, ConnectSelfTo turns that id into a real link, and RemoveSelfIfInvalid then drops a sign
 * that found no barline.
 */
#include "Source/Score/JumpChunk.h"

#include "Source/IO/ENFLoader.h"
#include "Source/IO/ENFNumbers.h"
#include "Source/IO/ENFSaver.h"
#include "Source/IO/ScoreObjectList.h"
#include "Source/Operations/MeasureChunkAtoms.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Operations/SignatureAtoms.h"
#include "Source/Score/BarlineChunk.h"
#include "Source/Score/Pagging/EditShapePoint.h"
#include "Source/Score/Pagging/ScoreDC.h"
#include "Source/Score/Pagging/StaffRect.h"
#include "Source/Score/PaletteModes.h"
#include "Source/UI/Strings/StringIds.h"

#include <cstdint>

namespace nv {

namespace {

// Palette commands of the kinds 1 to 12.
constexpr int kJumpCommands[] = {16462, 16464, 16463, 16465, 16466, 16467, 16470, 16471, 16472, 16473, 16559, 16560};
// Fallback for a kind outside 1 to 12, which has no entry in the table.
constexpr int kSegnoCommand = 16467;

} // namespace

CJumpChunk::CJumpChunk(unsigned id, RepeatType kind) : CChunk(kTag, id), m_eType(kind) {}

CJumpChunk::~CJumpChunk() {
    if (m_pBarline)
        m_pBarline->RemoveJumpSymbol(this);
}

// A null barline, or the one the sign is already on, changes nothing, so a repeated call cannot
// list the sign twice.
void CJumpChunk::InsertSelfToBarline(CBarlineChunk* barline) {
    if (!barline || barline == m_pBarline)
        return;
    // A sign belongs to one barline at a time.
    if (m_pBarline)
        m_pBarline->RemoveJumpSymbol(this);
    m_pBarline = barline;
    barline->AddJumpSymbol(this);
}

void CJumpChunk::RemoveSelf(bool deleteIt) {
    if (m_pBarline) {
        m_pBarline->RemoveJumpSymbol(this);
        // Cleared before the delete below; otherwise the destructor would ask the barline to
        // remove the sign a second time.
        m_pBarline = nullptr;
    }
    if (deleteIt)
        delete this;
}

void CJumpChunk::SetPos(CScoreOperator* op, int offset, int vertical) {
    if (CScoreOperator::IsRecording(op))
        op->ExecuteAtom(new COpJumpSymbolPos(this, offset, vertical));
    else
        SetPosDirect(offset, vertical);
}

bool CJumpChunk::Remove(CScoreOperator* op, CStaffRect*) {
    if (!op || !m_pBarline)
        return false;
    op->BeginOperation(IDS_DELETE_JUMP_SYMBOL);
    // Undo re-creates the sign at the default place and shown; these atoms' inverses, which run after it, give
    // back the position and the visibility.
    op->ExecuteAtom(new COpJumpSymbolPos(this, m_nOffset, m_nVerticalPos));
    op->BeginOperation(IDS_CHANGE_CHUNK_VISIBILITY);
    op->ExecuteAtom(new COpHideJumpSymbol(this, false));
    op->FinishOperation();
    // The answer is held because the operation must be closed before returning; no member of the
    // sign is read after this atom.
    const bool removed = op->ExecuteAtom(new COpJumpSymbolDel(this));
    op->FinishOperation();
    return removed;
}

void CJumpChunk::PrepareLoadData() {
    CChunk::PrepareLoadData();
    // One slot for the barline's id. Load writes to [0][0] without a check, so the list must have
    // this size by then.
    GetLoadIDLists()[0].resize(1);
}

void CJumpChunk::Load(CENFLoader& loader) {
    CChunk::Load(loader);
    // A kind outside 1 to 12 is kept as read: the barline's kind queries and the commands ignore it.
    m_eType = static_cast<RepeatType>(ReadNumber(loader, 1));
    GetLoadIDLists()[0][0] = ReadNumber(loader, 4);
    // Offset and height are stored as unsigned 32-bit values and may be negative: an offset of -10
    // is saved as 0xFFFFFFF6, and the cast turns it back into -10.
    m_nOffset = static_cast<int32_t>(ReadNumber(loader, 4));
    m_nVerticalPos = static_cast<int32_t>(ReadNumber(loader, 4));
    m_bHidden = ReadNumber(loader, 1) != 0;
}

void CJumpChunk::SaveContents(CENFSaver& saver, bool) {
    WriteNumber(saver, static_cast<unsigned>(m_eType), 1);
    // An unattached sign writes id 0, which ConnectSelfTo takes to mean no barline.
    WriteNumber(saver, m_pBarline ? m_pBarline->GetID() : 0, 4);
    WriteNumber(saver, static_cast<uint32_t>(m_nOffset), 4);
    WriteNumber(saver, static_cast<uint32_t>(m_nVerticalPos), 4);
    WriteNumber(saver, m_bHidden ? 1 : 0, 1);
}

void CJumpChunk::ConnectSelfTo(CScoreObject* object) {
    // The tag test is what makes the cast to CBarlineChunk below valid. An attached sign returns
    // here, so a later barline cannot take it over.
    if (!object || object->GetTag() != CBarlineChunk::kTag || m_pBarline)
        return;
    const IDLists& lists = GetLoadIDLists();
    if (lists.size() == 0 || lists[0].empty() || lists[0][0] == 0 || lists[0][0] != object->GetID())
        return;
    // Through the barline's list, so that the barline owns the sign it points to.
    InsertSelfToBarline(static_cast<CBarlineChunk*>(object));
}

void CJumpChunk::SetParentID(unsigned barlineId) {
    if (GetLoadIDLists().size() == 0 || GetLoadIDLists()[0].empty())
        PrepareLoadData();
    GetLoadIDLists()[0][0] = barlineId;
}

bool CJumpChunk::RemoveSelfIfInvalid(CScoreObjectList* removed) {
    if (m_pBarline)
        return false;
    // The pointer goes into the list before the object is deleted, so the entry identifies the
    // sign but must not be dereferenced. After a true answer the caller must not touch the sign
    // either.
    if (removed)
        removed->push_back(this);
    delete this;
    return true;
}

void CJumpChunk::Draw(CScoreDC* dc, CStaffRect* rect, unsigned flags, bool) {
    if (!dc || !rect)
        return;
    dc->SetDefaultColor(IsHidden() ? flags | CScoreDC::kDrawHidden : flags, -1, 0);
    // The offset is not added here: CalculateRectangles already worked it into the x it gave the
    // rectangle.
    dc->DrawJumpSymbol(rect->GetAnchorX(), m_nVerticalPos, m_eType);
    dc->RestoreColor(1);
}

int CJumpChunk::GetMainCommand(CStaffRect*) {
    const unsigned kind = static_cast<unsigned>(m_eType);
    // The table starts at kind 1, hence the minus one: rtSegno is 6 and takes entry 5, 16467.
    return kind >= 1 && kind <= 12 ? kJumpCommands[kind - 1] : kSegnoCommand;
}

void CJumpChunk::SetHidden(CScoreOperator* op, bool hidden) {
    if (!CScoreOperator::IsRecording(op) || !m_pBarline) {
        SetHiddenDirect(hidden);
        return;
    }
    op->BeginOperation(IDS_CHANGE_CHUNK_VISIBILITY);
    op->ExecuteAtom(new COpHideJumpSymbol(this, hidden));
    op->FinishOperation();
}

void CJumpChunk::CreateEditShapePoints(CRectManager<CEditShapePoint>* pool, std::list<int>& indexes, CStaffRect* rect) {
    if (!pool || !rect)
        return;
    const int index = pool->Take();
    pool->GetAt(index)->Set(rect->GetAnchorX(), m_nVerticalPos, static_cast<ESMoveType>(3), this, 0);
    indexes.push_back(index);
}

// With the handle at x 500, an offset of 20 and the pointer at 530, the new offset is 530 + 20 -
// 500 = 50. The height is simply replaced by y.
bool CJumpChunk::RealizeMoveTo(CEditShapePoint* handle, int x, int y, CScoreOperator* op) {
    if (!handle)
        return false;
    // The sign follows the pointer: its offset moves by as much as the pointer moved from the handle.
    SetPos(op, x + m_nOffset - handle->GetX(), y);
    return true;
}

bool CJumpChunk::IsOperationRealizable(CStaffRect*, unsigned modeBits, int command, int extra) {
    if (extra & 0x1)
        return true;
    // Delete mode gives its answer here, whatever other mode bits are set. The ranges leave out
    // 16473, the command of rtRepeatLastMeasure.
    if (modeBits & kDeleteMode)
        return command == 0 || (command >= 16462 && command <= 16467) || (command >= 16470 && command <= 16472) ||
               command == 16559 || command == 16560;
    return (modeBits & kInsertMode) && (modeBits & kHiddenSymbolsMode) && command == 0;
}

} // namespace nv
