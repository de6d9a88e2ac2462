/*
 * Drives a window's numbered timer with a repeating QTimer whose timeout posts a task instead of
 * calling the window. The task carries a weak window reference, the shared in-handler flag and the
 * id, but not the timer object itself, so it can run after the timer has been deleted.
 */
#include "Source/Mac/MacMFC/CWndTimer.h"

#include "Source/Mac/MacMFC/CWnd.h"
#include "Source/Mac/MacMFC/QtTaskEvent.h"

#include <QTimer>

#include <limits>

namespace nv {

CWndTimer::CWndTimer(CWnd* pWnd, unsigned nIDEvent)
    : m_pWnd(pWnd), m_nIDEvent(nIDEvent), m_pInHandler(std::make_shared<bool>(false)),
      m_pWindowRef(std::make_unique<WeakPtrFactory<CWnd>>(pWnd)) {}

CWndTimer::~CWndTimer() {
    // The window references go first: a tick already posted finds them expired.
    m_pWindowRef.reset();
    delete m_pTimer;
    m_pTimer = nullptr;
}

bool CWndTimer::SetTimer(unsigned nElapse, TimerProc lpfnTimer) {
    m_lpfnTimer = lpfnTimer;
    // QTimer takes a signed int, so a wait such as 4000000000 ms is capped at 2147483647 instead
    // of turning negative.
    const int period = nElapse > static_cast<unsigned>(std::numeric_limits<int>::max())
                           ? std::numeric_limits<int>::max()
                           : static_cast<int>(nElapse);
    return InstallTimer(period, period);
}

bool CWndTimer::InstallTimer(int, int period) {
    delete m_pTimer;
    m_pTimer = new QTimer();
    m_pTimer->setSingleShot(false);
    QObject::connect(m_pTimer, &QTimer::timeout, this, [this] { PerformAction(); });
    m_pTimer->start(period < 0 ? 0 : period);
    return true;
}

int CWndTimer::RemoveTimer() {
    delete m_pTimer;
    m_pTimer = nullptr;
    return 1;
}

void CWndTimer::PerformAction() {
    if (!m_pWnd || !m_pWindowRef)
        return;
    NVQtPostTask([window = m_pWindowRef->GetWeakPtr(), inHandler = m_pInHandler, id = m_nIDEvent] {
        std::shared_ptr<CWnd> pWnd = window.lock();
        if (!pWnd || *inHandler)
            return;
        // Clears the flag on every way out, exceptions included. The flag is shared because
        // OnTimer may delete this timer while the guard still has to write to it.
        struct Running {
            bool& flag;
            explicit Running(bool& f) : flag(f) { flag = true; }
            ~Running() { flag = false; }
        } running(*inHandler);
        pWnd->OnTimer(id);
    });
}

} // namespace nv
