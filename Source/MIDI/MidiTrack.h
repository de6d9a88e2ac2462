// One track of a MIDI part: the chain of its measures, one per system of the part, its name, its place in the
// part, and the counts of the instruments its events use. A track mirrors a score staff, a track chunk of a MIDI
// file, the tempo track (slot 0 of a part) or the automatic drum track.
#pragma once

#include "Source/MIDI/LinkedItem.h"
#include "Source/MIDI/MidiRangeSelectionObject.h"
#include "Source/MIDI/MidiStylesGroup.h"
#include "Source/Mac/MacMFC/CString.h"

#include <map>
#include <vector>

namespace nv {

class CMidiInstrument;
class CMidiMeasure;
class CMidiMetaEOT;
class CMidiNote;
class CMidiPart;
class CMidiProgramChange;
class CMidiSystem;
class CMidiTrackEvent;
class CScoreOperator;
class CStaff;

class CMidiTrack : public CMidiSelectionTree {
public:
    // Display texts.
    static constexpr unsigned kTextPartTrack = 24756;     // "Part %2u, Track %2u"
    static constexpr unsigned kTextPartTrackName = 24757; // "Part %2u, Track %2u: %s"
    static constexpr unsigned kTextNumber = 24758;        // "%u"
    static constexpr unsigned kTextNumberName = 24759;    // "%u: %s"
    static constexpr unsigned kTextChangeMidiChannel = 44140;

    CMidiTrack(unsigned id, CMidiPart* part, bool tempoTrack);
    // Deletes its measures, first to last.
    ~CMidiTrack() override;

    CMidiPart* GetPart() const { return m_pPart; }
    bool IsTempoTrack() const { return m_bTempoTrack; }
    bool GetSecondFlag() const { return m_bSecondFlag; }
    void SetSecondFlag(bool on) { m_bSecondFlag = on; }
    // Position in the part's track vector; -1 outside a part. Written by the part.
    int GetIndex() const { return m_nIndex; }
    void SetIndex(int index) { m_nIndex = index; }
    // The index plus the part's first-track number: orders tracks across parts.
    int GetAbsTrackNo() const;
    bool IsAutoDrums() const;

    // ---- measures
    CMidiMeasure* GetFirstMeasure() const;
    CMidiMeasure* GetLastMeasure() const;
    int GetNumMeasures() const { return m_nNumMeasures; }
    CMidiMeasure* GetPrevMeasure(const CMidiMeasure* measure) const;
    CMidiMeasure* GetNextMeasure(const CMidiMeasure* measure) const;
    int FindMeasure(const CMidiMeasure* measure) const;
    // n <= 0 gives the first; null past the end.
    CMidiMeasure* GetMeasureAtPos(int n) const;
    CMidiMeasure* GetMeasureByID(unsigned id) const;
    int FindMeasureByID(unsigned id) const;
    CMidiMeasure* GetMeasureForTime(long t, bool endInclusive) const;
    CMidiMeasure* GetOrCreateMeasureForTime(long t, bool endInclusive);
    // The same through CMidiPart::OpCreateSystemForTime; null without part or system.
    CMidiMeasure* OpCreateMeasureForTime(CScoreOperator* op, long t, bool endInclusive);
    // A new track at index with a measure in every bar, in one step "Add midi track"; null when none was made. A
    // part that mirrors a score part gets the track of a new staff instead, in one step "Create staff".
    static constexpr unsigned kStepAddTrack = 44170;
    static CMidiTrack* OpInsert(CScoreOperator* op, CMidiPart* part, int index, CString name);
    // Undoable rename: the linked staff's name and abbreviation, else the first track-name event's text (one made
    // at the start of the first measure when there is none).
    void OpSetName(CScoreOperator* op, CString name);
    // The track's measures (each with its events), then the track, in one step "Remove midi track"; undo gives
    // back the track, its measures and their events. Nothing for the tempo track or without an operator.
    static constexpr unsigned kStepRemoveTrack = 44171;
    void OpRemove(CScoreOperator* op);
    // Appends the measure into the given system, or the part's next system without a measure of this track (a new
    // one when there is none).
    bool AppendMeasure(CMidiMeasure* measure, CMidiSystem* system);
    // False, nothing changed, for an index outside 0 .. measure count.
    bool InsertMeasure(int index, CMidiMeasure* measure, CMidiSystem* system);
    // Takes the measure of this track out of its chain and its system's slot; with bDelete its events and the
    // measure are deleted. False for a measure of another track.
    bool RemoveMeasure(CMidiMeasure* measure, bool shiftFollowing, bool deleteMeasure);

    // ---- names and links
    CString GetName() const;
    const CString& GetOrgName() const { return m_strName; }
    void SetName(CString name);
    CString GetDisplayName(bool withoutPart) const;
    CStaff* GetCorrespondingStaff() const;
    void SetCorrespondingStaff(CStaff* staff);
    // Names the track after the text of its first track-name event (the empty name without one).
    void UpdateTrackName();

    // ---- end of track (the track owns its end-of-track event, which lies in one of its measures)
    CMidiMetaEOT* GetEOT() const { return m_pEOT; }
    // The later of the real and display time of the last event of the last measure that has events; 0 for none.
    long GetAbsEOTTime() const;
    // Makes the end-of-track event if there is none and moves it to absolute time t.
    void SetEOT(long t);
    // The track forgets its end-of-track event when that one is deleted.
    void OnEOTDeleted(CMidiMetaEOT* eot);
    // An end-of-track event that enters one of the track's measures while the track has none becomes the track's:
    // so an event that undo or redo re-creates is the track's again.
    void AdoptEOT(CMidiMetaEOT* eot);
    // A track of a part that mirrors a score part (or of no part) ends where its last measure's system ends.
    void UpdateEOTFromScore();
    // After an undoable edit: the end-of-track event moves undoably behind the last event (to its system's end with
    // toSystemEnd), or is inserted there. Returns the event.
    CMidiMetaEOT* OpUpdateEOT(CScoreOperator* op, bool toSystemEnd);

    // ---- the automatic drum track (MidiDrumTrack.cpp): from the system's measure on, each measure is filled from
    // the score's pattern use for its bar; nothing for any other track.
    void UpdateDrumTrack(CMidiSystem* system);

    // ---- instruments
    const std::map<CMidiInstrument*, int>& GetInstrumentUsage() const { return m_InstrumentUsage; }
    const std::map<CMidiInstrument*, int>& GetInstrumentNoteUsage() const { return m_InstrumentNoteUsage; }
    // How many channel events (notes counted in both maps) of the track's measures use the instrument; 0 when
    // none does.
    int GetInstrumentUsage(CMidiInstrument* instrument) const;
    int GetInstrumentNoteUsage(CMidiInstrument* instrument) const;
    void IncUsage(CMidiInstrument* instrument);
    void DecUsage(CMidiInstrument* instrument);
    // A note: the use, and the note use, whose first and last note tell the document's MIDI views (kind 19).
    void IncNoteUsage(CMidiInstrument* instrument);
    void DecNoteUsage(CMidiInstrument* instrument);
    // ---- instruments in force
    // A staff's track and the automatic drum track keep one automatic program change per instrument in use at
    // the start of their first measure; it counts as a use of its instrument. The instrument's existing one, or
    // a new one; null for other tracks and a track without measures.
    CMidiProgramChange* InsertAutoProgramChangeFromScore(CMidiInstrument* instrument);
    void RemoveAutoProgramChangeFromScore(CMidiInstrument* instrument);
    static constexpr unsigned kStepInsertAutoProgramChange = 44172;
    static constexpr unsigned kStepRemoveAutoProgramChange = 44173;
    // The track's program change of the instrument at or before absolute time t, else a new default one at t in
    // its own step; null when no system holds a measure of the track at t.
    CMidiProgramChange* OpInsertAutoProgramChange(CScoreOperator* op, CMidiInstrument* instrument, long t);
    // Only while that is the instrument's last use: its program changes go, each in its own step.
    void OpRemoveAutoProgramChange(CScoreOperator* op, CMidiInstrument* instrument);
    // The instrument of the first program change, else of the first note; without either the staff's voice-0
    // instrument, or for another track the first instrument it counts (null when none).
    CMidiInstrument* GetDefaultInstrumentForTrack();
    // A staff's track: its default instrument; another: that of the last program change at or before t.
    CMidiInstrument* GetInstrumentForTrack(long t);
    // The last program change at or before t whose instrument plays on that device and channel, or null.
    CMidiTrackEvent* GetLastProgramForTime(long t, int channel, int device) const;
    CMidiInstrument* GetLastInstrumentForTime(long t, int channel, int device) const;
    // One undo step: every channel event takes the instrument that the program change in force on its device
    // and channel gives it.
    void CorrectInstruments(CScoreOperator* op);

    int GetLowestPitch() const { return m_nLowestPitch; }
    int GetHighestPitch() const { return m_nHighestPitch; }
    // Every measure's range, then the track's from the measures that have one.
    void UpdateMinMaxPitch();

    // ---- events (absolute ticks from the part's start)
    // The event after (before) the given one, crossing measures; the first (last) for null.
    CMidiTrackEvent* GetNextEvent(const CMidiTrackEvent* event) const;
    CMidiTrackEvent* GetPrevEvent(const CMidiTrackEvent* event) const;
    CMidiTrackEvent* GetNextEvent(const CMidiTrackEvent* event, unsigned kind, int subType) const;
    CMidiTrackEvent* GetPrevEvent(const CMidiTrackEvent* event, unsigned kind, int subType) const;
    // The last event before t; the first at or after t; the event at exactly t that follows the last before it.
    CMidiTrackEvent* GetLastEventForTime(long t) const;
    CMidiTrackEvent* GetLastEventForTime(long t, unsigned kind, int subType) const;
    CMidiTrackEvent* GetNextEventForTime(long t) const;
    CMidiTrackEvent* GetNextEventForTime(long t, unsigned kind, int subType) const;
    CMidiTrackEvent* GetEventForTime(long t) const;
    CMidiTrackEvent* GetEventForTime(long t, unsigned kind, int subType) const;

    // ---- moving and lengths
    // Moves the event to absolute time t, into the measure that holds t (creating systems as needed). False
    // when no measure of this track holds t; the event then stays where it was.
    bool MoveEvent(CMidiTrackEvent* event, long t, bool allowEnd);
    // The same for a note, then its total length (a negative length keeps it).
    bool MoveNote(CMidiNote* note, long t, long length);
    // The same, the pieces of the new length taking their ids from pieceIds as SetNoteLength does.
    bool MoveNote(CMidiNote* note, long t, long length, std::vector<unsigned>* pieceIds);
    // The model's division went from oldDivision to another: every event keeps its tick position from the track's
    // start and falls into the measure that now holds it. A track the notation or the drum patterns make (a
    // staff's, the tempo track, a score part's automatic drum track) is only marked for recalculation.
    void ChangeDivision(long oldDivision, long newDivision);
    // Moves the note without touching its length or its tie chain.
    void MoveNotePreserveTies(CMidiNote* note, long t);
    // Gives the note a total length, cut into tied notes at the ends of the measures.
    bool SetNoteLength(CMidiNote* note, long length);
    // The same; a piece made anew takes its id from pieceIds (entry i for the i-th piece after the note), and an id
    // drawn for a piece beyond the list is added to it. So undo and redo rebuild a chain under the same ids.
    bool SetNoteLength(CMidiNote* note, long length, std::vector<unsigned>* pieceIds);
    // The part's recalculation.
    void RecalculateAll(bool groups);

    // ---- playback styles
    CMidiStylesGroup& GetStylesGroup() { return m_Styles; }
    const CMidiStylesGroup& GetStylesGroup() const { return m_Styles; }
    // Nothing for the tempo track and the automatic drum track. Otherwise the track's group changes, and every
    // measure is recalculated with its groups; OnStyleChanged only recalculates.
    void AddStyle(CMidiStyle* style);
    void RemoveStyle(MidiGroupType type);
    void OnStyleChanged();
    // ---- selection
    void SelectRange(long start, long end, unsigned mask) override;
    bool HasSelected() const;

    // ---- forwarders
    void StopPlaybackOnMidiChange();
    void GetMeasureBeatForTime(long t, int& measure, int& beat, int* tick) const;
    long GetTimeForMeasureBeat(int measure, int beat, int tick) const;
    void SortByTime(int type);
    // Unlinks every event of the track from its score symbol; the events stay.
    void DetachMeasureEvents();
    // Every measure's SplitMidi0, first to last.
    void SplitMidi0(const std::vector<CMidiTrack*>& channelTracks, CMidiTrack* defaultTrack);

protected:
    // The measures, in order.
    void ForEachSelectionChild(const SelectionChildVisit& visit) override;

private:
    friend class CMidiPart;
    // Links the measure before next (at the end for null) and into its system's slot.
    void LinkMeasure(CMidiMeasure* measure, CMidiMeasure* next, CMidiSystem* system);
    // The measure of this track where a time search starts.
    CMidiMeasure* MeasureForSearch(long t, bool last) const;
    // This track's measure of the system for t (systems are made as needed), only when that system holds t.
    CMidiMeasure* TargetMeasure(long t, bool allowEnd);
    // Re-times the note in its measure or moves it into the measure that holds t; false when there is none.
    bool PlaceNote(CMidiNote* note, long t);
    bool KeepsAutoProgramChanges() const;
    CMidiProgramChange* FindAutoProgramChange(const CMidiInstrument* instrument) const;

    ILinkedItem* m_pFirstMeasure = nullptr;
    ILinkedItem* m_pLastMeasure = nullptr;
    int m_nNumMeasures = 0;
    CMidiPart* m_pPart; // not owned
    std::map<CMidiInstrument*, int> m_InstrumentUsage;
    std::map<CMidiInstrument*, int> m_InstrumentNoteUsage;
    CString m_strName;
    int m_nLowestPitch = -1;
    int m_nHighestPitch = -1;
    bool m_bTempoTrack;
    bool m_bSecondFlag = true;
    int m_nIndex = -1;
    CMidiMetaEOT* m_pEOT = nullptr; // owned; lives in one of the measures
    CMidiStylesGroup m_Styles;
};

} // namespace nv
