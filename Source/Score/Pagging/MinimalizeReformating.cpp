#include "Source/Score/Pagging/MinimalizeReformating.h"

#include "Source/Mac/MacMFC/Threads/ProgressInterface.h"
#include "Source/Score/Pagging/ENFPage.h"
#include "Source/Score/Pagging/PageInfo.h"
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
            record.page = p;
            record.pageInsideWidth = page->GetInsideWidth();
            for (int b = 0; b < line->GetNumOfSystems(); ++b)
                record.widths.push_back(line->GetSystem(b)->GetCurrentWidth());
            m_Lines.push_back(std::move(record));
        }
    }
}

void CMinimalizeReformating::Reformat(CScoreOperator* op) {
    if (m_pProgress)
        m_pProgress->BeginSubproces(GetNumOfRecords());
    PrescaleLines(op);
    size_t k = 0;
    // The first rebuild lays every page out on the new templates. After it only bars whose width changed can
    // have moved anything: the next rebuild starts from them and keeps the pages that open with the same bar as
    // before (every page is rebuilt when it cannot), and a line whose bars kept their widths needs none.
    bool rebuildAll = true;
    const CSystem* resized = nullptr;
    for (const LineRecord& record : m_Lines) {
        if (m_pPart && m_pBars) {
            if (rebuildAll ||
                (resized && !m_pBars->ArrangeToPagesFrom(m_pPart->GetPages(), m_pPart->GetPageTemplates(), resized)))
                m_pPart->RearrangePages(false);
            rebuildAll = false;
            resized = nullptr;
            CSystem* first = m_pBars->GetSystemRef(k);
            const CENFSystem* line = first ? m_pPart->FindSystem(first) : nullptr;
            // A bar shown on no line, or a line recorded without room for bars, gives no factor: the record's
            // bars keep their widths.
            if (line && record.barAreaWidth != 0) {
                const double factor = static_cast<double>(line->GetBarAreaWidth()) / record.barAreaWidth;
                for (size_t j = 0; j < record.widths.size(); ++j)
                    if (CSystem* bar = m_pBars->GetSystemRef(k + j)) {
                        const int width = static_cast<int>(record.widths[j] * factor);
                        if (bar->GetFavouriteWidth() != width)
                            resized = first;
                        bar->Resize(op, width);
                    }
            }
        }
        if (m_pProgress)
            m_pProgress->Step(1);
        k += record.widths.size();
    }
    if (m_pProgress)
        m_pProgress->EndSubproces();
}

void CMinimalizeReformating::PrescaleLines(CScoreOperator* op) {
    if (!m_pPart || !m_pBars || m_Lines.size() < 2)
        return;
    // The widths only prepare the layout: each line is measured again and resized by its true factor below.
    // Without this, every line still as wide as before would push its bars onward and every rebuild would run
    // to the end of the part.
    const CPageInfoManager& templates = m_pPart->GetPageTemplates();
    size_t k = m_Lines.front().widths.size();
    for (size_t i = 1; i < m_Lines.size(); ++i) {
        const LineRecord& record = m_Lines[i];
        const CPageInfo page = templates.GetPageTemplate(record.page);
        const long long inside = static_cast<long long>(page.m_nWidth) - page.m_nLeftMargin - page.m_nRightMargin;
        const long long area = record.barAreaWidth + inside - record.pageInsideWidth;
        if (record.barAreaWidth > 0 && area > 0) {
            const double factor = static_cast<double>(area) / record.barAreaWidth;
            for (size_t j = 0; j < record.widths.size(); ++j)
                if (CSystem* bar = m_pBars->GetSystemRef(k + j))
                    bar->Resize(op, static_cast<int>(record.widths[j] * factor));
        }
        k += record.widths.size();
    }
}

} // namespace nv
