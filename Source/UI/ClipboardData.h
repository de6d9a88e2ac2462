// What a paste of the score clipboard hands to every score object that copies itself: the paste options with
// their bookkeeping (ClipboardData), and the map from the ids of the clipboard's objects to the objects pasted
// for them (CPasteAssociationsMap), through which pasted spanning symbols find their pasted ends.
//
// The clipboard itself belongs to the application; these two are compiled with the score model, whose paste
// members read them.
#pragma once

#include <map>

namespace nv {

class CMeasure;
class CScoreObject;

class ClipboardData {
public:
    static constexpr int kVoiceCount = 256;

    // Before the barline, nothing else set; every voice maps to itself and none is used.
    ClipboardData();

    // The target voice for a clipboard voice; -1 when either index lies outside the tables (a voice index read
    // from a file, or a merge that found no room), so that no caller indexes past them.
    int MapVoice(int sourceVoice) const;
    // The counter of a target voice; null for an index outside the table.
    int* VoiceUse(int targetVoice);
    void ClearVoiceUse();

    // An inserted bar goes before the barline (its begin barline is pasted) or after it (its end barline).
    bool m_bBefore = true;
    // Insert new bars rather than writing over the existing ones.
    bool m_bInsert = false;
    // Paste hidden measures too.
    bool m_bIncludeHidden = false;
    // Whole bars are pasted into the bar manager (clear for a paste into a measure).
    bool m_bWholeBars = false;
    // A full copy: the structure of the source is copied too.
    bool m_bFullCopy = false;
    // Read by the staff paste (the first segment of a staff being built).
    bool m_bFirstSegment = false;
    // Replace the target's existing content.
    bool m_bReplace = false;
    // Clipboard text style -> target text style, and the target styles that pasted texts use (key -> 1); owned
    // by the paste that points them here.
    std::multimap<int, int>* m_pTextStyleMap = nullptr;
    std::multimap<int, int>* m_pUsedTextStyles = nullptr;
    // Clipboard voice -> target voice, and the number of target rows of each voice used by the current bar.
    int m_VoiceMap[kVoiceCount];
    int m_VoiceUse[kVoiceCount];
};

class CPasteAssociationsMap {
public:
    CPasteAssociationsMap() = default;
    virtual ~CPasteAssociationsMap() = default;

    // Records that the clipboard object with the id became object. Measures are kept apart (insertMeasure);
    // the first object recorded for an id wins.
    void insert(unsigned id, CScoreObject* object);
    // The object pasted for the id; null when none.
    CScoreObject* find(unsigned id) const;
    bool contains(unsigned id) const { return m_Objects.count(id) != 0; }
    void erase(unsigned id) { m_Objects.erase(id); }
    // Records that the part of clipboard measure `id` from `position` on landed in measure (the first one
    // recorded for a position wins).
    void insertMeasure(unsigned id, int position, CMeasure* measure);
    // The measure recorded for the clipboard measure at the greatest position not after position; null when
    // none.
    CMeasure* findMeasure(unsigned id, int position) const;
    void clear();

private:
    std::map<unsigned, CScoreObject*> m_Objects;
    std::map<unsigned, std::map<int, CMeasure*>> m_Measures;
};

} // namespace nv
