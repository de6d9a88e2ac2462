// Score atoms inside a vertical event: creating and deleting stems, rests and notes, moving a note to another stem,
// and changing a stem's articulation marks and a note's parameters.
//
// Paths: "event" is part, bar, staff, measure and the vertical event's id with depth 1; "stem" adds the stem or
// rest at the sub-chunk level with depth 2; "note" adds the note at the sub-sub-chunk level with depth 3.
// Creation atoms carry the new object's id one level below their depth (not looked up); the inverse deletion
// finds it there.
//
// A note's deletion and its move to another stem note the id of the note that followed it; their inverses put the
// note back just before that one (at the end when it was the last), so that notes of equal pitch keep their order
// through undo. When that note is gone, the note takes the place its stem gives it.
#pragma once

#include "Source/Operations/Operation.h"
#include "Source/Score/DurationChunk.h"
#include "Source/Score/StemArticulation.h"

namespace nv {

class CMidiInstrument;
class CNoteBaseChunk;
class CScoreOperator;
class CStemChunk;
class CVerticalEventChunk;

// Creates a stem or a rest with the carried id in a slot of a vertical event.
class COpStemIns : public CScoreAtomOperation {
public:
    // In event; voice is the slot asked for (-1: the first free one); id is the new object's.
    COpStemIns(CVerticalEventChunk* event, int voice, unsigned tag, ENF_DURATION duration, unsigned id);
    // ids: the event's path with the new object's id at the sub-chunk level.
    COpStemIns(const unsigned* ids, int voice, unsigned tag, ENF_DURATION duration);

    // False, creating nothing, when the path fails, the tag names no class made here, the event already holds
    // an object with the id, or the event refuses the slot. Afterwards the atom keeps the slot the object got.
    bool Execute() override;
    // The deletion of the object with the carried id.
    COperation* CreateInverted() override;

    // "stem" makes a stem, "rest" a rest; the new object asks for the slot voice and joins event; voice then
    // holds the slot it got. Null (nothing left behind) for another tag or a refused slot.
    static CDurationChunk* DoIt(CVerticalEventChunk* event, int& voice, unsigned tag, ENF_DURATION duration,
                                unsigned id);

    int GetVoice() const { return m_nVoice; }

private:
    int m_nVoice;
    ENF_DURATION m_eDuration;
    unsigned m_nTag;
};

// Takes a stem or rest out of its vertical event and deletes it.
class COpStemDel : public CScoreAtomOperation {
public:
    explicit COpStemDel(CDurationChunk* chunk);
    COpStemDel(const unsigned* ids, int voice, unsigned tag, ENF_DURATION duration);

    bool Execute() override;
    // The creation of an object of the same kind, value and slot under the same id.
    COperation* CreateInverted() override;

    static void DoIt(CDurationChunk* chunk);

private:
    int m_nVoice;
    unsigned m_nTag;
    ENF_DURATION m_eDuration;
};

// Replaces a stem's articulation record.
class COpStemArticulationChg : public CScoreAtomOperation {
public:
    COpStemArticulationChg(CStemChunk* stem, const CStemArticulation& articulation);
    COpStemArticulationChg(const unsigned* ids, const CStemArticulation& newArticulation,
                           const CStemArticulation& oldArticulation);

    // False when the path fails or the target is no stem.
    bool Execute() override;
    COperation* CreateInverted() override;

    static void DoIt(CStemChunk* stem, const CStemArticulation& articulation);

private:
    CStemArticulation m_NewArticulation;
    CStemArticulation m_OldArticulation;
};

// Sets a stem's signed length (staff steps x 256; positive up). Successive changes of one stem join.
class COpStemHeight : public CScoreAtomOperation {
public:
    // The old length is the stem's present one.
    COpStemHeight(CStemChunk* stem, int height);
    COpStemHeight(const unsigned* ids, int newHeight, int oldHeight);

    // False when the path fails or the target is no stem.
    bool Execute() override;
    COperation* CreateInverted() override;
    // A change of the same stem that starts where this one ends.
    bool IsJoinableWith(COperation* other) override;
    bool JoinWith(COperation* other) override;

    // Stores the length; the stem arranges its note heads anew.
    static void DoIt(CStemChunk* stem, int height);

    int GetNewHeight() const { return m_nNewHeight; }
    int GetOldHeight() const { return m_nOldHeight; }

private:
    int m_nNewHeight;
    int m_nOldHeight;
};

// Creates a note with the carried id in a stem; its pitch and other values come from the atoms that follow.
class COpNoteIns : public CScoreAtomOperation {
public:
    COpNoteIns(CDurationChunk* stem, unsigned id);
    // ids: the stem's path with the new note's id at the sub-sub-chunk level.
    explicit COpNoteIns(const unsigned* ids);
    // The same, the note then placed before the note with nextId (0: at the end).
    COpNoteIns(const unsigned* ids, unsigned nextId);

    // False, creating nothing, when the path fails, the stem takes no notes or already holds the id.
    bool Execute() override;
    COperation* CreateInverted() override;

    // The stem's new note with default values; null when it takes no notes. An instrument locked for the note
    // goes into *locked when given (none while the note has no MIDI counterpart).
    static CNoteBaseChunk* DoIt(CDurationChunk* stem, unsigned id, CMidiInstrument** locked);

private:
    CMidiInstrument* m_pLockedInstrument = nullptr; // not owned
    unsigned m_nNextId = 0;
    bool m_bPlace = false;
};

// A new note in stem under a fresh id of op: a COpNoteIns when op records, otherwise the same insertion made
// directly. The note with default values; null without a stem or an operator, or when the stem takes no notes.
CNoteBaseChunk* InsertNewNote(CScoreOperator* op, CDurationChunk* stem);

// Takes a note out of its stem and deletes it.
class COpNoteDel : public CScoreAtomOperation {
public:
    explicit COpNoteDel(CNoteBaseChunk* note);
    COpNoteDel(const unsigned* ids, CMidiInstrument* locked);

    // Notes the note that follows before deleting.
    bool Execute() override;
    // The creation of a note under the same id, before the note that followed.
    COperation* CreateInverted() override;

    static void DoIt(CNoteBaseChunk* note, CMidiInstrument* locked);

private:
    CMidiInstrument* m_pLockedInstrument = nullptr; // not owned
    unsigned m_nNextId = 0;
};

// Changes one parameter of a note. Successive changes of one parameter of one note join.
class COpNoteParam : public CScoreAtomOperation {
public:
    // The note parameters read by GetParam and written by SetParamDirect.
    enum ParamType : int {
        ptAccidental = 0,
        ptPitch = 1,    // follows the note's ties
        ptPitchRaw = 2, // the note alone
        ptBaseVelocity = 3,
        ptNotehead = 4,
        ptFret = 5,       // tablature notes
        ptStringLine = 6, // tablature notes
    };

    // The old value is the note's GetParam.
    COpNoteParam(CNoteBaseChunk* note, ParamType param, int value);
    COpNoteParam(const unsigned* ids, ParamType param, int newValue, int oldValue);

    bool Execute() override;
    COperation* CreateInverted() override;
    // A change of the same parameter of the same note that starts where this one ends.
    bool IsJoinableWith(COperation* other) override;
    bool JoinWith(COperation* other) override;

    static void DoIt(CNoteBaseChunk* note, ParamType param, int value);

    int GetNewValue() const { return m_nNewValue; }
    int GetOldValue() const { return m_nOldValue; }
    ParamType GetParam() const { return m_eParam; }

private:
    int m_nNewValue;
    int m_nOldValue;
    ParamType m_eParam;
};

// Moves a note from its stem to another stem.
class COpNoteHeadChgStem : public CScoreAtomOperation {
public:
    COpNoteHeadChgStem(CNoteBaseChunk* note, CDurationChunk* destination);
    // ids: the note's path; destinationIds: the destination stem's path (its sub-sub-chunk level is ignored).
    COpNoteHeadChgStem(const unsigned* ids, const unsigned* destinationIds);
    // The same, the note then placed before the destination's note with nextId (0: at the end).
    COpNoteHeadChgStem(const unsigned* ids, const unsigned* destinationIds, unsigned nextId);

    // False when either path fails.
    bool Execute() override;
    // The move back: the paths exchanged, the note's id kept, the note before the one it followed.
    COperation* CreateInverted() override;

    static void DoIt(CNoteBaseChunk* note, CDurationChunk* destination);

private:
    unsigned m_DestinationIDs[kLevels] = {};
    void* m_DestinationPointers[kLevels] = {};
    unsigned m_nNextId = 0;
    bool m_bPlace = false;
    // The note that followed in the stem left at the last execution.
    unsigned m_nOldNextId = 0;
};

} // namespace nv
