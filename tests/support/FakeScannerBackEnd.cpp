/*
 * Simulates a scanner from data a test supplies. Each back end copies InitialDevices when
 * constructed and registers itself as the latest, so a test fills that list before Make runs and
 * reaches the object through Latest afterwards.
 */
#include "tests/support/FakeScannerBackEnd.h"

namespace nvtest {

namespace {
CFakeScannerBackEnd* g_latestFakeScanner = nullptr;
}

CFakeScannerBackEnd::CFakeScannerBackEnd() : m_devices(InitialDevices()) {
    g_latestFakeScanner = this;
}

CFakeScannerBackEnd::~CFakeScannerBackEnd() {
    // When a newer back end already exists, destroying an older one must not clear the pointer to
    // the newer.
    if (g_latestFakeScanner == this)
        g_latestFakeScanner = nullptr;
}

std::vector<nv::CScannerDeviceProperties>& CFakeScannerBackEnd::InitialDevices() {
    static std::vector<nv::CScannerDeviceProperties> devices;
    return devices;
}

std::unique_ptr<nv::CScannerDeviceManagerPimpl> CFakeScannerBackEnd::Make() {
    return std::make_unique<CFakeScannerBackEnd>();
}

CFakeScannerBackEnd* CFakeScannerBackEnd::Latest() {
    return g_latestFakeScanner;
}

std::vector<nv::CScannerDeviceProperties> CFakeScannerBackEnd::GetDevices() {
    ++m_nGetDevicesCalls;
    return m_devices;
}

// An unknown id leaves an earlier selection in place.
bool CFakeScannerBackEnd::SelectDevice(const nv::CString& id) {
    for (const auto& device : m_devices)
        if (device.m_strId == id) {
            m_strSelected = id;
            return true;
        }
    return false;
}

nv::IMGSTRUCT* CFakeScannerBackEnd::AcquireImage() {
    // With values 10, 50 and 90 and a receiver that cancels at 50, 90 is never reported.
    for (float percent : m_progress) {
        bool cancel = false;
        emit m_signals.progress(false, percent, cancel);
        if (cancel) {
            m_bSawCancel = true;
            return nullptr;
        }
    }
    // Checked after the progress loop, so a failing acquisition still reports its progress.
    if (m_bFailed || m_strSelected.IsEmpty())
        return nullptr;
    return nv::NewImgBW(m_nHeight, m_nWidth);
}

void CFakeScannerBackEnd::ApplyCapabilities(const nv::CScannerDeviceCapabilities& capabilities) {
    ++m_nApplied;
    m_applied = capabilities;
}

} // namespace nvtest
