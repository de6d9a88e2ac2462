// A list box whose entries each pair a colour with a text, the colour shown as a square swatch before the text.
// Each entry's item data is its record, owned by the list box.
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

private:
    std::vector<std::unique_ptr<Item>> m_Items;
};

} // namespace nv
