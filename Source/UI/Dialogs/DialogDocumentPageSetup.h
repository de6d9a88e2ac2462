// The document page setup dialog: how the pages of a part take their page templates (the layout type), the paper
// and orientation, and which named layout serves as front, main, left and right page. It works on a copy of the
// part's template manager; the caller applies that copy after OK or Apply. Unshown, it centres recognised pages
// on the paper (AutoCenterOnPage).
//
// Combo entries and list rows are found by their text: a layout by its description, a paper, an orientation or a
// layout type by the text of its string, so a translated interface finds them the same way.
//
// The user's list of named layouts lives in "pages.nvp" in the folder "Pages" of the user directory: the string "VER
// 008", a one-byte count and that many page template records, written with the ENF primitives but without an ENF
// header. A missing, foreign or damaged file gives the 24 built-in layouts; the file is rewritten when the dialog is
// confirmed.
#pragma once

#include "Source/Mac/MacMFC/CDialog.h"
#include "Source/Mac/MacMFC/Controls/Controls.h"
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

    // Control ids.
    enum : int {
        kIdLayoutType = 2038,
        kIdPaperType = 2036,
        kIdOrientation = 2055,
        kIdAdd = 2060,
        kIdEdit = 2061,
        kIdRemove = 2062,
        kIdLayoutGroup = 2063,
        kIdAvailableGroup = 2065,
        kIdPaperGroup = 2064,
        kIdPageLayoutGroup = 2066,
        kIdFrontLabel = 2067,
        kIdMainLabel = 2068,
        kIdLeftLabel = 2071,
        kIdRightLabel = 2072,
        kIdFront = 2069,
        kIdMain = 2049,
        kIdLeft = 2070,
        kIdRight = 2073,
        kIdLayouts = 2056,
        kIdOrientationGroup = 2074,
        kIdAllParts = 1158,
        kIdApply = 3,
        kIdFormatScore = 2187,
    };
    // The Format Score command, which the dialog's button starts after closing.
    static constexpr unsigned kCmdFormatScore = 32947;
    // Hidden application setting that takes the paper combo's position at each change.
    static constexpr unsigned kSettingLastPaperIndex = 1536;

    explicit CDialogDocumentPageSetup(CWnd* pParent);

    bool OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* pDX) override;

    // The handlers of the combos, the list and the buttons.
    void OnCbnSelchangeDocumentLayout();
    void OnCbnSelchangecmbdocumentorientation();
    void OnCbnSelchangecmbdocumentdimensions();
    void OnBnClickedbtnaddpagelayout();
    void OnBnClickedbtneditpagelayout();
    void OnBnClickedbtnremovepagelayout();
    void OnLbnSelchangelstlayouts();
    void OnBnClickedApply();
    void OnBnClickedFormatScore();
    void OnFitToPage();

    // Selects "Center on Page" and the orientation of the first page's shape, then confirms. 1.
    int AutoCenterOnPage();

    void InitLabels();
    void InitDocumentLayoutCombo();
    void InitPageTypesCombo();
    void InitPageOrientationCombo();
    // Selects the entry of the code's text; the selection stays when there is none.
    void SetPageTypeCombo(int paperType);
    void SetPageOrientationCombo(int orientation);
    void ShowHidePageLayoutsCombos();
    // The list and the four page combos: the layouts of the chosen paper and orientation.
    void FillListAndPageCombos();
    void LoadCurrentPageInfos();
    // Edit and Remove are for custom layouts: any entry under Custom paper, else the entries after the
    // four built-in ones.
    void UpdateButtons();
    // Takes the choices of the combos into the manager.
    void SaveCurrentPageInfos();

    // The first layout with the description, or null.
    CPageInfo* FindPageInfoByDescr(const CString& description);
    // The index of the first combo entry showing the template's description; the entry count when none does.
    static int FindDescrByPageInfo(CComboBox* pCombo, const CPageInfo& info);
    // Selects the first entry with the text, else entry 0 (nothing for an empty combo).
    static void SetComboText(CComboBox& combo, const CString& text);
    // Unreachable from the form; kept for a caller inside the dialog.
    static void SetPageCombo(CComboBox* pCombo, const CPageInfo& info);
    void SetupPageInfoManager();
    int FindPageOrientation() const;
    int FindPageSize() const;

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
    CComboBox m_cmbLayoutType;
    CComboBox m_cmbPaperType;
    CComboBox m_cmbOrientation;
    CButton m_btnAdd;
    CButton m_btnEdit;
    CButton m_btnRemove;
    CStatic m_grpLayoutType;
    CStatic m_grpAvailable;
    CStatic m_grpPaperType;
    CStatic m_grpPageLayout;
    CStatic m_lblFront;
    CStatic m_lblMain;
    CStatic m_lblLeft;
    CStatic m_lblRight;
    CComboBox m_cmbFront;
    CComboBox m_cmbMain;
    CComboBox m_cmbLeft;
    CComboBox m_cmbRight;
    CListBox m_lstLayouts;
    int m_bAllParts = 0;
    CStatic m_grpOrientation;

private:
    // The text a combo shows; empty without a selection.
    static CString SelectedText(const CComboBox& combo);
    // The code the paper (orientation, layout type) combo's text names; -1 for none.
    int SelectedPaperType() const;
    int SelectedOrientation() const;
    int SelectedLayoutType() const;
    // Runs the page template editor over the layout (a new one first sized by its paper and orientation); true
    // for OK, with the name typed taken into it.
    static bool EditLayout(CPageInfo& info, bool bNewLayout);
    // Shows or hides a control and its label.
    void ShowControl(CWnd& wnd, bool show);
};

} // namespace nv
