// Typed setting items: one value of the application's or a document's settings under a numeric setting id.
//
// An item keeps three copies of its value: the value in force, a temporary value that the preferences dialog
// edits, and a default. It writes its value to the settings store (section "Settings", key = the id in
// lower-case hexadecimal) and reads it back, and it writes and reads its record of a score file's settings
// block (a type byte and the value, big-endian).
//
// Nothing here is locked: items are changed on the user-interface thread and read there and by work that runs
// on a progress thread while the user-interface thread waits in the modal progress dialog.
#pragma once

#include "Source/Mac/MacMFC/CString.h"
#include "Source/Mac/MacMFC/GDI/LogFont.h"

#include <vector>

namespace nv {

class CENFLoader;
class CENFSaver;
class CPropertiesGroup;

// The section of the settings store that holds every typed setting.
inline constexpr const char* kSettingsSection = "Settings";

// The store key of a setting id: "%x" (id 8366 is "20ae").
CString GetSettingKey(unsigned id);

// An object-valued setting. Nothing in the system implements it yet; CPropertyItem_object holds such objects.
class IPropertyObject {
public:
    virtual ~IPropertyObject();
    // A new copy that the caller owns.
    virtual IPropertyObject* Clone() = 0;
    // Reads the stored form under the setting id, into the temporary value when asked.
    virtual void ReadFromRegistry(unsigned id, bool temporary) = 0;
    virtual void WriteToRegistry(unsigned id) = 0;
};

class CPropertyItem {
public:
    // Type codes, one ASCII letter each; also the type byte of an item's score-file record.
    enum : int {
        TypeBool = 'b',
        TypeInt = 'i',
        TypeInt64 = 'l',
        TypeBinary = 'a',
        TypeDouble = 'd',
        TypeString = 's',
        TypeFilepath = 'p',
        TypeFont = 'f',
        TypeDword = '2',
        TypeObject = 'o',
        TypeCommand = 'c',
    };

    virtual ~CPropertyItem();
    CPropertyItem(const CPropertyItem&) = delete;
    CPropertyItem& operator=(const CPropertyItem&) = delete;

    // Writes the value to the settings store.
    virtual void PutValueToRegistry() = 0;
    // true: the temporary value becomes the value; false: the value becomes the temporary value.
    virtual void UpdateValue(bool toValue) = 0;
    // The default becomes the temporary value (not the value).
    virtual void RestoreDefault() = 0;
    // Reads the stored value, with the default as the fallback, into the temporary value or the value.
    virtual void RestoreFromRegistry(bool toTemporary) = 0;
    // The item's record of a score file's settings block: the type byte and the value. The base has none.
    virtual void Load(CENFLoader& loader);
    virtual void Save(CENFSaver& saver);

    int GetType() const { return m_nType; }
    unsigned GetID() const { return m_nID; }

    CString m_strText;          // kept for the dialog code; nothing here reads it
    CPropertiesGroup* m_pGroup; // the group the item was created in; not owned; may be null
    unsigned m_nID;             // never 0: 0 ends a list of the settings block

protected:
    CPropertyItem(CPropertiesGroup* group, unsigned id, int type);
    CString Key() const { return GetSettingKey(m_nID); }

private:
    int m_nType;
};

class CPropertyItem_bool : public CPropertyItem {
public:
    CPropertyItem_bool(CPropertiesGroup* group, unsigned id);

    void PutValueToRegistry() override;
    void UpdateValue(bool toValue) override;
    void RestoreDefault() override;
    void RestoreFromRegistry(bool toTemporary) override;
    void Load(CENFLoader& loader) override;
    void Save(CENFSaver& saver) override;

    void SetValueFromRegistry(bool fallback, bool toTemporary);

    bool m_value = false;
    bool m_default = false;
    int m_tempValue = 0; // 0 or 1, as the dialog's check box exchanges it
};

class CPropertyItem_int : public CPropertyItem {
public:
    CPropertyItem_int(CPropertiesGroup* group, unsigned id);

    void PutValueToRegistry() override;
    void UpdateValue(bool toValue) override;
    void RestoreDefault() override;
    void RestoreFromRegistry(bool toTemporary) override;
    void Load(CENFLoader& loader) override;
    void Save(CENFSaver& saver) override;

    void SetValueFromRegistry(int fallback, bool toTemporary);

    int m_value = 0;
    int m_tempValue = 0;
    int m_default = 0;
};

// 64-bit values are kept in the settings store only: a score file holds the type byte and no value.
class CPropertyItem_int64 : public CPropertyItem {
public:
    CPropertyItem_int64(CPropertiesGroup* group, unsigned id);

    void PutValueToRegistry() override;
    void UpdateValue(bool toValue) override;
    void RestoreDefault() override;
    void RestoreFromRegistry(bool toTemporary) override;
    void Load(CENFLoader& loader) override;
    void Save(CENFSaver& saver) override;

    void SetValueFromRegistry(long long fallback, bool toTemporary);

    long long m_value = 0;
    long long m_tempValue = 0;
    long long m_default = 0;
};

// Byte vectors are kept in the settings store only: a score file holds the type byte and no value.
class CPropertyItem_binary : public CPropertyItem {
public:
    CPropertyItem_binary(CPropertiesGroup* group, unsigned id);

    void PutValueToRegistry() override;
    void UpdateValue(bool toValue) override;
    void RestoreDefault() override;
    void RestoreFromRegistry(bool toTemporary) override;
    void Load(CENFLoader& loader) override;
    void Save(CENFSaver& saver) override;

    void SetValueFromRegistry(const std::vector<unsigned char>& fallback, bool toTemporary);

    std::vector<unsigned char> m_value;
    std::vector<unsigned char> m_tempValue;
    std::vector<unsigned char> m_default;
};

// Real numbers are stored as a 32-bit count of hundredths, rounded to the nearest hundredth (1.15 is 115)
// and signed (-1.5 is -150).
class CPropertyItem_double : public CPropertyItem {
public:
    CPropertyItem_double(CPropertiesGroup* group, unsigned id);

    void PutValueToRegistry() override;
    void UpdateValue(bool toValue) override;
    void RestoreDefault() override;
    void RestoreFromRegistry(bool toTemporary) override;
    void Load(CENFLoader& loader) override;
    void Save(CENFSaver& saver) override;

    void SetValueFromRegistry(double fallback, bool toTemporary);

    // The stored count of hundredths of a value: rounded, and held to the 32-bit range (NaN counts as 0).
    static int ToHundredths(double value);

    double m_value = 0;
    double m_tempValue = 0;
    double m_default = 0;
};

class CPropertyItem_string : public CPropertyItem {
public:
    CPropertyItem_string(CPropertiesGroup* group, unsigned id);

    void PutValueToRegistry() override;
    void UpdateValue(bool toValue) override;
    void RestoreDefault() override;
    void RestoreFromRegistry(bool toTemporary) override;
    void Load(CENFLoader& loader) override;
    void Save(CENFSaver& saver) override;

    // With emptyMeansFallback an empty stored string gives the fallback.
    void SetValueFromRegistry(CString fallback, bool toTemporary, bool emptyMeansFallback = false);

    CString m_value;
    CString m_tempValue;
    CString m_default;

protected:
    CPropertyItem_string(CPropertiesGroup* group, unsigned id, int type);
};

// A string that names a file; an empty stored path is kept as it is.
class CPropertyItem_filepath : public CPropertyItem_string {
public:
    CPropertyItem_filepath(CPropertiesGroup* group, unsigned id);
};

class CPropertyItem_font : public CPropertyItem {
public:
    CPropertyItem_font(CPropertiesGroup* group, unsigned id);

    void PutValueToRegistry() override;
    void UpdateValue(bool toValue) override;
    void RestoreDefault() override;
    void RestoreFromRegistry(bool toTemporary) override;
    void Load(CENFLoader& loader) override;
    void Save(CENFSaver& saver) override;

    void SetValueFromRegistry(const tagLOGFONTA& fallback, bool toTemporary);
    void SetValue(const tagLOGFONTA& font) { m_value = font; }
    void SetDefault(const tagLOGFONTA& font) { m_default = font; }

    tagLOGFONTA m_value{};
    tagLOGFONTA m_tempValue{};
    tagLOGFONTA m_default{};
};

// 32-bit unsigned values; colours among them.
class CPropertyItem_dword : public CPropertyItem {
public:
    CPropertyItem_dword(CPropertiesGroup* group, unsigned id);

    void PutValueToRegistry() override;
    void UpdateValue(bool toValue) override;
    void RestoreDefault() override;
    void RestoreFromRegistry(bool toTemporary) override;
    void Load(CENFLoader& loader) override;
    void Save(CENFSaver& saver) override;

    void SetValueFromRegistry(unsigned fallback, bool toTemporary);

    unsigned m_value = 0;
    unsigned m_tempValue = 0;
    unsigned m_default = 0;
};

// An object-valued setting. The item owns three distinct objects (or nulls); every copy between them is a
// clone. The objects store themselves; a score file holds nothing of them.
class CPropertyItem_object : public CPropertyItem {
public:
    CPropertyItem_object(CPropertiesGroup* group, unsigned id);
    ~CPropertyItem_object() override;

    void PutValueToRegistry() override;
    void UpdateValue(bool toValue) override;
    void RestoreDefault() override;
    // Asks the default object to read its stored form.
    void RestoreFromRegistry(bool toTemporary) override;

    // The given object reads its stored form under this item's id.
    void SetValueFromRegistry(IPropertyObject* object, bool toTemporary);
    // Each keeps a clone of the given object (null stays null) and releases the one it replaces.
    void SetValue(IPropertyObject* object);
    void SetDefault(IPropertyObject* object);
    void SetTempValue(IPropertyObject* object);
    // Still owned by the item.
    IPropertyObject* GetValue() const { return m_value; }

    IPropertyObject* m_value = nullptr;
    IPropertyObject* m_tempValue = nullptr;
    IPropertyObject* m_default = nullptr;
};

// A command bound to a dialog control; it has no value and contributes only its id to a score file.
class CPropertyItem_command : public CPropertyItem {
public:
    CPropertyItem_command(CPropertiesGroup* group, unsigned id);

    void PutValueToRegistry() override {}
    void UpdateValue(bool) override {}
    void RestoreDefault() override {}
    void RestoreFromRegistry(bool) override {}

    unsigned m_nCommandID = 0;
};

} // namespace nv
