// The host of Audio Unit instrument plug-ins, as far as the application's settings need it: the default texts of
// the plug-in library (setting 8374) and of the plug-in chain (setting 1824).
//
// A default plug-in is taken only when a component of exactly its type, subtype and manufacturer is installed.
// This platform has no Audio Unit components, so no default is ever installed and both default texts are the
// empty list text ("name|flags|type|subtype|manufacturer" entries joined with ";", nothing for no entry).
#pragma once

#include <string>
#include <utility>

namespace nv {

class CAudioUnitsHost {
public:
    static constexpr unsigned kLibrarySetting = 8374;
    static constexpr unsigned kChainSetting = 1824;

    // The default library text (first) and chain text (second).
    static std::pair<std::string, std::string> DefaultPluginsProperties();
};

} // namespace nv
