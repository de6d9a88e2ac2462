#include "Source/MIDI/Score2Midi.h"

#include "Source/Score/TempoChunks.h"

namespace nv {

int CScore2Midi::GetBPMFromScoreTempo(ENF_DURATION noteValue, int dots, int count) {
    const long long quarter = CTempoMarkChunk::GetAbsBaseTime(ENF_DURATION_QUARTER, 0);
    return static_cast<int>(count * static_cast<long long>(CTempoMarkChunk::GetAbsBaseTime(noteValue, dots)) / quarter);
}

int CScore2Midi::GetScoreTempoFromBPM(int bpm, ENF_DURATION noteValue, int dots) {
    const long long base = CTempoMarkChunk::GetAbsBaseTime(noteValue, dots);
    return base > 0 ? static_cast<int>(
                          bpm * static_cast<long long>(CTempoMarkChunk::GetAbsBaseTime(ENF_DURATION_QUARTER, 0)) / base)
                    : 0;
}

} // namespace nv
