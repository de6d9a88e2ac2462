// Numbered repeating timers of a window (CWnd::SetTimer), whose ticks arrive as OnTimer(id) calls the way Win32
// timer messages do. A tick never calls the handler directly: it posts a task behind the events already waiting,
// and that task does nothing once the timer has been killed or replaced.
#pragma once

#include "Source/Mac/MacMFC/WeakPtr.h"
#include "Source/Mac/MacMFC/WinApi/MacTimer.h"

#include <QObject>

#include <memory>

class QTimer;
class QWidget;

namespace nv {

class CWnd;

class CWndTimer : public QObject, public CMacTimer {
    Q_OBJECT
public:
    // The Win32 timer procedure SetTimer takes; kept, never called (no caller passes one).
    using TimerProc = void (*)(QWidget*, unsigned, unsigned, unsigned);

    // No Qt timer until installed.
    CWndTimer(CWnd* pWnd, unsigned nIDEvent);
    // Stops the Qt timer; ticks already posted find the timer gone and do nothing.
    ~CWndTimer() override;
    CWndTimer(const CWndTimer&) = delete;
    CWndTimer& operator=(const CWndTimer&) = delete;

    // Keeps the procedure and starts ticking every nElapse milliseconds.
    bool SetTimer(unsigned nElapse, TimerProc lpfnTimer);

    // Replaces any running Qt timer by a new one repeating every period milliseconds (0: whenever the event loop
    // has nothing else to do), counted from now; true. The delay is not used.
    bool InstallTimer(int delay, int period) override;
    // Stops and deletes the Qt timer; 1.
    int RemoveTimer() override;
    // One tick: posts the OnTimer call of the window.
    void PerformAction() override;

    unsigned GetID() const { return m_nIDEvent; }
    CWnd* GetWindow() const { return m_pWnd; }

private:
    CWnd* m_pWnd;
    unsigned m_nIDEvent;
    TimerProc m_lpfnTimer = nullptr;
    QTimer* m_pTimer = nullptr;
    // Set while the window's OnTimer runs for this timer: a tick that arrives meanwhile (from an event loop the
    // handler runs itself) is dropped, so that two OnTimer calls of one timer never overlap.
    std::shared_ptr<bool> m_pInHandler;
    // Hands out the window references the posted ticks hold; they expire with this timer. Declared last so that
    // it goes first.
    std::unique_ptr<WeakPtrFactory<CWnd>> m_pWindowRef;
};

} // namespace nv
