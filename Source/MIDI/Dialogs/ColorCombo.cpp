/*
 * Keeps a combo box whose entries each show a colour swatch beside a text. Every entry exists
 * twice, as a heap item in m_aItems and as a row of the Qt widget, and the two are matched by
 * index alone. Insertion and removal through InsertItem and RemoveItem change both sides, so a row
 * changed directly in the widget would shift the pairing.
 */
#include "Source/MIDI/Dialogs/ColorCombo.h"

#include "Source/Mac/MacMFC/GDI/CDC.h"
#include "Source/Mac/MacMFC/GDI/CFont.h"
#include "Source/Mac/MacMFC/WinApi/WindowControls.h"

#include <QColor>
#include <QComboBox>
#include <QFontMetrics>
#include <QIcon>
#include <QImage>
#include <QPixmap>

#include <algorithm>
#include <cstdlib>

namespace nv {

IMPLEMENT_DYNCREATE(CColorCombo, CComboBox)

namespace {

constexpr unsigned kComboOwnerDrawFixed = 0x10;
constexpr unsigned kComboOwnerDrawVariable = 0x20;
constexpr unsigned kComboDropDownList = 0x3;

QComboBox* ComboWidget(const CWnd* wnd) {
    return wnd ? qobject_cast<QComboBox*>(wnd->GetSafeHwnd()) : nullptr;
}

} // namespace

void CColorCombo::ColorComboItem::InsertSelf(QComboBox* combo, int index) const {
    if (!combo)
        return;
    // The colour holds red in its lowest byte: 0x00FF8000 gives red 0, green 128, blue 255.
    QImage swatch(50, 50, QImage::Format_RGB32);
    swatch.fill(QColor(static_cast<int>(m_crColor & 0xFF), static_cast<int>((m_crColor >> 8) & 0xFF),
                       static_cast<int>((m_crColor >> 16) & 0xFF)));
    // Qt makes the first row added to an empty combo current and signals it; blocking keeps that
    // from listeners, and restoring the earlier state respects a caller's own block.
    const bool blocked = combo->blockSignals(true);
    combo->insertItem(index, QIcon(QPixmap::fromImage(swatch)), QString::fromUtf8(m_strText.GetString()));
    combo->blockSignals(blocked);
}

CColorCombo::~CColorCombo() {
    for (ColorComboItem* item : m_aItems)
        delete item;
}

bool CColorCombo::PreCreateWindow(CREATESTRUCT& cs) {
    cs.style &= ~(kComboOwnerDrawVariable | CBS_HASSTRINGS);
    // Both low bits are set, so any combo type the caller chose becomes the drop-down list,
    // without free text entry.
    cs.style |= kComboDropDownList | kComboOwnerDrawFixed;
    return CComboBox::PreCreateWindow(cs);
}

void MeasureColorItem(CWnd* control, const CString* text, MEASUREITEMSTRUCT* lpMeasureItemStruct) {
    CFont* font = control ? control->GetFont() : nullptr;
    if (!font || !lpMeasureItemStruct) {
        if (control)
            control->SetHandlerResult(false);
        return;
    }
    // lfHeight may be negative, so -12 measures as 12; a text 40 pixels wide then gives 12 + 40 +
    // 3 = 55.
    const int height = std::abs(font->GetLogFontRef().lfHeight);
    lpMeasureItemStruct->itemHeight = static_cast<unsigned>(height);
    QWidget* widget = control->GetSafeHwnd();
    if (text && widget) {
        const QFontMetrics metrics(font->ToQFont(widget));
        const int width = height + metrics.horizontalAdvance(QString::fromUtf8(text->GetString())) + 3;
        lpMeasureItemStruct->itemWidth = static_cast<unsigned>(width);
    }
}

void CColorCombo::MeasureItem(MEASUREITEMSTRUCT* lpMeasureItemStruct) {
    const ColorComboItem* item = lpMeasureItemStruct ? GetItem(static_cast<int>(lpMeasureItemStruct->itemID)) : nullptr;
    MeasureColorItem(this, item ? &item->m_strText : nullptr, lpMeasureItemStruct);
}

int CColorCombo::AddItem(unsigned color, const CString& text) {
    return InsertItem(GetCount(), color, text);
}

int CColorCombo::InsertItem(int index, unsigned color, const CString& text) {
    QComboBox* combo = ComboWidget(this);
    if (!combo)
        return -1;
    // Out-of-range positions are pulled in, not refused: with three rows, 10 appends at 3, while
    // -1 inserts at the front.
    index = std::clamp(index, 0, combo->count());
    auto* item = new ColorComboItem(color, text);
    item->InsertSelf(combo, index);
    m_aItems.insert(m_aItems.begin() + index, item);
    return index;
}

void CColorCombo::RemoveItem(int index) {
    ColorComboItem* item = GetItem(index);
    // An index without an item leaves both sides untouched.
    if (!item)
        return;
    DeleteString(static_cast<unsigned>(index));
    m_aItems.erase(m_aItems.begin() + index);
    delete item;
}

CColorCombo::ColorComboItem* CColorCombo::GetItem(int index) const {
    if (index < 0 || index >= static_cast<int>(m_aItems.size()))
        return nullptr;
    return m_aItems[static_cast<size_t>(index)];
}

int CColorCombo::GetBorder(CComboBox* combo) {
    if (!combo)
        return 0;
    CRect client;
    combo->GetClientRect(&client);
    // Index -1 asks for the height of the selection field, not of a list row.
    return client.Height() - combo->GetItemHeight(-1);
}

} // namespace nv
