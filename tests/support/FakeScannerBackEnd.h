// A scanner back end for the tests of the scanner manager: devices given by the test, selection by id, settings
// recorded when they are applied, and an image of the requested size from each acquisition (none once it is told
// to fail). Every call is counted.
#pragma once

#include "Source/ImageEditor/Scanning/ScannerDeviceManager.h"

#include <atomic>
#include <vector>

namespace nvtest {

class CFakeScannerBackEnd : public nv::CScannerDeviceManagerPimpl {
public:
    CFakeScannerBackEnd();
    ~CFakeScannerBackEnd() override;

    std::vector<nv::CScannerDeviceProperties> GetDevices() override;
    bool SelectDevice(const nv::CString& id) override;
    void CloseSelectedDevice() override { m_strSelected.Empty(); }
    nv::CString GetSelectedDevice() override { return m_strSelected; }
    nv::IMGSTRUCT* AcquireImage() override;
    bool IsAvailable() const override { return true; }
    bool IsTransferReady() const override { return !m_strSelected.IsEmpty(); }
    bool IsDeviceSelected() const override { return !m_strSelected.IsEmpty(); }
    bool WasTransferCancelled() const override { return m_bFailed; }
    void InitMultithread() override { ++m_nInitCalls; }
    void ApplyCapabilities(const nv::CScannerDeviceCapabilities& capabilities) override;

    // The back end the manager's next construction or Create makes (owned by the manager); the latest one made.
    static std::unique_ptr<nv::CScannerDeviceManagerPimpl> Make();
    static CFakeScannerBackEnd* Latest();
    // Devices every new fake starts with.
    static std::vector<nv::CScannerDeviceProperties>& InitialDevices();

    std::vector<nv::CScannerDeviceProperties> m_devices;
    nv::CString m_strSelected;
    std::atomic<int> m_nGetDevicesCalls{0};
    int m_nInitCalls = 0;
    int m_nApplied = 0;
    nv::CScannerDeviceCapabilities m_applied;
    int m_nWidth = 40;
    int m_nHeight = 30;
    bool m_bFailed = false;
    // Percent values the acquisition reports before it returns; it stops early when a receiver cancels.
    std::vector<float> m_progress;
    bool m_bSawCancel = false;
};

} // namespace nvtest
