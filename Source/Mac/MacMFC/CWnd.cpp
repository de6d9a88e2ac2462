#include "Source/Mac/MacMFC/CWnd.h"

#include "Source/Mac/MacMFC/AfxGlobals.h"
#include "Source/Mac/MacMFC/CWinApp.h"
#include "Source/Mac/MacMFC/WinApi/MessageBox.h"

#include <QApplication>
#include <QVariant>

#include <vector>

namespace nv {

IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

CWnd::CWnd(QWidget* pWidget) : m_hWnd(pWidget) {
    RememberPtrToProperty();
}

CWnd::~CWnd() {
    RemovePtrFromProperty();
    if (m_pParentWnd)
        m_pParentWnd->MacRemoveChild(this);
    // Children outlive their parent's object only as orphans.
    for (auto& [id, pChild] : m_childMap) {
        if (pChild && pChild->m_pParentWnd == this)
            pChild->m_pParentWnd = nullptr;
    }
}

// ---- Widget and window object

CWnd* CWnd::GetPtrFromProperty(QWidget* pWidget) {
    if (!pWidget)
        return nullptr;
    const QVariant value = pWidget->property(kControlPropertyCWndPtr);
    if (!value.isValid() || !value.canConvert<void*>())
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
    pWidget->setProperty(kControlPropertyCWndPtr, QVariant::fromValue(static_cast<void*>(this)));
    return true;
}

void CWnd::RemovePtrFromProperty() {
    QWidget* pWidget = GetSafeHwnd();
    if (pWidget && GetPtrFromProperty(pWidget) == this)
        pWidget->setProperty(kControlPropertyCWndPtr, QVariant());
}

// ---- Relations

CWnd* CWnd::GetTopLevelParent() const {
    if (!m_pParentWnd)
        return nullptr;
    CWnd* pTop = m_pParentWnd;
    while (pTop->m_pParentWnd)
        pTop = pTop->m_pParentWnd;
    return pTop;
}

void CWnd::MacSetChild(int nID, CWnd* pChild) {
    if (!pChild)
        return;
    m_childMap[nID] = pChild;
    pChild->m_pParentWnd = this;
}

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

int CWnd::MacGetChildId(CWnd* pChild) const {
    for (const auto& [id, p] : m_childMap) {
        if (p == pChild)
            return id;
    }
    return 0;
}

// ---- Messages

LRESULT CWnd::WindowProc(unsigned message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND)
        return OnCommand(wParam, lParam) ? 1 : 0;
    return 0;
}

bool CWnd::OnCommand(WPARAM wParam, LPARAM) {
    const unsigned nID = static_cast<unsigned>(wParam) & 0xFFFFu;
    const int nCode = static_cast<int>((static_cast<unsigned>(wParam) >> 16) & 0xFFFFu);
    if (nID == 0)
        return false;
    return OnCmdMsg(nID, nCode, nullptr, nullptr);
}

LRESULT CWnd::SendMessage(unsigned, WPARAM, LPARAM) {
    return 0;
}

void CWnd::SendMessageToDescendants(unsigned message, WPARAM wParam, LPARAM lParam, bool bDeep, bool bOnlyPerm) {
    // A handler may change the map; walk a copy of it.
    std::vector<CWnd*> children;
    children.reserve(m_childMap.size());
    for (const auto& [id, pChild] : m_childMap) {
        if (pChild)
            children.push_back(pChild);
    }
    for (CWnd* pChild : children) {
        AfxCallWndProc(pChild, pChild->GetSafeHwnd(), message, wParam, lParam);
        if (bDeep)
            pChild->SendMessageToDescendants(message, wParam, lParam, bDeep, bOnlyPerm);
    }
}

bool CWnd::OnSetCursor(CWnd* pWnd, unsigned nHitTest, unsigned message) {
    return m_pParentWnd && m_pParentWnd->OnSetCursor(pWnd, nHitTest, message);
}

// ---- Activation

CWnd* CWnd::GetCapture() {
    return FromHandle(QWidget::mouseGrabber());
}

CWnd* CWnd::GetForegroundWindow() {
    return FromHandle(QApplication::activeWindow());
}

CWnd* CWnd::GetLastActivePopup() const {
    QWidget* pWidget = GetSafeHwnd();
    if (!pWidget || pWidget != QApplication::activeWindow())
        return nullptr;
    return const_cast<CWnd*>(this);
}

bool CWnd::SetForegroundWindow() {
    QWidget* pWidget = GetSafeHwnd();
    if (!pWidget)
        return false;
    pWidget->raise();
    pWidget->activateWindow();
    return true;
}

bool CWnd::IsWindowEnabled() const {
    QWidget* pWidget = GetSafeHwnd();
    return pWidget && pWidget->isEnabled();
}

// ---- Message boxes

int CWnd::MessageBoxA(const char* lpszText, const char* lpszCaption, unsigned nType) {
    if (!lpszCaption) {
        CWinApp* pApp = AfxGetApp();
        lpszCaption = pApp ? pApp->m_pszAppName : nullptr;
    }
    return ::nv::MessageBoxA(GetSafeHwnd(), lpszText, lpszCaption, nType);
}

// ---- Window procedures

LRESULT AfxCallWndProc(CWnd* pWnd, QWidget*, unsigned nMsg, WPARAM wParam, LPARAM lParam) {
    if (!pWnd)
        return 0;
    return pWnd->WindowProc(nMsg, wParam, lParam);
}

LRESULT AfxWndProc(QWidget* hWnd, unsigned nMsg, WPARAM wParam, LPARAM lParam) {
    // The framework's query whether a widget belongs to it.
    constexpr unsigned kQueryAfxWndProc = 0x360;
    if (nMsg == kQueryAfxWndProc)
        return 1;
    CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
    if (!pWnd || pWnd->GetSafeHwnd() != hWnd)
        return 1;
    return AfxCallWndProc(pWnd, hWnd, nMsg, wParam, lParam);
}

bool _AfxHandleSetCursor(CWnd* pWnd, unsigned nHitTest, unsigned nMsg) {
    constexpr unsigned kHitError = static_cast<unsigned>(-2);
    constexpr unsigned kLButtonDown = 0x201;
    constexpr unsigned kRButtonDown = 0x204;
    constexpr unsigned kMButtonDown = 0x207;
    if (!pWnd || nHitTest != kHitError || (nMsg != kLButtonDown && nMsg != kRButtonDown && nMsg != kMButtonDown))
        return false;
    CWnd* pLastActive = pWnd->GetTopLevelParent();
    if (pLastActive)
        pLastActive = pLastActive->GetLastActivePopup();
    if (pLastActive && pLastActive != CWnd::GetForegroundWindow() && pLastActive->IsWindowEnabled()) {
        pLastActive->SetForegroundWindow();
        return true;
    }
    return false;
}

} // namespace nv
