// How many empty lines to append to the current part and how many bars each gets. The caller fills in the
// current page's figures and appends the lines.
#pragma once

#include "Source/Mac/MacMFC/CDialog.h"
#include "Source/Mac/MacMFC/Controls/Controls.h"

namespace nv {

class CAddEmptyPagesDlg : public CDialog {
    Q_OBJECT
    DECLARE_DYNAMIC(CAddEmptyPagesDlg)
public:
    static constexpr unsigned kTemplateId = 345;
    static constexpr int kIdSystemsSpin = 1168;
    static constexpr int kIdSystems = 1185;
    static constexpr int kIdMeasuresSpin = 1170;
    static constexpr int kIdMeasures = 1162;

    explicit CAddEmptyPagesDlg(CWnd* pParent = nullptr);

    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    int m_nSystems = 3;
    int m_nMeasures = 3;
    CSpinButtonCtrl m_SystemsSpin;
    CSpinButtonCtrl m_MeasuresSpin;
};

} // namespace nv
