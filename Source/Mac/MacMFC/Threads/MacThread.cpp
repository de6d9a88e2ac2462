/*
 * Control passes from Run through the static TaskProc to the subclass's ThreadProc; m_startLock
 * holds the new thread back until Run has stored m_thread, which Dispose later joins or detaches.
 */
#include "Source/Mac/MacMFC/Threads/MacThread.h"

#include <QThread>

#include <exception>
#include <system_error>

namespace nv {

CMacThread::~CMacThread() {
    Dispose();
}

bool CMacThread::Run() {
    std::lock_guard<std::mutex> guard(m_startLock);
    if (m_thread.joinable())
        std::terminate();
    try {
        m_thread = std::thread(&CMacThread::TaskProc, this);
    } catch (const std::system_error& e) {
        throw std::system_error(e.code(), "thread constructor failed");
    }
    return true;
}

void CMacThread::Dispose() {
    // After a join or detach the thread is no longer joinable, so a subclass's destructor and this
    // base's can both call Dispose.
    if (!m_thread.joinable())
        return;
    if (m_thread.get_id() == std::this_thread::get_id())
        m_thread.detach();
    else
        m_thread.join();
}

void CMacThread::TaskProc(void* object) {
    auto* self = static_cast<CMacThread*>(object);
    { std::lock_guard<std::mutex> wait(self->m_startLock); }
    self->ThreadProc();
}

bool CMacThread::Create(bool, unsigned) {
    return Run();
}

int CMacThread::GetNProcessors() {
    return QThread::idealThreadCount();
}

} // namespace nv
