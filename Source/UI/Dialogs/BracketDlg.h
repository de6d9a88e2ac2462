// How the staves of one part are grouped: brace groups, grand-staff groups and barline groups. The dialog edits a
// working copy of the part's bracketing flags (the caller's CBracketingInfo), keeps the groups consistent, can
// derive the barline groups from the other two, and refuses OK while a group is broken; the caller writes the
// flags back after OK.
#pragma once

#include "Source/Mac/MacMFC/CDialog.h"
#include "Source/Mac/MacMFC/Controls/Controls.h"
#include "Source/Mac/MacMFC/Geometry.h"

namespace nv {

class CBracketingInfo;
class CDC;

// Checks the brace and grand-staff groups from the top staff down. Without repair: the index of the first staff
// with a fault, or -1. With repair every fault is mended and the index of the last one found is returned (-1 for
// none).
int Bracket_VerifyBrackets(CBracketingInfo* info, int repair);

// Draws one group field of one list row as a band: open between the staves of a group, closed at its ends.
class CBracketDrawer {
public:
    CBracketDrawer();
    // False, drawing nothing, for the codes that are not a place in a group (0, 2, 4, 6).
    bool DoDrawing();

    CDC* m_pDC;
    CRect m_rcRow;
    CRect m_rcBox;
    COLORREF m_crColor;
    int m_nCode;
};

class CBracketDlg : public CDialog {
    Q_OBJECT
    DECLARE_DYNAMIC(CBracketDlg)
public:
    static constexpr unsigned kTemplateId = 190;
    static constexpr int kIdList = 1120;
    static constexpr int kIdBraceSet = 1024;
    static constexpr int kIdBraceClear = 1025;
    static constexpr int kIdClearSelected = 1026;
    static constexpr int kIdBarlineSet = 1027;
    static constexpr int kIdBarlineClear = 1028;
    static constexpr int kIdGrandStaffSet = 1029;
    static constexpr int kIdGrandStaffClear = 1030;
    static constexpr int kIdGroupsCorrection = 1040;
    static constexpr int kIdByBrackets = 1041;
    static constexpr unsigned kErrorAtPart = 118;
    static constexpr int kRowHeight = 24;
    // The low bits of each group field.
    enum Kind : unsigned { kBarline = 1, kBrace = 16, kGrandStaff = 256, kAllButBarlines = 0 };

    CBracketDlg(CBracketingInfo* info, CWnd* pParent = nullptr);

    bool OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnMeasureItem(int nIDCtl, MEASUREITEMSTRUCT* lpMeasureItemStruct) override;
    void OnDrawItem(int nIDCtl, DRAWITEMSTRUCT* lpDrawItemStruct) override;
    virtual void OnGrandStaff();
    virtual void OnBrace();
    virtual void OnBarline();
    virtual void OnClear();
    virtual void OnAutoVerify();
    virtual void OnBreakBarlineByBracket();
    virtual void OnBreakBarlineByStaff();
    virtual void OnSelChangeList();
    virtual void OnClearBarline();
    virtual void OnClearBrace();
    virtual void OnClearGrndStaff();

    // Sets or clears a group of the kind over the selected rows, then keeps the groups consistent.
    void ModifyBrackets(unsigned kind, bool fromSelection, bool set);
    // The barline groups follow the brace and grand-staff groups.
    void BreakBarlines();
    // Completes runs of barline members into groups; a staff outside every run is a group of its own.
    void VerifyBarlines();
    // OK's check: false, with the faulty row selected and the message shown, while a group is broken.
    bool VerifyBrackets(int repair);

    CBracketingInfo* m_pInfo;
    CListBox m_list;

private:
    void GrayOut();
    bool IsChecked(int id) const;
    void Repaint();
};

} // namespace nv
