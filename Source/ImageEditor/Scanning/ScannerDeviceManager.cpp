/*
 * Runs scanning for the application by forwarding requests to a back end made by a replaceable
 * factory, and tolerates having none after a release. A refresh waits in a worker thread, then
 * posts a task that queries the back end and replaces the cached device list. A page is acquired
 * through two overloads: the outer one opens the progress window and links it to the back end's
 * signals, the inner one runs as its work function. A weak pointer tells a late task whether the
 * manager still exists.
 */
#include "Source/ImageEditor/Scanning/ScannerDeviceManager.h"

#include "Source/Mac/MacMFC/QtTaskEvent.h"
#include "Source/Mac/MacMFC/Settings/PropertiesOwner.h"
#include "Source/Mac/MacMFC/Threads/ProgressInterface.h"
#include "base/logging.h"

#include <QCoreApplication>

#include <cmath>
#include <cstdlib>
#include <thread>

namespace nv {

namespace {

std::unique_ptr<CScannerDeviceManagerPimpl> PlatformScannerBackEnd() {
    return CScannerDeviceManager::CreatePlatformBackEnd();
}

std::atomic<CScannerDeviceManager::BackEndFactory> g_scannerBackEndFactory{&PlatformScannerBackEnd};

// The one manager must not outlive the Qt application whose objects its back end owns.
void ReleaseScannerManagerAtExit() {
    CScannerDeviceManager::Get().Release();
}

int ScanManagerAcquire(CProgressInterface* progress, void* data) {
    return static_cast<CScannerDeviceManager*>(data)->AcquireImage(progress) ? 1 : 0;
}

} // namespace

CScannerDeviceManager& CScannerDeviceManager::Get() {
    static CScannerDeviceManager manager;
    // The static runs this once, on the first call, so the exit routine is registered only if the
    // application object exists by then.
    static const bool registered = [] {
        if (QCoreApplication::instance())
            qAddPostRoutine(&ReleaseScannerManagerAtExit);
        return true;
    }();
    (void)registered;
    return manager;
}

CScannerDeviceManager::BackEndFactory CScannerDeviceManager::SetBackEndFactory(BackEndFactory factory) {
    // A null factory puts the platform's one back, so the stored pointer is callable whenever it
    // is loaded.
    return g_scannerBackEndFactory.exchange(factory ? factory : &PlatformScannerBackEnd);
}

CScannerDeviceManager::CScannerDeviceManager()
    : m_pImpl(g_scannerBackEndFactory.load()()), m_pAlive(std::make_shared<CScannerDeviceManager*>(this)) {}

CScannerDeviceManager::~CScannerDeviceManager() {
    // The wait covers the worker's sleep and its posting, not the posted task; that task finds the
    // weak pointer expired once m_pAlive is reset.
    WaitForRefresh();
    m_pAlive.reset();
    m_pImpl.reset();
    m_devices.clear();
}

void CScannerDeviceManager::WaitForRefresh() {
    if (m_refreshFuture.valid())
        m_refreshFuture.wait();
}

void CScannerDeviceManager::Create() {
    // The old back end is kept until the new one is built, so the count of SANE users does not
    // fall to zero and the library is not shut down in between.
    std::unique_ptr<CScannerDeviceManagerPimpl> old = std::move(m_pImpl);
    m_pImpl = g_scannerBackEndFactory.load()();
    old.reset();
}

void CScannerDeviceManager::Release() {
    WaitForRefresh();
    m_pImpl.reset();
}

CScannerDeviceProperties CScannerDeviceManager::GetDefaultDevice() {
    CScannerDeviceProperties device;
    if (const IPropertiesOwner* owner = CGProperties::getInstance()) {
        device.m_strId = owner->GetHiddenPropertyValue_string(kDefaultIdSetting);
        device.m_strName = owner->GetHiddenPropertyValue_string(kDefaultNameSetting);
        device.m_strLocation = owner->GetHiddenPropertyValue_string(kDefaultLocationSetting);
    }
    return device;
}

void CScannerDeviceManager::SetDefaultDevice(const CScannerDeviceProperties& device) {
    if (IPropertiesOwner* owner = CGProperties::getInstance()) {
        owner->SetHiddenPropertyValue_string(kDefaultIdSetting, device.m_strId);
        owner->SetHiddenPropertyValue_string(kDefaultNameSetting, device.m_strName);
        owner->SetHiddenPropertyValue_string(kDefaultLocationSetting, device.m_strLocation);
    }
}

CScannerSignals* CScannerDeviceManager::GetSignals() {
    // The object belongs to the back end: Create and Release destroy it together with its
    // connections, so listeners must connect again afterwards.
    return m_pImpl ? m_pImpl->GetSignals() : nullptr;
}

void CScannerDeviceManager::RefreshDeviceList() {
    if (!m_pImpl)
        return;
    // A zero wait only polls. The future is ready once the worker has posted its task, which may
    // be shortly before the list is replaced.
    if (m_refreshFuture.valid() && m_refreshFuture.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
        logging::LogMessage("ScannerDeviceManager", 106, logging::LOGGING_INFO).stream()
            << "Refreshing device list still in progress";
        return;
    }
    m_lastRefreshTime = std::chrono::steady_clock::now();
    std::weak_ptr<CScannerDeviceManager*> alive = m_pAlive;
    std::packaged_task<void()> worker([alive] {
        std::this_thread::sleep_for(kRefreshDelay);
        NVQtPostTask([alive] {
            if (const std::shared_ptr<CScannerDeviceManager*> manager = alive.lock())
                (*manager)->FinishRefresh();
        });
    });
    m_refreshFuture = worker.get_future();
    // The future of a packaged task does not block when destroyed, so the thread can be detached
    // and WaitForRefresh remains the one place that waits.
    std::thread(std::move(worker)).detach();
}

void CScannerDeviceManager::FinishRefresh() {
    // A back end released while the refresh waited has nothing to report: the list stays as it was.
    if (!m_pImpl)
        return;
    // The list is replaced before the signal, so a receiver calling GetDevices reads the new one.
    m_devices = m_pImpl->GetDevices();
    emit m_pImpl->GetSignals()->deviceListRefreshed();
}

bool CScannerDeviceManager::ShouldRefreshDeviceList() const {
    if (m_devices.empty())
        return true;
    const auto elapsed = std::chrono::steady_clock::now() - m_lastRefreshTime;
    const double seconds =
        static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count()) / 1e9;
    // With a filled list, 120 seconds exactly is still fresh and 121 is stale; the age counts from
    // the start of the refresh.
    return seconds > kStaleSeconds;
}

bool CScannerDeviceManager::SelectDevice(const CString& id) {
    if (!m_pImpl)
        return false;
    const bool selected = m_pImpl->SelectDevice(id);
    if (selected)
        emit m_pImpl->GetSignals()->deviceChanged(id);
    return selected;
}

void CScannerDeviceManager::CloseSelectedDevice() {
    if (m_pImpl)
        m_pImpl->CloseSelectedDevice();
}

CString CScannerDeviceManager::GetSelectedDevice() {
    return m_pImpl ? m_pImpl->GetSelectedDevice() : CString();
}

CImage CScannerDeviceManager::AcquireImage() {
    if (!m_pImpl)
        return CImage();
    CProgressInterface progress(&ScanManagerAcquire, this, true);
    // The direct connection makes the lambda run inside the emit, so the back end can read
    // cancelled as soon as the emit returns. The lambda refers to the local progress object, hence
    // the disconnect before leaving.
    const QMetaObject::Connection connection = QObject::connect(
        m_pImpl->GetSignals(), &CScannerSignals::progress, m_pImpl->GetSignals(),
        [&progress](bool, float percent, bool& cancelled) {
            progress.SetSubprogressPos(static_cast<int>(percent));
            cancelled = progress.WasCancel();
        },
        Qt::DirectConnection);
    m_pImpl->InitMultithread();
    const int result = progress.Run();
    m_bTransferCancelled = progress.WasCancel();
    QObject::disconnect(connection);
    auto* image = static_cast<IMGSTRUCT*>(progress.m_pUserData);
    if (result == 0) {
        FreeImg(image);
        return CImage();
    }
    return CImage(image);
}

bool CScannerDeviceManager::AcquireImage(CProgressInterface* pProgress) {
    if (!m_pImpl || !pProgress)
        return false;
    // The step is 100 units long, matching the percentages passed to SetSubprogressPos, where 37.8
    // becomes 37.
    pProgress->BeginSubproces(100);
    IMGSTRUCT* image = m_pImpl->AcquireImage();
    // The image goes back to the outer overload through this pointer, as the work function can
    // return only 1 or 0.
    pProgress->m_pUserData = image;
    pProgress->EndSubproces();
    return image != nullptr;
}

bool CScannerDeviceManager::IsAvailable() const {
    return m_pImpl && m_pImpl->IsAvailable();
}

bool CScannerDeviceManager::IsTransferReady() const {
    return m_pImpl && m_pImpl->IsTransferReady();
}

bool CScannerDeviceManager::IsDeviceSelected() const {
    return m_pImpl && m_pImpl->IsDeviceSelected();
}

bool CScannerDeviceManager::WasTransferCancelled() const {
    if (!m_pImpl)
        return false;
    return m_bTransferCancelled || m_pImpl->WasTransferCancelled();
}

void CScannerDeviceManager::ApplyCapabilities() {
    if (m_pImpl)
        m_pImpl->ApplyCapabilities(m_capabilities);
}

int NearestScanResolution(const std::vector<int>& preferred, int wanted) {
    int best = wanted;
    long long bestDistance = -1;
    for (int value : preferred) {
        const long long distance = std::llabs(static_cast<long long>(value) - wanted);
        // Wanting 200 from 75, 150 and 300 gives distances 125, 50 and 100, so 150 wins; wanting
        // 150 from 100 and 200 ties at 50 and gives 200.
        if (bestDistance < 0 || distance < bestDistance || (distance == bestDistance && value > best)) {
            best = value;
            bestDistance = distance;
        }
    }
    return best;
}

} // namespace nv
