// The consistency of a MIDI model, as the tests expect it after every operation: links that point both ways
// (score partners, measures and their track and system, events and their measure, tie and added-note chains,
// groups and measures), exactly one end event for every tie chain that sounds, and the instrument counts of every
// track equal to a recount of its measures' events. Every test executable that links the score's test support
// runs it on each model as the model goes.
#pragma once

#include <string>
#include <vector>

namespace nv {
class CMidi;
}

namespace nvtest {

// One line per fault found; empty for a consistent model.
std::vector<std::string> CheckMidiInvariants(const nv::CMidi& midi);

// Has every model that goes from now on checked, each fault a test failure.
void InstallMidiInvariantCheck();

} // namespace nvtest
