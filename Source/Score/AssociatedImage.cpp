/*
 * Keeps the image file and page behind each score page and turns the loaded bits into bitmaps at a
 * requested zoom. Pages are created in SetAssociation, which both loading a score file and the
 * search for moved images go through; it finds the file, reads the page and copies its bits at
 * once. A failed load leaves the page in the table, not loaded, so that its path can still be
 * saved and named in a message. An entry's position stands for its score page, so entries without
 * an image stay as null pointers to hold their place.
 */
#include "Source/Score/AssociatedImage.h"

#include "Source/IO/ENFLoader.h"
#include "Source/IO/ENFNumbers.h"
#include "Source/IO/ENFSaver.h"
#include "Source/ImageEditor/Gear.h"
#include "Source/ImageEditor/ImgList.h"
#include "Source/ImageEditor/ImgStruct.h"
#include "Source/ImageEditor/TiffFile.h"
#include "Source/Mac/MacMFC/GDI/CBitmap.h"
#include "Source/Mac/MacMFC/PathUtils.h"
#include "Source/Mac/MacMFC/Threads/ProgressInterface.h"
#include "Source/UI/Strings/StringIds.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace nv {

namespace {

// The smallest an entry takes: an empty string without tag byte and the page number.
constexpr int64_t kMinEntryBytes = 2 + 2;
// The threshold that makes a grey or colour page black and white.
constexpr unsigned kBitonalThreshold = 128;

QString ToQString(const CString& text) {
    return QString::fromUtf8(text.GetString());
}

bool IsPageImageSuffix(const QString& suffix) {
    // Lower-cased first, so that "TIF" and "Tif" count as well.
    const QString lower = suffix.toLower();
    return lower == "tif" || lower == "tiff" || lower == "pdf" || lower == "bmp";
}

// A file of the folder (not of its sub-folders) whose stem is the document's, with a page-image extension.
std::string FindNamedLikeDocument(const QString& folder, const CString& document) {
    // Only the last extension is cut off: a document "Song.v2.abc" has the stem "Song.v2" and
    // matches "Song.v2.tif", but not "Song.tif". The stem is compared with regard to case.
    const QString stem = QFileInfo(ToQString(document)).completeBaseName();
    if (stem.isEmpty())
        return std::string();
    // Sorting by name makes the choice repeatable when several files fit.
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QFileInfo& file : files) {
        if (file.completeBaseName() != stem || !IsPageImageSuffix(file.suffix()))
            continue;
        const QByteArray path = file.filePath().toUtf8();
        if (IsImgFileReadable(path.constData()))
            return path.toStdString();
    }
    return std::string();
}

// Every file below the folder whose name starts with the prefix, in listing order; real folders only (no links
// followed) and no deeper than depth levels. Stops early when the progress is cancelled.
void CollectCandidates(const QString& folder, const QString& prefix, int depth, CProgressInterface* progress,
                       std::vector<std::string>& found) {
    // Depth 0 still lists its folder, so a start at 8 covers the starting folder and eight levels
    // below it. Cancelling is noticed on entering a folder; what was found until then stays in the
    // list, so the caller must ask about the cancel itself.
    if (depth < 0 || (progress && progress->WasCancel()))
        return;
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    for (const QFileInfo& entry : entries) {
        // Skipping links also keeps a link to a parent folder from leading the walk round in a
        // circle.
        if (entry.isSymLink())
            continue;
        if (entry.isDir())
            CollectCandidates(entry.filePath(), prefix, depth - 1, progress, found);
        else if (entry.fileName().startsWith(prefix))
            found.push_back(entry.filePath().toUtf8().toStdString());
    }
}

struct ImageSetDeleter {
    void operator()(tagSETOFIMGSTRUCT* set) const { FreeMultipleImg(set); }
};
struct ImageDeleter {
    void operator()(IMGSTRUCT* image) const { FreeImg(image); }
};

} // namespace

// ---- CAssociatedImagePage

CAssociatedImagePage::CAssociatedImagePage(const std::string& path, int pageInFile)
    : m_strPath(path), m_nPageInFile(pageInFile) {}

bool CAssociatedImagePage::Load(const CString& folder, const CString& document) {
    // Reset first, so that each early return leaves the page as not loaded and its file as not
    // read.
    m_bLoaded = false;
    m_nPagesInFile = -1;
    if (m_strPath.empty())
        return false;
    const std::string path = FindFile(folder, document);
    if (path.empty())
        return false;
    // Stored before the page is read: even if reading fails, the path now names the file that was
    // found.
    m_strPath = path;
    return ReadPage(path);
}

std::string CAssociatedImagePage::FindFile(const CString& folder, const CString& document) const {
    // A readable stored path wins outright. If its page then can't be read, the other places are
    // not tried.
    if (IsImgFileReadable(m_strPath.c_str()))
        return m_strPath;
    if (folder.IsEmpty())
        return std::string();
    // The folder and the name are joined as they are, so the folder must already end with a
    // separator.
    const CString beside = folder + FileName(CString(m_strPath.c_str()));
    if (IsImgFileReadable(beside.GetString()))
        return std::string(beside.GetString());
    return FindNamedLikeDocument(ToQString(folder), document);
}

bool CAssociatedImagePage::ReadPage(const std::string& path) {
    unsigned short compression = 0;
    std::unique_ptr<tagSETOFIMGSTRUCT, ImageSetDeleter> set(LoadMultipleImgComp(path.c_str(), &compression));
    if (!set)
        return false;
    // Set before the range check, so a page number beyond the end still leaves the file's page
    // count known.
    m_nPagesInFile = GetNbImages(set.get());
    if (m_nPageInFile < 0 || m_nPageInFile >= m_nPagesInFile)
        return false;
    const IMGSTRUCT* page = GetImage(set.get(), m_nPageInFile);
    int width = 0, height = 0;
    GetImgSize(page, &width, &height);
    // Works on a copy of the one page, so the conversion below doesn't touch the loaded set; both
    // are freed on every return.
    std::unique_ptr<IMGSTRUCT, ImageDeleter> copy(ExtractImgArea(page, 0, 0, width, height));
    if (!copy)
        return false;
    // Pixels per metre to dots per inch: 11811 * 0.0254 is about 300. A missing value of 0 stays
    // 0, which GetScale takes as unknown.
    m_dResolution = GetImgBitmapInfo(copy.get())->biXPelsPerMeter * 0.0254;
    if (GetImgBitCount(copy.get()) != 1) {
        IMGSTRUCT* image = copy.get();
        if (CGear::ReduceToBitonal(&image, kBitonalThreshold) != 0)
            return false;
        CGear::CorrectImage(&image, nullptr);
        InvertImg(image);
    }
    if (!UpdateBitmap(copy.get()))
        return false;
    m_bLoaded = true;
    return true;
}

bool CAssociatedImagePage::UpdateBitmap(void* image) {
    const auto* img = static_cast<const IMGSTRUCT*>(image);
    if (!img || !img->dib || !GetImgBitmap(img))
        return false;
    const unsigned char* bits = GetImgBitmap(img);
    // The bits are copied because the caller frees the image record afterwards.
    m_Bits.assign(bits, bits + GetImgBitmapSize(img));
    m_Size = CSize(GetWidth(img), GetHeight(img));
    return true;
}

double CAssociatedImagePage::GetScale(const CSize& imageSize, const CSize& pageSize, double dpi) {
    // An image without a resolution (BMP files often have none) says nothing of its size on paper: it is fitted
    // into its page as one whose resolution is not trusted, not shown at a size assumed for it.
    const bool known = dpi > 0;
    if (!known)
        dpi = kDefaultResolution;
    const double scale = kLayoutUnitsPerInch / dpi;
    if (known && dpi >= kTrustedResolution)
        return scale;
    // An untrusted resolution: the image is fitted into the page, if both have a size to fit.
    if (imageSize.cx <= 0 || imageSize.cy <= 0 || pageSize.cx <= 0 || pageSize.cy <= 0)
        return scale;
    // Both ratios compare the page with the image in inches, and the smaller one makes the image
    // fit both ways. An image of 850 x 1100 at 150 dpi on a page of 77724 x 100584 units: the
    // scale is 60.96, both ratios are 1.5, and the result is 91.44, which is 77724 / 850. The dpi
    // cancels out, so the value assumed for a missing one doesn't affect a fitted image.
    const double across = (pageSize.cx / kLayoutUnitsPerInch) / (imageSize.cx / dpi);
    const double down = (pageSize.cy / kLayoutUnitsPerInch) / (imageSize.cy / dpi);
    return scale * std::min(across, down);
}

CBitmap* CAssociatedImagePage::GetZoomed(double zoom, int pageWidth, int pageHeight, CString& message) const {
    if (!m_bLoaded) {
        // The page number is kept from 0 and shown from 1.
        message.Format(IDS_IMAGE_NOT_FOUND, m_strPath.c_str(), m_nPageInFile + 1);
        return nullptr;
    }
    if (m_Size.cx <= 0 || m_Size.cy <= 0)
        return nullptr;
    // For example, 2480 x 3508 pixels at 300 dpi give 30.48. On a page of 77724 x 100584 units the
    // limit below lowers this to 100584 / 3508, about 28.67, because the height would run over.
    double s = GetScale(m_Size, CSize(pageWidth, pageHeight), m_dResolution);
    // A scan larger than its page (an A4 sheet on a Letter page, a resolution that claims too much) is shown
    // whole within the page's frame rather than running over it.
    if (pageWidth > 0 && pageHeight > 0)
        s = std::min({s, static_cast<double>(pageWidth) / m_Size.cx, static_cast<double>(pageHeight) / m_Size.cy});
    // With s = 30.48 and a zoom of 1, 2480 x 3508 pixels become 755.9 x 1069.2, cut to 755 x 1069
    // below. The sizes stay in floating point until the checks are passed, so a huge zoom can't
    // overflow an int; the negated test also turns away a NaN.
    const double zoomedWidth = m_Size.cx * zoom * s / 100;
    const double zoomedHeight = m_Size.cy * zoom * s / 100;
    // A zoom of nothing, or one whose bitmap could not be held, draws nothing.
    if (!(zoomedWidth >= 1 && zoomedHeight >= 1) || zoomedWidth * zoomedHeight > kMaxZoomedPixels)
        return nullptr;
    // Held by a smart pointer so that a failed creation frees it; release then hands it to the
    // caller.
    auto bitmap = std::make_unique<CBitmap>();
    if (!bitmap->Mac_CreateBWDisplayBitmap(static_cast<int>(zoomedWidth), static_cast<int>(zoomedHeight), m_Size.cx,
                                           m_Size.cy, m_Bits.data()))
        return nullptr;
    return bitmap.release();
}

// ---- CAssociatedImage

const CAssociatedImagePage* CAssociatedImage::GetPage(int index) const {
    if (index < 0 || index >= GetNumOfAssociations())
        return nullptr;
    return m_Pages[static_cast<size_t>(index)].get();
}

bool CAssociatedImage::SetAssociation(int index, const std::string& path, int pageInFile, const CString& folder,
                                      const CString& document) {
    if (index < 0 || index >= kMaxEntries)
        return false;
    // The table only grows here, and the gap is filled with empty entries: index 4 in a table of
    // two gives five entries, with 2 and 3 empty.
    if (index >= GetNumOfAssociations())
        m_Pages.resize(static_cast<size_t>(index) + 1);
    auto& entry = m_Pages[static_cast<size_t>(index)];
    // This destroys the old page, so a pointer got earlier from GetPage for this index must not be
    // used any more.
    entry.reset();
    if (path.empty())
        return true;
    entry = std::make_unique<CAssociatedImagePage>(path, pageInFile);
    return entry->Load(folder, document);
}

bool CAssociatedImage::GetImageData(int index, CString& path, int& pageInFile) const {
    const CAssociatedImagePage* page = GetPage(index);
    if (!page)
        return false;
    path = CString(page->GetPath().c_str());
    pageInFile = page->GetPageInFile();
    return true;
}

bool CAssociatedImage::ValidateImages() const {
    // Empty entries don't count as missing. An empty table therefore passes here, while
    // HasAnyValidImage answers false for it.
    for (const auto& page : m_Pages)
        if (page && !page->IsLoaded())
            return false;
    return true;
}

bool CAssociatedImage::HasAnyValidImage() const {
    for (const auto& page : m_Pages)
        if (page && page->IsLoaded())
            return true;
    return false;
}

CBitmap* CAssociatedImage::CreateZoomed(int index, double zoom, int pageWidth, int pageHeight, CString& message) const {
    const CAssociatedImagePage* page = GetPage(index);
    return page ? page->GetZoomed(zoom, pageWidth, pageHeight, message) : nullptr;
}

void CAssociatedImage::CreateEmptyZoomed(std::vector<CBitmap*>& zoomed) const {
    // Elements already in the vector are overwritten or cut off without being deleted, so the
    // caller must have disposed of their bitmaps before.
    zoomed.resize(m_Pages.size(), nullptr);
    for (size_t i = 0; i < m_Pages.size(); ++i)
        if (m_Pages[i])
            zoomed[i] = nullptr;
}

void CAssociatedImage::EnumerateImageFiles(CImgList* list, int tag) const {
    if (!list)
        return;
    for (int i = 0; i < GetNumOfAssociations(); ++i) {
        // The pages in file are -1 for a page whose file could not be read.
        if (const CAssociatedImagePage* page = GetPage(i))
            list->AddItem(page->GetPath().c_str(), page->GetPageInFile() + 1, page->GetPagesInFile(), tag, i);
        else
            list->AddItem("", 0, 0, tag, i);
    }
}

void CAssociatedImage::AddDataFrom(CAssociatedImage* other) {
    // Appending a table to itself would grow the vector while it is being walked.
    if (!other || other == this)
        return;
    // Empty entries move too, so the other table's entry i ends up at the old size of this one
    // plus i. The limit on entries is not checked here but in Save.
    for (auto& page : other->m_Pages)
        m_Pages.push_back(std::move(page));
    // Moving leaves null pointers behind, which would otherwise still count as entries.
    other->m_Pages.clear();
}

bool CAssociatedImage::SearchAssociation(CProgressInterface* progress) {
    const QStringList homes = QStandardPaths::standardLocations(QStandardPaths::HomeLocation);
    const QString home = homes.isEmpty() ? QString() : homes.first();
    for (int i = 0; i < GetNumOfAssociations() && !home.isEmpty(); ++i) {
        const CAssociatedImagePage* page = GetPage(i);
        if (!page)
            continue;
        // Copied now, because SetAssociation below destroys the page this pointer leads to.
        const int pageInFile = page->GetPageInFile();
        // The name up to its first "." and a "."; compared as plain text, never as a pattern.
        const QString name = QFileInfo(QString::fromUtf8(page->GetPath().c_str())).fileName();
        // "scan.v2.tif" gives "scan.", which finds "scan.tif" and "scan.old.pdf" but not
        // "scan2.tif".
        const QString prefix = name.left(name.indexOf('.') < 0 ? name.size() : name.indexOf('.')) + '.';
        std::vector<std::string> candidates;
        CollectCandidates(home, prefix, kMaxSearchDepth, progress, candidates);
        // Entries handled before the cancel keep their new files; this one is left as it was.
        if (progress && progress->WasCancel())
            return false;
        for (const std::string& candidate : candidates)
            if (SetAssociation(i, candidate, pageInFile, CString(), CString()))
                break;
    }
    return ValidateImages();
}

void CAssociatedImage::Load(CENFLoader& loader) {
    const unsigned count = ReadNumber(loader, 2);
    const int64_t remaining = loader.GetLength() - loader.GetPosition();
    // Each entry takes at least 4 bytes, so a count the rest of the file can't hold is refused
    // before any image is read: with 11 bytes left, 2 entries are possible and a count of 3 is an
    // error.
    if (count > static_cast<uint64_t>(remaining / kMinEntryBytes)) {
        loader.SetError();
        return;
    }
    const CString document = loader.GetPath();
    const CString folder = document.IsEmpty() ? CString() : FileFolder(document, 1);
    for (unsigned i = 0; i < count && !loader.HasError(); ++i) {
        const std::string path = loader.GetString(CEncodingConversion::UTF8);
        const int page = static_cast<int>(ReadNumber(loader, 2));
        // An empty path adds nothing itself; the next entry with a path grows the table over it,
        // so positions are kept.
        if (!path.empty())
            SetAssociation(static_cast<int>(i), path, page, folder, document);
    }
}

bool CAssociatedImage::Save(CENFSaver& saver) const {
    // All checks come before the first write, so a table that is refused leaves no partial record.
    if (GetNumOfAssociations() > kMaxEntries) {
        saver.SetError("a part has more page images than a file can list");
        return false;
    }
    for (const auto& page : m_Pages) {
        if (page && (page->GetPageInFile() < 0 || page->GetPageInFile() > 0xFFFF)) {
            saver.SetError("a page image's page number doesn't fit its field");
            return false;
        }
    }
    WriteNumber(saver, static_cast<unsigned>(GetNumOfAssociations()), 2);
    for (const auto& page : m_Pages) {
        if (page) {
            saver.AddString(page->GetPath(), CEncodingConversion::UTF8);
            WriteNumber(saver, static_cast<unsigned>(page->GetPageInFile()), 2);
        } else {
            // An empty entry is written out in full, so that the entries after it keep their score
            // pages when read back.
            saver.AddString(std::string(), CEncodingConversion::UTF8);
            WriteNumber(saver, 0, 2);
        }
    }
    return !saver.HasError();
}

} // namespace nv
