// Input of the framework's windows. No window message ever comes from the platform: a window asks, per Qt widget,
// for the Qt event kinds it wants (CWnd::RegisterForQtEvents), and one Qt2MfcEventFilter per widget turns each
// event of those kinds into a direct call of the window's virtual handler (OnLButtonDown, OnKeyDown, OnSize ...)
// with the arguments the Win32 message of the same name carries. The window's handled flag decides whether Qt
// still processes the event: it is set before the first handler runs, and every base handler of CWnd clears it.
#pragma once

#include "Source/Mac/MacMFC/QtTaskEvent.h"

#include <QObject>
#include <QPoint>
#include <QString>

#include <initializer_list>
#include <set>

class QCloseEvent;
class QContextMenuEvent;
class QHideEvent;
class QInputMethodEvent;
class QKeyEvent;
class QMouseEvent;
class QMoveEvent;
class QResizeEvent;
class QShowEvent;
class QWheelEvent;

namespace nv {

class CWnd;

// Mouse-key flags handed to mouse and wheel handlers: the Win32 values, plus the macOS Control key (Qt's Meta
// modifier; Qt's Control modifier is the Command key there) and the mark of a horizontal wheel call.
constexpr unsigned MK_LBUTTON = 0x0001;
constexpr unsigned MK_RBUTTON = 0x0002;
constexpr unsigned MK_SHIFT = 0x0004;
constexpr unsigned MK_CONTROL = 0x0008;
constexpr unsigned MK_MBUTTON = 0x0010;
constexpr unsigned MK_MACCONTROL = 0x4000;
constexpr unsigned MK_HWHEEL = 0x8000;

// Posted after a mouse move to the widget that saw it, so that the cursor follows once the move is handled.
class NVQtSetCursorEvent : public NVQtEvent {
public:
    explicit NVQtSetCursorEvent(const QPoint& globalPos) : NVQtEvent(SetCursorEvent), m_globalPos(globalPos) {}
    ~NVQtSetCursorEvent() override;

    // The mouse position on the screen.
    QPoint GlobalPos() const { return m_globalPos; }

private:
    QPoint m_globalPos;
};

// Posted after a key press (and for committed input-method text) to the widget that saw it: the typed text.
class NVQtCharEvent : public NVQtEvent {
public:
    explicit NVQtCharEvent(const QString& text) : NVQtEvent(CharEvent), m_text(text) {}
    ~NVQtCharEvent() override;

    QString GetText() const { return m_text; }

private:
    QString m_text;
};

// The Win32 mouse-key flags of the buttons and modifiers Qt reports.
unsigned MouseKeyFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);

// One per watched widget and window; the window owns it and installs it on the widget.
class Qt2MfcEventFilter : public QObject {
    Q_OBJECT
public:
    // Handled flag set, no kinds registered.
    explicit Qt2MfcEventFilter(CWnd* target);
    ~Qt2MfcEventFilter() override;

    // Adds the Qt event kinds to those dispatched; kinds are never removed.
    void RegisterEvents(std::initializer_list<int> kinds);
    bool IsRegistered(int kind) const { return m_kinds.count(kind) != 0; }

    // Null detaches the filter: every event then passes on untouched.
    void SetTarget(CWnd* target) { m_pTarget = target; }
    CWnd* GetTarget() const { return m_pTarget; }

    // The handled flag of the event being dispatched (CWnd::SetHandlerResult writes it).
    void SetHandled(bool handled) { m_bHandled = handled; }
    bool IsHandled() const { return m_bHandled; }

    // Dispatches an event of a registered kind to the target's handlers and answers the handled flag; any other
    // event is not this filter's business (false).
    bool eventFilter(QObject* watched, QEvent* event) override;

protected:
    void OnMouseButtonPress(QObject* watched, QMouseEvent* event);
    void OnMouseButtonRelease(QObject* watched, QMouseEvent* event);
    void OnMouseButtonDblClick(QObject* watched, QMouseEvent* event);
    void OnMouseMove(QObject* watched, QMouseEvent* event);
    void OnLeave(QObject* watched, QEvent* event);
    void OnKeyPress(QObject* watched, QKeyEvent* event);
    void OnKeyRelease(QObject* watched, QKeyEvent* event);
    void OnResize(QObject* watched, QResizeEvent* event);
    void OnMove(QObject* watched, QMoveEvent* event);
    void OnShow(QObject* watched, QShowEvent* event);
    void OnHide(QObject* watched, QHideEvent* event);
    void OnClose(QObject* watched, QCloseEvent* event);
    void OnWheel(QObject* watched, QWheelEvent* event);
    void OnContextMenu(QObject* watched, QContextMenuEvent* event);
    void OnInputMethod(QObject* watched, QInputMethodEvent* event);
    void OnSetCursor(QObject* watched, NVQtSetCursorEvent* event);
    void OnChar(QObject* watched, NVQtCharEvent* event);

private:
    // Refreshes the command states after a dispatched event, while a main window exists.
    void UpdateCommandUI();

    CWnd* m_pTarget;
    std::set<int> m_kinds;
    bool m_bHandled = true;
};

} // namespace nv
