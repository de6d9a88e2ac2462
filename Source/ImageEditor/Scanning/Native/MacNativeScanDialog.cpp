/*
 * Scans pages through the scanner device manager and hands them over either as images in memory or
 * as the path of a bitmap file. A proxy builds the device list and the settings panel, and the
 * dialog puts both where its form has placeholders. The Scan button leads to
 * ScanWithSelectedDevice, which passes the page to OnScannerScanToUrl; the scanFinished signal
 * then lets the dialog collect an in-memory page. The transfer mode picks the route, and
 * m_bConnected gates the proxy's handlers, so results arriving after the connection has ended are
 * dropped. Closing the dialog saves the file path before it disconnects the proxy.
 */
#include "Source/ImageEditor/Scanning/Native/MacNativeScanDialog.h"

#include "Source/ImageEditor/QImageConvert.h"
#include "Source/ImageEditor/Scanning/ScannerDeviceManager.h"
#include "Source/ImageEditor/Scanning/ScannerDeviceManagerPimplSane.h"
#include "Source/Mac/MacMFC/AfxGlobals.h"
#include "Source/Mac/MacMFC/Controls/NVQtDialog.h"
#include "Source/Mac/MacMFC/FormText.h"
#include "Source/Mac/MacMFC/Settings/PropertiesOwner.h"
#include "Source/UI/Dialogs/CheckedMessageBox.h"
#include "base/logging.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace nv {

namespace {

constexpr CFormText ScanDialogText{"CMacNativeScanDialog"};

// The form "CMacNativeScanDialog", built in code.
struct CMacNativeScanForm {
    QHBoxLayout* horizontalLayout_2 = nullptr;
    QWidget* browser = nullptr;
    QVBoxLayout* verticalLayout = nullptr;
    QWidget* scanner = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    QLabel* label = nullptr;
    QLineEdit* nPagesEdit = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

    void setupUi(QDialog* dialog) {
        dialog->setObjectName("CMacNativeScanDialog");
        dialog->resize(868, 451);
        dialog->setWindowTitle(ScanDialogText("Scan Dialog"));
        horizontalLayout_2 = NamedFormWidget(new QHBoxLayout(dialog), "horizontalLayout_2");
        horizontalLayout_2->setContentsMargins(3, 3, 3, 3);
        browser = NamedFormWidget(new QWidget(dialog), "browser");
        QSizePolicy browserPolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        browserPolicy.setHorizontalStretch(1);
        browser->setSizePolicy(browserPolicy);
        browser->setMinimumSize(200, 400);
        horizontalLayout_2->addWidget(browser);
        verticalLayout = NamedFormWidget(new QVBoxLayout(), "verticalLayout");
        scanner = NamedFormWidget(new QWidget(dialog), "scanner");
        QSizePolicy scannerPolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        scannerPolicy.setHorizontalStretch(3);
        scannerPolicy.setVerticalStretch(1);
        scanner->setSizePolicy(scannerPolicy);
        scanner->setMinimumSize(650, 400);
        verticalLayout->addWidget(scanner);
        horizontalLayout = NamedFormWidget(new QHBoxLayout(), "horizontalLayout");
        label = NamedFormWidget(new QLabel(ScanDialogText("Number of pages scanned:"), dialog), "label");
        QSizePolicy labelPolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        labelPolicy.setHorizontalStretch(10);
        label->setSizePolicy(labelPolicy);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        horizontalLayout->addWidget(label);
        nPagesEdit = NamedFormWidget(new QLineEdit("0", dialog), "nPagesEdit");
        nPagesEdit->setReadOnly(true);
        QSizePolicy editPolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        editPolicy.setHorizontalStretch(1);
        nPagesEdit->setSizePolicy(editPolicy);
        horizontalLayout->addWidget(nPagesEdit);
        buttonBox =
            NamedFormWidget(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog), "buttonBox");
        buttonBox->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        horizontalLayout->addWidget(buttonBox);
        verticalLayout->addLayout(horizontalLayout);
        horizontalLayout_2->addLayout(verticalLayout);
        // Item 0 is the browser and item 1 the column with the scanner panel, so spare width is
        // shared 1 to 4.
        horizontalLayout_2->setStretch(0, 1);
        horizontalLayout_2->setStretch(1, 4);
    }
};

// Puts the view in the placeholder's place in whichever layout holds it, and hides the placeholder.
void ReplaceScanPlaceholder(QLayout* layout, QWidget* placeholder, QWidget* view) {
    if (!layout || !placeholder || !view)
        return;
    // replaceWidget returns the layout item that held the placeholder, now owned by the caller, or
    // null when the placeholder is in no layout. Deleting the item does not delete the widget,
    // hence the hide below: the placeholder remains a child of the dialog.
    if (QLayoutItem* old = layout->replaceWidget(placeholder, view, Qt::FindChildrenRecursively))
        delete old;
    placeholder->hide();
}

// A new container that the dialog places where its placeholder was, holding the view edge to edge; null without
// the view.
QWidget* ContainerFor(QWidget* view) {
    if (!view)
        return nullptr;
    // The container has no parent until a layout takes it in. Adding the view makes the container
    // its parent, which is how the proxy's destructor tells a placed view from one it must delete.
    auto* container = new QWidget;
    container->setMinimumSize(50, 50);
    auto* layout = new QVBoxLayout(container);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view);
    return container;
}

// The line number is passed in by the caller and logged as the message's position, under a fixed
// source name. Nothing is written below verbosity 1.
void ScanProxyLog(int line, const QString& text) {
    if (logging::GetVlogVerbosity() >= 1)
        logging::LogMessage("MacNativeScanProxy", line, logging::LOGGING_VERBOSE).stream() << text.toStdString();
}

} // namespace

// ---- The proxy

CMacNativeScanProxy::CMacNativeScanProxy(QObject* parent) : QObject(parent) {
    // The views come first because Init writes the scan folder into a label that SetupViews
    // creates.
    SetupViews();
    Init();
}

CMacNativeScanProxy::~CMacNativeScanProxy() {
    Disconnect();
    // The manager is shared and its signals can outlast this proxy, so the stored connections are
    // cut before the views their handlers use are deleted.
    for (const QMetaObject::Connection& connection : m_managerConnections)
        QObject::disconnect(connection);
    // Views that never went into a window are ours to delete.
    if (m_pDeviceList && !m_pDeviceList->parentWidget())
        delete m_pDeviceList.data();
    if (m_pScannerPanel && !m_pScannerPanel->parentWidget())
        delete m_pScannerPanel.data();
}

// Builds both views without a parent window, wires them to the manager and fills the device list.
// GetBrowserView and GetScannerView later give them a parent.
void CMacNativeScanProxy::SetupViews() {
    m_pDeviceList = new QListWidget;
    m_pDeviceList->setObjectName("deviceList");
    m_pScannerPanel = new QWidget;
    m_pScannerPanel->setObjectName("scannerPanel");
    auto* form = new QFormLayout(m_pScannerPanel);
    m_pKind = NamedFormWidget(new QComboBox(m_pScannerPanel), "kindCombo");
    // The order matters: ScanWithSelectedDevice passes the index on as the pixel data type and
    // takes index 0 to mean one bit per sample. Inserting or moving an entry changes what is
    // requested from the scanner.
    m_pKind->addItems({ScanDialogText("Black & White"), ScanDialogText("Grayscale"), ScanDialogText("Color")});
    m_pKind->setCurrentIndex(1);
    form->addRow(ScanDialogText("Kind:"), m_pKind);
    m_pResolution = NamedFormWidget(new QSpinBox(m_pScannerPanel), "resolutionSpin");
    m_pResolution->setRange(50, 1200);
    m_pResolution->setValue(300);
    m_pResolution->setSuffix(" dpi");
    form->addRow(ScanDialogText("Resolution:"), m_pResolution);
    m_pFolder = NamedFormWidget(new QLabel(m_pScannerPanel), "downloadsLabel");
    form->addRow(ScanDialogText("Scan to:"), m_pFolder);
    m_pScan = NamedFormWidget(new QPushButton(ScanDialogText("Scan"), m_pScannerPanel), "scanButton");
    form->addRow(QString(), m_pScan);
    m_pStatus = NamedFormWidget(new QLabel(m_pScannerPanel), "statusLabel");
    form->addRow(QString(), m_pStatus);

    QObject::connect(m_pDeviceList, &QListWidget::itemSelectionChanged, this, [this] {
        if (m_bConnected)
            OnBrowserSelectionChanged();
    });
    QObject::connect(m_pScan, &QPushButton::clicked, this, [this] { ScanWithSelectedDevice(); });
    CScannerDeviceManager& manager = CScannerDeviceManager::Get();
    // Without a signals object there are no later updates, and the list keeps what the direct
    // FillDeviceList call below puts in it.
    if (CScannerSignals* signals_ = manager.GetSignals()) {
        m_managerConnections.push_back(
            QObject::connect(signals_, &CScannerSignals::deviceListRefreshed, this, [this] { FillDeviceList(); }));
        // Queued, so the label changes when the event loop next runs and not inside the manager's
        // emit.
        m_managerConnections.push_back(QObject::connect(
            signals_, &CScannerSignals::status, this,
            [this](const CString& text) {
                if (m_pStatus)
                    m_pStatus->setText(QString::fromUtf8(text.GetString()));
            },
            Qt::QueuedConnection));
    }
    // Devices already known are shown at once. A refresh is requested only when the manager wants
    // one, and its result comes back through deviceListRefreshed, so the connection has to be in
    // place before this point.
    FillDeviceList();
    if (manager.ShouldRefreshDeviceList())
        manager.RefreshDeviceList();
}

void CMacNativeScanProxy::FillDeviceList() {
    if (!m_pDeviceList)
        return;
    // The selection is remembered by device id because clear() deletes the items; a row number
    // could point to another device after a refresh.
    const QString selected =
        m_pDeviceList->currentItem() ? m_pDeviceList->currentItem()->data(Qt::UserRole).toString() : QString();
    // Clearing the list and restoring the current item would both emit itemSelectionChanged, and
    // with it call SelectDevice on the manager in the middle of a rebuild.
    QSignalBlocker blocker(m_pDeviceList);
    m_pDeviceList->clear();
    for (const CScannerDeviceProperties& device : CScannerDeviceManager::Get().GetDevices()) {
        auto* item = new QListWidgetItem(QString("%1\n%2 (%3)")
                                             .arg(QString::fromUtf8(device.m_strName.GetString()),
                                                  QString::fromUtf8(device.m_strId.GetString()),
                                                  QString::fromUtf8(device.m_strLocation.GetString())),
                                         m_pDeviceList);
        // The id is stored apart from the displayed text, and OnBrowserSelectionChanged reads it
        // from here, so the label's format can change freely.
        item->setData(Qt::UserRole, QString::fromUtf8(device.m_strId.GetString()));
        if (item->data(Qt::UserRole).toString() == selected)
            m_pDeviceList->setCurrentItem(item);
    }
}

// Sets the starting state: file-based transfer with the folder label visible and the default
// document name.
void CMacNativeScanProxy::Init() {
    m_nScannerDisplayMode = 1;
    m_nTransferMode = 0;
    if (m_pFolder) {
        m_pFolder->setText(CScannerDeviceManagerPimplSane::ScanFolder());
        m_pFolder->show();
    }
    m_strDocumentName = kDocumentName;
    m_nBrowserDisplayMode = 1;
}

void CMacNativeScanProxy::SetDisplayMode(unsigned char mode) {
    // Bit 0 sets the scanner mode on its own. For the browser mode 0x10 wins over 0x20, and
    // neither gives 2: 0x21 yields scanner 1 and browser 1, 0x30 yields scanner 0 and browser 0,
    // and 0 yields scanner 0 and browser 2.
    m_nScannerDisplayMode = (mode & 1) ? 1 : 0;
    m_nBrowserDisplayMode = (mode & 0x10) ? 0 : (mode & 0x20) ? 1 : 2;
}

CMacNativeScanProxy::TransferType CMacNativeScanProxy::GetTransferType() const {
    return m_nTransferMode != 0 ? MemoryBased : FileBased;
}

// The folder label is shown just for file-based transfer, as in-memory pages are not written to a
// folder. Going back to files also restores the default document name.
void CMacNativeScanProxy::SetTransferType(TransferType type) {
    if (type != FileBased) {
        m_nTransferMode = 1;
        if (m_pFolder)
            m_pFolder->hide();
        return;
    }
    m_nTransferMode = 0;
    if (m_pFolder)
        m_pFolder->show();
    m_strDocumentName = kDocumentName;
}

// Each call wraps the same list in a new container and so takes it out of an earlier one. Call it
// once per window; the same holds for GetScannerView.
QWidget* CMacNativeScanProxy::GetBrowserView() {
    return ContainerFor(m_pDeviceList);
}

QWidget* CMacNativeScanProxy::GetScannerView() {
    return ContainerFor(m_pScannerPanel);
}

// Gives the page up instead of copying it, so it is meant to be taken once after each
// scanFinished.
CImage CMacNativeScanProxy::ReleaseScannedImage() {
    return std::move(m_image);
}

void CMacNativeScanProxy::OnBrowserSelectionChanged() {
    QListWidgetItem* item = m_pDeviceList ? m_pDeviceList->currentItem() : nullptr;
    if (item)
        CScannerDeviceManager::Get().SelectDevice(CString(item->data(Qt::UserRole).toString().toUtf8().constData()));
}

void CMacNativeScanProxy::OnBrowserError(const ViewError& error) {
    if (!m_bConnected)
        return;
    ScanProxyLog(174, "Browser Error");
    TriggerError(error);
}

void CMacNativeScanProxy::OnScannerError(const ViewError& error) {
    if (!m_bConnected)
        return;
    ScanProxyLog(209, "Scanner Error");
    TriggerError(error);
}

// The listener receives just the description; the code goes no further than the log.
void CMacNativeScanProxy::TriggerError(const ViewError& error) {
    ScanProxyLog(215, QString("Error [%1]%2").arg(error.code).arg(QString::fromUtf8(error.description.GetString())));
    emit errorTriggered(error.description);
}

void CMacNativeScanProxy::OnScannerScanToUrl(const QUrl& url, const QByteArray& data, const ViewError* error) {
    if (!m_bConnected)
        return;
    // An error comes before either kind of result, and scanFinished is not emitted for it.
    if (error) {
        TriggerError(*error);
        return;
    }
    if (m_nTransferMode != 0) {
        // Bytes that cannot be decoded or converted leave a null image, yet scanFinished still
        // follows: the dialog then finds no page and tells the user.
        QImage image = QImage::fromData(data);
        m_image.Reset(image.isNull() ? nullptr : QImageToIMG(image));
    } else {
        // In file mode the data is ignored and the page is known by its path alone, so a URL that
        // is not a local file is dropped without a signal.
        if (!url.isValid() || !url.isLocalFile())
            return;
        m_strScannedFilePath = CString(url.toLocalFile().toUtf8().constData());
    }
    emit scanFinished();
}

void CMacNativeScanProxy::ScanWithSelectedDevice() {
    if (!m_bConnected)
        return;
    CScannerDeviceManager& manager = CScannerDeviceManager::Get();
    // Starts from the manager's current capabilities so that settings this panel does not offer
    // keep their values.
    CScannerDeviceCapabilities capabilities = manager.GetCapabilities();
    capabilities.m_pixelDataType = m_pKind ? m_pKind->currentIndex() : 1;
    // Index 0, black and white, asks for 1 bit; indexes 1 and 2, greyscale and colour, ask for 8.
    capabilities.m_bitDepth = capabilities.m_pixelDataType == 0 ? 1 : 8;
    capabilities.m_resolution = static_cast<float>(m_pResolution ? m_pResolution->value() : 300);
    manager.SetCapabilities(capabilities);
    manager.ApplyCapabilities();
    CImage page = manager.AcquireImage();
    // Checked a second time because the connection may have ended while the page was being
    // acquired; the page is then discarded.
    if (!m_bConnected)
        return;
    if (!page.Get()) {
        // A cancelled transfer also yields no page, but the user chose that, so no error is
        // raised.
        if (!manager.WasTransferCancelled())
            OnScannerError({-1, "The scanner delivered no page."});
        return;
    }
    // The page leaves the view as a bitmap file's bytes, as a platform's scanner view hands a page over.
    CBmpMgr writer;
    if (!writer.CreateSaveData(page.Get()))
        return;
    const QByteArray bytes(reinterpret_cast<const char*>(writer.SaveBmpFileData().data()),
                           static_cast<qsizetype>(writer.SaveBmpFileData().size()));
    // Memory mode passes the bitmap bytes without a URL, and OnScannerScanToUrl decodes them again
    // into a page image.
    if (m_nTransferMode != 0) {
        OnScannerScanToUrl(QUrl(), bytes, nullptr);
        return;
    }
    const QString folder = CScannerDeviceManagerPimplSane::ScanFolder();
    QDir().mkpath(folder);
    // The file name comes from the document name alone, so another scan under the same name
    // replaces the earlier file, which Truncate empties first.
    const QString path = QDir(folder).filePath(QString::fromUtf8(m_strDocumentName.GetString()) + ".bmp");
    QFile file(path);
    // A write that stores fewer bytes than asked counts as a failure too, so a cut-off bitmap is
    // not announced as a finished scan.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
        OnScannerError({-1, "The scanned page could not be written."});
        return;
    }
    // Closing flushes buffered data, so the file is complete before scanFinished lets anyone open
    // it.
    file.close();
    OnScannerScanToUrl(QUrl::fromLocalFile(path), QByteArray(), nullptr);
}

// ---- The dialog

CMacNativeScanDialog::CMacNativeScanDialog(CWnd* pParent)
    : CDialog(MainWindowIfNull(pParent)), m_pProxy(new CMacNativeScanProxy(nullptr)) {
    // Runs when the Qt dialog is created, not in the constructor. The page count's visibility is
    // decided at that moment, so the transfer type has to be set on the proxy before then.
    DO_NOT_CALL_DIRECTLY_StoreQDialogCreationCallback([this] {
        auto* pUI = new NVQtDialogUIImpl<CMacNativeScanForm>;
        auto* pDialog = new NVQtDialog(pUI, m_pParentWnd ? m_pParentWnd->GetSafeHwnd() : nullptr, this);
        if (QPushButton* ok = pUI->buttonBox->button(QDialogButtonBox::Ok))
            ok->setText(ScanDialogText("Finish"));
        for (QWidget* widget : {static_cast<QWidget*>(pUI->label), static_cast<QWidget*>(pUI->nPagesEdit)}) {
            QSizePolicy policy = widget->sizePolicy();
            // Keeps the space of the hidden label and count, so the buttons stay in the same place
            // in file mode.
            policy.setRetainSizeWhenHidden(true);
            widget->setSizePolicy(policy);
            widget->setVisible(!IsFileBasedTransfer());
        }
        return pDialog;
    });
}

CMacNativeScanDialog::~CMacNativeScanDialog() {
    // A proxy whose Qt dialog was never made goes with the dialog.
    if (m_pProxy && !m_bProxyHandedOver)
        delete m_pProxy.data();
}

// Moves the proxy's views into the form, ties the proxy's lifetime to the Qt dialog and connects
// its signals. Without a Qt dialog or a proxy it stops early, and the proxy still belongs to this
// object.
bool CMacNativeScanDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    NVQtDialog* dialog = GetQtDialog();
    if (!dialog || !m_pProxy)
        return true;
    QWidget* browser = m_pProxy->GetBrowserView();
    QWidget* scanner = m_pProxy->GetScannerView();
    ReplaceScanPlaceholder(dialog->layout(), dialog->findChild<QWidget*>("browser"), browser);
    ReplaceScanPlaceholder(dialog->layout(), dialog->findChild<QWidget*>("scanner"), scanner);
    // From here the proxy is deleted after the Qt dialog is destroyed. The flag set next stops
    // this class's destructor from deleting it as well.
    QObject::connect(dialog, &QObject::destroyed, m_pProxy.data(), &QObject::deleteLater);
    m_bProxyHandedOver = true;
    QObject::connect(m_pProxy.data(), &CMacNativeScanProxy::scanFinished, this, [this] { OnScanFinished(); });
    QObject::connect(m_pProxy.data(), &CMacNativeScanProxy::errorTriggered, this,
                     [](const CString& description) { AfxMessageBox(description, 16); });
    IPropertiesOwner* owner = CGProperties::getInstance();
    // The hint appears as long as the stored setting is true; ticking its box sets the setting to
    // false, so later dialogs skip it.
    if (owner && owner->GetHiddenPropertyValue_bool(kHintSetting)) {
        CCheckedMessageBox hint(nullptr);
        hint.DoMessageBox("Apple Image Capture Settings",
                          "To properly scan your music, follow these steps.\nNOTE: Once set, these settings will be "
                          "remembered.\n\nChoose these settings:\n\nScan mode: Flatbed\nKind: Black & White\n"
                          "Resolution: 300 dpi\nFormat: PDF\nCombine into single document = ON\nImage Correction: None",
                          "Do not show this window again.", 65, 0);
        if (hint.m_nCheck)
            owner->SetHiddenPropertyValue_bool(kHintSetting, false);
    }
    return true;
}

// The path is copied before the disconnect because GetImageFilePath falls back to this copy once
// the proxy is disconnected or gone.
void CMacNativeScanDialog::DisconnectProxy() {
    if (m_pProxy) {
        m_strFilePath = m_pProxy->GetScannedFilePath();
        m_pProxy->Disconnect();
    }
}

void CMacNativeScanDialog::OnOK() {
    // Precedes the base handler, as ending the dialog can take the Qt dialog and the proxy with
    // it. OnCancel and OnClose keep the same order.
    DisconnectProxy();
    CDialog::OnOK();
}

void CMacNativeScanDialog::OnCancel() {
    DisconnectProxy();
    CDialog::OnCancel();
}

void CMacNativeScanDialog::OnClose() {
    DisconnectProxy();
    CDialog::OnClose();
}

// A missing proxy counts as file-based, so no in-memory page is expected from it.
bool CMacNativeScanDialog::IsFileBasedTransfer() const {
    return !m_pProxy || m_pProxy->IsFileBasedTransfer();
}

// During the dialog this gives the proxy's latest path, and after closing the copy made by
// DisconnectProxy.
CString CMacNativeScanDialog::GetImageFilePath() const {
    return m_pProxy && m_pProxy->IsConnected() ? m_pProxy->GetScannedFilePath() : m_strFilePath;
}

void CMacNativeScanDialog::OnScanFinished() {
    // In file mode there is nothing to collect here: the caller gets the result from
    // GetImageFilePath.
    if (!m_pProxy || IsFileBasedTransfer())
        return;
    if (!AddImagePage(m_pProxy->ReleaseScannedImage()))
        AfxMessageBox("Scanned image is not valid.\nTry to scan again", 16);
}

// Takes over the page and refuses an empty one, leaving the list and the count as they were.
bool CMacNativeScanDialog::AddImagePage(CImage&& image) {
    if (!image.Get())
        return false;
    m_pages.push_back(std::move(image));
    // The count is only display, so a page is kept even when there is no Qt dialog to show it.
    if (NVQtDialog* dialog = GetQtDialog())
        if (auto* edit = dialog->findChild<QLineEdit*>("nPagesEdit"))
            edit->setText(QString::number(m_pages.size()));
    return true;
}

} // namespace nv
