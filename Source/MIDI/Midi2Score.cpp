#include "Source/MIDI/Midi2Score.h"

namespace nv {

namespace {

CTS2BDTimeSignatureData FilledBeamDivisionTable() {
    CTS2BDTimeSignatureData table;
    table.init_ts2bd();
    return table;
}

} // namespace

// Filled at start-up rather than by the document, so that beaming never reads an empty table.
CTS2BDTimeSignatureData CMidi2Score::TimeSignature2BeamDivision = FilledBeamDivisionTable();

int CMidi2Score::TimeSig2BeamDiv(int numerator, int denominator) {
    return TimeSignature2BeamDivision.TimeSig2BeamDiv(numerator, denominator);
}

} // namespace nv
