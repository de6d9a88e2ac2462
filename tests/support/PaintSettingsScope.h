// The settings a score window paints with on a new installation, installed as the application's for the lifetime
// of the object (the earlier owner comes back afterwards): length unit inches, zoom calibration 4.3, no margins or
// active-staff mark, voice colouring on, printing black, and the colour table's first values. A window of a test
// without it reads every colour as 0 and paints its pages black.
#pragma once

#include "Source/Mac/MacMFC/Settings/PropertiesOwner.h"

#include <initializer_list>
#include <utility>

namespace nvtest {

class PaintSettingsScope {
public:
    PaintSettingsScope() : PaintSettingsScope({}, {}) {}
    // With hidden settings of the test's own besides, for windows whose commands read them.
    // And visible settings of the test's own, for commands that read settings no page declares.
    PaintSettingsScope(std::initializer_list<std::pair<unsigned, int>> hiddenInts,
                       std::initializer_list<std::pair<unsigned, bool>> hiddenBools,
                       std::initializer_list<std::pair<unsigned, int>> visibleInts = {},
                       std::initializer_list<std::pair<unsigned, bool>> visibleBools = {})
        : m_pOld(nv::CGProperties::getInstance()) {
        m_owner.InitializeProperties(false);
        m_owner.CreateItem_int(48, false, 0);
        m_owner.CreateItem_double(49, false, 4.3);
        m_owner.CreateItem_bool(65, false, false);
        m_owner.CreateItem_bool(66, false, false);
        m_owner.CreateItem_bool(1539, false, false);
        const std::pair<unsigned, unsigned> colours[] = {
            {1552, 0x000000}, {1553, 0xCCFFFF}, {1554, 0x000000}, {1555, 0x0000CC}, {1556, 0x00CC00},
            {1557, 0xCC0000}, {1558, 0x999999}, {1569, 0x86C888}, {1570, 0xA44142}, {1559, 0x999999},
            {1560, 0x9999FF}, {1562, 0x99FF99}, {1563, 0xFF9999}, {1564, 0x0BADBF}, {1568, 0xF9EDD7},
            {1565, 0x6DA4F4}, {1567, 0xFF008E}, {1566, 0xFFFFFF}, {1561, 0xC0FFFF},
        };
        for (const auto& [id, colour] : colours)
            m_owner.CreateItem_dword(id, false, colour);
        for (const auto& [id, value] : visibleInts)
            m_owner.CreateItem_int(id, false, value);
        for (const auto& [id, value] : visibleBools)
            m_owner.CreateItem_bool(id, false, value);
        // The voice colouring is a hidden setting.
        m_owner.InitializeHiddenProperties(false);
        m_owner.CreateItem_dword(160, false, 1);
        for (const auto& [id, value] : hiddenInts)
            m_owner.CreateItem_int(id, false, value);
        for (const auto& [id, value] : hiddenBools)
            m_owner.CreateItem_bool(id, false, value);
        nv::CGProperties::getInstance() = &m_owner;
    }
    ~PaintSettingsScope() { nv::CGProperties::getInstance() = m_pOld; }
    nv::IPropertiesOwner& Owner() { return m_owner; }
    PaintSettingsScope(const PaintSettingsScope&) = delete;
    PaintSettingsScope& operator=(const PaintSettingsScope&) = delete;

private:
    nv::IPropertiesOwner m_owner;
    nv::IPropertiesOwner* m_pOld;
};

} // namespace nvtest
