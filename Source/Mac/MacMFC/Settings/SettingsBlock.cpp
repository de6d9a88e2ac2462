// A manager's list of the settings block of a score file.
#include "Source/Mac/MacMFC/Settings/PropertiesManager.h"

#include "Source/IO/ENFLoader.h"
#include "Source/IO/ENFSaver.h"

#include <cstdint>
#include <memory>

namespace nv {

namespace {

// The first byte of an item's record: its type code, or 0 for the items that write no record at all.
int RecordType(const CPropertyItem& item) {
    const int type = item.GetType();
    return type == CPropertyItem::TypeCommand || type == CPropertyItem::TypeObject ? 0 : type;
}

// Reads past a record by the type byte found in the file. A 0 byte is where the next id (below 2^24) or the
// list's end begins: the entry had no record (a command item's). False for any byte that names no type.
bool SkipRecord(CENFLoader& loader, int fileType) {
    std::unique_ptr<CPropertyItem> reader;
    switch (fileType) {
    case 0:
        return true;
    case CPropertyItem::TypeBool:
        reader = std::make_unique<CPropertyItem_bool>(nullptr, 0);
        break;
    case CPropertyItem::TypeInt:
        reader = std::make_unique<CPropertyItem_int>(nullptr, 0);
        break;
    case CPropertyItem::TypeDouble:
        reader = std::make_unique<CPropertyItem_double>(nullptr, 0);
        break;
    case CPropertyItem::TypeString:
        reader = std::make_unique<CPropertyItem_string>(nullptr, 0);
        break;
    case CPropertyItem::TypeFilepath:
        reader = std::make_unique<CPropertyItem_filepath>(nullptr, 0);
        break;
    case CPropertyItem::TypeFont:
        reader = std::make_unique<CPropertyItem_font>(nullptr, 0);
        break;
    case CPropertyItem::TypeDword:
        reader = std::make_unique<CPropertyItem_dword>(nullptr, 0);
        break;
    case CPropertyItem::TypeInt64:
        reader = std::make_unique<CPropertyItem_int64>(nullptr, 0);
        break;
    case CPropertyItem::TypeBinary:
        reader = std::make_unique<CPropertyItem_binary>(nullptr, 0);
        break;
    default:
        return false;
    }
    reader->Load(loader);
    return true;
}

} // namespace

void CPropertiesManager::Save(CENFSaver& saver) {
    for (auto& [id, item] : m_items) {
        const uint32_t fileId = id;
        saver.AddNumber(reinterpret_cast<const char*>(&fileId), 4);
        item->Save(saver);
    }
    const uint32_t end = 0;
    saver.AddNumber(reinterpret_cast<const char*>(&end), 4);
}

bool CPropertiesManager::Load(CENFLoader& loader) {
    for (;;) {
        uint32_t id = 0;
        loader.GetNumber(reinterpret_cast<char*>(&id), 4);
        if (loader.HasError())
            return false;
        if (id == 0)
            return true;

        // The type byte is looked at, not consumed: the record reader consumes it.
        uint8_t fileType = 0;
        loader.GetNumberFromPos(reinterpret_cast<char*>(&fileType), static_cast<int>(loader.GetPosition()), 1);
        if (loader.HasError())
            return false;

        // An item whose type differs from the file's would read a record of another layout and lose the
        // rest of the list, so the file's type decides how far to read.
        CPropertyItem* item = FindItem(id);
        if (item && RecordType(*item) == fileType)
            item->Load(loader);
        else if (!SkipRecord(loader, fileType))
            return false;
        if (loader.HasError())
            return false;
    }
}

} // namespace nv
