// The user's text-style library: its styles listed by name, "Remove" to take styles out of it, OK to hand the
// selected ones to the caller for import. CTextStylesNewDlg asks for the name of a new style.
#pragma once

#include "Source/Mac/MacMFC/CDialog.h"
#include "Source/Mac/MacMFC/Controls/Controls.h"
#include "Source/Score/ETextStyleMgr.h"

#include <vector>

namespace nv {

class CETextStyleLib;

class CTextStylesLibDialog : public CDialog {
    Q_OBJECT
    DECLARE_DYNAMIC(CTextStylesLibDialog)
public:
    static constexpr unsigned kTemplateId = 341;
    static constexpr int kIdList = 2034;
    static constexpr int kIdRemove = 2012;

    // The library stays the caller's; it keeps what the dialog does to it.
    CTextStylesLibDialog(CETextStyleLib* library, CWnd* pParent);

    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void DoDataExchange(CDataExchange* pDX) override;
    virtual void OnBnClickedRemoveButton();
    void UpdateTextStylesList();

    CETextStyleLib* m_pLibrary;
    // Filled on OK: the selected styles, in library order.
    std::vector<tagETextStyle> m_ChosenStyles;
    // What "Remove" took out while the dialog was open, in the order of removal.
    std::vector<tagETextStyle> m_RemovedStyles;
    CListBox m_list;
};

class CTextStylesNewDlg : public CDialog {
    Q_OBJECT
    DECLARE_DYNAMIC(CTextStylesNewDlg)
public:
    static constexpr unsigned kTemplateId = 209;
    static constexpr int kIdName = 1152;

    explicit CTextStylesNewDlg(CWnd* pParent);
    void DoDataExchange(CDataExchange* pDX) override;

    CString m_strName;
};

} // namespace nv
