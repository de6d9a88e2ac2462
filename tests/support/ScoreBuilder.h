// Scores built in code for the tests and the benchmarks.
//
// LayOutPart gives a part its rows and bars as the bar manager lays them out, and AddLaidOutPart adds such a part to
// a score; every test and benchmark that needs "a part of rows x bars" starts from them. BuildMusicScore fills such a
// part with music as users write it (a clef and a key of two sharps on every row, 4/4, chords with accidentals, beamed
// eighths, quarter notes and rests, ties over barlines, dynamics), so that what a benchmark measures is what a real
// file costs: a score of rests alone has no beams, ties, key runs or dynamics for the load to connect. Its layout
// form adds changes of key, metre and clef along the rows, which split those runs the way long pieces do.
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

// What BuildMusicScore writes besides the music of every bar: changes of key, metre and clef at regular distances
// along every row, as long pieces have them. An interval of 0 leaves that thing unchanged from the first bar on.
struct CMusicLayout {
    int rows = 1;
    int bars = 1;
    // From every keyChangeEvery-th bar on, the next key of three flats, one sharp, four flats, two sharps (the
    // first key), in turn.
    int keyChangeEvery = 0;
    // From every meterChangeEvery-th bar on, alla breve and 4/4 in turn (of one length, so every bar's music fits).
    int meterChangeEvery = 0;
    // In the middle of every clefChangeEvery-th bar (counted from half that distance), the other clef of the row,
    // and back to the row's own at the next such bar.
    int clefChangeEvery = 0;
};

// The music the benchmarks open, of rows x bars: every change above, at distances of a long piece.
CMusicLayout BenchmarkMusic(int rows, int bars);

// Appends to the score (which has its document and id generator) one part of rows x bars and fills it with
// music, row by row and bar by bar; the same arguments always give the same score. Answers the part's manager.
nv::CSystemManager* BuildMusicScore(nv::CScore& score, int rows, int bars);
// The same, with the changes of key, metre and clef the layout asks for; a layout without changes builds the score
// that BuildMusicScore(score, rows, bars) builds.
nv::CSystemManager* BuildMusicScore(nv::CScore& score, const CMusicLayout& layout);

} // namespace nvtest
