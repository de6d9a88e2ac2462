/*
 * Drives a scanner through SANE for the scanner manager. Selecting a device posts a task that
 * opens it later, and the delegate reports the answer as signals; settings and scans need that
 * open handle. A scan runs on its own thread, which reads the page, hands it over through the
 * delegate as a file or as band data, and sets an event last. The acquiring thread waits on that
 * event, passes on progress and cancellation, and converts the page after joining. A session
 * counter, raised by each open request and close, makes late answers recognisable.
 */
#include "Source/ImageEditor/Scanning/ScannerDeviceManagerPimplSane.h"

#include "Source/ImageEditor/QImageConvert.h"
#include "Source/Mac/MacMFC/PathUtils.h"
#include "Source/Mac/MacMFC/QtTaskEvent.h"
#include "base/logging.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sane/sane.h>
#include <sane/saneopts.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace nv {

namespace {

// SANE is initialised once for all back ends alive at a time.
std::mutex g_saneLock;
int g_saneUsers = 0;
bool g_saneReady = false;

// Every call counts as a user, even when initialisation fails, so each must be paired with
// ReleaseSane. A failed start is tried again only after the count has returned to zero.
bool AcquireSane() {
    std::lock_guard<std::mutex> lock(g_saneLock);
    if (g_saneUsers++ == 0) {
        SANE_Int version = 0;
        g_saneReady = sane_init(&version, nullptr) == SANE_STATUS_GOOD;
    }
    return g_saneReady;
}

void ReleaseSane() {
    std::lock_guard<std::mutex> lock(g_saneLock);
    if (--g_saneUsers == 0 && g_saneReady) {
        sane_exit();
        g_saneReady = false;
    }
}

CString SaneText(const char* text) {
    return CString(text ? text : "");
}

CScannerDeviceProperties SaneProperties(const SANE_Device* device) {
    CScannerDeviceProperties properties;
    properties.m_strId = SaneText(device->name);
    // Vendor and model are trimmed and joined by one space; when either is missing the other
    // stands alone without a stray space.
    QString name = QString::fromUtf8(device->vendor ? device->vendor : "").trimmed();
    const QString model = QString::fromUtf8(device->model ? device->model : "").trimmed();
    if (!model.isEmpty())
        name += (name.isEmpty() ? "" : " ") + model;
    properties.m_strName = CString(name.toUtf8().constData());
    // The location field receives SANE's type text, which describes the kind of device.
    properties.m_strLocation = SaneText(device->type);
    return properties;
}

// The devices SANE knows now. Only local ones: a network back end must not go looking for hosts.
std::vector<const SANE_Device*> SaneDeviceList() {
    std::vector<const SANE_Device*> devices;
    const SANE_Device** list = nullptr;
    if (sane_get_devices(&list, SANE_TRUE) != SANE_STATUS_GOOD || !list)
        return devices;
    // The list ends with a null pointer. Nameless entries are left out because SelectDevice
    // compares names with strcmp. The entries belong to SANE and last until the next listing or
    // sane_exit, so callers copy what they need at once.
    for (const SANE_Device** device = list; *device; ++device)
        if ((*device)->name)
            devices.push_back(*device);
    return devices;
}

CScannerDeviceManagerPimplSane::ScanError SaneError(SANE_Status status) {
    return {static_cast<int>(status), QString::fromUtf8(sane_strstatus(status))};
}

void ScannerLog(int line, int severity, const QString& text) {
    logging::LogMessage("ScannerDeviceManagerPimplMac", line, severity).stream() << text.toStdString();
}

QString ErrorLogText(const CScannerDeviceManagerPimplSane::ScanError& error) {
    // A busy device, status 3, is logged as "[3] - |status:Device busy|".
    return QString("[%1] - %2").arg(error.code).arg(error.UserInfo());
}

// A failed request shows on the status line as what failed followed by the back end's description, and is logged
// under the line given.
void ReportFailure(CScannerSignals* out, int line, const char* failed,
                   const CScannerDeviceManagerPimplSane::ScanError& error) {
    emit out->status(CString((QString::fromUtf8(failed) + error.description).toUtf8().constData()));
    ScannerLog(line, logging::LOGGING_ERROR, ErrorLogText(error));
}

// A device that became ready or stopped being ready: logged with its id and name, and said on the status line.
void ReportDeviceState(CScannerSignals* out, int line, const char* state, const CString& id, const CString& name) {
    ScannerLog(line, logging::LOGGING_INFO,
               QString("%1: %2|%3").arg(QString::fromUtf8(state), id.GetString(), name.GetString()));
    emit out->status(state);
}

// The answer to an open or close request: the device has answered, and the status line says how.
void ReportSessionAnswer(CScannerSignals* out, CScannerSignals::Request request, const char* done, const char* failed,
                         int line, const CScannerDeviceManagerPimplSane::ScanError* error) {
    // The answer is signalled before the status text, for success and failure alike.
    emit out->deviceAnswered(request);
    if (!error)
        emit out->status(done);
    else
        ReportFailure(out, line, failed, *error);
}

// The page as a portable any-map, which Qt's image reader reads: bitmap for line art (1 is black in both),
// grey map or pixel map otherwise, 16-bit samples in the file's big-endian order.
bool WriteScanFile(const QString& path, const SANE_Parameters& params, const QByteArray& bytes, int lines) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const bool colour = params.format == SANE_FRAME_RGB;
    QByteArray header;
    // The bitmap header has no maximum value, while the other two need one: 255 for one byte a
    // sample, 65535 for two.
    if (params.depth == 1 && !colour)
        header = QString("P4\n%1 %2\n").arg(params.pixels_per_line).arg(lines).toLatin1();
    else
        header = QString("%1\n%2 %3\n%4\n")
                     .arg(colour ? "P6" : "P5")
                     .arg(params.pixels_per_line)
                     .arg(lines)
                     .arg(params.depth == 16 ? 65535 : 255)
                     .toLatin1();
    // Only whole rows are written; bytes of a row the device did not finish are cut off, so the
    // body agrees with the height in the header.
    QByteArray body = bytes.left(static_cast<qsizetype>(params.bytes_per_line) * lines);
    // SANE delivers 16-bit samples in the machine's own order. On a little-endian machine 0x1234
    // arrives as 34 12 and is written as 12 34.
    if (params.depth == 16 && QSysInfo::ByteOrder == QSysInfo::LittleEndian)
        for (qsizetype i = 0; i + 1 < body.size(); i += 2)
            std::swap(body[i], body[i + 1]);
    // A short write counts as a failure, so a truncated file is not reported as a page.
    return file.write(header) == header.size() && file.write(body) == body.size();
}

// An option of the open device that can be set, found by its name (and, for stringOnly, of string type): its
// number and descriptor, or 0 and null when the device has none.
struct CSaneOption {
    SANE_Int number = 0;
    const SANE_Option_Descriptor* descriptor = nullptr;
};

CSaneOption FindSettableOption(SANE_Handle device, const char* name, bool stringOnly) {
    // Option 0 holds SANE's option count, so the search starts at 1 and 0 is free to mean not
    // found. The descriptor becomes null past the last option, which ends the loop.
    for (SANE_Int option = 1;; ++option) {
        const SANE_Option_Descriptor* descriptor = sane_get_option_descriptor(device, option);
        if (!descriptor)
            return {};
        // The name is tested for null first, since group headings may have none.
        if (descriptor->name && std::strcmp(descriptor->name, name) == 0 && SANE_OPTION_IS_SETTABLE(descriptor->cap) &&
            (!stringOnly || descriptor->type == SANE_TYPE_STRING))
            return {option, descriptor};
    }
}

} // namespace

QString CScannerDeviceManagerPimplSane::ScanError::UserInfo() const {
    return QString("|status:%1|").arg(description);
}

// A valid URL makes the page come from the file, and the band data is not looked at. Either way a
// null image means that there is no page.
QImage CScannerDeviceManagerPimplSane::ImageData::CreateImage() const {
    if (m_url.isValid()) {
        QImage image;
        if (m_url.isLocalFile())
            image.load(m_url.toLocalFile());
        if (!image.isNull() && m_dpi > 0) {
            // An inch is 0.0254 metres, so 300 dots per inch give 11811.02, rounded to 11811 dots
            // per metre. An unknown resolution, 0, leaves what the image reader set.
            const int dpm = static_cast<int>(std::lround(m_dpi / 0.0254));
            image.setDotsPerMeterX(dpm);
            image.setDotsPerMeterY(dpm);
        }
        return image;
    }
    QImage::Format format = QImage::Format_Grayscale8;
    // The bits per pixel set the least row length accepted below: a line-art row 10 pixels wide
    // needs 10 bits, so one byte is refused and two are enough. The products there are taken in 64
    // bits so that large pages do not overflow.
    int bitsPerPixel = 8;
    if (m_pixelDataType == 0) {
        format = QImage::Format_Mono;
        bitsPerPixel = 1;
    } else if (m_pixelDataType == 2) {
        format = QImage::Format_RGB32;
        bitsPerPixel = 32;
    }
    // The bands must hold every row they announced, each as wide as the format needs: anything less is a scan
    // that stopped early and is no page.
    if (m_width <= 0 || m_height <= 0 || m_bytesPerRow <= 0 ||
        static_cast<int64_t>(m_bytesPerRow) * 8 < static_cast<int64_t>(m_width) * bitsPerPixel ||
        static_cast<int64_t>(m_bytes.size()) < static_cast<int64_t>(m_bytesPerRow) * m_height)
        return QImage();
    // The image refers to m_bytes without copying, so the bytes must stay unchanged while it is in
    // use. AcquireImage converts it before another scan clears them.
    return QImage(reinterpret_cast<const uchar*>(m_bytes.constData()), m_width, m_height, m_bytesPerRow, format);
}

// ---- Callbacks

void CScannerDeviceManagerPimplSane::CScannerDeviceManagerDelegate::OnOpenSession(const ScanError* error) {
    ReportSessionAnswer(m_owner.GetSignals(), CScannerSignals::OpenSession, "Session was opened",
                        "Session was not opened. Error: ", 171, error);
}

void CScannerDeviceManagerPimplSane::CScannerDeviceManagerDelegate::OnCloseSession(const ScanError* error) {
    ReportSessionAnswer(m_owner.GetSignals(), CScannerSignals::CloseSession, "Session was closed",
                        "Session was not closed. Error: ", 182, error);
}

void CScannerDeviceManagerPimplSane::CScannerDeviceManagerDelegate::OnDeviceAvailable(const CString& id,
                                                                                      const CString& name) {
    ScannerLog(191, logging::LOGGING_INFO, QString("Device is available: %1|%2").arg(id.GetString(), name.GetString()));
}

void CScannerDeviceManagerPimplSane::CScannerDeviceManagerDelegate::OnDeviceReady(const CString& id,
                                                                                  const CString& name) {
    ReportDeviceState(m_owner.GetSignals(), 203, "Device is ready", id, name);
    emit m_owner.GetSignals()->ready();
    m_owner.m_bTransferReady = true;
}

void CScannerDeviceManagerPimplSane::CScannerDeviceManagerDelegate::OnDeviceRemove(const CString& id,
                                                                                   const CString& name) {
    ReportDeviceState(m_owner.GetSignals(), 212, "Device is not ready", id, name);
    emit m_owner.GetSignals()->unready();
    m_owner.m_bTransferReady = false;
    // Closing comes last because it empties the stored id and name, to which the parameters may
    // refer. It also joins the scan thread, so this callback must not run on that thread.
    m_owner.CloseSelectedDevice();
}

void CScannerDeviceManagerPimplSane::CScannerDeviceManagerDelegate::OnScanToBandData(const BandData& band) {
    ImageData& data = m_owner.m_imageData;
    // Bands are joined in the order they arrive and so must come from top to bottom. The one
    // starting at row 0 gives the size and format of the whole page.
    data.m_bytes.append(band.data);
    if (band.startRow == 0) {
        data.m_width = band.fullWidth;
        data.m_height = band.fullHeight;
        data.m_bytesPerRow = band.bytesPerRow;
        data.m_pixelDataType = band.pixelDataType;
    }
}

void CScannerDeviceManagerPimplSane::CScannerDeviceManagerDelegate::OnScanToUrl(const QUrl& url) {
    m_owner.m_imageData.m_url = url;
}

void CScannerDeviceManagerPimplSane::CScannerDeviceManagerDelegate::OnError(const ScanError* error) {
    if (!error)
        return;
    ReportFailure(m_owner.GetSignals(), 259, "An error occurs: ", *error);
}

// RunScan calls this on the scan thread, so these signals are emitted from there and not from the
// thread waiting in AcquireImage.
void CScannerDeviceManagerPimplSane::CScannerDeviceManagerDelegate::OnScanComplete(const ScanError* error) {
    if (error) {
        // The flag is set before the event, because AcquireImage reads it as soon as the event
        // wakes it.
        m_owner.m_bTransferFailed = true;
        ReportFailure(m_owner.GetSignals(), 249, "Scanning failed. Error: ", *error);
    } else {
        // The signal needs a variable for its cancel answer, but the scan is already over and the
        // answer is ignored.
        bool scratch = false;
        emit m_owner.GetSignals()->progress(true, 100.0f, scratch);
    }
    m_owner.m_event.Notify();
}

// ---- The back end

CScannerDeviceManagerPimplSane::CScannerDeviceManagerPimplSane()
    : m_pDelegate(std::make_unique<CScannerDeviceManagerDelegate>(*this)),
      m_pAlive(std::make_shared<CScannerDeviceManagerPimplSane*>(this)) {
    // When SANE does not start, the back end still exists: it lists no devices and selects none.
    m_bInitialised = AcquireSane();
}

CScannerDeviceManagerPimplSane::~CScannerDeviceManagerPimplSane() {
    // The order matters: first a posted open request loses its way to this object, then the handle
    // is closed, and only then may sane_exit run.
    m_pAlive.reset();
    CloseSelectedDevice();
    ReleaseSane();
}

std::vector<CScannerDeviceProperties> CScannerDeviceManagerPimplSane::GetDevices() {
    std::vector<CScannerDeviceProperties> devices;
    if (!m_bInitialised)
        return devices;
    for (const SANE_Device* device : SaneDeviceList())
        devices.push_back(SaneProperties(device));
    return devices;
}

bool CScannerDeviceManagerPimplSane::SelectDevice(const CString& id) {
    // Listeners hear unready first on every path; ready follows at once for a device already open,
    // otherwise after the posted opening succeeds.
    emit m_signals.unready();
    if (!m_strDevice.IsEmpty() && std::strcmp(m_strDevice, id) == 0) {
        if (m_hDevice)
            emit m_signals.ready();
        else {
            // The device was chosen earlier but has no handle, because its opening failed or is
            // still pending, so it is requested again.
            RequestOpenSession();
            emit m_signals.deviceRequested(CScannerSignals::OpenSession);
        }
        return true;
    }
    // The previous device is closed before the new one is looked up, so an unknown id leaves
    // nothing selected.
    CloseSelectedDevice();
    if (m_bInitialised)
        for (const SANE_Device* device : SaneDeviceList()) {
            if (std::strcmp(device->name, id) != 0)
                continue;
            const CScannerDeviceProperties properties = SaneProperties(device);
            m_strDevice = properties.m_strId;
            m_strDeviceTitle = properties.m_strName;
            // The opening is only posted, so true means that the device was found, not that it
            // could be opened.
            RequestOpenSession();
            emit m_signals.deviceRequested(CScannerSignals::OpenSession);
            emit m_signals.status("Openning session. Waiting for device answer.");
            // A newly selected device starts with file transfer into the scan folder, while
            // choosing the current one again returns earlier and keeps both values.
            m_nTransferMode = 0;
            m_downloads = QUrl::fromLocalFile(ScanFolder());
            return true;
        }
    emit m_signals.status("Device not found");
    return false;
}

void CScannerDeviceManagerPimplSane::RequestOpenSession() {
    // The task remembers its number. If this request takes 5 and another device is then chosen,
    // closing makes the counter 6 and the new request 7, so the first task sees 5 against 7 and
    // opens nothing.
    const int session = ++m_nSession;
    std::weak_ptr<CScannerDeviceManagerPimplSane*> alive = m_pAlive;
    // The device answers later, on the user-interface thread, as a platform's session answer would.
    NVQtPostTask([alive, session] {
        const std::shared_ptr<CScannerDeviceManagerPimplSane*> owner = alive.lock();
        if (!owner)
            return;
        CScannerDeviceManagerPimplSane& self = **owner;
        // An existing handle also ends the task, since opening again would overwrite it and leave
        // the first one unclosed.
        if (session != self.m_nSession.load() || self.m_strDevice.IsEmpty() || self.m_hDevice)
            return;
        SANE_Handle handle = nullptr;
        const SANE_Status status = sane_open(self.m_strDevice, &handle);
        if (status != SANE_STATUS_GOOD) {
            // The device stays chosen without a handle after a failure, so selecting the same id
            // again makes another attempt.
            const ScanError error = SaneError(status);
            self.m_pDelegate->OnOpenSession(&error);
            return;
        }
        // The handle is stored before anything is reported, so a receiver of ready can apply
        // settings straight away.
        self.m_hDevice = handle;
        self.m_pDelegate->OnOpenSession(nullptr);
        self.m_pDelegate->OnDeviceReady(self.m_strDevice, self.m_strDeviceTitle);
    });
}

void CScannerDeviceManagerPimplSane::CloseSelectedDevice() {
    // Later answers of this device are dropped.
    ++m_nSession;
    // Cancelling makes a pending sane_read come to an end; without it the join below could last
    // until the page is finished.
    if (m_hDevice)
        sane_cancel(m_hDevice);
    // The thread must have ended before sane_close, because it still uses the handle for reading
    // and for options.
    JoinScanThread();
    if (m_hDevice) {
        sane_close(m_hDevice);
        m_hDevice = nullptr;
    }
    m_strDevice.Empty();
    m_strDeviceTitle.Empty();
}

CString CScannerDeviceManagerPimplSane::GetSelectedDevice() {
    return m_strDevice;
}

bool CScannerDeviceManagerPimplSane::IsDeviceSelected() const {
    // A device whose session is still being opened does not count as selected, although
    // GetSelectedDevice already returns its id.
    return !m_strDevice.IsEmpty() && m_hDevice != nullptr;
}

void CScannerDeviceManagerPimplSane::JoinScanThread() {
    // Joining a thread that was not started or was joined before would throw. Starting a new scan
    // over one still joinable would end the program, which is why AcquireImage joins first.
    if (m_scanThread.joinable())
        m_scanThread.join();
}

QString CScannerDeviceManagerPimplSane::ScanFolder() {
    return QString::fromUtf8(GetDefaultUserDir(kTmpFolder).GetString());
}

// On success the folder exists and is empty, whatever stood at that path before.
bool CScannerDeviceManagerPimplSane::PrepareScanFolder(const QString& base, const QString& folder) {
    // Without a user directory the folder would be "/TmpScan" or a path relative to wherever the process runs.
    if (base.isEmpty() || !QDir::isAbsolutePath(base) || folder.isEmpty())
        return false;
    const QString path = QDir(base).filePath(folder);
    const QFileInfo info(path);
    // Links are tested first because exists and isDir look at the target: a broken link would seem
    // absent, and a link to a folder would have the target's contents removed.
    if (info.isSymLink()) {
        // Remove the link itself; what it points at is not ours.
        if (!QFile::remove(path))
            return false;
    } else if (info.exists()) {
        if (!info.isDir() ? !QFile::remove(path) : !QDir(path).removeRecursively())
            return false;
    }
    return QDir().mkpath(path);
}

bool CScannerDeviceManagerPimplSane::PrepareTmpDir() {
    const QString base = QString::fromUtf8(GetDefaultUserDir(CString()).GetString());
    return PrepareScanFolder(base, kTmpFolder);
}

IMGSTRUCT* CScannerDeviceManagerPimplSane::AcquireImage() {
    if (m_strDevice.IsEmpty())
        return nullptr;
    // An earlier scan thread may still write the page data and set the event, so it must end
    // before these are reset.
    JoinScanThread();
    m_imageData.Clear();
    m_event.Reset();
    m_bTransferFailed = false;
    // The file of the previous scan is deleted here, even when the missing session below then
    // stops the scan.
    PrepareTmpDir();
    if (!m_hDevice) {
        emit m_signals.status("Session is closed. Cannot perform scanning");
        return nullptr;
    }
    // Everything the scan thread reports into has been reset by now; a reset after the start could
    // erase its completion and leave the loop waiting.
    RequestScan();
    emit m_signals.status("Scanning...");
    bool cancel = false;
    for (;;) {
        // The wait ends early when the scan completes, and otherwise after kScanWaitMs, which is
        // therefore the interval between progress signals.
        const bool done = m_event.WaitFor(kScanWaitMs);
        if (done || cancel)
            break;
        // A directly connected receiver fills in cancel before this returns. After a cancel the
        // loop waits once more for the device to stop and then leaves, finished or not.
        emit m_signals.progress(false, static_cast<float>(m_dPercentDone.load()), cancel);
        if (cancel)
            sane_cancel(m_hDevice);
    }
    // A cancel counts even if the page arrived during that last wait; the page is then dropped.
    if (cancel || m_bTransferFailed) {
        m_event.WaitFor(kCancelGraceMs);
        // The join is what makes sure that the thread no longer touches the handle or the page
        // data once the caller has its null result.
        JoinScanThread();
        return nullptr;
    }
    JoinScanThread();
    emit m_signals.status("Scanning completed");
    // Completion alone does not prove a page: a file that could not be read or too few rows give a
    // null image here.
    QImage image = m_imageData.CreateImage();
    return image.isNull() ? nullptr : QImageToIMG(image);
}

void CScannerDeviceManagerPimplSane::RequestScan() {
    m_dPercentDone = 0.0;
    // The handle and the session number are passed as values, so the thread can tell later whether
    // its session is still the current one.
    m_scanThread = std::thread(&CScannerDeviceManagerPimplSane::RunScan, this, m_hDevice, m_nSession.load());
}

void CScannerDeviceManagerPimplSane::RunScan(void* handle, int generation) {
    // The device's side of one scan: it reads the page, delivers it and reports the completion last.
    const auto finish = [this, generation](const ScanError* error) {
        // After a session change nothing is signalled, but the event is still set so that
        // AcquireImage does not wait for ever.
        if (generation == m_nSession.load())
            m_pDelegate->OnScanComplete(error);
        else
            m_event.Notify();
    };
    SANE_Status status = sane_start(handle);
    SANE_Parameters params{};
    // SANE guarantees exact parameters only after sane_start, so they are read here and not
    // before.
    if (status == SANE_STATUS_GOOD)
        status = sane_get_parameters(handle, &params);
    // A page must come in one pass. Devices that send red, green and blue as separate frames are
    // refused.
    if (status == SANE_STATUS_GOOD && params.format != SANE_FRAME_GRAY && params.format != SANE_FRAME_RGB)
        status = SANE_STATUS_UNSUPPORTED;
    if (status != SANE_STATUS_GOOD) {
        sane_cancel(handle);
        const ScanError error = SaneError(status);
        finish(&error);
        return;
    }
    // SANE gives -1 lines when the height is not known beforehand; no total is then expected and
    // the percentage stays at 0. A grey page of 2480 bytes by 3508 lines gives 8699840.
    const int64_t expected = params.lines > 0 ? static_cast<int64_t>(params.bytes_per_line) * params.lines : -1;
    QByteArray bytes;
    // Memory is reserved only within the limit, so an oversized announcement does not cause a huge
    // allocation.
    if (expected > 0 && expected <= kMaxImgBitmapBytes)
        bytes.reserve(static_cast<qsizetype>(expected));
    std::vector<SANE_Byte> buffer(64 * 1024);
    for (;;) {
        SANE_Int length = 0;
        status = sane_read(handle, buffer.data(), static_cast<SANE_Int>(buffer.size()), &length);
        if (status != SANE_STATUS_GOOD)
            break;
        // The limit is tested before appending, as a page of unknown height has no other bound.
        if (bytes.size() + length > kMaxImgBitmapBytes) {
            status = SANE_STATUS_NO_MEM;
            break;
        }
        bytes.append(reinterpret_cast<const char*>(buffer.data()), length);
        // Half of 8699840 bytes gives 50. The cap covers a device that sends more than it
        // announced.
        if (expected > 0)
            m_dPercentDone = std::min(100.0, 100.0 * static_cast<double>(bytes.size()) / static_cast<double>(expected));
    }
    // SANE needs sane_cancel after a complete page as well, to bring the device back to idle
    // before another start.
    sane_cancel(handle);
    // End of file is the one good ending; a cancelled read arrives here with its own status and is
    // reported as a failed scan.
    if (status != SANE_STATUS_EOF) {
        const ScanError error = SaneError(status);
        finish(&error);
        return;
    }
    // The division drops an unfinished last row: 8699840 bytes at 2480 a line give 3508 lines.
    const int lines = params.bytes_per_line > 0 ? static_cast<int>(bytes.size() / params.bytes_per_line) : 0;
    if (generation == m_nSession.load()) {
        // The resolution is read back from the device, which may have settled on another value
        // than the one requested. Fixed-point options hold it times 65536, so 19660800 stands for
        // 300.
        SANE_Int dpi = 0;
        for (SANE_Int option = 1;; ++option) {
            const SANE_Option_Descriptor* descriptor = sane_get_option_descriptor(handle, option);
            if (!descriptor)
                break;
            if (descriptor->name && std::strcmp(descriptor->name, SANE_NAME_SCAN_RESOLUTION) == 0) {
                SANE_Word value = 0;
                if (sane_control_option(handle, option, SANE_ACTION_GET_VALUE, &value, nullptr) == SANE_STATUS_GOOD)
                    dpi = descriptor->type == SANE_TYPE_FIXED ? static_cast<SANE_Int>(SANE_UNFIX(value)) : value;
                break;
            }
        }
        m_imageData.m_dpi = dpi;
        if (m_nTransferMode == 0) {
            const QString path = QDir(m_downloads.toLocalFile()).filePath(QString(kDocumentName) + ".pnm");
            // If no file could be written, no URL is set, the page data stays empty and
            // AcquireImage returns null.
            if (lines > 0 && WriteScanFile(path, params, bytes, lines))
                m_pDelegate->OnScanToUrl(QUrl::fromLocalFile(path));
        } else if (lines > 0) {
            BandData band;
            band.fullWidth = params.pixels_per_line;
            // The announced height is kept even when fewer rows came: 3000 rows of 3508 then fail
            // the size check in CreateImage. Only an unknown height is replaced by the rows
            // received.
            band.fullHeight = params.lines > 0 ? params.lines : lines;
            band.pixelDataType = params.format == SANE_FRAME_RGB ? 2 : params.depth == 1 ? 0 : 1;
            // Colour comes as three bytes a pixel; the band's rows become the four-byte pixels of its format.
            if (band.pixelDataType == 2 && params.depth == 8) {
                band.bytesPerRow = params.pixels_per_line * 4;
                band.data.resize(static_cast<qsizetype>(band.bytesPerRow) * lines);
                for (int y = 0; y < lines; ++y)
                    for (int x = 0; x < params.pixels_per_line; ++x) {
                        // Each source row starts at a multiple of bytes_per_line, so padding at
                        // the end of a row is skipped.
                        const char* from =
                            bytes.constData() + static_cast<qsizetype>(y) * params.bytes_per_line + x * 3;
                        char* to = band.data.data() + static_cast<qsizetype>(y) * band.bytesPerRow + x * 4;
                        // The 32-bit format lies in memory as blue, green, red, filler on a
                        // little-endian machine, so the scanned bytes 10 20 30 become 30 20 10 FF.
                        to[0] = from[2];
                        to[1] = from[1];
                        to[2] = from[0];
                        to[3] = static_cast<char>(0xFF);
                    }
            } else {
                band.bytesPerRow = params.bytes_per_line;
                band.data = bytes;
            }
            m_pDelegate->OnScanToBandData(band);
        }
    }
    // This comes last: the event lets AcquireImage go on to the page data, so nothing may be
    // written to it afterwards.
    finish(nullptr);
}

bool CScannerDeviceManagerPimplSane::SetIntOption(const char* name, double value) {
    if (!m_hDevice)
        return false;
    const CSaneOption option = FindSettableOption(m_hDevice, name, false);
    const SANE_Option_Descriptor* descriptor = option.descriptor;
    if (!descriptor)
        return false;
    if (descriptor->constraint_type == SANE_CONSTRAINT_RANGE && descriptor->constraint.range) {
        const SANE_Range* range = descriptor->constraint.range;
        // The limits use the same number form as the option itself, so they are converted before
        // the comparison.
        const bool fixed = descriptor->type == SANE_TYPE_FIXED;
        const double low = fixed ? SANE_UNFIX(range->min) : range->min;
        const double high = fixed ? SANE_UNFIX(range->max) : range->max;
        // A far corner of 2540 on a device that ends at 215.9 becomes 215.9. Options limited by a
        // list of values are not adjusted here.
        value = std::clamp(value, low, high);
    }
    // Fixed-point words hold the value times 65536, so 215.9 is sent as 14149222; for whole-number
    // options the fraction is cut off.
    SANE_Word word = descriptor->type == SANE_TYPE_FIXED ? SANE_FIX(value) : static_cast<SANE_Word>(value);
    SANE_Int info = 0;
    return sane_control_option(m_hDevice, option.number, SANE_ACTION_SET_VALUE, &word, &info) == SANE_STATUS_GOOD;
}

bool CScannerDeviceManagerPimplSane::SetStringOption(const char* name, const char* value) {
    if (!m_hDevice)
        return false;
    const CSaneOption option = FindSettableOption(m_hDevice, name, true);
    if (!option.descriptor)
        return false;
    // The descriptor's size includes the closing zero, and SANE may write the accepted text back,
    // so the buffer has that full size. At least one byte keeps the subtraction below from
    // wrapping.
    std::vector<char> text(static_cast<size_t>(std::max<SANE_Int>(option.descriptor->size, 1)), '\0');
    // Longer text is cut and the last byte stays zero: with size 5, "Lineart" is sent as "Line".
    std::strncpy(text.data(), value, text.size() - 1);
    return sane_control_option(m_hDevice, option.number, SANE_ACTION_SET_VALUE, text.data(), nullptr) ==
           SANE_STATUS_GOOD;
}

// Looks at the first resolution option only. The result is empty without an open device, without
// such an option or without a list or range, and NearestScanResolution then returns the wanted
// value.
std::vector<int> CScannerDeviceManagerPimplSane::PreferredResolutions(int wanted) const {
    std::vector<int> values;
    for (SANE_Int option = 1; m_hDevice; ++option) {
        const SANE_Option_Descriptor* descriptor = sane_get_option_descriptor(m_hDevice, option);
        if (!descriptor)
            break;
        if (!descriptor->name || std::strcmp(descriptor->name, SANE_NAME_SCAN_RESOLUTION) != 0)
            continue;
        const bool fixed = descriptor->type == SANE_TYPE_FIXED;
        if (descriptor->constraint_type == SANE_CONSTRAINT_WORD_LIST && descriptor->constraint.word_list) {
            const SANE_Word* list = descriptor->constraint.word_list;
            // The first word of the list is its length, so 3, 75, 150, 300 yields the three
            // resolutions after it.
            for (SANE_Word i = 1; i <= list[0]; ++i)
                values.push_back(fixed ? static_cast<int>(SANE_UNFIX(list[i])) : list[i]);
        } else if (descriptor->constraint_type == SANE_CONSTRAINT_RANGE && descriptor->constraint.range) {
            // A range offers every step of it: the wanted value, kept inside the range.
            const SANE_Range* range = descriptor->constraint.range;
            const int low = fixed ? static_cast<int>(SANE_UNFIX(range->min)) : range->min;
            const int high = fixed ? static_cast<int>(SANE_UNFIX(range->max)) : range->max;
            // With a range of 50 to 1200, wanting 2400 gives 1200 as the single candidate, which
            // NearestScanResolution then has to take.
            values.push_back(std::clamp(wanted, low, high));
        }
        break;
    }
    return values;
}

void CScannerDeviceManagerPimplSane::ApplyCapabilities(const CScannerDeviceCapabilities& capabilities) {
    if (!m_hDevice)
        return;
    const char* modes[] = {SANE_VALUE_SCAN_MODE_LINEART, SANE_VALUE_SCAN_MODE_GRAY, SANE_VALUE_SCAN_MODE_COLOR};
    // The mode goes first because changing it may alter which other options a device offers. A
    // value outside 0 to 2 would index past the array, so it leaves the mode as it is.
    if (capabilities.m_pixelDataType >= 0 && capabilities.m_pixelDataType <= 2)
        SetStringOption(SANE_NAME_SCAN_MODE, modes[capabilities.m_pixelDataType]);
    // Line art has one bit a sample, so the depth setting is sent only for the other kinds.
    if (capabilities.m_pixelDataType != 0)
        SetIntOption(SANE_NAME_BIT_DEPTH, capabilities.m_bitDepth);
    const int wanted = static_cast<int>(capabilities.m_resolution);
    // The results of these setters are not examined: a device that lacks an option keeps its own
    // setting and the remaining ones are still applied.
    SetIntOption(SANE_NAME_SCAN_RESOLUTION, NearestScanResolution(PreferredResolutions(wanted), wanted));
    SetIntOption(SANE_NAME_THRESHOLD, static_cast<unsigned char>(static_cast<int>(capabilities.m_blackWhiteThreshold)));
    // The whole area the device offers: the origin, and a far corner that the device's range cuts to its size.
    SetIntOption(SANE_NAME_SCAN_TL_X, 0);
    SetIntOption(SANE_NAME_SCAN_TL_Y, 0);
    // SANE measures scan areas in millimetres; 100 inches make 2540, well beyond a page scanner's
    // glass, and the range check in SetIntOption brings it down.
    SetIntOption(SANE_NAME_SCAN_BR_X, 100 * 25.4);
    SetIntOption(SANE_NAME_SCAN_BR_Y, 100 * 25.4);
}

std::unique_ptr<CScannerDeviceManagerPimpl> CScannerDeviceManager::CreatePlatformBackEnd() {
    // The manager's source reaches SANE only through this function, which its default factory
    // calls.
    return std::make_unique<CScannerDeviceManagerPimplSane>();
}

} // namespace nv
