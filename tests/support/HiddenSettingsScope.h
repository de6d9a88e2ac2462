// A settings owner of the test's own with a few hidden settings, installed as the application's for the lifetime
// of the object; the earlier owner comes back afterwards.
#pragma once

#include "Source/Mac/MacMFC/Settings/PropertiesOwner.h"

#include <initializer_list>
#include <utility>

namespace nvtest {

class HiddenSettingsScope {
public:
    HiddenSettingsScope(std::initializer_list<std::pair<unsigned, int>> ints,
                        std::initializer_list<std::pair<unsigned, bool>> bools = {},
                        std::initializer_list<unsigned> strings = {})
        : m_pOld(nv::CGProperties::getInstance()) {
        m_owner.InitializeHiddenProperties(false);
        for (const auto& [id, value] : ints)
            m_owner.CreateItem_int(id, false, value);
        for (const auto& [id, value] : bools)
            m_owner.CreateItem_bool(id, false, value);
        for (unsigned id : strings)
            m_owner.CreateItem_string(id, false, nv::CString(), false);
        nv::CGProperties::getInstance() = &m_owner;
    }
    ~HiddenSettingsScope() { nv::CGProperties::getInstance() = m_pOld; }
    HiddenSettingsScope(const HiddenSettingsScope&) = delete;
    HiddenSettingsScope& operator=(const HiddenSettingsScope&) = delete;

    nv::IPropertiesOwner& Owner() { return m_owner; }

private:
    nv::IPropertiesOwner m_owner;
    nv::IPropertiesOwner* m_pOld;
};

} // namespace nvtest
