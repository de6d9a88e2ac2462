// A note head of a chord: its place on the staff and the pitch that follows from it under the clef and the
// alterations in force, its accidental and notehead, its velocity, and its record.
//
// Staff pitch: bits 0-15 the staff step biased by 0x8000 (0x8000 the bottom line, one unit per line or space),
// bits 16-21 the staff relation (0x80000 this staff, 0x200000 the staff above, 0x10000 the staff below). A
// cross-staff note keeps its step relative to the other staff. pitch << 8 is the note's pitchEx.
//
// Letter pitch: 7 x octave + step, step 0..6 for C..B; 35 is middle C (MIDI 60).
#pragma once

#include "Source/Operations/StemNoteAtoms.h"
#include "Source/Score/AccidentalModifiers.h"
#include "Source/Score/Chunk.h"
#include "Source/Score/DurationChunk.h"
#include "Source/Score/KeptApart.h"

namespace nv {

class ClipboardData;
class CPasteAssociationsMap;
class CArcheInfo;
class CClefChunk;
class CGlissChunkData;
class CLongChunkData;
class CNoteChunk;
class CScoreOperator;
class CStaff;
class CStemChunk;
class CTabulatureStemChunk;
class CTieChunkData;
class CVerticalEventChunk;

// Notehead shapes 0..5 (the palette's notehead commands follow their order); 0 is the ordinary head.
enum NoteHeadType : int {
    nhNormal = 0,
};

// The ledger-line width classes of a head.
enum NoteHeadWidthType : int {
    nhwNormal = 0,
    nhwGrace = 1,
    nhwWide = 2, // breves and whole notes
};

namespace staffpitch {
constexpr int kRelationMask = 0x2F0000;
constexpr int kThisStaff = 0x80000;
constexpr int kStaffAbove = 0x200000;
constexpr int kStaffBelow = 0x10000;
// The middle line of the own five-line staff.
constexpr int kMiddleLine = 0x88004;
// The pitch with its relation bits cleared.
constexpr int WithoutRelation(int pitch) {
    return pitch & ~kRelationMask;
}
constexpr int Relation(int pitch) {
    return pitch & kRelationMask;
}
// A staff step of 16 bits under the relation bits: nothing else fits the pitchEx arithmetic (pitch * 256) of
// stems and beams.
constexpr bool IsValid(int pitch) {
    return (pitch & ~(kRelationMask | 0xFFFF)) == 0;
}
} // namespace staffpitch

// A note with the MIDI pitch it sounds, as measures list them when pitches are written anew.
struct NoteMidiPitch {
    CNoteChunk* note;
    int midiPitch;
};

// What notes and tablature notes share: velocity, parameters, membership in a stem.
class CMidiNote;
class CNoteBaseChunk : public CChunk {
public:
    // The link to the MIDI note it converts into; null when unlinked. Setting another one unlinks the old one.
    CMidiNote* GetCorrespondingMidiNote() const;
    void SetCorrespondingMidiNote(CMidiNote* midi);
    // The linked MIDI note's measure is marked and recalculated: its events are converted again from the score,
    // so a pitch, an accidental or a velocity changed here (and the alterations in force after it) reach MIDI.
    void RecalculateMidi();
    // The linked MIDI note leaves its measure and is deleted.
    void RemoveMidiNote();
    // A note new on its stem gets its MIDI note in the MIDI measure of the stem's measure.
    void ConvertToMidi();
    // Sounds the linked MIDI note once, for half its length, so that the user hears what was entered; nothing
    // without a link.
    void PlaySelf() const;

    static constexpr int kDefaultVelocity = 85;

    CNoteBaseChunk(unsigned id, unsigned tag) : CChunk(tag, id) {}

    // Its own highlight, else its stem's.
    bool IsHighlighted() const override;
    // The stem's.
    bool IsHidden() const override;
    // The stem's; -1 without one.
    int GetVoice() const override;

    virtual CDurationChunk* GetParent() const = 0;
    virtual void SetParent(CDurationChunk* stem) = 0;
    // Leaves the stem and is deleted.
    virtual void RemoveSelf();
    // The base velocity (3) here; 0 for every other parameter.
    virtual int GetParam(COpNoteParam::ParamType param) const;
    virtual void SetParamDirect(COpNoteParam::ParamType param, int value);
    // The sounding MIDI pitch; unless ignoreTie, that of the note the tie chain starts from.
    virtual int GetMidiPitch(bool ignoreTie) const = 0;
    // The notes at the other ends of the outgoing and the incoming tie; none here.
    virtual CNoteBaseChunk* GetNextTiedNote() const { return nullptr; }
    virtual CNoteBaseChunk* GetPrevTiedNote() const { return nullptr; }
    // which 0: the incoming tie, 1: the outgoing tie; none here.
    virtual CTieChunkData* GetTie(int) const { return nullptr; }
    // Writes a MIDI pitch as the note's place; nothing here.
    virtual void SetMidiPitch(int, CScoreOperator*) {}
    // Ties the note to other (one undo step); none here.
    virtual CLongChunkData* TieWith(CScoreOperator*, CNoteBaseChunk*, bool) { return nullptr; }
    virtual CLongChunkData* TieWith(CScoreOperator*, CNoteBaseChunk*, bool, bool) { return nullptr; }
    virtual bool IsGrace() const { return false; }
    bool IsGraceNote() const override { return IsGrace(); }

    // Joins stem: false when it is already the parent; otherwise the parent becomes stem and the stem takes the
    // note (which calls back and ends there).
    bool InsertSelf(CDurationChunk* stem);
    // Undoable move to another stem.
    void ChangeStem(CScoreOperator* op, CDurationChunk* stem);

    // Playback velocity: the base velocity scaled by the governing dynamic mark, and by 5/4 for a grace note.
    int GetVelocity() const;
    // Stores the base velocity that plays as v.
    void SetVelocity(CScoreOperator* op, int v);
    int GetBaseVelocity() const { return m_nBaseVelocity; }
    void SetBaseVelocity(CScoreOperator* op, int v);
    void SetBaseVelocityDirect(int v) { m_nBaseVelocity = v; }
    // Undoable change of one parameter.
    void SetParam(CScoreOperator* op, COpNoteParam::ParamType param, int value);

    // Takes the current MIDI pitch as the stored one (saved with the note) and answers it.
    int StoreMidiPitch();
    int GetStoredMidiPitch() const { return m_nStoredMidiPitch; }
    void SetStoredMidiPitch(int pitch) { m_nStoredMidiPitch = pitch; }

    // Through the stem: its event's time position, its value and dots.
    int GetTimePos() const;
    ENF_DURATION GetDuration() const;
    int GetDurationDots() const;

    const CRecogRect& GetRecogRect() const { return m_RecogRect; }
    void SetRecogRect(const CRecogRect& rect) { m_RecogRect = rect; }

    // The load-time lists of both kinds of note: the stem's id, and the four link ids (a note's ties and
    // glissandi, CNoteChunk::LinkEntry; a tablature note's record holds none).
    enum LoadList { llStem = 0, llLinks = 1 };
    static constexpr int kLoadLinkIds = 4;

protected:
    // PrepareLoadData of both kinds of note: one entry for the stem's id, kLoadLinkIds for the links.
    void PrepareNoteLoadLists();
    // The end of RemoveSelfIfInvalid for a note that no stem took, once its own stem pointer is cleared (so that
    // its destructor leaves no stem's list): its address goes into removed and it is deleted; true.
    bool DestroyUnclaimed(CScoreObjectList* removed);

    int m_nBaseVelocity = kDefaultVelocity;
    int m_nStoredMidiPitch = 0;
    CRecogRect m_RecogRect;
};

class CNoteChunk : public CNoteBaseChunk {
public:
    static constexpr unsigned kTag = MakeTag("note");
    // The record carries the stored MIDI pitch from this version on.
    static constexpr unsigned short kStoredMidiPitchVersion = 579;
    // The hit rectangle of the accidental (the head's has no mark).
    static constexpr unsigned kAccidentalRect = 0x1000;
    // The head's rectangle at the stem line x (head width w = 9/8 d) and, with an accidental, the accidental's.
    void CalculateRect(CRectManager<CStaffRect>* pool, int d, int x, std::list<int>& indexes);
    // Load-time lists: the stem's id, then the ids of the incoming and outgoing tie and glissando.
    enum LinkEntry { leTieIn = 0, leTieOut = 1, leGlissIn = 2, leGlissOut = 3, leCount = 4 };
    // Semitones above C of the letters C..B.
    static constexpr int kStepSemitones[7] = {0, 2, 4, 5, 7, 9, 11};

    // As the record factory makes it: pitch 0, no accidental.
    explicit CNoteChunk(unsigned id) : CNoteChunk(id, 0, ACC_NONE) {}
    CNoteChunk(unsigned id, int pitch, unsigned char accidental);
    // Leaves its stem's list when it still stands there.
    ~CNoteChunk() override;

    // Record: stem id, pitch, accidental, music pitch, music accidental, stored MIDI pitch (from 579), four
    // link ids, base velocity, notehead, recognition rectangle.
    void Load(CENFLoader& loader) override;
    // With selectedOnly the music pitch and accidental are worked out again first; the stored MIDI pitch is
    // always refreshed.
    void SaveContents(CENFSaver& saver, bool selectedOnly) override;
    // The stem whose id was parked, once that stem has taken the note.
    void ConnectSelfTo(CScoreObject* object) override;
    // List 0 exactly one entry (the stem), list 1 exactly four (ties and glissandi).
    void PrepareLoadData() override;
    // A note that no stem took while loading belongs to nothing: it destroys itself (its address goes into
    // removed) and answers true.
    bool RemoveSelfIfInvalid(CScoreObjectList* removed) override;
    // Notes are drawn by the score drawing context, which page layout brings.
    void Draw(CScoreDC* dc, CStaffRect* rect, unsigned flags, bool print) override;
    // On the accidental's rectangle the command of the accidental; otherwise the stem's.
    int GetMainCommand(CStaffRect* rect) override;
    // A copy of the note in target stem; unless the paste keeps staff positions (data's hidden-measures or
    // whole-bars option), it is written anew for the pitch it sounded.
    virtual void PasteCopyOfSelfToStemChunk(CStemChunk* target, CScoreOperator* op, CPasteAssociationsMap* map,
                                            ClipboardData* data);
    // A tablature note on the first line of target with this note's stored pitch.
    virtual void PasteCopyOfSelfToTabulatureStemChunk(CTabulatureStemChunk* target, CScoreOperator* op,
                                                      CPasteAssociationsMap* map, ClipboardData* data);
    // On a bracketed accidental's rectangle the parenthesis command; otherwise the stem's.
    int GetSubCommand1(CStaffRect* rect) override;
    // 0 on the accidental's rectangle; otherwise the stem's.
    int GetSubCommand2(CStaffRect* rect) override;
    int GetSubCommand3(CStaffRect* rect) override;
    // 0 on the accidental's rectangle; the notehead command for heads 0..5; else 0.
    int GetSubCommand4(CStaffRect* rect) override;
    // A note is never selected apart from its stem (so it has no selection of its own either).
    bool IsChunkSelected() const override { return false; }
    // The head's drag handle (none on the accidental's rectangle): at the rectangle's middle and the note's
    // pitchEx, move type kHandleMoveType, point kHandlePoint, flag 1.
    static constexpr int kHandleMoveType = 1;
    static constexpr int kHandlePoint = 6;
    void CreateEditShapePoints(CRectManager<CEditShapePoint>* pool, std::list<int>& indexes, CStaffRect* rect) override;
    // Dragging the head to y sets the pitch y >> 8 (a staff pitch with relation). A selected note moves every
    // selected note of the handle's row by the same steps and staves.
    bool RealizeMoveTo(CEditShapePoint* handle, int x, int y, CScoreOperator* op) override;
    // Whether the palette's command (with its mode bits) applies to the note or to the rectangle hit.
    bool IsOperationRealizable(CStaffRect* rect, unsigned modeBits, int command, int extra) override;
    // On the accidental's rectangle only the accidental goes. Otherwise one step "Delete notehead": with a
    // recording operator the note's settings are first recorded (so undo gives them back), then the note leaves
    // its stem and is deleted.
    bool Remove(CScoreOperator* op, CStaffRect* rect) override;

    CDurationChunk* GetParent() const override;
    void SetParent(CDurationChunk* stem) override;
    CStemChunk* GetStem() const { return m_pStem; }
    // Accidental (0), pitch (1, 2), playback velocity (3), notehead (4); 0 otherwise.
    int GetParam(COpNoteParam::ParamType param) const override;
    void SetParamDirect(COpNoteParam::ParamType param, int value) override;
    int GetMidiPitch(bool ignoreTie) const override;
    // The stem's grace kind is not 0.
    bool IsGrace() const override;

    // A new note in stem at pitch (undoable); null when the stem takes no notes.
    static CNoteChunk* Create(CScoreOperator* op, CStemChunk* stem, int pitch);

    int GetPitch() const { return m_nPitch; }
    // Undoable; raw leaves the tied notes alone.
    void SetPitch(CScoreOperator* op, int pitch, bool raw);
    // Stores the pitch; the stem re-sorts its notes. Unless alone, the tied notes on both sides follow.
    void ChangePitchDirect(int pitch, bool alone);
    unsigned char GetAccidental() const { return m_nAccidental; }
    void SetAccidentalDirect(unsigned char accidental);
    // One undo step "Insert accidental".
    void ChangeAccidental(CScoreOperator* op, unsigned char accidental);
    int GetNotehead() const { return m_nNotehead; }
    void SetNotehead(CScoreOperator* op, int notehead);

    // The MIDI pitch of a staff pitch with an accidental at this note's place: the clef in force for the
    // pitch's staff, the accidental or else the alteration in force, the ottava of the stem. 0 on a tablature
    // staff, and for a letter below 0.
    int GetMidiPitch(int pitch, unsigned char accidental) const;
    // The letter pitch under the clef in force; stored and answered.
    int CalculateMusicPitch();
    int GetMusicPitch() const { return m_nMusicPitch; }
    // The alteration in force for the note's letter (that of the note tied from, when nothing is in force here
    // and the note has no natural); stored.
    void CalculateMusicAccidental();
    int GetMusicAccidental() const { return m_nMusicAccidental; }
    // The note's own accidental, or else the low byte of the alteration in force for its letter.
    unsigned char GetModifiedAccidental() const;
    // The clef in force for the note's staff; null when the note is not in a vertical event.
    CClefChunk* GetClef() const;

    // The row of the stem's measure; null when detached.
    CStaff* GetStaff() const;

    // --- ties (the tie sets the links when it takes or lets go of the note) ---
    CNoteBaseChunk* GetNextTiedNote() const override;
    CNoteBaseChunk* GetPrevTiedNote() const override;
    CTieChunkData* GetTie(int which) const override;
    void SetTie(CTieChunkData* tie, bool incoming);
    // The note of this pitch (relation bits included) in the nearest next stem of the note's own voice or of
    // voices 0..3, the earliest winning; none when it already has an incoming tie or lies more than two bars on.
    CNoteChunk* FindTiePairCandidate() const;
    // The note of this pitch in the event just before this one (voices 0..3 in order) when it has no outgoing
    // tie; none otherwise.
    CNoteChunk* FindTiePairCandidateBack() const;
    // No outgoing tie, and a note to tie to.
    bool CanInsertTie() const;
    CLongChunkData* InsertTie(CScoreOperator* op, bool hidden);
    CLongChunkData* InsertTie(CScoreOperator* op, bool hidden, bool below);
    // below: on or below the middle line of a five-line staff.
    CLongChunkData* TieWith(CScoreOperator* op, CNoteBaseChunk* other, bool hidden) override;
    // One undo step "Insert tie"; none (nothing recorded) when other is no note, this note's outgoing tie or
    // other's incoming tie is complete, or there is no operator.
    CLongChunkData* TieWith(CScoreOperator* op, CNoteBaseChunk* other, bool hidden, bool below) override;
    // Removes the outgoing tie.
    void DeleteTie(CScoreOperator* op);
    // --- glissandi (the glissando sets the links when it takes or lets go of the note) ---
    // incoming: the glissando that ends at this note; else the one that starts here.
    CGlissChunkData* GetGlissando(bool incoming) const;
    void SetGlissando(CGlissChunkData* gliss, bool incoming);
    // The start note of the incoming glissando / the end note of the outgoing one.
    CNoteChunk* GetPrevGlissandoNote() const;
    CNoteChunk* GetNextGlissandoNote() const;
    // The note in this note's place (counted from the lowest) of the next stem of the note's voice; none when that
    // is no plain stem or has fewer notes.
    CNoteChunk* FindGlissandoPairCandidate() const;
    // No outgoing glissando, and a note to slide to.
    bool CanInsertGlissando() const;
    // One undo step "Insert glissando" from this note to its candidate, the row's spans rebuilt after it; none
    // (nothing recorded) without a candidate, a row or an operator.
    CGlissChunkData* InsertGlissando(CScoreOperator* op);
    // Removes the outgoing glissando.
    void DeleteGlissando(CScoreOperator* op);

    // Whether this note and a note of another stem may share one head: the score lets notes overlap (document
    // setting "Overlap notes"), neither is a breve or whole note, both or neither are half notes, and the
    // dots agree.
    bool CanOverlapWith(const CNoteChunk* other) const;
    // Whether the arpeggio of the note's vertical event covers it: the pitch (relation bits included) lies
    // between the arpeggio's bottom and top pitch, both included; a chain link above lifts the top limit and one
    // below the bottom limit. False without an arpeggio.
    bool IsInArpeggio() const;
    // Whether an end of a recognised arc (its start with atStart, else its end) touches this head's recognition
    // rectangle: within three head widths on the side the arc leaves from, vertically within a head and a fifth
    // on the side it curves to, and near enough the centre (an end on the far side weighing double). dist gets
    // the squared distance when it does.
    bool Recog_IsNoteHeadForTie(const CArcheInfo& arc, bool atStart, int& dist) const;

    // --- MIDI pitch on the staff ---
    // Writes the pitch on this note and the notes tied to it, and rewrites the other notes of the measures the
    // ties join wherever the changed alterations would change their sound.
    void SetMidiPitch(int midiPitch, CScoreOperator* op) override;
    // Writes one MIDI pitch as this note's place and accidental, spelt in the measure's key.
    // keepSound: the note is written again only to keep sounding its pitch where another note changed the
    // alterations in force; tied, it then keeps its letter (see NoteMidiPitch.cpp).
    void SetMidiPitchFinal(int midiPitch, CScoreOperator* op, bool keepSound = false);
    // Writes the stored letter pitch and alteration back as the note's sound.
    void SetPitchFromMusicPitch(CScoreOperator* op);

    // 1: the head lies left of the stem line; 0: right of it.
    bool GetSide() const { return m_bSide; }
    void SetSideDirect(bool left) { m_bSide = left; }
    // The accidental's offset in quarters of a head width, set by the chord layout.
    int GetAccidentalColumn() const { return m_nAccidentalColumn; }
    void SetAccidentalColumn(int column) { m_nAccidentalColumn = column; }

    // The extents of the accidental's sign in staff steps (above, below, width); all 0 for no sign.
    void GetAccidentalSizes(int& a, int& b, int& c) const;
    // The length of a ledger line at line distance d for a head of the kind.
    static int GetLedgerWidth(int d, NoteHeadWidthType kind);
    // The head's horizontal offset in quarters of a head width: the stem's shift, plus 4 for a head right of
    // the stem when the chord has heads left of it.
    int GetDrawingOffsetLeft() const;

    // Importers fill the load-time slots.
    void SetStemID(unsigned id);
    void SetTieID(bool incoming, unsigned id);
    unsigned GetStemID_Load() const;

private:
    // The vertical event of the stem; null when detached.
    CVerticalEventChunk* GetVerticalEvent() const;
    // The alteration in force for a letter at this note's place and staff.
    int GetAlterationInForce(int relation, int letter) const;
    // The ties at the note reshape after its pitch changed.
    void FollowTies();

    CStemChunk* m_pStem = nullptr; // not owned
    int m_nPitch;
    bool m_bSide = true;
    unsigned char m_nAccidental;
    int m_nAccidentalColumn = 0;
    int m_nMusicPitch = 0;
    int m_nMusicAccidental = 0;
    int m_nNotehead = nhNormal;
    // The ties and glissandi at the note (not owned: the staff owns them); most notes have none.
    struct Links {
        CTieChunkData* tieIn = nullptr;
        CTieChunkData* tieOut = nullptr;
        CGlissChunkData* glissIn = nullptr;
        CGlissChunkData* glissOut = nullptr;
    };
    const Links& GetLinks() const { return m_Links.Get(); }
    CKeptApart<Links> m_Links;
};

} // namespace nv
