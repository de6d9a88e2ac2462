/*
 * Carries out Win32 window and control calls on Qt widgets, with a QWidget pointer as the window
 * handle. What a widget is depends on the ControlID kept in its dynamic property: with one whose
 * kind is not the view kind it is treated as a control, otherwise as a window. That split decides
 * where styles come from, which widget is activated and which calls are refused. Styles and tagged
 * data of controls are kept as byte arrays in further properties, so all of it lives and dies with
 * the widget. Handles are tested for the special values before they are dereferenced.
 */
#include "Source/Mac/MacMFC/WinApi/WindowControls.h"

#include "Source/Mac/MacMFC/AfxGlobals.h"
#include "Source/Mac/MacMFC/CWnd.h"
#include "Source/Mac/MacMFC/WinApi/NotImplemented.h"
#include "Source/Mac/MacMFC/WinApi/Profile.h"

#include <QAbstractSlider>
#include <QApplication>
#include <QByteArray>
#include <QMdiSubWindow>
#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <cstring>

namespace nv {

namespace {

// Registers the type under its framework name once, before the first property is written or read.
QMetaType ControlIDMetaType() {
    static const QMetaType type = [] {
        qRegisterMetaType<ControlID>("nv::ControlID");
        return QMetaType::fromType<ControlID>();
    }();
    return type;
}

// The order in which a dialog's controls are looked for by id alone.
constexpr unsigned kDlgItemKinds[] = {
    kKindEdit,        kKindComboBox,         kKindEditComboBox, kKindCheckBox, kKindStatic,
    kKindStaticColor, kKindGroupBox,         kKindButton,       kKindTreeCtrl, kKindListBox,
    kKindSpin,        kKindDoubleSpin,       kKindScrollBar,    kKindSlider,   kKindTabs,
    kKindRadioButton, kKindGroupRadioButton, kKindWidget,
};

// Searches depth first: a child is tested before its own descendants, and its whole subtree before
// the next sibling. Widgets without a ControlID are still searched through, so a control inside a
// plain container is found. When nothing matches, found is left as it was.
bool FindControl(QWidget* parent, const ControlID& wanted, QWidget** found) {
    for (QObject* child : parent->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (!widget)
            continue;
        ControlID id;
        if (GetControlID(widget, &id) == 0 && id == wanted) {
            *found = widget;
            return true;
        }
        if (FindControl(widget, wanted, found))
            return true;
    }
    return false;
}

// The control's kind, or 0 when the widget carries no ControlID.
unsigned KindOf(QWidget* hWnd) {
    ControlID id;
    return GetControlID(hWnd, &id) == 0 ? id.kind : 0;
}

// False for a view and also for a widget without a ControlID; callers treat both as windows.
bool IsControlOtherThanView(QWidget* hWnd) {
    ControlID id;
    return GetControlID(hWnd, &id) == 0 && id.kind != kKindView;
}

// The bytes are in the machine's own order; ReadFourBytes copies them back the same way, so the
// value survives unchanged.
QByteArray FourBytes(unsigned value) {
    return QByteArray(reinterpret_cast<const char*>(&value), sizeof(value));
}

// A block shorter than four bytes fills only the first bytes of the result and the rest stay 0; an
// empty one gives 0. Bytes beyond the fourth are ignored.
unsigned ReadFourBytes(const QVariant& value) {
    const QByteArray bytes = value.toByteArray();
    unsigned result = 0;
    std::memcpy(&result, bytes.constData(), std::min<std::size_t>(sizeof(result), bytes.size()));
    return result;
}

unsigned WindowStyleFromQt(const QWidget* hWnd) {
    const Qt::WindowFlags flags = hWnd->windowFlags();
    unsigned style = 0;
    if (flags & Qt::WindowMinimizeButtonHint)
        style |= WS_MINIMIZEBOX;
    if (flags & Qt::WindowMaximizeButtonHint)
        style |= WS_MAXIMIZEBOX;
    // The two states are tested separately, since Qt can hold both for a window that was maximised
    // before it was minimised.
    if (hWnd->windowState() & Qt::WindowMinimized)
        style |= WS_MINIMIZE;
    if (hWnd->windowState() & Qt::WindowMaximized)
        style |= WS_MAXIMIZE;
    // A title with a frame gives caption and sizing border, a title on a frameless window only the
    // caption, a frame without a title border and sizing border, and neither of them no bits.
    const bool title = flags & Qt::WindowTitleHint;
    const bool frameless = flags & Qt::FramelessWindowHint;
    if (title && frameless)
        style |= WS_CAPTION;
    else if (title)
        style |= WS_CAPTION | WS_THICKFRAME;
    else if (!frameless)
        style |= WS_BORDER | WS_THICKFRAME;
    if (hWnd->testAttribute(Qt::WA_Disabled))
        style |= WS_DISABLED;
    if (hWnd->testAttribute(Qt::WA_WState_Visible))
        style |= WS_VISIBLE;
    return style;
}

// The tag's four bytes become four characters in memory order: on a little-endian machine
// 0x41424344 gives "DCBA". The same tag value therefore leads to the same property name when data
// is set and when it is read.
QString TagName(unsigned tag) {
    char name[sizeof(tag) + 1] = {};
    std::memcpy(name, &tag, sizeof(tag));
    return QString::fromLatin1(name, static_cast<int>(sizeof(tag)));
}

} // namespace

// Covers null and the small values that Win32 passes in place of a window, such as HWND_BOTTOM (1)
// and HWND_TOPMOST (-1). The signed comparison is what brings the negative ones, which are the
// highest addresses, into the range. None of them may be dereferenced.
bool IsSpecialHandle(const QWidget* hWnd) {
    const auto value = reinterpret_cast<std::intptr_t>(hWnd);
    return value >= -2 && value <= 1;
}

// ---- Identity and lookup

int SetControlID(QWidget* hWnd, const ControlID* pID) {
    if (!hWnd || IsSpecialHandle(hWnd) || !pID)
        return 1;
    ControlIDMetaType();
    hWnd->setProperty(CWnd::kWindowPropertyIdTag, QVariant::fromValue(*pID));
    return 0;
}

// Returns 0 when the widget has a ControlID and 1 otherwise. pID may be null to ask only whether
// there is one, and is not written on failure.
int GetControlID(QWidget* hWnd, ControlID* pID) {
    if (!hWnd || IsSpecialHandle(hWnd))
        return 1;
    const QVariant value = hWnd->property(CWnd::kWindowPropertyIdTag);
    if (!value.isValid())
        return 1;
    const QMetaType type = ControlIDMetaType();
    if (value.metaType() == type) {
        if (pID)
            *pID = value.value<ControlID>();
        return 0;
    }
    // Plain numbers (the id of a window) are no control ids; other user types may convert.
    if (value.metaType().id() < QMetaType::User || !value.canConvert(type))
        return 1;
    // canConvert only tells that a conversion between the two types exists; convert can still fail
    // for this value. It also changes the variant in place, hence the copy.
    QVariant converted = value;
    if (!converted.convert(type))
        return 1;
    if (pID)
        *pID = converted.value<ControlID>();
    return 0;
}

// 0 means either that there is no ControlID or that its id is 0; use GetControlID to tell the two
// apart.
int GetDlgCtrlID(QWidget* hWnd) {
    ControlID id;
    return GetControlID(hWnd, &id) == 0 ? id.id : 0;
}

// The result is cleared first, so the caller gets null on every failure. Only descendants are
// searched; hParent itself is not compared.
int GetControlByID(QWidget* hParent, const ControlID* pID, QWidget** ppFound) {
    if (ppFound)
        *ppFound = nullptr;
    if (!hParent || IsSpecialHandle(hParent) || !pID)
        return 1;
    QWidget* found = nullptr;
    if (!FindControl(hParent, *pID, &found))
        return 1;
    if (ppFound)
        *ppFound = found;
    return 0;
}

QWidget* GetDlgItem(QWidget* hParent, int nID) {
    if (hParent && IsValidWindowPtr(hParent)) {
        // Each kind gets its own search of the whole tree, so the order of kinds outranks the
        // position: an edit field with id 100 deep inside a container is found before a button
        // with id 100 directly under hParent.
        for (unsigned kind : kDlgItemKinds) {
            const ControlID id{nID, kind};
            QWidget* found = nullptr;
            if (GetControlByID(hParent, &id, &found) == 0)
                return found;
        }
    }
    NOT_IMPLEMENTED_WARN("HiView API");
    return nullptr;
}

QWidget* GetControlOwner(QWidget* hWnd) {
    if (!hWnd || IsSpecialHandle(hWnd))
        return nullptr;
    // The search starts at hWnd itself, so an MDI subwindow is its own owner.
    for (QWidget* widget = hWnd; widget; widget = widget->parentWidget()) {
        if (qobject_cast<QMdiSubWindow*>(widget))
            return widget;
    }
    return nullptr;
}

// ---- Control properties

int SetControlProperty(QWidget* hWnd, const char*, const char* tag, unsigned long size, const void* pData) {
    if (!hWnd || IsSpecialHandle(hWnd) || !tag)
        return 1;
    // The bytes are copied, so the caller may free pData afterwards. A null pData stores an empty
    // block, which still counts as present when the property is read.
    const QByteArray bytes =
        pData ? QByteArray(static_cast<const char*>(pData), static_cast<qsizetype>(size)) : QByteArray();
    hWnd->setProperty(tag, bytes);
    return 0;
}

int GetControlProperty(QWidget* hWnd, const char*, const char* tag, unsigned long size, unsigned long*, void* pBuffer) {
    if (!hWnd || IsSpecialHandle(hWnd) || !tag)
        return 1;
    const QVariant value = hWnd->property(tag);
    if (!value.isValid())
        return 1;
    // Copies the smaller of the buffer size and the stored length: with 4 bytes stored and a size
    // of 16, the last 12 bytes of the buffer keep their contents. With a null buffer the call only
    // tells whether the property exists.
    const QByteArray bytes = value.toByteArray();
    if (pBuffer)
        std::memcpy(pBuffer, bytes.constData(), std::min<std::size_t>(size, static_cast<std::size_t>(bytes.size())));
    return 0;
}

int SetControlData(QWidget* hWnd, int, unsigned tag, unsigned long size, const void* pData) {
    // The temporary string lives until the end of this full expression, so the name pointer is
    // valid during the call but must not be kept.
    SetControlProperty(hWnd, nullptr, TagName(tag).toLatin1().constData(), size, pData);
    return 0;
}

int GetControlData(QWidget* hWnd, int, unsigned tag, unsigned long size, void* pBuffer, unsigned long* pActualSize) {
    return GetControlProperty(hWnd, nullptr, TagName(tag).toLatin1().constData(), size, pActualSize, pBuffer);
}

// ---- Tests

bool IsValidControlHandle(QWidget* hWnd) {
    return GetControlID(hWnd, nullptr) == 0;
}

bool IsWindow(QWidget* hWnd) {
    return hWnd && !IsSpecialHandle(hWnd);
}

// True for windows and views. The special-value test has to stay: null has no ControlID, so the
// second test alone would accept it.
bool IsValidWindowPtr(QWidget* hWnd) {
    return !IsSpecialHandle(hWnd) && !IsControlOtherThanView(hWnd);
}

bool IsWindowEnabled(QWidget* hWnd) {
    if (!IsWindow(hWnd))
        return false;
    // Qt also sets this attribute on the children of a disabled widget, so a control in a disabled
    // dialog answers false.
    return !hWnd->testAttribute(Qt::WA_Disabled);
}

// Only a direct child counts; a grandchild answers false.
bool IsChild(QWidget* hParent, QWidget* hChild) {
    if (!IsWindow(hParent) || !IsWindow(hChild))
        return false;
    return hChild->parent() == hParent;
}

bool IsMenu(void* hMenu) {
    return hMenu != nullptr;
}

// ---- Window longs

int GetWindowLong(QWidget* hWnd, int nIndex) {
    if (!IsWindow(hWnd))
        return 0;
    switch (nIndex) {
    case GWL_ID:
        return GetDlgCtrlID(hWnd);
    case GWL_STYLE: {
        // The style of a window or view is worked out from its present Qt state, while a control
        // answers with the value last stored by SetWindowLongA, or WS_CHILD when none was stored.
        if (IsValidWindowPtr(hWnd))
            return static_cast<int>(WindowStyleFromQt(hWnd));
        const QVariant value = hWnd->property(CWnd::kControlPropertyWindowStyle);
        if (!value.isValid())
            return static_cast<int>(WS_CHILD);
        return static_cast<int>(ReadFourBytes(value));
    }
    default:
        return 0;
    }
}

int SetWindowLongA(QWidget* hWnd, int nIndex, int value) {
    if (!IsWindow(hWnd))
        return 0;
    const int previous = GetWindowLong(hWnd, nIndex);
    switch (nIndex) {
    case GWL_ID: {
        // The whole ControlID is read, changed and written back, so that the kind survives and the
        // control can still be found by id and kind. Without a ControlID there is no kind to keep,
        // and the call fails.
        ControlID id;
        if (GetControlID(hWnd, &id) != 0)
            return 0;
        id.id = value;
        SetControlID(hWnd, &id);
        return previous;
    }
    case GWL_STYLE:
    case GWL_EXSTYLE:
        // Only controls store a style, as GetWindowLong derives that of windows and views from Qt.
        // The stored bits are a record for later reading; they do not change the widget.
        if (IsValidControlHandle(hWnd) && KindOf(hWnd) != kKindView) {
            hWnd->setProperty(nIndex == GWL_STYLE ? CWnd::kControlPropertyWindowStyle
                                                  : CWnd::kControlPropertyWindowExStyle,
                              FourBytes(static_cast<unsigned>(value)));
        }
        return previous;
    default:
        return 0;
    }
}

// ---- Showing, focus and activation

void ShowWindow(QWidget* hWnd) {
    if (IsWindow(hWnd))
        hWnd->setVisible(true);
}

void HideWindow(QWidget* hWnd) {
    if (IsWindow(hWnd))
        hWnd->setVisible(false);
}

void ShowControl(QWidget* hWnd) {
    ShowWindow(hWnd);
}

void HideControl(QWidget* hWnd) {
    HideWindow(hWnd);
}

// Activation concerns the top-level window that contains hWnd; ActivateControl moves the keyboard
// focus to the widget itself.
void ActivateWindow(QWidget* hWnd, bool) {
    if (IsWindow(hWnd))
        hWnd->activateWindow();
}

void CollapseWindow(QWidget* hWnd, bool) {
    if (IsWindow(hWnd))
        hWnd->showMinimized();
}

void ActivateControl(QWidget* hWnd) {
    if (IsWindow(hWnd))
        hWnd->setFocus(Qt::OtherFocusReason);
}

void DeactivateControl(QWidget* hWnd) {
    if (IsWindow(hWnd))
        hWnd->clearFocus();
}

int EnableWindow(QWidget* hWnd, int bEnable) {
    if (!IsWindow(hWnd))
        return 0;
    // Read before the change, because the result is the former state: 1 when the widget was
    // disabled. A widget under a disabled parent counts as disabled, whatever was set on it.
    const bool wasDisabled = !hWnd->isEnabled();
    hWnd->setEnabled(bEnable != 0);
    return wasDisabled ? 1 : 0;
}

QWidget* SetFocus(QWidget* hWnd) {
    if (!IsWindow(hWnd))
        return nullptr;
    QWidget* previous = nullptr;
    // The former holder must be read before setFocus changes it. For a window it is the
    // application's active window, for a control the focus widget of its own top-level window,
    // which Qt remembers even while that window is inactive.
    if (IsValidWindowPtr(hWnd)) {
        previous = QApplication::activeWindow();
    } else if (QWidget* top = hWnd->window()) {
        previous = top->focusWidget();
    }
    hWnd->setFocus(Qt::OtherFocusReason);
    return previous;
}

QWidget* GetFocus() {
    // Null when no widget of this application has the focus, for example while another application
    // is in front.
    return QApplication::focusWidget();
}

QWidget* GetActiveWindow() {
    return QApplication::activeWindow();
}

int BringWindowToTop(QWidget* hWnd) {
    if (!IsWindow(hWnd))
        return 0;
    // A window or view is brought forward itself. For a control the nearest MDI subwindow above it
    // is used, and without one the call returns 0 and changes nothing.
    QWidget* target = IsValidWindowPtr(hWnd) ? hWnd : nullptr;
    if (!target) {
        for (QWidget* widget = hWnd->parentWidget(); widget; widget = widget->parentWidget()) {
            if (qobject_cast<QMdiSubWindow*>(widget)) {
                target = widget;
                break;
            }
        }
    }
    if (!target)
        return 0;
    target->activateWindow();
    target->raise();
    return 1;
}

int DestroyWindow(QWidget* hWnd) {
    if (!IsWindow(hWnd))
        return 0;
    // The widget is deleted only when control returns to the event loop, so a handler of this same
    // widget may call this and finish. Until then the pointer is valid and lookups can still find
    // the widget.
    hWnd->deleteLater();
    return 1;
}

// ---- Hierarchy

QWidget* GetParent(QWidget* hWnd) {
    if (!IsWindow(hWnd))
        return nullptr;
    // Anything with a ControlID, views included, answers its Qt parent; a window without one
    // answers the main window, or null when there is none.
    if (IsValidControlHandle(hWnd))
        return hWnd->parentWidget();
    CWnd* pMainWnd = AfxGetMainWnd();
    return pMainWnd ? pMainWnd->GetSafeHwnd() : nullptr;
}

QWidget* GetWindow(QWidget* hWnd, unsigned nCmd) {
    if (!IsWindow(hWnd) || IsControlOtherThanView(hWnd))
        return nullptr;
    switch (nCmd) {
    case GW_CHILD:
        return GetTopWindow(hWnd);
    case GW_HWNDNEXT:
    case GW_HWNDPREV: {
        QObject* parent = hWnd->parent();
        if (!parent)
            return nullptr;
        // Next and previous follow the parent's child list, stepping over objects that are not
        // widgets: with children A, a layout and B, the next of A is B and the previous of B is A.
        // At either end the result is null.
        const QObjectList& siblings = parent->children();
        const qsizetype index = siblings.indexOf(hWnd);
        if (index < 0)
            return nullptr;
        if (nCmd == GW_HWNDNEXT) {
            for (qsizetype i = index + 1; i < siblings.size(); ++i) {
                if (auto* widget = qobject_cast<QWidget*>(siblings[i]))
                    return widget;
            }
        } else {
            for (qsizetype i = index - 1; i >= 0; --i) {
                if (auto* widget = qobject_cast<QWidget*>(siblings[i]))
                    return widget;
            }
        }
        return nullptr;
    }
    default:
        return nullptr;
    }
}

QWidget* GetNextWindow(QWidget* hWnd, unsigned nCmd) {
    return GetWindow(hWnd, nCmd);
}

QWidget* GetTopWindow(QWidget* hWnd) {
    if (!IsWindow(hWnd))
        return nullptr;
    // Takes the first widget in the child list, hidden or not, and does not look at grandchildren.
    for (QObject* child : hWnd->children()) {
        if (auto* widget = qobject_cast<QWidget*>(child))
            return widget;
    }
    return nullptr;
}

QWidget* GetLastActivePopup(QWidget* hWnd) {
    if (!IsWindow(hWnd) || IsControlOtherThanView(hWnd))
        return nullptr;
    return hWnd == QApplication::activeWindow() ? hWnd : nullptr;
}

// ---- Geometry

int GetWindowRect(QWidget* hWnd, RECT* lpRect) {
    if (!IsWindow(hWnd) || !lpRect)
        return 0;
    // pos() of a top-level window is already a screen position and includes the frame, as the size
    // below does. A child's pos() is relative to its parent, so its corner is mapped instead.
    // Right and bottom are exclusive: left 10 and width 100 give right 110.
    const QPoint topLeft = hWnd->isWindow() ? hWnd->pos() : hWnd->mapToGlobal(QPoint(0, 0));
    const QSize size = hWnd->frameGeometry().size();
    lpRect->left = topLeft.x();
    lpRect->top = topLeft.y();
    lpRect->right = topLeft.x() + size.width();
    lpRect->bottom = topLeft.y() + size.height();
    return 1;
}

void SetWindowRect(QWidget* hWnd, const RECT* lpRect) {
    if (!IsWindow(hWnd) || !lpRect)
        return;
    // The frame's margins as they are now: the new widget size is the rectangle less them.
    const QSize extra = hWnd->frameGeometry().size() - hWnd->size();
    // For a child widget move takes the parent's coordinates, whereas GetWindowRect answers screen
    // coordinates, so a rectangle read there must be converted before it is passed here.
    hWnd->move(lpRect->left, lpRect->top);
    // resize sets the size without the frame: a rectangle 400 wide with 10 of frame gives 390. A
    // rectangle smaller than its frame, or inverted, gives 0 rather than a negative size.
    hWnd->resize(std::max(0, lpRect->right - lpRect->left - extra.width()),
                 std::max(0, lpRect->bottom - lpRect->top - extra.height()));
}

int SetWindowPos(QWidget* hWnd, QWidget* hWndInsertAfter, int x, int y, int cx, int cy, unsigned nFlags) {
    CWnd* pWnd = CWnd::FromHandle(hWnd);
    if (!pWnd)
        return 0;
    CWnd* pInsertAfter = nullptr;
    if (hWndInsertAfter) {
        // An insert-after handle without a CWnd fails the call before anything is moved; a null
        // one is passed on as null.
        pInsertAfter = CWnd::FromHandle(hWndInsertAfter);
        if (!pInsertAfter)
            return 0;
    }
    return pWnd->SetWindowPos(pInsertAfter, x, y, cx, cy, nFlags) ? 1 : 0;
}

int MapDialogRect(QWidget*, RECT*) {
    return 1;
}

int SystemParametersInfoA(unsigned uiAction, unsigned, void* pvParam, unsigned fWinIni) {
    constexpr unsigned kGetWorkArea = 48;
    if (uiAction != kGetWorkArea || !pvParam || fWinIni != 0)
        return 0;
    // Without a screen the caller receives the empty rectangle and the result is still 1.
    CRect desktop(0, 0, 0, 0);
    GetDesktopRect(desktop);
    *static_cast<RECT*>(pvParam) = desktop;
    return 1;
}

int GetSystemMetrics(int) {
    return 0;
}

// ---- Scroll bars

int SetScrollPos(QWidget* hWnd, int, int nPos, int) {
    // IsWindow comes first because the cast reads the object, which a special handle does not
    // have.
    auto* slider = IsWindow(hWnd) ? qobject_cast<QAbstractSlider*>(hWnd) : nullptr;
    if (!slider)
        return 0;
    // Qt limits the value to the slider's range. The result tells only that hWnd is a slider, not
    // its former position.
    slider->setValue(nPos);
    return 1;
}

int GetScrollPos(QWidget* hWnd, int) {
    auto* slider = IsWindow(hWnd) ? qobject_cast<QAbstractSlider*>(hWnd) : nullptr;
    return slider ? slider->value() : 0;
}

int SetScrollRange(QWidget*, int, int, int, int) {
    return 0;
}

int GetScrollRange(QWidget*, int, int* lpMinPos, int* lpMaxPos) {
    // Both limits are written, so the caller never reads uninitialised numbers; either pointer may
    // be null.
    if (lpMinPos)
        *lpMinPos = 0;
    if (lpMaxPos)
        *lpMaxPos = 0;
    return 0;
}

int ShowScrollBar(QWidget*, int, int bShow) {
    // No widget is touched: a request to hide answers 1, a request to show answers 0.
    return bShow == 0 ? 1 : 0;
}

int EnableScrollBar(QWidget*, int, unsigned) {
    return 0;
}

int ScrollWindowEx(QWidget*, int, int, const RECT*, const RECT*, void*, RECT*, unsigned) {
    return 0;
}

} // namespace nv
