// The editor of one guitar chord: its name on the "Label" page, its fretboard on the "Frets" page, where the size
// and first fret are chosen from lists and the marks set with the mouse on the diagram: a left click puts the
// chosen mark (finger or mute) on the string at the row under the pointer, a left drag with the barre tool lays a
// tie from the string pressed to the string released on, and a right click clears a string.
//
// In Add mode (with a library) OK reads "Add" and adds the chord to the library without closing; Cancel reads
// "Done". In Change mode (no library) the "Label" page is disabled and OK ends the dialog with 1.
#pragma once

#include "Source/Mac/MacMFC/CDialog.h"
#include "Source/Mac/MacMFC/WeakPtr.h"
#include "Source/Score/GuitarChordChunk.h"
#include "Source/UI/Dialogs/GuchCtrl.h"

class QTabWidget;

namespace nv {

class CGuchLibrary;
class CNVToolBtn;
class IPropertiesOwner;

class CGuchEditDlg : public CDialog {
    Q_OBJECT
public:
    static constexpr unsigned kTemplateId = 211;
    static constexpr int kIdMatrix = 1088;
    static constexpr int kIdTab = 2007;
    static constexpr int kIdFingerTool = 1024;
    static constexpr int kIdMuteTool = 1025;
    static constexpr int kIdBarreTool = 1026;
    static constexpr int kIdClear = 1027;
    static constexpr int kIdCopy = 1028;
    static constexpr int kIdPaste = 1029;
    static constexpr int kIdSize = 1141;
    static constexpr int kIdPosition = 1142;
    static constexpr int kIdLongTonality = static_cast<int>(CGuchLabelFields::kIdLongTonality);
    static constexpr int kCursorBarreDrag = 1039;
    static constexpr int kSizeCodes[16] = {0x64, 0x65, 0x66, 0x67, 0x45, 0x46, 0x47, 0x55,
                                           0x56, 0x57, 0x75, 0x76, 0x77, 0x85, 0x86, 0x87};
    static constexpr int kPositionFrets[11] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12};

    // titleId: the string of the title; pLibrary: the library of Add mode, null for Change mode.
    CGuchEditDlg(unsigned titleId, CWnd* pParent, unsigned, CGuchLibrary* pLibrary);
    ~CGuchEditDlg() override;

    bool OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void InstallHandlers() override;

    virtual void OnTcnSelchangeTab();
    // The mouse tool 1024 (finger), 1025 (mute) or 1026 (barre); any other id unchecks the three buttons.
    virtual void OnRangeButton(unsigned id);
    virtual void OnRangeCombo(unsigned id);
    virtual void OnRangeComboEdit(unsigned id);
    virtual void OnRangeAccidental(unsigned id);
    virtual void OnChangeSize();
    virtual void OnChangeFret();
    virtual void OnClear();
    virtual void OnCopy();
    virtual void OnPaste();
    // The Add check: in Add mode OK ("Add") is enabled exactly while the library lacks the chord.
    virtual LRESULT OnGuchMsg(WPARAM, LPARAM);
    bool OnSetCursor(CWnd* pWnd, unsigned nHitTest, unsigned message) override;
    void OnLButtonDown(unsigned nFlags, CPoint point) override;
    void OnLButtonUp(unsigned nFlags, CPoint point) override;
    void OnMouseMove(unsigned nFlags, CPoint point) override;
    void OnRButtonDown(unsigned nFlags, CPoint point) override;

    void SetSize(int code);
    int GetSize() const;
    void SetFret(int fret);
    int GetFret() const;
    // The string (x) and row (y) of a point in the control's coordinates: the string whose half-way marks
    // surround it (a point half-way goes right), the row below the last line at or above it (row 0 above the
    // top line).
    static bool GetCellPosition(CPoint& cell, CPoint pt, const int* xs, int nStrings, const int* ys, int nLines);
    IPropertiesOwner* GetDocProperties() const;
    bool IsAddMode() const { return m_pLibrary != nullptr; }

    unsigned m_nTitleID;
    CGuitarChordChunk m_guch;
    CGuchCtrl m_guchCtrl;
    int m_nTieString = -1;
    CGuchLibrary* m_pLibrary; // not owned

    // The chord every handler edits: the dialog's own, from its initialisation on.
    static CGuitarChordChunk* m_pGuch;
    // The mouse tool, kept from one dialog to the next.
    static int m_idMode;
    static void* m_hCursor;

private:
    void Edit_InitDialog();
    void Tab_InitDialog();
    void Frets_InitDialog();
    void Label_InitDialog();
    bool FillDataPanel();
    bool ReadFromDataPanel();
    void OnSwapLabelForm();
    bool ShowChordName();
    void PostAddCheck();
    // The diagram's cell under a point of the dialog; false outside the control or before a paint has placed
    // its strings and lines.
    bool CellAt(CPoint point, CPoint& cell) const;
    void Repaint();
    void ShowPositionOfChord();
    QTabWidget* Tabs() const;
    CNVToolBtn* ToolButton(int id) const;

    CGuchLabelFields m_fields;
    struct CForm;
    CForm* m_pForm = nullptr; // owned by the Qt dialog
    // Last, so that it goes first: posted Add checks find the dialog gone.
    WeakPtrFactory<CGuchEditDlg> m_weakFactory{this};
};

} // namespace nv
