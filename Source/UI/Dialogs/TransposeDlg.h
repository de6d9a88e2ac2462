// The Transpose dialog: the kind of transposition (by clef, by key, by pitch), the interval, the target clef or
// key with a preview, the options, the range of measures and the part and voice. CTypePageStore keeps the
// dialog's page between runs in hidden settings; CThumbKey draws the preview.
#pragma once

#include "Source/Mac/MacMFC/CDialog.h"
#include "Source/Mac/MacMFC/Controls/Controls.h"
#include "Source/Score/TransposeNote.h"

namespace nv {

class CMeasure;
class CScoreContext;
class CSelection;
class CTransposeDlg;

// The five-line staff of the preview in the rectangle, filled white; the top line's left end is the origin.
CPoint DrawStaff(CDC* pDC, const CRect& rect);
void DrawClef(CDC* pDC, CPoint origin, ClefType clef, bool active);
void DrawKey(CDC* pDC, CPoint origin, ClefType clef, int key, bool active);

class CThumbKey : public CStatic {
public:
    explicit CThumbKey(CTransposeDlg* pDialog) : m_pDialog(pDialog) {}
    void OnDraw(CDC* pDC) override;

private:
    CTransposeDlg* m_pDialog;
};

class CTypePageStore {
public:
    // Hidden settings of the stored page.
    static constexpr unsigned kOptionsSetting = 784; // 1 enharmonic, 2 adjust stems, 4 symbols, 8 ask, 16 rests
    static constexpr unsigned kTypeSetting = 785;
    static constexpr unsigned kDirectionSetting = 786;
    static constexpr unsigned kHalfStepsSetting = 787;
    static constexpr unsigned kOctavesSetting = 788;
    static constexpr unsigned kStrategySetting = 789;

    CTypePageStore() = default;
    void StoreFromProfile();
    void RestoreToProfile() const;
    void Store(CTransposeDlg& dialog);
    void Restore(CTransposeDlg& dialog) const;

    int m_nType = 1;
    int m_nDirection = 2;
    int m_nHalfSteps = 0;
    int m_nEnharmonic = 0;
    int m_nOctaves = 0;
    int m_nAdjustStems = 0;
    int m_nTransposeSymbols = 1;
    int m_nAskForNewChord = 0;
    int m_nMoveRests = 0;
    int m_nStrategy = 1;
};

class CTransposeDlg : public CDialog {
    Q_OBJECT
public:
    static constexpr unsigned kTemplateId = 156;
    static constexpr int kIdTabs = 2007;
    static constexpr int kIdTypeChange = 1056;
    static constexpr int kIdKeyChange = 1057;
    static constexpr int kIdEnharmonic = 1041;
    static constexpr int kIdAdjustStems = 1042;
    static constexpr int kIdTransposeSymbols = 1043;
    static constexpr int kIdAskForNewChord = 1044;
    static constexpr int kIdMoveRests = 1045;
    static constexpr int kIdMoveNotes = 1040;
    static constexpr int kIdEntire = 1058;
    static constexpr int kIdSelected = 1059;
    static constexpr int kIdMeasure = 1060;
    static constexpr int kIdDirection = 1061;
    static constexpr int kIdDirectionUp = 1062;
    static constexpr int kIdDirectionDown = 1063;
    static constexpr int kIdPreview = 1088;
    static constexpr int kIdMajor = 1089;
    static constexpr int kIdMinor = 1090;
    static constexpr int kIdStrategy = 1136;
    static constexpr int kIdVoice = 1137;
    static constexpr int kIdPart = 1138;
    static constexpr int kIdHalfSteps = 1152;
    static constexpr int kIdOctaves = 1153;
    static constexpr int kIdFrom = 1154;
    static constexpr int kIdThrough = 1155;
    static constexpr int kIdScroll = 1168;
    static constexpr int kIdHalfStepsSpin = 1169;
    static constexpr int kIdOctavesSpin = 1170;
    static constexpr int kIdFromSpin = 1171;
    static constexpr int kIdThroughSpin = 1172;

    CTransposeDlg(CScoreContext* context, CSelection* selection, bool hasSelection);
    ~CTransposeDlg() override;

    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    // Keeps what the controls show (type, direction, key, clef) for after the window has gone.
    void OnOK() override;

    // The key and clef of the first selected measure, else of measure, else of the part's first measure; both
    // are also kept as found. Answers the key.
    int ResetKeyAndClef(CMeasure* measure);
    int GetKey() const;
    void SetKey(int key);
    ClefType GetClef() const;
    void SetClef(ClefType clef);
    EnumTransposeType GetTransposeType() const;
    void SetTransposeType(EnumTransposeType type);
    int GetTransposeDirection();
    void SetTransposeDirection(int direction);
    // The scroll bar's range and position for the type.
    void SetScroll(EnumTransposeType type);
    void SetStaveToActive();
    void SetKeyName();
    void GrayOut();

    void OnChangeRange(int id);
    void OnSelChangeStave();
    void OnChangeType(int id);
    void OnChangeTraDir(int id);
    void OnTraDir();
    void OnTraSymbol();
    // Line and page steps move the bar by one, tracking takes the tracked place.
    void OnVScroll(unsigned nSBCode, unsigned nPos, CScrollBar* pScrollBar) override;
    void OnTcnSelchangeTab();

    // The major and minor names of a key -7..+7.
    static CString MajorKeyName(int key);
    static CString MinorKeyName(int key);
    // The scroll bar's place of a clef type in the clef type, and back.
    static int ClefToScroll(ClefType clef);
    static ClefType ScrollToClef(int position);
    // The dialog that is open, or null.
    static CTransposeDlg* GetActive();

    int m_nRange = 0;
    int m_nFirstMeasure = 1;
    int m_nLastMeasure = 1;
    int m_nStaff = 0;
    int m_nVoice = 0;
    int m_nScoreLastMeasure = 1;
    int m_nScoreFirstMeasure = 1;
    CScoreContext* m_pContext;
    CSelection* m_pSelection;
    int m_nHalfSteps = 0;
    int m_nEnharmonic = 0;
    int m_nOctaves = 0;
    int m_nAdjustStems = 1;
    int m_nTransposeSymbols = 1;
    int m_nMoveRests = 0;
    int m_nAskForNewChord = 0;
    int m_nStrategy = 1;
    ClefType m_eClefFound = ctTreble;
    int m_nKeyFound = 0;
    EnumTransposeType m_eType = ttKey;
    int m_nDirection = 1;
    int m_nKey = 0;
    ClefType m_eClef = ctTreble;
    int m_nKeyRemembered = 0;
    ClefType m_eClefRemembered = ctTreble;
    int m_nStaffForKey = 0;
    int m_nStaffForClef = 1;

private:
    template <class T> T* Widget(const char* name) const;
    bool HasWindow() const;
    void EnableControl(const char* name, bool enable);

    bool m_bHasSelection;
    // The type before a click on the type group, whose values are remembered for the way back.
    EnumTransposeType m_nLastTypeForSwitch = ttKey;
    CThumbKey m_wndPreview;
};

} // namespace nv
