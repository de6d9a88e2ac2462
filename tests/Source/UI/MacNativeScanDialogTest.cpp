// The scan window: the settings hint at each opening until its box is ticked, pages collected from memory scans
// with the counter, a page that does not decode refused with a message, file scans keeping the last path, reports
// after closing dropped, and the device list of the scanner manager.
#include "Source/ImageEditor/Scanning/Native/MacNativeScanDialog.h"
#include "Source/ImageEditor/Scanning/ScannerDeviceManager.h"
#include "Source/Mac/MacMFC/Threads/ProgressInterface.h"
#include "tests/support/FakeScannerBackEnd.h"
#include "tests/support/HiddenSettingsScope.h"
#include "tests/support/ModalAnswerer.h"
#include "tests/support/QtApp.h"
#include "tests/support/TaskFilterScope.h"

#include <QBuffer>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace mac_native_scan_dialog_test {

using namespace nv;
using namespace nvtest;

// Makes a page of one even grey and returns it as the bytes of a PNG file, written straight into
// memory. Callers tell their pages apart by the width.
QByteArray PngPage(int width, int height) {
    QImage image(width, height, QImage::Format_Grayscale8);
    image.fill(200);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The hint box: ticks its check box when asked, then presses the button.
std::function<void(QWidget*)> AnswerHint(bool tick, QDialogButtonBox::StandardButton button, QString* text) {
    // The values are copied into the handler, which runs after this function has returned. The
    // text pointer is copied as a pointer, so the string it names must live until the box has been
    // answered.
    return [=](QWidget* widget) {
        auto* dialog = qobject_cast<QDialog*>(widget);
        ASSERT_NE(dialog, nullptr);
        // Makes sure that it is the hint that is being answered and not the scan window, which
        // also has a buttonBox.
        ASSERT_EQ(dialog->objectName(), "CCheckedMessageBox");
        // The caption is optional: a caller that passes null gets none.
        if (text)
            *text = dialog->windowTitle();
        if (tick)
            dialog->findChild<QCheckBox*>("checkBox1")->setChecked(true);
        // The button comes last because pressing it closes the box, and the tick has to be set by
        // then.
        dialog->findChild<QDialogButtonBox*>("buttonBox")->button(button)->click();
    };
}

// Puts a fake scanner back end behind the shared device manager for the length of one test.
struct ScanDialogTest : ::testing::Test {
    void SetUp() override {
        EnsureApplication();
        // The device list and the factory are set before Create, so that the manager is created
        // with the fake and its two devices already in place. The two differ only in their ids.
        CFakeScannerBackEnd::InitialDevices() = {{"test:0", "Noname frontend-tester", "virtual device"},
                                                 {"test:1", "Noname frontend-tester", "virtual device"}};
        previous = CScannerDeviceManager::SetBackEndFactory(&CFakeScannerBackEnd::Make);
        CScannerDeviceManager::Get().Create();
    }
    void TearDown() override {
        // The manager and the fake's device list are shared by the whole process, so the earlier
        // factory is put back, the manager released and the list emptied for the next test.
        CScannerDeviceManager::SetBackEndFactory(previous);
        CScannerDeviceManager::Get().Release();
        CFakeScannerBackEnd::InitialDevices().clear();
    }
    CTaskFilterScope tasks;
    CScannerDeviceManager::BackEndFactory previous = nullptr;
};

TEST_F(ScanDialogTest, TheHintShowsAtEachOpeningUntilItsBoxIsTicked) {
    HiddenSettingsScope settings({}, {{CMacNativeScanDialog::kHintSetting, true}});
    struct Opening {
        bool tick;
        QDialogButtonBox::StandardButton button;
        bool hintShown;
        bool settingAfter;
    };
    // The rows build on each other, since all three openings use the same settings. The first
    // leaves the box unticked and the hint stays on. The second ticks it and presses Cancel, and
    // the tick still counts. The third therefore shows no hint.
    const Opening openings[] = {
        {false, QDialogButtonBox::Ok, true, true},
        {true, QDialogButtonBox::Cancel, true, false},
        {false, QDialogButtonBox::Ok, false, false},
    };
    for (const Opening& o : openings) {
        ModalAnswerer answerer;
        QString caption;
        // The hint comes before the scan window, so its handler is queued first. When no hint is
        // expected none is queued, and the caption stays empty.
        if (o.hintShown)
            answerer.Handle(AnswerHint(o.tick, o.button, &caption));
        answerer.Handle([](QWidget* widget) {
            widget->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Cancel)->click();
        });
        CMacNativeScanDialog dialog(nullptr);
        dialog.DoModal();
        EXPECT_EQ(answerer.UnexpectedCount(), 0);
        EXPECT_EQ(caption, o.hintShown ? "Apple Image Capture Settings" : "");
        EXPECT_EQ(settings.Owner().GetHiddenPropertyValue_bool(CMacNativeScanDialog::kHintSetting), o.settingAfter);
    }
}

TEST_F(ScanDialogTest, MemoryScansCollectPagesAndAnUndecodableOneIsRefused) {
    // With the hint switched off, the scan window is the first dialog that the answerer meets.
    HiddenSettingsScope settings({}, {{CMacNativeScanDialog::kHintSetting, false}});
    ModalAnswerer answerer;
    CMacNativeScanDialog dialog(nullptr);
    QString counter;
    bool counterVisible = false;
    answerer.Handle([&](QWidget* widget) {
        // This pointer is a local of the handler and is gone when the timer fires, so the timer's
        // function takes a copy. The other captures refer to locals of the test, which live until
        // DoModal has returned.
        auto* qt = qobject_cast<QDialog*>(widget);
        ASSERT_NE(qt, nullptr);
        // The message box runs from the dialog's own loop, where the answerer sees it.
        QTimer::singleShot(0, qt, [&, qt] {
            CMacNativeScanProxy* proxy = dialog.GetProxy();
            // In this mode a page arrives as image bytes, so the reports below carry an empty URL.
            // The pages are 60, 61 and 62 wide.
            proxy->SetTransferType(CMacNativeScanProxy::MemoryBased);
            for (int i = 0; i < 3; ++i)
                proxy->OnScannerScanToUrl(QUrl(), PngPage(60 + i, 40), nullptr);
            // Queued before the bad page is reported, because the report itself brings up the
            // message box.
            answerer.Answer(QMessageBox::Ok);
            proxy->OnScannerScanToUrl(QUrl(), QByteArray("not an image"), nullptr);
            // Read after the refused page: the counter must still show the three good ones.
            counter = qt->findChild<QLineEdit*>("nPagesEdit")->text();
            counterVisible = !qt->findChild<QLineEdit*>("nPagesEdit")->isHidden();
            qt->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok)->click();
            // After Finish the views' reports are dropped.
            proxy->OnScannerScanToUrl(QUrl(), PngPage(10, 10), nullptr);
        });
    });
    // DoModal returns 1 for OK and 2 for Cancel.
    EXPECT_EQ(dialog.DoModal(), 1);
    // The counter's visibility follows the transfer the dialog was made with (file-based here).
    EXPECT_FALSE(counterVisible);
    // Neither the refused page nor the one reported after Finish may be counted. A wrong number
    // stops the test here, before the third page is indexed; its width of 62 shows that the order
    // was kept.
    ASSERT_EQ(dialog.GetImagePages().size(), 3u);
    EXPECT_EQ(counter, "3");
    EXPECT_EQ(dialog.GetImagePages()[2].GetWidth(), 62);
    // The first entry is the scan window, the second the message box.
    ASSERT_EQ(answerer.Seen().size(), 2u);
    EXPECT_TRUE(answerer.Seen()[1].isMessageBox);
    EXPECT_EQ(answerer.Seen()[1].text, "Scanned image is not valid.\nTry to scan again");
    EXPECT_EQ(answerer.Seen()[1].icon, QMessageBox::Critical);
    EXPECT_EQ(answerer.UnexpectedCount(), 0);
}

TEST_F(ScanDialogTest, FileScansKeepOnlyTheLastPathAndNoCounter) {
    HiddenSettingsScope settings({}, {{CMacNativeScanDialog::kHintSetting, false}});
    ModalAnswerer answerer;
    CMacNativeScanDialog dialog(nullptr);
    QString counter, okText;
    bool counterShown = true;
    answerer.Handle([&](QWidget* widget) {
        auto* qt = qobject_cast<QDialog*>(widget);
        ASSERT_NE(qt, nullptr);
        CMacNativeScanProxy* proxy = dialog.GetProxy();
        // In this mode only the path matters, so the image bytes stay empty and no file has to
        // exist under these names.
        proxy->OnScannerScanToUrl(QUrl::fromLocalFile("/tmp/TmpScan/first.bmp"), QByteArray(), nullptr);
        proxy->OnScannerScanToUrl(QUrl::fromLocalFile("/tmp/TmpScan/second.bmp"), QByteArray(), nullptr);
        // A URL that is no local file is dropped.
        proxy->OnScannerScanToUrl(QUrl("http://localhost/third.bmp"), QByteArray(), nullptr);
        counter = qt->findChild<QLineEdit*>("nPagesEdit")->text();
        // isHidden asks whether the field itself was hidden, whatever the state of the window
        // around it.
        counterShown = !qt->findChild<QLineEdit*>("nPagesEdit")->isHidden();
        okText = qt->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok)->text();
        qt->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Cancel)->click();
    });
    // The window is left with Cancel, and the last reported path can still be read afterwards.
    EXPECT_EQ(dialog.DoModal(), 2);
    EXPECT_TRUE(dialog.IsFileBasedTransfer());
    EXPECT_EQ(dialog.GetImageFilePath(), "/tmp/TmpScan/second.bmp");
    EXPECT_TRUE(dialog.GetImagePages().empty());
    // Files are not counted, so the counter stays at 0 although two were reported.
    EXPECT_EQ(counter, "0");
    EXPECT_FALSE(counterShown);
    EXPECT_EQ(okText, "Finish");
}

TEST_F(ScanDialogTest, TheDeviceListShowsTheManagersScannersAndAScanAddsAPage) {
    HiddenSettingsScope settings({}, {{CMacNativeScanDialog::kHintSetting, false}});
    ModalAnswerer answerer;
    CMacNativeScanDialog dialog(nullptr);
    int listed = 0;
    answerer.Handle([&](QWidget* widget) {
        auto* qt = qobject_cast<QDialog*>(widget);
        ASSERT_NE(qt, nullptr);
        auto* list = qt->findChild<QListWidget*>("deviceList");
        ASSERT_NE(list, nullptr);
        QElapsedTimer timer;
        timer.start();
        // The list may be filled only while events are processed, so they are run in short turns
        // until both devices are there or three seconds have passed.
        while (list->count() < 2 && timer.elapsed() < 3000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        listed = list->count();
        CMacNativeScanProxy* proxy = dialog.GetProxy();
        proxy->SetTransferType(CMacNativeScanProxy::MemoryBased);
        list->setCurrentRow(0);
        // The flag is static and shared with the rest of the process, so its old value is kept and
        // put back. The scan has to be done when the click returns, because the window is closed
        // right after it.
        const bool old = CProgressInterface::sWorkSyncAndDontShowProgress;
        CProgressInterface::sWorkSyncAndDontShowProgress = true;
        qt->findChild<QPushButton*>("scanButton")->click();
        CProgressInterface::sWorkSyncAndDontShowProgress = old;
        qt->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok)->click();
    });
    EXPECT_EQ(dialog.DoModal(), 1);
    EXPECT_EQ(listed, 2);
    // Row 0 was chosen in the list, and the manager must now name the id of the first device.
    EXPECT_EQ(CScannerDeviceManager::Get().GetSelectedDevice(), "test:0");
    ASSERT_EQ(dialog.GetImagePages().size(), 1u);
    // This page comes from the fake back end, not from PngPage, and is 40 wide.
    EXPECT_EQ(dialog.GetImagePages()[0].GetWidth(), 40);
    EXPECT_EQ(answerer.UnexpectedCount(), 0);
}

} // namespace mac_native_scan_dialog_test
