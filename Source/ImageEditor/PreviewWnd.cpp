/*
 * Reduces a one-bit page image to a grey thumbnail that fits the window, paints it centred with
 * the selection outline, and finds the part of a page that holds content. Setting an image drops
 * the old picture, FitSize picks a whole-number reduction, and the ink in each block of pixels
 * becomes one grey pixel, which OnDraw paints later. The reduction and display size stay in
 * members that OnDraw and GetImageRect reuse, so an image must be fitted first. GetImageRect takes
 * its pixels from m_gear, which is filled here only by a call with keepFitted set.
 */
#include "Source/ImageEditor/PreviewWnd.h"

#include "Source/ImageEditor/ImgStruct.h"
#include "Source/Mac/MacMFC/GDI/CDC.h"
#include "Source/Mac/MacMFC/GDI/CPen.h"
#include "Source/Mac/MacMFC/WinApi/DrawingShims.h"

#include <QLabel>
#include <QPixmap>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace nv {

namespace {

constexpr COLORREF kPreviewSelectionColour = 0x7D0000;
// The button face of the system colours: the theme's window colour, light or dark, once the application has
// handed the system colours to its theme.
constexpr int kPreviewButtonFace = 15;

// The ink of one bit in a row of a one-bit image whose set bits are paper.
inline int PreviewInkAt(const unsigned char* row, int x) {
    return ((row[x >> 3] >> (7 - (x & 7))) & 1) ^ 1;
}

// An empty strip gives 0.0, which PreviewStripHasContent then rejects.
double PreviewPaperShare(int paper, int total) {
    return total > 0 ? static_cast<double>(paper) / total : 0.0;
}

// Both extremes are refused, so blank paper and a solid black edge alike count as empty. A strip
// of 8 by 1000 pixels needs more than 40 ink pixels and more than 40 paper pixels.
bool PreviewStripHasContent(double paperShare) {
    return paperShare > 0.005 && paperShare < 0.995;
}

} // namespace

CPreviewWnd::~CPreviewWnd() = default;

// Only the picture goes: the reduction, the display size and m_gear keep their values until the
// next fit or copy.
void CPreviewWnd::DropDisplayBitmap() {
    m_bmpDisplay.Mac_CreateBitmap(new QPixmap());
    m_bHasBitmap = false;
    m_displayBytes.clear();
}

// update() queues a paint event and does not draw at once, so callers may finish changing state
// after this call. Without a window there is nothing to do.
void CPreviewWnd::Repaint() {
    if (QWidget* widget = GetSafeHwnd())
        widget->update();
}

CRect CPreviewWnd::PreviewClientRect() const {
    CRect client(0, 0, 0, 0);
    GetClientRect(&client);
    return client;
}

void CPreviewWnd::FitSize(int width, int height, int clientWidth, int clientHeight) {
    m_nImageWidth = width;
    m_nImageHeight = height;
    if (width <= 0 || height <= 0 || clientWidth <= 0 || clientHeight <= 0) {
        m_nReduction = 1;
        m_nDisplayWidth = 0;
        m_nDisplayHeight = 0;
        return;
    }
    // The integer quotients give a starting value that can be too small, and the loop raises it
    // until both sides fit. For 2549 x 3299 in a client area of 200 x 300 the start is max(12, 10)
    // = 12, but 2549 / 12 = 212 is too wide, so f becomes 13 and the display 196 x 253. A factor
    // of at least 1 means small images are never enlarged.
    int f = height / clientHeight < width / clientWidth ? width / clientWidth : height / clientHeight;
    f = std::max(f, 1);
    while (width / f > clientWidth || height / f > clientHeight)
        ++f;
    m_nReduction = f;
    m_nDisplayWidth = width / f;
    m_nDisplayHeight = height / f;
}

void CPreviewWnd::CalculateDisplayBitmapSize(IMGSTRUCT* image) {
    const CRect client = PreviewClientRect();
    FitSize(image ? GetWidth(image) : 0, image ? GetHeight(image) : 0, client.Width(), client.Height());
}

bool CPreviewWnd::CreateDisplayBitmap(const unsigned char* bits, int width, int height) {
    const CRect client = PreviewClientRect();
    FitSize(width, height, client.Width(), client.Height());
    const int f = m_nReduction;
    const int dw = m_nDisplayWidth;
    const int dh = m_nDisplayHeight;
    // A very long, thin image can reduce to a side of 0 pixels, so the sizes are tested as well as
    // the pointer.
    if (!bits || dw <= 0 || dh <= 0)
        return false;
    // Rows are padded to whole 32-bit words: a width of 2549 gives 80 words, or 320 bytes.
    const size_t stride = static_cast<size_t>((static_cast<int64_t>(width) + 31) / 32 * 4);
    std::vector<int> ink(static_cast<size_t>(dw) * static_cast<size_t>(dh), 0);
    // Pixels right of or below the last whole block belong to no display pixel.
    for (int py = 0; py < dh * f; ++py) {
        const unsigned char* row = bits + static_cast<size_t>(py) * stride;
        int* counts = ink.data() + static_cast<size_t>(py / f) * static_cast<size_t>(dw);
        for (int x = 0; x < dw; ++x) {
            int t = 0;
            for (int px = x * f; px < x * f + f; ++px)
                t += PreviewInkAt(row, px);
            counts[x] += t;
        }
    }
    m_displayBytes.assign(ink.size(), 255);
    int darkest = 0;
    std::vector<int> darkness(ink.size());
    for (int y = 0; y < dh; ++y)
        for (int x = 0; x < dw; ++x) {
            const int v = ink[static_cast<size_t>(y) * dw + x] * 255 / (f * f);
            // The source rows are stored bottom-up and the display bytes run top-down, so the
            // first stored row lands in the last display row.
            darkness[static_cast<size_t>(dh - 1 - y) * dw + x] = v;
            darkest = std::max(darkest, v);
        }
    if (darkest > 0)
        for (size_t i = 0; i < darkness.size(); ++i) {
            // Darkness is scaled to the darkest block and then raised along a curve, so that thin
            // strokes survive the reduction. With f = 4, a block with 4 ink pixels has darkness
            // 63; if the darkest block has 8 (127), the byte is 65, where a linear scale would
            // give about 129. The darkest block becomes 0, and a page without ink skips this and
            // stays white.
            const double lift = 1.0 - static_cast<double>(darkness[i]) / darkest;
            m_displayBytes[i] = static_cast<unsigned char>(255 - static_cast<int>(255.0 * (1.0 - lift * lift)));
        }
    m_bHasBitmap = m_bmpDisplay.Mac_CreateGrayBitmap(dw, dh, m_displayBytes.data());
    return m_bHasBitmap;
}

int CPreviewWnd::CreateDisplayBitmap(IMGSTRUCT* image) {
    CalculateDisplayBitmapSize(image);
    if (!image || !image->dib || !image->bits)
        return 0;
    // The inversion is done in the caller's own pixels, so the second Invert must follow on every
    // path to restore them. Nothing else may read the image in between.
    if (GetImgBitCount(image) == 1) {
        // The library keeps ink as set bits; the reduction counts clear bits as ink.
        Invert(image);
        CreateDisplayBitmap(image->bits, GetWidth(image), GetHeight(image));
        Invert(image);
        return 1;
    }
    if (m_nDisplayWidth <= 0 || m_nDisplayHeight <= 0)
        return 0;
    // Images of other depths are not reduced; they show as a white page of the fitted size.
    m_displayBytes.assign(static_cast<size_t>(m_nDisplayWidth) * static_cast<size_t>(m_nDisplayHeight), 255);
    m_bHasBitmap = m_bmpDisplay.Mac_CreateGrayBitmap(m_nDisplayWidth, m_nDisplayHeight, m_displayBytes.data());
    return m_bHasBitmap ? 1 : 0;
}

int CPreviewWnd::SetPreviewImage(const char* file, int page) {
    DropDisplayBitmap();
    if (!file) {
        Repaint();
        return 0;
    }
    CGear holder;
    holder.LoadImage(file, page, 0);
    holder.SetDesktopPattern(0, 0xFFFFFFFFu, 0xFFFFFFFFu, nullptr);
    return SetPreviewImage(holder, false) ? 1 : 0;
}

// With keepFitted, m_gear receives its own copy for GetImageRect, whatever the bit depth, while a
// thumbnail is built only from a one-bit image. Without it, m_gear keeps the image it had.
bool CPreviewWnd::SetPreviewImage(CGear& gear, bool keepFitted) {
    DropDisplayBitmap();
    if (keepFitted && gear.m_pImage) {
        m_gear.DeleteImage();
        m_gear.Copy(gear);
        m_gear.FitImageMethod(GetSafeHwnd(), nullptr, nullptr, 0);
        m_bFitted = true;
    }
    bool built = false;
    IMGSTRUCT* image = gear.m_pImage;
    if (image && image->dib && image->bits && GetImgBitCount(image) == 1) {
        built = CreateDisplayBitmap(image->bits, GetWidth(image), GetHeight(image));
        // When the window is a QLabel, the label is also given the pixmap to show by itself.
        if (auto* label = qobject_cast<QLabel*>(GetSafeHwnd()); label && built && m_bmpDisplay.GetPixmap())
            label->setPixmap(*m_bmpDisplay.GetPixmap());
    }
    Repaint();
    return built;
}

// A null image leaves the present preview in place, unlike a null file name, which clears it.
int CPreviewWnd::SetPreviewImage(IMGSTRUCT* image) {
    if (!image)
        return 0;
    DropDisplayBitmap();
    const int made = CreateDisplayBitmap(image);
    Repaint();
    return made;
}

bool CPreviewWnd::SetPreviewImage(IMGSTRUCT* image, bool keepFitted) {
    CGear holder;
    holder.m_pImage = image;
    holder.CorrectSizes();
    const bool built = SetPreviewImage(holder, keepFitted);
    holder.m_pImage = nullptr; // the image stays the caller's
    return built;
}

void CPreviewWnd::ComputeOrigin() {
    const CRect client = PreviewClientRect();
    m_nDisplayX = client.left + (client.Width() - m_nDisplayWidth) / 2;
    m_nDisplayY = client.top + (client.Height() - m_nDisplayHeight) / 2;
}

void CPreviewWnd::OnPaint() {
    Repaint();
}

void CPreviewWnd::OnDraw(CDC* dc) {
    if (!dc)
        return;
    // The origin is worked out at each paint because the client area may have changed size, and
    // DrawSelectedRectangle relies on it.
    ComputeOrigin();
    const CRect client = PreviewClientRect();
    dc->FillSolidRect(&client, GetSysColor(kPreviewButtonFace));
    if (!m_bHasBitmap || !m_bmpDisplay.IsValid())
        return;
    if (m_bFrame)
        dc->SetROP2(6);
    const CRect dest(m_nDisplayX, m_nDisplayY, m_nDisplayX + m_nDisplayWidth, m_nDisplayY + m_nDisplayHeight);
    dc->DrawBitmap(dest, m_bmpDisplay, CRect(0, 0, m_nDisplayWidth, m_nDisplayHeight));
    DrawSelectedRectangle(dc);
}

// The selection is held in display pixels relative to the thumbnail's top-left corner, and all
// zeros means none. The shift and the normalizing, which allows for swapped corners, are done on a
// copy so that the member stays relative.
void CPreviewWnd::DrawSelectedRectangle(CDC* dc) {
    if (!dc ||
        (m_rcSelection.left == 0 && m_rcSelection.top == 0 && m_rcSelection.right == 0 && m_rcSelection.bottom == 0))
        return;
    CRect rect = m_rcSelection;
    rect.OffsetRect(m_nDisplayX, m_nDisplayY);
    rect.NormalizeRect();
    CPen pen(0, 2, kPreviewSelectionColour);
    CPen* old = dc->SelectObject(&pen);
    dc->MoveTo(rect.left, rect.top);
    dc->LineTo(rect.right, rect.top);
    dc->LineTo(rect.right, rect.bottom);
    dc->LineTo(rect.left, rect.bottom);
    dc->LineTo(rect.left, rect.top);
    // The old pen goes back before the local one is destroyed, so the context is not left with a
    // dead pen.
    dc->SelectObject(old);
}

// Shrinks the rectangle to the columns and rows with content and answers whether it changed; if no
// usable area is found, it is left as it was. The right and bottom edges are themselves read in
// some loops, so they must be at most width - 1 and height - 1.
bool NarrowPreviewRectToContent(const IMGSTRUCT* image, CRect& rect) {
    if (rect.left >= rect.right || rect.top >= rect.bottom)
        return false;
    const int width = GetWidth(image);
    const int height = GetHeight(image);
    const unsigned char* block = image->bits;
    const size_t stride = static_cast<size_t>(((width + 31) >> 3) & ~3);
    // Rows are numbered from the top here, while the block begins with the bottom row.
    const auto rowAt = [&](int r) { return block + stride * static_cast<size_t>(height - 1 - r); };
    const auto paperAt = [&](int x, int r) { return (rowAt(r)[x >> 3] >> (7 - (x & 7))) & 1; };

    std::vector<bool> stripContent;
    for (int x0 = rect.left; x0 < rect.right; x0 += 8) {
        int paper = 0, total = 0;
        for (int r = rect.top; r <= rect.bottom; ++r)
            for (int x = x0; x < std::min(x0 + 8, rect.right); ++x, ++total)
                paper += paperAt(x, r);
        stripContent.push_back(PreviewStripHasContent(PreviewPaperShare(paper, total)));
    }
    std::vector<bool> rowContent;
    for (int r = rect.top; r < rect.bottom; ++r) {
        int paper = 0, total = 0;
        for (int x = rect.left; x <= rect.right; ++x, ++total)
            paper += paperAt(x, r);
        rowContent.push_back(PreviewStripHasContent(PreviewPaperShare(paper, total)));
    }
    const auto first = std::find(stripContent.begin(), stripContent.end(), true);
    const auto last = std::find(stripContent.rbegin(), stripContent.rend(), true);
    CRect narrowed(0, 0, 0, 0);
    if (first != stripContent.end()) {
        narrowed.left = rect.left + 8 * static_cast<int>(first - stripContent.begin());
        // The right side is the start of the last strip with content, not its end: with the left
        // at 0 and content in strips 3 to 10, the sides are 24 and 80. A single strip gives equal
        // sides and so no result.
        narrowed.right = rect.left + 8 * static_cast<int>(stripContent.rend() - last - 1);
    }
    // A side is where seven rows in a row have content, so that a speck or a stray line does not count.
    int run = 0;
    // The side is set at the row that completes the run: if content begins at row 20, the top
    // becomes 26. The upward scan likewise stops at the seventh row from the lower end.
    for (size_t i = 0; i < rowContent.size(); ++i) {
        run = rowContent[i] ? run + 1 : 0;
        if (run == 7) {
            narrowed.top = rect.top + static_cast<int>(i);
            break;
        }
    }
    run = 0;
    for (size_t i = rowContent.size(); i-- > 1;) {
        run = rowContent[i] ? run + 1 : 0;
        if (run == 7) {
            narrowed.bottom = rect.top + static_cast<int>(i);
            break;
        }
    }
    if (narrowed.left >= narrowed.right || narrowed.top >= narrowed.bottom)
        return false;
    const bool changed = !(narrowed == rect);
    rect = narrowed;
    return changed;
}

// Answers the content area in display pixels, the units of the selection, or false without a
// one-bit image in m_gear. If narrowing finds nothing, the whole page is used.
bool CPreviewWnd::GetImageRect(CRect& rect) {
    rect = CRect(0, 0, 0, 0);
    IMGSTRUCT* image = m_gear.m_pImage;
    if (!image || !image->dib || !image->bits || GetImgBitCount(image) != 1)
        return false;
    const int width = GetWidth(image);
    const int height = GetHeight(image);
    rect = CRect(0, 0, width - 1, height - 1);
    // The second pass measures only inside the first result, so a column strip that counted
    // because of marks above or below the kept rows can now drop out.
    if (NarrowPreviewRectToContent(image, rect))
        NarrowPreviewRectToContent(image, rect);
    // The margin is a 32nd of the shorter side, 79 pixels for 2549 x 3299. It is added in image
    // pixels, cut at the page edges and only then reduced: a left side of 240 with f = 13 gives
    // (240 - 79) / 13 = 12.
    const int margin = std::min(width >> 5, height >> 5);
    const int f = std::max(m_nReduction, 1);
    rect.left = std::max(rect.left - margin, 0) / f;
    rect.top = std::max(rect.top - margin, 0) / f;
    rect.right = (rect.right + margin < width ? rect.right + margin : width - 1) / f;
    rect.bottom = (rect.bottom + margin < height ? rect.bottom + margin : height - 1) / f;
    return !rect.IsRectEmpty();
}

} // namespace nv
