// The property-sheet interface (pages, header record, wizard steps) without a Qt implementation: a sheet shows
// nothing and finds no page. Nothing in the application builds one; the interface is kept for code written
// against it, so every operation answers as a sheet that never came up would: no page, index -1, result 0.
#pragma once

#include "Source/Mac/MacMFC/CDialog.h"
#include "Source/Mac/MacMFC/CString.h"

#include <vector>

namespace nv {

class CBitmap;
class CPalette;
class CTabCtrl;

// Header-record flags of a sheet.
constexpr unsigned PSH_PROPSHEETPAGE = 0x8;
constexpr unsigned PSH_HASHELP = 0x200;
constexpr unsigned PSH_WATERMARK = 0x8000;
constexpr unsigned PSH_USEHBMWATERMARK = 0x10000;
constexpr unsigned PSH_USEHPLWATERMARK = 0x20000;
constexpr unsigned PSH_HEADER = 0x80000;
constexpr unsigned PSH_USEHBMHEADER = 0x100000;

class CPropertyPage : public CDialog {
    DECLARE_MESSAGE_MAP()
public:
    explicit CPropertyPage(unsigned nIDTemplate, unsigned nIDCaption = 0, unsigned nIDHeaderTitle = 0,
                           unsigned nIDHeaderSubTitle = 0);
    explicit CPropertyPage(const char* lpszTemplateName, unsigned nIDCaption = 0, unsigned nIDHeaderTitle = 0,
                           unsigned nIDHeaderSubTitle = 0);
    void Construct(unsigned nIDTemplate, unsigned nIDCaption = 0, unsigned nIDHeaderTitle = 0,
                   unsigned nIDHeaderSubTitle = 0);
    void Construct(const char* lpszTemplateName, unsigned nIDCaption = 0, unsigned nIDHeaderTitle = 0,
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

    // A page inside a sheet ends the sheet rather than itself.
    void EndDialog(int nID);
    // A child that answers its own reflected colour query decides; otherwise the window's default.
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, unsigned nCtlColor) override;
    // Runs the window's pre-translation but never claims the message.
    bool PreTranslateMessage(tagMSG* pMsg) override;
    bool OnNotify(WPARAM, LPARAM, LRESULT*) override { return false; }

    // The page record is never built: there is no native sheet to hand it to.
    void* GetPSP() const { return m_pPSP; }
    void AllocPSP(unsigned) {}
    void CommonConstruct(const char*, unsigned) {}
    void PreProcessPageTemplate(void*, bool) {}
    void CancelToClose() {}
    void SetModified(bool = true) {}
    LRESULT QuerySiblings(WPARAM, LPARAM) { return 0; }
    LRESULT MapWizardResult(LRESULT) { return 0; }
    bool IsButtonEnabled(int) { return false; }

    void* m_pPSP = nullptr;
    unsigned m_psp_dwSize = 0;
    CString m_strCaption;
    CString m_strHeaderTitle;
    CString m_strHeaderSubTitle;
    bool m_bFirstSetActive = false;

private:
    void LoadHeaderTexts(unsigned nIDHeaderTitle, unsigned nIDHeaderSubTitle);
};

class CPropertySheet : public CWnd {
    DECLARE_MESSAGE_MAP()
public:
    explicit CPropertySheet(const char* pszCaption = nullptr, CWnd* pParentWnd = nullptr, unsigned iSelectPage = 0);
    CPropertySheet(unsigned nIDCaption, CWnd* pParentWnd = nullptr, unsigned iSelectPage = 0);
    // The wizard forms with a watermark, its palette and a header bitmap (none owned).
    CPropertySheet(unsigned nIDCaption, CWnd* pParentWnd, unsigned iSelectPage, CBitmap* pbmWatermark,
                   CPalette* pPalette = nullptr, CBitmap* pbmHeader = nullptr);
    CPropertySheet(const char* pszCaption, CWnd* pParentWnd, unsigned iSelectPage, CBitmap* pbmWatermark,
                   CPalette* pPalette = nullptr, CBitmap* pbmHeader = nullptr);
    void Construct(unsigned nIDCaption, CWnd* pParentWnd = nullptr, unsigned iSelectPage = 0);
    void Construct(const char* pszCaption, CWnd* pParentWnd = nullptr, unsigned iSelectPage = 0);
    void Construct(unsigned nIDCaption, CWnd* pParentWnd, unsigned iSelectPage, CBitmap* pbmWatermark,
                   CPalette* pPalette = nullptr, CBitmap* pbmHeader = nullptr);
    void Construct(const char* pszCaption, CWnd* pParentWnd, unsigned iSelectPage, CBitmap* pbmWatermark,
                   CPalette* pPalette = nullptr, CBitmap* pbmHeader = nullptr);

    // Nothing is shown and no page is ever added: 0, null or FALSE throughout.
    virtual int DoModal() { return 0; }
    using CWnd::Create;
    bool Create(CWnd* = nullptr, unsigned = 0xFFFFFFFFu, unsigned = 0) { return false; }
    void AddPage(CPropertyPage*) {}
    void RemovePage(CPropertyPage*) {}
    void RemovePage(int) {}
    // The page array's size, or for a sheet with a window its tab control's answer (no message arrives: 0).
    int GetPageCount() const;
    int GetPageIndex(CPropertyPage*) const { return -1; }
    CPropertyPage* GetActivePage() const { return nullptr; }
    int GetActiveIndex() const { return 0; }
    CPropertyPage* GetPage(int) const { return nullptr; }
    CTabCtrl* GetTabControl() const { return nullptr; }
    bool SetActivePage(int) { return false; }
    bool SetActivePage(CPropertyPage*) { return false; }
    void SetTitle(const char*, unsigned = 0) {}
    void EnableStackedTabs(bool bStacked) { m_bStacked = bStacked; }
    void EndDialog(int) {}
    void BuildPropPageArray() {}
    bool ContinueModal() { return false; }
    virtual bool OnInitDialog() { return false; }
    bool PreTranslateMessage(tagMSG*) override { return false; }
    bool OnCmdMsg(unsigned, int, void*, AFX_CMDHANDLERINFO*) override { return false; }
    LRESULT OnSetDefID(WPARAM, LPARAM) { return 0; }
    LRESULT OnKickIdle(WPARAM, LPARAM) { return 0; }

    // Closing cancels: a modeless sheet goes away, a modal one is left to the default handling.
    void OnClose() override;
    void OnSysCommand(unsigned nID, LPARAM lParam);
    LRESULT OnSysCommandMessage(WPARAM wParam, LPARAM lParam);
    // Context help is not offered on the sheet's caption.
    bool OnNcCreate(LPCREATESTRUCT lpCreateStruct) override;
    // The non-client creation message: 1 to go on with the creation, 0 to stop it.
    LRESULT OnNcCreateMessage(WPARAM, LPARAM lParam);
    LRESULT HandleInitDialog(WPARAM, LPARAM) { return OnInitDialog() ? 1 : 0; }
    // A click on a push button that no handler took records the button's id as the modal result.
    bool OnCommand(WPARAM wParam, LPARAM lParam) override;
    // Help on the sheet is help on its active page.
    LRESULT OnCommandHelp(WPARAM wParam, LPARAM lParam);
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, unsigned nCtlColor) override;

    CString m_strCaption;
    unsigned m_psh_dwSize = 96;
    unsigned m_psh_dwFlags = PSH_PROPSHEETPAGE;
    const char* m_psh_pszCaption = nullptr;
    unsigned m_psh_nStartPage = 0;
    CBitmap* m_pbmWatermark = nullptr;
    CPalette* m_pPalette = nullptr;
    CBitmap* m_pbmHeader = nullptr;
    CWnd* m_pParentWnd = nullptr;
    bool m_bStacked = true;
    bool m_bModeless = false;

private:
    void CommonConstruct(CWnd* pParentWnd, unsigned iSelectPage);
    void SetWizardBitmaps(CBitmap* pbmWatermark, CPalette* pPalette, CBitmap* pbmHeader);

    std::vector<CPropertyPage*> m_pages;
};

} // namespace nv
