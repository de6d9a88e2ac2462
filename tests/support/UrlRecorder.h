// Catches what the program hands to the desktop to open (web pages, files) instead of starting a browser or a
// viewer: while the object lives, QDesktopServices::openUrl of an https, http or file URL lands in urls.
#pragma once

#include <QList>
#include <QObject>
#include <QUrl>

namespace nvtest {

class CUrlRecorder : public QObject {
    Q_OBJECT
public:
    CUrlRecorder();
    ~CUrlRecorder() override;
    CUrlRecorder(const CUrlRecorder&) = delete;
    CUrlRecorder& operator=(const CUrlRecorder&) = delete;

    Q_INVOKABLE void Open(const QUrl& url) { urls.push_back(url); }

    QList<QUrl> urls;
};

} // namespace nvtest
