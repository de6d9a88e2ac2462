// Spans that two notes alone hold (ties, glissandi): no anchors, a start note whose outgoing span it is and an end
// note whose incoming span it is. Their records end the common part (and whatever the base kind adds) with the ids
// of the start and the end note, and their load-time member lists hold those two ids.
// CNotePairSpanData<TSpan, TBase> keeps that shared part once for both kinds, on whichever base the kind has
// (CLongChunkData, CArcChunkData); TSpan is the kind itself, and CNotePairLinks<TSpan> how a note holds a span of
// that kind, so that the links always agree both ways.
#pragma once

#include "Source/Score/LongChunk.h"
#include "Source/Score/SpanMidiLinks.h"

namespace nv {

class CENFLoader;
class CENFSaver;
class CGlissChunkData;
class CNoteChunk;
class CTieChunkData;

// A note's link to its outgoing (incoming false) or incoming span of one kind.
template <class TSpan> struct CNotePairLinks;

template <> struct CNotePairLinks<CTieChunkData> {
    static CTieChunkData* Get(const CNoteChunk* note, bool incoming);
    static void Set(CNoteChunk* note, CTieChunkData* tie, bool incoming);
};

template <> struct CNotePairLinks<CGlissChunkData> {
    static CGlissChunkData* Get(const CNoteChunk* note, bool incoming);
    static void Set(CNoteChunk* note, CGlissChunkData* gliss, bool incoming);
};

// The parts of the template that need the whole note and operation classes, compiled once.
namespace notepair {
// Whether object is a note.
bool IsNote(const CScoreObject* object);
// object as a note; null for anything else.
CNoteChunk* AsNote(CScoreObject* object);
// Reads the start and the end note id into the member list (when the list has its three-list shape).
void LoadNoteIDs(CENFLoader& loader, CScoreObject::IDLists& lists);
// Writes the start and the end note id; 0, which names no object, for a missing note.
void SaveNoteIDs(CENFSaver& saver, const CNoteChunk* start, const CNoteChunk* end);
// The place (0 the start, 1 the end) that the member list names id in; -1 for neither, or for a list without the
// two places. An id named in both places (a damaged record) is the start note only.
int NamedPlace(const CScoreObject::IDLists& lists, unsigned id);
// Notes on two rows: span is removed (undoably); both on one other row: it moves there.
void CorrectStaffAttachment(CLongChunkData& span, const CNoteChunk* start, const CNoteChunk* end, CScoreOperator* op);
} // namespace notepair

template <class TSpan, class TBase> class CNotePairSpanData : public TBase {
public:
    // The places of the two notes in the load-time member list.
    enum NoteEntry { neStart = 0, neEnd = 1, neCount = 2 };

    // --- CScoreObject ---
    // The base part, then the start and end note ids.
    void Load(CENFLoader& loader) override;
    // A "note" named as start or end note in the record takes that place; anything else goes to the base rule.
    void ConnectSelfTo(CScoreObject* object) override;

    // --- CLongChunkData ---
    // Exactly three id lists, the member list holding the start and the end note.
    void PrepareLoadData() override;
    // The base part, then the start and end note ids (0 for a missing one).
    void SaveContents(CENFSaver& saver, bool selectedOnly) override;
    // Both notes present.
    bool IsUsefull() override { return m_pStartNote && m_pEndNote; }
    // The span has no anchors.
    void SetEnd(CLongChunkEnd*) override {}
    void RemoveEnd(CLongChunkEnd*) override {}
    // Notes on two rows: the span is removed (undoably); both on one other row: it moves there.
    void CorrectStaffAttachment(CScoreOperator* op) override {
        notepair::CorrectStaffAttachment(*this, m_pStartNote, m_pEndNote, op);
    }

    // --- notes ---
    CNoteChunk* GetStartNote() const { return m_pStartNote; }
    CNoteChunk* GetEndNote() const { return m_pEndNote; }
    // The place the note holds is emptied and the note's matching link cleared; nothing for another note.
    void DeassociateDirect(CNoteChunk* note);

protected:
    CNotePairSpanData(unsigned id, unsigned tag) : TBase(id, tag) {}

    // Puts note in the place (neStart or neEnd); a note in that place, and a span of this kind that the note held
    // in that place, let go first, so that the links always agree both ways.
    void AssociateAt(int index, CNoteChunk* note);
    // Both notes let go (the end note first). For the kind's destructor, while the kind is still whole.
    void ReleaseNotes() {
        DeassociateDirect(m_pEndNote);
        DeassociateDirect(m_pStartNote);
    }

    CNoteChunk* m_pStartNote = nullptr; // not owned
    CNoteChunk* m_pEndNote = nullptr;   // not owned

private:
    using Links = CNotePairLinks<TSpan>;
    TSpan* Self() { return static_cast<TSpan*>(this); }
};

template <class TSpan, class TBase> void CNotePairSpanData<TSpan, TBase>::Load(CENFLoader& loader) {
    TBase::Load(loader);
    notepair::LoadNoteIDs(loader, this->GetLoadIDLists());
}

template <class TSpan, class TBase> void CNotePairSpanData<TSpan, TBase>::ConnectSelfTo(CScoreObject* object) {
    if (!notepair::IsNote(object)) {
        TBase::ConnectSelfTo(object);
        return;
    }
    const int place = notepair::NamedPlace(this->GetLoadIDLists(), object->GetID());
    if (place >= 0)
        AssociateAt(place, notepair::AsNote(object));
}

template <class TSpan, class TBase> void CNotePairSpanData<TSpan, TBase>::PrepareLoadData() {
    TBase::PrepareLoadData();
    this->GetLoadIDLists()[CLongChunkData::llMembers].assign(neCount, 0);
}

template <class TSpan, class TBase>
void CNotePairSpanData<TSpan, TBase>::SaveContents(CENFSaver& saver, bool selectedOnly) {
    TBase::SaveContents(saver, selectedOnly);
    notepair::SaveNoteIDs(saver, m_pStartNote, m_pEndNote);
}

template <class TSpan, class TBase> void CNotePairSpanData<TSpan, TBase>::DeassociateDirect(CNoteChunk* note) {
    if (!note)
        return;
    if (note == m_pStartNote || note == m_pEndNote)
        spanmidi::DropNote(spanmidi::GroupOf(this), note);
    if (note == m_pStartNote) {
        m_pStartNote = nullptr;
        if (Links::Get(note, false) == Self())
            Links::Set(note, nullptr, false);
    }
    if (note == m_pEndNote) {
        m_pEndNote = nullptr;
        if (Links::Get(note, true) == Self())
            Links::Set(note, nullptr, true);
    }
}

template <class TSpan, class TBase> void CNotePairSpanData<TSpan, TBase>::AssociateAt(int index, CNoteChunk* note) {
    if (!note || (index != neStart && index != neEnd))
        return;
    CNoteChunk*& slot = index == neStart ? m_pStartNote : m_pEndNote;
    if (slot == note)
        return;
    if (slot)
        DeassociateDirect(slot);
    // One note in both places would join the note to itself.
    if (note == m_pStartNote || note == m_pEndNote)
        DeassociateDirect(note);
    const bool incoming = index == neEnd;
    if (TSpan* previous = Links::Get(note, incoming); previous && previous != Self())
        previous->DeassociateDirect(note);
    slot = note;
    Links::Set(note, Self(), incoming);
    spanmidi::TakeNote(spanmidi::GroupOf(this), note);
}

} // namespace nv
