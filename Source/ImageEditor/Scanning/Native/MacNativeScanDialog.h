// The scan window: a list of the scanners the scanner manager knows on the left, the chosen scanner's controls
// (kind, resolution, Scan) on the right, and a page counter with Finish and Cancel below. The user picks a scanner,
// scans one or more pages and finishes; the caller then takes the pages or, when the pages go to a file, the path
// of the last file written.
//
// CMacNativeScanProxy owns the two views and turns what they report into its signals; the dialog collects pages.
#pragma once

#include "Source/ImageEditor/BmpMgr.h"
#include "Source/Mac/MacMFC/CDialog.h"
#include "Source/Mac/MacMFC/CString.h"

#include <QByteArray>
#include <QListWidget>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <vector>

class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace nv {

class CMacNativeScanProxy : public QObject {
    Q_OBJECT
public:
    enum TransferType { FileBased = 0, MemoryBased = 1 };
    // What a view reports as its failure.
    struct ViewError {
        int code = 0;
        CString description;
    };
    static constexpr const char* kDocumentName = "Notavia";

    explicit CMacNativeScanProxy(QObject* parent);
    ~CMacNativeScanProxy() override;

    void Init();
    void SetDisplayMode(unsigned char mode);
    TransferType GetTransferType() const;
    void SetTransferType(TransferType type);
    bool IsFileBasedTransfer() const { return m_nTransferMode == 0; }
    // A new container around each view on every call; null when there is none.
    QWidget* GetBrowserView();
    QWidget* GetScannerView();
    CImage ReleaseScannedImage();
    CString GetScannedFilePath() const { return m_strScannedFilePath; }
    // Later reports of the views are dropped.
    void Disconnect() { m_bConnected = false; }
    bool IsConnected() const { return m_bConnected; }

    // What the views report.
    void OnBrowserSelectionChanged();
    void OnBrowserError(const ViewError& error);
    void OnScannerError(const ViewError& error);
    // A scan done: a file in file-based transfer, the page's data in memory-based transfer.
    void OnScannerScanToUrl(const QUrl& url, const QByteArray& data, const ViewError* error);
    void TriggerError(const ViewError& error);

    // The scanner view's Scan: the chosen settings applied and one page acquired from the scanner manager.
    void ScanWithSelectedDevice();
    // Fills the device list from the scanner manager.
    void FillDeviceList();

    // The views, for tests and the screenshot.
    QListWidget* DeviceList() const { return m_pDeviceList; }
    QWidget* ScannerPanel() const { return m_pScannerPanel; }

signals:
    void scanFinished();
    void errorTriggered(const CString& description);

private:
    void SetupViews();

    QPointer<QListWidget> m_pDeviceList; // the browser view
    QPointer<QWidget> m_pScannerPanel;   // the scanner view
    QComboBox* m_pKind = nullptr;
    QSpinBox* m_pResolution = nullptr;
    QPushButton* m_pScan = nullptr;
    QLabel* m_pFolder = nullptr; // the downloads folder, shown in file-based transfer
    QLabel* m_pStatus = nullptr;
    int m_nTransferMode = 0;
    int m_nScannerDisplayMode = 1;
    int m_nBrowserDisplayMode = 1;
    CString m_strDocumentName;
    bool m_bConnected = true;
    CImage m_image;
    CString m_strScannedFilePath;
    std::vector<QMetaObject::Connection> m_managerConnections;
};

class CMacNativeScanDialog : public CDialog {
    Q_OBJECT
public:
    static constexpr unsigned kHintSetting = 8360;

    explicit CMacNativeScanDialog(CWnd* pParent);
    ~CMacNativeScanDialog() override;

    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnClose() override;
    bool IsFileBasedTransfer() const;
    std::vector<CImage>& GetImagePages() { return m_pages; }
    CString GetImageFilePath() const;
    void OnScanFinished();
    bool AddImagePage(CImage&& image);

    CMacNativeScanProxy* GetProxy() const { return m_pProxy; }

private:
    void DisconnectProxy();

    QPointer<CMacNativeScanProxy> m_pProxy;
    std::vector<CImage> m_pages;
    CString m_strFilePath; // kept when the views are disconnected, the proxy going with the Qt dialog
    bool m_bProxyHandedOver = false;
};

} // namespace nv
