// A fret number on a string line of a tablature staff: one note of a tablature chord. Line 0 is the staff's
// bottom line; the note sounds the open pitch of its line (the tuning of the measure's tablature clef, else the
// standard tuning for the line count) plus its fret.
//
// While the user types a fret number the note has an edit state: 1 just created (the next digit replaces the
// fret), 2 being typed (digits are appended, two places kept).
#pragma once

#include "Source/Score/NoteChunk.h"

namespace nv {

class ClipboardData;
class CPasteAssociationsMap;
class CMeasure;
class CStemChunk;
class CTabulatureStemChunk;

class CTabulatureNoteChunk : public CNoteBaseChunk {
public:
    static constexpr unsigned kTag = MakeTag("tnot");
    // The record carries the base velocity and the stored MIDI pitch from this version on.
    static constexpr unsigned short kVelocityVersion = 579;
    // Parameters of the undoable change that tablature notes add.
    static constexpr COpNoteParam::ParamType kParamFret = COpNoteParam::ptFret;
    static constexpr COpNoteParam::ParamType kParamLine = COpNoteParam::ptStringLine;
    enum EditState : int { esNone = 0, esNew = 1, esTyping = 2 };
    // The drag handle of a note: its kind and how it moves.
    static constexpr int kHandleKind = 6;
    static constexpr int kHandleMoveType = 1;
    // A fret the editing rules allow; frets that follow from pitches may lie outside and are kept.
    static constexpr int kMaxFret = 99;

    // Line 0, fret 0, not being edited.
    explicit CTabulatureNoteChunk(unsigned id);
    // Leaves its stem's list when it still stands there.
    ~CTabulatureNoteChunk() override;

    // Record: stem id (4), line (1), fret (1), then from 579 the base velocity (1) and the stored MIDI pitch (1,
    // signed).
    void Load(CENFLoader& loader) override;
    // The stored MIDI pitch is refreshed first.
    void SaveContents(CENFSaver& saver, bool selectedOnly) override;
    // The stem takes the note when the stem is connected (ConnectSelfTo of the stem).
    void ConnectSelfTo(CScoreObject* object) override;
    // List 0 exactly one entry, list 1 exactly four (which tablature notes leave empty).
    void PrepareLoadData() override;
    // A note that no stem took while loading destroys itself (its address into removed); true.
    bool RemoveSelfIfInvalid(CScoreObjectList* removed) override;
    // The fret number on its line; a frame around the staff while it is being typed.
    void Draw(CScoreDC* dc, CStaffRect* rect, unsigned flags, bool print) override;
    int GetMainCommand(CStaffRect*) override { return 0; }
    // Note values put on (0x10) or taken off (0x40) the note, and the plain pointer; otherwise the selection
    // bit 0x400 of the mode decides.
    bool IsOperationRealizable(CStaffRect* rect, unsigned modeBits, int command, int extra) override;
    // A tablature note on this line and fret of target.
    virtual void PasteCopyOfSelfToTabulatureStemChunk(CTabulatureStemChunk* target, CScoreOperator* op,
                                                      CPasteAssociationsMap* map, ClipboardData* data);
    // A note on target's bottom line, then moved to this note's stored pitch.
    virtual void PasteCopyOfSelfToStemChunk(CStemChunk* target, CScoreOperator* op, CPasteAssociationsMap* map,
                                            ClipboardData* data);
    // One handle at the middle of its rectangle on its line.
    void CreateEditShapePoints(CRectManager<CEditShapePoint>* pool, std::list<int>& indexes, CStaffRect* rect) override;
    // Dragged a line or more down or up: the note moves to the next line that way, keeping its sound (the fret
    // follows); a note on the target line swaps with it. Nothing when a fret would leave 0..99.
    bool RealizeMoveTo(CEditShapePoint* handle, int x, int y, CScoreOperator* op) override;
    // One step "Delete notehead". The only note of its stem, removed on its own staff rectangle, takes the
    // stem (or the whole event, when that is its only voice) along.
    bool Remove(CScoreOperator* op, CStaffRect* rect) override;
    // Tablature has two voices: voice mod 2. One step "Change voice" moves the note (or its stem, when it is
    // the stem's only note) to the other voice's tablature stem, which is made when the slot is empty.
    void ChangeVoice(CScoreOperator* op, int voice) override;

    CDurationChunk* GetParent() const override;
    // Only tablature stems hold tablature notes.
    void SetParent(CDurationChunk* stem) override;
    CTabulatureStemChunk* GetStem() const { return m_pStem; }
    // Fret (5) and line (6) besides the base's; setting any parameter makes the stem announce the change.
    int GetParam(COpNoteParam::ParamType param) const override;
    void SetParamDirect(COpNoteParam::ParamType param, int value) override;
    // The open pitch of the line plus the fret; 0 outside a measure.
    int GetMidiPitch(bool ignoreTie) const override;
    // The note's own line first, then lines 0, 1, ...: the first whose open pitch lies at most 24 below the
    // pitch takes the note with the fret that sounds it. Nothing changes when none fits. In every case the
    // stem's chord is organised anew.
    void SetMidiPitch(int midiPitch, CScoreOperator* op) override;

    // A new note in stem on the line (undoable); null when the stem takes no notes or there is no operator.
    static CTabulatureNoteChunk* CreateOnLine(CScoreOperator* op, CTabulatureStemChunk* stem, int line);
    // The same on the line of a staff pitch.
    static CTabulatureNoteChunk* CreateOnPitch(CScoreOperator* op, CTabulatureStemChunk* stem, int staffPitch);

    int GetLine() const { return m_nLine; }
    int GetFret() const { return m_nFret; }
    // The staff pitch of its line (this staff's relation bit set).
    int GetPitch() const;
    int GetEditState() const { return m_nEditState; }
    void SetEditState(int state) { m_nEditState = state; }
    // Typing: a digit replaces the fret of a new note and is appended to any other (two places kept); erasing
    // drops the last place. Each is one undo step; the edit state stays.
    void AddNum(CScoreOperator* op, int digit);
    void DelNum(CScoreOperator* op);

    // The fret's hit rectangle, centred on x: half width ((d x 9 / 8) x 3) / 4.
    void CalculateRect(CRectManager<CStaffRect>* pool, int d, int x, std::list<int>& indexes);

    // Importers and hand-built records: the stem's id.
    void SetStemID(unsigned id);
    unsigned GetStemID_Load() const;

private:
    CMeasure* GetMeasure() const;
    // The measure's open pitch of a line; 0 outside a measure.
    int OpenPitch(int line) const;
    int LineCount() const;
    int BottomStep() const;

    CTabulatureStemChunk* m_pStem = nullptr; // not owned
    int m_nLine = 0;
    int m_nFret = 0;
    int m_nEditState = esNone;
};

} // namespace nv
