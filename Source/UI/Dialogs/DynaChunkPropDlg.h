// One or two whole numbers of a symbol (a start and an end value, each a slider with a number beside it), an
// optional None state, the symbol's uncommon name, and where the result goes: this symbol or all of its kind,
// the defaults for new symbols, a return to the factory defaults. Slurs, crescendo words, hairpins, dynamic
// marks, tempo lines and tempo marks share it; the caller fills and reads the members, the dialog knows no symbol.
#pragma once

#include "Source/Mac/MacMFC/CDialog.h"
#include "Source/Mac/MacMFC/CString.h"
#include "Source/Mac/MacMFC/Controls/Controls.h"

namespace nv {

class CDynaChunkPropDlg : public CDialog {
    Q_OBJECT
    DECLARE_DYNAMIC(CDynaChunkPropDlg)
public:
    static constexpr unsigned kTemplateId = 270;
    static constexpr int kIdNone = 1197;
    static constexpr int kIdEndEdit = 1163;
    static constexpr int kIdStartEdit = 1162;
    static constexpr int kIdEndSlider = 1157;
    static constexpr int kIdStartSlider = 1156;
    static constexpr int kIdApplyToAll = 1158;
    static constexpr int kIdStartLabel = 1159;
    static constexpr int kIdEndLabel = 1160;
    static constexpr int kIdApplyToLib = 1178;
    static constexpr int kIdUncommonName = 1185;
    static constexpr int kIdUncommonLabel = 2075;
    static constexpr int kIdUncommonHint = 2076;
    static constexpr int kIdResetDefaults = 1165;
    static constexpr int kIdDefault = 1164;

    explicit CDynaChunkPropDlg(CWnd* pParent = nullptr);

    bool OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnHScroll(unsigned nSBCode, unsigned nPos, CScrollBar* pScrollBar) override;
    virtual void OnDefault();
    virtual void OnResetDefaults();
    virtual void OnNone();
    // The linking rule after the slider `id` moved.
    void UpdateValues(unsigned id);
    // The linking rule after a number was typed into a field and completed (Return, or leaving the field).
    void OnStartEditChanged(int value);
    void OnEndEditChanged(int value);

    CEdit m_editEnd;
    CEdit m_editStart;
    CSliderCtrl m_sliderEnd;
    CSliderCtrl m_sliderStart;
    int m_bApplyToAll = 0;
    CString m_strStartLabel;
    CString m_strEndLabel;
    int m_bApplyToLib = 0;
    int m_bNone = 0;
    bool m_bShowApplyToAll = true;
    bool m_bShowApplyToLib = true;
    bool m_bShowResetDefaults = true;
    CString m_strTitle;
    CString m_strApplyToAllText;
    CString m_strNoneText;
    bool m_bFalling = false;
    bool m_bRising = false;
    int m_nMax = 100;
    int m_nMin = 0;
    int m_nDefaultStart = 0;
    int m_nDefaultEnd = 0;
    int m_nFactoryStart = 0;
    int m_nFactoryEnd = 0;
    bool m_bDefaultsReset = false;
    bool m_bHideStart = false;
    bool m_bHideEnd = false;
    bool m_bHideNone = true;
    bool m_bDefaultNone = false;
    bool m_bFactoryNone = false;
    bool m_bShowUncommonName = false;
    bool m_bShowPercent = false;
    int m_nStart = 0;
    int m_nEnd = 0;
    int m_nStartEdit = 0;
    int m_nEndEdit = 0;
    CEdit m_editUncommonName;
    CString m_strUncommonName;
    CStatic m_stUncommonLabel;
    CStatic m_stUncommonHint;

private:
    // Applies the rule to the members after one value moved: the end (true) or the start.
    void KeepOrder(bool endMoved);
    void ShowItem(const char* name, bool show);
    void SetButtonText(const char* name, const CString& text);
};

} // namespace nv
