// The arpeggio sign of a vertical event. It covers the notes of the event between a top and a bottom staff
// pitch, and may be chained to the arpeggios of the same bar on the staff above and below, so that one sign runs
// across several staves. Its duration property (in 128ths of the chord) is how far the MIDI side spreads the
// onsets of the covered notes.
//
// Links in a chain are mutual and join adjacent staves of one bar. A file may hold anything: after loading, a
// link that is not returned, or that leads elsewhere, is dropped, so that walking a chain always ends.
#pragma once

#include "Source/Score/Chunk.h"

namespace nv {

class ClipboardData;
class CNoteChunk;
class CPasteAssociationsMap;
class CVerticalEventChunk;

enum ArpeggioType : int {
    atNormal = 0,
    atDownward = 1,
};

class CMidiArpeggio;

class CArpeggioChunk : public CChunk {
public:
    static constexpr unsigned kTag = kArpeggioTag;
    static constexpr int kCommand = 16556;
    // The hidden setting that holds the duration property of a new arpeggio, and its factory value.
    static constexpr unsigned kDurationSetting = 1062;
    static constexpr unsigned char kDefaultDuration = 32;
    static constexpr int kDefaultTopPitch = 2147483647;
    // Edit handles: the top end (move type 0) and the bottom end (move type 1).
    static constexpr int kTopHandle = 0;
    static constexpr int kBottomHandle = 1;

    // Covers every note: top pitch the largest value, bottom 0; the duration property from the setting.
    explicit CArpeggioChunk(unsigned id, ArpeggioType type = atNormal);
    // Leaves its event, and the arpeggios linked to it forget it.
    ~CArpeggioChunk() override;

    // A new arpeggio with an id from the operator in the event (through the insertion atom when op records).
    static CArpeggioChunk* InsertArpeggio(CScoreOperator* op, CVerticalEventChunk* event, ArpeggioType type);

    // Becomes the event's arpeggio.
    void InsertSelfToVe(CVerticalEventChunk* event);
    // Leaves the event (which then has none); deletes itself when asked.
    void RemoveSelf(bool deleteToo);

    ArpeggioType GetType() const { return m_eType; }
    CVerticalEventChunk* GetVerticalEvent() const { return m_pVerticalEvent; }
    CArpeggioChunk* GetUpper() const { return m_pUpper; }
    CArpeggioChunk* GetLower() const { return m_pLower; }
    int GetTopPitch() const { return m_nTopPitch; }
    int GetBottomPitch() const { return m_nBottomPitch; }
    unsigned char GetDurationProperty() const { return m_nDuration; }
    // The MIDI arpeggio the arpeggio owns (null when it has none), which spreads the notes it covers.
    CMidiArpeggio* GetCorrespondingMidiArpeggio() const;
    void SetCorrespondingMidiArpeggio(CMidiArpeggio* midi);
    // The MIDI arpeggio takes the MIDI notes of the covered notes afresh and is marked for recalculation.
    void ReassociateMidi();
    // For the score's conversion: a MIDI arpeggio made when the arpeggio has none, then ReassociateMidi.
    void CreateCorrespondingMidi();
    // The ends of the chain this arpeggio belongs to.
    CArpeggioChunk* GetTopArpeggio();
    CArpeggioChunk* GetBottomArpeggio();

    void SetPitches(CScoreOperator* op, int top, int bottom);
    void SetPitchesDirect(int top, int bottom);
    void SetDurationProperty(CScoreOperator* op, unsigned char duration);
    // Stores the value and hands it along the chain.
    void SetDurationPropertyDirect(unsigned char duration);

    // Undoable links: this arpeggio above lower; and the link to other (either side) undone.
    void ConnectDownTo(CScoreOperator* op, CArpeggioChunk* lower);
    void DisconnectFrom(CScoreOperator* op, CArpeggioChunk* other);
    // The links themselves (null: none). With linkBack the other side is linked back, and a former partner that
    // pointed back forgets this one.
    void ConnectDownToDirect(CArpeggioChunk* lower, bool linkBack);
    void ConnectUpToDirect(CArpeggioChunk* upper, bool linkBack);

    // The highest and the lowest note of the chain's events within the arpeggio's range; null when none.
    CNoteChunk* GetTopNote();
    CNoteChunk* GetBottomNote();
    // The distance from the event in quarters of a head width: the event's left size + 2, with up at least the
    // arpeggios' above, with down at least those below.
    int GetLeftOffsetFromVe(bool up, bool down);
    // Whether the arpeggio's event can go to pos (without its own arpeggio check), with up also the chain above
    // (upward only), with down the chain below (downward only); with both, only the chain is asked, not this
    // arpeggio's own event. Never moves anything.
    bool CanBeMovedTo(int pos, bool up, bool down);
    // Moves the arpeggio's event to pos (without the arpeggio move, so without recursion), with up also the
    // events of the chain above, with down those below. Answers the own event's move.
    bool MoveTo(CScoreOperator* op, int pos, bool up, bool down);
    // A copy with this kind, pitches and duration property on target, connected to the copies of its upper and
    // lower arpeggios that were pasted before it.
    void PasteCopyOfSelfToVerticalEventChunk(CVerticalEventChunk* target, CScoreOperator* op,
                                             CPasteAssociationsMap* map, ClipboardData* data);

    // Selecting one arpeggio of a chain selects the chain.
    void Select() override;
    void Unselect() override;

    // Record: event id, upper id, lower id (0: none), type (byte), top and bottom pitch (signed 32), duration
    // property (byte).
    void Load(CENFLoader& loader) override;
    void SaveContents(CENFSaver& saver, bool selectedOnly) override;
    // List 0 the event's id, list 2 the upper and lower ids.
    void PrepareLoadData() override;
    void ConnectSelfTo(CScoreObject* object) override;
    // Keeps only links that are returned and join the same bar on the adjacent staff.
    void OnFinishLoading() override;
    // An arpeggio no event took belongs to nothing.
    bool RemoveSelfIfInvalid(CScoreObjectList* removed) override;

    // One rectangle left of the event, from a step below the lowest to a step above the highest note it covers.
    void CalculateChunkRectangles(CRectManager<CStaffRect>* pool, int x, int lineDistance, std::list<int>& indexes,
                                  int flags);
    // Only the bottom arpeggio of a chain draws: one sign from the top arpeggio's rectangle to its own.
    void Draw(CScoreDC* dc, CStaffRect* rect, unsigned flags, bool fromChain) override;
    // A top handle when nothing is linked above, a bottom handle when nothing is linked below.
    void CreateEditShapePoints(CRectManager<CEditShapePoint>* pool, std::list<int>& indexes, CStaffRect* rect) override;
    // Dragging an end moves it; the other end is pushed along so that top stays at or above bottom.
    bool RealizeMoveTo(CEditShapePoint* handle, int x, int y, CScoreOperator* op) override;
    bool IsOperationRealizable(CStaffRect* rect, unsigned modeBits, int command, int extra) override;
    int GetMainCommand(CStaffRect*) override { return kCommand; }
    // One step: pitches and duration are recorded, then the whole chain goes.
    bool Remove(CScoreOperator* op, CStaffRect* rect) override;

private:
    // Drops a loaded link that the partner doesn't return or that doesn't join adjacent staves of one bar.
    bool IsSoundLink(const CArpeggioChunk* other, bool otherIsAbove) const;
    // The staff pitches the sign spans on its own staff: from the lowest to the highest note of its event that it
    // covers, or the staff's five lines when it covers none.
    void GetDrawnPitches(int& top, int& bottom) const;

    // The owned MIDI arpeggio is unlinked and deleted.
    void DeleteCorrespondingMidiArpeggio();
    CArpeggioChunk* m_pUpper = nullptr;              // not owned
    CArpeggioChunk* m_pLower = nullptr;              // not owned
    CVerticalEventChunk* m_pVerticalEvent = nullptr; // not owned: the event owns the arpeggio
    int m_nTopPitch = kDefaultTopPitch;
    int m_nBottomPitch = 0;
    ArpeggioType m_eType;
    unsigned char m_nDuration = kDefaultDuration;
};

} // namespace nv
