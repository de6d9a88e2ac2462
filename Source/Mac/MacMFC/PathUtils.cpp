/*
 * Locates folders, cuts paths into pieces, walks folder trees and wraps a few font and desktop
 * services, as free functions that keep no state between calls. Folder getters that accept a
 * sub-folder mostly take their base from AppPaths and join it through WithSub, so the joining rule
 * sits in one place; GetDefaultDir appends plain text instead. ListFiles prepares the set of
 * visited folders and leaves the walk itself to ListFilesOnce.
 */
#include "Source/Mac/MacMFC/PathUtils.h"

#include "Source/Mac/MacMFC/GDI/GdiTypes.h"

#include "Source/Mac/MacMFC/Arrays.h"
#include "Source/Mac/MacMFC/WinApi/FileSystem.h"
#include "Source/Mac/MacMFC/WinApi/FindFile.h"
#include "Source/Mac/MacMFC/WinApi/Modules.h"
#include "Source/Mac/MacMFC/WinApi/TempFiles.h"
#include "Source/Mac/MacOthers/System/AppPaths.h"
#include "base/logging.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QUrl>

#include <set>
#include <string>

namespace nv {

namespace {

CString WithSub(const QString& base, const CString& sub) {
    return CString(AppPaths::Join(base, QString(sub)));
}

// Lists one folder and, with recurse, calls itself for the sub-folders. The set holds canonical
// paths and is shared by the whole walk, so two links to one folder list its files once. The
// search handle of each level stays open while deeper levels are read.
void ListFilesOnce(const std::string& folder, CStringArray& files, bool recurse, std::set<QString>& visited) {
    const std::string pattern = folder + "/*.*";
    WIN32_FIND_DATAA data;
    void* search = FindFirstFile(pattern.c_str(), &data);
    if (search == INVALID_HANDLE_VALUE)
        return;
    const std::string root = !folder.empty() && folder.back() == '/' ? folder : folder + "/";
    do {
        const std::string path = root + data.cFileName;
        const QFileInfo info(QString::fromStdString(path));
        // QFileInfo follows links here, so a link to a folder is treated as a folder and not added
        // as a file.
        if (!info.isDir()) {
            files.Add(CString(path));
        } else if (recurse) {
            // A link back up the tree would otherwise be followed until the stack runs out.
            if (visited.insert(info.canonicalFilePath()).second)
                ListFilesOnce(path, files, recurse, visited);
        }
    } while (FindNextFile(search, &data));
    FindClose(search);
}

} // namespace

CString GetDefaultUserDir(CString sub) {
    return WithSub(AppPaths::UserDataDir(), sub);
}

CString GetDocumentsDir(DocumentDirType type) {
    QStandardPaths::StandardLocation location;
    switch (type) {
    case kPicturesDir:
        location = QStandardPaths::PicturesLocation;
        break;
    case kMusicDir:
        location = QStandardPaths::MusicLocation;
        break;
    case kHomeDir:
        location = QStandardPaths::HomeLocation;
        break;
    default:
        location = QStandardPaths::DocumentsLocation;
        break;
    }
    return CString(AppPaths::StandardDir(location));
}

CString GetDocumentsDir(const CString& sub, DocumentDirType type) {
    return WithSub(QString(GetDocumentsDir(type)), sub);
}

CString GetExecutableDir() {
    return CString(AppPaths::ExecutableDir());
}

CString GetExecutableDir(const CString& sub) {
    return WithSub(AppPaths::ExecutableDir(), sub);
}

CString GetResourceDir() {
    return CString(AppPaths::ResourceDir());
}

CString GetDefaultDir(CString sub) {
    char module[kMaxPath];
    GetModuleFileName(nullptr, module, sizeof(module));
    // The slash is kept because sub is appended as plain text: "/a/b/app" and "x" give "/a/b/x".
    return FileFolder(CString(module), 1) + sub;
}

CString GetCurrentDir() {
    return CString(QDir::currentPath());
}

CString TempFilePath(const CString& ext) {
    const QString folder = AppPaths::TempDir();
    if (folder.isEmpty())
        return CString();
    return CString(CreateTempFileWithExtension(folder.toStdString(), ext.GetString(), ext.GetString()));
}

int CreateDirectoryRecursively(const CString& path) {
    // For "/a/b" this tries "", then "/a", and the last call makes "/a/b". Results inside the loop
    // are dropped, since leading folders may exist already, so a failure there shows only through
    // the final call. Backslashes separate folders here, while FileFolder and FileName split at
    // "/" alone.
    for (int i = 0; i < path.GetLength(); ++i) {
        if (path[i] == '/' || path[i] == '\\')
            CreateDirectoryA(path.Left(i).GetString(), nullptr);
    }
    return CreateDirectoryA(path.GetString(), nullptr);
}

bool BrowseFolder(unsigned, CString&) {
    return false;
}

// "/a/b" gives "/a/" or "/a". Without keepSlash, "/b" gives an empty string, which a caller cannot
// tell from a path that has no slash.
CString FileFolder(CString path, int keepSlash) {
    const int slash = path.ReverseFind('/');
    if (slash < 0)
        return CString();
    return path.Left(keepSlash ? slash + 1 : slash);
}

// A path ending in "/" has an empty file name.
CString FileName(CString path) {
    const int slash = path.ReverseFind('/');
    return slash < 0 ? path : path.Mid(slash + 1);
}

// Cuts at the first dot while Extension cuts at the last, so the two need not add up to the name:
// "song.final.mid" gives "song" and ".mid". A name such as ".cfg" has an empty stem.
CString Stem(const CString& path) {
    const CString name = FileName(path);
    const int dot = name.Find('.');
    return dot < 0 ? name : name.Left(dot);
}

// Expects a bare name. Given "dir.d/file" it finds the folder's dot and answers ".d/file", so pass
// a path through FileName first.
CString Extension(const CString& name) {
    if (name == "." || name == "..")
        return CString();
    const int dot = name.ReverseFind('.');
    return dot < 0 ? CString() : name.Mid(dot);
}

CString convUTF8toASCII(const CString& text) {
    return text;
}

void ListFiles(const char* folder, CStringArray& files, bool recurse) {
    if (!folder)
        return;
    std::set<QString> visited;
    // The starting folder counts as visited from the outset; otherwise a link inside the tree that
    // leads back to it would list its files twice.
    visited.insert(QFileInfo(QString::fromUtf8(folder)).canonicalFilePath());
    ListFilesOnce(folder, files, recurse, visited);
}

void FontFill(std::list<CString>& fonts) {
    // Cleared before the application check, so that without a GUI application the caller gets an
    // empty list and not its old content.
    fonts.clear();
    // The font database needs the GUI application; without one there are no families to offer.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        for (const QString& family : QFontDatabase::families(QFontDatabase::Latin))
            fonts.push_back(CString(family));
    }
    fonts.sort([](const CString& a, const CString& b) { return a < b; });
}

int EnumFontFamExProc(tagENUMLOGFONTEXA* lpelfe, tagNEWTEXTMETRICEXA*, unsigned, long long lParam) {
    auto* pFonts = reinterpret_cast<std::list<CString>*>(lParam);
    // A missing record or list is skipped, yet the answer is still 1, so one bad entry does not
    // end the enumeration.
    if (!lpelfe || !pFonts)
        return 1;
    const char* face = lpelfe->elfLogFont.lfFaceName;
    if (face[0] != '.')
        pFonts->push_back(CString(face));
    return 1;
}

void Mac_OpenFile(const CString& path) {
    // Built as a file URL rather than by pasting the path into URL text, so that "#", "?" or "%" in a name
    // stay part of the name.
    const QUrl url = QUrl::fromLocalFile(QString(path));
    if (!QDesktopServices::openUrl(url))
        LOG(WARNING) << "Failed to open url " << url.toString().toStdString();
}

} // namespace nv
