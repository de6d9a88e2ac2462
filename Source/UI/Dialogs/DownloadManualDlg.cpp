/*
 * Puts the manual folder in place of every "#" in the user guide texts, and opens the guide's web
 * address when the dialog is confirmed.
 */
#include "Source/UI/Dialogs/DownloadManualDlg.h"

#include "Source/Mac/MacMFC/AfxGlobals.h"
#include "Source/Mac/MacMFC/WinApi/MessageBox.h"
#include "Source/Mac/MacOthers/System/AppPaths.h"
#include "Source/UI/Notavia4App.h"

namespace nv {

CString GetManualDirectory() {
    return CString(AppPaths::ManualsDir());
}

CDownloadManualDlg::CDownloadManualDlg(CWnd* pParent) : CDialog(kTemplateId, pParent) {}

bool CDownloadManualDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_strFolder = GetManualDirectory();
    CString text;
    // The control's own text is the pattern, so it is read after the base class has set up the
    // window and then written back.
    GetDlgItemText(kIdText, text);
    text.Replace("#", m_strFolder.GetString());
    SetDlgItemText(kIdText, text.GetString());
    UpdateData(false);
    return true;
}

void CDownloadManualDlg::OnOK() {
    CNotavia4App::ShowWWWAddress(kTextGuideAddress);
    CDialog::OnOK();
}

void CDownloadManualDlg::ShowWarning() {
    CString text = CString::LoadString_(kTextMissingManual);
    text.Replace("#", GetManualDirectory().GetString());
    AfxMessageBox(text, MB_ICONINFORMATION);
}

} // namespace nv
