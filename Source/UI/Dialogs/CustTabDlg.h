// The custom tuning of a tablature staff: the number of strings and the note of each, with the name of the stored
// tuning that equals it, and buttons to load a stored tuning or store this one. The caller copies its tuning into
// m_Data, runs the dialog and copies m_Data back after OK.
#pragma once

#include "Source/Mac/MacMFC/CDialog.h"
#include "Source/Mac/MacMFC/Controls/Controls.h"
#include "Source/UI/Dialogs/CustTabTemplates.h"

#include <cstdint>

namespace nv {

class CCustTabDlg : public CDialog {
    Q_OBJECT
    DECLARE_DYNAMIC(CCustTabDlg)
public:
    static constexpr unsigned kTemplateId = 366;
    static constexpr int kIdFirstString = 12101;
    static constexpr int kIdFirstStringLabel = 12201;
    static constexpr int kIdNumStringsSpin = 2173;
    static constexpr int kIdNumStrings = 2172;
    static constexpr int kIdLoadTemplate = 2178;
    static constexpr int kIdSaveAsTemplate = 2174;
    static constexpr int kIdName = 1172;
    static constexpr std::uintptr_t kNameTimer = 1;
    static constexpr unsigned kNameDelayMs = 200;

    explicit CCustTabDlg(CWnd* pParent = nullptr);

    virtual void OnEnChangeNumStrings();
    void DoDataExchange(CDataExchange* pDX) override;
    virtual void OnBnClickedLoadTemplate();
    virtual void OnBnClickedSaveAsTemplate();
    virtual void OnCbnSelchangeCmbString1();
    void OnTimer(std::uintptr_t nIDEvent) override;

    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    CComboBox m_cmbString[CCustTabDlgData::kMaxStrings];
    CStatic m_stcString[CCustTabDlgData::kMaxStrings];
    CSpinButtonCtrl m_spinNumStrings;
    bool m_bInitialized = false;
    CCustTabDlgData m_Data;
    CCustTabTemplates m_Templates;
    CStatic m_stcName;

private:
    void UpdateVisibility();
    void UpdateName();
};

} // namespace nv
