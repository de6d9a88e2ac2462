#include "Source/Score/Pagging/MinimalizeReformating.h"

#include "Source/Mac/MacMFC/Threads/ProgressInterface.h"
#include "Source/Score/Pagging/ENFPage.h"
#include "Source/Score/Part.h"
#include "Source/Score/System.h"
#include "Source/Score/SystemManager.h"

namespace nv {

CMinimalizeReformating::CMinimalizeReformating(CProgressInterface* progress, CPart* part)
    : m_pProgress(progress), m_pPart(part), m_pBars(part ? part->GetSystemManager() : nullptr) {}

void CMinimalizeReformating::Prepare(bool rearrangeFirst) {
    if (!m_pPart)
        return;
    if (rearrangeFirst)
        m_pPart->RearrangePages(false);
    for (int p = 0; p < m_pPart->GetNumberOfPages(); ++p) {
        const CENFPage* page = m_pPart->GetPage(p);
        for (int l = 0; l < page->GetNumOfSystems(); ++l) {
            const CENFSystem* line = page->GetSystem(l);
            LineRecord record;
            record.barAreaWidth = line->GetBarAreaWidth();
            for (int b = 0; b < line->GetNumOfSystems(); ++b)
                record.widths.push_back(line->GetSystem(b)->GetCurrentWidth());
            m_Lines.push_back(std::move(record));
        }
    }
}

void CMinimalizeReformating::Reformat(CScoreOperator* op) {
    if (m_pProgress)
        m_pProgress->BeginSubproces(GetNumOfRecords());
    size_t k = 0;
    for (const LineRecord& record : m_Lines) {
        if (m_pPart && m_pBars) {
            m_pPart->RearrangePages(false);
            CSystem* first = m_pBars->GetSystemRef(k);
            const CENFSystem* line = first ? m_pPart->FindSystem(first) : nullptr;
            // A bar shown on no line, or a line recorded without room for bars, gives no factor: the record's
            // bars keep their widths.
            if (line && record.barAreaWidth != 0) {
                const double factor = static_cast<double>(line->GetBarAreaWidth()) / record.barAreaWidth;
                for (size_t j = 0; j < record.widths.size(); ++j)
                    if (CSystem* bar = m_pBars->GetSystemRef(k + j))
                        bar->Resize(op, static_cast<int>(record.widths[j] * factor));
            }
        }
        if (m_pProgress)
            m_pProgress->Step(1);
        k += record.widths.size();
    }
    if (m_pProgress)
        m_pProgress->EndSubproces();
}

} // namespace nv
