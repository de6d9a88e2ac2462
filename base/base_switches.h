// Command-line switches read by the base library.
#pragma once

namespace base {
namespace switches {

// Global verbose level: --v=2.
extern const char kV[];
// Per-module verbose levels: --vmodule=engine=2,player=1 (patterns with "*", "?" and slashes).
extern const char kVModule[];

} // namespace switches
} // namespace base
