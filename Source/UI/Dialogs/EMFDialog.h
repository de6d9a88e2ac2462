// Bases of the dialogs that edit the current line, page or part of a score view. CEMFDialog edits single cells of
// a multi-column list in place: it finds the cell under the cursor, lays a small editor over it and puts the row
// back afterwards. CEMFPrevNextDialog adds the six buttons that move the view to the previous or next part, page
// or line, and the rule that asks what becomes of pending edits before a move.
#pragma once

#include "Source/Mac/MacMFC/CDialog.h"
#include "Source/Mac/MacMFC/CString.h"
#include "Source/Mac/MacMFC/Controls/Controls.h"

#include <functional>
#include <memory>

class QListWidget;
class QPoint;
class QWidget;

namespace nv {

class CScoreContext;
class CScrollListBox;

class CEMFDialog : public CDialog {
    Q_OBJECT
public:
    // The kinds of in-place editors, told apart by control id.
    static constexpr int kFirstComboId = 1136;
    static constexpr int kLastComboId = 1151;
    static constexpr int kFirstEditId = 1152;
    static constexpr int kLastEditId = 1167;
    static constexpr int kFirstSpinId = 2061;
    static constexpr int kLastSpinId = 2065;
    static constexpr int kFirstStaticId = 1113;
    static constexpr int kLastStaticId = 1115;

    CEMFDialog(unsigned nIDTemplate, CWnd* pParent);

    static bool IsComboId(int id) { return id >= kFirstComboId && id <= kLastComboId; }
    static bool IsEditId(int id) { return id >= kFirstEditId && id <= kLastEditId; }
    static bool IsSpinId(int id) { return id >= kFirstSpinId && id <= kLastSpinId; }
    static bool IsStaticId(int id) { return id >= kFirstStaticId && id <= kLastStaticId; }

    // Lays the editor over the cell (dialog client coordinates), shows and focuses it.
    virtual void BeginListEdit(CListBox* pList, int nEditorId, const RECT* pCell);
    // Puts the cell's row back (FormatItemString) and hides the editor.
    virtual void EndListEdit(CListBox* pList, int nEditorId, POINT cell);
    virtual CString FormatItemString(int nRow);

    // A horizontal length in dialog units as pixels.
    int DialogToScreenUnitX(int x) const;
    // By mouse: the cell of the selected row under the cursor, stored with the row in cell, its index returned.
    // Otherwise: the rectangle of cell.x of the selected row, cell unchanged, cell.x returned. The rectangle is in
    // the dialog's client coordinates. -1 and nothing stored when no row is selected.
    int GetListCell(CListBox* pList, int* pTabStops, POINT* pCell, RECT* pRect, bool bByMouse);
    // The same with the cursor given in the list's client coordinates (GetListCell reads the real cursor).
    int GetListCellAt(CListBox* pList, CPoint cursor, POINT* pCell, RECT* pRect, bool bByMouse);

protected:
    // Presses on the list's rows are told to onPress at the point in the dialog's client area, after the list
    // has selected the row as usual, so that the dialog can look at the cell under it.
    void ForwardListPresses(QListWidget* list, const std::function<void(CPoint)>& onPress);
    // The row of the list under a point of the dialog's client area becomes the current row without a redraw
    // between the two selections: answers the row, and the point in the list's viewport in at; -1 outside the rows.
    int SelectListRowAt(QListWidget* list, CListBox& listBox, CPoint point, QPoint& at);
};

class CEMFPrevNextDialog : public CEMFDialog {
    Q_OBJECT
public:
    // The navigation buttons.
    enum : int {
        kIdPrevPart = 1029,
        kIdPrevPage = 1030,
        kIdPrevSystem = 1031,
        kIdNextSystem = 1032,
        kIdNextPage = 1033,
        kIdNextPart = 1034,
    };
    // Application setting: before a move with pending edits, 0 asks, 1 applies, 2 discards.
    static constexpr unsigned kSettingMoveAction = 769;

    CEMFPrevNextDialog(unsigned nIDTemplate, CWnd* pParent);
    ~CEMFPrevNextDialog() override;

    void SetContext(CScoreContext* pContext) { m_pContext = pContext; }
    CScoreContext* GetContext() const { return m_pContext; }
    // The subclass's form puts it into a layout of its own.
    QWidget* GetPrevNextWidget() const;

    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    virtual void OnPrevPart();
    virtual void OnPrevPage();
    virtual void OnPrevSystem();
    virtual void OnNextSystem();
    virtual void OnNextPage();
    virtual void OnNextPart();
    // TRUE lets the move go on.
    virtual bool PreChangePrevNext();
    virtual bool PreChangePrevNextWithAsk();
    virtual void PostChangePrevNext();
    virtual void OnApply();

    void EnablePrevNextBtns(bool bEnable);
    void RefreshEMFView();

    int m_nChangesPending = 0;

protected:
    CScoreContext* m_pContext = nullptr;
    CButton m_btnPrevPart;
    CButton m_btnPrevPage;
    CButton m_btnPrevSystem;
    CButton m_btnNextSystem;
    CButton m_btnNextPage;
    CButton m_btnNextPart;

private:
    // One move: ask, move, redraw, reload, renew the buttons.
    void Navigate(void (CScoreContext::*move)());

    struct CPrevNextForm;
    std::unique_ptr<CPrevNextForm> m_pForm;
    QWidget* m_pWidget = nullptr;
};

} // namespace nv
