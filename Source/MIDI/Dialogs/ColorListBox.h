// A list box whose entries each pair a colour with a text, the colour shown as a square swatch before the text.
// Each entry's item data is its record, owned by the list box. Entries are drawn by the list box itself once its
// list draws through its owner (SetupCustomDrawing).
#pragma once

#include "Source/Mac/MacMFC/CString.h"
#include "Source/Mac/MacMFC/Controls/Controls.h"

#include <memory>
#include <vector>

namespace nv {

class CColorListBox : public CListBox {
public:
    struct Item {
        unsigned m_nColor; // 0x00BBGGRR
        CString m_strText;
    };

    CColorListBox() = default;
    ~CColorListBox() override;

    // Answer the entry's index, or -1 without a list.
    int AddItem(unsigned color, const CString& text);
    int InsertItem(int index, unsigned color, const CString& text);
    void RemoveItem(int index);
    // The entry's record; null outside the list.
    Item* GetItem(int index) const;
    // Every record goes with the entries.
    void OnDestroy() override;
    // Fixed-height owner-drawn entries; the list keeps no strings of its own.
    bool PreCreateWindow(CREATESTRUCT& cs) override;
    void MeasureItem(MEASUREITEMSTRUCT* lpMeasureItemStruct) override;
    // The entry on the theme's highlight (selected or focused) or base colours, a square swatch of its colour
    // and its text after it.
    void DrawItem(DRAWITEMSTRUCT* lpDrawItemStruct) override;

private:
    std::vector<std::unique_ptr<Item>> m_Items;
};

} // namespace nv
