// The dialog that asks for the grey level at which a grey page becomes black and white, and AskThreshold, which the
// black-and-white page loaders call for each grey page when their caller wants to be consulted.
#pragma once

#include "Source/Mac/MacMFC/CDialog.h"
#include "Source/Mac/MacMFC/Controls/Controls.h"

namespace nv {

class CThresholdDlg : public CDialog {
    Q_OBJECT
    DECLARE_DYNAMIC(CThresholdDlg)
    DECLARE_MESSAGE_MAP()
public:
    static constexpr unsigned kIDD = 300;
    static constexpr int kSliderId = 1156;
    static constexpr int kPercentId = 2178;
    static constexpr int kDescriptionId = 2033;
    static constexpr int kApplyToAllId = 1158;
    static constexpr int kPreviewId = 2012;

    explicit CThresholdDlg(CWnd* pParent);

    void DoDataExchange(CDataExchange* pDX) override;
    bool OnInitDialog() override;
    void OnHScroll(unsigned nSBCode, unsigned nPos, CScrollBar* pScrollBar) override;
    // Ends the dialog with 2012 after reading the controls and remembering where the window stands.
    void OnBnClickedPreviewButton();
    // "%d%%" of value x 100 / 255, cut to a whole number.
    void SetDisplayedValue(int nValue);
    void HideDescriptionText() { m_bShowDescription = 0; }

    int m_nThreshold = 0;
    CSliderCtrl m_slider;
    CStatic m_description;
    int m_bShowDescription = 1;
    int m_bShowApplyToAll = 1;
    CRect m_rectWindow{0, 0, 0, 0};
    CButton m_applyToAll;
    int m_bApplyToAll = 1;
};

// Shows the dialog with the proposed threshold (without "Apply to all pages"): the chosen one after OK, the
// proposed one after anything else.
int AskThreshold(int nThreshold);

} // namespace nv
