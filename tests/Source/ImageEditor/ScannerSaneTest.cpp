// The SANE back end: SANE's own test device through a private configuration (its list, the session's texts and
// signals, a scan through the scan folder), no configuration giving an empty list, the page assembled from bands,
// and the scan folder made safely.
#include "Source/ImageEditor/Scanning/ScannerDeviceManagerPimplSane.h"
#include "tests/support/QtApp.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TaskFilterScope.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <string>
#include <vector>

namespace scanner_sane_test {

using namespace nv;
using namespace nvtest;

// What the back end said, in order.
struct Heard {
    std::vector<std::string> events;
    void Listen(CScannerSignals* source) {
        QObject::connect(source, &CScannerSignals::status,
                         [this](const CString& text) { events.push_back("status " + std::string(text)); });
        QObject::connect(source, &CScannerSignals::ready, [this] { events.push_back("ready"); });
        QObject::connect(source, &CScannerSignals::unready, [this] { events.push_back("unready"); });
        QObject::connect(source, &CScannerSignals::deviceRequested, [this](CScannerSignals::Request request) {
            events.push_back("requested " + std::to_string(static_cast<int>(request)));
        });
        QObject::connect(source, &CScannerSignals::deviceAnswered, [this](CScannerSignals::Request request) {
            events.push_back("answered " + std::to_string(static_cast<int>(request)));
        });
    }
};

void TurnEventLoop(int milliseconds) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// SANE unloads its test back end at sane_exit; kept loaded, what that back end keeps for itself stays nameable for
// the leak checker's suppressions.
void KeepSaneTestBackEndLoaded() {
    static const bool kept = [] {
        for (const char* path : {"/usr/lib/x86_64-linux-gnu/sane/libsane-test.so.1", "/usr/lib/sane/libsane-test.so.1"})
            if (dlopen(path, RTLD_NOW | RTLD_NODELETE))
                return true;
        return false;
    }();
    (void)kept;
}

// A private SANE configuration and user directory for one test. SANE takes its configuration folder from the
// environment once per process and looks there at every later initialisation, so every test of the process uses
// one folder: a test that came first with a folder of its own (without the test back end) left the later ones
// without any device. Each test writes its back-end list there, or removes it.
class SaneFolders {
public:
    explicit SaneFolders(const char* dllConf) {
        KeepSaneTestBackEndLoaded();
        QFile conf(Config().path() + "/dll.conf");
        if (dllConf) {
            conf.open(QIODevice::WriteOnly | QIODevice::Truncate);
            conf.write(dllConf);
        } else {
            conf.remove();
        }
    }
    static const QTemporaryDir& Config() {
        static const QTemporaryDir s_config;
        return s_config;
    }
    QTemporaryDir data;
    CScopedEnv saneConfig{"SANE_CONFIG_DIR", Config().path().toUtf8().constData()};
    CScopedEnv userData{"XDG_DATA_HOME", data.path().toUtf8().constData()};
};

TEST(ScannerSaneTest, TheTestDeviceIsListedSelectedAndScannedThroughTheScanFolder) {
    EnsureApplication();
    CTaskFilterScope tasks;
    SaneFolders folders("test\n");
    CScannerDeviceManagerPimplSane backEnd;
    ASSERT_TRUE(backEnd.IsAvailable());
    const std::vector<CScannerDeviceProperties> devices = backEnd.GetDevices();
    ASSERT_GE(devices.size(), 2u);
    EXPECT_EQ(devices[0].m_strId, "test:0");
    EXPECT_EQ(devices[1].m_strId, "test:1");
    EXPECT_FALSE(devices[0].m_strName.IsEmpty());
    EXPECT_EQ(devices[0].m_strLocation, "virtual device");

    Heard heard;
    heard.Listen(backEnd.GetSignals());
    EXPECT_FALSE(backEnd.SelectDevice("nosuch:0"));
    EXPECT_EQ(heard.events, (std::vector<std::string>{"unready", "status Device not found"}));
    heard.events.clear();

    ASSERT_TRUE(backEnd.SelectDevice("test:0"));
    EXPECT_EQ(heard.events, (std::vector<std::string>{"unready", "requested 0",
                                                      "status Openning session. Waiting for device answer."}));
    EXPECT_FALSE(backEnd.IsDeviceSelected());
    EXPECT_EQ(backEnd.DownloadsDirectory(), QUrl::fromLocalFile(CScannerDeviceManagerPimplSane::ScanFolder()));
    TurnEventLoop(200);
    EXPECT_TRUE(backEnd.IsDeviceSelected());
    EXPECT_TRUE(backEnd.IsTransferReady());
    const std::vector<std::string> answered = {"unready",
                                               "requested 0",
                                               "status Openning session. Waiting for device answer.",
                                               "answered 0",
                                               "status Session was opened",
                                               "status Device is ready",
                                               "ready"};
    EXPECT_EQ(heard.events, answered);
    // The device already open answers at once.
    heard.events.clear();
    ASSERT_TRUE(backEnd.SelectDevice("test:0"));
    EXPECT_EQ(heard.events, (std::vector<std::string>{"unready", "ready"}));

    CScannerDeviceCapabilities capabilities;
    capabilities.m_pixelDataType = 1;
    capabilities.m_bitDepth = 8;
    capabilities.m_resolution = 50;
    backEnd.ApplyCapabilities(capabilities);

    // Whatever the last scan left in the folder goes before the next.
    const QString folder = CScannerDeviceManagerPimplSane::ScanFolder();
    QDir().mkpath(folder);
    QFile leftover(folder + "/old.pnm");
    ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
    leftover.close();
    heard.events.clear();
    IMGSTRUCT* page = backEnd.AcquireImage();
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(QFile::exists(folder + "/old.pnm"));
    EXPECT_TRUE(QFile::exists(folder + "/Notavia4Scan.pnm"));
    EXPECT_GT(GetWidth(page), 0);
    EXPECT_EQ(GetImgBitCount(page), 8);
    EXPECT_EQ(GetXres(page), 50);
    FreeImg(page);
    ASSERT_GE(heard.events.size(), 2u);
    EXPECT_EQ(heard.events.front(), "status Scanning...");
    EXPECT_EQ(heard.events.back(), "status Scanning completed");
    EXPECT_FALSE(backEnd.WasTransferCancelled());

    // In bands of memory the page arrives the same.
    backEnd.SetTransferMode(1);
    page = backEnd.AcquireImage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(GetImgBitCount(page), 8);
    FreeImg(page);

    backEnd.CloseSelectedDevice();
    EXPECT_FALSE(backEnd.IsDeviceSelected());
    EXPECT_EQ(backEnd.AcquireImage(), nullptr);
}

TEST(ScannerSaneTest, NoConfigurationGivesAnEmptyListWithoutComplaint) {
    EnsureApplication();
    CTaskFilterScope tasks;
    SaneFolders folders(nullptr);
    CScannerDeviceManagerPimplSane backEnd;
    EXPECT_TRUE(backEnd.GetDevices().empty());
    Heard heard;
    heard.Listen(backEnd.GetSignals());
    EXPECT_FALSE(backEnd.SelectDevice("test:0"));
    EXPECT_EQ(heard.events.back(), "status Device not found");
}

TEST(ScannerSaneTest, BandsThatDoNotHoldEveryRowGiveNoPage) {
    CScannerDeviceManagerPimplSane::ImageData data;
    data.m_width = 10;
    data.m_height = 4;
    data.m_bytesPerRow = 12;
    data.m_pixelDataType = 1;
    struct Case {
        const char* name;
        int bytes;
        int width;
        int bytesPerRow;
        bool page;
    };
    const Case cases[] = {
        {"every row", 48, 10, 12, true},       {"short by a byte", 47, 10, 12, false},
        {"nothing arrived", 0, 10, 12, false}, {"rows narrower than the width", 48, 13, 12, false},
        {"no rows", 48, 10, 0, false},
    };
    for (const Case& c : cases) {
        data.m_bytes = QByteArray(c.bytes, '\x7F');
        data.m_width = c.width;
        data.m_bytesPerRow = c.bytesPerRow;
        const QImage image = data.CreateImage();
        EXPECT_EQ(!image.isNull(), c.page) << c.name;
        if (c.page) {
            EXPECT_EQ(image.width(), 10);
            EXPECT_EQ(image.pixelColor(3, 3).red(), 0x7F);
        }
    }
    // A file the reader cannot read, and a URL that is no local file, give none either.
    data.m_url = QUrl::fromLocalFile("/nonexistent/Notavia4Scan.pnm");
    EXPECT_TRUE(data.CreateImage().isNull());
    data.m_url = QUrl("http://localhost/page.png");
    EXPECT_TRUE(data.CreateImage().isNull());
}

TEST(ScannerSaneTest, TheScanFolderIsMadeSafely) {
    QTemporaryDir base;
    QTemporaryDir elsewhere;
    QFile keep(elsewhere.path() + "/keep.txt");
    ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
    keep.close();
    // No base: never "/TmpScan" or a folder relative to the working directory.
    EXPECT_FALSE(CScannerDeviceManagerPimplSane::PrepareScanFolder("", "TmpScan"));
    EXPECT_FALSE(CScannerDeviceManagerPimplSane::PrepareScanFolder("relative", "TmpScan"));
    // A link in its place is removed, what it points at kept.
    ASSERT_TRUE(QFile::link(elsewhere.path(), base.path() + "/TmpScan"));
    ASSERT_TRUE(CScannerDeviceManagerPimplSane::PrepareScanFolder(base.path(), "TmpScan"));
    EXPECT_TRUE(QFile::exists(elsewhere.path() + "/keep.txt"));
    const QFileInfo made(base.path() + "/TmpScan");
    EXPECT_TRUE(made.isDir());
    EXPECT_FALSE(made.isSymLink());
    // A folder with files inside is emptied, a link inside it removed without following it.
    QFile inside(base.path() + "/TmpScan/page.pnm");
    ASSERT_TRUE(inside.open(QIODevice::WriteOnly));
    inside.close();
    ASSERT_TRUE(QFile::link(elsewhere.path(), base.path() + "/TmpScan/link"));
    ASSERT_TRUE(CScannerDeviceManagerPimplSane::PrepareScanFolder(base.path(), "TmpScan"));
    EXPECT_TRUE(QDir(base.path() + "/TmpScan").isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System));
    EXPECT_TRUE(QFile::exists(elsewhere.path() + "/keep.txt"));
}

} // namespace scanner_sane_test
