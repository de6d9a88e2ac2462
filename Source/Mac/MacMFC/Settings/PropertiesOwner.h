// The owner of typed settings by numeric setting id: the application object and every document. Each owner has
// a visible set, which the preferences dialog shows and edits, and a hidden set for state the user does not edit
// directly (last folders, window geometry, counters). The application's sets are persistent: every typed write
// reaches the settings store at once. A document's sets never touch the store; they travel in its score file
// (visible list, then hidden list), and its settings created with the from-store flag start from the value the
// application has stored under the same id.
//
// CGProperties::getInstance() is the process-wide holder of the application's owner: null until start-up
// stores the application there, then read from any thread.
#pragma once

#include "Source/Mac/MacMFC/CString.h"
#include "Source/Mac/MacMFC/GDI/LogFont.h"
#include "Source/Mac/MacMFC/Geometry.h"
#include "Source/Mac/MacMFC/Settings/PMGenerator.h"

#include <atomic>
#include <memory>
#include <utility>
#include <vector>

namespace nv {

// The fromStore argument of the CreateItem_ members, named at the call: take the stored value, or the default only.
constexpr bool kFromStore = true;
constexpr bool kDefaultOnly = false;

class CENFLoader;
class CENFSaver;
class CPropertiesManager;
class CWnd;

class IPropertiesOwner {
public:
    IPropertiesOwner();
    virtual ~IPropertiesOwner();
    IPropertiesOwner(const IPropertiesOwner&) = delete;
    IPropertiesOwner& operator=(const IPropertiesOwner&) = delete;

    // Replace the visible or hidden manager by a new, empty one and point the generator at it: pages, groups
    // and items created next land in whichever manager was initialised last.
    void InitializeProperties(bool persistent);
    void InitializeHiddenProperties(bool persistent);

    // Forwarded to the generator.
    void CreatePage(unsigned titleStringId);
    void CreatePage(const CString& title);
    void CreateGroup(unsigned titleStringId, const CRect& rect);
    void CreateGroup(const CString& title, const CRect& rect);
    void CreateItem_bool(unsigned id, bool fromStore, bool value);
    void CreateItem_int(unsigned id, bool fromStore, int value);
    void CreateItem_int64(unsigned id, bool fromStore, long long value);
    void CreateItem_binary(unsigned id, bool fromStore, const std::vector<unsigned char>& value);
    void CreateItem_double(unsigned id, bool fromStore, double value);
    void CreateItem_string(unsigned id, bool fromStore, const CString& value, bool emptyMeansDefault);
    void CreateItem_font(unsigned id, bool fromStore, const tagLOGFONTA& value);
    void CreateItem_filepath(unsigned id, bool fromStore, const CString& value);
    void CreateItem_dword(unsigned id, bool fromStore, unsigned value);
    void CreateItem_command(unsigned id, unsigned commandId);

    // The control descriptions of the current item, forwarded to the generator (ItemStatic, ItemCheck,
    // ItemButton, ItemRadio, ItemCombo, ItemEdit, ItemSlider, ItemSpin take the generator's arguments).
    template <typename... Args> void ItemStatic(Args&&... args) { Generator().ItemStatic(std::forward<Args>(args)...); }
    template <typename... Args> void ItemCheck(Args&&... args) { Generator().ItemCheck(std::forward<Args>(args)...); }
    template <typename... Args> void ItemButton(Args&&... args) { Generator().ItemButton(std::forward<Args>(args)...); }
    template <typename... Args> void ItemRadio(Args&&... args) { Generator().ItemRadio(std::forward<Args>(args)...); }
    template <typename... Args> void ItemCombo(Args&&... args) { Generator().ItemCombo(std::forward<Args>(args)...); }
    template <typename... Args> void ItemEdit(Args&&... args) { Generator().ItemEdit(std::forward<Args>(args)...); }
    template <typename... Args> void ItemSlider(Args&&... args) { Generator().ItemSlider(std::forward<Args>(args)...); }
    template <typename... Args> void ItemSpin(Args&&... args) { Generator().ItemSpin(std::forward<Args>(args)...); }

    void SetPropertiesDialogCaption(const CString& caption);
    // The visible settings' preferences dialog (CPropertiesManager::DialogDoModal); -1 without visible settings.
    int UserPropertiesDialog(CWnd* pParent, bool bFlag, int initialPage);
    // Writes the last created item to the settings store.
    void Register();

    // Visible settings. Without a visible manager a read answers false, 0, 0, 0.0, "", a zero record, "", 0
    // and a write does nothing; with one, a missing id or another type answers as the manager does.
    bool GetPropertyValue_bool(unsigned id) const;
    int GetPropertyValue_int(unsigned id) const;
    long long GetPropertyValue_int64(unsigned id) const;
    double GetPropertyValue_double(unsigned id) const;
    CString GetPropertyValue_string(unsigned id) const;
    tagLOGFONTA GetPropertyValue_font(unsigned id) const;
    CString GetPropertyValue_filepath(unsigned id) const;
    unsigned GetPropertyValue_dword(unsigned id) const;
    void SetPropertyValue_bool(unsigned id, bool value);
    void SetPropertyValue_int(unsigned id, int value);
    void SetPropertyValue_int64(unsigned id, long long value);
    void SetPropertyValue_double(unsigned id, double value);
    void SetPropertyValue_string(unsigned id, CString value);
    void SetPropertyValue_font(unsigned id, tagLOGFONTA value);
    void SetPropertyValue_filepath(unsigned id, CString value);
    void SetPropertyValue_dword(unsigned id, unsigned value);
    void SwitchPropertyValue_bool(unsigned id);

    // Hidden settings, with the same answers (the binary read gives a shared empty vector).
    bool GetHiddenPropertyValue_bool(unsigned id) const;
    int GetHiddenPropertyValue_int(unsigned id) const;
    long long GetHiddenPropertyValue_int64(unsigned id) const;
    const std::vector<unsigned char>& GetHiddenPropertyValue_binary(unsigned id) const;
    double GetHiddenPropertyValue_double(unsigned id) const;
    CString GetHiddenPropertyValue_string(unsigned id) const;
    tagLOGFONTA GetHiddenPropertyValue_font(unsigned id) const;
    unsigned GetHiddenPropertyValue_dword(unsigned id) const;
    void SetHiddenPropertyValue_bool(unsigned id, bool value);
    void SetHiddenPropertyValue_int(unsigned id, int value);
    void SetHiddenPropertyValue_int64(unsigned id, long long value);
    void SetHiddenPropertyValue_binary(unsigned id, const std::vector<unsigned char>& value);
    void SetHiddenPropertyValue_double(unsigned id, double value);
    void SetHiddenPropertyValue_string(unsigned id, CString value);
    void SetHiddenPropertyValue_font(unsigned id, tagLOGFONTA value);
    void SetHiddenPropertyValue_dword(unsigned id, unsigned value);
    void SwitchHiddenPropertyValue_bool(unsigned id);

    // Every setting of both sets back to its default (persistent managers do not write the defaults here).
    void RestoreDefaultProperties();
    // Every setting of both sets read again from the settings store.
    void RestoreRegistryProperties();

    // The settings block: the visible list, then the hidden list, each only when its manager exists. Loading
    // is false when a list is damaged.
    bool LoadProperties(CENFLoader& loader);
    void SaveProperties(CENFSaver& saver);

    CPropertiesManager* GetPropertiesManager() const { return m_pProperties.get(); }
    CPropertiesManager* GetHiddenPropertiesManager() const { return m_pHiddenProperties.get(); }

protected:
    std::unique_ptr<CPropertiesManager> m_pProperties;
    std::unique_ptr<CPropertiesManager> m_pHiddenProperties;
    std::unique_ptr<CPMGenerator> m_pGenerator;
    CPMGenerator& Generator() { return *m_pGenerator; }
    tagLOGFONTA m_defaultFont; // height 10, "Times New Roman"
};

// The holder of the application's settings owner. It reads and assigns like an IPropertiesOwner*; the pointer
// is atomic because start-up writes it on the user-interface thread while work on other threads reads it.
class CGProperties {
public:
    CGProperties() = default;
    CGProperties(const CGProperties&) = delete;
    CGProperties& operator=(const CGProperties&) = delete;

    CGProperties& operator=(IPropertiesOwner* owner) {
        m_pOwner.store(owner, std::memory_order_release);
        return *this;
    }
    operator IPropertiesOwner*() const { return m_pOwner.load(std::memory_order_acquire); }
    IPropertiesOwner* operator->() const { return m_pOwner.load(std::memory_order_acquire); }

    // The process-wide holder, null until the application stores itself there.
    static CGProperties& getInstance();

private:
    std::atomic<IPropertiesOwner*> m_pOwner{nullptr};
};

} // namespace nv
