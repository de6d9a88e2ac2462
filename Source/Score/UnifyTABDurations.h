// Gives a tablature row the rhythm of a notation row that plays the same music. Both rows' events are reduced
// to their sounding pitches, one list per event and measure; events whose pitches agree (in pitch class, with a
// little tolerance for one- and two-note events and for larger chords) are linked, and in every measure where
// nearly all events found a partner the tablature takes the partner's durations, dots, voice, beams and tuplets.
//
// Used once per pair of rows: the pitch lists are built by the first check and kept (they link into each other).
// The changes are made directly, without undo, like the layout work of a conversion.
#pragma once

#include "Source/Score/MidiPitchesList.h"

#include <list>
#include <map>
#include <vector>

namespace nv {

class CBeamChunkData;
class CDurationChunk;
class CMeasure;
class CNoteBaseChunk;
class CStaff;
class CTupletChunkData;

class CUnifyTABDurations {
public:
    CUnifyTABDurations() = default;
    CUnifyTABDurations(const CUnifyTABDurations&) = delete;
    CUnifyTABDurations& operator=(const CUnifyTABDurations&) = delete;

    // Two events: false when either is already linked elsewhere; one or two pitches each: a shared pitch class
    // at either end; otherwise as many pitches on both sides, at most a third of them differing in class.
    // Compatible lists are linked to each other.
    bool CheckCompatybility(MidiPitchesList& a, MidiPitchesList& b);
    // One measure of each row: the events paired from the front (one event of the longer list may be skipped),
    // then from the back; compatible when nearly all events of the shorter list found a partner.
    bool CheckCompatybility(std::list<MidiPitchesList>& a, std::list<MidiPitchesList>& b);
    // Builds both rows' lists and compares the measures pairwise over the tablature row's measures: true when
    // more than half of them are compatible.
    bool CheckForUnify(CStaff* tab, CStaff* notation);
    // The check when it has not run yet (false when it fails); then every measure in which all events but at
    // most two are linked takes the notation's rhythm. True when that ran.
    bool Unify(CStaff* tab, CStaff* notation);
    // The linked events of the tablature measure at index take the rhythm of their partners.
    void UnifyMeasure(CMeasure* tab, CMeasure* notation, int index);

    const std::vector<std::list<MidiPitchesList>>& GetTabLists() const { return m_TabLists; }
    const std::vector<std::list<MidiPitchesList>>& GetNotationLists() const { return m_NotationLists; }

private:
    // c's stem in the voice (slot) of b's stem.
    void UnifyVoice(CNoteBaseChunk* b, CNoteBaseChunk* c);
    // c's stem takes duration, dots, beam and tuplets of b's stem.
    void UnifyRhythm(CDurationChunk* b, CDurationChunk* c);
    void UnifyTuplets(CDurationChunk* b, CDurationChunk* c);

    std::vector<std::list<MidiPitchesList>> m_TabLists;
    std::vector<std::list<MidiPitchesList>> m_NotationLists;
    std::map<unsigned, CBeamChunkData*> m_Beams;     // by notation beam id; the tablature row owns them
    std::map<unsigned, CTupletChunkData*> m_Tuplets; // by notation tuplet id; the tablature row owns them
};

} // namespace nv
