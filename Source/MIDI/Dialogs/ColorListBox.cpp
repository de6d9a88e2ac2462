/*
 * Keeps a Qt list widget and a vector of owned colour and text records in step, and paints the
 * entries from those records. Insertion puts the record's raw address into the entry's item data;
 * measuring, drawing and removal find the record through that pointer, so the order of the vector
 * does not matter. Entries are taken away before the records they point to, both for a single
 * removal and when the window goes.
 */
#include "Source/MIDI/Dialogs/ColorListBox.h"

#include "Source/MIDI/Dialogs/ColorCombo.h"
#include "Source/Mac/MacMFC/Controls/ScrollListBox.h"
#include "Source/Mac/MacMFC/GDI/CBrush.h"
#include "Source/Mac/MacMFC/GDI/CDC.h"
#include "Source/Mac/MacMFC/GDI/CFont.h"
#include "Source/Mac/MacMFC/GDI/CPen.h"
#include "Source/Mac/MacMFC/WinApi/WindowControls.h"

#include <QColor>
#include <QIcon>
#include <QListWidget>
#include <QPixmap>

#include <algorithm>

namespace nv {

namespace {

// The DrawText flag that counts the font's external leading in the line height.
constexpr unsigned kExternalLeading = 0x200;

QIcon Swatch(unsigned color) {
    QPixmap pixmap(50, 50);
    // The lowest byte is red: 0x00FF8000 gives red 0, green 128 and blue 255.
    pixmap.fill(QColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                       static_cast<int>((color >> 16) & 0xFF)));
    return QIcon(pixmap);
}

} // namespace

CColorListBox::~CColorListBox() = default;

int CColorListBox::AddItem(unsigned color, const CString& text) {
    return InsertItem(GetCount(), color, text);
}

int CColorListBox::InsertItem(int index, unsigned color, const CString& text) {
    auto* list = qobject_cast<QListWidget*>(GetSafeHwnd());
    if (!list)
        return -1;
    // An index outside the list is held to its ends, not refused: with 3 entries, -1 becomes 0 and
    // 9 becomes 3, which appends.
    index = std::clamp(index, 0, list->count());
    auto* entry = new QListWidgetItem(Swatch(color), QString::fromUtf8(text.GetString()));
    list->insertItem(index, entry);
    // Each record is a heap object of its own, so a growing vector moves only the owning pointers
    // and the addresses in the item data stay valid.
    m_Items.push_back(std::make_unique<Item>(Item{color, text}));
    SetItemDataPtr(index, m_Items.back().get());
    return index;
}

CColorListBox::Item* CColorListBox::GetItem(int index) const {
    if (index < 0 || index >= GetCount())
        return nullptr;
    return static_cast<Item*>(GetItemDataPtr(index));
}

void CColorListBox::RemoveItem(int index) {
    Item* item = GetItem(index);
    auto* list = qobject_cast<QListWidget*>(GetSafeHwnd());
    if (!item || !list)
        return;
    // takeItem hands the entry over to the caller, so it must be deleted here.
    delete list->takeItem(index);
    // Records lie in the order they were added, not in entry order, so the index cannot be used
    // here and the address decides.
    std::erase_if(m_Items, [item](const std::unique_ptr<Item>& held) { return held.get() == item; });
}

bool CColorListBox::PreCreateWindow(CREATESTRUCT& cs) {
    constexpr unsigned kOwnerDrawFixed = 0x10;
    constexpr unsigned kOwnerDrawVariable = 0x20;
    cs.style &= ~(kOwnerDrawVariable | LBS_HASSTRINGS);
    cs.style |= kOwnerDrawFixed;
    return CListBox::PreCreateWindow(cs);
}

void CColorListBox::MeasureItem(MEASUREITEMSTRUCT* lpMeasureItemStruct) {
    const Item* item = lpMeasureItemStruct ? GetItem(static_cast<int>(lpMeasureItemStruct->itemID)) : nullptr;
    MeasureColorItem(this, item ? &item->m_strText : nullptr, lpMeasureItemStruct);
}

void CColorListBox::DrawItem(DRAWITEMSTRUCT* lpDrawItemStruct) {
    // The id is unsigned; an id of -1, which stands for no entry, becomes negative again through
    // the cast.
    if (!lpDrawItemStruct || static_cast<int>(lpDrawItemStruct->itemID) < 0)
        return;
    const Item* item = GetItem(static_cast<int>(lpDrawItemStruct->itemID));
    CDC* dc = item ? CDC::FromHandle(lpDrawItemStruct->hDC) : nullptr;
    if (!dc)
        return;
    const bool highlighted = (lpDrawItemStruct->itemState & (ODS_SELECTED | ODS_FOCUS)) != 0;
    const COLORREF back =
        CScrollListBox::GetThemeColor(highlighted ? CScrollListBox::kHighlight : CScrollListBox::kBase);
    const COLORREF fore =
        CScrollListBox::GetThemeColor(highlighted ? CScrollListBox::kHighlightedText : CScrollListBox::kText);
    const CRect entry(lpDrawItemStruct->rcItem);
    CBrush backBrush;
    backBrush.CreateSolidBrush(back);
    CPen backPen;
    // A pen in the background colour keeps the filled rectangle from showing an outline.
    backPen.CreatePen(PS_SOLID, 1, back);
    CPen* oldPen = dc->SelectObject(&backPen);
    CBrush* oldBrush = dc->SelectObject(&backBrush);
    dc->Rectangle(&entry);
    const COLORREF oldText = dc->SetTextColor(fore);
    const int oldMode = dc->SetBkMode(TRANSPARENT);

    CRect swatch(entry);
    // For an entry from 0 to 20 in height at left 0, the swatch runs from 2 to 18 both ways, and
    // the text starts at 19.
    swatch.DeflateRect(2, 2);
    swatch.right = swatch.left + swatch.Height();
    CBrush swatchBrush;
    swatchBrush.CreateSolidBrush(item->m_nColor);
    // With the former pen back, the swatch is outlined by that pen and not in the background
    // colour.
    dc->SelectObject(oldPen);
    dc->SelectObject(&swatchBrush);
    dc->Rectangle(&swatch);

    CRect text(swatch.right + 1, entry.top, entry.right, entry.bottom);
    CFont* font = GetFont();
    CFont* oldFont = font ? dc->SelectObject(font) : nullptr;
    dc->DrawText(item->m_strText, &text, DT_SINGLELINE | DT_VCENTER | kExternalLeading | DT_LEFT);
    if (oldFont)
        dc->SelectObject(oldFont);
    dc->SetBkMode(oldMode);
    dc->SetTextColor(oldText);
    // The caller's brush goes back before the local brushes end with this function.
    dc->SelectObject(oldBrush);
}

void CColorListBox::OnDestroy() {
    ResetContent();
    m_Items.clear();
    CListBox::OnDestroy();
}

} // namespace nv
