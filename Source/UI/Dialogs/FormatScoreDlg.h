// The choices of Format Score for the current part: a scale for the whole score (with the optimal scale the
// caller worked out), measures per line, the indent of the first line, the spacing over and below staves and
// between lines, and whether every bar is spaced again. The dialog only holds values; the caller fills them,
// shows the dialog or drives it unshown, and applies the result. "Fit to page" hands control back to the caller.
#pragma once

#include "Source/Mac/MacMFC/CDialog.h"
#include "Source/Mac/MacMFC/CString.h"
#include "Source/Mac/MacMFC/Controls/Controls.h"
#include "Source/Score/Pagging/ScoreDialogs.h"

namespace nv {

class CFormatScoreDlg : public CDialog, public CFormatScoreValues {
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

    // The values it shows and hands back are those of CFormatScoreValues, which it is.

    CSpinButtonCtrl m_MeasuresSpin;
    CSpinButtonCtrl m_ScaleSpin;

private:
    bool m_bInitialised = false;
};

} // namespace nv
