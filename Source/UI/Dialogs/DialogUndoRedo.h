// The pop-up list under the Undo or Redo command: the names of the steps that can be undone (or redone), the most
// recent first. Moving the pointer down selects every step from the top to the row under it, the label below
// counts them, and releasing the button performs all of them at once. A click elsewhere closes it unchanged.
#pragma once

#include "Source/Mac/MacMFC/CDialog.h"
#include "Source/Mac/MacMFC/Controls/Controls.h"

namespace nv {

class CDialogUndoRedo;
class CMainFrame;
class CUndoManager;

// The list of the pop-up: pointer moves and the release select from the first row down to the row under the
// pointer; a press alone changes nothing.
class CMenuListBox : public CListBox {
public:
    CMenuListBox() = default;

    // Mouse press and release of the list's viewport reach OnLButtonDown and OnLButtonUp.
    void RegisterQtEvents();
    // Points in the list's coordinates.
    void OnMouseMove(unsigned nFlags, CPoint point) override;
    void OnLButtonDown(unsigned nFlags, CPoint point) override;
    void OnLButtonUp(unsigned nFlags, CPoint point) override;
    // The last selected row; -1 when the choice was cancelled (an empty list, a release outside the list).
    int GetNumOfSelected() const { return m_nNumOfSelected; }

    CDialogUndoRedo* m_pOwner = nullptr;

private:
    // The row under y, limited to the last row (-1 for an empty list); rows 0 to it are selected, the others not.
    int SelectDownTo(int y);
    void DeselectAll();
    // Whether the point lies in the list's visible area.
    bool IsInside(CPoint point) const;

    int m_nNumOfSelected = 0;
};

class CDialogUndoRedo : public CDialog {
    Q_OBJECT
public:
    static constexpr unsigned kTemplateId = 25003;
    static constexpr int kIdList = 35018;
    static constexpr int kIdLabel = 35019;
    static constexpr unsigned kUndoCommand = 57643;
    static constexpr unsigned kRedoCommand = 57644;
    // The window is this wide; it shows at most this many rows plus one, and the label's band below them.
    static constexpr int kWidth = 200;
    static constexpr int kMaxRows = 30;
    static constexpr int kLabelBand = 19;

    explicit CDialogUndoRedo(CWnd* pParent);

    void SetMainFrame(CMainFrame* pMainFrame) { m_pMainFrame = pMainFrame; }
    // The list is built with the window when it runs: the rows of the undo list and the anchor they drop down
    // from are kept until then.
    void SetContents(const CUndoManager* pUndoList, const CRect& anchor);
    // Width 200, top-left at the anchor's bottom-left, height (min(count, 30) + 1) rows plus 19.
    void SizeOnListLength(CRect* anchor, int count);

    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    // Over the list: the list selects down to the pointer. A report of the list (x = -1, the last selected row
    // in y) sets the label; x = 0 clears it.
    void OnMouseMove(unsigned nFlags, CPoint point) override;
    // Performs the chosen steps, lays the score out again, updates the views and closes with 1; a cancelled
    // choice closes with 2. Without an active score view and document nothing happens and the window stays.
    virtual void OnLbnSelchangeListUndoredo();
    // Puts the window where SizeOnListLength placed it (again once it shows).
    void ApplyListPlace();
    // Losing activation closes the window unchanged.
    void OnActivate(unsigned nState, CWnd* pWndOther, bool bMinimized) override;

    CMainFrame* m_pMainFrame = nullptr;
    CMenuListBox m_wndList;
    unsigned m_nCommand = 0;

private:
    // The label's text, through the Qt form (the label is no framework window).
    void SetLabelText(const CString& text);

    const CUndoManager* m_pContents = nullptr;
    CRect m_anchor{0, 0, 0, 0};
    CRect m_place{0, 0, 0, 0};
    bool m_bPlaced = false;
};

} // namespace nv
