// Entry point of every test executable.
#include "tests/support/SettingTypeCheck.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImageReader>

// Every test binary carries the program's embedded icons and reads them with Qt's image plugins: without the SVG
// or the ICO/CUR reader (or the trees), every icon would silently be blank rather than any test failing.
TEST(TestBinary, SeesTheIconTreesAndTheImageReadersOfThePictures) {
    const QList<QByteArray> formats = QImageReader::supportedImageFormats();
    EXPECT_TRUE(formats.contains("svg")) << "Qt's SVG image plugin (Debian libqt6svg6) is missing";
    EXPECT_TRUE(formats.contains("cur")) << "Qt's ICO/CUR image plugin is missing";
    EXPECT_TRUE(QDir(":/icons/toolbars/input_output").exists()) << "the embedded icon tree is missing";
}

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Death tests fork; the threadsafe style re-executes the binary, which is what Qt and the sanitizers want.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    nvtest::InstallSettingTypeCheck();
    return RUN_ALL_TESTS();
}
