#include "Source/Mac/MacMFC/Qt2MfcEventFilter.h"

#include "Source/Mac/MacMFC/AfxGlobals.h"
#include "Source/Mac/MacMFC/CConverter.h"
#include "Source/Mac/MacMFC/CFrameWnd.h"
#include "Source/Mac/MacMFC/CWnd.h"
#include "Source/Mac/MacMFC/NVQtAction.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QMoveEvent>
#include <QPointer>
#include <QResizeEvent>
#include <QWheelEvent>

#include <cmath>

namespace nv {

NVQtSetCursorEvent::~NVQtSetCursorEvent() = default;

NVQtCharEvent::~NVQtCharEvent() = default;

namespace {

// Each coordinate to the nearest integer, halves away from zero.
CPoint RoundedPoint(const QPointF& point) {
    return CPoint(static_cast<int>(std::lround(point.x())), static_cast<int>(std::lround(point.y())));
}

// Win32 size type of a window that is neither minimised nor maximised.
constexpr unsigned SIZE_RESTORED = 0;

} // namespace

unsigned MouseKeyFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
    unsigned flags = 0;
    if (buttons & Qt::LeftButton)
        flags |= MK_LBUTTON;
    if (buttons & Qt::RightButton)
        flags |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton)
        flags |= MK_MBUTTON;
    if (modifiers & Qt::ShiftModifier)
        flags |= MK_SHIFT;
    if (modifiers & Qt::ControlModifier)
        flags |= MK_CONTROL;
    if (modifiers & Qt::MetaModifier)
        flags |= MK_MACCONTROL;
    return flags;
}

Qt2MfcEventFilter::Qt2MfcEventFilter(CWnd* target) : m_pTarget(target) {}

Qt2MfcEventFilter::~Qt2MfcEventFilter() = default;

void Qt2MfcEventFilter::RegisterEvents(std::initializer_list<int> kinds) {
    m_kinds.insert(kinds.begin(), kinds.end());
}

bool Qt2MfcEventFilter::eventFilter(QObject* watched, QEvent* event) {
    const int kind = static_cast<int>(event->type());
    if (!m_pTarget || !IsRegistered(kind))
        return QObject::eventFilter(watched, event);

    m_bHandled = true;
    bool bUpdate = true;
    switch (kind) {
    case QEvent::MouseButtonPress:
        OnMouseButtonPress(watched, static_cast<QMouseEvent*>(event));
        event->setAccepted(m_bHandled);
        break;
    case QEvent::MouseButtonRelease:
        OnMouseButtonRelease(watched, static_cast<QMouseEvent*>(event));
        event->setAccepted(m_bHandled);
        break;
    case QEvent::MouseButtonDblClick:
        OnMouseButtonDblClick(watched, static_cast<QMouseEvent*>(event));
        break;
    case QEvent::MouseMove:
        OnMouseMove(watched, static_cast<QMouseEvent*>(event));
        bUpdate = false;
        break;
    case QEvent::KeyPress:
        OnKeyPress(watched, static_cast<QKeyEvent*>(event));
        event->setAccepted(m_bHandled);
        break;
    case QEvent::KeyRelease:
        OnKeyRelease(watched, static_cast<QKeyEvent*>(event));
        event->setAccepted(m_bHandled);
        break;
    case QEvent::Leave:
        OnLeave(watched, event);
        bUpdate = false;
        break;
    case QEvent::FocusOut:
        // Qt does not say which widget takes the focus.
        m_pTarget->OnKillFocus(nullptr);
        // Qt's own handling of the focus change always runs.
        m_bHandled = false;
        bUpdate = false;
        break;
    case QEvent::Move:
        OnMove(watched, static_cast<QMoveEvent*>(event));
        bUpdate = false;
        break;
    case QEvent::Resize:
        OnResize(watched, static_cast<QResizeEvent*>(event));
        bUpdate = false;
        break;
    case QEvent::Show:
        OnShow(watched, static_cast<QShowEvent*>(event));
        break;
    case QEvent::Hide:
        OnHide(watched, static_cast<QHideEvent*>(event));
        break;
    case QEvent::Close:
        OnClose(watched, static_cast<QCloseEvent*>(event));
        // Accepted means "close": a window that handled the close itself keeps its widget.
        event->setAccepted(!m_bHandled);
        break;
    case QEvent::Wheel:
        OnWheel(watched, static_cast<QWheelEvent*>(event));
        break;
    case QEvent::ContextMenu:
        OnContextMenu(watched, static_cast<QContextMenuEvent*>(event));
        break;
    case QEvent::InputMethod:
        OnInputMethod(watched, static_cast<QInputMethodEvent*>(event));
        break;
    case NVQtEvent::SetCursorEvent:
        OnSetCursor(watched, static_cast<NVQtSetCursorEvent*>(event));
        bUpdate = false;
        break;
    case NVQtEvent::CharEvent:
        OnChar(watched, static_cast<NVQtCharEvent*>(event));
        break;
    default:
        // A registered kind that has no handler: Qt processes it as if the filter were not there.
        return QObject::eventFilter(watched, event);
    }
    // The handlers may have let go of the filter (a window destroyed by its close handler): the state refresh
    // does not need the target, the flag stays as the handlers left it.
    if (bUpdate)
        UpdateCommandUI();
    return m_bHandled;
}

void Qt2MfcEventFilter::UpdateCommandUI() {
    if (!AfxGetMainWnd())
        return;
    // The window that got the event is presumed to have changed; when it is the active view, only the commands
    // the view serves need a refresh.
    NVQtActionManager::Get()->UpdateCommandUIFor(m_pTarget);
}

void Qt2MfcEventFilter::OnMouseButtonPress(QObject*, QMouseEvent* event) {
    CWnd* pTarget = m_pTarget;
    pTarget->OnMouseActivate(pTarget->GetParentFrame(), 0, 0);
    // The activation handler may have let go of the filter.
    if (!m_pTarget)
        return;
    const unsigned flags = MouseKeyFlags(event->buttons(), event->modifiers());
    const CPoint point = RoundedPoint(event->position());
    switch (event->button()) {
    case Qt::LeftButton:
        m_pTarget->OnLButtonDown(flags, point);
        break;
    case Qt::MiddleButton:
        m_pTarget->OnMButtonDown(flags, point);
        break;
    case Qt::RightButton:
        if (event->modifiers() & Qt::MetaModifier) {
            // A Control-click is the one-button mouse's right click turned back into a left click: it gets its
            // release at once, after this event, from whatever window the filter serves by then.
            m_pTarget->OnLButtonDown(flags, point);
            NVQtPostTask([filter = QPointer<Qt2MfcEventFilter>(this), flags, point] {
                if (filter && filter->m_pTarget)
                    filter->m_pTarget->OnLButtonUp(flags, point);
            });
        } else {
            m_pTarget->OnRButtonDown(flags, point);
        }
        break;
    default:
        break;
    }
}

void Qt2MfcEventFilter::OnMouseButtonRelease(QObject*, QMouseEvent* event) {
    const unsigned flags = MouseKeyFlags(event->buttons(), event->modifiers());
    const CPoint point = RoundedPoint(event->position());
    switch (event->button()) {
    case Qt::LeftButton:
        m_pTarget->OnLButtonUp(flags, point);
        break;
    case Qt::MiddleButton:
        m_pTarget->OnMButtonUp(flags, point);
        break;
    case Qt::RightButton:
        m_pTarget->OnRButtonUp(flags, point);
        break;
    default:
        break;
    }
}

void Qt2MfcEventFilter::OnMouseButtonDblClick(QObject*, QMouseEvent* event) {
    const unsigned flags = MouseKeyFlags(event->buttons(), event->modifiers());
    const CPoint point = RoundedPoint(event->position());
    switch (event->button()) {
    case Qt::LeftButton:
        m_pTarget->OnLButtonDblClk(flags, point);
        break;
    case Qt::MiddleButton:
        m_pTarget->OnMButtonDblClk(flags, point);
        break;
    case Qt::RightButton:
        m_pTarget->OnRButtonDblClk(flags, point);
        break;
    default:
        break;
    }
}

void Qt2MfcEventFilter::OnMouseMove(QObject* watched, QMouseEvent* event) {
    m_pTarget->OnMouseMove(MouseKeyFlags(event->buttons(), event->modifiers()), RoundedPoint(event->position()));
    const QPointF global = event->globalPosition();
    QCoreApplication::postEvent(watched, new NVQtSetCursorEvent(QPoint(static_cast<int>(std::lround(global.x())),
                                                                       static_cast<int>(std::lround(global.y())))));
}

void Qt2MfcEventFilter::OnLeave(QObject*, QEvent*) {
    m_pTarget->OnMouseLeave();
}

void Qt2MfcEventFilter::OnKeyPress(QObject* watched, QKeyEvent* event) {
    const unsigned nRepCnt = static_cast<unsigned>(event->count()) & 0x7FFFu;
    m_pTarget->OnKeyDown(CConverter::WinKeyFromQtKey(event->key()), nRepCnt, 0);
    // Also for an empty text (a function key): the char event then calls nothing.
    QCoreApplication::postEvent(watched, new NVQtCharEvent(event->text()));
}

void Qt2MfcEventFilter::OnKeyRelease(QObject*, QKeyEvent* event) {
    const unsigned nRepCnt = static_cast<unsigned>(event->count()) & 0x7FFFu;
    m_pTarget->OnKeyUp(CConverter::WinKeyFromQtKey(event->key()), nRepCnt, 0);
}

void Qt2MfcEventFilter::OnResize(QObject*, QResizeEvent* event) {
    m_pTarget->OnSize(SIZE_RESTORED, event->size().width(), event->size().height());
}

void Qt2MfcEventFilter::OnMove(QObject*, QMoveEvent* event) {
    m_pTarget->OnMove(event->pos().x(), event->pos().y());
}

void Qt2MfcEventFilter::OnShow(QObject*, QShowEvent*) {
    m_pTarget->OnShowWindow(true, 0);
}

void Qt2MfcEventFilter::OnHide(QObject*, QHideEvent*) {
    m_pTarget->OnShowWindow(false, 0);
}

void Qt2MfcEventFilter::OnClose(QObject*, QCloseEvent*) {
    m_pTarget->OnClose();
}

void Qt2MfcEventFilter::OnWheel(QObject*, QWheelEvent* event) {
    const unsigned flags = MouseKeyFlags(event->buttons(), event->modifiers());
    const CPoint global = RoundedPoint(event->globalPosition());
    const QPoint delta = event->angleDelta();
    // The horizontal wheel first; a handler may let go of the filter between the two calls.
    if (delta.x() != 0)
        m_pTarget->OnMouseWheel(flags + MK_HWHEEL, static_cast<short>(delta.x()), global);
    if (delta.y() != 0 && m_pTarget)
        m_pTarget->OnMouseWheel(flags, static_cast<short>(delta.y()), global);
}

void Qt2MfcEventFilter::OnContextMenu(QObject*, QContextMenuEvent* event) {
    m_pTarget->OnContextMenu(m_pTarget, CPoint(event->globalPos()));
}

void Qt2MfcEventFilter::OnInputMethod(QObject* watched, QInputMethodEvent* event) {
    if (!event->commitString().isEmpty())
        QCoreApplication::postEvent(watched, new NVQtCharEvent(event->commitString()));
}

void Qt2MfcEventFilter::OnSetCursor(QObject*, NVQtSetCursorEvent*) {
    m_pTarget->OnSetCursor(m_pTarget, HTCLIENT, 0);
}

void Qt2MfcEventFilter::OnChar(QObject*, NVQtCharEvent* event) {
    // One call per code point: a character outside the basic plane is one call, not two.
    for (char32_t code : event->GetText().toUcs4()) {
        if (!m_pTarget)
            break;
        m_pTarget->OnChar(static_cast<unsigned>(code), 0, 0);
    }
}

} // namespace nv
