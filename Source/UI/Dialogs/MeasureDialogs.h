// Three small dialogs over symbols that hang on a barline or a chord: the measure properties of the barline that
// ends a bar, the endings an alternative-ending bracket stands for, and how much of a chord's duration its
// arpeggio takes. None changes the score; the arpeggio's defaults are kept by the dialog itself.
#pragma once

#include "Source/Mac/MacMFC/CDialog.h"

namespace nv {

class CBarlinePropertiesDlg : public CDialog {
    Q_OBJECT
    DECLARE_DYNAMIC(CBarlinePropertiesDlg)
public:
    static constexpr unsigned kTemplateId = 342;
    static constexpr int kIdPlayback = 2036;
    static constexpr int kIdPageLayout = 2037;
    static constexpr int kIdInvisible = 1158;
    static constexpr int kIdSplit = 1182;
    static constexpr int kIdRepeat = 2047;
    static constexpr int kIdPlaybackLabel = 2092;
    static constexpr int kIdPlaybackHint = 2093;
    static constexpr int kIdRepeatLabel = 2091;
    static constexpr int kRepeatRows = 7;

    explicit CBarlinePropertiesDlg(CWnd* pParent = nullptr);
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

    int m_nPlayback = 0;
    int m_nPageLayout = 0;
    int m_bInvisible = 0;
    int m_bSplitSystems = 0;
    int m_bCanSplit = 1;
    int m_bCanRepeat = 0;
    int m_bCanPlayback = 1;
    int m_nRepeatIndex = 0;

private:
    // What the lists opened with: a list left without a row hands its value back.
    int m_nOpenedRepeatIndex = 0;
    int m_nOpenedPlayback = 0;
    int m_nOpenedPageLayout = 0;
};

class CAltEndRepDlg : public CDialog {
    Q_OBJECT
    DECLARE_DYNAMIC(CAltEndRepDlg)
public:
    static constexpr unsigned kTemplateId = 215;
    // Ending n is the check box 1039 + n.
    static constexpr int kIdFirstEnding = 1040;
    static constexpr int kEndings = 8;

    explicit CAltEndRepDlg(CWnd* pParent = nullptr);
    void DoDataExchange(CDataExchange* pDX) override;

    // Bit i: ending i + 1.
    unsigned m_nEndings = 0;
};

class CArpeggioPropDlg : public CDialog {
    Q_OBJECT
    DECLARE_DYNAMIC(CArpeggioPropDlg)
public:
    static constexpr unsigned kTemplateId = 340;
    static constexpr int kIdSlider = 1156;
    static constexpr int kIdApplyAll = 1158;
    static constexpr int kIdFutureFiles = 1178;
    static constexpr int kIdDefault = 1164;
    static constexpr int kIdResetDefaults = 1165;
    // Hidden setting: the played duration of new arpeggios.
    static constexpr unsigned kDefaultSetting = 1062;
    static constexpr int kFactoryDefault = 32;

    explicit CArpeggioPropDlg(CWnd* pParent = nullptr);
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    // The slider position of a stored value: 0, 32, 64, 96, 128 are positions 0 to 4, anything else the middle.
    void SetValue(int value);
    // The stored value of the position.
    int GetValue() const;
    void OnDefault();
    void OnResetDefaults();

    int m_nPosition = 0;
    int m_bApplyAll = 0;
    int m_bFutureFiles = 0;

private:
    static int PositionOf(int value);
};

} // namespace nv
