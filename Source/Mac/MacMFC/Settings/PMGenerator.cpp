#include "Source/Mac/MacMFC/Settings/PMGenerator.h"

#include "Source/Mac/MacMFC/Settings/PropertiesManager.h"
#include "Source/Mac/MacMFC/Settings/PropertyItem.h"

namespace nv {

CPMGenerator::CPMGenerator() = default;
CPMGenerator::~CPMGenerator() = default;

void CPMGenerator::SetPM(CPropertiesManager* manager) {
    m_pManager = manager;
    m_pPage = nullptr;
    m_nPageCounter = 0;
    m_pGroup = nullptr;
    m_nGroupCounter = 0;
    m_pItem = nullptr;
}

void CPMGenerator::AddPage(CPropertiesPage* page) {
    if (m_pManager)
        m_pManager->AddPage(static_cast<unsigned>(m_nPageCounter++), page);
    else
        m_orphanPages.emplace_back(page);
    m_pPage = page;
}

void CPMGenerator::AddGroup(CPropertiesGroup* group) {
    if (m_pPage)
        m_pPage->AddGroup(static_cast<unsigned>(m_nGroupCounter++), group);
    else
        m_orphanGroups.emplace_back(group);
    m_pGroup = group;
}

void CPMGenerator::AddItem(CPropertyItem* item) {
    if (m_pGroup)
        m_pGroup->AddItem(item->m_nID, item);
    if (m_pManager)
        m_pManager->AddItem(item->m_nID, item);
    else
        m_orphanItems.emplace_back(item);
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
    auto* item = new Item(group, id);
    if (fromStore)
        item->SetValueFromRegistry(value, false, options...);
    else
        item->m_value = value;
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

void CPMGenerator::CreateItem_command(unsigned id, unsigned commandId) {
    auto* item = new CPropertyItem_command(m_pGroup, id);
    item->m_nCommandID = commandId;
    AddItem(item);
}

void CPMGenerator::PutItemToRegistry() {
    if (m_pItem)
        m_pItem->PutValueToRegistry();
}

} // namespace nv
