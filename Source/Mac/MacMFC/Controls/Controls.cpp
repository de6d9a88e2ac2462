#include "Source/Mac/MacMFC/Controls/Controls.h"

#include "Source/Mac/MacMFC/Controls/ControlHelpers.h"
#include "Source/Mac/MacMFC/Controls/NVQtRadioButtonG.h"
#include "Source/Mac/MacMFC/Encoding.h"
#include "Source/Mac/MacMFC/GDI/CBrush.h"
#include "Source/Mac/MacMFC/GDI/CDC.h"
#include "Source/Mac/MacMFC/GDI/ColorRef.h"
#include "Source/Mac/MacMFC/WidgetUtils.h"

#include <QAbstractItemView>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>

#include <cstring>

namespace nv {

IMPLEMENT_DYNCREATE(CEdit, CWnd)
IMPLEMENT_DYNCREATE(CStatic, CWnd)
IMPLEMENT_DYNCREATE(CStaticColor, CStatic)
IMPLEMENT_DYNCREATE(CButton, CWnd)
IMPLEMENT_DYNCREATE(CBitmapButton, CButton)
IMPLEMENT_DYNCREATE(CComboBox, CWnd)
IMPLEMENT_DYNCREATE(CTabCtrl, CWnd)

namespace {
// Edits and statics share their alignment types: left (0), centred (1) and right (2); any other type keeps the
// widget's default.
template <class Widget> void AlignByType(Widget* pWidget, unsigned dwStyle) {
    switch (dwStyle & 0x0F) {
    case 0:
        pWidget->setAlignment(Qt::AlignLeft);
        break;
    case 1:
        pWidget->setAlignment(Qt::AlignHCenter);
        break;
    case 2:
        pWidget->setAlignment(Qt::AlignRight);
        break;
    default:
        break;
    }
}
} // namespace

// ---- Edit

CEdit::~CEdit() {
    DestroyWindow();
}

bool CEdit::Create(unsigned dwStyle, const RECT& rect, CWnd* pParentWnd, unsigned nID) {
    return CWnd::Create("EDIT", nullptr, dwStyle, rect, pParentWnd, nID);
}

bool CEdit::CreateMacView(QWidget* hOwner, CRect&, unsigned dwStyle, const char* lpszWindowName, void*) {
    auto* pEdit = new QLineEdit(FromUtf8(lpszWindowName), hOwner);
    AlignByType(pEdit, dwStyle);
    m_hWndControl = pEdit;
    m_nControlKind = kKindEdit;
    return true;
}

void CEdit::SetSel(int nStartChar, int nEndChar, bool) {
    ChangeSilently(qobject_cast<QLineEdit*>(GetSafeHwnd()), [nStartChar, nEndChar](QLineEdit& edit) {
        if (nStartChar == -1)
            edit.setSelection(0, 0);
        else if (nStartChar == 0 && nEndChar == -1)
            edit.selectAll();
        else
            edit.setSelection(nStartChar, nEndChar - nStartChar);
    });
}

void CEdit::SetSel(unsigned dwSelection, bool bNoScroll) {
    if (GetSafeHwnd())
        SetSel(static_cast<int>(dwSelection & 0xFFFF), static_cast<int>(dwSelection >> 16), bNoScroll);
}

// ---- Static

CStatic::~CStatic() {
    DestroyWindow();
}

bool CStatic::Create(const char* lpszText, unsigned dwStyle, const RECT& rect, CWnd* pParentWnd, unsigned nID) {
    return CWnd::Create("STATIC", lpszText, dwStyle, rect, pParentWnd, nID);
}

bool CStatic::CreateMacView(QWidget* hOwner, CRect&, unsigned dwStyle, const char* lpszWindowName, void*) {
    auto* pLabel = new QLabel(FromUtf8(lpszWindowName), hOwner);
    AlignByType(pLabel, dwStyle);
    m_hWndControl = pLabel;
    m_nControlKind = kKindStatic;
    return true;
}

bool CStatic::OnChildNotify(unsigned message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    return ReflectDrawItem(this, message, wParam, lParam, pResult);
}

void CStatic::OnDraw(CDC* pDC) {
    if (!pDC)
        return;
    constexpr unsigned kBlackFrame = 7;
    if ((GetStyle() & 0x0F) == kBlackFrame) {
        CRect client;
        GetClientRect(&client);
        CBrush black(static_cast<COLORREF>(0));
        pDC->FrameRect(&client, &black);
        return;
    }
    SetHandlerResult(false);
}

void CStatic::OnLButtonDown(unsigned, CPoint) {
    if ((GetStyle() & SS_NOTIFY) && GetParent()) {
        GetParent()->SendMessage(WM_COMMAND, static_cast<WPARAM>(GetDlgCtrlID() & 0xFFFF),
                                 reinterpret_cast<LPARAM>(GetSafeHwnd()));
        return;
    }
    SetHandlerResult(false);
}

void CStaticColor::SetColor(COLORREF color) {
    QWidget* pWidget = GetSafeHwnd();
    if (!pWidget)
        return;
    pWidget->setAutoFillBackground(true);
    QPalette palette = pWidget->palette();
    const QBrush brush(ToQColor(color), Qt::SolidPattern);
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setBrush(group, QPalette::Window, brush);
    pWidget->setPalette(palette);
}

// ---- Buttons

CButton::~CButton() {
    DestroyWindow();
}

bool CButton::Create(const char* lpszCaption, unsigned dwStyle, const RECT& rect, CWnd* pParentWnd, unsigned nID) {
    return CWnd::Create("BUTTON", lpszCaption, dwStyle, rect, pParentWnd, nID);
}

bool CButton::CreateMacView(QWidget* hOwner, CRect&, unsigned dwStyle, const char* lpszWindowName, void*) {
    const QString caption = FromUtf8(lpszWindowName);
    switch (dwStyle & 0x0F) {
    case BS_PUSHBUTTON:
        m_hWndControl = new QPushButton(caption, hOwner);
        m_nControlKind = kKindButton;
        break;
    case BS_AUTOCHECKBOX:
        m_hWndControl = new QCheckBox(caption, hOwner);
        m_nControlKind = kKindCheckBox;
        break;
    case BS_GROUPBOX:
        m_hWndControl = new QGroupBox(caption, hOwner);
        m_nControlKind = kKindStatic;
        break;
    case BS_AUTORADIOBUTTON:
        m_hWndControl = new QRadioButton(caption, hOwner);
        m_nControlKind = kKindRadioButton;
        break;
    case BS_RADIOGROUP:
        m_hWndControl = new NVQtRadioButtonG(hOwner);
        m_nControlKind = kKindGroupRadioButton;
        break;
    default:
        // Nothing is built: the creation then fails for want of a widget.
        break;
    }
    return true;
}

bool CButton::OnChildNotify(unsigned message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    return ReflectDrawItem(this, message, wParam, lParam, pResult);
}

int CButton::GetCheck() const {
    auto* pButton = qobject_cast<QAbstractButton*>(GetSafeHwnd());
    return pButton && pButton->isChecked() ? 1 : 0;
}

void CButton::SetCheck(int nCheck) {
    ChangeSilently(qobject_cast<QAbstractButton*>(GetSafeHwnd()), [nCheck](QAbstractButton& button) {
        if (!button.isCheckable())
            button.setCheckable(true);
        button.setChecked(nCheck > 0);
    });
}

void CButton::SetState(bool bHighlight) {
    if (auto* pButton = qobject_cast<QAbstractButton*>(GetSafeHwnd()))
        pButton->setDown(bHighlight);
}

void CButton::Mac_SetValue(int nValue) {
    if (auto* pGroup = qobject_cast<NVQtRadioButtonG*>(GetSafeHwnd())) {
        ChangeSilently(pGroup, [nValue](NVQtRadioButtonG& group) { group.setCheckedIndex(nValue); });
        return;
    }
    SetCheck(nValue);
}

int CButton::Mac_GetValue() const {
    if (auto* pGroup = qobject_cast<NVQtRadioButtonG*>(GetSafeHwnd()))
        return pGroup->checkedIndex();
    return GetCheck();
}

unsigned CButton::GetButtonStyle() const {
    return static_cast<unsigned>(GetWindowLong(GetSafeHwnd(), GWL_STYLE)) & 0xFF;
}

void CButton::SetButtonStyle(unsigned nStyle, bool) {
    SetWindowLongA(GetSafeHwnd(), GWL_STYLE, static_cast<int>(nStyle));
}

int CWnd::GetCheckedRadioButton(int nIDFirstButton, int nIDLastButton) {
    for (long long nID = nIDFirstButton; nID <= nIDLastButton; ++nID) {
        if (IsDlgButtonChecked(static_cast<int>(nID)) == 1)
            return static_cast<int>(nID);
    }
    return 0;
}

// ---- Bitmap buttons

bool CBitmapButton::LoadBitmaps(const char* lpszNormal, const char* lpszSelected, const char* lpszFocus,
                                const char* lpszDisabled) {
    m_bitmap.DeleteObject();
    m_bitmapSel.DeleteObject();
    m_bitmapFocus.DeleteObject();
    m_bitmapDisabled.DeleteObject();
    if (!m_bitmap.LoadBitmap(lpszNormal))
        return false;
    bool bAll = true;
    if (lpszSelected && !m_bitmapSel.LoadBitmap(lpszSelected))
        bAll = false;
    if (lpszFocus && !m_bitmapFocus.LoadBitmap(lpszFocus))
        bAll = false;
    if (lpszDisabled && !m_bitmapDisabled.LoadBitmap(lpszDisabled))
        bAll = false;
    return bAll;
}

bool CBitmapButton::AutoLoad(unsigned nID, CWnd* pParent) {
    if (!SubclassDlgItem(nID, pParent))
        return false;
    CString base;
    GetWindowTextA(base);
    LoadBitmaps(base + "U", base + "D", base + "F", base + "X");
    if (!m_bitmap.GetSafeHandle())
        return false;
    SizeToContent();
    return true;
}

void CBitmapButton::SizeToContent() {
    if (QWidget* pWidget = GetSafeHwnd(); pWidget && m_bitmap.IsValid()) {
        const CSize size = m_bitmap.GetSize();
        pWidget->setFixedSize(size.cx, size.cy);
    }
}

void CBitmapButton::DrawItem(DRAWITEMSTRUCT* lpDrawItemStruct) {
    if (!lpDrawItemStruct)
        return;
    const unsigned state = lpDrawItemStruct->itemState;
    CBitmap* pBitmap = &m_bitmap;
    if ((state & ODS_SELECTED) && m_bitmapSel.GetSafeHandle())
        pBitmap = &m_bitmapSel;
    else if ((state & ODS_FOCUS) && m_bitmapFocus.GetSafeHandle())
        pBitmap = &m_bitmapFocus;
    else if ((state & ODS_DISABLED) && m_bitmapDisabled.GetSafeHandle())
        pBitmap = &m_bitmapDisabled;
    CDC* pDC = CDC::FromHandle(lpDrawItemStruct->hDC);
    if (!pDC || !pBitmap->IsValid())
        return;
    // The memory-context copy of the Win32 original comes down to drawing the pixmap at the item's corner.
    const CSize size = pBitmap->GetSize();
    const CRect& item = lpDrawItemStruct->rcItem;
    const CRect dest(item.left, item.top, item.left + size.cx, item.top + size.cy);
    pDC->DrawBitmap(dest, *pBitmap, CRect(0, 0, 0, 0));
}

// ---- Combo box

CComboBox::~CComboBox() {
    DestroyWindow();
}

bool CComboBox::Create(unsigned dwStyle, const RECT& rect, CWnd* pParentWnd, unsigned nID) {
    CRect fitted(rect);
    if (fitted.Height() >= 21)
        fitted.bottom = fitted.top + 20;
    return CWnd::Create("COMBOBOX", nullptr, dwStyle | CBS_HASSTRINGS, fitted, pParentWnd, nID);
}

bool CComboBox::CreateMacView(QWidget* hOwner, CRect&, unsigned, const char*, void*) {
    if (!hOwner)
        return false;
    m_hWndControl = new QComboBox(hOwner);
    m_nControlKind = kKindComboBox;
    return true;
}

bool CComboBox::OnChildNotify(unsigned message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    return ReflectItemMessage(this, message, lParam, pResult) || CWnd::OnChildNotify(message, wParam, lParam, pResult);
}

namespace {
constexpr auto* ComboOf = &WidgetOf<QComboBox>;
} // namespace

int CComboBox::GetCount() const {
    QComboBox* pCombo = ComboOf(this);
    return pCombo ? pCombo->count() : 0;
}

int CComboBox::AddString(const char* lpszString) {
    return InsertString(GetCount(), lpszString);
}

// Item objects of combo boxes without strings insert themselves: their first call after the destructor.
class CComboBoxItem {
public:
    virtual ~CComboBoxItem() = default;
    virtual void InsertInto(QComboBox* pCombo, int nIndex) = 0;
};

int CComboBox::InsertString(int nIndex, const char* lpszString) {
    QComboBox* pCombo = ComboOf(this);
    const int n = GetCount();
    if (!pCombo || nIndex < 0 || nIndex > n)
        return CB_ERR;
    if (m_nControlKind != kKindComboBox && m_nControlKind != kKindEditComboBox)
        return CB_ERR;
    if (GetStyle() & CBS_HASSTRINGS) {
        ChangeSilently(pCombo, [&](QComboBox& combo) { combo.insertItem(nIndex, QIcon(), FromUtf8(lpszString)); });
        return nIndex;
    }
    auto* pItem = reinterpret_cast<CComboBoxItem*>(const_cast<char*>(lpszString));
    if (pItem)
        pItem->InsertInto(pCombo, nIndex);
    SetItemData(nIndex, reinterpret_cast<DWORD_PTR>(lpszString));
    return nIndex;
}

int CComboBox::DeleteString(unsigned nIndex) {
    QComboBox* pCombo = ComboOf(this);
    const int n = GetCount();
    if (!pCombo || (n > 0 && nIndex >= static_cast<unsigned>(n)))
        return CB_ERR;
    if (m_nControlKind != kKindComboBox && m_nControlKind != kKindEditComboBox)
        return CB_ERR;
    if (n > 0)
        ChangeSilently(pCombo, [nIndex](QComboBox& combo) { combo.removeItem(static_cast<int>(nIndex)); });
    return pCombo->count();
}

void CComboBox::ResetContent() {
    SetCurSel(-1);
    ChangeSilently(ComboOf(this), [](QComboBox& combo) { combo.clear(); });
}

int CComboBox::GetLBTextMaxUtf8Len(int nIndex) const {
    QComboBox* pCombo = ComboOf(this);
    if (!pCombo || nIndex < 0 || nIndex >= pCombo->count())
        return CB_ERR;
    return static_cast<int>(pCombo->itemText(nIndex).toUtf8().size());
}

int CComboBox::GetLBTextLen(int nIndex) const {
    return GetLBTextMaxUtf8Len(nIndex);
}

int CComboBox::GetLBText(int nIndex, char* lpszText) const {
    QComboBox* pCombo = ComboOf(this);
    if (!pCombo || nIndex < 0 || nIndex >= pCombo->count())
        return CB_ERR;
    const QByteArray text = pCombo->itemText(nIndex).toUtf8();
    if (lpszText)
        std::memcpy(lpszText, text.constData(), static_cast<size_t>(text.size()) + 1);
    return static_cast<int>(text.size());
}

void CComboBox::GetLBText(int nIndex, CString& rString) const {
    QComboBox* pCombo = ComboOf(this);
    if (!pCombo || nIndex < 0 || nIndex >= pCombo->count()) {
        rString.Empty();
        return;
    }
    rString = CString(pCombo->itemText(nIndex));
}

int CComboBox::FindString(int nStartAfter, const char* lpszString) const {
    QComboBox* pCombo = ComboOf(this);
    if (!pCombo || nStartAfter < -1 || !lpszString)
        return CB_ERR;
    const QByteArray wanted(lpszString);
    for (int i = nStartAfter + 1; i < pCombo->count(); ++i) {
        if (pCombo->itemText(i).toUtf8() == wanted)
            return i;
    }
    return CB_ERR;
}

int CComboBox::SelectString(int nStartAfter, const char* lpszString) {
    QComboBox* pCombo = ComboOf(this);
    const int n = GetCount();
    if (!pCombo || nStartAfter < -1 || nStartAfter >= n || !lpszString)
        return CB_ERR;
    const QByteArray wanted(lpszString);
    for (int k = 1; k <= n; ++k) {
        const int i = (nStartAfter + k) % n;
        if (pCombo->itemText(i).toUtf8() == wanted) {
            ChangeSilently(pCombo, [i](QComboBox& combo) { combo.setCurrentIndex(i); });
            return i;
        }
    }
    return CB_ERR;
}

void CComboBox::SetItemEnabled(int nIndex, bool bEnabled) {
    QComboBox* pCombo = ComboOf(this);
    auto* pModel = pCombo ? qobject_cast<QStandardItemModel*>(pCombo->model()) : nullptr;
    if (QStandardItem* pItem = pModel ? pModel->item(nIndex, 0) : nullptr)
        pItem->setEnabled(bEnabled);
}

int CComboBox::GetCurSel() const {
    if (m_nControlKind == kKindEditComboBox)
        return m_nStoredSel;
    QComboBox* pCombo = ComboOf(this);
    return pCombo ? pCombo->currentIndex() : CB_ERR;
}

int CComboBox::SetCurSel(int nSelect) {
    QComboBox* pCombo = ComboOf(this);
    if (!pCombo || nSelect < -1 || nSelect >= pCombo->count())
        return CB_ERR;
    ChangeSilently(pCombo, [nSelect](QComboBox& combo) { combo.setCurrentIndex(nSelect); });
    m_nStoredSel = nSelect;
    return nSelect;
}

bool CComboBox::GetDroppedState() const {
    QComboBox* pCombo = ComboOf(this);
    return pCombo && pCombo->view() && pCombo->view()->isVisible();
}

int CComboBox::SetItemData(int nIndex, DWORD_PTR dwItemData) {
    if (!IsWindow(GetSafeHwnd()) || nIndex < 0 || nIndex > GetCount())
        return CB_ERR;
    m_itemData[nIndex] = dwItemData;
    return 1;
}

DWORD_PTR CComboBox::GetItemData(int nIndex) const {
    constexpr DWORD_PTR kError = 0xFFFFFFFFu;
    if (!IsWindow(GetSafeHwnd()) || nIndex < 0 || nIndex >= GetCount())
        return kError;
    const auto it = m_itemData.find(nIndex);
    return it != m_itemData.end() ? it->second : kError;
}

bool CComboBox::LimitText(int nMaxChars) {
    QComboBox* pCombo = ComboOf(this);
    QLineEdit* pEdit = pCombo ? pCombo->lineEdit() : nullptr;
    if (!pEdit)
        return false;
    pEdit->setMaxLength(nMaxChars);
    return true;
}

int CComboBox::SetItemHeight(int nIndex, unsigned cyItemHeight) {
    if (nIndex != -1)
        return CB_ERR;
    QWidget* pWidget = GetSafeHwnd();
    if (!pWidget)
        return 0;
    pWidget->resize(pWidget->width(), pWidget->height() + static_cast<int>(cyItemHeight));
    return 0;
}

int CComboBox::GetItemHeight(int nIndex) const {
    if (nIndex != -1)
        return CB_ERR;
    QWidget* pWidget = GetSafeHwnd();
    return pWidget ? pWidget->height() : 0;
}

// ---- Tab control

namespace {
constexpr unsigned TCM_GETITEM = 4869;
constexpr unsigned TCM_SETITEM = 4870;
constexpr unsigned TCM_INSERTITEM = 4871;
} // namespace

bool CTabCtrl::Create(unsigned dwStyle, const RECT& rect, CWnd* pParentWnd, unsigned nID) {
    return CWnd::Create("SysTabControl32", nullptr, dwStyle, rect, pParentWnd, nID);
}

void CTabCtrl::OnControlValueFieldChanged() {
    SetHandlerResult(false);
    if (CWnd* pParent = GetParent()) {
        NMHDR nmhdr{GetSafeHwnd(), static_cast<unsigned>(GetDlgCtrlID()), 0};
        pParent->SendMessage(WM_NOTIFY, static_cast<WPARAM>(GetDlgCtrlID()), reinterpret_cast<LPARAM>(&nmhdr));
    }
}

unsigned CTabCtrl::GetItemState(int nItem, unsigned dwMask) {
    TCITEM item;
    item.mask = TCIF_STATE;
    item.dwStateMask = dwMask;
    SendMessage(TCM_GETITEM, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(&item));
    return item.dwState;
}

bool CTabCtrl::SetItemState(int nItem, unsigned dwMask, unsigned dwState) {
    TCITEM item;
    item.mask = TCIF_STATE;
    item.dwState = dwState;
    item.dwStateMask = dwMask;
    return SendMessage(TCM_SETITEM, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(&item)) != 0;
}

int CTabCtrl::InsertItem(int nItem, TCITEM* pTabCtrlItem) {
    return static_cast<int>(
        SendMessage(TCM_INSERTITEM, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(pTabCtrlItem)));
}

int CTabCtrl::InsertItem(int nItem, const char* lpszItem) {
    TCITEM item;
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<char*>(lpszItem);
    return InsertItem(nItem, &item);
}

} // namespace nv
