// A text dump of a MIDI model for the tests to compare: the model's division, then per part its systems (position,
// id, start, length, signature, multi-rest) and its tracks with their measures and events (real and display time,
// kind, sub-type and the packed first message). One item a line, indented by depth, so that a difference shows
// the item that differs.
#pragma once

#include <string>

namespace nv {
class CMidi;
}

namespace nvtest {

std::string DumpMidiModel(const nv::CMidi& midi);

} // namespace nvtest
