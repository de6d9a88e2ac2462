// The remembered editor-window sizes of Audio Unit plug-ins, kept in hidden string setting 8375: one entry per
// plug-in name, "name|width|height", entries joined with ";" in name order.
#pragma once

#include "Source/MIDI/NativeSounds/PropertyStringManager.h"
#include "Source/Mac/MacMFC/Geometry.h"

#include <map>
#include <string>

namespace nv {

class CAudioUnitsViewSizesManager : public CPropertyStringManager {
public:
    static constexpr unsigned kPropertyId = 8375;

    CAudioUnitsViewSizesManager() : CPropertyStringManager(kPropertyId) {}

    // Pieces of exactly three fields with a name give entries (the last of a name wins); others are skipped.
    void Parse(const std::string& text) override;
    std::string Compose() const override;

    // Ignored for an empty name.
    void SetSize(const std::string& name, const CSize& size);
    // 0 x 0 for a name not stored.
    CSize GetSize(const std::string& name) const;
    bool ContainsSize(const std::string& name) const { return m_sizes.count(name) != 0; }

private:
    std::map<std::string, CSize> m_sizes;
};

} // namespace nv
