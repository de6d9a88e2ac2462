// The everyday services of windows: the base message handlers, message boxes, the controls of a form by id,
// window text, timers, scroll bars, painting and device contexts, focus and capture, relations over Qt's widget
// tree and geometry. Everything works on the window's widget and tolerates a window without one.
#include "Source/Mac/MacMFC/CWnd.h"
#include "Source/Mac/MacMFC/GDI/CFont.h"

#include "Source/Mac/MacMFC/CDataExchange.h"
#include "Source/Mac/MacMFC/CException.h"
#include "Source/Mac/MacMFC/CWinApp.h"
#include "Source/Mac/MacMFC/CWndTimer.h"
#include "Source/Mac/MacMFC/Controls/Controls.h"
#include "Source/Mac/MacMFC/GDI/CDC.h"
#include "Source/Mac/MacMFC/WidgetUtils.h"
#include "Source/Mac/MacMFC/WinApi/MessageBox.h"
#include "Source/Mac/MacOthers/System/MacCursor.h"
#include "Source/UI/Strings/StringIds.h"

#include <QAbstractButton>
#include <QApplication>
#include <QByteArray>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace nv {

namespace {

// MessageBoxA falls back to this only for a null caption; an empty caption is passed on as it is.
constexpr const char* kDefaultCaption = "Notavia Reader";

// Hit-test code of the bottom border, and the vertical sizing cursor shown over it.
constexpr unsigned kHitBottom = 15;
constexpr int kIdcSizeNS = 32645;

// The wrapper class for a form control of the kind; null for kinds that have none.
CRuntimeClass* WrapperClassOf(unsigned nKind) {
    // Several kinds share one wrapper class, so the class alone does not tell the kind. GetDlgItem
    // therefore stores the exact kind in the wrapper's m_nControlKind.
    switch (nKind) {
    case kKindEdit:
        return RUNTIME_CLASS(CEdit);
    case kKindStatic:
    case kKindGroupBox:
        return RUNTIME_CLASS(CStatic);
    case kKindStaticColor:
        return RUNTIME_CLASS(CStaticColor);
    case kKindEditComboBox:
    case kKindComboBox:
        return RUNTIME_CLASS(CComboBox);
    case kKindCheckBox:
    case kKindButton:
    case kKindRadioButton:
    case kKindGroupRadioButton:
        return RUNTIME_CLASS(CButton);
    case kKindSpin:
        return RUNTIME_CLASS(CSpinButtonCtrl);
    case kKindDoubleSpin:
        return RUNTIME_CLASS(CDoubleSpinButtonCtrl);
    case kKindTabs:
        return RUNTIME_CLASS(CTabCtrl);
    case kKindListBox:
        return RUNTIME_CLASS(CListBox);
    case kKindTreeCtrl:
        return RUNTIME_CLASS(CTreeCtrl);
    case kKindScrollBar:
        return RUNTIME_CLASS(CScrollBar);
    case kKindSlider:
        return RUNTIME_CLASS(CSliderCtrl);
    case kKindWidget:
        return RUNTIME_CLASS(CWnd);
    default:
        return nullptr;
    }
}

// The text a window or control shows, by its kind; false for kinds whose text is not read.
bool ReadText(QWidget* pWidget, CString& rString) {
    // On false the string is left as it was. A caller that needs empty text for such a widget must
    // start from an empty string, as GetDlgItemText does.
    if (!pWidget)
        return false;
    ControlID id;
    // A widget that is no valid control counts as a plain window, and so does a control of the
    // view kind: the text of both is the window title. GetControlID runs only for a valid control
    // handle and fills the id that the switch below depends on.
    if (!IsValidControlHandle(pWidget) || (GetControlID(pWidget, &id) == 0 && id.kind == kKindView)) {
        rString = pWidget->windowTitle().toUtf8().constData();
        return true;
    }
    QString text;
    switch (id.kind) {
    case kKindButton:
        // The kind says what the control should be and the cast checks what the widget really is.
        // On a mismatch the function reports false instead of reading through a wrong type.
        if (auto* pButton = qobject_cast<QAbstractButton*>(pWidget)) {
            text = pButton->text();
            break;
        }
        return false;
    case kKindEditComboBox:
    case kKindComboBox:
        if (auto* pCombo = qobject_cast<QComboBox*>(pWidget)) {
            text = pCombo->currentText();
            break;
        }
        return false;
    case kKindEdit:
        if (auto* pEdit = qobject_cast<QLineEdit*>(pWidget)) {
            text = pEdit->text();
            break;
        }
        return false;
    case kKindGroupBox:
        if (auto* pGroup = qobject_cast<QGroupBox*>(pWidget)) {
            text = pGroup->title();
            break;
        }
        return false;
    case kKindStatic:
        if (auto* pLabel = qobject_cast<QLabel*>(pWidget)) {
            text = pLabel->text();
            break;
        }
        return false;
    default:
        return false;
    }
    rString = text.toUtf8().constData();
    return true;
}

// Sets the text a window or control shows, by its kind, without signals.
void WriteText(QWidget* pWidget, const char* lpszString) {
    if (!pWidget)
        return;
    // Null is written as empty text, so passing null clears the control.
    const QString text = QString::fromUtf8(lpszString ? lpszString : "");
    // The block lasts until the function returns and covers both the title and the switch. Without
    // it a setter such as QLineEdit's setText would emit textChanged, and handlers would take the
    // program's own write for user input.
    const NVQtSignalBlock block({pWidget});
    ControlID id;
    if (!IsValidControlHandle(pWidget) || (GetControlID(pWidget, &id) == 0 && id.kind == kKindView)) {
        pWidget->setWindowTitle(text);
        return;
    }
    switch (id.kind) {
    case kKindButton:
    case kKindCheckBox:
        if (auto* pButton = qobject_cast<QAbstractButton*>(pWidget))
            pButton->setText(text);
        break;
    // Only the editable combo box takes free text. A control of kKindComboBox falls to the default
    // branch and keeps its current choice.
    case kKindEditComboBox:
        if (auto* pCombo = qobject_cast<QComboBox*>(pWidget))
            pCombo->setCurrentText(text);
        break;
    case kKindEdit:
        if (auto* pEdit = qobject_cast<QLineEdit*>(pWidget))
            pEdit->setText(text);
        break;
    case kKindGroupBox:
        if (auto* pGroup = qobject_cast<QGroupBox*>(pWidget))
            pGroup->setTitle(text);
        break;
    case kKindStatic:
        if (auto* pLabel = qobject_cast<QLabel*>(pWidget))
            pLabel->setText(text);
        break;
    default:
        break;
    }
}

// Copies at most nMaxCount - 1 bytes and a terminator; the number of bytes copied.
int CopyText(const CString& text, char* lpszBuf, int nMaxCount) {
    if (!lpszBuf || nMaxCount <= 0)
        return 0;
    // One byte is kept back for the terminator. With "Hello" and nMaxCount 4, min(5, 3) copies
    // "Hel" and the terminator goes to index 3; with nMaxCount 1 only the terminator is written
    // and the result is 0.
    const int nCount = std::min(text.GetLength(), nMaxCount - 1);
    std::memcpy(lpszBuf, static_cast<const char*>(text), static_cast<std::size_t>(nCount));
    lpszBuf[nCount] = '\0';
    return nCount;
}

// The button of a form by id: a check box, else a radio button, else a push button.
QAbstractButton* FindButton(QWidget* pWidget, int nID) {
    if (!pWidget)
        return nullptr;
    // A control is looked up by number and kind together, so the same number has to be tried once
    // per kind. The first kind that is found ends the search, even if its widget turns out not to
    // be a button and the result is null.
    for (unsigned kind : {kKindCheckBox, kKindRadioButton, kKindButton}) {
        const ControlID id{nID, kind};
        QWidget* pFound = nullptr;
        if (GetControlByID(pWidget, &id, &pFound) == 0)
            return qobject_cast<QAbstractButton*>(pFound);
    }
    return nullptr;
}

} // namespace

// ---- Base message handlers: the event goes on to Qt

void CWnd::OnActivate(unsigned, CWnd*, bool) {
    // The false result is what marks the event as not dealt with here. An override that calls its
    // base version records false as well, so it has to set its own result after that call if it
    // handled the event.
    SetHandlerResult(false);
}
void CWnd::OnActivateApp(bool, unsigned) {
    SetHandlerResult(false);
}
LRESULT CWnd::OnActivateTopLevel(WPARAM, LPARAM) {
    return 0;
}
void CWnd::OnCancelMode() {
    SetHandlerResult(false);
}
void CWnd::OnChildActivate() {
    SetHandlerResult(false);
}
void CWnd::OnContextMenu(CWnd*, CPoint) {
    SetHandlerResult(false);
}
HBRUSH CWnd::OnCtlColor(CDC*, CWnd*, unsigned) {
    SetHandlerResult(false);
    return nullptr;
}
void CWnd::OnEnable(bool) {
    SetHandlerResult(false);
}
void CWnd::OnEndSession(bool) {
    SetHandlerResult(false);
}
// Unlike most of its neighbours this handler records no result at all.
void CWnd::OnEnterIdle(unsigned, CWnd*) {}
bool CWnd::OnEraseBkgnd(CDC*) {
    SetHandlerResult(false);
    return false;
}
void CWnd::OnIconEraseBkgnd(CDC*) {
    SetHandlerResult(false);
}
void CWnd::OnKillFocus(CWnd*) {
    SetHandlerResult(false);
}
LRESULT CWnd::OnMenuChar(unsigned, unsigned, CMenu*) {
    SetHandlerResult(false);
    return 0;
}
void CWnd::OnMenuSelect(unsigned, unsigned, void*) {
    SetHandlerResult(false);
}
void CWnd::OnMove(int, int) {
    SetHandlerResult(false);
}
void CWnd::OnParentNotify(unsigned, LPARAM) {
    SetHandlerResult(false);
}
HCURSOR CWnd::OnQueryDragIcon() {
    SetHandlerResult(false);
    return nullptr;
}
bool CWnd::OnQueryEndSession() {
    SetHandlerResult(false);
    return false;
}
bool CWnd::OnQueryNewPalette() {
    SetHandlerResult(false);
    return false;
}
bool CWnd::OnQueryOpen() {
    SetHandlerResult(false);
    return false;
}
void CWnd::OnSetFocus(CWnd*) {
    SetHandlerResult(false);
}
void CWnd::OnShowWindow(bool, unsigned) {
    SetHandlerResult(false);
}
void CWnd::OnSize(unsigned, int, int) {
    SetHandlerResult(false);
}
void CWnd::OnTCard(unsigned, unsigned) {
    SetHandlerResult(false);
}
void CWnd::OnWindowPosChanging(WINDOWPOS*) {
    SetHandlerResult(false);
}
void CWnd::OnWindowPosChanged(WINDOWPOS*) {
    SetHandlerResult(false);
}
void CWnd::OnChangeUIState(unsigned, unsigned) {
    SetHandlerResult(false);
}
void CWnd::OnUpdateUIState(unsigned, unsigned) {
    SetHandlerResult(false);
}
unsigned CWnd::OnQueryUIState() {
    SetHandlerResult(false);
    return 0;
}
bool CWnd::OnNcActivate(bool) {
    SetHandlerResult(false);
    return false;
}
bool CWnd::OnNcCreate(LPCREATESTRUCT) {
    SetHandlerResult(false);
    return false;
}
unsigned CWnd::OnNcHitTest(CPoint point) {
    QWidget* pWidget = GetSafeHwnd();
    // Only a wrapper bound to a form control is tested; a plain window answers 0.
    if (!pWidget || !m_hWndControl)
        return 0;
    CRect client(0, 0, 0, 0);
    GetClientRect(&client);
    // The point comes in screen coordinates, so the client rectangle is moved to the widget's
    // place on the screen before the test. A 20 by 10 control at screen position (100, 50) covers
    // 100 to 120 by 50 to 60: point (110, 55) gives 1 and point (130, 55) gives 0.
    client.OffsetRect(CPoint(pWidget->mapToGlobal(QPoint(0, 0))));
    return client.PtInRect(point) ? 1 : 0;
}
void CWnd::OnNcLButtonDblClk(unsigned, CPoint) {
    SetHandlerResult(false);
}
void CWnd::OnNcLButtonDown(unsigned, CPoint) {
    SetHandlerResult(false);
}
void CWnd::OnNcLButtonUp(unsigned, CPoint) {
    SetHandlerResult(false);
}
void CWnd::OnNcMButtonDblClk(unsigned, CPoint) {
    SetHandlerResult(false);
}
void CWnd::OnNcMButtonDown(unsigned, CPoint) {
    SetHandlerResult(false);
}
void CWnd::OnNcMButtonUp(unsigned, CPoint) {
    SetHandlerResult(false);
}
void CWnd::OnNcMouseMove(unsigned, CPoint) {
    SetHandlerResult(false);
}
void CWnd::OnNcPaint() {
    SetHandlerResult(false);
}
void CWnd::OnNcRButtonDblClk(unsigned, CPoint) {
    SetHandlerResult(false);
}
void CWnd::OnNcRButtonDown(unsigned, CPoint) {
    SetHandlerResult(false);
}
void CWnd::OnNcRButtonUp(unsigned, CPoint) {
    SetHandlerResult(false);
}
void CWnd::OnChar(unsigned, unsigned, unsigned) {
    SetHandlerResult(false);
}
void CWnd::OnDeadChar(unsigned, unsigned, unsigned) {
    SetHandlerResult(false);
}
void CWnd::OnHScroll(unsigned, unsigned, CScrollBar* pScrollBar) {
    // A scroll event that comes from a scroll bar control leaves the recorded result alone; only
    // one without such a control is marked as not handled.
    if (!pScrollBar)
        SetHandlerResult(false);
}
void CWnd::OnVScroll(unsigned, unsigned, CScrollBar* pScrollBar) {
    if (!pScrollBar)
        SetHandlerResult(false);
}
void CWnd::OnKeyDown(unsigned, unsigned, unsigned) {
    SetHandlerResult(false);
}
void CWnd::OnKeyUp(unsigned, unsigned, unsigned) {
    SetHandlerResult(false);
}
void CWnd::OnLButtonDblClk(unsigned, CPoint) {
    SetHandlerResult(false);
}
void CWnd::OnLButtonDown(unsigned, CPoint) {
    SetHandlerResult(false);
}
void CWnd::OnLButtonUp(unsigned, CPoint) {
    SetHandlerResult(false);
}
void CWnd::OnMButtonDblClk(unsigned, CPoint) {
    SetHandlerResult(false);
}
void CWnd::OnMButtonDown(unsigned, CPoint) {
    SetHandlerResult(false);
}
void CWnd::OnMButtonUp(unsigned, CPoint) {
    SetHandlerResult(false);
}
int CWnd::OnMouseActivate(CWnd*, unsigned, unsigned) {
    SetHandlerResult(false);
    return 0;
}
void CWnd::OnMouseMove(unsigned, CPoint) {
    SetHandlerResult(false);
}
void CWnd::OnMouseLeave() {
    SetHandlerResult(false);
}
bool CWnd::OnMouseWheel(unsigned, short, CPoint) {
    SetHandlerResult(false);
    return false;
}
LRESULT CWnd::OnRegisteredMouseWheel(WPARAM, LPARAM) {
    SetHandlerResult(false);
    return 0;
}
void CWnd::OnRButtonDblClk(unsigned, CPoint) {
    SetHandlerResult(false);
}
void CWnd::OnRButtonDown(unsigned, CPoint) {
    SetHandlerResult(false);
}
void CWnd::OnRButtonUp(unsigned, CPoint) {
    SetHandlerResult(false);
}
bool CWnd::OnSetCursor(CWnd* pWnd, unsigned nHitTest, unsigned message) {
    // The parent is asked first, and it asks its own parent in turn, so the outermost window of
    // the chain has the first say. The first one to return true ends the search and the windows
    // below it set no cursor.
    if (m_pParentWnd && m_pParentWnd->OnSetCursor(pWnd, nHitTest, message))
        return true;
    if (nHitTest == kHitBottom) {
        // The null instance selects a system cursor, and the macro passes its number in the place
        // of a resource name.
        SetCursor(LoadCursorA(nullptr, MAKEINTRESOURCEA(kIdcSizeNS)));
        return true;
    }
    return false;
}
void CWnd::OnTimer(std::uintptr_t) {
    SetHandlerResult(false);
}
void CWnd::OnInitMenu(CMenu*) {
    SetHandlerResult(false);
}
void CWnd::OnInitMenuPopup(CMenu*, unsigned, bool) {
    SetHandlerResult(false);
}
void CWnd::OnAskCbFormatName(unsigned, char*) {
    SetHandlerResult(false);
}
void CWnd::OnChangeCbChain(QWidget*, QWidget*) {
    SetHandlerResult(false);
}
void CWnd::OnDestroyClipboard() {
    SetHandlerResult(false);
}
void CWnd::OnDrawClipboard() {
    SetHandlerResult(false);
}
void CWnd::OnHScrollClipboard(CWnd*, unsigned, unsigned) {
    SetHandlerResult(false);
}
void CWnd::OnPaintClipboard(CWnd*, void*) {
    SetHandlerResult(false);
}
void CWnd::OnRenderAllFormats() {
    SetHandlerResult(false);
}
void CWnd::OnRenderFormat(unsigned) {
    SetHandlerResult(false);
}
void CWnd::OnSizeClipboard(CWnd*, void*) {
    SetHandlerResult(false);
}
void CWnd::OnVScrollClipboard(CWnd*, unsigned, unsigned) {
    SetHandlerResult(false);
}
int CWnd::OnCompareItem(int, COMPAREITEMSTRUCT*) {
    SetHandlerResult(false);
    return 0;
}
void CWnd::OnDeleteItem(int, DELETEITEMSTRUCT*) {
    SetHandlerResult(false);
}
unsigned CWnd::OnGetDlgCode() {
    SetHandlerResult(false);
    return 0;
}
void CWnd::OnMeasureItem(int, MEASUREITEMSTRUCT* lpMeasureItemStruct) {
    // The control that asks is the one that draws the item.
    if (lpMeasureItemStruct && lpMeasureItemStruct->CtlType != ODT_MENU &&
        GetDescendantWindow(static_cast<int>(lpMeasureItemStruct->CtlID), true))
        return;
    // Reached for a null structure, for a menu item and for a control id that no descendant window
    // has.
    SetHandlerResult(false);
}
int CWnd::OnCharToItem(unsigned, CWnd* pListBox, unsigned) {
    // With a list box given, the 0 is returned and no result is recorded.
    if (!pListBox)
        SetHandlerResult(false);
    return 0;
}
int CWnd::OnVKeyToItem(unsigned, CWnd* pListBox, unsigned) {
    if (!pListBox)
        SetHandlerResult(false);
    return 0;
}
void CWnd::OnMDIActivate(bool, CWnd*, CWnd*) {
    SetHandlerResult(false);
}
void CWnd::OnEnterMenuLoop(bool) {
    SetHandlerResult(false);
}
void CWnd::OnExitMenuLoop(bool) {
    SetHandlerResult(false);
}
void CWnd::OnStyleChanged(int, STYLESTRUCT*) {
    SetHandlerResult(false);
}
void CWnd::OnStyleChanging(int, STYLESTRUCT*) {
    SetHandlerResult(false);
}
void CWnd::OnSizing(unsigned, RECT*) {
    SetHandlerResult(false);
}
void CWnd::OnMoving(unsigned, RECT*) {
    SetHandlerResult(false);
}
void CWnd::OnCaptureChanged(CWnd*) {
    SetHandlerResult(false);
}
bool CWnd::OnDeviceChange(unsigned, std::uintptr_t) {
    SetHandlerResult(false);
    return false;
}
void CWnd::OnControlSelChanged() {
    SetHandlerResult(false);
}
void CWnd::OnControlValueFieldChanged() {
    SetHandlerResult(false);
}
void CWnd::OnControlSetData() {
    SetHandlerResult(false);
}
void CWnd::OnTextFieldDidChange() {
    SetHandlerResult(false);
}
void CWnd::OnTextFieldAccepted() {
    SetHandlerResult(false);
}
LRESULT CWnd::OnNTCtlColor(WPARAM, LPARAM) {
    return 0;
}
LRESULT CWnd::OnDisplayChange(WPARAM, LPARAM) {
    return 0;
}
LRESULT CWnd::OnDragList(WPARAM, LPARAM) {
    return 0;
}
long long CWnd::OnToolHitTest(CPoint, void*) const {
    // By the MFC convention -1 means that no tool lies under the point.
    return -1;
}
bool CWnd::CheckAutoCenter() {
    return true;
}
void CWnd::CalcWindowRect(RECT*, unsigned) {}
void CWnd::WinHelp(std::uintptr_t, unsigned) {}
void CWnd::HtmlHelp(std::uintptr_t, unsigned) {}
void CWnd::WinHelpInternal(std::uintptr_t, unsigned) {}
CScrollBar* CWnd::GetScrollBarCtrl(int) const {
    // A window that uses this base version has no scroll bar controls, which sends the scroll bar
    // methods further down into their branches for a null bar.
    return nullptr;
}

// ---- Modal loop record

bool CWnd::ContinueModal() {
    return (m_nFlags & WF_CONTINUEMODAL) != 0;
}

void CWnd::EndModalLoop(int nResult) {
    // The result is stored even when no modal loop is running; only the wake-up below depends on
    // the flag.
    m_nModalResult = nResult;
    if (m_nFlags & WF_CONTINUEMODAL) {
        // The flag is cleared before the empty message is posted, so a loop woken by that message
        // finds ContinueModal false and can stop. A second call replaces the result but posts
        // nothing more.
        m_nFlags &= ~WF_CONTINUEMODAL;
        ::nv::PostMessageA(GetSafeHwnd(), WM_NULL, 0, 0);
    }
}

// ---- Message boxes

int CWnd::MessageBoxA(const char* lpszText, const char* lpszCaption, unsigned nType) {
    // The ::nv:: prefix is needed here and in the similar calls below: inside the class the plain
    // name would find the member function, which hides the free one.
    return ::nv::MessageBoxA(GetSafeHwnd(), lpszText, lpszCaption ? lpszCaption : kDefaultCaption, nType);
}

// ---- Controls of a form

CWnd* CWnd::GetDlgItem(int nID) {
    // The search has three stages: the child map, then a wrapper that the control already has, and
    // last a new wrapper built for its kind. The result is null without a window, for an unknown
    // id and for a kind that has no wrapper class.
    QWidget* pWidget = GetSafeHwnd();
    if (!pWidget)
        return nullptr;
    // An entry whose pointer is null counts as missing, and the search goes on to the widget tree.
    if (auto it = m_childMap.find(nID); it != m_childMap.end() && it->second)
        return it->second;

    QWidget* pControl = ::nv::GetDlgItem(pWidget, nID);
    ControlID id;
    if (!pControl || GetControlID(pControl, &id) != 0)
        return nullptr;
    // Reusing the wrapper that is already bound to the widget avoids having two CWnd objects for
    // one control, each with its own state and handlers.
    if (CWnd* pExisting = FromHandle(pControl))
        return pExisting;

    CRuntimeClass* pClass = WrapperClassOf(id.kind);
    CObject* pObject = pClass ? pClass->CreateObject() : nullptr;
    if (!pObject)
        return nullptr;
    // The cast is unchecked, so each class that WrapperClassOf names must derive from CWnd.
    auto* pWrapper = static_cast<CWnd*>(pObject);
    pWrapper->m_hWnd = pControl;
    pWrapper->m_hWndControl = pControl;
    pWrapper->RememberPtrToProperty();
    pWrapper->m_nControlKind = id.kind;
    pWrapper->m_hWndOwner = m_hWndOwner.data();
    MacSetChild(nID, pWrapper);
    // The direct Qt parent may be a plain container without a wrapper. The owner's wrapper then
    // stands in for it, so that parent calls such as the one in OnSetCursor still reach the form.
    // If neither has a wrapper, the parent stays null.
    CWnd* pParent = FromHandle(pControl->parentWidget());
    if (!pParent)
        pParent = FromHandle(m_hWndOwner.data());
    pWrapper->m_pParentWnd = pParent;
    // This and the next step come after the handles, kind, owner and parent are set, so they meet
    // a wrapper that is already fully described. Keep new fields that they need above this point.
    pWrapper->SetControlAction();
    pWrapper->InstallHandlers();
    // The wrapper was made here and not by the caller, so it is marked for automatic deletion.
    // Callers only borrow the returned pointer and must not delete it.
    pWrapper->m_bAutoDelete = true;
    return pWrapper;
}

CWnd* CWnd::GetDlgItem(int nID) const {
    // The const version reads the child map and never builds a wrapper. It can return null for a
    // control that exists on the form but has no entry in the map, where the other version would
    // make one.
    if (!GetSafeHwnd())
        return nullptr;
    auto it = m_childMap.find(nID);
    return it != m_childMap.end() ? it->second : nullptr;
}

QWidget* CWnd::GetDlgItem(int nID, QWidget** phWnd) {
    // This goes through the version that builds wrappers, so asking for a bare widget may create a
    // wrapper for it as a side effect.
    CWnd* pWnd = GetDlgItem(nID);
    QWidget* pWidget = pWnd ? pWnd->GetSafeHwnd() : nullptr;
    if (phWnd)
        *phWnd = pWidget;
    return pWidget;
}

int CWnd::GetDlgItemText(int nID, CString& rString) {
    // Cleared first because reading leaves the string untouched when the control is missing or its
    // text cannot be read; the length returned is then 0.
    rString.Empty();
    if (CWnd* pWnd = GetDlgItem(nID))
        pWnd->GetWindowTextA(rString);
    return rString.GetLength();
}

int CWnd::GetDlgItemText(int nID, char* lpStr, int nMaxCount) {
    CString text;
    if (CWnd* pWnd = GetDlgItem(nID))
        pWnd->GetWindowTextA(text);
    // A missing control leaves the text empty, so a usable buffer receives just the terminator and
    // the result is 0.
    return CopyText(text, lpStr, nMaxCount);
}

unsigned CWnd::GetDlgItemInt(int nID, int*, bool) {
    CString text;
    GetDlgItemText(nID, text);
    // Parsing stops at the first character that does not fit: "12px" gives 12. A missing control,
    // empty text and text without a leading number all give 0, the same as a real "0". The text
    // "-5" comes back as the unsigned value 4294967291.
    return static_cast<unsigned>(std::atoi(text));
}

void CWnd::SetDlgItemText(int nID, const char* lpszString) {
    if (CWnd* pWnd = GetDlgItem(nID))
        pWnd->SetWindowText(lpszString);
}

void CWnd::SetDlgItemInt(int nID, unsigned nValue, bool) {
    // The longest result is "-2147483648", which takes 11 characters and a terminator, so 16 bytes
    // are enough.
    char text[16];
    // The value is written as signed whatever the last argument says, so 4294967295 appears as
    // "-1". GetDlgItemInt turns that text back into the same unsigned value.
    std::snprintf(text, sizeof(text), "%d", static_cast<int>(nValue));
    SetDlgItemText(nID, text);
}

void CWnd::CheckDlgButton(int nIDButton, unsigned nCheck) {
    // Only 0 and 1 are accepted; a higher value, such as the 2 of a third state, leaves the button
    // as it is.
    if (nCheck > 1)
        return;
    if (QAbstractButton* pButton = FindButton(GetSafeHwnd(), nIDButton)) {
        // Signals are held back so that setting the state from code does not run the handlers
        // meant for a user's click.
        const NVQtSignalBlock block({pButton});
        pButton->setChecked(nCheck != 0);
    }
}

void CWnd::CheckRadioButton(int nIDFirstButton, int nIDLastButton, int nIDCheckButton) {
    QWidget* pWidget = GetSafeHwnd();
    if (!IsWindow(pWidget))
        return;
    // Counted wide, so that a range ending at the largest id still ends.
    for (long long nID = nIDFirstButton; nID <= nIDLastButton; ++nID) {
        // Ids in the range that belong to no radio button are skipped, so the range may have gaps.
        // With first 10, last 12 and check 11, button 11 is switched on and buttons 10 and 12 off.
        const ControlID id{static_cast<int>(nID), kKindRadioButton};
        QWidget* pFound = nullptr;
        if (GetControlByID(pWidget, &id, &pFound) != 0)
            continue;
        // Signals are not blocked here, unlike in CheckDlgButton, so handlers of a button whose
        // state changes will run. In an exclusive group Qt refuses to uncheck the button that is
        // on; it goes off once the chosen one is checked.
        if (auto* pButton = qobject_cast<QAbstractButton*>(pFound))
            pButton->setChecked(nID == nIDCheckButton);
    }
}

unsigned CWnd::IsDlgButtonChecked(int nIDButton) {
    QAbstractButton* pButton = FindButton(GetSafeHwnd(), nIDButton);
    // The value 2 tells a missing button from an unchecked one, which gives 0, and a checked one,
    // which gives 1. Code that treats the result as a yes or no must allow for it.
    if (!pButton)
        return 2;
    return pButton->isChecked() ? 1 : 0;
}

bool CWnd::UpdateData(bool bSaveAndValidate) {
    // True moves data from the controls into the members, false from the members into the
    // controls. The exchange goes field by field, so when it is broken off the fields before the
    // failing one have already been transferred.
    CDataExchange dx(this, bSaveAndValidate);
    try {
        DoDataExchange(&dx);
    } catch (CUserException* e) {
        e->Delete();
        return false;
    } catch (CException* e) {
        e->ReportError(MB_ICONEXCLAMATION, AFX_IDP_INTERNAL_FAILURE);
        e->Delete();
        return false;
    }
    return true;
}

int CWnd::DlgDirList(char*, int, int, unsigned) {
    return 0;
}
int CWnd::DlgDirListComboBox(char*, int, int, unsigned) {
    return 0;
}
bool CWnd::DlgDirSelect(char*, int) {
    return false;
}
bool CWnd::DlgDirSelectComboBox(char*, int) {
    return false;
}
CWnd* CWnd::GetNextDlgGroupItem(CWnd*, bool) const {
    return nullptr;
}
CWnd* CWnd::GetNextDlgTabItem(CWnd*, bool) const {
    return nullptr;
}
bool CWnd::ExecuteDlgInit(const char*) {
    return true;
}
bool CWnd::ExecuteDlgInit(void*) {
    return false;
}
bool CWnd::CreateDlg(const char*, CWnd*) {
    return true;
}

// ---- Text and font

void CWnd::GetWindowTextA(CString& rString) const {
    // The outcome is dropped, so for a widget whose text is not read the caller's string keeps its
    // old content.
    ReadText(GetSafeHwnd(), rString);
}

int CWnd::GetWindowTextA(char* lpszStringBuf, int nMaxCount) const {
    CString text;
    ReadText(GetSafeHwnd(), text);
    return CopyText(text, lpszStringBuf, nMaxCount);
}

int CWnd::GetWindowTextLengthA() const {
    CString text;
    ReadText(GetSafeHwnd(), text);
    // The length is in UTF-8 bytes and leaves out the terminator. The text "é" gives 2, and a
    // buffer for the other overload needs 3 bytes to hold it whole.
    return text.GetLength();
}

void CWnd::SetWindowText(const char* lpszString) {
    WriteText(GetSafeHwnd(), lpszString);
}

void CWnd::SetFont(CFont* pFont, bool) {
    // The font is remembered even when there is no widget yet, but it is applied only if one
    // exists. A null font clears the remembered pointer and leaves the widget's present font in
    // place.
    m_pFont = pFont;
    if (QWidget* pWidget = GetSafeHwnd(); pWidget && pFont)
        pWidget->setFont(pFont->ToQFont(pWidget));
}

// ---- Timers

std::uintptr_t CWnd::SetTimer(std::uintptr_t nIDEvent, unsigned nElapse, TIMERPROC lpfnTimer) {
    // A timer already running under this id is destroyed first, so setting it again restarts it
    // with the new interval. If the new timer then fails to start, none is left under the id.
    if (m_pTimerMap) {
        m_pTimerMap->erase(nIDEvent);
        if (m_pTimerMap->empty())
            m_pTimerMap.reset();
    }
    auto pTimer = std::make_unique<CWndTimer>(this, static_cast<unsigned>(nIDEvent));
    if (!pTimer->SetTimer(nElapse, lpfnTimer))
        return 0;
    if (!m_pTimerMap)
        m_pTimerMap = std::make_unique<std::map<std::uintptr_t, std::unique_ptr<CWndTimer>>>();
    (*m_pTimerMap)[nIDEvent] = std::move(pTimer);
    // Since 0 also reports failure, a caller that checks the result needs a nonzero id.
    return nIDEvent;
}

bool CWnd::KillTimer(std::uintptr_t nIDEvent) {
    if (!m_pTimerMap)
        return false;
    auto it = m_pTimerMap->find(nIDEvent);
    if (it == m_pTimerMap->end())
        return false;
    // The map owns its timers, so erasing the entry destroys the timer object. The map may stay
    // behind empty, which SetTimer and a later call here both cope with.
    m_pTimerMap->erase(it);
    return true;
}

// ---- Scroll bars

int CWnd::SetScrollPos(int nBar, int nPos, bool bRedraw) {
    CScrollBar* pBar = GetScrollBarCtrl(nBar);
    // Without a bar the result is 1 and nothing moves, whereas GetScrollPos answers 0 in that
    // case.
    return pBar ? pBar->SetScrollPos(nPos, bRedraw) : 1;
}

int CWnd::GetScrollPos(int nBar) const {
    CScrollBar* pBar = GetScrollBarCtrl(nBar);
    return pBar ? pBar->GetScrollPos() : 0;
}

void CWnd::SetScrollRange(int nBar, int nMinPos, int nMaxPos, bool bRedraw) {
    if (CScrollBar* pBar = GetScrollBarCtrl(nBar))
        pBar->SetScrollRange(nMinPos, nMaxPos, bRedraw);
}

void CWnd::GetScrollRange(int nBar, int* lpMinPos, int* lpMaxPos) const {
    // With a scroll bar control its own range is read; otherwise the free function is asked about
    // the window's bar.
    if (CScrollBar* pBar = GetScrollBarCtrl(nBar))
        pBar->GetScrollRange(lpMinPos, lpMaxPos);
    else
        ::nv::GetScrollRange(GetSafeHwnd(), nBar, lpMinPos, lpMaxPos);
}

int CWnd::GetScrollLimit(int nBar) {
    // Both start at 0, so the limit is 0 if the range call fills in nothing.
    int nMin = 0;
    int nMax = 0;
    GetScrollRange(nBar, &nMin, &nMax);
    return nMax;
}

bool CWnd::SetScrollInfo(int nBar, SCROLLINFO* lpScrollInfo, bool bRedraw) {
    CScrollBar* pBar = GetScrollBarCtrl(nBar);
    if (!pBar)
        return false;
    pBar->SetScrollInfo(lpScrollInfo, bRedraw);
    return true;
}

bool CWnd::GetScrollInfo(int nBar, SCROLLINFO* lpScrollInfo, unsigned nMask) {
    CScrollBar* pBar = GetScrollBarCtrl(nBar);
    if (!pBar || !lpScrollInfo)
        return false;
    // Size and mask are filled in here, so the caller need not prepare the structure, and any mask
    // it had set is overwritten by the argument.
    lpScrollInfo->cbSize = sizeof(SCROLLINFO);
    lpScrollInfo->fMask = nMask;
    return pBar->GetScrollInfo(lpScrollInfo, nMask);
}

void CWnd::EnableScrollBarCtrl(int nBar, bool bEnable) {
    // Handles a single bar. A scroll bar control is greyed out and its range collapsed to 0 to 0;
    // enabling it again does not bring the old range back, so the caller has to set it. Where
    // there is no control, the window's own bar is shown or hidden instead.
    auto treat = [this, bEnable](int nOne) {
        if (CScrollBar* pBar = GetScrollBarCtrl(nOne)) {
            if (!bEnable)
                pBar->SetScrollRange(0, 0, true);
            ::nv::EnableWindow(pBar->GetSafeHwnd(), bEnable ? 1 : 0);
        } else {
            ::nv::ShowScrollBar(GetSafeHwnd(), nOne, bEnable ? 1 : 0);
        }
    };
    // SB_BOTH names no bar of its own, so it is split into the two directions, and each may take a
    // different branch of the lambda.
    if (nBar == SB_BOTH) {
        treat(SB_HORZ);
        treat(SB_VERT);
    } else {
        treat(nBar);
    }
}

void CWnd::ShowScrollBar(unsigned nBar, bool bShow) {
    ::nv::ShowScrollBar(GetSafeHwnd(), static_cast<int>(nBar), bShow ? 1 : 0);
}

bool CWnd::EnableScrollBar(int nSBFlags, unsigned nArrowFlags) {
    return ::nv::EnableScrollBar(GetSafeHwnd(), nSBFlags, nArrowFlags) != 0;
}

int CWnd::ScrollWindowEx(int dx, int dy, const RECT* lpRectScroll, const RECT* lpRectClip, CRgn*, RECT* lpRectUpdate,
                         unsigned flags) {
    return ::nv::ScrollWindowEx(GetSafeHwnd(), dx, dy, lpRectScroll, lpRectClip, nullptr, lpRectUpdate, flags);
}

void CWnd::RepositionBars(unsigned, unsigned, unsigned, unsigned nFlag, RECT* lpRectParam, const RECT* lpRectClient,
                          bool bStretch) {
    constexpr unsigned kReposQuery = 1;
    // Only the query form is answered, by filling lpRectParam; any other request returns with
    // nothing changed. The top bit is masked off first, so 0x8001 and 1 both count as a query.
    if ((nFlag & ~0x8000u) != kReposQuery || !lpRectParam)
        return;
    if (!bStretch) {
        *lpRectParam = CRect(0, 0, 0, 0);
        return;
    }
    // A client rectangle given by the caller takes precedence over the window's real one.
    if (lpRectClient) {
        *lpRectParam = *lpRectClient;
    } else {
        CRect client(0, 0, 0, 0);
        GetClientRect(&client);
        *lpRectParam = client;
    }
}

// ---- Painting and device contexts

void CWnd::Invalidate(bool) {
    if (IsWindow(GetSafeHwnd()))
        Update();
}

void CWnd::InvalidateRect(const RECT* lpRect, bool) {
    // Null stands for the whole window.
    if (!lpRect)
        Update();
    else
        Update(CRect(*lpRect));
}

void CWnd::UpdateWindow() {
    // This only schedules a repaint through Qt's event loop, so the window need not be painted yet
    // when the call returns. RedrawWindow with RDW_UPDATENOW is the way to paint at once.
    Update();
}

void CWnd::Update() {
    if (QWidget* pWidget = GetSafeHwnd())
        pWidget->update();
}

void CWnd::Update(const CRect& rect) {
    if (QWidget* pWidget = GetSafeHwnd())
        pWidget->update(QRect(rect));
}

bool CWnd::RedrawWindow(const RECT* lpRectUpdate, CRgn* prgnUpdate, unsigned flags) {
    // For a wrapped form control the control widget itself is redrawn.
    QWidget* pWidget = m_hWndControl ? m_hWndControl.data() : GetSafeHwnd();
    if (!pWidget)
        return false;
    if (prgnUpdate)
        return true;
    // Without RDW_INVALIDATE nothing is scheduled, even if RDW_UPDATENOW is set, and the call
    // still reports success.
    if (!(flags & RDW_INVALIDATE))
        return true;
    // Qt's repaint paints before it returns, while update joins later requests into one paint
    // event. The immediate form must not be used from inside painting, where it would recurse.
    const bool bNow = (flags & RDW_UPDATENOW) != 0;
    if (lpRectUpdate) {
        const QRect rect = CRect(*lpRectUpdate);
        if (bNow)
            pWidget->repaint(rect);
        else
            pWidget->update(rect);
    } else if (bNow) {
        pWidget->repaint();
    } else {
        pWidget->update();
    }
    return true;
}

// The surface is created on the first call and not at program start, because a QPixmap needs the
// running QApplication.
QPainter* CWnd::MacGetHDC() {
    // One small surface serves every measuring context of the process; it lives until exit.
    static QPixmap* const pSurface = new QPixmap(1, 1);
    return new QPainter(pSurface);
}

CDC* CWnd::GetDC() {
    // One context is shared by nested callers. The first call creates it and each further call
    // adds an extra use, so two calls leave m_nDCExtraUse at 1. A widget context is returned
    // without counting, because ReleaseDC never frees it.
    if (m_pDC) {
        if (!m_pDC->NVQt_IsWidgetDC())
            ++m_nDCExtraUse;
        return m_pDC;
    }
    m_pDC = new CDC(this, MacGetHDC(), nullptr);
    m_nDCExtraUse = 0;
    return m_pDC;
}

bool CWnd::ReleaseDC(CDC* pDC) {
    // A widget context is left in place and its release is simply reported as done.
    if (m_pDC && m_pDC->NVQt_IsWidgetDC())
        return true;
    // Each release first uses up an extra use. After two GetDC calls the first release lowers the
    // count from 1 to 0 and keeps the context; the second one deletes it. Calls must therefore
    // come in pairs.
    if (m_nDCExtraUse > 0) {
        --m_nDCExtraUse;
        return true;
    }
    if (pDC) {
        // The member is cleared before the delete, so the window never points to a context that is
        // being destroyed.
        if (pDC == m_pDC)
            m_pDC = nullptr;
        delete pDC;
    }
    m_pDC = nullptr;
    return true;
}

// ---- Focus, capture and activation

CWnd* CWnd::SetFocus() {
    return FromHandle(::nv::SetFocus(GetSafeHwnd()));
}

CWnd* CWnd::GetFocus() {
    return FromHandle(::nv::GetFocus());
}

CWnd* CWnd::SetCapture() {
    // Capture is one static pointer shared by all windows, and no mouse grab is requested from Qt
    // here. The previous holder is returned so that the caller can restore it.
    CWnd* pPrevious = sm_mouseCapturer;
    sm_mouseCapturer = this;
    return pPrevious;
}

CWnd* CWnd::GetCapture() {
    return sm_mouseCapturer;
}

bool CWnd::ReleaseCapture() {
    // This clears the capture whichever window holds it, not only when it is this one.
    sm_mouseCapturer = nullptr;
    return true;
}

bool CWnd::EnableWindow(bool bEnable) {
    return ::nv::EnableWindow(GetSafeHwnd(), bEnable ? 1 : 0) != 0;
}

bool CWnd::IsWindowEnabled() const {
    QWidget* pWidget = GetSafeHwnd();
    // Qt also reports a widget as disabled while one of its ancestors is disabled, so false does
    // not mean that this window itself was switched off.
    return pWidget && pWidget->isEnabled();
}

bool CWnd::IsWindowVisible() const {
    QWidget* pWidget = GetSafeHwnd();
    return pWidget && pWidget->isVisible();
}

bool CWnd::IsIconic() const {
    QWidget* pWidget = GetSafeHwnd();
    return pWidget && pWidget->isMinimized();
}

bool CWnd::IsZoomed() const {
    QWidget* pWidget = GetSafeHwnd();
    return pWidget && pWidget->isMaximized();
}

void CWnd::BringWindowToTop() {
    ::nv::BringWindowToTop(GetSafeHwnd());
}

void* CWnd::SetCursor(void* hCursor) {
    return ::nv::SetCursor(hCursor, GetSafeHwnd());
}

void* CWnd::SetIcon(void* hIcon, bool bBigIcon) {
    // The handle travels as the message's integer parameter and the integer answer is turned back
    // into a handle. A 1 in the first parameter selects the large icon and a 0 the small one.
    return reinterpret_cast<void*>(
        ::nv::SendMessage(GetSafeHwnd(), WM_SETICON, bBigIcon ? 1 : 0, reinterpret_cast<LPARAM>(hIcon)));
}

void* CWnd::GetIcon(bool bBigIcon) const {
    return reinterpret_cast<void*>(::nv::SendMessage(GetSafeHwnd(), WM_GETICON, bBigIcon ? 1 : 0, 0));
}

// ---- Window relations over Qt's widget tree

CWnd* CWnd::GetWindow(unsigned nCmd) const {
    return FromHandle(::nv::GetWindow(GetSafeHwnd(), nCmd));
}

CWnd* CWnd::GetNextWindow(unsigned nFlag) const {
    return FromHandle(::nv::GetNextWindow(GetSafeHwnd(), nFlag));
}

CWnd* CWnd::GetTopWindow() const {
    QWidget* pWidget = GetSafeHwnd();
    if (!IsWindow(pWidget))
        return nullptr;
    return FromHandle(::nv::GetTopWindow(pWidget));
}

// ---- Geometry

void CWnd::GetClientRect(RECT* lpRect) const {
    if (!lpRect)
        return;
    QWidget* pWidget = GetSafeHwnd();
    if (!pWidget) {
        *lpRect = CRect(0, 0, 0, 0);
        return;
    }
    // Only the size is taken from the geometry, which leaves out the window frame; the origin is
    // always (0, 0). A widget at (30, 40) of 200 by 100 gives (0, 0, 200, 100).
    const QRect geometry = pWidget->geometry();
    *lpRect = CRect(0, 0, geometry.width(), geometry.height());
}

void CWnd::GetWindowRect(RECT* lpRect) const {
    QWidget* pWidget = GetSafeHwnd();
    // Without a window the rectangle is left untouched, whereas GetClientRect empties it. Callers
    // should initialise it first.
    if (IsWindow(pWidget))
        ::nv::GetWindowRect(pWidget, lpRect);
}

void CWnd::ClientToScreen(POINT* lpPoint) const {
    QWidget* pWidget = GetSafeHwnd();
    if (!pWidget || !lpPoint)
        return;
    *lpPoint = CPoint(pWidget->mapToGlobal(QPoint(lpPoint->x, lpPoint->y)));
}

void CWnd::ClientToScreen(RECT* lpRect) const {
    QWidget* pWidget = GetSafeHwnd();
    if (!pWidget || !lpRect)
        return;
    // Only the top left corner is mapped, and the rectangle is then moved there with its size
    // kept. With the widget's origin at screen position (100, 50), the rectangle (10, 10, 30, 20)
    // becomes (110, 60, 130, 70).
    const QPoint topLeft = pWidget->mapToGlobal(QPoint(lpRect->left, lpRect->top));
    CRect rect(*lpRect);
    rect.MoveToXY(topLeft.x(), topLeft.y());
    *lpRect = rect;
}

void CWnd::ScreenToClient(POINT* lpPoint) const {
    QWidget* pWidget = GetSafeHwnd();
    if (!pWidget || !lpPoint)
        return;
    *lpPoint = CPoint(pWidget->mapFromGlobal(QPoint(lpPoint->x, lpPoint->y)));
}

void CWnd::ScreenToClient(RECT* lpRect) const {
    QWidget* pWidget = GetSafeHwnd();
    if (!pWidget || !lpRect)
        return;
    // The reverse of ClientToScreen: with the same origin, (110, 60, 130, 70) goes back to (10,
    // 10, 30, 20).
    const QPoint topLeft = pWidget->mapFromGlobal(QPoint(lpRect->left, lpRect->top));
    CRect rect(*lpRect);
    rect.MoveToXY(topLeft.x(), topLeft.y());
    *lpRect = rect;
}

void CWnd::MoveWindow(int x, int y, int nWidth, int nHeight, bool) {
    QWidget* pWidget = GetSafeHwnd();
    if (!pWidget)
        return;
    pWidget->move(x, y);
    // Width and height are meant for the whole window with its frame, but resize sets the inner
    // size, so the frame's share is taken off. With a title bar of 28 pixels, 400 by 300 becomes
    // resize(400, 272). A child widget has no frame and loses nothing, and sizes below zero are
    // raised to 0.
    const QSize extra = pWidget->frameGeometry().size() - pWidget->size();
    pWidget->resize(std::max(0, nWidth - extra.width()), std::max(0, nHeight - extra.height()));
}

void CWnd::MoveWindow(const RECT* lpRect, bool bRepaint) {
    if (lpRect)
        MoveWindow(lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top, bRepaint);
}

bool CWnd::SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, unsigned nFlags) {
    // For a form control only position and size are applied, in the coordinates of its parent
    // widget. The show, hide and order flags further down act on windows only.
    if (QWidget* pControl = m_hWndControl.data()) {
        QRect geometry = pControl->geometry();
        if (!(nFlags & SWP_NOMOVE))
            geometry.moveTopLeft(QPoint(x, y));
        if (!(nFlags & SWP_NOSIZE))
            geometry.setSize(QSize(cx, cy));
        pControl->setGeometry(geometry);
        return true;
    }
    // The owner widget is the one moved if there is one; the window's own widget is used only
    // without an owner.
    QWidget* pOwner = m_hWndOwner ? m_hWndOwner.data() : GetSafeHwnd();
    if (!pOwner)
        return true;
    // Starting from the present rectangle lets SWP_NOMOVE and SWP_NOSIZE each keep their half of
    // it.
    CRect rect(0, 0, 0, 0);
    ::nv::GetWindowRect(pOwner, &rect);
    if (!(nFlags & SWP_NOMOVE))
        rect.MoveToXY(x, y);
    if (!(nFlags & SWP_NOSIZE)) {
        // The far edges are computed from the left and top that the move above has set, so the
        // order matters. Moving (10, 10, 110, 60) to (50, 20) with size 200 by 100 gives (50, 20,
        // 250, 120).
        rect.right = rect.left + cx;
        rect.bottom = rect.top + cy;
    }
    SetWindowRect(pOwner, &rect);
    // Hiding comes after showing, so a call with both flags leaves the window hidden.
    if (nFlags & SWP_SHOWWINDOW)
        pOwner->show();
    if (nFlags & SWP_HIDEWINDOW)
        pOwner->hide();
    // Only the address of the special wndTop object raises the window; any other window to insert
    // after leaves the stacking order unchanged.
    if (!(nFlags & SWP_NOZORDER) && pWndInsertAfter == &wndTop)
        pOwner->raise();
    return true;
}

std::vector<char> CWnd::GetGeometry() const {
    QWidget* pWidget = GetSafeHwnd();
    if (!pWidget)
        return {};
    // The bytes are in Qt's own format and are only meant to be handed back to SetGeometry, not
    // read or edited.
    const QByteArray bytes = pWidget->saveGeometry();
    return std::vector<char>(bytes.begin(), bytes.end());
}

bool CWnd::SetGeometry(const std::vector<char>& geometry) {
    QWidget* pWidget = GetSafeHwnd();
    if (!pWidget)
        return false;
    // Qt checks the bytes and returns false if it does not recognise them. That includes the empty
    // vector which GetGeometry gives for a window without a widget.
    return pWidget->restoreGeometry(QByteArray(geometry.data(), static_cast<qsizetype>(geometry.size())));
}

} // namespace nv
