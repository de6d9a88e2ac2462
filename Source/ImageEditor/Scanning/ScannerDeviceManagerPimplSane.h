// The scanner back end over SANE. Devices are SANE's ("test:0"): id the device name, name vendor and model,
// location the device type. A session is the device opened; its answer comes back on the user-interface thread
// as a platform's would. A scan runs on a device thread of its own, which writes the page into the folder
// "TmpScan" of the user directory (or hands it over in bands of memory) and then reports the completion, while
// the acquisition waits for it in steps, reporting progress and passing a cancel on.
//
// No SANE library answer, no configuration and no scanner all give an empty device list, never an error.
#pragma once

#include "Source/ImageEditor/Scanning/ScannerDeviceManager.h"
#include "Source/Mac/MacMFC/Threads/WaitableEvent.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QUrl>

#include <atomic>
#include <mutex>
#include <thread>

namespace nv {

class CScannerDeviceManagerPimplSane : public CScannerDeviceManagerPimpl {
public:
    static constexpr const char* kTmpFolder = "TmpScan";
    static constexpr const char* kDocumentName = "Notavia4Scan";
    // How long one wait for the end of a scan lasts, and the grace the device gets to answer a cancel.
    static constexpr int kScanWaitMs = 3000;
    static constexpr int kCancelGraceMs = 10000;

    // A failure the device reports: SANE's status and its text.
    struct ScanError {
        int code = 0;
        QString description;
        // "|status:<text>|"
        QString UserInfo() const;
    };

    // One band of a scan in memory.
    struct BandData {
        QByteArray data;
        int startRow = 0;
        int fullWidth = 0;
        int fullHeight = 0;
        int bytesPerRow = 0;
        int pixelDataType = 1;
    };

    // What one scan delivered: a file, or bands.
    struct ImageData {
        QUrl m_url;
        int32_t m_width = 0;
        int32_t m_height = 0;
        int32_t m_bytesPerRow = 0;
        int32_t m_pixelDataType = 0;
        QByteArray m_bytes;
        int32_t m_dpi = 0; // 0 when the device did not say

        void Clear() { *this = ImageData(); }
        // The page as a Qt image: the file read by Qt's image reader, or the bands as rows. Bands that do not hold
        // every row the first band announced (a short or cancelled scan) give no image.
        QImage CreateImage() const;
    };

    // Receives the device's answers and callbacks, updates the back end and emits its signals.
    class CScannerDeviceManagerDelegate {
    public:
        explicit CScannerDeviceManagerDelegate(CScannerDeviceManagerPimplSane& owner) : m_owner(owner) {}
        void OnOpenSession(const ScanError* error);
        void OnDeviceAvailable(const CString& id, const CString& name);
        void OnCloseSession(const ScanError* error);
        void OnDeviceReady(const CString& id, const CString& name);
        void OnDeviceRemove(const CString& id, const CString& name);
        void OnScanToBandData(const BandData& band);
        void OnScanToUrl(const QUrl& url);
        void OnError(const ScanError* error);
        void OnSelectFunctionalUnit() {}
        void OnScanComplete(const ScanError* error);

    private:
        CScannerDeviceManagerPimplSane& m_owner;
    };

    CScannerDeviceManagerPimplSane();
    ~CScannerDeviceManagerPimplSane() override;

    std::vector<CScannerDeviceProperties> GetDevices() override;
    bool SelectDevice(const CString& id) override;
    void CloseSelectedDevice() override;
    CString GetSelectedDevice() override;
    IMGSTRUCT* AcquireImage() override;
    bool IsAvailable() const override { return m_bInitialised; }
    bool IsTransferReady() const override { return m_bTransferReady.load(); }
    bool IsDeviceSelected() const override;
    bool WasTransferCancelled() const override { return m_bTransferFailed.load(); }
    void InitMultithread() override {}
    void ApplyCapabilities(const CScannerDeviceCapabilities& capabilities) override;

    void FreeDevice() { CloseSelectedDevice(); }
    // Empties the scan folder: false (and nothing touched) when it cannot be made safely.
    bool PrepareTmpDir();
    // The folder emptied or made again, refusing an empty or relative base; a link in its place is removed, never
    // followed.
    static bool PrepareScanFolder(const QString& base, const QString& folder);
    // The scan folder of the user directory, and where the device writes its pages.
    static QString ScanFolder();
    QUrl DownloadsDirectory() const { return m_downloads; }
    // 0 file-based (the default), 1 in bands of memory.
    void SetTransferMode(int mode) { m_nTransferMode = mode; }
    int GetTransferMode() const { return m_nTransferMode; }

    CScannerDeviceManagerDelegate* GetDelegate() { return m_pDelegate.get(); }
    const ImageData& GetImageData() const { return m_imageData; }

private:
    friend class CScannerDeviceManagerDelegate;
    void RequestOpenSession();
    void RequestScan();
    void RunScan(void* handle, int generation);
    void JoinScanThread();
    // Sets a numeric option by name, within its range; false when the device has no such option.
    bool SetIntOption(const char* name, double value);
    bool SetStringOption(const char* name, const char* value);
    std::vector<int> PreferredResolutions(int wanted) const;

    std::unique_ptr<CScannerDeviceManagerDelegate> m_pDelegate;
    bool m_bInitialised = false;
    CString m_strDevice;            // the selected device's name; empty when none is selected
    CString m_strDeviceTitle;       // its vendor and model, for the log
    void* m_hDevice = nullptr;      // the open session
    std::atomic<int> m_nSession{0}; // answers of an earlier selection carry an older number and are dropped
    std::atomic<bool> m_bTransferReady{false};
    std::atomic<bool> m_bTransferFailed{false};
    CWaitableEvent m_event;
    ImageData m_imageData;
    QUrl m_downloads;
    int m_nTransferMode = 0;
    std::thread m_scanThread;
    std::atomic<double> m_dPercentDone{0.0};
    std::shared_ptr<CScannerDeviceManagerPimplSane*> m_pAlive;
};

} // namespace nv
