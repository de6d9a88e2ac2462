// The atom that moves a spanning symbol from its staff row's list to another row's. The symbol is named by its
// staff (part and staff levels) and its id at the chunk level, depth 0; the target row by a second path (part and
// staff levels) that is resolved again at every execution.
#pragma once

#include "Source/Operations/Operation.h"

namespace nv {

class CLongChunkData;
class CStaff;

class COpLongChunkChangeStaff : public CScoreAtomOperation {
public:
    COpLongChunkChangeStaff(CLongChunkData* data, CStaff* target);
    // From raw paths: the symbol's (part, staff, chunk) and the target row's (part, staff).
    COpLongChunkChangeStaff(const unsigned* ids, const unsigned* targetIds);

    // False when the symbol is not on the source row or the target row is missing.
    bool Execute() override;
    // The same symbol from the target row back to the source row.
    COperation* CreateInverted() override;

    static void DoIt(CLongChunkData* data, CStaff* target);

private:
    unsigned m_TargetIDs[kLevels] = {};
    void* m_TargetPointers[kLevels] = {};
};

} // namespace nv
