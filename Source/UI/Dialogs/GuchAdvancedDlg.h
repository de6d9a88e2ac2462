// The chord library's file operations: export it to a file, import a file in its place, reset it to the built-in
// library, or clear it. Each ends the dialog at once with a code that tells the guitar chord dialog what happened:
// 0 nothing done (also a refused import), 1 exported, 2 imported, 3 reset, 4 cleared.
#pragma once

#include "Source/Mac/MacMFC/CDialog.h"

namespace nv {

class CGuchLibrary;

class CGuchAdvancedDlg : public CDialog {
    Q_OBJECT
public:
    static constexpr unsigned kTemplateId = 213;
    enum Result : int { kNothing = 0, kExported = 1, kImported = 2, kReset = 3, kCleared = 4 };

    CGuchAdvancedDlg(CGuchLibrary* library, CWnd* parent);

    void DoDataExchange(CDataExchange* pDX) override { CDialog::DoDataExchange(pDX); }
    void OnOK() override;
    void OnCancel() override;
    virtual void OnReset();
    virtual void OnExport();
    virtual void OnImport();
    virtual void OnClear();

    CGuchLibrary* m_pLibrary; // not owned
    int m_nResult = kNothing;
};

} // namespace nv
