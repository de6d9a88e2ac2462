/*
 * Makes the recorder Qt's handler for three URL schemes while it lives.
 */
#include "tests/support/UrlRecorder.h"

#include <QDesktopServices>

namespace nvtest {

namespace {
constexpr const char* kRecordedSchemes[] = {"https", "http", "file"};
}

CUrlRecorder::CUrlRecorder() {
    // Qt finds Open by its name, so the method must stay invokable.
    for (const char* scheme : kRecordedSchemes)
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "Open");
}

CUrlRecorder::~CUrlRecorder() {
    for (const char* scheme : kRecordedSchemes)
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
}

} // namespace nvtest
