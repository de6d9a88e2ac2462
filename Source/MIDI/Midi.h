// The root of a document's MIDI model: its parts, the division (ticks per quarter note), the default tempo, the
// link to the document and the score, the play state, the note-snap grid of the MIDI views, the play range, the
// edit mark, the master volumes and a global transposition. Time conversions of the whole model go to its first
// part.
#pragma once

#include "Source/MIDI/MidiRangeSelectionObject.h"
#include "Source/MIDI/MidiStylesGroup.h"
#include "Source/MIDI/MidiTrackEvent.h"
#include "Source/Mac/MacMFC/CString.h"
#include "Source/Score/DurationChunk.h"

#include <memory>
#include <vector>

namespace nv {

class CInstrumentList;
class CMidiInstrument;
class CMidiPart;
class CMidiState;
class CMidiTempo;
class CMidiTrack;
class CScore;
class CScoreIdGenerator;
class CScoreOperator;
class IMidiDocument;

class CMidi : public CMidiSelectionTree {
public:
    static constexpr long kDefaultDivision = 120;
    static constexpr int kVolumeSlots = 32;
    static constexpr unsigned kDefaultVolume = 0xFFFF;
    static constexpr int kMaxTransposition = 24;
    // The hidden application setting of the time format: 1 raw ticks, anything else measure:beat:tick.
    static constexpr unsigned kSettingTimeFormat = 1282;
    // The channel an output device plays percussion on unless its instrument set says otherwise.
    static constexpr unsigned char kDefaultPercussionChannel = 9;
    // Note-snap commands.
    static constexpr unsigned kSnapNone = 22401;
    static constexpr unsigned kSnapEighth = 22404;

    CMidi();
    // Detaches the play state, removes and deletes every part (with hints) and the default tempo.
    ~CMidi() override;

    // Called with every model as it starts to go, while it is still whole: the tests check its consistency there.
    // Null (the default) checks nothing.
    using TeardownCheck = void (*)(const CMidi&);
    static void SetTeardownCheck(TeardownCheck check);

    // ---- parts
    int GetNumParts() const { return static_cast<int>(m_Parts.size()); }
    CMidiPart* GetPart(int index) const { return m_Parts[static_cast<size_t>(index)]; }
    int FindPart(const CMidiPart* part) const;
    CMidiPart* GetPartByID(unsigned id) const;
    void InsertPart(int index, CMidiPart* part);
    CMidiPart* InsertNewPart(int index);
    void RemovePart(CMidiPart* part, bool deletePart);
    CMidiPart* GetPrevPart(const CMidiPart* part) const;
    CMidiPart* GetNextPart(const CMidiPart* part) const;
    CMidiTrack* GetPrevTrack(const CMidiTrack* track) const;
    CMidiTrack* GetNextTrack(const CMidiTrack* track) const;
    CMidiTrack* GetTempoTrack() const;

    // ---- document, score and ids
    // Binds the model to a document and empties it.
    void CreateMidi(IMidiDocument* doc);
    void ClearMidi();
    IMidiDocument* GetDocument() const { return m_pDocument; }
    CScore* GetCorrespondingScore() const;
    // Links the score and rebuilds the model for it: every part goes, the default tempo is put back and the
    // division is 120. Null only drops the link.
    void SetNewCorrespondingScore(CScore* score);
    CScoreOperator* GetOperator() const;
    CScoreIdGenerator* GetIDGen() const;
    // The document's next object id; 0 without document.
    unsigned GenID();

    // ---- tempo and division
    void UpdateDefaultTempoEvent();
    CMidiTempo* GetDefaultTempoEvent() const { return m_pDefaultTempo.get(); }
    // The default tempo event was removed for deletion: forget it without deleting it.
    void OnDefaultTempoDeleted();
    long GetDivision() const { return m_nDivision; }
    void SetDivision(long division) { m_nDivision = division; }
    void ChangeDivision(long division);
    // The undoable form, one step of op (applied directly by an operator that does not record). A model without a
    // score first gets bars enough that its ticks still fit at the new division. Nothing when unchanged or below
    // one tick per quarter note.
    void OpChangeDivision(CScoreOperator* op, long division);
    // Every measure's events in the order of the time of the kind.
    void SortByTime(MidiTimeType type);
    // Unlinks the whole model from the score (every part's DetachTrackEvents).
    void DetachPartEvents();
    // Every part recalculates the measures marked for it, in order.
    void RecalculateAllParts(bool groups);

    // ---- instruments
    CInstrumentList* GetInstrumentList() const;
    CMidiInstrument* CreateInstrument();
    // A new locked instrument of the document's list on the channel (program 0, transposition 0), on the
    // instrument manager's default device, playing percussion when that device's channel does; null without a
    // document.
    CMidiInstrument* CreateInstrumentForChannel(unsigned char channel);
    // The list's hand-out of devices and channels; false without a list.
    bool UpdateInstrumentAssignment();
    void SetGlobalLock(bool lock);
    bool GetGlobalLock() const { return m_bGlobalLock; }
    void SetOtherInstrumentList(CInstrumentList* list) { m_pOwnInstruments = list; }

    // ---- playback (through the hook the playback library installs)
    CMidiState* CreateState(bool record);
    // The state forgets the model.
    void RemoveState() { m_pState = nullptr; }
    CMidiState* GetState() const { return m_pState; }
    bool IsPlaying() const;
    bool IsRecording() const;
    bool IsRecordChecked() const;
    bool IsPaused() const;
    bool IsShuttle() const;
    void StartPlayback();
    void StartShuttlePlayback();
    void PausePlayback();
    void StopPlayback();
    // Makes the play and record states and hands them to the singleton; the caller starts the recording.
    void StartRecording(int kind = 0);
    void StopPlaybackOnMidiChange();

    // ---- editor settings
    void SetNoteSnap(unsigned command);
    unsigned GetNoteSnapCommand() const { return m_nSnapCommand; }
    long GetNoteSnap() const { return m_nSnapLength; }
    void SetEditMarkTime(long t) { m_nEditMark = t; }
    long GetEditMarkTime() const { return m_nEditMark; }
    // Slots 0-31; 0 for another slot.
    unsigned GetLVol(int slot) const;
    unsigned GetRVol(int slot) const;
    // A slot outside 0-31 is not written.
    void SetLVol(int value, int slot);
    void SetRVol(int value, int slot);
    // Held within -24..24.
    void SetTransposition(int semitones);
    int GetTransposition() const { return m_nTransposition; }
    void SetCopyright(CString text) { m_strCopyright = text; }
    const CString& GetCopyright() const { return m_strCopyright; }
    void SetName(CString text) { m_strName = text; }
    const CString& GetName() const { return m_strName; }
    bool IsSplitDone() const { return m_bSplitDone != 0; }
    void SetSplitDone(bool done) { m_bSplitDone = done ? 1 : 0; }
    // Once for a model read from a format-0 file: every part splits its one track (CMidiPart::SplitMidi0).
    void SplitMidi0(bool byChannel);

    // ---- play range (measures from 0)
    void SetPlayRange(int first, int last) {
        m_nPlayFirst = first;
        m_nPlayLast = last;
    }
    int GetPlayRangeFirst() const { return m_nPlayFirst; }
    int GetPlayRangeLast() const { return m_nPlayLast; }
    void SetPlayAll(bool all) { m_bPlayAll = all; }
    bool GetPlayAll() const { return m_bPlayAll; }
    void SetLoop(bool loop) { m_bLoop = loop; }
    bool GetLoop() const { return m_bLoop; }

    // ---- selection
    void SelectRange(long start, long end, unsigned mask) override;

    // ---- automatic drum track (MidiDrumTrack.cpp): the given part gets one and every other part loses its own;
    // null leaves none. The update refills every part's.
    void SetAutoDrumTrack(CMidiPart* part);
    void UpdateAutoDrumTrack();

    // ---- playback styles
    CMidiStylesGroup& GetStylesGroup() { return m_Styles; }
    const CMidiStylesGroup& GetStylesGroup() const { return m_Styles; }
    // The model's group, then every part.
    void AddStyle(CMidiStyle* style);
    void RemoveStyle(MidiGroupType type);
    void OnStyleChanged();
    // ---- time
    long GetTotalTicks() const;
    int GetMaxNumSystems() const;
    void GetMeasureBeatForTime(long t, int& measure, int& beat, int* tick) const;
    long GetTimeForMeasureBeat(int measure, int beat, int tick) const;
    CString GetStringForTime(long t) const;
    CString GetStringForTime(int measure, int beat, int tick) const;
    long GetTimeForString(CString text) const;
    void GetTimeForString(CString text, int& measure, int& beat, int* tick) const;
    long GetPlayStartTime() const;
    long GetPlayEndTime() const;
    long GetMidiTime(ENF_DURATION value) const { return GetMidiTime(m_nDivision, value); }
    static long GetMidiTime(long division, ENF_DURATION value);
    unsigned GetMSTime(ENF_DURATION value) const;
    unsigned GetMSTime(long ticks) const;
    static unsigned GetMSTime(long division, long ticks, long microsecondsPerQuarter);
    // Whether texts of times are raw ticks (hidden application setting 1282 is 1).
    static bool IsTimeInTicks();

    // ---- tempo in force (for the conversion to notation)
    // The last tempo event of the tempo track at or before absolute time t; the default tempo event when there is
    // none.
    CMidiTempo* GetLastTempoForTime(long t) const;
    // The first tempo event of the tempo track at or after absolute time t; null without one.
    CMidiTempo* GetNextTempoForTime(long t) const;
    // The tempo the music starts with: the tempo track's event at tick 0, else the default tempo event.
    CMidiTempo* GetFirstTempo() const;

protected:
    // The parts, in order.
    void ForEachSelectionChild(const SelectionChildVisit& visit) override;

private:
    void RemoveAllParts();
    static void GrowForDivision(CScoreOperator* op, CMidiPart* part, long division);
    // The default tempo's microseconds per quarter; 0 without it.
    long DefaultTempo() const;

    IMidiDocument* m_pDocument = nullptr;         // not owned
    CInstrumentList* m_pOwnInstruments = nullptr; // not owned
    bool m_bGlobalLock = false;
    CString m_strCopyright;
    CString m_strName;
    long m_nDivision = kDefaultDivision;
    int m_bSplitDone = 1;
    std::vector<CMidiPart*> m_Parts; // owned
    std::unique_ptr<CMidiTempo> m_pDefaultTempo;
    CMidiStylesGroup m_Styles;
    CMidiState* m_pState = nullptr; // not owned: the play state detaches itself
    unsigned m_anLVol[kVolumeSlots];
    unsigned m_anRVol[kVolumeSlots];
    int m_nTransposition = 0;
    long m_nSnapLength = 1;
    unsigned m_nSnapCommand = kSnapEighth;
    long m_nEditMark = -1;
    int m_nPlayFirst = 0;
    int m_nPlayLast = 0;
    bool m_bPlayAll = true;
    bool m_bLoop = false;
};

} // namespace nv
