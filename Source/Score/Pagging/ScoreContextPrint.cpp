// A page of the score drawn for the printer: as printed (no page shadow, margins, highlights or active-staff
// colours), its top-left corner at the device's origin.
#include "Source/Mac/MacMFC/GDI/CDC.h"
#include "Source/Mac/MacMFC/Settings/PropertiesOwner.h"
#include "Source/Score/Pagging/ENFPage.h"
#include "Source/Score/Pagging/ScoreContext.h"
#include "Source/Score/Score.h"

namespace nv {

namespace {

// Application setting: pages print in their screen colours rather than black.
constexpr unsigned kPrintInColoursSetting = 1539;

} // namespace

bool CScoreContext::DrawPageForPrinting(CDC* dc, int page) {
    CheckLayout();
    if (!dc || !m_pScore)
        return false;
    const std::vector<CENFPage*>& pages = m_pScore->GetPages();
    if (page < 0 || page >= static_cast<int>(pages.size()) || page >= m_DC.GetPageCount() || !pages[page])
        return false;
    IPropertiesOwner* settings = CGProperties::getInstance();
    const bool plain = !(settings && settings->GetPropertyValue_bool(kPrintInColoursSetting));
    CRect clip = m_DC.GetPageWithoutShadowRect(page);
    const CPoint origin = dc->SetViewportOrg(-clip.left, -clip.top);
    m_DC.BeginPainting(dc, plain, true);
    pages[static_cast<size_t>(page)]->Draw(&m_DC, nullptr, &clip);
    m_DC.EndPainting();
    dc->SetViewportOrg(origin);
    return true;
}

} // namespace nv
