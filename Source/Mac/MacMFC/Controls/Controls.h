// The framework's control classes, as far as the window layer makes and uses them: a dialog's form control that
// has no window object yet gets one of these as its wrapper (CWnd::GetDlgItem), chosen by the control's kind.
// Each class stands for its Qt widget through the CWnd it derives from.
#pragma once

#include "Source/Mac/MacMFC/CWnd.h"

#include <QObject>

namespace nv {

// Over a QLineEdit.
class CEdit : public CWnd {
    DECLARE_DYNCREATE(CEdit)
public:
    CEdit() = default;
};

// Over a QLabel, a plain QFrame or a group box.
class CStatic : public CWnd {
    DECLARE_DYNCREATE(CStatic)
public:
    CStatic() = default;
};

// A colour swatch over an NVQtStaticColor.
class CStaticColor : public CStatic {
    DECLARE_DYNCREATE(CStaticColor)
public:
    CStaticColor() { m_nControlKind = kKindStaticColor; }
};

// Over a push, tool, check or radio button.
class CButton : public CWnd {
    DECLARE_DYNCREATE(CButton)
public:
    CButton() { m_nControlKind = kKindButton; }
};

// Over a QComboBox.
class CComboBox : public CWnd {
    DECLARE_DYNCREATE(CComboBox)
public:
    CComboBox() { m_nControlKind = kKindComboBox; }
};

// Over a QListWidget.
class CListBox : public CWnd {
    DECLARE_DYNCREATE(CListBox)
public:
    CListBox() { m_nControlKind = kKindListBox; }
};

// Over a QTreeWidget.
class CTreeCtrl : public CWnd {
    DECLARE_DYNCREATE(CTreeCtrl)
public:
    CTreeCtrl() = default;
};

// Over a QTabWidget.
class CTabCtrl : public CWnd {
    DECLARE_DYNCREATE(CTabCtrl)
public:
    CTabCtrl() = default;
};

// Over a QSpinBox.
class CSpinButtonCtrl : public CWnd {
    DECLARE_DYNCREATE(CSpinButtonCtrl)
public:
    CSpinButtonCtrl() = default;
};

// Over a QDoubleSpinBox.
class CDoubleSpinButtonCtrl : public CWnd {
    DECLARE_DYNCREATE(CDoubleSpinButtonCtrl)
public:
    CDoubleSpinButtonCtrl() = default;
};

// Over a QSlider.
class CSliderCtrl : public QObject, public CWnd {
    Q_OBJECT
    DECLARE_DYNCREATE(CSliderCtrl)
public:
    CSliderCtrl() { m_nControlKind = kKindSlider; }
};

// Over a QScrollBar (or any QAbstractSlider). Its page is the Windows page size of the bar; a bar bound to a
// form widget has none (0) until SetScrollInfo gives one.
class CScrollBar : public QObject, public CWnd {
    Q_OBJECT
    DECLARE_DYNCREATE(CScrollBar)
public:
    CScrollBar() { m_nControlKind = kKindScrollBar; }

    // The value; 0 without a slider.
    int GetScrollPos() const;
    // Sets the value without signals; 1.
    int SetScrollPos(int nPos, bool bRedraw = true);
    // The range, into the outputs that are given.
    void GetScrollRange(int* lpMinPos, int* lpMaxPos) const;
    // Sets the range without signals, then refreshes the scroll area that holds the bar.
    void SetScrollRange(int nMinPos, int nMaxPos, bool bRedraw = true);
    // Page, line step, range (nMin to nMax - page + 1) and position, as the mask says; true.
    bool SetScrollInfo(SCROLLINFO* lpScrollInfo, bool bRedraw = true);
    // The mask's fields: page, position, range (nMax one above the slider's maximum plus the page), track
    // position and line step; true.
    bool GetScrollInfo(SCROLLINFO* lpScrollInfo, unsigned nMask = 0x17);

    int m_nPage = 0;
};

} // namespace nv
