/*
 * Reads and writes whole template files as raw bytes and builds their path in the user's folder.
 */
#include "Source/UI/Dialogs/TemplateFileText.h"

#include "Source/Mac/MacMFC/PathUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace nv {

// A null path is treated as an empty one. An unreadable file and an empty file both give an empty
// string.
std::string ReadTemplateFile(const char* pszPath) {
    QFile file(QString::fromUtf8(pszPath ? pszPath : ""));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

bool WriteTemplateFile(const std::string& path, const std::string& bytes) {
    const QString name = QString::fromUtf8(path.c_str());
    QDir().mkpath(QFileInfo(name).path());
    // QSaveFile writes to a temporary file and replaces the target in commit(), so a short write
    // leaves the old file intact.
    QSaveFile file(name);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size())) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

std::string UserTemplatePath(const char* fileName) {
    return std::string(GetDefaultUserDir(fileName).GetString());
}

} // namespace nv
