// A drop-down list whose entries each pair a colour with a text, the colour shown as a square icon before the
// text. The channel editor of the event list builds on it, one entry per channel in the channel's colour.
#pragma once

#include "Source/Mac/MacMFC/CString.h"
#include "Source/Mac/MacMFC/Controls/Controls.h"

#include <vector>

class QComboBox;

namespace nv {

class CColorCombo : public CComboBox {
    DECLARE_DYNCREATE(CColorCombo)
public:
    class ColorComboItem {
    public:
        ColorComboItem(unsigned color, const CString& text) : m_crColor(color), m_strText(text) {}
        virtual ~ColorComboItem() = default;
        ColorComboItem(const ColorComboItem&) = delete;
        ColorComboItem& operator=(const ColorComboItem&) = delete;
        // Inserts an entry with a 50 x 50 swatch of the colour as its icon and the text at index.
        virtual void InsertSelf(QComboBox* combo, int index) const;

        unsigned m_crColor; // 0x00BBGGRR
        CString m_strText;
    };

    CColorCombo() = default;
    ~CColorCombo() override;

    // A drop-down list of fixed-height owner-drawn entries that keeps no strings of its own.
    bool PreCreateWindow(CREATESTRUCT& cs) override;
    void MeasureItem(MEASUREITEMSTRUCT* lpMeasureItemStruct) override;

    // Answer the new entry's index, or -1 without a combo.
    int AddItem(unsigned color, const CString& text);
    int InsertItem(int index, unsigned color, const CString& text);
    void RemoveItem(int index);
    // The entry's item; null outside the list.
    ColorComboItem* GetItem(int index) const;
    // The combo's client height less its selection field's.
    static int GetBorder(CComboBox* combo);

protected:
    // In entry order: entry i is item i.
    std::vector<ColorComboItem*> m_aItems;
};

// The entry height of a colour control for its font (the font's height taken positive) and, for an entry with a
// text and a window, its width: the swatch (as wide as the entry is high), the text and 3 pixels. Nothing without
// a font.
void MeasureColorItem(CWnd* control, const CString* text, MEASUREITEMSTRUCT* lpMeasureItemStruct);

} // namespace nv
