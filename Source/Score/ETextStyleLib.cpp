/*
 * Keeps the style library in memory as the inherited style array and carries it to and from its
 * file as raw records. The constructor empties the array and loads; the destructor saves if the
 * styles changed and loading left the file replaceable. Between the two, m_Saved holds the styles
 * as last read or written, and IsModified compares the array with it. Load and Save both refresh
 * that copy, otherwise the destructor would decide on stale data.
 */
#include "Source/Score/ETextStyleLib.h"

#include "Source/Mac/MacMFC/PathUtils.h"
#include "base/logging.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSaveFile>
#include <QtCore/QString>

#include <cstring>

namespace nv {

namespace {

// The last four bytes are the version, so the one comparison in LoadFrom turns down another
// version as well as a foreign file.
constexpr char kMagic[8] = {'S', 'T', 'S', 'L', 0, 0, 0, 1};

// The record is the style's memory image, little-endian on every host this runs on.
void ToRecord(const tagETextStyle& style, char* record) {
    std::memcpy(record, &style, sizeof style);
}

tagETextStyle FromRecord(const char* record) {
    tagETextStyle style;
    std::memcpy(&style, record, sizeof style);
    // A record from outside may fill a name field to its end; the fields are kept terminated.
    style.name[sizeof style.name - 1] = 0;
    style.lfFaceName[sizeof style.lfFaceName - 1] = 0;
    return style;
}

} // namespace

CETextStyleLib::CETextStyleLib() {
    // The base constructor has already put in the six fixed styles. They must go first, because
    // Load appends to whatever the array holds.
    SetSize(0);
    Load();
}

CETextStyleLib::~CETextStyleLib() {
    if (!m_bMaySave || !IsModified())
        return;
    if (!Save())
        LOG(ERROR) << "the text style library could not be written to " << GetLibraryPath().GetString();
}

// The sizes are compared first, so memcmp runs over equal counts. The struct has no padding (64 +
// 5 * 4 + 8 + 256 + 2 * 4 = 356), so only fields are compared, but bytes behind a name's
// terminator count as a change too.
bool CETextStyleLib::IsModified() const {
    return m_Saved.size() != static_cast<size_t>(GetSize()) ||
           (GetSize() > 0 && std::memcmp(m_Saved.data(), &GetAt(0), m_Saved.size() * sizeof(tagETextStyle)) != 0);
}

bool CETextStyleLib::LoadFrom(const CString& path, bool& found) {
    found = false;
    if (path.IsEmpty())
        return false;
    QFile file(static_cast<QString>(path));
    // Only a plain file is read: a device or a pipe under that name would never end.
    if (!QFileInfo(file).isFile() || !file.open(QIODevice::ReadOnly))
        return false;
    // From here on a failure means a damaged file, not an absent one, and Load won't turn to the
    // earlier location.
    found = true;
    char header[sizeof kMagic];
    if (file.read(header, sizeof header) != static_cast<qint64>(sizeof header) ||
        std::memcmp(header, kMagic, sizeof kMagic) != 0)
        return false;
    char record[sizeof(tagETextStyle)];
    for (;;) {
        // A file of 820 bytes is 8 + 2 * 356 + 100: two styles are added, then got is 100 and the
        // answer is false, with both styles kept.
        const qint64 got = file.read(record, sizeof record);
        if (got == static_cast<qint64>(sizeof record)) {
            const int index = GetSize();
            SetSize(index + 1);
            ElementAt(index) = FromRecord(record);
            continue;
        }
        // Nothing more is a whole file; a piece of a record (or a read error) is not.
        return got == 0;
    }
}

bool CETextStyleLib::Load() {
    bool found = false;
    bool complete = LoadFrom(GetLibraryPath(), found);
    // LoadFrom appends nothing while found is false, so the second attempt can't double any
    // styles.
    if (!found)
        complete = LoadFrom(GetLibraryPathOld(), found);
    m_bMaySave = complete || !found;
    m_Saved.assign(GetSize() > 0 ? &GetAt(0) : nullptr, GetSize() > 0 ? &GetAt(0) + GetSize() : nullptr);
    return complete;
}

bool CETextStyleLib::Save() {
    const CString path = GetLibraryPath();
    if (path.IsEmpty())
        return false;
    const QString target = static_cast<QString>(path);
    QDir().mkpath(QFileInfo(target).absolutePath());
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    bool written = file.write(kMagic, sizeof kMagic) == static_cast<qint64>(sizeof kMagic);
    char record[sizeof(tagETextStyle)];
    for (int i = 0; written && i < GetSize(); ++i) {
        ToRecord(GetAt(i), record);
        written = file.write(record, sizeof record) == static_cast<qint64>(sizeof record);
    }
    if (!written) {
        // QSaveFile writes to a temporary file until commit, so cancelling leaves the old library
        // as it was.
        file.cancelWriting();
        return false;
    }
    if (!file.commit())
        return false;
    m_Saved.assign(GetSize() > 0 ? &GetAt(0) : nullptr, GetSize() > 0 ? &GetAt(0) + GetSize() : nullptr);
    return true;
}

int CETextStyleLib::FindName(const char* name) const {
    if (!name)
        return -1;
    for (int i = 0; i < GetSize(); ++i)
        if (std::strncmp(GetAt(i).name, name, sizeof GetAt(i).name) == 0)
            return i;
    return -1;
}

CString CETextStyleLib::GetLibraryPath() {
    const CString folder = GetDefaultUserDir(CString(""));
    if (folder.IsEmpty())
        return CString("");
    return folder + CString(kFileName);
}

CString CETextStyleLib::GetLibraryPathOld() {
    const CString folder = GetExecutableDir();
    if (folder.IsEmpty())
        return CString("");
    return GetExecutableDir(CString(kFileName));
}

} // namespace nv
