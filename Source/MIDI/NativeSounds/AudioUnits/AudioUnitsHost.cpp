#include "Source/MIDI/NativeSounds/AudioUnits/AudioUnitsHost.h"

namespace nv {

std::pair<std::string, std::string> CAudioUnitsHost::DefaultPluginsProperties() {
    // No installed component: the library holds no instrument, so the chain has none to copy as its main one.
    return {std::string(), std::string()};
}

} // namespace nv
