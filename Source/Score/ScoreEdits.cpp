// Score-wide edits: inserting and removing parts, and the commands that run over every part.
#include "Source/Score/Part.h"
#include "Source/Score/Score.h"

#include <algorithm>

namespace nv {

void CScore::InsertPart(int index, unsigned partID, unsigned staffId, unsigned barId, unsigned measureId,
                        unsigned beginBarlineId, unsigned endBarlineId) {
    auto* part = new CPart(partID);
    part->CreatePart(this, staffId, barId, measureId, beginBarlineId, endBarlineId);
    const auto at = static_cast<size_t>(std::clamp(index, 0, GetNumOfParts()));
    m_Parts.insert(m_Parts.begin() + static_cast<std::ptrdiff_t>(at), part);
    RenumberParts();
    RearrangePages(nullptr);
}

void CScore::DeletePart(int index) {
    if (index < 0 || index >= GetNumOfParts())
        return;
    CPart* part = m_Parts[static_cast<size_t>(index)];
    m_Parts.erase(m_Parts.begin() + index);
    if (m_pDrumTrackPart == part)
        m_pDrumTrackPart = nullptr;
    delete part;
    RenumberParts();
}

} // namespace nv
