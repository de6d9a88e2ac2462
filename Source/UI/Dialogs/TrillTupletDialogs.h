// The properties of a trill (how many alternating subnotes playback gives it per quarter note, with five
// examples) and of a tuplet (its two numbers, and how its number and its symbol show).
#pragma once

#include "Source/Mac/MacMFC/CDialog.h"
#include "Source/Mac/MacMFC/Controls/Controls.h"

namespace nv {

class CTrillPropDlg : public CDialog {
    Q_OBJECT
    DECLARE_DYNAMIC(CTrillPropDlg)
public:
    static constexpr unsigned kTemplateId = 277;
    static constexpr int kIdSlider = 1156;
    static constexpr int kIdLevel = 1185;
    static constexpr int kIdLevelLabel = 1186;
    static constexpr int kIdApplyToLib = 1178;
    static constexpr int kIdApplyToAll = 1182;
    static constexpr int kIdFirstExample = 2101;
    static constexpr int kIdDefault = 1164;
    static constexpr int kIdResetDefaults = 1165;
    // Hidden setting: the level of new trills.
    static constexpr unsigned kDefaultSetting = 1030;
    static constexpr int kFactoryDefault = 8;
    static constexpr int kMinLevel = 1;
    static constexpr int kMaxLevel = 32;

    explicit CTrillPropDlg(CWnd* pParent = nullptr);
    bool OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnHScroll(unsigned nSBCode, unsigned nPos, CScrollBar* pScrollBar) override;
    void OnDefault();
    void OnResetdefaults();
    // The subnote counts of a whole, half, quarter, eighth and 16th note at the level.
    void SetupExamples();
    // After the slider moved: the number follows it and the examples are computed again.
    void UpdateValues();
    // A level typed into the number field.
    void OnLevelEdited(int value);

    int m_nLevel = 4;
    int m_nLevelEdit = 4;
    int m_anExamples[5] = {};
    CSliderCtrl m_Slider;
    int m_bApplyToLib = 0;
    int m_bApplyToAllTrills = 0;
};

class CTupletPropertiesDlg : public CDialog {
    Q_OBJECT
    DECLARE_DYNAMIC(CTupletPropertiesDlg)
public:
    static constexpr unsigned kTemplateId = 353;
    static constexpr int kIdDivision = 1185;
    static constexpr int kIdValue = 1162;
    static constexpr int kIdDivisionSpin = 1168;
    static constexpr int kIdValueSpin = 1170;
    static constexpr int kIdHideValue = 1158;
    static constexpr int kIdValueScope = 2036;
    static constexpr int kIdHideSymbol = 1182;
    static constexpr int kIdSymbolScope = 2037;

    explicit CTupletPropertiesDlg(CWnd* pParent = nullptr);
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    int m_nDivision = 0;
    int m_nValue = 0;
    CSpinButtonCtrl m_DivisionSpin;
    CSpinButtonCtrl m_ValueSpin;
    int m_bHideValue = 0;
    int m_nValueScope = 0;
    int m_bHideSymbol = 0;
    int m_nSymbolScope = 0;
};

} // namespace nv
