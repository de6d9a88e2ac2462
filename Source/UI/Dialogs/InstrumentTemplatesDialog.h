// The "Instrument Templates" dialog: the score's voice table (name, abbreviation, instrument, transposition and
// colour of each template) as a four-column list with a column of colour swatches, edited a cell at a time in
// place. Voices can be appended, the user's default table loaded, the built-in one restored, and the edited table
// kept as the user's default ("instemp.def"). The dialog works on its own copy, m_voices.
#pragma once

#include "Source/Mac/MacMFC/CDialog.h"
#include "Source/Mac/MacMFC/Controls/Controls.h"
#include "Source/Mac/MacMFC/WeakPtr.h"
#include "Source/Score/Voices.h"

#include <QPointer>

namespace nv {

class CInstrumentTemplatesDialog;
class NVQtPaintFrame;
struct CInstrumentTemplatesForm;

// The voice list: each row's item data is the voice's colour.
class CVoiceColorsListBox : public CListBox {
public:
    // Scrolling moves the swatches with the rows.
    void OnVScroll(unsigned nSBCode, unsigned nPos, CScrollBar* pScrollBar) override;
};

// The swatch column beside the list.
class CVoiceColorsStatic : public CStatic {
public:
    void SetList(CVoiceColorsListBox* pList) { m_pList = pList; }
    void OnDraw(CDC* pDC) override;

private:
    CVoiceColorsListBox* m_pList = nullptr;
};

class CInstrumentTemplatesDialog : public CDialog {
    Q_OBJECT
public:
    static constexpr unsigned kTemplateId = 137;
    enum : int {
        kIdAdd = 1025,
        kIdDefault = 1026,
        kIdResetDefault = 1027,
        kIdSwatches = 1088,
        kIdHiddenLabel = 1089,
        kIdList = 1120,
        kIdInstrumentEditor = 1137,
        kIdInstrumentSet = 1138,
        kIdHiddenCombo4 = 1139,
        kIdHiddenCombo5 = 1140,
        kIdTransposeEditor = 1142,
        kIdDrumSet = 1143,
        kIdDrumEditor = 1144,
        kIdTextEditor = 1153,
        kIdApplySettings = 1168,
        kIdNameHeading = 1172,
        kIdAbbrHeading = 2119,
        kIdInstrumentHeading = 2120,
        kIdTransposeHeading = 2121,
    };
    static constexpr const char* kDefaultFileName = "instemp.def";
    static constexpr int kMaxNameChars = 25;
    static constexpr int kMaxAbbrChars = 11;
    static constexpr int kMaxTransposition = 24;
    // Drum voices draw in red.
    static constexpr COLORREF kDrumColor = 0x0000FF;

    static int m_anTabStops[4];
    static const int m_anAbandonEditors[4];
    static const int m_anCommitEditors[4];

    explicit CInstrumentTemplatesDialog(CWnd* pParent);
    ~CInstrumentTemplatesDialog() override;

    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnLButtonDown(unsigned nFlags, CPoint point) override;
    void OnLButtonDblClk(unsigned nFlags, CPoint point) override;
    void InstallHandlers() override;
    virtual bool PreChangePrevNext();
    void DoDataExchange(CDataExchange* pDX) override;
    virtual void OnAdd();
    virtual void OnDefault();
    virtual void OnResetDefault();
    virtual void OnDblclkList() {}
    virtual void OnInstrumentSet();
    virtual void OnDrumSet();
    HBRUSH OnCtlColor(CDC*, CWnd*, unsigned) override { return nullptr; }
    virtual void OnSelChangeList();
    virtual void OnVoiceNameSelChange() {}
    void OnDrawItem(int nIDCtl, DRAWITEMSTRUCT* lpDrawItemStruct) override;

    bool GetChosenPartName(CString& name) const;
    static bool LoadDefault(CVoices* voices);
    static bool SaveDefault(CVoices* voices);
    bool IsListEditMode() const;

    // The cell under the cursor (bByCursor, stored in m_ptEditCell) or the one in m_ptEditCell, as a rectangle
    // in dialog coordinates; false without a current row.
    bool GetListCell(CRect& cell, bool bByCursor);
    bool GetListCellAt(CPoint listPoint, CRect& cell, bool bByCursor);
    void TryToBeginListEdit(bool bByCursor);
    // The row of the swatch under a dialog point; -1 when none.
    int GetColorClickIdx(CPoint point) const;
    void RepaintSwatches();
    void FillList();

    CVoices m_voices;
    int m_bAddOnOpen = 0;
    int m_nInitialSel = 0;
    CPoint m_ptEditCell{0, 0};
    CString m_strChosenName;
    int m_bChosen = 0;

    // The parts of the form the tests look at.
    CVoiceColorsListBox& GetList() { return m_list; }

private:
    void BeginListEdit(int editorId, const CRect& cell);
    void EndListEdit();
    void DrawVoiceItem(DRAWITEMSTRUCT* lpDrawItemStruct);
    int EditorOf(int column, const int* table) const;
    void EnableAdd();
    // The list filled again from the voices just loaded, on the row that was selected (the first when it is gone).
    void ShowReloadedVoices();
    // The list's top-left corner in dialog coordinates.
    QPoint ListOrigin() const;

    CStatic m_nameHeading;
    CStatic m_abbrHeading;
    CStatic m_instrumentHeading;
    CStatic m_transposeHeading;
    CVoiceColorsStatic m_swatches;
    CVoiceColorsListBox m_list;
    CInstrumentTemplatesForm* m_pForm = nullptr;
    QPointer<NVQtPaintFrame> m_pSwatchFrame;
    CPoint m_ptCursor{0, 0};
    bool m_bHasCursor = false;
    WeakPtrFactory<CInstrumentTemplatesDialog> m_weakFactory{this};
};

} // namespace nv
