// A combo box of line thicknesses: each item is a black bar as thick as the item's data (in pixels, at most 10)
// with the number beside it. Items whose thickness is 0 or less show only their background.
#pragma once

#include "Source/Mac/MacMFC/Controls/Controls.h"

namespace nv {

class CLineThickBox : public CComboBox {
public:
    CLineThickBox() = default;

    void DrawItem(DRAWITEMSTRUCT* lpDrawItemStruct) override;
    void MeasureItem(MEASUREITEMSTRUCT* lpMeasureItemStruct) override;

    static constexpr unsigned kItemHeight = 16;
};

} // namespace nv
