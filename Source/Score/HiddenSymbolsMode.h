// Whether the palette's hidden-symbols mode is on: in it, hidden symbols get hit rectangles so that they can be
// picked and shown again. The palette state belongs to the user interface, which installs the query at start-up;
// until it does, and in tests that install none, the mode is off, as it is in a new palette state.
#pragma once

namespace nv {

using HiddenSymbolsModeQuery = bool (*)();

// Installs the query (null removes it). Safe to call while layout runs on another thread.
void SetHiddenSymbolsModeQuery(HiddenSymbolsModeQuery query);
bool IsHiddenSymbolsModeOn();

} // namespace nv
