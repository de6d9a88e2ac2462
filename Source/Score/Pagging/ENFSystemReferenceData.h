// One bar of a laid-out line of music and the zones that the line reserves in it: where clef, key signature and
// time signature stand at the bar's start and what room the courtesy signatures take at the line's end. Every
// zone is in layout units from the bar's left edge; a new record is all zero.
#pragma once

namespace nv {

class CSystem;

struct CENFSystemReferenceData {
    CSystem* m_pSystem = nullptr; // not owned
    int m_nZoneStart = 0;         // where the begin-zone items (the clef first) start
    int m_nClefEnd = 0;           // end of the clef area: where the key signature starts
    int m_nKeyEnd = 0;            // end of the key signature: where the time signature starts
    int m_nTimeEnd = 0;           // end of the time signature: where an opening repeat sign stands
    int m_nBeginZone = 0;         // where the bar's notes may start
    int m_nCourtesyTimeEnd = 0;   // room of a courtesy time signature at the line's end
    int m_nCourtesyKeyEnd = 0;    // room of courtesy time and key signatures together
    int m_nEndZone = 0;           // room kept free at the end of the line's last bar
    int m_nEndZoneCopy = 0;       // what the bar stores as its end-zone width
};

} // namespace nv
