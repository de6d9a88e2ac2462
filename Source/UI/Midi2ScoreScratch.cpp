#include "Source/UI/Midi2ScoreScratch.h"

#include "Source/UI/Notavia4Doc.h"

namespace nv {

CPart* CMidi2ScoreScratch::CopyOneStaff(CPart* part, int position) {
    // Every bar stays, empty or not: the re-conversion finds a measure's old notation at its own bar index.
    m_Clipboard.CopyOneStaff(part, false, position);
    return m_Clipboard.GetPart();
}

IOperationDocument* CMidi2ScoreScratch::GetScratchDocument() {
    return m_Clipboard.GetScratchDocument();
}

CScoreIdGenerator* CMidi2ScoreScratch::GetScratchIDGenerator() {
    CNotavia4Doc* document = m_Clipboard.GetScratchDocument();
    return document ? &document->GetIDGenerator() : nullptr;
}

} // namespace nv
