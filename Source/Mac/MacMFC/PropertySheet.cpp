/*
 * Sets up property pages and the sheet that holds them, and routes the sheet's messages.
 * Constructors funnel into Construct, which loads the texts and, for a sheet, fills the size,
 * flags, caption and start page of its record. Afterwards the message map leads to the handlers,
 * with small adapters unpacking the raw parameters for OnNcCreate and OnSysCommand. Closing,
 * system commands and push-button clicks leave their outcome in m_nModalResult. Pages and sheets
 * answer colour queries in the same way, asking the child control first.
 */
#include "Source/Mac/MacMFC/PropertySheet.h"

#include "Source/Mac/MacMFC/AfxGlobals.h"
#include "Source/Mac/MacMFC/Controls/Controls.h"
#include "Source/Mac/MacMFC/GDI/CDC.h"
#include "Source/Mac/MacMFC/WinApi/MessageBox.h"
#include "Source/Mac/MacMFC/WinApi/Messages.h"
#include "Source/Mac/MacMFC/WinApi/WindowControls.h"

#include <cstdint>

namespace nv {

namespace {

// The page record grows to its newer size when a header title or subtitle is given.
constexpr unsigned kPageRecordWithHeader = 72;

constexpr unsigned WM_NCCREATE = 0x0081;
constexpr unsigned WM_GETDLGCODE = 0x0087;
constexpr unsigned WM_INITDIALOG = 0x0110;
constexpr unsigned WM_SYSCOMMAND = 0x0112;
constexpr unsigned WM_COMMANDHELP = 0x0365;
constexpr unsigned WM_KICKIDLE = 0x036A;
constexpr unsigned DM_SETDEFID = 0x0401;
constexpr unsigned TCM_GETITEMCOUNT = 0x1304;
constexpr unsigned SC_CLOSE = 0xF060;
constexpr unsigned WS_EX_CONTEXTHELP = 0x400;
constexpr unsigned BN_CLICKED = 0;
constexpr unsigned DLGC_DEFPUSHBUTTON = 0x10;
constexpr unsigned DLGC_UNDEFPUSHBUTTON = 0x20;
constexpr unsigned DLGC_BUTTON = 0x2000;
// The low four bits of a button's style hold its kind; the bits above are independent flags.
constexpr unsigned kButtonStyleMask = 0x0F;
constexpr unsigned BS_DEFPUSHBUTTON = 1;
constexpr unsigned BS_USERBUTTON = 8;

// What a page and a sheet answer to a colour query: the child's own reflected answer when it has one.
HBRUSH ReflectedCtlColor(CDC* pDC, CWnd* pWnd, unsigned nCtlColor, bool& bAnswered) {
    LRESULT lResult = 0;
    const WPARAM hDC = pDC ? reinterpret_cast<WPARAM>(pDC->GetSafeHdc()) : 0;
    // The colour messages are numbered in the order of the control types, so adding the type to
    // the first one gives the child's message: type 4, a dialog, gives WM_CTLCOLORDLG. The flag is
    // kept apart from the brush because a child may answer with a null brush, which must not be
    // taken for no answer.
    bAnswered = pWnd != nullptr && pWnd->OnChildNotify(WM_CTLCOLORMSGBOX + nCtlColor, hDC, 0, &lResult);
    return bAnswered ? reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(lResult)) : nullptr;
}

// The kind is a number and not a set of bits, so it is compared whole after masking: style
// 0x50010001 leaves 1, a default push button, whereas a check box (2) is refused.
bool IsPushButtonStyle(unsigned nStyle) {
    const unsigned nKind = nStyle & kButtonStyleMask;
    return nKind == BS_PUSHBUTTON || nKind == BS_DEFPUSHBUTTON || nKind == BS_USERBUTTON || nKind == BS_OWNERDRAW;
}

} // namespace

// ---- Pages

BEGIN_MESSAGE_MAP(CPropertyPage, CDialog)
ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CPropertyPage::CPropertyPage(unsigned nIDTemplate, unsigned nIDCaption, unsigned nIDHeaderTitle,
                             unsigned nIDHeaderSubTitle)
    : CDialog(nIDTemplate) {
    Construct(nIDTemplate, nIDCaption, nIDHeaderTitle, nIDHeaderSubTitle);
}

CPropertyPage::CPropertyPage(const char* lpszTemplateName, unsigned nIDCaption, unsigned nIDHeaderTitle,
                             unsigned nIDHeaderSubTitle)
    : CDialog(lpszTemplateName, nullptr) {
    Construct(lpszTemplateName, nIDCaption, nIDHeaderTitle, nIDHeaderSubTitle);
}

// Only the header ids matter here, since the constructor has already handed the template to
// CDialog.
void CPropertyPage::Construct(unsigned, unsigned, unsigned nIDHeaderTitle, unsigned nIDHeaderSubTitle) {
    LoadHeaderTexts(nIDHeaderTitle, nIDHeaderSubTitle);
}

void CPropertyPage::Construct(const char*, unsigned, unsigned nIDHeaderTitle, unsigned nIDHeaderSubTitle) {
    LoadHeaderTexts(nIDHeaderTitle, nIDHeaderSubTitle);
}

// Empties the texts first, so constructing a page again leaves none of the old ones behind. An id
// of 0 means no text; with both at 0 the record size stays as it was.
void CPropertyPage::LoadHeaderTexts(unsigned nIDHeaderTitle, unsigned nIDHeaderSubTitle) {
    m_strCaption.Empty();
    m_strHeaderTitle.Empty();
    m_strHeaderSubTitle.Empty();
    if (nIDHeaderTitle != 0) {
        m_strHeaderTitle.LoadString(nIDHeaderTitle);
        m_psp_dwSize = kPageRecordWithHeader;
    }
    if (nIDHeaderSubTitle != 0) {
        m_strHeaderSubTitle.LoadString(nIDHeaderSubTitle);
        m_psp_dwSize = kPageRecordWithHeader;
    }
}

// The first activation only clears the flag. Each later one writes the members back into the
// controls, so control contents not yet stored in the members are overwritten.
bool CPropertyPage::OnSetActive() {
    if (m_bFirstSetActive)
        m_bFirstSetActive = false;
    else
        UpdateData(false);
    return true;
}

// A page does not end itself: the call goes to the sheet around it, and does nothing when the
// parent is no property sheet.
void CPropertyPage::EndDialog(int nID) {
    if (auto* pSheet = dynamic_cast<CPropertySheet*>(GetParent()))
        pSheet->EndDialog(nID);
}

HBRUSH CPropertyPage::OnCtlColor(CDC* pDC, CWnd* pWnd, unsigned nCtlColor) {
    bool bAnswered = false;
    HBRUSH hBrush = ReflectedCtlColor(pDC, pWnd, nCtlColor, bAnswered);
    // Falls back to CWnd's handler directly, passing over CDialog's.
    return bAnswered ? hBrush : CWnd::OnCtlColor(pDC, pWnd, nCtlColor);
}

// CWnd's handler runs for its effects only. The answer is false whatever it returns, so the caller
// carries on with the message.
bool CPropertyPage::PreTranslateMessage(tagMSG* pMsg) {
    CWnd::PreTranslateMessage(pMsg);
    return false;
}

// ---- Sheets

BEGIN_MESSAGE_MAP(CPropertySheet, CWnd)
ON_WM_CTLCOLOR()
ON_MESSAGE(WM_NCCREATE, &CPropertySheet::OnNcCreateMessage)
ON_MESSAGE(WM_INITDIALOG, &CPropertySheet::HandleInitDialog)
ON_MESSAGE(WM_COMMANDHELP, &CPropertySheet::OnCommandHelp)
ON_MESSAGE_VOID(WM_CLOSE, &CPropertySheet::OnClose)
ON_MESSAGE(WM_SYSCOMMAND, &CPropertySheet::OnSysCommandMessage)
ON_MESSAGE(DM_SETDEFID, &CPropertySheet::OnSetDefID)
ON_MESSAGE(WM_KICKIDLE, &CPropertySheet::OnKickIdle)
END_MESSAGE_MAP()

CPropertySheet::CPropertySheet(const char* pszCaption, CWnd* pParentWnd, unsigned iSelectPage) {
    Construct(pszCaption, pParentWnd, iSelectPage);
}

CPropertySheet::CPropertySheet(unsigned nIDCaption, CWnd* pParentWnd, unsigned iSelectPage) {
    Construct(nIDCaption, pParentWnd, iSelectPage);
}

CPropertySheet::CPropertySheet(unsigned nIDCaption, CWnd* pParentWnd, unsigned iSelectPage, CBitmap* pbmWatermark,
                               CPalette* pPalette, CBitmap* pbmHeader) {
    Construct(nIDCaption, pParentWnd, iSelectPage, pbmWatermark, pPalette, pbmHeader);
}

CPropertySheet::CPropertySheet(const char* pszCaption, CWnd* pParentWnd, unsigned iSelectPage, CBitmap* pbmWatermark,
                               CPalette* pPalette, CBitmap* pbmHeader) {
    Construct(pszCaption, pParentWnd, iSelectPage, pbmWatermark, pPalette, pbmHeader);
}

void CPropertySheet::Construct(unsigned nIDCaption, CWnd* pParentWnd, unsigned iSelectPage) {
    // The caption has to be in place before CommonConstruct, which stores a pointer to its text.
    m_strCaption.LoadString(nIDCaption);
    CommonConstruct(pParentWnd, iSelectPage);
}

void CPropertySheet::Construct(const char* pszCaption, CWnd* pParentWnd, unsigned iSelectPage) {
    // A null caption becomes an empty one.
    m_strCaption = pszCaption ? pszCaption : "";
    CommonConstruct(pParentWnd, iSelectPage);
}

void CPropertySheet::Construct(unsigned nIDCaption, CWnd* pParentWnd, unsigned iSelectPage, CBitmap* pbmWatermark,
                               CPalette* pPalette, CBitmap* pbmHeader) {
    // This must come first: CommonConstruct resets the flags and clears the bitmap and palette
    // pointers, which would undo SetWizardBitmaps.
    Construct(nIDCaption, pParentWnd, iSelectPage);
    SetWizardBitmaps(pbmWatermark, pPalette, pbmHeader);
}

void CPropertySheet::Construct(const char* pszCaption, CWnd* pParentWnd, unsigned iSelectPage, CBitmap* pbmWatermark,
                               CPalette* pPalette, CBitmap* pbmHeader) {
    Construct(pszCaption, pParentWnd, iSelectPage);
    SetWizardBitmaps(pbmWatermark, pPalette, pbmHeader);
}

void CPropertySheet::CommonConstruct(CWnd* pParentWnd, unsigned iSelectPage) {
    m_psh_dwSize = 96;
    // Assigned and not or-ed, so a second Construct starts from fresh flags.
    m_psh_dwFlags = PSH_PROPSHEETPAGE;
    if (AfxHelpEnabled())
        m_psh_dwFlags |= PSH_HASHELP;
    // The record points at the sheet's own copy, which lives as long as the sheet.
    m_psh_pszCaption = m_strCaption.GetString();
    m_psh_nStartPage = iSelectPage;
    m_pParentWnd = pParentWnd;
    m_pbmWatermark = nullptr;
    m_pPalette = nullptr;
    m_pbmHeader = nullptr;
}

// Each argument that is given sets its pointer together with the matching flags, and a null one
// leaves both alone. The pointers are stored without copying, so the objects must live as long as
// the sheet uses them.
void CPropertySheet::SetWizardBitmaps(CBitmap* pbmWatermark, CPalette* pPalette, CBitmap* pbmHeader) {
    if (pbmWatermark) {
        m_pbmWatermark = pbmWatermark;
        m_psh_dwFlags |= PSH_WATERMARK | PSH_USEHBMWATERMARK;
    }
    if (pPalette) {
        m_pPalette = pPalette;
        m_psh_dwFlags |= PSH_USEHPLWATERMARK;
    }
    if (pbmHeader) {
        m_pbmHeader = pbmHeader;
        m_psh_dwFlags |= PSH_HEADER | PSH_USEHBMHEADER;
    }
}

// Before the window exists the count comes from the page list; after that the window is asked.
int CPropertySheet::GetPageCount() const {
    if (!m_hWnd)
        return static_cast<int>(m_pages.size());
    return static_cast<int>(::nv::SendMessage(m_hWnd, TCM_GETITEMCOUNT));
}

void CPropertySheet::OnClose() {
    // Stored before the window is destroyed, while the sheet's members can still be written. Only
    // a modeless sheet destroys itself here; a modal one leaves the closing to the default
    // handling.
    m_nModalResult = IDCANCEL;
    if (m_bModeless)
        DestroyWindow();
    else
        Default();
}

void CPropertySheet::OnSysCommand(unsigned nID, LPARAM) {
    // Set for every system command, not just for closing.
    m_nModalResult = IDCANCEL;
    // Windows uses the low four bits of a system command itself, so they are masked off: 0xF063
    // still counts as SC_CLOSE. A modeless sheet turns the command into WM_CLOSE and so ends up in
    // OnClose.
    if ((nID & 0xFFF0u) == SC_CLOSE && m_bModeless) {
        SendMessage(WM_CLOSE);
        return;
    }
    Default();
}

bool CPropertySheet::OnNcCreate(LPCREATESTRUCT lpCreateStruct) {
    // Takes the help button off the title bar before the base class handles the creation.
    ModifyStyleEx(WS_EX_CONTEXTHELP, 0);
    return CWnd::OnNcCreate(lpCreateStruct);
}

LRESULT CPropertySheet::OnSysCommandMessage(WPARAM wParam, LPARAM lParam) {
    OnSysCommand(static_cast<unsigned>(wParam), lParam);
    return 0;
}

LRESULT CPropertySheet::OnNcCreateMessage(WPARAM, LPARAM lParam) {
    // An answer of 0 to WM_NCCREATE refuses the window, so a false from OnNcCreate stops the
    // creation.
    return OnNcCreate(reinterpret_cast<LPCREATESTRUCT>(static_cast<std::uintptr_t>(lParam))) ? 1 : 0;
}

// Notes which push button was clicked without consuming the click: after recording it the answer
// is still false, so handling goes on. The low word of wParam is the control id and the high word
// the notification, so 0x00000002 is a click on button 2 and stores 2. Commands without a control,
// such as menu items, are passed over.
bool CPropertySheet::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (CWnd::OnCommand(wParam, lParam))
        return true;
    auto* hWndCtrl = reinterpret_cast<QWidget*>(static_cast<std::uintptr_t>(lParam));
    const auto nCode = static_cast<unsigned>((wParam >> 16) & 0xFFFFu);
    if (!hWndCtrl || nCode != BN_CLICKED)
        return false;
    // The control is asked whether it is a button at all before its style is read, because the low
    // style bits mean other things in other kinds of control.
    const auto nDlgCode = static_cast<unsigned>(::nv::SendMessage(hWndCtrl, WM_GETDLGCODE));
    if ((nDlgCode & (DLGC_BUTTON | DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) == 0)
        return false;
    if (IsPushButtonStyle(static_cast<unsigned>(GetWindowLong(hWndCtrl, GWL_STYLE))))
        m_nModalResult = static_cast<int>(wParam & 0xFFFFu);
    return false;
}

// Help goes to the active page, whose window procedure gives the answer; without an active page it
// is 0, not handled.
LRESULT CPropertySheet::OnCommandHelp(WPARAM wParam, LPARAM lParam) {
    CPropertyPage* pPage = GetActivePage();
    if (!pPage)
        return 0;
    return AfxCallWndProc(pPage, pPage->GetSafeHwnd(), WM_COMMANDHELP, wParam, lParam);
}

HBRUSH CPropertySheet::OnCtlColor(CDC* pDC, CWnd* pWnd, unsigned nCtlColor) {
    bool bAnswered = false;
    HBRUSH hBrush = ReflectedCtlColor(pDC, pWnd, nCtlColor, bAnswered);
    // A child's own brush wins, even a null one; otherwise CWnd decides.
    return bAnswered ? hBrush : CWnd::OnCtlColor(pDC, pWnd, nCtlColor);
}

} // namespace nv
