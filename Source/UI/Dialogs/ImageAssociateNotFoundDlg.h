// The question a score asks when the page image associated with it is missing: search the computer for it, open
// the image-association dialog, or ignore the image and open the score alone.
#pragma once

#include "Source/Mac/MacMFC/CDialog.h"

namespace nv {

class CImageAssociateNotFoundDlg : public CDialog {
    Q_OBJECT
public:
    enum Option : int { kSearch = 0, kOpenAssociation = 1, kIgnore = 2 };

    // Without a parent the main window, if any, becomes the parent.
    explicit CImageAssociateNotFoundDlg(CWnd* pParent);
    // The checked choice becomes the selected option (unchanged when none is checked), then the dialog closes.
    void OnOK() override;
    int GetSelectedOption() const { return m_nSelected; }

private:
    int m_nSelected = kIgnore;
};

} // namespace nv
