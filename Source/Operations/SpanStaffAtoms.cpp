/*
 * Moves one long chunk between two staves. Execute resolves the source path kept in the base class
 * and the target path kept here, and only then lets DoIt change either staff. CreateInverted
 * exchanges the two staff paths and keeps the chunk's id.
 */
#include "Source/Operations/SpanStaffAtoms.h"

#include "Source/Operations/AtomPath.h"
#include "Source/Score/LongChunk.h"
#include "Source/Score/Staff.h"

namespace nv {

using atompath::CopyPath;

COpLongChunkChangeStaff::COpLongChunkChangeStaff(CLongChunkData* data, CStaff* target) {
    SetStaff(data->GetStaff(), m_IDs, m_Pointers);
    SetID(plChunk, data->GetID());
    SetDepth(0);
    SetStaff(target, m_TargetIDs, m_TargetPointers);
}

COpLongChunkChangeStaff::COpLongChunkChangeStaff(const unsigned* ids, const unsigned* targetIds)
    : CScoreAtomOperation(ids, 0) {
    CopyPath(targetIds, m_TargetIDs);
}

bool COpLongChunkChangeStaff::Execute() {
    if (GetID(plPart) == 0 || GetID(plStaff) == 0 || m_TargetIDs[plPart] == 0 || m_TargetIDs[plStaff] == 0 ||
        !ResolvePath())
        return false;
    // The target row is looked up anew each time: rows come and go with undo and redo.
    if (!FindPointers(GetScore(), m_TargetIDs, m_TargetPointers))
        return false;
    auto* target = static_cast<CStaff*>(m_TargetPointers[plStaff]);
    CLongChunkData* data = GetStaff()->FindLongChunkByID(GetID(plChunk));
    if (!data || !target)
        return false;
    DoIt(data, target);
    return true;
}

COperation* COpLongChunkChangeStaff::CreateInverted() {
    unsigned from[kLevels] = {};
    unsigned to[kLevels] = {};
    from[plPart] = m_TargetIDs[plPart];
    from[plStaff] = m_TargetIDs[plStaff];
    // The chunk must keep its id across the move, as the inverse looks it up by that id. Moving
    // chunk 7 from staff (1, 2) to (1, 3) inverts to (1, 3, 7) as source and (1, 2) as target.
    from[plChunk] = GetID(plChunk);
    to[plPart] = GetID(plPart);
    to[plStaff] = GetID(plStaff);
    return MakeInverse<COpLongChunkChangeStaff>(from, to);
}

void COpLongChunkChangeStaff::DoIt(CLongChunkData* data, CStaff* target) {
    if (!data || !target)
        return;
    // The chunk is used again after its removal, so RemoveLongChunkDirect must leave the object
    // alive.
    if (CStaff* source = data->GetStaff())
        source->RemoveLongChunkDirect(data);
    data->InsertSelf(target);
}

} // namespace nv
