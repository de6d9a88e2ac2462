// The common base of what occupies a stem slot of a vertical event (stems, rests, tablature stems): note value,
// dots, voice, fermata, draw priority, and the shared head of their records.
#pragma once

#include "Source/Score/Chunk.h"
#include "Source/Score/KeptApart.h"

#include <list>
#include <vector>

namespace nv {

class ClipboardData;
class CPasteAssociationsMap;
class CBeamChunk;
class CBeamChunkData;
class CLongTremoloChunkData;
class CMeasure;
class CMidiArticulationGroup;
class CMidiFermata;
class CMidiVelocityAsMod;
class CNoteBaseChunk;
class CScoreOperator;
class CStemChunk;
class CTupletChunkData;
class IPropertiesOwner;
class CVerticalEventChunk;

// Note values. A larger code is a shorter value.
enum ENF_DURATION : int {
    ENF_DURATION_BREVE = 1,
    ENF_DURATION_WHOLE = 2,
    ENF_DURATION_HALF = 3,
    ENF_DURATION_QUARTER = 4,
    ENF_DURATION_EIGHTH = 5,
    ENF_DURATION_16TH = 6,
    ENF_DURATION_32ND = 7,
    ENF_DURATION_64TH = 8,
    ENF_DURATION_128TH = 9,
};

// Score time: 1/43008 of a quarter note.
namespace scoretime {
constexpr int kQuarter = 43008;
constexpr int kWhole = 172032;
constexpr int kBreve = 344064;
} // namespace scoretime

// The grace kind of a vertical event (one byte in the record).
enum GraceType : unsigned char {
    GRACE_NONE = 0,
    GRACE_ACCIACCATURA = 1,
    GRACE_APPOGGIATURA = 2,
};

// Parameters read by GetParam and written by SetParamDirect; 5 to 8 belong to stems only.
enum StemParamType : int {
    STEM_PARAM_DOTS = 0,
    STEM_PARAM_DRAW_PRIORITY = 1,
    STEM_PARAM_DURATION = 2,
    STEM_PARAM_FERMATA = 3,
    STEM_PARAM_FERMATA_VALUE = 4,
    STEM_PARAM_HALF_BEAM_DIRECTION = 5,
    STEM_PARAM_STACCATO_LENGTH = 6,
    STEM_PARAM_TENUTO_LENGTH = 7,
    STEM_PARAM_ACCENT_STRENGTH = 8,
};

class CDurationChunk : public CChunk {
public:
    static constexpr int kMaxDots = 6;
    // Palette commands that stems and rests share (also the string ids of their names): the quarter note, the
    // main command of a symbol without a valid note value; the dots; the fermata.
    static constexpr int kCommandQuarterNote = 16403;
    static constexpr int kCommandDot = 16432;
    static constexpr int kCommandDoubleDot = 16433;
    static constexpr int kCommandFermata = 16439;
    // Hit-rectangle flags of the areas above and below the symbol, where articulations and fermatas are clicked.
    static constexpr unsigned kAreaAbove = 0x200;
    static constexpr unsigned kAreaBelow = 0x400;
    // The hidden program setting that gives a new fermata's tempo percentage, and its value when unset.
    static constexpr unsigned kFermataValueSetting = 1066;
    static constexpr unsigned char kDefaultFermataValue = 50;

    // Whether a note-value code or a dot count read from a file or given by a caller can be used: the length
    // arithmetic shifts by the code and by the dots.
    static bool IsValidDuration(int duration) {
        return duration >= ENF_DURATION_BREVE && duration <= ENF_DURATION_128TH;
    }
    static bool IsValidDots(int dots) { return dots >= 0 && dots <= kMaxDots; }
    // The note value and dots that the flag bits of the insertion tools give: the highest of 0x400 (breve) ...
    // 0x04 (1/128) chooses the value, each value bit set right below it adds a dot; a quarter without one.
    static void NoteValueFromToolFlags(int flags, ENF_DURATION& duration, int& dots);

    // Detached (voice -1). tag is the derived class's ('stem', 'rest', 'tstm'). A note value outside 1..9 becomes
    // a quarter and dots are clamped to 0..6.
    CDurationChunk(unsigned tag, unsigned id, ENF_DURATION duration, int dots);
    ~CDurationChunk() override;

    // Record head shared by stems, rests and tablature stems: the vertical event's id, voice, permanent voice,
    // duration, dots, draw priority, fermata, fermata value, hidden flag, recognition rectangle. A note value
    // outside 1..9 or more than six dots marks the reader as damaged.
    void Load(CENFLoader& loader) override;
    void SaveContents(CENFSaver& saver, bool selectedOnly) override;
    // The vertical event whose id was parked becomes the parent, when that event holds this chunk in a slot.
    void ConnectSelfTo(CScoreObject* object) override;
    // Load-time list 0 holds exactly one entry: the vertical event's id.
    void PrepareLoadData() override;
    // A chunk that no vertical event took while loading belongs to nothing: it destroys itself (its address
    // goes into removed) and answers true.
    bool RemoveSelfIfInvalid(CScoreObjectList* removed) override;
    // Its own highlight, else the vertical event's.
    bool IsHighlighted() const override;
    int GetVoice() const override { return m_nVoice; }
    // Undoably moves the chunk to the voice's slot of its vertical event (the occupant takes the old slot) and
    // fixes it there (its permanent voice); the other stems of its beam, the tuplets it opens and the stems tied
    // to it follow. A chunk already in that voice and fixed to it changes nothing, which also ends the walks
    // through beams and ties.
    void ChangeVoice(CScoreOperator* op, int voice) override;

    // The slot index; when the draw priority is still 0 it becomes voice + 1.
    virtual void SetVoice(int voice);
    virtual int GetPermanentVoice() const { return m_nPermanentVoice; }
    virtual void SetPermanentVoice(int voice) { m_nPermanentVoice = voice; }
    // Undoable: fixes the chunk to the voice (-1 frees it); the stems of its beam are fixed along. Nothing when
    // the chunk already has that permanent voice.
    void SetPermanentVoice(CScoreOperator* op, int voice);
    // Undoable: frees the chunk from its permanent voice; nothing when it has none.
    void DefaultVoice(CScoreOperator* op);
    virtual bool CanHoldNotes() const = 0;
    // Note membership of chunks that hold notes; a rest takes none (false), drops nothing and creates none.
    virtual bool InsertNote(CNoteBaseChunk*) { return false; }
    virtual void RemoveNote(CNoteBaseChunk*) {}
    virtual CNoteBaseChunk* CreateNote(unsigned) { return nullptr; }
    // Moves a note of the chunk to just before its note with nextId (0: to the end); nothing when either is not
    // there. Undo puts a note back where it stood among notes of equal pitch with it.
    virtual void PlaceNoteBefore(CNoteBaseChunk*, unsigned) {}
    // The id of the note after note; 0 when it is the last or not the chunk's.
    unsigned GetNextNoteID(CNoteBaseChunk* note) const;
    virtual CVerticalEventChunk* GetVerticalEvent() const { return m_pVerticalEvent; }
    virtual CVerticalEventChunk* GetParentVe() const { return m_pVerticalEvent; }
    // The vertical event's logical position; 0 when detached.
    virtual int GetLogicalPos() const;
    virtual CRecogRect GetRecogRectUnion() const { return m_RecogRect; }
    // The edges of the recognition rectangle, in pixels of the page image (stems: over their notes).
    virtual int GetRecogPosLeft() const { return m_RecogRect.m_rect.left; }
    virtual int GetRecogPosRight() const { return m_RecogRect.m_rect.right; }
    virtual int GetRecogPosTop() const { return m_RecogRect.m_rect.top; }
    virtual int GetRecogPosBottom() const { return m_RecogRect.m_rect.bottom; }
    virtual CNoteBaseChunk* GetFirstNote() const { return nullptr; }
    virtual CNoteBaseChunk* GetLastNote() const { return nullptr; }
    virtual CNoteBaseChunk* GetNextNote(CNoteBaseChunk*) const { return nullptr; }
    virtual int GetParam(StemParamType param) const;
    virtual void SetParamDirect(StemParamType param, int value);
    // Stems answer their vertical event's grace kind.
    virtual GraceType GetGraceType() const { return GRACE_NONE; }
    // The room the symbol needs left and right of its position, in quarters of a note-head width.
    virtual int CalculateLeftSize() const { return 0; }
    virtual int CalculateRightSize() const { return 0; }
    // The hit rectangles of the slot's symbol (x offset: the measure's x on the row); each is united into the
    // vertical event's rectangle at parentIndex. Chunks without rectangles of their own add none.
    virtual void CalculateChunkRectangles(CRectManager<CStaffRect>*, int /*parentIndex*/, int /*lineDistance*/,
                                          int /*xOffset*/, std::list<int>& /*indexes*/, int /*flags*/) {}
    // The x of the chunk's vertical event in its measure (layout units); 0 outside one.
    int GetEventX() const;
    virtual bool IsInLongTremolo() const { return false; }
    // The two-stem tremolo the chunk belongs to; a rest is in none.
    virtual CLongTremoloChunkData* GetLongTremolo() const { return nullptr; }
    // The stem tied into this one (side 0) or that this one ties into (side 1); a rest is tied to none.
    virtual CStemChunk* GetProperlyTiedStem(int /*side*/) const { return nullptr; }
    // Removes the highlight of the chunk and of every note it holds.
    virtual void UnhighlightAll();
    // The other stem of a two-stem tremolo, which follows duration and dot changes.
    virtual CDurationChunk* GetTremoloPair() const { return nullptr; }
    // Whether the chunk is the first stem of its two-stem tremolo (never for a rest).
    virtual bool IsFirstInTremolo() const { return false; }
    // Stem geometry under a beam; stems answer them, other chunks keep these answers.
    virtual int GetEndPitchExNormal() const { return 0; }
    virtual bool IsStemDown() const { return false; }
    virtual int GetNaturalHeight() const { return 0; }
    // Once recognition or an import has given the chunk its notes, what depends on them is worked out again
    // (stems); nothing here.
    virtual void PostRecogRecalculation() {}
    // On a chunk of the clipboard's copy: a copy in slot `slot` of target (stems and rests make their own).
    virtual void PasteCopyOfSelfToVerticalEventChunk(CVerticalEventChunk*, int /*slot*/, CScoreOperator*,
                                                     CPasteAssociationsMap*, ClipboardData*) {}
    virtual void Flip(CScoreOperator*, bool) {}
    virtual int GetTopNotePitch() const { return 0; }
    virtual int GetBottomNotePitch() const { return 0; }
    virtual void SetBeamPos(int) {}
    // Beam links. SetBeam stores a beam that differs and lets a new one take the chunk (AssociateDirect);
    // answers whether the link changed. Rests never join a beam.
    virtual bool SetBeam(CBeamChunkData* beam);
    virtual bool IsBeamed() const { return m_pBeam != nullptr; }
    virtual CBeamChunkData* GetBeam() const { return m_pBeam; }
    // The beam's first stem is this one.
    virtual bool IsFirstInBeam() const;
    // The beam's piece in this chunk's measure (kept by the piece).
    CBeamChunk* GetBeamChunk() const { return m_pBeamChunk; }
    void SetBeamChunk(CBeamChunk* piece) { m_pBeamChunk = piece; }
    // Tuplet links, innermost first. AssociateTuplet appends the tuplet once and lets it take the chunk;
    // DeassociateTuplet drops every entry of it and lets it drop the chunk.
    void AssociateTuplet(CTupletChunkData* tuplet);
    void DeassociateTuplet(CTupletChunkData* tuplet);
    // The n-th tuplet; null outside the list.
    CTupletChunkData* GetTuplet(int n) const;
    const std::vector<CTupletChunkData*>& GetTuplets() const { return m_Tuplets.Get(); }
    int GetNumTuplets() const { return static_cast<int>(GetTuplets().size()); }
    // The product of the tuplet numbers (actual doubled in a long tremolo) and the type 2; false, touching
    // nothing, for a chunk in no tuplet and no long tremolo.
    bool GetTimeModification(int& actual, int& normal, ENF_DURATION& type) const;
    // The MusicXML duration at divisions per quarter: the value and its dots, scaled by every tuplet, halved in
    // a long tremolo. Grace types are not applied.
    int CalculateMusicXMLDuration(int divisions) const;

    // Placement. InsertSelfToVE asks the event for the slot of the current voice (-1: the first free one) and
    // answers whether it was taken; on refusal the chunk stays detached. RemoveSelf lets the event drop the
    // chunk, detaches it (voice -1) and deletes it when asked.
    bool InsertSelfToVE(CVerticalEventChunk* ve);
    void RemoveSelf(bool deleteToo);
    // The vertical event's id for importers and hand-built records.
    void SetVEID(unsigned id);
    // Undoable move into target's first free slot; nothing when the target is full.
    void ChangeVe(CScoreOperator* op, CVerticalEventChunk* target);
    unsigned GetVEID_Load() const;

    CMeasure* GetParentMeasure() const;
    // The vertical event's time position, and that less the event's grace time. The chunk must be attached.
    int GetTimePos() const;
    int GetTimePosNoGrace() const;

    ENF_DURATION GetDuration() const { return m_eDuration; }
    int GetDots() const { return m_nDots; }
    unsigned char GetDrawPriority() const { return m_nDrawPriority; }
    signed char GetFermata() const { return m_nFermata; }
    unsigned char GetFermataValue() const { return m_nFermataValue; }
    int GetHalfBeamDirection() const { return m_nHalfBeamDirection; }
    int GetHorizontalShift() const { return m_nHorizontalShift; }
    void SetHorizontalShift(int shift) { m_nHorizontalShift = shift; }
    int GetGraceTimeCorrection() const { return m_nGraceTimeCorrection; }
    void SetGraceTimeCorrection(int time) { m_nGraceTimeCorrection = time; }
    const CRecogRect& GetRecogRect() const { return m_RecogRect; }
    void SetRecogRect(const CRecogRect& rect) { m_RecogRect = rect; }

    // Direct setters used by the undo atoms. A note value outside 1..9 is ignored; dots are clamped to 0..6.
    // Duration and dots pass to the tremolo pair when it differs.
    void SetDurationDirect(ENF_DURATION duration);
    void SetNumDotsDirect(int dots);
    void SetFermataDirect(signed char fermata);
    void SetFermataValueDirect(unsigned char value);
    void SetDrawPriorityDirect(unsigned char priority) { m_nDrawPriority = priority; }

    // Undoable change of one parameter: one atom when the operator records, the change made at once otherwise.
    void SetProperty(CScoreOperator* op, StemParamType param, int value);
    // Undoable setters of one parameter each (note value, fermata, draw priority); without recording the change
    // is made at once.
    void SetDuration(CScoreOperator* op, ENF_DURATION duration);
    void SetFermata(CScoreOperator* op, signed char fermata);
    void SetDrawPriority(CScoreOperator* op, unsigned char priority);
    // Shows or hides the chunk: one step "Change chunk visibility" when the operator records.
    void SetHidden(CScoreOperator* op, bool hidden);
    // The beam counts the chunk draws towards its previous (left) and next (right) stem in its beam; both 0 when
    // unbeamed, a side without a neighbour untouched. A stem with more beams than both neighbours draws its own
    // count on the side of its half-beam direction (0 left, 1 right) unless noExtra, the neighbour's elsewhere.
    void GetLeftRightBeams(int& left, int& right, bool noExtra) const;
    // The document's properties, through the vertical event's measure; null when detached.
    IPropertiesOwner* GetDocProperties() const;
    // The dot count (the present count plus count when relative), held to 0..6; one step "Change number of dots"
    // when the operator records.
    void ChangeDots(CScoreOperator* op, int count, bool relative);

    // Length in score time, scaled by each tuplet in turn. The full length keeps what grace notes before the
    // event took from it.
    int GetLogTimeDur(bool full) const;
    // The written value with its dots only; 0 for a code outside 1..9, dots beyond six count as six.
    static int GetLogTimeDur(ENF_DURATION duration, int dots);
    // The divisions per quarter that express this chunk's length exactly (held to the int range).
    int CalculateOptimalDurationDivision() const;

    // Moving the vertical event: the anchors of the tuplets that end (begin) at it go to pos in the chunk's
    // measure. An anchor in another measure follows only with otherMeasuresToo; one in this measure when the
    // event would leave the tuplet, or, unless onlyOutward, always (a beginning only while the tuplet holds two
    // stems or more). Stems move their slurs, dynamics spans, ottava lines and trills as well.
    virtual void MoveAllLongSymbolEndsTo(CScoreOperator* op, int pos, bool otherMeasuresToo, bool onlyOutward);
    virtual void MoveAllLongSymbolBegsTo(CScoreOperator* op, int pos, bool otherMeasuresToo, bool onlyOutward);

    // ---- MIDI: the groups that play the chunk's fermata, loudness as modulation and articulations
    // The hidden application setting that sends every chord's loudness as the modulation wheel.
    static constexpr unsigned kVelocityAsModSetting = 1825;
    CMidiFermata* GetCorrespondingMidiFermata() const;
    // Links both ways when the pointer changes; the chunk owns the group it holds.
    void SetCorrespondingMidiFermata(CMidiFermata* fermata);
    CMidiVelocityAsMod* GetCorrespondingMidiVelocityAsMod() const;
    // The old group forgets the chunk, the new one is linked both ways.
    void SetCorrespondingMidiVelocityAsMod(CMidiVelocityAsMod* group);
    // The group is marked for recalculation, unlinked and deleted.
    void RemoveMidiVelocityAsMod();
    // For chunks that hold notes: with the setting on, the group is made when missing, reassociated and marked;
    // with it off, a group there goes.
    void RecalcMidiVelocityAsMod();
    // For the score's conversion: a chunk with a fermata gets its group when it has none, which then takes its notes
    // afresh and is marked; a chunk without a fermata loses a group it still has.
    void RecalcMidiFermata();
    // The articulation groups in MidiGroupComparer order.
    const std::list<CMidiArticulationGroup*>& GetArticulationGroups() const;
    // Nothing for a group listed already; otherwise the group goes in front, the list is sorted and the group told
    // its stem.
    void AddArticulationGroup(CMidiArticulationGroup* group);
    // Unlinks the first entry of the group and tells it that it belongs to no stem.
    void RemoveArticulationGroup(CMidiArticulationGroup* group);
    // Unlinks and deletes every group.
    void RemoveAllArticulationGroups();
    // Every group is told its stem again, and the fermata reassociates.
    virtual void ReassociateArticulationGroups();
    // The parent measure's MIDI measure is marked for recalculation.
    void RecalculateArticulationGroups();

protected:
    // Stems read and write it with their record and their parameters.
    void SetHalfBeamDirectionDirect(int direction) { m_nHalfBeamDirection = direction; }

private:
    // The vertical event keeps a chunk's voice equal to the slot that holds it.
    friend class CVerticalEventChunk;
    // A beam read from a file links its stems without rebuilding anything.
    friend class CBeamChunkData;

    CVerticalEventChunk* m_pVerticalEvent = nullptr; // not owned
    int m_nVoice = -1;
    ENF_DURATION m_eDuration;
    CBeamChunkData* m_pBeam = nullptr;                    // not owned
    CBeamChunk* m_pBeamChunk = nullptr;                   // not owned
    CKeptApart<std::vector<CTupletChunkData*>> m_Tuplets; // not owned; most chunks are in no tuplet
    int m_nHalfBeamDirection = 1;
    int m_nPermanentVoice = -1;
    int m_nGraceTimeCorrection = 0;
    int m_nDots;
    int m_nHorizontalShift = 0;
    unsigned char m_nDrawPriority = 0;
    signed char m_nFermata = 0;
    unsigned char m_nFermataValue;
    CRecogRect m_RecogRect;
    // Only a chunk of a score with a MIDI rendering holds MIDI groups.
    struct CMidiLinks {
        CMidiFermata* fermata = nullptr;                       // owned
        CMidiVelocityAsMod* velocityAsMod = nullptr;           // owned
        std::list<CMidiArticulationGroup*> articulationGroups; // owned
    };
    CKeptApart<CMidiLinks> m_MidiLinks;
    // Deletes the groups the chunk still holds.
    void ReleaseMidiLinks();
    // A fermata set on a chunk of a rendered score gets its group; a fermata cleared loses it.
    void UpdateMidiFermata();
    // The fermata's group and the parent measure's MIDI measure recalculate.
    void RecalculateMidiFermata();
};

} // namespace nv
