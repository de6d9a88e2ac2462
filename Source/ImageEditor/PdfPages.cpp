#include "Source/ImageEditor/PdfPages.h"

#include "Source/Mac/MacMFC/Threads/ProgressInterface.h"
#include "Source/Recognition/TiffRW.h"

#include <QFile>
#include <QImage>
#include <QPdfDocument>
#include <QString>

#include <algorithm>
#include <cstring>
#include <memory>

namespace nv {

namespace {

constexpr float kPdfScale = 300.0f / 72.0f;
// A page larger than this many pixels (an A1 sheet at 300 dots per inch has 70 million) is not rendered: a damaged
// or hostile file must not ask for gigabytes.
constexpr int64_t kMaxPdfPagePixels = int64_t{10000} * 10000;

struct CPdfReader {
    QPdfDocument document;
    bool Open(const char* path) {
        if (!IsPdfFile(path))
            return false;
        return document.load(QString::fromUtf8(path)) == QPdfDocument::Error::None;
    }
    int Pages() const { return document.status() == QPdfDocument::Status::Ready ? document.pageCount() : 0; }
    // Page i over white in 8-bit grey; a null image when it does not render.
    QImage Render(int page) {
        const QSize size = PdfPagePixels(document.pagePointSize(page));
        if (size.width() < 1 || size.height() < 1 ||
            int64_t{size.width()} * size.height() > std::min(kMaxPdfPagePixels, kMaxImgBitmapBytes))
            return QImage();
        const QImage rendered = document.render(page, size).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        if (rendered.isNull() || rendered.size() != size)
            return QImage();
        // The page is laid over white: a premultiplied sample plus white times what the page leaves uncovered.
        QImage grey(size, QImage::Format_Grayscale8);
        for (int y = 0; y < size.height(); ++y) {
            const auto* from = reinterpret_cast<const QRgb*>(rendered.constScanLine(y));
            uchar* to = grey.scanLine(y);
            for (int x = 0; x < size.width(); ++x) {
                const QRgb p = from[x];
                const int white = 255 - qAlpha(p);
                to[x] = static_cast<uchar>(qGray(qRed(p) + white, qGreen(p) + white, qBlue(p) + white));
            }
        }
        return grey;
    }
};

} // namespace

bool IsPdfFile(const char* path) {
    if (!IsImgFileReadable(path))
        return false;
    QFile file(QString::fromUtf8(path));
    return file.open(QIODevice::ReadOnly) && file.read(5) == QByteArrayLiteral("%PDF-");
}

QSize PdfPagePixels(const QSizeF& points) {
    const double w = points.width() * static_cast<double>(kPdfScale);
    const double h = points.height() * static_cast<double>(kPdfScale);
    if (!(w >= 0 && h >= 0 && w < 1e9 && h < 1e9))
        return QSize();
    return QSize(static_cast<int>(w), static_cast<int>(h));
}

tagSETOFIMGSTRUCT* LoadPdfPages(const char* path) {
    auto reader = std::make_unique<CPdfReader>();
    if (!reader->Open(path) || reader->Pages() < 1)
        return nullptr;
    tagSETOFIMGSTRUCT* set = CreateMultipleImg();
    for (int i = 0; set && i < reader->Pages(); ++i) {
        const QImage grey = reader->Render(i);
        IMGSTRUCT page;
        if (grey.isNull() || AllocImgstruct(&page, grey.height(), grey.width(), GRAY) != 0) {
            FreeMultipleImg(set);
            return nullptr;
        }
        for (int y = 0; y < grey.height(); ++y)
            std::memcpy(GetImgLine(&page, y), grey.constScanLine(y), static_cast<size_t>(grey.width()));
        SetXres(&page, 300);
        SetYres(&page, 300);
        if (AddImage(set, &page) != 0) {
            FreeImgstruct(&page);
            FreeMultipleImg(set);
            return nullptr;
        }
    }
    return set;
}

bool ConvertPdf2TiffMac(const std::string& pdfPath, const std::string& tiffPath, CProgressInterface* pProgress) {
    auto reader = std::make_unique<CPdfReader>();
    const int pages = reader->Open(pdfPath.c_str()) ? reader->Pages() : 0;
    if (pProgress)
        pProgress->BeginSubproces(pages);
    // Nothing to convert: the TIFF file is not touched, and the caller learns that nothing was made.
    if (pages < 1) {
        if (pProgress)
            pProgress->EndSubproces();
        return false;
    }
    quillon::TiffRW writer(tiffPath.c_str(), quillon::TiffRW::Write);
    for (int i = 0; i < pages; ++i) {
        const QImage grey = reader->Render(i);
        // The rows of a grey QImage are padded to 4 bytes; the writer takes them packed.
        std::vector<unsigned char> pixels;
        if (!grey.isNull()) {
            pixels.resize(static_cast<size_t>(grey.width()) * static_cast<size_t>(grey.height()));
            for (int y = 0; y < grey.height(); ++y)
                std::memcpy(pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(grey.width()),
                            grey.constScanLine(y), static_cast<size_t>(grey.width()));
        }
        const bool written = !grey.isNull() && writer.WriteImage(pixels.data(), static_cast<unsigned>(grey.width()),
                                                                 static_cast<unsigned>(grey.height()),
                                                                 quillon::Image::Format_Grey, 5, 300.0f, 300.0f);
        if (!written) {
            if (pProgress)
                pProgress->EndSubproces();
            return false;
        }
        if (pProgress)
            pProgress->Step(1);
    }
    if (pProgress)
        pProgress->EndSubproces();
    return true;
}

} // namespace nv
