/*
 * Serves a folder search from a snapshot: FindFirstFile lists the folder once, keeps the matching
 * names in a heap record and returns that record as the handle. FindNextFile walks those names and
 * reads an entry's details from disk only when its turn comes. Running out of matches does not
 * free the record, so a successful search has to be ended with FindClose.
 */
#include "Source/Mac/MacMFC/WinApi/FindFile.h"

#include <QDir>
#include <QFileInfo>

#include <cstring>
#include <string>
#include <vector>

namespace nv {

namespace {

struct CFindRecord {
    std::string folder; // the pattern up to and including its last "/"
    std::vector<std::string> names;
    size_t next = 0;
};

bool IsDotName(const char* name) {
    return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0;
}

// Copies text into a fixed field, cut to fit and always terminated.
template <size_t N> void CopyField(char (&field)[N], const std::string& text) {
    const size_t n = text.size() < N - 1 ? text.size() : N - 1;
    std::memcpy(field, text.data(), n);
    field[n] = '\0';
}

void FillFindData(const QFileInfo& info, const std::string& name, WIN32_FIND_DATAA* data) {
    // The values add up: a hidden folder that is not writable gives 16 + 2 + 1 = 19.
    unsigned attributes = info.isDir() ? 16u : 128u;
    if (info.isHidden())
        attributes += 2;
    if (!info.isWritable())
        attributes += 1;
    data->dwFileAttributes = attributes;
    data->ftCreationTime = info.metadataChangeTime().toUTC();
    data->ftLastAccessTime = info.lastRead().toUTC();
    data->ftLastWriteTime = info.lastModified().toUTC();
    data->nFileSize = info.size();
    data->dwReserved = 0;
    CopyField(data->cFileName, name);
    data->cAlternateFileName[0] = '\0';
}

} // namespace

bool FindFileMatches(const char* name, const char* pattern) {
    if (!name || !pattern || IsDotName(name))
        return false;
    while (*name) {
        if (*pattern == '*') {
            while (*pattern == '*')
                ++pattern;
            if (!*pattern)
                return true;
            // Points at the last star of the run, so that a retry starts with a star again.
            const char* lastStar = pattern - 1;
            // The character after the run is taken literally, also a "?".
            const char* occurrence = std::strchr(name, *pattern);
            if (!occurrence)
                return false;
            // First the star's run ends at this occurrence; if the rest then fails, the star
            // swallows it and the search resumes one character on. For "abab" against "*ab", the
            // first "ab" leaves "ab" over and fails; the retry with "bab" finds the second and
            // matches.
            if (FindFileMatches(occurrence, pattern))
                return true;
            return FindFileMatches(occurrence + 1, lastStar);
        }
        if (!*pattern)
            return false;
        if (*pattern != '?' && *pattern != *name)
            return false;
        ++name;
        ++pattern;
    }
    // The name is used up, and only stars can match nothing: "ab" matches "ab*" but not "ab?".
    while (*pattern == '*')
        ++pattern;
    return *pattern == '\0';
}

void* FindFirstFile(const char* pattern, WIN32_FIND_DATAA* data) {
    if (!pattern)
        return INVALID_HANDLE_VALUE;
    const char* slash = std::strrchr(pattern, '/');
    if (!slash)
        return INVALID_HANDLE_VALUE;

    auto* record = new CFindRecord;
    record->folder.assign(pattern, slash + 1);
    const char* namePattern = slash + 1;

    // The no-filter and no-sort values select the directory object's defaults.
    const QDir dir(QString::fromStdString(record->folder));
    const QStringList entries = dir.entryList(QDir::NoFilter, QDir::NoSort);
    for (const QString& entry : entries) {
        std::string name = entry.toStdString();
        if (FindFileMatches(name.c_str(), namePattern))
            record->names.push_back(std::move(name));
    }

    // The first match goes through the same path as later ones. When it fails, also for null data,
    // the record is freed here because the caller gets no handle to close.
    if (FindNextFile(record, data))
        return record;
    delete record;
    return INVALID_HANDLE_VALUE;
}

int FindNextFile(void* handle, WIN32_FIND_DATAA* data) {
    if (!handle || handle == INVALID_HANDLE_VALUE || !data)
        return 0;
    auto* record = static_cast<CFindRecord*>(handle);
    // An entry may have been removed since the folder was listed; it is passed over so that the entries
    // after it are still reported.
    while (record->next < record->names.size()) {
        // The index moves on before the check below, so a vanished entry is not tried again.
        const std::string& name = record->names[record->next++];
        const QFileInfo info(QString::fromStdString(record->folder + name));
        if (!info.exists())
            continue;
        FillFindData(info, name, data);
        return 1;
    }
    return 0;
}

int FindClose(void* handle) {
    if (!handle || handle == INVALID_HANDLE_VALUE)
        return 0;
    delete static_cast<CFindRecord*>(handle);
    return 1;
}

} // namespace nv
