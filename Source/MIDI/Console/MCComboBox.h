// The console's own combo box: a text field (an edit or a clickable static), an optional unroll button and a
// pop-up list window that opens centred on the box with the current entry under the pointer, scrolls with a
// console scroll bar or repeating up and down buttons, and reports the choice to the box's parent with the
// standard combo-box notifications. The windows are ours: they tell their parents directly, since the framework's
// SendMessage delivers nothing.
#pragma once

#include "Source/MIDI/Console/MCControls.h"

#include <memory>

class QWidget;

namespace nv {

class CComboBox;
class CMCComboBox;
class CMCScrollBar;

// Combo-box notification codes sent to the box's parent in the high word of WM_COMMAND's wParam.
constexpr unsigned CBN_SELCHANGE = 1;
constexpr unsigned CBN_KILLFOCUS = 4;
constexpr unsigned CBN_EDITCHANGE = 5;
constexpr unsigned CBN_SELENDOK = 9;
constexpr unsigned CBN_SELENDCANCEL = 10;
constexpr unsigned CBS_SIMPLE = 0x1;
constexpr unsigned CBS_DROPDOWN = 0x2;
constexpr unsigned CBS_SORT = 0x100;

// The list inside the pop-up. Entries are all one height; the top index is kept here so that the pop-up's layout
// does not depend on when the list widget lays itself out.
class CMCListBox : public CListBox {
public:
    bool Create(unsigned dwStyle, const RECT& rect, CWnd* pParentWnd, unsigned nID) override;

    int AddString(const char* lpszItem);
    int InsertString(int nIndex, const char* lpszItem);
    void ResetContent();
    int DeleteString(unsigned nIndex);
    int GetTopIndex() const;
    int SetTopIndex(int nIndex);
    // The entry's rectangle in the list's client coordinates; LB_ERR for no entry.
    int GetItemRect(int nIndex, RECT* lpRect) const;
    int GetItemHeight(int nIndex) const;
    int SetItemHeight(int nIndex, unsigned cyItemHeight);
    unsigned ItemFromPoint(CPoint pt, bool& bOutside) const;

    void OnMouseMove(unsigned nFlags, CPoint point) override;
    void OnLButtonDown(unsigned nFlags, CPoint point) override;

    int m_nNotifyId = -1;

private:
    void ApplyItemHeights();
    void ShowTop();

    int m_nItemHeight = 14;
    int m_nTop = 0;
};

// The unroll button: a press opens the list through the combo box's command handler and goes no further.
class CMCComboButton : public CMCButton {
public:
    void OnLButtonDown(unsigned nFlags, CPoint point) override;
};

class CMCPopUnrollWnd : public CWnd {
public:
    static constexpr unsigned kListNotifyCode = 1;

    CMCPopUnrollWnd();
    ~CMCPopUnrollWnd() override;
    CMCPopUnrollWnd(const CMCPopUnrollWnd&) = delete;
    CMCPopUnrollWnd& operator=(const CMCPopUnrollWnd&) = delete;

    // Makes the pop-up window over the owner's window, then its parts (OnCreate).
    bool CreatePopup(CMCComboBox* pOwner);
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnDestroy() override;

    void SetMCIDs(int listId, int scrollId, int upId, int downId);
    void ChangeSizes(int btnHeight, int itemHeight, int maxVisible, int scrollWidth);
    void SetUseBtnUpDown(bool bUse);
    void SetUseScroll(bool bUse);
    void SetRectangles(CRect comboRect);
    void SetScroll();
    void CheckDisableButtons();

    void OnShowWindow(bool bShow, unsigned nStatus) override;
    void OnActivate(unsigned nState, CWnd* pWndOther, bool bMinimized) override;
    void OnKeyDown(unsigned nChar, unsigned nRepCnt, unsigned nFlags) override;
    void OnRButtonDown(unsigned nFlags, CPoint point) override;
    bool OnCommand(WPARAM wParam, LPARAM lParam) override;
    bool OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    void OnVScroll(unsigned nSBCode, unsigned nPos, CScrollBar* pScrollBar) override;

    // Hides the pop-up and tells the owner's parent the choice was cancelled.
    void Cancel();
    // The pop-up's window rectangle in screen coordinates.
    CRect GetScreenRect() const;

    CMCComboBox* m_pCombo = nullptr;
    int m_nListId = -1;
    int m_nScrollId = -1;
    int m_nBtnUpId = -1;
    int m_nBtnDownId = -1;
    int m_nBtnHeight = 12;
    int m_nItemHeight = 14;
    int m_nMaxVisible = 9;
    int m_nScrollWidth = 11;
    int m_nSavedSel = -1;
    std::unique_ptr<CMCListBox> m_pList;
    std::unique_ptr<CMCRepButton> m_pBtnUp;
    std::unique_ptr<CMCRepButton> m_pBtnDown;
    std::unique_ptr<CMCScrollBar> m_pScroll;
    int m_bUseBtnUpDown = 0;
    int m_bUseScroll = 1;
    CWnd* m_pSavedMouseLocker = nullptr;

private:
    bool CreateButtons();
    bool CreateScroll();
    void Hide();
    bool m_bShown = false;
};

class CMCComboBox : public CWnd {
public:
    static constexpr const char* lpszClassName = "MCComboBox";

    CMCComboBox();
    ~CMCComboBox() override;
    CMCComboBox(const CMCComboBox&) = delete;
    CMCComboBox& operator=(const CMCComboBox&) = delete;

    bool Create(unsigned style, const RECT& rect, CWnd* pParent, unsigned nID);
    void ConstructEditOrStatic();
    void SetUseBtnUnroll(bool bUse);
    void SetRectangles(CRect rect);
    void ChangeSizes(int btnWidth, int height, int popupBtnHeight, int itemHeight, int maxVisible, int scrollWidth);
    void SetPopUnrollWndWidth(int width);
    int GetPopUnrollWndWidth() const;
    int SetDlgCtrlID(int nID);
    bool SubclassDlgItem(unsigned nID, CWnd* pParent);
    void SetTextAlign(unsigned align);

    int SetCurSel(int nSelect);
    void CopyData(CComboBox* pSource);
    int SetItemHeight(int nIndex, unsigned cyItemHeight);
    void ResetContent();
    int AddString(const char* lpszString);
    int InsertString(int nIndex, const char* lpszString);
    int DeleteString(unsigned nIndex);
    int FindString(int nStartAfter, const char* lpszString) const;
    int FindStringExact(int nIndexStart, const char* lpszFind) const;
    int SelectString(int nStartAfter, const char* lpszString);
    int GetCount() const;
    int GetCurSel() const;
    DWORD_PTR GetItemData(int nIndex) const;
    int SetItemData(int nIndex, DWORD_PTR dwItemData);
    void* GetItemDataPtr(int nIndex) const;
    int SetItemDataPtr(int nIndex, void* pData);
    int GetTopIndex() const;
    int SetTopIndex(int nIndex);
    void GetLBText(int nIndex, CString& rString) const;
    int InitStorage(int nItems, unsigned nBytes);
    CListBox* CheckLstItems() const;
    void SelectionChanged();
    void OnUnrollWndHide(int sel);

    bool OnCommand(WPARAM wParam, LPARAM lParam) override;
    bool OnWndMsg(unsigned message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    void OnDestroy() override;

    // The box's own text (the chosen entry's or the edit's); its window is no framework control that holds one.
    void SetWindowText(const char* lpszString);
    void GetWindowTextA(CString& rString) const { rString = m_strText; }

    // Sends WM_COMMAND with the code to the parent, directly; false without a parent.
    bool NotifyParent(unsigned code);
    // The box's window rectangle in screen coordinates.
    CRect GetScreenRect() const;

    int m_nID = 0;
    unsigned m_nStyle = 0;
    std::unique_ptr<CEdit> m_pEdit;
    std::unique_ptr<CMCStatic> m_pStatic;
    std::unique_ptr<CMCComboButton> m_pBtnUnroll;
    std::unique_ptr<CMCPopUnrollWnd> m_pPopUnroll;
    int m_bUseBtnUnroll = 0;
    int m_nPopUnrollWidth = 0;
    int m_nBtnWidth = 14;
    int m_nHeight = 14;

private:
    bool CreateParts(const RECT& rect);
    CString m_strText;
    CListBox* List() const;
    CMCListBox* MCList() const;
};

} // namespace nv
