// The items' settings-store side; their score-file records are in PropertyItemRecord.cpp.
#include "Source/Mac/MacMFC/Settings/PropertyItem.h"

#include "Source/Mac/MacOthers/System/ProfileStore.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <memory>

namespace nv {

namespace {

// Every typed setting goes through the application's profile.
const CProfileStore& Profile() {
    return CProfileStore::GetApplicationProfile();
}

// Reads a byte block; false when the key holds none.
bool ReadBlock(const CString& key, std::vector<unsigned char>& out) {
    unsigned char* data = nullptr;
    unsigned size = 0;
    if (!Profile().GetProfileBinary(kSettingsSection, key, &data, &size))
        return false;
    std::unique_ptr<unsigned char[]> owned(data);
    out.assign(owned.get(), owned.get() + (owned ? size : 0));
    return true;
}

IPropertyObject* CloneOf(IPropertyObject* object) {
    return object ? object->Clone() : nullptr;
}

void Replace(IPropertyObject*& slot, IPropertyObject* object) {
    IPropertyObject* copy = CloneOf(object);
    delete slot;
    slot = copy;
}

} // namespace

CString GetSettingKey(unsigned id) {
    CString key;
    key.Format("%x", id);
    return key;
}

IPropertyObject::~IPropertyObject() = default;

// ---- CPropertyItem

CPropertyItem::CPropertyItem(CPropertiesGroup* group, unsigned id, int type)
    : m_pGroup(group), m_nID(id), m_nType(type) {}

CPropertyItem::~CPropertyItem() = default;

void CPropertyItem::Load(CENFLoader&) {}
void CPropertyItem::Save(CENFSaver&) {}

// ---- bool

CPropertyItem_bool::CPropertyItem_bool(CPropertiesGroup* group, unsigned id) : CPropertyItem(group, id, TypeBool) {}

void CPropertyItem_bool::SetValueFromRegistry(bool fallback, bool toTemporary) {
    const bool value = Profile().GetProfileInt(kSettingsSection, Key(), fallback ? 1 : 0) != 0;
    if (toTemporary)
        m_tempValue = value ? 1 : 0;
    else
        m_value = value;
}

void CPropertyItem_bool::PutValueToRegistry() {
    Profile().WriteProfileInt(kSettingsSection, Key(), m_value ? 1 : 0);
}

void CPropertyItem_bool::UpdateValue(bool toValue) {
    if (toValue)
        m_value = m_tempValue != 0;
    else
        m_tempValue = m_value ? 1 : 0;
}

void CPropertyItem_bool::RestoreDefault() {
    m_tempValue = m_default ? 1 : 0;
}

void CPropertyItem_bool::RestoreFromRegistry(bool toTemporary) {
    SetValueFromRegistry(m_default, toTemporary);
}

// ---- int

CPropertyItem_int::CPropertyItem_int(CPropertiesGroup* group, unsigned id) : CPropertyItem(group, id, TypeInt) {}

void CPropertyItem_int::SetValueFromRegistry(int fallback, bool toTemporary) {
    const int value = Profile().GetProfileInt(kSettingsSection, Key(), fallback);
    (toTemporary ? m_tempValue : m_value) = value;
}

void CPropertyItem_int::PutValueToRegistry() {
    Profile().WriteProfileInt(kSettingsSection, Key(), m_value);
}

void CPropertyItem_int::UpdateValue(bool toValue) {
    if (toValue)
        m_value = m_tempValue;
    else
        m_tempValue = m_value;
}

void CPropertyItem_int::RestoreDefault() {
    m_tempValue = m_default;
}

void CPropertyItem_int::RestoreFromRegistry(bool toTemporary) {
    SetValueFromRegistry(m_default, toTemporary);
}

// ---- int64

CPropertyItem_int64::CPropertyItem_int64(CPropertiesGroup* group, unsigned id) : CPropertyItem(group, id, TypeInt64) {}

void CPropertyItem_int64::SetValueFromRegistry(long long fallback, bool toTemporary) {
    const long long value = Profile().GetProfileInt64(kSettingsSection, Key(), fallback);
    (toTemporary ? m_tempValue : m_value) = value;
}

void CPropertyItem_int64::PutValueToRegistry() {
    Profile().WriteProfileInt64(kSettingsSection, Key(), m_value);
}

void CPropertyItem_int64::UpdateValue(bool toValue) {
    if (toValue)
        m_value = m_tempValue;
    else
        m_tempValue = m_value;
}

void CPropertyItem_int64::RestoreDefault() {
    m_tempValue = m_default;
}

void CPropertyItem_int64::RestoreFromRegistry(bool toTemporary) {
    SetValueFromRegistry(m_default, toTemporary);
}

// ---- binary

CPropertyItem_binary::CPropertyItem_binary(CPropertiesGroup* group, unsigned id)
    : CPropertyItem(group, id, TypeBinary) {}

void CPropertyItem_binary::SetValueFromRegistry(const std::vector<unsigned char>& fallback, bool toTemporary) {
    std::vector<unsigned char>& target = toTemporary ? m_tempValue : m_value;
    std::vector<unsigned char> stored;
    if (ReadBlock(Key(), stored))
        target = std::move(stored);
    else
        target = fallback;
}

void CPropertyItem_binary::PutValueToRegistry() {
    Profile().WriteProfileBinary(kSettingsSection, Key(), m_value.data(), static_cast<unsigned>(m_value.size()));
}

void CPropertyItem_binary::UpdateValue(bool toValue) {
    if (toValue)
        m_value = m_tempValue;
    else
        m_tempValue = m_value;
}

void CPropertyItem_binary::RestoreDefault() {
    m_tempValue = m_default;
}

void CPropertyItem_binary::RestoreFromRegistry(bool toTemporary) {
    SetValueFromRegistry(m_default, toTemporary);
}

// ---- double

CPropertyItem_double::CPropertyItem_double(CPropertiesGroup* group, unsigned id)
    : CPropertyItem(group, id, TypeDouble) {}

int CPropertyItem_double::ToHundredths(double value) {
    // Rounded, not truncated: 1.15 * 100 is just below 115 in binary floating point.
    const double hundredths = std::round(value * 100.0);
    if (std::isnan(hundredths))
        return 0;
    if (hundredths >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (hundredths <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(hundredths);
}

void CPropertyItem_double::SetValueFromRegistry(double fallback, bool toTemporary) {
    const int hundredths = Profile().GetProfileInt(kSettingsSection, Key(), ToHundredths(fallback));
    (toTemporary ? m_tempValue : m_value) = hundredths / 100.0;
}

void CPropertyItem_double::PutValueToRegistry() {
    Profile().WriteProfileInt(kSettingsSection, Key(), ToHundredths(m_value));
}

void CPropertyItem_double::UpdateValue(bool toValue) {
    if (toValue)
        m_value = m_tempValue;
    else
        m_tempValue = m_value;
}

void CPropertyItem_double::RestoreDefault() {
    m_tempValue = m_default;
}

void CPropertyItem_double::RestoreFromRegistry(bool toTemporary) {
    SetValueFromRegistry(m_default, toTemporary);
}

// ---- string and file path

CPropertyItem_string::CPropertyItem_string(CPropertiesGroup* group, unsigned id)
    : CPropertyItem(group, id, TypeString) {}

CPropertyItem_string::CPropertyItem_string(CPropertiesGroup* group, unsigned id, int type)
    : CPropertyItem(group, id, type) {}

void CPropertyItem_string::SetValueFromRegistry(CString fallback, bool toTemporary, bool emptyMeansFallback) {
    CString value = Profile().GetProfileString(kSettingsSection, Key(), fallback);
    if (value.IsEmpty() && emptyMeansFallback)
        value = fallback;
    (toTemporary ? m_tempValue : m_value) = value;
}

void CPropertyItem_string::PutValueToRegistry() {
    Profile().WriteProfileString(kSettingsSection, Key(), m_value);
}

void CPropertyItem_string::UpdateValue(bool toValue) {
    if (toValue)
        m_value = m_tempValue;
    else
        m_tempValue = m_value;
}

void CPropertyItem_string::RestoreDefault() {
    m_tempValue = m_default;
}

void CPropertyItem_string::RestoreFromRegistry(bool toTemporary) {
    SetValueFromRegistry(m_default, toTemporary);
}

CPropertyItem_filepath::CPropertyItem_filepath(CPropertiesGroup* group, unsigned id)
    : CPropertyItem_string(group, id, TypeFilepath) {}

// ---- font

CPropertyItem_font::CPropertyItem_font(CPropertiesGroup* group, unsigned id) : CPropertyItem(group, id, TypeFont) {}

void CPropertyItem_font::SetValueFromRegistry(const tagLOGFONTA& fallback, bool toTemporary) {
    tagLOGFONTA& target = toTemporary ? m_tempValue : m_value;
    std::vector<unsigned char> stored;
    if (ReadBlock(Key(), stored)) {
        // A shorter block fills the record from its start; the rest of the record stays as it was.
        std::memcpy(&target, stored.data(), std::min(stored.size(), sizeof target));
        target.lfFaceName[sizeof target.lfFaceName - 1] = '\0';
    } else {
        target = fallback;
    }
}

void CPropertyItem_font::PutValueToRegistry() {
    Profile().WriteProfileBinary(kSettingsSection, Key(), reinterpret_cast<unsigned char*>(&m_value), sizeof m_value);
}

void CPropertyItem_font::UpdateValue(bool toValue) {
    if (toValue)
        m_value = m_tempValue;
    else
        m_tempValue = m_value;
}

void CPropertyItem_font::RestoreDefault() {
    m_tempValue = m_default;
}

void CPropertyItem_font::RestoreFromRegistry(bool toTemporary) {
    SetValueFromRegistry(m_default, toTemporary);
}

// ---- dword

CPropertyItem_dword::CPropertyItem_dword(CPropertiesGroup* group, unsigned id) : CPropertyItem(group, id, TypeDword) {}

void CPropertyItem_dword::SetValueFromRegistry(unsigned fallback, bool toTemporary) {
    const unsigned value =
        static_cast<unsigned>(Profile().GetProfileInt(kSettingsSection, Key(), static_cast<int>(fallback)));
    (toTemporary ? m_tempValue : m_value) = value;
}

void CPropertyItem_dword::PutValueToRegistry() {
    Profile().WriteProfileInt(kSettingsSection, Key(), static_cast<int>(m_value));
}

void CPropertyItem_dword::UpdateValue(bool toValue) {
    if (toValue)
        m_value = m_tempValue;
    else
        m_tempValue = m_value;
}

void CPropertyItem_dword::RestoreDefault() {
    m_tempValue = m_default;
}

void CPropertyItem_dword::RestoreFromRegistry(bool toTemporary) {
    SetValueFromRegistry(m_default, toTemporary);
}

// ---- object

CPropertyItem_object::CPropertyItem_object(CPropertiesGroup* group, unsigned id)
    : CPropertyItem(group, id, TypeObject) {}

CPropertyItem_object::~CPropertyItem_object() {
    delete m_value;
    delete m_tempValue;
    delete m_default;
}

void CPropertyItem_object::SetValueFromRegistry(IPropertyObject* object, bool toTemporary) {
    if (object)
        object->ReadFromRegistry(m_nID, toTemporary);
}

void CPropertyItem_object::PutValueToRegistry() {
    if (m_value)
        m_value->WriteToRegistry(m_nID);
}

void CPropertyItem_object::UpdateValue(bool toValue) {
    if (toValue)
        Replace(m_value, m_tempValue);
    else
        Replace(m_tempValue, m_value);
}

void CPropertyItem_object::RestoreDefault() {
    Replace(m_tempValue, m_default);
}

void CPropertyItem_object::RestoreFromRegistry(bool toTemporary) {
    SetValueFromRegistry(m_default, toTemporary);
}

void CPropertyItem_object::SetValue(IPropertyObject* object) {
    Replace(m_value, object);
}

void CPropertyItem_object::SetDefault(IPropertyObject* object) {
    Replace(m_default, object);
}

void CPropertyItem_object::SetTempValue(IPropertyObject* object) {
    Replace(m_tempValue, object);
}

// ---- command

CPropertyItem_command::CPropertyItem_command(CPropertiesGroup* group, unsigned id)
    : CPropertyItem(group, id, TypeCommand) {}

} // namespace nv
