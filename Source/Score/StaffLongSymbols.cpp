// The staff row's drivers over its spanning symbols that change them through the score operator.
#include "Source/Score/LongChunk.h"
#include "Source/Score/Staff.h"

#include "base/logging.h"

#include <algorithm>
#include <vector>

namespace nv {

void CStaff::CorrectLongSymbols(CScoreOperator* op) {
    // A symbol that moves leaves this list: each is looked for before it is touched.
    const std::vector<CLongChunkData*> symbols(m_LongChunks.begin(), m_LongChunks.end());
    for (CLongChunkData* data : symbols)
        if (HoldsLongChunk(data))
            data->CorrectStaffAttachment(op);
}

void CStaff::RemoveAllLongSymbols(CScoreOperator* op) {
    // Each symbol is asked once, so that a kind whose removal keeps the symbol can't hold the loop.
    const std::vector<CLongChunkData*> symbols(m_LongChunks.begin(), m_LongChunks.end());
    for (CLongChunkData* data : symbols)
        if (HoldsLongChunk(data))
            data->Remove(op, nullptr);
    if (!m_LongChunks.empty())
        LOG(WARNING) << m_LongChunks.size() << " spanning symbol(s) refused to be removed from a staff row";
}

} // namespace nv
