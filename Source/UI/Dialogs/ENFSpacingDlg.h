// The vertical spacing of one line of music at a time: each staff row's top, bottom and staff-line distance, and
// the line's distance to the next line and its top offset. Every change goes to the score at once, and the changes
// made on one line are one undo step "Change spacing"; the line's settings can be copied to the following lines
// or to every line of the part.
#pragma once

#include "Source/Mac/MacMFC/Controls/ScrollListBox.h"
#include "Source/Mac/MacMFC/Geometry.h"
#include "Source/Mac/MacMFC/WeakPtr.h"
#include "Source/UI/Dialogs/EMFDialog.h"

namespace nv {

class CScoreOperator;

class CENFSpacingDlg : public CEMFPrevNextDialog {
    Q_OBJECT
public:
    static constexpr unsigned kTemplateId = 312;
    static constexpr unsigned kChangeSpacingName = 44114;
    // Application setting: distances are shown in millimetres when non-zero, else in tenths of an inch.
    static constexpr unsigned kSettingUnits = 48;

    static constexpr int kIdList = 1120;
    static constexpr int kIdTopDistanceWidget = 1113;
    static constexpr int kIdBottomDistanceWidget = 1114;
    static constexpr int kIdLineDistanceWidget = 1115;
    static constexpr int kIdTopDistance = 1152;
    static constexpr int kIdBottomDistance = 1153;
    static constexpr int kIdLineDistance = 1154;
    static constexpr int kIdSystemSpacing = 1155;
    static constexpr int kIdTopOffset = 1156;
    static constexpr int kIdTopDistanceSpin = 2061;
    static constexpr int kIdBottomDistanceSpin = 2062;
    static constexpr int kIdLineDistanceSpin = 2063;
    static constexpr int kIdSystemSpacingSpin = 2064;
    static constexpr int kIdTopOffsetSpin = 2065;
    static constexpr int kIdCopyScope = 1138;
    static constexpr int kIdCopy = 1028;

    static constexpr int kTabStops = 6;
    static int m_anTabStops[kTabStops];

    explicit CENFSpacingDlg(CWnd* pParent = nullptr);
    ~CENFSpacingDlg() override;

    // A layout length in the display unit of setting 48, and back (truncated toward zero).
    static double ToDisplay(int layout);
    static int ToLayout(double display);

    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnLButtonDown(unsigned nFlags, CPoint point) override;
    void DoDataExchange(CDataExchange* pDX) override;
    bool PreChangePrevNext() override;
    bool PreChangePrevNextWithAsk() override;
    void PostChangePrevNext() override;
    virtual void OnChangeDist();
    virtual void OnChangeSysSpacing();
    virtual void OnCopyTo();
    virtual void OnRangeDeltaPos(unsigned id);

    CScrollListBox m_list;
    CPoint m_ptCurrentCell{0, 0};
    double m_dTopOffset = 0;
    double m_dTopDistance = 10.0;
    double m_dBottomDistance = 10.0;
    double m_dLineDistance = 10.0;
    double m_dSystemSpacing = 0;
    int m_nEditedRow = -1;
    int m_nCopyScope = 1;
    CScoreOperator* m_pOperator = nullptr;
    bool m_bInitialized = false;

    // Whether one of the three in-place editors is showing.
    bool IsEditorVisible() const;

private:
    struct CForm;
    class NVQtSpacingDialog;

    void DisplaySystem();
    void SetupSpins();
    void TryToBeginListEdit(CPoint listPoint);
    void FinishEditMode();
    void Apply(bool fromHere);
    void ApplyToPart();
    void AdjustTabStops();

    CForm* m_pForm = nullptr;
    WeakPtrFactory<CENFSpacingDlg> m_weakFactory{this};
};

} // namespace nv
