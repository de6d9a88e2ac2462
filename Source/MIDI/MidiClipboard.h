// What the user copied in a MIDI editor view: the marked events of a part or of one track, kept bar by bar in a
// private model (one system per copied bar with its time signature, one track per copied track) together with
// copies of the instruments they use. A paste puts the bars back at another time, into other tracks, several
// times in a row, mapping the instruments onto the destination's; a delete removes the marked events. Each
// paste and delete is one undo step of the destination's operator; copying never changes the source.
#pragma once

#include <map>
#include <set>
#include <unordered_set>
#include <vector>

namespace nv {

class CInstrumentList;
class CMidi;
class CMidiInstrument;
class CMidiMeasure;
class CMidiPart;
class CMidiSystem;
class CMidiTrack;
class CMidiTrackEvent;
class CScoreOperator;

// 0 adds to the events there, 1 replaces the events of the pasted range, 2 moves them later to make room.
enum MidiPasteMode : int { MidiPasteAdd = 0, MidiPasteReplace = 1, MidiPasteMove = 2 };

// The mode of an entry of the paste dialogs' mode list: entry 2 replaces, entry 3 makes room; every other entry
// (0 adds, 1 adds into new tracks) adds.
inline MidiPasteMode MidiPasteModeOfEntry(int entry) {
    switch (entry) {
    case 2:
        return MidiPasteReplace;
    case 3:
        return MidiPasteMove;
    default:
        return MidiPasteAdd;
    }
}

class CMidiClipboard {
public:
    static constexpr unsigned kStepCut = 44183;   // "Cut"
    static constexpr unsigned kStepPaste = 44093; // "Paste"

    CMidiClipboard();
    ~CMidiClipboard();
    CMidiClipboard(const CMidiClipboard&) = delete;
    CMidiClipboard& operator=(const CMidiClipboard&) = delete;

    // Nothing copied yet, or a copy without bars.
    bool IsEmpty() const;
    void Clear();

    // The to-copy events (the caller marks them); false, the old content kept, when there is nothing to copy.
    bool CopyPart(CMidiPart* part);
    bool CopyTrack(CMidiTrack* track);
    // Removes the to-copy events as one step; the touched measures are those that lost an event. False only for a
    // model without operator, which is not edited.
    bool DeleteFromPart(CMidiPart* part);
    bool DeleteFromTrack(CMidiTrack* track);
    // The copy, then the deletion (which runs whether or not the copy found anything).
    bool CutPart(CMidiPart* part);
    bool CutTrack(CMidiTrack* track);

    // Pastes the content `repetitions` times from the absolute tick `time` on, the first clipboard track into the
    // destination track `trackIndex` (or into new tracks), as one step. False, the destination unchanged, for an
    // empty clipboard, a model without operator or a destination whose bars cannot be prepared.
    bool Paste(CMidiPart* part, int repetitions, long time, int trackIndex, MidiPasteMode mode, bool allToOneTrack,
               bool newTracks);
    // The paste's work inside steps the caller opened, with the operators already set.
    bool PasteInternal(CMidiPart* part, int repetitions, long time, int trackIndex, MidiPasteMode mode,
                       bool allToOneTrack, bool newTracks);

    // The destination measures the last delete or paste changed, for the conversion back into notation.
    const std::vector<CMidiMeasure*>& GetTouchedMeasures() const { return m_TouchedMeasures; }
    int GetSourceTrackIndex() const { return m_nSourceTrackIndex; }
    long GetStartTime() const { return m_nStartTime; }
    long GetLength() const { return m_nLength; }
    // The private model; null until the first successful copy.
    CMidi* GetMidi() const { return m_pMidi; }

private:
    // ---- copying
    CInstrumentList* CreateInstrumentList(CInstrumentList* source);
    // Makes the new model with its part and tempo track over the new list.
    CMidi* CreateModel(CMidiPart* source, CInstrumentList* list);
    bool CopyPartInternal(CMidiPart* source, CMidiPart* clipboardPart);
    bool CopyOneTrackInternal(CMidiTrack* source, CMidiTrack* target);
    void CreateMeasures(CMidiPart* source, CMidiPart* clipboardPart, CMidiSystem* first, CMidiSystem* last);
    void CopyTrackInternal(CMidiTrack* source, CMidiTrack* target, CMidiSystem* first, CMidiSystem* last);
    bool CopyMeasureInternal(CMidiMeasure* source, CMidiMeasure* target);
    CMidiTrackEvent* CopyEvent(CMidiTrackEvent* event, CMidiMeasure* target);
    void UpdateClipboardTimes();
    // Keeps the new model and list on success, drops them otherwise.
    bool TakeCopy(bool copied, CMidi* midi, CInstrumentList* list);

    // ---- pasting
    bool PrepareTracks(CMidiPart* part, int trackIndex, bool allToOneTrack, bool newTracks);
    bool PrepareMeasures(CMidiPart* part, int repetitions, long time, MidiPasteMode mode);
    void GenerateInstrumentMapping(CInstrumentList* clipboardList, CMidiPart* destination);
    CMidiTrack* GetTrackForInstrument(CMidiInstrument* instrument) const;
    void PasteAll(long t);
    void PasteTrack(long t, CMidiTrack* clipboardTrack, CMidiTrack* destinationTrack);
    void PasteEvent(long t, CMidiTrackEvent* event, CMidiMeasure* measure);
    // The measures of the mapped destination tracks in the systems that hold time .. time + length.
    void TouchRange(CMidiPart* part, long time, long length);

    // ---- replace mode
    void CutAllTracks(long time, long length);
    void CutTrack(long time, long length, CMidiTrack* track);
    void CutMeasure(long time, long length, CMidiMeasure* measure);
    void CutEvent(long time, long length, CMidiTrackEvent* event);

    // ---- move mode
    void MovePart(long time, long length, CMidiPart* part);
    void MoveTrack(long time, long length, CMidiTrack* track);
    void MoveMeasure(long time, long length, CMidiMeasure* measure);
    void MoveEvent(long time, long length, CMidiTrackEvent* event);

    // ---- deleting
    bool Delete(CMidiPart* part, CMidiTrack* track);
    void CutPartInternal(CMidiPart* part);
    void CutTrackInternal(CMidiTrack* track);
    void CutMeasure(CMidiMeasure* measure);
    bool CutEvent(CMidiTrackEvent* event);

    // The destination's operator for the steps, and the one notes go through: without undo list in a part that
    // mirrors a score, whose conversion back into notation is what the caller records.
    void BeginOperators(CMidiPart* part, CScoreOperator* main, bool noteOperatorOwnStep, unsigned stepName);
    void EndOperators(bool success);
    void Touch(CMidiMeasure* measure);
    void ClearTouched();
    void SortTouched();

    CMidi* m_pMidi = nullptr;                  // owned
    CInstrumentList* m_pInstruments = nullptr; // owned
    std::map<CMidiInstrument*, CMidiInstrument*> m_InstrumentMap;
    std::map<CMidiTrack*, CMidiTrack*> m_TrackMap;
    int m_nSourceTrackIndex = 0;
    long m_nStartTime = 0;
    long m_nLength = 0;
    CScoreOperator* m_pMainOperator = nullptr;    // not owned
    CScoreOperator* m_pNoteOperator = nullptr;    // the main one, or m_pOwnNoteOperator
    CScoreOperator* m_pOwnNoteOperator = nullptr; // owned while a paste or delete runs
    bool m_bNoteStepOpen = false;
    std::vector<CMidiMeasure*> m_TouchedMeasures;
    // The same measures, so that a paste over many bars lists each once without searching the list.
    std::unordered_set<const CMidiMeasure*> m_TouchedSet;
    // The first notes of the chains a move-mode paste has treated, and the rests it made.
    std::set<const CMidiTrackEvent*> m_MovedNotes;
};

} // namespace nv
