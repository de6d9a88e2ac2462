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
#include "Source/Mac/MacMFC/Settings/WndDescr.h"

#include <memory>
#include <vector>

namespace nv {

class CDC;
class CDialog;
class CENFLoader;
class CENFSaver;
class CFont;
class CPropertiesDialog;
class CPropertiesGroup;
class CWnd;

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

    // ---- Dialog controls. The descriptions come from the page generator; the controls are those of the open
    // preferences dialog that show the item.

    // Binds the dialog's controls of the descriptions' control ids to the item and gives them their ranges and
    // entries; a description whose control the dialog lacks is skipped.
    void AttachDialogItem(CPropertiesDialog* pDialog);
    // Builds the item's controls on the dialog in code, hidden, at the descriptions' rectangles moved by (x, y).
    void CreateDialogItem(CDialog* pDialog, int x, int y, CFont* pFont);
    // Forgets the controls; the ones the item built itself are destroyed.
    void DestroyDialogItem();
    void ShowDialogItem(unsigned nShow);
    // The dialog's handling of each auxiliary description (control id with the 0x4000 bit).
    void UpdateAuxControls(CPropertiesDialog* pDialog);
    void PaintAuxControls(CPropertiesDialog* pDialog, CDC* pDC);
    // The index of the first checked radio button of the item; the number of radio buttons when none is.
    int GetCheckedRadio() const;
    // Checks the n-th radio button and unchecks the others.
    void CheckRadio(int n);
    bool HasWindowID(unsigned nID) const;
    // The index among the radio buttons of the one with the control id; 0 when none has it.
    int GetRadioPos(unsigned nID) const;

    void AddDescription(std::unique_ptr<SWndDescr> descr);
    const std::vector<std::unique_ptr<SWndDescr>>& GetDescriptions() const { return m_descriptions; }
    const std::vector<CWnd*>& GetControls() const { return m_controls; }

    CString m_strText;          // kept for the dialog code; nothing here reads it
    CPropertiesGroup* m_pGroup; // the group the item was created in; not owned; may be null
    unsigned m_nID;             // never 0: 0 ends a list of the settings block
    unsigned m_nWndType = 0;    // the kind of the control that carries the value; 0 until one is described

protected:
    CPropertyItem(CPropertiesGroup* group, unsigned id, int type);
    CString Key() const { return GetSettingKey(m_nID); }

private:
    void AddControl(CWnd* pControl, bool bOwned);

    int m_nType;
    std::vector<std::unique_ptr<SWndDescr>> m_descriptions;
    std::vector<CWnd*> m_controls;
    // The controls built by CreateDialogItem; attached form controls belong to their dialog.
    std::vector<std::unique_ptr<CWnd>> m_ownedControls;
};

// The three copies of an item's value. The bool item keeps its default before its temporary value.
template <typename T, typename Temp> struct SPropertyValues {
    T m_value{};
    Temp m_tempValue{};
    T m_default{};
};

template <> struct SPropertyValues<bool, int> {
    bool m_value = false;
    bool m_default = false;
    int m_tempValue = 0; // 0 or 1, as the dialog's check box exchanges it
};

// The body shared by the items that hold one copyable value of type T: the copies between value, temporary
// value and default, and the settings-store round trip. Temp is the type the dialog edits (an int, 0 or 1,
// for a bool). The store form of each T is in PropertyItem.cpp, which instantiates the template for every T;
// each item class adds its score-file record.
template <typename T, typename Temp = T>
class CPropertyItemValue : public CPropertyItem, public SPropertyValues<T, Temp> {
public:
    void PutValueToRegistry() override;
    void UpdateValue(bool toValue) override;
    void RestoreDefault() override;
    void RestoreFromRegistry(bool toTemporary) override;

    // Reads the stored value, the fallback when the key is absent, into the temporary value or the value.
    void SetValueFromRegistry(const T& fallback, bool toTemporary);

protected:
    CPropertyItemValue(CPropertiesGroup* group, unsigned id, int type) : CPropertyItem(group, id, type) {}
};

extern template class CPropertyItemValue<bool, int>;
extern template class CPropertyItemValue<int>;
extern template class CPropertyItemValue<long long>;
extern template class CPropertyItemValue<std::vector<unsigned char>>;
extern template class CPropertyItemValue<double>;
extern template class CPropertyItemValue<CString>;
extern template class CPropertyItemValue<tagLOGFONTA>;
extern template class CPropertyItemValue<unsigned>;

class CPropertyItem_bool : public CPropertyItemValue<bool, int> {
public:
    CPropertyItem_bool(CPropertiesGroup* group, unsigned id);

    void Load(CENFLoader& loader) override;
    void Save(CENFSaver& saver) override;
};

class CPropertyItem_int : public CPropertyItemValue<int> {
public:
    CPropertyItem_int(CPropertiesGroup* group, unsigned id);

    void Load(CENFLoader& loader) override;
    void Save(CENFSaver& saver) override;
};

// 64-bit values are kept in the settings store only: a score file holds the type byte and no value.
class CPropertyItem_int64 : public CPropertyItemValue<long long> {
public:
    CPropertyItem_int64(CPropertiesGroup* group, unsigned id);

    void Load(CENFLoader& loader) override;
    void Save(CENFSaver& saver) override;
};

// Byte vectors are kept in the settings store only: a score file holds the type byte and no value.
class CPropertyItem_binary : public CPropertyItemValue<std::vector<unsigned char>> {
public:
    CPropertyItem_binary(CPropertiesGroup* group, unsigned id);

    void Load(CENFLoader& loader) override;
    void Save(CENFSaver& saver) override;
};

// Real numbers are stored as a 32-bit count of hundredths, rounded to the nearest hundredth (1.15 is 115)
// and signed (-1.5 is -150).
class CPropertyItem_double : public CPropertyItemValue<double> {
public:
    CPropertyItem_double(CPropertiesGroup* group, unsigned id);

    void Load(CENFLoader& loader) override;
    void Save(CENFSaver& saver) override;

    // The stored count of hundredths of a value: rounded, and held to the 32-bit range (NaN counts as 0).
    static int ToHundredths(double value);
};

class CPropertyItem_string : public CPropertyItemValue<CString> {
public:
    CPropertyItem_string(CPropertiesGroup* group, unsigned id);

    void Load(CENFLoader& loader) override;
    void Save(CENFSaver& saver) override;

    // With emptyMeansFallback an empty stored string gives the fallback.
    void SetValueFromRegistry(CString fallback, bool toTemporary, bool emptyMeansFallback = false);

protected:
    CPropertyItem_string(CPropertiesGroup* group, unsigned id, int type);
};

// A string that names a file; an empty stored path is kept as it is.
class CPropertyItem_filepath : public CPropertyItem_string {
public:
    CPropertyItem_filepath(CPropertiesGroup* group, unsigned id);
};

class CPropertyItem_font : public CPropertyItemValue<tagLOGFONTA> {
public:
    CPropertyItem_font(CPropertiesGroup* group, unsigned id);

    void Load(CENFLoader& loader) override;
    void Save(CENFSaver& saver) override;

    void SetValue(const tagLOGFONTA& font) { m_value = font; }
    void SetDefault(const tagLOGFONTA& font) { m_default = font; }
};

// 32-bit unsigned values; colours among them.
class CPropertyItem_dword : public CPropertyItemValue<unsigned> {
public:
    CPropertyItem_dword(CPropertiesGroup* group, unsigned id);

    void Load(CENFLoader& loader) override;
    void Save(CENFSaver& saver) override;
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
