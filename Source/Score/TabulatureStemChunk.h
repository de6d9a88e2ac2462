// A chord of a tablature staff: one voice of a vertical event, holding fret numbers on string lines. Its note
// value, dots, voice, beam and tuplets are those of every duration chunk; it draws its rhythm sign above the
// staff (voice 0) or below it, and keeps its notes in the order they came (it owns them).
#pragma once

#include "Source/Score/DurationChunk.h"
#include "Source/Score/StemNotes.h"
#include "Source/Score/TabulatureNoteChunk.h"

#include <climits>
#include <list>

namespace nv {

class ClipboardData;
class CPasteAssociationsMap;
class CVerticalEventChunk;
struct MidiPitchesList;

class CTabulatureStemChunk : public TStemNotes<CTabulatureNoteChunk> {
public:
    static constexpr unsigned kTag = MakeTag("tstm");
    // The record carries the beam from this version on.
    static constexpr unsigned short kBeamVersion = 579;
    // No non-zero fret among the notes.
    static constexpr int kNoFret = INT_MAX;
    // Load-time lists after the vertical event's (list 0): the beam id, and the note ids.
    enum LoadList { llSpans = 1, llNotes = 2 };

    // A detached quarter, as the record factory makes it.
    explicit CTabulatureStemChunk(unsigned id) : CTabulatureStemChunk(id, ENF_DURATION_QUARTER, -1) {}
    // No notes; voice 0..3 is the slot asked for when it joins an event (-1: the first free one).
    CTabulatureStemChunk(unsigned id, ENF_DURATION duration, int voice);
    // Deletes its notes.
    ~CTabulatureStemChunk() override;

    // --- CScoreObject / CChunk ---
    // Record: the duration part, the note ids (2-byte count), and from 579 the beam (2-byte count 0 or 1, id).
    void Load(CENFLoader& loader) override;
    void SaveContents(CENFSaver& saver, bool selectedOnly) override;
    // A 'tnot' listed here whose own record names this stem joins the notes (in the order offered); the beam
    // and everything else go to the duration part.
    void ConnectSelfTo(CScoreObject* object) override;
    // A stem that no vertical event took lets its notes go and destroys itself; true.
    bool RemoveSelfIfInvalid(CScoreObjectList* removed) override;
    void Unhighlight() override;
    // Its notes (with drawNotes) and its rhythm sign; a beamed stem draws a quarter, the beam showing the rest.
    void Draw(CScoreDC* dc, CStaffRect* rect, unsigned flags, bool drawNotes) override;
    // 16399 + note value (16403 for a value outside 1..9).
    int GetMainCommand(CStaffRect* rect) override;
    // The beam command of its place in the beam; 0 unbeamed.
    int GetSubCommand1(CStaffRect* rect) override;
    // The dot command; 0 without dots.
    int GetSubCommand2(CStaffRect* rect) override;
    bool IsOperationRealizable(CStaffRect* rect, unsigned modeBits, int command, int extra) override;
    // A tablature stem (in a tablature event) or a stem of this value in the slot, each note pasted into it.
    void PasteCopyOfSelfToVerticalEventChunk(CVerticalEventChunk* target, int slot, CScoreOperator* op,
                                             CPasteAssociationsMap* map, ClipboardData* data) override;
    // The only note of the event, removed on its own staff rectangle, takes the whole event. Otherwise one step
    // "Delete note": the beam lets it go, its settings are recorded, every note goes, then the stem.
    bool Remove(CScoreOperator* op, CStaffRect* rect) override;

    // --- CDurationChunk ---
    bool CanHoldNotes() const override { return true; }
    // Only tablature notes.
    bool InsertNote(CNoteBaseChunk* note) override;
    void RemoveNote(CNoteBaseChunk* note) override;
    CNoteBaseChunk* CreateNote(unsigned id) override;
    void PlaceNoteBefore(CNoteBaseChunk* note, unsigned nextId) override;
    bool IsStemDown() const override { return GetVoice() == 1; }
    void CalculateChunkRectangles(CRectManager<CStaffRect>* pool, int parentIndex, int lineDistance, int xOffset,
                                  std::list<int>& indexes, int flags) override;

    // The stem in slot 0..3 of event: a rest there is removed first, any other chunk there is answered as it
    // is; otherwise a new tablature stem of the value (undoable; the event may give it the first free slot).
    // Null when the event has no room.
    static CDurationChunk* Create(CScoreOperator* op, CVerticalEventChunk* event, int slot, ENF_DURATION duration);

    // --- notes ---
    const std::list<CTabulatureNoteChunk*>& GetNotes() const { return m_Notes; }
    int GetNumNotes() const { return static_cast<int>(m_Notes.size()); }
    bool HasNoteOnLine(int line) const { return GetNoteOnLine(line) != nullptr; }
    CTabulatureNoteChunk* GetNoteOnLine(int line) const;
    CTabulatureNoteChunk* GetNoteOnPitch(int staffPitch) const;
    void GetAllNotes(std::list<CTabulatureNoteChunk*>& notes) const;
    // For importers that build chords without a record: a note id, or a beam id, to connect after loading.
    void AddNoteID(unsigned id);
    void AddLongChunkID(unsigned id);
    // The smallest fret other than 0; kNoFret when none.
    int GetMinNonZeroFret() const;
    // Moves in every note of other whose line is free here; takes other's value when it is shorter and other's
    // beam when this stem has none.
    void MergeWith(CScoreOperator* op, CTabulatureStemChunk* other);

    // --- geometry (pitchEx with the relation bit 0x08000000 of layout) ---
    int GetUpEnd(bool) const;
    int GetDownEnd(bool) const;
    int GetHiPitch() const;
    int GetLoPitch() const;
    // The event's x, plus d / 2 unless the stem is in voice 1; d < 0 takes the measure's line distance.
    int GetCurrentPos(int d) const;

    // --- pitches ---
    // After a fret or line change: the event works out its clefs and alterations again.
    void OnPositionChange();
    // After a pitch change: the event organises its tablature notes over the strings anew.
    void OnMIDIPitchChange(CScoreOperator* op);
    void StoreMidiPitches();
    void GetStoredMidiPitches(std::list<int>& pitches) const;
    void GenerateMidiPitchesList(MidiPitchesList& list) const;

private:
    int LineCount() const;
    int BottomStep() const;
};

} // namespace nv
