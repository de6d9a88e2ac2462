// The one scanning service: the list of scanners the platform reports (refreshed in the background), a default
// scanner kept in the application's settings, the selected device with its scan settings, and one page acquired
// from it under a progress window. The platform is reached through a back end behind CScannerDeviceManagerPimpl,
// which reports through the signals of CScannerSignals.
#pragma once

#include "Source/ImageEditor/BmpMgr.h"
#include "Source/ImageEditor/ImgStruct.h"
#include "Source/Mac/MacMFC/CString.h"

#include <QObject>

#include <chrono>
#include <cstdint>
#include <future>
#include <memory>
#include <vector>

namespace nv {

class CProgressInterface;

struct CScannerDeviceProperties {
    CString m_strId;       // the platform's unique identifier of the device
    CString m_strName;     // display name
    CString m_strLocation; // where the platform says it is
};

// Scan settings, copied whole. Only the named fields reach a device; the others are carried.
struct CScannerDeviceCapabilities {
    int32_t m_nFirst = 1;
    int32_t m_pixelDataType = 1; // 0 black and white, 1 grey, 2 colour
    int32_t m_bitDepth = 8;      // bits per sample
    int32_t m_nFourth = 0;
    float m_blackWhiteThreshold = 200.0f;
    bool m_bSixth = false;
    int32_t m_nSeventh = 0;
    uint32_t m_nEighth = 0;
    float m_fNinth = 1.0f;
    int32_t m_measurementUnit = 0; // 0 inches
    float m_resolution = 100.0f;   // dots per inch
    float m_fTwelfth = 100.0f;
    uint64_t m_nThirteenth = 0;
};

class CScannerSignals : public QObject {
    Q_OBJECT
public:
    enum Request { OpenSession = 0, CloseSession = 1 };
    Q_ENUM(Request)

signals:
    void status(const CString& statusMessage);
    // A receiver may set cancelled to ask the back end to stop the scan.
    void progress(bool done, float percentProgress, bool& cancelled);
    void ready();
    void unready();
    void deviceChanged(const CString& id);
    void deviceRequested(CScannerSignals::Request request);
    void deviceAnswered(CScannerSignals::Request request);
    void deviceListRefreshed();
};

class CScannerDeviceManagerPimpl {
public:
    CScannerDeviceManagerPimpl() = default;
    virtual ~CScannerDeviceManagerPimpl() = default;
    CScannerDeviceManagerPimpl(const CScannerDeviceManagerPimpl&) = delete;
    CScannerDeviceManagerPimpl& operator=(const CScannerDeviceManagerPimpl&) = delete;

    CScannerSignals* GetSignals() { return &m_signals; }

    virtual std::vector<CScannerDeviceProperties> GetDevices() = 0;
    virtual bool SelectDevice(const CString& id) = 0;
    virtual void CloseSelectedDevice() = 0;
    virtual CString GetSelectedDevice() = 0;
    // A new image of one page, or null.
    virtual IMGSTRUCT* AcquireImage() = 0;
    virtual bool IsAvailable() const = 0;
    virtual bool IsTransferReady() const = 0;
    virtual bool IsDeviceSelected() const = 0;
    virtual bool WasTransferCancelled() const = 0;
    virtual void InitMultithread() = 0;
    virtual void ApplyCapabilities(const CScannerDeviceCapabilities& capabilities) = 0;

protected:
    CScannerSignals m_signals;
};

class CScannerDeviceManager {
public:
    // Makes a back end; the manager's constructor and Create use it. Tests install their own.
    using BackEndFactory = std::unique_ptr<CScannerDeviceManagerPimpl> (*)();

    static constexpr unsigned kDefaultIdSetting = 8344;
    static constexpr unsigned kDefaultNameSetting = 8389;
    static constexpr unsigned kDefaultLocationSetting = 8390;
    static constexpr std::chrono::milliseconds kRefreshDelay{500};
    static constexpr double kStaleSeconds = 120.0;

    // The one instance, built on first use.
    static CScannerDeviceManager& Get();
    // The back end of the platform: SANE.
    static std::unique_ptr<CScannerDeviceManagerPimpl> CreatePlatformBackEnd();
    // The factory the next construction or Create uses; the previous one is returned.
    static BackEndFactory SetBackEndFactory(BackEndFactory factory);

    CScannerDeviceManager();
    ~CScannerDeviceManager();
    CScannerDeviceManager(const CScannerDeviceManager&) = delete;
    CScannerDeviceManager& operator=(const CScannerDeviceManager&) = delete;

    void Create();
    void Release();

    static CScannerDeviceProperties GetDefaultDevice();
    static void SetDefaultDevice(const CScannerDeviceProperties& device);

    CScannerSignals* GetSignals();
    std::vector<CScannerDeviceProperties> GetDevices() const { return m_devices; }
    void RefreshDeviceList();
    bool ShouldRefreshDeviceList() const;
    bool SelectDevice(const CString& id);
    void CloseSelectedDevice();
    CString GetSelectedDevice();
    CImage AcquireImage();
    bool AcquireImage(CProgressInterface* pProgress);
    bool IsAvailable() const;
    bool IsTransferReady() const;
    bool IsDeviceSelected() const;
    bool WasTransferCancelled() const;
    void SetCapabilities(const CScannerDeviceCapabilities& capabilities) { m_capabilities = capabilities; }
    CScannerDeviceCapabilities GetCapabilities() const { return m_capabilities; }
    void ApplyCapabilities();

    // When the last refresh was started (for tests).
    std::chrono::steady_clock::time_point LastRefreshTime() const { return m_lastRefreshTime; }

private:
    void WaitForRefresh();
    // Runs on the user-interface thread when a refresh's worker has waited.
    void FinishRefresh();

    std::unique_ptr<CScannerDeviceManagerPimpl> m_pImpl;
    CScannerDeviceCapabilities m_capabilities;
    bool m_bTransferCancelled = false;
    std::chrono::steady_clock::time_point m_lastRefreshTime{};
    std::future<void> m_refreshFuture;
    std::vector<CScannerDeviceProperties> m_devices;
    // Tells a posted refresh task whether this manager still exists.
    std::shared_ptr<CScannerDeviceManager*> m_pAlive;
};

// Of the resolutions a device prefers, the one nearest the wanted one (the higher of two at the same distance);
// the wanted one itself when nothing is offered.
int NearestScanResolution(const std::vector<int>& preferred, int wanted);

} // namespace nv

Q_DECLARE_METATYPE(nv::CScannerSignals::Request)
