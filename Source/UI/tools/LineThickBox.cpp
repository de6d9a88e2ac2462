/*
 * Draws each item of an owner-drawn combo box as a bar with its thickness beside it. The drawing
 * runs between SaveDC and RestoreDC, so the colours, text alignment and background mode set for
 * one item do not reach the next.
 */
#include "Source/UI/tools/LineThickBox.h"

#include "Source/Mac/MacMFC/GDI/CDC.h"
#include "Source/UI/Themes/Theme.h"

#include <algorithm>
#include <cstdint>

namespace nv {

namespace {

constexpr int kBarLeft = 7;
constexpr int kNumberBand = 21;
constexpr int kMaxBar = 10;

} // namespace

void CLineThickBox::MeasureItem(MEASUREITEMSTRUCT* lpMeasureItemStruct) {
    if (lpMeasureItemStruct)
        lpMeasureItemStruct->itemHeight = kItemHeight;
}

void CLineThickBox::DrawItem(DRAWITEMSTRUCT* lpDrawItemStruct) {
    if (!lpDrawItemStruct)
        return;
    CDC* dc = CDC::FromHandle(lpDrawItemStruct->hDC);
    if (!dc)
        return;
    const CRect r(lpDrawItemStruct->rcItem);
    // The item data is read as a signed 32-bit number, so data stored as -1 counts as negative and
    // gets no bar.
    const int thickness = static_cast<int>(static_cast<std::int32_t>(lpDrawItemStruct->itemData));
    const int saved = dc->SaveDC();
    if (lpDrawItemStruct->itemState & ODS_FOCUS)
        dc->DrawFocusRect(&r);
    COLORREF background = dc->GetBkColor();
    if ((lpDrawItemStruct->itemState & ODS_SELECTED) && CTheme::Get()) {
        background = CTheme::GetColorRef(CTheme::Highlight);
        dc->SetTextColor(CTheme::GetColorRef(CTheme::HighlightedText));
    }
    dc->SetBkMode(TRANSPARENT);
    dc->FillSolidRect(&r, background);
    dc->SetTextAlign(TA_CENTER);
    if (thickness > 0) {
        const int mid = (r.top + r.bottom) >> 1;
        const int h = std::min(thickness, kMaxBar);
        // In an item from 0 to 16, mid is 8: thickness 3 fills 7 to 10, while 14 is cut to 10 and
        // fills 3 to 13, though its number still reads 14.
        const int top = mid - (h >> 1);
        const CRect bar(r.left + kBarLeft, top, r.right - kNumberBand, top + h);
        dc->FillSolidRect(&bar, 0);
        CString number;
        number.Format("%d", thickness);
        dc->TextOut(r.right - kNumberBand + kBarLeft, mid - 7, number);
    }
    dc->RestoreDC(saved);
}

} // namespace nv
