// How many beats one automatic beam group spans, by time signature: looked up by denominator, then by
// numerator, with a default per denominator and one for the whole table.
#pragma once

#include <map>

namespace nv {

class CTS2BDTimeSignatureData {
public:
    // The numerators of one denominator and the value of the numerators not listed.
    struct DenominatorRecord {
        std::map<int, int> numerators;
        int defaultValue = 0;
    };

    // Fills the program's table: 2/x halves by the beat, quarters by one beat (6/4 by three), eighths by three
    // (4/8 and 8/8 by two), anything else by two beats.
    void init_ts2bd();
    void ts2bd_default(int value) { m_nDefault = value; }
    // Creates the denominator's record when missing.
    void ts2bd_den_default(int den, int value);
    // A missing denominator record is created with value as its default.
    void ts2bd(int num, int den, int value);
    // The entry of (den, num), else den's default when den has a record, else the table default.
    int TimeSig2BeamDiv(int num, int den) const;

private:
    std::map<int, DenominatorRecord> m_Denominators;
    int m_nDefault = 0;
};

} // namespace nv
