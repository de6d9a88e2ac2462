// The converter from MIDI to notation. So far only its time-signature table, which automatic beaming reads.
#pragma once

#include "Source/MIDI/TS2BDTimeSignatureData.h"

namespace nv {

class CMidi2Score {
public:
    // Beats per beam group, filled once for the whole program.
    static CTS2BDTimeSignatureData TimeSignature2BeamDivision;

    // The table's value for the time signature.
    static int TimeSig2BeamDiv(int numerator, int denominator);
};

} // namespace nv
