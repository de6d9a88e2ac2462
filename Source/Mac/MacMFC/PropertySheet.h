// The property-sheet interface (pages, header record, wizard steps) without a Qt implementation: a sheet shows
// nothing and finds no page. Nothing in the application builds one; the interface is kept for code written
// against it.
#pragma once

#include "Source/Mac/MacMFC/CDialog.h"
#include "Source/Mac/MacMFC/CString.h"

#include <vector>

namespace nv {

class CBitmap;
class CPalette;

class CPropertyPage : public CDialog {
public:
    explicit CPropertyPage(unsigned nIDTemplate, unsigned nIDCaption = 0, unsigned nIDHeaderTitle = 0,
                           unsigned nIDHeaderSubTitle = 0);
    void Construct(unsigned nIDTemplate, unsigned nIDCaption = 0, unsigned nIDHeaderTitle = 0,
                   unsigned nIDHeaderSubTitle = 0);

    // The first activation leaves the controls as they are; later ones fill them from the data.
    virtual bool OnSetActive();
    virtual bool OnKillActive() { return UpdateData(true); }
    virtual bool OnApply() {
        OnOK();
        return true;
    }
    virtual void OnReset() { OnCancel(); }
    void OnOK() override {}
    void OnCancel() override {}
    virtual bool OnQueryCancel() { return true; }
    virtual LRESULT OnWizardBack() { return 0; }
    virtual LRESULT OnWizardNext() { return 0; }
    virtual bool OnWizardFinish() { return UpdateData(true); }
    void* GetPSP() const { return nullptr; }
    void CancelToClose() {}
    void SetModified(bool = true) {}

    unsigned m_psp_dwSize = 0;
    CString m_strCaption;
    CString m_strHeaderTitle;
    CString m_strHeaderSubTitle;
    bool m_bFirstSetActive = false;
};

class CPropertySheet : public CWnd {
public:
    explicit CPropertySheet(const char* pszCaption = nullptr, CWnd* pParentWnd = nullptr, unsigned iSelectPage = 0);
    CPropertySheet(unsigned nIDCaption, CWnd* pParentWnd = nullptr, unsigned iSelectPage = 0);

    // Nothing is shown: 0.
    virtual int DoModal() { return 0; }
    void AddPage(CPropertyPage*) {}
    void RemovePage(CPropertyPage*) {}
    void RemovePage(int) {}
    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    int GetPageIndex(CPropertyPage*) const { return -1; }
    CPropertyPage* GetActivePage() const { return nullptr; }
    int GetActiveIndex() const { return 0; }
    CPropertyPage* GetPage(int) const { return nullptr; }
    bool SetActivePage(int) { return false; }
    void SetTitle(const char*, unsigned = 0) {}
    void EnableStackedTabs(bool bStacked) { m_bStacked = bStacked; }
    void EndDialog(int) {}
    void OnClose() override;

    CString m_strCaption;
    unsigned m_psh_dwSize = 96;
    unsigned m_psh_dwFlags = 8;
    unsigned m_psh_nStartPage = 0;
    CWnd* m_pParentWnd = nullptr;
    bool m_bStacked = true;
    bool m_bModeless = false;

private:
    std::vector<CPropertyPage*> m_pages;
};

} // namespace nv
