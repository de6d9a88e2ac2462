// Folders of the application and the user, path pieces, file listing, the installed font families and opening
// a file with its default application. Paths are UTF-8 CStrings with "/" as separator; the platform folders
// come from AppPaths.
#pragma once

#include "Source/Mac/MacMFC/CString.h"

#include <list>

namespace nv {

class CStringArray;

enum DocumentDirType {
    kDocumentsDir = 0,
    kPicturesDir = 1,
    kMusicDir = 2,
    kHomeDir = 3,
};

// The user's data folder (AppPaths::UserDataDir), then "/" and sub when sub is not empty.
CString GetDefaultUserDir(CString sub);
// The first folder of the standard location for the type: pictures, music, home, and documents for any other
// value; empty when there is none.
CString GetDocumentsDir(DocumentDirType type);
CString GetDocumentsDir(const CString& sub, DocumentDirType type);
// The executable's folder, then "/" and sub when sub is not empty.
CString GetExecutableDir();
CString GetExecutableDir(const CString& sub);
// The application's resource folder (AppPaths::ResourceDir).
CString GetResourceDir();
// The module file's folder followed by sub; with no module file name here, that is sub itself.
CString GetDefaultDir(CString sub);
// The process's current working folder.
CString GetCurrentDir();

// A new, empty temporary file "<temp>/<ext><n>_<r>.<ext>" in the application's private temporary folder,
// created exclusively; its path, or an empty string when no folder or file can be had.
CString TempFilePath(const CString& ext);
// Creates every folder named by the text before each "/" or "\", then the whole path; answers the last result.
int CreateDirectoryRecursively(const CString& path);
// There is no folder browser here: false, the folder unchanged.
bool BrowseFolder(unsigned titleId, CString& folder);

// The text before the last "/", with the "/" when keepSlash is not 0; empty when the path has none.
CString FileFolder(CString path, int keepSlash);
// The text after the last "/"; the whole path when it has none.
CString FileName(CString path);
// The file name up to its first "."; the whole name when it has none.
CString Stem(const CString& path);
// From the last "." to the end, the "." included; empty for ".", ".." and names without ".".
CString Extension(const CString& name);
// The text is UTF-8 everywhere: an unchanged copy.
CString convUTF8toASCII(const CString& text);

// Appends the full path of every file of folder matching "*.*" (folders, "." and ".." left out); with recurse
// the files of every such sub-folder too, depth first where it is met. A folder reached a second time through
// a link is not listed again.
void ListFiles(const char* folder, CStringArray& files, bool recurse);

// Replaces the list by the font families Qt knows for the Latin writing system, sorted by their bytes.
void FontFill(std::list<CString>& fonts);

struct tagENUMLOGFONTEXA;
struct tagNEWTEXTMETRICEXA;
// Font-enumeration callback: appends the face name to the std::list<CString> whose address is lParam, unless
// the name begins with "." (hidden system faces). 1: go on.
int EnumFontFamExProc(tagENUMLOGFONTEXA* lpelfe, tagNEWTEXTMETRICEXA* lpntme, unsigned FontType, long long lParam);

// Asks the desktop to open the file with its default application; a failure is only logged.
void Mac_OpenFile(const CString& path);

} // namespace nv
