// Entry point of every test executable.
#include "tests/support/SettingTypeCheck.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QImageReader>
#include <QThread>

// Every test binary carries the program's embedded icons and reads them with Qt's image plugins: without the SVG
// or the ICO/CUR reader (or the trees), every icon would silently be blank rather than any test failing.
TEST(TestBinary, SeesTheIconTreesAndTheImageReadersOfThePictures) {
    const QList<QByteArray> formats = QImageReader::supportedImageFormats();
    EXPECT_TRUE(formats.contains("svg")) << "Qt's SVG image plugin (Debian libqt6svg6) is missing";
    EXPECT_TRUE(formats.contains("cur")) << "Qt's ICO/CUR image plugin is missing";
    EXPECT_TRUE(QDir(":/icons/toolbars/input_output").exists()) << "the embedded icon tree is missing";
}

namespace test_main {

// Qt carries out a deleteLater() made outside an event loop only once some later loop runs, which was often a
// later test's: a dialog that a fixture destroyed stayed shown and active meanwhile and became the parent of that
// test's message box (and deleted the box along with itself), and a window's deferred end reached back to objects
// of the test that had gone. The deletions a test leaves pending therefore happen as it ends.
class CPendingDeletions : public ::testing::EmptyTestEventListener {
public:
    void OnTestEnd(const ::testing::TestInfo&) override {
        const QCoreApplication* app = QCoreApplication::instance();
        if (app && app->thread() == QThread::currentThread())
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

} // namespace test_main

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new test_main::CPendingDeletions);
    // Death tests fork; the threadsafe style re-executes the binary, which is what Qt and the sanitizers want.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    nvtest::InstallSettingTypeCheck();
    return RUN_ALL_TESTS();
}
