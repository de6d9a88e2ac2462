// The window object itself: construction over a widget, creation, attaching, the child map, ids, kinds and
// styles, relations, showing, the event filters and destruction. Message dispatch is in CWndMessages.cpp, the
// everyday services in CWndServices.cpp.
#include "Source/Mac/MacMFC/CWnd.h"

#include "Source/Mac/MacMFC/AfxGlobals.h"
#include "Source/Mac/MacMFC/CFrameWnd.h"
#include "Source/Mac/MacMFC/CWndTimer.h"
#include "Source/Mac/MacMFC/Qt2MfcEventFilter.h"
#include "Source/Mac/MacMFC/Threads/WinThread.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVariant>

#include <algorithm>
#include <cstdio>
#include <unordered_set>
#include <vector>

namespace nv {

// Ties a window object to one Qt widget in both directions: the object watches the widget through
// a QPointer, and the widget carries the object's address in a property. CreateEx builds a widget
// through CreateMacView, while Attach and the subclass calls take an existing one. Both end in
// InstallHandlers, which needs the widget to be set already. Parents and children are linked
// through the child map and m_pParentWnd, which the relation methods follow. Teardown runs the
// other way: handlers off, OnDestroy, the widget if CreateEx made it, the children, then the
// remaining links.
IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

CWnd CWnd::wndTop;
CWnd CWnd::wndBottom;
CWnd CWnd::wndTopMost;
CWnd CWnd::wndNoTopMost;
CWnd* CWnd::sm_mouseCapturer = nullptr;

namespace {

// What the creation and show paths print when asked to show a widget that is no window.
void ReportNotAWindow(QWidget* pWidget) {
    // This only prints; the callers go on to show or hide the widget whatever the answer was.
    if (!IsWindow(pWidget))
        std::printf("CWnd::ShowWindow() : not a window\n");
}

} // namespace

CWnd::CWnd() = default;

// Only m_hWnd is set. Without a control widget ShowWindow takes its window branch, and with
// m_bCreated false DestroyWindow lets go of the widget without destroying it. If another object
// was recorded on the widget, this one takes its place.
CWnd::CWnd(QWidget* pWidget) {
    if (pWidget && !IsSpecialHandle(pWidget)) {
        m_hWnd = pWidget;
        RememberPtrToProperty();
    }
}

CWnd::~CWnd() {
    // Done first, so that a lookup by widget no longer finds an object that is being torn down.
    RemovePtrFromProperty();
    // The derived part is already gone here, so the call is qualified to show that the base
    // version runs. The placement handles are static objects without a widget to give up.
    if (GetSafeHwnd() && !IsPlacementHandle())
        CWnd::DestroyWindow();
    if (m_pParentWnd)
        m_pParentWnd->MacRemoveChild(this);
    // DestroyWindow has emptied the map already if it ran. It did not run when there was no
    // widget, for example because Qt deleted it first, and then the children are unlinked here.
    MacRemoveChildren();
    m_pTimerMap.reset();
    if (sm_mouseCapturer == this)
        sm_mouseCapturer = nullptr;
    // Filters on widgets other than the window's own are still in the map. deleteLater keeps a
    // filter alive until the event loop runs, so its target is cleared first; otherwise it would
    // hold a pointer to a destroyed window.
    for (auto& [pWidget, entry] : m_filterMap) {
        entry.pFilter->SetTarget(nullptr);
        entry.pFilter->deleteLater();
    }
    m_filterMap.clear();
    m_childMap.clear();
}

bool CWnd::IsPlacementHandle() const {
    return this == &wndTop || this == &wndBottom || this == &wndTopMost || this == &wndNoTopMost;
}

// ---- Lookup

CWnd* CWnd::GetPtrFromProperty(QWidget* pWidget) {
    if (!pWidget || IsSpecialHandle(pWidget))
        return nullptr;
    // RemovePtrFromProperty writes an invalid QVariant, which removes a dynamic property in Qt, so
    // a cleared widget and one that never had a window object both answer null here.
    const QVariant value = pWidget->property(kControlPropertyCWndPtr);
    if (!value.isValid() || value.isNull() || !value.canConvert<void*>())
        return nullptr;
    return static_cast<CWnd*>(value.value<void*>());
}

CWnd* CWnd::FromHandle(QWidget* pWidget) {
    return GetPtrFromProperty(pWidget);
}

CWnd* CWnd::FromHandlePermanent(QWidget* pWidget) {
    return GetPtrFromProperty(pWidget);
}

bool CWnd::RememberPtrToProperty() {
    QWidget* pWidget = GetSafeHwnd();
    if (!pWidget)
        return false;
    // The pointer is stored as void* made from a CWnd*, and GetPtrFromProperty casts it back to
    // exactly CWnd*. Storing the address of a derived type instead could give a wrong pointer
    // under multiple inheritance.
    pWidget->setProperty(kControlPropertyCWndPtr, QVariant::fromValue(static_cast<void*>(this)));
    return true;
}

void CWnd::RemovePtrFromProperty() {
    QWidget* pWidget = GetSafeHwnd();
    // The property is cleared only if it still names this object. When a second object has taken
    // over the widget, the end of the first must not erase the second's record.
    if (pWidget && GetPtrFromProperty(pWidget) == this)
        pWidget->setProperty(kControlPropertyCWndPtr, QVariant());
}

// ---- Handlers of the base

bool CWnd::GetHandlerResult() {
    return false;
}

void CWnd::SetHandlerResult(bool bHandled) {
    // The window does not know which of its filters is delivering the current event, so the flag
    // goes to all of them. Without filters the call has no effect.
    for (auto& [pWidget, entry] : m_filterMap)
        entry.pFilter->SetHandled(bHandled);
}

void CWnd::InstallHandlers() {
    CCmdTarget::InstallHandlers();
}

void CWnd::RemoveHandlers() {
    CCmdTarget::RemoveHandlers();
}

void CWnd::SetControlAction() {
    // The test makes repeated calls harmless: the first raises 0 to 1, and later ones leave it at
    // 1.
    if (GetSafeHwnd() && m_nControlAction <= 0)
        ++m_nControlAction;
}

// ---- Creation

bool CWnd::PreCreateWindow(CREATESTRUCT&) {
    return true;
}

bool CWnd::CreateMacView(QWidget*, CRect&, unsigned, const char*, void*) {
    return false;
}

bool CWnd::Create(const char* lpszClassName, const char* lpszWindowName, unsigned dwStyle, const RECT& rect,
                  CWnd* pParentWnd, unsigned nID, CCreateContext* pContext) {
    // The rectangle's edges become a position and a size: left 10, top 20, right 110, bottom 70
    // gives x 10, y 20, width 100, height 50. The id travels in the menu argument, as Win32 does
    // for child windows, and WS_CHILD is added whatever the caller passed.
    return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect.left, rect.top, rect.right - rect.left,
                    rect.bottom - rect.top, pParentWnd ? pParentWnd->GetSafeHwnd() : nullptr,
                    reinterpret_cast<void*>(static_cast<std::uintptr_t>(nID)), pContext);
}

// Converts the rectangle and the parent object as Create does, but leaves the style as given, so
// WS_CHILD is up to the caller.
bool CWnd::CreateEx(unsigned dwExStyle, const char* lpszClassName, const char* lpszWindowName, unsigned dwStyle,
                    const RECT& rect, CWnd* pParentWnd, unsigned nID, void* lpParam) {
    return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top, rect.right - rect.left,
                    rect.bottom - rect.top, pParentWnd ? pParentWnd->GetSafeHwnd() : nullptr,
                    reinterpret_cast<void*>(static_cast<std::uintptr_t>(nID)), lpParam);
}

bool CWnd::CreateEx(unsigned dwExStyle, const char* lpszClassName, const char* lpszWindowName, unsigned dwStyle, int x,
                    int y, int nWidth, int nHeight, QWidget* hWndParent, void* nIDorHMenu, void* lpParam) {
    // PreCreateWindow may change this record. Its position, size, style and name are used
    // afterwards, but the parent and the id are taken from the arguments, so changing hwndParent
    // or hMenu moves nothing.
    CREATESTRUCT cs{};
    cs.lpCreateParams = lpParam;
    cs.hInstance = nullptr;
    cs.hMenu = nIDorHMenu;
    cs.hwndParent = hWndParent;
    cs.cy = nHeight;
    cs.cx = nWidth;
    cs.y = y;
    cs.x = x;
    cs.style = dwStyle;
    cs.lpszName = lpszWindowName;
    cs.lpszClass = lpszClassName;
    cs.dwExStyle = dwExStyle;

    // PostNcDestroy may delete the object in classes that delete themselves, so no member is
    // touched after it.
    if (!PreCreateWindow(cs)) {
        PostNcDestroy();
        return false;
    }
    // Visibility follows the caller's style, not what PreCreateWindow made of it.
    const unsigned dwCallerStyle = dwStyle;

    // Controls are built under a window widget: the parent itself when it is a window, otherwise
    // the window that owns the parent. It stays null without a parent or for a special handle.
    QWidget* hOwner = nullptr;
    if (hWndParent && !IsSpecialHandle(hWndParent))
        hOwner = IsValidWindowPtr(hWndParent) ? hWndParent : GetControlOwner(hWndParent);

    CRect rect(cs.x, cs.y, cs.x + cs.cx, cs.y + cs.cy);
    if (!CreateMacView(hOwner, rect, cs.style, cs.lpszName, nIDorHMenu))
        return false;

    // The id is cut back to 32 bits before it becomes signed, so that id 0xFFFFFFFF passed through
    // a 64-bit pointer comes back as -1.
    const int nID = static_cast<int>(static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(nIDorHMenu)));
    // Undoes a half-finished creation. The owner widget is deleted only when there is no control,
    // because for a control it is the parent's window and belongs to someone else. The property is
    // removed while m_hWnd is still set, since the removal finds the widget through it. The parent
    // link is cleared separately because MacRemoveChild leaves it alone when this window is not in
    // the map.
    auto fail = [this]() {
        if (QWidget* pControl = m_hWndControl.data())
            pControl->deleteLater();
        else if (QWidget* pOwner = m_hWndOwner.data())
            pOwner->deleteLater();
        RemovePtrFromProperty();
        m_hWnd = nullptr;
        m_hWndControl = nullptr;
        m_hWndOwner = nullptr;
        if (m_pParentWnd)
            m_pParentWnd->MacRemoveChild(this);
        m_pParentWnd = nullptr;
        m_bCreated = false;
        return false;
    };

    // CreateMacView decides which case applies by the member it filled: a control widget makes
    // this a control, otherwise the owner widget is the window itself. Filling neither fails the
    // creation.
    if (QWidget* pControl = m_hWndControl.data()) {
        m_bCreated = true;
        const ControlID id{nID, m_nControlKind};
        if (::nv::SetControlID(pControl, &id) != 0)
            return fail();
        m_hWnd = pControl;
        RememberPtrToProperty();
        m_hWndOwner = hOwner;
    } else {
        QWidget* pOwnWidget = m_hWndOwner.data();
        if (!pOwnWidget)
            return fail();
        m_hWnd = pOwnWidget;
        m_bCreated = true;
        RememberPtrToProperty();
    }

    // The stored style is the one PreCreateWindow left, and it is written before OnCreate so that
    // handlers can already read it.
    SetWindowLongA(GetSafeHwnd(), GWL_STYLE, static_cast<int>(cs.style));

    if (!hWndParent || IsSpecialHandle(hWndParent)) {
        m_pParentWnd = nullptr;
    } else if (CWnd* pParent = FromHandle(hWndParent)) {
        // Sets the parent link too. It needs a window object on the parent widget; a plain Qt
        // parent leaves this window without a parent.
        pParent->MacSetChild(nID, this);
    } else {
        m_pParentWnd = nullptr;
    }

    if (m_hWndControl)
        SetControlAction();

    // By now the widget, its property, the style and the parent link are in place, so an override
    // can use them and register for events.
    if (OnCreate(&cs) != 0)
        return fail();

    // The window gets its first size from this direct call, before it is shown, so that a layout
    // done in OnSize is ready when it appears.
    CRect client(0, 0, 0, 0);
    GetClientRect(&client);
    OnSize(0, client.Width(), client.Height());

    ShowByStyle(dwCallerStyle);
    return true;
}

void CWnd::ShowByStyle(unsigned dwStyle) {
    QWidget* pWidget = GetSafeHwnd();
    ReportNotAWindow(pWidget);
    const bool bVisible = (dwStyle & WS_VISIBLE) != 0;
    // The widget itself is asked whether it is a window, while ShowWindow decides by
    // m_hWndControl.
    if (IsValidWindowPtr(pWidget)) {
        if (bVisible)
            ::nv::ShowWindow(pWidget);
        else
            HideWindow(pWidget);
    } else {
        if (bVisible)
            ShowControl(pWidget);
        else
            HideControl(pWidget);
    }
}

int CWnd::OnCreate(LPCREATESTRUCT) {
    // Handlers come first, so that the reset of the handled flag also reaches filters registered
    // by an override of InstallHandlers.
    InstallHandlers();
    SetHandlerResult(false);
    return 0;
}

// ---- Attaching to an existing widget

bool CWnd::Attach(QWidget* pWidget) {
    // Takes over an existing widget without owning it: m_bCreated is not set here. Only the parent
    // link is filled; the parent's child map does not learn of this window, which SubclassDlgItem
    // makes up for.
    if (!pWidget || IsSpecialHandle(pWidget))
        return false;
    m_hWnd = pWidget;
    RememberPtrToProperty();
    // A window's parent is the main window; the main window itself has none.
    CWnd* pParent = FromHandle(::nv::GetParent(pWidget));
    m_pParentWnd = pParent == this ? nullptr : pParent;
    m_hWndOwner = pWidget;
    m_hWndControl = IsValidWindowPtr(pWidget) ? nullptr : pWidget;
    return true;
}

// Gives the widget back to the caller undestroyed. The property goes first because its removal
// needs m_hWnd. The parent link, the child map and filters on other widgets stay as they are.
// Answers null when Qt has already deleted the widget.
QWidget* CWnd::Detach() {
    QWidget* pWidget = GetSafeHwnd();
    RemovePtrFromProperty();
    RemoveHandlers();
    if (pWidget) {
        m_hWnd = nullptr;
        UnregisterFilter(pWidget);
        m_hWndControl = nullptr;
        m_hWndOwner = nullptr;
    }
    return pWidget;
}

bool CWnd::SubclassWindow(QWidget* pWidget) {
    if (!Attach(pWidget))
        return false;
    // Must follow Attach, since RegisterForQtEvents does nothing while the window has no widget.
    InstallHandlers();
    return true;
}

bool CWnd::SubclassDlgItem(unsigned nID, CWnd* pParent) {
    QWidget* pControl = pParent ? ::nv::GetDlgItem(pParent->GetSafeHwnd(), static_cast<int>(nID)) : nullptr;
    if (!pControl)
        return false;
    const bool bAttached = Attach(pControl);
    InstallHandlers();
    // The parent found by Attach takes precedence, and pParent only fills a gap. The map entry
    // below therefore goes to the parent Attach found, which need not be pParent.
    if (!m_pParentWnd)
        m_pParentWnd = pParent;
    if (m_pParentWnd)
        m_pParentWnd->MacSetChild(static_cast<int>(nID), this);
    return bAttached;
}

// ---- Child map

void CWnd::MacSetChild(int nID, CWnd* pChild) {
    if (!pChild)
        return;
    // An id holds one child, but nothing stops a child from standing under two ids; a caller that
    // moves a child must remove the old entry first, as SetDlgCtrlID does.
    m_childMap[nID] = pChild;
    pChild->m_pParentWnd = this;
}

// Searches by value, because the child's id is not known here, and returns right after the erase,
// which ends the iterator's validity. When the child is not found, its parent link is left alone.
void CWnd::MacRemoveChild(CWnd* pChild) {
    for (auto it = m_childMap.begin(); it != m_childMap.end(); ++it) {
        if (it->second == pChild) {
            m_childMap.erase(it);
            if (pChild && pChild->m_pParentWnd == this)
                pChild->m_pParentWnd = nullptr;
            return;
        }
    }
}

void CWnd::MacRemoveChildren() {
    // Each entry is taken out before its child is touched, and the loop starts again at the
    // beginning. OnDestroy or a child's destructor can change this map, so no iterator is kept
    // across those calls.
    while (!m_childMap.empty()) {
        auto it = m_childMap.begin();
        CWnd* pChild = it->second;
        m_childMap.erase(it);
        if (!pChild)
            continue;
        pChild->OnDestroy();
        // The child gives up its widget before a possible delete, so its destructor finds none and
        // skips DestroyWindow. The Qt widget itself is not deleted here.
        pChild->ReleaseWidget();
        if (pChild->m_bAutoDelete) {
            delete pChild;
        } else if (pChild->m_pParentWnd == this) {
            pChild->m_pParentWnd = nullptr;
        }
    }
}

int CWnd::MacGetChildId(CWnd* pChild) const {
    for (const auto& [id, p] : m_childMap) {
        if (p == pChild)
            return id;
    }
    // 0 is also a possible key, so this answer does not prove that the child is absent.
    return 0;
}

// ---- Ids, kinds and styles

int CWnd::GetDlgCtrlID() const {
    QWidget* pWidget = GetSafeHwnd();
    if (!pWidget)
        return 0;
    if (m_hWndControl)
        return ::nv::GetDlgCtrlID(pWidget);
    bool ok = false;
    // A missing or non-numeric property makes ok false and the answer 0.
    const int id = pWidget->property(kWindowPropertyIdTag).toInt(&ok);
    return ok ? id : 0;
}

// Answers the previous id, or 0 when there was none or nothing could be changed. A control is also
// moved in its parent's map: going from 5 to 9 erases the entry under 5, enters it under 9
// (replacing what stood there) and answers 5.
int CWnd::SetDlgCtrlID(int nID) {
    QWidget* pWidget = GetSafeHwnd();
    if (!pWidget)
        return 0;
    if (m_hWndControl) {
        ControlID id;
        if (GetControlID(pWidget, &id) != 0)
            return 0;
        const int previous = id.id;
        id.id = nID;
        ::nv::SetControlID(pWidget, &id);
        // The parent is copied first because MacRemoveChild clears m_pParentWnd; MacSetChild then
        // sets it again.
        if (CWnd* pParent = m_pParentWnd) {
            pParent->MacRemoveChild(this);
            pParent->MacSetChild(nID, this);
        }
        return previous;
    }
    bool ok = false;
    const int previous = pWidget->property(kWindowPropertyIdTag).toInt(&ok);
    pWidget->setProperty(kWindowPropertyIdTag, nID);
    return ok ? previous : 0;
}

unsigned CWnd::ControlKindOf(const QWidget* pWidget) {
    if (!pWidget)
        return 0;
    // Tested in this order: a class is recognised before the classes it derives from. The framework's own
    // widgets are named, so that this layer does not depend on them.
    if (qobject_cast<const QLineEdit*>(pWidget))
        return kKindEdit;
    if (qobject_cast<const QLabel*>(pWidget))
        return kKindStatic;
    if (pWidget->inherits("nv::NVQtStaticColor"))
        return kKindStaticColor;
    if (pWidget->inherits("nv::NVQtEditComboBox"))
        return kKindEditComboBox;
    if (qobject_cast<const QComboBox*>(pWidget))
        return kKindComboBox;
    if (qobject_cast<const QCheckBox*>(pWidget))
        return kKindCheckBox;
    if (qobject_cast<const QPushButton*>(pWidget))
        return kKindButton;
    if (qobject_cast<const QSpinBox*>(pWidget))
        return kKindSpin;
    if (qobject_cast<const QDoubleSpinBox*>(pWidget))
        return kKindDoubleSpin;
    if (qobject_cast<const QProgressBar*>(pWidget))
        return kKindProgressBar;
    if (qobject_cast<const QToolButton*>(pWidget))
        return kKindButton;
    if (qobject_cast<const QTabWidget*>(pWidget))
        return kKindTabs;
    if (qobject_cast<const QListWidget*>(pWidget))
        return kKindListBox;
    if (qobject_cast<const QTreeWidget*>(pWidget))
        return kKindTreeCtrl;
    if (qobject_cast<const QTableWidget*>(pWidget))
        return kKindListCtrl;
    if (qobject_cast<const QScrollBar*>(pWidget) || pWidget->inherits("nv::NVQtScrollBar"))
        return kKindScrollBar;
    if (qobject_cast<const QSlider*>(pWidget))
        return kKindSlider;
    // QLabel and the list, tree and table widgets derive from QFrame, so they must be tested
    // above; moved up, this test would turn them into statics.
    if (qobject_cast<const QFrame*>(pWidget))
        return kKindStatic;
    if (pWidget->inherits("nv::NVQtRadioButtonG"))
        return kKindGroupRadioButton;
    if (qobject_cast<const QRadioButton*>(pWidget))
        return kKindRadioButton;
    if (pWidget->inherits("nv::NVQtPaintFrame"))
        return kKindStatic;
    if (qobject_cast<const QGroupBox*>(pWidget))
        return kKindGroupBox;
    return kKindWidget;
}

int CWnd::SetControlID(QWidget* pWidget, int nID, unsigned nKind) {
    if (!pWidget || IsSpecialHandle(pWidget))
        return 1;
    if (nKind == 0)
        nKind = ControlKindOf(pWidget);
    const ControlID id{nID, nKind};
    const int result = ::nv::SetControlID(pWidget, &id);
    // For these kinds the result of storing the id is dropped and a style is answered, so a
    // non-zero answer does not mean failure. The style written is the flag alone, without the bits
    // the widget had.
    if (nKind == kKindComboBox || nKind == kKindEditComboBox)
        return SetWindowLongA(pWidget, GWL_STYLE, static_cast<int>(CBS_HASSTRINGS));
    if (nKind == kKindListBox)
        return SetWindowLongA(pWidget, GWL_STYLE, static_cast<int>(LBS_HASSTRINGS));
    return result;
}

unsigned CWnd::GetStyle() const {
    return static_cast<unsigned>(GetWindowLong(GetSafeHwnd(), GWL_STYLE));
}

unsigned CWnd::GetExStyle() const {
    return static_cast<unsigned>(GetWindowLong(GetSafeHwnd(), GWL_EXSTYLE));
}

bool CWnd::ModifyStyle(unsigned dwRemove, unsigned dwAdd, unsigned nFlags) {
    return _AfxModifyStyle(GetSafeHwnd(), GWL_STYLE, dwRemove, dwAdd, nFlags);
}

bool CWnd::ModifyStyleEx(unsigned dwRemove, unsigned dwAdd, unsigned nFlags) {
    return _AfxModifyStyle(GetSafeHwnd(), GWL_EXSTYLE, dwRemove, dwAdd, nFlags);
}

bool CWnd::ModifyStyle(QWidget* hWnd, unsigned dwRemove, unsigned dwAdd, unsigned nFlags) {
    return _AfxModifyStyle(hWnd, GWL_STYLE, dwRemove, dwAdd, nFlags);
}

bool CWnd::ModifyStyleEx(QWidget* hWnd, unsigned dwRemove, unsigned dwAdd, unsigned nFlags) {
    return _AfxModifyStyle(hWnd, GWL_EXSTYLE, dwRemove, dwAdd, nFlags);
}

// Adding comes after removing, so a bit named in both ends up set: style 0x5, remove 0x1, add 0x2
// gives 0x6. False covers both a missing window and a style that would not change; in neither case
// is anything written.
bool _AfxModifyStyle(QWidget* hWnd, int nStyleOffset, unsigned dwRemove, unsigned dwAdd, unsigned nFlags) {
    if (!IsWindow(hWnd))
        return false;
    const auto dwStyle = static_cast<unsigned>(GetWindowLong(hWnd, nStyleOffset));
    const unsigned dwNewStyle = (dwStyle & ~dwRemove) | dwAdd;
    if (dwStyle == dwNewStyle)
        return false;
    SetWindowLongA(hWnd, nStyleOffset, static_cast<int>(dwNewStyle));
    if (nFlags != 0)
        ::nv::SetWindowPos(hWnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | nFlags);
    return true;
}

// ---- Relations

CWnd* CWnd::GetTopLevelParent() const {
    if (!m_pParentWnd || m_pParentWnd == this)
        return nullptr;
    // Parent links can close a ring (a window linked as its own parent or its ancestor's): the walk ends at the
    // last window before it would meet one it has passed.
    std::unordered_set<const CWnd*> passed{this};
    CWnd* pTop = m_pParentWnd;
    // With links A to B, B to C and C back to B, a call on A passes B, moves to C, sees that C's
    // parent B was passed, and answers C.
    while (pTop->m_pParentWnd && passed.insert(pTop).second && !passed.contains(pTop->m_pParentWnd))
        pTop = pTop->m_pParentWnd;
    return pTop;
}

CFrameWnd* CWnd::GetParentFrame() const {
    if (!GetSafeHwnd())
        return nullptr;
    for (CWnd* pParent = m_pParentWnd; pParent; pParent = pParent->m_pParentWnd) {
        // The cast is unchecked, so a class may answer true from IsFrameWnd only if it derives
        // from CFrameWnd.
        if (pParent->IsFrameWnd())
            return static_cast<CFrameWnd*>(pParent);
    }
    return nullptr;
}

CFrameWnd* CWnd::GetTopLevelFrame() const {
    if (!GetSafeHwnd())
        return nullptr;
    const CWnd* pFrame = IsFrameWnd() ? this : GetParentFrame();
    if (!pFrame)
        return nullptr;
    // Each step starts from the frame found last; the parent links never loop.
    for (;;) {
        // Looks for the next frame above the current one, skipping windows that are no frames. For
        // a view in frame F1 whose parents lead to frame F2, the first pass moves from F1 to F2,
        // the second finds nothing and F2 is the answer.
        const CWnd* pNext = nullptr;
        for (CWnd* pParent = pFrame->m_pParentWnd; pParent; pParent = pParent->m_pParentWnd) {
            if (pParent->IsFrameWnd()) {
                pNext = pParent;
                break;
            }
        }
        if (!pNext)
            break;
        pFrame = pNext;
    }
    return static_cast<CFrameWnd*>(const_cast<CWnd*>(pFrame));
}

CWnd* CWnd::GetTopLevelOwner() const {
    QWidget* pWidget = GetSafeHwnd();
    if (!pWidget)
        return nullptr;
    while (QWidget* pOwner = ::nv::GetWindow(pWidget, GW_OWNER))
        pWidget = pOwner;
    return FromHandle(pWidget);
}

// Climbs from the widget to the first one without WS_CHILD, which can be the window's own. Answers
// null when that widget carries no window object, even if one further down does.
CWnd* CWnd::GetParentOwner() const {
    QWidget* pWidget = GetSafeHwnd();
    if (!pWidget)
        return nullptr;
    // A widget chain always ends at a top-level widget; stop at a repeat all the same.
    while (static_cast<unsigned>(GetWindowLong(pWidget, GWL_STYLE)) & WS_CHILD) {
        QWidget* pParent = ::nv::GetParent(pWidget);
        if (!pParent || pParent == pWidget)
            break;
        pWidget = pParent;
    }
    return FromHandle(pWidget);
}

// The explicit owner is kept as a watched widget, so once Qt deletes it the answer falls back to
// the parent.
CWnd* CWnd::GetOwner() const {
    if (QWidget* pOwner = m_hWndExplicitOwner.data())
        return FromHandle(pOwner);
    return m_pParentWnd;
}

void CWnd::SetOwner(CWnd* pOwnerWnd) {
    // An owner that has no widget yet counts as none; it must be created before it is set here.
    m_hWndExplicitOwner = pOwnerWnd ? pOwnerWnd->GetSafeHwnd() : nullptr;
}

bool CWnd::IsTopParentActive() const {
    const CWnd* pTop = this;
    while (pTop->m_pParentWnd)
        pTop = pTop->m_pParentWnd;
    CWnd* pPopup = pTop->GetLastActivePopup();
    CWnd* pActive = FromHandle(QApplication::activeWindow());
    if (pPopup)
        return pActive == pPopup;
    return pActive == nullptr;
}

CWnd* CWnd::GetForegroundWindow() {
    return FromHandle(QApplication::activeWindow());
}

CWnd* CWnd::GetActiveWindow() {
    return FromHandle(::nv::GetActiveWindow());
}

CWnd* CWnd::GetLastActivePopup() const {
    return FromHandle(::nv::GetLastActivePopup(GetSafeHwnd()));
}

// ---- Showing

bool CWnd::ShowWindow(int nCmdShow) {
    if (nCmdShow > 9)
        return false;
    QWidget* pWidget = GetSafeHwnd();
    if (!pWidget)
        return false;
    ReportNotAWindow(pWidget);

    if (m_hWndControl) {
        switch (nCmdShow) {
        case SW_HIDE:
            HideControl(pWidget);
            return true;
        case SW_SHOWNORMAL:
        case SW_SHOW:
            ShowControl(pWidget);
            return true;
        case SW_SHOWNOACTIVATE:
        case SW_SHOWNA:
            ShowControl(pWidget);
            DeactivateControl(pWidget);
            return true;
        case SW_SHOWMINNOACTIVE:
            DeactivateControl(pWidget);
            return true;
        case SW_RESTORE:
            ActivateControl(pWidget);
            return true;
        default:
            return false;
        }
    }

    switch (nCmdShow) {
    case SW_HIDE:
        HideWindow(pWidget);
        break;
    case SW_SHOWNORMAL:
    case SW_SHOW:
        ::nv::ShowWindow(pWidget);
        break;
    case SW_SHOWMINIMIZED:
        ::nv::ShowWindow(pWidget);
        pWidget->showMinimized();
        break;
    case SW_SHOWMAXIMIZED:
        // The outer rectangle is saved before maximising, since afterwards it would be the
        // maximised one; SW_RESTORE moves the window back to it.
        if (IsWindow(pWidget))
            ::nv::GetWindowRect(pWidget, &m_rectRestore);
        pWidget->showMaximized();
        break;
    case SW_SHOWNOACTIVATE:
    case SW_SHOWNA:
        ::nv::ShowWindow(pWidget);
        ActivateWindow(pWidget, false);
        break;
    case SW_SHOWMINNOACTIVE:
        ActivateWindow(pWidget, false);
        break;
    case SW_MINIMIZE:
        CollapseWindow(pWidget, true);
        break;
    case SW_RESTORE: {
        // The saved rectangle includes the frame, and move takes the frame's position, but resize
        // takes the size without it. With a title bar 28 high and no side borders, a saved 800 x
        // 600 is resized to 800 x 572.
        const QSize extra = pWidget->frameGeometry().size() - pWidget->geometry().size();
        pWidget->move(m_rectRestore.left, m_rectRestore.top);
        pWidget->resize(std::max(0, m_rectRestore.Width() - extra.width()),
                        std::max(0, m_rectRestore.Height() - extra.height()));
        ActivateWindow(pWidget, true);
        break;
    }
    default:
        break;
    }
    return true;
}

// ---- Qt events

void CWnd::RegisterForQtEvents(std::initializer_list<int> kinds, QWidget* pWidget) {
    RegisterForQtEvents(std::vector<int>(kinds), pWidget);
}

void CWnd::RegisterForQtEvents(const std::vector<int>& kinds, QWidget* pWidget) {
    if (!pWidget)
        pWidget = GetSafeHwnd();
    if (!pWidget)
        return;
    // Creates an empty entry for a widget not seen before. The map key is only an address, so the
    // entry's QPointer tells whether the widget is still the same one.
    FilterEntry& entry = m_filterMap[pWidget];
    if (entry.pFilter && !entry.pWidget) {
        // The widget this entry was made for is gone and another one took its address.
        entry.pFilter->SetTarget(nullptr);
        entry.pFilter->deleteLater();
        entry.pFilter = nullptr;
    }
    if (!entry.pFilter) {
        entry.pWidget = pWidget;
        entry.pFilter = new Qt2MfcEventFilter(this);
        pWidget->installEventFilter(entry.pFilter);
    }
    for (int kind : kinds)
        entry.pFilter->RegisterEvents({kind});
}

void CWnd::UnregisterFromQtEvents(QWidget* pWidget) {
    UnregisterFilter(pWidget);
}

void CWnd::UnregisterFilter(QWidget* pWidget) {
    if (!pWidget)
        return;
    auto it = m_filterMap.find(pWidget);
    if (it == m_filterMap.end())
        return;
    // Copied because the erase destroys the entry. The filter is removed only from the widget it
    // was made for; a new widget at the same address is not touched.
    const FilterEntry entry = it->second;
    m_filterMap.erase(it);
    if (QWidget* pAlive = entry.pWidget.data())
        pAlive->removeEventFilter(entry.pFilter);
    entry.pFilter->SetTarget(nullptr);
    entry.pFilter->deleteLater();
}

// ---- Destruction

void CWnd::ReleaseWidget() {
    RemovePtrFromProperty();
    RemoveHandlers();
    if (QWidget* pWidget = GetSafeHwnd()) {
        m_hWnd = nullptr;
        UnregisterFilter(pWidget);
        m_hWndControl = nullptr;
        m_hWndOwner = nullptr;
    }
}

// Handlers go first, and OnDestroy runs while the widget is still there. False can also mean that
// an attached widget was let go without being destroyed. Once the widget is gone, a second call
// does nothing and answers false.
bool CWnd::DestroyWindow() {
    QWidget* pWidget = GetSafeHwnd();
    if (!pWidget)
        return false;
    RemoveHandlers();
    OnDestroy();
    const bool bResult = m_bCreated ? ::nv::DestroyWindow(pWidget) != 0 : false;
    MacRemoveChildren();
    ReleaseWidget();
    // The filters of widgets that Qt deleted meanwhile go with the widget's entry.
    m_bCreated = false;
    return bResult;
}

void CWnd::OnDestroy() {
    SetHandlerResult(false);
    tagMSG msg{};
    // The message read is dropped. An override that relies on the widget can do so, because the
    // callers here run OnDestroy before letting the widget go.
    PeekMessage(&msg, GetSafeHwnd(), 0, 0, 1);
}

void CWnd::OnNcDestroy() {
    // The thread must not keep pointing at this window, as PostNcDestroy below may delete it; for
    // the same reason that call comes last.
    if (CWinThread* pThread = AfxGetThread()) {
        if (pThread->m_pMainWnd == this)
            pThread->m_pMainWnd = nullptr;
        if (pThread->m_pActiveWnd == this)
            pThread->m_pActiveWnd = nullptr;
    }
    ReleaseWidget();
    PostNcDestroy();
}

// When the last reference goes, a window with a widget is destroyed; one without goes straight to
// PostNcDestroy, where self-deleting classes free themselves.
void CWnd::OnFinalRelease() {
    if (GetSafeHwnd())
        DestroyWindow();
    else
        PostNcDestroy();
}

void CWnd::OnClose() {
    DestroyWindow();
}

} // namespace nv
