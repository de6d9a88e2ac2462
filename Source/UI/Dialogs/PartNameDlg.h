// Asks for the name of a part: one line of at most 64 characters. The caller presets the name, runs the dialog and
// reads the name back after OK.
#pragma once

#include "Source/Mac/MacMFC/CDialog.h"
#include "Source/Mac/MacMFC/CString.h"

namespace nv {

class CPartNameDlg : public CDialog {
    Q_OBJECT
    DECLARE_DYNAMIC(CPartNameDlg)
public:
    static constexpr unsigned kTemplateId = 160;
    static constexpr int kIdName = 1152;
    static constexpr int kMaxNameChars = 64;

    explicit CPartNameDlg(CWnd* pParent = nullptr);

    void DoDataExchange(CDataExchange* pDX) override;

    CString m_strName;
};

} // namespace nv
