// Scores for the tests and benchmarks of the Score Structure editor: parts of music whose rows carry a second
// voice, and named parts, so that the editor has voices to tell apart and names to join by.
//
// Nothing here uses the test framework: the benchmarks link it as well.
#pragma once

namespace nv {
class CPart;
class CScore;
} // namespace nv

namespace nvtest {

// Appends to the score a part of rows x bars of music (BuildMusicScore) named name, whose rows are named name
// too, with a quarter rest of voice 2 at the start of every measure. Answers the part.
nv::CPart* AddTwoVoicePart(nv::CScore& score, const char* name, int rows, int bars);

} // namespace nvtest
