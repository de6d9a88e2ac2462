#include "Source/MIDI/Dialogs/ColorListBox.h"

#include <QColor>
#include <QIcon>
#include <QListWidget>
#include <QPixmap>

#include <algorithm>

namespace nv {

namespace {

QIcon Swatch(unsigned color) {
    QPixmap pixmap(50, 50);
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
    index = std::clamp(index, 0, list->count());
    auto* entry = new QListWidgetItem(Swatch(color), QString::fromUtf8(text.GetString()));
    list->insertItem(index, entry);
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
    delete list->takeItem(index);
    std::erase_if(m_Items, [item](const std::unique_ptr<Item>& held) { return held.get() == item; });
}

void CColorListBox::OnDestroy() {
    ResetContent();
    m_Items.clear();
    CListBox::OnDestroy();
}

} // namespace nv
