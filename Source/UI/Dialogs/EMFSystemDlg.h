// The System Manager: which staves the current line of a score view shows, the names and abbreviations of the
// part's staves, the instruments of their four voices and which voices keep their notes. The user collects
// changes in the dialog and applies them as one undo step to the line, the line onwards, the part, the part's
// staff list only, or all of it (staves not shown are then removed), or has them applied to a copy of the part in
// a new document ("Apply to New", result 6).
#pragma once

#include "Source/Mac/MacMFC/Controls/ScrollListBox.h"
#include "Source/Mac/MacMFC/WeakPtr.h"
#include "Source/UI/Dialogs/EMFDialog.h"
#include "Source/UI/Dialogs/MasterSystemInfo.h"

#include <array>
#include <vector>

class QWidget;

namespace nv {

class CENFSystem;
class CPart;
class CScore;
class CScoreOperator;
class CVoices;
class CComboBox;

class CEMFSystemDlg : public CEMFPrevNextDialog {
    Q_OBJECT
public:
    static constexpr unsigned kTemplateId = 141;
    // The ending of "Apply to New": the opener applies the choices to a copy of the part.
    static constexpr int kResultApplyToNew = 6;
    // Scope and apply-to levels.
    enum : int { kLevelSystem = 128, kLevelSystemOn = 4, kLevelPart = 32, kLevelSuper = 8, kLevelAll = 16 };
    // Controls.
    enum : int {
        kIdInsertAbove = 1024,
        kIdInsertBelow = 1025,
        kIdRemove = 1026,
        kIdApplyToNew = 1027,
        kIdApply = 1028,
        kIdFirstRow = 1040,
        kIdVoice1 = 1048,
        kIdApplyVisibility = 1052,
        kIdApplyPartNames = 1053,
        kIdApplyVoices = 1054,
        kIdList = 1120,
        kIdScope = 1136,
        kIdDummyCombo = 1137,
        kIdApplyTo = 1138,
        kIdNameEditor = 1139,
        kIdVoiceEditor = 1140,
        kIdDummyEdit = 1152,
        kIdAbbrEditor = 1153,
        kIdScrollBar = 1168,
        kIdInstrumentTemplates = 2012,
        kIdFormatScore = 2187,
        kIdAddPart = 2188,
    };
    // Row flags.
    enum : unsigned char { kRowTicked = 0x01, kRowOtherPart = 0x10, kRowCheckLocked = 0x20 };
    // Permissions, by position in a row of m_abAllowTable.
    enum : int {
        kAllowVisibility = 0,
        kAllowVoiceKeep = 1,
        kAllowNames = 2,
        kAllowInstruments = 3,
        kAllowLastColumns = 4,
        kAllowInsertAbove = 5,
        kAllowInsertBelow = 6,
        kAllowRemove = 7,
        kAllowVisibilityBox = 9,
        kAllowVoicesBox = 11,
    };
    // Application settings: show the notice on adding a part; ask before an apply that may lose notes.
    static constexpr unsigned kSettingAddPartNotice = 539;
    static constexpr unsigned kSettingDataLossQuestion = 770;
    // The main window's "Format Score" command.
    static constexpr unsigned kCommandFormatScore = 32947;
    // Longest name that is its own abbreviation.
    static constexpr int kMaxAbbrChars = 15;

    static const int m_anLevels[4];
    static const int m_anApplyLevels[8];
    static const int m_abAllowTable[2][15];
    static int m_anTabStops[7];
    static int stc_ForceVisMaster;

    explicit CEMFSystemDlg(CWnd* pParent);
    ~CEMFSystemDlg() override;

    static int MapContextLevel(int index);
    static int MapApplyContextLevel(int index);
    static int MapContextIndex(int level);
    static int MapApplyContextIndex(int level);

    // ---- Data and applying
    void InitData(bool bReloadPart);
    void ChangeScope();
    // Commits an open editor (FALSE), or applies every change; pOutcome receives 1, 6 (a new document) or the
    // answer that cancelled.
    bool Apply(bool bAsk, int* pOutcome);
    void OnApply() override;
    void OnOK() override;
    virtual void OnOKNew();
    void OnCancel() override;
    void ApplyToPart(CScoreOperator* op, CPart* part);
    void ChangeMasterSystem(CPart* part, CScoreOperator* op);
    void DeleteVoiceLines(CScoreOperator* op, int level);
    void ChangeSystemAtSystemScope(CScoreOperator* op, bool bToEnd);
    void ChangeSystemAtPartScope(CScoreOperator* op);
    void ChangeSystemAtAllScope(CPart* part, CScoreOperator* op);
    // With "Visibility" ticked and no staff ticked, tells the user (message 167) and answers false.
    bool CheckApplyVisibility();
    // The apply boxes into the options (TRUE) or the options into the boxes (FALSE).
    void UpdateApplyData(bool bSaveAndValidate);
    void SetMaster(int nMaster) { m_nMaster = nMaster; }
    // Whether voice v occurs in staff i of the part, by the scope's usage table.
    bool IsUsedVoice(int staff, int voice) const { return IsVoiceUsed(staff, voice); }
    // The position in the line's snapshot of the staff with a master index, or -1; and the position of the last
    // staff of the line above it (-1 when none is).
    int FindSystemIndexExact(int masterIndex) const;
    int FindSystemIndexBefore(int masterIndex) const;
    // A row flag byte inserted (cleared) or deleted at a staff of the current part.
    void InsertPartVisible(int staff);
    void DeletePartVisible(int staff);
    void UpdateSystemAndMaster() {}

    // ---- Form, list and editing
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void AdjustTabStops();
    void InitPartChecks();
    void DisplayAllParts();
    CString FormatItemString(int nRow) override;
    CString FormatItemString(int staff, CMasterSystemInfo* pNames, CMasterSystemInfo* pMaster, bool bVoices);
    void SetPartCheck();
    bool IsListEditMode() const;
    void TryToBeginListEdit();
    void BeginListEdit(CListBox* pList, int nEditorId, const RECT* pCell) override;
    void EndListEdit(CListBox* pList, int nEditorId, POINT cell) override;
    void FillPartCombo(CComboBox* pCombo, CScore* score, int row, CMasterSystemInfo* pInfo);
    bool IsPartNew(CMasterSystemInfo* pInfo, int first, int last, int row) const;
    void ApplyPartName();
    bool SetClosestComboItem(int row, CString name, CMasterSystemInfo* pInfo, const CVoices* pVoices);
    void EnableEditControls();
    void EnableApplyControls();
    void EnableApplyButtons();
    void EnableMSButtons();
    void DisplayVoiceChecks();
    void InsertStave(int position);
    // Insert Above (offset 0) and Insert Below (1): the pending changes applied first, then a staff beside the
    // selected row of the current part.
    void InsertAtSelection(int offset);
    bool PreChangePrevNext() override;
    void PostChangePrevNext() override;

    virtual void OnDblclkList() {}
    virtual void OnInsertAbove();
    virtual void OnInsertBelow();
    virtual void OnRemove();
    void OnVScroll(unsigned nSBCode, unsigned nPos, CScrollBar* pScrollBar) override;
    virtual void OnSelChangeScope();
    virtual void OnSelChangeApplyScope();
    virtual void OnSetFocusApplyScope();
    virtual void OnSetFocusScope();
    void OnShowWindow(bool bShow, unsigned nStatus) override;
    virtual LRESULT OnDialogShown(WPARAM, LPARAM);
    virtual void OnSelChangeVoice() {}
    virtual void OnRangePartCheck(unsigned id);
    virtual void OnRangeVoiceCheck(unsigned id);
    virtual void OnRangeApplyCheck(unsigned id);
    virtual void OnAddPart();
    virtual void OnInstrumentTemplates();
    virtual void OnFormatScore();
    bool OnMouseWheel(unsigned nFlags, short zDelta, CPoint pt) override;
    void OnLButtonDown(unsigned nFlags, CPoint point) override;

    // What the tests and the opener read.
    int GetScopeIndex() const { return m_nScope; }
    int GetApplyIndex() const { return m_nApplyTo; }
    int GetFirstRow() const { return m_nFirstRow; }
    int GetRowCount() const { return m_nRows; }
    int GetEditorId() const { return m_nEditorId; }
    bool HasDataLoss() const { return m_bDataLoss; }
    CMasterSystemInfo& GetPartInfo() { return m_partInfo; }
    CCheckScrollListBox& GetList() { return m_list; }
    int GetLineVisibility(int staff) const { return At(m_lineVisibility, staff); }
    int GetMasterVisibility(int staff) const { return At(m_masterVisibility, staff); }

    // The apply options (check boxes 1052 to 1054).
    int m_nApplyVisibility = 0;
    int m_nApplyPartNames = 0;
    int m_nApplyVoices = 0;
    // The voice keep boxes 1048 to 1051 and the editors' values.
    int m_anVoiceBoxes[4] = {0, 0, 0, 0};
    CString m_strName;
    CString m_strAbbr;
    int m_nVoiceSel = -1;
    int m_nDummyValue = 1;
    int m_nDummyIndex = -1;

private:
    struct CForm;
    class NVQtEMFSystemDlg;
    using VoiceTable = std::vector<std::array<int, 4>>;

    static int At(const std::vector<int>& table, int i) {
        return i >= 0 && i < static_cast<int>(table.size()) ? table[static_cast<size_t>(i)] : 0;
    }
    int ScopeLevel() const { return MapContextLevel(m_nScope); }
    int ApplyLevel() const { return MapApplyContextLevel(m_nApplyTo); }
    bool IsSuperScope() const { return ScopeLevel() == kLevelSuper; }
    // The scope's voice usage: whether voice v occurs in staff i of the part.
    bool IsVoiceUsed(int staff, int voice) const;
    // The part's staff number of a staff of the part snapshot; -1 when it has none.
    int StaffNumber(int staff) const;
    // The keep flags as the model's table, indexed by staff number (staves beyond it keep their voices).
    void FillKeepTable(int (*table)[4]) const;
    // A part's usage table by staff number into one by master index.
    void FillUsage(const int (*byNumber)[4], VoiceTable& usage) const;
    // The staves at numbers beyond the model's tables: their usage read from the staves themselves, and their
    // unticked voices removed one by one (from the part's staves, or from the line's rows, to the end when
    // wholePart).
    void FillUsageBeyondTable();
    void RemoveVoicesBeyondTable(CScoreOperator* op, CPart* part, CENFSystem* line, bool wholePart) const;
    void ReadApplyBoxes();
    void ShowApplyBoxes();
    void EndingA(CScoreOperator* op);
    void EndingB(CScoreOperator* op);
    // Rows of all parts before the current one and in all; the current part's identity.
    void CountRows();
    void SetBusy(bool bBusy);
    unsigned char& RowFlag(int row);
    QWidget* Control(int id) const;
    void EnableControl(int id, bool bEnable);
    bool CommitEditor();
    // Ends the open edit without taking its value.
    void CancelEditor();

    CForm* m_pForm = nullptr;
    CCheckScrollListBox m_list;
    CMasterSystemInfo m_partInfo;
    CMasterSystemInfo m_lineInfo;
    CMasterSystemInfo m_visLineInfo;
    CMasterSystemInfo* m_pDisplayInfo = &m_visLineInfo;
    std::vector<int>* m_pVisibility = nullptr;
    // Per staff of the part by master index, sized to the part.
    std::vector<int> m_masterVisibility;
    std::vector<int> m_lineVisibility;
    std::vector<int> m_hasVisibleMeasures;
    std::vector<int> m_staffMap;
    VoiceTable m_keep;
    VoiceTable m_lineUsage;
    VoiceTable m_partUsage;
    // One flag byte per list row, sized to the score.
    std::vector<unsigned char> m_rowFlags;
    int m_nFirstRow = 0;
    int m_nRows = 0;
    int m_nPartStaves = 0;
    const CPart* m_pCurrentPart = nullptr;
    int m_nScope = -1;
    int m_nApplyTo = -1;
    int m_nMaster = 0;
    bool m_bDataLoss = false;
    int m_abAllow[13] = {};
    POINT m_ptEditCell{0, 0};
    int m_nEditorId = 0;
    // The press that starts an edit, in dialog coordinates, while it is handled.
    bool m_bHasClick = false;
    CPoint m_ptClick{0, 0};
    std::vector<CString> m_instrNames;
    WeakPtrFactory<CEMFSystemDlg> m_weakFactory{this};
};

} // namespace nv
