// Which scanned page image each score page of a part was made from: an image file (possibly of several pages)
// and the page within it. The part reads and writes the table as the last item of its record.
#pragma once

#include "Source/Mac/MacMFC/CString.h"
#include "Source/Mac/MacMFC/Geometry.h"

#include <memory>
#include <string>
#include <vector>

namespace nv {

class CENFLoader;
class CENFSaver;

// One score page's image: where it lies and, once read by the image library, its black-and-white bits.
class CAssociatedImagePage {
public:
    // Path and page in file set; resolution 300, not loaded, no bits.
    CAssociatedImagePage(const std::string& path, int pageInFile);

    const std::string& GetPath() const { return m_strPath; }
    // 0-based page number inside the file.
    int GetPageInFile() const { return m_nPageInFile; }
    // -1 until the file has been read.
    int GetPagesInFile() const { return m_nPagesInFile; }
    double GetResolution() const { return m_dResolution; }
    const CSize& GetSize() const { return m_Size; }
    bool IsLoaded() const { return m_bLoaded; }

private:
    std::string m_strPath;
    int m_nPageInFile;
    int m_nPagesInFile = -1;
    double m_dResolution = 300.0;
    std::vector<unsigned char> m_Bits;
    CSize m_Size;
    bool m_bLoaded = false;
};

class CAssociatedImage {
public:
    // Files hold one entry per score page; a part with more pages than this has no place in a file.
    static constexpr int kMaxEntries = 0xFFFF;

    CAssociatedImage() = default;
    CAssociatedImage(const CAssociatedImage&) = delete;
    CAssociatedImage& operator=(const CAssociatedImage&) = delete;

    // The number of entries (score pages with or without an image).
    int GetNumOfAssociations() const { return static_cast<int>(m_Pages.size()); }
    // The page of the entry; null for an entry without an image or an index outside the table.
    const CAssociatedImagePage* GetPage(int index) const;
    // For an entry with a page: its path and 0-based page in file, and true; otherwise false.
    bool GetImageData(int index, CString& path, int& pageInFile) const;
    // True when every entry that has a page has its image loaded (true for an empty table).
    bool ValidateImages() const;
    bool HasAnyValidImage() const;
    // Appends the other table's entries in order; they change owner.
    void AddDataFrom(CAssociatedImage* other);

    // A 16-bit count n, then n times the entry's path (an ENF string; empty for an entry without an image) and
    // its 16-bit page in file (0 for an empty entry). Entries with an empty path read back empty.
    void Load(CENFLoader& loader);
    // Answers false when the table can't be written (more entries than a 16-bit count holds, or a page number
    // outside 16 bits); the saver is then in its error state.
    bool Save(CENFSaver& saver) const;

private:
    // Grows the table to index + 1 entries and puts a page (path, page) there; an empty path leaves the entry
    // empty. The image itself is read by the page-image code.
    void SetEntry(int index, const std::string& path, int pageInFile);

    std::vector<std::unique_ptr<CAssociatedImagePage>> m_Pages;
};

} // namespace nv
