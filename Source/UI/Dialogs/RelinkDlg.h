// Which staves of the part the rows of one line of music belong to: every staff of the part is listed with a
// check box, checked for the staves the line shows; the user checks as many as the line has rows and applies, and
// the line's measures move onto the checked staves in order. "Merge with" joins the line with the previous or the
// next line instead of moving there. Each apply and each merge is one undo step.
#pragma once

#include "Source/Mac/MacMFC/Controls/ScrollListBox.h"
#include "Source/Mac/MacMFC/WeakPtr.h"
#include "Source/UI/Dialogs/EMFDialog.h"

#include <vector>

namespace nv {

class CRelinkDlg : public CEMFPrevNextDialog {
    Q_OBJECT
public:
    static constexpr unsigned kTemplateId = 183;
    static constexpr unsigned kRelinkName = 44102;
    static constexpr unsigned kMergeName = 44101;
    static constexpr unsigned kTooFewChecked = 78;
    static constexpr unsigned kTooManyChecked = 79;
    static constexpr int kIdMerge = 1165;
    static constexpr int kIdList = 1120;
    static constexpr int kIdScrollBar = 1168;
    static constexpr int kIdScope = 1136;
    static constexpr int kIdApply = 1028;
    static constexpr int kIdFirstCheck = 1040;

    static int m_anTabStops[2];

    explicit CRelinkDlg(CWnd* pParent = nullptr);
    ~CRelinkDlg() override;

    bool OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* pDX) override;
    CString FormatItemString(int nRow) override;
    void OnPrevPart() override;
    void OnPrevPage() override;
    void OnPrevSystem() override;
    void OnNextSystem() override;
    void OnNextPage() override;
    void OnNextPart() override;
    bool PreChangePrevNext() override;
    void PostChangePrevNext() override;
    void OnApply() override;
    virtual void OnRangePartCheck(unsigned id);
    // The handlers of the string combo box and its edit, which this form never shows: they have nothing to act
    // on.
    virtual void OnSetFocusScopeCombo() {}
    virtual void OnSelChangeStringCombo() {}
    virtual void OnEditChangeStringCombo() {}

    // Moves the line's measures onto the checked staves, one undo step; false (with the message why) when the
    // number of checked staves is not the number of rows.
    bool Apply();
    void InitData();

    CButton m_btnMerge;
    CCheckScrollListBox m_list;
    int m_nScope = -1;
    int m_nRows = 0;
    int m_nStaffs = 0;
    // Per staff of the part, by master index: 1 when checked.
    std::vector<int> m_anChecks;
    int m_nChecked = 0;

private:
    struct CForm;
    bool IsMergeChecked() const;
    // The neighbour merge of the current line, one undo step that is taken back when a bar refuses.
    void Merge(bool withPrevious);
    void AdjustTabStops();

    CForm* m_pForm = nullptr;
    WeakPtrFactory<CRelinkDlg> m_weakFactory{this};
};

} // namespace nv
