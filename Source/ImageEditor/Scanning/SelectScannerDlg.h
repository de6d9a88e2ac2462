// The small dialog that tells the user how to scan with the scanner's own software or the platform's image capture
// program, and lets them confirm with "Select Scanner". It stores nothing: the caller reads the check box.
#pragma once

#include "Source/Mac/MacMFC/CDialog.h"

namespace nv {

class CSelectScannerDlg : public CDialog {
    Q_OBJECT
    DECLARE_DYNAMIC(CSelectScannerDlg)
public:
    static constexpr unsigned kIDD = 372;
    static constexpr int kDontShowAgainId = 4;

    explicit CSelectScannerDlg(CWnd* pParent);
    void DoDataExchange(CDataExchange* pDX) override;

    int m_bDontShowAgain = 0;
};

} // namespace nv
