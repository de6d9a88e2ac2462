#include "base/base_switches.h"

namespace base {
namespace switches {

const char kV[] = "v";
const char kVModule[] = "vmodule";

} // namespace switches
} // namespace base
