/*
 * Fills and reads a two-level table from denominator to numerator to beam-group value. A lookup
 * falls back from the exact signature to the denominator's default, then to the table's.
 */
#include "Source/MIDI/TS2BDTimeSignatureData.h"

namespace nv {

void CTS2BDTimeSignatureData::init_ts2bd() {
    ts2bd_default(2);
    ts2bd_den_default(2, 1);
    ts2bd_den_default(4, 2);
    ts2bd(2, 4, 1);
    ts2bd(3, 4, 1);
    ts2bd(4, 4, 1);
    ts2bd(6, 4, 3);
    ts2bd_den_default(8, 3);
    ts2bd(3, 8, 3);
    ts2bd(6, 8, 3);
    ts2bd(9, 8, 3);
    ts2bd(12, 8, 3);
    ts2bd(4, 8, 2);
    ts2bd(8, 8, 2);
}

void CTS2BDTimeSignatureData::ts2bd_den_default(int den, int value) {
    m_Denominators[den].defaultValue = value;
}

void CTS2BDTimeSignatureData::ts2bd(int num, int den, int value) {
    auto it = m_Denominators.find(den);
    if (it == m_Denominators.end())
        it = m_Denominators.emplace(den, DenominatorRecord{{}, value}).first;
    it->second.numerators[num] = value;
}

int CTS2BDTimeSignatureData::TimeSig2BeamDiv(int num, int den) const {
    const auto record = m_Denominators.find(den);
    if (record == m_Denominators.end())
        return m_nDefault;
    // 6/4 finds its own entry, 3; 5/4 is not listed and takes denominator 4's default, 2; 7/16 has
    // no denominator record and has already left with the table default, 2.
    const auto entry = record->second.numerators.find(num);
    return entry == record->second.numerators.end() ? record->second.defaultValue : entry->second;
}

} // namespace nv
