// The properties of one staff of a part: shown or hidden, its kind (five-line staff, guitar tablature or
// percussion staff of one to five lines) with its tuning or percussion map, the clicked line's line spacing, the
// measures per line, and the range of staves and lines all of that goes to. The dialog only collects the choices;
// its opener reads the members back after OK and makes the changes as one undo step.
#pragma once

#include "Source/Mac/MacMFC/CDialog.h"
#include "Source/Mac/MacMFC/Controls/Controls.h"
#include "Source/Score/DrumSet.h"
#include "Source/UI/Dialogs/CustTabTemplates.h"

#include <cstdint>

namespace nv {

class CStaffPropDlg : public CDialog {
    Q_OBJECT
    DECLARE_DYNAMIC(CStaffPropDlg)
public:
    static constexpr unsigned kTemplateId = 314;
    // The dialog's answer when the user asks for the line and staff spacing dialog instead.
    static constexpr int kResultOpenSpacing = 2014;

    static constexpr int kIdVisibility = 1158;
    static constexpr int kIdHideStaff = 1179;
    static constexpr int kIdShowStaff = 1180;
    static constexpr int kIdLineSpacing = 1182;
    static constexpr int kIdNumMeasures = 1185;
    static constexpr int kIdNumMeasuresSpin = 1168;
    static constexpr int kIdSetNumMeasures = 2008;
    static constexpr int kIdApplyType = 2009;
    static constexpr int kIdDrumSet = 2012;
    static constexpr int kIdCustomTab = 2013;
    static constexpr int kIdOpenSpacing = 2014;
    static constexpr int kIdStaffType = 2047;
    static constexpr int kIdApplyTo = 2053;
    static constexpr int kIdPartName = 2054;
    static constexpr int kIdConvertFingerings = 2179;

    // Asked before a staff is hidden unless the user silenced the question.
    static constexpr unsigned kSettingHideWarning = 1063;
    static constexpr int kMinMeasures = 1;
    static constexpr int kMaxMeasures = 20;

    // One staff kind of the staff-type list. The first-line position counts half line distances, 32768 being the
    // first line of a five-line staff; bit n of the mask hides line n.
    struct StaffTypeData {
        enum type : int { normal = 0, percussion = 1, tablature = 2 };
        int m_nLines;
        int m_nFirstLinePos;
        unsigned m_nHiddenMask;
        type m_nType;
    };
    static constexpr int kStaffTypes = 10;
    // The row whose strings come from the custom tuning.
    static constexpr int kCustomTabRow = 4;
    static const StaffTypeData StaffTypes[kStaffTypes];

    // The scopes of the "Apply to:" list.
    enum ApplyTo : int { kAllParts = 0, kEntirePart = 1, kSystemPlus = 2, kCurrentSystem = 3 };

    explicit CStaffPropDlg(CWnd* pParent = nullptr);

    // Selects the first row equal to the four values; false, keeping the row, when none is.
    bool SetType(int lines, int firstLinePos, unsigned int hiddenMask, StaffTypeData::type kind);
    void GetType(int& lines, int& firstLinePos, unsigned int& hiddenMask, StaffTypeData::type& kind) const;

    void DoDataExchange(CDataExchange* pDX) override;
    bool OnInitDialog() override;
    void OnOK() override;

    virtual void OnVisibility();
    virtual void OnSpacing();
    virtual void OnNumMeasures();
    virtual void OnStaffType();
    virtual void OnSelchangeApplyto();
    virtual void OnSelChangeStaffType();
    virtual void OnShowStaff();
    virtual void OnHideStaff();
    virtual void OnDrumSet();
    virtual void OnCustomTab();
    virtual void OnOpenSpacing();

    CString m_strPartName;
    int m_nNumMeasures = 0;
    int m_nApplyTo = kEntirePart;
    int m_bVisibility = 0;
    int m_bLineSpacing = 0;
    int m_bNumMeasures = 0;
    int m_bShowStaff = 0;
    int m_bDrumSetChanged = 0;
    int m_bApplyType = 0;
    int m_bConvertFingerings = 1;
    int m_nStaffType = 0;
    bool m_bHasLineStaff = false;
    bool m_bApplyToTouched = false;
    bool m_bWasTablature = false;
    CDrumSet m_DrumSet;
    CCustTabDlgData m_CustTab;

    CEdit m_editNumMeasures;
    CSpinButtonCtrl m_spinNumMeasures;
    CButton m_btnDrumSet;
    CButton m_btnCustomTab;
    CComboBox m_cmbStaffType;

private:
    // Check boxes and radio buttons are reached by id: their wrappers are of their own kinds.
    void EnableControl(int id, bool enable);
    void EnableItems();
    // Read the controls, set the enabled states, write the controls; false when the reading failed.
    bool Refresh();
    // The row the staff-type list shows, or the member's row before the list exists.
    const StaffTypeData& SelectedType() const;
};

} // namespace nv
