/*
 * Turns a run of set-up calls into pages, groups, setting items and descriptions of their
 * controls. The page, group and item made last are remembered as current: a new group joins the
 * current page, a new item the current group, and the Item calls attach descriptions to the
 * current item. Pages and items pass to the target manager and groups to their page; whatever has
 * no such owner stays in the generator's orphan lists. Call order therefore decides the layout,
 * and SetPM has to come before the first page for the manager to receive anything.
 */
#include "Source/Mac/MacMFC/Settings/PMGenerator.h"

#include "Source/Mac/MacMFC/Settings/PropertiesManager.h"
#include "Source/Mac/MacMFC/Settings/PropertyItem.h"

namespace nv {

// Constructor and destructor are defined here, where the page, group and item classes are
// complete; the header merely forward-declares them, and the unique_ptr lists need the full types
// to delete their objects.
CPMGenerator::CPMGenerator() = default;
CPMGenerator::~CPMGenerator() = default;

void CPMGenerator::SetPM(CPropertiesManager* manager) {
    m_pManager = manager;
    m_pPage = nullptr;
    // Page keys start again at 0, so fill a manager in one run: after a second SetPM on a manager
    // that already has page 0, the next page would be owned by it but refused by its page map.
    m_nPageCounter = 0;
    m_pGroup = nullptr;
    m_nGroupCounter = 0;
    m_pItem = nullptr;
}

// The counter advances only when a manager takes the page. The current group is left as it was, so
// an item created before the next CreateGroup still joins the previous page's group.
void CPMGenerator::AddPage(CPropertiesPage* page) {
    if (m_pManager)
        m_pManager->AddPage(static_cast<unsigned>(m_nPageCounter++), page);
    else
        m_orphanPages.emplace_back(page);
    m_pPage = page;
}

void CPMGenerator::AddGroup(CPropertiesGroup* group) {
    // An orphan page counts as current too, so its groups belong to it and not to the orphan list.
    // With two groups on each of two pages, the keys are 0 and 1 on the first page, 2 and 3 on the
    // second.
    if (m_pPage)
        m_pPage->AddGroup(static_cast<unsigned>(m_nGroupCounter++), group);
    else
        m_orphanGroups.emplace_back(group);
    m_pGroup = group;
}

void CPMGenerator::AddItem(CPropertyItem* item) {
    // The group gets a plain pointer for layout; ownership goes to the manager or the orphan list
    // below.
    if (m_pGroup)
        m_pGroup->AddItem(item->m_nID, item);
    if (m_pManager)
        m_pManager->AddItem(item->m_nID, item);
    else
        m_orphanItems.emplace_back(item);
    // Also set when the manager refused a repeated id. Descriptions that follow then go to this
    // new object, while lookups by id keep finding the first one.
    m_pItem = item;
}

void CPMGenerator::CreatePage(const CString& title) {
    AddPage(new CPropertiesPage(m_pManager, title));
}

void CPMGenerator::CreatePage(unsigned titleStringId) {
    AddPage(new CPropertiesPage(m_pManager, titleStringId));
}

void CPMGenerator::CreateGroup(const CString& title, const CRect& rect) {
    AddGroup(new CPropertiesGroup(m_pPage, title, rect));
}

void CPMGenerator::CreateGroup(unsigned titleStringId, const CRect& rect) {
    AddGroup(new CPropertiesGroup(m_pPage, titleStringId, rect));
}

namespace {
// The value from the store or the given one, and the given one as the default. The string item takes how it
// reads an empty stored string as a further argument.
template <typename Item, typename Value, typename... ReadOptions>
Item* MakeItem(CPropertiesGroup* group, unsigned id, bool fromStore, const Value& value, ReadOptions... options) {
    // The raw pointer has no owner until the caller passes it to AddItem, which every CreateItem
    // method does at once.
    auto* item = new Item(group, id);
    if (fromStore)
        item->SetValueFromRegistry(value, false, options...);
    else
        item->m_value = value;
    // Set on both paths, so a stored value never becomes the default: with 5 in the store and 3
    // given, the item holds 5 and restoring defaults has 3 to go back to.
    item->m_default = value;
    return item;
}
} // namespace

void CPMGenerator::CreateItem_bool(unsigned id, bool fromStore, bool value) {
    AddItem(MakeItem<CPropertyItem_bool>(m_pGroup, id, fromStore, value));
}

void CPMGenerator::CreateItem_int(unsigned id, bool fromStore, int value) {
    AddItem(MakeItem<CPropertyItem_int>(m_pGroup, id, fromStore, value));
}

void CPMGenerator::CreateItem_int64(unsigned id, bool fromStore, long long value) {
    AddItem(MakeItem<CPropertyItem_int64>(m_pGroup, id, fromStore, value));
}

void CPMGenerator::CreateItem_binary(unsigned id, bool fromStore, const std::vector<unsigned char>& value) {
    AddItem(MakeItem<CPropertyItem_binary>(m_pGroup, id, fromStore, value));
}

void CPMGenerator::CreateItem_double(unsigned id, bool fromStore, double value) {
    AddItem(MakeItem<CPropertyItem_double>(m_pGroup, id, fromStore, value));
}

void CPMGenerator::CreateItem_string(unsigned id, bool fromStore, const CString& value, bool emptyMeansDefault) {
    AddItem(MakeItem<CPropertyItem_string>(m_pGroup, id, fromStore, value, emptyMeansDefault));
}

void CPMGenerator::CreateItem_font(unsigned id, bool fromStore, const tagLOGFONTA& value) {
    AddItem(MakeItem<CPropertyItem_font>(m_pGroup, id, fromStore, value));
}

void CPMGenerator::CreateItem_filepath(unsigned id, bool fromStore, const CString& value) {
    // A stored empty path is kept as it is.
    AddItem(MakeItem<CPropertyItem_filepath>(m_pGroup, id, fromStore, value, false));
}

void CPMGenerator::CreateItem_dword(unsigned id, bool fromStore, unsigned value) {
    AddItem(MakeItem<CPropertyItem_dword>(m_pGroup, id, fromStore, value));
}

// A command item carries no value or default, so it bypasses MakeItem and has no fromStore choice.
void CPMGenerator::CreateItem_command(unsigned id, unsigned commandId) {
    auto* item = new CPropertyItem_command(m_pGroup, id);
    item->m_nCommandID = commandId;
    AddItem(item);
}

// Goes straight to the current item without asking whether the manager is persistent, unlike the
// manager's own writes.
void CPMGenerator::PutItemToRegistry() {
    if (m_pItem)
        m_pItem->PutValueToRegistry();
}

// ---- control descriptions

namespace {
CString LoadText(unsigned stringId) {
    CString text;
    if (stringId != 0)
        text.LoadStringA(stringId);
    return text;
}
} // namespace

// Common first step of the Item methods: creates the description, derives its control id and gives
// it to the current item. The null result without an item is what turns those methods into no-ops.
SWndDescr* CPMGenerator::NewDescription(WndType kind, unsigned bind, int radioIndex) {
    if (!m_pItem)
        return nullptr;
    auto descr = std::make_unique<SWndDescr>();
    descr->m_nKind = kind;
    descr->m_nRadioIndex = radioIndex;
    // The counter already points past the current page: after the third page it is 3 and the index
    // is 2. Without a manager it stays 0 and the index is -1.
    descr->m_nPageIndex = m_nPageCounter - 1;
    if (bind == kBindValue) {
        // For setting id 1000, radio buttons 0 to 2 get control ids 1000 to 1002, so the ids just
        // above a radio setting must stay unused by other value controls. An auxiliary control of
        // the same setting gets 1000 + 0x4000 = 17384.
        descr->m_nControlID = m_pItem->m_nID + (kind == WndRadio ? static_cast<unsigned>(radioIndex) : 0);
        // The item remembers the kind of its value control; with several value-bound descriptions
        // the last one decides.
        m_pItem->m_nWndType = kind;
    } else if (bind == kBindAux && kind != WndRadio) {
        descr->m_nControlID = m_pItem->m_nID + kAuxControlBit;
    } else {
        // Auxiliary radio buttons end up here as well and get the free id.
        descr->m_nControlID = kind == WndStatic ? 0 : kFreeControlID;
    }
    // Taken before the move, which empties descr; the object itself lives on in the item, so the
    // caller can fill in the remaining fields.
    SWndDescr* pDescr = descr.get();
    m_pItem->AddDescription(std::move(descr));
    return pDescr;
}

void CPMGenerator::ItemStatic(const CString& text, const CRect& rect, unsigned bind, unsigned style, unsigned color) {
    if (SWndDescr* d = NewDescription(WndStatic, bind)) {
        d->m_texts.push_back(text);
        d->m_rect = rect;
        d->m_nStaticStyle = style;
        d->m_nStaticColor = color;
    }
}

void CPMGenerator::ItemStatic(unsigned stringId, const CRect& rect, unsigned bind, unsigned style, unsigned color) {
    // The string is loaded now, during set-up, and the description keeps the resulting text, not
    // the id. The other string-id forms work the same way.
    ItemStatic(LoadText(stringId), rect, bind, style, color);
}

void CPMGenerator::ItemButton(const CString& text, const CRect& rect, unsigned bind) {
    if (SWndDescr* d = NewDescription(WndButton, bind)) {
        d->m_texts.push_back(text);
        d->m_rect = rect;
    }
}

void CPMGenerator::ItemButton(unsigned stringId, const CRect& rect, unsigned bind) {
    ItemButton(LoadText(stringId), rect, bind);
}

void CPMGenerator::ItemCheck(const CString& text, const CRect& rect, unsigned bind) {
    if (SWndDescr* d = NewDescription(WndCheck, bind)) {
        d->m_texts.push_back(text);
        d->m_rect = rect;
    }
}

void CPMGenerator::ItemCheck(unsigned stringId, const CRect& rect, unsigned bind) {
    ItemCheck(LoadText(stringId), rect, bind);
}

// Called once per button; the index both offsets the control id of a value-bound button and is
// stored in the description.
void CPMGenerator::ItemRadio(const CString& text, const CRect& rect, unsigned bind, int index) {
    if (SWndDescr* d = NewDescription(WndRadio, bind, index)) {
        d->m_texts.push_back(text);
        d->m_rect = rect;
    }
}

void CPMGenerator::ItemRadio(unsigned stringId, const CRect& rect, unsigned bind, int index) {
    ItemRadio(LoadText(stringId), rect, bind, index);
}

void CPMGenerator::ItemEdit(const CRect& rect, unsigned bind, WndType subKind, int min, int max, const tagRECT* second,
                            const CString& text) {
    if (SWndDescr* d = NewDescription(WndEdit, bind)) {
        d->m_subKind = subKind;
        d->m_nMin = min;
        d->m_nMax = max;
        d->m_rect = rect;
        // The caption belongs to the second rectangle: without one, the text is dropped. The
        // rectangle is copied, so the caller may pass the address of a local.
        if (second) {
            d->m_rect2 = *second;
            d->m_texts.push_back(text);
        }
    }
}

// This form has no default arguments, so shorter calls resolve to the CString form.
void CPMGenerator::ItemEdit(const CRect& rect, unsigned bind, WndType subKind, int min, int max, const tagRECT* second,
                            unsigned stringId) {
    CString text;
    text.LoadStringA(stringId);
    ItemEdit(rect, bind, subKind, min, max, second, text);
}

void CPMGenerator::ItemSpin(const CRect& rect, unsigned bind, int min, int max) {
    if (SWndDescr* d = NewDescription(WndSpin, bind)) {
        d->m_nMin = min;
        d->m_nMax = max;
        d->m_rect = rect;
    }
}

// The types of the limits choose the overload: 0, 10 gives an integer spin and 0.0, 1.0 a
// WndDoubleSpin. Mixing an int with a double is ambiguous and does not compile.
void CPMGenerator::ItemSpin(const CRect& rect, unsigned bind, double min, double max) {
    if (SWndDescr* d = NewDescription(WndDoubleSpin, bind)) {
        d->m_dMin = min;
        d->m_dMax = max;
        d->m_rect = rect;
    }
}

void CPMGenerator::ItemCombo(const std::vector<CString>* entries, const CRect& rect, unsigned bind, bool sorted) {
    if (SWndDescr* d = NewDescription(WndCombo, bind)) {
        // A null list leaves the combo description without entries.
        if (entries)
            d->m_texts = *entries;
        d->m_bSorted = sorted ? 1 : 0;
        d->m_rect = rect;
    }
}

void CPMGenerator::ItemCombo(const std::vector<unsigned>* entryIds, const CRect& rect, unsigned bind, bool sorted) {
    std::vector<CString> entries;
    if (entryIds) {
        for (unsigned id : *entryIds) {
            CString text;
            text.LoadStringA(id);
            entries.push_back(text);
        }
    }
    // Entries keep the order of the ids, and a null id list arrives here as an empty one. A bare
    // nullptr fits both overloads, so a caller has to pass a typed pointer.
    ItemCombo(&entries, rect, bind, sorted);
}

void CPMGenerator::ItemSlider(const CRect& rect, int min, int max, unsigned bind, WndType subKind,
                              const tagRECT* second, const char* format) {
    if (SWndDescr* d = NewDescription(WndSlider, bind)) {
        d->m_nMin = min;
        d->m_nMax = max;
        d->m_subKind = subKind;
        d->m_rect = rect;
        if (second)
            d->m_rect2 = *second;
        // The format is stored unexpanded as the description's first text, independently of
        // whether a label rectangle was given.
        if (format)
            d->m_texts.push_back(CString(format));
    }
}

} // namespace nv
