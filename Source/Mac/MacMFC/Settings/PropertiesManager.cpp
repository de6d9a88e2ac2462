// Managers, pages and groups; the manager's list of the score-file settings block is in SettingsBlock.cpp.
#include "Source/Mac/MacMFC/Settings/PropertiesManager.h"

#include "Source/Mac/MacMFC/CWnd.h"
#include "Source/Mac/MacOthers/System/MacPreferences.h"

#include <atomic>

namespace nv {

// ---- CPropertiesGroup

CPropertiesGroup::CPropertiesGroup(CPropertiesPage* page, const CString& title, const CRect& rect)
    : m_pPage(page), m_strTitle(title), m_nTitleID(0), m_rect(rect) {}

CPropertiesGroup::CPropertiesGroup(CPropertiesPage* page, unsigned titleStringId, const CRect& rect)
    : m_pPage(page), m_nTitleID(titleStringId), m_rect(rect) {}

void CPropertiesGroup::AddItem(unsigned id, CPropertyItem* item) {
    m_items.emplace(id, item);
}

// ---- CPropertiesPage

CPropertiesPage::CPropertiesPage(CPropertiesManager* manager, const CString& title)
    : m_pManager(manager), m_strTitle(title), m_nTitleID(0) {}

CPropertiesPage::CPropertiesPage(CPropertiesManager* manager, unsigned titleStringId)
    : m_pManager(manager), m_nTitleID(titleStringId) {}

CPropertiesPage::~CPropertiesPage() = default;

void CPropertiesPage::AddGroup(unsigned key, CPropertiesGroup* group) {
    if (!group)
        return;
    // Ownership comes first, so a group refused by the map for its key is still released and the
    // generator's pointer to it stays valid meanwhile.
    m_ownedGroups.emplace_back(group);
    m_groups.emplace(key, group);
}

// ---- CPropertiesManager

CPropertiesManager::CPropertiesManager(bool persistent) : m_bPersistent(persistent) {}

CPropertiesManager::~CPropertiesManager() {
    // Pages (and their groups) first, then the items they point at.
    m_pages.clear();
    // Each map of plain pointers is emptied before the vector that owns its objects, so no map
    // ever holds a pointer to a deleted one.
    m_ownedPages.clear();
    m_items.clear();
    m_ownedItems.clear();
}

void CPropertiesManager::AddPage(unsigned key, CPropertiesPage* page) {
    if (!page)
        return;
    m_ownedPages.emplace_back(page);
    m_pages.emplace(key, page);
}

void CPropertiesManager::AddItem(unsigned id, CPropertyItem* item) {
    if (!item)
        return;
    // With two items of id 7, m_ownedItems holds both and FindItem(7) returns the first. Deleting
    // the second here would leave the generator's current item and possibly a group entry
    // dangling.
    m_ownedItems.emplace_back(item);
    m_items.emplace(id, item);
}

CPropertyItem* CPropertiesManager::FindItem(unsigned id) const {
    auto it = m_items.find(id);
    return it == m_items.end() ? nullptr : it->second;
}

namespace {
// One handler serves all managers. It is atomic because a read on a progress thread may report a
// mismatch while another thread changes the handler.
std::atomic<CPropertiesManager::TypeMismatchHandler> g_typeMismatchHandler{nullptr};
} // namespace

void CPropertiesManager::SetTypeMismatchHandler(TypeMismatchHandler handler) {
    g_typeMismatchHandler.store(handler);
}

CPropertiesManager::TypeMismatchHandler CPropertiesManager::GetTypeMismatchHandler() {
    return g_typeMismatchHandler.load();
}

// Base of the typed reads and writes. The type tag is compared before the downcast, but nothing
// ties Item to type at compile time: each caller has to pass the matching pair, or the cast yields
// the wrong class.
template <typename Item> Item* CPropertiesManager::Find(unsigned id, int type) const {
    CPropertyItem* item = FindItem(id);
    if (!item)
        return nullptr;
    if (item->GetType() != type) {
        // Loaded once into a local, so a handler removed between the test and the call cannot
        // leave a null call. A bool item 12 read as an int reports (12, TypeBool, TypeInt) and
        // then counts as missing; an absent id is not reported.
        if (TypeMismatchHandler handler = g_typeMismatchHandler.load())
            handler(id, item->GetType(), type);
        return nullptr;
    }
    return static_cast<Item*>(item);
}

// ---- typed reads

bool CPropertiesManager::GetPropertyValue_bool(unsigned id) const {
    auto* item = Find<CPropertyItem_bool>(id, CPropertyItem::TypeBool);
    return item ? item->m_value : false;
}

// A stored -1 looks the same as a missing item; use FindItem where the difference matters.
int CPropertiesManager::GetPropertyValue_int(unsigned id) const {
    auto* item = Find<CPropertyItem_int>(id, CPropertyItem::TypeInt);
    return item ? item->m_value : -1;
}

long long CPropertiesManager::GetPropertyValue_int64(unsigned id) const {
    auto* item = Find<CPropertyItem_int64>(id, CPropertyItem::TypeInt64);
    return item ? item->m_value : -1;
}

const std::vector<unsigned char>& CPropertiesManager::GetPropertyValue_binary(unsigned id) const {
    // Static, because the method returns a reference and a local vector would be gone by then. For
    // a found item the reference is to its live value, so a later write shows through it; copy it
    // to keep the old bytes.
    static const std::vector<unsigned char> empty;
    auto* item = Find<CPropertyItem_binary>(id, CPropertyItem::TypeBinary);
    return item ? item->m_value : empty;
}

double CPropertiesManager::GetPropertyValue_double(unsigned id) const {
    auto* item = Find<CPropertyItem_double>(id, CPropertyItem::TypeDouble);
    return item ? item->m_value : -1.0;
}

CString CPropertiesManager::GetPropertyValue_string(unsigned id) const {
    auto* item = Find<CPropertyItem_string>(id, CPropertyItem::TypeString);
    // The fallback is ordinary text, so a caller that does not compare against it will use it as a
    // value.
    return item ? item->m_value : CString("error");
}

tagLOGFONTA CPropertiesManager::GetPropertyValue_font(unsigned id) const {
    auto* item = Find<CPropertyItem_font>(id, CPropertyItem::TypeFont);
    return item ? item->m_value : tagLOGFONTA{};
}

CString CPropertiesManager::GetPropertyValue_filepath(unsigned id) const {
    auto* item = Find<CPropertyItem_filepath>(id, CPropertyItem::TypeFilepath);
    return item ? item->m_value : CString("error");
}

unsigned CPropertiesManager::GetPropertyValue_dword(unsigned id) const {
    auto* item = Find<CPropertyItem_dword>(id, CPropertyItem::TypeDword);
    return item ? item->m_value : 0u;
}

// ---- typed writes

namespace {
// Shared end of the typed setters; the null test covers both a missing id and a wrong type.
template <typename Item, typename Value> void SetValue(Item* item, const Value& value, bool persistent) {
    if (!item)
        return;
    // The value is set before the write, because the item stores what it holds at that moment.
    // Each persistent set is a store write of its own; for many changes at once, see the batch in
    // PutItemsToRegistry.
    item->m_value = value;
    if (persistent)
        item->PutValueToRegistry();
}
} // namespace

void CPropertiesManager::SetPropertyValue_bool(unsigned id, bool value) {
    SetValue(Find<CPropertyItem_bool>(id, CPropertyItem::TypeBool), value, m_bPersistent);
}

void CPropertiesManager::SetPropertyValue_int(unsigned id, int value) {
    SetValue(Find<CPropertyItem_int>(id, CPropertyItem::TypeInt), value, m_bPersistent);
}

void CPropertiesManager::SetPropertyValue_int64(unsigned id, long long value) {
    SetValue(Find<CPropertyItem_int64>(id, CPropertyItem::TypeInt64), value, m_bPersistent);
}

void CPropertiesManager::SetPropertyValue_binary(unsigned id, const std::vector<unsigned char>& value) {
    SetValue(Find<CPropertyItem_binary>(id, CPropertyItem::TypeBinary), value, m_bPersistent);
}

void CPropertiesManager::SetPropertyValue_double(unsigned id, double value) {
    SetValue(Find<CPropertyItem_double>(id, CPropertyItem::TypeDouble), value, m_bPersistent);
}

void CPropertiesManager::SetPropertyValue_string(unsigned id, const CString& value) {
    SetValue(Find<CPropertyItem_string>(id, CPropertyItem::TypeString), value, m_bPersistent);
}

void CPropertiesManager::SetPropertyValue_font(unsigned id, const tagLOGFONTA& value) {
    SetValue(Find<CPropertyItem_font>(id, CPropertyItem::TypeFont), value, m_bPersistent);
}

void CPropertiesManager::SetPropertyValue_filepath(unsigned id, const CString& value) {
    SetValue(Find<CPropertyItem_filepath>(id, CPropertyItem::TypeFilepath), value, m_bPersistent);
}

void CPropertiesManager::SetPropertyValue_dword(unsigned id, unsigned value) {
    SetValue(Find<CPropertyItem_dword>(id, CPropertyItem::TypeDword), value, m_bPersistent);
}

// Does not go through SetValue, so even a persistent manager writes nothing here.
void CPropertiesManager::SwitchPropertyValue_bool(unsigned id) {
    if (auto* item = Find<CPropertyItem_bool>(id, CPropertyItem::TypeBool))
        item->m_value = !item->m_value;
}

// ---- whole set

void CPropertiesManager::UpdateValues(bool toValue) {
    // This loop and the ones below walk the id map, so an item refused for a repeated id is passed
    // over although the manager owns it.
    for (auto& [id, item] : m_items)
        item->UpdateValue(toValue);
}

void CPropertiesManager::RestoreDefault() {
    for (auto& [id, item] : m_items)
        item->RestoreDefault();
}

void CPropertiesManager::RestoreFromRegistry(bool toTemporary) {
    for (auto& [id, item] : m_items)
        item->RestoreFromRegistry(toTemporary);
}

void CPropertiesManager::PutItemsToRegistry() {
    // Tested before the batch is opened, so a non-persistent manager does not touch the store at
    // all.
    if (!m_bPersistent)
        return;
    // A hundred settings written one by one would write the whole store file a hundred times.
    CMacPreferencesBatch batch;
    // The batch has to outlive the whole loop; declared inside it, it would cover a single item at
    // a time and save nothing.
    for (auto& [id, item] : m_items)
        item->PutValueToRegistry();
}

} // namespace nv
