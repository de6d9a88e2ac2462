// Where the pictures of a screenshot run go: a test names a picture and it lands as a PNG in the folder that
// NV_SCREENSHOT_DIR names. Tests that take pictures skip or do nothing when it names none.
#pragma once

#include <QDir>
#include <QString>

#include <cstdlib>

namespace nvtest {

inline bool ScreenshotsWanted() {
    return std::getenv("NV_SCREENSHOT_DIR") != nullptr;
}

// The file of the picture called name.
inline QString ScreenshotPath(const QString& name) {
    return QDir(qEnvironmentVariable("NV_SCREENSHOT_DIR")).filePath(name + ".png");
}

// The file of the picture called name in the appearance of the run (NV_APPEARANCE, "light" when unset), so that
// the runs of both appearances keep their pictures side by side.
inline QString AppearanceScreenshotPath(const QString& name) {
    return ScreenshotPath(name + "_" + qEnvironmentVariable("NV_APPEARANCE", "light"));
}

} // namespace nvtest
