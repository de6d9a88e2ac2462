// Which scanned page image each score page of a part was made from: an image file (possibly of several pages)
// and the page within it. The part reads and writes the table as the last item of its record.
//
// Image paths come from score files, so they are untrusted: only regular files of a bounded size are read (see
// IsImgFileReadable), and the search for moved images walks real folders only, to a bounded depth.
#pragma once

#include "Source/Mac/MacMFC/CString.h"
#include "Source/Mac/MacMFC/Geometry.h"

#include <memory>
#include <string>
#include <vector>

namespace nv {

class CBitmap;
class CENFLoader;
class CENFSaver;
class CImgList;
class CProgressInterface;

// One score page's image: where it lies and, once read by the image library, its black-and-white bits (one bit
// a pixel, set for ink, rows of whole 32-bit words from the bottom row up).
class CAssociatedImagePage {
public:
    // Layout units per inch.
    static constexpr double kLayoutUnitsPerInch = 9144.0;
    // The resolution assumed until an image is read, and in place of a missing one where there is no page to fit.
    static constexpr double kDefaultResolution = 300.0;
    // Below this the resolution of a scan is not trusted and the image is fitted to the page.
    static constexpr double kTrustedResolution = 200.0;
    // The most pixels a zoomed page bitmap may hold; a larger zoom draws nothing.
    static constexpr long long kMaxZoomedPixels = 1LL << 28;

    // Path and page in file set; resolution 300, not loaded, no bits.
    CAssociatedImagePage(const std::string& path, int pageInFile);

    // Finds and reads the page image: the stored path, else the file of that name in folder, else the first file
    // of folder named like the document (the score file) with a page-image extension. A file found in folder
    // becomes the stored path. Answers whether the image was loaded.
    bool Load(const CString& folder, const CString& document);
    // A new black-and-white bitmap of the page at the zoom (a percentage; the page size in layout units), which
    // the caller owns. Not loaded: the message tells which file and page are missing, and the answer is null.
    CBitmap* GetZoomed(double zoom, int pageWidth, int pageHeight, CString& message) const;
    // Layout units per image pixel. A resolution of 200 dots per inch or more is trusted; a lower one, and none
    // (0 or less), fits the image into the page. An empty image or page is not fitted: the image is then taken
    // at its resolution, 300 when it has none.
    static double GetScale(const CSize& imageSize, const CSize& pageSize, double dpi);
    // Takes the bits and size of an image record of the image library; answers whether it had bits.
    bool UpdateBitmap(void* image);

    const std::string& GetPath() const { return m_strPath; }
    // 0-based page number inside the file.
    int GetPageInFile() const { return m_nPageInFile; }
    // -1 until the file has been read.
    int GetPagesInFile() const { return m_nPagesInFile; }
    double GetResolution() const { return m_dResolution; }
    const CSize& GetSize() const { return m_Size; }
    const std::vector<unsigned char>& GetBits() const { return m_Bits; }
    bool IsLoaded() const { return m_bLoaded; }

private:
    // The path that opens: the stored one, or a file of folder found by name or by the document's name.
    std::string FindFile(const CString& folder, const CString& document) const;
    // Reads the page from the file; false when it can't.
    bool ReadPage(const std::string& path);

    std::string m_strPath;
    int m_nPageInFile;
    int m_nPagesInFile = -1;
    double m_dResolution = kDefaultResolution;
    std::vector<unsigned char> m_Bits;
    CSize m_Size;
    bool m_bLoaded = false;
};

class CAssociatedImage {
public:
    // Files hold one entry per score page; a part with more pages than this has no place in a file.
    static constexpr int kMaxEntries = 0xFFFF;
    // How deep below the home folder the search for moved images looks.
    static constexpr int kMaxSearchDepth = 8;

    CAssociatedImage() = default;
    CAssociatedImage(const CAssociatedImage&) = delete;
    CAssociatedImage& operator=(const CAssociatedImage&) = delete;

    // The number of entries (score pages with or without an image).
    int GetNumOfAssociations() const { return static_cast<int>(m_Pages.size()); }
    // The page of the entry; null for an entry without an image or an index outside the table.
    const CAssociatedImagePage* GetPage(int index) const;

    // Grows the table to index + 1 entries and replaces the entry: empty for an empty path, else a page of the
    // path that is loaded at once (Load(folder, document)). False only for a path whose image does not load (the
    // page stays, not loaded); an index outside 0 .. kMaxEntries - 1 is ignored (false).
    bool SetAssociation(int index, const std::string& path, int pageInFile, const CString& folder,
                        const CString& document);
    // For an entry with a page: its path and 0-based page in file, and true; otherwise false.
    bool GetImageData(int index, CString& path, int& pageInFile) const;
    // True when every entry that has a page has its image loaded (true for an empty table).
    bool ValidateImages() const;
    bool HasAnyValidImage() const;
    // The entry's zoomed page bitmap (caller owns it); null beyond the table or for an empty entry, and then the
    // message is left alone.
    CBitmap* CreateZoomed(int index, double zoom, int pageWidth, int pageHeight, CString& message) const;
    // One element per entry; the element of every entry with a page is null, for the caller to fill.
    void CreateEmptyZoomed(std::vector<CBitmap*>& zoomed) const;
    // One list item per entry, in order: path, page in file + 1 and pages in file (an empty entry: "", 0, 0),
    // with the tag and the entry's index.
    void EnumerateImageFiles(CImgList* list, int tag) const;
    // Appends the other table's entries in order; they change owner.
    void AddDataFrom(CAssociatedImage* other);
    // Looks for the files of the pages under the user's home folder (names starting with the page file's name up
    // to its first "." and a "."), and associates the first that loads. False when the progress is cancelled;
    // otherwise ValidateImages().
    bool SearchAssociation(CProgressInterface* progress);

    // A 16-bit count n, then n times the entry's path (an ENF string; empty for an entry without an image) and
    // its 16-bit page in file (0 for an empty entry). Each image is looked for beside the score file too.
    void Load(CENFLoader& loader);
    // Answers false when the table can't be written (more entries than a 16-bit count holds, or a page number
    // outside 16 bits); the saver is then in its error state.
    bool Save(CENFSaver& saver) const;

private:
    std::vector<std::unique_ptr<CAssociatedImagePage>> m_Pages;
};

} // namespace nv
