// Scores built in code for the tests and the benchmarks.
//
// LayOutPart gives a part its rows and bars as the bar manager lays them out, and AddLaidOutPart adds such a part to
// a score; every test and benchmark that needs "a part of rows x bars" starts from them. BuildMusicScore fills such a
// part with music as users write it (a clef and a key of two sharps on every row, 4/4, chords with accidentals, beamed
// eighths, quarter notes and rests, ties over barlines, dynamics), so that what a benchmark measures is what a real
// file costs: a score of rests alone has no beams, ties, key runs or dynamics for the load to connect.
//
// Nothing here uses the test framework: the benchmarks link it as well.
#pragma once

#include "Source/Score/BarlineChunk.h"
#include "Source/Score/System.h"

#include <vector>

namespace nv {
class CMeasure;
class CPart;
class CScore;
class CScoreIdGenerator;
class CSystemManager;
} // namespace nv

namespace nvtest {

// How LayOutPart lays out a part.
struct CPartLayout {
    int rows = 1;
    int bars = 1;
    // The favourite width of bar 0; each further bar is widthStep wider than the one before.
    int width = nv::CSystem::kDefaultWidth;
    int widthStep = 0;
    // The barline that closes the last bar; every other barline is single.
    nv::BarlineType lastBarline = nv::btSingle;
    // One time signature over every bar; a numerator of 0 leaves the bars without one.
    int numerator = 4;
    int denominator = 4;
};

// Gives the part, whose bar manager is still empty, its rows and bars: a measure per row and bar, the barlines
// shared between neighbouring bars, the time signature over every bar, and the bars numbered. Ids come from ids
// in this order: the rows, the first barline, each bar followed by its closing barline, the time signature.
void LayOutPart(nv::CPart& part, nv::CScoreIdGenerator& ids, const CPartLayout& layout);

// The barlines of a laid-out part in order: barline k begins bar k, and the last one ends the last bar. The bars own
// them.
std::vector<nv::CBarlineChunk*> BarlinesOf(nv::CSystemManager& manager);

// Appends to the score (which has its document and id generator) a new part, laid out as given, with ids from the
// score's generator: the part's first, then LayOutPart's. Answers the part.
nv::CPart* AddLaidOutPart(nv::CScore& score, const CPartLayout& layout);

// Appends to the score (which has its document and id generator) one part of rows x bars and fills it with
// music, row by row and bar by bar; the same arguments always give the same score. Answers the part's manager.
nv::CSystemManager* BuildMusicScore(nv::CScore& score, int rows, int bars);

} // namespace nvtest
