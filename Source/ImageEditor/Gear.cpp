/*
 * Holds one page image together with a display copy, the image and device rectangles and a zoom in
 * percent, and loads, saves, maps and edits that page. A load frees the earlier page, copies one
 * page out of the file's set, settles polarity and sizes with CorrectImage, then has RefreshImage
 * build the display copy. The display copy is derived, so after pixels, device rectangle or zoom
 * change it is stale until RefreshImage runs again. Static methods work on a caller's record or
 * handle and leave this shared state alone. Failure is a negative result, which many of the member
 * methods also keep in m_nLastResult.
 */
#include "Source/ImageEditor/Gear.h"

#include "Source/ImageEditor/BitmapShift.h"
#include "Source/ImageEditor/ImgConvert.h"
#include "Source/ImageEditor/ImgGeometry.h"
#include "Source/ImageEditor/TiffFile.h"
#include "Source/Mac/MacMFC/CWnd.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

namespace nv {

namespace {

// Lets the loaders leave at any error return without freeing the set by hand. A page needed after
// the return must therefore be copied out of the set first.
struct GearSetDeleter {
    void operator()(tagSETOFIMGSTRUCT* set) const { FreeMultipleImg(set); }
};
using GearSetPtr = std::unique_ptr<tagSETOFIMGSTRUCT, GearSetDeleter>;

// Makes a clear bit white and a set bit black. It writes two entries without a test, so the record
// must have a palette; CorrectPolarity calls it for 1-bit records only.
void SetBlackAndWhitePalette(IMGSTRUCT* image) {
    RGBQUAD* palette = GetImgPalette(image);
    palette[0].rgbBlue = palette[0].rgbGreen = palette[0].rgbRed = 255;
    palette[1].rgbBlue = palette[1].rgbGreen = palette[1].rgbRed = 0;
}

// Brings a 1-bit page to dark ink on a light background. A background share of 0.3 inverts the
// pixels, while exactly 0.5 leaves them. Records of other depths are not touched.
void CorrectPolarity(IMGSTRUCT* image) {
    if (ImgBitCount(image) != 1)
        return;
    if (ComputeBackgroundPercent(image) < 0.5)
        InvertImg(image);
    // Written after the possible inversion and in both cases, so the palette ends the same
    // whatever the file brought.
    SetBlackAndWhitePalette(image);
}

bool HasPixels(const IMGSTRUCT* image) {
    return image && image->dib && image->bits;
}

// Exchanges stored rows a and b, inverting every 32-bit word of both; a row paired with itself is inverted once.
void SwapAndInvertRows(IMGSTRUCT* image, int a, int b) {
    // Whole 32-bit words are handled, padding bits included: 33 pixels of 1 bit give (33 + 31) /
    // 32 = 2 words. Rows are counted from 0 in stored order.
    const int words = (GetImgBitCount(image) * GetWidth(image) + 31) / 32;
    auto* rowA = reinterpret_cast<uint32_t*>(image->bits + static_cast<int64_t>(a) * image->rowSize);
    auto* rowB = reinterpret_cast<uint32_t*>(image->bits + static_cast<int64_t>(b) * image->rowSize);
    for (int w = 0; w < words; ++w) {
        if (a == b) {
            rowA[w] = ~rowA[w];
        } else {
            const uint32_t t = ~rowA[w];
            rowA[w] = ~rowB[w];
            rowB[w] = t;
        }
    }
}

// Without a window, or when no framework window belongs to the widget, both offsets are 0 and the
// mapping works as if unscrolled.
void ScrollOf(QWidget* window, int& sx, int& sy) {
    sx = sy = 0;
    if (CWnd* wnd = window ? CWnd::FromHandle(window) : nullptr) {
        sx = wnd->GetScrollPos(SB_HORZ);
        sy = wnd->GetScrollPos(SB_VERT);
    }
}

// Writes the file beside the target and renames it over it, so that a failed write leaves the old file.
template <typename Write> int WriteBeside(const char* path, Write write) {
    const QString target = QString::fromUtf8(path);
    // The temporary file lies in the target's own directory because a rename cannot move a file to
    // another file system.
    QTemporaryFile temporary(QFileInfo(target).absolutePath() + QStringLiteral("/.page-XXXXXX.tif"));
    if (!temporary.open())
        return -1;
    // The name is taken while the file is open, then the file is closed so that the writer can
    // open it by name. QTemporaryFile keeps a closed file on disk until it is destroyed.
    const QByteArray name = QFile::encodeName(temporary.fileName());
    temporary.close();
    // The writer's non-zero result goes back unchanged. On this return and on a failed rename,
    // auto-removal is still on, so the temporary file disappears with the object.
    const int result = write(name.constData());
    if (result != 0)
        return result;
    if (std::rename(name.constData(), QFile::encodeName(target).constData()) != 0)
        return -1;
    // After the rename the temporary name no longer exists, so the destructor must not try to
    // remove it.
    temporary.setAutoRemove(false);
    return 0;
}

} // namespace

CGear::CGear() = default;

CGear::~CGear() {
    FreeImg(m_pImage);
    FreeImg(m_pDisplay);
}

// The pointer is cleared as well as freed, so the destructor or a later refresh cannot free the
// same record twice.
void CGear::FreeDisplay() {
    FreeImg(m_pDisplay);
    m_pDisplay = nullptr;
}

// Zoom and rectangles stay as they are, so the next page loaded is sized at the zoom in force. The
// stored result becomes 0, so a caller that fails afterwards must set its own code after this
// call.
int CGear::DeleteImage() {
    FreeImg(m_pImage);
    m_pImage = nullptr;
    FreeDisplay();
    return m_nLastResult = 0;
}

// Overwrites m_pImage without freeing it, so callers free the earlier image first. The area copied
// is the whole page, which makes the copy independent of the set it came from.
bool CGear::InstallPageCopy(const IMGSTRUCT* page) {
    m_pImage = ExtractImgArea(page, 0, 0, nv::GetWidth(page), nv::GetHeight(page));
    return m_pImage != nullptr;
}

// Pages count from 1, so page 3 is index 2 of the set. The codes tell the failures apart: -2010
// when no set could be loaded, -2006 when the page is not in it, -1 for the rest. A null path
// keeps the current image and only rebuilds its display copy.
int CGear::LoadImage(const char* path, int page, int askThreshold) {
    m_nLastResult = -1;
    if (!path) {
        RefreshImage();
        return -1;
    }
    if (!IsImgFileReadable(path))
        return -1;
    // Nothing is read through this object; opening it proves that the file can be opened before
    // the current image is given up.
    QFile file(QString::fromUtf8(path));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    m_nLastResult = 0;
    // From here on a failure leaves no image, while the earlier returns keep the old one.
    DeleteImage();
    unsigned short compression = 0;
    GearSetPtr set(LoadMultipleImgCompBW(path, askThreshold, &compression));
    if (!set)
        return m_nLastResult = -2010;
    if (page < 1 || page > GetNbImages(set.get()))
        return m_nLastResult = -2006;
    if (!InstallPageCopy(GetImage(set.get(), page - 1)))
        return m_nLastResult = -1;
    // CorrectImage has to come before RefreshImage, which builds the display copy from the
    // corrected pixels at the corrected device size.
    CorrectImage();
    RefreshImage();
    return m_nLastResult = 0;
}

// Takes ownership of the record LoadImg returns, with no set and no copy between. The old image is
// freed before the file is tried, so a failed read leaves none.
int CGear::LoadImage(const char* path) {
    if (!path) {
        RefreshImage();
        return m_nLastResult = -1;
    }
    DeleteImage();
    m_pImage = LoadImg(path);
    if (!m_pImage)
        return m_nLastResult = -1;
    CorrectImage();
    RefreshImage();
    return m_nLastResult = 0;
}

// A page above 0 appends the image to the pages already in the file; the number itself picks no
// position, so 1 and 7 act alike. With page 0 or below, or when no set can be loaded from the
// path, the file holds this image alone.
int CGear::SaveImage(const char* path, unsigned compression, int page) {
    m_nLastResult = -1;
    if (!HasPixels(m_pImage) || !path)
        return -1;
    // The file gets the inverted pixels. The second inversion below undoes this one, so no return
    // may be added between the two.
    InvertImg(m_pImage);
    int result = -1;
    GearSetPtr set(page > 0 ? LoadMultipleImg(path, 0) : nullptr);
    if (set) {
        if (AddImage(set.get(), m_pImage) == 0) {
            result = WriteBeside(
                path, [&](const char* temporary) { return SaveMultipleImg(temporary, set.get(), compression); });
            // The appended record shares the holder's pixels: it leaves the set before the set is freed.
            IMGSTRUCT* shared = set->images[--set->count];
            set->images[set->count] = nullptr;
            FreeImg_NoOwner(shared);
        }
    } else {
        result = WriteBeside(path, [&](const char* temporary) { return SaveImg(temporary, m_pImage, compression); });
    }
    InvertImg(m_pImage);
    return m_nLastResult = result == 0 ? 0 : -1;
}

// The count is set to 0 before the file is tried, so it is defined on failure too. Pages are
// counted by loading the whole set.
int CGear::NumberOfPages(const char* path, unsigned* count) {
    if (!count)
        return -1;
    *count = 0;
    unsigned short status = 0;
    GearSetPtr set(LoadMultipleImgCompBW(path, 0, &status));
    if (set) {
        // A compressed BMP file that was read (its runs) counts as any other.
        *count = static_cast<unsigned>(GetNbImages(set.get()));
        return 0;
    }
    // 1025 is the status the BMP reader gives a compressed file, so -2040 means a compressed BMP
    // file from which no image came.
    return status == 1025 ? -2040 : -1;
}

// Only 1 bit a pixel is made. An image with pixels is freed before the depth is tested, so a
// refused depth still leaves the holder without it.
int CGear::CreateEmpty(int width, int height, int bitsPerPixel) {
    if (HasPixels(m_pImage)) {
        FreeImg(m_pImage);
        m_pImage = nullptr;
    }
    if (bitsPerPixel != 1)
        return m_nLastResult = -1;
    // The height comes first here, unlike in this method's own parameters.
    m_pImage = NewImgBW(height, width);
    if (!m_pImage)
        return m_nLastResult = -1;
    std::memset(GetImgBitmap(m_pImage), 0, static_cast<size_t>(GetImgBitmapSize(m_pImage)));
    InvertImg(m_pImage);
    // Entry 0 is black and entry 1 white, the reverse of SetBlackAndWhitePalette. It is written
    // after the inversion so that these colours are the ones that remain.
    RGBQUAD* palette = GetImgPalette(m_pImage);
    palette[0].rgbBlue = palette[0].rgbGreen = palette[0].rgbRed = 0;
    palette[1].rgbBlue = palette[1].rgbGreen = palette[1].rgbRed = 255;
    // Both rectangles start at the origin at full size, which is what a zoom of 100 means to
    // CorrectSizes.
    m_rcImage = CRect(0, 0, width, height);
    m_rcDevice = m_rcImage;
    m_nZoom = 100;
    return m_nLastResult = 0;
}

// The held image goes before the argument is tested, so passing null or a record without pixels
// empties the holder and returns -1. Zoom and rectangles are not changed here.
int CGear::Copy(IMGSTRUCT* image) {
    if (HasPixels(m_pImage)) {
        FreeImg(m_pImage);
        m_pImage = nullptr;
        FreeDisplay();
    }
    if (!HasPixels(image))
        return m_nLastResult = -1;
    if (!InstallPageCopy(image))
        return m_nLastResult = -1;
    // Deeper records have no palette, so both sides are tested before the first two entries are
    // carried over.
    if (ImgBitCount(image) <= 8 && ImgBitCount(m_pImage) <= 8)
        std::memcpy(GetImgPalette(m_pImage), GetImgPalette(image), 2 * sizeof(RGBQUAD));
    return m_nLastResult = 0;
}

int CGear::Copy(IMGSTRUCT** handle) {
    if (!handle || !*handle)
        return m_nLastResult = -1;
    return Copy(*handle);
}

// Zoom and both rectangles are taken over whatever the copy's result. The display copy is not:
// RefreshImage has to build one for this object.
int CGear::Copy(const CGear& other) {
    const int result = other.m_pImage ? Copy(other.m_pImage) : (m_nLastResult = -1);
    m_nZoom = other.m_nZoom;
    m_rcDevice = other.m_rcDevice;
    m_rcImage = other.m_rcImage;
    return result;
}

// The handle cell is allocated before anything can fail, so after every return except the one for
// a null argument the caller owns it and gives it back through ImageDelete. It holds null after a
// failure, and also after a null path, which counts as success.
int CGear::ImageLoad(const char* path, int page, IMGSTRUCT*** handle) {
    if (!handle)
        return -1;
    *handle = new IMGSTRUCT*(nullptr);
    if (!path)
        return 0;
    if (!IsImgFileReadable(path))
        return -1;
    GearSetPtr set(LoadMultipleImg(path, 0));
    if (!set)
        return -2010;
    if (page < 1 || page > GetNbImages(set.get()))
        return -2006;
    const IMGSTRUCT* source = GetImage(set.get(), page - 1);
    **handle = ExtractImgArea(source, 0, 0, nv::GetWidth(source), nv::GetHeight(source));
    if (!**handle)
        return -1;
    CorrectPolarity(**handle);
    return 0;
}

// Frees both the record and the cell allocated by ImageLoad, and clears the caller's variable
// through the reference. A cell holding no image is deleted too, but the result is then -1.
int CGear::ImageDelete(IMGSTRUCT**& handle) {
    if (!handle || !*handle) {
        delete handle;
        handle = nullptr;
        return -1;
    }
    FreeImg(*handle);
    delete handle;
    handle = nullptr;
    return 0;
}

int CGear::ImageIsValid(IMGSTRUCT** handle) {
    return handle && *handle ? 1 : 0;
}

// ---- Geometry, zoom and mapping

int CGear::GetDeviceRect(tagAT_RECT* out) {
    if (!m_pImage || !out)
        return m_nLastResult = -1;
    *out = tagAT_RECT{m_rcDevice.left, m_rcDevice.top, m_rcDevice.right, m_rcDevice.bottom};
    return m_nLastResult = 0;
}

// The offset moves both corners, so the size stays. Zoom follows from the width alone and is cut
// to whole percent: a 1000-pixel page in a rectangle 333 wide gives 33. The display copy keeps its
// old size until RefreshImage.
int CGear::SetDeviceRect(tagAT_RECT* rect, CPoint offset) {
    if (!rect || rect->left >= rect->right || rect->top >= rect->bottom || !HasPixels(m_pImage))
        return m_nLastResult = -1;
    m_rcDevice = CRect(rect->left + offset.x, rect->top + offset.y, rect->right + offset.x, rect->bottom + offset.y);
    m_nZoom = static_cast<int>(int64_t{m_rcDevice.Width()} * 100 / nv::GetWidth(m_pImage));
    return m_nLastResult = 0;
}

int CGear::GetImageRect(tagAT_RECT* out) {
    if (!m_pImage || !out)
        return m_nLastResult = -1;
    *out = tagAT_RECT{m_rcImage.left, m_rcImage.top, m_rcImage.right, m_rcImage.bottom};
    return m_nLastResult = 0;
}

int CGear::SetImageRect(tagAT_RECT* rect) {
    if (!rect || rect->left >= rect->right || rect->top >= rect->bottom || !HasPixels(m_pImage))
        return m_nLastResult = -1;
    // Clipped to the page: a left of -10 becomes 0, and a right of 1200 on a 1000-pixel page
    // becomes 1000.
    m_rcImage = CRect(std::max(rect->left, 0), std::max(rect->top, 0), std::min(rect->right, nv::GetWidth(m_pImage)),
                      std::min(rect->bottom, nv::GetHeight(m_pImage)));
    return m_nLastResult = 0;
}

// Keeps the top-left corner of both rectangles and recomputes the other one, so a 1700-pixel width
// at zoom 50 gives a device width of 850. It must follow any change of the page's size, such as a
// quarter turn.
void CGear::CorrectSizes() {
    if (!HasPixels(m_pImage))
        return;
    const int width = nv::GetWidth(m_pImage);
    const int height = nv::GetHeight(m_pImage);
    m_rcImage.right = m_rcImage.left + width;
    m_rcImage.bottom = m_rcImage.top + height;
    // The product is taken in 64 bits: 30000 pixels at the top zoom of 100000 make 3000000000
    // before the division, too much for an int.
    m_rcDevice.right = m_rcDevice.left + static_cast<int>(int64_t{width} * m_nZoom / 100);
    m_rcDevice.bottom = m_rcDevice.top + static_cast<int>(int64_t{height} * m_nZoom / 100);
}

int CGear::ZoomDisplay(QWidget*, unsigned zoom) {
    if (!HasPixels(m_pImage))
        return m_nLastResult = -1;
    // The same zoom does no work, but only while a display copy exists; without one it is built
    // even at an unchanged zoom.
    if (static_cast<int>(zoom) == m_nZoom && m_pDisplay)
        return m_nLastResult = 0;
    // The limit of 100000 percent, a thousandfold, keeps the value within an int and bounds the
    // device rectangle.
    m_nZoom = static_cast<int>(std::min(zoom, 100000u));
    CorrectSizes();
    RefreshImage();
    return m_nLastResult = 0;
}

// Scales the page to fit the client area, centred along the side with room to spare. A 1000 x 1000
// page in a 1000 x 500 window has a = 1 and c = 2, so the height decides: s = 0.5, dx = 250,
// device rectangle (250, 0, 750, 500), zoom 50.
int CGear::FitImageMethod(QWidget* window, tagAT_RECT* outRect, unsigned* outZoom, unsigned) {
    m_nLastResult = -1;
    if (!HasPixels(m_pImage))
        return -1;
    CRect client;
    // A widget without a framework window still has its client area: the widget's own rectangle.
    if (CWnd* wnd = window ? CWnd::FromHandle(window) : nullptr)
        wnd->GetClientRect(&client);
    else if (window)
        client = CRect(0, 0, window->width(), window->height());
    const int cw = client.Width();
    const int ch = client.Height();
    const int w = nv::GetWidth(m_pImage);
    const int h = nv::GetHeight(m_pImage);
    // Each of these sizes is divided by or scaled below, so a zero ends here with -1 before zoom
    // or rectangle changes.
    if (cw <= 0 || ch <= 0 || w <= 0 || h <= 0)
        return -1;
    m_nLastResult = 0;
    const double a = static_cast<double>(w) / h;
    const double c = static_cast<double>(cw) / ch;
    double s = 0;
    int dx = 0, dy = 0;
    if (c > a) {
        s = static_cast<double>(ch) / h;
        dx = static_cast<int>(cw - w * s) / 2;
    } else {
        s = static_cast<double>(cw) / w;
        dy = static_cast<int>(ch - h * s) / 2;
    }
    m_rcDevice = CRect(dx, dy, dx + static_cast<int>(w * s), dy + static_cast<int>(h * s));
    if (outRect)
        *outRect = tagAT_RECT{m_rcDevice.left, m_rcDevice.top, m_rcDevice.right, m_rcDevice.bottom};
    int zoom = c > a ? m_rcDevice.Height() * 100 / h : m_rcDevice.Width() * 100 / w;
    // The whole-percent zoom above is cut, so the thousandths digit of the scale decides on
    // rounding up: 0.337 gives 34, while 0.335 stays at 33.
    if (static_cast<int64_t>(s * 1000) % 10 >= 6)
        ++zoom;
    m_nZoom = zoom;
    if (outZoom)
        *outZoom = static_cast<unsigned>(zoom);
    RefreshImage();
    return 0;
}

int CGear::DisplayCentered(QWidget*, int centered) {
    m_bCentered = centered;
    return m_nLastResult = 0;
}

int CGear::DisplayROPSet(unsigned rop) {
    m_dwRop = rop;
    return 0;
}

// Adds the scroll position, takes off the device origin and divides by the zoom. With x 300,
// scroll 50, left 100 and zoom 50 the result is 250 * 100 / 50 = 500. Zoom 0 is refused because it
// is the divisor. Division cuts towards zero, so at zoom 200 one pixel left of the page also maps
// to 0.
int CGear::IG10DsplDeviceToImage(QWidget* window, tagAT_POINT* pt) {
    if (!pt || m_nZoom == 0)
        return m_nLastResult = -1;
    int sx = 0, sy = 0;
    ScrollOf(window, sx, sy);
    pt->x = static_cast<int>((int64_t{pt->x} + sx - m_rcDevice.left) * 100 / m_nZoom);
    pt->y = static_cast<int>((int64_t{pt->y} + sy - m_rcDevice.top) * 100 / m_nZoom);
    return m_nLastResult = 0;
}

int CGear::IG10DsplDeviceToImage(QWidget* window, tagAT_RECT* rect) {
    if (!rect)
        return m_nLastResult = -1;
    tagAT_POINT a{rect->left, rect->top}, b{rect->right, rect->bottom};
    // Both corners are mapped in local copies, so a failure leaves the caller's rectangle as it
    // was.
    if (IG10DsplDeviceToImage(window, &a) != 0 || IG10DsplDeviceToImage(window, &b) != 0)
        return -1;
    *rect = tagAT_RECT{a.x, a.y, b.x, b.y};
    return 0;
}

// The reverse mapping: 500 at zoom 50 with left 100 and scroll 50 gives 300. Going there and back
// is not exact below zoom 100: at zoom 33, 10 becomes 3 and then 9.
int CGear::IG10DsplImageToDevice(QWidget* window, tagAT_POINT* pt) {
    if (!pt)
        return m_nLastResult = -1;
    int sx = 0, sy = 0;
    ScrollOf(window, sx, sy);
    pt->x = static_cast<int>(int64_t{pt->x} * m_nZoom / 100 + m_rcDevice.left - sx);
    pt->y = static_cast<int>(int64_t{pt->y} * m_nZoom / 100 + m_rcDevice.top - sy);
    return m_nLastResult = 0;
}

int CGear::IG10DsplImageToDevice(QWidget* window, tagAT_RECT* rect) {
    if (!rect)
        return m_nLastResult = -1;
    tagAT_POINT a{rect->left, rect->top}, b{rect->right, rect->bottom};
    IG10DsplImageToDevice(window, &a);
    IG10DsplImageToDevice(window, &b);
    *rect = tagAT_RECT{a.x, a.y, b.x, b.y};
    return 0;
}

void CGear::RefreshImage(const tagRECT*) {
    if (!HasPixels(m_pImage))
        return;
    // The old copy goes first, so if no new one can be made there is none, rather than one of the
    // wrong size.
    FreeDisplay();
    // A display rectangle of no size (zoom 0) has no copy.
    const int width = m_rcDevice.Width();
    const int height = m_rcDevice.Height();
    // At full size every block is one pixel, of level 0 or 255, so thresholding it gives the pixel back: a copy
    // is the same picture without a pass through grey.
    if (width == nv::GetWidth(m_pImage) && height == nv::GetHeight(m_pImage) && ImgBitCount(m_pImage) == 1)
        m_pDisplay = ExtractImgArea(m_pImage, 0, 0, width, height);
    else
        m_pDisplay = ResizeImgWithThreshold(m_pImage, width, height, 20);
    if (!m_pDisplay)
        return;
    const int rows = nv::GetHeight(m_pDisplay);
    // Turns the bottom-up rows top-down and inverts them. Rounding up takes in the middle row of
    // an odd height: with 5 rows r runs 0, 1, 2, and row 2 is paired with itself. With rows / 2 it
    // would stay uninverted.
    for (int r = 0; r < (rows + 1) / 2; ++r)
        SwapAndInvertRows(m_pDisplay, r, rows - 1 - r);
}

// ---- Queries

int CGear::GetImageDimensions(IMGSTRUCT* image, int* width, int* height, unsigned* bitsPerPixel) {
    // Each output may be null, and none is written on failure.
    if (!HasPixels(image))
        return -1;
    if (width)
        *width = nv::GetWidth(image);
    if (height)
        *height = nv::GetHeight(image);
    if (bitsPerPixel)
        *bitsPerPixel = static_cast<unsigned>(GetImgBitCount(image));
    return 0;
}

int CGear::GetImageDimensions(IMGSTRUCT** handle, int* width, int* height, unsigned* bitsPerPixel) {
    return handle ? GetImageDimensions(*handle, width, height, bitsPerPixel) : -1;
}

int CGear::GetImageDimensions(int* width, int* height, unsigned* bitsPerPixel) const {
    return GetImageDimensions(m_pImage, width, height, bitsPerPixel);
}

// The returned value is the bit depth, with 0 meaning no image; the size is then set to 0 x 0.
unsigned CGear::ImageDimensions(tagSIZE* size) {
    if (!HasPixels(m_pImage)) {
        if (size)
            *size = tagSIZE{0, 0};
        m_nLastResult = -1;
        return 0;
    }
    if (size)
        *size = tagSIZE{nv::GetWidth(m_pImage), nv::GetHeight(m_pImage)};
    m_nLastResult = 0;
    return static_cast<unsigned>(GetImgBitCount(m_pImage));
}

CSize CGear::GetImageSize() const {
    if (!HasPixels(m_pImage))
        return CSize(0, 0);
    return CSize(GetImgBitmapInfo(m_pImage)->biWidth, GetImgBitmapInfo(m_pImage)->biHeight);
}

double CGear::GetImageResolution() const {
    if (!HasPixels(m_pImage))
        return 0;
    // Pixels per metre become dots per inch, rounded: 11811 * 0.0254 = 299.9994 gives 300. Only
    // the horizontal resolution is used.
    return std::floor(GetImgBitmapInfo(m_pImage)->biXPelsPerMeter * 0.0254 + 0.5);
}

// Points into the held record, so it is valid only until that record is freed or replaced, and the
// caller must not free it.
tagBITMAPINFO* CGear::GetDIBPtr() const {
    return m_pImage ? reinterpret_cast<tagBITMAPINFO*>(m_pImage->dib) : nullptr;
}

unsigned char* CGear::GetDIBBitmapPtr() const {
    return m_pImage ? m_pImage->bits : nullptr;
}

tagBITMAPINFO* CGear::GetDIBPtr(IMGSTRUCT** handle) {
    return handle && *handle ? reinterpret_cast<tagBITMAPINFO*>((*handle)->dib) : nullptr;
}

unsigned char* CGear::GetDIBBitmapPtr(IMGSTRUCT** handle) {
    return handle && *handle ? (*handle)->bits : nullptr;
}

int CGear::ImageDIBPntrGet(IMGSTRUCT* image, tagAT_DIB** out) {
    if (!image)
        return -1;
    if (out)
        *out = reinterpret_cast<tagAT_DIB*>(image->dib);
    return 0;
}

int CGear::ImageDIBBitmpatPntrGet(IMGSTRUCT* image, unsigned char** out) {
    if (!image)
        return -1;
    if (out)
        *out = image->bits;
    return 0;
}

int CGear::ImageDIBBitmpatPntrGet(IMGSTRUCT** handle, unsigned char** out) {
    return handle ? ImageDIBBitmpatPntrGet(*handle, out) : -1;
}

// Converts nothing: it answers 1 when the image is uncompressed with 1 bit a pixel. A 0 can mean
// another format or no image, which m_nLastResult tells apart.
int CGear::ConvertDIBToRuns() {
    if (!HasPixels(m_pImage)) {
        m_nLastResult = -1;
        return 0;
    }
    m_nLastResult = 0;
    return GetImgBitCount(m_pImage) <= 1 && GetImgBitmapInfo(m_pImage)->biCompression == 0 ? 1 : 0;
}

int CGear::ImageIsBlank(IMGSTRUCT** handle) {
    return handle && *handle && IsImgErased(*handle) ? 1 : 0;
}

// ---- Image operations

void CGear::CorrectImage() {
    if (!HasPixels(m_pImage))
        return;
    CorrectPolarity(m_pImage);
    CorrectSizes();
}

// With a model, only its first two palette entries are copied and the pixels stay. Without one,
// the polarity is judged from the image itself. A model of more than 8 bits a pixel changes
// nothing.
void CGear::CorrectImage(IMGSTRUCT* image, IMGSTRUCT* model) {
    if (!image || !image->dib)
        return;
    if (model && model->dib && ImgBitCount(image) <= 8 && ImgBitCount(model) <= 8)
        std::memcpy(GetImgPalette(image), GetImgPalette(model), 2 * sizeof(RGBQUAD));
    else if (!model)
        CorrectPolarity(image);
}

void CGear::CorrectImage(IMGSTRUCT** handle, IMGSTRUCT** model) {
    if (handle)
        CorrectImage(*handle, model ? *model : nullptr);
}

int CGear::ReduceToBitonal(IMGSTRUCT* image, unsigned threshold) {
    if (!image || !image->dib)
        return -1;
    // Read before the reduction, which changes the depth. An image that was already 1-bit keeps
    // its polarity and palette.
    const bool wasBitonal = ImgBitCount(image) == 1;
    // Only the low byte of the threshold counts, so 300 acts as 44.
    if (ReduceToBW(image, static_cast<int>(threshold & 0xFF)) != 0)
        return -1;
    if (!wasBitonal)
        CorrectPolarity(image);
    return 0;
}

int CGear::ReduceToBitonal(IMGSTRUCT** handle, unsigned threshold) {
    return handle ? ReduceToBitonal(*handle, threshold) : -1;
}

int CGear::ConvertToGray(IMGSTRUCT** handle) {
    return handle && ConvertImageToGray(*handle) == 0 ? 0 : -1;
}

int CGear::ContrastInvert(IMGSTRUCT* image) {
    return HasPixels(image) && InvertImg(image) == 0 ? 0 : -1;
}

int CGear::ContrastInvert(IMGSTRUCT** handle) {
    return handle ? ContrastInvert(*handle) : -1;
}

int CGear::RotateMultiple90(unsigned quarter) {
    if (!HasPixels(m_pImage) || quarter > 3)
        return m_nLastResult = -1;
    RGBQUAD saved[2];
    // The first two palette entries are put back after the turn, so the page keeps its colours
    // whatever the inversions and rotation do to the palette.
    std::memcpy(saved, GetImgPalette(m_pImage), sizeof saved);
    if (RotateMultiple90(m_ppImage, quarter) != 0)
        return m_nLastResult = -1;
    std::memcpy(GetImgPalette(m_pImage), saved, sizeof saved);
    // A quarter turn exchanges width and height, so the rectangles must be recomputed before the
    // display copy is made from them.
    CorrectSizes();
    RefreshImage();
    return m_nLastResult = 0;
}

int CGear::RotateMultiple90(IMGSTRUCT** handle, unsigned quarter) {
    if (!handle || !HasPixels(*handle) || quarter > 3)
        return -1;
    // RotateImg is given the angle the other way round: quarter 1 becomes 270 and quarter 3
    // becomes 90.
    static constexpr double kAngles[] = {360, 270, 180, 90};
    InvertImg(*handle);
    const int result = RotateImg(*handle, kAngles[quarter]);
    // Runs on failure too, so the record does not stay inverted.
    InvertImg(*handle);
    return result == 0 ? 0 : -1;
}

// Method 0 hands the angle on with its fraction. The others cut it to whole degrees and turn it
// round: 90.7 gives 360 - 90 = 270, and -10.5 gives 370.
int CGear::RotateAnyAngle(IMGSTRUCT* image, double degrees, unsigned method) {
    if (!HasPixels(image))
        return -1;
    if (method == 0)
        return RotateImgEx(image, degrees, 1) == 0 ? 0 : -1;
    if (!std::isfinite(degrees))
        return -1;
    InvertImg(image);
    const int result = RotateImg(image, 360 - std::trunc(degrees));
    InvertImg(image);
    return result == 0 ? 0 : -1;
}

int CGear::RotateAnyAngle(IMGSTRUCT** handle, double degrees, unsigned method) {
    if (!handle || !*handle)
        return -1;
    return RotateAnyAngle(*handle, degrees, method);
}

int CGear::RotateAnyAngle(double degrees, unsigned method) {
    if (!HasPixels(m_pImage))
        return m_nLastResult = -1;
    RGBQUAD saved[2];
    std::memcpy(saved, GetImgPalette(m_pImage), sizeof saved);
    // A failed rotation returns before the rectangles and the display copy are touched.
    if (const int result = RotateAnyAngle(m_pImage, degrees, method); result != 0)
        return result;
    std::memcpy(GetImgPalette(m_pImage), saved, sizeof saved);
    CorrectSizes();
    RefreshImage();
    return 0;
}

int CGear::RotateAngle(tagBITMAPINFO** dib, double degrees, int enable, unsigned char* bits) {
    return RotateByAngle(dib, degrees, enable, bits);
}

// The right and bottom edges are exclusive and the rectangle is clipped first: (-5, 10, 50, 200)
// on a 100 x 100 page leaves 50 x 90 pixels from (0, 10). An empty result returns -1 and keeps the
// page.
int CGear::Crop(IMGSTRUCT** handle, tagAT_RECT* rect) {
    if (!handle || !HasPixels(*handle) || !rect)
        return -1;
    IMGSTRUCT* image = *handle;
    const int l = std::max(rect->left, 0);
    const int t = std::max(rect->top, 0);
    const int r = std::min(rect->right, nv::GetWidth(image));
    const int b = std::min(rect->bottom, nv::GetHeight(image));
    IMGSTRUCT* cropped = r > l && b > t ? ExtractImgArea(image, l, t, r - l, b - t) : nullptr;
    if (!cropped)
        return -1;
    if (ImgBitCount(cropped) <= 8)
        std::memcpy(GetImgPalette(cropped), GetImgPalette(image), 2 * sizeof(RGBQUAD));
    // The old record is freed only once its replacement exists. Other pointers to it are invalid
    // from here on; the handle receives the new one.
    FreeImg(image);
    *handle = cropped;
    return 0;
}

int CGear::EraseRectWith(CATRect& rect, int value) {
    return nv::EraseRectWith(m_pImage, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, value);
}

// Returns 0 even when an argument is missing and nothing was erased. The fill value is the single
// byte pointed to.
int CGear::ClearRectangle(IMGSTRUCT** handle, tagAT_RECT* rect, unsigned char* value) {
    if (handle && HasPixels(*handle) && rect && value)
        nv::EraseRectWith(*handle, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, *value);
    return 0;
}

int CGear::ClipboardCut(IMGSTRUCT** handle, tagAT_RECT* rect, unsigned char* value) {
    return ClearRectangle(handle, rect, value);
}

int CGear::MergeImage(CGear& other, tagPOINT at, unsigned mode) {
    if (!HasPixels(m_pImage) || !HasPixels(other.m_pImage))
        return -1;
    // Mode 10 passes 0 as the last argument and every other mode passes 1. The display copy is not
    // rebuilt here.
    return CopyImgTo(m_pImage, other.m_pImage, at.x, at.y, mode != 10 ? 1 : 0) == 0 ? 0 : -1;
}

// The row counts from the top while the record is stored bottom-up, so row 0 of 100 is stored row
// 99. The caller's buffer is inverted in place, so passing it a second time writes the opposite
// pixels.
int CGear::DIBRasterSet(IMGSTRUCT** handle, int row, unsigned char* data) {
    if (!handle || !HasPixels(*handle) || !data)
        return -1;
    IMGSTRUCT* image = *handle;
    if (row < 0 || row >= nv::GetHeight(image))
        return -1;
    // The buffer must hold the row rounded up to 4 bytes: 33 pixels of 1 bit take 8 bytes.
    const int64_t bytes = (int64_t{GetImgBitCount(image)} * nv::GetWidth(image) + 31) / 32 * 4;
    unsigned char* target = image->bits + static_cast<int64_t>(nv::GetHeight(image) - 1 - row) * image->rowSize;
    for (int64_t i = 0; i < bytes; ++i) {
        data[i] = static_cast<unsigned char>(~data[i]);
        target[i] = data[i];
    }
    return 0;
}

int CGear::DIBRasterSet(IMGSTRUCT** handle, int x, int row, int bits, unsigned char* data) {
    if (!handle || !HasPixels(*handle) || !data)
        return -1;
    IMGSTRUCT* image = *handle;
    // Position and length are cut to whole bytes: x 20 starts at byte 2, and 20 bits write 2
    // bytes. The limit test below keeps the run inside the stored row.
    const int64_t start = x / 8;
    const int64_t n = bits / 8;
    if (row < 0 || row >= nv::GetHeight(image) || x < 0 || n < 0 || start + n > image->rowSize)
        return -1;
    unsigned char* target = image->bits + static_cast<int64_t>(nv::GetHeight(image) - 1 - row) * image->rowSize + start;
    for (int64_t i = 0; i < n; ++i) {
        data[i] = static_cast<unsigned char>(~data[i]);
        target[i] = data[i];
    }
    return 0;
}

int CGear::PaletteEntrySet(IMGSTRUCT** handle, int index, unsigned colour) {
    if (!handle || !HasPixels(*handle))
        return -1;
    IMGSTRUCT* image = *handle;
    const BITMAPINFOHEADER* header = GetImgBitmapInfo(image);
    // A colour count of 0 in the header stands for the full palette, so 4 bits a pixel give 16
    // entries. Above 8 bits there are none and every index is refused.
    const int entries = header->biBitCount > 8 ? 0
                        : header->biClrUsed    ? static_cast<int>(header->biClrUsed)
                                               : 1 << header->biBitCount;
    if (index < 0 || index >= entries)
        return -1;
    RGBQUAD& entry = GetImgPalette(image)[index];
    // Red is in the low byte, so 0x0000FF sets pure red.
    entry.rgbBlue = static_cast<unsigned char>(colour >> 16);
    entry.rgbGreen = static_cast<unsigned char>(colour >> 8);
    entry.rgbRed = static_cast<unsigned char>(colour);
    return 0;
}

int CGear::PaletteEntrySet(int index, unsigned colour) {
    return PaletteEntrySet(m_ppImage, index, colour);
}

// Gives each resolution as a fraction over 1 in unit 3, dots per inch, the same unit
// ImageResolutionSet takes: 11811 pixels per metre come out as 300.
int CGear::ImageResolutionGet(IMGSTRUCT* image, unsigned* xNum, unsigned* xDen, unsigned* yNum, unsigned* yDen,
                              unsigned* unit) {
    if (!image || !image->dib)
        return -1;
    const BITMAPINFOHEADER* header = GetImgBitmapInfo(image);
    if (xNum)
        *xNum = static_cast<unsigned>(ConvertPPMtoDPI(header->biXPelsPerMeter));
    if (xDen)
        *xDen = 1;
    if (yNum)
        *yNum = static_cast<unsigned>(ConvertPPMtoDPI(header->biYPelsPerMeter));
    if (yDen)
        *yDen = 1;
    if (unit)
        *unit = 3;
    return 0;
}

int CGear::ImageResolutionSet(IMGSTRUCT* image, unsigned xNum, unsigned xDen, unsigned yNum, unsigned yDen,
                              unsigned unit) {
    if (!image || !image->dib)
        return -1;
    BITMAPINFOHEADER* header = GetImgBitmapInfo(image);
    // The limit is applied before the cast because converting a double beyond the int32 range is
    // undefined.
    const auto clamp = [](double v) { return static_cast<int32_t>(std::min(v, 2147483647.0)); };
    // Unit 2 is per metre and divides in whole numbers, so 7 / 2 stores 3. Unit 3 is per inch: 300
    // / 1 stores 11811. A zero denominator leaves its axis unchanged, and another unit changes
    // nothing but still returns 0.
    if (unit == 2) {
        if (xDen)
            header->biXPelsPerMeter = clamp(xNum / xDen);
        if (yDen)
            header->biYPelsPerMeter = clamp(yNum / yDen);
    } else if (unit == 3) {
        if (xDen)
            header->biXPelsPerMeter = clamp(static_cast<double>(xNum) / xDen / 0.0254);
        if (yDen)
            header->biYPelsPerMeter = clamp(static_cast<double>(yNum) / yDen / 0.0254);
    }
    return 0;
}

int CGear::ConvertPPMtoDPI(int ppm) {
    return static_cast<int>(ppm * 0.0254 + 0.5);
}

// Cuts where ConvertPPMtoDPI rounds. The fraction lost is worth less than 0.0254 dots per inch, so
// 200 becomes 7874 and comes back as 200.
int CGear::ConvertDPItoPPM(int dpi) {
    return static_cast<int>(dpi / 0.0254);
}

// Exchanges lines of the page with their mirror lines, inverting both. Lines count from 1, and
// line k pairs with height + 1 - k.
void CGear::Mac_SwapLines(int line1, int line2) {
    if (!HasPixels(m_pImage))
        return;
    // Kept as given, before clipping, so that Mac_SwapLinesRestore can repeat the same call.
    m_nSwapLine1 = line1;
    m_nSwapLine2 = line2;
    const int height = nv::GetHeight(m_pImage);
    const int lo = std::max(std::min(line1, line2), 1);
    const int hi = std::min(std::max(line1, line2), height);
    if (hi < lo)
        return;
    const int m = (height + 1) / 2;
    int from = lo, to = hi;
    if (lo < m && m < hi) {
        from = std::min(lo, height + 1 - hi);
        to = m;
    } else if (m < lo) {
        from = height + 1 - hi;
        to = height + 1 - lo;
    }
    for (int k = from; k <= to; ++k)
        SwapAndInvertRows(m_pImage, k - 1, height - k);
}

// Exchanging and inverting twice gives the first state back, so the same call is its own reverse.
// The page must have kept its height in between.
void CGear::Mac_SwapLinesRestore() {
    Mac_SwapLines(m_nSwapLine1, m_nSwapLine2);
}

int CGear::DeskTopPattern(CBitmap*, tagAT_RGB* fore, tagAT_RGB* back, int pattern) {
    if (!m_pImage)
        return m_nLastResult = -1;
    // Colours are packed with red in the high byte, the reverse of PaletteEntrySet: pure red is
    // 0xFF0000. A null foreground means black and a null background white.
    m_crPatternFore = fore ? (uint32_t{fore->red} << 16 | uint32_t{fore->green} << 8 | fore->blue) : 0;
    m_crPatternBack = back ? (uint32_t{back->red} << 16 | uint32_t{back->green} << 8 | back->blue) : 0xFFFFFF;
    m_nPattern = pattern;
    return m_nLastResult = 0;
}

int CGear::DeskTopPattern(CBitmap** bitmap, tagAT_RGB* fore, tagAT_RGB* back, int* pattern) {
    if (!m_pImage)
        return m_nLastResult = -1;
    // No bitmap is kept, so the caller receives null here.
    if (bitmap)
        *bitmap = nullptr;
    const auto unpack = [](uint32_t colour, tagAT_RGB* out) {
        if (out)
            *out = tagAT_RGB{static_cast<unsigned char>(colour >> 16), static_cast<unsigned char>(colour >> 8),
                             static_cast<unsigned char>(colour)};
    };
    unpack(m_crPatternFore, fore);
    unpack(m_crPatternBack, back);
    if (pattern)
        *pattern = m_nPattern;
    return m_nLastResult = 0;
}

// The background comes before the foreground here, unlike in DeskTopPattern. 0xFFFFFFFF asks for
// the default, black ink on white; any other value loses its top byte.
int CGear::SetDesktopPattern(int pattern, unsigned back, unsigned fore, CBitmap*) {
    if (!m_pImage)
        return m_nLastResult = -1;
    m_crPatternFore = fore == 0xFFFFFFFFu ? 0 : fore & 0xFFFFFF;
    m_crPatternBack = back == 0xFFFFFFFFu ? 0xFFFFFF : back & 0xFFFFFF;
    m_nPattern = pattern;
    return m_nLastResult = 0;
}

int CGear::PagePrint(CDC*, tagRECT* rect) {
    if (!rect || !HasPixels(m_pImage))
        return 0;
    const CRect earlier = m_rcDevice;
    tagAT_RECT target{rect->left, rect->top, rect->right, rect->bottom};
    SetDeviceRect(&target, CPoint(0, 0));
    // SetDeviceRect refuses an empty rectangle, so only a non-empty earlier one is put back. The
    // zoom is then worked out again from its width.
    if (earlier.left < earlier.right && earlier.top < earlier.bottom) {
        tagAT_RECT back{earlier.left, earlier.top, earlier.right, earlier.bottom};
        SetDeviceRect(&back, CPoint(0, 0));
    }
    return 0;
}

int CGear::DIBPixelGet(IMGSTRUCT**, int, int, unsigned char* value) {
    if (value)
        *value = 0;
    return 0;
}

int CGear::GetErrorDescription(int, int* a, char*, int, int* b, int* c, int* d) {
    if (a)
        *a = -1;
    for (int* out : {b, c, d})
        if (out)
            *out = 0;
    return 0;
}

int CGear::ImageFileInfo(const char*, int, unsigned, unsigned* a, unsigned* b, tagAT_DIB*) {
    if (a)
        *a = 0;
    if (b)
        *b = 0;
    return 0;
}

} // namespace nv
