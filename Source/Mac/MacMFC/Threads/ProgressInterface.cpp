#include "Source/Mac/MacMFC/Threads/ProgressInterface.h"

#include "Source/Mac/MacMFC/CException.h"
#include "Source/Mac/MacMFC/WinApi/SystemServices.h"
#include "base/logging.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMetaObject>
#include <QThread>

#include <exception>

namespace nv {

namespace {

std::atomic<IProgressWindowRunner*> g_progressWindowRunner{nullptr};

// Calls the work and answers its result; an exception escaping it would end the process on a worker thread,
// so it is logged and counts as failure.
template <typename Work> int CallWork(Work&& work, const char* what) {
    try {
        return work();
    } catch (CException* e) {
        char text[256] = "";
        e->GetErrorMessage(text, sizeof text);
        LOG(ERROR) << what << " failed with a framework exception: " << text;
        e->Delete();
    } catch (const std::exception& e) {
        LOG(ERROR) << what << " failed: " << e.what();
    } catch (...) {
        LOG(ERROR) << what << " failed with an unknown exception";
    }
    return 0;
}

// Without a progress window: waits until the worker has set the done flag. On the application's thread the
// event loop keeps turning, as it would under the window, so work that hands tasks to that thread proceeds; the
// worker's end posts the loop's quit, so the wait ends with the work rather than at some later look at the flag.
void WaitWithoutWindow(CProgressState& state, CMacThread& worker) {
    QCoreApplication* app = QCoreApplication::instance();
    if (app && QThread::currentThread() == app->thread()) {
        QEventLoop loop;
        // Posted rather than called: the quit is taken on this thread, and one posted before exec starts waits in
        // the queue for it (quit called directly before exec would be forgotten by it).
        state.SetWakeOnDone([&loop] { QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection); });
        if (!state.IsDone())
            loop.exec();
        // Before the loop goes: a wake under way has finished, none comes later, and a quit still queued goes
        // with the loop.
        state.SetWakeOnDone({});
        return;
    }
    // The worker sets the flag as the last thing it does; waiting for the thread waits for the flag.
    worker.Dispose();
}

} // namespace

IProgressWindowRunner* SetProgressWindowRunner(IProgressWindowRunner* runner) {
    return g_progressWindowRunner.exchange(runner);
}

IProgressWindowRunner* GetProgressWindowRunner() {
    return g_progressWindowRunner.load();
}

// CProgressState

CProgressState::CProgressState() {
    RestartClock();
}

CString CProgressState::GetMessage() const {
    std::lock_guard<std::mutex> guard(m_messageLock);
    return CString(m_strMessage.data(), static_cast<int>(m_strMessage.size()));
}

void CProgressState::SetMessage(const CString& message) {
    std::string copy(message.GetString(), static_cast<size_t>(message.GetLength()));
    std::lock_guard<std::mutex> guard(m_messageLock);
    m_strMessage.swap(copy);
}

void CProgressState::SetDone(bool done) {
    m_bDone.store(done);
    if (!done)
        return;
    std::lock_guard<std::mutex> guard(m_wakeLock);
    if (m_wakeOnDone)
        m_wakeOnDone();
}

void CProgressState::SetWakeOnDone(std::function<void()> wake) {
    std::lock_guard<std::mutex> guard(m_wakeLock);
    m_wakeOnDone.swap(wake);
}

void CProgressState::RestartClock() {
    m_dwStartTick.store(GetTickCount());
}

namespace {

// The body of both progress threads: the owner's work (none is an error that CallWork reports), its answer kept in
// result and the owner's state marked done.
template <class TWork, class TCall>
void RunProgressWork(const TWork& work, TCall call, std::atomic<int>& result, CProgressState& state, const char* what) {
    result.store(CallWork(
        [&]() -> int {
            if (!work)
                throw std::bad_function_call();
            return call();
        },
        what));
    state.SetDone(true);
}

} // namespace

// CMacProgressThread

CMacProgressThread::~CMacProgressThread() {
    Dispose();
}

void CMacProgressThread::ThreadProc() {
    if (CProgressInterface* owner = m_pOwner)
        RunProgressWork(
            owner->m_work, [owner] { return owner->m_work(owner) ? 1 : 0; }, owner->m_nResult, owner->m_state,
            "Progress work");
}

// CMProgressThread

CMProgressThread::~CMProgressThread() {
    Dispose();
}

void CMProgressThread::ThreadProc() {
    if (CMultithreadProgressInterface* owner = m_pOwner)
        RunProgressWork(
            owner->m_work, [owner] { return owner->m_work(owner, owner->m_pData); }, owner->m_nResult, owner->m_state,
            "Multithreaded progress work");
}

// CProgressInterface

bool CProgressInterface::sWorkSyncAndDontShowProgress = false;

CProgressInterface::CProgressInterface(WorkFunction work, bool flag) : m_work(std::move(work)), m_bFlag(flag) {
    Reset();
}

CProgressInterface::CProgressInterface(int (*work)(CProgressInterface*, void*), void* data, bool flag) : m_bFlag(flag) {
    if (work)
        m_work = [work, data](CProgressInterface* progress) { return work(progress, data) != 0; };
    Reset();
}

CProgressInterface::~CProgressInterface() {
    // The worker reads the work and writes the state; it must end before they do.
    m_thread.Dispose();
}

void CProgressInterface::Reset() {
    m_state.SetMessage(CString());
    m_dPos = 0.0;
    m_state.SetPos(0.0);
    m_dRange = 1.0;
    m_dBase = 0.0;
    m_nStepCount = 1;
    m_nStep = 0;
    m_levels.clear();
}

int CProgressInterface::Run() {
    m_thread.SetOwner(this);
    // A second run waits for the first worker, which has ended once its done flag was seen.
    m_thread.Dispose();
    m_state.SetDone(false);
    if (sWorkSyncAndDontShowProgress) {
        m_thread.RunSync();
        return m_nResult.load();
    }
    m_thread.Run();
    IProgressWindowRunner* runner = GetProgressWindowRunner();
    if (!runner || !runner->RunModal(*this))
        WaitWithoutWindow(m_state, m_thread);
    return m_nResult.load();
}

void CProgressInterface::UpdatePos() {
    m_dPos = m_dBase + m_nStep * m_dRange;
    m_state.SetPos(m_dPos);
}

void CProgressInterface::BeginSubproces(int steps) {
    // A sub-process of no steps would make an endless range; it fills its one step like a single step would.
    if (steps < 1)
        steps = 1;
    m_levels.push_back(Level{m_dPos, m_dRange, m_dBase, m_nStepCount, m_nStep});
    m_nStepCount = steps;
    m_dBase = m_dPos;
    m_dRange = m_dRange / steps;
    m_nStep = 0;
    m_dPos = m_dBase;
    m_state.SetPos(m_dPos);
}

void CProgressInterface::EndSubproces() {
    if (m_levels.empty()) {
        LOG(ERROR) << "EndSubproces without an open sub-process";
        return;
    }
    const Level& level = m_levels.back();
    m_dPos = level.pos;
    m_dRange = level.range;
    m_dBase = level.base;
    m_nStepCount = level.stepCount;
    m_nStep = level.step;
    m_levels.pop_back();
}

void CProgressInterface::Step(int n) {
    m_nStep += n;
    UpdatePos();
}

void CProgressInterface::SetSubprogressPos(int step) {
    m_nStep = step;
    UpdatePos();
}

void CProgressInterface::SetPos() {
    UpdatePos();
}

void CProgressInterface::SetMessage(const CString& message) {
    m_state.SetMessage(message);
    UpdatePos();
}

void CProgressInterface::SetMessage(unsigned id) {
    CString text;
    text.LoadString(id);
    SetMessage(text);
}

// CMultithreadProgressInterface

CMultithreadProgressInterface::CMultithreadProgressInterface(int workers, int tasks, WorkFunction work, void* data)
    : m_nTasks(tasks), m_work(work), m_pData(data) {
    for (int i = 0; i < workers; ++i)
        m_workers.push_back(std::make_unique<CProgressInterface>(CProgressInterface::WorkFunction(), true));
}

CMultithreadProgressInterface::~CMultithreadProgressInterface() {
    m_thread.Dispose();
}

int CMultithreadProgressInterface::Run() {
    m_thread.SetOwner(this);
    m_thread.Dispose();
    m_state.SetDone(false);
    m_thread.Run();
    IProgressWindowRunner* runner = GetProgressWindowRunner();
    if (!runner || !runner->RunModal(*this))
        WaitWithoutWindow(m_state, m_thread);
    return m_nResult.load();
}

double CMultithreadProgressInterface::GetPos() const {
    double sum = m_nTasksDone.load();
    for (const auto& worker : m_workers)
        sum += worker->GetState().GetPos();
    // No tasks would divide by zero; the bar then shows the sum as it is.
    return m_nTasks > 0 ? sum / m_nTasks : sum;
}

void CMultithreadProgressInterface::BeginTask(int worker) {
    if (CProgressInterface* progress = GetWorkerProgress(worker))
        progress->Reset();
}

CProgressInterface* CMultithreadProgressInterface::GetWorkerProgress(int worker) {
    if (worker < 0 || worker >= GetWorkerCount())
        return nullptr;
    return m_workers[static_cast<size_t>(worker)].get();
}

void CMultithreadProgressInterface::SetMainMessage(unsigned id) {
    CString text;
    text.LoadString(id);
    m_state.SetMessage(text);
}

void CMultithreadProgressInterface::Cancel() {
    for (auto& worker : m_workers)
        worker->Cancel();
    m_state.SetCancel(true);
}

} // namespace nv
