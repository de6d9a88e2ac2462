// The items' records in a score file's settings block: a type byte and the value, big-endian. Which fields a
// record holds depends on the version of the file being read.
#include "Source/Mac/MacMFC/Settings/PropertyItem.h"

#include "Source/IO/ENFLoader.h"
#include "Source/IO/ENFSaver.h"
#include "Source/Mac/MacMFC/GDI/LogFontRecord.h"

#include <cstdint>
#include <cstring>

namespace nv {

namespace {

// Versions that widened a record.
constexpr unsigned short kFirstWideNumberVersion = 528; // int and double: four bytes instead of one
constexpr unsigned short kFirstFieldFontVersion = 526;  // font: fields instead of the raw record

void PutType(CENFSaver& saver, int type) {
    const char byte = static_cast<char>(type);
    saver.AddNumber(&byte, 1);
}

void SkipType(CENFLoader& loader) {
    char byte = 0;
    loader.GetNumber(&byte, 1);
}

void PutInt32(CENFSaver& saver, uint32_t value) {
    saver.AddNumber(reinterpret_cast<const char*>(&value), 4);
}

void PutByte(CENFSaver& saver, uint8_t value) {
    saver.AddNumber(reinterpret_cast<const char*>(&value), 1);
}

uint32_t GetInt32(CENFLoader& loader) {
    uint32_t value = 0;
    loader.GetNumber(reinterpret_cast<char*>(&value), 4);
    return value;
}

uint8_t GetByte(CENFLoader& loader) {
    uint8_t value = 0;
    loader.GetNumber(reinterpret_cast<char*>(&value), 1);
    return value;
}

// A number of an int or double record: four signed bytes, or one unsigned byte in older files.
int GetVersionedNumber(CENFLoader& loader) {
    if (loader.GetVersion() >= kFirstWideNumberVersion)
        return static_cast<int32_t>(GetInt32(loader));
    return GetByte(loader);
}

} // namespace

void CPropertyItem_bool::Save(CENFSaver& saver) {
    PutType(saver, TypeBool);
    PutByte(saver, m_value ? 1 : 0);
}

void CPropertyItem_bool::Load(CENFLoader& loader) {
    SkipType(loader);
    m_value = GetByte(loader) != 0;
}

void CPropertyItem_int::Save(CENFSaver& saver) {
    PutType(saver, TypeInt);
    PutInt32(saver, static_cast<uint32_t>(m_value));
}

void CPropertyItem_int::Load(CENFLoader& loader) {
    SkipType(loader);
    m_value = GetVersionedNumber(loader);
}

void CPropertyItem_int64::Save(CENFSaver& saver) {
    PutType(saver, TypeInt64);
}

void CPropertyItem_int64::Load(CENFLoader& loader) {
    SkipType(loader);
}

void CPropertyItem_binary::Save(CENFSaver& saver) {
    PutType(saver, TypeBinary);
}

void CPropertyItem_binary::Load(CENFLoader& loader) {
    SkipType(loader);
}

void CPropertyItem_double::Save(CENFSaver& saver) {
    PutType(saver, TypeDouble);
    PutInt32(saver, static_cast<uint32_t>(ToHundredths(m_value)));
}

void CPropertyItem_double::Load(CENFLoader& loader) {
    SkipType(loader);
    // Signed: a negative value is stored as a negative count of hundredths.
    m_value = GetVersionedNumber(loader) / 100.0;
}

void CPropertyItem_string::Save(CENFSaver& saver) {
    PutType(saver, GetType());
    saver.AddStringMFC(m_value, CEncodingConversion::UTF8);
}

void CPropertyItem_string::Load(CENFLoader& loader) {
    SkipType(loader);
    m_value = loader.GetStringMFC(CEncodingConversion::UTF8);
}

void CPropertyItem_font::Save(CENFSaver& saver) {
    PutType(saver, TypeFont);
    WriteFontNumbers(saver, m_value);
    const auto faceLength = static_cast<int>(strnlen(m_value.lfFaceName, sizeof m_value.lfFaceName));
    saver.AddStringMFC(CString(m_value.lfFaceName, faceLength), CEncodingConversion::UTF8);
}

void CPropertyItem_font::Load(CENFLoader& loader) {
    SkipType(loader);
    if (loader.GetVersion() >= kFirstFieldFontVersion) {
        ReadFontNumbers(loader, m_value);
        loader.GetString(m_value.lfFaceName, sizeof m_value.lfFaceName, CEncodingConversion::UTF8);
    } else {
        // Older files hold the record as it lay in memory, behind a 16-bit length that may claim more than
        // the record's 284 bytes: what does not fit is skipped.
        loader.GetBuffer(&m_value, sizeof m_value);
    }
    m_value.lfFaceName[sizeof m_value.lfFaceName - 1] = '\0';
}

void CPropertyItem_dword::Save(CENFSaver& saver) {
    PutType(saver, TypeDword);
    PutInt32(saver, m_value);
}

void CPropertyItem_dword::Load(CENFLoader& loader) {
    SkipType(loader);
    m_value = GetInt32(loader);
}

} // namespace nv
