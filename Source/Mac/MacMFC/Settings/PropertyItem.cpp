// The items' settings-store side; their score-file records are in PropertyItemRecord.cpp.
#include "Source/Mac/MacMFC/Settings/PropertyItem.h"

#include "Source/Mac/MacMFC/CWnd.h"
#include "Source/Mac/MacOthers/System/ProfileStore.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <memory>
#include <type_traits>
#include <utility>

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
    // On false the output vector is left alone; the callers then use their fallback, so a missing
    // key and an empty block are different results.
    if (!Profile().GetProfileBinary(kSettingsSection, key, &data, &size))
        return false;
    // The returned array is freed here with delete[], even if assign throws. Null data counts as
    // size 0, which gives an empty vector and still returns true.
    std::unique_ptr<unsigned char[]> owned(data);
    out.assign(owned.get(), owned.get() + (owned ? size : 0));
    return true;
}

IPropertyObject* CloneOf(IPropertyObject* object) {
    return object ? object->Clone() : nullptr;
}

// Gives the slot its own clone of the object, or null for null. The slot owns what it holds, so
// the old object is deleted here.
void Replace(IPropertyObject*& slot, IPropertyObject* object) {
    // The clone must come before the delete: the object may be the one already in the slot, as in
    // SetValue(GetValue()), and deleting first would clone freed memory.
    IPropertyObject* copy = CloneOf(object);
    delete slot;
    slot = copy;
}

// The settings-store form of each value type: ReadStored puts the stored value, or the fallback when the key
// holds none, into the target; WriteStored writes the value.

void ReadStored(const CString& key, bool& target, bool fallback) {
    // The store has no bool form, so the fallback travels as 1 or 0 and any non-zero stored number
    // reads as true.
    target = Profile().GetProfileInt(kSettingsSection, key, fallback ? 1 : 0) != 0;
}

void WriteStored(const CString& key, bool value) {
    Profile().WriteProfileInt(kSettingsSection, key, value ? 1 : 0);
}

void ReadStored(const CString& key, int& target, int fallback) {
    target = Profile().GetProfileInt(kSettingsSection, key, fallback);
}

void WriteStored(const CString& key, int value) {
    Profile().WriteProfileInt(kSettingsSection, key, value);
}

void ReadStored(const CString& key, long long& target, long long fallback) {
    target = Profile().GetProfileInt64(kSettingsSection, key, fallback);
}

void WriteStored(const CString& key, long long value) {
    Profile().WriteProfileInt64(kSettingsSection, key, value);
}

void ReadStored(const CString& key, std::vector<unsigned char>& target, const std::vector<unsigned char>& fallback) {
    std::vector<unsigned char> stored;
    if (ReadBlock(key, stored))
        target = std::move(stored);
    else
        target = fallback;
}

void WriteStored(const CString& key, const std::vector<unsigned char>& value) {
    // The store does not write through the pointer.
    auto* data = const_cast<unsigned char*>(value.data());
    Profile().WriteProfileBinary(kSettingsSection, key, data, static_cast<unsigned>(value.size()));
}

void ReadStored(const CString& key, double& target, double fallback) {
    // The fallback takes the same route as a stored value, so it is rounded too: a fallback of
    // 0.125 becomes 13 hundredths and comes back as 0.13.
    const int hundredths = Profile().GetProfileInt(kSettingsSection, key, CPropertyItem_double::ToHundredths(fallback));
    target = hundredths / 100.0;
}

void WriteStored(const CString& key, double value) {
    Profile().WriteProfileInt(kSettingsSection, key, CPropertyItem_double::ToHundredths(value));
}

void ReadStored(const CString& key, CString& target, const CString& fallback) {
    target = Profile().GetProfileString(kSettingsSection, key, fallback);
}

void WriteStored(const CString& key, const CString& value) {
    Profile().WriteProfileString(kSettingsSection, key, value);
}

void ReadStored(const CString& key, tagLOGFONTA& target, const tagLOGFONTA& fallback) {
    std::vector<unsigned char> stored;
    // The block is a raw memory image of the record. The copy length is the smaller of the two
    // sizes, so a longer block cannot run past the target.
    if (ReadBlock(key, stored)) {
        // A shorter block fills the record from its start; the rest of the record stays as it was.
        std::memcpy(&target, stored.data(), std::min(stored.size(), sizeof target));
        // The copied bytes may fill the whole face name without a terminator, so the last
        // character is forced to zero.
        target.lfFaceName[sizeof target.lfFaceName - 1] = '\0';
    } else {
        target = fallback;
    }
}

void WriteStored(const CString& key, const tagLOGFONTA& value) {
    // The store does not write through the pointer.
    auto* data = reinterpret_cast<unsigned char*>(const_cast<tagLOGFONTA*>(&value));
    // The bytes are the record exactly as it lies in memory, so its field order and sizes are the
    // stored format; changing them makes blocks already saved read back wrongly.
    Profile().WriteProfileBinary(kSettingsSection, key, data, sizeof value);
}

void ReadStored(const CString& key, unsigned& target, unsigned fallback) {
    // The store holds signed ints, so the bits pass through a cast both ways: 0xFFFFFFFF is stored
    // as -1 and reads back as 0xFFFFFFFF.
    target = static_cast<unsigned>(Profile().GetProfileInt(kSettingsSection, key, static_cast<int>(fallback)));
}

void WriteStored(const CString& key, unsigned value) {
    Profile().WriteProfileInt(kSettingsSection, key, static_cast<int>(value));
}

} // namespace

CString GetSettingKey(unsigned id) {
    CString key;
    // No padding and no prefix: id 10 is "a" and id 255 is "ff". Another format would no longer
    // find the settings already stored.
    key.Format("%x", id);
    return key;
}

IPropertyObject::~IPropertyObject() = default;

// ---- CPropertyItem

CPropertyItem::CPropertyItem(CPropertiesGroup* group, unsigned id, int type)
    : m_pGroup(group), m_nID(id), m_nType(type) {}

// Defined here rather than in the header because destroying the owned controls needs the complete
// CWnd, which the header only forward-declares.
CPropertyItem::~CPropertyItem() = default;

// Items that do not override these two, such as the object and command items, read and write no
// record of their own.
void CPropertyItem::Load(CENFLoader&) {}
void CPropertyItem::Save(CENFSaver&) {}

// ---- the items of one copyable value

template <typename T, typename Temp>
void CPropertyItemValue<T, Temp>::SetValueFromRegistry(const T& fallback, bool toTemporary) {
    // The type of the target picks the ReadStored overload. The values sit in a base class that
    // depends on T and Temp, hence this->; Key() comes from an ordinary base and needs none.
    if (!toTemporary) {
        ReadStored(Key(), this->m_value, fallback);
    } else if constexpr (std::is_same_v<T, Temp>) {
        // Read in place: a font record keeps what a shorter stored block does not cover.
        ReadStored(Key(), this->m_tempValue, fallback);
    } else {
        // Reached when the dialog edits another type, as for the bool item. Reading through a T
        // normalises the number: a stored 5 becomes true and then 1, where reading straight into
        // the int would leave 5.
        T value{};
        ReadStored(Key(), value, fallback);
        this->m_tempValue = static_cast<Temp>(value);
    }
}

template <typename T, typename Temp> void CPropertyItemValue<T, Temp>::PutValueToRegistry() {
    // Only the value in force is written. Edits in the temporary value reach the store after
    // UpdateValue(true) has copied them over.
    WriteStored(Key(), this->m_value);
}

template <typename T, typename Temp> void CPropertyItemValue<T, Temp>::UpdateValue(bool toValue) {
    // For a bool: any non-zero temporary value is true, and true is 1.
    if (toValue)
        this->m_value = static_cast<T>(this->m_tempValue);
    else
        this->m_tempValue = static_cast<Temp>(this->m_value);
}

template <typename T, typename Temp> void CPropertyItemValue<T, Temp>::RestoreDefault() {
    // The value in force and the store stay as they are until UpdateValue(true) and
    // PutValueToRegistry follow.
    this->m_tempValue = static_cast<Temp>(this->m_default);
}

template <typename T, typename Temp> void CPropertyItemValue<T, Temp>::RestoreFromRegistry(bool toTemporary) {
    SetValueFromRegistry(this->m_default, toTemporary);
}

// These match the extern template lines in the header, which stop other files from instantiating
// the bodies. A new value type needs a line in both places and a ReadStored/WriteStored pair above
// the template, or the build fails.
template class CPropertyItemValue<bool, int>;
template class CPropertyItemValue<int>;
template class CPropertyItemValue<long long>;
template class CPropertyItemValue<std::vector<unsigned char>>;
template class CPropertyItemValue<double>;
template class CPropertyItemValue<CString>;
template class CPropertyItemValue<tagLOGFONTA>;
template class CPropertyItemValue<unsigned>;

CPropertyItem_bool::CPropertyItem_bool(CPropertiesGroup* group, unsigned id)
    : CPropertyItemValue(group, id, TypeBool) {}

CPropertyItem_int::CPropertyItem_int(CPropertiesGroup* group, unsigned id) : CPropertyItemValue(group, id, TypeInt) {}

CPropertyItem_int64::CPropertyItem_int64(CPropertiesGroup* group, unsigned id)
    : CPropertyItemValue(group, id, TypeInt64) {}

CPropertyItem_binary::CPropertyItem_binary(CPropertiesGroup* group, unsigned id)
    : CPropertyItemValue(group, id, TypeBinary) {}

CPropertyItem_double::CPropertyItem_double(CPropertiesGroup* group, unsigned id)
    : CPropertyItemValue(group, id, TypeDouble) {}

int CPropertyItem_double::ToHundredths(double value) {
    // Rounded, not truncated: 1.15 * 100 is just below 115 in binary floating point.
    const double hundredths = std::round(value * 100.0);
    // NaN has to be caught first: it fails both range comparisons below and would reach the cast,
    // which is undefined for it.
    if (std::isnan(hundredths))
        return 0;
    // Infinities and large values end at the limits: 30000000.0 would be 3000000000 hundredths, is
    // held to 2147483647, and reads back as 21474836.47.
    if (hundredths >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (hundredths <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(hundredths);
}

CPropertyItem_string::CPropertyItem_string(CPropertiesGroup* group, unsigned id)
    : CPropertyItemValue(group, id, TypeString) {}

// Lets a derived item keep the string behaviour under its own type code, as the file path item
// does.
CPropertyItem_string::CPropertyItem_string(CPropertiesGroup* group, unsigned id, int type)
    : CPropertyItemValue(group, id, type) {}

// This hides the template's two-argument version and is not virtual. RestoreFromRegistry calls the
// template's version, so an empty stored string stays empty on that path.
void CPropertyItem_string::SetValueFromRegistry(CString fallback, bool toTemporary, bool emptyMeansFallback) {
    CPropertyItemValue::SetValueFromRegistry(fallback, toTemporary);
    CString& target = toTemporary ? m_tempValue : m_value;
    // An absent key has already given the fallback, so this test matters only for a string that
    // was stored empty.
    if (target.IsEmpty() && emptyMeansFallback)
        target = fallback;
}

CPropertyItem_filepath::CPropertyItem_filepath(CPropertiesGroup* group, unsigned id)
    : CPropertyItem_string(group, id, TypeFilepath) {}

CPropertyItem_font::CPropertyItem_font(CPropertiesGroup* group, unsigned id)
    : CPropertyItemValue(group, id, TypeFont) {}

CPropertyItem_dword::CPropertyItem_dword(CPropertiesGroup* group, unsigned id)
    : CPropertyItemValue(group, id, TypeDword) {}

// ---- object

CPropertyItem_object::CPropertyItem_object(CPropertiesGroup* group, unsigned id)
    : CPropertyItem(group, id, TypeObject) {}

CPropertyItem_object::~CPropertyItem_object() {
    // Deleting all three is correct only while they are distinct objects. The setters ensure this
    // by cloning; assigning one pointer to two of the public fields would delete it twice.
    delete m_value;
    delete m_tempValue;
    delete m_default;
}

void CPropertyItem_object::SetValueFromRegistry(IPropertyObject* object, bool toTemporary) {
    // The object loads its own state; the item's three pointers do not change here.
    if (object)
        object->ReadFromRegistry(m_nID, toTemporary);
}

void CPropertyItem_object::PutValueToRegistry() {
    // With no value nothing is written, and whatever is stored under the id remains.
    if (m_value)
        m_value->WriteToRegistry(m_nID);
}

void CPropertyItem_object::UpdateValue(bool toValue) {
    // The two sides end up as separate clones, so later edits to one do not show in the other. A
    // null source empties the other side.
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
