// The document page setup dialog's list of named page layouts and the file that keeps it between runs.
//
// The list lives in "pages.nvp" in the folder "Pages" of the user directory: the string "VER 008", a one-byte
// count and that many page template records, written with the ENF primitives but without an ENF header. A
// missing, foreign or damaged file gives the 24 built-in layouts; the file is rewritten when the dialog is
// confirmed.
#pragma once

#include "Source/Mac/MacMFC/CDialog.h"
#include "Source/Score/Pagging/PageInfo.h"

#include <vector>

namespace nv {

class CDialogDocumentPageSetup : public CDialog {
    Q_OBJECT
public:
    static constexpr unsigned kIDD = 336;
    // End codes beside OK and Cancel: the caller applies the settings (Apply) or fits the pages (Fit to Page).
    static constexpr int kEndApply = 20900;
    static constexpr int kEndFitToPage = 10;
    // The file's count is one byte: a longer list could not be written back whole.
    static constexpr int kMaxPageLayouts = 255;

    explicit CDialogDocumentPageSetup(CWnd* pParent);

    // The path of the layout list; with the flag, its folder is first created with every missing parent.
    static CString CreateFullFileName(bool bCreateFolder);
    // Fills the list from the file, or with the built-in layouts when the file is missing, of another kind or
    // shorter than its contents say.
    void Load();
    // Writes the list through a temporary file that replaces the old one only when it is complete. False when
    // nothing was written (the old file then stays as it was).
    bool Save() const;
    // The 24 built-in layouts, named in the interface language.
    void CreateDefaultPageLayouts();
    // Whether one more layout still fits in the file; when not, tells the user why.
    bool CanAddPageLayout() const;

    // 2 when the pages hold recognised templates (every layout type is offered), else 1.
    int GetDocumentLayoutSet() const;

    CPageInfoManager m_PageInfoManager;
    std::vector<CPageInfo> m_PageLayouts;
    int m_nScoreParts = 1;
    int m_bAllParts = 0;
};

} // namespace nv
