// Where the user guide is expected, and the dialog of the Help command for the online user guide, which tells the
// user where to put the downloaded guide and opens its web address. No form exists for the dialog: running it
// shows the framework's not-implemented notice and ends with Cancel.
#pragma once

#include "Source/Mac/MacMFC/CDialog.h"
#include "Source/Mac/MacMFC/CString.h"

namespace nv {

// The folder of the manuals (AppPaths::ManualsDir), without a trailing "/".
CString GetManualDirectory();

class CDownloadManualDlg : public CDialog {
public:
    static constexpr unsigned kTemplateId = 362;
    static constexpr int kIdText = 2132;
    // The user guide's PDF on the maker's site.
    static constexpr unsigned kTextGuideAddress = 1188;
    // "Manual not found in # directory. ..."
    static constexpr unsigned kTextMissingManual = 1312;

    explicit CDownloadManualDlg(CWnd* pParent);

    // Puts the manual folder into the text of control 2132 at every "#".
    bool OnInitDialog() override;
    // Opens the guide's address in the web browser, then closes with OK.
    void OnOK() override;
    // The notice for a missing guide, naming the manual folder.
    static void ShowWarning();

    CString m_strFolder;
};

} // namespace nv
