#include "Source/Mac/MacMFC/PropertySheet.h"

namespace nv {

namespace {

// The header records grow to their newer size when a title or subtitle is given.
constexpr unsigned kPageRecordWithHeader = 72;

} // namespace

CPropertyPage::CPropertyPage(unsigned nIDTemplate, unsigned nIDCaption, unsigned nIDHeaderTitle,
                             unsigned nIDHeaderSubTitle)
    : CDialog(nIDTemplate) {
    Construct(nIDTemplate, nIDCaption, nIDHeaderTitle, nIDHeaderSubTitle);
}

void CPropertyPage::Construct(unsigned, unsigned, unsigned nIDHeaderTitle, unsigned nIDHeaderSubTitle) {
    m_strCaption.Empty();
    if (nIDHeaderTitle != 0) {
        m_strHeaderTitle.LoadString(nIDHeaderTitle);
        m_psp_dwSize = kPageRecordWithHeader;
    }
    if (nIDHeaderSubTitle != 0) {
        m_strHeaderSubTitle.LoadString(nIDHeaderSubTitle);
        m_psp_dwSize = kPageRecordWithHeader;
    }
}

bool CPropertyPage::OnSetActive() {
    if (m_bFirstSetActive)
        m_bFirstSetActive = false;
    else
        UpdateData(false);
    return true;
}

CPropertySheet::CPropertySheet(const char* pszCaption, CWnd* pParentWnd, unsigned iSelectPage)
    : m_strCaption(pszCaption ? pszCaption : ""), m_psh_nStartPage(iSelectPage), m_pParentWnd(pParentWnd) {}

CPropertySheet::CPropertySheet(unsigned nIDCaption, CWnd* pParentWnd, unsigned iSelectPage)
    : m_psh_nStartPage(iSelectPage), m_pParentWnd(pParentWnd) {
    m_strCaption.LoadString(nIDCaption);
}

void CPropertySheet::OnClose() {
    m_nModalResult = 2;
    if (m_bModeless)
        DestroyWindow();
    else
        Default();
}

} // namespace nv
