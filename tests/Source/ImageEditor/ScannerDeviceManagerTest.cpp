// The scanner manager over a back end of the tests' own: the background refresh and its refusal while one runs,
// staleness, selection, the default device in the settings, settings reaching the device only when applied, the
// acquisition's image and cancel, and every answer without a back end.
#include "Source/ImageEditor/Scanning/ScannerDeviceManager.h"
#include "Source/Mac/MacMFC/Threads/ProgressInterface.h"
#include "base/logging.h"
#include "tests/support/FakeScannerBackEnd.h"
#include "tests/support/HiddenSettingsScope.h"
#include "tests/support/QtApp.h"
#include "tests/support/TaskFilterScope.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace scanner_device_manager_test {

using namespace nv;
using namespace nvtest;

std::vector<std::string>* g_scannerLogLines = nullptr;

bool KeepScannerLog(int, const char*, int, size_t start, const std::string& text) {
    if (g_scannerLogLines)
        g_scannerLogLines->push_back(text.substr(start));
    return true;
}

// The fake is the back end of every manager made while the object lives.
class FakeScanners {
public:
    explicit FakeScanners(std::vector<CScannerDeviceProperties> devices) {
        CFakeScannerBackEnd::InitialDevices() = std::move(devices);
        m_previous = CScannerDeviceManager::SetBackEndFactory(&CFakeScannerBackEnd::Make);
    }
    ~FakeScanners() {
        CScannerDeviceManager::SetBackEndFactory(m_previous);
        CFakeScannerBackEnd::InitialDevices().clear();
    }

private:
    CScannerDeviceManager::BackEndFactory m_previous;
};

// A progress window that presses Cancel at once and waits for the work to end.
class CancellingProgressWindow : public IProgressWindowRunner {
public:
    bool RunModal(CProgressInterface& progress) override {
        progress.Cancel();
        m_bPressed = true;
        while (!progress.GetState().IsDone())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return true;
    }
    bool RunModal(CMultithreadProgressInterface&) override { return false; }

    std::atomic<bool> m_bPressed{false};
};

const std::vector<CScannerDeviceProperties> kTwoScanners = {{"test:0", "Noname frontend-tester", "virtual device"},
                                                            {"test:1", "Noname frontend-tester", "virtual device"}};

// Turns the event loop until the refresh has posted its result. The connection ends with the wait: a later
// refresh must not write to this call's flag once it is gone.
bool WaitForRefresh(CScannerDeviceManager& manager) {
    bool refreshed = false;
    const QMetaObject::Connection connection =
        QObject::connect(manager.GetSignals(), &CScannerSignals::deviceListRefreshed, [&] { refreshed = true; });
    QElapsedTimer timer;
    timer.start();
    while (!refreshed && timer.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QObject::disconnect(connection);
    return refreshed;
}

// Asks for refreshes until one starts. The worker completes its future only after it has posted, so the posted
// result can run here a moment before the worker thread is done.
bool RefreshOnceTheLastHasEnded(CScannerDeviceManager& manager, std::chrono::steady_clock::time_point last) {
    QElapsedTimer timer;
    timer.start();
    manager.RefreshDeviceList();
    while (manager.LastRefreshTime() == last && timer.elapsed() < 5000) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        manager.RefreshDeviceList();
    }
    return manager.LastRefreshTime() > last;
}

TEST(ScannerDeviceManagerTest, ARefreshWhileOneRunsIsRefusedAndKeepsItsTime) {
    EnsureApplication();
    CTaskFilterScope tasks;
    FakeScanners scanners(kTwoScanners);
    CScannerDeviceManager manager;
    EXPECT_TRUE(manager.ShouldRefreshDeviceList());
    std::vector<std::string> lines;
    g_scannerLogLines = &lines;
    const auto previous = logging::GetLogMessageHandler();
    logging::SetLogMessageHandler(&KeepScannerLog);
    manager.RefreshDeviceList();
    const auto started = manager.LastRefreshTime();
    manager.RefreshDeviceList();
    logging::SetLogMessageHandler(previous);
    g_scannerLogLines = nullptr;
    EXPECT_EQ(manager.LastRefreshTime(), started);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("Refreshing device list still in progress"), std::string::npos);
    // The list changes only when the posted task runs, after the worker's wait.
    EXPECT_TRUE(manager.GetDevices().empty());
    ASSERT_TRUE(WaitForRefresh(manager));
    ASSERT_EQ(manager.GetDevices().size(), 2u);
    EXPECT_EQ(manager.GetDevices()[1].m_strId, "test:1");
    EXPECT_FALSE(manager.ShouldRefreshDeviceList());
    // Once the first has ended, the next refresh starts.
    EXPECT_TRUE(RefreshOnceTheLastHasEnded(manager, started));
    ASSERT_TRUE(WaitForRefresh(manager));
}

TEST(ScannerDeviceManagerTest, ARefreshThatEndsAfterReleaseLeavesTheListAlone) {
    EnsureApplication();
    CTaskFilterScope tasks;
    FakeScanners scanners(kTwoScanners);
    CScannerDeviceManager manager;
    manager.RefreshDeviceList();
    manager.Release();
    // The task posted by the worker finds no back end to read.
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 800)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_TRUE(manager.GetDevices().empty());
    manager.RefreshDeviceList();
    EXPECT_EQ(manager.LastRefreshTime().time_since_epoch().count() != 0, true);
}

TEST(ScannerDeviceManagerTest, SelectionByIdTellsOnlyAKnownDevice) {
    EnsureApplication();
    CTaskFilterScope tasks;
    FakeScanners scanners(kTwoScanners);
    CScannerDeviceManager manager;
    std::vector<CString> changed;
    QObject::connect(manager.GetSignals(), &CScannerSignals::deviceChanged,
                     [&](const CString& id) { changed.push_back(id); });
    EXPECT_FALSE(manager.SelectDevice("epson:libusb:001"));
    EXPECT_TRUE(changed.empty());
    EXPECT_TRUE(manager.GetSelectedDevice().IsEmpty());
    EXPECT_TRUE(manager.SelectDevice("test:1"));
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(changed[0], "test:1");
    EXPECT_EQ(manager.GetSelectedDevice(), "test:1");
    EXPECT_TRUE(manager.IsDeviceSelected());
    manager.CloseSelectedDevice();
    EXPECT_FALSE(manager.IsDeviceSelected());
}

TEST(ScannerDeviceManagerTest, TheDefaultDeviceLivesInThreeHiddenSettings) {
    HiddenSettingsScope settings({}, {},
                                 {CScannerDeviceManager::kDefaultIdSetting, CScannerDeviceManager::kDefaultNameSetting,
                                  CScannerDeviceManager::kDefaultLocationSetting});
    EXPECT_TRUE(CScannerDeviceManager::GetDefaultDevice().m_strId.IsEmpty());
    CScannerDeviceManager::SetDefaultDevice({"test:0", "Noname frontend-tester", "virtual device"});
    EXPECT_EQ(settings.Owner().GetHiddenPropertyValue_string(8344), "test:0");
    EXPECT_EQ(settings.Owner().GetHiddenPropertyValue_string(8389), "Noname frontend-tester");
    EXPECT_EQ(settings.Owner().GetHiddenPropertyValue_string(8390), "virtual device");
    EXPECT_EQ(CScannerDeviceManager::GetDefaultDevice().m_strLocation, "virtual device");
}

TEST(ScannerDeviceManagerTest, SettingsReachTheDeviceOnlyWhenApplied) {
    EnsureApplication();
    CTaskFilterScope tasks;
    FakeScanners scanners(kTwoScanners);
    CScannerDeviceManager manager;
    CFakeScannerBackEnd* fake = CFakeScannerBackEnd::Latest();
    CScannerDeviceCapabilities capabilities = manager.GetCapabilities();
    EXPECT_EQ(capabilities.m_pixelDataType, 1);
    EXPECT_FLOAT_EQ(capabilities.m_resolution, 100.0f);
    EXPECT_FLOAT_EQ(capabilities.m_blackWhiteThreshold, 200.0f);
    capabilities.m_resolution = 300;
    manager.SetCapabilities(capabilities);
    EXPECT_EQ(fake->m_nApplied, 0);
    manager.ApplyCapabilities();
    EXPECT_EQ(fake->m_nApplied, 1);
    EXPECT_FLOAT_EQ(fake->m_applied.m_resolution, 300.0f);
}

TEST(ScannerDeviceManagerTest, TheNearestPreferredResolutionWins) {
    struct Case {
        std::vector<int> preferred;
        int wanted;
        int chosen;
    };
    const Case cases[] = {
        {{200, 300}, 250, 300}, {{150, 300, 600}, 300, 300}, {{150, 300, 600}, 1200, 600}, {{75, 150, 600}, 100, 75},
        {{}, 250, 250},         {{400, 100}, 250, 400},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NearestScanResolution(c.preferred, c.wanted), c.chosen) << c.wanted;
}

TEST(ScannerDeviceManagerTest, AcquisitionGivesThePageAndTellsACancel) {
    EnsureApplication();
    CTaskFilterScope tasks;
    FakeScanners scanners(kTwoScanners);
    CScannerDeviceManager manager;
    CFakeScannerBackEnd* fake = CFakeScannerBackEnd::Latest();
    ASSERT_TRUE(manager.SelectDevice("test:0"));
    const bool old = CProgressInterface::sWorkSyncAndDontShowProgress;
    CProgressInterface::sWorkSyncAndDontShowProgress = true;
    fake->m_progress = {10, 60};
    CImage page = manager.AcquireImage();
    ASSERT_NE(page.Get(), nullptr);
    EXPECT_EQ(page.GetWidth(), 40);
    EXPECT_EQ(fake->m_nInitCalls, 1);
    EXPECT_FALSE(manager.WasTransferCancelled());

    fake->m_bFailed = true;
    EXPECT_EQ(manager.AcquireImage().Get(), nullptr);
    EXPECT_TRUE(manager.WasTransferCancelled());
    fake->m_bFailed = false;
    CProgressInterface::sWorkSyncAndDontShowProgress = old;

    // The progress window's Cancel reaches the back end through the progress signal, and the manager remembers it.
    // The scan holds its first progress report until Cancel is pressed: the worker thread could otherwise scan the
    // whole page before the window opens.
    CancellingProgressWindow window;
    const QMetaObject::Connection hold = QObject::connect(
        manager.GetSignals(), &CScannerSignals::progress, manager.GetSignals(),
        [&window](bool, float, bool&) {
            QElapsedTimer timer;
            timer.start();
            while (!window.m_bPressed && timer.elapsed() < 5000)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        },
        Qt::DirectConnection);
    IProgressWindowRunner* previous = SetProgressWindowRunner(&window);
    EXPECT_EQ(manager.AcquireImage().Get(), nullptr);
    SetProgressWindowRunner(previous);
    QObject::disconnect(hold);
    EXPECT_TRUE(fake->m_bSawCancel);
    EXPECT_TRUE(manager.WasTransferCancelled());
    // The form that runs inside the caller's progress leaves the remembered cancel alone.
    CProgressInterface outer([&](CProgressInterface* p) { return manager.AcquireImage(p); }, true);
    CProgressInterface::sWorkSyncAndDontShowProgress = true;
    fake->m_progress.clear();
    EXPECT_EQ(outer.Run(), 1);
    FreeImg(static_cast<IMGSTRUCT*>(outer.m_pUserData));
    EXPECT_TRUE(manager.WasTransferCancelled());
    CProgressInterface::sWorkSyncAndDontShowProgress = old;
}

TEST(ScannerDeviceManagerTest, WithoutABackEndEveryAnswerIsNo) {
    EnsureApplication();
    CTaskFilterScope tasks;
    FakeScanners scanners(kTwoScanners);
    CScannerDeviceManager manager;
    manager.Release();
    EXPECT_EQ(manager.GetSignals(), nullptr);
    EXPECT_FALSE(manager.SelectDevice("test:0"));
    EXPECT_TRUE(manager.GetSelectedDevice().IsEmpty());
    EXPECT_FALSE(manager.IsAvailable());
    EXPECT_FALSE(manager.IsTransferReady());
    EXPECT_FALSE(manager.IsDeviceSelected());
    EXPECT_FALSE(manager.WasTransferCancelled());
    EXPECT_EQ(manager.AcquireImage().Get(), nullptr);
    CProgressInterface progress([&](CProgressInterface* p) { return manager.AcquireImage(p); }, true);
    EXPECT_FALSE(manager.AcquireImage(&progress));
    manager.RefreshDeviceList();
    manager.ApplyCapabilities();
    manager.CloseSelectedDevice();
    // Create brings a back end again.
    manager.Create();
    EXPECT_NE(manager.GetSignals(), nullptr);
    EXPECT_TRUE(manager.IsAvailable());
}

} // namespace scanner_device_manager_test
