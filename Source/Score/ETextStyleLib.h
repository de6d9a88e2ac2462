// The user's library of text styles, kept in one file independent of any score: "STSL", a version number 1
// (most significant byte first), then each style as its 356-byte image until the end of the file. The text
// styles dialog copies styles between the library and a score.
#pragma once

#include "Source/Mac/MacMFC/CString.h"
#include "Source/Score/ETextStyleMgr.h"

#include <vector>

namespace nv {

class CETextStyleLib : public CETextStyleMgr {
public:
    static constexpr const char* kFileName = "Notavrix.tsl";
    static constexpr int kRecordSize = static_cast<int>(sizeof(tagETextStyle));

    // Empty (no fixed styles), then the library file is read.
    CETextStyleLib();
    // Writes the library back when its styles changed since it was read, and only when it was read whole or
    // there was no file: a damaged or unreadable file is never replaced by what little was read of it.
    ~CETextStyleLib() override;
    CETextStyleLib(const CETextStyleLib&) = delete;
    CETextStyleLib& operator=(const CETextStyleLib&) = delete;

    // Appends the records of the library file (the earlier location when there is none at the present one).
    // True when the file was read to its end with no partial record; a partial record is dropped.
    bool Load();
    // Writes the header and every style to the present location, replacing the old file only once the new one
    // is complete. False when it can't be written.
    bool Save();
    // The first style of that name (byte comparison), or -1.
    int FindName(const char* name) const;

    // The user's data folder path with the file name appended without a separator: the file lies beside the
    // folder. Empty when the platform lists no data folder.
    static CString GetLibraryPath();
    // The earlier location: the file name in the program's own folder (never the working folder, from which a
    // planted file would become the user's library). Empty when the program's folder is not known.
    static CString GetLibraryPathOld();

    // Whether Load found a complete library file or none at all; only such a library is ever saved.
    bool MaySave() const { return m_bMaySave; }
    // The styles differ from those last read or written.
    bool IsModified() const;

private:
    bool LoadFrom(const CString& path, bool& found);
    // The styles as last read or written.
    std::vector<tagETextStyle> m_Saved;
    bool m_bMaySave = false;
};

} // namespace nv
