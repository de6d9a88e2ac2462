// The properties of one note or rest: its value and dots, the note-head shape, the half-beam direction of a beamed
// stem, the accidentals of a turn or mordent, and how four marks (staccato, tenuto, fermata, accents) play, each
// on a tab page of its own. The dialog changes no score; only the marks' stored defaults are written by it.
#pragma once

#include "Source/Mac/MacMFC/CDialog.h"
#include "Source/Mac/MacMFC/CString.h"

namespace nv {

class CDurationChunk;
class CNoteChunk;
class CStemChunk;

class CStemPropDlg : public CDialog {
    Q_OBJECT
    DECLARE_DYNAMIC(CStemPropDlg)
public:
    static constexpr unsigned kTemplateId = 298;
    static constexpr int kIdTab = 2007;
    static constexpr int kIdInfo = 2017;
    static constexpr int kIdSlider = 1156;
    static constexpr int kIdValue = 1185;
    static constexpr int kIdPercent = 2018;
    static constexpr int kIdDontUse = 2013;
    static constexpr int kIdApplyAll = 2014;
    static constexpr int kIdFutureFiles = 2015;
    static constexpr int kIdResetDefaults = 2016;
    static constexpr int kIdBackToDefault = 2012;
    static constexpr int kIdNoteHead = 2036;
    static constexpr int kIdHalfBeam = 2037;
    static constexpr int kIdDuration = 2038;
    static constexpr int kIdDots = 2039;
    static constexpr int kIdUpAccid = 2040;
    static constexpr int kIdDownAccid = 2041;
    static constexpr int kIdAllSimilar = 1158;
    static constexpr int kIdSelected = 1182;
    static constexpr int kIdNoteHeadGroup = 2091;
    static constexpr int kIdHalfBeamLabel = 2092;
    static constexpr int kIdOrnamentGroup = 2095;
    static constexpr int kIdUpLabel = 2096;
    static constexpr int kIdDownLabel = 2097;
    // Page kinds.
    enum : int { kStaccato = 0, kTenuto = 1, kFermata = 2, kAccent = 3, kMaxPages = 4 };

    explicit CStemPropDlg(CWnd* pParent = nullptr);

    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

    // The flag of the first page of the kind: column 0 "Don't use", 1 apply to all, 2 for future files; 0 when
    // no page has that kind.
    int GetBoolValue(int kind, int column) const;
    bool ApplyAnyToAll() const;
    // Accidental codes and the rows of the ornament lists: 1 sharp, 2 flat, 3 natural, else none.
    static unsigned char NumToAccid(int row);
    static int AccidToNum(unsigned char accidental);

    void EnableAllControlls(int enable);
    void DisableItems();
    void UpdateSliderValue();
    void SetActualPage(int page);
    void UpdateControlVaribles();
    void OnTcnSelchangeTab2();
    void OnHScroll(unsigned nSBCode, unsigned nPos, CScrollBar* pScrollBar) override;
    void OnValueChanged(int value);
    void OnBnClickedBackToDefault();
    void OnBnClickedResetDefaults();
    void OnBnClickedDontuse();

    // Set by the opener.
    CDurationChunk* m_pDuration = nullptr;
    CStemChunk* m_pStem = nullptr;
    CNoteChunk* m_pNote = nullptr;
    int m_nNoteHead = 0;
    int m_nHalfBeam = 0;
    // Filled by the dialog.
    int m_nDuration = 0;
    int m_nDots = 0;
    int m_nUpAccid = 0;
    int m_nDownAccid = 0;
    int m_bAllSimilar = 0;
    int m_bSelected = 0;
    int m_bHasStaccato = 0;
    int m_bHasTenuto = 0;
    int m_bHasFermata = 0;
    int m_bHasAccent = 0;
    unsigned char m_nStaccato = 0;
    unsigned char m_nTenuto = 0;
    unsigned char m_nFermata = 0;
    unsigned char m_nAccent = 0;
    // The page content.
    CString m_strInfo;
    int m_nSliderPos = 0;
    int m_nValue = 0;
    int m_bDontUse = 0;
    int m_bApplyAll = 0;
    int m_bFutureFiles = 0;
    CString m_strOrnament;
    int m_bBeamed = 0;

    struct CPage {
        int kind = 0;
        int value = 0;
        int minimum = 0;
        int maximum = 0;
        unsigned char dontUse = 0;
        unsigned char applyAll = 0;
        unsigned char futureFiles = 0;
    };
    CPage m_Pages[kMaxPages];
    int m_nPageCount = 0;
    int m_nCurPage = -1;

private:
    void AddPage(int kind, unsigned char valueByte);
    bool HasMark(int kind) const;
    void ShowItem(int id, bool show);
    void EnableItem(int id, bool enable);
    void SetButtonText(int id, const CString& text);
    // What the dialog opened with: a list left without a row hands it back.
    int m_nOpenedDuration = 0;
    int m_nOpenedDots = 0;
};

} // namespace nv
