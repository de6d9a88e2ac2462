// The choices of Format Score for the current part: a scale for the whole score (with the optimal scale the
// caller worked out), measures per line, the indent of the first line, the spacing over and below staves and
// between lines, and whether every bar is spaced again. The dialog only holds values; the caller fills them,
// shows the dialog or drives it unshown, and applies the result. "Fit to page" hands control back to the caller.
#pragma once

#include "Source/Mac/MacMFC/CDialog.h"
#include "Source/Mac/MacMFC/CString.h"
#include "Source/Mac/MacMFC/Controls/Controls.h"

namespace nv {

class CFormatScoreDlg : public CDialog {
    Q_OBJECT
    DECLARE_DYNAMIC(CFormatScoreDlg)
public:
    static constexpr unsigned kTemplateId = 346;
    static constexpr int kEndFitToPage = 10;
    static constexpr int kIdMeasuresEdit = 1185;
    static constexpr int kIdScaleEdit = 1186;
    static constexpr int kIdMeasuresSpin = 1168;
    static constexpr int kIdScaleSpin = 1169;
    static constexpr int kIdIndent = 1162;
    static constexpr int kIdOverStaff = 1163;
    static constexpr int kIdBelowStaff = 1164;
    static constexpr int kIdBetweenSystems = 1165;
    static constexpr int kIdScaleCheck = 2010;
    static constexpr int kIdFindOptimal = 2012;
    static constexpr int kIdMeasuresCheck = 1158;
    static constexpr int kIdIndentsCheck = 2008;
    static constexpr int kIdSpacingCheck = 2009;
    static constexpr int kIdPunctuationCheck = 1182;
    static constexpr int kIdOpenPageSetup = 2191;
    static constexpr int kIdPercent = 2128;

    explicit CFormatScoreDlg(CWnd* pParent = nullptr);

    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    // A length whose layout units would not fit is refused: the dialog stays open.
    void OnOK() override;
    virtual void OnChecksChanged();
    virtual void OnScaleOptimal();
    void OnFitToPage();
    // Each option's controls are enabled exactly while its box is checked.
    void EnableItems();
    // Checks "Scale entire score" and clicks "Find Optimal", as the user would.
    void AutoOptimalScale();

    int m_nMeasures = 0;
    int m_bMeasures = 0;
    int m_bPunctuation = 0;
    int m_bIndents = 0;
    int m_bSpacing = 0;
    int m_bScale = 0;
    CString m_strUnit = "mm";
    double m_dBetweenSystems = 0.0;
    double m_dBelowStaff = 0.0;
    double m_dOverStaff = 0.0;
    double m_dIndent = 0.0;
    int m_nScale = 100;
    int m_nOptimalScale = 100;
    // False when the score has no page with room inside its margins: "Find Optimal" then stays disabled.
    bool m_bHasOptimalScale = true;

    CSpinButtonCtrl m_MeasuresSpin;
    CSpinButtonCtrl m_ScaleSpin;

private:
    bool m_bInitialised = false;
};

} // namespace nv
