#include "Source/Mac/MacMFC/PropertySheet.h"
#include "Source/Mac/MacMFC/CDataExchange.h"
#include "Source/Mac/MacMFC/GDI/CBitmap.h"
#include "Source/Mac/MacMFC/GDI/CDC.h"
#include "Source/Mac/MacMFC/WinApi/MessageBox.h"
#include "Source/Mac/MacMFC/WinApi/Messages.h"
#include "tests/support/QtApp.h"

#include <QPushButton>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdint>

namespace property_sheet_test {

using namespace nv;

constexpr unsigned kStringAppName = 128;   // "Notavia Reader"
constexpr unsigned kStringCorrupted = 162; // "File corrupted"
constexpr unsigned kMsgNcCreate = 0x0081;
constexpr unsigned kMsgInitDialog = 0x0110;
constexpr unsigned kMsgSysCommand = 0x0112;
constexpr unsigned kSysClose = 0xF060;

// A page that counts how often its controls were filled from the data and read back.
class CCountingPage : public CPropertyPage {
public:
    CCountingPage() : CPropertyPage(100u) {}
    void DoDataExchange(CDataExchange* pDX) override { ++(pDX->m_bSaveAndValidate ? m_nSaves : m_nLoads); }
    int m_nLoads = 0;
    int m_nSaves = 0;
};

// A sheet whose modal result the test can read and set.
class CTestSheet : public CPropertySheet {
public:
    using CPropertySheet::CPropertySheet;
    void SetModalResult(int nResult) { m_nModalResult = nResult; }
    int GetModalResult() const { return m_nModalResult; }
};

// A control that answers its own reflected colour query.
class CColouredChild : public CWnd {
    DECLARE_MESSAGE_MAP()
public:
    HBRUSH CtlColor(CDC*, unsigned nCtlColor) {
        m_nCtlColor = nCtlColor;
        return m_hBrush;
    }
    HBRUSH m_hBrush = reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(0x1234));
    unsigned m_nCtlColor = 99;
};

BEGIN_MESSAGE_MAP(CColouredChild, CWnd)
ON_WM_CTLCOLOR_REFLECT(&CColouredChild::CtlColor)
END_MESSAGE_MAP()

TEST(PropertySheetTest, TheHeaderRecordFollowsCaptionStartPageAndWizardBitmaps) {
    nvtest::EnsureApplication();
    CPropertySheet byText("Options", nullptr, 2);
    EXPECT_EQ(byText.m_strCaption, CString("Options"));
    EXPECT_EQ(byText.m_psh_dwSize, 96u);
    EXPECT_EQ(byText.m_psh_dwFlags, PSH_PROPSHEETPAGE);
    EXPECT_EQ(byText.m_psh_nStartPage, 2u);
    // The record points at the sheet's own copy of the caption, not at the caller's text.
    EXPECT_STREQ(byText.m_psh_pszCaption, "Options");
    EXPECT_EQ(byText.m_psh_pszCaption, byText.m_strCaption.GetString());

    CPropertySheet byId(kStringAppName);
    EXPECT_EQ(byId.m_strCaption, CString("Notavia Reader"));

    CBitmap watermark;
    CBitmap header;
    CPropertySheet wizard(kStringAppName, nullptr, 0, &watermark, nullptr, &header);
    EXPECT_EQ(wizard.m_psh_dwFlags,
              PSH_PROPSHEETPAGE | PSH_WATERMARK | PSH_USEHBMWATERMARK | PSH_HEADER | PSH_USEHBMHEADER);
    EXPECT_EQ(wizard.m_pbmWatermark, &watermark);
    EXPECT_EQ(wizard.m_pbmHeader, &header);
    EXPECT_EQ(wizard.m_pPalette, nullptr);

    // Constructing again starts from a clean record.
    wizard.Construct("Plain", nullptr, 1);
    EXPECT_EQ(wizard.m_psh_dwFlags, PSH_PROPSHEETPAGE);
    EXPECT_EQ(wizard.m_pbmWatermark, nullptr);
    EXPECT_STREQ(wizard.m_psh_pszCaption, "Plain");
}

TEST(PropertySheetTest, ASheetShowsNothingAndFindsNoPage) {
    nvtest::EnsureApplication();
    CPropertySheet sheet("Options");
    CCountingPage page;
    sheet.AddPage(&page);
    EXPECT_EQ(sheet.DoModal(), 0);
    EXPECT_EQ(sheet.GetSafeHwnd(), nullptr);
    EXPECT_EQ(sheet.GetPageCount(), 0);
    EXPECT_EQ(sheet.GetPageIndex(&page), -1);
    EXPECT_EQ(sheet.GetPage(0), nullptr);
    EXPECT_EQ(sheet.GetActivePage(), nullptr);
    EXPECT_EQ(sheet.GetActiveIndex(), 0);
    EXPECT_EQ(sheet.GetTabControl(), nullptr);
    EXPECT_FALSE(sheet.SetActivePage(&page));
    EXPECT_FALSE(sheet.Create());
    EXPECT_FALSE(sheet.OnInitDialog());
    EXPECT_FALSE(sheet.OnCmdMsg(1, 0, nullptr, nullptr));
    // Help goes to the active page, and there is none.
    EXPECT_EQ(sheet.OnCommandHelp(0, 0), 0);
    EXPECT_EQ(page.m_nLoads + page.m_nSaves, 0);

    // With a window the count is the tab control's answer, which never arrives.
    QWidget widget;
    sheet.Attach(&widget);
    EXPECT_EQ(sheet.GetPageCount(), 0);
    sheet.Detach();
}

TEST(PropertySheetTest, ClosingCancelsAndTheMessageMapReachesTheHandlers) {
    nvtest::EnsureApplication();
    CTestSheet sheet("Options");
    QWidget widget;
    sheet.Attach(&widget);

    sheet.SetModalResult(1);
    sheet.OnClose();
    EXPECT_EQ(sheet.GetModalResult(), IDCANCEL);

    // Messages sent to the sheet's window procedure find their handlers in its map.
    sheet.SetModalResult(1);
    LRESULT lResult = 7;
    EXPECT_TRUE(sheet.OnWndMsg(kMsgSysCommand, kSysClose, 0, &lResult));
    EXPECT_EQ(sheet.GetModalResult(), IDCANCEL);
    sheet.SetModalResult(1);
    EXPECT_TRUE(sheet.OnWndMsg(WM_CLOSE, 0, 0, &lResult));
    EXPECT_EQ(sheet.GetModalResult(), IDCANCEL);
    EXPECT_TRUE(sheet.OnWndMsg(kMsgInitDialog, 0, 0, &lResult));
    EXPECT_EQ(lResult, 0);
    // Non-client creation goes on after the context-help style is taken away.
    CREATESTRUCT cs{};
    EXPECT_TRUE(sheet.OnWndMsg(kMsgNcCreate, 0, reinterpret_cast<LPARAM>(&cs), &lResult));
    EXPECT_EQ(lResult, 0);
    sheet.Detach();
}

TEST(PropertySheetTest, AButtonClickNobodyHandlesLeavesTheModalResult) {
    nvtest::EnsureApplication();
    CTestSheet sheet("Options");
    QWidget widget;
    sheet.Attach(&widget);
    QPushButton button(&widget);
    sheet.SetModalResult(0);
    // The button would have to answer the dialog-code query; no message reaches it, so nothing is recorded.
    const WPARAM wParam = 1234u;
    EXPECT_FALSE(sheet.OnCommand(wParam, reinterpret_cast<LPARAM>(&button)));
    EXPECT_EQ(sheet.GetModalResult(), 0);
    EXPECT_FALSE(sheet.OnCommand(wParam, 0));
    sheet.Detach();
}

TEST(PropertyPageTest, HeaderTextsComeFromTheStringTable) {
    nvtest::EnsureApplication();
    CPropertyPage plain(100u);
    EXPECT_EQ(plain.m_psp_dwSize, 0u);
    EXPECT_TRUE(plain.m_strHeaderTitle.IsEmpty());
    EXPECT_EQ(plain.GetPSP(), nullptr);

    CPropertyPage titled(100u, 0, kStringAppName, kStringCorrupted);
    EXPECT_EQ(titled.m_psp_dwSize, 72u);
    EXPECT_EQ(titled.m_strHeaderTitle, CString("Notavia Reader"));
    EXPECT_EQ(titled.m_strHeaderSubTitle, CString("File corrupted"));

    CPropertyPage named("IDD_PAGE", 0, 0, kStringCorrupted);
    EXPECT_EQ(named.m_psp_dwSize, 72u);
    EXPECT_TRUE(named.m_strHeaderTitle.IsEmpty());
    EXPECT_EQ(named.m_strHeaderSubTitle, CString("File corrupted"));
}

TEST(PropertyPageTest, ActivationFillsTheControlsExceptTheFirstTime) {
    nvtest::EnsureApplication();
    CCountingPage page;
    page.m_bFirstSetActive = true;
    EXPECT_TRUE(page.OnSetActive());
    EXPECT_FALSE(page.m_bFirstSetActive);
    EXPECT_EQ(page.m_nLoads, 0);
    EXPECT_TRUE(page.OnSetActive());
    EXPECT_EQ(page.m_nLoads, 1);
    EXPECT_TRUE(page.OnKillActive());
    EXPECT_TRUE(page.OnWizardFinish());
    EXPECT_EQ(page.m_nSaves, 2);
    EXPECT_TRUE(page.OnApply());
    EXPECT_TRUE(page.OnQueryCancel());
    EXPECT_EQ(page.OnWizardBack(), 0);
    EXPECT_EQ(page.OnWizardNext(), 0);
    EXPECT_EQ(page.QuerySiblings(1, 2), 0);
    EXPECT_EQ(page.MapWizardResult(-1), 0);
    EXPECT_FALSE(page.IsButtonEnabled(1));
    EXPECT_FALSE(page.PreTranslateMessage(nullptr));
}

TEST(PropertyPageTest, AChildThatColoursItselfDecidesTheBrush) {
    nvtest::EnsureApplication();
    CCountingPage page;
    CPropertySheet sheet("Options");
    CDC dc;
    CColouredChild child;
    constexpr unsigned kCtlColorEdit = 1;
    EXPECT_EQ(page.OnCtlColor(&dc, &child, kCtlColorEdit), child.m_hBrush);
    EXPECT_EQ(child.m_nCtlColor, kCtlColorEdit);
    EXPECT_EQ(sheet.OnCtlColor(&dc, &child, kCtlColorEdit), child.m_hBrush);
    // A child without an answer, or none, leaves the window's default: no brush.
    CWnd plain;
    EXPECT_EQ(page.OnCtlColor(&dc, &plain, kCtlColorEdit), nullptr);
    EXPECT_EQ(sheet.OnCtlColor(&dc, nullptr, kCtlColorEdit), nullptr);
}

} // namespace property_sheet_test
