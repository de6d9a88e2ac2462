// The MIDI counterpart of one score part, or one independent block of a MIDI file: its tracks (slot 0 the tempo
// track) and the list of its systems, one per bar with one measure slot per track. The part keeps the slots of
// every system in step with its tracks, the system positions and start times current, and answers queries by
// time, id and position.
#pragma once

#include "Source/MIDI/MidiRangeSelectionObject.h"
#include "Source/MIDI/MidiRecalculator.h"
#include "Source/MIDI/MidiStylesGroup.h"
#include "Source/Mac/MacMFC/CString.h"

#include <memory>
#include <unordered_map>
#include <vector>

namespace nv {

class CMidi;
class CMidiSystem;
class CMidiInstrument;
class CMidiTrack;
class CMidiTrackEvent;
class CPart;
class CPlaybackOrder;
class CScoreOperator;
class ILinkedItem;

class CMidiPart : public CMidiSelectionTree {
public:
    static constexpr unsigned kTextNumber = 24758;        // "%u"
    static constexpr unsigned kTextNumberName = 24759;    // "%u: %s"
    static constexpr unsigned kTextScorePart = 24760;     // "Score Part %2u"
    static constexpr unsigned kTextScorePartName = 24761; // "Score Part %2u: %s"
    // The step in which a bar is added to the score for a time beyond the last bar.
    static constexpr unsigned kStepInsertBarline = 44012; // "Insert barline"

    CMidiPart(unsigned id, CMidi* midi);
    // Deletes every track and system.
    ~CMidiPart() override;

    CMidi* GetMidi() const { return m_pMidi; }
    int GetIndex() const { return m_nIndex; }
    void SetIndex(int index) { m_nIndex = index; }
    int GetFirstTrackNumber() const { return m_nFirstTrackNumber; }
    void SetFirstTrackNumber(int n) { m_nFirstTrackNumber = n; }

    // ---- tracks
    // Deletes every track and system, then makes and inserts the tempo track. Sends no hints.
    void ClearPart();
    int GetNumTracks(bool withoutTempo) const;
    CMidiTrack* GetTrack(unsigned index) const { return m_Tracks[index]; }
    CMidiTrack* GetTempoTrack() const { return m_Tracks.empty() ? nullptr : m_Tracks[0]; }
    int FindTrack(const CMidiTrack* track) const;
    CMidiTrack* GetTrackByID(unsigned id) const;
    int FindTrackByID(unsigned id) const;
    void InsertTrack(int index, CMidiTrack* track);
    void AppendTrack(CMidiTrack* track) { InsertTrack(GetNumTracks(false), track); }
    void RemoveTrack(CMidiTrack* track, bool deleteTrack);
    bool CanDeleteTrack(const CMidiTrack* track) const;
    CMidiTrack* GetAutoDrumTrack() const { return m_pAutoDrumTrack; }
    // The automatic drum track (MidiDrumTrack.cpp): made with a measure per bar and filled from the score's drum
    // patterns, or refilled when the part has one; refilled from the first bar.
    static constexpr unsigned kTextAutomaticDrumTrack = 24762;
    CMidiTrack* AddAutoDrumTrack();
    void UpdateAutoDrumTrack();
    bool HasSelected() const;

    // ---- program changes in force, over the part's tracks
    // The latest of the tracks' last program changes at or before t on that device and channel (on equal times
    // the earlier track's), or null; and its instrument.
    CMidiTrackEvent* GetLastProgramForTime(long t, int channel, int device) const;
    CMidiInstrument* GetLastInstrumentForTime(long t, int channel, int device) const;
    // The event's own track at the event's time first; when it has none, every track.
    CMidiTrackEvent* GetLastProgramForEvent(const CMidiTrackEvent* event, int channel, int device) const;
    CMidiInstrument* GetLastInstrumentForEvent(const CMidiTrackEvent* event, int channel, int device) const;

    // ---- systems
    int GetNumSystems() const { return m_nNumSystems; }
    CMidiSystem* GetFirstSystem() const;
    CMidiSystem* GetLastSystem() const;
    // The n-th system from 0; null past the end.
    CMidiSystem* GetSystem(unsigned n) const;
    CMidiSystem* GetPrevSystem(const CMidiSystem* system) const;
    CMidiSystem* GetNextystem(const CMidiSystem* system) const;
    int FindSystem(const CMidiSystem* system) const;
    CMidiSystem* GetSystemByID(unsigned id) const;
    int FindSystemByID(unsigned id) const;
    CMidiSystem* AppendNewSystem(bool allTracks);
    CMidiSystem* InsertNewSystem(int index, bool allTracks);
    CMidiSystem* InsertNewSystem(unsigned id, int index, bool allTracks);
    // Unlinks the system (the caller deletes it).
    void RemoveSystem(CMidiSystem* system, bool allTracks);
    void UpdateSystemStartTimes();

    // The last system whose start (+ 1 when end-inclusive) is at or before t; the first when none; null without
    // systems.
    CMidiSystem* GetSystemForTime(long t, bool endInclusive) const;
    CMidiSystem* GetSystemForTimeProgressive(CMidiSystem* hint, long t, bool endInclusive) const;
    // As GetSystemForTime, appending systems with measures for every track until one holds t.
    CMidiSystem* GetOrCreateSystemForTime(long t, bool endInclusive);
    // The same, each new bar made undoably (CMidiSystem::OpInsert); null when a bar could not be made.
    CMidiSystem* OpCreateSystemForTime(CScoreOperator* op, long t, bool endInclusive);
    // Before a paste into [start, start + length): the first bar of the range, made when missing. A bar of the
    // range that stands for several measures (a multi-measure rest) is not split here: the answer is then null.
    CMidiSystem* OpRemoveMultiRestFromRange(CScoreOperator* op, long start, long length);

    int GetNumSystemsWithRests() const;
    int GetSystemNumberWithRests(const CMidiSystem* system) const;
    CMidiSystem* GetSystemWithRests(unsigned n) const;
    long GetTotalTicks() const;

    // ---- time (measure and beat from 0 inside the model)
    void GetMeasureBeatForTime(long t, int& measure, int& beat, int* tick) const;
    long GetTimeForMeasureBeat(int measure, int beat, int tick) const;
    CString GetStringForTime(long t) const;
    CString GetStringForTime(int measure, int beat, int tick) const;
    long GetTimeForString(CString text) const;
    void GetTimeForString(CString text, int& measure, int& beat, int* tick) const;

    // ---- score link and names
    CPart* GetCorrespondingPart() const;
    void SetCorrespondingPart(CPart* part);
    CString GetName() const;
    void SetName(CString name);
    CString GetDisplayName(bool shortForm) const;
    void RearrangeScorePages();
    // A new order owned by the caller, or null without score part.
    CPlaybackOrder* GetPlaybackOrder();
    void StopPlaybackOnMidiChange();
    void ChangeDivision(long oldDivision, long newDivision);
    void SortByTime(int type);
    // Unlinks every track's events from the score, then brings the measures the unlinking dirtied up to date.
    void DetachTrackEvents();
    // A part read from a format-0 file, all its events in the tempo track: by channel, a new track for each channel
    // the tempo track's instruments play on, in channel order after the tempo track; otherwise one new track at the
    // end for all of them. The events then move over (CMidiTrack::SplitMidi0).
    void SplitMidi0(bool byChannel);
    // One step: walking the part's events in time order, every channel event takes the instrument of the program
    // change in force on its device and channel (its own track's first, else the part's).
    void CorrectInstruments(CScoreOperator* op);

    // The measures of the part waiting for recalculation.
    CMidiRecalculator& GetRecalculator() { return m_Recalculator; }

    // ---- playback styles
    CMidiStylesGroup& GetStylesGroup() { return m_Styles; }
    const CMidiStylesGroup& GetStylesGroup() const { return m_Styles; }
    // The part's group, then every track.
    void AddStyle(CMidiStyle* style);
    void RemoveStyle(MidiGroupType type);
    void OnStyleChanged();
    // ---- selection
    void SelectRange(long start, long end, unsigned mask) override;

protected:
    // The tracks, in order.
    void ForEachSelectionChild(const SelectionChildVisit& visit) override;

private:
    friend class CMidiSystem;
    void RenumberSystems(int from);
    // Deletes every track and system the part owns and empties their lists.
    void DeleteTracksAndSystems();
    // Drops the system's entry from the id index (its id may have changed since it came in).
    void ForgetSystemID(const CMidiSystem* system);
    void RefreshFirstTrackNumbers();

    CMidi* m_pMidi; // not owned
    CString m_strName;
    ILinkedItem* m_pFirstSystem = nullptr;
    ILinkedItem* m_pLastSystem = nullptr;
    int m_nNumSystems = 0;
    // The systems in list order: positions index it, and GetSystemForTime searches its start times.
    std::vector<CMidiSystem*> m_Systems;
    // The systems by id, so that an undo atom finds its system without walking the list. A system whose id was
    // changed after insertion is found by the walk that a stale entry falls back to.
    std::unordered_map<unsigned, CMidiSystem*> m_SystemsByID;
    std::vector<CMidiTrack*> m_Tracks; // owned
    CMidiTrack* m_pAutoDrumTrack = nullptr;
    int m_nIndex = 0;
    int m_nFirstTrackNumber = 0;
    CMidiRecalculator m_Recalculator;
    CMidiStylesGroup m_Styles;
};

} // namespace nv
