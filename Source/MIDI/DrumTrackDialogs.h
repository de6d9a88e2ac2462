// The two drum-track dialogs. One makes a new drum pattern from the percussion notes of a MIDI model (a track or
// all tracks, a range of measures, a style and a name) and saves it into the user's pattern folder. The other edits
// which patterns a score's automatic drum track plays over which measures, and in which part; it also clones a
// built-in pattern into the user's folder and deletes patterns of that folder.
#pragma once

#include "Source/MIDI/DrumPatternList.h"
#include "Source/Mac/MacMFC/CDialog.h"
#include "Source/Mac/MacMFC/CString.h"

#include <list>

namespace nv {

class CMidi;
class CMidiPart;
class CMidiTrack;
class CPart;
class CScore;

class CDrumTrackCreateDialog : public CDialog {
    Q_OBJECT
    DECLARE_DYNAMIC(CDrumTrackCreateDialog)
public:
    static constexpr unsigned kTemplateId = 274;
    static constexpr int kIdBegMeasure = 1167;
    static constexpr int kIdBegSpin = 1168;
    static constexpr int kIdLength = 1169;
    static constexpr int kIdLengthSpin = 1170;
    static constexpr int kIdStyle = 1171;
    static constexpr int kIdName = 1172;
    static constexpr int kIdTrack = 20996;
    static constexpr unsigned kTextEnterName = 61467;    // "Please enter name for new style."
    static constexpr unsigned kTextOverwrite = 61468;    // "Style exist!\nOverwrite previous style definition?"
    static constexpr unsigned kTextNoDrumEvents = 61469; // "There aren't drum events in selected region. ..."
    static constexpr unsigned kTextAll = 61478;          // "All"
    static constexpr int kStyles = 24;

    explicit CDrumTrackCreateDialog(CMidi* midi, CWnd* pParent = nullptr);

    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    virtual void OnChangeBegmeasure();
    virtual void OnChangeLength();
    virtual void OnTrackSelChange();

    // Counted from 1.
    unsigned m_nBegMeasure = 1;
    unsigned m_nLength = 1;
    int m_nTrack = -1;
    CString m_strName;
    int m_nStyle = 0;

private:
    // Holds the first measure and the length inside the measures of the chosen track's part.
    void RecalculateMaximums();
    // The chosen track; null for "All".
    CMidiTrack* ChosenTrack() const;
    // The chosen track's part, the model's first for "All".
    CMidiPart* ChosenPart() const;
    // The strokes of the percussion notes in the chosen range.
    void CollectStrokes(CDrumData& pattern) const;

    CMidi* m_pMidi; // not owned
    bool m_bInitialized = false;
    bool m_bRecalculating = false;
};

class CSelectAutoDrumPtrn : public CDialog {
    Q_OBJECT
    DECLARE_DYNAMIC(CSelectAutoDrumPtrn)
public:
    static constexpr unsigned kTemplateId = 275;
    static constexpr int kIdTable = 1173;
    static constexpr int kIdInsert = 2012;
    static constexpr int kIdInsertSilents = 2015;
    static constexpr int kIdSwapPrev = 2016;
    static constexpr int kIdSwapNext = 2017;
    static constexpr int kIdUses = 2019;
    static constexpr int kIdInsertMeasure = 2022;
    static constexpr int kIdInsertSpin = 2026;
    static constexpr int kIdBegin = 2027;
    static constexpr int kIdEnd = 2028;
    static constexpr int kIdBeginSpin = 2029;
    static constexpr int kIdEndSpin = 2030;
    static constexpr int kIdPart = 2076;
    static constexpr int kIdPartLabel = 2077;
    static constexpr int kIdModify = 2125;
    static constexpr int kIdNewPattern = 2126;
    static constexpr int kIdDeleteAll = 1306;
    static constexpr int kIdRemove = 3;

    // One row source of the pattern table.
    struct DrumName {
        CString name;
        int beats = 1;
        int measures = 1;
        int style = 0;
        bool builtIn = false;
        // More beats first, then the greater name byte by byte.
        static bool CompareDrumNames(const DrumName& a, const DrumName& b);
    };

    CSelectAutoDrumPtrn(CScore* score, CWnd* pParent = nullptr);

    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override { CDialog::OnOK(); }
    void OnCancel() override { CDialog::OnCancel(); }
    virtual void OnRemove();
    virtual void OnColumnclickDrumtracklist() {}
    virtual void OnNodrumtrack();
    virtual void OnBnClickedAdd();
    virtual void OnDeltaposBeginspin() {}
    virtual void OnLbnSelchangeSelectedlist();
    virtual void OnLbnSetfocusSelectedlist() {}
    virtual void OnBnClickedAddsilent();
    virtual void OnEnChangeCurrBegin();
    virtual void OnEnChangeCurrEnd();
    virtual void OnBnClickedSwapPrev();
    virtual void OnBnClickedSwapNext();
    virtual void OnCbnSelchangePartcombo();
    virtual void OnModifyDrumTrack();
    virtual void OnNewPattern();
    void OnClonePattern();
    void OnDeletePattern();
    void OnPatternSelectionChanged();

    // The caller copies the score's list in before DoModal and reads it, and the part, after OK.
    CDrumPatternList m_List;
    CPart* m_pPart = nullptr;
    // Counted from 1.
    unsigned m_nInsertMeasure = 1;
    int m_nBegin = 1;
    int m_nEnd = 1;
    // Loaded with its strokes when the dialog ends with Modify.
    CDrumData m_PatternToModify;

    const std::list<DrumName>& GetPatternNames() const { return m_Names; }

private:
    // Reads the headers of every pattern file of the three folders.
    void FillPatternNames();
    // Adds the rows of the names the table does not show yet, in sorted order.
    void PutListIntoControl();
    // One line per use; the selection follows the shift.
    void RebuildSelectionListCtrl(int shift);
    void UpdateControllsFromSel();
    // The name in column 0 of the table's selected row; false without one.
    bool SelectedPatternName(CString& name) const;
    // The pattern names entry of that name, or null.
    DrumName* FindPatternName(const CString& name);
    // A name's header as the pattern reader finds it (built-in first).
    static DrumName ReadHeader(const CString& name, bool builtIn);

    CScore* m_pScore; // not owned
    std::list<DrumName> m_Names;
    bool m_bInitialized = false;
    bool m_bUpdating = false;
};

} // namespace nv
