// The percussion map editor: the control that links the General MIDI drum sounds 35 to 81, named in two columns,
// to the 25 positions of a staff of one to five lines by dragging, and the dialog that shows one table per staff
// size with the name of the stored template that equals the map.
#pragma once

#include "Source/Mac/MacMFC/CArray.h"
#include "Source/Mac/MacMFC/CDialog.h"
#include "Source/Mac/MacMFC/CString.h"
#include "Source/Mac/MacMFC/Controls/Controls.h"
#include "Source/Mac/MacMFC/GDI/CFont.h"
#include "Source/Mac/MacMFC/GDI/CPen.h"
#include "Source/Mac/MacMFC/WinApi/Messages.h"
#include "Source/Score/DrumSet.h"
#include "Source/UI/Dialogs/DrumSetTemplates.h"

#include <map>

namespace nv {

class CMidiInstrument;

// One clickable field of the control: a drum name (type 0) or a staff position (type 1). A field is known by its
// type and index together.
struct CDrumField {
    static constexpr int kDrum = 0;
    static constexpr int kPosition = 1;

    CRect m_rect{0, 0, 0, 0};
    int m_nNote = 0;  // a drum's own pitch; a position's linked pitch, 0 for none
    int m_nIndex = 0; // 0 to 46 for drums, the position 0 to 24
    int m_nType = kPosition;
    CPoint m_ptAnchor1{-1, -1};
    CPoint m_ptAnchor2{-1, -1}; // drums have none; an anchor with a negative coordinate does not exist

    bool IsSame(const CDrumField& other) const { return m_nType == other.m_nType && m_nIndex == other.m_nIndex; }
    // Of the existing anchors, one here and one of rOther, the pair whose x lie closest (tried first-first,
    // first-second, second-first, second-second; a later pair wins only when strictly closer). False when either
    // field has no anchor.
    bool GetClosestAnchors(CDrumField& rOther, CPoint& rptThis, CPoint& rptOther);
};

class CDrumStatic : public CStatic {
public:
    static constexpr int kFirstDrum = 35;
    static constexpr int kDrums = 47;
    static constexpr int kPositions = CDrumSet::kEntries;
    static constexpr int kWidth = 460;
    static constexpr int kHeight = 400;
    // The notification code the control sends its parent after every change of a link.
    static constexpr int kChangedCode = 1;

    CDrumStatic();
    ~CDrumStatic() override;

    bool Init(CDrumSet* pSet, int nLines);
    void LoadDrumNames();
    void Recalculate();
    void SetNumLines(int n);
    void GetNotes(unsigned char* pOut) const;
    void GetLinksFrom(CDrumSet* pSet, int nTable);
    // Asks whether to finish when some position has no drum; false when the answer is No.
    bool CanFinish();
    bool GetDrumFieldFromPoint(CPoint pt, CDrumField& rOut);

    void StartChanging(CPoint pt);
    void ContinueChanging(CPoint pt);
    void StopChanging(CPoint pt);
    void BreakChanging();
    void Changed();
    void StartPlaying(CPoint pt);
    void StopPlaying();
    bool IsSelected(CDrumField& field);

    void OnDraw(CDC* pDC) override;
    void CreateGDIObjects(CDC* pDC);
    void DestroyGDIObjects();
    void DrawTemplate(CDC* pDC);
    void DrawBack(CDC* pDC);
    void DrawDrum(CDC* pDC);
    void DrawDrumFields(CDC* pDC);
    void DrawDrumField(CDC* pDC, CDrumField& field);
    void DrawLinks(CDC* pDC);
    void DrawSelected(CDC* pDC);

    void InstallHandlers() override;
    void OnDestroy() override;
    bool OnEraseBkgnd(CDC* pDC) override;
    void OnKillFocus(CWnd* pNewWnd) override;
    void OnLButtonDblClk(unsigned nFlags, CPoint point) override;
    void OnLButtonDown(unsigned nFlags, CPoint point) override;
    void OnLButtonUp(unsigned nFlags, CPoint point) override;
    void OnMouseMove(unsigned nFlags, CPoint point) override;
    void OnRButtonDown(unsigned nFlags, CPoint point) override;

    CDrumSet* m_pDrumSet = nullptr; // not owned
    CRect m_rcStaff{162, 12, 297, 388};
    int m_nNumLines = 5;
    unsigned m_crBack = 0xFFFFFF;
    unsigned m_crLink = 0x000000;
    unsigned m_crText = 0x000000;
    unsigned m_crSelect = 0xFF0000;
    CArray<CDrumField> m_aDrumFields;
    CArray<CDrumField> m_aStaffFields;
    std::map<int, int> m_mapNoteToField; // drum pitch to its index in m_aDrumFields
    unsigned char m_abNotes[kPositions] = {};
    CString m_astrDrumNames[kDrums];
    bool m_bPressed = false;
    CDrumField m_fldPressed;
    bool m_bTarget = false;
    CDrumField m_fldTarget;
    int m_nPlayingNote = 0;
    CFont m_Font;
    CPen m_penLink;
    CPen m_penSelect;

    // One percussion instrument for every live control, made by the first and deleted by the last.
    static CMidiInstrument* m_pDrumInstrument;

private:
    // The drawing area and the colours the dialog gives every control it sets up.
    void SetUpDefaults();
    void ClearPressed();
    // The note of the position field j, in the field and the working table.
    void SetPositionNote(int j, int note);
    int StaffWidth() const;
    bool m_bGDIObjects = false;
};

class CDrumSetDlg : public CDialog {
    Q_OBJECT
    DECLARE_DYNAMIC(CDrumSetDlg)
public:
    static constexpr unsigned kTemplateId = 102;
    static constexpr int kIdDefault = 1024;
    static constexpr int kIdLoadTemplate = 1025;
    static constexpr int kIdSaveTemplate = 1026;
    static constexpr int kIdDrumStatic = 1088;
    static constexpr int kIdLabel = 1090;
    static constexpr int kIdTabs = 2015;
    static constexpr int kIdTemplateName = 2189;

    explicit CDrumSetDlg(CWnd* pParent = nullptr);
    ~CDrumSetDlg() override;

    void DoDataExchange(CDataExchange* pDX) override;
    virtual void OnDefault();
    void InstallHandlers() override;
    virtual void OnLoadTemplate();
    virtual void OnSaveTemplate();
    virtual void OnTcnSelchangeNumLines(NMHDR* pNMHDR, LRESULT* pResult);
    virtual void OnDrumStaticChanged(NMHDR* pNMHDR, LRESULT* pResult);
    bool OnInitDialog() override;
    void OnOK() override;

    CDrumSet m_DrumSet;
    CDrumSet m_EditSet;
    CDrumSetTemplates m_Templates;
    CString m_strTemplateName;
    int m_nNumLines = 1;
    CDrumStatic m_DrumStatic;
    CTabCtrl m_tabNumLines;

private:
    // Points the control at rSet with the dialog's area and colours, idle, and recalculated.
    void SetUpControl(CDrumSet& rSet);
    // The control's working table into table n - 1 of rSet, n the control's number of lines.
    void StoreWorkingTable(CDrumSet& rSet) const;
    void ShowName(const CDrumSet& rSet);
    struct CForm;
    CForm* m_pForm = nullptr; // owned by the Qt dialog
};

} // namespace nv
