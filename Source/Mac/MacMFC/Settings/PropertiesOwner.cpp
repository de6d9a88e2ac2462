/*
 * Builds two separate sets of typed settings through one shared generator and then serves reads
 * and writes on them by id. An Initialize call makes a fresh manager and aims the generator at it,
 * and the Create calls that follow fill that manager. Typed access bypasses the generator: the
 * visible and hidden members differ only in which manager pointer they hand to the ReadSetting and
 * WriteSetting helpers. Operations on whole sets take the visible one first, then the hidden one,
 * and skip a set that was never initialised. CGProperties gives the rest of the program one shared
 * place to find an owner.
 */
#include "Source/Mac/MacMFC/Settings/PropertiesOwner.h"

#include "Source/Mac/MacMFC/Settings/PMGenerator.h"
#include "Source/Mac/MacMFC/Settings/PropertiesManager.h"

#include <cstring>

namespace nv {

namespace {

// The typed reads and writes go to a set that may not exist: a read then answers the type's empty value (false,
// 0, an empty string, a zeroed font) and a write does nothing.
template <class T>
T ReadSetting(const CPropertiesManager* set, T (CPropertiesManager::*get)(unsigned) const, unsigned id) {
    // T comes from the getter's return type, so this suits getters that return by value. With a
    // getter returning a reference, T{} would be a temporary that dies on return, which is why the
    // binary read further down has its own code.
    return set ? (set->*get)(id) : T{};
}

// The setter's parameter type and the value's type are deduced separately. With a single template
// parameter, a setter taking a const reference would conflict with the plain type deduced from the
// value, and the call would not compile.
template <class TParam, class TValue>
void WriteSetting(CPropertiesManager* set, void (CPropertiesManager::*put)(unsigned, TParam), unsigned id,
                  const TValue& value) {
    if (set)
        (set->*put)(id, value);
}

} // namespace

// The braces zero the whole font record, so every field not set in the body stays 0. The generator
// is created here and not replaced in this class, which is why the forwarding members use it
// without a null check.
IPropertiesOwner::IPropertiesOwner() : m_pGenerator(std::make_unique<CPMGenerator>()), m_defaultFont{} {
    m_defaultFont.lfHeight = 10;
    // The name takes 16 bytes with its terminator, and lfFaceName has to hold them all.
    std::strcpy(m_defaultFont.lfFaceName, "Times New Roman");
}

// Defined here because the header only forward-declares CPropertiesManager, and unique_ptr needs
// the complete type to delete it. Members are destroyed in reverse order of declaration, so the
// generator goes before the managers it may point at.
IPropertiesOwner::~IPropertiesOwner() = default;

void IPropertiesOwner::InitializeProperties(bool persistent) {
    m_pGenerator->SetPM(nullptr); // the generator must not point at the manager being replaced
    // The assignment deletes the previous manager, so a pointer obtained earlier from
    // GetPropertiesManager dangles after this call.
    m_pProperties = std::make_unique<CPropertiesManager>(persistent);
    m_pGenerator->SetPM(m_pProperties.get());
}

// Finish building the visible set before calling this. No member turns the generator back to an
// existing manager: calling InitializeProperties again would start an empty visible set and
// discard the first one.
void IPropertiesOwner::InitializeHiddenProperties(bool persistent) {
    m_pGenerator->SetPM(nullptr);
    m_pHiddenProperties = std::make_unique<CPropertiesManager>(persistent);
    m_pGenerator->SetPM(m_pHiddenProperties.get());
}

// ---- forwarded to the generator

void IPropertiesOwner::CreatePage(unsigned titleStringId) {
    m_pGenerator->CreatePage(titleStringId);
}

void IPropertiesOwner::CreatePage(const CString& title) {
    m_pGenerator->CreatePage(title);
}

void IPropertiesOwner::CreateGroup(unsigned titleStringId, const CRect& rect) {
    m_pGenerator->CreateGroup(titleStringId, rect);
}

void IPropertiesOwner::CreateGroup(const CString& title, const CRect& rect) {
    m_pGenerator->CreateGroup(title, rect);
}

// Like the other Create members, this adds to the set initialised last. After InitializeProperties
// and then InitializeHiddenProperties, an item with id 5 goes to the hidden set, even if the
// visible set already has an id 5.
void IPropertiesOwner::CreateItem_bool(unsigned id, bool fromStore, bool value) {
    m_pGenerator->CreateItem_bool(id, fromStore, value);
}

void IPropertiesOwner::CreateItem_int(unsigned id, bool fromStore, int value) {
    m_pGenerator->CreateItem_int(id, fromStore, value);
}

void IPropertiesOwner::CreateItem_int64(unsigned id, bool fromStore, long long value) {
    m_pGenerator->CreateItem_int64(id, fromStore, value);
}

void IPropertiesOwner::CreateItem_binary(unsigned id, bool fromStore, const std::vector<unsigned char>& value) {
    m_pGenerator->CreateItem_binary(id, fromStore, value);
}

void IPropertiesOwner::CreateItem_double(unsigned id, bool fromStore, double value) {
    m_pGenerator->CreateItem_double(id, fromStore, value);
}

void IPropertiesOwner::CreateItem_string(unsigned id, bool fromStore, const CString& value, bool emptyMeansDefault) {
    m_pGenerator->CreateItem_string(id, fromStore, value, emptyMeansDefault);
}

void IPropertiesOwner::CreateItem_font(unsigned id, bool fromStore, const tagLOGFONTA& value) {
    m_pGenerator->CreateItem_font(id, fromStore, value);
}

void IPropertiesOwner::CreateItem_filepath(unsigned id, bool fromStore, const CString& value) {
    m_pGenerator->CreateItem_filepath(id, fromStore, value);
}

void IPropertiesOwner::CreateItem_dword(unsigned id, bool fromStore, unsigned value) {
    m_pGenerator->CreateItem_dword(id, fromStore, value);
}

// A command item holds no value, so it takes neither a from-store flag nor a default.
void IPropertiesOwner::CreateItem_command(unsigned id, unsigned commandId) {
    m_pGenerator->CreateItem_command(id, commandId);
}

// The caption is kept by the visible manager. Set before InitializeProperties it is dropped
// silently, and replacing the manager loses it, so call this after the visible set is initialised.
void IPropertiesOwner::SetPropertiesDialogCaption(const CString& caption) {
    if (m_pProperties)
        m_pProperties->SetDialogCaption(caption);
}

int IPropertiesOwner::UserPropertiesDialog(CWnd* pParent, bool bFlag, int initialPage) {
    return m_pProperties ? m_pProperties->DialogDoModal(pParent, bFlag, initialPage) : -1;
}

// The generator decides which item is written, so call this right after creating the item it is
// meant for, before the next Create call.
void IPropertiesOwner::Register() {
    m_pGenerator->PutItemToRegistry();
}

// ---- visible settings

bool IPropertiesOwner::GetPropertyValue_bool(unsigned id) const {
    // The pointer to member selects the manager's getter for this type. A new typed read needs a
    // matching getter on CPropertiesManager and one such line for each set.
    return ReadSetting(m_pProperties.get(), &CPropertiesManager::GetPropertyValue_bool, id);
}

int IPropertiesOwner::GetPropertyValue_int(unsigned id) const {
    return ReadSetting(m_pProperties.get(), &CPropertiesManager::GetPropertyValue_int, id);
}

long long IPropertiesOwner::GetPropertyValue_int64(unsigned id) const {
    return ReadSetting(m_pProperties.get(), &CPropertiesManager::GetPropertyValue_int64, id);
}

double IPropertiesOwner::GetPropertyValue_double(unsigned id) const {
    return ReadSetting(m_pProperties.get(), &CPropertiesManager::GetPropertyValue_double, id);
}

CString IPropertiesOwner::GetPropertyValue_string(unsigned id) const {
    return ReadSetting(m_pProperties.get(), &CPropertiesManager::GetPropertyValue_string, id);
}

tagLOGFONTA IPropertiesOwner::GetPropertyValue_font(unsigned id) const {
    return ReadSetting(m_pProperties.get(), &CPropertiesManager::GetPropertyValue_font, id);
}

// A file path has its own getter in the manager, apart from the string one, so use the accessor
// pair that matches how the item was created.
CString IPropertiesOwner::GetPropertyValue_filepath(unsigned id) const {
    return ReadSetting(m_pProperties.get(), &CPropertiesManager::GetPropertyValue_filepath, id);
}

unsigned IPropertiesOwner::GetPropertyValue_dword(unsigned id) const {
    return ReadSetting(m_pProperties.get(), &CPropertiesManager::GetPropertyValue_dword, id);
}

void IPropertiesOwner::SetPropertyValue_bool(unsigned id, bool value) {
    WriteSetting(m_pProperties.get(), &CPropertiesManager::SetPropertyValue_bool, id, value);
}

void IPropertiesOwner::SetPropertyValue_int(unsigned id, int value) {
    WriteSetting(m_pProperties.get(), &CPropertiesManager::SetPropertyValue_int, id, value);
}

void IPropertiesOwner::SetPropertyValue_int64(unsigned id, long long value) {
    WriteSetting(m_pProperties.get(), &CPropertiesManager::SetPropertyValue_int64, id, value);
}

void IPropertiesOwner::SetPropertyValue_double(unsigned id, double value) {
    WriteSetting(m_pProperties.get(), &CPropertiesManager::SetPropertyValue_double, id, value);
}

void IPropertiesOwner::SetPropertyValue_string(unsigned id, CString value) {
    WriteSetting(m_pProperties.get(), &CPropertiesManager::SetPropertyValue_string, id, value);
}

void IPropertiesOwner::SetPropertyValue_font(unsigned id, tagLOGFONTA value) {
    WriteSetting(m_pProperties.get(), &CPropertiesManager::SetPropertyValue_font, id, value);
}

void IPropertiesOwner::SetPropertyValue_filepath(unsigned id, CString value) {
    WriteSetting(m_pProperties.get(), &CPropertiesManager::SetPropertyValue_filepath, id, value);
}

void IPropertiesOwner::SetPropertyValue_dword(unsigned id, unsigned value) {
    WriteSetting(m_pProperties.get(), &CPropertiesManager::SetPropertyValue_dword, id, value);
}

// The manager does the flip itself, so there is no separate read and write here; without a visible
// set nothing happens.
void IPropertiesOwner::SwitchPropertyValue_bool(unsigned id) {
    if (m_pProperties)
        m_pProperties->SwitchPropertyValue_bool(id);
}

// ---- hidden settings

bool IPropertiesOwner::GetHiddenPropertyValue_bool(unsigned id) const {
    // Same manager class and getters as the visible reads, but the other instance, so equal ids in
    // the two sets do not affect each other. The typed members are not symmetric: binary values
    // are offered only for the hidden set and file paths only for the visible one.
    return ReadSetting(m_pHiddenProperties.get(), &CPropertiesManager::GetPropertyValue_bool, id);
}

int IPropertiesOwner::GetHiddenPropertyValue_int(unsigned id) const {
    return ReadSetting(m_pHiddenProperties.get(), &CPropertiesManager::GetPropertyValue_int, id);
}

long long IPropertiesOwner::GetHiddenPropertyValue_int64(unsigned id) const {
    return ReadSetting(m_pHiddenProperties.get(), &CPropertiesManager::GetPropertyValue_int64, id);
}

const std::vector<unsigned char>& IPropertiesOwner::GetHiddenPropertyValue_binary(unsigned id) const {
    // The result is a reference, so the fallback must outlive the call; a local or temporary
    // vector would leave the caller with a dangling reference. Being const, the shared vector
    // stays empty for every caller.
    static const std::vector<unsigned char> empty;
    return m_pHiddenProperties ? m_pHiddenProperties->GetPropertyValue_binary(id) : empty;
}

double IPropertiesOwner::GetHiddenPropertyValue_double(unsigned id) const {
    return ReadSetting(m_pHiddenProperties.get(), &CPropertiesManager::GetPropertyValue_double, id);
}

CString IPropertiesOwner::GetHiddenPropertyValue_string(unsigned id) const {
    return ReadSetting(m_pHiddenProperties.get(), &CPropertiesManager::GetPropertyValue_string, id);
}

tagLOGFONTA IPropertiesOwner::GetHiddenPropertyValue_font(unsigned id) const {
    return ReadSetting(m_pHiddenProperties.get(), &CPropertiesManager::GetPropertyValue_font, id);
}

unsigned IPropertiesOwner::GetHiddenPropertyValue_dword(unsigned id) const {
    return ReadSetting(m_pHiddenProperties.get(), &CPropertiesManager::GetPropertyValue_dword, id);
}

void IPropertiesOwner::SetHiddenPropertyValue_bool(unsigned id, bool value) {
    WriteSetting(m_pHiddenProperties.get(), &CPropertiesManager::SetPropertyValue_bool, id, value);
}

void IPropertiesOwner::SetHiddenPropertyValue_int(unsigned id, int value) {
    WriteSetting(m_pHiddenProperties.get(), &CPropertiesManager::SetPropertyValue_int, id, value);
}

void IPropertiesOwner::SetHiddenPropertyValue_int64(unsigned id, long long value) {
    WriteSetting(m_pHiddenProperties.get(), &CPropertiesManager::SetPropertyValue_int64, id, value);
}

void IPropertiesOwner::SetHiddenPropertyValue_binary(unsigned id, const std::vector<unsigned char>& value) {
    WriteSetting(m_pHiddenProperties.get(), &CPropertiesManager::SetPropertyValue_binary, id, value);
}

void IPropertiesOwner::SetHiddenPropertyValue_double(unsigned id, double value) {
    WriteSetting(m_pHiddenProperties.get(), &CPropertiesManager::SetPropertyValue_double, id, value);
}

void IPropertiesOwner::SetHiddenPropertyValue_string(unsigned id, CString value) {
    WriteSetting(m_pHiddenProperties.get(), &CPropertiesManager::SetPropertyValue_string, id, value);
}

void IPropertiesOwner::SetHiddenPropertyValue_font(unsigned id, tagLOGFONTA value) {
    WriteSetting(m_pHiddenProperties.get(), &CPropertiesManager::SetPropertyValue_font, id, value);
}

void IPropertiesOwner::SetHiddenPropertyValue_dword(unsigned id, unsigned value) {
    WriteSetting(m_pHiddenProperties.get(), &CPropertiesManager::SetPropertyValue_dword, id, value);
}

void IPropertiesOwner::SwitchHiddenPropertyValue_bool(unsigned id) {
    if (m_pHiddenProperties)
        m_pHiddenProperties->SwitchPropertyValue_bool(id);
}

// ---- whole sets

void IPropertiesOwner::RestoreDefaultProperties() {
    // Either pointer may be null, for example when an owner has initialised only its visible set;
    // the other set is still processed.
    for (CPropertiesManager* manager : {m_pProperties.get(), m_pHiddenProperties.get()}) {
        if (!manager)
            continue;
        manager->RestoreDefault();
        // Must follow the restore, since before it the manager would still hold the old values.
        manager->UpdateValues(true);
    }
}

void IPropertiesOwner::RestoreRegistryProperties() {
    for (CPropertiesManager* manager : {m_pProperties.get(), m_pHiddenProperties.get()}) {
        if (!manager)
            continue;
        // Same sequence as in RestoreDefaultProperties, with the store as the source instead of
        // the defaults.
        manager->RestoreFromRegistry(true);
        manager->UpdateValues(true);
    }
}

// A set without a manager reads nothing from the loader, so the owner must have the same sets
// initialised as the one that saved; otherwise the hidden list would be read from the wrong
// position.
bool IPropertiesOwner::LoadProperties(CENFLoader& loader) {
    if (m_pProperties && !m_pProperties->Load(loader))
        return false;
    // The visible set has already been loaded by now and is not rolled back if this fails, so
    // after a false result the two sets may come from different sources.
    if (m_pHiddenProperties && !m_pHiddenProperties->Load(loader))
        return false;
    // Also reached when neither set exists, so true does not prove that anything was read.
    return true;
}

// Keep this order in step with LoadProperties: nothing written here marks which list is which, so
// swapping the two calls would feed each list to the other manager.
void IPropertiesOwner::SaveProperties(CENFSaver& saver) {
    if (m_pProperties)
        m_pProperties->Save(saver);
    if (m_pHiddenProperties)
        m_pHiddenProperties->Save(saver);
}

CGProperties& CGProperties::getInstance() {
    // Built on the first call, and C++ makes that initialisation happen once even if several
    // threads arrive together. The holder does not own what it points at: whoever stores an owner
    // must keep it alive, or store null before destroying it.
    static CGProperties instance;
    return instance;
}

} // namespace nv
