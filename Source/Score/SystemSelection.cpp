// What a bar passes on to its measures, barlines and time signature for the selection: clearing, deleting,
// counting, unhighlighting and counting its symbols by kind.
#include "Source/Score/BarlineChunk.h"
#include "Source/Score/ExistanceMap.h"
#include "Source/Score/Measure.h"
#include "Source/Score/System.h"
#include "Source/Score/TimeSignatureChunk.h"

namespace nv {

void CSystem::ClearSelection() {
    for (CMeasure* measure : m_Measures)
        if (measure)
            measure->ClearSelection();
    if (m_pTimeSignature)
        m_pTimeSignature->Unselect();
}

void CSystem::DeleteSelected(CScoreOperator* op) {
    // A deletion may take a measure's content with it but never the measure: the list stays as it is.
    for (CMeasure* measure : std::vector<CMeasure*>(m_Measures))
        if (measure)
            measure->DeleteSelected(op);
}

int CSystem::CalculateNumVEsWithSelection() const {
    int count = 0;
    for (const CMeasure* measure : m_Measures)
        if (measure)
            count += measure->CalculateNumVEsWithSelection();
    return count;
}

void CSystem::UnhighlightAll() {
    for (CMeasure* measure : m_Measures)
        if (measure)
            measure->UnhighlightAll();
    if (GetIndex() == 0 && m_pBegBarline)
        m_pBegBarline->UnhighlightAll();
    if (m_pEndBarline)
        m_pEndBarline->UnhighlightAll();
    if (m_pTimeSignature)
        m_pTimeSignature->Unhighlight();
}

void CSystem::FillExistance(CExistanceMap& map) const {
    for (const CMeasure* measure : m_Measures)
        if (measure && measure->IsVisible())
            measure->FillExistanceMap(map);
    if (StartsTimeSignature())
        map.Add(CTimeSignatureChunk::kTag);
}

} // namespace nv
