// libFuzzer harness: arbitrary bytes opened as a page-image file by every reader of the image library (BMP tried
// first, then TIFF through libtiff: all pages, the first page alone, the BMP reader alone with its black-and-white
// conversion, the black-and-white page loaders; PDF files rendered grey), read as TIFF data in memory, loaded into
// the page-image holder, and as the file of a score page's associated image (read, reduced to one bit and zoomed).
//
// An image that reads must hold its whole bitmap; a page that loads must hold the bits of its size.
#include "Source/ImageEditor/BmpMgr.h"
#include "Source/ImageEditor/Gear.h"
#include "Source/ImageEditor/ImgStruct.h"
#include "Source/ImageEditor/TiffFile.h"
#include "Source/Mac/MacMFC/GDI/CBitmap.h"
#include "Source/Score/AssociatedImage.h"
#include "base/logging.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

using namespace nv;

QTemporaryDir* g_folder = nullptr;

// The bytes of a record's bitmap as its header gives them: every row, padded to whole 32-bit words.
int64_t ExpectedBitmapBytes(const IMGSTRUCT* img) {
    const int64_t rowBits = int64_t{GetWidth(img)} * GetImgBitCount(img);
    return (rowBits + 31) / 32 * 4 * GetHeight(img);
}

void CheckRecord(const IMGSTRUCT* img) {
    if (!img || !img->dib || GetWidth(img) <= 0 || GetHeight(img) <= 0 ||
        GetImgBitmapSize(img) < ExpectedBitmapBytes(img))
        std::abort();
    // Touch the first and the last byte of the pixels, so that a block shorter than its header shows at once.
    volatile unsigned char sink = GetImgLine(img, 0)[0];
    sink = GetImgLine(img, GetHeight(img) - 1)[GetRowSize(img) - 1];
    (void)sink;
}

void ReadAllPages(const char* path) {
    unsigned short code = 0;
    tagSETOFIMGSTRUCT* set = LoadMultipleImgComp(path, &code);
    if (!set)
        return;
    for (int i = 0; i < GetNbImages(set); ++i)
        CheckRecord(GetImage(set, i));
    FreeMultipleImg(set);
}

void ReadFirstPage(const char* path) {
    IMGSTRUCT img;
    if (LoadTIFF(path, &img) == 0) {
        CheckRecord(&img);
        FreeImgstruct(&img);
    }
}

void ReadBlackAndWhite(const char* path) {
    unsigned short code = 0;
    tagSETOFIMGSTRUCT* set = LoadMultipleImgCompBW(path, 0, &code);
    if (!set)
        return;
    for (int i = 0; i < GetNbImages(set); ++i) {
        CheckRecord(GetImage(set, i));
        if (GetType(GetImage(set, i)) != BINARY)
            std::abort();
    }
    FreeMultipleImg(set);
}

void ReadFromMemory(const uint8_t* data, size_t size) {
    tagSETOFIMGSTRUCT* set = ReadSetofimgstructBW(data, static_cast<int64_t>(size));
    if (set) {
        for (int i = 0; i < GetNbImages(set); ++i)
            CheckRecord(GetImage(set, i));
        FreeMultipleImg(set);
    }
    IMGSTRUCT img;
    if (ReadTIFF(data, static_cast<int64_t>(size), &img) == 0) {
        CheckRecord(&img);
        FreeImgstruct(&img);
    }
}

// The holder loads the last page and builds its display copy at a small zoom.
void ReadIntoHolder(const char* path) {
    CGear gear;
    if (gear.LoadImage(path, 1, 0) != 0)
        return;
    CheckRecord(gear.m_pImage);
    // The shrink to another size goes through every pixel: on the largest pages (fuzz-3.tif is 68 million
    // pixels) it would spend the fuzzer's time on one input.
    if (int64_t{GetWidth(gear.m_pImage)} * GetHeight(gear.m_pImage) <= 16 * 1024 * 1024)
        gear.ZoomDisplay(nullptr, 5);
}

void ReadAsBlackAndWhiteBmp(const char* path) {
    CBmpMgr manager;
    unsigned short status = 0;
    IMGSTRUCT* img = manager.LoadImgStruct(path, &status, true);
    if (img) {
        CheckRecord(img);
        FreeImg(img);
    }
}

// The page as a score shows it: loaded, then zoomed into a small bitmap. Answers the pages in the file (-1 when
// it could not be read).
int ReadScorePage(const std::string& path, int pageInFile) {
    CAssociatedImagePage page(path, pageInFile);
    if (!page.Load(CString(""), CString("")))
        return page.GetPagesInFile();
    const CSize& size = page.GetSize();
    const int64_t rowBytes = (int64_t{size.cx} + 31) / 32 * 4;
    if (size.cx <= 0 || size.cy <= 0 || static_cast<int64_t>(page.GetBits().size()) < rowBytes * size.cy)
        std::abort();
    // A zoom that draws the page about 48 pixels wide (in layout units of the page's own size).
    const double scale = CAssociatedImagePage::GetScale(size, CSize(0, 0), page.GetResolution());
    const double zoom = 100.0 * 48 / (size.cx * scale);
    CString message;
    std::unique_ptr<CBitmap> zoomed(page.GetZoomed(zoom, 0, 0, message));
    return page.GetPagesInFile();
}

} // namespace

// Qt's PDF module (Qt 6.4) keeps a few objects of each document it loaded beyond the document's life; that is
// the library's, not a finding of ours.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libQt6Pdf.so\n";
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    logging::SetMinLogLevel(logging::LOGGING_FATAL);
    // The zoomed page is a pixmap, which needs the GUI application (offscreen in scripts/fuzz).
    new QGuiApplication(*argc, *argv);
    g_folder = new QTemporaryDir;
    return g_folder->isValid() ? 0 : 1;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString file = g_folder->filePath(QStringLiteral("page"));
    {
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        out.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }
    const std::string path = file.toStdString();
    ReadAllPages(path.c_str());
    ReadFirstPage(path.c_str());
    ReadAsBlackAndWhiteBmp(path.c_str());
    ReadBlackAndWhite(path.c_str());
    ReadFromMemory(data, size);
    ReadIntoHolder(path.c_str());
    // The last page of a file of several goes the same way.
    const int pages = ReadScorePage(path, 0);
    if (pages > 1)
        ReadScorePage(path, pages - 1);
    return 0;
}
