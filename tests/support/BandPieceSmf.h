// A Standard MIDI File of a band played by hand, for the benchmarks of MIDI to notation: what a many-track
// recording costs depends on its notes being off the grid, held across beats and barlines and struck in chords,
// which a file of plain eighths on the grid hides.
//
// Nothing here uses the test framework: the benchmarks link it as well.
#pragma once

#include <vector>

namespace nvtest {

// A piece of 4/4 bars at 120 a quarter, 480 ticks a quarter, a tempo track and then the given number of tracks.
// The tracks take their parts in turn: drums (hi-hat eighths, kick and snare), a bass of eighths, chords of three
// notes on the beats, a melody of sixteenths to dotted quarters that is held over the barline now and then, and a
// pad of held four-note chords under repeated eighths; ten to twelve notes a bar on average. Each note is struck up
// to 14 ticks early or late and held a little shorter or longer, at a velocity of its own. The same arguments always
// give the same bytes.
std::vector<unsigned char> BandPieceSmf(int tracks, int bars);

} // namespace nvtest
